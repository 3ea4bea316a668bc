// Transactions: one user-visible edit each, recorded as one undo entry or
// rolled back as a whole; and the scope guard that closes them.
//
// The usual pattern: make an XkTransactionCloser on the document's manager,
// create the transaction with new (it becomes the manager's current one), run
// each step with Execute and stop when it answers false, and leave the scope.
// Transactions never nest and delete themselves in Close.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkUndoServices.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class XkParentCommand;
class XkUndoManager;
class XkUndoUnit;

// Marks the user errors of definition texts: the parser's and the compiler's
// exceptions derive from it besides XkUserException, so that a transaction
// can pass them on separately from other user errors.
class XkParseOrCompileError
{
public:
    virtual ~XkParseOrCompileError() = default;
};

class XkTransaction
{
public:
    // Seconds since 1970 UTC, set whenever a transaction is constructed: the
    // time stamp of every object that the edit creates, modifies or reviews.
    static thread_local quint32 c_CreatedTimeT;
    // Shows a warning box (title, text) with one OK button; the user
    // interface installs it. Without it the warning goes to the log.
    static std::function<void(const QString& title, const QString& text)> c_ShowWarning;

    // Becomes the manager's current transaction and opens the command, if
    // any, as the manager's open parent. Throws when another transaction is
    // current.
    XkTransaction(XkUndoManager& manager, XkParentCommand* command);
    // Commits the record, or rolls the edit back when a step failed or only
    // helper units were recorded; never throws.
    virtual ~XkTransaction();
    XkTransaction(const XkTransaction&) = delete;
    XkTransaction& operator=(const XkTransaction&) = delete;

    // Runs one step of the edit. User errors are shown and mark the edit
    // failed; other exceptions mark it failed and continue to the caller.
    // Answers whether the edit still succeeds.
    bool Execute(const XkUndoUnit& unit);
    // Tells the owners and deletes the transaction.
    void Close();

    XkParentCommand* Command() const { return m_Command.Get(); }
    XkUndoManager& Manager() const { return *m_Manager; }
    bool Succeeded() const { return m_Succeeded; }

    // For callers that show these errors themselves: Execute lets them
    // continue instead of showing them.
    void SetPassOnParseAndCompileErrors(bool passOn) { m_PassOnParseAndCompileErrors = passOn; }
    void SetPassOnUserErrors(bool passOn) { m_PassOnUserErrors = passOn; }
    bool PassOnParseAndCompileErrors() const { return m_PassOnParseAndCompileErrors; }
    bool PassOnUserErrors() const { return m_PassOnUserErrors; }

protected:
    // Adds a record of the kind of transaction, when the window made one.
    void AddRecord(const XkPtr<XkUndoUnit>& record);
    // The same from a destructor, where nothing may leave.
    void AddClosingRecord(const XkPtr<XkUndoUnit>& record) noexcept;
    XkUndoWindow& Window() const;

private:
    void End();
    void ShowWarning(const QString& text) const;

    XkPtr<XkParentCommand> m_Command;
    XkUndoManager* m_Manager;
    bool m_Succeeded = true;
    bool m_Closed = false;
    bool m_PassOnParseAndCompileErrors = false;
    bool m_PassOnUserErrors = false;
};

// A transaction of the diagram: records the drop set of the current view at
// its start and end.
class XkDoTransaction : public XkTransaction
{
public:
    XkDoTransaction(XkUndoManager& manager, XkParentCommand* command);
    ~XkDoTransaction() override;
};

class XkStandardTransaction : public XkDoTransaction
{
public:
    XkStandardTransaction(XkUndoManager& manager, QString description);
};

// An edit of the selection: undo and redo restore the selection around it.
class XkModifyTransaction : public XkDoTransaction
{
public:
    XkModifyTransaction(XkUndoManager& manager, XkPtr<XkSharedSelection> selection, QString description);
    ~XkModifyTransaction() override;

    // The modified objects: the closing record and the opening record hold
    // them.
    void SetModified(XkPtr<XkSharedSelection> selection);
    // Only the closing record holds them (the delete command takes a
    // deleted object out of it).
    void SetAlternate(XkPtr<XkSharedSelection> selection);
    const XkPtr<XkSharedSelection>& KeptSelection() const { return m_Kept; }

private:
    XkPtr<XkSharedSelection> m_Kept;
    XkPtr<XkSelectionRecord> m_OpeningRecord;
};

// A creation: redo selects the created objects.
class XkCreateTransaction : public XkDoTransaction
{
public:
    XkCreateTransaction(XkUndoManager& manager, QString description);
    ~XkCreateTransaction() override;

    void SetCreated(const XkPtr<XkSharedSelection>& selection);

private:
    XkPtr<XkSelectionRecord> m_Kept;
};

// A drag and drop: undo selects the dragged objects, redo the copies.
class XkDnDTransaction : public XkDoTransaction
{
public:
    XkDnDTransaction(XkUndoManager& manager, const XkPtr<XkSharedSelection>& dragged, QString description);
    ~XkDnDTransaction() override;

    void SetCopySet(const XkPtr<XkSharedSelection>& selection);

private:
    XkPtr<XkSelectionRecord> m_Kept;
};

// A deletion: undo selects the deleted objects again.
class XkDeleteTransaction : public XkDoTransaction
{
public:
    XkDeleteTransaction(XkUndoManager& manager, const XkPtr<XkSharedSelection>& selection, QString description);
};

// Undo and redo from the user interface run inside one, so that no other
// transaction can start meanwhile. It has no record and never rolls back.
class XkUndoTransaction : public XkTransaction
{
public:
    explicit XkUndoTransaction(XkUndoManager& manager);
};

// Closes the manager's current transaction when it goes out of scope.
class XkTransactionCloser
{
public:
    explicit XkTransactionCloser(XkUndoManager& manager)
        : m_Manager(&manager)
    { }
    ~XkTransactionCloser();
    XkTransactionCloser(const XkTransactionCloser&) = delete;
    XkTransactionCloser& operator=(const XkTransactionCloser&) = delete;

    void Dismiss() { m_Dismissed = true; }

private:
    XkUndoManager* m_Manager;
    bool m_Dismissed = false;
};
