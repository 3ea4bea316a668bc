// Creating, copying and unsharing values: the costs every operation on values
// pays before it touches an element.
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"

#include <benchmark/benchmark.h>

namespace {

// An index 1 .. n as the one dimension of a small array.
XkDimensions SmallDimensions(int n)
{
    const XkConstPtr<XkType> index(
        new XkRealType(XkUnit::DefaultUnit(), 1.0, XkUnit::DefaultUnit(), XkInteger(n), Fixpoints));
    return XkDimensions(QVector<XkDimension> { XkDimension(*index) });
}

void CreateRealScalar(benchmark::State& state)
{
    const XkRealType& reals = *XkRealType::NativeBase();
    double x = 0.0;
    for (auto _ : state) {
        XkValue value = reals.CreateValue(XkReal(x));
        benchmark::DoNotOptimize(value.Get());
        x += 1.0;
    }
}
BENCHMARK(CreateRealScalar);

void CopyHandle(benchmark::State& state)
{
    const XkValue value = XkRealType::NativeBase()->CreateValue(XkReal(1.0));
    for (auto _ : state) {
        XkValue copy = value;
        benchmark::DoNotOptimize(copy.Get());
    }
}
BENCHMARK(CopyHandle);

// A private value: unsharing returns the representation itself.
void UnsharePrivateScalar(benchmark::State& state)
{
    XkValue value = XkRealType::NativeBase()->CreateValue(XkReal(1.0));
    for (auto _ : state) {
        value.MakeUnshared();
        *value = XkReal(2.0);
        benchmark::DoNotOptimize(value.Get());
    }
}
BENCHMARK(UnsharePrivateScalar);

// A shared value: every write first copies the representation.
void UnshareSharedScalar(benchmark::State& state)
{
    const XkValue original = XkIntegerType::NativeBase()->CreateValue(XkInteger(1));
    for (auto _ : state) {
        XkValue value = original;
        value.MakeUnshared();
        *value = XkInteger(2);
        benchmark::DoNotOptimize(value.Get());
    }
}
BENCHMARK(UnshareSharedScalar);

void CreateSmallArray(benchmark::State& state)
{
    const XkDimensions dimensions = SmallDimensions(int(state.range(0)));
    const XkRealType& reals = *XkRealType::NativeBase();
    for (auto _ : state) {
        XkValue array = reals.CreateValue(dimensions);
        benchmark::DoNotOptimize(array.Get());
    }
}
BENCHMARK(CreateSmallArray)->Arg(4)->Arg(64);

void UnshareSharedSmallArray(benchmark::State& state)
{
    const XkValue original = XkRealType::NativeBase()->CreateValue(SmallDimensions(int(state.range(0))));
    for (auto _ : state) {
        XkValue value = original;
        value.MakeUnshared();
        benchmark::DoNotOptimize(value.Get());
    }
}
BENCHMARK(UnshareSharedSmallArray)->Arg(4)->Arg(64);

} // namespace
