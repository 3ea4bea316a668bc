// Inserting and removing the positions of a compiled list from tables and
// charts. A new list of the same class takes over the surviving element
// objects (they keep their identity, so data follow them), the type's
// clients hear how positions moved, and a command that restores the list
// structure goes to the undo manager; the clients restore their own data
// through the units they recorded while they were told.
#include "foundation/XkException.h"
#include "foundation/XkUndo.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkListSubrangeType.h"
#include "kernel/typedefs/XkListType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/typedefs/XkSubTypeTree.h"

#include <QDebug>
#include <algorithm>
#include <utility>

// ---- The element vector ----------------------------------------------------------------------

void XkListType::Elements::Insert(int position, XkNamedObject& element)
{
    position = std::clamp(position, 0, Count());
    m_Entries.insert(position, &element);
    for (int i = position; i < Count(); ++i) {
        if (XkNamedObject* entry = m_Entries.at(i))
            entry->SetOrdinal(XkEnumeration(i));
    }
}

void XkListType::Elements::Remove(int first, int count)
{
    first = std::clamp(first, 0, Count());
    count = std::clamp(count, 0, Count() - first);
    m_Entries.remove(first, count);
    for (int i = first; i < Count(); ++i) {
        if (XkNamedObject* entry = m_Entries.at(i))
            entry->SetOrdinal(XkEnumeration(i));
    }
}

void XkListType::Elements::Move(int first, int count, int offset)
{
    if (offset == 0 || count <= 0 || first < 0 || first + count > Count() || first + offset < 0
        || first + count + offset > Count())
        return;
    int from = first;
    int to = first + count + offset;
    if (offset > 0) {
        std::rotate(m_Entries.begin() + first, m_Entries.begin() + first + count, m_Entries.begin() + to);
    } else {
        from = first + offset;
        to = first + count;
        std::rotate(m_Entries.begin() + from, m_Entries.begin() + first, m_Entries.begin() + to);
    }
    for (int i = from; i < to; ++i) {
        if (XkNamedObject* entry = m_Entries.at(i))
            entry->SetOrdinal(XkEnumeration(i));
    }
}

