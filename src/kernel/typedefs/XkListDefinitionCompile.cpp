// XkRTypeDefinition::CompileList: a bracketed list of element names, with
// groups and "object list"s, compiled into the list type of the named type.
//
// The compile is incremental. Element objects carry data and are referred
// to by other definitions, so every name of the text is matched with the
// elements the list had (same parent and language first). When every
// position keeps its element the list itself is kept and only its groups,
// names and levels change; otherwise a new list is built that takes over
// the element objects, and the old list's clients hear how positions moved.
// Every change to model objects is undoable and collected in one parent
// undo unit, which is rolled back when the compile fails.
#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "foundation/XkUndo.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkBuiltInFunctionId.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObjectSink.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkElementListType.h"
#include "kernel/typedefs/XkElementMapping.h"
#include "kernel/typedefs/XkNamedElement.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkRTypeDefinition.h"
#include "kernel/typedefs/XkSubTypeTree.h"
#include "kernel/typedefs/XkTypeDefinitionCommands.h"
#include "kernel/types/XkIntegerType.h"

#include <QCoreApplication>
#include <QDebug>
#include <functional>

namespace {
constexpr int c_ListDefinitionObjectListWord = 83;

// The parent unit of one compile.
class ListDefinitionCompileUnit final : public XkParentUndoUnit
{
public:
    XkParentUndoUnit* Create() const override { return new ListDefinitionCompileUnit; }
};

int ListDefinitionKeyword(const XkToken& token)
{
    const XkNamedObject* object = token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
    if (!object || object->ObjectType() != XkNamedObject::ReservedWordObject)
        return -1;
    return object->PredefinedId();
}

// "=" between a group's name and its brackets.
bool ListDefinitionIsAssign(const XkToken& token)
{
    const XkNamedObject* object = token.Type() == XkToken::NameToken ? token.ObjectPtr() : nullptr;
    return object && object->ObjectType() == XkNamedObject::FunctionObject
        && object->PredefinedId() == XkBuiltInFunctionIds::EqualId;
}

bool ListDefinitionIsComponent(const XkNamedObject& object)
{
    return object.ObjectType() == XkNamedObject::ComponentObject
        || object.ObjectType() == XkNamedObject::SubmodelObject;
}

// An object's name as the user types it in the list's definition.
QString ListDefinitionName(const XkNamedObject& object, const XkNamedObject& context)
{
    XkModel* model = object.Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language)
        return object.Name();
    return model->SymbolTable().Name(
        object, *language, XkNameFormat::InputDefinitionFormat(), &context, context.Parent());
}

// The token after `cursor`, never past the end token.
const XkToken* ListDefinitionNext(const XkToken* cursor)
{
    return cursor->Type() == XkToken::EndToken ? cursor : cursor + 1;
}
} // namespace

// One run of the list compile. A friend of the definition: it builds and
// takes the definition's type.
class XkListDefinitionCompiler
{
public:
    XkListDefinitionCompiler(XkRTypeDefinition& definition, XkModel& model, bool setTime)
        : m_Definition(definition)
        , m_Owner(definition.OwnerType())
        , m_Model(model)
        , m_Manager(model.UndoManager())
        , m_Mode(model.UndoManager().Mode())
        , m_Normal(m_Mode == XkUndoManager::Normal)
        , m_SetTime(setTime)
    { }

    void Run(const XkToken* first);
    // A failed compile: the definition is left without a type, its former
    // clients with the integer positions of its size.
    void Fail(XkParentUndoUnit& unit);
    void RollBack(XkParentUndoUnit& unit);
    // Puts the elements the rebuild took back into the places they had.
    void RestorePlaces();
    const XkToken* Cursor() const { return m_Cursor; }

private:
    // One position of the replay walk: the element token and its position.
    using ElementStep = std::function<void(const XkToken&, int)>;

