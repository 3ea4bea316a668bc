// XkModelSeams: what the model asks of the parts of the system that are
// built above the kernel's core - the value archive and the scenarios, the
// evaluator, the variables, the accessors of tables and
// charts, the script engine - and the registries that create the predefined
// objects. Each seam answers neutrally here (nothing to do, nothing to
// report); the layer that implements it installs its own answer on every new
// model through XkModelSeams::c_Install, which the kernel's start-up sets.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

class XkDeserializeContext;
class XkModel;
class XkAccessor;
class XkArchivedModel;
class XkNamedObject;
class XkSerializable;
class XkTypeClientNotification;
class XkUndoManager;

// The value archive, its feeder thread and the scenarios.
class XkModelArchiveSeam
{
public:
    virtual ~XkModelArchiveSeam();
    // Wakes the feeder thread.
    virtual void TriggerFeeder(bool force, bool waitPainted);
    // Stops the feeder thread and waits for it (the model's mutex is free
    // meanwhile).
    virtual void TerminateFeeder();
    virtual void WaitFeeder();
    virtual void MaintainConsistency();
    virtual void NotifyTypeStructureChange();
    // Every variable with archived values gets its archive variable, which
    // notifies its clients if needed.
    virtual void UpdateArchiveVariables();
    // Stored values that depend on dying units or elements go.
    virtual void RemovePersistantValuesUsingDyingTerms();
    virtual void ClearArchivedDefinition(XkNamedObject& object);
    // The scenarios, when the model has any.
    virtual void ParseOriginalDefinitions(XkDeserializeContext& context);
    virtual void DistributeOriginalDefinitions();
    virtual void LookForMissingOriginals();
    virtual void ConditionalFireOnDifferentInScenarioChanged(bool inTransaction);
    virtual void DestroyScenarios();
    // Stores the current values of every archive variable at a position in
    // the implicit dimensions.
    virtual void UpdateValues(int count, const int* counters);
    virtual void WipeValues();
    // The run went back to step first: the values stored for the count
    // steps after it go.
    virtual void WipeValues(int first, int count);
    // The stocks take the values stored at the position again.
    virtual void RestoreStockValues(int count, const int* counters);
    // Clears stored time series from the step on.
    virtual void WipeTimeSeriesTail(int dimension, int fromStep);
    // Brings a variable's archive variable up to date at the position.
    virtual void UpdateArchiveVariable(XkNamedObject& variable, int count, const int* counters);
    // The variable's own stored values, read back by the functions that give
    // a variable memory: the address of the element at the element offset
    // stored at the run's current time-step position (for a variable whose
    // values carry no time marks, the one value its first evaluation of the
    // run stored), and the one stored a time step earlier. Null where the
    // variable stores none (the neutral answer). The element has the kind
    // of the variable's value.
    virtual const void* CurrentIntrospectiveValue(XkNamedObject& variable, int64_t offset);
    virtual const void* PreviousIntrospectiveValue(XkNamedObject& variable, int64_t offset);
    // The scenarios in order, and a scenario's copy of a model object.
    virtual QList<XkNamedObject*> Scenarios() const;
    virtual XkNamedObject* FindCopy(XkNamedObject& scenario, XkNamedObject& object) const;
    // Marks the scenario as needing an update (its data no longer follow the
    // model), undoably; nothing when it is marked already.
    virtual void SetMustUpdate(XkUndoManager& manager, XkNamedObject& scenario);
    // The active scenario, null when none.
    virtual XkNamedObject* ActiveScenario() const;
    // The archived model of a scenario submodel, or null.
    virtual const XkArchivedModel* ArchivedModel(const XkNamedObject& scenario) const;
    // An object's definition begins changing: true when a scenario needs to
    // hear the end; and ends changing.
    virtual bool OnBeginSetDefinition(XkNamedObject& object);
    virtual void OnEndSetDefinition(XkNamedObject& object, XkTypeClientNotification* notification);
};

