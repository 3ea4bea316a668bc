// XkNamedObject: the permission checks - modify, define, delete, create
// children, move, lock, make mutable, review, give a role in scenarios.
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectServices.h"
#include "kernel/model/XkSymbolTable.h"

#include <QCoreApplication>

namespace {
QString PermissionTr(const char* text)
{
    return QCoreApplication::translate("XkNamedObject", text);
}

QString TrException(const char* text)
{
    return QCoreApplication::translate("exception", text);
}

void Write(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
}
} // namespace

namespace {
// The name of an object as seen from a context (first context none).
QString NameFrom(const XkNamedObject& object, const XkNamedObject* context)
{
    const XkSymbolTable& table = object.Model()->SymbolTable();
    return table.Name(object, *table.Locales().Current(), XkNameFormat::InputDefinitionFormat(), nullptr, context);
}

int CurrentMode(const XkNamedObject& object, int mode)
{
    return mode == AskOwnerMode ? object.Model()->Owner().UserMode() : mode;
}

bool LockingMode(int mode)
{
    return mode == AnalysisMode || mode == InteractiveAnalysisMode;
}
} // namespace

int XkNamedObject::LockedDefinition() const
{
    if (m_Flags & c_FullyLocked)
        return 3;
    return (m_Flags & c_LockedForStructure) ? 1 : 0;
}

bool XkNamedObject::HasLockedDefinition(bool valuesOnly) const
{
    if (m_Flags & c_AutomaticLock)
        return !(valuesOnly && m_RoleInScenario == InputRoleInScenario);
    switch (LockedDefinition()) {
    case 3:
        return true;
    case 1:
        return !valuesOnly;
    default:
        return false;
    }
}

bool XkNamedObject::HasLockedDefinition() const
{
    if (m_Flags & c_AutomaticLock)
        return m_RoleInScenario != InputRoleInScenario;
    return LockedDefinition() != 0;
}

bool XkNamedObject::CanModify(QString* reason, bool valuesOnly, int mode) const
{
    const XkNamedObjectServices& services = m_pModel->SymbolTable().Services();
    mode = CurrentMode(*this, mode);
    const int kind = ObjectType();
    if (m_Flags & c_ScenarioObject) {
        if (kind == DiagramObject || kind == LabelObject)
            return true;
        Write(reason, PermissionTr("Object is part of scenario"));
        return false;
    }
    if (!IsScenarioRoot()) {
        if (const XkNamedObject* root = services.LinkedInputRoot(*this)) {
            Write(reason, PermissionTr("Object is linked to scenario %1").arg(NameFrom(*root, Parent())));
            return false;
        }
    }
    if (LockingMode(mode) && HasLockedDefinition(valuesOnly)) {
        Write(reason, PermissionTr("Object is locked."));
        return false;
    }
    if (mode == GameMode) {
        Write(reason, PermissionTr("Cannot modify model while gaming."));
        return false;
    }
    if (IsImported() && services.ImportedReadOnly(*this)) {
        Write(reason, PermissionTr("Object is imported as read-only from %1").arg(services.LibraryName(*this)));
        return false;
    }
    if (m_Flags & c_ComponentChild) {
        const XkNamedObject* component = services.EnclosingComponent(*this);
        if (component && !services.ComponentCanModifyChild(*component, *this, valuesOnly)) {
            Write(reason, PermissionTr("Object is read-only child of component"));
            return false;
        }
    }
    if (kind == TypeObject && m_PredefinedId == 8 && services.HorizonIsImported()) {
        Write(reason, PermissionTr("Object is set by library"));
        return false;
    }
    return true;
}

