// Undo units, parent units, the undo manager and the state restorer.
#include "foundation/XkUndo.h"

#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "foundation/XkTypeName.h"
#include "foundation/XkUndoServices.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUndo, "zarn.undo")

namespace {

// Stopping at a parent whose state has bit 0 set is part of the recording
// protocol, although no parent of the system sets it.
bool StopsDescent(const XkParentUndoUnit& parent)
{
    return (parent.GetState() & 1) != 0;
}

void LogRun(const XkUndoUnit& unit)
{
    qCDebug(lcUndo, "undo %s", qUtf8Printable(XkDynamicTypeName(unit)));
}

[[noreturn]] void ThrowDetail(int line, const QString& detail)
{
    throw XkSystemException(line, __FILE__, detail);
}

} // namespace

// --- XkUndoUnit ------------------------------------------------------------

XkUndoUnit::~XkUndoUnit() = default;

QString XkUndoUnit::GetDescription() const
{
    return XkDynamicTypeName(*this);
}

void XkUndoUnit::OnNextAdd()
{ }

XkParentUndoUnit* XkUndoUnit::CastToParent()
{
    return nullptr;
}

bool XkUndoUnit::HelperUnit() const
{
    return false;
}

void XkUndoUnit::Rollback(XkUndoManager& manager)
{
    manager.Rollback(*this);
}

// --- XkParentUndoUnit ------------------------------------------------------

XkParentUndoUnit::~XkParentUndoUnit() = default;

void XkParentUndoUnit::Do(XkUndoManager& manager)
{
    if (!manager.Enabled()) {
        DoBeforeChildren(manager);
        RunChildren(manager);
        DoAfterChildren(manager);
        return;
    }
    XkPtr<XkParentUndoUnit> inverse(Create());
    manager.Open(*inverse);
    try {
        DoBeforeChildren(manager);
        RunChildren(manager);
        DoAfterChildren(manager);
    } catch (...) {
        // The inverses of the children that ran stay recorded, so that the
        // transaction's rollback can revert them.
        try {
            manager.Close(*inverse, true);
        } catch (const XkException& error) {
            qCWarning(lcUndo, "%s", qUtf8Printable(error.Message()));
        }
        throw;
    }
    manager.Close(*inverse, true);
}

void XkParentUndoUnit::RunChildren(XkUndoManager& manager)
{
    const QList<XkPtr<XkUndoUnit>> children = m_Children;
    for (const XkPtr<XkUndoUnit>& child : children) {
        LogRun(*child);
        child->Do(manager);
    }
}

void XkParentUndoUnit::OnNextAdd()
{
    if (!m_Children.isEmpty())
        m_Children.first()->OnNextAdd();
}

XkParentUndoUnit* XkParentUndoUnit::CastToParent()
{
    return this;
}

bool XkParentUndoUnit::HelperUnit() const
{
    if (!HelperParentUnit())
        return false;
    for (const XkPtr<XkUndoUnit>& child : m_Children) {
        if (!child->HelperUnit())
            return false;
    }
    return true;
}

void XkParentUndoUnit::DoBeforeChildren(XkUndoManager&)
{ }

void XkParentUndoUnit::DoAfterChildren(XkUndoManager&)
{ }

int XkParentUndoUnit::GetState() const
{
    return 0;
}

bool XkParentUndoUnit::HelperParentUnit() const
{
    return false;
}

XkParentUndoUnit& XkParentUndoUnit::Innermost()
{
    XkParentUndoUnit* parent = this;
    while (parent->m_OpenChild && !StopsDescent(*parent))
        parent = parent->m_OpenChild.Get();
    return *parent;
}

XkParentUndoUnit* XkParentUndoUnit::ParentOfInnermost()
{
    if (!m_OpenChild || StopsDescent(*this))
        return nullptr;
    XkParentUndoUnit* holder = this;
    while (holder->m_OpenChild->m_OpenChild && !StopsDescent(*holder->m_OpenChild))
        holder = holder->m_OpenChild.Get();
    return holder;
}

void XkParentUndoUnit::Open(XkParentUndoUnit& parent)
{
    Innermost().m_OpenChild = &parent;
}

