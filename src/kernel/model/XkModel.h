// XkModel: the model behind one open document - its symbol table, the change
// transaction with its queued object lists and end-of-change passes, the
// error records, and the services other layers reach through narrow
// interfaces.
#pragma once

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkPtr.h"
#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "kernel/model/XkDocumentation.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModelCurrencyServices.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include "foundation/XkThreadHandOver.h"
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class QDate;
class XkAccessor;
class XkAnalysisOptions;
class XkElementDirectory;
class XkEvaluator;
class XkIntegrator;
class XkLinkInfo;
class XkLocaleInfo;
class XkRefreshTimer;
class XkSchema;
class XkTags;
class XkModelOwner;
class XkNamedObject;
class XkTotals;
class XkTypeClientNotification;

// The nine queues of the change transaction. An object is in at most one.
enum XkObjectListIdx
{
    CollectiveDestructionList = 0,
    LaterDestructionList = 1,
    LaterScenarioDestructionList = 2,
    ParsingList = 3,
    CloningList = 4,
    CompilationList = 5,
    RecompilationList = 6,
    DefinitionPropertyCheckList = 7,
    BreakingList = 8,
    ObjectListCount = 9
};

// The model's recursive mutex. It builds on the standard library's, whose
// locking the thread sanitizer follows (Qt's own mutexes lock out of line in
// a library the sanitizer does not see). QMutexLocker takes it. It knows how
// often the thread that holds it has locked it, so that a hand-over to other
// threads (Released) frees it whatever the depth its caller reached.
class XkModelMutex
{
public:
    void lock()
    {
        m_Mutex.lock();
        Acquired();
    }
    void unlock()
    {
        if (--m_Depth == 0)
            m_Holder.store(std::thread::id(), std::memory_order_relaxed);
        m_Mutex.unlock();
    }
    bool tryLock() { return try_lock(); }
    bool try_lock()
    {
        if (!m_Mutex.try_lock())
            return false;
        Acquired();
        return true;
    }
    // How often the calling thread holds the mutex (0 when it does not).
    int HeldByThisThread() const
    {
        return m_Holder.load(std::memory_order_relaxed) == std::this_thread::get_id() ? m_Depth : 0;
    }

    // For its scope the mutex is free for other threads: every level the
    // calling thread held is released, and taken again on every way out.
    class Released
    {
    public:
        explicit Released(XkModelMutex& mutex)
            : m_Mutex(mutex)
            , m_Levels(mutex.HeldByThisThread())
        {
            for (int level = 0; level < m_Levels; ++level)
                m_Mutex.unlock();
        }
        ~Released()
        {
            for (int level = 0; level < m_Levels; ++level)
                m_Mutex.lock();
        }
        Released(const Released&) = delete;
        Released& operator=(const Released&) = delete;

    private:
        XkModelMutex& m_Mutex;
        const int m_Levels;
    };

private:
    void Acquired()
    {
        if (m_Depth++ == 0)
            m_Holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }

    std::recursive_mutex m_Mutex;
    // Written only by the holder while it holds the mutex; another thread
    // reads a holder id other than its own and never looks at the depth.
    std::atomic<std::thread::id> m_Holder;
    int m_Depth = 0;
};

// The authors known to a model; entry 0 is the empty name.
class XkUserList
{
public:
    XkUserList();
    // The index of the name, appended when absent (exact comparison).
    int Acquire(const QString& name);
    void SetCurrent(const QString& name, const QString& organisation);
    int Current() const { return m_Current; }
    const QStringList& Names() const { return m_Names; }
    const QString& Organisation() const { return m_Organisation; }

private:
    QStringList m_Names;
    int m_Current = 0;
    QString m_Organisation;
};

class XkModel : public XkModelCurrencyServices, public XkModelServices
{
public:
    // The model's messages, translated in its context.
    static QString Tr(const char* text);

