// Searches in sorted vectors of 100,000 entries: the bisection of
// MatchLowerAscending and the fractional position of RealOrdinalSortedVector
// against std::upper_bound over the same reals, and the linear text match,
// plain and with wildcards, over 100,000 texts.
#include "kernel/typedefs/XkSortedVector.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int c_Entries = 100000;
constexpr int c_Keys = 4096; // a power of two, so the key index is a mask

// Ascending reals 0, 1.5, 3, ... and keys spread over them and a little
// beyond both ends, drawn once with a fixed seed.
struct SortedReals
{
    std::vector<XkReal> entries;
    std::vector<XkReal> keys;

    SortedReals()
    {
        entries.reserve(c_Entries);
        for (int i = 0; i < c_Entries; ++i)
            entries.push_back(1.5 * i);
        std::mt19937 random(20261217);
        std::uniform_real_distribution<double> spread(-10.0, 1.5 * c_Entries + 10.0);
        keys.reserve(c_Keys);
        for (int i = 0; i < c_Keys; ++i)
            keys.push_back(spread(random));
    }
};

const SortedReals& Reals()
{
    static const SortedReals reals;
    return reals;
}

void BM_MatchLowerAscending(benchmark::State& state)
{
    const SortedReals& reals = Reals();
    unsigned k = 0;
    for (auto _ : state) {
        const int index = MatchLowerAscending(reals.keys[k++ & (c_Keys - 1)], reals.entries.data(), c_Entries);
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchLowerAscending);

// The same answer (the last entry not greater than the key) from the
// standard library, with the reals' own order.
void BM_StdUpperBound(benchmark::State& state)
{
    const SortedReals& reals = Reals();
    unsigned k = 0;
    for (auto _ : state) {
        const XkReal* begin = reals.entries.data();
        const XkReal* found
            = std::upper_bound(begin, begin + c_Entries, reals.keys[k++ & (c_Keys - 1)], XkReal::CmpLtFun());
        const int index = int(found - begin) - 1;
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdUpperBound);

// The floor of plain doubles: what a search without the special codes
// would cost.
void BM_StdUpperBoundPlainDoubles(benchmark::State& state)
{
    const SortedReals& reals = Reals();
    static const std::vector<double> plain(reals.entries.begin(), reals.entries.end());
    unsigned k = 0;
    for (auto _ : state) {
        const double* found
            = std::upper_bound(plain.data(), plain.data() + c_Entries, double(reals.keys[k++ & (c_Keys - 1)]));
        const int index = int(found - plain.data()) - 1;
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdUpperBoundPlainDoubles);

void BM_RealOrdinalSortedVectorInterpolating(benchmark::State& state)
{
    const SortedReals& reals = Reals();
    unsigned k = 0;
    for (auto _ : state) {
        const XkReal position = RealOrdinalSortedVector(reals.entries.data(), c_Entries, reals.keys[k++ & (c_Keys - 1)],
            LookupInterpolate | LookupBelowExtrapolate | LookupAboveExtrapolate);
        benchmark::DoNotOptimize(position);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RealOrdinalSortedVectorInterpolating);

void BM_LookupVectorInterpolating(benchmark::State& state)
{
    const SortedReals& reals = Reals();
    unsigned k = 0;
    XkReal out;
    for (auto _ : state) {
        // Positions spread over the vector, most of them fractional.
        const XkReal position = double(reals.keys[k++ & (c_Keys - 1)]) / 1.5;
        LookupVector(
            reals.entries.data(), c_Entries, out, position, LookupInterpolate | LookupBelowClamp | LookupAboveClamp);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupVectorInterpolating);

// Texts "item 0" to "item 99999"; both keys are found only near the end
// (the plain one at the last entry, the wildcard one at "item 99990"), so
// every call scans almost the whole vector.
const std::vector<QString>& Texts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> result;
        result.reserve(c_Entries);
        for (int i = 0; i < c_Entries; ++i)
            result.push_back(QStringLiteral("item %1").arg(i));
        return result;
    }();
    return texts;
}

void BM_MatchExactTextPlain(benchmark::State& state)
{
    const std::vector<QString>& texts = Texts();
    const QString key = QStringLiteral("item 99999");
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchExact(key, texts.data(), c_Entries));
    state.SetItemsProcessed(state.iterations() * c_Entries);
}
BENCHMARK(BM_MatchExactTextPlain)->Unit(benchmark::kMicrosecond);

void BM_MatchExactTextWildcards(benchmark::State& state)
{
    const std::vector<QString>& texts = Texts();
    const QString key = QStringLiteral("ITEM*9999?");
    for (auto _ : state)
        benchmark::DoNotOptimize(MatchExact(key, texts.data(), c_Entries));
    state.SetItemsProcessed(state.iterations() * c_Entries);
}
BENCHMARK(BM_MatchExactTextWildcards)->Unit(benchmark::kMicrosecond);

} // namespace
