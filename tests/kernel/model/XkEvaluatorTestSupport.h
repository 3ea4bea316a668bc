// A model with a running evaluator for the tests of the evaluator thread:
// an owner that logs what the evaluator reports, and waits on that log with
// a bounded timeout.
#pragma once

#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkEvaluatorEvent.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelTestSupport.h"
#include "kernel/simulation/XkAnalysis.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QRegularExpression>
#include "foundation/XkThreadHandOver.h"
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace XkModelTest {

// Logs the evaluator's reports ("pause 3" when the evaluator thread stops
// at step 3, "state 2", "complete"); answers questions with Answer.
class ThreadOwner : public FakeOwner
{
public:
    void OnStop() override
    {
        // The evaluator thread stops in a pause only while the analysis runs
        // (a reset or the end of a run set the state first).
        if (QThread::currentThread() != QCoreApplication::instance()->thread()
            && Model->Evaluator().State() == XkAnalysisState::Running)
            Log(QStringLiteral("pause %1").arg(Model->Evaluator().CurrentStep()));
    }
    void OnAnalysisStateChanged(XkAnalysisState state) override { Log(QStringLiteral("state %1").arg(int(state))); }
    void OnSimulationComplete(const XkValue&) override { Log(QStringLiteral("complete")); }
    void OnSimulationAdvance(int step, int, const XkValue&) override
    {
        std::lock_guard lock(m_Mutex);
        LastAdvance = step;
        m_Changed.notify_all();
    }
    void OnImplicitDimensionChanged() override { ++DimensionReports; }
    int UserMode() const override { return Mode; }
    Answer AskQuestion(const QString& text, bool withCancel, Answer) override
    {
        Questions.append(text);
        QuestionsWithCancel.append(withCancel);
        return Reply;
    }
    // A value-domain report blocks the evaluator until answered.
    void OnValueDomainError(const QMap<XkNamedObject*, QList<XkValue>>&) override
    {
        Log(QStringLiteral("domain question"));
        m_Answer.acquire();
    }
    void AbortPendingQuestions() override { m_Answer.release(); }
    // With a diagram, the painting hand-shake posts to it as the document
    // does to its current diagram.
    void NotifyWhenDiagramPainted(XkModel& model) override
    {
        if (!Diagram) {
            FakeOwner::NotifyWhenDiagramPainted(model);
            return;
        }
        XkEvaluatorEvent::PostDiagramPainted(*Diagram, model);
        Log(QStringLiteral("painting posted"));
    }

    void Log(const QString& entry)
    {
        std::lock_guard lock(m_Mutex);
        m_Log.append(entry);
        m_Changed.notify_all();
    }
    // Waits until the entry is logged after the first `from` entries.
    bool WaitFor(const QString& entry, int from = 0, int milliseconds = 10000)
    {
        return WaitUntil([&] { return m_Log.indexOf(entry, from) >= 0; }, milliseconds);
    }
    bool WaitForMatch(const QRegularExpression& entry, int from = 0, int milliseconds = 10000)
    {
        return WaitUntil([&] { return m_Log.indexOf(entry, from) >= 0; }, milliseconds);
    }
    // Waits until the condition holds, checked at every report and at least
    // every few milliseconds (for conditions on the model's own flags); the
    // condition runs with the log locked and must not lock it again.
    bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 10000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::unique_lock lock(m_Mutex);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            m_Changed.wait_for(lock, std::chrono::milliseconds(5));
        }
        return true;
    }
    int LogSize()
    {
        std::lock_guard lock(m_Mutex);
        return int(m_Log.size());
    }
    QStringList LogCopy()
    {
        std::lock_guard lock(m_Mutex);
        return m_Log;
    }

    XkModel* Model = nullptr;
    QObject* Diagram = nullptr;
    int Mode = 1;
    Answer Reply = No;
    QStringList Questions;
    QList<bool> QuestionsWithCancel;
    int DimensionReports = 0;
    int LastAdvance = 0;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    QStringList m_Log;
    XkSemaphore m_Answer;
};

// A complete model (not under construction) whose evaluator thread is not
// started yet.
struct EvaluatorFixture
{
    EvaluatorFixture()
        : Model(std::make_unique<XkModel>(Owner, Directory, false))
    {
        Owner.Model = Model.get();
        Model->EndChange(true);
        Model->SetUnderConstruction(false);
    }
    ~EvaluatorFixture()
    {
        if (!Model->IsClosing())
            Close();
    }

    XkEvaluator& Evaluator() { return Model->Evaluator(); }
    XkEvaluator::Simulation& Simulation() { return Evaluator().GetSimulation(); }

    // A simulation over time of the steps; stepwise unless auto-evaluate.
    void MakeSimulation(int steps, int perPeriod = 1, bool autoEvaluate = false)
    {
        Simulation().SetActive(true);
        Simulation().SetEnabled(true);
        Simulation().SetStepCount(steps);
        Simulation().SetStepsPerPeriod(perPeriod);
        Evaluator().SetAutoEvaluate(autoEvaluate);
        Rebuild();
    }
    // A change that restarts the evaluation.
    void Rebuild()
    {
        Model->BeginChange();
        Model->SetChangeFlag(XkModel::EvaluationStructureChanged);
        Model->EndChange(true);
    }
    // As the document closes a model.
    void Close()
    {
        Model->BeginChange();
        Model->PrepareToDie();
        Model->EndChange(true);
    }
    int PauseStep()
    {
        QMutexLocker lock(&Model->Mutex());
        return Simulation().PauseAtStep();
    }
    int CurrentStep()
    {
        QMutexLocker lock(&Model->Mutex());
        return Evaluator().CurrentStep();
    }

    ThreadOwner Owner;
    XkElementDirectory Directory;
    std::unique_ptr<XkModel> Model;
};

} // namespace XkModelTest
