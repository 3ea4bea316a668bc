// XkNamedObject: construction and stamps, announcement, deletion (collective,
// deferred and undoable), destruction, structure queries and names.
#include "kernel/model/XkNamedObject.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "foundation/XkUndo.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkSetParentCommand.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/units/XkLocaleInfo.h"

#include <QDebug>

thread_local quint32 XkNamedObject::c_CloneNotificationSeq = 0;
thread_local XkNamedObject* XkNamedObject::c_pFirstVisited = nullptr;
thread_local XkNamedObject* XkNamedObject::c_pFirstLinkvisited = nullptr;
thread_local XkNamedObject* XkNamedObject::c_pBlueprintRoot = nullptr;

int& XkNamedObject::PerformDestructionLevel()
{
    thread_local int level = 0;
    return level;
}

namespace {
bool NormalMode(const XkModel& model)
{
    return model.UndoManager().Mode() == XkUndoManager::Normal;
}

// Kinds whose announcement reports them to the owner and whose deferred
// deletion reaches clones: unit, component, submodel, variable, label, type,
// diagram.
bool IsModelContentKind(int kind)
{
    switch (kind) {
    case XkNamedObject::UnitObject:
    case XkNamedObject::ComponentObject:
    case XkNamedObject::SubmodelObject:
    case XkNamedObject::VariableObject:
    case XkNamedObject::LabelObject:
    case XkNamedObject::TypeObject:
    case XkNamedObject::DiagramObject:
        return true;
    default:
        return false;
    }
}
} // namespace

// -- Construction and destruction ----------------------------------------------

XkNamedObject::XkNamedObject()
    : m_Sinks(*this)
{ }

XkNamedObject::XkNamedObject(XkModel& model, quint32 flags, int predefinedId, quint32 elementId)
    : m_pModel(&model)
    , m_ElementId(elementId)
    , m_PredefinedId(predefinedId)
    , m_Sinks(*this)
    , m_Flags(flags)
{
    // Objects re-created by undo or redo keep the stamps their properties
    // restore; predefined objects have none.
    if (predefinedId < 0 && NormalMode(model)) {
        m_CreationTime = m_ModificationTime = XkTransaction::c_CreatedTimeT;
        m_Creator = m_Modificator = quint16(model.CurrentUserIndex());
    }
}

XkNamedObject::~XkNamedObject()
{
    if (m_pModel && m_pModel->RemoveTextCloneLater(*this))
        qDebug() << "~XkNamedObject"
                 << "Removing dying object with Id" << m_ElementId << "from PendingSetTextClone";
    if (m_pModel && m_ppThisOfKind)
        m_pModel->SymbolTable().ObjectListRemove(*this);
    if (m_pModel) {
        for (XkDocumentationId id : { DescriptionId, DesignNoteId, ScenarioDescriptionId })
            m_pModel->DocumentationMap(id).Remove(*this);
    }
    // A stored text naming the id must find nothing rather than this dead
    // object; an undelete registers the id again.
    if (m_pModel && m_ElementId != 0 && m_pModel->ElementDirectory().At(m_ElementId) == this)
        m_pModel->ElementDirectory().Free(m_ElementId);
}

