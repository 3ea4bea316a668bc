// The evaluator thread, the refresh timer, the suspension guards, the
// simulation control and the implicit dimensions.
#include "kernel/model/XkEvaluator.h"

#include "XkEvaluatorTestSupport.h"
#include "foundation/XkException.h"
#include "foundation/XkThreadHandOver.h"
#include "kernel/model/XkRefreshTimer.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/simulation/XkParameterValue.h"
#include "kernel/simulation/XkProbe.h"
#include "kernel/simulation/XkRandomValue.h"
#include "kernel/types/XkIntegerType.h"

#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace XkModelTest;

namespace {

// Runs the call on a thread other than the user-interface thread with the
// model's mutex held, and hands back the message of what it threw.
QString MessageThrownOnWorker(XkModel& model, const std::function<void()>& call)
{
    QString message;
    std::unique_ptr<QThread> worker(XkHandOver::CreateThread([&] {
        QMutexLocker lock(&model.Mutex());
        try {
            call();
        } catch (const XkException& error) {
            message = error.Message();
        }
    }));
    worker->start();
    EXPECT_TRUE(XkHandOver::Join(*worker, QDeadlineTimer(10000)));
    return message;
}

// A game engine that is playing; periods of 12 steps.
class PlayingGame : public XkModelGameSeam
{
public:
    bool Started() const override { return true; }
    bool IsPlayback() const override { return Playback; }
    int MinAcceptedPeriodIdx() const override { return 0; }
    int PeriodLimit() const override { return 10; }
    void Reset(bool) override { ++Resets; }
    bool Playback = false;
    int Resets = 0;
};

// Every variable it is given is outside its domain.
class OutsideVariables : public XkModelVariablesSeam
{
public:
    explicit OutsideVariables(XkNamedObject& variable)
        : m_Variable(variable)
    { }
    void CollectValueBoundVariables(QList<XkNamedObject*>&, QList<XkNamedObject*>& varying) const override
    {
        varying.append(&m_Variable);
    }
    QList<XkValue> ValuesOutsideDomain(XkNamedObject&) const override { return { XkValue() }; }

private:
    XkNamedObject& m_Variable;
};

// Whether a thread other than the caller's takes the model's mutex within
// the time (one attempt for 0 milliseconds).
bool MutexFreeForAnotherThread(XkModel& model, int milliseconds)
{
    return std::async(std::launch::async, [&model, milliseconds] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            if (model.Mutex().tryLock()) {
                model.Mutex().unlock();
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::yield();
        }
    }).get();
}

// An archive whose feeder fails the first time a thread other than the
// user-interface thread wakes it between two steps (the evaluator has handed
// the model's mutex back meanwhile). It notes whether the mutex was held
// while the evaluator recovered and wiped the values.
class FailingFeederArchive : public XkModelArchiveSeam
{
public:
    explicit FailingFeederArchive(XkModel& model)
        : m_Model(model)
    { }
    void TriggerFeeder(bool force, bool) override
    {
        if (force && QThread::currentThread() != QCoreApplication::instance()->thread() && Failures.load() == 0) {
            Failures.store(1);
            throw XkException(QStringLiteral("feeder failed"));
        }
    }
    using XkModelArchiveSeam::WipeValues;
    void WipeValues() override { NoteWipe(); }
    void WipeTimeSeriesTail(int, int) override { NoteWipe(); }

    std::atomic<int> Failures { 0 };
    std::atomic<int> WipesAfterFailure { 0 };
    std::atomic<int> WipesWithMutexFree { 0 };

private:
    void NoteWipe()
    {
        if (Failures.load() == 0 || QThread::currentThread() == QCoreApplication::instance()->thread())
            return;
        ++WipesAfterFailure;
        if (MutexFreeForAnotherThread(m_Model, 0))
            ++WipesWithMutexFree;
    }
    XkModel& m_Model;
};

} // namespace

// --- Implicit dimensions -----------------------------------------------------------

