// profile alloc: rows of requests served one after another against the
// capacities that earlier rows left. Within a row every position takes what
// its request asks, limited by its capacity; what it cannot take is carried
// on, and the positions with the most spare capacity are served last.
#include "kernel/functions/profile/XkProfileKinds.h"
#include "kernel/functions/profile/XkProfileOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"

#include <algorithm>
#include <vector>

namespace XkProfile {

const char* const c_AllocSizeMismatch = "Dimension mismatch";

namespace {

constexpr int c_AllocCapacityCountAt = 28;

// The serving order of the spares, largest first: numbers by value, then the
// indefinite spares, the empty ones last. A strict order for every input, so
// that sorting never meets an inconsistent comparison.
struct SpareGreater
{
    const std::vector<double>& spares;

    static int Rank(double x) { return XkReal::IsEmptyCoded(x) ? 0 : XkReal::IsNaN(x) ? 1 : 2; }
    bool operator()(int a, int b) const
    {
        const double x = spares[size_t(a)];
        const double y = spares[size_t(b)];
        const int rx = Rank(x);
        const int ry = Rank(y);
        if (rx != ry)
            return rx > ry;
        return rx == 2 && x > y;
    }
};

// One row of m positions: allocation a from capacity c and request q.
template <class C, class R> void ProfileAlloc(C* a, const C* c, const R* q, int m, double g)
{
    constexpr bool integerRequest = std::is_same_v<R, XkInteger>;
    std::fill(a, a + m, Result<C>::FromReal(0.0));
    const auto request = [&](int k) { return Result<R>::Real(q[k]); };
    const auto positive = [&](int k) {
        if constexpr (integerRequest)
            return IsTrue(XkInteger::HardIsGt(ZeroIfEmpty(int(q[k])), 0));
        else
            return IsTrue(XkReal::IsGt(q[k], 0.0));
    };
    const auto notPositive = [&](int k) {
        if constexpr (integerRequest)
            return IsTrue(XkInteger::HardIsLtEq(ZeroIfEmpty(int(q[k])), 0));
        else
            return IsTrue(XkReal::IsLtEq(q[k], 0.0));
    };
    int first = 0;
    while (first < m && notPositive(first))
        ++first;
    if (first == m)
        return;
    int end = m;
    while (notPositive(end - 1))
        --end;

    const double eps = g * 0.000001;
    double total = 0.0;
    std::vector<double> spares(size_t(m), XkReal::NativeMaximum);
    std::vector<int> order;
    order.reserve(size_t(end - first));
    for (int k = end - 1; k >= first; --k) {
        total = Sum(total, request(k));
        if (positive(k)) {
            if constexpr (integerRequest && std::is_same_v<C, XkInteger>)
                spares[size_t(k)] = XkReal(XkInteger::Sub(c[k], q[k]));
            else
                spares[size_t(k)] = Difference(Result<C>::Real(c[k]), request(k));
        }
        order.push_back(k);
    }
    std::stable_sort(order.begin(), order.end(), SpareGreater { spares });

    double carry = 0.0;
    for (auto served = order.rbegin(); served != order.rend(); ++served) {
        const int k = *served;
        if (XkReal::IsNaN(total) || !(total > eps))
            continue;
        double available = Sum(request(k), carry);
        if constexpr (integerRequest)
            available = Result<XkInteger>::Real(XkInteger(XkReal(available)));
        if (!(available > 0))
            continue;
        const double capacity = Result<C>::Real(c[k]);
        double v = ZeroIfEmpty(capacity) > available ? available : capacity;
        if (g != 0)
            v = std::floor((ZeroIfEmpty(v) + eps) / g + 0.000001) * g;
        if (v < 0)
            v = 0.0;
        carry = Sum(carry, Difference(request(k), v));
        total = Difference(total, request(k));
        a[k] = Result<C>::FromReal(v);
    }
}

} // namespace

template <class C, class R, int G> int32_t ProfileAllocOp(XkFunction::RuntimeContext& context)
{
    const int32_t argc = context.Operand<int32_t>(8);
    const XkValue& result = context.Owned<XkFunction::OpCodes::OwnedValueObject>(12)->Value();
    const int m = int(context.Operand<uint32_t>(c_AllocCapacityCountAt));
    C* out = result.IsNull() ? nullptr : static_cast<C*>(result->AddressCompact());
    const int n = out ? result->CompactElementCount() : 0;
    const double g = argc == 3 ? context.realStack.Pop() : double(G);
    const R* request = reinterpret_cast<const R*>(context.pointerStack.Pop());
    const C* capacity = reinterpret_cast<const C*>(context.pointerStack.Pop());
    if (!request || !capacity || IsUnusable(g)) {
        Fill(out, n, Result<C>::c_Empty);
    } else if (m <= 0 || n % m != 0) {
        // Rows that do not fit the capacities are never read.
        if (context.definition)
            context.definition->AddRuntimeWarningErrorInfo(XkCompilerTr(c_AllocSizeMismatch), 0);
        Fill(out, n, Result<C>::c_Indefinite);
    } else {
        std::vector<C> remaining(capacity, capacity + m);
        for (int row = 0; row < n / m; ++row) {
            C* allocation = out + row * m;
            if (row > 0) {
                for (int i = 0; i < m; ++i)
                    remaining[size_t(i)] = Result<C>::Sub(remaining[size_t(i)], allocation[i - m]);
            }
            ProfileAlloc<C, R>(allocation, remaining.data(), request + row * m, m, g);
        }
    }
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(out));
    return c_AllocEntrySize;
}

template int32_t ProfileAllocOp<XkReal, XkReal, 0>(XkFunction::RuntimeContext&);
template int32_t ProfileAllocOp<XkInteger, XkReal, 1>(XkFunction::RuntimeContext&);
template int32_t ProfileAllocOp<XkInteger, XkInteger, 1>(XkFunction::RuntimeContext&);

XkFunction::Operation ProfileAllocOperation(bool integerCapacity, bool integerRequest)
{
    if (!integerCapacity)
        return &ProfileAllocOp<XkReal, XkReal, 0>;
    return integerRequest ? &ProfileAllocOp<XkInteger, XkInteger, 1> : &ProfileAllocOp<XkInteger, XkReal, 1>;
}

} // namespace XkProfile
