// The statistics over 1,000,000 reals of which every tenth is empty: the
// kernels (sum, mean, variance, kurtosis over a view) and the aggregation
// executors (through the family table and the plain iterator over an array
// value), each against a plain loop over doubles computing the same
// statistic in the same run; compiled min, max and inverse first (over
// zeros and empties set only at the end, so that it walks them all). Every
// result is checked against the plain loop's; the one-pass executors, the
// kernels and the compiled calls must allocate nothing. Compiled percentile
// and median calls run against std::nth_element on a copy of the counted
// elements; each may allocate its one working copy per run.
#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/functions/statistics/XkMappingFun.h"
#include "kernel/functions/statistics/XkMomentStatistics.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkArrayValue.h"
#include "support/XkBenchAllocations.h"

#include <algorithm>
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

// Zeros, every tenth element empty, the last one set.
const std::vector<double>& TailElements()
{
    static const std::vector<double> elements = [] {
        std::vector<double> x(c_Count, 0.0);
        for (int i = 3; i < c_Count; i += 10)
            x[size_t(i)] = XkReal::NativeEmpty;
        x.back() = 1.0;
        return x;
    }();
    return elements;
}

// Elements in an array value over 1 to their count.
XkValue ArrayOf(const std::vector<double>& elements)
{
    const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(int(elements.size()))));
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys) });
    XkValue value(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), dimensions));
    auto* storage = static_cast<XkReal*>(value->AddressCompact());
    for (size_t i = 0; i < elements.size(); ++i)
        storage[i] = elements[i];
    return value;
}

// The same elements in an array value, for the executors.
const XkValue& Source()
{
    static const XkValue source = ArrayOf(Elements());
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
    explicit CompiledCall(const char* text, const XkValue& x = Source())
    {
        m_Model.Variable(QStringLiteral("x"), x);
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
    int RunInteger()
    {
        m_Context.Execute(nullptr, nullptr, m_Code);
        return m_Context.integerStack.Pop();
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

// Runs a compiled call in the loop; checks its result against the plain
// loop's and that it allocated no more than perRun times per run.
template <class Result>
void MeasureCompiled(benchmark::State& state, CompiledCall& call, Result (CompiledCall::*run)(), Result expected,
    long long perRun = 0)
{
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("allocations are not counted");
        return;
    }
    // The first run sizes the stacks.
    Result result = (call.*run)();
    long long allocations = 0;
    long long runs = 0;
    for (auto _ : state) {
        const long long before = XkBenchAllocations();
        result = (call.*run)();
        allocations += XkBenchAllocations() - before;
        ++runs;
        benchmark::DoNotOptimize(result);
    }
    if (result != expected)
        state.SkipWithError("wrong result");
    if (allocations > perRun * runs)
        state.SkipWithError("allocated");
    state.counters["allocations"] = double(allocations);
}

void Compiled(benchmark::State& state, const char* text, double (*plain)(const std::vector<double>&))
{
    CompiledCall call(text);
    MeasureCompiled(state, call, &CompiledCall::Run, plain(Elements()));
}

// The position (from 1) of the first element neither empty nor zero.
int PlainInvFirst(const std::vector<double>& x)
{
    for (size_t i = 0; i < x.size(); ++i) {
        if (!PlainEmpty(x[i]) && x[i] != 0.0)
            return int(i) + 1;
    }
    return XkElementCode::Empty;
}

void PlainPosition(benchmark::State& state)
{
    int result = 0;
    for (auto _ : state) {
        result = PlainInvFirst(TailElements());
        benchmark::DoNotOptimize(result);
    }
}

void CompiledPosition(benchmark::State& state)
{
    CompiledCall call("invfirst(x)", ArrayOf(TailElements()));
    MeasureCompiled(state, call, &CompiledCall::RunInteger, c_Count);
}

// The value at the fraction p of the counted elements: selection on a
// copy, the next element found by a scan, as a reader would write it.
double PlainPercentile(const std::vector<double>& x, double p)
{
    std::vector<double> copy;
    copy.reserve(x.size());
    for (double v : x) {
        if (!PlainEmpty(v))
            copy.push_back(v);
    }
    const double h = double(copy.size() - 1) * p;
    const auto k = size_t(h);
    std::nth_element(copy.begin(), copy.begin() + std::ptrdiff_t(k), copy.end());
    const double a = copy[k];
    if (h == double(k))
        return a;
    const double b = *std::min_element(copy.begin() + std::ptrdiff_t(k) + 1, copy.end());
    return a + (h - double(k)) * (b - a);
}
double PlainMedian(const std::vector<double>& x)
{
    return PlainPercentile(x, 0.5);
}
double PlainPercentile90(const std::vector<double>& x)
{
    return PlainPercentile(x, 0.9);
}

// A compiled call that may allocate its working copy once per run.
void CompiledCopying(benchmark::State& state, const char* text, double (*plain)(const std::vector<double>&))
{
    CompiledCall call(text);
    MeasureCompiled(state, call, &CompiledCall::Run, plain(Elements()), 1);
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
BENCHMARK(PlainPosition);
BENCHMARK(CompiledPosition);
BENCHMARK_CAPTURE(Plain, Median, PlainMedian);
BENCHMARK_CAPTURE(CompiledCopying, Median, "median(x)", PlainMedian);
BENCHMARK_CAPTURE(Plain, Percentile90, PlainPercentile90);
BENCHMARK_CAPTURE(CompiledCopying, Percentile90, "percentile(x, 0.9)", PlainPercentile90);
