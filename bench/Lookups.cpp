// Lookups of an element at offsets computed at run time, by reference and by
// sparse key: two literal offsets (or one literal key), the lookup and the
// store of the result, per execution of the code. Every benchmark also
// counts the heap allocations made while the code runs.
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionReturn.h"
#include "kernel/compiler/XkLookupOps.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValueElements.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>

namespace {

using Code = XkFunction::OpCodes;

double g_Stored[64];

void Run(benchmark::State& state, const Code& code, double expected)
{
    XkModel model;
    XkFunction::RuntimeContext context { model };
    double y = 0;
    context.Execute(nullptr, &y, code); // warm the stacks
    if (y != expected)
        state.SkipWithError("wrong result");
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        context.Execute(nullptr, &y, code);
        benchmark::DoNotOptimize(y);
    }
    state.counters["allocs_per_run"] = double(XkBenchAllocations() - before) / double(state.iterations());
}

// y = x[2, 5] of an 8 x 8 real variable: offsets 16 and 5.
void ScalarByReference(benchmark::State& state)
{
    for (int i = 0; i < 64; ++i)
        g_Stored[i] = i;
    Code code;
    code += &LiteralValOp<XkInteger>;
    code += int32_t(16);
    code += &LiteralValOp<XkInteger>;
    code += int32_t(5);
    code += &LookupScalarByRefOp<XkReal>;
    code.AddPointer(g_Stored);
    code += int32_t(2);
    code += &RetScalarOp<XkReal>;
    code.End();
    Run(state, code, 21);
}
BENCHMARK(ScalarByReference);

// y = x[k] of a real variable over one sparse dimension of 64 stored keys.
void ScalarByKey(benchmark::State& state)
{
    const XkConstPtr<XkType> keys = XkIntegerType::Create(0, 1, 1000);
    XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys, nullptr, true) });
    int offset = 0;
    for (int key = 0; key < 64; ++key) {
        XkValue element = keys->CreateValue();
        element.MakeUnshared();
        *element = XkInteger(key * 10);
        XkValueElements tuple;
        tuple.Append(element);
        dimensions.Unshared().AddUsedSparseKeys(tuple, offset);
        g_Stored[key] = key;
    }
    Code code;
    code += &LiteralValOp<XkInteger>;
    code += int32_t(370);
    code += &LookupScalarByKeyOp<XkReal>;
    code.AddPointer(g_Stored);
    code += int32_t(0);
    code.AddPointer(dimensions.Get());
    code += &RetScalarOp<XkReal>;
    code.End();
    Run(state, code, 37);
}
BENCHMARK(ScalarByKey);

} // namespace