void XkNamedObject::WhenCreated()
{
    XkModel& model = *m_pModel;
    const bool normal = NormalMode(model);
    model.SymbolTable().ChildIndex().Insert(*this);
    if ((m_Flags & c_NeedsGeneratedName) && !model.UnderConstruction() && normal) {
        QSet<XkNamedObject*> changed;
        SetDummyName(changed);
        for (XkNamedObject* other : std::as_const(changed)) {
            if (other != this)
                other->FireOnNameChanged(true);
        }
    }
    const int kind = ObjectType();
    switch (kind) {
    case UnitObject:
    case ElementObject:
    case ComponentObject:
    case SubmodelObject:
    case VariableObject:
    case LabelObject:
    case TypeObject:
    case DiagramObject: {
        if (ComputeChildOfArchivedModel())
            m_Flags |= c_ScenarioObject;
        XkNamedObject* parent = Parent();
        SetFlag(c_ComponentChild,
            parent && ((parent->m_Flags & c_ComponentChild) != 0 || parent->ObjectType() == ComponentObject));
        model.SetChangeFlag(XkModel::Created);
        model.Owner().OnNamedObjectCreated(*this);
        break;
    }
    case ReservedWordObject:
    case IndexObject:
    case UnknownObject:
        return;
    case FunctionObject:
        if (IsScriptFunction()) {
            model.SetChangeFlag(XkModel::Created);
            model.Owner().OnNamedObjectCreated(*this);
        }
        break;
    default:
        XK_INVALID_CASE(QStringLiteral("WhenCreated"));
    }
    if (normal && IsModelContentKind(kind) && XkSerializable::c_NondiscardingDelete
        && !XkSerializable::c_LoadingExternal) {
        SetFlag(c_TemplateChild, ComputeChildOfTemplate());
        // The rich text of labels joins here with labels.
        // An object made without names inside a component has its generated
        // name by now: the component's clones and instances receive it. A
        // named one reaches them when it is first named.
        if ((m_Flags & c_ComponentChild) && (m_Flags & c_NeedsGeneratedName))
            SynchronizeChildInserted();
    }
}

void XkNamedObject::WhenDestroyed()
{
    if (!m_pModel)
        return;
    // Also while the model closes: it walks its lists once more when it
    // goes, and an object still queued there (a model that never ended its
    // first change) must have left them.
    if (m_ObjectListIdx != -1)
        m_pModel->UnregisterFromObjectLists(*this);
    if (m_pModel->IsClosing()) {
        m_Sinks.FireOnSourceDestroyed();
        return;
    }
    if (Explicit())
        m_pModel->SetChangeFlag(XkModel::Destroyed);
}

void XkNamedObject::PreDelete(bool topLevel)
{
    XkSerializable::PreDelete(topLevel);
    const int kind = ObjectType();
    if (kind != IndexObject) {
        m_pModel->ErrorInfo().Remove(this, true);
        if (m_ObjectListIdx != LaterDestructionList && m_ObjectListIdx != LaterScenarioDestructionList
            && kind != ProbeObject)
            m_pModel->SymbolTable().Remove(*this);
    }
    // Whether a variable is a stock is the variables' knowledge; they tell
    // the model themselves.
    if (kind == VariableObject && (m_Flags & c_ScenarioObject))
        m_pModel->RemoveArchivedVariableToUpdate(this);
    m_Sinks.FireOnSourceDestroyed();
}

// -- Deletion ------------------------------------------------------------------------

void XkNamedObject::CollectForDeletion()
{
    if (m_InDeleteSet || ObjectType() == IndexObject)
        return;
    m_pModel->RegisterForCollectiveDestruction(*this);
    SetInDeleteSetRecursive();
}

void XkNamedObject::SetInDeleteSetRecursive()
{
    m_InDeleteSet = true;
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it) {
        if (!(*it)->m_InDeleteSet)
            (*it)->SetInDeleteSetRecursive();
    }
}

void XkNamedObject::ClearInDeleteSetRecursive()
{
    m_InDeleteSet = false;
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it) {
        if ((*it)->m_InDeleteSet)
            (*it)->ClearInDeleteSetRecursive();
    }
}

void XkNamedObject::CollectObjectAndDescendants(QSet<XkNamedObject*>& set)
{
    if (m_InDeleteSet)
        return;
    qDebug() << "CollectObjectAndDescendants" << Name();
    set.insert(this);
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it)
        (*it)->CollectObjectAndDescendants(set);
}

