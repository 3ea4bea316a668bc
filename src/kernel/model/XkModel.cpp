// XkModel: construction, shut-down, the change transaction and the end of a
// change.
#include "kernel/model/XkModel.h"

#include "foundation/XkAppSettings.h"
#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "foundation/XkTransaction.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkCreateNamedObject.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkLinkInfo.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkRefreshTimer.h"
#include "kernel/model/XkUnknown.h"
#include "kernel/simulation/XkAnalysis.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/variables/XkTotals.h"

#include <QCoreApplication>
#include <QDebug>
#include <utility>

thread_local XkModel* XkModel::c_pCurrentlyChangingModel = nullptr;
thread_local XkDeserializeContext* XkModel::c_pCurrentContext = nullptr;
thread_local QSet<XkNamedObject*> XkModel::c_HandledTypeChange;
thread_local bool XkModel::c_CompileFirstPartOfDelaysOnly = true;
thread_local bool XkModel::c_InsideSetDefinition = false;
thread_local QVector<XkPtr<XkUndoUnit>> XkModel::s_PostponedDo;
const QString XkModel::c_SupportAddress = QStringLiteral("support@zarn.example");
thread_local bool XkModel::c_RollingForecast = false;
thread_local bool XkModel::c_UpdateScenarios = false;

QString XkModel::Tr(const char* text)
{
    return QCoreApplication::translate("XkModel", text);
}

namespace {
// Set by every nested end of a change; the outermost end reads it to learn
// that a listener changed the model again while it was told.
thread_local bool s_NestedEndSeen = false;

// Raises a counter for a scope, also when an exception leaves it.
class ScopedRaise
{
public:
    explicit ScopedRaise(int& counter)
        : m_Counter(counter)
    {
        ++m_Counter;
    }
    ~ScopedRaise() { --m_Counter; }
    ScopedRaise(const ScopedRaise&) = delete;
    ScopedRaise& operator=(const ScopedRaise&) = delete;

private:
    int& m_Counter;
};
} // namespace

// The owner of a model without a document: an undo history of its own that
// records nothing, and the neutral answers of every callback.
class XkModel::DetachedOwner : public XkModelOwner
{
public:
    DetachedOwner()
        : m_Manager(m_Window, nullptr)
    {
        m_Manager.Enable(false);
    }
    XkUndoManager& UndoManager() override { return m_Manager; }

private:
    XkNullUndoWindow m_Window;
    XkUndoManager m_Manager;
};

// --- XkUserList --------------------------------------------------------------

XkUserList::XkUserList()
    : m_Names { QString() }
{ }

int XkUserList::Acquire(const QString& name)
{
    const int index = int(m_Names.indexOf(name));
    if (index >= 0)
        return index;
    m_Names.append(name);
    return int(m_Names.size()) - 1;
}

void XkUserList::SetCurrent(const QString& name, const QString& organisation)
{
    m_Current = Acquire(name);
    m_Organisation = organisation;
}

// --- Construction and shut-down ----------------------------------------------

XkModel::KernelStarted::KernelStarted()
{
    XkKernelStartUp();
}

XkModel::XkModel(XkModelOwner& owner, XkElementDirectory& directory, bool createAll)
    : m_UnderConstruction(!createAll)
    , m_Owner(&owner)
    , m_UndoManager(&owner.UndoManager())
    , m_ElementDirectory(&directory)
    , m_Evaluator(std::make_unique<XkEvaluator>(*this))
    , m_RefreshTimer(std::make_unique<XkRefreshTimer>(*this))
    , m_SymbolTable(*this)
{
    Construct(createAll);
}

XkModel::XkModel(XkModelOwner& owner, XkElementDirectory& directory, NoPredefinedObjects)
    : m_UnderConstruction(false)
    , m_Owner(&owner)
    , m_UndoManager(&owner.UndoManager())
    , m_ElementDirectory(&directory)
    , m_Evaluator(std::make_unique<XkEvaluator>(*this))
    , m_RefreshTimer(std::make_unique<XkRefreshTimer>(*this))
    , m_SymbolTable(*this)
{
    Construct(true, false);
}

