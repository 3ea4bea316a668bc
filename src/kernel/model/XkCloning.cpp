// XkNamedObject: clones, templates and component instances - which objects
// have copies in clones, the placement flags inside components and
// templates, carrying a change of an original to its clones and instances,
// bringing a clone's children in line with its source, and the mutated and
// extra marks of a clone's objects.
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkCloneCommands.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

#include <QDebug>

thread_local bool XkNamedObject::s_SyncDiagramsOnly = false;

namespace {
bool CloningIsComponent(const XkNamedObject* object)
{
    return object && object->ObjectType() == XkNamedObject::ComponentObject;
}

// Runs the command in the manager's open transaction, directly when none is
// open, so that its inverse lands in the open record.
void CloningExecute(XkUndoManager& manager, XkUndoUnit* command)
{
    XkPtr<XkUndoUnit> held(command);
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(manager);
}

bool CloningRecording(const XkUndoManager& manager)
{
    return manager.Enabled() && manager.Mode() != XkUndoManager::RollingBack;
}

// Definitions travel between originals and clones written in the model's
// built-in definition language, so that a clone reads them the same way
// whatever language the user works in.
const XkLocaleInfo& CloningLanguage(const XkNamedObject& object)
{
    return *object.Model()->SymbolTable().Locales().English();
}

QString CloningText(const XkNamedObject& object)
{
    const XkDefinition* definition = object.DefinitionPtr();
    return definition ? XkDefinitionCommands::InputText(*definition, CloningLanguage(object)) : QString();
}

// The definition written as seen from the enclosing component: names inside
// the component read alike in an original and in its clones.
QString CloningTextInComponent(const XkNamedObject& object)
{
    const XkDefinition* definition = object.DefinitionPtr();
    if (!definition)
        return QString();
    const XkNamedObject* component = object.EnclosingComponentPtr();
    const XkNamedObject& context = component ? *component : object;
    XkFormattingTokenlist list(context, CloningLanguage(object), XkNameFormat::InputDefinitionFormat());
    definition->GetTokensDeep(list);
    list.Finalize();
    return list.AsText(&context, context.Parent());
}

QList<XkNamedObject*> CloningChildren(const XkNamedObject& parent)
{
    QList<XkNamedObject*> children;
    for (auto it = parent.Model()->SymbolTable().ChildIndex().Begin(&parent); !it.AtEnd(); ++it)
        children.append(*it);
    return children;
}

XkNamedObject* CloningChildByFirstName(const XkNamedObject& parent, const XkNamedObject& model)
{
    if (model.Names().isEmpty())
        return nullptr;
    return parent.Model()->SymbolTable().FindChild(&parent, model.Names().constFirst().Name(), true);
}

// A new copy of the original under parent: it carries its own insertion on
// to clones of the clone and counts as reached in this round.
XkNamedObject* CloningCopy(const XkNamedObject& original, XkNamedObject& parent)
{
    XkNamedObject* clone = original.Clone(parent);
    if (clone) {
        clone->SynchronizeChildInserted();
        clone->TestAndSetNotified();
    }
    return clone;
}
} // namespace

// -- Placement ----------------------------------------------------------------------

bool XkNamedObject::CanClone() const
{
    if ((m_Flags & c_ScenarioObject) || IsScenarioRoot())
        return false;
    switch (ObjectType()) {
    case UnitObject:
    case ElementObject:
    case ComponentObject:
    case SubmodelObject:
    case VariableObject:
    case LabelObject:
    case TypeObject:
    case IndexObject:
    case DiagramObject:
        return true;
    case ReservedWordObject:
    case FunctionObject:
    case ProbeObject:
    case UnknownObject:
    case TemporaryObject:
        return false;
    default:
        XK_INVALID_CASE(QStringLiteral("CanClone"));
    }
}

void XkNamedObject::SetChildOfTemplate(bool ofTemplate, bool ofComponent)
{
    if (TestFlag(c_TemplateChild) == ofTemplate && TestFlag(c_ComponentChild) == ofComponent)
        return;
    if (!HasDefinitionText())
        return;
    SetFlag(c_TemplateChild, ofTemplate);
    SetFlag(c_ComponentChild, ofComponent);
    if (XkDefinition* definition = DefinitionPtr())
        definition->SetFlag(XkDefinition::c_StructureChanged, true);
    if (m_ObjectListIdx != ParsingList && m_ObjectListIdx != CompilationList)
        m_pModel->RegisterForCompilation(*this);
}