    // -- The model part's tags and grammar (XkModelPartTags.cpp, XkModelPartSchema.cpp)
    // The namespace of the model part and the XLink namespace.
    static constexpr const char* c_ModelNamespace = "https://www.korvella.com/dataflowml.model";
    static constexpr const char* c_XlinkNamespace = "http://www.w3.org/1999/xlink";
    // Enters every element, attribute and list of the model part into a
    // document's registry, then the conditional formats' and the external
    // data models' tags.
    static void Register(XkTags& tags);
    // Describes the model part's grammar: namespaces, the model element, its
    // languages and authors, then the settings and the named objects.
    static void FillSchema(XkSchema& schema, const XkTags& tags);
    // "m:Properties" and its five settings elements.
    static void FillProperties(XkSchema& schema, const XkTags& tags);
    // The named objects and everything inside them, "m:Submodel" to "m:Link".
    static void FillNamedObjects(XkSchema& schema, const XkTags& tags);
    // The data schema holds nothing of the model.
    static void FillDataSchema(XkSchema& schema, const XkTags& tags);

    // The memory over simulated time of one call of a function with memory,
    // and the set of all of them (kernel/compiler/XkSpecialStock.h).
    class SpecialStock;
    class SpecialStocks;

    using enum XkObjectListIdx;

    // What the current change has done; evaluated when it ends.
    enum ChangeFlagId
    {
        ImplicitDimensionsChanged,
        Created,
        DefinitionsRefreshed,
        Destroyed,
        RestartEvaluation,
        CheckValueBoundsRequested,
        InstructionsChanged,
        ParentChanged,
        EvaluationStructureChanged,
        ProbesChanged,
        NameChanged,
        NamesToCheck,
        TextChanged,
        // A compile stored a constant's value directly: only the values
        // derived from it need computing again.
        ConstantChanged,
        // A component's role selection changed.
        RolesChanged,
        // The evaluator assembled its code again; the owner hears of it
        // when the change ends.
        CodeRebuilt,
        ChangeFlagCount
    };

    // A scoped change: begins in the constructor and ends in the
    // destructor, directly or as undo units of the current transaction.
    class LocalChange : public XkModelChange
    {
    public:
        LocalChange(XkModel& model, bool wizardsSuppressed = false, bool undoable = false, bool thirdFlag = false);
        LocalChange(XkUndoManager& manager, XkModel& model, bool wizardsSuppressed = false, bool undoable = false,
            bool thirdFlag = false);
        // Ends the change; errors of the passes are written to the debug
        // output only, since nothing may leave a destructor.
        ~LocalChange() override;
        LocalChange(const LocalChange&) = delete;
        LocalChange& operator=(const LocalChange&) = delete;

        // Ends the change now, letting errors of the passes through.
        void End() override;
        // Runs the end-of-change work in the middle of a long change and
        // opens the change again.
        void ApplyIntermediateChanges();

    private:
        XkModel& m_Model;
        XkUndoManager& m_Manager;
        bool m_WizardsSuppressed;
        bool m_Undoable;
        bool m_ThirdFlag;
        bool m_Ended = false;
    };

    // The undo units of a change's beginning and end; each records the other
    // as its inverse, so that undo and redo run the passes once.
    class BeginChangeCommand : public XkUndoUnit
    {
    public:
        BeginChangeCommand(XkModel& model, bool wizardsSuppressed, bool thirdFlag);
        void Do(XkUndoManager& manager) override;
        bool HelperUnit() const override;

    private:
        XkModel& m_Model;
        bool m_WizardsSuppressed;
        bool m_ThirdFlag;
    };
    class EndChangeCommand : public XkUndoUnit
    {
    public:
        EndChangeCommand(XkModel& model, bool wizardsSuppressed, bool thirdFlag);
        void Do(XkUndoManager& manager) override;
        bool HelperUnit() const override;

    private:
        XkModel& m_Model;
        bool m_WizardsSuppressed;
        bool m_ThirdFlag;
    };
    // Raises the implicit-dimensions-changed flag; records no inverse.
    class SetImplicitDimensionChangeCommand : public XkUndoUnit
    {
    public:
        explicit SetImplicitDimensionChangeCommand(XkModel& model);
        void Do(XkUndoManager& manager) override;

    private:
        XkModel& m_Model;
    };

    // Parks the evaluator for the length of a scope (user-interface thread
    // only): the evaluator notices it at its next yield, pause or tempo
    // wait. Guards nest; the end of the outermost one wakes the evaluator
    // when it parked.
    class LocalSuspendEvaluator
    {
    public:
        explicit LocalSuspendEvaluator(XkModel& model);
        ~LocalSuspendEvaluator();
        LocalSuspendEvaluator(const LocalSuspendEvaluator&) = delete;
        LocalSuspendEvaluator& operator=(const LocalSuspendEvaluator&) = delete;

    private:
        XkModel& m_Model;
    };

