// Micro-benchmarks of the executor (named ExecutorMicro/...): hand-made
// operation streams against the same arithmetic written as plain C++,
// measured in the same run. They show what dispatch and stack traffic cost;
// what the compiler makes of a definition is measured by
// bench_CompiledExpressions. The arithmetic operations here
// are stand-ins of the typed runtime operations (plain double arithmetic),
// so the figures show what the threaded code itself costs: dispatch,
// operand reads and stack traffic. Every benchmark also counts the heap
// allocations made while the chunk runs (the shared counter of bench/support).
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionReturn.h"
#include "kernel/compiler/XkLoadOps.h"
#include "kernel/functions/math/XkArithmeticOps.h"
#include "kernel/model/XkModel.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using Context = XkFunction::RuntimeContext;
using Code = XkFunction::OpCodes;

// ---- Stand-in operations ------------------------------------------------------
// Pushes the real at the address operand.
int32_t VirtualMachineLoadRealOp(Context& c)
{
    c.realStack.Push(*c.Operand<const double*>(8));
    return 16;
}
// Pushes element [register] of the real array at the address operand.
int32_t VirtualMachineLoadRealAtOp(Context& c)
{
    c.realStack.Push(c.Operand<const double*>(8)[c.indices[c.Operand<int32_t>(16)]]);
    return 20;
}
int32_t VirtualMachineAddOp(Context& c)
{
    const double b = c.realStack.Pop();
    c.realStack.Top() += b;
    return 8;
}
int32_t VirtualMachineMulOp(Context& c)
{
    const double b = c.realStack.Pop();
    c.realStack.Top() *= b;
    return 8;
}
int32_t VirtualMachineStoreRealOp(Context& c)
{
    double* target = static_cast<double*>(c.destination);
    *target = c.realStack.Pop();
    c.destination = target + 1;
    return 8;
}
// Pushes the address operand onto the pointer stack.
int32_t VirtualMachineArrayAddressOp(Context& c)
{
    c.pointerStack.Push(c.Operand<unsigned long long>(8));
    return 16;
}
// Element-wise product of two arrays of n reals into the buffer operand.
int32_t VirtualMachineMulArraysOp(Context& c)
{
    const int32_t n = c.Operand<int32_t>(8);
    double* result = c.Operand<double*>(12);
    const double* b = reinterpret_cast<const double*>(c.pointerStack.Pop());
    const double* a = reinterpret_cast<const double*>(c.pointerStack.Pop());
    for (int32_t i = 0; i < n; ++i)
        result[i] = a[i] * b[i];
    c.pointerStack.Push(reinterpret_cast<unsigned long long>(result));
    return 20;
}

struct VirtualMachineFixture
{
    XkModel model;
    Context context { model };
};

void Report(benchmark::State& state, long long allocations, long long operationsPerRun)
{
    state.counters["ns_per_op"] = benchmark::Counter(
        double(state.iterations() * operationsPerRun), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_run"] = double(allocations) / double(state.iterations());
}

// ---- Scalar chunk: y = a * b + c ----------------------------------------------
double g_A = 1.5, g_B = 2.5, g_C = 0.25;

// The six entries of y = a * b + c; the positions of the entries are kept
// for fusing them.
Code ScalarCode(QVector<int32_t>* entries = nullptr)
{
    Code code;
    const auto entry = [&](XkFunction::Operation operation) {
        if (entries)
            entries->push_back(code.Size());
        code += operation;
    };
    entry(&VirtualMachineLoadRealOp);
    code.AddPointer(&g_A);
    entry(&VirtualMachineLoadRealOp);
    code.AddPointer(&g_B);
    entry(&VirtualMachineMulOp);
    entry(&VirtualMachineLoadRealOp);
    code.AddPointer(&g_C);
    entry(&VirtualMachineAddOp);
    entry(&VirtualMachineStoreRealOp);
    code.End();
    return code;
}

void RunScalar(benchmark::State& state, const Code& code)
{
    VirtualMachineFixture f;
    double y = 0;
    f.context.Execute(nullptr, &y, code); // warm the stacks
    if (y != g_A * g_B + g_C)
        state.SkipWithError("wrong result");
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        f.context.Execute(nullptr, &y, code);
        benchmark::DoNotOptimize(y);
    }
    Report(state, XkBenchAllocations() - before, 6);
}