    [[noreturn]] void ThrowBracketExpected(const XkToken& at) const;
    void ReadItems(XkSubTypeTree& tree, XkElementMapping& mapping);
    void Replay(XkSubTypeTree& tree, const ElementStep& step) const;
    // The object a group stands for, as the parent of its elements.
    XkNamedObject& GroupObject(const XkSubTypeTree& tree) const;
    void Reuse(XkSubTypeTree& tree, XkElementMapping& mapping);
    void Rebuild(XkSubTypeTree& tree, XkElementMapping& mapping, QVector<int>& oldToNew, QVector<int>& newToOld);
    void CheckObjectList();
    void TellIntegers(const XkType& type);

    XkRTypeDefinition& m_Definition;
    XkNamedType& m_Owner;
    XkModel& m_Model;
    XkUndoManager& m_Manager;
    XkUndoManager::ManagerState m_Mode;
    bool m_Normal;
    bool m_SetTime;
    bool m_ObjectList = false;
    const XkType* m_OldList = nullptr;
    // A direct reference outside the old list's positions: the list is
    // rebuilt.
    bool m_Reusable = true;
    const XkToken* m_Open = nullptr;
    const XkToken* m_Cursor = nullptr;
    QSet<XkNamedObject*> m_Conflicts;
    // The list places the rebuild took from elements; they are not undo
    // commands, so a rollback puts them back from here.
    struct Place
    {
        XkNamedObject* element;
        XkConstPtr<XkType> list;
        XkEnumeration ordinal;
        int level;
    };
    QList<Place> m_Taken;
};

void XkListDefinitionCompiler::ThrowBracketExpected(const XkToken& at) const
{
    if (const XkNamedObject* bracket = m_Model.SymbolTable().PredefinedKeyword(XkKeyword::LeftBracket))
        ThrowExpected(XkSourceLocation(at), *bracket, m_Definition);
    throw XkCompilerException(XkCompilerTr("Expected %1.").arg(QStringLiteral("[")), XkSourceLocation(at));
}

XkNamedObject& XkListDefinitionCompiler::GroupObject(const XkSubTypeTree& tree) const
{
    XkNamedObject* object = tree.Current().Object();
    return object ? *object : static_cast<XkNamedObject&>(m_Owner);
}

void XkListDefinitionCompiler::Run(const XkToken* first)
{
    const XkType* type = m_Definition.m_Type.Get();
    m_OldList
        = type && type->IsElementOrObjectList() && type->CastToElementDerivedList() && m_Definition.DefinesOwnElements()
        ? type
        : nullptr;
    // The old list lives until the compile is over, whoever lets go of it.
    const XkConstPtr<XkType> oldHeld(m_OldList);
    const bool definedElements = m_Definition.DefinesOwnElements();
    if (m_Normal)
        m_Owner.SetRoleInScenario(m_Manager, NoRoleInScenario);

    m_Cursor = first;
    if (ListDefinitionKeyword(*m_Cursor) == c_ListDefinitionObjectListWord) {
        m_ObjectList = true;
        m_Cursor = ListDefinitionNext(m_Cursor);
    }
    if (ListDefinitionKeyword(*m_Cursor) != XkKeyword::LeftBracket)
        ThrowBracketExpected(*m_Cursor);
    m_Open = m_Cursor;

    XkSubTypeTree tree(m_Owner, m_OldList, m_ObjectList);
    XkElementMapping mapping(m_OldList);
    m_Cursor = ListDefinitionNext(m_Cursor);
    ReadItems(tree, mapping);
    if (m_Cursor->Type() != XkToken::EndToken)
        ThrowTextPastEnd(XkSourceLocation(*m_Cursor));

    QVector<int> oldToNew;
    QVector<int> newToOld;
    mapping.Prioritize(oldToNew, newToOld);
    const int oldCount = m_OldList ? m_OldList->Cardinality() : 0;
    bool reuse = m_OldList && m_Reusable && mapping.NewCount() == mapping.OldCount() && mapping.OldCount() == oldCount;
    for (int position = 0; reuse && position < oldCount; ++position) {
        if (newToOld.at(position) != position && newToOld.at(position) != -1)
            reuse = false;
        else if (m_ObjectList && mapping.ElementPtr(position) != m_OldList->ElementPtrAt(position))
            reuse = false;
    }
    if (reuse) {
        Reuse(tree, mapping);
    } else {
        Rebuild(tree, mapping, oldToNew, newToOld);
        if (!definedElements && !m_ObjectList && m_Manager.Enabled() && m_Mode != XkUndoManager::RollingBack) {
            // Undoing the first compile that makes the definition own its
            // elements gives them up and restores the text.
            XkTokenlist written(m_Owner, true, false);
            m_Definition.m_Type->GetTokensDeep(written, XkToken::WhiteSpaceAndAttrib::NoSpace());
            written.Finalize();
            m_Manager.Add(
                XkPtr<XkUndoUnit>(new XkDetachElementsCommand(m_Owner, XkSerializedText::AsSerialized(written))));
        }
        if (!m_ObjectList) {
            m_Definition.m_Tokens.Clear();
            m_Definition.ClearSources();
        }
        tree.UpdateDefinitions(*m_Definition.m_Type);
        m_Definition.SetFlag(XkDefinition::DefinitionChanged, true);
    }
    CheckObjectList();
}