namespace {
// Objects of the analyses in a bare model: parameter values over
// countable types (each for an object of its own) and random values.
struct EvaluatorAnalysisObjects
{
    explicit EvaluatorAnalysisObjects(XkModel& model)
        : m_Model(model)
    { }
    ~EvaluatorAnalysisObjects() { Clear(); }
    void Parameter(int elements)
    {
        m_Owners.push_back(std::make_unique<XkProbe>(m_Model, nullptr));
        const XkConstPtr<XkType> type(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(elements)));
        m_Parameters.push_back(XkPtr<XkParameterValue>(new XkParameterValue(*m_Owners.back(), *type)));
    }
    void Random()
    {
        m_Random.push_back(XkPtr<XkRandomValue>(new XkUniformRandomValue(m_Model, false, XkReal(0.0), XkReal(1.0))));
    }
    void Clear()
    {
        m_Parameters.clear();
        m_Random.clear();
        m_Owners.clear();
    }

    XkModel& m_Model;
    std::vector<std::unique_ptr<XkProbe>> m_Owners;
    std::vector<XkPtr<XkParameterValue>> m_Parameters;
    std::vector<XkPtr<XkRandomValue>> m_Random;
};
} // namespace

TEST(XkImplicitDimensions, AnalysesAddTheirDimensionsInOrder)
{
    EvaluatorFixture f;
    XkEvaluator& evaluator = f.Evaluator();
    EvaluatorAnalysisObjects objects(*f.Model);
    f.Model->BeginChange();
    // Sensitivity over 3 and 4 elements, 10 percentiles for each of two
    // random values.
    objects.Parameter(3);
    objects.Parameter(4);
    evaluator.GetUncertainty().SetMaxRunCount(100);
    objects.Random();
    objects.Random();
    evaluator.GetSimulation().SetActive(true);
    evaluator.GetSimulation().SetStepCount(12);
    f.Model->EndChange(true);

    const XkImplicitDimensions& dimensions = evaluator.ImplicitDimensions();
    EXPECT_EQ(dimensions.ElementCounts(), (std::vector<int> { 3, 4, 100, 12 }));
    EXPECT_EQ(dimensions.Counters(), (std::vector<int> { 0, 0, 0, 0 }));
    EXPECT_EQ(evaluator.TotalSteps(), 3 * 4 * 100 * 12);
    EXPECT_GE(f.Owner.DimensionReports, 1);

    // Without analyses nothing is added; the owner is still told.
    const int reports = f.Owner.DimensionReports;
    f.Model->BeginChange();
    objects.Clear();
    evaluator.GetSimulation().SetActive(false);
    f.Model->SetChangeFlag(XkModel::EvaluationStructureChanged);
    f.Model->EndChange(true);
    EXPECT_EQ(dimensions.Count(), 0);
    EXPECT_EQ(f.Owner.DimensionReports, reports + 1);
}

TEST(XkImplicitDimensions, ARebuildUnderConstructionNeverTellsTheOwner)
{
    EvaluatorFixture f;
    f.Model->SetUnderConstruction(true);
    f.Model->BeginChange();
    f.Model->SetChangeFlag(XkModel::ImplicitDimensionsChanged);
    f.Model->SetChangeFlag(XkModel::EvaluationStructureChanged);
    f.Model->EndChange(true);
    EXPECT_EQ(f.Owner.DimensionReports, 0);
}

// --- Levels, progress and saving ------------------------------------------------------

TEST(XkEvaluator, ToplevelIterativeAnalysis)
{
    EvaluatorFixture f;
    XkEvaluator& evaluator = f.Evaluator();
    EXPECT_EQ(evaluator.ToplevelIterativeAnalysis(), 0);
    evaluator.GetSimulation().SetActive(true);
    EXPECT_EQ(evaluator.ToplevelIterativeAnalysis(), 1);
    evaluator.GetSimulation().SetValid(false);
    EXPECT_EQ(evaluator.ToplevelIterativeAnalysis(), 0);
    evaluator.GetUncertainty().SetActive(true);
    evaluator.GetUncertainty().SetMode(RandomValueMode);
    EXPECT_EQ(evaluator.ToplevelIterativeAnalysis(), 0);
    evaluator.GetUncertainty().SetMode(RandomDistributionMode);
    EXPECT_EQ(evaluator.ToplevelIterativeAnalysis(), 2);
    evaluator.GetSensitivity().SetActive(true);
    evaluator.SensOpt().SetMode(SensitivityMode);
    EXPECT_EQ(evaluator.ToplevelIterativeAnalysis(), 3);
    evaluator.GetOptimization().SetActive(true);
    EXPECT_EQ(evaluator.ToplevelIterativeAnalysis(), 3);
    evaluator.SensOpt().SetMode(OptimizationMode);
    EXPECT_EQ(evaluator.ToplevelIterativeAnalysis(), 4);
    evaluator.GetOptimization().SetValid(false);
    EXPECT_EQ(evaluator.ToplevelIterativeAnalysis(), 2);
}