XkModel::XkModel()
    : m_DetachedOwner(std::make_unique<DetachedOwner>())
    , m_DetachedDirectory(std::make_unique<XkElementDirectory>())
    , m_Owner(m_DetachedOwner.get())
    , m_UndoManager(&m_DetachedOwner->UndoManager())
    , m_ElementDirectory(m_DetachedDirectory.get())
    , m_Evaluator(std::make_unique<XkEvaluator>(*this))
    , m_RefreshTimer(std::make_unique<XkRefreshTimer>(*this))
{
    Construct(false, false);
    EndChange(true);
}

void XkModel::Construct(bool createAll, bool predefinedObjects)
{
    m_LinkInfo = std::make_unique<XkLinkInfo>(*this);
    m_Totals = std::make_unique<XkTotals>(*this);
    m_LoadContext.SetUndoManager(*m_UndoManager);
    if (XkModelSeams::c_Install)
        XkModelSeams::c_Install(*this);
    c_pCurrentlyChangingModel = nullptr;
    m_DiagramPainted.acquire();
    BeginChange();
    try {
        if (predefinedObjects)
            CreatePredefinedObjects(createAll);
    } catch (...) {
        // The model never comes to life: leave no change and no lock behind.
        m_ChangeDepth = 0;
        c_pCurrentlyChangingModel = nullptr;
        m_Mutex.unlock();
        throw;
    }
}

void XkModel::CreatePredefinedObjects(bool createAll)
{
    ScopedRaise internal(m_InternalOperationDepth);
    const int stepCount = createAll ? XkPredefinedRegistry::StepCount : XkPredefinedRegistry::c_FirstStepOfFullModel;
    for (int step = 0; step < stepCount; ++step) {
        if (const auto& registry = XkPredefinedRegistry::c_Steps[step])
            registry(*this);
    }
}

void XkModel::CreatePredefinedObjectsAfterLoading(int storeVersion)
{
    LocalChange change(*this);
    {
        // The texts the steps set are parsed at the end of the change in
        // today's syntax: the part's version holds only while they run.
        struct LoadVersion
        {
            qint32 saved = XkSerializable::c_LoadVersion;
            ~LoadVersion() { XkSerializable::c_LoadVersion = saved; }
        } restore;
        XkSerializable::c_LoadVersion = storeVersion;
        ScopedRaise internal(m_InternalOperationDepth);
        for (int step = XkPredefinedRegistry::Diagrams; step <= XkPredefinedRegistry::Elements; ++step) {
            if (const auto& registry = XkPredefinedRegistry::c_Steps[step])
                registry(*this);
        }
    }
    change.End();
}

void XkModel::EndLoading(int storeVersion, bool external)
{
    if (!external)
        CreatePredefinedObjectsAfterLoading(storeVersion);
    m_SymbolTable.CreateTokenCache();
    m_SymbolTable.InitTimeTypes();
    EndChange(true);
    m_UnderConstruction = false;
}

XkModel::~XkModel()
{
    BeginChange();
    // The model only serves its destruction now: a model destroyed without
    // PrepareToDie runs no passes either, and leaves no thread running on a
    // freed model.
    if (!IsClosing()) {
        const bool threadsRunning = m_Evaluator->isRunning() || m_RefreshTimer->isRunning();
        ++m_InternalOperationDepth;
        m_Closing.store(true, std::memory_order_release);
        if (threadsRunning) {
            StopThreads();
        } else {
            // The archive's feeder starts with the model, not with the
            // evaluator.
            m_Seams.Archive->TerminateFeeder();
            const XkModelMutex::Released released(m_Mutex);
            m_Seams.Archive->WaitFeeder();
        }
    }
    m_ErrorInfo.Clear();
    ClearObjectLists();
    // Every named object goes with the model, the predefined ones included.
    m_SymbolTable.WhenDestroyed();
    ClearObjectLists();
    // After the objects: their compiled code holds functions of the engine.
    if (XkModelScriptEngine* engine = m_ScriptEngine.exchange(nullptr))
        engine->DeleteLater();
    try {
        EndChange(true);
    } catch (const XkException& error) {
        qDebug("~XkModel: %ls", qUtf16Printable(error.Message()));
    }
    // A model built for loading that was never completed still holds the
    // change its constructor opened.
    while (m_ChangeDepth > 0) {
        if (--m_ChangeDepth == 0)
            UnlockAfterChange();
    }
    ClearObjectLists();
}