// Pass 1: the items are read and matched, groups pushed and closed. Nothing
// in the model changes yet.
void XkListDefinitionCompiler::ReadItems(XkSubTypeTree& tree, XkElementMapping& mapping)
{
    const int oldCount = m_OldList ? m_OldList->Cardinality() : 0;
    int depth = 1;
    int position = 0;
    bool separator = false;
    const XkNamedObject* topParent = nullptr;
    bool haveTopParent = false;
    const auto afterElement = [&](const XkToken& token) {
        if (m_Normal || m_Mode == XkUndoManager::RollingBack)
            mapping.RegisterToken(position, token);
        ++position;
        separator = true;
        m_Cursor = ListDefinitionNext(m_Cursor);
    };
    const auto registerReference = [&](const XkToken& token, XkNamedObject& object) {
        const int ordinal = int(object.Ordinal());
        if (unsigned(ordinal) < unsigned(oldCount))
            mapping.Register(token, position, ordinal, &object, true, true);
        else
            m_Reusable = false;
    };
    const auto openGroup = [&](const XkToken& token, XkNamedObject* object, unsigned priority, int skip) {
        tree.Push(token, object, position, priority);
        for (int i = 0; i < skip; ++i)
            m_Cursor = ListDefinitionNext(m_Cursor);
        ++depth;
        separator = false;
    };

    for (;;) {
        const XkToken& token = *m_Cursor;
        const int word = ListDefinitionKeyword(token);
        if (word == XkKeyword::RightBracket) {
            if (--depth == 0) {
                m_Cursor = ListDefinitionNext(m_Cursor);
                return;
            }
            if (tree.Current().First() == position)
                ThrowElementExpected(XkSourceLocation(token));
            tree.Close(position - 1);
            m_Cursor = ListDefinitionNext(m_Cursor);
            separator = true;
            continue;
        }
        if (token.Type() == XkToken::EndToken) {
            const XkNamedObject* closing = m_Model.SymbolTable().PredefinedKeyword(XkKeyword::RightBracket);
            if (closing)
                ThrowExpected(XkSourceLocation(token), *closing, m_Definition);
            ThrowElementExpected(XkSourceLocation(token));
        }
        if (separator) {
            if (word != XkKeyword::ListSep) {
                const XkNamedObject* comma = m_Model.SymbolTable().PredefinedKeyword(XkKeyword::ListSep);
                ThrowListSeparatorExpected(XkSourceLocation(token), comma ? comma->Name() : QStringLiteral(","));
            }
            m_Cursor = ListDefinitionNext(m_Cursor);
            separator = false;
            continue;
        }
        const XkToken& next = *ListDefinitionNext(m_Cursor);
        const bool assign = ListDefinitionIsAssign(next);
        const bool bracket = ListDefinitionKeyword(next) == XkKeyword::LeftBracket;

        if (token.Type() == XkToken::UnknownNameToken) {
            if (m_ObjectList)
                ThrowCompilerMessage(XkSourceLocation(token), "Submodel or component expected.");
            XkListObjectFinder finder(m_Owner, tree.Current().Object(), token, mapping, position, assign || bracket);
            finder.Find();
            if (!assign && !bracket) {
                afterElement(token);
                continue;
            }
            unsigned priority = 0;
            XkNamedObject* object = finder.SelectType(priority);
            openGroup(token, object, priority, 1);
            if (assign) {
                m_Cursor = ListDefinitionNext(m_Cursor);
                if (ListDefinitionKeyword(*m_Cursor) != XkKeyword::LeftBracket)
                    ThrowBracketExpected(*m_Cursor);
            }
            m_Cursor = ListDefinitionNext(m_Cursor);
            continue;
        }
        if (token.Type() != XkToken::NameToken || word >= 0)
            ThrowElementExpected(XkSourceLocation(token));

        XkNamedObject& object = token.Rep()->Object();
        if (!m_ObjectList) {
            if (object.ObjectType() == XkNamedObject::TypeObject) {
                // An existing subgroup in the stored form "name = [".
                if (object.LevelInList() != tree.Depth())
                    tree.SetChanged();
                openGroup(token, &object, 4, 3);
                continue;
            }
            // An element of another list is never taken over.
            if (object.ObjectType() != XkNamedObject::ElementObject
                || (object.ListDefinerPtr() && object.ListDefinerPtr() != &m_Owner))
                ThrowElementExpected(XkSourceLocation(token));
            if (object.LevelInList() != tree.Depth())
                tree.SetChanged();
            registerReference(token, object);
            afterElement(token);
            continue;
        }

        if (!ListDefinitionIsComponent(object))
            ThrowCompilerMessage(XkSourceLocation(token), "Submodel or component expected.");
        if (object.LevelInList() != tree.Depth())
            tree.SetChanged();
        bool placed = true;
        if (depth == 1) {
            if (!haveTopParent) {
                topParent = object.Parent();
                haveTopParent = true;
            }
            placed = object.Parent() == topParent;
        } else {
            placed = object.Parent() == tree.Current().Object();
        }
        if (!placed) {
            const QString name = ListDefinitionName(object, m_Owner);
            throw XkCompilerException(
                XkCompilerTr("Parent of %1 does not match position in object list").arg(name), XkSourceLocation(token));
        }
        if (assign || bracket) {
            openGroup(token, &object, 4, assign ? 3 : 2);
            continue;
        }
        registerReference(token, object);
        afterElement(token);
    }
}

