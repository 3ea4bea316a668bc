// XkNamedObject: the attributes a user sets one by one with undo - the
// definition lock, the children lock, mutability, stamps, review and role
// in scenarios - and their carriers to component instances.
#include "kernel/model/XkObjectAttributes.h"

#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"

namespace {
// Runs the command in the manager's current transaction (directly when none
// is open), so that its inverse lands in the open record.
void AttributeExecute(XkUndoManager& manager, XkUndoUnit* command)
{
    XkPtr<XkUndoUnit> held(command);
    if (XkTransaction* transaction = manager.CurrentTransaction())
        transaction->Execute(*held);
    else
        held->Do(manager);
}

bool AttributeNormal(const XkUndoManager& manager)
{
    return manager.Mode() == XkUndoManager::Normal;
}

// The lock flags a setting stands for.
quint32 AttributeLockFlags(XkLockSetting setting)
{
    switch (setting) {
    case 1:
        return XkNamedObject::c_LockedForStructure;
    case 3:
        return XkNamedObject::c_LockedForStructure | XkNamedObject::c_FullyLocked;
    case 4:
        return XkNamedObject::c_AutomaticLock;
    default:
        return 0;
    }
}

constexpr quint32 c_AttributeLockMask
    = XkNamedObject::c_LockedForStructure | XkNamedObject::c_FullyLocked | XkNamedObject::c_AutomaticLock;

// Whether an instance object follows its original's review.
bool AttributeFollowsReview(const XkNamedObject& instance)
{
    return !instance.TestFlag(XkNamedObject::c_Mutable) && instance.ComponentParType() != InputComponentParameter;
}

QString AttributeUserName(XkModel* model, unsigned int index)
{
    // An index outside the list (an inconsistent model) names nobody.
    return model ? model->Users().Names().value(qsizetype(index)) : QString();
}
} // namespace

// -- The definition lock ---------------------------------------------------------------

XkLockSetting XkNamedObject::LockedDefinitionWithAuto() const
{
    return (m_Flags & c_AutomaticLock) ? 4 : LockedDefinition();
}

XkLogical XkNamedObject::LockedDefinitionEx() const
{
    if (m_Flags & c_AutomaticLock)
        return XkLogical::Indefinite;
    return LockedDefinition() != 0 ? XkLogical::True : XkLogical::False;
}

void XkNamedObject::LockDefinition(XkLockSetting setting, bool automatic)
{
    LockDefinitionWithAuto(automatic ? 4 : setting);
}

void XkNamedObject::LockDefinitionWithAuto(XkLockSetting setting)
{
    if (LockedDefinitionWithAuto() == setting)
        return;
    ++c_CloneNotificationSeq;
    AttributeExecute(m_pModel->UndoManager(), new LockDefinitionCommand(*this, setting));
}

void XkNamedObject::LockDefinition(XkLogical value)
{
    if (LockedDefinitionEx() == value)
        return;
    ++c_CloneNotificationSeq;
    const XkLockSetting setting = value == XkLogical::True ? 3 : value == XkLogical::False ? 0 : 4;
    AttributeExecute(m_pModel->UndoManager(), new LockDefinitionCommand(*this, setting));
}

void XkNamedObject::RawLockDefinitionWithAuto(XkLockSetting setting)
{
    m_Flags = (m_Flags & ~c_AttributeLockMask) | AttributeLockFlags(setting);
}

void XkNamedObject::RawLockDefinition(XkLockSetting setting)
{
    // The automatic flag stays as it is.
    const quint32 structure = c_LockedForStructure | c_FullyLocked;
    m_Flags = (m_Flags & ~structure) | (AttributeLockFlags(setting) & structure);
}

void XkNamedObject::RawLockDefinition(XkLogical value)
{
    RawLockDefinitionWithAuto(value == XkLogical::True ? 3 : value == XkLogical::False ? 0 : 4);
}

XkLockSetting XkNamedObject::LockDefinitionCommand::Read(const XkNamedObject& object)
{
    return object.LockedDefinitionWithAuto();
}

void XkNamedObject::LockDefinitionCommand::Write(XkNamedObject& object, XkLockSetting setting)
{
    object.RawLockDefinitionWithAuto(setting);
}