TEST(XkEvaluator, ProgressBeforeDuringAndAfterAnAnalysis)
{
    EvaluatorFixture f;
    XkEvaluator& evaluator = f.Evaluator();
    EXPECT_EQ(evaluator.UsedTime().Value(), 0.0);
    EXPECT_TRUE(XkReal::IsEmptyCoded(double(evaluator.FractionCompleted())));

    f.MakeSimulation(10);
    evaluator.SetState(XkAnalysisState::Running);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(evaluator.TimeLeft().Value()));

    evaluator.SetState(XkAnalysisState::Finished);
    EXPECT_EQ(double(evaluator.FractionCompleted()), 1.0);
    EXPECT_EQ(evaluator.TimeLeft().Value(), 0.0);
}

TEST(XkEvaluator, AcceptAutoSave)
{
    EvaluatorFixture f;
    XkEvaluator& evaluator = f.Evaluator();
    EXPECT_TRUE(evaluator.AcceptAutoSave());
    // An uncertainty analysis of many steps that is running refuses.
    EvaluatorAnalysisObjects objects(*f.Model);
    evaluator.GetUncertainty().SetMaxSamplesPerVariable(5);
    objects.Random();
    f.Rebuild();
    evaluator.SetState(XkAnalysisState::Running);
    EXPECT_FALSE(evaluator.AcceptAutoSave());
    evaluator.SetState(XkAnalysisState::Finished);
    EXPECT_TRUE(evaluator.AcceptAutoSave());
    // Interactive analysis with values the user changed refuses.
    f.Owner.Mode = 3;
    f.Model->SetSetInteractiveInput();
    EXPECT_FALSE(evaluator.AcceptAutoSave());
}

// --- The thread ------------------------------------------------------------------------

TEST(XkEvaluator, AStaticModelIsEvaluatedAtOnce)
{
    EvaluatorFixture f;
    f.Evaluator().SetAutoEvaluate(false);
    f.Rebuild();
    f.Model->StartEvaluator();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("state 2")));
    EXPECT_GE(f.Model->Integrator().GetCounts().Executed, 1);
}

TEST(XkEvaluator, StepwiseSimulationPausesStepsAndResets)
{
    EvaluatorFixture f;
    f.MakeSimulation(5);
    f.Model->StartEvaluator();
    // A stepwise simulation without auto-evaluation stops at step 0.
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 0")));
    EXPECT_EQ(f.Evaluator().State(), XkAnalysisState::Running);

    int mark = f.Owner.LogSize();
    f.Model->ForwardStep();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 1"), mark));
    EXPECT_EQ(f.CurrentStep(), 1);

    // A reset during the pause restarts the run, which stops at step 0.
    mark = f.Owner.LogSize();
    f.Model->Reset();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 0"), mark));
    EXPECT_EQ(f.CurrentStep(), 0);
    EXPECT_EQ(f.Evaluator().State(), XkAnalysisState::Running);

    // Start runs to the end.
    mark = f.Owner.LogSize();
    f.Model->Start();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("state 2"), mark));
    EXPECT_EQ(f.CurrentStep(), 4);
    EXPECT_GE(f.Owner.LogCopy().indexOf(QStringLiteral("complete"), mark), 0);
}

TEST(XkEvaluator, EveryUncertaintyRunStartsWithTheStartFutureStep)
{
    EvaluatorFixture f;
    f.MakeSimulation(3);
    EvaluatorAnalysisObjects objects(*f.Model);
    f.Evaluator().GetUncertainty().SetMode(RandomDistributionMode);
    f.Evaluator().GetUncertainty().SetMaxSamplesPerVariable(3);
    objects.Random();
    f.Evaluator().GetSimulation().SetHistoricalSteps(2);
    f.Rebuild();
    f.Model->StartEvaluator();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("state 2"), 0, 3000))
        << qPrintable(f.Owner.LogCopy().join(QLatin1Char('/')));
    // Steps 0 and 1 are historical: "start future" is step 1, whatever the
    // run.
    QMutexLocker lock(&f.Model->Mutex());
    EXPECT_EQ(f.Model->Integrator().Context().eraStep, 1);
}

