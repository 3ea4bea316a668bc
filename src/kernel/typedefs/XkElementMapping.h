// XkElementMapping and XkListObjectFinder: matching the names of a list
// definition that is compiled again with the elements (and group types) the
// list already has, so that elements keep their identity across reorders,
// insertions and renames.
#pragma once

#include "kernel/language/XkToken.h"

#include <QList>
#include <QSet>
#include <QVector>
#include <memory>
#include <vector>

class XkNamedObject;
class XkObjectName;
class XkObjectNameList;
class XkObjectNames;
class XkType;

// Collects, per position of the new list, the old elements that may serve
// it, and settles the conflicts by quality: each old element goes to at most
// one position and each position gets at most one old element.
//
// A candidate's priority is 2 x (its parent is the group the name stands in)
// + (the name was found in the candidate's own language): 3 best, 0 worst.
// Candidates keep the order in which they were registered.
class XkElementMapping
{
public:
    // `oldList`: the list the definition had before; null for a first
    // compile.
    explicit XkElementMapping(const XkType* oldList);
    ~XkElementMapping();
    XkElementMapping(const XkElementMapping&) = delete;
    XkElementMapping& operator=(const XkElementMapping&) = delete;

    const XkType* OldList() const { return m_OldList; }
    int OldCount() const { return int(m_Old.size()); }
    int NewCount() const { return int(m_New.size()); }

    // One candidate: the old element at `oldOrdinal` may serve `position`.
    // A position's token is the one of its first registration.
    void Register(
        const XkToken& token, int position, int oldOrdinal, XkNamedObject* element, bool sameParent, bool sameLanguage);
    // Makes sure the position has a header; a header made here carries the
    // token.
    void RegisterToken(int position, const XkToken& token);

    // Settles the conflicts of one priority: for each old ordinal in order
    // the first candidate of that priority wins, and every other candidate
    // of its ordinal and of its position goes.
    void Prioritize(int priority);
    // Settles every conflict (with an old list only) and fills the maps:
    // for each old ordinal its position, for each position its old ordinal,
    // -1 where there is none.
    void Prioritize(QVector<int>& oldToNew, QVector<int>& newToOld);

    // The element to place at a position: the object a direct reference
    // names; for a new name, the matched old element only when its whole
    // name list equals the names written; else the matched old element.
    XkNamedObject* ElementPtr(int position) const;
    // Whether the text only renames elements in place: no position maps to
    // another old ordinal, and at least one new name differs from the names
    // of the element at its position.
    bool PotentialRename() const;
    // Gives every element of the old list at a position written as a new
    // name the names written there. The objects renamed join `conflicts`.
    void PerformRename(QSet<XkNamedObject*>& conflicts) const;

    // The names a new-name token carries, as one name list.
    static XkObjectNameList TokenNames(const XkToken& token);
    // Gives the object the name list (other objects may keep the same names
    // until the conflicts are settled); a changed object joins `conflicts`.
    static void SetNamesAllowConflict(
        XkNamedObject& object, const XkObjectNameList& names, QSet<XkNamedObject*>& conflicts);

private:
    struct Node
    {
        int oldOrdinal;
        int position;
        bool sameParent;
        bool sameLanguage;
        int Priority() const { return (sameParent ? 2 : 0) + (sameLanguage ? 1 : 0); }
    };
    struct OldHeader
    {
        QList<Node*> nodes;
        XkNamedObject* element = nullptr;
    };
    struct NewHeader
    {
        QList<Node*> nodes;
        XkToken token;
    };

    void GrowNew(int position, const XkToken& token);
    void Unlink(Node* node);
    // The old element at a position's remaining candidate; null without.
    XkNamedObject* MatchedElement(int position) const;

    const XkType* m_OldList;
    std::vector<OldHeader> m_Old;
    std::vector<NewHeader> m_New;
    std::vector<std::unique_ptr<Node>> m_Nodes;
};

// Looks the name written at one place of a list definition up in the model,
// in every language. Elements of this list go into the mapping as candidates
// for the position; while a group is read, subtypes of this list go into four
// slots by match class (2 x same parent + same language).
class XkListObjectFinder
{
public:
    // `definer`: the named type whose list is compiled; `expectedParent`: the
    // object of the group the name stands in.
    XkListObjectFinder(const XkNamedObject& definer, const XkNamedObject* expectedParent, const XkToken& token,
        XkElementMapping& mapping, int position, bool lookingForType);

    // Resolves the token.
    void Find();
    // The searches by name: the first set with the given restriction, every
    // later one restricted to its own language.
    void Find(const QList<XkObjectNames>& names, bool restrict);
    void Find(const XkObjectNames& names, bool restrict);
    void Find(const XkObjectName& name, bool restrict);

    XkNamedObject* Slot(int matchClass) const { return m_Slots[matchClass]; }
    int Count(int matchClass) const { return m_Counts[matchClass]; }
    // The group type the slots select, and its priority (4 to 1; 0 and null
    // when no single best type was found).
    XkNamedObject* SelectType(unsigned& priority) const;

private:
    const XkNamedObject& m_Definer;
    const XkNamedObject* m_ExpectedParent;
    const XkToken& m_Token;
    XkElementMapping& m_Mapping;
    int m_Position;
    bool m_LookingForType;
    XkNamedObject* m_Slots[4] = {};
    int m_Counts[4] = {};
};
