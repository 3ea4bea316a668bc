// XkAccessor: the data side of a table or a chart. It owns the displayed
// dimensions its variables share, decides how far their dimensions are
// joined (the bundling strategy), brackets every structural change so that
// the model ends it once, at the end of its own change, and lists the
// scenarios its variables come from (the legend models).
//
// The accessor variables and the pool of displayed dimensions do the work
// of a change; the accessor reaches them through the protected operations
// below, whose neutral answers change nothing.
#pragma once

#include "foundation/XkUndo.h"
#include "kernel/accessors/XkAccessorVariable.h"
#include "kernel/archive/XkBasicVariableAccessor.h"
#include "kernel/model/XkNameFormat.h"

#include <QList>
#include <QString>
#include <functional>

class XkLocaleInfo;
class XkNamedObject;
class XkNamedSubmodel;

class XkAccessor : public XkMultiAccessor
{
public:
    // The members of the family table of mapping functions a new
    // statistics or uncertainty dimension shows (bit i: member i): Min,
    // Max, Sum and Average; P10, P50, P90 and StDev.
    static constexpr unsigned c_DefaultStatisticsFunctions = 0x34001;
    static constexpr unsigned c_DefaultUncertaintyFunctions = 0x200888;
    static constexpr QLatin1StringView c_BundlingStrategyTag { "BdlStrat" };
    static constexpr QLatin1StringView c_LockedTag { "Lock" };

    class VariableVisitor
    {
    public:
        virtual void operator()(XkAccessorVariable& variable) = 0;

    protected:
        ~VariableVisitor() = default;
    };
    class BeginAccessorChangeCommand;
    class EndAccessorChangeCommand;
    class SetBundlingStrategyCommand;

    // The scenarios the accessor's variables come from, sorted by their
    // preferred names; rebuilt on the next query once stale.
    class LegendModels
    {
    public:
        explicit LegendModels(const XkAccessor& accessor)
            : m_Accessor(accessor)
        { }
        int Count() const;
        // The position of the object's scenario; -1 outside scenarios or
        // when not listed.
        int operator[](const XkNamedObject& object) const;
        // "1) " for position 0.
        QString Key(unsigned position) const;
        QString Name(unsigned position, XkNameFormat format) const;
        void SetStale() { m_Stale = true; }
        bool Stale() const { return m_Stale; }
        void Refresh() const;

    private:
        void RefreshIfStale() const
        {
            if (m_Stale)
                Refresh();
        }

        const XkAccessor& m_Accessor;
        mutable bool m_Stale = true;
        mutable QList<XkNamedSubmodel*> m_Models;
    };

    XkAccessor();
    ~XkAccessor() override;
    XkAccessor(const XkAccessor&) = delete;
    XkAccessor& operator=(const XkAccessor&) = delete;

    // ---- What owners supply ----------------------------------------------------------
    virtual XkUndoManager& UndoManager() const = 0;
    virtual void ForAllVariables(VariableVisitor& visitor) = 0;
    virtual bool IsChart() const { return false; }
    virtual bool IsSpreadsheet() const { return false; }
    virtual QString DiagramName() const { return QString(); }
    virtual bool DesiresIndividualMode() const { return true; }
    virtual unsigned DefaultStatisticsFunctions() const { return c_DefaultStatisticsFunctions; }
    virtual unsigned DefaultUncertaintyFunctions() const { return c_DefaultUncertaintyFunctions; }
    virtual void OnBeginChange() { }

    // ---- Changes -------------------------------------------------------------------------------
    // Opens a structural change once; the model ends it at the end of its
    // own change (OnEndChange).
    void RegisterChange();
    bool ChangeRegistered() const { return m_ChangeRegistered; }
    void ClearChangeRegistered() { m_ChangeRegistered = false; }
    virtual void OnEndChange();
    void BaseEndChange();
    // Queues the accessor for its delayed updates at the end of the change.
    void RegisterDelayedUpdate();
    void PerformDelayedUpdate();
    bool Loading() const { return m_Loading; }
    bool Locked() const { return m_Locked; }
    void SetLocked(bool on) { m_Locked = on; }

    // ---- Bundling ---------------------------------------------------------------------------------
    XkAccessorVariable::BundleMode BundlingStrategy() const { return m_BundlingStrategy; }
    // Changes the strategy with undo; nothing when it is the current one.
    void SetBundlingStrategy(XkAccessorVariable::BundleMode mode);
    void SetBundlingStrategy(XkUndoManager& manager, XkAccessorVariable::BundleMode mode);
    // Without rebundling (the strategy command and loading).
    void RawSetBundlingStrategy(XkAccessorVariable::BundleMode mode) { m_BundlingStrategy = mode; }

    const LegendModels& GetLegendModels() const { return m_LegendModels; }
    LegendModels& GetLegendModels() { return m_LegendModels; }
    // Every variable is a static variable of the model itself (none
    // inside a scenario); true without variables.
    bool IsConstantAccessor() const override;

    // The model objects of the variables shown, in order (null for a
    // variable bound to no stored variable).
    virtual QList<const XkNamedObject*> ShownObjects() const = 0;

protected:
    // ---- The work of the accessor variables and the pool ------------------------------------
    // Each variable joins more of its dimensions; true when any changed.
    virtual bool BundleMoreVariables(XkUndoManager&) { return false; }
    // Each variable gives every dimension a displayed dimension of its own.
    virtual void UnbundleVariables(XkUndoManager&) { }
    // Separates what no longer matches under the strict strategy; true when
    // anything changed.
    virtual bool UnbundleNonmatching(XkUndoManager&) { return false; }
    virtual void RemoveEmptyBundles() { }
    // Rebuilds the variables whose dimension change is pending and queues
    // them with the feeder; notify: send the end of their layout change.
    virtual void RestoreVariables(bool) { }
    // Finishes the loading of the variables (the first change after a load).
    virtual void FinishLoadingVariables() { }
    // Ends the change of every displayed dimension and rebundles the
    // variables; true when anything changed.
    virtual bool EndDimensionChanges() { return false; }
    virtual void AllChangesDone() { }
    virtual void ApplyDelayedUpdates() { }

private:
    bool m_ChangeRegistered = false;
    bool m_Loading = false;
    bool m_Locked = true;
    XkAccessorVariable::BundleMode m_BundlingStrategy = XkAccessorVariable::Relaxed;
    LegendModels m_LegendModels { *this };
};

// Locks the model's mutex until the matching end: the evaluator and the
// feeder do not read the accessor meanwhile.
class XkAccessor::BeginAccessorChangeCommand final : public XkUndoUnit
{
public:
    explicit BeginAccessorChangeCommand(XkAccessor& accessor)
        : m_Accessor(accessor)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkAccessor& m_Accessor;
};

class XkAccessor::EndAccessorChangeCommand final : public XkUndoUnit
{
public:
    explicit EndAccessorChangeCommand(XkAccessor& accessor)
        : m_Accessor(accessor)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkAccessor& m_Accessor;
};

class XkAccessor::SetBundlingStrategyCommand final : public XkUndoUnit
{
public:
    SetBundlingStrategyCommand(XkAccessor& accessor, XkAccessorVariable::BundleMode strategy)
        : m_Accessor(accessor)
        , m_Strategy(strategy)
    { }
    void Do(XkUndoManager& manager) override;

private:
    XkAccessor& m_Accessor;
    XkAccessorVariable::BundleMode m_Strategy;
};
