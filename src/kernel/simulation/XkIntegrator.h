// XkIntegrator: the part of the evaluator that turns a model's compiled code
// into a schedule. After every compilation the model hands it all code
// chunks (it is the chunk walk's collector); it files each into one of eight
// lists by what the chunk depends on, collects the stocks with their flows,
// and per time step runs the lists in a fixed order on its runtime context,
// whose time state it keeps. One per model, used on the evaluator thread or
// under the model's mutex.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/compiler/XkSpecialStock.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <atomic>
#include <vector>

class XkDefinition;
class XkModel;
class XkNamedObject;
class XkNamedType;
class XkNamedVariable;
class XkType;

// A singly linked list threaded through a link field of its elements, with a
// tail link so that appending costs neither allocation nor search. An
// element is in at most one list at a time; appending terminates the list,
// so it can be walked whenever it is not being appended to.
template <class T, void* T::*Link> class XkIntrusiveList
{
public:
    XkIntrusiveList() = default;
    XkIntrusiveList(const XkIntrusiveList&) = delete;
    XkIntrusiveList& operator=(const XkIntrusiveList&) = delete;

    void Restart()
    {
        m_Head = nullptr;
        m_Tail = &m_Head;
    }
    void Append(T& item)
    {
        item.*Link = nullptr;
        *m_Tail = &item;
        m_Tail = &(item.*Link);
    }
    bool IsEmpty() const { return m_Head == nullptr; }
    T* First() const { return static_cast<T*>(m_Head); }
    static T* Next(const T& item) { return static_cast<T*>(item.*Link); }
    template <class Visit> void ForEach(Visit visit) const
    {
        for (void* item = m_Head; item;) {
            T& current = *static_cast<T*>(item);
            item = current.*Link;
            visit(current);
        }
    }
    int Count() const
    {
        int count = 0;
        ForEach([&count](T&) { ++count; });
        return count;
    }

private:
    void* m_Head = nullptr;
    void** m_Tail = &m_Head;
};

class XkIntegrator : public XkChunkCollector
{
    Q_DECLARE_TR_FUNCTIONS(XkIntegrator)

public:
    using Chunk = XkFunction::Chunk;
    using ChunkList = XkIntrusiveList<Chunk, &Chunk::Link>;

    // The chunk lists, in the order a first pass runs them.
    enum ChunkListId
    {
        ConstantList = 0,
        IndependentList = 1,
        StaticDependentList = 2,
        DynamicDependentList = 3,
        DependentFlowList = 4,
        ProbeList = 5,
        AfterSimulationList = 6,
        AfterUncertaintyList = 7,
        ChunkListCount = 8,
    };

    // Flows by element kind, direction and continuity; each category has a
    // list of its own, integrated in an order of its own.
    enum FlowCategory
    {
        ContinuousRealInflow = 0,
        ContinuousRealOutflow = 1,
        DiscreteRealInflow = 2,
        DiscreteRealOutflow = 3,
        IntegerInflow = 4,
        IntegerOutflow = 5,
        LogicalInflow = 6,
        LogicalOutflow = 7,
        StringInflow = 8,
        StringOutflow = 9,
        ErrorInflow = 10,
        ErrorOutflow = 11,
        ContinuousMixedInflow = 12,
        ContinuousMixedOutflow = 13,
        DiscreteMixedInflow = 14,
        DiscreteMixedOutflow = 15,
        FlowCategoryCount = 16,
    };

    // Chunk bits read here beside the ones XkFunction::Chunk names.
    static constexpr uint32_t c_EveryStep = 0x200;
    static constexpr uint32_t c_RandomValues = 0x800;
    static constexpr uint32_t c_GameDecisions = 0x1000;
    static constexpr uint32_t c_EverySubPhase = 0x400;
    static constexpr uint32_t c_AfterSimulation = 0x8000;
    static constexpr uint32_t c_AfterUncertainty = 0x10000;
    // A chunk with one of these makes an explicit time series depend on a
    // value that changes during the run.
    static constexpr uint32_t c_NonStaticForHistory = 0x19E00;
    // The error category of a note: neither a compile error nor a warning.
    static constexpr quint32 c_NoteCategory = 0x10000;
    // The walk marks and the game-input marks that ClearDependsOnGameInput
    // takes off every chunk.
    static constexpr uint32_t c_GameInputMarks = 0xC0C00000;
    // Flow flag: the flow's stock keeps an explicit history.
    static constexpr quint32 c_FlowOfExplicitHistory = 0x800;

