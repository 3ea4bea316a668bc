// Transactions and their closer.
#include "foundation/XkTransaction.h"

#include "foundation/XkAppSettings.h"
#include "foundation/XkException.h"

#include <QDateTime>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcTransaction, "zarn.undo.transaction")

thread_local quint32 XkTransaction::c_CreatedTimeT = 0;
std::function<void(const QString& title, const QString& text)> XkTransaction::c_ShowWarning;

namespace {

// Inside a handler: whether the exception being handled is a parse or
// compile error. Rethrowing lets the exception's own type decide, whatever
// its other bases.
bool HandlingParseOrCompileError()
{
    try {
        throw;
    } catch (const XkParseOrCompileError&) {
        return true;
    } catch (...) {
        return false;
    }
}

void LogSwallowed(const char* where)
{
    try {
        throw;
    } catch (const XkException& error) {
        qCWarning(lcTransaction, "%s: %s", where, qUtf8Printable(error.Message()));
    } catch (const std::exception& error) {
        qCWarning(lcTransaction, "%s: %s", where, error.what());
    } catch (...) {
        qCWarning(lcTransaction, "%s: unknown exception", where);
    }
}

} // namespace

// --- XkTransaction ---------------------------------------------------------

XkTransaction::XkTransaction(XkUndoManager& manager, XkParentCommand* command)
    : m_Command(command)
    , m_Manager(&manager)
{
    c_CreatedTimeT = static_cast<quint32>(QDateTime::currentSecsSinceEpoch());
    manager.SetCurrentTransaction(*this);
    if (m_Command)
        manager.Open(*m_Command);
    else
        qCDebug(lcTransaction, "Opening transaction");
}

XkTransaction::~XkTransaction()
{
    try {
        End();
    } catch (...) {
        LogSwallowed("XkTransaction::~XkTransaction");
    }
    try {
        m_Manager->NotifyOwners(&XkUndoManagerOwner::OnUndoStateChange);
    } catch (...) {
        LogSwallowed("XkTransaction::~XkTransaction");
    }
    m_Manager->ClearCurrentTransaction(*this);
}

// Commits the record as the newest undo entry, or undoes it: a failed edit
// and an edit that recorded only helper units leave no entry.
void XkTransaction::End()
{
    if (!m_Command)
        return;
    XkUndoManager& manager = *m_Manager;
    const bool normal = manager.Mode() == XkUndoManager::Normal;
    if (m_Succeeded && !m_Command->HelperUnit()) {
        manager.Close(*m_Command, true);
        if (normal)
            manager.m_RedoList.clear();
    } else if (normal) {
        manager.Close(*m_Command, true);
        manager.RollbackTo(nullptr);
    } else {
        manager.Close(*m_Command, m_Succeeded);
    }
}

bool XkTransaction::Execute(const XkUndoUnit& unit)
{
    try {
        // Units are run, not kept: a step may be a temporary of the caller.
        const_cast<XkUndoUnit&>(unit).Do(*m_Manager);
    } catch (const XkUserException& error) {
        const bool passOn = HandlingParseOrCompileError() ? m_PassOnParseAndCompileErrors : m_PassOnUserErrors;
        if (passOn)
            throw;
        ShowWarning(error.Message());
        m_Succeeded = false;
    } catch (...) {
        m_Succeeded = false;
        throw;
    }
    return m_Succeeded;
}

void XkTransaction::ShowWarning(const QString& text) const
{
    if (c_ShowWarning)
        c_ShowWarning(XkAppName(), text);
    else
        qCWarning(lcTransaction, "%s", qUtf8Printable(text));
}

void XkTransaction::Close()
{
    if (m_Closed)
        return;
    m_Closed = true;
    const bool changed = m_Succeeded && (!m_Manager->Enabled() || !m_Command || !m_Command->HelperUnit());
    // The transaction ends however the owners react.
    struct Deleter
    {
        XkTransaction* transaction;
        ~Deleter() { delete transaction; }
    } deleter { this };
    m_Manager->NotifyOwners(&XkUndoManagerOwner::OnTransactionClosing, changed);
}