// The tokens are walked again in the structure pass 1 read; groups move the
// tree's cursors, each element position calls `step`.
void XkListDefinitionCompiler::Replay(XkSubTypeTree& tree, const ElementStep& step) const
{
    const XkToken* cursor = ListDefinitionNext(m_Open);
    int depth = 1;
    int position = 0;
    while (cursor->Type() != XkToken::EndToken) {
        const int word = ListDefinitionKeyword(*cursor);
        if (word == XkKeyword::RightBracket) {
            if (--depth == 0)
                return;
            tree.Leave();
            cursor = ListDefinitionNext(cursor);
            continue;
        }
        if (word == XkKeyword::ListSep) {
            cursor = ListDefinitionNext(cursor);
            continue;
        }
        const XkToken* next = ListDefinitionNext(cursor);
        const bool assign = ListDefinitionIsAssign(*next);
        const bool bracket = ListDefinitionKeyword(*next) == XkKeyword::LeftBracket;
        int skip = 0;
        if (cursor->Type() == XkToken::UnknownNameToken) {
            skip = assign ? 3 : bracket ? 2 : 0;
        } else if (!m_ObjectList) {
            const XkNamedObject* object = cursor->ObjectPtr();
            skip = object && object->ObjectType() == XkNamedObject::TypeObject ? 3 : 0;
        } else {
            skip = assign ? 3 : bracket ? 2 : 0;
        }
        if (skip > 0) {
            tree.Enter();
            for (int i = 0; i < skip; ++i)
                cursor = ListDefinitionNext(cursor);
            ++depth;
            continue;
        }
        step(*cursor, position++);
        cursor = ListDefinitionNext(cursor);
    }
}