void ScalarChunk(benchmark::State& state)
{
    RunScalar(state, ScalarCode());
}
BENCHMARK(ScalarChunk)->Name("ExecutorMicro/ScalarChunk");

// The same bytes with pairs of entries fused (three dispatches).
void ScalarChunkFusedPairs(benchmark::State& state)
{
    QVector<int32_t> at;
    Code code = ScalarCode(&at);
    SetOperation(code, at[0], &FusedOp<VirtualMachineLoadRealOp, VirtualMachineLoadRealOp>);
    SetOperation(code, at[2], &FusedOp<VirtualMachineMulOp, VirtualMachineLoadRealOp>);
    SetOperation(code, at[4], &FusedOp<VirtualMachineAddOp, VirtualMachineStoreRealOp>);
    RunScalar(state, code);
}
BENCHMARK(ScalarChunkFusedPairs)->Name("ExecutorMicro/ScalarChunkFusedPairs");

// The same bytes with all six entries fused (one dispatch).
void ScalarChunkFused(benchmark::State& state)
{
    QVector<int32_t> at;
    Code code = ScalarCode(&at);
    SetOperation(code, at[0],
        &FusedOp<VirtualMachineLoadRealOp, VirtualMachineLoadRealOp, VirtualMachineMulOp, VirtualMachineLoadRealOp,
            VirtualMachineAddOp, VirtualMachineStoreRealOp>);
    RunScalar(state, code);
}
BENCHMARK(ScalarChunkFused)->Name("ExecutorMicro/ScalarChunkFused");

// Fused as above, but each operation is an out-of-line call, as where the
// fused instantiation cannot see the operations' definitions.
template <XkFunction::Operation Operation> [[gnu::noinline]] int32_t VirtualMachineOutOfLine(Context& c)
{
    return Operation(c);
}
void ScalarChunkFusedCalls(benchmark::State& state)
{
    QVector<int32_t> at;
    Code code = ScalarCode(&at);
    SetOperation(code, at[0],
        &FusedOp<VirtualMachineOutOfLine<VirtualMachineLoadRealOp>, VirtualMachineOutOfLine<VirtualMachineLoadRealOp>,
            VirtualMachineOutOfLine<VirtualMachineMulOp>, VirtualMachineOutOfLine<VirtualMachineLoadRealOp>,
            VirtualMachineOutOfLine<VirtualMachineAddOp>, VirtualMachineOutOfLine<VirtualMachineStoreRealOp>>);
    RunScalar(state, code);
}
BENCHMARK(ScalarChunkFusedCalls)->Name("ExecutorMicro/ScalarChunkFusedCalls");

// The same chunk made of the system's own operations: loads of variables by
// reference, real arithmetic with the empty and indefinite rules, the scalar
// return.
Code ScalarRealOpsCode(QVector<int32_t>* entries = nullptr)
{
    Code code;
    const auto entry = [&](XkFunction::Operation operation) {
        if (entries)
            entries->push_back(code.Size());
        code += operation;
    };
    entry(&ScalarByRefOp<XkReal>);
    code.AddPointer(&g_A);
    entry(&ScalarByRefOp<XkReal>);
    code.AddPointer(&g_B);
    entry(&MulScalarScalarOp<XkReal, XkReal, XkReal>);
    entry(&ScalarByRefOp<XkReal>);
    code.AddPointer(&g_C);
    entry(&AddScalarScalarOp<XkReal, XkReal, XkReal>);
    entry(&RetScalarOp<XkReal>);
    code.End();
    return code;
}

void ScalarChunkRealOps(benchmark::State& state)
{
    RunScalar(state, ScalarRealOpsCode());
}
BENCHMARK(ScalarChunkRealOps)->Name("ExecutorMicro/ScalarChunkRealOps");

