// XkChangeMonitor: one editing operation of a variable's data or element
// definitions as one change of the variable.
//
// A table or chart edits through many small undoable steps (setting,
// clearing, pasting, inserting keys, moving elements). The scope objects
// here bracket them: the scenarios hear that the definition begins and ends
// changing, dependants recompute once, the variable is stamped, and the
// steps are recorded under one parent unit whose before and after steps
// leave the variable consistent and recompiled when undo or redo replays
// them. A replay never ends a definition change it did not begin.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/variables/XkNamedVariable.h"

#include <vector>

// For changes that may touch element definitions or dimensions. The element
// part is dirty while the monitor lives.
class XkNamedVariable::ChangeMonitor
{
public:
    class EncloseChangeCommand;

    // openNow acquires the enclosing command at once.
    explicit ChangeMonitor(XkNamedVariable& variable, bool openNow = false);
    // Settles the dirty states; an acquired command is stamped, finished and
    // closed on the undo manager (kept in the history).
    ~ChangeMonitor();
    ChangeMonitor(const ChangeMonitor&) = delete;
    ChangeMonitor& operator=(const ChangeMonitor&) = delete;

    // The enclosing command, opened on the undo manager at the first call.
    // Editors call it before their first undoable step.
    EncloseChangeCommand& AcquireCommand();
    // Null until acquired.
    EncloseChangeCommand* Command() const { return m_Command.Get(); }
    XkNamedVariable& Variable() const { return m_Variable; }

private:
    XkNamedVariable& m_Variable;
    XkUndoManager& m_Manager;
    XkPtr<EncloseChangeCommand> m_Command;
};

class XkNamedVariable::ChangeMonitor::EncloseChangeCommand : public XkParentUndoUnit
{
public:
    explicit EncloseChangeCommand(
        XkNamedVariable& variable, bool dimensionChange = false, bool elementChange = false, bool began = false)
        : m_Variable(variable)
        , m_DimensionChange(dimensionChange)
        , m_ElementChange(elementChange)
        , m_Began(began)
    { }

    // The edit changes element definitions: the first call marks it (and
    // makes the element part dirty where it stands for the values).
    void ElementChange();
    // The edit changes dimensions: the first call marks it and makes the
    // dimension part dirty.
    void DimensionChange();
    bool HasElementChange() const { return m_ElementChange; }
    bool HasDimensionChange() const { return m_DimensionChange; }
    // This command began a definition change and must end it.
    bool Began() const { return m_Began; }

    void DoBeforeChildren(XkUndoManager& manager) override;
    // Rebuilds what the marks say changed, breaks circles, ends a begun
    // change and tells the listeners.
    void DoAfterChildren(XkUndoManager& manager) override;
    XkParentUndoUnit* Create() const override;

private:
    XkNamedVariable& m_Variable;
    bool m_DimensionChange;
    bool m_ElementChange;
    bool m_Began;
};

// For changes of stored values only: dependants recompute with the new
// values; the archive keeps the value of a current archive position.
class XkNamedVariable::DataValueChangeMonitor
{
public:
    class EncloseChangeCommand;

    // Opens the enclosing command at once.
    explicit DataValueChangeMonitor(XkNamedVariable& variable);
    ~DataValueChangeMonitor();
    DataValueChangeMonitor(const DataValueChangeMonitor&) = delete;
    DataValueChangeMonitor& operator=(const DataValueChangeMonitor&) = delete;

    EncloseChangeCommand& Command() const { return *m_Command; }
    XkNamedVariable& Variable() const { return m_Variable; }

private:
    XkPtr<EncloseChangeCommand> m_Command;
    XkNamedVariable& m_Variable;
};

class XkNamedVariable::DataValueChangeMonitor::EncloseChangeCommand : public XkParentUndoUnit
{
public:
    explicit EncloseChangeCommand(XkNamedVariable& variable, bool began = false)
        : m_Variable(variable)
        , m_Began(began)
    { }
    bool Began() const { return m_Began; }

    void DoBeforeChildren(XkUndoManager& manager) override;
    void DoAfterChildren(XkUndoManager& manager) override;
    XkParentUndoUnit* Create() const override;

private:
    XkNamedVariable& m_Variable;
    bool m_Began;
};

// The parent of a data swap along one displayed dimension across several
// variables: the caller opens it, runs DoBeforeChildren, registers each
// variable before moving its data, then runs DoAfterChildren and closes it.
class XkNamedVariable::SwapDataParentCommand : public XkParentUndoUnit
{
public:
    SwapDataParentCommand() = default;
    // The variables of a replay; no change was begun by it.
    explicit SwapDataParentCommand(std::vector<XkNamedVariable*> variables);

    // Stamps the variable, tells the scenarios that its definition begins
    // changing and marks it changing.
    void Register(XkNamedVariable& variable);
    const std::vector<XkNamedVariable*>& Variables() const { return m_Variables; }
    // One per variable, in order of registration.
    const std::vector<bool>& BeganFlags() const { return m_Began; }

    void DoBeforeChildren(XkUndoManager& manager) override;
    void DoAfterChildren(XkUndoManager& manager) override;
    XkParentUndoUnit* Create() const override;

private:
    std::vector<XkNamedVariable*> m_Variables;
    std::vector<bool> m_Began;
};
