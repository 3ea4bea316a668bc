// XkTokenTerm: how a definition's terms follow the objects they watch -
// renames, locks, new parents, replacement and destruction of the object,
// moved and shifted grid cells, and the actual parameters of component
// calls.
#include "kernel/language/XkTokenTerm.h"

#include "foundation/XkSerializable.h"
#include "kernel/language/XkCellReference.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSerializedText.h"
#include "kernel/language/XkSetTokensCommand.h"
#include "kernel/model/XkComponent.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"

#include <QDebug>

namespace {

// The two low bits of the owner's flag word guard its text notification
// against re-entry.
constexpr quint32 c_TokenTermNotifyGuard = 0x1;
constexpr quint32 c_TokenTermNotifyGuards = 0x3;

const XkNamedObject* TokenTermNamedObject(const XkToken& token)
{
    return token.Type() == XkToken::NameToken && !token.Rep()->HasFlag(XkToken::RToken::c_Written)
        ? &token.Rep()->Object()
        : nullptr;
}

// Where a row (or column) x lands when the block [from, from + count) is
// moved to start at to; the cells in between close up behind it.
int TokenTermMovedIndex(int x, int from, int count, int to)
{
    if (x >= from && x < from + count)
        return x + to - from;
    if (to < from && x >= to && x < from)
        return x + count;
    if (to > from && x >= from + count && x < to + count)
        return x - count;
    return x;
}

// Reads and writes the row or column part of one corner of a reference.
struct TokenTermCorner
{
    quint16* row;
    quint8* column;
    bool rowAll;
    bool columnAll;
};

QVector<TokenTermCorner> TokenTermCorners(XkCellReference& reference, bool withBase)
{
    QVector<TokenTermCorner> corners {
        { &reference.FirstRow, &reference.FirstColumn, reference.FirstRowAll, reference.FirstColumnAll },
        { &reference.LastRow, &reference.LastColumn, reference.LastRowAll, reference.LastColumnAll },
    };
    if (withBase)
        corners.append({ &reference.BaseRow, &reference.BaseColumn, false, false });
    return corners;
}

int TokenTermAlong(const TokenTermCorner& corner, int dimension)
{
    return dimension == 0 ? *corner.row : *corner.column;
}

int TokenTermAcross(const TokenTermCorner& corner, int dimension)
{
    return dimension == 0 ? *corner.column : *corner.row;
}

// Stores a coordinate along the dimension; outside the grid the reference
// becomes invalid and the coordinate stays.
void TokenTermSetAlong(const TokenTermCorner& corner, int dimension, int value, XkCellReference& reference)
{
    const int maximum = dimension == 0 ? XkCellReference::c_MaxRow : XkCellReference::c_MaxColumn;
    if (value < 0 || value > maximum) {
        reference.Valid = false;
        return;
    }
    if (dimension == 0)
        *corner.row = quint16(value);
    else
        *corner.column = quint8(value);
}

} // namespace

// ---------------------------------------------------------------------------
// Term

XkNamedObject* XkTokens::RTokens::Term::Owner() const
{
    return m_Tokens->Definition() ? &m_Tokens->Definition()->Owner() : nullptr;
}