void XkNamedObject::LockDefinitionCommand::After(XkUndoManager& manager)
{
    m_Object.m_Sinks.FireOnLockChanged();
    if (AttributeNormal(manager))
        if (XkDefinition* definition = m_Object.DefinitionPtr())
            m_Object.SynchronizeInstanceDefinitions(XkNotifyLockDefinitionFun(*definition, m_Value));
}

void XkNotifyLockDefinitionFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (!instance.TestAndSetNotified())
        instance.LockDefinitionWithAuto(m_Setting);
}

// -- Children lock and mutability ------------------------------------------------------------

void XkNamedObject::LockChildren(bool on)
{
    if (TestFlag(c_ChildrenLocked) == on)
        return;
    ++c_CloneNotificationSeq;
    AttributeExecute(m_pModel->UndoManager(), new LockChildrenCommand(*this, on));
}

bool XkNamedObject::LockChildrenCommand::Read(const XkNamedObject& object)
{
    return object.TestFlag(c_ChildrenLocked);
}

void XkNamedObject::LockChildrenCommand::Write(XkNamedObject& object, bool on)
{
    object.SetFlag(c_ChildrenLocked, on);
}

void XkNamedObject::LockChildrenCommand::After(XkUndoManager& manager)
{
    if (AttributeNormal(manager))
        if (XkDefinition* definition = m_Object.DefinitionPtr())
            m_Object.SynchronizeInstanceDefinitions(XkNotifyLockChildrenFun(*definition, m_Value));
}

void XkNotifyLockChildrenFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (!instance.TestAndSetNotified())
        instance.LockChildren(m_On);
}

void XkNamedObject::SetMutable(bool on)
{
    if (TestFlag(c_Mutable) == on)
        return;
    ++c_CloneNotificationSeq;
    AttributeExecute(m_pModel->UndoManager(), new SetMutableCommand(*this, on));
}

bool XkNamedObject::SetMutableCommand::Read(const XkNamedObject& object)
{
    return object.TestFlag(c_Mutable);
}

void XkNamedObject::SetMutableCommand::Write(XkNamedObject& object, bool on)
{
    object.SetFlag(c_Mutable, on);
}

void XkNamedObject::SetMutableCommand::After(XkUndoManager& manager)
{
    m_Object.m_Sinks.FireOnDefinitionTextChanged(false);
    XkDefinition* definition = m_Object.DefinitionPtr();
    if (!AttributeNormal(manager) || !definition)
        return;
    if (m_Value) {
        m_Object.SynchronizeInstanceDefinitions(XkNotifySetMutableFun(*definition));
        return;
    }
    // The instances give up what they changed: they take the original's
    // text again, written in the model's definition language.
    const XkLocaleInfo& language = *m_Object.m_pModel->SymbolTable().Locales().Current();
    m_Object.SynchronizeInstanceDefinitions(
        XkNotifyClearMutableFun(*definition, XkDefinitionCommands::InputText(*definition, language), language));
}

void XkNotifySetMutableFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (!instance.TestAndSetNotified())
        instance.SetMutable(true);
}

void XkNotifyClearMutableFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (instance.TestAndSetNotified())
        return;
    XkDefinitionCommands::SetText(
        instanceDefinition, instance.Model()->UndoManager(), m_Text, &m_Language, ParseInstance);
}

// -- Stamps ------------------------------------------------------------------------------------

void XkNamedObject::SetCreationTime()
{
    m_CreationTime = XkTransaction::c_CreatedTimeT;
}
void XkNamedObject::SetModificationTime()
{
    m_ModificationTime = XkTransaction::c_CreatedTimeT;
}
void XkNamedObject::SetReviewedTime()
{
    m_ReviewTime = XkTransaction::c_CreatedTimeT;
}
void XkNamedObject::SetCreator()
{
    m_Creator = quint16(m_pModel->CurrentUserIndex());
}
void XkNamedObject::SetModificator()
{
    m_Modificator = quint16(m_pModel->CurrentUserIndex());
}
void XkNamedObject::SetReviewer()
{
    m_Reviewer = quint16(m_pModel->CurrentUserIndex());
}

