#include "foundation/XkSimplex.h"

#include <algorithm>
#include <vector>

namespace {
using SimplexElement = XkMatrixElement<XkReal>;

constexpr double c_SimplexEps = 1e-14;

// The routine's own steps: a comparison holds unless it is false.
bool Holds(XkLogical answer)
{
    return answer != XkLogical::False;
}

// The choice of columns and rows: only a true comparison counts.
bool IsTrue(XkLogical answer)
{
    return answer == XkLogical::True;
}

// Negation that flips numbers and leaves every NaN code as it is.
XkReal Negated(const XkReal& x)
{
    return XkReal::IsNaN(x) ? x : XkReal(-double(x));
}

XkReal Minus(XkReal a, const XkReal& b)
{
    a -= b;
    return a;
}

// The entering column among the candidates: the largest element of row mm
// (or the largest in magnitude); ties keep the earlier candidate.
void SimplexEnter(const XkMatrix<XkReal>& a, int mm, const std::vector<int>& candidates, int count, bool byMagnitude,
    int& kp, XkReal& bmax)
{
    if (count < 1) {
        bmax = 0.0;
        return;
    }
    kp = candidates[0];
    bmax = a(mm, kp);
    for (int index = 1; index < count; ++index) {
        const int k = candidates[size_t(index)];
        const XkReal test = byMagnitude ? Minus(SimplexElement::Abs(a(mm, k)), SimplexElement::Abs(bmax))
                                        : Minus(a(mm, k), bmax);
        if (IsTrue(XkReal::IsGt(test, 0.0))) {
            bmax = a(mm, k);
            kp = k;
        }
    }
}

XkReal Ratio(const XkMatrix<XkReal>& a, int row, int k, int kp)
{
    return SimplexElement::Div(Negated(a(row, k)), a(row, kp));
}

// The pivot row for column kp by the ratio test; 0 when there is none.
void SimplexRatio(const XkMatrix<XkReal>& a, int m, int n, int& ip, int kp)
{
    ip = 0;
    int i = 1;
    while (i <= m && !Holds(XkReal::IsLt(a(i, kp), -c_SimplexEps)))
        ++i;
    if (i > m)
        return;
    XkReal q1 = Ratio(a, i, 0, kp);
    ip = i;
    for (int t = i + 1; t <= m; ++t) {
        if (!Holds(XkReal::IsLt(a(t, kp), -c_SimplexEps)))
            continue;
        const XkReal q = Ratio(a, t, 0, kp);
        if (IsTrue(XkReal::IsLt(q, q1))) {
            ip = t;
            q1 = q;
        } else if (IsTrue(XkReal::IsEq(q, q1))) {
            // A degenerate tie: the first column whose ratios differ decides.
            for (int k = 1; k <= n; ++k) {
                const XkReal qp = Ratio(a, ip, k, kp);
                const XkReal q0 = Ratio(a, t, k, kp);
                if (IsTrue(XkReal::IsEq(q0, qp)))
                    continue;
                if (IsTrue(XkReal::IsLt(q0, qp)))
                    ip = t;
                break;
            }
        }
    }
}

// The pivot exchange at (ip, kp) over rows 0..i1 and columns 0..k1.
void SimplexPivot(XkMatrix<XkReal>& a, int i1, int k1, int ip, int kp)
{
    const XkReal piv = SimplexElement::OneOver(a(ip, kp));
    for (int r = 0; r <= i1; ++r) {
        if (r == ip)
            continue;
        a(r, kp) = SimplexElement::Mul(a(r, kp), piv);
        for (int k = 0; k <= k1; ++k)
            if (k != kp)
                SimplexElement::SubtractFrom(a(r, k), SimplexElement::Mul(a(ip, k), a(r, kp)));
    }
    const XkReal minusPiv = Negated(piv);
    for (int k = 0; k <= k1; ++k)
        if (k != kp)
            a(ip, k) = SimplexElement::Mul(a(ip, k), minusPiv);
    a(ip, kp) = piv;
}

void NegateRow(XkMatrix<XkReal>& a, int row, int n)
{
    for (int k = 0; k <= n; ++k)
        a(row, k) = Negated(a(row, k));
}
} // namespace