void XkModel::WhenCreated(const XkLocale& language)
{
    m_SymbolTable.Locales().CompleteConstruction(language);
    // Every predefined object exists now: the shared tokens that name them
    // and the built-in time types. The predefined types and units are queued
    // for their first parse.
    m_SymbolTable.CreateTokenCache();
    m_SymbolTable.InitTimeTypes();
    m_SymbolTable.SetFunctionObjects();
    for (int id = 0; id < XkSymbolTable::c_PredefinedTypes; ++id) {
        if (XkNamedObject* type = m_SymbolTable.PredefinedType(id))
            RegisterForParsing(*type);
    }
    for (int id = 0; id < XkSymbolTable::c_PredefinedUnits; ++id) {
        if (XkNamedObject* unit = m_SymbolTable.PredefinedUnit(id))
            RegisterForParsing(*unit);
    }
    EndChange(true);
    m_UnderConstruction = false;
}

void XkModel::LoadBuiltInNames()
{
    LocalChange change(*this);
    m_SymbolTable.Locales().LoadBuiltInNames();
}

void XkModel::StoreBuiltInNames() const
{
    m_SymbolTable.Locales().StoreBuiltInNames();
}

bool XkModel::CanSetParent(QSet<XkNamedObject*>& objects, XkNamedObject* newParent, QString& reason) const
{
    return m_SymbolTable.CanSetParent(objects, newParent, reason);
}

void XkModel::PrepareToDie()
{
    // Callers may hold the model or not; the threads are stopped with every
    // level released either way.
    const std::lock_guard lock(m_Mutex);
    // The engine itself goes with the model, after the compiled code that
    // holds its functions.
    if (XkModelScriptEngine* engine = m_ScriptEngine.load())
        engine->Interrupt(XkModel::Tr("Model is closing"));
    ++m_InternalOperationDepth;
    m_Closing.store(true, std::memory_order_release);
    m_Seams.Accessors->ClearChangedAccessors();
    m_Seams.Archive->DestroyScenarios();
    StopThreads();
}

void XkModel::StopThreads()
{
    // Enough permits to free every thread that might wait.
    m_DiagramPainted.release(1000);
    m_Seams.Archive->TerminateFeeder();
    m_Evaluator->Terminate();
    m_RefreshTimer->Terminate();
    // The evaluator may wait for the user's answer to a value-domain report:
    // that question is answered with stop first, or the wait below would
    // never end.
    m_Owner->AbortPendingQuestions();
    // A thread blocked on the mutex must be able to run to its end.
    const XkModelMutex::Released released(m_Mutex);
    m_Seams.Archive->WaitFeeder();
    XkHandOver::Join(*m_RefreshTimer);
    XkHandOver::Join(*m_Evaluator);
}

void XkModel::SetCurrentUser(const QString& name, const QString& organisation)
{
    m_Users.SetCurrent(name, organisation);
}

XkModelScriptEngine& XkModel::ScriptEngine()
{
    if (!m_ScriptEngine.load()) {
        if (!XkModelSeams::c_CreateScriptEngine)
            throw XkSystemException(__LINE__, __FILE__, XkSystemException::InvalidCallDetail("ScriptEngine"));
        m_ScriptEngine.store(XkModelSeams::c_CreateScriptEngine(*this));
    }
    return *m_ScriptEngine.load();
}

int XkModel::AcquireUnitID(int id)
{
    if (id >= 0 && m_UndoManager->Mode() == XkUndoManager::Normal)
        return m_NextUnitId++;
    // Undo, redo and predefined base units keep their ids.
    if (id >= 0 && m_NextUnitId <= id)
        m_NextUnitId = id + 1;
    return id;
}