namespace {
bool ListElementInsertionRecording(const XkUndoManager& manager)
{
    return manager.Enabled() && manager.Mode() != XkUndoManager::RollingBack;
}

[[noreturn]] void ListElementInsertionRefuse(const char* operation, int position, int count, int cardinality)
{
    throw XkSystemException(QStringLiteral("%1: positions %2, count %3 do not fit a list of %4 elements")
                                .arg(QLatin1String(operation))
                                .arg(position)
                                .arg(count)
                                .arg(cardinality));
}

// The child objects of `parent` that are named types, collected first: the
// edits below may take children out of the index.
QVector<XkNamedType*> ListElementInsertionChildTypes(const XkNamedObject& parent)
{
    QVector<XkNamedType*> types;
    XkModel* model = parent.Model();
    if (!model)
        return types;
    for (XkSymbolTable::Children::Iterator it(model->SymbolTable().ChildIndex(), &parent); !it.AtEnd(); ++it) {
        XkNamedObject* child = it.Child();
        if (child && child->ObjectType() == XkNamedObject::TypeObject)
            types.append(static_cast<XkNamedType*>(child));
    }
    return types;
}

const XkListSubrangeType* ListElementInsertionSubrange(const XkNamedType& type)
{
    const XkType* compiled = type.TypeDefinition().TypePtr();
    return compiled && compiled->Family() == EnumerationFamily && compiled->IsSubrange()
        ? compiled->CastToListSubrange()
        : nullptr;
}

bool ListElementInsertionSpecial(int code)
{
    return XkInteger(code).IsSpecial();
}

// The deepest group under `type` whose range holds `position`; later and
// deeper matches win.
void ListElementInsertionInnermost(
    const XkNamedObject& type, int depth, int position, bool after, XkNamedType*& best, int& bestDepth)
{
    for (XkNamedType* child : ListElementInsertionChildTypes(type)) {
        if (child->WelldefinedStructure()) {
            if (const XkListSubrangeType* run = ListElementInsertionSubrange(*child)) {
                const int lo = run->FirstCode();
                if (lo <= position) {
                    const int last = lo + run->Count() - 1;
                    const int end = ListElementInsertionSpecial(last) ? last : last + (after ? 1 : 0);
                    if (position <= end && bestDepth <= depth) {
                        best = child;
                        bestDepth = depth;
                    }
                }
            }
        }
        ListElementInsertionInnermost(*child, depth + 1, position, after, best, bestDepth);
    }
}

// Sets new tokens on a subtype's definition and queues it; the present text
// is recorded first, so that undo gives the subtype its old range back.
void ListElementInsertionSetSubtypeTokens(XkNamedType& type, const XkTokens& tokens)
{
    XkRTypeDefinition& definition = type.TypeDefinition();
    XkModel* model = type.Model();
    if (model && ListElementInsertionRecording(model->UndoManager())
        && model->UndoManager().Mode() == XkUndoManager::Normal)
        XkDefinitionCommands::AddUndoSetText(definition, model->UndoManager());
    definition.SetTokens(tokens);
    if (model)
        model->RegisterForCompilation(type);
}

// The references of every subtype under `type` to `oldElement` now name
// `newElement`.
void ListElementInsertionUpdateSubtypes(XkNamedObject& type, const XkNamedObject& oldElement, XkNamedObject& newElement)
{
    for (XkNamedType* child : ListElementInsertionChildTypes(type)) {
        XkRTypeDefinition& definition = child->TypeDefinition();
        if (definition.HasTokens()) {
            XkTokens tokens(definition);
            bool changed = false;
            for (const XkToken& token : definition.GetTokens().List()) {
                if (token.ObjectPtr() == &oldElement) {
                    tokens.Append(XkToken(token.Space(), newElement, false));
                    changed = true;
                } else {
                    tokens.Append(token);
                }
            }
            if (changed)
                ListElementInsertionSetSubtypeTokens(*child, tokens);
            else if (XkModel* model = child->Model())
                model->RegisterForCompilation(*child);
        }
        ListElementInsertionUpdateSubtypes(*child, oldElement, newElement);
    }
}

// "first to last" over the base list's elements.
void ListElementInsertionRedefine(XkNamedType& type, const XkNamedObject& first, const XkNamedObject& last)
{
    XkTokenlist list(type, true, false);
    list.Add(XkToken::WhiteSpaceAndAttrib::NoSpace(), first, false);
    list.AddKeywordOther(XkToken::WhiteSpaceAndAttrib::OneSpace(), XkKeyword::To);
    list.Add(XkToken::WhiteSpaceAndAttrib::OneSpace(), last, false);
    list.Finalize();
    XkTokens tokens(type.TypeDefinition());
    const XkTokens written(list);
    for (const XkToken& token : written.List())
        tokens.Append(token);
    ListElementInsertionSetSubtypeTokens(type, tokens);
}

// The list of `type`'s definition with the given element objects in order,
// each told its new ordinal and list.
XkConstPtr<XkType> ListElementInsertionRebuild(const XkListType& list, const QVector<XkNamedObject*>& elements)
{
    XkPtr<XkListType> rebuilt = list.Create();
    if (!rebuilt)
        throw XkSystemException(QStringLiteral("The list cannot be rebuilt"));
    for (XkNamedObject* element : elements) {
        rebuilt->EditElements().Append(*element);
        element->SetListType(*rebuilt);
    }
    rebuilt->BuildListHierarchy();
    return XkConstPtr<XkType>(rebuilt.Get());
}

const XkListType& ListElementInsertionList(const XkNamedType& type)
{
    const XkType* compiled = type.TypeDefinition().TypePtr();
    const XkListType* list = compiled ? compiled->CastToList() : nullptr;
    if (!list || !compiled->IsBaseList())
        throw XkSystemException(QStringLiteral("The type has no list to adjust"));
    return *list;
}

void ListElementInsertionTakeList(XkNamedType& type, const XkConstPtr<XkType>& list)
{
    type.TypeDefinition().HoldType(list);
    if (XkModel* model = type.Model())
        model->RegisterForCompilation(type);
}

// The list a definition edits: its own, or for a subrange the definition of
// the list that owns the elements, with the subrange's first position there
// (null: the list is the definition's own).
XkRTypeDefinition* ListElementInsertionOwner(
    const XkNamedObject& own, const XkConstPtr<XkType>& type, const char* operation, int& first)
{
    const XkListType* list = type ? type->CastToList() : nullptr;
    if (!list)
        throw XkSystemException(QStringLiteral("%1: the type is no list").arg(QLatin1String(operation)));
    auto* owner = const_cast<XkNamedObject*>(list->LeftHandSidePtr());
    if (owner == &own)
        return nullptr;
    const XkEnumeration firstElement
        = type->Cardinality() > 0 ? XkElementOf<XkEnumeration>(type->First()) : XkEnumeration(XkEnumeration::Empty);
    if (!owner || owner->ObjectType() != XkNamedObject::TypeObject || firstElement.IsSpecial())
        throw XkSystemException(
            QStringLiteral("%1: the list that owns the elements is not known").arg(QLatin1String(operation)));
    first = int(firstElement);
    return &static_cast<XkNamedType*>(owner)->TypeDefinition();
}
} // namespace

