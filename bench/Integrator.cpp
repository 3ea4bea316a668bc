// The integrator over generated models read from equations text: N stocks,
// each with a constant inflow and an outflow of the stock divided by a
// constant, written either as N separate stocks or as one stock over a list
// type of N elements. A run is the whole simulation on the evaluator thread
// (1,000 steps after the initial one, Euler or RK-4); next to it, in the
// same iteration, a plain C++ loop does the same arithmetic over arrays of
// doubles. The final stocks of both must agree; the benchmark reports
// nanoseconds per stock-step of both, their ratio, and the heap allocations
// per step after the first.
#include "kernel/simulation/XkSimulationTestSupport.h"
#include "kernel/variables/XkBuiltInVariables.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using IntegratorClock = std::chrono::steady_clock;

// The horizon: 1,001 points, so 1,000 steps of 0.01 after the first.
constexpr int c_IntegratorSteps = 1000;
constexpr double c_IntegratorDt = 0.01;
constexpr double c_IntegratorInflow = 5.0;
constexpr double c_IntegratorDelay = 4.0;

// Stock i starts at 100 + (i mod 7), so that no two neighbours agree.
double IntegratorInitial(int i)
{
    return 100.0 + i % 7;
}

// The two forms of the model, and the methods (the model's integrator
// index: -1 Euler, 2 RK-4).
enum IntegratorForm
{
    SeparateStocks = 0,
    ListStock = 1,
};

// A flow names its rate variable (not "Inflow": a variable of that name
// hides the reserved word). Separate stocks share one constant inflow and
// each has an outflow variable; the list stock's inflow and outflow are
// lists over the same keys.
QString IntegratorText(IntegratorForm form, int n)
{
    const QString inflow = QString::number(c_IntegratorInflow, 'f', 1);
    const QString delay = QString::number(c_IntegratorDelay, 'f', 1);
    QString text;
    if (form == SeparateStocks) {
        text += QStringLiteral("Supply = %1\n").arg(inflow);
        for (int i = 0; i < n; ++i) {
            text += QStringLiteral("S%1 = stock %2 inflow Supply outflow Out%1\n")
                        .arg(i)
                        .arg(QString::number(IntegratorInitial(i), 'f', 1));
            text += QStringLiteral("Out%1 = S%1 / %2\n").arg(i).arg(delay);
        }
        return text;
    }
    QStringList keys;
    QStringList initial;
    QStringList supply;
    for (int i = 0; i < n; ++i) {
        keys.append(QStringLiteral("k%1").arg(i));
        initial.append(QString::number(IntegratorInitial(i), 'f', 1));
        supply.append(inflow);
    }
    const QString separator = QStringLiteral(", ");
    text += QStringLiteral("Keys = [%1]\n").arg(keys.join(separator));
    text += QStringLiteral("Supply = {Keys | %1}\n").arg(supply.join(separator));
    text += QStringLiteral("S = stock {Keys | %1} inflow Supply outflow Out\n").arg(initial.join(separator));
    text += QStringLiteral("Out = S / %1\n").arg(delay);
    return text;
}

// The same arithmetic in plain C++: dS/dt = inflow - S / delay, Euler or
// the classical Runge-Kutta method over the arrays. The constants are read
// at run time, as the model reads them (a divisor known to the compiler
// would become a multiplication).
void IntegratorPlain(std::vector<double>& s, std::vector<double>& k, bool rk4)
{
    static volatile double constants[] = { c_IntegratorInflow, c_IntegratorDelay, c_IntegratorDt };
    const double inflow = constants[0];
    const double delay = constants[1];
    const double h = constants[2];
    const size_t n = s.size();
    double* level = s.data();
    double* sum = k.data();
    for (int step = 0; step < c_IntegratorSteps; ++step) {
        if (!rk4) {
            for (size_t i = 0; i < n; ++i)
                level[i] += (inflow - level[i] / delay) * h;
            continue;
        }
        for (size_t i = 0; i < n; ++i) {
            const double y = level[i];
            const double k1 = inflow - y / delay;
            const double k2 = inflow - (y + k1 * h / 2) / delay;
            const double k3 = inflow - (y + k2 * h / 2) / delay;
            const double k4 = inflow - (y + k3 * h) / delay;
            sum[i] = (k1 + 2 * k2 + 2 * k3 + k4) * h / 6;
            level[i] = y + sum[i];
        }
    }
    benchmark::ClobberMemory();
}

// A model of one form, size and method, built once and run again for every
// iteration.
class IntegratorModel
{
public:
    IntegratorModel(IntegratorForm form, int n, int method)
    {
        m.SetHorizon(QStringLiteral("0.0 to %1 step %2").arg(QString::number(c_IntegratorSteps * c_IntegratorDt, 'f', 1),
            QString::number(c_IntegratorDt, 'f', 2)));
        m.SetPredefined(XkBuiltInVariables::StartFutureId, QStringLiteral("0.0"));
        const QVector<XkNamedObject*> created = m.Load(IntegratorText(form, n));
        QStringList errors = m.Errors(created);
        if (created.isEmpty())
            errors.append(QStringLiteral("nothing was read"));
        m.SetMethod(method);
        for (int i = 0; i < (form == SeparateStocks ? n : 1); ++i) {
            XkNamedObject* stock = m.Find(form == SeparateStocks ? QStringLiteral("S%1").arg(i) : QStringLiteral("S"));
            if (!stock) {
                errors.append(QStringLiteral("a stock is missing"));
                break;
            }
            m_Stocks.push_back(stock);
        }
        QMutexLocker lock(&m.Model->Mutex());
        const XkEvaluator::Simulation& simulation = m.Model->Evaluator().GetSimulation();
        if (errors.isEmpty() && simulation.StepCount() != c_IntegratorSteps + 1)
            errors.append(QStringLiteral("%1 steps: %2").arg(simulation.StepCount()).arg(simulation.GetError()));
        Error = errors.join(QLatin1Char('\n')).toStdString();
        m.Owner.StepHook = [this](int step) {
            if (step == 2)
                m_AfterFirstStep.store(XkBenchAllocations());
            else if (step == c_IntegratorSteps + 1)
                m_AtLastStep.store(XkBenchAllocations());
        };
        // Each change of the set-up woke the thread for a run of its own:
        // those wake-ups go, so that each Start below is one run.
        while (m.Model->Evaluator().WakeSemaphore().tryAcquire()) { }
        m.Model->StartEvaluator();
    }