void XkTokens::RTokens::Term::OnSourceDestroyed()
{
    XkNamedObject& watched = Object();
    XkNamedObject* owner = Owner();
    XkModel* model = owner ? owner->Model() : nullptr;
    // While the whole model goes, its parents may be gone already: no
    // stand-in is made.
    if (!owner || !model || model->IsClosing()) {
        m_Tokens->MakeDestroyedName(watched);
        return;
    }
    if (owner->InDeleteSet()) {
        qDebug("%u\tdestroyname B", owner->ElementId());
        m_Tokens->MakeDestroyedName(watched);
        return;
    }
    if (owner->RejectParsingUnknown()) {
        // The tokens keep the names as unresolved names; the term goes.
        m_Tokens->MakeUnknown(watched);
        return;
    }
    XkUndoManager& manager = model->UndoManager();
    XkDefinition& definition = *m_Tokens->Definition();
    if (manager.Mode() == XkUndoManager::Normal && XkSerializable::c_NondiscardingDelete) {
        if (definition.DeletedWhenSourceTermDestroyed(watched)) {
            // The definition took the term with it; a term it left behind
            // must still leave the dying object.
            if (watched.GetSinks().Contains(this))
                m_Tokens->MakeDestroyedName(watched);
            return;
        }
        // The text keeps naming the object: a new unknown object with its
        // names stands in, and undo moves the tokens back.
        XkNamedObject* replacement = model->SymbolTable().Acquire(watched.Names(), owner->Parent(), false);
        if (replacement && replacement != &watched) {
            XkPtr<XkUndoUnit> command(new SetTermSourceCommand(
                *replacement, *owner, definition.Location(), m_Tokens->IndexOf(*this), true, true));
            command->Do(manager);
            if (!watched.GetSinks().Contains(this))
                return;
        }
    }
    qDebug("%u\tdestroyname D", owner->ElementId());
    m_Tokens->MakeDestroyedName(watched);
}

unsigned int XkTokens::RTokens::Term::CloneCount() const
{
    // Clones do not name their source component through a definition yet.
    return 0;
}

bool XkTokens::RTokens::Term::UsesSourceAsFlow() const
{
    if (m_Roles & SourceIsFlow)
        return true;
    const XkDefinition* definition = m_Tokens->Definition();
    return definition && definition->UsesSourceAsFlow(Object());
}

bool XkTokens::RTokens::Term::HasSpecialOutflow(const XkNamedVariable&) const
{
    return (m_Roles & SpecialOutflow) != 0;
}

void XkTokens::RTokens::Term::OnNameChanged(bool indirect)
{
    // The tokens hold the object, not its name: only the written text changed.
    if (XkNamedObject* owner = Owner())
        owner->GetSinks().FireOnDefinitionTextChanged(indirect);
}

void XkTokens::RTokens::Term::OnLockChanged()
{
    if (XkNamedObject* owner = Owner())
        owner->OnLockChanged(Object());
}

void XkTokens::RTokens::Term::OnParentChanged(XkNamedObject*)
{
    if (XkNamedObject* owner = Owner())
        owner->OnTermParentChanged(Object(), Object().Parent());
}

bool XkTokens::RTokens::Term::OnSourceChanging(XkNamedObject& newSource)
{
    XkNamedObject* owner = Owner();
    XkModel* model = owner ? owner->Model() : nullptr;
    if (!model || model->UndoManager().Mode() != XkUndoManager::Normal)
        return false;
    // The listener set that asks moves the registration itself.
    XkPtr<XkUndoUnit> command(new SetTermSourceCommand(
        newSource, *owner, m_Tokens->Definition()->Location(), m_Tokens->IndexOf(*this), false, false));
    command->Do(model->UndoManager());
    return true;
}

void XkTokens::RTokens::Term::OnCellsMoved(XkUndoManager& manager, int dimension, int from, int count, int to)
{
    m_Tokens->OnCellsMoved(Object(), manager, dimension, from, count, to);
}

void XkTokens::RTokens::Term::OnCellsShifted(
    XkUndoManager& manager, int dimension, const int* positions, const int* shifts, bool insert)
{
    m_Tokens->OnCellsShifted(Object(), manager, dimension, positions, shifts, insert);
}

// A clone's own definition names its source: the term that does so passes
// the source's announcements on to the clone.
namespace {
XkNamedObject* TermReceivingClone(const XkTokens::RTokens::Term& term)
{
    XkNamedObject* owner = term.Owner();
    if (owner && owner->ObjectType() == XkNamedObject::ComponentObject && owner->ComponentSourcePtr() == &term.Object())
        return owner;
    return nullptr;
}
} // namespace

void XkTokens::RTokens::Term::OnComponentChildDefinitionChanged(
    const QList<const XkNamedObject*>& path, const NotifyDefinitionFun& notify)
{
    if (XkNamedObject* clone = TermReceivingClone(*this))
        clone->OnComponentChildDefinitionChanged(path, notify);
}