void XkNamedObject::SetCreationTime(XkUndoManager& manager)
{
    SetCreationTime(manager, XkTransaction::c_CreatedTimeT);
}
void XkNamedObject::SetModificationTime(XkUndoManager& manager)
{
    SetModificationTime(manager, XkTransaction::c_CreatedTimeT);
}
void XkNamedObject::SetReviewedTime(XkUndoManager& manager)
{
    SetReviewedTime(manager, XkTransaction::c_CreatedTimeT);
}
void XkNamedObject::SetCreator(XkUndoManager& manager)
{
    SetCreator(manager, unsigned(m_pModel->CurrentUserIndex()));
}
void XkNamedObject::SetModificator(XkUndoManager& manager)
{
    SetModificator(manager, unsigned(m_pModel->CurrentUserIndex()));
}
void XkNamedObject::SetReviewer(XkUndoManager& manager)
{
    SetReviewer(manager, unsigned(m_pModel->CurrentUserIndex()));
}

void XkNamedObject::SetCreationTime(XkUndoManager& manager, unsigned int time)
{
    if (m_CreationTime != time)
        AttributeExecute(manager, new SetCreationTimeCommand(*this, time));
}
void XkNamedObject::SetModificationTime(XkUndoManager& manager, unsigned int time)
{
    if (m_ModificationTime != time)
        AttributeExecute(manager, new SetModificationTimeCommand(*this, time));
}
void XkNamedObject::SetCreator(XkUndoManager& manager, unsigned int user)
{
    if (m_Creator != user)
        AttributeExecute(manager, new SetCreatorCommand(*this, user));
}
void XkNamedObject::SetModificator(XkUndoManager& manager, unsigned int user)
{
    if (m_Modificator != user)
        AttributeExecute(manager, new SetModificatorCommand(*this, user));
}

void XkNamedObject::SetReviewedTime(XkUndoManager& manager, unsigned int time)
{
    if (m_ReviewTime == time)
        return;
    AttributeExecute(manager, new SetReviewedTimeCommand(*this, time));
    ++c_CloneNotificationSeq;
    if (XkDefinition* definition = DefinitionPtr())
        SynchronizeInstanceDefinitions(XkNotifySetReviewTimeFun(*definition, time));
}
void XkNamedObject::SetReviewer(XkUndoManager& manager, unsigned int user)
{
    if (m_Reviewer == user)
        return;
    AttributeExecute(manager, new SetReviewerCommand(*this, user));
    ++c_CloneNotificationSeq;
    if (XkDefinition* definition = DefinitionPtr())
        SynchronizeInstanceDefinitions(XkNotifySetReviewerFun(*definition, user));
}
void XkNamedObject::SetReviewStatus(XkUndoManager& manager, XkReviewStatus status)
{
    if (m_ReviewStatus == status)
        return;
    AttributeExecute(manager, new SetReviewStatusCommand(*this, status));
    ++c_CloneNotificationSeq;
    if (XkDefinition* definition = DefinitionPtr())
        SynchronizeInstanceDefinitions(XkNotifySetReviewStatusFun(*definition, status));
}

unsigned int XkNamedObject::SetCreationTimeCommand::Read(const XkNamedObject& object)
{
    return object.m_CreationTime;
}
void XkNamedObject::SetCreationTimeCommand::Write(XkNamedObject& object, unsigned int time)
{
    object.m_CreationTime = time;
}
void XkNamedObject::SetCreationTimeCommand::After(XkUndoManager&)
{ }

unsigned int XkNamedObject::SetModificationTimeCommand::Read(const XkNamedObject& object)
{
    return object.m_ModificationTime;
}
void XkNamedObject::SetModificationTimeCommand::Write(XkNamedObject& object, unsigned int time)
{
    object.m_ModificationTime = time;
}
void XkNamedObject::SetModificationTimeCommand::After(XkUndoManager&)
{ }

unsigned int XkNamedObject::SetReviewedTimeCommand::Read(const XkNamedObject& object)
{
    return object.m_ReviewTime;
}
void XkNamedObject::SetReviewedTimeCommand::Write(XkNamedObject& object, unsigned int time)
{
    object.m_ReviewTime = time;
}
// The review's one notification: status and reviewer tell nobody.
void XkNamedObject::SetReviewedTimeCommand::After(XkUndoManager&)
{
    m_Object.m_Sinks.FireOnReviewStatusChanged();
}

XkReviewStatus XkNamedObject::SetReviewStatusCommand::Read(const XkNamedObject& object)
{
    return object.m_ReviewStatus;
}
void XkNamedObject::SetReviewStatusCommand::Write(XkNamedObject& object, XkReviewStatus status)
{
    object.m_ReviewStatus = status;
}
void XkNamedObject::SetReviewStatusCommand::After(XkUndoManager&)
{ }

