// The hot paths of array values over 1,000,000 reals: reading and writing
// elements through the block address, whole-array fills, piling and
// assignment between arrays of the same structure.
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkArrayValue.h"
#include "kernel/values/XkDimensions.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int c_Elements = 1000000;

XkPtr<XkArrayValue<XkReal>> MillionReals()
{
    // 1000 x 1000 keys.
    const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(0), XkInteger(1), XkInteger(1000)));
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys), XkDimension(*keys) });
    XkPtr<XkArrayValue<XkReal>> array(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), dimensions));
    XkReal* block = array->RealAt(array->AddressCompact(), 0);
    for (int i = 0; i < c_Elements; ++i)
        block[i] = XkReal(double(i));
    return array;
}

void ElementRead(benchmark::State& state)
{
    const auto array = MillionReals();
    for (auto _ : state) {
        const XkReal* block = array->RealAt(array->AddressCompact(), 0);
        double sum = 0;
        for (int i = 0, n = array->CompactElementCount(); i < n; ++i)
            sum += double(block[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * c_Elements);
}
BENCHMARK(ElementRead);

void ElementWriteByPosition(benchmark::State& state)
{
    const auto array = MillionReals();
    for (auto _ : state) {
        for (unsigned i = 0; i < unsigned(c_Elements); ++i)
            array->AssignElement(i, XkReal(1.0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c_Elements);
}
BENCHMARK(ElementWriteByPosition);

void PileByPosition(benchmark::State& state)
{
    const auto array = MillionReals();
    for (auto _ : state) {
        for (unsigned i = 0; i < unsigned(c_Elements); ++i)
            array->PileElement(i, XkReal(0.5));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c_Elements);
}
BENCHMARK(PileByPosition);

void FillIndefinite(benchmark::State& state)
{
    const auto array = MillionReals();
    for (auto _ : state) {
        array->AssignIndefiniteGently();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c_Elements);
}
BENCHMARK(FillIndefinite);

void Wipe(benchmark::State& state)
{
    const auto array = MillionReals();
    for (auto _ : state) {
        array->Wipe();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c_Elements);
}
BENCHMARK(Wipe);

void AssignSameStructure(benchmark::State& state)
{
    const auto source = MillionReals();
    const auto target = MillionReals();
    for (auto _ : state) {
        target->AssignAssumingSameStructure(*source);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c_Elements);
}
BENCHMARK(AssignSameStructure);

// Creation: one allocation and one fill with the empty element.
void Create(benchmark::State& state)
{
    const auto model = MillionReals();
    for (auto _ : state) {
        XkPtr<XkArrayValue<XkReal>> array(new XkArrayValue<XkReal>(model->Type(), model->Dimensions()));
        benchmark::DoNotOptimize(array->AddressCompact());
    }
    state.SetItemsProcessed(state.iterations() * c_Elements);
}
BENCHMARK(Create);

// Rotation along the first dimension by a third of its keys.
void SwapRows(benchmark::State& state)
{
    const auto array = MillionReals();
    for (auto _ : state) {
        for (int column = 0; column < 1000; ++column)
            array->Swap(0, 333, 1000, column, 1000);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c_Elements);
}
BENCHMARK(SwapRows);
} // namespace
