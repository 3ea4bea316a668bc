// Undo units, parent units and the undo manager of a document.
//
// The history is self-inverting: a unit's Do performs its action and adds to
// the manager the unit that performs the opposite action. The undo list holds
// those inverses, newest first; undoing runs the newest, whose own inverse
// lands in the redo list, and so on. Everything here runs on the
// user-interface thread and takes no lock.
#pragma once

#include "foundation/XkPtr.h"

#include <QList>
#include <QString>
#include <QVector>

class XkModelServices;
class XkParentUndoUnit;
class XkTransaction;
class XkUndoManager;
class XkUndoWindow;

// An action of the history. Held through XkPtr; the count starts at 0 and
// the unit deletes itself when the last reference goes.
class XkUndoUnit : public XkShared<XkUndoUnit>
{
public:
    XkUndoUnit() = default;
    virtual ~XkUndoUnit();

    // Performs the action and adds the inverse to the manager. A unit must
    // not rely on being kept afterwards: units also run from the stack.
    virtual void Do(XkUndoManager& manager) = 0;
    // The text shown after "Undo" and "Redo": by default the class name.
    virtual QString GetDescription() const;
    // Another unit was added after this one to the same list or parent.
    virtual void OnNextAdd();
    virtual XkParentUndoUnit* CastToParent();
    // True for units that only accompany an edit (selection records and the
    // like); a record of nothing but helper units leaves no history entry.
    virtual bool HelperUnit() const;

    // Runs Do without recording; puts the manager's state back on every way
    // out.
    void Rollback(XkUndoManager& manager);

protected:
    XkUndoUnit(const XkUndoUnit&) = default;
    XkUndoUnit& operator=(const XkUndoUnit&) = default;
};

// The base of the plain, childless commands of every layer.
class XkCommand : public XkUndoUnit
{
};

// A unit that groups units. Running it runs the children, newest first, and
// collects their inverses in a fresh parent, the inverse of the group.
class XkParentUndoUnit : public XkUndoUnit
{
public:
    ~XkParentUndoUnit() override;

    void Do(XkUndoManager& manager) override;
    void OnNextAdd() override;
    XkParentUndoUnit* CastToParent() override;
    bool HelperUnit() const override;

    virtual void DoBeforeChildren(XkUndoManager& manager);
    virtual void DoAfterChildren(XkUndoManager& manager);
    // The empty parent that receives the inverses of this one's children.
    virtual XkParentUndoUnit* Create() const = 0;
    // Recording state; no parent of the system sets bit 0 (stop descending).
    virtual int GetState() const;
    virtual bool HelperParentUnit() const;

    void Open(XkParentUndoUnit& parent);
    bool Close(XkParentUndoUnit& parent, bool commit);
    bool CloseCurrentOpenParent(bool commit);
    void Add(XkPtr<XkUndoUnit> unit);
    // Whether the unit is a child at any depth.
    bool FindUnit(const XkUndoUnit& unit) const;
    // The state of the innermost open parent below, or of this one.
    int GetParentState() const;

    // Newest first.
    const QList<XkPtr<XkUndoUnit>>& Children() const { return m_Children; }

protected:
    // Runs every child's Do, newest first, with a diagnostic line for each.
    void RunChildren(XkUndoManager& manager);

private:
    friend class XkUndoManager;

    // The parent whose open child is the innermost open parent, or null
    // when this parent has no open child.
    XkParentUndoUnit* ParentOfInnermost();
    XkParentUndoUnit& Innermost();

    XkPtr<XkParentUndoUnit> m_OpenChild;
    QList<XkPtr<XkUndoUnit>> m_Children;
};

// The parent with a user-visible description into which every transaction
// records: "Move", the name of a menu command and so on.
class XkParentCommand : public XkParentUndoUnit
{
public:
    explicit XkParentCommand(QString description)
        : m_Description(std::move(description))
    { }

    QString GetDescription() const override;
    XkParentUndoUnit* Create() const override;
    bool HelperParentUnit() const override;

private:
    QString m_Description;
};

// Told by an undo manager of every change of its state. The document, the
// two private diagrams of the user interface and their listeners implement
// it.
class XkUndoManagerOwner
{
public:
    virtual void OnUndoStateRestorerCreated();
    // The histories or the current transaction changed.
    virtual void OnUndoStateChange() = 0;
    // changed: the transaction succeeded and recorded more than helper units.
    virtual void OnTransactionClosing(bool changed) = 0;
    // A transaction is opening, or a rollback begins.
    virtual void OnTransactionOpening() = 0;
    // Keeps a progress display alive during long reads.
    virtual void UpdateProgress() const;
    virtual void OnBeginRollback();
    virtual void OnEndRollback();
    virtual XkModelServices* Model() const = 0;

protected:
    ~XkUndoManagerOwner() = default;
};