    // A value listener of a text document; told after every refill of the
    // values shown.
    class ValueSink
    {
    public:
        ValueSink() = default;
        virtual ~ValueSink();
        ValueSink(const ValueSink&) = delete;
        ValueSink& operator=(const ValueSink&) = delete;
        virtual void OnValuesUpdated() = 0;
        // Inserts the sink at the front of the list; Unregister leaves it
        // (nothing when not registered).
        void Register(ValueSink*& head);
        void Unregister();
        bool Registered() const { return m_pBack != nullptr; }
        ValueSink* Next() const { return m_pNext; }

    private:
        ValueSink** m_pBack = nullptr;
        ValueSink* m_pNext = nullptr;
    };
    class ValueSinks
    {
    public:
        void FireOnValuesUpdated();
        ValueSink* Head = nullptr;
    };

    // Undo units of the analysis settings.
    class SetIntegratorIndexCommmand : public XkUndoUnit
    {
    public:
        SetIntegratorIndexCommmand(XkModel& model, int index);
        void Do(XkUndoManager& manager) override;

    private:
        XkModel& m_Model;
        int m_Index;
    };
    class SetAnalysisOptionsCommand;
    enum DocumentHorizonAdjustment : qint32
    {
        NoHorizonAdjustment = 0,
        StartAtCurrentYear = 1,
        StartAtCurrentMonth = 2,
        StartAtCurrentDate = 3,
    };
    class SetNewDocumentHorizonAdjustmentCommand : public XkUndoUnit
    {
    public:
        SetNewDocumentHorizonAdjustmentCommand(XkModel& model, DocumentHorizonAdjustment adjustment);
        void Do(XkUndoManager& manager) override;

    private:
        XkModel& m_Model;
        DocumentHorizonAdjustment m_Adjustment;
    };

    // The state of a change below is kept per thread: each thread that holds
    // a model's change has its own copy, so two models change and compile on
    // two threads at once.
    // The model whose outermost change (or storing or copying) is in
    // progress on this thread.
    static thread_local XkModel* c_pCurrentlyChangingModel;
    // The load context of the passes in progress.
    static thread_local XkDeserializeContext* c_pCurrentContext;
    // Variables that handled a type change in this change.
    static thread_local QSet<XkNamedObject*> c_HandledTypeChange;
    // Delay functions compile their first part only, except in the second
    // compile phase of the end of a change.
    static thread_local bool c_CompileFirstPartOfDelaysOnly;
    // Set while a definition editor sets a definition: unused unknown objects
    // are then kept.
    static thread_local bool c_InsideSetDefinition;
    // Units that must run after the objects of a destruction pass have gone.
    static thread_local QVector<XkPtr<XkUndoUnit>> s_PostponedDo;
    // The maker's support address named in the report of a fault.
    static const QString c_SupportAddress;
    // Set during a forecast roll, with whether the roll updates scenarios.
    static thread_local bool c_RollingForecast;
    static thread_local bool c_UpdateScenarios;

    // A model of a document: starts the kernel when it has not started yet,
    // creates the predefined objects (all of them when createAll, else only
    // what a stored document never holds) and returns inside an open change.
    XkModel(XkModelOwner& owner, XkElementDirectory& directory, bool createAll);
    // A model of a document without any predefined object, returning inside
    // an open change like the others: for tests of one area that bring
    // their own stand-ins of the predefined objects they need.
    struct NoPredefinedObjects
    { };
    XkModel(XkModelOwner& owner, XkElementDirectory& directory, NoPredefinedObjects);
    // A model without a document, for the settings and tables that lower
    // layers read: no predefined objects, outside any change.
    XkModel();
    XkModel(const XkModel&) = delete;
    XkModel& operator=(const XkModel&) = delete;
    ~XkModel() override;

    // Completes a new model and ends the change the constructor opened.
    void WhenCreated(const XkLocale& language);
    // After a model part was read: the creation steps from the diagrams to
    // the built-in elements run again, reading the part's store version as
    // the loading version, so that what the part lacks is created and older
    // stored predefined objects are brought up to date.
    void CreatePredefinedObjectsAfterLoading(int storeVersion);
    // Completes a model built for loading once the stored document has been
    // read into it: the predefined objects the document lacked (unless it
    // was read as an external library document), the shared tokens and the
    // built-in time types; then the change the constructor opened ends.
    void EndLoading(int storeVersion, bool external = false);
    // The names of the predefined objects from and to the built-in names
    // files of the model's languages.
    void LoadBuiltInNames();
    void StoreBuiltInNames() const;
    bool CanSetParent(QSet<XkNamedObject*>& objects, XkNamedObject* newParent, QString& reason) const;
    // Stops everything that runs on other threads; the model then only
    // serves its destruction.
    void PrepareToDie();
    bool IsClosing() const { return m_Closing.load(std::memory_order_acquire); }
    bool UnderConstruction() const { return m_UnderConstruction; }