void XkTokens::RTokens::Term::OnComponentResync()
{
    if (XkNamedObject* clone = TermReceivingClone(*this))
        clone->OnComponentResync();
}

bool XkTokens::RTokens::Term::GetActualParameter(XkTokens& tokens, int number, bool& searchOn)
{
    XkNamedObject* owner = Owner();
    if (!owner || Object().Parent() != owner)
        return false;
    searchOn = false;
    return m_Tokens->GetActualParameter(tokens, number, Object());
}

namespace {
// Calls are cloned only in the element definitions of variables.
bool TokenTermInElementDefinition(const XkDefinition& definition)
{
    const XkDefinitionLocation location = definition.Location();
    return definition.Owner().ObjectType() == XkNamedObject::VariableObject
        && location.KindValue() == XkDefinitionLocation::Element && location.Index() > 0;
}
} // namespace

bool XkTokens::RTokens::Term::CloneIfFunction()
{
    XkDefinition* definition = m_Tokens->Definition();
    if (!definition || !TokenTermInElementDefinition(*definition))
        return false;
    XkNamedObject& watched = Object();
    if (watched.ObjectType() != XkNamedObject::ComponentObject || watched.IsComponentFunctionInstance()
        || watched.IsAncestorOf(definition->Owner()))
        return false;
    return m_Tokens->CloneFunction(static_cast<XkNamedComponent&>(watched));
}

// ---------------------------------------------------------------------------
// SetTermSourceCommand

XkTokens::RTokens::Term::SetTermSourceCommand::SetTermSourceCommand(XkNamedObject& newObject, XkNamedObject& owner,
    const XkDefinitionLocation& location, int termIndex, bool unregisterOld, bool registerNew)
    : m_NewObject(&newObject)
    , m_Owner(&owner)
    , m_Location(location)
    , m_TermIndex(termIndex)
    , m_UnregisterOld(unregisterOld)
    , m_RegisterNew(registerNew)
{ }

void XkTokens::RTokens::Term::SetTermSourceCommand::Do(XkUndoManager& manager)
{
    XkDefinition* definition = m_Owner->DefinitionPtr();
    XkDefinition* part = definition ? (*definition)[m_Location] : nullptr;
    RTokens* tokens = part ? part->GetTokens().Rep() : nullptr;
    if (!tokens || tokens->GetTokens().Count() == 0
        || tokens->GetTokens().List().constFirst().Type() == XkToken::SerializedToken) {
        qDebug("%s *** Unexpected empty tokens. ", "Do");
        return;
    }
    if (m_TermIndex < 0 || m_TermIndex >= tokens->Terms().size()) {
        qDebug("%s *** Term %d not found. ", "Do", m_TermIndex);
        return;
    }
    Term& term = *tokens->Terms().at(m_TermIndex);
    XkNamedObject& oldObject = term.Object();
    if (&oldObject == m_NewObject)
        return;
    if (XkModel* model = m_Owner->Model()) {
        if (oldObject.ObjectType() != XkNamedObject::IndexObject)
            model->RegisterForBreaking(*m_Owner);
        else if (m_Owner->ObjectType() == XkNamedObject::TypeObject
            && (m_NewObject->ObjectType() == XkNamedObject::SubmodelObject
                || m_NewObject->ObjectType() == XkNamedObject::ComponentObject))
            model->RegisterForParsing(*m_Owner);
    }
    part->SetFlag(XkDefinition::DefinitionChanged, true);
    if (m_UnregisterOld || m_RegisterNew)
        term.ChangeSource(*m_NewObject);
    tokens->ChangeTermObject(oldObject, *m_NewObject);
    if (manager.Enabled() && part->TestFlag(XkDefinition::Parsed)) {
        manager.Add(
            XkPtr<XkUndoUnit>(new SetTermSourceCommand(oldObject, *m_Owner, m_Location, m_TermIndex, true, true)));
    }
}

// ---------------------------------------------------------------------------
// RTokens: the sequence's side of the notifications

QString XkTokens::RTokens::SerializedText() const
{
    const XkNamedObject* owner = m_Definition ? &m_Definition->Owner() : nullptr;
    QString text;
    for (const XkToken& token : m_Tokens.List())
        text += XkSerializedText::AsSerialized(token, owner);
    return text;
}

