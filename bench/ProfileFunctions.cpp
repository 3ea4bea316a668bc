// The profile functions as compiled code: each call is compiled from text
// over a monthly axis of 240 elements and its code run in a runtime context.
// Every benchmark checks that the elements add up to the quantity and
// reports nanoseconds per result element and the heap allocations of a run
// (the shapes and the polygonal profile allocate nothing; profile alloc
// allocates its per-run work buffers).
#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr int c_ProfileBenchMonths = 240;
constexpr int c_ProfileBenchPoints = 25;
constexpr int c_ProfileBenchRows = 10;

class ProfileBenchModel
{
public:
    ProfileBenchModel()
    {
        const XkConstPtr<XkType> months(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(c_ProfileBenchMonths)));
        t.Type(QStringLiteral("months"), months);
        // A profile drawn at every tenth month.
        const XkConstPtr<XkType> corners(
            new XkIntegerType(XkInteger(1), XkInteger(10), XkInteger(c_ProfileBenchPoints)));
        t.Variable(QStringLiteral("drawn"), Vector(*corners, [](int i) { return double((i * 7) % 11); }));
        // Capacities per month and ten rows of requests.
        t.Variable(QStringLiteral("capacity"), Vector(*months, [](int i) { return 5.0 + i % 4; }));
        const XkConstPtr<XkType> rows(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(c_ProfileBenchRows)));
        const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*rows), XkDimension(*months) });
        XkValue requests(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), dimensions));
        double* values = XkCompilerTestReals(requests);
        for (int i = 0; i < c_ProfileBenchRows * c_ProfileBenchMonths; ++i)
            values[i] = double(i % 3);
        t.Variable(QStringLiteral("requests"), requests);
    }

    template <class F> static XkValue Vector(const XkType& keys, F value)
    {
        const XkDimensions dimensions(QVector<XkDimension> { XkDimension(keys) });
        XkValue vector(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), dimensions));
        double* elements = XkCompilerTestReals(vector);
        for (int i = 0; i < keys.Cardinality(); ++i)
            elements[i] = value(i);
        return vector;
    }

    XkExpressionTestModel t;
};

// Runs the call's code; the elements must add up to the expected total
// (negative: no check of the total).
void ProfileBench(benchmark::State& state, const char* text, double total)
{
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("the allocation counter misses a route to the heap");
        return;
    }
    ProfileBenchModel model;
    XkFunction::ExpressionDimensions dims;
    const XkToken* cursor = model.t.Tokens(QString::fromUtf8(text));
    XkFunction::Parameter node = XkFunction::GetExpr(dims, model.t.Definition(), cursor, 0);
    const int n = node->Value()->CompactElementCount();
    node->AddReturn();
    XkFunction::RuntimeContext context(model.t.m.model);
    std::vector<double> result(static_cast<size_t>(n));
    // One warm-up run sizes the stacks.
    context.Execute(&model.t.Definition(), result.data(), node->Code());
    double sum = 0;
    for (double element : result)
        sum += element;
    if (total >= 0 && std::fabs(sum - total) > 1e-9 * total) {
        state.SkipWithError("the elements do not add up to the quantity");
        return;
    }
    long long allocations = 0;
    long long runs = 0;
    for (auto _ : state) {
        const long long before = XkBenchAllocations();
        context.Execute(&model.t.Definition(), result.data(), node->Code());
        allocations += XkBenchAllocations() - before;
        benchmark::DoNotOptimize(result.data());
        ++runs;
    }
    state.counters["time_per_element"]
        = benchmark::Counter(double(runs) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_run"] = runs ? double(allocations) / double(runs) : 0.0;
}

void TriangularProfile(benchmark::State& state)
{
    ProfileBench(state, "triangular_profile(months, 100, 1000.0)", 1000.0);
}
void UniformProfile(benchmark::State& state)
{
    ProfileBench(state, "uniform_profile(months, 1000.0, 0, 12, 200)", 1000.0);
}
void NormalProfile(benchmark::State& state)
{
    ProfileBench(state, "normal_profile(months, 120, 30, 1000.0)", 1000.0);
}
void PolygonalProfile(benchmark::State& state)
{
    ProfileBench(state, "polygonal_profile(months, drawn, 1000.0)", 1000.0);
}
void ProfileAlloc(benchmark::State& state)
{
    ProfileBench(state, "profile_alloc(capacity, requests)", -1.0);
}

} // namespace

BENCHMARK(TriangularProfile);
BENCHMARK(UniformProfile);
BENCHMARK(NormalProfile);
BENCHMARK(PolygonalProfile);
BENCHMARK(ProfileAlloc);