TEST(XkEvaluator, StopInAnalysisModeGoesToTheEndOfThePeriod)
{
    EvaluatorFixture f;
    f.MakeSimulation(120, 12);
    f.Model->StartEvaluator();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 0")));
    int mark = f.Owner.LogSize();
    f.Model->GoToStep(30);
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 30"), mark));

    f.Owner.Mode = 0;
    mark = f.Owner.LogSize();
    f.Model->Stop();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 36"), mark));
    EXPECT_EQ(f.CurrentStep(), 36);
    // At a period's end it stays.
    f.Model->Stop();
    EXPECT_EQ(f.PauseStep(), 36);
    EXPECT_EQ(f.CurrentStep(), 36);
}

TEST(XkEvaluator, StopByUserModeWithoutTheThread)
{
    EvaluatorFixture f;
    f.MakeSimulation(20, 5);
    f.Simulation().SetStepIdx(7);
    f.Owner.Mode = 1;
    f.Model->Stop();
    EXPECT_EQ(f.PauseStep(), 7);
    f.Simulation().SetPauseAtStep(-1);
    f.Owner.Mode = 2;
    f.Model->Stop();
    EXPECT_EQ(f.PauseStep(), -1);
}

TEST(XkEvaluator, GameGoToAimsAtTheNearestPeriodBoundary)
{
    EvaluatorFixture f;
    f.MakeSimulation(120, 12);
    auto game = std::make_unique<PlayingGame>();
    PlayingGame& engine = *game;
    f.Model->Seams().Game = std::move(game);
    f.Model->GoToStep(17);
    EXPECT_EQ(f.PauseStep(), 12);
    // Start and stop belong to the game while it plays.
    f.Model->Stop();
    EXPECT_EQ(f.PauseStep(), 12);
    // A reset while recorded periods play back leaves the analysis alone.
    engine.Playback = true;
    f.Evaluator().SetState(XkAnalysisState::Running);
    f.Model->Reset();
    EXPECT_EQ(engine.Resets, 1);
    EXPECT_EQ(f.Evaluator().State(), XkAnalysisState::Running);
}

TEST(XkEvaluator, ExceptionTexts)
{
    EvaluatorFixture f;
    // Resumed after a reset.
    EXPECT_EQ(MessageThrownOnWorker(*f.Model, [&] { f.Evaluator().Yield(false); }),
        QStringLiteral("Yield : Evaluator is reset"));
    // On the user-interface thread Yield returns at once.
    EXPECT_NO_THROW(f.Evaluator().Yield(true));

    f.Close();
    EXPECT_EQ(MessageThrownOnWorker(*f.Model, [&] { f.Evaluator().Yield(false); }), QStringLiteral("Closing model"));
    EXPECT_EQ(MessageThrownOnWorker(*f.Model, [&] { f.Evaluator().Pause(); }),
        QStringLiteral("Pause : ClosingModel is true"));
}

TEST(XkEvaluator, AFeederThatThrowsWhileTheMutexIsHandedBackLeavesItHeldOnce)
{
    EvaluatorFixture f;
    auto archive = std::make_unique<FailingFeederArchive>(*f.Model);
    FailingFeederArchive& failing = *archive;
    f.Model->Seams().Archive = std::move(archive);
    f.MakeSimulation(5);
    // A step's yield wakes the feeder without the mutex; the exception takes
    // the mutex back on its way out, so the caller's guard releases it once.
    bool heldWhenCaught = false;
    EXPECT_EQ(MessageThrownOnWorker(*f.Model,
                  [&] {
                      try {
                          f.Evaluator().Yield(true);
                      } catch (const XkException&) {
                          heldWhenCaught = !MutexFreeForAnotherThread(*f.Model, 0);
                          throw;
                      }
                  }),
        QStringLiteral("feeder failed"));
    EXPECT_EQ(failing.Failures.load(), 1);
    EXPECT_TRUE(heldWhenCaught);
    EXPECT_TRUE(MutexFreeForAnotherThread(*f.Model, 10000));
}

