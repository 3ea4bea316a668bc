// XkArchive: the value archive of one model. It carries the evaluator's
// requests - store the current step, restore the stocks, wipe - to every
// variable that keeps stored values (its archive variable), keeps them
// consistent when the run's outer dimensions change, and owns the feeder
// thread that refills the tables and charts whose values changed.
//
// The feeder (XkArchive::AccessorFeeder) sleeps on a wake semaphore that
// holds at most one pending permit, fills one dirty accessor per hold of
// the model's mutex, and releases a done semaphore when a filling cycle
// ends, for callers that wait (they must not hold the model's mutex). Lock
// order: the model's mutex first, then the feeder's own lock, which guards
// only its four sets of accessors and is never held while calling out.
#pragma once

#include "foundation/XkThreadHandOver.h"
#include "kernel/model/XkModelSeams.h"

#include <QSet>
#include <QThread>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>

class XkBasicVariableAccessor;
class XkModel;
class XkModelMutex;
class XkNamedVariable;

class XkArchive final : public XkModelArchiveSeam
{
public:
    class AccessorFeeder;

    // Builds the feeder and starts its thread (it sleeps until triggered).
    explicit XkArchive(XkModel& model);
    ~XkArchive() override;
    XkArchive(const XkArchive&) = delete;
    XkArchive& operator=(const XkArchive&) = delete;

    // The model's archive; null while a test's stand-in replaces it.
    static XkArchive* Of(XkModel& model);

    XkModel& Model() const { return m_Model; }
    AccessorFeeder& Feeder() const { return *m_Feeder; }
    XkModelMutex& Mutex() const;
    void Lock() const;
    void Unlock() const;
    bool TryLock() const;

    // ---- The evaluator's requests (model's mutex held) ------------------------
    // Wakes the feeder; wait: blocks until it ends a filling cycle (or goes
    // to sleep during an analysis); waitPainted: then until the model's
    // diagram was painted. A waiting caller must not hold the model's mutex.
    void TriggerFeeder(bool wait, bool waitPainted) override;
    void TerminateFeeder() override;
    void WaitFeeder() override;
    // Every archive variable stores its variable's value at the position;
    // at the first update of a sequence of runs each is first offered to be
    // freed.
    void UpdateValues(int count, const int* indices) override;
    void RestoreStockValues(int count, const int* indices) override;
    void WipeValues() override;
    // The run went back to step first: the count steps after it go.
    void WipeValues(int first, int count) override;
    // Empties count steps from step first of every variable that is neither
    // a scenario copy nor keeps an explicit history.
    void WipeTimeSeriesTail(int first, int count) override;
    void MaintainConsistency() override;
    void UpdateArchiveVariables() override;
    void UpdateArchiveVariable(XkNamedObject& variable, int count, const int* indices) override;
    const void* CurrentIntrospectiveValue(XkNamedObject& variable, int64_t offset) override;
    const void* PreviousIntrospectiveValue(XkNamedObject& variable, int64_t offset) override;

    // ---- Accessors waiting for a type-structure change -------------------------
    void RegisterTypeStructureChange(XkBasicVariableAccessor& accessor) { m_TypeStructureChanges.insert(&accessor); }
    void UnregisterTypeStructureChange(XkBasicVariableAccessor& accessor) { m_TypeStructureChanges.erase(&accessor); }
    // Tells the pending accessors, one by one; each leaves the set when told
    // (and is taken out here in any case).
    void NotifyTypeStructureChange() override;

    // ---- The outer dimensions of the current run ----------------------------
    int SensitivityDimensionCount() const;
    const XkType* SensitivityDimensionType(int index) const;
    bool HasUncertaintyDimension() const;
    const XkType* UncertaintyDimensionType() const;
    bool HasSimulationDimension() const;
    const XkType* SimulationDimensionType() const;

private:
    template <class Visit> void ForEachArchived(Visit visit);

    XkModel& m_Model;
    std::unique_ptr<AccessorFeeder> m_Feeder;
    std::set<XkBasicVariableAccessor*> m_TypeStructureChanges;
};

class XkArchive::AccessorFeeder : public QThread
{
public:
    explicit AccessorFeeder(XkArchive& archive);
    ~AccessorFeeder() override;

    // Wakes the thread (one pending wake at most); wait: blocks until a
    // filling cycle ends after the call.
    void Trigger(bool wait);
    // The model is dying: wakes the thread and any waiting caller.
    void Terminate();
    bool Terminating() const { return m_Terminating.load(); }

    // Queues an accessor to be filled, by its fill state (model's mutex
    // held by the caller).
    void RegisterDirtyAccessor(XkBasicVariableAccessor& accessor);
    // Takes each accessor's lock (the model's mutex) while registering it.
    void RegisterDirtyAccessors(const QSet<XkBasicVariableAccessor*>& accessors);
    // Removes the accessor from every set: it is never filled afterwards.
    void UnregisterDirtyAccessor(XkBasicVariableAccessor& accessor);

    // Inspection for tests.
    bool IsDirty(XkBasicVariableAccessor& accessor) const;
    bool IsHeld(XkBasicVariableAccessor& accessor) const;
    // The thread sleeps on wake, and whether a wake is pending.
    bool Sleeping() const { return m_Sleeping.load(); }
    bool WakePending() const { return m_Wake.available() > 0; }

protected:
    void run() override;

private:
    enum class TurnEnd
    {
        NextTurn, // the model's mutex was released; take it again at once
        Slept, // slept on wake; take the mutex again
    };
    // One turn, entered with the model's mutex held; leaves it released.
    TurnEnd Turn();
    // Locks the model's mutex; false when the feeder must end instead.
    bool LockModel();
    bool ModelDying() const;
    void SleepOnWake();
    void ReleaseDoneOnce();
    void DrainDone();

    XkArchive& m_Archive;
    mutable std::mutex m_Lock;
    // Checks and releases of the two semaphores happen under this lock, so
    // that each holds at most one permit.
    std::mutex m_PermitLock;
    XkSemaphore m_Wake { 0 };
    XkSemaphore m_Done { 0 };
    std::atomic<bool> m_Terminating { false };
    std::atomic<bool> m_Sleeping { false };
    QSet<XkBasicVariableAccessor*> m_Held;
    QSet<XkBasicVariableAccessor*> m_Dirty;
    QSet<XkBasicVariableAccessor*> m_SecondPass;
    QSet<XkBasicVariableAccessor*> m_Filled;
};