void XkModel::RegisterUnitID(int id)
{
    if (id >= m_NextUnitId)
        m_NextUnitId = id + 1;
}

// Through a create command, so that undo takes the object back and redo
// makes it again.
XkNamedObject* XkModel::CreateUnknown()
{
    XkSerializable* made = nullptr;
    ExecuteInTransaction(XkCreateCommand(&made,
        XkPtr<XkRCreator>(new XkNamedObject::RNamedObjectCreator(*this, nullptr, 0, -1)), XkUnknownObject::c_Tag));
    auto* unknown = dynamic_cast<XkNamedObject*>(made);
    if (!unknown)
        XK_INVALID_CALL(QStringLiteral("XkModel::CreateUnknown"));
    return unknown;
}

// Unknown objects belong to the model that made them. One that no term and
// no definition uses any more, or never did (a read that failed after the
// lexer made it), goes with the model; one still in use is left to its
// users' owner.
void XkModel::DeleteUnusedUnknownObjects()
{
    QList<XkNamedObject*> unused;
    for (XkNamedObject* object = m_SymbolTable.FirstOfKind(XkNamedObject::UnknownObject); object;
         object = object->NextOfKind()) {
        if (object->GetSinks().IsEmpty() && object->Definition().Sinks().isEmpty())
            unused.append(object);
    }
    // As a deletion does: out of the error records and the name indexes
    // first (the destructor gives the element id back).
    for (XkNamedObject* object : std::as_const(unused)) {
        object->PreDelete(true);
        delete object;
    }
}

quint32 XkModel::GetElementId(XkSerializable& object)
{
    return m_ElementDirectory->Alloc(object);
}

// --- The change transaction --------------------------------------------------

XkModel::LocalChange::LocalChange(XkModel& model, bool wizardsSuppressed, bool undoable, bool thirdFlag)
    : LocalChange(model.UndoManager(), model, wizardsSuppressed, undoable, thirdFlag)
{ }

XkModel::LocalChange::LocalChange(
    XkUndoManager& manager, XkModel& model, bool wizardsSuppressed, bool undoable, bool thirdFlag)
    : m_Model(model)
    , m_Manager(manager)
    , m_WizardsSuppressed(wizardsSuppressed)
    , m_Undoable(undoable)
    , m_ThirdFlag(thirdFlag)
{
    if (m_Undoable && m_Manager.CurrentTransaction())
        m_Manager.CurrentTransaction()->Execute(BeginChangeCommand(m_Model, m_WizardsSuppressed, m_ThirdFlag));
    else
        m_Model.BeginChange();
}

XkModel::LocalChange::~LocalChange()
{
    try {
        End();
    } catch (const XkException& error) {
        qDebug("LocalChange: %ls", qUtf16Printable(error.Message()));
    }
}

void XkModel::LocalChange::End()
{
    if (m_Ended)
        return;
    m_Ended = true;
    if (m_Undoable && m_Manager.CurrentTransaction())
        m_Manager.CurrentTransaction()->Execute(EndChangeCommand(m_Model, m_WizardsSuppressed, m_ThirdFlag));
    else
        m_Model.EndChange(m_WizardsSuppressed);
}

void XkModel::LocalChange::ApplyIntermediateChanges()
{
    XkTransaction* transaction = m_Undoable ? m_Manager.CurrentTransaction() : nullptr;
    if (transaction) {
        transaction->Execute(EndChangeCommand(m_Model, m_WizardsSuppressed, false));
        transaction->Execute(BeginChangeCommand(m_Model, m_WizardsSuppressed, false));
    } else {
        m_Model.EndChange(m_WizardsSuppressed);
        m_Model.BeginChange();
    }
}

XkModel::BeginChangeCommand::BeginChangeCommand(XkModel& model, bool wizardsSuppressed, bool thirdFlag)
    : m_Model(model)
    , m_WizardsSuppressed(wizardsSuppressed)
    , m_ThirdFlag(thirdFlag)
{ }