    explicit XkIntegrator(XkModel& model);
    ~XkIntegrator() override;
    XkIntegrator(const XkIntegrator&) = delete;
    XkIntegrator& operator=(const XkIntegrator&) = delete;

    XkModel& Model() const { return *m_Model; }
    XkFunction::RuntimeContext& Context() { return m_Context; }
    const XkFunction::RuntimeContext& Context() const { return m_Context; }

    // The time state as the stage moves of values read it: the type of the
    // time axis, the current time and the time step (reals in its unit).
    bool HasTimeType() const { return m_Context.horizon != nullptr; }
    const XkType& TimeType() const { return *m_Context.horizon; }
    XkReal Time() const { return XkReal(m_Context.time); }
    XkReal TimeStep() const { return XkReal(m_Context.timeStep); }

    // The horizon type, then "time", "time step", "start time", "start
    // future" and "exchange rate". Until it is called the integrator takes
    // them from its model's table of predefined objects.
    void InitializePredefined(XkNamedType& horizon, XkNamedVariable& time, XkNamedVariable& timeStep,
        XkNamedVariable& startTime, XkNamedVariable& startFuture, XkNamedVariable& exchangeRate);

    // The model's special stocks. The model's code building prepares them
    // before any object and collects their chunks after all variables, so
    // that chunks already collected as sources are not filed twice.
    XkModel::SpecialStocks& GetSpecialStocks() { return m_SpecialStocks; }
    void PrepareSpecialStocks() { m_SpecialStocks.PrepareCollectChunks(); }
    void CollectSpecialStocks() { m_SpecialStocks.CollectChunks(*this); }

    // ---- Methods --------------------------------------------------------------
    // The number of higher-order methods; choice k of a menu of
    // IntegratorCount() + 1 entries is IntegratorName(k - 1) (Euler first).
    static int IntegratorCount() { return 3; }
    static QString IntegratorName(int index);
    // 0 RK-2, 1 RK-3, 2 RK-4; any other index is Euler and is kept as -1.
    void SetIntegratorIndex(int index) { m_IntegratorIndex = (index >= 0 && index <= 2) ? index : -1; }
    int IntegratorIndex() const { return m_IntegratorIndex; }

    // ---- Collection: Initialize, the model's code building, Finalize --------------
    void Initialize();
    void Finalize();
    // The object whose chunks are collected next (errors are reported on its
    // definition).
    void SetCurrentObject(XkNamedObject* object) { m_CurrentObject = object; }
    XkNamedObject* CurrentObject() const { return m_CurrentObject; }
    // Set while the variables with an explicit history hand over their chunks.
    void SetExplicitHistoryPhase(bool on) { m_ExplicitHistoryPhase = on; }
    bool ExplicitHistoryPhase() const { return m_ExplicitHistoryPhase; }

    void AddConstant(Chunk& chunk) override;
    void AddIndependant(Chunk& chunk) override;
    void AddDependant(Chunk& chunk) override;
    void AddDependantFlow(Chunk& chunk) override;
    void AddProbe(Chunk& chunk) override;
    // The first call raises the model's implicit-dimensions change unless
    // the simulation is dynamic already.
    void SetDynamic() override;
    bool IsDynamic() const { return m_Dynamic; }
    bool HasDynamicCode() const { return m_Dynamic; }
    bool HasStochasticCode() const { return m_RandomValues; }
    bool ReadsGameDecisions() const { return m_GameDecisions; }

    // A flow joins the list of its category unless it is not well defined.
    void AddFlow(XkVariableDefinition::FlowDefinition& flow, FlowCategory category);
    // A variable whose integral a display shows.
    void AddAutoIntegrator(XkVariableDefinition::AutoIntegrator& integral) { m_AutoIntegrators.Append(integral); }
    // A stock with continuous flows (index 1: with explicit history).
    void AddContinuousLevel(XkVariableDefinition::FlowDefinitions::RFlowDefinitions& level, bool explicitHistory);
    // A stock with staged dimensions (index 1: it has continuous flows).
    void AddStagedStock(bool continuous, XkVariableDefinition::FlowDefinitions::RFlowDefinitions& level);
    // Real-valued variables with staged dimensions: no stage bits of their
    // own (0), the value's stage bits (1), other stage bits (2).
    void AddStagedVariable(int list, XkNamedVariable& variable);

