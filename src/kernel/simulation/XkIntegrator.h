// XkIntegrator: the integrator of a simulation run. The values read the
// type of the simulation's time, the current time and the time step, the
// last two in the unit of that type; the evaluator drives it through the
// operations below. Until the compiler delivers code chunks, the integrator
// keeps the chunks it was given as the objects that own them, in the order
// they were added, and counts what it was asked to run.
#pragma once

#include "foundation/XkPtr.h"
#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/types/XkType.h"

#include <QList>
#include <atomic>

class XkDefinition;
class XkModel;
class XkNamedObject;

class XkIntegrator
{
public:
    // An integrator without a time type yet (the evaluator's, before the
    // predefined objects are complete).
    XkIntegrator();
    XkIntegrator(const XkType& timeType, XkReal time, XkReal timeStep)
        : m_TimeType(&timeType)
        , m_Time(time)
        , m_TimeStep(timeStep)
    { }
    virtual ~XkIntegrator();
    XkIntegrator(const XkIntegrator&) = delete;
    XkIntegrator& operator=(const XkIntegrator&) = delete;

    bool HasTimeType() const { return m_TimeType.Get() != nullptr; }
    const XkType& TimeType() const { return *m_TimeType; }
    void SetTimeType(const XkType& timeType) { m_TimeType = &timeType; }
    XkReal Time() const { return m_Time; }
    XkReal TimeStep() const { return m_TimeStep; }

    void SetTime(XkReal time) { m_Time = time; }
    void SetTimeStep(XkReal timeStep) { m_TimeStep = timeStep; }

    // --- Code assembly: Initialize, chunks in dependency order, Finalize.
    virtual void Initialize();
    virtual void Finalize();
    // The object whose chunks are added next.
    void SetCurrentObject(XkNamedObject* object) { m_CurrentObject = object; }
    XkNamedObject* CurrentObject() const { return m_CurrentObject; }
    // Set while the variables with an explicit history add their chunks.
    void SetExplicitHistoryPhase(bool on) { m_ExplicitHistoryPhase = on; }
    bool ExplicitHistoryPhase() const { return m_ExplicitHistoryPhase; }
    // Adds the current object's chunk: to the code, or to the probe list
    // while one is being collected.
    virtual void AddChunk();
    const QList<XkNamedObject*>& Chunks() const { return m_Chunks; }
    // Code shared between instances of component functions, and vector
    // operations that form a circle: the evaluator assembles again after
    // removing them.
    virtual bool HasSharedCode() const;
    virtual void UnshareCode();
    virtual bool HasCircularVectorOps() const;
    virtual void RemoveVectorOp();
    // The definitions found on such circles (an element definition, or a
    // variable's definition standing for all of its element definitions).
    void AddDefinitionToUnshare(XkDefinition& definition);
    void AddDefinitionToRemoveVectorOp(XkDefinition& definition);
    // Set while UnshareCode recompiles.
    static bool c_Unsharing;
    // Reported to the simulation wizard and the uncertainty wizard.
    virtual bool HasDynamicCode() const;
    // Set when time-dependent code, flows or staged stocks join the code and
    // by SetDynamic; cleared by Initialize. History reads of whole arrays
    // check the steps they read only while it is set.
    void SetDynamic() { m_Dynamic = true; }
    bool IsDynamic() const { return m_Dynamic; }
    virtual bool HasStochasticCode() const;

    // --- What currency and time conversions read at run time: the rate
    // table (the element storage of the predefined exchange-rate variable's
    // value when that variable is well-defined, else none) and the length of
    // the current month in seconds (empty while the time is empty).
    static void InitializeExchangeRates(XkFunction::RuntimeContext& context, XkModel& model);
    static void SetSecondsPerMonth_XkMonth(XkFunction::RuntimeContext& context, double months);
    static void SetSecondsPerMonth_XkTime(XkFunction::RuntimeContext& context, double seconds);

    // --- Running.
    virtual void BeginIntegrate();
    virtual void EndIntegrate();
    bool Integrating() const { return m_IntegrateDepth > 0; }
    // The start of a run.
    virtual void Reset(int run);
    // One evaluation pass at the current step.
    virtual void Execute(bool withConstants, bool currentStepHistorical);
    virtual void ExecuteInitialCode();
    virtual void ExecuteConstants();
    virtual void InitializeProbes();
    virtual void FinalizeProbes();
    virtual void ExecuteProbes();

    // 0 Runge-Kutta 2, 1 Runge-Kutta 3, 2 Runge-Kutta 4; any other index is
    // Euler and is kept as -1.
    void SetIntegratorIndex(int index) { m_IntegratorIndex = (index >= 0 && index <= 2) ? index : -1; }
    int IntegratorIndex() const { return m_IntegratorIndex; }

    // The runtime context's keep-alive flag: the refresh timer stores 1 in
    // it, the virtual machine exchanges it back to 0 while it runs code.
    std::atomic<int>& KeepAliveFlag() { return m_KeepAlive; }
    // Takes the flag back to 0; true when it was raised.
    bool ConsumeKeepAlive() { return m_KeepAlive.exchange(0) == 1; }

    // What the integrator was asked to do (read by tests and diagnostics).
    struct Counts
    {
        int Initialized = 0;
        int Finalized = 0;
        int Resets = 0;
        int Executed = 0;
        int InitialCode = 0;
        int Constants = 0;
        int ProbeRuns = 0;
        int LastRun = -1;
    };
    const Counts& GetCounts() const { return m_Counts; }
    const QList<XkNamedObject*>& ProbeChunks() const { return m_ProbeChunks; }

private:
    XkConstPtr<XkType> m_TimeType;
    XkReal m_Time;
    XkReal m_TimeStep;
    XkNamedObject* m_CurrentObject = nullptr;
    bool m_ExplicitHistoryPhase = false;
    bool m_Dynamic = false;
    bool m_CollectingProbes = false;
    QList<XkNamedObject*> m_Chunks;
    QList<XkNamedObject*> m_ProbeChunks;
    QList<XkDefinition*> m_ToUnshare;
    QList<XkDefinition*> m_ToRemoveVectorOp;
    int m_IntegrateDepth = 0;
    int m_IntegratorIndex = -1;
    std::atomic<int> m_KeepAlive { 0 };
    Counts m_Counts;
};