    void SetCurrentUser(const QString& name, const QString& organisation);
    // Made on first use and kept for the model's life: the compiled calls
    // of script functions hold their evaluator functions in it.
    XkModelScriptEngine& ScriptEngine();
    // A model built for loading is complete.
    void SetUnderConstruction(bool on) { m_UnderConstruction = on; }
    int AcquireUnitID(int id);
    void RegisterUnitID(int id);
    int NextUnitId() const { return m_NextUnitId; }
    void OnStockAddedOrRemoved(bool added) { m_StockCount += added ? 1 : -1; }
    int StockCount() const { return m_StockCount; }
    int CurrentUserIndex() const { return m_Users.Current(); }
    // A new unknown object (no names, announced).
    XkNamedObject* CreateUnknown();
    // Deletes the unknown objects nothing uses.
    void DeleteUnusedUnknownObjects();
    // A new currency unit under the parent, through an undoable create
    // command: its code as its short name in the neutral language, its
    // definition 'currency "CODE"', and the names of the currency in English
    // and in the model's languages whose locales carry it.
    XkNamedObject* CreateCurrency(XkNamedObject& parent, const QString& code);
    // Scenario variables whose archive follows every computed step.
    void RemoveArchivedVariableToUpdate(XkNamedObject* variable) { m_ArchivedVariablesToUpdate.remove(variable); }
    void AddArchivedVariableToUpdate(XkNamedObject* variable) { m_ArchivedVariablesToUpdate.insert(variable); }
    // A new element id for an object of this model.
    quint32 GetElementId(XkSerializable& object);

    // --- The change transaction.
    void BeginChange();
    void EndChange(bool wizardsSuppressed);
    int ChangeDepth() const { return m_ChangeDepth; }
    void PerformPendingChanges(XkUndoManager& manager);
    void PerformObjectListActions();
    void Recompile();
    bool ChangeFlag(ChangeFlagId flag) const { return m_ChangeFlags[flag]; }
    void SetChangeFlag(ChangeFlagId flag, bool on = true) { m_ChangeFlags[flag] = on; }
    void TriggerSecondCompilePhase() { m_SecondCompilePhaseRequest = true; }
    // "ShareCode": the elements of a simple array share one compiled code
    // (off: every element compiles its own).
    bool ShareCode() const { return m_ShareCode; }
    void SetShareCode(bool on) { m_ShareCode = on; }
    // Raised around internal rebuilds: objects skip the follow-up work of a
    // user's edit.
    void RaiseInternalOperation() { ++m_InternalOperationDepth; }
    void LowerInternalOperation() { --m_InternalOperationDepth; }
    int InternalOperationDepth() const { return m_InternalOperationDepth; }

    // --- The object lists.
    void RegisterInObjectList(XkObjectListIdx index, XkNamedObject& object);
    void UnregisterFromObjectLists(XkNamedObject& object);
    void RegisterForParsing(XkNamedObject& object);
    void RegisterForCloning(XkNamedObject& object);
    void RegisterForCompilation(XkNamedObject& object);
    void RegisterForRecompilation(XkNamedObject& object);
    void RegisterForBreaking(XkNamedObject& object);
    void RegisterForDefinitionPropertyCheck(XkNamedObject& object);
    void RegisterForCollectiveDestruction(XkNamedObject& object);
    void RegisterForLaterDestruction(XkNamedObject& object);
    // Moves the chain from head to last to the front of a list.
    void AppendObjectList(XkNamedObject*& head, XkNamedObject* last, XkObjectListIdx index);
    void ClearObjectLists();
    void ClearObjectList(XkNamedObject*& head);
    XkNamedObject* ObjectListHead(XkObjectListIdx index) const { return m_ObjectLists[index]; }
    int ObjectListSize(XkObjectListIdx index) const;
    int CompileDepth() const { return m_CompileDepth; }

