// The subscript to offset operations as compiled code runs them: a literal
// subscript followed by its offset entry, many pairs in one chunk, the
// offsets popped by a closing entry. The position search is the dimension
// type's own: arithmetic for an integer range, a binary search for a real
// subset.
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkOffsetOps.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkSubsetType.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int c_OffsetOpsBenchPairs = 1000;
constexpr int c_OffsetOpsBenchElements = 100;

// Drops the offsets the pairs pushed.
int32_t OffsetOpsBenchDropIntegers(XkFunction::RuntimeContext& context)
{
    context.integerStack.PopBlock(c_OffsetOpsBenchPairs);
    return 8;
}
int32_t OffsetOpsBenchDropReals(XkFunction::RuntimeContext& context)
{
    for (int i = 0; i < c_OffsetOpsBenchPairs; ++i)
        context.realStack.Pop();
    return 8;
}

XkConstPtr<XkType> OffsetOpsBenchIntegers()
{
    return XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(c_OffsetOpsBenchElements));
}

XkConstPtr<XkType> OffsetOpsBenchReals()
{
    QVector<XkReal> elements;
    for (int i = 0; i < c_OffsetOpsBenchElements; ++i)
        elements.append(XkReal(1.5 * i));
    return XkConstPtr<XkType>(new XkSubsetType<XkReal>(*XkRealType::NativeBase(), elements, Fixpoints, nullptr));
}

// mode < 0: no mode byte; distance 0: the Dist1 form.
template <class T>
void OffsetOpsBenchRun(benchmark::State& state, XkFunction::Operation operation, const XkType& type, int mode,
    int32_t distance, XkFunction::Operation drop)
{
    XkModel model;
    XkFunction::RuntimeContext context(model);
    XkFunction::OpCodes code;
    for (int i = 0; i < c_OffsetOpsBenchPairs; ++i) {
        if constexpr (std::is_same_v<T, XkReal>) {
            code += &LiteralValOp<XkReal>;
            code += 1.5 * double(i % c_OffsetOpsBenchElements) + 0.7;
        } else {
            code += &LiteralValOp<XkEnumeration>;
            code += int32_t(1 + i % c_OffsetOpsBenchElements);
        }
        code += operation;
        code.AddPointer(&type);
        if (mode >= 0) {
            const uint8_t byte = uint8_t(mode);
            code.Append(&byte, 1);
        }
        if (distance != 0)
            code += distance;
    }
    code += drop;
    code.End();
    context.Execute(nullptr, nullptr, code); // sizes the stacks
    const long long before = XkBenchAllocations();
    for (auto _ : state)
        context.Execute(nullptr, nullptr, code);
    state.counters["allocs_per_run"] = double(XkBenchAllocations() - before) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * c_OffsetOpsBenchPairs);
}

void OffsetOpsExactInteger(benchmark::State& state)
{
    const XkConstPtr<XkType> type = OffsetOpsBenchIntegers();
    OffsetOpsBenchRun<XkInteger>(state, &SubscriptToOffsetOp<XkInteger>, *type, -1, 4, &OffsetOpsBenchDropIntegers);
}
BENCHMARK(OffsetOpsExactInteger);

void OffsetOpsExactIntegerDist1(benchmark::State& state)
{
    const XkConstPtr<XkType> type = OffsetOpsBenchIntegers();
    OffsetOpsBenchRun<XkInteger>(
        state, &SubscriptToOffsetDist1Op<XkInteger>, *type, -1, 0, &OffsetOpsBenchDropIntegers);
}
BENCHMARK(OffsetOpsExactIntegerDist1);

void OffsetOpsBackwardRealSubset(benchmark::State& state)
{
    const XkConstPtr<XkType> type = OffsetOpsBenchReals();
    OffsetOpsBenchRun<XkReal>(state, &SubscriptToOffsetLBOp<XkReal>, *type, -1, 4, &OffsetOpsBenchDropIntegers);
}
BENCHMARK(OffsetOpsBackwardRealSubset);

void OffsetOpsRealOffsetRealSubset(benchmark::State& state)
{
    const XkConstPtr<XkType> type = OffsetOpsBenchReals();
    OffsetOpsBenchRun<XkReal>(state, &SubscriptToRealOffsetOp<XkReal>, *type, 0xA1, 4, &OffsetOpsBenchDropReals);
}
BENCHMARK(OffsetOpsRealOffsetRealSubset);

} // namespace