int XkSimplexPivotLimit(int m, int n)
{
    return 1000 + 50 * (m + n);
}

int XkSimplex(XkMatrix<XkReal>& a, int m1, int m2, XkVector<int>& nonbasic, XkVector<int>& basic, int maxPivots)
{
    const int m = a.N1() - 2;
    const int n = a.N2() - 1;
    if (m1 < 0 || m2 < 0 || m - m1 < m2)
        return XkSimplexBadCounts;
    if (maxPivots < 0)
        maxPivots = XkSimplexPivotLimit(m, n);
    int pivots = 0;
    std::vector<int> candidates(static_cast<size_t>(std::max(n, 1)));
    int count = n;
    for (int k = 0; k < n; ++k) {
        candidates[size_t(k)] = k + 1;
        nonbasic[k] = k;
    }
    for (int i = 0; i < m; ++i) {
        if (IsTrue(XkReal::IsLt(a(i + 1, 0), 0.0)))
            return XkSimplexNegativeRightSide;
        basic[i] = n + i;
    }
    int kp = 0;
    int ip = 0;
    XkReal bmax = 0.0;
    if (m1 < m) {
        std::vector<int> open(static_cast<size_t>(m2), 1);
        for (int k = 0; k <= n; ++k) {
            XkReal sum = 0.0;
            for (int i = m1 + 1; i <= m; ++i)
                sum += a(i, k);
            a(m + 1, k) = Negated(sum);
        }
        for (;;) {
            SimplexEnter(a, m + 1, candidates, count, false, kp, bmax);
            const bool noGain = Holds(XkReal::IsLtEq(bmax, c_SimplexEps));
            if (noGain && Holds(XkReal::IsLt(a(m + 1, 0), -c_SimplexEps)))
                return XkSimplexInfeasible;
            bool pivotChosen = false;
            if (noGain && Holds(XkReal::IsLtEq(a(m + 1, 0), c_SimplexEps))) {
                // Feasible: drive the artificial variables still basic out.
                for (ip = m1 + m2 + 1; ip <= m; ++ip) {
                    if (basic[ip - 1] != n + ip - 1)
                        continue;
                    SimplexEnter(a, ip, candidates, count, true, kp, bmax);
                    if (Holds(XkReal::IsGt(bmax, c_SimplexEps))) {
                        pivotChosen = true;
                        break;
                    }
                }
                if (!pivotChosen) {
                    for (int i = m1 + 1; i <= m1 + m2; ++i)
                        if (open[size_t(i - m1 - 1)] == 1)
                            NegateRow(a, i, n);
                    break;
                }
            }
            if (!pivotChosen) {
                SimplexRatio(a, m, n, ip, kp);
                if (ip == 0)
                    return XkSimplexInfeasible;
            }
            if (++pivots > maxPivots)
                return XkSimplexNoEnd;
            SimplexPivot(a, m + 1, n, ip, kp);
            if (basic[ip - 1] >= n + m1 + m2) {
                const auto found = std::find(candidates.begin(), candidates.begin() + count, kp);
                if (found != candidates.begin() + count) {
                    std::copy(found + 1, candidates.begin() + count, found);
                    --count;
                }
            } else {
                const int h = basic[ip - 1] - n - m1;
                if (h >= 0 && open[size_t(h)] == 1) {
                    open[size_t(h)] = 0;
                    a(m + 1, kp) += 1.0;
                    for (int r = 0; r <= m + 1; ++r)
                        a(r, kp) = Negated(a(r, kp));
                }
            }
            std::swap(nonbasic[kp - 1], basic[ip - 1]);
        }
    }
    for (;;) {
        SimplexEnter(a, 0, candidates, count, false, kp, bmax);
        if (Holds(XkReal::IsLtEq(bmax, c_SimplexEps)))
            return XkSimplexOptimum;
        SimplexRatio(a, m, n, ip, kp);
        if (ip == 0)
            return XkSimplexUnbounded;
        if (++pivots > maxPivots)
            return XkSimplexNoEnd;
        SimplexPivot(a, m, n, ip, kp);
        std::swap(nonbasic[kp - 1], basic[ip - 1]);
    }
}