    // What a circle of definitions asks for before the code is built again.
    void AddDefinitionToUnshare(XkDefinition& definition) override;
    void AddDefinitionToRemoveVectorOp(XkDefinition& definition) override;
    bool CompiledWithVectorOp(const XkDefinition& definition) const override;
    bool HasSharedCode() const { return !m_ToUnshare.empty(); }
    bool HasCircularVectorOps() const { return !m_ToRemoveVectorOp.isEmpty(); }
    // Recompiles the filed definitions with code of their own per element
    // (with the unsharing switch set), or element by element without their
    // vector operation; the switches are restored on every exit.
    void UnshareCode();
    void RemoveVectorOp();

    // ---- Execution (evaluator thread, model mutex held) ------------------------------
    void ExecuteConstants();
    void ExecuteInitialCode();
    void Execute(bool firstPass, bool historical);
    // One Runge-Kutta sub-phase at the time given.
    void ExecuteSubstep(const XkReal& time);
    void InitializeProbes() { m_Lists[ProbeList].Restart(); }
    void FinalizeProbes() { }
    void ExecuteProbes();
    bool ExecuteAfterSimulation();
    bool ExecuteAfterUncertainty();
    bool Historical() const { return m_Historical; }

    // The time state at step 0 on a real time axis, and on any other.
    void Reset(int startFutureStep);
    void ResetDiscrete(int startFutureStep);

    // Seconds per month of the month that holds the time: indefinite, or
    // read from the time as a month count or as calendar time.
    void SetSecondsPerMonth_Dummy(const XkReal& time);
    void SetSecondsPerMonth_XkMonth(const XkReal& time);
    void SetSecondsPerMonth_XkTime(const XkReal& time);
    // The rate table the compiled currency conversions read: the element
    // storage of the exchange-rate variable's value when that variable is
    // well defined, else none.
    static void InitializeExchangeRates(XkFunction::RuntimeContext& context, XkModel& model);
    static void SetSecondsPerMonth_XkMonth(XkFunction::RuntimeContext& context, double months);
    static void SetSecondsPerMonth_XkTime(XkFunction::RuntimeContext& context, double seconds);

    // Marks the chunks fed by players' decisions, and takes the marks off.
    void SetDependsOnGameInput();
    void ClearDependsOnGameInput();

    // ---- Integration (XkFlowIntegration.cpp) ---------------------------------------
    // Before a run: the sub-phase count of the method and the temporary
    // copies of every level it needs (none under Euler). EndIntegrate frees
    // them; the recovery after an exception ends integration whether or not
    // it had begun.
    void BeginIntegrate();
    void EndIntegrate();
    bool Integrating() const { return m_IntegrateDepth > 0; }
    // Whether a run packs what its steps repeat (XkIntegratorPacking.cpp);
    // on unless switched off, which makes every step walk the definitions
    // (the two give the same results: tests compare them).
    void SetPackedRuns(bool on) { m_PackRuns = on; }
    // The method's temporary copies per level and its sub-phases.
    int TempValCount() const;
    int SubPhaseCount() const;
    // From the step left to the target step: discrete outflows, continuous
    // mixed outflows, the continuous real flows (Euler, or the Runge-Kutta
    // sub-phases), continuous mixed inflows, the stage shift, discrete
    // inflows, the special stocks' step and the new time. Flows change no
    // level while historical is set.
    void Advance(int step, bool historical);
    // The same on a time axis outside the real family.
    void AdvanceDiscrete(int step, bool historical);
    // The time state of a step, as a forward run leaves it, without
    // integrating (going back).
    void GotoTime(int step, const XkReal& intervalStart);
    void GotoTimeDiscrete(int step, const XkReal& timeStep);
    // The staged stocks' stage shift; with continuous false also the staged
    // variables' special stocks.
    void NextStage(bool continuous, const XkReal& factor);
    // The auto-integrators take the variable's value times the span, and
    // the special stocks integrate over it.
    void IntegrateAutoLevels(const XkReal& span);
    // Level operations on every continuous level (the second list unless
    // historical), every auto-integrator and the special stocks: slot i :=
    // level, level := slot i, slot i := (level - slot j) * f, slot i +=
    // (level - slot j) * f, level += slot i * f.
    void SaveLevels(int i);
    void RestoreLevels(int i);
    void SetNetFlows(int i, int j);
    void SetNetFlows(int i, int j, const XkReal& factor);
    void IncNetFlows(int i, int j);
    void IncNetFlows(int i, int j, const XkReal& factor);
    void IncLevels(int i);
    void IncLevels(int i, const XkReal& factor);

