// XkBasicVariableAccessor and XkMultiAccessor: what the value archive knows
// of the tables and charts that show stored values. An accessor variable
// shows one variable and is filled by the archive's feeder thread; its
// table or chart (the multi-accessor) is told when a filling cycle ends.
// The accessors themselves are built above the archive and implement these
// interfaces.
#pragma once

#include <atomic>

class XkModel;

// The data side of one table or chart.
class XkMultiAccessor
{
public:
    virtual ~XkMultiAccessor();
    // A filling cycle that filled accessors of this table or chart ended
    // (feeder thread, model's mutex held); analysisFinished: the analysis
    // has run to its end. The table reaches the user interface by posted
    // events only.
    virtual void OnValuesUpdated(bool analysisFinished);
    virtual XkModel& Model() const = 0;
    // The table or chart is not shown: its accessors wait until it is.
    virtual bool Hidden() const = 0;
    // Every variable shown is a constant of the model itself.
    virtual bool IsConstantAccessor() const = 0;
};

// One variable shown in a table or chart.
class XkBasicVariableAccessor
{
public:
    // The fill states the feeder sees.
    enum FillState : int
    {
        Clean = 0,
        FirstFillRunning = 1,
        SecondPassNeeded = 2,
        SecondFillRunning = 3,
        NoStoredValues = 4, // the variable had no stored values at the last fill
    };
    // What Fill answers when a second, final pass is needed.
    static constexpr int c_NeedsSecondPass = 2;

    virtual ~XkBasicVariableAccessor();
    // Fills the accessor from the stored values (feeder thread, model's
    // mutex held); first: the first pass of a cycle. Catches the failures of
    // the filling itself. Answers c_NeedsSecondPass for a second pass.
    virtual int Fill(bool first) = 0;
    virtual XkMultiAccessor& MultiAccessor() const = 0;
    // The accessor belongs to a table or chart of constants only.
    virtual bool PartOfConstantAccessor() const { return MultiAccessor().IsConstantAccessor(); }
    // The shown variable's stored values changed; rebuild: their shape
    // changed or they were replaced.
    virtual void OnSourceDefinitionChange(bool rebuild) = 0;
    // The shown variable is gone.
    virtual void OnSourceDestroyed() { }

    int GetFillState() const { return m_FillState.load(); }
    void SetFillState(int state) { m_FillState.store(state); }

private:
    std::atomic<int> m_FillState { Clean };
};