void XkTransaction::AddRecord(const XkPtr<XkUndoUnit>& record)
{
    if (record)
        m_Manager->Add(record);
}

void XkTransaction::AddClosingRecord(const XkPtr<XkUndoUnit>& record) noexcept
{
    try {
        AddRecord(record);
    } catch (...) {
        LogSwallowed("closing record");
    }
}

XkUndoWindow& XkTransaction::Window() const
{
    return m_Manager->Window();
}

// --- The kinds of transactions ---------------------------------------------

XkDoTransaction::XkDoTransaction(XkUndoManager& manager, XkParentCommand* command)
    : XkTransaction(manager, command)
{
    AddRecord(Window().CreateDropSetRecord(false));
}

XkDoTransaction::~XkDoTransaction()
{
    try {
        AddClosingRecord(Window().CreateDropSetRecord(true));
    } catch (...) {
        LogSwallowed("XkDoTransaction::~XkDoTransaction");
    }
}

XkStandardTransaction::XkStandardTransaction(XkUndoManager& manager, QString description)
    : XkDoTransaction(manager, new XkParentCommand(std::move(description)))
{ }

XkModifyTransaction::XkModifyTransaction(
    XkUndoManager& manager, XkPtr<XkSharedSelection> selection, QString description)
    : XkDoTransaction(manager, new XkParentCommand(std::move(description)))
    , m_Kept(std::move(selection))
{
    m_OpeningRecord = Window().CreateSelectionRecord(m_Kept, true);
    AddRecord(m_OpeningRecord);
}

XkModifyTransaction::~XkModifyTransaction()
{
    try {
        AddClosingRecord(Window().CreateSelectionRecord(m_Kept, false));
    } catch (...) {
        LogSwallowed("XkModifyTransaction::~XkModifyTransaction");
    }
}

void XkModifyTransaction::SetModified(XkPtr<XkSharedSelection> selection)
{
    m_Kept = std::move(selection);
    if (m_OpeningRecord)
        m_OpeningRecord->SetSelection(m_Kept);
}

void XkModifyTransaction::SetAlternate(XkPtr<XkSharedSelection> selection)
{
    m_Kept = std::move(selection);
}

XkCreateTransaction::XkCreateTransaction(XkUndoManager& manager, QString description)
    : XkDoTransaction(manager, new XkParentCommand(std::move(description)))
{
    m_Kept = Window().CreateSelectionRecord(XkPtr<XkSharedSelection>(), false);
}

XkCreateTransaction::~XkCreateTransaction()
{
    AddClosingRecord(m_Kept);
}

void XkCreateTransaction::SetCreated(const XkPtr<XkSharedSelection>& selection)
{
    if (m_Kept)
        m_Kept->SetSelection(selection);
}

XkDnDTransaction::XkDnDTransaction(XkUndoManager& manager, const XkPtr<XkSharedSelection>& dragged, QString description)
    : XkDoTransaction(manager, new XkParentCommand(std::move(description)))
{
    m_Kept = Window().CreateSelectionRecord(XkPtr<XkSharedSelection>(), false);
    AddRecord(Window().CreateSelectionRecord(dragged, true));
}

XkDnDTransaction::~XkDnDTransaction()
{
    AddClosingRecord(m_Kept);
}

void XkDnDTransaction::SetCopySet(const XkPtr<XkSharedSelection>& selection)
{
    if (m_Kept)
        m_Kept->SetSelection(selection);
}

XkDeleteTransaction::XkDeleteTransaction(
    XkUndoManager& manager, const XkPtr<XkSharedSelection>& selection, QString description)
    : XkDoTransaction(manager, new XkParentCommand(std::move(description)))
{
    AddRecord(Window().CreateSelectionRecord(selection, true));
}

XkUndoTransaction::XkUndoTransaction(XkUndoManager& manager)
    : XkTransaction(manager, nullptr)
{ }

// --- XkTransactionCloser ---------------------------------------------------

XkTransactionCloser::~XkTransactionCloser()
{
    if (m_Dismissed || !m_Manager->CurrentTransaction())
        return;
    try {
        m_Manager->CurrentTransaction()->Close();
    } catch (...) {
        LogSwallowed("XkTransactionCloser");
    }
}