// The game engine of networked games: while no game runs (the neutral
// answers), the evaluator and the model's commands work on their own.
class XkModelGameSeam
{
public:
    virtual ~XkModelGameSeam();
    // A networked game is active.
    virtual bool Started() const;
    virtual bool Strategic() const;
    // Recorded periods are being played back.
    virtual bool IsPlayback() const;
    // The earliest period that all players have accepted.
    virtual int MinAcceptedPeriodIdx() const;
    // The number of game periods the simulation may run to.
    virtual int PeriodLimit() const;
    // Simulation steps per game period, and milliseconds per game period.
    virtual unsigned PeriodSteps() const;
    virtual unsigned Tempo() const;
    virtual void Initialize();
    virtual void InitCounters();
    virtual void Reset(bool keepDecisions);
    // The commands that replace start, step forward and step back.
    virtual void Accept();
    virtual void Forward();
    virtual void Reverse();
    virtual void CopyValueToDecision(XkNamedObject& variable);
    virtual void AssignGameVariablesToModel();
    virtual void OnSimulationForward(int step);
    virtual void OnSimulationBackward(int step);
    virtual void OnSimulationReset();
    virtual void OnSimulationComplete();
    // A type the game's decisions may be laid out along is about to change.
    virtual void OnTypeChanging(XkTypeClientNotification& notification);
    // 0 no game, 1 symmetric, 2 asymmetric (the players' roles differ).
    virtual int GameType() const;
    // This model takes part in the game as a client; the random-generator
    // state the host hands to its clients.
    virtual bool IsClient() const;
    virtual qint64 Seed() const;
    // Whether the current player may see what the roles (bit i: role i of
    // the role list) are given.
    virtual bool Accessible(quint64 roles) const;
    // The roles whose home diagram is the diagram; making it the home of
    // roles is undoable.
    virtual quint64 HomeDiagramRoles(const XkNamedObject& diagram) const;
    virtual void SetHomeDiagramForRoles(XkUndoManager& manager, quint64 roles, XkNamedObject& diagram);
};

// The variables: flows, delays and value domains.
class XkModelVariablesSeam
{
public:
    virtual ~XkModelVariablesSeam();
    // Every variable decides again whether it is treated as a flow.
    virtual void DetermineTreatAsFlow();
    // Compiles the delayed second part of delay functions.
    virtual void CompileSecondPhases();
    // Every variable queued for compilation (Recompile).
    virtual QList<XkNamedObject*> Variables() const;
    // The variables whose values must stay in their types' domains, split
    // into those constant during a run and those that vary.
    virtual void CollectValueBoundVariables(QList<XkNamedObject*>& constant, QList<XkNamedObject*>& varying) const;
    // The values of the variable outside its domain.
    virtual QList<XkValue> ValuesOutsideDomain(XkNamedObject& variable) const;
    // The exchange-rate, time and horizon answers of the currency services.
    virtual bool ExchangeRateDefinitionDirty() const;
    virtual bool ExchangeRateHasValue() const;
    virtual XkValue ExchangeRateValue() const;
    virtual bool TimeVariableReady() const;
    // Values the user changed during an interactive analysis: every
    // variable writes them into its definition (apply) or discards them.
    virtual void ClearInteractiveInput(bool apply);
    // The variable's definition records that it holds interactive input.
    virtual void RecordInteractiveInput(XkNamedObject& variable);
    // A value drag begins: the definition keeps its complete value when
    // asked, and the scenarios learn that the definition is about to change
    // (true when any of them answered true); and ends.
    virtual bool BeginDragEdit(XkNamedObject& variable, bool saveCompleteValue);
    virtual void EndDragEdit(XkNamedObject& variable, bool toldBegin);
    // The variables with an explicit history and an archive variable copy
    // their complete values into the archive at the position, or their
    // static values back.
    virtual void CopyCompleteValuesToArchive(const int* counters, int count);
    virtual void CopyStaticValuesFromArchive(bool flag);
    // The run-time error categories (bits 0 to 3) whose errors the variable
    // ignores, and setting them.
    virtual quint8 ErrorIgnoreMask(const XkNamedObject& variable) const;
    virtual void SetErrorIgnoreMask(XkNamedObject& variable, quint8 mask);
};

