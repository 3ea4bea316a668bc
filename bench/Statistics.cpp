// The statistics over 1,000,000 reals of which every tenth is empty: the
// kernels (sum, mean, variance, kurtosis over a view) and the aggregation
// executors (through the family table and the plain iterator over an array
// value), each against a plain loop over doubles computing the same
// statistic in the same run. Every result is checked against the plain
// loop's; the one-pass executors and the kernels must allocate nothing.
#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/functions/statistics/XkMappingFun.h"
#include "kernel/functions/statistics/XkMomentStatistics.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkArrayValue.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int c_Count = 1000000;

const std::vector<double>& Elements()
{
    static const std::vector<double> elements = [] {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> spread(-100.0, 100.0);
        std::vector<double> x(c_Count);
        for (int i = 0; i < c_Count; ++i)
            x[size_t(i)] = i % 10 == 3 ? XkReal::NativeEmpty : spread(random);
        return x;
    }();
    return elements;
}

// The same elements in an array value, for the executors.
const XkValue& Source()
{
    static const XkValue source = [] {
        const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(c_Count)));
        const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys) });
        XkValue value(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), dimensions));
        auto* storage = static_cast<XkReal*>(value->AddressCompact());
        for (int i = 0; i < c_Count; ++i)
            storage[i] = Elements()[size_t(i)];
        return value;
    }();
    return source;
}

// ---- Plain loops: doubles, an empty element is a NaN with the sign bit clear ----

bool PlainEmpty(double x)
{
    return std::isnan(x) && !std::signbit(x);
}

double PlainSum(const std::vector<double>& x, int& n)
{
    double sum = 0.0;
    n = 0;
    for (double v : x) {
        if (!PlainEmpty(v)) {
            sum += v;
            ++n;
        }
    }
    return sum;
}

double PlainMean(const std::vector<double>& x)
{
    int n = 0;
    const double sum = PlainSum(x, n);
    return sum / n;
}

double PlainVariance(const std::vector<double>& x)
{
    const double m = PlainMean(x);
    double s2 = 0.0;
    int n = 0;
    for (double v : x) {
        if (!PlainEmpty(v)) {
            s2 += (v - m) * (v - m);
            ++n;
        }
    }
    return s2 / (n - 1);
}

double PlainKurtosis(const std::vector<double>& x)
{
    const double m = PlainMean(x);
    const double v = PlainVariance(x);
    double s4 = 0.0;
    int count = 0;
    for (double e : x) {
        if (!PlainEmpty(e)) {
            const double d = e - m;
            s4 += d * d * d * d / (v * v);
            ++count;
        }
    }
    const double n = count;
    return n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * s4 - 3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
}

double PlainSumOnly(const std::vector<double>& x)
{
    int n = 0;
    return PlainSum(x, n);
}

// ---- The statistics under test ----------------------------------------------------------------

XkCArr<double> View()
{
    return XkCArr<double> { Elements().data(), uint32_t(c_Count) };
}

double KernelSum()
{
    uint32_t n = 0;
    return XkMoment::Sum<XkReal>(View(), n);
}
double KernelMean()
{
    uint32_t n = 0;
    return XkAverage<XkReal>(View(), n);
}
double KernelVariance()
{
    uint32_t n = 0;
    return XkVariance<XkReal>(View(), XkAverage<XkReal>(View(), n), n);
}
double KernelKurtosis()
{
    return XkKurtosis<XkReal>(View());
}

template <XkMappingFunId Family> double Executor()
{
    XkWholeValueIterator all(*Source());
    XkReal result[1];
    XkKeyEx::MappingFunFamily::c_Fun[Family * XkKeyEx::MappingFunFamily::c_KindCount + RealFamily]->Execute(
        all, *Source(), result, 0);
    return double(result[0]);
}

