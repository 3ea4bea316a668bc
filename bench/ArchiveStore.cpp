// Storing every step of N scalar real variables through the value archive
// against a plain copy of the same doubles into a preallocated array, and
// reading one variable's whole stored history in Point and in cumulated
// Rate mode against a plain loop over the stored doubles. Every benchmark
// checks its result and counts heap allocations after its first pass.
#include "kernel/archive/XkArchive.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/simulation/XkAnalysis.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/variables/XkNamedVariable.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int c_ArchiveStoreSteps = 1000;

// N scalar real variables, each with an archive variable over the steps;
// variable i holds i.
class ArchiveStoreModel
{
public:
    explicit ArchiveStoreModel(int count)
    {
        XkArchiveVariable::OuterDimension steps;
        steps.dimension = XkDimension(*m_Steps);
        for (int i = 0; i < count; ++i) {
            m_Variables.push_back(std::make_unique<XkNamedVariable>(model, nullptr));
            XkNamedVariable& variable = *m_Variables.back();
            variable.SetValue(XkRealType::NativeBase()->CreateValue(XkReal(double(i))));
            XkArchiveVariable& archive = variable.AcquireArchiveVariable();
            archive.MakeConsistant({ steps });
            m_Archives.push_back(&archive);
        }
    }
    ~ArchiveStoreModel()
    {
        m_Archives.clear();
        m_Variables.clear();
    }
    const std::vector<XkArchiveVariable*>& Archives() const { return m_Archives; }
    XkNamedVariable& Variable(int i) { return *m_Variables[size_t(i)]; }

    XkModel model;

private:
    // A real horizon: the cumulated views integrate over its step lengths.
    XkConstPtr<XkType> m_Steps { new XkRealType(XkUnit::DefaultUnit(), XkReal(0.0),
        XkUnit::DefaultUnit().DeriveNormalUnit(XkReal(1.0)), XkInteger(c_ArchiveStoreSteps), Fixpoints) };
    std::vector<std::unique_ptr<XkNamedVariable>> m_Variables;
    std::vector<XkArchiveVariable*> m_Archives;
};

// One step of every variable stored, as the archive's UpdateValues does
// after the first update of a run (that first one also offers each record
// to be freed), the step moving through the run.
void BM_ArchiveStoreUpdateValues(benchmark::State& state)
{
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("allocations not counted");
        return;
    }
    const int count = int(state.range(0));
    ArchiveStoreModel m(count);
    XkArchive* archive = XkArchive::Of(m.model);
    int step = 0;
    archive->UpdateValues(1, &step); // the first update of the run
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        step = (step + 1) % c_ArchiveStoreSteps;
        for (XkArchiveVariable* variable : m.Archives())
            variable->UpdateValue(1, &step);
    }
    state.counters["allocs_per_step"] = double(XkBenchAllocations() - before) / double(state.iterations());
    state.counters["ns_per_variable_step"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const double* stored = static_cast<const double*>(m.Archives().back()->StoredValue()->AddressCompact());
    if (stored[step] != double(count - 1))
        state.SkipWithError("wrong stored value");
}

// The same doubles copied into a preallocated array of all steps.
void BM_ArchiveStorePlainCopy(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<double> current(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        current[size_t(i)] = i;
    std::vector<double> stored(static_cast<size_t>(count) * c_ArchiveStoreSteps);
    int step = 0;
    for (auto _ : state) {
        step = (step + 1) % c_ArchiveStoreSteps;
        for (int i = 0; i < count; ++i)
            std::memcpy(&stored[size_t(i) * c_ArchiveStoreSteps + size_t(step)], &current[size_t(i)], sizeof(double));
        benchmark::DoNotOptimize(stored.data());
    }
    state.counters["ns_per_variable_step"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (stored[size_t(count - 1) * c_ArchiveStoreSteps + size_t(step)] != double(count - 1))
        state.SkipWithError("wrong stored value");
}

// One variable's stored history, step i holding i.
class ArchiveStoreHistory
{
public:
    ArchiveStoreHistory()
        : m(1)
    {
        m.model.Evaluator().GetSimulation().SetStepCount(c_ArchiveStoreSteps);
        m.model.Evaluator().GetSimulation().SetStepIdx(c_ArchiveStoreSteps);
        double* stored = static_cast<double*>(const_cast<void*>(Archive().StoredValue()->AddressCompact()));
        for (int i = 0; i < c_ArchiveStoreSteps; ++i)
            stored[i] = i;
    }
    XkArchiveVariable& Archive() { return *m.Archives().front(); }
    ArchiveStoreModel m;
};

double ArchiveStoreSum(const XkValue& value)
{
    const double* elements = static_cast<const double*>(value->AddressCompact());
    double sum = 0;
    const int count = value->CompactElementCount();
    for (int i = 0; i < count; ++i)
        sum += elements[i];
    return sum;
}

// Reads the whole history in the mode and sums it; answers the view of the
// last read for the caller's check.
XkValue ArchiveStoreRead(
    benchmark::State& state, ArchiveStoreHistory& h, XkArchiveVariable::ReportModeType mode, bool cumulative)
{
    XkArchiveVariable& archive = h.Archive();
    const XkDimensions dimensions = archive.StoredDimensions();
    XkValue view = archive.Value(dimensions, mode, cumulative);
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("allocations not counted");
        return view;
    }
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        view = archive.Value(dimensions, mode, cumulative);
        double sum = ArchiveStoreSum(view);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs_per_read"] = double(XkBenchAllocations() - before) / double(state.iterations());
    return view;
}

void BM_ArchiveStoreReadPoint(benchmark::State& state)
{
    ArchiveStoreHistory h;
    const XkValue view = ArchiveStoreRead(state, h, XkArchiveVariable::Point, false);
    if (ArchiveStoreSum(view) != 999.0 * 1000.0 / 2)
        state.SkipWithError("wrong sum");
}

void BM_ArchiveStoreReadCumulatedRate(benchmark::State& state)
{
    ArchiveStoreHistory h;
    const XkValue view = ArchiveStoreRead(state, h, XkArchiveVariable::Rate, true);
    // The rate of the running integral over steps of one is the value
    // itself, but for the last step, which stays empty.
    const double* elements = static_cast<const double*>(view->AddressCompact());
    for (int i = 0; i + 1 < c_ArchiveStoreSteps; ++i) {
        if (elements[i] != double(i)) {
            state.SkipWithError("wrong rate");
            break;
        }
    }
}

void BM_ArchiveStoreReadPlainLoop(benchmark::State& state)
{
    std::vector<double> stored(c_ArchiveStoreSteps);
    for (int i = 0; i < c_ArchiveStoreSteps; ++i)
        stored[size_t(i)] = i;
    double sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (double element : stored)
            sum += element;
        benchmark::DoNotOptimize(sum);
    }
    if (sum != 999.0 * 1000.0 / 2)
        state.SkipWithError("wrong sum");
}

} // namespace

BENCHMARK(BM_ArchiveStoreUpdateValues)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ArchiveStorePlainCopy)->Arg(1000)->Arg(10000);
BENCHMARK(BM_ArchiveStoreReadPoint);
BENCHMARK(BM_ArchiveStoreReadCumulatedRate);
BENCHMARK(BM_ArchiveStoreReadPlainLoop);