    // --- The passes.
    void PerformDestruction();
    void PerformDestructionOfScenarioObjects();
    void RemovePersistantValuesUsingDyingTerms();
    void PerformDeserialize(XkDeserializeContext& context);
    void PerformParsing();
    void PerformCloning();
    void PerformCompilation();
    // The component-function instances no definition calls any more (and
    // that wait in no object list), with all their descendants.
    QSet<XkNamedObject*> CollectUnusedComponentFunctions() const;
    // Sets the text on the object's definition once it is compiled.
    void SetTextCloneLater(XkNamedObject& object, const QString& text);
    bool HasTextCloneLater(const XkNamedObject& object) const;
    // Drops a dying object's pending text; true when it had one.
    bool RemoveTextCloneLater(const XkNamedObject& object);
    void SetRoleSelectionLater(XkNamedObject& component, quint32 storedId);
    void ClearArchivedDefinitionLater(XkNamedObject& object) { m_ClearArchivedDefinitionLater.append(&object); }
    // Queues a language to be released when the change ends.
    void ReleaseLanguageLater(XkLocaleInfo* language) { m_LanguagesToRelease.append(language); }

    // --- Errors and value bounds.
    XkErrorInfo& ErrorInfo() { return m_ErrorInfo; }
    const XkErrorInfo& ErrorInfo() const { return m_ErrorInfo; }
    void CheckValueBounds(bool force);
    int DomainCheckMode() const { return m_DomainCheckMode; }
    void SetDomainCheckMode(int mode) { m_DomainCheckMode = mode; }
    bool ValueDomainErrorsPresent() const { return m_ValueDomainErrorsPresent; }
    void SetValueDomainReportMark(bool on) { m_ValueDomainReportMark = on; }
    void InvalidateValueBoundLists() { m_ValueBoundListsStale = true; }

    // --- The evaluator and its refresh timer.
    XkEvaluator& Evaluator() const { return *m_Evaluator; }
    XkIntegrator& Integrator() const;
    XkRefreshTimer& RefreshTimer() const { return *m_RefreshTimer; }
    // Starts the evaluator thread and the refresh timer (once, by the
    // document after the model is created).
    void StartEvaluator();
    // The evaluator parks while a suspension is in force (evaluator thread,
    // mutex released).
    void CheckSuspendEvaluator();
    int SuspensionCount() const { return m_SuspensionCount.load(); }
    bool EvaluatorSuspended() const { return m_EvaluatorSuspended.load() != 0; }
    // Whether yielding is blocked now.
    bool BlockYield() const;
    bool MustRunAnalysis() const { return m_MustRunAnalysis.load(); }
    void SetMustRunAnalysis();
    // A type is about to change: the symbol table's variables and types
    // follow it, then the game engine.
    void OnTypeChanging(XkTypeClientNotification& notification);
    void ClearMustRunAnalysis() { m_MustRunAnalysis.store(false); }
    // The archive feeder refills only when allowed while the evaluator
    // yields.
    bool FeederAllowed() const { return m_FeederAllowed.load(); }
    void SetFeederAllowed(bool on) { m_FeederAllowed.store(on); }
    bool EvaluatorYielding() const { return m_EvaluatorYielding.load(); }
    void SetEvaluatorYielding(bool on) { m_EvaluatorYielding.store(on); }
    void RequestFullValueBoundsCheck() { m_FullValueBoundsCheck = true; }
    bool FullValueBoundsCheckRequested() const { return m_FullValueBoundsCheck; }

    // --- Implicit dimensions and code assembly.
    // Every variable decides again whether it is treated as a flow.
    void DetermineFlows();
    // Adds the chunks of the probes, the variables and the special stocks
    // in the order the integrator's dependency sort needs.
    void BuildCode(XkIntegrator& integrator);
    // Variables whose archive follows every computed step.
    void UpdateArchivedVariables();