void XkModel::BeginChangeCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new EndChangeCommand(m_Model, true, m_ThirdFlag)));
    m_Model.BeginChange();
}

bool XkModel::BeginChangeCommand::HelperUnit() const
{
    return true;
}

XkModel::EndChangeCommand::EndChangeCommand(XkModel& model, bool wizardsSuppressed, bool thirdFlag)
    : m_Model(model)
    , m_WizardsSuppressed(wizardsSuppressed)
    , m_ThirdFlag(thirdFlag)
{ }

void XkModel::EndChangeCommand::Do(XkUndoManager& manager)
{
    m_Model.EndChange(m_WizardsSuppressed);
    manager.Add(XkPtr<XkUndoUnit>(new BeginChangeCommand(m_Model, true, m_ThirdFlag)));
}

bool XkModel::EndChangeCommand::HelperUnit() const
{
    return true;
}

XkModel::SetImplicitDimensionChangeCommand::SetImplicitDimensionChangeCommand(XkModel& model)
    : m_Model(model)
{ }

void XkModel::SetImplicitDimensionChangeCommand::Do(XkUndoManager&)
{
    m_Model.SetChangeFlag(ImplicitDimensionsChanged);
}

std::unique_ptr<XkModelChange> XkModel::OpenLocalChange(bool endFlag, bool recorded, bool thirdFlag)
{
    return std::make_unique<LocalChange>(*this, endFlag, recorded, thirdFlag);
}

void XkModel::LinkInput(quint32, quint32)
{
    // Scenario inputs are linked by the scenarios, which come later.
}

void XkModel::BeginChange()
{
    if (m_ChangeDepth++ == 0) {
        c_pCurrentlyChangingModel = this;
        m_Mutex.lock();
    }
}

void XkModel::PerformPendingChanges(XkUndoManager&)
{
    if (!m_CurrencyWizardRequest)
        return;
    BeginChange();
    EndChange(false);
}

void XkModel::Recompile()
{
    for (XkNamedObject* variable : m_Seams.Variables->Variables())
        RegisterForCompilation(*variable);
    PerformObjectListActions();
}

bool XkModel::NothingToProcess(bool wizardsSuppressed) const
{
    // A pending currency-wizard request is work too: without it the change
    // that PerformPendingChanges opens for the request would never serve it.
    if (m_CurrencyWizardRequest && !wizardsSuppressed)
        return false;
    const auto& f = m_ChangeFlags;
    if (f[Created] || f[DefinitionsRefreshed] || f[Destroyed] || f[RestartEvaluation] || f[CheckValueBoundsRequested]
        || f[InstructionsChanged] || f[EvaluationStructureChanged] || f[ProbesChanged])
        return false;
    for (int index : { 0, 1, 2, 3, 4, 5, 7 }) {
        if (m_ObjectLists[index])
            return false;
    }
    return !m_Seams.Accessors->HasChangedAccessors() && m_TextsToSetLater.empty() && !m_Totals->Dirty();
}

void XkModel::CallOwner(const std::function<void()>& call)
{
    ScopedRaise depth(m_ChangeDepth);
    call();
}

void XkModel::WakeFeeder()
{
    m_Seams.Archive->TriggerFeeder(false, false);
}

void XkModel::UnlockAfterChange()
{
    m_Mutex.unlock();
    if (c_pCurrentlyChangingModel == this)
        c_pCurrentlyChangingModel = nullptr;
}

void XkModel::ShortEnd()
{
    UnlockAfterChange();
    m_Seams.Archive->ConditionalFireOnDifferentInScenarioChanged(m_UndoManager->CurrentTransaction() != nullptr);
    c_HandledTypeChange.clear();
}

void XkModel::ReleaseQueuedLanguages()
{
    for (XkLocaleInfo* language : std::exchange(m_LanguagesToRelease, {}))
        m_SymbolTable.Locales().Unacquire(*language);
    m_ScenarioActivation = false;
    c_HandledTypeChange.clear();
}