    // The runtime context's keep-alive flag: the refresh timer stores 1 in
    // it, the virtual machine exchanges it back to 0 while it runs code.
    std::atomic<int32_t>& KeepAliveFlag() { return m_Context.refreshRequest; }
    // Takes the flag back to 0; true when it was raised.
    bool ConsumeKeepAlive() { return m_Context.refreshRequest.exchange(0) == 1; }

    // ---- Inspection (tests and diagnostics; allocates) --------------------------------
    QList<Chunk*> ChunksOf(ChunkListId list) const;
    QList<XkVariableDefinition::FlowDefinition*> FlowsOf(FlowCategory category) const;
    QList<XkVariableDefinition::FlowDefinitions::RFlowDefinitions*> ContinuousLevels(bool explicitHistory) const;
    QList<XkVariableDefinition::AutoIntegrator*> AutoIntegrators() const;
    const QList<XkVariableDefinition::FlowDefinitions::RFlowDefinitions*>& StagedStocks(bool continuous) const { return m_StagedStocks[continuous]; }
    const QList<XkNamedVariable*>& StagedVariables(int list) const { return m_StagedVariables[list]; }
    // How often each pass ran.
    struct Counts
    {
        int Executed = 0;
        int InitialCode = 0;
        int Constants = 0;
        int ProbeRuns = 0;
    };
    const Counts& GetCounts() const { return m_Counts; }

private:
    using FlowList = XkIntrusiveList<XkVariableDefinition::FlowDefinition, &XkVariableDefinition::FlowDefinition::NextFlow>;
    using LevelList = XkIntrusiveList<XkVariableDefinition::FlowDefinitions::RFlowDefinitions, &XkVariableDefinition::FlowDefinitions::RFlowDefinitions::NextLevel>;
    using AutoIntegratorList = XkIntrusiveList<XkVariableDefinition::AutoIntegrator,
        &XkVariableDefinition::AutoIntegrator::NextAutoIntegrator>;

    // ---- The packed run (XkIntegratorPacking.cpp) ------------------------------------
    // While a run integrates, what its steps repeat lies in arrays built when
    // it begins, so that a step walks contiguous memory instead of the graph
    // of definitions, flows and values: the chunks each pass of a step runs,
    // the continuous real flows between a scalar real stock and a scalar
    // real rate as the addresses of their elements, and the scalar real
    // levels with their Runge-Kutta copies in one block. Everything else
    // (arrays, other kinds, staged stocks) keeps its own path, in the same
    // order, so every result is the one the unpacked walk gives. The arrays
    // are dropped when the run ends or the chunks are filed again; their
    // holds keep the values alive meanwhile.
    enum StepPass
    {
        IndependentEveryStep = 0,
        StaticDependentEveryStep = 1,
        DynamicDependentEveryStep = 2,
        DependentFlowEveryStep = 3,
        IndependentSubPhase = 4,
        DynamicDependentSubPhase = 5,
        DependentFlowSubPhase = 6,
        StepPassCount = 7,
    };
    // A continuous real flow: the stock's and the rate's element, or none
    // (level null) when the flow takes its own path.
    struct PackedFlow
    {
        XkReal* level;
        const XkReal* rate;
        XkVariableDefinition::FlowDefinition* flow;
    };
    void PackRun();
    void UnpackRun();
    // Whether the level takes part in the packed block; the caller then
    // gives it no integration data of its own.
    bool PackLevel(XkVariableDefinition::FlowDefinitions::RFlowDefinitions& level, int list, int slotCount);
    void AddUnpackedLevel(XkVariableDefinition::IntegrationData& data, int list);
    void RunPass(StepPass pass);
    // The continuous real flows of a category over dt * weight (the factor),
    // unless historical.
    void IntegrateContinuousReal(FlowCategory category, double dt, double weight);
    void IntegratePackedFlows(FlowCategory category, const XkReal& factor, double dt, double weight);
    // The packed levels' part of the level operations (slots 1 and up).
    void PackedSave(int i);
    void PackedRestore(int i);
    void PackedSetNetFlows(int i, int j, const XkReal* factor);
    void PackedIncNetFlows(int i, int j, const XkReal* factor);
    void PackedIncLevels(int i, const XkReal* factor);
    XkReal* PackedSlot(int slot) { return m_PackedSlots.data() + size_t(slot - 1) * m_PackedLevels.size(); }
    // Whether the block holds slot i of every packed level (the method's
    // copies, sized when the run began).
    bool PackedSlotExists(int i) const
    {
        return i >= 1 && size_t(i) * m_PackedLevels.size() <= m_PackedSlots.size();
    }
    // Historical steps leave the levels with an explicit history alone.
    size_t PackedLevelCount() const { return m_Historical ? m_PackedLevelsWithoutHistory : m_PackedLevels.size(); }

