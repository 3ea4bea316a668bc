// PolygonObj: the running total of a profile drawn as a vector over an axis,
// from the axis's start (or the left bound) up to a key. Over an interval
// axis the values are rates over their intervals (steps); over a point axis
// they are heights joined by straight lines (trapezoids) for interval
// results, and for point results each value covers the keys after the
// previous point up to its own. Nothing is kept between calls: every total
// walks the profile from its first element.
#pragma once

#include "kernel/functions/profile/XkProfileKinds.h"

#include <algorithm>
#include <cmath>

namespace XkProfile {

template <class K, class V> class PolygonObj
{
public:
    // right: for integer and list keys already one past the last key.
    PolygonObj(const V* values, const XkType& axis, const K& left, const K& right)
        : m_Values(values)
        , m_Axis(axis)
        , m_Left(left)
        , m_Right(right)
        , m_Count(axis.Cardinality())
    { }

    double scale = 1.0;

    // The running total at an element's end, for interval results.
    double CumulatedInterval(K k, double g) const
    {
        if (Key<K>::LtEq(k, m_Left))
            return 0.0;
        int j;
        double t;
        if (!Place(k, j, t))
            return 0.0;
        const double s = m_Axis.IsInterval() ? CumulateIntervalOverInterval(j, t) : CumulateIntervalOverFixpoints(j, t);
        return Finish(s, g);
    }

    // The running total at an element's value, for point results; a key at
    // the left bound counts.
    double CumulatedFixPoint(K k, double g) const
    {
        if (Key<K>::Lt(k, m_Left))
            return 0.0;
        int j;
        double t;
        if (!Place(k, j, t))
            return 0.0;
        return Finish(CumulateFixPoint(j, t), g);
    }

    // ---- Interval axis: rates over intervals -------------------------------------
    double CumulateIntervalOverInterval(int j, double t) const
    {
        if (j < 0 || m_Count == 0)
            return 0.0;
        if (j > m_Count)
            t = 0.0;
        const int n = std::min(j, m_Count);
        K s = A(0);
        double total = 0.0;
        for (int i = 0; i < n; ++i)
            total = Sum(total, CumulateIntervalOverInterval(s, i));
        if (t > 0)
            total = Sum(total, CumulateIntervalOverInterval(s, n, t));
        return total;
    }

    double CumulateIntervalOverInterval(K& s, int i) const
    {
        const K e = E(i);
        if (Key<K>::Lt(e, m_Left)) {
            s = e;
            return 0.0;
        }
        if (Key<K>::Lt(s, m_Left))
            s = m_Left;
        const double area = Product(Key<K>::Sub(e, s), Value(i));
        s = e;
        return area;
    }

    double CumulateIntervalOverInterval(K& s, int i, double t) const
    {
        if (i >= m_Count)
            return 0.0;
        const K e = E(i);
        if (Key<K>::LtEq(e, m_Left))
            return 0.0;
        if (Key<K>::Lt(s, m_Left)) {
            t = StraddleFraction(s, e, t);
            s = m_Left;
        }
        return Product(Product(Key<K>::Sub(e, s), t), Value(i));
    }

    // ---- Point axis, interval results: straight lines between the points ------------
    double CumulateIntervalOverFixpoints(int j, double t) const
    {
        if (j < 0 || m_Count == 0)
            return 0.0;
        int n = j;
        if (j >= m_Count) {
            n = m_Count - 1;
            t = 0.0;
        }
        K x = A(0);
        V y = m_Values[0];
        double total = 0.0;
        for (int i = 1; i <= n; ++i)
            total = Sum(total, CumulateIntervalOverFixpoints(x, y, i));
        if (t > 0)
            total = Sum(total, CumulateIntervalOverFixpoints(x, y, n + 1, t));
        return total;
    }

    double CumulateIntervalOverFixpoints(K& x, V& y, int i) const
    {
        const K a = A(i);
        if (Key<K>::Lt(a, m_Left)) {
            x = a;
            y = m_Values[i];
            return 0.0;
        }
        if (Key<K>::Lt(x, m_Left)) {
            y = HeightAtLeft(x, y, i);
            x = m_Left;
        }
        const double width = Key<K>::Sub(a, x);
        const double rise = Product(Difference(Value(i), Real(y)), 0.5);
        const double area = Sum(Product(width, Real(y)), Product(width, rise));
        x = a;
        y = m_Values[i];
        return area;
    }

    double CumulateIntervalOverFixpoints(K x, V y, int i, double t) const
    {
        if (i >= m_Count)
            return 0.0;
        const K a = A(i);
        if (Key<K>::LtEq(a, m_Left))
            return 0.0;
        if (Key<K>::Lt(x, m_Left)) {
            y = HeightAtLeft(x, y, i);
            t = StraddleFraction(x, a, t);
            x = m_Left;
        }
        const double width = Key<K>::Sub(a, x);
        const double d = Product(width, t);
        const double slope = Quotient(Product(Difference(Value(i), Real(y)), 0.5), width);
        return Sum(Product(Real(y), d), Product(Product(slope, d), d));
    }

    // ---- Point results: steps ---------------------------------------------------------
    double CumulateFixPoint(int j, double t) const
    {
        if (j < 0 || m_Count == 0)
            return 0.0;
        if (j >= m_Count) {
            j = m_Count - 1;
            t = 0.0;
        }
        K w = Key<K>::Previous(A(0));
        double total = 0.0;
        for (int i = 0; i <= j; ++i)
            total = Sum(total, CumulateFixPoint(w, i));
        if (t > 0)
            total = Sum(total, CumulateFixPoint(w, j + 1, t));
        return total;
    }

    double CumulateFixPoint(K& w, int i) const
    {
        const K a = A(i);
        if (i > 0 && Key<K>::Lt(w, m_Left) && Key<K>::LtEq(m_Left, a)) {
            // The step crosses the left bound: the element at it receives the
            // previous point's value.
            w = a;
            return Sum(Value(i - 1), Product(Key<K>::Sub(a, m_Left), Value(i)));
        }
        if (Key<K>::LtEq(a, m_Left))
            w = Key<K>::Previous(a);
        double width;
        if (Key<K>::Lt(a, m_Left))
            width = 0.0;
        else if (Key<K>::LtEq(Key<K>::Next(w), m_Left))
            width = 1.0;
        else
            width = Key<K>::Sub(a, w);
        w = a;
        return Product(width, Value(i));
    }

    double CumulateFixPoint(K w, int i, double t) const
    {
        if (i >= m_Count)
            return 0.0;
        const K a = A(i);
        if (Key<K>::Lt(a, m_Left))
            return 0.0;
        double extra = 0.0;
        if (Key<K>::LtEq(Key<K>::Next(w), m_Left)) {
            const K q = StepKey(w, a, t);
            if (Key<K>::Lt(q, m_Left))
                return 0.0;
            extra = i > 0 ? Value(i - 1) : 0.0;
            t = Quotient(Key<K>::Sub(q, m_Left), Key<K>::Sub(a, w));
        }
        return Sum(extra, Product(Product(Key<K>::Sub(a, w), t), Value(i)));
    }

private:
    K A(int i) const { return ValueAt<K>(m_Axis, i); }
    K E(int i) const { return EndValueAt<K>(m_Axis, i); }
    double Value(int i) const { return Real(m_Values[i]); }
    static double Real(const V& v) { return Result<V>::Real(v); }

    // Where the key (cut at the right bound) lies on the axis: the element j
    // and the fraction t towards the next point; false where the axis cannot
    // place it, and on an axis without elements.
    bool Place(K k, int& j, double& t) const
    {
        if (m_Count <= 0)
            return false;
        if (Key<K>::Lt(m_Right, k))
            k = m_Right;
        const double p = m_Axis.RealOrdinalEx(k, 0xA1, m_Axis.PointCardinality());
        if (!(p >= 0))
            return false;
        const double whole = std::floor(p);
        if (whole > double(m_Count) + 1)
            return false;
        j = int(whole);
        t = p - whole;
        return true;
    }

    double Finish(double s, double g) const { return RoundToGranularity(Product(s, scale), g); }

    // The fraction t of the way from start to end, taken from the left
    // bound on: (q - L) / (end - L) with q the key's place in the stretch.
    double StraddleFraction(K start, K end, double t) const
    {
        if constexpr (std::is_same_v<K, XkEnumeration>) {
            const double span = Product(Key<K>::Sub(end, start), t);
            const int q = int(XkInteger::Add(int(start), int(XkInteger(XkReal(RoundHalfAway(span))))));
            return double(
                XkReal(XkInteger::Div(XkInteger::Sub(q, int(m_Left)), XkInteger::Sub(int(end), int(m_Left)))));
        } else {
            const double q = Sum(Key<K>::Real(start), Product(Key<K>::Sub(end, start), t));
            return Quotient(Difference(q, Key<K>::Real(m_Left)), Key<K>::Sub(end, m_Left));
        }
    }

    // w + (a - w) t as a key of the axis's kind.
    static K StepKey(K w, K a, double t)
    {
        const double step = Product(Key<K>::Sub(a, w), t);
        if constexpr (std::is_same_v<K, XkReal>)
            return XkReal(Sum(w, step));
        else if constexpr (std::is_same_v<K, XkInteger>)
            return XkInteger(XkReal(Sum(Key<K>::Real(w), step)));
        else
            return XkEnumeration::CastFromReal(XkReal(RoundHalfAway(Sum(Key<K>::Real(w), step))));
    }

    static double RoundHalfAway(double x) { return x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); }

    // The profile's height at the left bound on the line from (x, y) to
    // point i: integer arithmetic for integer values over integer or list
    // keys, else real arithmetic, truncated for integer values.
    V HeightAtLeft(K x, V y, int i) const
    {
        const K a = A(i);
        if constexpr (c_Counted<K> && std::is_same_v<V, XkInteger>) {
            const XkInteger rise = XkInteger::Mul(XkInteger::Sub(int(m_Left), int(x)), XkInteger::Sub(m_Values[i], y));
            return XkInteger::Add(y, XkInteger::Div(rise, XkInteger::Sub(int(a), int(x))));
        } else {
            const double rise = Product(Key<K>::Sub(m_Left, x), Difference(Value(i), Real(y)));
            return Result<V>::FromReal(Sum(Real(y), Quotient(rise, Key<K>::Sub(a, x))));
        }
    }

    const V* m_Values;
    const XkType& m_Axis;
    K m_Left;
    K m_Right;
    int m_Count;
};

} // namespace XkProfile
