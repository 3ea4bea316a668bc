// Compiled chunks of basic operations against the same arithmetic written as
// a plain C++ loop, measured in the same run. The arithmetic operations here
// are stand-ins of the typed runtime operations (plain double arithmetic),
// so the figures show what the threaded code itself costs: dispatch,
// operand reads and stack traffic. Every benchmark also counts the heap
// allocations made while the chunk runs (a replaced operator new).
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/model/XkModel.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long long> g_VirtualMachineAllocations { 0 };
}

void* operator new(std::size_t size)
{
    g_VirtualMachineAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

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

void ScalarChunk(benchmark::State& state)
{
    VirtualMachineFixture f;
    Code code;
    code += &VirtualMachineLoadRealOp;
    code.AddPointer(&g_A);
    code += &VirtualMachineLoadRealOp;
    code.AddPointer(&g_B);
    code += &VirtualMachineMulOp;
    code += &VirtualMachineLoadRealOp;
    code.AddPointer(&g_C);
    code += &VirtualMachineAddOp;
    code += &VirtualMachineStoreRealOp;
    code.End();
    double y = 0;
    f.context.Execute(nullptr, &y, code); // warm the stacks
    const long long before = g_VirtualMachineAllocations.load();
    for (auto _ : state) {
        f.context.Execute(nullptr, &y, code);
        benchmark::DoNotOptimize(y);
    }
    Report(state, g_VirtualMachineAllocations.load() - before, 6);
}
BENCHMARK(ScalarChunk);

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
BENCHMARK(ScalarPlain);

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
    const long long before = g_VirtualMachineAllocations.load();
    for (auto _ : state) {
        f.context.Execute(nullptr, y.data(), code);
        benchmark::DoNotOptimize(y.data());
    }
    Report(state, g_VirtualMachineAllocations.load() - before, 6LL * n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ElementLoopChunk)->Arg(1000)->Arg(100000);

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
BENCHMARK(ElementLoopPlain)->Arg(1000)->Arg(100000);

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
    const long long before = g_VirtualMachineAllocations.load();
    for (auto _ : state) {
        f.context.Execute(nullptr, y.data(), code);
        benchmark::DoNotOptimize(y.data());
    }
    Report(state, g_VirtualMachineAllocations.load() - before, n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ArrayOpChunk)->Arg(1000)->Arg(100000);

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
BENCHMARK(ArrayOpPlain)->Arg(1000)->Arg(100000);

} // namespace
