// XkSubTypeTree: groups of a list definition, their subgroup types, their
// definitions "first to last", the list's level types, and the least forms
// of undoable creation of types and elements.
#include "kernel/typedefs/XkSubTypeTree.h"

#include "foundation/XkTransaction.h"
#include "foundation/XkUndo.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSetParentCommand.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkElementMapping.h"
#include "kernel/typedefs/XkListSubrangeType.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/types/XkIntegerType.h"

#include <QDebug>
#include <QHash>

namespace {
// Runs a command in the model's transaction, or directly without one.
void SubTypeTreeExecute(XkModel& model, XkUndoUnit* command)
{
    XkPtr<XkUndoUnit> held(command);
    if (XkTransaction* transaction = model.UndoManager().CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(model.UndoManager());
}

void SubTypeTreeTell(XkModel& model, XkTypeClientNotification& notification)
{
    model.OnTypeChanging(notification);
}

// A new object is retired again by undo or by the rollback of a failed
// compile.
void SubTypeTreeRecordCreation(XkNamedObject& object)
{
    if (XkModel* model = object.Model())
        model->UndoManager().Add(XkPtr<XkUndoUnit>(new XkNamedObject::RegisterForLaterDestructionCommand(object)));
}
} // namespace

// ---- SubType --------------------------------------------------------------------------

XkSubTypeTree::SubType::SubType(
    SubType* parent, const XkToken& token, XkNamedObject* object, int position, unsigned priority)
    : m_Parent(parent)
    , m_Token(token)
    , m_Object(object)
    , m_Priority(priority)
    , m_First(position)
    , m_Last(position)
{ }

// Siblings are deleted along the chain, not recursively, so that a long
// flat list of groups costs no stack.
XkSubTypeTree::SubType::~SubType()
{
    SubType* child = m_FirstChild;
    while (child) {
        SubType* next = child->m_NextSibling;
        child->m_NextSibling = nullptr;
        delete child;
        child = next;
    }
}

bool XkSubTypeTree::SubType::HadType() const
{
    return ExistingType() != nullptr;
}

const XkType* XkSubTypeTree::SubType::ExistingType() const
{
    if (!m_Object)
        return nullptr;
    if (m_Object->ObjectType() == XkNamedObject::TypeObject)
        return static_cast<const XkNamedType*>(m_Object)->TypeDefinition().TypePtr();
    return m_Object->ListTypePtr();
}

void XkSubTypeTree::SubType::SetTo(int last, bool& changed)
{
    m_Last = last;
    const XkType* existing = ExistingType();
    if (!existing || !existing->IsListSubrange(m_First, m_Last))
        changed = true;
}

void XkSubTypeTree::SubType::AllocateType(
    const XkType& list, int depth, XkNamedType& parent, QSet<XkNamedObject*>& oldTypes, QSet<XkNamedObject*>& conflicts)
{
    bool created = false;
    if (!m_Object) {
        if (oldTypes.isEmpty()) {
            m_Object = CreateType(parent);
            created = true;
        } else {
            // Any free type serves; the set's order decides.
            m_Object = *oldTypes.begin();
            oldTypes.remove(m_Object);
        }
    }
    if (!created) {
        const XkType* existing = ExistingType();
        const int count = existing ? existing->Cardinality() : 0;
        if (existing && existing->Base() == &list && count > 0
            && existing->ElementPtrAt(0) == list.ElementPtrAt(m_First)
            && existing->ElementPtrAt(count - 1) == list.ElementPtrAt(m_Last)) {
            m_NeedsUpdate = false;
        } else if (XkDefinition* definition = m_Object->DefinitionPtr(); definition && m_Object->Model()) {
            XkDefinitionCommands::AddUndoSetText(*definition, m_Object->Model()->UndoManager());
        }
        SetParentAllowConflict(*m_Object, &parent, conflicts);
    }
    m_Object->SetLevelInList(unsigned(depth));
    if (m_Object->ObjectType() != XkNamedObject::TypeObject)
        return;
    auto& type = static_cast<XkNamedType&>(*m_Object);
    for (SubType* child = m_FirstChild; child; child = child->m_NextSibling)
        child->AllocateType(list, depth + 1, type, oldTypes, conflicts);
}

void XkSubTypeTree::SubType::NameType(QSet<XkNamedObject*>& conflicts)
{
    if (m_Object && m_Token.Type() == XkToken::UnknownNameToken)
        XkElementMapping::SetNamesAllowConflict(*m_Object, XkElementMapping::TokenNames(m_Token), conflicts);
    for (SubType* child = m_FirstChild; child; child = child->m_NextSibling)
        child->NameType(conflicts);
}

void XkSubTypeTree::SubType::UpdateDefinition(const XkType& list)
{
    if (m_NeedsUpdate && m_Object && m_Object->ObjectType() == XkNamedObject::TypeObject) {
        auto& type = static_cast<XkNamedType&>(*m_Object);
        XkNamedObject* first = const_cast<XkNamedObject*>(list.ElementPtrAt(m_First));
        XkNamedObject* last = const_cast<XkNamedObject*>(list.ElementPtrAt(m_Last));
        if (first && last) {
            XkTokenlist written(type, true, false);
            written.Add(XkToken::WhiteSpaceAndAttrib::NoSpace(), *first, false);
            written.AddKeywordOther(XkToken::WhiteSpaceAndAttrib::OneSpace(), XkKeyword::To);
            written.Add(XkToken::WhiteSpaceAndAttrib::OneSpace(), *last, false);
            written.Finalize();
            XkRTypeDefinition& definition = type.TypeDefinition();
            XkTokens tokens(definition);
            const XkTokens read(written);
            for (const XkToken& token : read.List())
                tokens.Append(token);
            definition.SetTokens(tokens);
            if (XkModel* model = type.Model())
                model->RegisterForCompilation(type);
            // A stored text must not be read over the new tokens.
            type.SetFlag(XkNamedObject::c_TextToDecode, false);
        }
    }
    for (SubType* child = m_FirstChild; child; child = child->m_NextSibling)
        child->UpdateDefinition(list);
}

void XkSubTypeTree::SubType::SetListType(const XkListType& list)
{
    if (m_Object && m_Last >= m_First) {
        XkPtr<XkListSubrangeType> range(new XkListSubrangeType(list, m_First, m_Last - m_First + 1, m_Object));
        m_Object->SetListType(*range);
        m_Object->Attach();
    }
    for (SubType* child = m_FirstChild; child; child = child->m_NextSibling)
        child->SetListType(list);
}

void XkSubTypeTree::SubType::FireOnTypeChanging(XkModel& model)
{
    if (const XkType* existing = ExistingType()) {
        const XkConstPtr<XkType> held(existing);
        const QVector<int> none;
        XkTypeClientNotification notification(none, none, *held, nullptr, XkLogical::Indefinite, true);
        SubTypeTreeTell(model, notification);
    }
    for (SubType* child = m_FirstChild; child; child = child->m_NextSibling)
        child->FireOnTypeChanging(model);
}

void XkSubTypeTree::SubType::CollectSubranges(XkTypeClientNotification::SubrangeMap& map) const
{
    if (m_Object)
        map.insert(m_Object, qMakePair(m_First, m_Last));
    for (const SubType* child = m_FirstChild; child; child = child->m_NextSibling)
        child->CollectSubranges(map);
}

void XkSubTypeTree::SubType::IncDirty()
{
    if (m_Object) {
        if (XkDefinition* definition = m_Object->DefinitionPtr())
            definition->AddDirtyMark();
    }
    for (SubType* child = m_FirstChild; child; child = child->m_NextSibling)
        child->IncDirty();
}

void XkSubTypeTree::SubType::DecDirty()
{
    if (m_Object) {
        if (XkDefinition* definition = m_Object->DefinitionPtr())
            definition->RemoveDirtyMark();
    }
    for (SubType* child = m_FirstChild; child; child = child->m_NextSibling)
        child->DecDirty();
}

// ---- LevelType --------------------------------------------------------------------------

void XkSubTypeTree::LevelType::AddLevelToList(
    XkElementListType& list, unsigned level, const XkListType* previous, XkModel& model, bool notify) const
{
    XkPtr<XkLevelInListType> levelType(new XkLevelInListType(list, level, list.ToplevelLeftHandSide()));
    for (SubType* group = first; group; group = group->m_NextInLevel) {
        if (group->m_Object)
            levelType->EditElements().Append(*group->m_Object);
    }
    list.AppendLevelType(*levelType);
    if (!previous)
        return;
    const XkConstPtr<XkListType> held(previous);
    QVector<int> oldToNew(previous->Cardinality(), -1);
    QVector<int> newToOld(levelType->Cardinality(), -1);
    QHash<const XkNamedObject*, int> oldPositions;
    for (int i = 0; i < previous->Cardinality(); ++i) {
        if (const XkNamedObject* object = previous->ElementPtrAt(i))
            oldPositions.insert(object, i);
    }
    for (int i = 0; i < levelType->Cardinality(); ++i) {
        const auto found = oldPositions.constFind(levelType->ElementPtrAt(i));
        if (found != oldPositions.constEnd()) {
            newToOld[i] = *found;
            oldToNew[*found] = i;
        }
    }
    XkTypeClientNotification notification(
        newToOld, oldToNew, *previous, levelType.Get(), XkLogical::Indefinite, notify);
    SubTypeTreeTell(model, notification);
}

// ---- XkSubTypeTree ----------------------------------------------------------------------

XkSubTypeTree::XkSubTypeTree(XkNamedType& owner, const XkType* oldList, bool objectList)
    : m_Owner(owner)
    , m_Root(nullptr, XkToken(), &owner, -1, 4)
    , m_Current(&m_Root)
    , m_ObjectList(objectList)
{
    const XkElementListType* old = oldList ? oldList->CastToElementDerivedList() : nullptr;
    if (objectList && old && oldList->IsObjectList()) {
        for (const auto& level : old->LevelTypes()) {
            for (int i = level->Cardinality() - 1; i >= 0; --i) {
                if (XkNamedObject* object = const_cast<XkNamedObject*>(level->ElementPtrAt(i)))
                    m_OldTypes.insert(object);
            }
        }
    } else {
        CollectOldTypes(owner);
    }
}

XkSubTypeTree::~XkSubTypeTree() = default;

void XkSubTypeTree::CollectOldTypes(const XkNamedObject& type)
{
    const XkModel* model = type.Model();
    if (!model)
        return;
    QList<XkNamedObject*> children;
    for (auto child = model->SymbolTable().ChildIndex().Begin(&type); !child.AtEnd(); ++child) {
        if ((*child)->ObjectType() == XkNamedObject::TypeObject)
            children.append(*child);
    }
    for (XkNamedObject* child : std::as_const(children)) {
        m_OldTypes.insert(child);
        CollectOldTypes(*child);
    }
}

void XkSubTypeTree::Push(const XkToken& token, XkNamedObject* object, int position, unsigned priority)
{
    if (object) {
        m_OldTypes.remove(object);
        const bool testParent = !m_ObjectList || m_Depth > 0;
        if (testParent && object->Parent() != m_Current->m_Object)
            m_Changed = true;
    } else {
        m_Changed = true;
    }
    auto* group = new SubType(m_Current, token, object, position, priority);
    if (m_Current->m_LastChild)
        m_Current->m_LastChild->m_NextSibling = group;
    else
        m_Current->m_FirstChild = group;
    m_Current->m_LastChild = group;
    m_Current->m_Cursor = group;
    m_Current = group;
    if (object) {
        if (!m_Uses.contains(object))
            m_UseOrder.append(object);
        m_Uses[object].append(group);
    }
    if (m_Depth == int(m_Levels.size()))
        m_Levels.emplace_back();
    LevelType& level = m_Levels[std::size_t(m_Depth)];
    if (level.last)
        level.last->m_NextInLevel = group;
    else
        level.first = level.cursor = group;
    level.last = group;
    ++m_Depth;
}

void XkSubTypeTree::Close(int last)
{
    if (m_Current == &m_Root)
        return;
    m_Current->SetTo(last, m_Changed);
    m_Current->m_Cursor = m_Current->m_FirstChild;
    m_Current = m_Current->m_Parent;
    --m_Depth;
}

void XkSubTypeTree::Reset()
{
    m_Current = &m_Root;
    m_Root.m_Cursor = m_Root.m_FirstChild;
    m_Depth = 0;
    for (LevelType& level : m_Levels)
        level.cursor = level.first;
}

void XkSubTypeTree::Enter()
{
    SubType* group = m_Current->m_Cursor;
    if (!group)
        return;
    group->m_Cursor = group->m_FirstChild;
    m_Current = group;
    if (m_Depth < int(m_Levels.size())) {
        LevelType& level = m_Levels[std::size_t(m_Depth)];
        if (level.cursor)
            level.cursor = level.cursor->m_NextInLevel;
    }
    ++m_Depth;
}

void XkSubTypeTree::Leave()
{
    if (m_Current == &m_Root)
        return;
    SubType* group = m_Current;
    m_Current = group->m_Parent;
    m_Current->m_Cursor = group->m_NextSibling;
    --m_Depth;
}

void XkSubTypeTree::AllocateTypes(const XkType& list, QSet<XkNamedObject*>& conflicts)
{
    for (XkNamedObject* object : std::as_const(m_UseOrder)) {
        const QVector<SubType*>& claims = m_Uses.value(object);
        SubType* winner = nullptr;
        unsigned best = 0;
        bool tie = false;
        for (int i = int(claims.size()) - 1; i >= 0; --i) {
            const unsigned priority = claims.at(i)->m_Priority;
            if (priority > best) {
                best = priority;
                winner = claims.at(i);
                tie = false;
            } else if (priority == best && best > 0) {
                tie = true;
            }
        }
        if (tie)
            winner = nullptr;
        for (SubType* group : claims) {
            if (group != winner) {
                group->m_Object = nullptr;
                // A group that lost its object places its elements anew.
                m_Changed = true;
            }
        }
        if (!winner)
            m_OldTypes.insert(object);
    }
    if (m_ObjectList) {
        if (m_Root.m_FirstChild)
            qDebug("%s - the groups of an object list keep their objects", "AllocateTypes");
    } else {
        for (SubType* group = m_Root.m_FirstChild; group; group = group->m_NextSibling)
            group->AllocateType(list, 0, m_Owner, m_OldTypes, conflicts);
    }
    RemoveUnusedTypes();
}

void XkSubTypeTree::RemoveUnusedTypes()
{
    if (m_ObjectList || m_OldTypes.isEmpty())
        return;
    XkModel* model = m_Owner.Model();
    if (!model)
        return;
    const QList<XkNamedObject*> unused = m_OldTypes.values();
    QList<XkNamedObject*> doomed;
    QList<XkNamedObject*> elements;
    for (XkNamedObject* type : unused) {
        m_Changed = true;
        if (XkDefinition* definition = type->DefinitionPtr())
            definition->OnDestruction();
        if (!m_OldTypes.contains(type->Parent()))
            doomed.append(type);
        for (auto child = model->SymbolTable().ChildIndex().Begin(type); !child.AtEnd(); ++child) {
            if ((*child)->ObjectType() == XkNamedObject::ElementObject)
                elements.append(*child);
        }
    }
    QList<XkDefinition*> marked;
    for (XkNamedObject* object : unused + elements) {
        if (XkDefinition* definition = object->DefinitionPtr()) {
            definition->AddDirtyMark();
            marked.append(definition);
        }
    }
    try {
        for (XkNamedObject* element : std::as_const(elements)) {
            if (element->Parent() != &m_Owner)
                SubTypeTreeExecute(*model, new XkNamedObject::SetParentCommand(*element, &m_Owner, true));
        }
    } catch (...) {
        for (XkDefinition* definition : std::as_const(marked))
            definition->RemoveDirtyMark();
        throw;
    }
    for (XkDefinition* definition : std::as_const(marked))
        definition->RemoveDirtyMark();
    for (XkNamedObject* type : std::as_const(doomed))
        type->DeleteLater();
}

void XkSubTypeTree::UpdateDefinitions(const XkType& list)
{
    if (m_ObjectList) {
        const XkListType* asList = list.CastToList();
        if (!asList)
            return;
        for (SubType* group = m_Root.m_FirstChild; group; group = group->m_NextSibling)
            group->SetListType(*asList);
        return;
    }
    for (SubType* group = m_Root.m_FirstChild; group; group = group->m_NextSibling)
        group->UpdateDefinition(list);
}

void XkSubTypeTree::NameTypes(QSet<XkNamedObject*>& conflicts)
{
    for (SubType* group = m_Root.m_FirstChild; group; group = group->m_NextSibling)
        group->NameType(conflicts);
}

void XkSubTypeTree::SetLevels(XkElementListType& list, const XkListType* oldList, XkModel& model, bool notify)
{
    // The old level types are held: the list may be the old list itself.
    QVector<XkConstPtr<XkLevelInListType>> previous;
    if (const XkElementListType* old = oldList ? oldList->CastToElementDerivedList() : nullptr;
        old && old->Cardinality() > 0)
        previous = old->LevelTypes();
    list.ClearLevelTypes();
    const int count = int(m_Levels.size());
    for (int k = 0; k < count; ++k)
        m_Levels[std::size_t(k)].AddLevelToList(
            list, unsigned(k), k < previous.size() ? previous.at(k).Get() : nullptr, model, notify);
    for (int k = count; k < previous.size(); ++k) {
        const XkLevelInListType& gone = *previous.at(k);
        const XkConstPtr<XkType> integers
            = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(gone.Cardinality()));
        const QVector<int> none;
        XkTypeClientNotification notification(none, none, gone, integers.Get(), XkLogical::Indefinite, notify);
        SubTypeTreeTell(model, notification);
    }
}