class XkUndoManager
{
public:
    // Also passed to the undo-aware notifications of other layers.
    enum ManagerState
    {
        Normal = 0, // recording edits
        Undoing = 1, // running units of the undo list
        Redoing = 2, // running units of the redo list
        RollingBack = 3, // running units without recording
    };

    XkUndoManager(XkUndoWindow& window, XkUndoManagerOwner* owner);
    ~XkUndoManager();
    XkUndoManager(const XkUndoManager&) = delete;
    XkUndoManager& operator=(const XkUndoManager&) = delete;

    void AddOwner(XkUndoManagerOwner* owner);
    void RemoveOwner(XkUndoManagerOwner* owner);
    QVector<XkUndoManagerOwner*> Owners() const { return m_Owners; }

    // Records a unit. The reference form holds the unit while it runs, so a
    // fresh unit that is not recorded is deleted when Add returns.
    void Add(XkPtr<XkUndoUnit> unit);
    void Add(XkUndoUnit& unit);

    void Open(XkParentUndoUnit& parent);
    bool Close(XkParentUndoUnit& parent, bool commit);
    bool CloseCurrentOpenParent(bool commit);

    // Undo or redo the newest entry (null) or every entry down to the one
    // that is or holds the target.
    void UndoTo(XkUndoUnit* target);
    void RedoTo(XkUndoUnit* target);
    // Runs one unit without recording and without telling the owners.
    void Rollback(XkUndoUnit& unit);
    // Undoes without recording; used when a transaction fails.
    void RollbackTo(XkUndoUnit* target);

    // Forgets the entry holding the unit and everything older (all history
    // and the open parent for null).
    void DiscardFrom(XkUndoUnit* unit);
    // Switches recording on or off; both histories are emptied either way.
    void Enable(bool enable);
    bool Enabled() const { return m_Enabled; }
    ManagerState Mode() const { return m_Mode; }

    QString GetLastUndoDescription() const;
    QString GetLastRedoDescription() const;
    // 1 when disabled, 2 when no parent is open, else the innermost open
    // parent's state.
    int GetOpenParentState() const;

    void SetCurrentTransaction(XkTransaction& transaction);
    XkTransaction* CurrentTransaction() const { return m_CurrentTransaction; }

    XkUndoWindow& Window() const { return m_Window; }
    // Newest first.
    const QList<XkPtr<XkUndoUnit>>& UndoList() const { return m_UndoList; }
    const QList<XkPtr<XkUndoUnit>>& RedoList() const { return m_RedoList; }

    // Calls the member on every owner. The vector is read afresh at each
    // step, so owners may add or remove owners while they are told.
    template <class Notification, class... Args> void NotifyOwners(Notification notification, Args... args) const
    {
        for (int i = 0; i < m_Owners.size(); ++i)
            (m_Owners.at(i)->*notification)(args...);
    }

private:
    friend class XkTransaction;
    friend class XkUndoUnit;

    // Restores the enabled flag and the mode on every way out.
    class StateGuard;

    void ClearCurrentTransaction(XkTransaction& transaction);
    void Record(XkPtr<XkUndoUnit> unit, bool tellNewest);
    void RunTo(XkUndoUnit* target, QList<XkPtr<XkUndoUnit>>& list, const char* operation);
    void CheckEnabled(const char* operation) const;
    static int FindEntry(const QList<XkPtr<XkUndoUnit>>& list, XkUndoUnit& unit);
    [[noreturn]] void ThrowNesting(XkTransaction& transaction) const;

    XkUndoWindow& m_Window;
    XkTransaction* m_CurrentTransaction = nullptr;
    bool m_Enabled = true;
    ManagerState m_Mode = Normal;
    XkPtr<XkParentUndoUnit> m_OpenParent;
    QList<XkPtr<XkUndoUnit>> m_UndoList;
    QList<XkPtr<XkUndoUnit>> m_RedoList;
    QVector<XkUndoManagerOwner*> m_Owners;
};

// Guards an operation that cannot be undone: the operation switches the
// manager off after warning the user, and the restorer switches it back on
// (with empty histories) when it goes out of scope.
class XkUndoStateRestorer
{
public:
    // Restorers alive on an enabled manager; the document consults it.
    static thread_local int c_UndoStateRestorerActive;

    explicit XkUndoStateRestorer(XkUndoManager& manager);
    ~XkUndoStateRestorer();
    XkUndoStateRestorer(const XkUndoStateRestorer&) = delete;
    XkUndoStateRestorer& operator=(const XkUndoStateRestorer&) = delete;

private:
    XkUndoManager& m_Manager;
    bool m_Enabled;
};
