// The typed array operations of "+", "*", "/" and "div", the sum of
// products, "<" on reals and "and" on logicals, over arrays of 1,000 and
// 1,000,000 elements,
// each next to a plain C++ loop doing the same arithmetic in the same run.
// The operation is called on its entry directly (two operand addresses
// pushed, the result address popped), so the figures are the element loop
// and the per-execution overhead without the executor's dispatch. Every
// benchmark checks its result and counts the heap allocations of the runs.
#include "kernel/compiler/XkFunction.h"
#include "kernel/functions/logic/XkComparisonOps.h"
#include "kernel/functions/logic/XkConditionalOps.h"
#include "kernel/functions/math/XkArithmeticOps.h"
#include "kernel/functions/math/XkSumProductOps.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimensions.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Context = XkFunction::RuntimeContext;

// Operands without special values; divisors never zero.
template <class T> std::vector<T> Operand(int n, int seed)
{
    std::vector<T> elements(n);
    for (int i = 0; i < n; ++i)
        elements[i] = T(1 + (i * 7 + seed) % 13);
    return elements;
}

XkValue ResultArray(const XkType& type, int n)
{
    return type.CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, n)) }));
}

void Report(benchmark::State& state, long long allocations, long long elements)
{
    state.counters["ns_per_element"] = benchmark::Counter(
        double(state.iterations() * elements), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_run"] = double(allocations) / double(state.iterations());
}

// Runs an array-array entry on two arrays: its result checked once, then
// the runs measured.
template <class S, class Check>
void MeasureArrayEntry(benchmark::State& state, const XkFunction::OpCodes& code, const std::vector<S>& a,
    const std::vector<S>& b, const XkValue& result, Check check)
{
    XkModel model;
    Context context(model);
    XkFunction::Operation operation = nullptr;
    std::memcpy(&operation, code.Data(), sizeof operation);
    const auto run = [&] {
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(a.data()));
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(b.data()));
        context.code = code.Data();
        operation(context);
        return context.pointerStack.Pop();
    };
    run();
    if (!check(a, b, result->AddressCompact(), int(a.size())))
        state.SkipWithError("wrong result");
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        benchmark::DoNotOptimize(run());
        benchmark::ClobberMemory();
    }
    Report(state, XkBenchAllocations() - before, int(a.size()));
}

// One array-array operation: its entry with the owned result (and, for the
// division, the plain replacement and the tolerance), run on two arrays.
template <class S, class Check>
void RunArrayOp(benchmark::State& state, XkFunction::Operation operation, const XkType& resultType, bool divide,
    Check check)
{
    const int n = int(state.range(0));
    const XkValue result = ResultArray(resultType, n);
    XkFunction::OpCodes code;
    code += operation;
    if (divide) {
        code += XkReal::NativeDefault;
        code += 1e-6;
    }
    code += new XkFunction::OpCodes::OwnedValueObject(result);
    MeasureArrayEntry(state, code, Operand<S>(n, 3), Operand<S>(n, 5), result, check);
}

template <class S, class Res, class Rule> auto Checker(Rule rule)
{
    return [rule](const std::vector<S>& a, const std::vector<S>& b, const void* out, int n) {
        const Res* result = static_cast<const Res*>(out);
        for (int i = 0; i < n; ++i) {
            if (result[i] != rule(a[i], b[i]))
                return false;
        }
        return true;
    };
}

// The plain loop: y[i] = rule(a[i], b[i]) over native elements.
template <class S, class Res, class Rule> void RunPlain(benchmark::State& state, Rule rule)
{
    const int n = int(state.range(0));
    const std::vector<S> a = Operand<S>(n, 3);
    const std::vector<S> b = Operand<S>(n, 5);
    std::vector<Res> y(n);
    for (auto _ : state) {
        const S* __restrict x = a.data();
        const S* __restrict z = b.data();
        Res* __restrict out = y.data();
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(z);
        for (int i = 0; i < n; ++i)
            out[i] = rule(x[i], z[i]);
        benchmark::ClobberMemory();
    }
    Report(state, 0, n);
}

const auto c_RealAdd = [](double l, double r) { return l + r; };
const auto c_RealMul = [](double l, double r) { return l * r; };
const auto c_RealDiv = [](double l, double r) { return l / r; };
// The real integer division as a plain loop: the nudged truncation.
const auto c_RealIDiv = [](double l, double r) {
    const double q = l / r;
    const double nudge = std::fmin(1e-6, std::fabs(q) * 1e-12);
    return q >= 0 ? std::floor(q + nudge) : std::ceil(q - nudge);
};
const auto c_IntAdd = [](int l, int r) { return l + r; };
const auto c_IntMul = [](int l, int r) { return l * r; };
const auto c_IntDiv = [](int l, int r) { return double(l) / double(r); };
const auto c_IntIDiv = [](int l, int r) { return l / r; };