// Every position keeps its element (or has none matched): the list stays,
// its groups, names and levels follow the text.
void XkListDefinitionCompiler::Reuse(XkSubTypeTree& tree, XkElementMapping& mapping)
{
    const XkConstPtr<XkType> list(m_OldList);
    if (m_Normal)
        tree.AllocateTypes(*list, m_Conflicts);
    if (!m_ObjectList) {
        m_Definition.m_Tokens.Clear();
        m_Definition.ClearSources();
    }
    const bool restructured = tree.Changed() || tree.HasOldTypes();
    if (restructured) {
        m_Definition.SetFlag(XkDefinition::DefinitionChanged, true);
        tree.Reset();
        Replay(tree, [&](const XkToken&, int position) {
            XkNamedObject* element = const_cast<XkNamedObject*>(list->ElementPtrAt(position));
            if (!element || m_ObjectList)
                return;
            XkSubTypeTree::SetParentAllowConflict(*element, &GroupObject(tree), m_Conflicts);
            element->SetLevelInList(unsigned(tree.Depth()));
        });
    }
    if ((m_Normal || m_Mode == XkUndoManager::RollingBack) && mapping.PotentialRename())
        mapping.PerformRename(m_Conflicts);
    if (m_Normal) {
        if (list->IsObjectList()) {
            for (const auto& level : list->CastToElementDerivedList()->LevelTypes()) {
                for (int i = 0; i < level->Cardinality(); ++i) {
                    if (XkNamedObject* object = const_cast<XkNamedObject*>(level->ElementPtrAt(i)))
                        object->Detach();
                }
            }
        }
        if (!m_ObjectList)
            tree.NameTypes(m_Conflicts);
        tree.UpdateDefinitions(*list);
        // Names that coincided while the list was rebuilt are numbered now.
        for (XkNamedObject* object : std::as_const(m_Conflicts))
            object->EnsureNonAmbiguousNames();
        m_Conflicts.clear();
    }
    if (restructured) {
        auto& elementList = const_cast<XkElementListType&>(*list->CastToElementDerivedList());
        tree.SetLevels(elementList, list->CastToList(), m_Model, m_Normal);
        if (m_Normal)
            tree.FireOnTypeChanging(m_Model);
    }
}