void XkModel::EndChange(bool wizardsSuppressed)
{
    if (--m_ChangeDepth > 0) {
        s_NestedEndSeen = true;
        ReleaseQueuedLanguages();
        return;
    }
    s_NestedEndSeen = false;

    // The passes read stored references as live ids; the previous decoder
    // comes back on every way out.
    struct DecoderGuard
    {
        XkLiveId (*previous)(QDataStream&) = XkSerializable::DeserializeAddress;
        ~DecoderGuard() { XkSerializable::DeserializeAddress = previous; }
    } decoder;

    for (;;) {
        if (IsClosing()) {
            ShortEnd();
            ReleaseQueuedLanguages();
            return;
        }
        if (NothingToProcess(wizardsSuppressed)) {
            if (m_ChangeFlags[ParentChanged] || m_ChangeFlags[NameChanged]) {
                const bool parentChanged = m_ChangeFlags[ParentChanged];
                const bool nameChanged = m_ChangeFlags[NameChanged];
                m_ChangeFlags[ParentChanged] = m_ChangeFlags[NameChanged] = false;
                s_NestedEndSeen = false;
                CallOwner([&] {
                    m_Owner->OnNamedObjectsChanged(false, false, false, parentChanged, nameChanged, false, false);
                });
                if (s_NestedEndSeen)
                    continue;
            }
            WakeFeeder();
            ShortEnd();
            ReleaseQueuedLanguages();
            return;
        }

        m_ChangeDepth = 1;
        m_Evaluator->SetUncertaintyDimensionText();
        PerformObjectListActions();
        XkSerializable::DeserializeAddress = &XkSerializable::DeserializeAddressFromLiveId;
        if (m_ChangeFlags[InstructionsChanged]) {
            m_Evaluator->PrepareInstructions();
            m_ChangeFlags[InstructionsChanged] = m_ChangeFlags[ProbesChanged] = false;
            m_ChangeFlags[RestartEvaluation] = true;
        }
        m_ChangeDepth = 0;
        bool implicitDimensionsChanged = false;
        m_Evaluator->GetParameterVariables().RemoveUnused(*m_UndoManager, implicitDimensionsChanged);
        if (implicitDimensionsChanged)
            m_ChangeFlags[ImplicitDimensionsChanged] = true;

        RunWizards(wizardsSuppressed);

        const bool errorStatusChanged = m_ErrorInfo.FireOnObjectsChecked();
        if (m_ChangeFlags[Created] || m_ChangeFlags[DefinitionsRefreshed] || m_ChangeFlags[Destroyed]) {
            // Availability of currencies, submodels and components.
            const bool hasSubmodels = m_SymbolTable.FirstOfKind(XkNamedObject::SubmodelObject) != nullptr;
            const bool hasComponents = m_SymbolTable.FirstOfKind(XkNamedObject::ComponentObject) != nullptr;
            if (hasSubmodels != m_LastHasSubmodels) {
                m_LastHasSubmodels = hasSubmodels;
                CallOwner([&] { hasSubmodels ? m_Owner->OnSubmodelEnable() : m_Owner->OnSubmodelDisable(); });
            }
            if (hasComponents != m_LastHasComponents) {
                m_LastHasComponents = hasComponents;
                CallOwner([&] { hasComponents ? m_Owner->OnComponentEnable() : m_Owner->OnComponentDisable(); });
            }
        }

        s_NestedEndSeen = false;
        Notify(errorStatusChanged);
        if (s_NestedEndSeen) {
            XkSerializable::DeserializeAddress = decoder.previous;
            s_NestedEndSeen = false;
            continue;
        }
        break;
    }

    Finish();
    UnlockAfterChange();
    m_Seams.Archive->ConditionalFireOnDifferentInScenarioChanged(m_UndoManager->CurrentTransaction() != nullptr);
    XkSerializable::DeserializeAddress = decoder.previous;
    ReleaseQueuedLanguages();
}