bool XkParentUndoUnit::Close(XkParentUndoUnit& parent, bool commit)
{
    XkParentUndoUnit* holder = ParentOfInnermost();
    if (!holder)
        return false;
    if (holder->m_OpenChild.Get() != &parent)
        ThrowDetail(__LINE__, QStringLiteral("XkParentUndoUnit::Close - Invalid argument"));
    XkPtr<XkParentUndoUnit> closed = std::move(holder->m_OpenChild);
    if (commit)
        holder->m_Children.prepend(closed);
    return true;
}

bool XkParentUndoUnit::CloseCurrentOpenParent(bool commit)
{
    XkParentUndoUnit* holder = ParentOfInnermost();
    if (!holder)
        return false;
    return Close(*holder->m_OpenChild, commit);
}

void XkParentUndoUnit::Add(XkPtr<XkUndoUnit> unit)
{
    XkParentUndoUnit& innermost = Innermost();
    if (!innermost.m_Children.isEmpty())
        innermost.m_Children.first()->OnNextAdd();
    innermost.m_Children.prepend(std::move(unit));
}

bool XkParentUndoUnit::FindUnit(const XkUndoUnit& unit) const
{
    for (const XkPtr<XkUndoUnit>& child : m_Children) {
        if (child.Get() == &unit)
            return true;
        if (XkParentUndoUnit* parent = child->CastToParent(); parent && parent->FindUnit(unit))
            return true;
    }
    return false;
}

int XkParentUndoUnit::GetParentState() const
{
    return const_cast<XkParentUndoUnit*>(this)->Innermost().GetState();
}

// --- XkParentCommand -------------------------------------------------------

QString XkParentCommand::GetDescription() const
{
    return m_Description;
}

XkParentUndoUnit* XkParentCommand::Create() const
{
    return new XkParentCommand(m_Description);
}

bool XkParentCommand::HelperParentUnit() const
{
    return true;
}

// --- XkUndoManagerOwner ----------------------------------------------------

void XkUndoManagerOwner::OnUndoStateRestorerCreated()
{ }

void XkUndoManagerOwner::UpdateProgress() const
{ }

void XkUndoManagerOwner::OnBeginRollback()
{ }

void XkUndoManagerOwner::OnEndRollback()
{ }

// --- XkUndoManager ---------------------------------------------------------

// Sets the enabled flag and the mode for the duration of an operation and
// puts the flag back, and the mode to the chosen exit mode, on every way out.
class XkUndoManager::StateGuard
{
public:
    StateGuard(XkUndoManager& manager, bool enabled, ManagerState mode)
        : m_Manager(manager)
        , m_Enabled(manager.m_Enabled)
        , m_ExitMode(manager.m_Mode)
    {
        manager.m_Enabled = enabled;
        manager.m_Mode = mode;
    }
    ~StateGuard()
    {
        m_Manager.m_Enabled = m_Enabled;
        m_Manager.m_Mode = m_ExitMode;
    }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

    void SetExitMode(ManagerState mode) { m_ExitMode = mode; }

private:
    XkUndoManager& m_Manager;
    bool m_Enabled;
    ManagerState m_ExitMode;
};

XkUndoManager::XkUndoManager(XkUndoWindow& window, XkUndoManagerOwner* owner)
    : m_Window(window)
{
    if (owner)
        m_Owners.append(owner);
}

XkUndoManager::~XkUndoManager() = default;

void XkUndoManager::AddOwner(XkUndoManagerOwner* owner)
{
    m_Owners.append(owner);
}

void XkUndoManager::RemoveOwner(XkUndoManagerOwner* owner)
{
    m_Owners.removeOne(owner);
}

void XkUndoManager::Add(XkPtr<XkUndoUnit> unit)
{
    if (!m_Enabled || !unit)
        return;
    if (m_OpenParent)
        m_OpenParent->Add(std::move(unit));
    else
        Record(std::move(unit), true);
}

void XkUndoManager::Add(XkUndoUnit& unit)
{
    Add(XkPtr<XkUndoUnit>(&unit));
}

void XkUndoManager::Record(XkPtr<XkUndoUnit> unit, bool tellNewest)
{
    QList<XkPtr<XkUndoUnit>>* list = nullptr;
    switch (m_Mode) {
    case Normal:
    case Redoing:
        list = &m_UndoList;
        break;
    case Undoing:
        list = &m_RedoList;
        break;
    case RollingBack:
        return;
    }
    if (!list)
        XK_INVALID_CASE(QStringLiteral("XkUndoManager::Record"));
    if (tellNewest && !list->isEmpty())
        list->first()->OnNextAdd();
    list->prepend(std::move(unit));
}