void XkTokens::RTokens::RemoveTerm(Term& term)
{
    m_Terms.removeOne(&term);
    delete &term;
}

void XkTokens::RTokens::ClearTermRoles()
{
    for (Term* term : m_Terms)
        term->SetRoles(term->Roles() & KeptTermRoles);
}

void XkTokens::RTokens::OnDefinitionTextChanged(const XkNamedObject& object, bool indirect)
{
    if (!m_Definition)
        return;
    XkNamedObject& owner = m_Definition->Owner();
    if (owner.TestFlag(c_TokenTermNotifyGuards))
        return;
    owner.SetFlag(c_TokenTermNotifyGuard, true);
    if (&object != &owner)
        owner.GetSinks().FireOnDefinitionTextChanged(indirect);
    owner.SetFlag(c_TokenTermNotifyGuards, false);
}

namespace {

// Walks a sequence's cell references to the variable's grid: a name token
// of a variable prefixes the reference after it; an unprefixed reference
// is to the owner's grid. Answers whether any reference changed; oldText
// then holds the serialised tokens from before.
template <typename Change>
bool TokenTermChangeReferences(XkTokens::RTokens& tokens, const XkNamedObject& variable, Change change)
{
    XkDefinition* definition = tokens.Definition();
    const XkNamedObject* owner = definition ? &definition->Owner() : nullptr;
    const XkNamedObject* prefix = nullptr;
    bool changed = false;
    QList<XkToken>& list = tokens.GetTokens().List();
    for (qsizetype index = 0; index < list.size(); ++index) {
        XkToken& token = list[index];
        if (token.Type() == XkToken::NameToken) {
            const XkNamedObject* object = TokenTermNamedObject(token);
            prefix = object && object->ObjectType() == XkNamedObject::VariableObject ? object : nullptr;
            continue;
        }
        if (token.Type() != XkToken::CellReferenceToken) {
            prefix = nullptr;
            continue;
        }
        XkCellReference reference = token.Rep()->Reference();
        const XkNamedObject* grid = !prefix || reference.Unprefixed ? owner : prefix;
        prefix = nullptr;
        if (grid != &variable)
            continue;
        const XkCellReference before = reference;
        change(reference, &variable == owner);
        if (reference == before)
            continue;
        token.Unshared().SetReference(reference);
        changed = true;
    }
    return changed;
}

void TokenTermRecordOldTokens(XkTokens::RTokens& tokens, XkUndoManager& manager, const QString& oldText)
{
    if (manager.Mode() != XkUndoManager::Normal || !tokens.Definition())
        return;
    XkDefinition& definition = *tokens.Definition();
    manager.Add(XkPtr<XkUndoUnit>(new XkSetTokensCommand(definition.Owner(), definition.Location(), oldText)));
}

} // namespace

bool XkTokens::RTokens::OnCellsMoved(
    XkNamedObject& variable, XkUndoManager& manager, int dimension, int from, int count, int to)
{
    qDebug("XkTokens::RTokens::OnCellsMoved");
    const int along = dimension == 0 ? 0 : 1;
    const QString oldText = SerializedText();
    const bool changed = TokenTermChangeReferences(*this, variable, [&](XkCellReference& reference, bool withBase) {
        for (const TokenTermCorner& corner : TokenTermCorners(reference, withBase)) {
            if (along == 0 ? corner.rowAll : corner.columnAll)
                continue;
            const int x = TokenTermAlong(corner, along);
            const int moved = TokenTermMovedIndex(x, from, count, to);
            if (moved != x)
                TokenTermSetAlong(corner, along, moved, reference);
        }
    });
    if (changed)
        TokenTermRecordOldTokens(*this, manager, oldText);
    return changed;
}