// Fused; the operations are defined elsewhere, so the fused entry calls
// them directly.
void ScalarChunkRealOpsFused(benchmark::State& state)
{
    QVector<int32_t> at;
    Code code = ScalarRealOpsCode(&at);
    SetOperation(code, at[0],
        &FusedOp<ScalarByRefOp<XkReal>, ScalarByRefOp<XkReal>, MulScalarScalarOp<XkReal, XkReal, XkReal>,
            ScalarByRefOp<XkReal>, AddScalarScalarOp<XkReal, XkReal, XkReal>,
            RetScalarOp<XkReal>>);
    RunScalar(state, code);
}
BENCHMARK(ScalarChunkRealOpsFused)->Name("ExecutorMicro/ScalarChunkRealOpsFused");

// The floor of dispatch: six entries that do nothing.
int32_t VirtualMachineNopOp(Context&)
{
    return 8;
}
void ScalarChunkNops(benchmark::State& state)
{
    VirtualMachineFixture f;
    Code code;
    for (int i = 0; i < 6; ++i)
        code += &VirtualMachineNopOp;
    code.End();
    f.context.Execute(nullptr, nullptr, code);
    const long long before = XkBenchAllocations();
    for (auto _ : state)
        f.context.Execute(nullptr, nullptr, code);
    Report(state, XkBenchAllocations() - before, 6);
}
BENCHMARK(ScalarChunkNops)->Name("ExecutorMicro/ScalarChunkNops");

// Plain C++ as the compiler sees it in a loop: the operands are reloaded
// (they may change between runs) but the result may stay in a register, and
// runs overlap freely.
void ScalarPlain(benchmark::State& state)
{
    double y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_A);
        benchmark::DoNotOptimize(g_B);
        benchmark::DoNotOptimize(g_C);
        y = g_A * g_B + g_C;
        benchmark::DoNotOptimize(y);
    }
    Report(state, 0, 6);
}
BENCHMARK(ScalarPlain)->Name("ExecutorMicro/ScalarPlain");

// Plain C++ reading and writing the same memory per run as the chunk: the
// operands through addresses the compiler cannot see through, the result
// stored to memory every run.
void ScalarPlainMemory(benchmark::State& state)
{
    const double* a = &g_A;
    const double* b = &g_B;
    const double* c = &g_C;
    double y = 0;
    double* target = &y;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
        benchmark::DoNotOptimize(c);
        benchmark::DoNotOptimize(target);
        *target = *a * *b + *c;
        benchmark::ClobberMemory();
    }
    Report(state, 0, 6);
}
BENCHMARK(ScalarPlainMemory)->Name("ExecutorMicro/ScalarPlainMemory");

// The expression as native code called once per run through a pointer, as
// code generated per chunk would be.
[[gnu::noinline]] void VirtualMachineNativeChunk(const double* a, const double* b, const double* c, double* y)
{
    *y = *a * *b + *c;
}
void ScalarPlainCall(benchmark::State& state)
{
    void (*chunk)(const double*, const double*, const double*, double*) = &VirtualMachineNativeChunk;
    double y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(chunk);
        chunk(&g_A, &g_B, &g_C, &y);
        benchmark::ClobberMemory();
    }
    Report(state, 0, 6);
}
BENCHMARK(ScalarPlainCall)->Name("ExecutorMicro/ScalarPlainCall");

// ---- Element loop: y[i] = a[i] * b[i] + c, one element per body run -------------
void ElementLoopChunk(benchmark::State& state)
{
    const int n = int(state.range(0));
    VirtualMachineFixture f;
    std::vector<double> a(n, 1.5), b(n, 2.5), y(n);
    Code code;
    code += &ForeachOp;
    code += int32_t(0);
    code += int32_t(1);
    code += int32_t(n);
    code += &VirtualMachineLoadRealAtOp;
    code.AddPointer(a.data());
    code += int32_t(0);
    code += &VirtualMachineLoadRealAtOp;
    code.AddPointer(b.data());
    code += int32_t(0);
    code += &VirtualMachineMulOp;
    code += &VirtualMachineLoadRealOp;
    code.AddPointer(&g_C);
    code += &VirtualMachineAddOp;
    code += &VirtualMachineStoreRealOp;
    code.End();
    f.context.Execute(nullptr, y.data(), code);
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        f.context.Execute(nullptr, y.data(), code);
        benchmark::DoNotOptimize(y.data());
    }
    Report(state, XkBenchAllocations() - before, 6LL * n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ElementLoopChunk)->Name("ExecutorMicro/ElementLoopChunk")->Arg(1000)->Arg(100000);

