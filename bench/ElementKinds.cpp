// Element arithmetic of integers and reals over blocks of elements, as the
// value layer runs it: ordinary values only, and blocks in which one element
// in eight is special (empty, indefinite, an infinity, a zero divisor).
//
// Measured on the build machine (RelWithDebInfo, blocks of 4096, ns per
// element, ordinary / one in eight special): integer Add 1.6 / 1.8, Mul
// 1.4 / 1.5, Div 2.6 / 3.3; real sum 1.3 / 2.1, product 0.9 / 1.3, plain
// division 1.6 / 2.6, division with zero value 0 2.0 / 3.4. The special
// operands cost their branch mispredictions, nothing more.
#include "foundation/XkSimpleType.h"

#include <QVector>
#include <benchmark/benchmark.h>
#include <random>

namespace {
constexpr int c_BlockSize = 4096;

// A block of ordinary elements drawn from values; with specials, every eighth
// element is one of specials instead.
template <class T, class Distribution, class Special, std::size_t N>
QVector<T> Block(bool withSpecials, unsigned seed, Distribution values, const Special (&specials)[N])
{
    std::mt19937 generator(seed);
    QVector<T> block(c_BlockSize);
    for (int i = 0; i < c_BlockSize; ++i) {
        block[i] = values(generator);
        if (withSpecials && i % 8 == 7)
            block[i] = specials[generator() % N];
    }
    return block;
}

QVector<XkInteger> IntegerBlock(bool withSpecials, unsigned seed)
{
    static constexpr int specials[] = { XkElementCode::Empty, XkElementCode::Indefinite, XkElementCode::PlusInfinity,
        XkElementCode::MinusInfinity, 0 };
    return Block<XkInteger>(withSpecials, seed, std::uniform_int_distribution<int>(-100000, 100000), specials);
}

QVector<XkReal> RealBlock(bool withSpecials, unsigned seed)
{
    static constexpr double specials[] = { XkReal::NativeEmpty, XkReal::NativeIndefinite, XkReal::NativePlusInfinity,
        XkReal::NativeMinusInfinity, 0.0 };
    return Block<XkReal>(withSpecials, seed, std::uniform_real_distribution<double>(-1e6, 1e6), specials);
}

// Applies operation element by element to two blocks, as one timed step.
template <class T, class Operation>
void RunBlocks(benchmark::State& state, const QVector<T>& left, const QVector<T>& right, Operation operation)
{
    QVector<T> result(c_BlockSize);
    const T* a = left.constData();
    const T* b = right.constData();
    T* out = result.data();
    for (auto _ : state) {
        for (int i = 0; i < c_BlockSize; ++i)
            out[i] = operation(a[i], b[i]);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * c_BlockSize);
}

template <class Operation> void RunIntegers(benchmark::State& state, Operation operation)
{
    const bool withSpecials = state.range(0) != 0;
    RunBlocks(state, IntegerBlock(withSpecials, 1), IntegerBlock(withSpecials, 2), operation);
}

template <class Operation> void RunReals(benchmark::State& state, Operation operation)
{
    const bool withSpecials = state.range(0) != 0;
    RunBlocks(state, RealBlock(withSpecials, 3), RealBlock(withSpecials, 4), operation);
}

void IntegerAdd(benchmark::State& state)
{
    RunIntegers(state, [](XkInteger a, XkInteger b) { return XkInteger::Add(a, b); });
}

void IntegerMul(benchmark::State& state)
{
    RunIntegers(state, [](XkInteger a, XkInteger b) { return XkInteger::Mul(a, b); });
}

void IntegerDiv(benchmark::State& state)
{
    RunIntegers(state, [](XkInteger a, XkInteger b) { return XkInteger::Div(a, b); });
}

void RealAdd(benchmark::State& state)
{
    RunReals(state, [](XkReal a, const XkReal& b) { return a += b; });
}

// The real product: empty when either factor is empty-coded, else IEEE.
void RealMul(benchmark::State& state)
{
    RunReals(state, [](const XkReal& a, const XkReal& b) {
        return (XkReal::IsEmptyCoded(a) || XkReal::IsEmptyCoded(b)) ? XkReal::Empty : XkReal(double(a) * double(b));
    });
}

// Plain division through the protected-division kernel (the default real as
// zero value), as the divide operator compiles it.
void RealDiv(benchmark::State& state)
{
    RunReals(state, [](const XkReal& a, const XkReal& b) { return XkReal::DivZ(a, b, XkReal::Default, 0.0); });
}

void RealDivZ0(benchmark::State& state)
{
    RunReals(state, [](const XkReal& a, const XkReal& b) { return XkReal::DivZ(a, b, XkReal::Zero, 1e-12); });
}
} // namespace

// Argument 0: ordinary values only; 1: one element in eight special.
BENCHMARK(IntegerAdd)->Arg(0)->Arg(1);
BENCHMARK(IntegerMul)->Arg(0)->Arg(1);
BENCHMARK(IntegerDiv)->Arg(0)->Arg(1);
BENCHMARK(RealAdd)->Arg(0)->Arg(1);
BENCHMARK(RealMul)->Arg(0)->Arg(1);
BENCHMARK(RealDiv)->Arg(0)->Arg(1);
BENCHMARK(RealDivZ0)->Arg(0)->Arg(1);