// The simulation horizon - the compiled type of the predefined type
// "horizon" - and the predefined time variables, as the forecast roll and
// the new-document adjustment see them. The neutral answer: no horizon.
class XkModelHorizonSeam
{
public:
    enum TimeBase
    {
        NoTimeBase,
        SecondBase, // a time axis (compatible with the second)
        MonthBase, // a month axis
    };
    virtual ~XkModelHorizonSeam();
    // The horizon is a numerical list subrange (it can roll).
    virtual bool NumericalSubrange() const;
    virtual int Cardinality() const;
    // 2 integer, 3 real.
    virtual int Family() const;
    virtual XkValue Element(int ordinal) const;
    virtual int Ordinal(const XkValue& value) const;
    // "start future": its current value, else its definition's; empty when
    // it has none.
    virtual XkValue StartFuture() const;
    // A value as definition tokens: no spaces, the model's current language,
    // the input-definition name format.
    virtual QString DefinitionText(const XkValue& value) const;
    // An integer horizon's step is exactly 1; the step's and the unit's
    // texts (unit: current language, input-definition format, parseable
    // number template).
    virtual bool StepIsOne() const;
    virtual QString StepText() const;
    virtual QString UnitText() const;
    // A real horizon's axis and its first and last elements (seconds or
    // months); the empty real when absent.
    virtual TimeBase Base() const;
    virtual XkReal FirstReal() const;
    virtual XkReal LastReal() const;
    // "start future" gets the text through the undo manager; "horizon"
    // gets it as its definition (unparsed: parsed at the end of the change).
    virtual void SetStartFutureText(const QString& text);
    virtual void SetHorizonText(const QString& text, bool unparsed);
    // Every variable rolls to the new horizon: the others first, then those
    // inside scenarios (except those a type change already handled).
    virtual void RollVariables(const XkValue& start, const XkValue& boundary, const XkValue& end, bool clearBefore,
        bool clearAfter, bool copyLastElement);
    // The time objects leave the scenarios ("stop time", "start future",
    // "start time", "horizon", "globals").
    virtual void RollScenarios();
};

// Tables and charts that show model values.
class XkModelAccessorsSeam
{
public:
    virtual ~XkModelAccessorsSeam();
    virtual bool HasChangedAccessors() const;
    virtual void NotifyChangedAccessors();
    virtual void PerformDelayedUpdates();
    virtual void ClearChangedAccessors();
    // The missing-default-variable check of the scenario accessors.
    virtual void LookForMissingDefaultVariables();
    // An accessor whose structural change ends with the model's change,
    // and one that leaves the record before it is destroyed.
    virtual void RegisterChangedAccessor(XkAccessor& accessor);
    virtual void UnregisterChangedAccessor(XkAccessor& accessor);
};

// The model's script engine (one per model, made on first use).
class XkModelScriptEngine
{
public:
    virtual ~XkModelScriptEngine();
    // Aborts the running evaluation with a script error carrying the
    // message; every later call fails the same way until Resume. Called
    // from any thread, without the model's mutex.
    virtual void Interrupt(const QString& message) = 0;
    virtual void Resume() = 0;
    // Deletes the engine on its own thread.
    virtual void DeleteLater() = 0;
};

// The steps that create the predefined objects, in the order the model runs
// them; a step without a registry creates nothing. Like the seams below,
// the steps are written only by the kernel's start-up, which every model's
// construction passes first (its once-flag orders the writes before every
// model's reads), and by a test that replaces a step while no other thread
// makes a model; models on any number of threads only read them.
struct XkPredefinedRegistry
{
    enum Step
    {
        Submodels,
        Functions,
        Keywords,
        Diagrams,
        Units,
        Variables,
        Types,
        VariablesAfterTypes,
        Elements,
        Components,
        StepCount
    };
    // Steps from Diagrams on run only for a model with all objects.
    static constexpr int c_FirstStepOfFullModel = Diagrams;
    static std::array<std::function<void(XkModel&)>, StepCount> c_Steps;
};

// The kernel's start-up: fills the registries of the predefined objects
// and sets the seams every new model gets. It runs once per process, on
// whichever thread comes first (later calls return at once); every model's
// construction runs it before anything else, so a program may call it
// earlier but never has to. Defined above every area it registers.
void XkKernelStartUp();

// The seams of one model. A test may replace one of a model's seams with a
// fake after the model is built (model.Seams().Horizon = ...); the fake
// lives as long as the model.
class XkModelSeams
{
public:
    XkModelSeams();
    ~XkModelSeams();

    std::unique_ptr<XkModelArchiveSeam> Archive;
    std::unique_ptr<XkModelGameSeam> Game;
    std::unique_ptr<XkModelHorizonSeam> Horizon;
    std::unique_ptr<XkModelVariablesSeam> Variables;
    std::unique_ptr<XkModelAccessorsSeam> Accessors;

    // Installs the layers' seams on a new model (run by its constructor).
    static std::function<void(XkModel&)> c_Install;
    // Sets a component's role selection without undo (applied after
    // loading).
    static std::function<void(XkNamedObject& component, XkSerializable& selection)> c_SetRoleSelection;
    // Whether an external-data connection uses the object (such objects are
    // named in the question before they are deleted).
    static std::function<bool(const XkNamedObject& object)> c_UsedByExternalData;
    // Makes a model's script engine.
    static std::function<XkModelScriptEngine*(XkModel&)> c_CreateScriptEngine;
};