TEST(XkEvaluator, TheRunLoopRecoversFromAThrowingFeederUnderTheMutexAndReleasesItOnce)
{
    EvaluatorFixture f;
    auto archive = std::make_unique<FailingFeederArchive>(*f.Model);
    FailingFeederArchive& failing = *archive;
    f.Model->Seams().Archive = std::move(archive);
    f.MakeSimulation(5);
    f.Model->StartEvaluator();
    // Step 0 yields with the views refreshed: the feeder throws, the run
    // recovers (its reset wipes the values) and stops at step 0 again.
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 0")));
    EXPECT_EQ(failing.Failures.load(), 1);
    EXPECT_GE(failing.WipesAfterFailure.load(), 1);
    EXPECT_EQ(failing.WipesWithMutexFree.load(), 0);
    // Paused, the evaluator holds the mutex no more.
    EXPECT_TRUE(MutexFreeForAnotherThread(*f.Model, 10000));

    const int mark = f.Owner.LogSize();
    f.Model->Start();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("state 2"), mark));
    EXPECT_EQ(f.CurrentStep(), 4);
    EXPECT_TRUE(MutexFreeForAnotherThread(*f.Model, 10000));
}

TEST(XkEvaluator, CloseDuringAPause)
{
    EvaluatorFixture f;
    f.MakeSimulation(5);
    f.Model->StartEvaluator();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 0")));
    f.Close();
    EXPECT_TRUE(f.Evaluator().isFinished());
    EXPECT_TRUE(f.Model->RefreshTimer().isFinished());
}

TEST(XkEvaluator, CloseDuringARun)
{
    EvaluatorFixture f;
    f.MakeSimulation(100000000, 1, true);
    f.Model->StartEvaluator();
    ASSERT_TRUE(f.Owner.WaitUntil([&] { return f.Owner.LastAdvance > 10; }));
    f.Close();
    EXPECT_TRUE(f.Evaluator().isFinished());
}

TEST(XkEvaluator, CloseWhileTheEvaluatorWaitsForAValueDomainAnswer)
{
    EvaluatorFixture f;
    TestObject variable(*f.Model, QStringLiteral("v"));
    f.Model->Seams().Variables = std::make_unique<OutsideVariables>(variable);
    f.MakeSimulation(100000000, 1, true);
    f.Model->StartEvaluator();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("domain question")));
    f.Close();
    EXPECT_TRUE(f.Evaluator().isFinished());
    f.Model->ErrorInfo().Clear();
}

TEST(XkEvaluator, TempoDelayAndItsInterruptions)
{
    EvaluatorFixture f;
    f.MakeSimulation(50);
    f.Model->SetTempo(60000);
    f.Model->StartEvaluator();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 0")));
    int mark = f.Owner.LogSize();
    f.Model->Start();
    // A new tempo wakes the waiting evaluator, which then waits the new
    // delay: none.
    ASSERT_TRUE(f.Owner.WaitUntil([&] { return f.Evaluator().InTempoDelay(); }));
    f.Model->SetTempo(0);
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("state 2"), mark));

    // A pause requested during a delay pauses at the step it was requested
    // at, once the delay is over.
    f.Model->SetTempo(200);
    f.Rebuild();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 0"), mark));
    mark = f.Owner.LogSize();
    f.Model->Start();
    ASSERT_TRUE(f.Owner.WaitUntil([&] { return f.Evaluator().InTempoDelay(); }));
    int step = 0;
    {
        QMutexLocker lock(&f.Model->Mutex());
        f.Simulation().PauseOn();
        step = f.Simulation().PauseAtStep();
    }
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause %1").arg(step), mark));
    EXPECT_EQ(f.CurrentStep(), step);
}

// --- Suspension and the refresh timer ----------------------------------------------------

TEST(XkEvaluator, NestedSuspensionsWakeOnlyAtTheOutermostEnd)
{
    EvaluatorFixture f;
    f.MakeSimulation(5);
    f.Model->StartEvaluator();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 0")));

    // A guard that ends before the evaluator reaches a check sends nothing.
    {
        XkModel::LocalSuspendEvaluator untouched(*f.Model);
    }
    EXPECT_EQ(f.Evaluator().WakeSemaphore().available(), 0);

    int mark = f.Owner.LogSize();
    auto outer = std::make_unique<XkModel::LocalSuspendEvaluator>(*f.Model);
    auto inner = std::make_unique<XkModel::LocalSuspendEvaluator>(*f.Model);
    f.Model->ForwardStep();
    ASSERT_TRUE(f.Owner.WaitUntil([&] { return f.Model->EvaluatorSuspended(); }));
    // A wake-up during the suspension parks the evaluator again.
    f.Evaluator().WakeSemaphore().release();
    inner.reset();
    EXPECT_EQ(f.Model->SuspensionCount(), 1);
    EXPECT_TRUE(f.Owner.WaitUntil([&] { return f.Model->EvaluatorSuspended(); }));
    EXPECT_LT(f.Owner.LogCopy().indexOf(QStringLiteral("pause 1"), mark), 0);
    outer.reset();
    ASSERT_TRUE(f.Owner.WaitFor(QStringLiteral("pause 1"), mark));
}

