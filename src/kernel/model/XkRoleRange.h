// XkRoleRange: a role selection seen as a run of consecutive role ordinals.
#pragma once

class XkEnumeration;
class XkNamedElement;
class XkNamedObject;
class XkNamedType;
class XkType;

// The roles a selection object covers: one role (an element of the role
// list, or a component that is a role), or the elements of a type over the
// role list (a subrange or subset). Empty: First and Count both 0.
class XkRoleRange
{
public:
    XkRoleRange() = default;
    explicit XkRoleRange(const XkNamedObject& selection) { Init(selection); }
    // A null selection gives the empty range.
    explicit XkRoleRange(const XkNamedObject* selection)
    {
        if (selection)
            Init(*selection);
    }

    void Init(const XkNamedObject& selection);
    void Init(const XkNamedType& type);
    void Init(const XkNamedElement& element);
    void Init(XkEnumeration ordinal);
    // The type's first element and its cardinality; a type without a first
    // element gives the empty range.
    void Init(const XkType& type);

    int First() const { return m_First; }
    int Count() const { return m_Count; }
    bool IsEmpty() const { return m_Count == 0; }
    bool operator==(const XkRoleRange&) const = default;

private:
    void Clear()
    {
        m_First = 0;
        m_Count = 0;
    }

    int m_First = 0;
    int m_Count = 0;
};
