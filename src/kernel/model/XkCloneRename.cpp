// Renames carried from an original to its clones and instances, and an
// extra object of a clone renamed to the name of an original object.
#include "kernel/model/XkCloneRename.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkParser.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"

#include <QCoreApplication>

namespace {
bool CloneRenameNormal(const XkNamedObject& object)
{
    return object.Model()->UndoManager().Mode() == XkUndoManager::Normal;
}

// The kinds that never stand for an original's object in a clone: reserved
// words, functions, list elements, dimension indexes, probes, unknown and
// temporary objects.
constexpr quint32 c_CloneRenameSkippedKinds = 0x1E0B;

bool CloneRenameSkipsKind(int kind)
{
    return kind < 13 && ((c_CloneRenameSkippedKinds >> kind) & 1) != 0;
}
} // namespace

void XkNotifySetNameFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (instance.TestAndSetNotified() || !CloneRenameNormal(instance))
        return;
    instance.SetName(m_Name, ReportConflict);
}

bool XkNotifySetNameFun::CloneIfNotFound() const
{
    m_InstanceMissing = true;
    return false;
}

void XkNotifySetNameFinishedFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (instance.TestAndSetNotified() || !instance.Extra())
        return;
    XkNamedObject& original = Changed().Owner();
    // The receiving instance component decides: a mutable clone keeps its
    // extra objects.
    const XkNamedObject* component = Instance();
    const bool isMutable = component && component->TestFlag(XkNamedObject::c_Mutable);
    if (!isMutable) {
        XkUndoManager& manager = instance.Model()->UndoManager();
        instance.SetIsExtra(manager, false);
        instance.SetIsMutated(manager, !instance.SameDefinitionAsOriginal(original));
        instance.GetSinks().FireOnRenamingExtraToExisting(original);
        return;
    }
    // The extra object gives up every name the original now has.
    const XkObjectNameList names = instance.Names();
    for (const XkObjectNameAndForm& name : names) {
        if (!m_pOriginalNames->Contains(name))
            continue;
        const XkObjectName generated = instance.GenerateName(name.Name(), original);
        instance.SetName(XkObjectNameAndForm(generated, name.Form()), SkipConflict);
    }
}

void XkNotifyDeleteNameFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    // Through a command, so that undoing the original's deletion finds the
    // instance's name in the history too.
    instanceDefinition.Owner().SetName(XkObjectNameAndForm(*m_pLanguage, QString(), m_Form), AllowConflict);
}

void XkNotifySetNamesFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (!instance.TestAndSetNotified())
        instance.SetNames(m_Names);
}

void XkNotifySetNameListFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (!instance.TestAndSetNotified())
        instance.SetNames(m_Names, ReportConflict);
}

void XkNamedObject::FinishRenamingExtra()
{
    // Undo and redo restore the marks and names from the history.
    if (c_pBlueprintRoot || !m_Extra || CloneRenameSkipsKind(ObjectType()) || !CloneRenameNormal(*this))
        return;
    XkNamedObject* original = GetOriginalPtr(false);
    if (!original)
        return;
    if (original->ObjectType() != ObjectType()) {
        throw XkParser::Exception(QString(),
            QCoreApplication::translate(
                "XkNamedObject", "Cannot give clone of type %1 the same name as an original of type %2")
                .arg(TypeName(), original->TypeName()),
            0, 0);
    }
    XkUndoManager& manager = m_pModel->UndoManager();
    SetIsExtra(manager, false);
    SetIsMutated(manager, !SameDefinitionAsOriginal(*original));
    SetNames(original->Names(), ReportConflict);
    m_Sinks.FireOnRenamingExtraToExisting(*original);
}
