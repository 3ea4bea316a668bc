// The special stocks of the functions with memory over a whole run on the
// evaluator thread: N variables each defined by a delay of order 3 and N by
// a smoothing of order 3 of a ramp, 1,000 steps of 0.01 after the initial
// one, under Euler or RK-4. The results must follow the ramp as the
// closed forms say (a ramp delayed by D lags by D, and so does one
// smoothed over D, once the start has died away); the benchmark reports
// nanoseconds per stock-step and the heap allocations per step after the
// first, which must be none.
#include "kernel/simulation/XkSimulationTestSupport.h"
#include "kernel/variables/XkBuiltInVariables.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

using MemoryClock = std::chrono::steady_clock;

constexpr int c_MemorySteps = 1000;
constexpr double c_MemoryDt = 0.01;
constexpr double c_MemoryDelay = 0.3;

QString MemoryText(int n)
{
    QString text = QStringLiteral("In = ramp(1.0, 0.0)\n");
    for (int i = 0; i < n; ++i) {
        text += QStringLiteral("D%1 = delay(In, %2, 3)\n").arg(i).arg(c_MemoryDelay);
        text += QStringLiteral("M%1 = smooth(In, %2, 3)\n").arg(i).arg(c_MemoryDelay);
    }
    return text;
}

class MemoryModel
{
public:
    MemoryModel(int n, int method)
    {
        m.SetHorizon(QStringLiteral("0.0 to %1 step %2")
                         .arg(QString::number(c_MemorySteps * c_MemoryDt, 'f', 1), QString::number(c_MemoryDt, 'f', 2)));
        m.SetPredefined(XkBuiltInVariables::StartFutureId, QStringLiteral("0.0"));
        const QVector<XkNamedObject*> created = m.Load(MemoryText(n));
        QStringList errors = m.Errors(created);
        // The horizon has no unit: the note that the input is no rate.
        errors.removeIf([](const QString& line) { return line.contains(QStringLiteral("is normally a rate")); });
        m.SetMethod(method);
        for (int i = 0; i < n; ++i) {
            XkNamedObject* delay = m.Find(QStringLiteral("D%1").arg(i));
            XkNamedObject* smooth = m.Find(QStringLiteral("M%1").arg(i));
            if (!delay || !smooth) {
                errors.append(QStringLiteral("a variable is missing"));
                break;
            }
            m_Results.push_back(delay);
            m_Results.push_back(smooth);
        }
        Error = errors.join(QLatin1Char('\n')).toStdString();
        m.Owner.StepHook = [this](int step) {
            if (step == 2)
                m_AfterFirstStep.store(XkBenchAllocations());
            else if (step == c_MemorySteps + 1)
                m_AtLastStep.store(XkBenchAllocations());
        };
        while (m.Model->Evaluator().WakeSemaphore().tryAcquire()) { }
        m.Model->StartEvaluator();
    }

    bool Run()
    {
        const int mark = m.Owner.LogSize();
        m.Model->Start();
        return m.Owner.WaitFor(QStringLiteral("complete"), mark, 600000);
    }
    long long StepAllocations() const { return m_AtLastStep.load() - m_AfterFirstStep.load(); }
    std::vector<double> Results()
    {
        QMutexLocker lock(&m.Model->Mutex());
        std::vector<double> results;
        for (XkNamedObject* variable : m_Results) {
            const XkValue value = variable->CastToVariable().CurrentValue();
            results.push_back(value.IsNull() ? std::nan("") : double(value->Real()));
        }
        return results;
    }

    std::string Error;

private:
    XkSimulationTest::SimulationModel m;
    std::vector<XkNamedObject*> m_Results;
    std::atomic<long long> m_AfterFirstStep { 0 };
    std::atomic<long long> m_AtLastStep { 0 };
};

void MemoryMeasure(benchmark::State& state, int method)
{
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("the allocation counter misses a route to the heap");
        return;
    }
    const int n = int(state.range(0));
    MemoryModel model(n, method);
    if (!model.Error.empty()) {
        state.SkipWithError(model.Error.c_str());
        return;
    }
    double runSeconds = 0;
    long long stepAllocations = 0;
    for (auto _ : state) {
        const auto start = MemoryClock::now();
        if (!model.Run()) {
            state.SkipWithError("the run did not complete");
            return;
        }
        const double runTime = std::chrono::duration<double>(MemoryClock::now() - start).count();
        runSeconds += runTime;
        stepAllocations += model.StepAllocations();
        state.SetIterationTime(runTime);
    }
    // At the end the ramp stands at 10 and both results lag it by the delay
    // time, to well within the integration's error.
    const double expected = c_MemorySteps * c_MemoryDt - c_MemoryDelay;
    for (const double result : model.Results())
        if (!(std::fabs(result - expected) <= 1e-3)) {
            static std::string message;
            message = "a result is " + std::to_string(result) + ", not " + std::to_string(expected);
            state.SkipWithError(message.c_str());
            return;
        }
    if (stepAllocations != 0) {
        state.SkipWithError("the steps allocated");
        return;
    }
    state.counters["run_ns"] = runSeconds * 1e9 / (double(state.iterations()) * 2 * n * c_MemorySteps);
    state.counters["allocs_per_step"]
        = double(stepAllocations) / (double(state.iterations()) * (c_MemorySteps - 1));
}

void MemoryEuler(benchmark::State& state)
{
    MemoryMeasure(state, -1);
}
void MemoryRungeKutta(benchmark::State& state)
{
    MemoryMeasure(state, 2);
}

} // namespace

BENCHMARK(MemoryEuler)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(100)->Arg(1000);
BENCHMARK(MemoryRungeKutta)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(100)->Arg(1000);