void XkUndoManager::Open(XkParentUndoUnit& parent)
{
    if (!m_Enabled)
        return;
    if (!m_OpenParent)
        m_OpenParent = &parent;
    else
        m_OpenParent->Open(parent);
}

bool XkUndoManager::Close(XkParentUndoUnit& parent, bool commit)
{
    if (!m_Enabled)
        return true;
    if (!m_OpenParent)
        return false;
    if (m_OpenParent->m_OpenChild && !StopsDescent(*m_OpenParent))
        return m_OpenParent->Close(parent, commit);
    if (m_OpenParent.Get() != &parent)
        ThrowDetail(__LINE__, QStringLiteral("XkUndoManager::Close: Invalid argument"));
    XkPtr<XkParentUndoUnit> closed = std::move(m_OpenParent);
    if (commit)
        Record(std::move(closed), false);
    return true;
}

bool XkUndoManager::CloseCurrentOpenParent(bool commit)
{
    if (!m_Enabled)
        return true;
    if (!m_OpenParent)
        return false;
    return Close(m_OpenParent->Innermost(), commit);
}

void XkUndoManager::CheckEnabled(const char* operation) const
{
    if (!m_Enabled)
        ThrowDetail(__LINE__, QStringLiteral("%1 : Undo manager disabled").arg(QLatin1String(operation)));
}

int XkUndoManager::FindEntry(const QList<XkPtr<XkUndoUnit>>& list, XkUndoUnit& unit)
{
    for (int i = 0; i < list.size(); ++i) {
        XkUndoUnit* entry = list.at(i).Get();
        if (entry == &unit)
            return i;
        if (XkParentUndoUnit* parent = entry->CastToParent(); parent && parent->FindUnit(unit))
            return i;
    }
    return -1;
}

// The core step of undo and redo. Entries leave the list only once their Do
// has run; when one throws, those that completed are removed and the one that
// failed stays, so the list never holds an entry whose inverse was already
// recorded.
void XkUndoManager::RunTo(XkUndoUnit* target, QList<XkPtr<XkUndoUnit>>& list, const char* operation)
{
    if (!target) {
        if (list.isEmpty())
            return;
        XkPtr<XkUndoUnit> newest = list.first();
        newest->Do(*this);
        list.removeOne(newest);
        return;
    }
    const int found = FindEntry(list, *target);
    if (found < 0)
        ThrowDetail(__LINE__, QStringLiteral("%1 : Invalid Unit").arg(QLatin1String(operation)));
    const QList<XkPtr<XkUndoUnit>> entries = list.mid(0, found + 1);
    for (const XkPtr<XkUndoUnit>& entry : entries) {
        LogRun(*entry);
        entry->Do(*this);
        list.removeOne(entry);
    }
}

void XkUndoManager::UndoTo(XkUndoUnit* target)
{
    CheckEnabled("UndoTo");
    StateGuard guard(*this, m_Enabled, Undoing);
    guard.SetExitMode(Normal);
    RunTo(target, m_UndoList, "UndoToCore");
}

void XkUndoManager::RedoTo(XkUndoUnit* target)
{
    CheckEnabled("RedoTo");
    StateGuard guard(*this, m_Enabled, Redoing);
    guard.SetExitMode(Normal);
    RunTo(target, m_RedoList, "RedoToCore");
}

void XkUndoManager::Rollback(XkUndoUnit& unit)
{
    StateGuard guard(*this, false, RollingBack);
    unit.Do(*this);
}

void XkUndoManager::RollbackTo(XkUndoUnit* target)
{
    const bool onUndoList = m_Mode == Normal || m_Mode == Redoing;
    QList<XkPtr<XkUndoUnit>>& list = onUndoList ? m_UndoList : m_RedoList;
    StateGuard guard(*this, false, m_Mode);
    if (list.isEmpty())
        return;
    guard.SetExitMode(Normal);
    m_Mode = RollingBack;
    NotifyOwners(&XkUndoManagerOwner::OnBeginRollback);
    NotifyOwners(&XkUndoManagerOwner::OnTransactionOpening);
    try {
        RunTo(target, list, onUndoList ? "UndoToCore" : "RedoToCore");
    } catch (...) {
        // The owners still hear the end of the rollback they were told of.
        m_Mode = Normal;
        NotifyOwners(&XkUndoManagerOwner::OnTransactionClosing, true);
        NotifyOwners(&XkUndoManagerOwner::OnEndRollback);
        throw;
    }
    m_Mode = Normal;
    NotifyOwners(&XkUndoManagerOwner::OnTransactionClosing, true);
    NotifyOwners(&XkUndoManagerOwner::OnEndRollback);
}

