// The real matrix kernels on 200 x 200 matrices against plain loops over
// doubles in the same run: the product against the triple loop, the LU
// decomposition against a plain one with partial pivoting. The kernels
// follow the special-value rules of the real operators; the plain loops
// know nothing of them. The product must allocate nothing.
#include "foundation/XkMatrix.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int c_Size = 200;

std::vector<XkReal> RandomMatrix(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    std::vector<XkReal> elements(size_t(c_Size) * c_Size);
    for (XkReal& x : elements)
        x = spread(random);
    return elements;
}

void BM_KernelMult(benchmark::State& state)
{
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("allocations are not counted");
        return;
    }
    std::vector<XkReal> a = RandomMatrix(1);
    std::vector<XkReal> b = RandomMatrix(2);
    std::vector<XkReal> c(a.size());
    XkMatrix<XkReal> product(c.data(), c_Size);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = XkBenchAllocations();
        product.Mult(XkMatrix<XkReal>(a.data(), c_Size), XkMatrix<XkReal>(b.data(), c_Size));
        allocations += XkBenchAllocations() - before;
        benchmark::DoNotOptimize(c.data());
    }
    double expected = 0;
    for (int k = 0; k < c_Size; ++k)
        expected += double(a[size_t(k)]) * double(b[size_t(k) * c_Size + 7]);
    if (std::fabs(double(c[7]) - expected) > 1e-12)
        state.SkipWithError("wrong product");
    if (allocations != 0)
        state.SkipWithError("the product allocated");
    state.counters["allocations"] = double(allocations);
}
BENCHMARK(BM_KernelMult);

void BM_PlainMult(benchmark::State& state)
{
    std::vector<XkReal> ra = RandomMatrix(1);
    std::vector<XkReal> rb = RandomMatrix(2);
    std::vector<double> a(ra.begin(), ra.end());
    std::vector<double> b(rb.begin(), rb.end());
    std::vector<double> c(a.size());
    for (auto _ : state) {
        for (int i = 0; i < c_Size; ++i)
            for (int j = 0; j < c_Size; ++j) {
                double sum = 0;
                for (int k = 0; k < c_Size; ++k)
                    sum += a[size_t(i) * c_Size + size_t(k)] * b[size_t(k) * c_Size + size_t(j)];
                c[size_t(i) * c_Size + size_t(j)] = sum;
            }
        benchmark::DoNotOptimize(c.data());
    }
}
BENCHMARK(BM_PlainMult);

void BM_KernelLUDecomp(benchmark::State& state)
{
    const std::vector<XkReal> a = RandomMatrix(3);
    std::vector<XkReal> lu(a.size());
    std::vector<int> indx(c_Size);
    double d = 0;
    for (auto _ : state) {
        lu = a;
        XkMatrix<XkReal>(lu.data(), c_Size).LUDecomp(indx.data(), d);
        benchmark::DoNotOptimize(lu.data());
    }
    if (!std::isfinite(double(lu.back())))
        state.SkipWithError("no decomposition");
}
BENCHMARK(BM_KernelLUDecomp);

// Crout's method with implicit partial pivoting over plain doubles.
void BM_PlainLUDecomp(benchmark::State& state)
{
    const std::vector<XkReal> ra = RandomMatrix(3);
    const std::vector<double> a(ra.begin(), ra.end());
    std::vector<double> lu(a.size());
    std::vector<double> vv(c_Size);
    std::vector<int> indx(c_Size);
    const auto at = [&lu](int i, int j) -> double& { return lu[size_t(i) * c_Size + size_t(j)]; };
    for (auto _ : state) {
        lu = a;
        for (int i = 0; i < c_Size; ++i) {
            double big = 0;
            for (int j = 0; j < c_Size; ++j)
                big = std::max(big, std::fabs(at(i, j)));
            vv[size_t(i)] = 1.0 / big;
        }
        for (int j = 0; j < c_Size; ++j) {
            for (int i = 0; i < j; ++i) {
                double sum = at(i, j);
                for (int k = 0; k < i; ++k)
                    sum -= at(i, k) * at(k, j);
                at(i, j) = sum;
            }
            double big = 0;
            int imax = j;
            for (int i = j; i < c_Size; ++i) {
                double sum = at(i, j);
                for (int k = 0; k < j; ++k)
                    sum -= at(i, k) * at(k, j);
                at(i, j) = sum;
                if (vv[size_t(i)] * std::fabs(sum) >= big) {
                    big = vv[size_t(i)] * std::fabs(sum);
                    imax = i;
                }
            }
            if (imax != j) {
                for (int k = 0; k < c_Size; ++k)
                    std::swap(at(imax, k), at(j, k));
                vv[size_t(imax)] = vv[size_t(j)];
            }
            indx[size_t(j)] = imax;
            const double dum = 1.0 / at(j, j);
            for (int i = j + 1; i < c_Size; ++i)
                at(i, j) *= dum;
        }
        benchmark::DoNotOptimize(lu.data());
    }
}
BENCHMARK(BM_PlainLUDecomp);

} // namespace