const XkType& RealType()
{
    return *XkRealType::NativeBase();
}
const XkType& IntegerType()
{
    return *XkIntegerType::NativeBase();
}

// ---- Reals ---------------------------------------------------------------------------

void RealAddOp(benchmark::State& state)
{
    RunArrayOp<double>(state, &AddArrayArrayOp<XkReal, XkReal, XkReal>, RealType(), false,
        Checker<double, double>(c_RealAdd));
}
void RealAddPlain(benchmark::State& state)
{
    RunPlain<double, double>(state, c_RealAdd);
}
void RealMulOp(benchmark::State& state)
{
    RunArrayOp<double>(state, &MulArrayArrayOp<XkReal, XkReal, XkReal>, RealType(), false,
        Checker<double, double>(c_RealMul));
}
void RealMulPlain(benchmark::State& state)
{
    RunPlain<double, double>(state, c_RealMul);
}
void RealDivOp(benchmark::State& state)
{
    RunArrayOp<double>(state, &DivArrayArrayOp<XkReal, XkReal, XkReal>, RealType(), true,
        Checker<double, double>(c_RealDiv));
}
void RealDivPlain(benchmark::State& state)
{
    RunPlain<double, double>(state, c_RealDiv);
}
void RealIDivOp(benchmark::State& state)
{
    RunArrayOp<double>(state, &IDivArrayArrayOp<XkReal, XkReal, XkReal>, RealType(), false,
        Checker<double, double>(c_RealIDiv));
}
void RealIDivPlain(benchmark::State& state)
{
    RunPlain<double, double>(state, c_RealIDiv);
}

// ---- Integers --------------------------------------------------------------------------

void IntegerAddOp(benchmark::State& state)
{
    RunArrayOp<int>(state, &AddArrayArrayOp<XkInteger, XkInteger, XkInteger>, IntegerType(), false,
        Checker<int, int>(c_IntAdd));
}
void IntegerAddPlain(benchmark::State& state)
{
    RunPlain<int, int>(state, c_IntAdd);
}
void IntegerMulOp(benchmark::State& state)
{
    RunArrayOp<int>(state, &MulArrayArrayOp<XkInteger, XkInteger, XkInteger>, IntegerType(), false,
        Checker<int, int>(c_IntMul));
}
void IntegerMulPlain(benchmark::State& state)
{
    RunPlain<int, int>(state, c_IntMul);
}
void IntegerDivOp(benchmark::State& state)
{
    RunArrayOp<int>(state, &DivArrayArrayOp<XkInteger, XkInteger, XkReal>, RealType(), true,
        Checker<int, double>(c_IntDiv));
}
void IntegerDivPlain(benchmark::State& state)
{
    RunPlain<int, double>(state, c_IntDiv);
}
void IntegerIDivOp(benchmark::State& state)
{
    RunArrayOp<int>(state, &IDivArrayArrayOp<XkInteger, XkInteger, XkInteger>, IntegerType(), false,
        Checker<int, int>(c_IntIDiv));
}
void IntegerIDivPlain(benchmark::State& state)
{
    RunPlain<int, int>(state, c_IntIDiv);
}

// ---- Sum of products -----------------------------------------------------------------------

template <class S> void RunSumProduct(benchmark::State& state, XkFunction::Operation operation)
{
    const int n = int(state.range(0));
    XkModel model;
    Context context(model);
    const std::vector<S> a = Operand<S>(n, 3);
    const std::vector<S> b = Operand<S>(n, 5);
    XkFunction::OpCodes code;
    code += operation;
    const char arrays = 2;
    code.Append(&arrays, 1);
    code += int32_t(n);
    const auto run = [&] {
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(a.data()));
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(b.data()));
        context.code = code.Data();
        operation(context);
        if constexpr (std::is_same_v<S, double>)
            return context.realStack.Pop();
        else
            return double(context.integerStack.Pop());
    };
    double expected = 0;
    for (int i = 0; i < n; ++i)
        expected += double(a[i]) * double(b[i]);
    if (run() != expected)
        state.SkipWithError("wrong result");
    const long long before = XkBenchAllocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(run());
    Report(state, XkBenchAllocations() - before, n);
}