void XkNamedObject::DeleteLater()
{
    if (m_ObjectListIdx == LaterDestructionList || m_ObjectListIdx == LaterScenarioDestructionList
        || !NormalMode(*m_pModel))
        return;
    struct RestoreLevel
    {
        int saved = PerformDestructionLevel();
        ~RestoreLevel() { PerformDestructionLevel() = saved; }
    } restore;
    if (m_Flags & c_ComponentFunction)
        ++PerformDestructionLevel();
    m_InDeleteSet = true;
    // Announcing a dying list type to its users and the scenario
    // notifications join here with types and scenarios.
    // The counterparts in the component's clones and instances go as well.
    if ((m_Flags & c_ComponentChild) && !(m_Flags & c_ComponentFunction) && IsModelContentKind(ObjectType())) {
        if (XkDefinition* definition = DefinitionPtr()) {
            ++c_CloneNotificationSeq;
            SynchronizeInstanceDefinitions(XkNotifyChildDeletedFun(*definition, false));
        }
    }
    RegisterForLaterDestruction();
    XkSymbolTable::Children& children = m_pModel->SymbolTable().ChildIndex();
    // Each child's DeleteLater normally takes it out of the index, so the
    // first child is looked up afresh every time. A child that stays (a
    // dimension index, or one already registered) is taken out here, so that
    // the loop always ends.
    while (XkNamedObject* child = children.First(this)) {
        child->DeleteLater();
        if (children.First(this) == child)
            children.Remove(*child);
    }
}

void XkNamedObject::RegisterForLaterDestruction()
{
    if (ObjectType() != IndexObject) {
        XkTransaction* transaction = m_pModel->UndoManager().CurrentTransaction();
        XkPtr<XkUndoUnit> command(new RegisterForLaterDestructionCommand(*this));
        if (transaction)
            transaction->Execute(*command);
        else
            command->Do(m_pModel->UndoManager());
    }
    m_pModel->RegisterForLaterDestruction(*this);
}

void XkNamedObject::RawSetRegisteredForLaterDestruction()
{
    m_pModel->UnregisterFromObjectLists(*this);
    m_ObjectListIdx = (m_Flags & c_ScenarioObject) ? LaterScenarioDestructionList : LaterDestructionList;
    m_pObjectListBack = nullptr;
    m_pObjectListNext = nullptr;
}

void XkNamedObject::RegisterForLaterDestructionCommand::Do(XkUndoManager& manager)
{
    if (XkDefinition* definition = m_Object.DefinitionPtr())
        definition->OnDestruction();
    manager.Add(XkPtr<XkUndoUnit>(new RegisterForCreationCommand(m_Object)));
    m_Object.m_pModel->SymbolTable().RawRemove(m_Object);
    m_Object.RawSetRegisteredForLaterDestruction();
}

void XkNamedObject::RegisterForCreationCommand::Do(XkUndoManager& manager)
{
    // Restoring the object is the work of the undo of its delete command.
    manager.Add(XkPtr<XkUndoUnit>(new RegisterForLaterDestructionCommand(m_Object)));
}

bool XkNamedObject::TestAndSetNotified()
{
    if (m_CloneNotificationStamp == c_CloneNotificationSeq)
        return true;
    m_CloneNotificationStamp = c_CloneNotificationSeq;
    return false;
}

// -- Kinds' defaults ---------------------------------------------------------------------

QString XkNamedObject::Name() const
{
    if (m_Names.isEmpty())
        return QString();
    const XkLocaleInfo* current = m_pModel ? m_pModel->SymbolTable().Locales().Current() : nullptr;
    for (const XkObjectNameAndForm& entry : m_Names) {
        if (entry.Name().LanguagePtr() == current && entry.Form() == NameForm)
            return entry.Text();
    }
    return m_Names.first().Text();
}

XkModel* XkNamedObject::Model() const
{
    return m_pModel;
}

XkNamedObject* XkNamedObject::Parent() const
{
    return nullptr;
}

void XkNamedObject::DerivedSetParent(XkNamedObject*)
{
    XK_INVALID_CALL(QStringLiteral("DerivedSetParent"));
}

int XkNamedObject::LevelInList() const
{
    return 0;
}

XkEnumeration XkNamedObject::Ordinal() const
{
    return XkEnumeration::Indefinite;
}

