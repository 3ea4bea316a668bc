// Element-wise addition and multiplication of two real arrays of 1,000,000
// elements in metres, against a plain loop over doubles. The ratio of the
// two is the figure to watch: it is the cost of the special-value rules and
// of building the result value (allocation and its empty fill included).
#include "foundation/XkSimpleType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueArithmetic_impl.h"

#include <QVector>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int c_Count = 1000000;

struct Operands
{
    XkUnitDefinition metreDefinition { XkUnit::c_MetreId };
    XkValue left;
    XkValue right;

    Operands()
    {
        metreDefinition.DefineBasicUnit(XkUnit::c_MetreId, true);
        const XkConstPtr<XkType> metres(new XkRealType(metreDefinition.Unit().AsNormal(), XkReal::MinusInfinity,
            XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
        const XkConstPtr<XkType> index = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(c_Count));
        const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*index) });
        left = metres->CreateValue(dimensions);
        right = metres->CreateValue(dimensions);
        XkReal* a = XkValueArithmetic::Detail::Block<XkReal>(*left);
        XkReal* b = XkValueArithmetic::Detail::Block<XkReal>(*right);
        for (int i = 0; i < c_Count; ++i) {
            a[i] = 1.0 + i * 1e-6;
            b[i] = 2.0 - i * 1e-6;
        }
    }
};

Operands& SharedOperands()
{
    static Operands operands;
    return operands;
}

struct PlainOperands
{
    std::vector<double> left = std::vector<double>(c_Count);
    std::vector<double> right = std::vector<double>(c_Count);
    std::vector<double> result = std::vector<double>(c_Count);

    PlainOperands()
    {
        for (int i = 0; i < c_Count; ++i) {
            left[i] = 1.0 + i * 1e-6;
            right[i] = 2.0 - i * 1e-6;
        }
    }
};

void BM_PlainAdd(benchmark::State& state)
{
    PlainOperands operands;
    for (auto _ : state) {
        for (int i = 0; i < c_Count; ++i)
            operands.result[i] = operands.left[i] + operands.right[i];
        benchmark::DoNotOptimize(operands.result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c_Count);
}
BENCHMARK(BM_PlainAdd)->Unit(benchmark::kMicrosecond);

// The plain loop with a fresh result block per sum, as a value operation
// needs one.
void BM_PlainAddAllocating(benchmark::State& state)
{
    PlainOperands operands;
    for (auto _ : state) {
        std::vector<double> result(c_Count);
        for (int i = 0; i < c_Count; ++i)
            result[i] = operands.left[i] + operands.right[i];
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c_Count);
}
BENCHMARK(BM_PlainAddAllocating)->Unit(benchmark::kMicrosecond);

void BM_ValueAdd(benchmark::State& state)
{
    const Operands& operands = SharedOperands();
    for (auto _ : state) {
        XkValue sum = XkValueArithmetic::Add(operands.left, operands.right);
        benchmark::DoNotOptimize(sum.Get());
    }
    state.SetItemsProcessed(state.iterations() * c_Count);
}
BENCHMARK(BM_ValueAdd)->Unit(benchmark::kMicrosecond);

void BM_PlainMul(benchmark::State& state)
{
    PlainOperands operands;
    for (auto _ : state) {
        for (int i = 0; i < c_Count; ++i)
            operands.result[i] = operands.left[i] * operands.right[i];
        benchmark::DoNotOptimize(operands.result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c_Count);
}
BENCHMARK(BM_PlainMul)->Unit(benchmark::kMicrosecond);

void BM_ValueMul(benchmark::State& state)
{
    const Operands& operands = SharedOperands();
    for (auto _ : state) {
        XkValue product = XkValueArithmetic::Mul(operands.left, operands.right);
        benchmark::DoNotOptimize(product.Get());
    }
    state.SetItemsProcessed(state.iterations() * c_Count);
}
BENCHMARK(BM_ValueMul)->Unit(benchmark::kMicrosecond);

// The part of the two operations above that is no arithmetic: making the
// result array, every element empty.
void BM_ValueCreateResult(benchmark::State& state)
{
    const Operands& operands = SharedOperands();
    for (auto _ : state) {
        XkValue result = operands.left->Type().CreateValue(operands.left->Dimensions());
        benchmark::DoNotOptimize(result.Get());
    }
    state.SetItemsProcessed(state.iterations() * c_Count);
}
BENCHMARK(BM_ValueCreateResult)->Unit(benchmark::kMicrosecond);

} // namespace
