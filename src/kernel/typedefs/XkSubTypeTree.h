// XkSubTypeTree: the groups of a hierarchical list definition as the list
// compile reads them, and how they become the list's subgroup types and
// level types.
#pragma once

#include "kernel/language/XkToken.h"
#include "kernel/typedefs/XkTypeClientNotification.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QVector>
#include <vector>

class XkElementListType;
class XkListType;
class XkModel;
class XkNamedElement;
class XkNamedObject;
class XkNamedType;
class XkType;

// One compile of one list definition builds one tree. In an element list
// every group becomes a named type under the list's named type (or under
// the enclosing group's), defined as "first to last" over the whole list;
// types of an earlier compile are reused where their names match, and the
// ones no group takes are deleted, their elements moved back under the list
// type. In an object list the groups are existing components or submodels,
// which get a list subrange type each. Either way each depth of groups
// becomes one level type of the list.
//
// Every change to model objects goes through undoable commands or the
// model's deferred deletion, so a failing compile rolls back with its undo
// unit.
class XkSubTypeTree
{
public:
    // One group; the root stands for the list itself.
    class SubType
    {
    public:
        SubType(SubType* parent, const XkToken& token, XkNamedObject* object, int position, unsigned priority);
        ~SubType();
        SubType(const SubType&) = delete;
        SubType& operator=(const SubType&) = delete;

        SubType* Parent() const { return m_Parent; }
        SubType* FirstChild() const { return m_FirstChild; }
        SubType* NextSibling() const { return m_NextSibling; }
        const XkToken& Token() const { return m_Token; }
        XkNamedObject* Object() const { return m_Object; }
        unsigned Priority() const { return m_Priority; }
        int First() const { return m_First; }
        int Last() const { return m_Last; }
        bool NeedsUpdate() const { return m_NeedsUpdate; }

        // Closes the group at `last`; `changed` is raised unless the group's
        // existing type is already exactly this range of the list.
        void SetTo(int last, bool& changed);
        // A named type's definition has a type; any other object a list type.
        bool HadType() const;
        const XkType* ExistingType() const;

        void AllocateType(const XkType& list, int depth, XkNamedType& parent, QSet<XkNamedObject*>& oldTypes,
            QSet<XkNamedObject*>& conflicts);
        void NameType(QSet<XkNamedObject*>& conflicts);
        void UpdateDefinition(const XkType& list);
        void SetListType(const XkListType& list);
        void FireOnTypeChanging(XkModel& model);
        void CollectSubranges(XkTypeClientNotification::SubrangeMap& map) const;
        void IncDirty();
        void DecDirty();

    private:
        friend class XkSubTypeTree;

        SubType* m_Parent;
        SubType* m_FirstChild = nullptr;
        SubType* m_LastChild = nullptr;
        SubType* m_Cursor = nullptr;
        SubType* m_NextSibling = nullptr;
        XkToken m_Token;
        XkNamedObject* m_Object;
        unsigned m_Priority;
        int m_First;
        int m_Last;
        bool m_NeedsUpdate = true;
        SubType* m_NextInLevel = nullptr;
    };

    // The groups of one depth, in definition order.
    struct LevelType
    {
        SubType* first = nullptr;
        SubType* cursor = nullptr;
        SubType* last = nullptr;

        // Builds the level type of depth `level` of the list from the groups,
        // each group object taking its index as ordinal; clients of the
        // previous level type hear how the group objects moved.
        void AddLevelToList(
            XkElementListType& list, unsigned level, const XkListType* previous, XkModel& model, bool notify) const;
    };

    // `oldList`: the list the owner had, or null.
    XkSubTypeTree(XkNamedType& owner, const XkType* oldList, bool objectList);
    ~XkSubTypeTree();
    XkSubTypeTree(const XkSubTypeTree&) = delete;
    XkSubTypeTree& operator=(const XkSubTypeTree&) = delete;

    SubType& Root() { return m_Root; }
    SubType& Current() const { return *m_Current; }
    int Depth() const { return m_Depth; }
    int LevelCount() const { return int(m_Levels.size()); }
    bool Changed() const { return m_Changed; }
    void SetChanged() { m_Changed = true; }
    bool ObjectList() const { return m_ObjectList; }
    // The subgroup objects of the former list that no group claims (yet).
    const QSet<XkNamedObject*>& OldTypes() const { return m_OldTypes; }
    bool HasOldTypes() const { return !m_OldTypes.isEmpty(); }

    // Opens a group under the current one. `priority`: how well its name
    // matched `object` (4 for a direct reference, 0 without object).
    void Push(const XkToken& token, XkNamedObject* object, int position, unsigned priority);
    // Closes the current group; `last` is the position of its last element.
    void Close(int last);
    // Back to the start for a replay walk.
    void Reset();
    // The replay walk: into the next group of the current one, and out again.
    void Enter();
    void Leave();

    // Settles the claims (the highest priority above 0 wins, a tie leaves
    // the object to nobody), gives every group an object and removes the
    // subgroup types nobody took.
    void AllocateTypes(const XkType& list, QSet<XkNamedObject*>& conflicts);
    void RemoveUnusedTypes();
    // Writes the group definitions that need it (element lists) or gives the
    // groups their subrange types (object lists).
    void UpdateDefinitions(const XkType& list);
    // The groups written as new names take those names.
    void NameTypes(QSet<XkNamedObject*>& conflicts);
    // Rebuilds the level types of `list`; depths that no longer exist are
    // told to their clients as the integer positions of their old size.
    void SetLevels(XkElementListType& list, const XkListType* oldList, XkModel& model, bool notify);
    // Each group object with its first and last position, the root too.
    XkTypeClientNotification::SubrangeMap Subranges() const;
    // Groups that had a type tell its clients that it changes.
    void FireOnTypeChanging(XkModel& model);
    void IncDirty() { m_Root.IncDirty(); }
    void DecDirty() { m_Root.DecDirty(); }

    // Least forms of the model's undoable creation: the object is made under
    // its parent and its creation is recorded so that undo (and rollback)
    // retires it again.
    static XkNamedType* CreateType(XkNamedObject& parent);
    static XkNamedElement* CreateElement(XkNamedObject& parent);
    // Moves the object under `parent` by an undoable command; a moved object
    // joins `conflicts`.
    static void SetParentAllowConflict(XkNamedObject& object, XkNamedObject* parent, QSet<XkNamedObject*>& conflicts);

private:
    void CollectOldTypes(const XkNamedObject& type);

    XkNamedType& m_Owner;
    SubType m_Root;
    SubType* m_Current;
    QSet<XkNamedObject*> m_OldTypes;
    QHash<XkNamedObject*, QVector<SubType*>> m_Uses;
    QList<XkNamedObject*> m_UseOrder;
    bool m_Changed = false;
    int m_Depth = 0;
    std::vector<LevelType> m_Levels;
    bool m_ObjectList;
};