bool XkNamedObject::CanSetDefinition(QString* reason, bool valuesOnly, int mode) const
{
    const XkNamedObjectServices& services = m_pModel->SymbolTable().Services();
    mode = CurrentMode(*this, mode);
    if (!HasDefinitionText()) {
        Write(reason, PermissionTr("Object has no definition to be edited"));
        return false;
    }
    if (!RawCanSetDefinitionText()) {
        Write(reason, PermissionTr("Object is read-only"));
        return false;
    }
    const bool elementList = ObjectType() == TypeObject && services.IsElementListType(*this);
    const bool looseType = ObjectType() == TypeObject && !WelldefinedStructure();
    if (!elementList && !looseType) {
        if (const XkNamedObject* root = services.ValueTermOnScenarioRoot(*this)) {
            Write(reason,
                TrException("Object is used by value inside archive %1, and cannot be modified.")
                    .arg(NameFrom(*root, Parent())));
            return false;
        }
    }
    if (ObjectType() == VariableObject) {
        if (services.IsTotal(*this)) {
            Write(reason, TrException("Cannot modify total of consolidation."));
            return false;
        }
        const int index = services.ParameterIndex(*this);
        if (index >= 0 && services.UsesSensitivityBits(1u << index)) {
            Write(reason,
                TrException("Scenario variable(s) depending on sensitivity blocks change to %1.")
                    .arg(NameFrom(*this, Parent())));
            return false;
        }
    }
    return CanModify(reason, valuesOnly, mode);
}

bool XkNamedObject::CanDelete(QString& reason) const
{
    const XkNamedObjectServices& services = m_pModel->SymbolTable().Services();
    const int mode = m_pModel->Owner().UserMode();
    const XkNamedObject* parent = Parent();
    if (LockingMode(mode)) {
        if (HasLockedDefinition()) {
            reason = TrException("Cannot delete locked %1.").arg(NameFrom(*this, parent));
            return false;
        }
        if (parent && (parent->m_Flags & c_ChildrenLocked)) {
            reason = TrException("Parent %1 locks its children, preventing deletion.").arg(NameFrom(*parent, parent));
            return false;
        }
    }
    if (mode == GameMode) {
        reason = TrException("Cannot delete objects while gaming.");
        return false;
    }
    if ((m_Flags & c_ScenarioObject) || IsScenarioRoot())
        return !services.ScenariosOnly();
    if (IsImported()) {
        reason = TrException("Cannot delete imported %1.").arg(NameFrom(*this, parent));
        return false;
    }
    if (!RawCanDelete()) {
        reason = (m_PredefinedId >= 0 ? TrException("Cannot delete %1 as it is predefined.")
                                      : TrException("%1 cannot be deleted."))
                     .arg(NameFrom(*this, parent));
        return false;
    }
    if (!(ObjectType() == TypeObject && services.IsElementListType(*this))) {
        if (const XkNamedObject* root = services.ValueTermOnScenarioRoot(*this)) {
            reason = TrException("Object is used by value inside archive %1, and cannot be modified.")
                         .arg(NameFrom(*root, parent));
            return false;
        }
    }
    if (m_Flags & c_ComponentChild) {
        const XkNamedObject* component = services.EnclosingComponent(*this);
        if (component && component->IsClone() && !(component->m_Flags & c_Mutable)
            && services.SourceHoldsCounterpart(*component, *this)) {
            reason = TrException("Enclosing component %1 is a non-mutable clone, and cannot be modified.")
                         .arg(NameFrom(*component, parent));
            return false;
        }
    }
    if (ObjectType() == VariableObject) {
        if (services.IsTotal(*this)) {
            reason = TrException("Cannot delete total of consolidation.");
            return false;
        }
        const int index = services.ParameterIndex(*this);
        if (index >= 0 && services.UsesSensitivityBits(1u << index)) {
            reason = TrException("Scenario variable(s) depending on sensitivity blocks deletion of %1.")
                         .arg(NameFrom(*this, parent));
            return false;
        }
    }
    return true;
}