void XkModel::RefreshBeforeWizard(bool rebuildImplicitDimensions)
{
    if (!m_Seams.Accessors->HasChangedAccessors())
        return;
    if (rebuildImplicitDimensions)
        m_Evaluator->ImplicitDimensions().Update();
    m_Seams.Archive->MaintainConsistency();
    m_Seams.Accessors->NotifyChangedAccessors();
}

void XkModel::FollowUpWizard(bool changed)
{
    if (!changed)
        return;
    PerformObjectListActions();
    m_Evaluator->PrepareInstructions();
}

void XkModel::RunWizards(bool wizardsSuppressed)
{
    XkEvaluator& evaluator = *m_Evaluator;
    // Each wizard runs inside the change (depth 1) and ends outside it.
    const auto wizard = [this](const std::function<void()>& step) {
        m_ChangeDepth = 1;
        struct Reset
        {
            int& depth;
            ~Reset() { depth = 0; }
        } reset { m_ChangeDepth };
        step();
    };

    if (wizardsSuppressed) {
        // The request waits for a change that offers wizards.
        if (m_CurrencyWizardRequest)
            wizard([this] { m_Owner->OnCurrencyStatusChange(false); });
        return;
    }
    if (m_CurrencyWizardRequest) {
        m_CurrencyWizardRequest = false;
        wizard([this] {
            RefreshBeforeWizard(true);
            const bool changed = m_Owner->RunCurrencyWizard();
            if (changed)
                FollowUpWizard(true);
            else
                m_Owner->OnCurrencyStatusChange(false);
        });
    }
    if (evaluator.HasDynamicCode() && !evaluator.SimulationEnabled()) {
        wizard([this] {
            RefreshBeforeWizard(true);
            FollowUpWizard(m_Owner->RunSimulationWizard());
        });
    }
    if (evaluator.HasStochasticCode() && !evaluator.UncertaintyEnabled()) {
        wizard([this, &evaluator] {
            RefreshBeforeWizard(false);
            if (m_Owner->RunUncertaintyWizard()) {
                evaluator.SetUncertaintyDimensionText();
                FollowUpWizard(true);
            }
        });
    }
    const bool structureTouched
        = m_ChangeFlags[Created] || m_ChangeFlags[DefinitionsRefreshed] || m_ChangeFlags[Destroyed];
    if (structureTouched && evaluator.OptimizationObjectivesChanged() && evaluator.OptimizationObjectiveCount() > 0
        && !evaluator.OptimizationEnabled()) {
        evaluator.ClearOptimizationObjectivesChanged();
        wizard([this] {
            RefreshBeforeWizard(false);
            FollowUpWizard(m_Owner->RunOptimizationWizard());
        });
    }
    if (evaluator.OptimizationObjectiveCount() == 0 && evaluator.ParameterVariableCount() > 0
        && !evaluator.SensitivityEnabled()) {
        if (evaluator.SensitivityOptimizationMode() == 2)
            evaluator.SetSensitivityOptimizationMode(1);
        wizard([this] {
            RefreshBeforeWizard(false);
            FollowUpWizard(m_Owner->RunSensitivityWizard());
        });
    }
}

bool XkModel::Notify(bool errorStatusChanged)
{
    auto& f = m_ChangeFlags;
    if (f[ImplicitDimensionsChanged] || f[Created] || f[DefinitionsRefreshed] || f[Destroyed]
        || f[EvaluationStructureChanged]) {
        m_Seams.Variables->DetermineTreatAsFlow();
        CallOwner([this] { m_Evaluator->ImplicitDimensions().Update(); });
        if (f[ImplicitDimensionsChanged]) {
            m_UndoManager->Add(XkPtr<XkUndoUnit>(new SetImplicitDimensionChangeCommand(*this)));
            f[ImplicitDimensionsChanged] = false;
            CallOwner([this] { m_Seams.Archive->MaintainConsistency(); });
        }
        CallOwner([&] {
            if (m_Seams.Accessors->HasChangedAccessors()) {
                m_Seams.Archive->MaintainConsistency();
                m_Seams.Accessors->NotifyChangedAccessors();
            }
            m_Owner->OnNamedObjectsChanged(f[Created], f[DefinitionsRefreshed], f[Destroyed], f[ParentChanged],
                f[NameChanged], errorStatusChanged, f[TextChanged] || f[Created]);
        });
        if (f[InstructionsChanged] || f[EvaluationStructureChanged])
            f[RestartEvaluation] = true;
        return true;
    }
    if (f[ParentChanged]) {
        CallOwner([&] {
            m_Owner->OnNamedObjectsChanged(false, false, false, true, f[NameChanged], errorStatusChanged, false);
        });
        return true;
    }
    if (f[NameChanged]) {
        CallOwner([&] { m_Owner->OnNamedObjectsChanged(false, false, false, false, true, errorStatusChanged, false); });
        return true;
    }
    if (errorStatusChanged) {
        CallOwner([&] { m_Owner->OnNamedObjectsChanged(false, false, false, false, false, true, false); });
        return true;
    }
    return false;
}