bool XkTokens::RTokens::OnCellsShifted(XkNamedObject& variable, XkUndoManager& manager, int dimension,
    const int* positions, const int* shifts, bool insert)
{
    qDebug("XkTokens::RTokens::OnCellsShifted");
    const int along = dimension == 0 ? 0 : 1;
    const int across = 1 - along;
    const int start = positions[along];
    const int count = shifts[along];
    const QString oldText = SerializedText();
    const bool changed = TokenTermChangeReferences(*this, variable, [&](XkCellReference& reference, bool withBase) {
        for (const TokenTermCorner& corner : TokenTermCorners(reference, withBase)) {
            const int acrossValue = TokenTermAcross(corner, along);
            if (acrossValue < positions[across] || acrossValue >= positions[across] + shifts[across])
                continue;
            const int x = TokenTermAlong(corner, along);
            if (x < start)
                continue;
            if (insert)
                TokenTermSetAlong(corner, along, x + count, reference);
            else if (x >= start + count)
                TokenTermSetAlong(corner, along, x - count, reference);
            else
                reference.Valid = false;
        }
    });
    if (changed)
        TokenTermRecordOldTokens(*this, manager, oldText);
    return changed;
}

bool XkTokens::RTokens::GetActualParameter(XkTokens& tokens, int number, const XkNamedObject& instance) const
{
    const XkToken* first = m_Tokens.Begin();
    const XkToken* name = first;
    while (name != m_Tokens.End() && TokenTermNamedObject(*name) != &instance)
        ++name;
    if (name == m_Tokens.End())
        return false;
    const XkToken* cursor = name + 1;
    QVector<int> positions;
    GetParameters(first, cursor, positions);
    if (number < 1 || number > positions.size() - 1)
        return false;
    tokens.Clear();
    for (int index = positions[number - 1] + 1; index < positions[number]; ++index)
        tokens.Append(first[index]);
    tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()));
    return true;
}

bool XkTokens::RTokens::CloneFunction(XkNamedComponent& component)
{
    QList<XkNamedObject*> sources;
    bool changed = false;
    bool moved = false;
    // Indexes, not pointers: making an instance runs the parsing pass.
    for (int index = 0; index < m_Tokens.Count();) {
        const XkNamedObject* object = TokenTermNamedObject(m_Tokens.List().at(index));
        if (object != &component) {
            if (object && AcceptsTerm(*object)) {
                sources.append(const_cast<XkNamedObject*>(object));
                if (Term* term = FindTerm(*object))
                    term->AddRoles(Scanned);
            }
            ++index;
            continue;
        }
        XkToken* cursor = m_Tokens.Begin() + index + 1;
        QVector<int> positions;
        GetCompFunParameters(cursor, positions);
        const int next = int(cursor - m_Tokens.Begin());
        Term* term = FindTerm(component);
        if (positions.isEmpty()) {
            if (!term) {
                AddTermFor(component);
                term = FindTerm(component);
                changed = true;
            }
            term->AddRoles(Scanned);
            sources.append(&component);
            ++index;
            continue;
        }
        XkNamedComponent* instance = component.CreateComponentFunction(*this, positions);
        m_Tokens.List()[index].Unshared().Become(XkToken::NameToken, instance);
        // A term already used by an earlier plain use of the component stays
        // with it; the others follow the call to its instance.
        if (!term || (term->Roles() & Scanned) != 0) {
            AddTermFor(*instance);
        } else {
            term->ChangeSource(*instance);
            moved = true;
        }
        sources.append(instance);
        if (XkNamedObject* result = instance->FindReturn())
            sources.append(result);
        changed = true;
        index = next;
    }
    if (changed && m_Definition)
        m_Definition->SetSources(sources);
    return moved;
}

void XkTokens::RTokens::RegisterComponentCalls() const
{
    if (!m_Definition || !XkSerializable::c_NondiscardingDelete || XkSerializable::c_LoadingExternal)
        return;
    XkModel* model = m_Definition->Owner().Model();
    if (!model)
        return;
    for (auto term = m_Terms.crbegin(); term != m_Terms.crend(); ++term) {
        XkNamedObject& object = (*term)->Object();
        if (object.ObjectType() == XkNamedObject::ComponentObject && !object.IsComponentFunctionInstance())
            model->RegisterForCloning(object);
    }
}