namespace {
// The checks shared by both forms of CanCreateChild from the parent-ability
// test on.
bool CanHoldChildren(const XkNamedObject& object, QString& reason)
{
    const XkNamedObjectServices& services = object.Model()->SymbolTable().Services();
    if (!object.CanBecomeParent()) {
        reason = TrException("%1 cannot have children.").arg(NameFrom(object, object.Parent()));
        return false;
    }
    if (const XkNamedObject* component = services.CurrentComponent()) {
        if (!services.ComponentCanModify(*component)) {
            reason = TrException("Current component %1 cannot be modified.").arg(NameFrom(*component, object.Parent()));
            return false;
        }
    }
    if (object.IsComponentFunction()) {
        reason = TrException("Component function %1 cannot be modified.").arg(NameFrom(object, object.Parent()));
        return false;
    }
    return true;
}
} // namespace

bool XkNamedObject::CanCreateChild(int kind, QString& reason) const
{
    const int mode = m_pModel->Owner().UserMode();
    if (LockingMode(mode) && (m_Flags & c_ChildrenLocked)) {
        reason = TrException("Children are locked. Enter design mode to create new objects.");
        return false;
    }
    if (mode == GameMode) {
        reason = PermissionTr("Cannot modify model while gaming.");
        return false;
    }
    if ((m_Flags & c_ForeignImport) && ObjectType() != SubmodelObject) {
        reason = TrException("Cannot create child of imported %1.").arg(NameFrom(*this, Parent()));
        return false;
    }
    if (!CanHoldChildren(*this, reason))
        return false;
    const bool labelOrDiagram = kind == LabelObject || kind == DiagramObject;
    if ((m_Flags & c_ScenarioObject) || (IsScenarioRoot() && !labelOrDiagram)) {
        reason = PermissionTr("Cannot model inside scenario");
        return false;
    }
    if (IsPartOfScenarios() && kind != SubmodelObject && kind != VariableObject && !labelOrDiagram) {
        reason = PermissionTr("Cannot model inside scenarios");
        return false;
    }
    return true;
}

bool XkNamedObject::CanCreateChild(QString& reason) const
{
    const int mode = m_pModel->Owner().UserMode();
    if (mode != DesignMode && (m_Flags & c_ChildrenLocked)) {
        reason = TrException("Children are locked. Enter design mode to create new objects.");
        return false;
    }
    if ((m_Flags & c_ScenarioObject) || IsScenarioRoot()) {
        reason = TrException("Cannot create child of archived %1.").arg(NameFrom(*this, Parent()));
        return false;
    }
    if (m_Flags & c_ForeignImport) {
        reason = TrException("Cannot create child of imported %1.").arg(NameFrom(*this, Parent()));
        return false;
    }
    return CanHoldChildren(*this, reason);
}

bool XkNamedObject::DerivedCanSetParent(QString&) const
{
    return true;
}

bool XkNamedObject::CanSetParent(XkNamedObject* newParent, QString& reason) const
{
    const XkNamedObjectServices& services = m_pModel->SymbolTable().Services();
    const int mode = m_pModel->Owner().UserMode();
    XkNamedObject* parent = Parent();
    if (newParent == parent)
        return true;
    if (m_Flags & c_ScenarioObject) {
        reason = TrException("Scenario objects cannot change parent.");
        return false;
    }
    if (IsScenarioRoot() && (!newParent || !newParent->IsPartOfScenarios())) {
        reason = TrException("Cannot move scenario outside scenarios.");
        return false;
    }
    if (!DerivedCanSetParent(reason))
        return false;
    if (IsImported()) {
        reason = TrException("Cannot move imported object %1.").arg(NameFrom(*this, parent));
        return false;
    }
    if (parent && (parent->m_Flags & c_ChildrenLocked) && mode != DesignMode) {
        reason = TrException("Existing parent %1 has locked children.").arg(NameFrom(*parent, parent));
        return false;
    }
    if (newParent) {
        if (newParent->m_Flags & c_ForeignImport) {
            reason = TrException("Cannot move %1 into imported object.").arg(NameFrom(*this, parent));
            return false;
        }
        if (IsAncestorOf(*newParent)) {
            reason = TrException("Cannot become child of descendant.");
            return false;
        }
        if (newParent == this) {
            reason = TrException("Cannot become parent of itself.");
            return false;
        }
        const XkNamedObject* newComponent
            = (newParent->m_Flags & c_ComponentChild) ? services.EnclosingComponent(*newParent) : nullptr;
        if ((newParent->ObjectType() == ComponentObject && !services.ComponentCanModify(*newParent))
            || (newComponent && !services.ComponentCanModifyChild(*newComponent, *this, false))) {
            reason = TrException("New parent cannot be modified.");
            return false;
        }
        if (!RawCanDelete()) {
            reason = TrException("Cannot delete from existing parent.");
            return false;
        }
        if ((newParent->m_Flags & c_ScenarioObject) || newParent->IsScenarioRoot()) {
            reason = TrException("Cannot model inside scenario.");
            return false;
        }
        if ((newParent->m_Flags & c_ChildrenLocked) && mode != DesignMode) {
            reason = TrException("New parent %1 has locked children.").arg(NameFrom(*newParent, parent));
            return false;
        }
        const int kind = ObjectType();
        if (newParent->IsPartOfScenarios() && kind != SubmodelObject && kind != LabelObject && kind != DiagramObject) {
            reason = TrException("Cannot model inside scenario.");
            return false;
        }
    }
    if (m_Flags & c_ComponentChild) {
        const XkNamedObject* component = services.EnclosingComponent(*this);
        if (component && !services.ComponentCanModify(*component)) {
            reason = TrException("Cannot modify parent component %1.").arg(NameFrom(*component, this));
            return false;
        }
    }
    return true;
}