void XkNamedObject::SetChildOfComponentFun::operator()(XkNamedObject& object)
{
    object.SetFlag(c_ComponentChild, m_Value);
    object.GetSinks().FireOnDefinitionChanged();
    if (!m_Value)
        object.SetParTypeAndNumber(NoComponentParameter, 0);
}

void XkNamedObject::ModifyDecendants(ModifyChildFun& fun)
{
    for (XkNamedObject* child : CloningChildren(*this)) {
        fun(*child);
        child->ModifyDecendants(fun);
    }
}

// -- Queries ------------------------------------------------------------------------

XkNamedObject& XkNamedObject::EnclosingComponent()
{
    XkNamedObject* component = EnclosingComponentPtr();
    if (!component)
        XK_INVALID_CALL(QStringLiteral("EnclosingComponent"));
    return *component;
}

const XkNamedObject& XkNamedObject::EnclosingComponent() const
{
    return const_cast<XkNamedObject*>(this)->EnclosingComponent();
}

XkNamedObject* XkNamedObject::CurrentComponentPtr()
{
    if (CloningIsComponent(this))
        return this;
    return (m_Flags & c_ComponentChild) ? EnclosingComponentPtr() : nullptr;
}

XkNamedObject* XkNamedObject::EnclosingClonePtr() const
{
    for (XkNamedObject* component = EnclosingComponentPtr(); component;
         component = component->EnclosingComponentPtr()) {
        if (component->ComponentSourcePtr())
            return component;
    }
    return nullptr;
}

XkNamedObject* XkNamedObject::FarthestEnclosingComponentPtr() const
{
    XkNamedObject* farthest = nullptr;
    for (const XkNamedObject* object = this; object->TestFlag(c_ComponentChild);) {
        XkNamedObject* component = object->EnclosingComponentPtr();
        if (!component)
            break;
        farthest = component;
        object = component;
    }
    return farthest;
}

bool XkNamedObject::InsideSameTemplate(const XkNamedObject& other) const
{
    return (m_Flags & c_TemplateChild) && FarthestEnclosingTemplatePtr() == other.FarthestEnclosingTemplatePtr();
}

bool XkNamedObject::IsChildOfComponentFunction() const
{
    if (!(m_Flags & c_ComponentChild) || (m_Flags & c_TemplateChild))
        return false;
    for (XkNamedObject* component = EnclosingComponentPtr(); component;
         component = component->EnclosingComponentPtr()) {
        if (component->TestFlag(c_ComponentFunction))
            return true;
        if (!component->TestFlag(c_ComponentChild))
            break;
    }
    return false;
}

QList<const XkNamedObject*> XkNamedObject::ComponentObjectPath(const XkNamedObject& ancestor) const
{
    QList<const XkNamedObject*> path;
    for (const XkNamedObject* object = this; object && object != &ancestor; object = object->Parent())
        path.prepend(object);
    return path;
}

XkNamedObject* XkNamedObject::CorrespondingChildPtr(const XkNamedObject& other) const
{
    return CloningChildByFirstName(*this, other);
}

XkNamedObject* XkNamedObject::GetOriginalPtr(bool sameKind)
{
    if (!CloningIsComponent(this) && !(m_Flags & c_ComponentChild))
        return nullptr;
    // Nested clones: the outermost clone whose source holds the object at
    // the path decides, unless the original found so far already lies
    // inside that source.
    XkNamedObject* candidate = nullptr;
    QList<const XkNamedObject*> path;
    for (XkNamedObject* object = this; object; object = object->Parent()) {
        if (CloningIsComponent(object)) {
            if (XkNamedObject* source = object->ComponentSourcePtr()) {
                if (candidate && source->IsAncestorOf(*candidate))
                    return candidate;
                if (XkNamedObject* found = source->FindChild(path, sameKind))
                    candidate = found;
            }
        }
        path.prepend(object);
    }
    return candidate;
}

XkNamedObject* XkNamedObject::CorrespondingOriginalPtr()
{
    if (!(m_Flags & c_ComponentChild))
        return nullptr;
    XkNamedObject* component = EnclosingComponentPtr();
    XkNamedObject* source = component ? component->ComponentSourcePtr() : nullptr;
    return source ? source->FindChild(ComponentObjectPath(*component), true) : nullptr;
}

bool XkNamedObject::SameDefinitionAsOriginal(const XkNamedObject& original) const
{
    return CloningTextInComponent(*this) == CloningTextInComponent(original);
}