XkValue XkNamedObject::OrdinalInList() const
{
    return {};
}

XkNamedObject* XkNamedObject::Clone(XkNamedObject&) const
{
    return nullptr;
}

XkNamedObject* XkNamedObject::CloneForArchive(XkNamedObject&) const
{
    return nullptr;
}

void XkNamedObject::OnTermParentChanged(XkNamedObject&, XkNamedObject*)
{
    m_Sinks.FireOnDefinitionTextChanged(true);
}

QString XkNamedObject::Text(const XkLocaleInfo&, const XkNameFormat&, const XkNumberTemplate&, bool) const
{
    return QString();
}

XkDefinition& XkNamedObject::Definition()
{
    XK_INVALID_CALL(QStringLiteral("Definition"));
}

const XkDefinition& XkNamedObject::Definition() const
{
    XK_INVALID_CALL(QStringLiteral("Definition"));
}

bool XkNamedObject::DirtyStructure() const
{
    const XkDefinition* definition = DefinitionPtr();
    return definition && definition->DirtyCount() != 0;
}

QString XkNamedObject::Tag() const
{
    XK_INVALID_CALL(QStringLiteral("Tag"));
}

XkProbe& XkNamedObject::CastToProbe()
{
    XK_INVALID_CALL(QStringLiteral("CastToProbe"));
}
XkNamedVariable& XkNamedObject::CastToVariable()
{
    XK_INVALID_CALL(QStringLiteral("CastToVariable"));
}
XkNamedType& XkNamedObject::CastToType()
{
    XK_INVALID_CALL(QStringLiteral("CastToType"));
}
XkNamedUnit& XkNamedObject::CastToUnit()
{
    XK_INVALID_CALL(QStringLiteral("CastToUnit"));
}
XkKeyword& XkNamedObject::CastToKeyword()
{
    XK_INVALID_CALL(QStringLiteral("CastToKeyword"));
}
XkFunction& XkNamedObject::CastToFunction()
{
    XK_INVALID_CALL(QStringLiteral("CastToFunction"));
}
XkNamedElement& XkNamedObject::CastToElement()
{
    XK_INVALID_CALL(QStringLiteral("CastToElement"));
}
XkNamedIndex& XkNamedObject::CastToIndex()
{
    XK_INVALID_CALL(QStringLiteral("CastToIndex"));
}
XkNamedComponent& XkNamedObject::CastToComponent()
{
    XK_INVALID_CALL(QStringLiteral("CastToComponent"));
}
XkNamedSubmodel& XkNamedObject::CastToSubmodel()
{
    XK_INVALID_CALL(QStringLiteral("CastToSubmodel"));
}
XkNamedLabel& XkNamedObject::CastToLabel()
{
    XK_INVALID_CALL(QStringLiteral("CastToLabel"));
}
XkNamedDiagram& XkNamedObject::CastToDiagram()
{
    XK_INVALID_CALL(QStringLiteral("CastToDiagram"));
}
XkUnknownObject& XkNamedObject::CastToUnknown()
{
    XK_INVALID_CALL(QStringLiteral("CastToUnknown"));
}

// The documentation notifications reach the listeners with the flag set;
// the object's own documentation handling joins with the documentation texts.
void XkNamedObject::OnDocumentationInserted(XkTextDocument& document, XkDocumentationId id, bool)
{
    m_Sinks.FireOnDocumentationInserted(document, id, true);
}
void XkNamedObject::OnDocumentationInserted(XkDocumentationId id, bool)
{
    m_Sinks.FireOnDocumentationInserted(id, true);
}
void XkNamedObject::OnDocumentationRemoved(XkTextDocument& document, bool)
{
    m_Sinks.FireOnDocumentationRemoved(document, true);
}
void XkNamedObject::OnDocumentationRemoved(XkDocumentationId id, bool)
{
    m_Sinks.FireOnDocumentationRemoved(id, true);
}
void XkNamedObject::OnDocumentationChanged(XkTextDocument& document, bool)
{
    m_Sinks.FireOnDocumentationChanged(document, true);
}