    void FetchPredefined();
    // Steps 3 and 4 of Initialize: the seconds-per-month setter, and "time",
    // "time step" and "start time" written for step 0.
    void ChooseSetterAndWriteStartTime();
    // Files a chunk with 0x10000 or 0x8000 into an after-run list; false
    // when it has neither.
    bool AddAfterRun(Chunk& chunk);
    void NoteFlags(const Chunk& chunk);
    void NoteHistoryDependence(const Chunk& chunk);
    XkValue::RValue* TimeValue() const;
    void StoreStepZero(XkReal& time, XkReal& timeStep);
    template <class Visit> void ForEachListed(Visit visit);
    template <class Visit> void ForEachLevelData(Visit visit);
    // Calls the operation on every flow of the category, unless historical.
    template <class Integrate> void IntegrateLevels(FlowCategory category, Integrate integrate);
    // The continuous real flows over h * weight (outflows first), then the
    // auto levels over the same span.
    void ContinuousRealFlows(double h, double weight);
    void ExecuteSubPhase(int phase);
    // "time" and "time step" written for the step and read as reals.
    void ReadStep(int step, XkReal& time, XkReal& timeStep);
    XkValue::RValue* IntegratorStepValue() const;
    XkValue* IntegratorStepHandle() const;

    using SecondsPerMonthSetter = void (XkIntegrator::*)(const XkReal&);
    SecondsPerMonthSetter m_SetSecondsPerMonth = &XkIntegrator::SetSecondsPerMonth_Dummy;
    XkModel* m_Model;
    XkNamedObject* m_CurrentObject = nullptr;
    XkFunction::RuntimeContext m_Context;
    XkNamedType* m_HorizonType = nullptr;
    XkNamedVariable* m_TimeVariable = nullptr;
    XkNamedVariable* m_TimeStepVariable = nullptr;
    XkNamedVariable* m_StartTimeVariable = nullptr;
    XkNamedVariable* m_StartFutureVariable = nullptr;
    XkNamedVariable* m_ExchangeRateVariable = nullptr;
    ChunkList m_Lists[ChunkListCount];
    LevelList m_ContinuousLevels[2];
    FlowList m_Flows[FlowCategoryCount];
    AutoIntegratorList m_AutoIntegrators;
    QList<XkVariableDefinition::FlowDefinitions::RFlowDefinitions*> m_StagedStocks[2];
    QList<XkNamedVariable*> m_StagedVariables[3];
    bool m_Dynamic = false;
    bool m_RandomValues = false;
    bool m_GameDecisions = false;
    int m_IntegratorIndex = 2;
    bool m_Historical = false;
    std::vector<XkDefinition*> m_ToUnshare;
    QSet<XkDefinition*> m_ToRemoveVectorOp;
    bool m_ExplicitHistoryPhase = false;
    int m_IntegrateDepth = 0;
    Counts m_Counts;
    XkModel::SpecialStocks m_SpecialStocks;
    bool m_PackRuns = true;
    bool m_Packed = false;
    std::vector<Chunk*> m_StepChunks[StepPassCount];
    std::vector<PackedFlow> m_PackedFlows[2];
    std::vector<XkReal*> m_PackedLevels;
    size_t m_PackedLevelsWithoutHistory = 0;
    // The levels with integration data of their own, in list order.
    std::vector<XkVariableDefinition::IntegrationData*> m_UnpackedLevels;
    size_t m_UnpackedLevelsWithoutHistory = 0;
    std::vector<XkReal> m_PackedSlots;
    std::vector<XkValue> m_PackedHolds;
};