void XkUndoManager::DiscardFrom(XkUndoUnit* unit)
{
    CheckEnabled("DiscardFrom");
    if (!unit) {
        m_OpenParent = nullptr;
        m_UndoList.clear();
        m_RedoList.clear();
    } else if (const int inUndo = FindEntry(m_UndoList, *unit); inUndo >= 0) {
        m_UndoList.erase(m_UndoList.begin() + inUndo, m_UndoList.end());
    } else if (const int inRedo = FindEntry(m_RedoList, *unit); inRedo >= 0) {
        m_RedoList.erase(m_RedoList.begin() + inRedo, m_RedoList.end());
    } else {
        ThrowDetail(__LINE__, QStringLiteral("DiscardFrom : Invalid unit"));
    }
    NotifyOwners(&XkUndoManagerOwner::OnUndoStateChange);
}

void XkUndoManager::Enable(bool enable)
{
    if (m_OpenParent)
        ThrowDetail(__LINE__, QStringLiteral("Enable : Open parent"));
    if (m_Mode != Normal)
        ThrowDetail(__LINE__, QStringLiteral("Enable : Undo/Redo is active"));
    m_UndoList.clear();
    m_RedoList.clear();
    m_Enabled = enable;
}

QString XkUndoManager::GetLastUndoDescription() const
{
    CheckEnabled("GetLastUndoDescription");
    return m_UndoList.isEmpty() ? QString() : m_UndoList.first()->GetDescription();
}

QString XkUndoManager::GetLastRedoDescription() const
{
    CheckEnabled("GetLastRedoDescription");
    return m_RedoList.isEmpty() ? QString() : m_RedoList.first()->GetDescription();
}

int XkUndoManager::GetOpenParentState() const
{
    if (!m_Enabled)
        return 1;
    if (!m_OpenParent)
        return 2;
    return m_OpenParent->GetParentState();
}

void XkUndoManager::SetCurrentTransaction(XkTransaction& transaction)
{
    NotifyOwners(&XkUndoManagerOwner::OnTransactionOpening);
    if (m_CurrentTransaction)
        ThrowNesting(transaction);
    m_CurrentTransaction = &transaction;
}

void XkUndoManager::ThrowNesting(XkTransaction& transaction) const
{
    const auto description
        = [](const XkTransaction& t) { return t.Command() ? t.Command()->GetDescription() : QString(); };
    const QString where = m_Window.DocumentUndoManager() == this ? QStringLiteral("main undomanager")
                                                                 : QStringLiteral("dummy undomanager");
    ThrowDetail(__LINE__,
        QStringLiteral("%1: Cannot nest transactions. Existing transaction: \"%2\". "
                       "New transaction: \"%3\". Created on %4.")
            .arg(QStringLiteral("SetCurrentTransaction"), description(*m_CurrentTransaction), description(transaction),
                where));
}

void XkUndoManager::ClearCurrentTransaction(XkTransaction& transaction)
{
    if (m_CurrentTransaction == &transaction)
        m_CurrentTransaction = nullptr;
}

// --- XkUndoStateRestorer ---------------------------------------------------

thread_local int XkUndoStateRestorer::c_UndoStateRestorerActive = 0;

XkUndoStateRestorer::XkUndoStateRestorer(XkUndoManager& manager)
    : m_Manager(manager)
    , m_Enabled(manager.Enabled())
{
    // Last owner first; the vector is read afresh at each step.
    for (int i = manager.Owners().size() - 1; i >= 0; --i) {
        const QVector<XkUndoManagerOwner*> owners = manager.Owners();
        if (i < owners.size())
            owners.at(i)->OnUndoStateRestorerCreated();
    }
    if (m_Enabled)
        ++c_UndoStateRestorerActive;
}

XkUndoStateRestorer::~XkUndoStateRestorer()
{
    if (m_Manager.Enabled() != m_Enabled) {
        try {
            m_Manager.Enable(m_Enabled);
        } catch (const XkException& error) {
            qCWarning(lcUndo, "%s", qUtf8Printable(error.Message()));
        }
    }
    if (m_Enabled)
        --c_UndoStateRestorerActive;
}