// -- Identity and structure ----------------------------------------------------------

QString XkNamedObject::DebugName() const
{
    return QStringLiteral("%1  not available in release build").arg(QStringLiteral("DebugName"));
}

int XkNamedObject::Level() const
{
    int level = 0;
    for (const XkNamedObject* parent = Parent(); parent; parent = parent->Parent())
        ++level;
    return level;
}

bool XkNamedObject::IsAncestorOf(const XkNamedObject& other) const
{
    for (const XkNamedObject* parent = other.Parent(); parent; parent = parent->Parent()) {
        if (parent == this)
            return true;
    }
    return false;
}

bool XkNamedObject::HasChildren() const
{
    if (!m_pModel)
        return false;
    // Dimension indexes owned by a variable's dimension definitions count
    // too; they join with the variables.
    const XkSymbolTable::Children::Iterator it = m_pModel->SymbolTable().ChildIndex().Begin(this);
    return !it.AtEnd();
}

namespace {
bool IsPredefinedSubmodel(const XkNamedObject* object, int id)
{
    return object && object->ObjectType() == XkNamedObject::SubmodelObject && object->PredefinedId() == id;
}
} // namespace

bool XkNamedObject::GlobalDecendant() const
{
    for (const XkNamedObject* object = this; object; object = object->Parent()) {
        if (IsPredefinedSubmodel(object, XkSymbolTable::c_GlobalsSubmodel))
            return true;
    }
    return false;
}

bool XkNamedObject::IsPartOfScenarios() const
{
    for (const XkNamedObject* object = this; object; object = object->Parent()) {
        if (IsPredefinedSubmodel(object, XkSymbolTable::c_ScenariosSubmodel))
            return true;
    }
    return false;
}

bool XkNamedObject::IsStoredRuns(const XkNamedObject* object)
{
    return IsPredefinedSubmodel(object, XkSymbolTable::c_ScenariosSubmodel);
}

bool XkNamedObject::HoldsArchiveChildren(const XkNamedObject* object)
{
    return object
        && ((object->m_Flags & c_ScenarioObject)
            || (object->ObjectType() == SubmodelObject && (object->m_Flags & c_ArchivedModelRoot)));
}

bool XkNamedObject::ComputeChildOfArchivedModel() const
{
    const XkNamedObject* parent = Parent();
    return parent && HoldsArchiveChildren(parent);
}

XkNamedSubmodel& XkNamedObject::EnclosingArchivedModelRoot()
{
    XkNamedObject* object = this;
    while ((object->m_Flags & c_ScenarioObject) && object->Parent())
        object = object->Parent();
    return object->CastToSubmodel();
}

XkNamedObject* XkNamedObject::EnclosingArchivedModelRootPtr()
{
    XkNamedObject* object = this;
    while ((object->m_Flags & c_ScenarioObject) && object->Parent())
        object = object->Parent();
    return object->ObjectType() == SubmodelObject && (object->m_Flags & c_ArchivedModelRoot) ? object : nullptr;
}

QList<XkObjectNameList> XkNamedObject::ComponentPath(const XkNamedObject& ancestor) const
{
    QList<XkObjectNameList> path;
    for (const XkNamedObject* object = this; object && object != &ancestor; object = object->Parent())
        path.prepend(object->m_Names);
    return path;
}

XkNamedObject* XkNamedObject::FindChild(const QList<const XkNamedObject*>& path, bool matchKind)
{
    XkNamedObject* object = this;
    for (const XkNamedObject* step : path) {
        const XkSymbolTable& table = m_pModel->SymbolTable();
        object = matchKind ? table.FindChild(object, step->m_Names, step->ObjectType())
                           : table.FindChild(object, step->m_Names);
        if (!object)
            return nullptr;
    }
    return object;
}