bool XkNamedObject::CanLockChildren() const
{
    return CanBecomeParent() && CanModify(nullptr, false, AskOwnerMode);
}

bool XkNamedObject::CanLockDefinition() const
{
    const XkNamedObjectServices& services = m_pModel->SymbolTable().Services();
    if (services.ValueTermOnScenarioRoot(*this) && !(ObjectType() == TypeObject && services.IsElementListType(*this)))
        return false;
    if (ObjectType() == ElementObject)
        return false;
    if (HasDefinitionText() && !RawCanSetDefinitionText())
        return false;
    return CanModify(nullptr, false, AskOwnerMode);
}

bool XkNamedObject::CanSetMutable() const
{
    const XkNamedObjectServices& services = m_pModel->SymbolTable().Services();
    if (IsImported() || !HasDefinitionText() || !RawCanSetDefinitionText()
        || m_ComponentParType == InputComponentParameter || (m_Flags & c_ScenarioObject) || IsScenarioRoot())
        return false;
    const int mode = m_pModel->Owner().UserMode();
    if (mode == GameMode)
        return false;
    if (LockingMode(mode) && HasLockedDefinition(false))
        return false;
    if (m_Flags & c_ComponentChild) {
        const XkNamedObject* component = services.EnclosingComponent(*this);
        return !(component && component->IsClone());
    }
    if (ObjectType() == ComponentObject)
        return IsClone();
    return true;
}

bool XkNamedObject::CanReview() const
{
    if (m_pModel->Owner().UserMode() != DesignMode)
        return false;
    if (HasDefinitionText() && !RawCanSetDefinitionText())
        return false;
    switch (ObjectType()) {
    case ReservedWordObject:
    case ElementObject:
    case LabelObject:
    case IndexObject:
    case ProbeObject:
    case UnknownObject:
    case TemporaryObject:
    case DiagramObject:
        return false;
    case FunctionObject:
        if (!IsScriptFunction())
            return false;
        break;
    default:
        break;
    }
    return CanSetDefinition(nullptr, false, AskOwnerMode);
}

bool XkNamedObject::CanSetRoleInScenario() const
{
    const XkNamedObjectServices& services = m_pModel->SymbolTable().Services();
    if (!HasDefinitionText() || !RawCanSetDefinitionText() || !WelldefinedStructure() || (m_Flags & c_ScenarioObject)
        || IsScenarioRoot() || m_pModel->Owner().UserMode() != DesignMode)
        return false;
    return ObjectType() == VariableObject || (ObjectType() == TypeObject && !services.IsBaseListType(*this));
}