// A new list takes over the element objects; the old list's clients hear how
// the positions moved before it lets go of what it still holds.
void XkListDefinitionCompiler::Rebuild(
    XkSubTypeTree& tree, XkElementMapping& mapping, QVector<int>& oldToNew, QVector<int>& newToOld)
{
    tree.Reset();
    const XkPtr<XkElementListType> list(
        m_ObjectList ? new XkObjectListType(&m_Owner) : new XkElementListType(&m_Owner));
    if (m_Normal)
        tree.AllocateTypes(*list, m_Conflicts);
    Replay(tree, [&](const XkToken& token, int position) {
        XkNamedObject* element = nullptr;
        if (token.Type() == XkToken::NameToken)
            element = &token.Rep()->Object();
        else
            element = mapping.ElementPtr(position);
        const unsigned depth = unsigned(tree.Depth());
        if (!element) {
            if (!m_Normal)
                ThrowCompilerMessage(XkSourceLocation(token), "Multiply defined list element.");
            XkNamedElement* created = XkSubTypeTree::CreateElement(GroupObject(tree));
            created->SetListType(*list);
            created->SetLevelInList(depth);
            created->SetOrdinal(XkEnumeration(position));
            const bool dirty = m_Definition.TestFlag(XkDefinition::TokensDeepDirty);
            if (dirty)
                m_Definition.AddDirtyMark();
            XkElementMapping::SetNamesAllowConflict(*created, XkElementMapping::TokenNames(token), m_Conflicts);
            if (dirty)
                m_Definition.RemoveDirtyMark();
            element = created;
        } else {
            m_Taken.append(
                { element, XkConstPtr<XkType>(element->ListTypePtr()), element->Ordinal(), element->LevelInList() });
            if (!m_ObjectList && !element->Ordinal().IsSpecial())
                element->Detach();
            if (int(element->Ordinal()) != position)
                element->SetOrdinal(XkEnumeration(position));
            element->SetListType(*list);
            element->SetLevelInList(depth);
            if (!m_ObjectList)
                XkSubTypeTree::SetParentAllowConflict(*element, &GroupObject(tree), m_Conflicts);
            element->GetSinks().FireOnDefinitionChanged();
        }
        list->EditElements().Append(*element);
        element->SetListType(*list);
        element->Attach();
    });
    tree.SetLevels(*list, m_OldList ? m_OldList->CastToList() : nullptr, m_Model, m_Normal);

    if (m_OldList) {
        // Positions the old list never had are no business of its clients.
        const int oldCount = m_OldList->Cardinality();
        oldToNew.resize(oldCount);
        for (int& old : newToOld) {
            if (old >= oldCount)
                old = -1;
        }
        const bool elementList = m_OldList->IsElementList();
        if (m_Normal) {
            XkTypeClientNotification notification(
                newToOld, oldToNew, *m_OldList, list.Get(), XkLogical::Indefinite, true, tree.Subranges());
            m_Model.OnTypeChanging(notification);
            if (elementList) {
                ++XkNamedObject::PerformDestructionLevel();
                tree.IncDirty();
                try {
                    m_OldList->DetachElements(m_Definition);
                } catch (...) {
                    tree.DecDirty();
                    --XkNamedObject::PerformDestructionLevel();
                    throw;
                }
                tree.DecDirty();
                --XkNamedObject::PerformDestructionLevel();
            } else {
                m_OldList->DetachElements(m_Definition);
            }
        } else if (elementList) {
            XkTypeClientNotification notification(
                newToOld, oldToNew, *m_OldList, list.Get(), XkLogical::Indefinite, false);
            m_Model.OnTypeChanging(notification);
        } else {
            m_OldList->DetachElements(m_Definition);
        }
    }

    m_Definition.SetDefinesElements(true);
    if (m_Normal && !m_ObjectList) {
        tree.NameTypes(m_Conflicts);
        for (XkNamedObject* object : std::as_const(m_Conflicts))
            object->EnsureNonAmbiguousNames();
        m_Conflicts.clear();
    }
    m_Definition.m_Type = XkConstPtr<XkType>(list.Get());
    // From here on the elements belong to the new list.
    m_Taken.clear();
}

void XkListDefinitionCompiler::CheckObjectList()
{
    if (!m_ObjectList)
        return;
    const XkType* type = m_Definition.m_Type.Get();
    const XkElementListType* list = type ? type->CastToElementDerivedList() : nullptr;
    if (list) {
        QList<const XkListType*> lists { list };
        for (const auto& level : list->LevelTypes())
            lists.append(level.Get());
        for (const XkListType* each : std::as_const(lists)) {
            for (int i = 0; i < each->Cardinality(); ++i) {
                const XkNamedObject* object = each->ElementPtrAt(i);
                if (object && object->ListMembershipCount() != 1)
                    throw XkCompilerException(
                        QCoreApplication::translate("QObject", "Object %1 is listed multiple times")
                            .arg(ListDefinitionName(*object, m_Owner)),
                        XkSourceLocation(m_Definition.m_Tokens.List()));
            }
        }
    }
    m_Definition.SetSources(m_Definition.m_Tokens);
}

void XkListDefinitionCompiler::RestorePlaces()
{
    for (auto place = m_Taken.crbegin(); place != m_Taken.crend(); ++place) {
        XkNamedObject& element = *place->element;
        if (m_ObjectList)
            element.Detach();
        element.SetOrdinal(place->ordinal);
        element.SetLevelInList(unsigned(place->level));
        if (place->list) {
            element.SetListType(const_cast<XkType&>(*place->list));
            if (const XkListType* list = place->list->CastToList(); list && !m_ObjectList)
                list->EditElements().Attach(element);
        }
    }
    m_Taken.clear();
}

void XkListDefinitionCompiler::RollBack(XkParentUndoUnit& unit)
{
    RestorePlaces();
    const bool before = XkNamedElement::s_StoreElementOrdinalAnyway;
    XkNamedElement::s_StoreElementOrdinalAnyway = true;
    try {
        unit.Rollback(m_Manager);
    } catch (...) {
        m_Manager.Close(unit, false);
        XkNamedElement::s_StoreElementOrdinalAnyway = before;
        throw;
    }
    m_Manager.Close(unit, false);
    XkNamedElement::s_StoreElementOrdinalAnyway = before;
}