    // --- Simulation control (user-interface thread; each takes the mutex).
    void Start();
    void Stop();
    void ForwardStep();
    void ReverseStep();
    void Reset();
    void GoToStep(int step);
    void SetIntegratorIndex(int index);
    void SetIntegratorIndex(XkUndoManager& manager, int index);
    int IntegratorIndex() const;
    void SetTempo(unsigned milliseconds);
    unsigned Tempo();
    void BeginDragEdit(XkNamedObject& variable);
    void EndDragEdit(XkNamedObject& variable);
    bool HasInteractiveInput() const { return m_InteractiveInput; }
    void SetSetInteractiveInput() { m_InteractiveInput = true; }
    void ClearInteractiveInput(bool apply);
    // Asks whether values changed during the analysis go into the
    // definitions; true when no interactive input remains.
    bool ClearInteractiveInputIfUserPermits(bool withCancel);
    const XkNamedObject* ReferenceScenario() const { return m_ReferenceScenario; }
    bool ReferenceFollowsActive() const { return m_ReferenceFollowsActive; }
    void SetReferenceScenario(const XkNamedObject* scenario);
    void SetReferenceScenario(const XkNamedObject* scenario, bool followsActive);
    XkNamedObject* ActiveScenarioPtr() const;
    bool HasScenarios() const;
    void PaintDiagram();
    // Blocks the calling thread (never the user-interface thread) until the
    // user interface has painted.
    void WaitDiagramPainted();
    void DiagramPainted();
    void UpdateTextDocumentValues();
    ValueSinks& GetValueSinks() { return m_ValueSinks; }
    // Called with the mutex held; frees it around the trigger.
    void TriggerFeeder(bool force, bool waitPainted);
    void TriggerArchiveFeeder(bool force, bool waitPainted);
    // The accessors whose structural change ends with the model's change
    // (nothing while the model closes).
    void RegisterChangedAccessor(XkAccessor& accessor);
    void UnregisterChangedAccessor(XkAccessor& accessor);
    void CopyCompleteValuesToArchive();
    void CopyStaticValuesFromArchive(bool flag);
    void FireSimulationEnable(bool enabled);
    void FireSimulationDisable();
    void FireSimulationValid(bool valid);

    // --- Analysis options.
    void GetAnalysisOptions(XkAnalysisOptions& options) const;
    XkAnalysisOptions CurrentAnalysisOptions() const;
    void SetAnalysisOptions(const XkAnalysisOptions& options);
    void RawSetAnalysisOptions(const XkAnalysisOptions& options);

    // --- Rolling forecasts and the new-document horizon.
    bool RollScenarios() const { return m_RollScenarios; }
    void SetRollScenarios(bool on) { m_RollScenarios = on; }
    bool CanRollForecast(int& first, int& current, int& last) const;
    void RollForecast(int first, int current, int last, bool clearBefore, bool clearAfter, bool copyLastElement);
    DocumentHorizonAdjustment NewDocumentHorizonAdjustment() const { return m_HorizonAdjustment; }
    void SetNewDocumentHorizonAdjustment(DocumentHorizonAdjustment adjustment);
    void RawSetNewDocumentHorizonAdjustment(DocumentHorizonAdjustment adjustment) { m_HorizonAdjustment = adjustment; }
    void UpdateNewDocumentHorizon();
    // The same as of a given day.
    void UpdateNewDocumentHorizon(const QDate& today);
    // "start to end", with " step " and the step for an integer horizon of a
    // step other than 1, or with " step " and the unit for a real one.
    static QString HorizonDefinitionText(const QString& start, const QString& end, int family, bool stepIsOne,
        const QString& stepText, const QString& unitText);
    void GetObjectHistoryRanges(unsigned& createdFrom, unsigned& createdTo, unsigned& modifiedFrom,
        unsigned& modifiedTo, unsigned& reviewedFrom, unsigned& reviewedTo) const;

    // --- Saving in older store versions (XkSaveVersion.cpp). Whether the
    // model can be written in the store version; when not, the reason the
    // user sees. Changes nothing.
    bool CanSaveTo(unsigned version, QString& reason) const;

    // --- Causal-link properties (XkLinkInfo.cpp).
    bool CanSetLinkPolarity(const XkNamedObject& tail, const XkNamedObject& head) const;
    int AutoLinkPolarity(const XkNamedObject& tail, const XkNamedObject& head) const;
    int GetLinkPolarity(const XkNamedObject& tail, const XkNamedObject& head) const;
    unsigned int GetLinkWeight(const XkNamedObject& tail, const XkNamedObject& head) const;
    void SetLinkPolarity(const XkNamedObject& tail, const XkNamedObject& head, int polarity);
    void SetLinkWeight(const XkNamedObject& tail, const XkNamedObject& head, unsigned int weight);
    static unsigned int DefaultLinkWeight() { return 2; }
    XkLinkInfo* LinkProperties() { return m_LinkInfo.get(); }
    const XkLinkInfo* LinkProperties() const { return m_LinkInfo.get(); }