unsigned int XkNamedObject::SetCreatorCommand::Read(const XkNamedObject& object)
{
    return object.m_Creator;
}
void XkNamedObject::SetCreatorCommand::Write(XkNamedObject& object, unsigned int user)
{
    object.m_Creator = quint16(user);
}
void XkNamedObject::SetCreatorCommand::After(XkUndoManager&)
{ }

unsigned int XkNamedObject::SetModificatorCommand::Read(const XkNamedObject& object)
{
    return object.m_Modificator;
}
void XkNamedObject::SetModificatorCommand::Write(XkNamedObject& object, unsigned int user)
{
    object.m_Modificator = quint16(user);
}
void XkNamedObject::SetModificatorCommand::After(XkUndoManager&)
{ }

unsigned int XkNamedObject::SetReviewerCommand::Read(const XkNamedObject& object)
{
    return object.m_Reviewer;
}
void XkNamedObject::SetReviewerCommand::Write(XkNamedObject& object, unsigned int user)
{
    object.m_Reviewer = quint16(user);
}
void XkNamedObject::SetReviewerCommand::After(XkUndoManager&)
{ }

void XkNotifySetReviewTimeFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (!instance.TestAndSetNotified() && AttributeFollowsReview(instance))
        instance.SetReviewedTime(instance.Model()->UndoManager(), m_Time);
}

void XkNotifySetReviewStatusFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (!instance.TestAndSetNotified() && AttributeFollowsReview(instance))
        instance.SetReviewStatus(instance.Model()->UndoManager(), m_Status);
}

void XkNotifySetReviewerFun::Notify(XkDefinition& instanceDefinition, bool) const
{
    XkNamedObject& instance = instanceDefinition.Owner();
    if (!instance.TestAndSetNotified() && AttributeFollowsReview(instance))
        instance.SetReviewer(instance.Model()->UndoManager(), m_User);
}

QString XkNamedObject::CreatorName() const
{
    return AttributeUserName(m_pModel, m_Creator);
}
QString XkNamedObject::ModificatorName() const
{
    return AttributeUserName(m_pModel, m_Modificator);
}
QString XkNamedObject::ReviewerName() const
{
    return AttributeUserName(m_pModel, m_Reviewer);
}

bool XkNamedObject::ReviewIsExpired() const
{
    return m_ReviewStatus != NotReviewed && m_ReviewTime < m_ModificationTime
        && m_RoleInScenario != InputRoleInScenario;
}

void XkNamedObject::GrowObjectHistoryRanges(unsigned int& minCreated, unsigned int& maxCreated,
    unsigned int& minModified, unsigned int& maxModified, unsigned int& minReviewed, unsigned int& maxReviewed) const
{
    // 0 means never and 0xFFFFFFFF stands for no time at all: neither
    // widens a range.
    auto grow = [](unsigned int time, unsigned int& minimum, unsigned int& maximum) {
        if (time != 0 && time < minimum)
            minimum = time;
        if (time != 0xFFFFFFFFu && time > maximum)
            maximum = time;
    };
    grow(m_CreationTime, minCreated, maxCreated);
    grow(m_ModificationTime, minModified, maxModified);
    grow(m_ReviewTime, minReviewed, maxReviewed);
}

// -- Role in scenarios ---------------------------------------------------------------------------

void XkNamedObject::SetRoleInScenario(XkUndoManager& manager, XkRoleInScenarioType role)
{
    if (m_RoleInScenario == role)
        return;
    // Removing the object's scenario documentation joins here with the
    // documentation texts.
    AttributeExecute(manager, new SetRoleInScenarioCommand(*this, role));
}

void XkNamedObject::SetRoleInScenario(XkRoleInScenarioType role)
{
    // Objects imported from a spreadsheet go through the spreadsheet link
    // once it exists.
    SetRoleInScenario(m_pModel->UndoManager(), role);
}

XkRoleInScenarioType XkNamedObject::SetRoleInScenarioCommand::Read(const XkNamedObject& object)
{
    return object.m_RoleInScenario;
}
void XkNamedObject::SetRoleInScenarioCommand::Write(XkNamedObject& object, XkRoleInScenarioType role)
{
    object.m_RoleInScenario = role;
}
void XkNamedObject::SetRoleInScenarioCommand::After(XkUndoManager&)
{
    // The scenarios' recheck of the object joins here with the archive.
    m_Object.m_Sinks.FireOnRoleInScenarioChanged(m_Value);
}