void XkModel::Finish()
{
    auto& f = m_ChangeFlags;
    if (f[Created] || f[ParentChanged] || f[NamesToCheck]) {
        m_Seams.Accessors->LookForMissingDefaultVariables();
        m_Seams.Archive->LookForMissingOriginals();
    }
    for (ChangeFlagId flag : { Created, DefinitionsRefreshed, Destroyed, EvaluationStructureChanged, ParentChanged,
             NameChanged, NamesToCheck, TextChanged })
        f[flag] = false;
    if (f[CheckValueBoundsRequested] && !f[RestartEvaluation]) {
        XkEvaluator& evaluator = *m_Evaluator;
        const int lastStep
            = evaluator.PlainSimulation() ? qMin(evaluator.CurrentStep(), evaluator.StepCount() - 1) : -1;
        CheckValueBounds(m_ErrorInfo.RemoveValueDomainErrors(lastStep));
    }
    f[CheckValueBoundsRequested] = false;
    if (f[CodeRebuilt]) {
        f[CodeRebuilt] = false;
        CallOwner([this] { m_Owner->OnCodeRebuilt(); });
    }
    CallOwner([this] { m_Seams.Accessors->NotifyChangedAccessors(); });
    if (f[RestartEvaluation]) {
        f[RestartEvaluation] = false;
        m_ValueDomainReportMark = false;
        m_Evaluator->EndChange(0);
    } else if (f[ProbesChanged]) {
        f[ProbesChanged] = false;
        m_Evaluator->ExecuteProbes();
        WakeFeeder();
    } else {
        WakeFeeder();
    }
    CallOwner([this] { m_Seams.Accessors->NotifyChangedAccessors(); });
    if (f[ProbesChanged]) {
        f[ProbesChanged] = false;
        m_Evaluator->ExecuteProbes();
        WakeFeeder();
    }
}

// --- Currency services -------------------------------------------------------

bool XkModel::ExchangeRateDefinitionDirty() const
{
    return m_Seams.Variables->ExchangeRateDefinitionDirty();
}

bool XkModel::ExchangeRateHasValue() const
{
    return m_Seams.Variables->ExchangeRateHasValue();
}

XkValue XkModel::ExchangeRateValue() const
{
    return m_Seams.Variables->ExchangeRateValue();
}

bool XkModel::TimeVariableReady() const
{
    return m_Seams.Variables->TimeVariableReady();
}

const XkType* XkModel::HorizonType() const
{
    // The predefined type "horizon" gives its type once type definitions
    // exist.
    return nullptr;
}

int XkModel::CurrentSimulationStep() const
{
    return m_Evaluator->CurrentStep();
}

int XkModel::SimulationStepCount() const
{
    return m_Evaluator->StepCount();
}

void XkModel::TriggerCurrencyWizard()
{
    // Undo, redo and rollback restore what the wizard would change.
    if (m_CurrencyWizardRequest || m_UndoManager->Mode() != XkUndoManager::Normal)
        return;
    m_CurrencyWizardRequest = true;
    if (m_ChangeDepth == 0)
        m_Owner->OnPendingModelChange();
}