    // --- Members other layers reach.
    XkModelOwner& Owner() const { return *m_Owner; }
    XkUndoManager& UndoManager() const { return *m_UndoManager; }
    XkModelMutex& Mutex() { return m_Mutex; }
    XkSymbolTable& SymbolTable() { return m_SymbolTable; }
    const XkSymbolTable& SymbolTable() const { return m_SymbolTable; }
    XkModelSeams& Seams() { return m_Seams; }
    // The registry of consolidated totals (made with the model).
    XkTotals& Totals() const { return *m_Totals; }
    XkUserList& Users() { return m_Users; }
    XkElementDirectory& ElementDirectory() const { return *m_ElementDirectory; }
    // The objects' descriptions, design notes and scenario descriptions.
    XkDocumentationMap& DocumentationMap(XkDocumentationId id) { return m_DocumentationMaps[std::size_t(id)]; }
    const XkDocumentationMap& DocumentationMap(XkDocumentationId id) const
    {
        return m_DocumentationMaps[std::size_t(id)];
    }
    XkDeserializeContext& LoadContext() { return m_LoadContext; }
    XkSemaphore& DiagramPaintedSemaphore() { return m_DiagramPainted; }
    bool NameChangeNotificationsOff() const { return m_NameChangeNotificationsOff; }
    void SetNameChangeNotificationsOff(bool off) { m_NameChangeNotificationsOff = off; }

    // "Naming of numerical intervals with step of one": from-to, from-and-up
    // or ordinal.
    XkIntervalNaming IntervalNamingStepOne() const { return m_IntervalNamingStepOne; }
    void SetIntervalNamingStepOne(XkIntervalNaming naming) { m_IntervalNamingStepOne = naming; }
    // "Naming of numerical intervals with step different from one": from-to
    // or from-and-up.
    XkIntervalNaming IntervalNamingOtherSteps() const { return m_IntervalNamingOtherSteps; }
    void SetIntervalNamingOtherSteps(XkIntervalNaming naming) { m_IntervalNamingOtherSteps = naming; }
    // The model's current language; null while it has none.
    const XkLocaleInfo* Language() const { return m_Language; }
    void SetLanguage(const XkLocaleInfo* language) { m_Language = language; }

    // --- XkModelCurrencyServices.
    bool ExchangeRateDefinitionDirty() const override;
    bool ExchangeRateHasValue() const override;
    XkValue ExchangeRateValue() const override;
    bool TimeVariableReady() const override;
    const XkType* HorizonType() const override;
    int CurrentSimulationStep() const override;
    int SimulationStepCount() const override;
    void TriggerCurrencyWizard() override;
    bool CurrencyWizardRequested() const { return m_CurrencyWizardRequest; }

    // --- XkModelServices.
    std::unique_ptr<XkModelChange> OpenLocalChange(bool endFlag, bool recorded, bool thirdFlag) override;
    void LinkInput(quint32 objectId, quint32 sourceId) override;

private:
    class DetachedOwner;
    // Starts the kernel before any member is built.
    struct KernelStarted
    {
        KernelStarted();
    };

    // Without predefined objects for a model of no document.
    void Construct(bool createAll, bool predefinedObjects = true);
    // Stops the evaluator, the refresh timer and the feeder (mutex held
    // once by the caller; freed while waiting).
    void StopThreads();
    void CreatePredefinedObjects(bool createAll);
    // Steps of EndChange.
    bool NothingToProcess(bool wizardsSuppressed) const;
    void RunWizards(bool wizardsSuppressed);
    void RefreshBeforeWizard(bool rebuildImplicitDimensions);
    void FollowUpWizard(bool changed);
    bool Notify(bool errorStatusChanged);
    static XkNamedObject* LastOf(XkNamedObject* head);
    void Finish();
    void ShortEnd();
    void ReleaseQueuedLanguages();
    void UnlockAfterChange();
    void CallOwner(const std::function<void()>& call);
    void WakeFeeder();
    // Steps of the passes.
    void DeleteThroughTransaction(XkNamedObject& object);
    // Destroys the scenario objects registered for later destruction,
    // deepest first.
    void DestroyLaterScenarioObjects();
    void ExecuteInTransaction(const XkUndoUnit& unit);
    void AskAboutExternalData();
    void DeleteIndexObjectsWithoutDefinition();
    void RemoveUnusedUnknownObjects();
    void CircleSweeps();
    void SetTextsLater();
    // Takes the whole list and leaves it empty.
    QList<XkNamedObject*> TakeObjectList(XkObjectListIdx index);