void RealSumProductOp(benchmark::State& state)
{
    RunSumProduct<double>(state, &SumProductArrayOp<XkReal>);
}
void RealSumProductPlain(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<double> a = Operand<double>(n, 3);
    const std::vector<double> b = Operand<double>(n, 5);
    for (auto _ : state) {
        const double* x = a.data();
        const double* y = b.data();
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += x[i] * y[i];
        benchmark::DoNotOptimize(sum);
    }
    Report(state, 0, n);
}
void IntegerSumProductOp(benchmark::State& state)
{
    RunSumProduct<int>(state, &SumProductArrayOp<XkInteger>);
}
void IntegerSumProductPlain(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<int> a = Operand<int>(n, 3);
    const std::vector<int> b = Operand<int>(n, 5);
    for (auto _ : state) {
        const int* x = a.data();
        const int* y = b.data();
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        long long sum = 0;
        for (int i = 0; i < n; ++i)
            sum += (long long)x[i] * y[i];
        benchmark::DoNotOptimize(sum);
    }
    Report(state, 0, n);
}

// ---- Comparison and logic ---------------------------------------------------------------

// An array-array operation whose entry carries one byte (the relation or
// the logical function) before its owned logical result.
template <class S, class Rule>
void RunLogicOp(benchmark::State& state, XkFunction::Operation operation, int byte, const std::vector<S>& a,
    const std::vector<S>& b, Rule rule)
{
    const XkValue result = ResultArray(*XkLogicalType::NativeBase(), int(a.size()));
    XkFunction::OpCodes code;
    code += operation;
    const char inlineByte = char(byte);
    code.Append(&inlineByte, 1);
    code += new XkFunction::OpCodes::OwnedValueObject(result);
    MeasureArrayEntry(state, code, a, b, result, Checker<S, int>(rule));
}

// False and true, no special codes.
std::vector<int> LogicalOperand(int n, int seed)
{
    std::vector<int> elements(n);
    for (int i = 0; i < n; ++i)
        elements[i] = (i * 7 + seed) % 3 != 0 ? 1 : 0;
    return elements;
}

const auto c_RealLess = [](double l, double r) { return l < r ? 1 : 0; };
const auto c_LogicalAnd = [](int l, int r) { return l & r; };

void RealLessOp(benchmark::State& state)
{
    const int n = int(state.range(0));
    RunLogicOp(state, &CmpArrayArrayOp<XkReal, XkReal, XkLogical>, XkValue::LessThanFun, Operand<double>(n, 3),
        Operand<double>(n, 5), c_RealLess);
}
void RealLessPlain(benchmark::State& state)
{
    RunPlain<double, int>(state, c_RealLess);
}
void LogicalAndOp(benchmark::State& state)
{
    const int n = int(state.range(0));
    RunLogicOp(state, &AndOrArrayArrayOp<XkLogical, XkLogical, XkLogical>, XkValue::AndFun, LogicalOperand(n, 3),
        LogicalOperand(n, 5), c_LogicalAnd);
}
void LogicalAndPlain(benchmark::State& state)
{
    RunPlain<int, int>(state, c_LogicalAnd);
}

} // namespace

BENCHMARK(RealAddOp)->Arg(1000)->Arg(1000000);
BENCHMARK(RealAddPlain)->Arg(1000)->Arg(1000000);
BENCHMARK(RealMulOp)->Arg(1000)->Arg(1000000);
BENCHMARK(RealMulPlain)->Arg(1000)->Arg(1000000);
BENCHMARK(RealDivOp)->Arg(1000)->Arg(1000000);
BENCHMARK(RealDivPlain)->Arg(1000)->Arg(1000000);
BENCHMARK(RealIDivOp)->Arg(1000)->Arg(1000000);
BENCHMARK(RealIDivPlain)->Arg(1000)->Arg(1000000);
BENCHMARK(IntegerAddOp)->Arg(1000)->Arg(1000000);
BENCHMARK(IntegerAddPlain)->Arg(1000)->Arg(1000000);
BENCHMARK(IntegerMulOp)->Arg(1000)->Arg(1000000);
BENCHMARK(IntegerMulPlain)->Arg(1000)->Arg(1000000);
BENCHMARK(IntegerDivOp)->Arg(1000)->Arg(1000000);
BENCHMARK(IntegerDivPlain)->Arg(1000)->Arg(1000000);
BENCHMARK(IntegerIDivOp)->Arg(1000)->Arg(1000000);
BENCHMARK(IntegerIDivPlain)->Arg(1000)->Arg(1000000);
BENCHMARK(RealSumProductOp)->Arg(1000)->Arg(1000000);
BENCHMARK(RealSumProductPlain)->Arg(1000)->Arg(1000000);
BENCHMARK(IntegerSumProductOp)->Arg(1000)->Arg(1000000);
BENCHMARK(IntegerSumProductPlain)->Arg(1000)->Arg(1000000);
BENCHMARK(RealLessOp)->Arg(1000)->Arg(1000000);
BENCHMARK(RealLessPlain)->Arg(1000)->Arg(1000000);
BENCHMARK(LogicalAndOp)->Arg(1000)->Arg(1000000);
BENCHMARK(LogicalAndPlain)->Arg(1000)->Arg(1000000);