// ---- The structure commands ------------------------------------------------------------------

// Takes `count` positions out of the defining type's list again (the undo of
// an insertion, the redo of a removal); its inverse puts the same element
// objects back.
class XkAdjustDeleteListElementsCommand : public XkCommand
{
public:
    XkAdjustDeleteListElementsCommand(XkNamedType& type, int position, int count)
        : m_Type(type)
        , m_Position(position)
        , m_Count(count)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedType& m_Type;
    int m_Position;
    int m_Count;
};

// Puts element objects back at a position (the undo of a removal, the redo
// of an insertion).
class XkAdjustInsertListElementsCommand : public XkCommand
{
public:
    XkAdjustInsertListElementsCommand(XkNamedType& type, int position, QVector<XkNamedObject*> elements)
        : m_Type(type)
        , m_Position(position)
        , m_Elements(std::move(elements))
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkNamedType& m_Type;
    int m_Position;
    QVector<XkNamedObject*> m_Elements;
};

void XkAdjustDeleteListElementsCommand::Do(XkUndoManager& manager)
{
    qDebug("%s%d, %d", "Do", m_Position, m_Count);
    const XkListType& list = ListElementInsertionList(m_Type);
    const int n = list.Cardinality();
    if (m_Position < 0 || m_Count < 0 || m_Position + m_Count > n)
        ListElementInsertionRefuse("AdjustDeleteListElements", m_Position, m_Count, n);
    QVector<XkNamedObject*> kept;
    QVector<XkNamedObject*> taken;
    for (int i = 0; i < n; ++i) {
        XkNamedObject* element = list.GetElements().At(i);
        if (!element)
            ListElementInsertionRefuse("AdjustDeleteListElements", m_Position, m_Count, n);
        (i >= m_Position && i < m_Position + m_Count ? taken : kept).append(element);
    }
    const XkConstPtr<XkType> rebuilt = ListElementInsertionRebuild(list, kept);
    if (ListElementInsertionRecording(manager))
        manager.Add(XkPtr<XkUndoUnit>(new XkAdjustInsertListElementsCommand(m_Type, m_Position, taken)));
    ListElementInsertionTakeList(m_Type, rebuilt);
}

void XkAdjustInsertListElementsCommand::Do(XkUndoManager& manager)
{
    qDebug("%s%d, %d", "Do", m_Position, int(m_Elements.size()));
    const XkListType& list = ListElementInsertionList(m_Type);
    const int n = list.Cardinality();
    if (m_Position < 0 || m_Position > n)
        ListElementInsertionRefuse("AdjustInsertListElements", m_Position, int(m_Elements.size()), n);
    QVector<XkNamedObject*> elements;
    for (int i = 0; i < n; ++i) {
        if (i == m_Position)
            elements += m_Elements;
        XkNamedObject* element = list.GetElements().At(i);
        if (!element)
            ListElementInsertionRefuse("AdjustInsertListElements", m_Position, int(m_Elements.size()), n);
        elements.append(element);
    }
    if (m_Position == n)
        elements += m_Elements;
    const XkConstPtr<XkType> rebuilt = ListElementInsertionRebuild(list, elements);
    if (ListElementInsertionRecording(manager))
        manager.Add(
            XkPtr<XkUndoUnit>(new XkAdjustDeleteListElementsCommand(m_Type, m_Position, int(m_Elements.size()))));
    ListElementInsertionTakeList(m_Type, rebuilt);
}