    KernelStarted m_KernelStarted;
    std::unique_ptr<XkModelOwner> m_DetachedOwner;
    std::unique_ptr<XkElementDirectory> m_DetachedDirectory;

    QList<XkNamedObject*> m_ConstantBoundVariables;
    QList<XkNamedObject*> m_VaryingBoundVariables;
    bool m_ValueBoundListsStale = true;
    int m_ChangeDepth = 0;
    int m_StockCount = 0;
    std::array<bool, ChangeFlagCount> m_ChangeFlags {};
    bool m_ShareCode = true;
    std::array<XkNamedObject*, ObjectListCount> m_ObjectLists {};
    std::atomic<bool> m_Closing { false };
    bool m_UnderConstruction = false;
    XkModelOwner* m_Owner;
    XkUndoManager* m_UndoManager;
    XkModelMutex m_Mutex;
    XkModelSeams m_Seams;
    XkErrorInfo m_ErrorInfo;
    int m_InternalOperationDepth = 0;
    XkSemaphore m_DiagramPainted { 1 };
    int m_DomainCheckMode = 0;
    bool m_LastUsesCurrencies = false;
    bool m_LastHasSubmodels = false;
    bool m_LastHasComponents = false;
    bool m_CurrencyWizardRequest = false;
    bool m_SecondCompilePhaseRequest = false;
    bool m_ScenarioActivation = false;
    int m_NextUnitId = 0;
    int m_CompileDepth = 0;
    std::map<XkNamedObject*, QString> m_TextsToSetLater;
    QList<XkNamedObject*> m_ClearArchivedDefinitionLater;
    // Made on first use under the mutex; read without it by Stop.
    std::atomic<XkModelScriptEngine*> m_ScriptEngine { nullptr };
    QSet<XkNamedObject*> m_ArchivedVariablesToUpdate;
    QList<QPair<XkNamedObject*, quint32>> m_RoleSelectionsToApply;
    XkElementDirectory* m_ElementDirectory;
    QVector<XkLocaleInfo*> m_LanguagesToRelease;
    bool m_NameChangeNotificationsOff = false;
    XkUserList m_Users;
    bool m_ValueDomainReportMark = false;
    bool m_ValueDomainErrorsPresent = false;
    XkDeserializeContext m_LoadContext;
    XkIntervalNaming m_IntervalNamingStepOne = FromToNaming;
    XkIntervalNaming m_IntervalNamingOtherSteps = FromToNaming;
    const XkLocaleInfo* m_Language = nullptr;
    std::atomic<int> m_SuspensionCount { 0 };
    std::atomic<int> m_EvaluatorSuspended { 0 };
    std::atomic<bool> m_MustRunAnalysis { false };
    std::atomic<bool> m_FeederAllowed { false };
    std::atomic<bool> m_EvaluatorYielding { false };
    bool m_FullValueBoundsCheck = false;
    bool m_ThreadsStarted = false;
    QHash<XkNamedObject*, bool> m_DragEdits;
    bool m_InteractiveInput = false;
    const XkNamedObject* m_ReferenceScenario = nullptr;
    bool m_ReferenceFollowsActive = false;
    ValueSinks m_ValueSinks;
    bool m_RollScenarios = false;
    DocumentHorizonAdjustment m_HorizonAdjustment = StartAtCurrentYear;
    std::unique_ptr<XkEvaluator> m_Evaluator;
    std::unique_ptr<XkRefreshTimer> m_RefreshTimer;
    // Outlives the objects, whose sinks leave it when they go.
    std::unique_ptr<XkLinkInfo> m_LinkInfo;
    std::unique_ptr<XkTotals> m_Totals;
    // Outlive the objects, which take their documentation along.
    std::array<XkDocumentationMap, 3> m_DocumentationMaps { XkDocumentationMap(DescriptionId),
        XkDocumentationMap(DesignNoteId), XkDocumentationMap(ScenarioDescriptionId) };
    // Last, so that the objects it destroys still find every other member.
    XkSymbolTable m_SymbolTable;
};