XkNamedObject* XkNamedObject::FindChild(const XkObjectNameAndForm& name, bool matchKind)
{
    XkNamedObject* child = m_pModel->SymbolTable().FindChild(this, name.Name(), true);
    // One step of a path: with matchKind the kind must be the caller's; a
    // bare name carries no kind, so the match is by name alone.
    Q_UNUSED(matchKind);
    return child;
}

void XkNamedObject::SetInThisForeignModelRecursive(bool on) const
{
    const_cast<XkNamedObject*>(this)->m_InThisForeignModel = on;
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it)
        (*it)->m_InThisForeignModel = on;
}

void XkNamedObject::SetFunctionObject(XkNamedObject& function)
{
    m_pFunctionObject = &function;
    function.SetFlag(c_IsFunctionObject, true);
}

void XkNamedObject::ClearFunctionObject(XkNamedObject&)
{
    m_pFunctionObject = nullptr;
}

void XkNamedObject::VisitDescendantsAndSelf(Visitor& visitor)
{
    visitor(*this);
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it)
        (*it)->VisitDescendantsAndSelf(visitor);
}

XkNamedObject* XkNamedObject::FarthestEnclosingTemplatePtr() const
{
    XkNamedObject* farthest = nullptr;
    for (XkNamedObject* object = const_cast<XkNamedObject*>(this); object; object = object->Parent()) {
        if (object->IsTemplate())
            farthest = object;
    }
    return farthest;
}

XkNamedObject* XkNamedObject::EnclosingComponentFunctionPtr() const
{
    for (XkNamedObject* object = Parent(); object; object = object->Parent()) {
        if (object->IsComponentFunction())
            return object;
    }
    return nullptr;
}

bool XkNamedObject::ComputeChildOfTemplate() const
{
    const XkNamedObject* parent = Parent();
    return parent && parent->HoldsTemplateChildren();
}

// -- Names --------------------------------------------------------------------------

QString XkNamedObject::NameText(const XkLocaleInfo& language, XkNameForm form) const
{
    for (const XkObjectNameAndForm& entry : m_Names) {
        if (entry.Name().LanguagePtr() == &language && entry.Form() == form)
            return entry.Text();
    }
    return QString();
}

// -- Notifications that add something ----------------------------------------------------

void XkNamedObject::FireOnIsStockChanged(bool added)
{
    m_pModel->OnStockAddedOrRemoved(added);
    m_Sinks.FireOnIsStockChanged();
}

void XkNamedObject::FireOnParentChanged(XkNamedObject* oldParent)
{
    m_Sinks.FireOnParentChanged(oldParent);
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it)
        (*it)->FireOnAncestorParentChanged();
}

void XkNamedObject::FireOnAncestorParentChanged()
{
    m_Sinks.FireOnAncestorParentChanged();
    for (auto it = m_pModel->SymbolTable().ChildIndex().Begin(this); !it.AtEnd(); ++it)
        (*it)->FireOnAncestorParentChanged();
}

void XkNamedObject::FireOnCellsMoved(int dimension, int from, int count, int to)
{
    m_Sinks.FireOnCellsMoved(m_pModel->UndoManager(), dimension, from, count, to);
}

void XkNamedObject::FireOnCellsShifted(int dimension, const int* positions, const int* shifts, bool insert)
{
    m_Sinks.FireOnCellsShifted(m_pModel->UndoManager(), dimension, positions, shifts, insert);
}

bool XkNamedObject::FireOnBeginSetDefinition()
{
    if (!m_pModel)
        return false;
    const bool began = m_pModel->Seams().Archive->OnBeginSetDefinition(*this);
    // Readers compiled meanwhile know the definition is still changing.
    if (began && DefinitionPtr())
        DefinitionPtr()->SetFlag(XkDefinition::EndSetDefinitionPending, true);
    return began;
}

void XkNamedObject::FireOnEndSetDefinition(XkTypeClientNotification* notification)
{
    if (!m_pModel)
        return;
    if (DefinitionPtr())
        DefinitionPtr()->SetFlag(XkDefinition::EndSetDefinitionPending, false);
    m_pModel->Seams().Archive->OnEndSetDefinition(*this, notification);
}