// ---- Insert and remove -------------------------------------------------------------------------

bool XkRTypeDefinition::CanInsert(int, int) const
{
    return m_Type && m_Type->IsBaseList();
}

bool XkRTypeDefinition::CanRemove(int, int count) const
{
    return m_Type && m_Type->IsBaseList() && count < m_Type->Cardinality();
}

bool XkRTypeDefinition::CanMove(int, int, int) const
{
    return m_Type && m_Type->IsBaseList();
}

void XkRTypeDefinition::Insert(int position, int count, bool after)
{
    int first = 0;
    if (XkRTypeDefinition* owner = ListElementInsertionOwner(Owner(), m_Type, "Insert", first)) {
        owner->Insert(first + position, count, after);
        return;
    }
    const XkListType* list = m_Type->CastToList();
    const int n = list->Cardinality();
    // The subtype update reads the element beside the new ones.
    if (count <= 0 || (after ? position < 1 || position > n : position < 0 || position >= n))
        ListElementInsertionRefuse("Insert", position, count, n);
    for (int i = 0; i < n; ++i) {
        if (!list->GetElements().At(i))
            ListElementInsertionRefuse("Insert", position, count, n);
    }
    XkModel* model = Model();
    if (!model)
        throw XkSystemException(QStringLiteral("Insert: the list belongs to no model"));
    XkNamedType& owningType = OwnerType();

    QVector<int> newToOld(n + count, -1);
    QVector<int> oldToNew(n, -1);
    XkNamedType* enclosing = nullptr;
    int enclosingDepth = -1;
    ListElementInsertionInnermost(owningType, 0, position, after, enclosing, enclosingDepth);
    XkNamedObject& parent = enclosing ? static_cast<XkNamedObject&>(*enclosing) : owningType;
    // Elements directly in the list have level 0, those of a group one more
    // than the group's level.
    const unsigned level = enclosing ? unsigned(enclosing->LevelInList()) + 1 : 0;

    const XkConstPtr<XkType> oldType = m_Type;
    XkPtr<XkListType> rebuilt = list->Create();
    if (!rebuilt)
        throw XkSystemException(QStringLiteral("Insert: the list cannot be rebuilt"));
    const bool recording = ListElementInsertionRecording(model->UndoManager());
    auto takeOver = [&](int oldPosition, int newPosition) {
        XkNamedObject* element = list->GetElements().At(oldPosition);
        list->EditElements().Detach(*element);
        rebuilt->EditElements().Append(*element);
        element->SetListType(*rebuilt);
        oldToNew[oldPosition] = newPosition;
        newToOld[newPosition] = oldPosition;
    };
    for (int i = 0; i < position; ++i)
        takeOver(i, i);
    for (int i = position; i < position + count; ++i) {
        XkNamedElement* element = XkSubTypeTree::CreateElement(parent);
        element->SetLevelInList(level);
        rebuilt->EditElements().Append(*element);
        element->SetListType(*rebuilt);
    }
    for (int i = position + count; i < n + count; ++i)
        takeOver(i - count, i);
    rebuilt->BuildListHierarchy();

    const bool metadata = std::exchange(s_UpdateScenarioMetadata, owningType.RoleInScenario() != InputRoleInScenario);
    try {
        XkTypeClientNotification notification(
            newToOld, oldToNew, *oldType, rebuilt.Get(), after ? XkLogical::True : XkLogical::False, true);
        model->OnTypeChanging(notification);
        if (recording)
            model->UndoManager().Add(
                XkPtr<XkUndoUnit>(new XkAdjustDeleteListElementsCommand(owningType, position, count)));
        HoldType(XkConstPtr<XkType>(rebuilt.Get()));
        if (after)
            ListElementInsertionUpdateSubtypes(
                owningType, *rebuilt->ElementPtrAt(position - 1), *rebuilt->ElementPtrAt(position + count - 1));
        else
            ListElementInsertionUpdateSubtypes(
                owningType, *rebuilt->ElementPtrAt(position + count), *rebuilt->ElementPtrAt(position));
        model->RegisterForCompilation(owningType);
    } catch (...) {
        s_UpdateScenarioMetadata = metadata;
        throw;
    }
    s_UpdateScenarioMetadata = metadata;
}