// Runs compute in the loop, checks its result against the plain loop's
// and, where asked, that it allocated nothing.
void Measure(benchmark::State& state, double (*compute)(), double (*plain)(const std::vector<double>&),
    bool allocationFree)
{
    if (allocationFree && !XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("allocations are not counted");
        return;
    }
    Source();
    double result = 0.0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = XkBenchAllocations();
        result = compute();
        allocations += XkBenchAllocations() - before;
        benchmark::DoNotOptimize(result);
    }
    const double expected = plain(Elements());
    if (!(std::fabs(result - expected) <= 1e-9 * std::max(1.0, std::fabs(expected))))
        state.SkipWithError("wrong result");
    if (allocationFree && allocations != 0)
        state.SkipWithError("allocated");
    state.counters["allocations"] = double(allocations);
}

void Plain(benchmark::State& state, double (*plain)(const std::vector<double>&))
{
    double result = 0.0;
    for (auto _ : state) {
        result = plain(Elements());
        benchmark::DoNotOptimize(result);
    }
}

using F = XkKeyEx::MappingFunFamily;

// A compiled call over the array "x", run once per iteration.
class CompiledCall
{
public:
    explicit CompiledCall(const char* text)
    {
        m_Model.Variable(QStringLiteral("x"), Source());
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = m_Model.Tokens(QString::fromUtf8(text));
        m_Node = XkFunction::GetExpr(dims, m_Model.Definition(), cursor, 0);
        m_Code = m_Node->Code();
        m_Code.End();
    }
    double Run()
    {
        m_Context.Execute(nullptr, nullptr, m_Code);
        return m_Context.realStack.Pop();
    }

private:
    XkExpressionTestModel m_Model;
    XkFunction::RuntimeContext m_Context { m_Model.m.model };
    XkFunction::Parameter m_Node;
    XkFunction::OpCodes m_Code;
};

double PlainExtreme(const std::vector<double>& x, bool max)
{
    double result = XkReal::NativeEmpty;
    for (double v : x) {
        if (PlainEmpty(v))
            continue;
        if (PlainEmpty(result) || (max ? v > result : v < result))
            result = v;
    }
    return result;
}
double PlainMin(const std::vector<double>& x)
{
    return PlainExtreme(x, false);
}
double PlainMax(const std::vector<double>& x)
{
    return PlainExtreme(x, true);
}

void Compiled(benchmark::State& state, const char* text, double (*plain)(const std::vector<double>&))
{
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("allocations are not counted");
        return;
    }
    CompiledCall call(text);
    // The first run sizes the stacks.
    double result = call.Run();
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = XkBenchAllocations();
        result = call.Run();
        allocations += XkBenchAllocations() - before;
        benchmark::DoNotOptimize(result);
    }
    if (result != plain(Elements()))
        state.SkipWithError("wrong result");
    if (allocations != 0)
        state.SkipWithError("allocated");
    state.counters["allocations"] = double(allocations);
}

} // namespace

BENCHMARK_CAPTURE(Plain, Sum, PlainSumOnly);
BENCHMARK_CAPTURE(Measure, KernelSum, KernelSum, PlainSumOnly, true);
BENCHMARK_CAPTURE(Measure, ExecutorSum, Executor<F::SumId>, PlainSumOnly, true);
BENCHMARK_CAPTURE(Plain, Mean, PlainMean);
BENCHMARK_CAPTURE(Measure, KernelMean, KernelMean, PlainMean, true);
BENCHMARK_CAPTURE(Measure, ExecutorMean, Executor<F::AverageId>, PlainMean, true);
BENCHMARK_CAPTURE(Plain, Variance, PlainVariance);
BENCHMARK_CAPTURE(Measure, KernelVariance, KernelVariance, PlainVariance, true);
BENCHMARK_CAPTURE(Measure, ExecutorVariance, Executor<F::VarId>, PlainVariance, false);
BENCHMARK_CAPTURE(Plain, Kurtosis, PlainKurtosis);
BENCHMARK_CAPTURE(Measure, KernelKurtosis, KernelKurtosis, PlainKurtosis, true);
BENCHMARK_CAPTURE(Measure, ExecutorKurtosis, Executor<F::KurtId>, PlainKurtosis, false);
BENCHMARK_CAPTURE(Plain, Min, PlainMin);
BENCHMARK_CAPTURE(Compiled, Min, "min(x)", PlainMin);
BENCHMARK_CAPTURE(Plain, Max, PlainMax);
BENCHMARK_CAPTURE(Compiled, Max, "max(x)", PlainMax);