void XkListDefinitionCompiler::TellIntegers(const XkType& type)
{
    const XkConstPtr<XkType> held(&type);
    const QVector<int> none;
    const XkConstPtr<XkType> integers
        = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(type.Cardinality()));
    XkTypeClientNotification notification(none, none, type, integers.Get(), XkLogical::True, m_Normal);
    m_Model.SymbolTable().FireOnTypeChanging(notification);
}

void XkListDefinitionCompiler::Fail(XkParentUndoUnit& unit)
{
    if (m_Definition.m_Type && m_Definition.m_Type->IsObjectList())
        m_Definition.SetSources(m_Definition.m_Tokens);
    else if (XkTokens::RTokens* rep = m_Definition.m_Tokens.Rep())
        rep->ReplaceNameWithUnknown();
    RollBack(unit);

    const XkConstPtr<XkType> type = m_Definition.m_Type;
    if (type && type->Family() == EnumerationFamily) {
        const bool raise = !m_SetTime && type->Cardinality() > 0;
        if (raise)
            m_Definition.AddDirtyMark();
        try {
            TellIntegers(*type);
            if (const XkElementListType* list = type->CastToElementDerivedList()) {
                for (const auto& level : list->LevelTypes())
                    TellIntegers(*level);
            }
        } catch (...) {
            if (raise)
                m_Definition.RemoveDirtyMark();
            throw;
        }
        if (raise)
            m_Definition.RemoveDirtyMark();
    }
    const bool guard = m_Definition.TestFlag(XkDefinition::Propagating);
    m_Definition.AddDirtyMark();
    m_Definition.SetFlag(XkDefinition::Propagating, true);
    try {
        m_Definition.DetachElements();
    } catch (...) {
        m_Definition.SetFlag(XkDefinition::Propagating, guard);
        m_Definition.RemoveDirtyMark();
        throw;
    }
    m_Definition.SetFlag(XkDefinition::Propagating, guard);
    m_Definition.RemoveDirtyMark();
}

void XkRTypeDefinition::CompileList(const XkToken* first, bool setTime)
{
    XkModel* model = Model();
    if (!model || !first)
        return;
    // The walks read the tokens the compile started on, also after the
    // definition let go of them.
    const XkTokens held = m_Tokens;
    struct Restore
    {
        const XkNamedObject* saved = c_ListBeingCompiled;
        ~Restore() { c_ListBeingCompiled = saved; }
    } restore;
    c_ListBeingCompiled = &Owner();

    XkListDefinitionCompiler compiler(*this, *model, setTime);
    XkUndoManager& manager = model->UndoManager();
    const XkPtr<XkParentUndoUnit> unit(new ListDefinitionCompileUnit);
    manager.Open(*unit);
    try {
        compiler.Run(first);
    } catch (const XkCompilerException& error) {
        AddErrorInfo(XkDefinitionErrorInfo(
            this, error.Message(), error.Location(), error.IsWarning(), error.IsCircle() ? -1 : 0));
        compiler.Fail(*unit);
        return;
    } catch (const XkParser::Exception& error) {
        const XkToken* at = compiler.Cursor() ? compiler.Cursor() : first;
        AddErrorInfo(XkDefinitionErrorInfo(this, error.Message(), XkSourceLocation(*at), false, 0));
        compiler.Fail(*unit);
        return;
    } catch (const XkUserException&) {
        // What the compile changed goes too: left recorded without the rest
        // of the compile, it could no longer be undone as one step.
        compiler.RollBack(*unit);
        throw;
    } catch (...) {
        // Whatever ran stays recorded, so that the enclosing transaction can
        // revert it.
        compiler.RestorePlaces();
        manager.Close(*unit, true);
        throw;
    }
    // A compile that changed nothing leaves no empty step in the history.
    manager.Close(*unit, !unit->Children().isEmpty());
}