void XkRTypeDefinition::Remove(int position, int count)
{
    int first = 0;
    if (XkRTypeDefinition* owner = ListElementInsertionOwner(Owner(), m_Type, "Remove", first)) {
        owner->Remove(first + position, count);
        return;
    }
    const XkListType* list = m_Type->CastToList();
    const int n = list->Cardinality();
    // At least one element stays, as the subranges are redefined over the
    // survivors.
    if (count <= 0 || position < 0 || position + count > n || count >= n)
        ListElementInsertionRefuse("Remove", position, count, n);
    for (int i = 0; i < n; ++i) {
        if (!list->GetElements().At(i))
            ListElementInsertionRefuse("Remove", position, count, n);
    }
    XkModel* model = Model();
    if (!model)
        throw XkSystemException(QStringLiteral("Remove: the list belongs to no model"));
    XkNamedType& owningType = OwnerType();
    const int m = n - count;
    QVector<int> oldToNew(n, -1);
    QVector<int> newToOld(m, -1);

    // The subtypes follow; positions are those before the removal. Their
    // new ends are read from this list: a subtype compiled against an older
    // list would find empty slots in its own.
    const int end = position + count;
    for (XkNamedType* child : ListElementInsertionChildTypes(owningType)) {
        const XkListSubrangeType* run = ListElementInsertionSubrange(*child);
        if (!run)
            continue;
        const int lo = run->FirstCode();
        const int hi = lo + run->Count() - 1;
        const XkNamedObject* from = nullptr;
        const XkNamedObject* to = nullptr;
        if (end <= hi && end > lo && position <= lo) {
            from = list->ElementPtrAt(end);
            to = list->ElementPtrAt(hi);
        } else if (end > hi && position <= hi && position <= lo) {
            child->DeleteLater();
            continue;
        } else if (end > hi && position <= hi && position > lo) {
            from = list->ElementPtrAt(lo);
            to = list->ElementPtrAt(position - 1);
        }
        if (from && to)
            ListElementInsertionRedefine(*child, *from, *to);
        else
            model->RegisterForCompilation(*child);
    }

    const XkConstPtr<XkType> oldType = m_Type;
    XkPtr<XkListType> rebuilt = list->Create();
    if (!rebuilt)
        throw XkSystemException(QStringLiteral("Remove: the list cannot be rebuilt"));
    QVector<XkNamedObject*> removed;
    for (int i = position; i < end; ++i)
        removed.append(list->GetElements().At(i));
    auto takeOver = [&](int oldPosition, int newPosition) {
        XkNamedObject* element = list->GetElements().At(oldPosition);
        list->EditElements().Detach(*element);
        rebuilt->EditElements().Append(*element);
        element->SetListType(*rebuilt);
        oldToNew[oldPosition] = newPosition;
        newToOld[newPosition] = oldPosition;
    };
    for (int i = 0; i < position; ++i)
        takeOver(i, i);
    for (int i = position; i < m; ++i)
        takeOver(count + i, i);
    rebuilt->BuildListHierarchy();

    const bool metadata = std::exchange(s_UpdateScenarioMetadata, owningType.RoleInScenario() != InputRoleInScenario);
    try {
        XkTypeClientNotification notification(newToOld, oldToNew, *oldType, rebuilt.Get(), XkLogical::Indefinite, true);
        model->OnTypeChanging(notification);
        if (ListElementInsertionRecording(model->UndoManager()))
            model->UndoManager().Add(
                XkPtr<XkUndoUnit>(new XkAdjustInsertListElementsCommand(owningType, position, removed)));
        // The old list still holds the removed elements: they go with it,
        // deleted later unless undo or redo brings them back.
        oldType->DetachElements(*this);
        HoldType(XkConstPtr<XkType>(rebuilt.Get()));
        model->RegisterForCompilation(owningType);
    } catch (...) {
        s_UpdateScenarioMetadata = metadata;
        throw;
    }
    s_UpdateScenarioMetadata = metadata;
}