bool XkNamedObject::CanRestoreFromOriginal() const
{
    const XkNamedObject* original = const_cast<XkNamedObject*>(this)->GetOriginalPtr(true);
    if (!original || !(m_Flags & c_ComponentChild) || !original->TestFlag(c_ComponentChild))
        return false;
    if (HasDefinitionText())
        return CanSetDefinition(nullptr, false, AskOwnerMode) && !SameDefinitionAsOriginal(*original);
    // Labels compare their rich texts once labels keep them.
    return false;
}

void XkNamedObject::RestoreFromOriginal()
{
    XkNamedObject* component = EnclosingComponentPtr();
    XkNamedObject* source = component ? component->ComponentSourcePtr() : nullptr;
    XkNamedObject* original = source ? source->FindChild(ComponentObjectPath(*component), true) : nullptr;
    if (!original || !HasDefinitionText())
        return;
    LocalBlueprintRoot root(source);
    XkDefinitionCommands::SetText(
        Definition(), m_pModel->UndoManager(), CloningText(*original), &CloningLanguage(*this), ParseInput);
}

// -- Carrying changes to clones and instances ----------------------------------------

void XkNamedObject::SynchronizeChildInserted()
{
    XkDefinition* definition = DefinitionPtr();
    if (!definition || !CanClone())
        return;
    SynchronizeInstanceDefinitions(XkNotifyChildInsertedFun(*definition));
}

void XkNamedObject::SynchronizeViaAncestors(
    QList<const XkNamedObject*> path, const XkNamedObjectSink::NotifyDefinitionFun& notify)
{
    if (TestAndSetNotified())
        return;
    path.prepend(this);
    XkNamedObject* enclosing = Parent();
    while (enclosing && !CloningIsComponent(enclosing)) {
        path.prepend(enclosing);
        enclosing = enclosing->Parent();
    }
    if (!enclosing)
        return;
    if (enclosing->TestFlag(c_ComponentChild))
        enclosing->SynchronizeViaAncestors(path, notify);
    LocalBlueprintRoot root(enclosing);
    enclosing->m_Sinks.FireOnComponentChildDefinitionChanged(path, notify);
}

void XkNamedObject::OnComponentChildDefinitionChanged(
    const QList<const XkNamedObject*>& path, const XkNamedObjectSink::NotifyDefinitionFun& notify)
{
    if (m_Flags & c_LibraryImport)
        return;
    const XkSymbolTable& table = m_pModel->SymbolTable();
    XkNamedObject* current = this;
    bool cloned = false;
    for (const XkNamedObject* original : path) {
        XkNamedObject* found = table.FindChild(current, original->Names());
        if (found && found->ObjectType() == original->ObjectType()) {
            current = found;
            continue;
        }
        if (!notify.CloneIfNotFound())
            return;
        // List elements belong to their list and come with it.
        if (!found && original->ObjectType() == ElementObject)
            return;
        if (found)
            found->DeleteLater();
        XkNamedObject* clone = CloningCopy(*original, *current);
        if (!clone)
            return;
        // What showed the replaced object (diagram symbols) shows the clone.
        if (found)
            found->GetSinks().MoveSinks(*clone);
        cloned = true;
        current = clone;
    }
    XkDefinition* reached = current->DefinitionPtr();
    XkDefinition* instanceDefinition = reached ? reached->InstanceDefinitionPtr(notify.Changed()) : nullptr;
    if (!instanceDefinition) {
        qDebug("%s: No corresponding instance definition", "OnComponentChildDefinitionChanged");
        return;
    }
    notify.SetInstance(this);
    notify.Notify(*instanceDefinition, cloned || current->m_CloneNotificationStamp == c_CloneNotificationSeq);
}

void XkNotifyChildInsertedFun::Notify(XkDefinition& instanceDefinition, bool justCloned) const
{
    if (justCloned)
        return;
    // The instance already holds an object of the user's under the new
    // child's name: it gives up the names they share and stays beside the
    // new clone.
    XkNamedObject& existing = instanceDefinition.Owner();
    const XkNamedObject& child = Changed().Owner();
    XkNamedObject* parent = existing.Parent();
    if (!parent)
        return;
    const XkObjectNameList names = existing.Names();
    for (const XkObjectNameAndForm& name : names) {
        if (!child.Names().contains(name))
            continue;
        existing.SetName(XkObjectNameAndForm(existing.GenerateName(name.Name(), child), name.Form()), SkipNameConflict);
    }
    CloningCopy(child, *parent);
}

// -- Synchronising a clone with its source -----------------------------------------------