// The same loop with the six entries of its body fused (one dispatch per
// element).
void ElementLoopChunkFused(benchmark::State& state)
{
    const int n = int(state.range(0));
    VirtualMachineFixture f;
    std::vector<double> a(n, 1.5), b(n, 2.5), y(n);
    Code code;
    code += &ForeachOp;
    code += int32_t(0);
    code += int32_t(1);
    code += int32_t(n);
    const int32_t body = code.Size();
    code += &VirtualMachineLoadRealAtOp;
    code.AddPointer(a.data());
    code += int32_t(0);
    code += &VirtualMachineLoadRealAtOp;
    code.AddPointer(b.data());
    code += int32_t(0);
    code += &VirtualMachineMulOp;
    code += &VirtualMachineLoadRealOp;
    code.AddPointer(&g_C);
    code += &VirtualMachineAddOp;
    code += &VirtualMachineStoreRealOp;
    code.End();
    SetOperation(code, body,
        &FusedOp<VirtualMachineLoadRealAtOp, VirtualMachineLoadRealAtOp, VirtualMachineMulOp, VirtualMachineLoadRealOp,
            VirtualMachineAddOp, VirtualMachineStoreRealOp>);
    f.context.Execute(nullptr, y.data(), code);
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        f.context.Execute(nullptr, y.data(), code);
        benchmark::DoNotOptimize(y.data());
    }
    Report(state, XkBenchAllocations() - before, 6LL * n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ElementLoopChunkFused)->Name("ExecutorMicro/ElementLoopChunkFused")->Arg(1000)->Arg(100000);

void ElementLoopPlain(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<double> a(n, 1.5), b(n, 2.5), y(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(g_C);
        for (int i = 0; i < n; ++i)
            y[i] = a[i] * b[i] + g_C;
        benchmark::ClobberMemory();
    }
    Report(state, 0, 6LL * n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ElementLoopPlain)->Name("ExecutorMicro/ElementLoopPlain")->Arg(1000)->Arg(100000);

// ---- Element-wise array operation: y = a * b as one vector entry ---------------------
void ArrayOpChunk(benchmark::State& state)
{
    const int n = int(state.range(0));
    VirtualMachineFixture f;
    std::vector<double> a(n, 1.5), b(n, 2.5), product(n), y(n);
    Code code;
    code += &VirtualMachineArrayAddressOp;
    code.AddPointer(a.data());
    code += &VirtualMachineArrayAddressOp;
    code.AddPointer(b.data());
    code += &VirtualMachineMulArraysOp;
    code += int32_t(n);
    code.AddPointer(product.data());
    code += &RetRealArrayOp;
    code += int32_t(n);
    code.End();
    f.context.Execute(nullptr, y.data(), code);
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        f.context.Execute(nullptr, y.data(), code);
        benchmark::DoNotOptimize(y.data());
    }
    Report(state, XkBenchAllocations() - before, n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ArrayOpChunk)->Name("ExecutorMicro/ArrayOpChunk")->Arg(1000)->Arg(100000);

void ArrayOpPlain(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<double> a(n, 1.5), b(n, 2.5), product(n), y(n);
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            product[i] = a[i] * b[i];
        std::copy(product.begin(), product.end(), y.begin());
        benchmark::ClobberMemory();
    }
    Report(state, 0, n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ArrayOpPlain)->Name("ExecutorMicro/ArrayOpPlain")->Arg(1000)->Arg(100000);

} // namespace