TEST(XkRefreshTimer, TicksWithoutRaisingTheFlagWhileBlocked)
{
    EvaluatorFixture f;
    XkRefreshTimer& timer = f.Model->RefreshTimer();
    std::atomic<int>& flag = f.Model->Integrator().KeepAliveFlag();
    timer.BlockGuiDuringModelInitialisation(true);
    timer.BlockGuiDuringModelInitialisation(true);
    timer.start();
    timer.Resume();
    QDeadlineTimer deadline(10000);
    while (timer.Ticks() < 2 && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_GE(timer.Ticks(), 2);
    EXPECT_EQ(flag.load(), 0);
    timer.BlockGuiDuringModelInitialisation(false);
    timer.BlockGuiDuringModelInitialisation(false);
    while (flag.load() == 0 && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    EXPECT_TRUE(f.Model->Integrator().ConsumeKeepAlive());
}

// --- Code assembly -------------------------------------------------------------------------

namespace {
class AssemblyDefinition : public CountingDefinition
{
public:
    using CountingDefinition::CountingDefinition;
    explicit AssemblyDefinition(XkNamedObject& owner, bool probe)
        : CountingDefinition(owner)
        , Code(*this)
        , m_Probe(probe)
    {
        Code.Main().Code().AddEmpty(RealFamily);
        Code.SetData(&m_Result);
    }
    bool HasExplicitHistory() const override { return ExplicitHistory; }
    bool PartOfModelOrView() const override { return InModel; }
    void InitSortChunks() override { Code.InitSort(); }
    void CollectChunks(XkIntegrator& integrator) override
    {
        if (m_Probe)
            Code.CollectProbeChunks(integrator);
        else
            Code.CollectChunks(integrator);
    }
    bool ExplicitHistory = false;
    bool InModel = true;
    XkFunction::Chunks Code;

private:
    double m_Result = 0.0;
    bool m_Probe;
};

class AssemblyObject : public TestObject
{
public:
    AssemblyObject(XkModel& model, QString name, int kind)
        : TestObject(model, std::move(name))
        , Assembly(*this, kind == XkNamedObject::ProbeObject)
        , m_Kind(kind)
    {
        model.SymbolTable().ObjectListInsert(*this);
    }
    ~AssemblyObject() override { Model()->SymbolTable().ObjectListRemove(*this); }
    int ObjectType() const override { return m_Kind; }
    XkDefinition* DefinitionPtr() override { return &Assembly; }
    const XkDefinition* DefinitionPtr() const override { return &Assembly; }
    AssemblyDefinition Assembly;

private:
    int m_Kind;
};
} // namespace

TEST(XkModelBuildCode, ProbesFirstThenExplicitHistoryThenOtherVariables)
{
    EvaluatorFixture f;
    AssemblyObject plain(*f.Model, QStringLiteral("plain"), XkNamedObject::VariableObject);
    AssemblyObject history(*f.Model, QStringLiteral("history"), XkNamedObject::VariableObject);
    history.Assembly.ExplicitHistory = true;
    AssemblyObject probe(*f.Model, QStringLiteral("probe"), XkNamedObject::ProbeObject);
    AssemblyObject hidden(*f.Model, QStringLiteral("hidden"), XkNamedObject::ProbeObject);
    hidden.Assembly.InModel = false;

    XkIntegrator& integrator = f.Model->Integrator();
    f.Evaluator().PrepareInstructions();
    using Chunk = XkFunction::Chunk;
    EXPECT_EQ(integrator.ChunksOf(XkIntegrator::ProbeList), QList<Chunk*> { &probe.Assembly.Code.Main() });
    EXPECT_EQ(integrator.ChunksOf(XkIntegrator::ConstantList),
        (QList<Chunk*> { &history.Assembly.Code.Main(), &plain.Assembly.Code.Main() }));
    EXPECT_TRUE(f.Model->FullValueBoundsCheckRequested());
    // Right after an assembly no archive variable follows the steps.
    f.Model->UpdateArchivedVariables();
}