void XkNamedObject::SynchronizeChildren(const XkNamedObject& original, bool isMutable)
{
    if (!original.CanBecomeParent())
        return;
    const bool hadNoChildren = !HasChildren();
    for (XkNamedObject* child : CloningChildren(original))
        AcquireChild(*child, isMutable);
    if (hadNoChildren)
        return;
    QList<XkNamedObject*> extras;
    for (XkNamedObject* child : CloningChildren(*this)) {
        if (!child->InDeleteSet() && !original.CorrespondingChildPtr(*child))
            extras.append(child);
    }
    for (XkNamedObject* extra : std::as_const(extras)) {
        if (isMutable) {
            extra->SetIsMutated(false);
            extra->SetIsExtra(true);
            if (!CloningIsComponent(extra))
                extra->MarkChildrenMutatedAndExtra(false, true);
        } else if (!(s_SyncDiagramsOnly && extra->ObjectType() == DiagramObject)) {
            extra->DeleteLater();
        }
    }
}

void XkNamedObject::AcquireChild(const XkNamedObject& originalChild, bool isMutable)
{
    if (!originalChild.CanClone())
        return;
    XkNamedObject* existing = CloningChildByFirstName(*this, originalChild);
    XkNamedObject* stale = nullptr;
    if (existing && existing->ObjectType() != originalChild.ObjectType()) {
        existing->DeleteLater();
        stale = existing;
        existing = nullptr;
    }
    if (s_SyncDiagramsOnly) {
        if (!existing) {
            if (originalChild.ObjectType() != DiagramObject)
                return;
            existing = originalChild.Clone(*this);
        }
    } else if (existing) {
        // The text is replaced when the change ends, after every object of
        // the clone exists, so that its names resolve in the clone.
        if (existing->HasDefinitionText()) {
            if (!isMutable || (!existing->Mutated() && !existing->SameDefinitionAsOriginal(originalChild)))
                m_pModel->SetTextCloneLater(*existing, CloningText(originalChild));
        }
        // Labels take their original's rich text here once labels keep one.
    } else {
        // Component functions are reproduced per call, never in clones.
        if (originalChild.TestFlag(c_ComponentFunction))
            return;
        existing = originalChild.Clone(*this);
    }
    if (!existing)
        return;
    if (stale)
        stale->GetSinks().MoveSinks(*existing);
    const bool childMutable
        = CloningIsComponent(existing) && existing->ComponentSourcePtr() ? existing->TestFlag(c_Mutable) : isMutable;
    existing->SynchronizeChildren(originalChild, childMutable);
}

void XkNamedObject::OnComponentResync()
{
    if ((m_Flags & c_LibraryImport) || m_InDeleteSet)
        return;
    if (XkNamedObject* source = ComponentSourcePtr())
        SynchronizeChildren(*source, TestFlag(c_Mutable));
}

// -- Mutated and extra marks -----------------------------------------------------------

void XkNamedObject::MarkChildrenMutatedAndExtra(bool mutated, bool extra)
{
    XkUndoManager& manager = m_pModel->UndoManager();
    for (XkNamedObject* child : CloningChildren(*this)) {
        child->SetIsMutated(manager, mutated);
        child->SetIsExtra(manager, extra);
        if (!CloningIsComponent(child))
            child->MarkChildrenMutatedAndExtra(mutated, extra);
    }
}

void XkNamedObject::SetIsMutated(bool mutated)
{
    SetIsMutated(m_pModel->UndoManager(), mutated);
}

void XkNamedObject::SetIsExtra(bool extra)
{
    SetIsExtra(m_pModel->UndoManager(), extra);
}

void XkNamedObject::SetIsMutated(XkUndoManager& manager, bool mutated)
{
    if (m_Mutated != mutated)
        CloningExecute(manager, new SetIsMutatedCommand(*this, mutated));
}

void XkNamedObject::SetIsExtra(XkUndoManager& manager, bool extra)
{
    if (m_Extra != extra)
        CloningExecute(manager, new SetIsExtraCommand(*this, extra));
}

void XkNamedObject::SetIsMutatedCommand::Do(XkUndoManager& manager)
{
    if (CloningRecording(manager))
        manager.Add(XkPtr<XkUndoUnit>(new SetIsMutatedCommand(m_Object, !m_Value)));
    m_Object.m_Mutated = m_Value;
}

void XkNamedObject::SetIsExtraCommand::Do(XkUndoManager& manager)
{
    if (CloningRecording(manager))
        manager.Add(XkPtr<XkUndoUnit>(new SetIsExtraCommand(m_Object, !m_Value)));
    m_Object.m_Extra = m_Value;
}