XkTypeClientNotification::SubrangeMap XkSubTypeTree::Subranges() const
{
    XkTypeClientNotification::SubrangeMap map;
    m_Root.CollectSubranges(map);
    return map;
}

void XkSubTypeTree::FireOnTypeChanging(XkModel& model)
{
    // The groups' types, not the list's own.
    for (SubType* group = m_Root.m_FirstChild; group; group = group->m_NextSibling)
        group->FireOnTypeChanging(model);
}

XkNamedType* XkSubTypeTree::CreateType(XkNamedObject& parent)
{
    auto* type = new XkNamedType(parent, 0, XkNamedType::UserType);
    SubTypeTreeRecordCreation(*type);
    return type;
}

XkNamedElement* XkSubTypeTree::CreateElement(XkNamedObject& parent)
{
    auto* element = new XkNamedElement(parent, XkEnumeration::Empty, 0, -1);
    SubTypeTreeRecordCreation(*element);
    return element;
}

void XkSubTypeTree::SetParentAllowConflict(
    XkNamedObject& object, XkNamedObject* parent, QSet<XkNamedObject*>& conflicts)
{
    if (object.Parent() == parent)
        return;
    conflicts.insert(&object);
    if (XkModel* model = object.Model())
        SubTypeTreeExecute(*model, new XkNamedObject::SetParentCommand(object, parent, false));
}