    // Runs the simulation to its end; false when it did not end in time.
    bool Run()
    {
        const int mark = m.Owner.LogSize();
        m.Model->Start();
        // Ten thousand separate stocks under RK-4 take about ten seconds.
        return m.Owner.WaitFor(QStringLiteral("complete"), mark, 600000);
    }
    // Allocations from the end of the first step to the end of the last.
    long long StepAllocations() const { return m_AtLastStep.load() - m_AfterFirstStep.load(); }
    // The stocks' final values, element by element (after the run has
    // ended: the lock waits for the evaluator to let go of the model).
    std::vector<double> Levels()
    {
        QMutexLocker lock(&m.Model->Mutex());
        std::vector<double> levels;
        for (XkNamedObject* stock : m_Stocks) {
            const XkValue value = stock->CastToVariable().CurrentValue();
            if (value.IsNull())
                return {};
            const unsigned count = unsigned(value->CompactElementCount());
            for (unsigned e = 0; e < count; ++e)
                levels.push_back(double(value->ValueElement(e)->Real()));
        }
        return levels;
    }

    std::string Error;

private:
    XkSimulationTest::SimulationModel m;
    std::vector<XkNamedObject*> m_Stocks;
    std::atomic<long long> m_AfterFirstStep { 0 };
    std::atomic<long long> m_AtLastStep { 0 };
};

void IntegratorMeasure(benchmark::State& state, IntegratorForm form, int method)
{
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("the allocation counter misses a route to the heap");
        return;
    }
    const int n = int(state.range(0));
    const bool rk4 = method == 2;
    IntegratorModel model(form, n, method);
    if (!model.Error.empty()) {
        state.SkipWithError(model.Error.c_str());
        return;
    }
    std::vector<double> plain(static_cast<size_t>(n));
    std::vector<double> sums(static_cast<size_t>(n));
    double runSeconds = 0;
    double plainSeconds = 0;
    long long stepAllocations = 0;
    for (auto _ : state) {
        const auto start = IntegratorClock::now();
        if (!model.Run()) {
            state.SkipWithError("the run did not complete");
            return;
        }
        const auto middle = IntegratorClock::now();
        for (int i = 0; i < n; ++i)
            plain[size_t(i)] = IntegratorInitial(i);
        IntegratorPlain(plain, sums, rk4);
        const auto end = IntegratorClock::now();
        const double runTime = std::chrono::duration<double>(middle - start).count();
        runSeconds += runTime;
        plainSeconds += std::chrono::duration<double>(end - middle).count();
        stepAllocations += model.StepAllocations();
        state.SetIterationTime(runTime);
    }
    const std::vector<double> levels = model.Levels();
    if (levels.size() != plain.size()) {
        state.SkipWithError("the run left no levels");
        return;
    }
    for (size_t i = 0; i < levels.size(); ++i)
        if (!(std::fabs(levels[i] - plain[i]) <= 1e-9 * std::fabs(plain[i]))) {
            static std::string message;
            message = "stock " + std::to_string(i) + ": " + std::to_string(levels[i]) + " against plain "
                + std::to_string(plain[i]);
            state.SkipWithError(message.c_str());
            return;
        }
    const double stockSteps = double(state.iterations()) * n * c_IntegratorSteps;
    state.counters["run_ns"] = runSeconds * 1e9 / stockSteps;
    state.counters["plain_ns"] = plainSeconds * 1e9 / stockSteps;
    state.counters["ratio"] = plainSeconds > 0 ? runSeconds / plainSeconds : 0.0;
    state.counters["allocs_per_step"]
        = double(stepAllocations) / (double(state.iterations()) * (c_IntegratorSteps - 1));
}

void IntegratorSeparateEuler(benchmark::State& state)
{
    IntegratorMeasure(state, SeparateStocks, -1);
}
void IntegratorSeparateRungeKutta(benchmark::State& state)
{
    IntegratorMeasure(state, SeparateStocks, 2);
}
void IntegratorListEuler(benchmark::State& state)
{
    IntegratorMeasure(state, ListStock, -1);
}
void IntegratorListRungeKutta(benchmark::State& state)
{
    IntegratorMeasure(state, ListStock, 2);
}

} // namespace

BENCHMARK(IntegratorListEuler)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);
BENCHMARK(IntegratorListRungeKutta)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);
BENCHMARK(IntegratorSeparateEuler)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);
BENCHMARK(IntegratorSeparateRungeKutta)->UseManualTime()->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000);
