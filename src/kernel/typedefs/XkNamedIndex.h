// XkNamedIndex: an index of a definition - a name that stands for the
// element at the current position of one dimension of the variable whose
// definition declares it (a key index: for the sparse key there).
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/model/XkNamedObject.h"

class XkModel;
class XkType;

class XkNamedIndex : public XkNamedObject
{
public:
    // definer: the object whose definition declares the index (its parent
    // unless told otherwise).
    XkNamedIndex(XkModel& model, XkNamedObject* parent, XkNamedObject* definer = nullptr);
    ~XkNamedIndex() override;

    int ObjectType() const override { return IndexObject; }
    XkNamedObject* Parent() const override { return m_Parent; }
    void DerivedSetParent(XkNamedObject* parent) override { m_Parent = parent; }
    QString Tag() const override;
    XkNamedIndex& CastToIndex() override { return *this; }

    // The dimension of the definer's value the index stands for, 0 to 31.
    int Position() const { return m_Position; }
    void SetPosition(int position);
    // A key index reads the sparse key of its dimension.
    bool IsKeyIndex() const { return m_KeyIndex; }
    void SetKeyIndex(bool on) { m_KeyIndex = on; }
    // The type whose elements the index takes (null until declared).
    const XkType* TypePtr() const { return m_Type.Get(); }
    void SetType(const XkConstPtr<XkType>& type) { m_Type = type; }
    XkNamedObject* Definer() const { return m_Definer; }

private:
    XkNamedObject* m_Parent;
    XkNamedObject* m_Definer;
    XkConstPtr<XkType> m_Type;
    int m_Position = 0;
    bool m_KeyIndex = false;
};
