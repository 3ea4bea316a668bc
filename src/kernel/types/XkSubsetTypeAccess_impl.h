// XkSubsetType<T>: element access by position - the element as its own or
// another kind, into values, the end and middle of intervals, fractional
// positions with interpolation and extrapolation, and steps. Included by
// XkSubsetType_impl.h.
#pragma once

#include "kernel/types/XkSubsetType_impl.h"

#include <cmath>

// ---- The element at a position ----------------------------------------------

// A position beyond the vector (a negative one included) gives the kind's
// empty; a foreign kind is refused by the type base.
template <class T> template <class K> void XkSubsetType<T>::ValueAtKind(int i, K& element) const
{
    if constexpr (std::is_same_v<K, T>)
        element = ElementOrEmpty(i);
    else
        XkType::ValueAt(i, element);
}

template <class T> void XkSubsetType<T>::ValueAt(int i, XkReal& element) const
{
    ValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::ValueAt(int i, XkInteger& element) const
{
    ValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::ValueAt(int i, XkLogical& element) const
{
    ValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::ValueAt(int i, XkEnumeration& element) const
{
    ValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::ValueAt(int i, QString& element) const
{
    ValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::ValueAt(int i, XkError& element) const
{
    ValueAtKind(i, element);
}

// The value is unshared before it receives the element, which it converts
// to its own kind. The mixed subset hands out the element's own value.
template <class T> void XkSubsetType<T>::ValueAt(int i, XkValue& value) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        value = ElementOrEmpty(i);
    } else if (value.IsNull()) {
        if constexpr (std::is_same_v<T, XkError>)
            value = XkValue(new XkScalarValue<XkError>(*XkErrorType::NativeBase(), ElementOrEmpty(i)));
        // Other kinds have no value to store into.
    } else {
        value = value->UnsharedValue();
        *value = ElementOrEmpty(i);
    }
}

template <class T> void XkSubsetType<T>::ValueAt(int i, XkValue::RValue& value) const
{
    if constexpr (!std::is_same_v<T, XkValue>)
        value = ElementOrEmpty(i);
}

// ---- The element read as a named kind ---------------------------------------

template <class T> XkError XkSubsetType<T>::ErrorAt(int i) const
{
    if constexpr (std::is_same_v<T, XkError>)
        return ElementOrEmpty(i);
    else
        return XkError::Indefinite;
}

template <class T> XkInteger XkSubsetType<T>::IntegerAt(int i) const
{
    if constexpr (std::is_same_v<T, XkInteger>)
        return ElementOrEmpty(i);
    else if constexpr (std::is_same_v<T, XkReal>)
        return XkInteger(ElementOrEmpty(i));
    else
        return XkInteger::Indefinite;
}

template <class T> XkReal XkSubsetType<T>::RealAt(int i) const
{
    if constexpr (std::is_same_v<T, XkReal>)
        return ElementOrEmpty(i);
    else if constexpr (std::is_same_v<T, XkInteger>)
        return XkReal(ElementOrEmpty(i));
    else
        return XkReal::Indefinite;
}

template <class T> XkLogical XkSubsetType<T>::LogicalAt(int i) const
{
    if constexpr (std::is_same_v<T, XkLogical>)
        return ElementOrEmpty(i);
    else
        return XkLogical::Indefinite;
}

template <class T> QString XkSubsetType<T>::StringAt(int i) const
{
    if constexpr (std::is_same_v<T, QString>)
        return ElementOrEmpty(i);
    else
        return XkSubsetDetail::Kind<QString>::Empty();
}

template <class T> XkEnumeration XkSubsetType<T>::EnumerationAt(int i) const
{
    if constexpr (std::is_same_v<T, XkEnumeration>)
        return ElementOrEmpty(i);
    else if constexpr (std::is_same_v<T, XkError>)
        return int(ElementOrEmpty(i)) == XkElementCode::Empty ? XkEnumeration::Empty : XkEnumeration::Indefinite;
    else
        return XkEnumeration::Indefinite;
}

template <class T> const XkNamedObject* XkSubsetType<T>::ElementPtrAt(int i) const
{
    if constexpr (std::is_same_v<T, XkEnumeration>)
        return InRange(i) ? m_Superset->ElementPtrAt(m_Elements.at(i)) : nullptr;
    else
        return nullptr;
}

template <class T> XkNamedObject* XkSubsetType<T>::ElementPtrAt(int i)
{
    if constexpr (std::is_same_v<T, XkEnumeration>) {
        m_Elements.detach();
        // The list hands out its element objects; this form only promises
        // that the caller may change them.
        return InRange(i) ? const_cast<XkNamedObject*>(m_Superset->ElementPtrAt(m_Elements.at(i))) : nullptr;
    } else {
        return nullptr;
    }
}

// ---- End and middle of an interval ------------------------------------------

// The end of the interval at i: the next element (for integer kinds the
// last integer before it); the element itself at the last position of a
// Fixpoints subset; else the kind's empty. The tests are unsigned.
template <class T> template <class K> void XkSubsetType<T>::EndValueAtKind(int i, K& element) const
{
    const unsigned n = unsigned(m_Elements.size());
    const unsigned position = unsigned(i);
    if constexpr (std::is_same_v<K, T> && std::is_same_v<T, XkValue>) {
        Q_UNUSED(n);
        Q_UNUSED(position);
        if (!element.IsNull()) {
            element = element->UnsharedValue();
            element->WipeGently();
        }
    } else if constexpr (
        std::is_same_v<K,
            T> && (std::is_same_v<T, XkReal> || std::is_same_v<T, XkInteger> || std::is_same_v<T, XkEnumeration>)) {
        if (position + 1u < n) {
            const T& next = m_Elements.at(int(position + 1u));
            if constexpr (std::is_same_v<T, XkReal>)
                element = next;
            else
                element = T(int(XkInteger::Sub(next, 1)));
        } else if (position < n && m_Category == Fixpoints) {
            element = m_Elements.at(int(position));
        } else {
            element = XkSubsetDetail::Kind<T>::Empty();
        }
    } else {
        Q_UNUSED(n);
        Q_UNUSED(position);
        ValueAt(i, element);
    }
}

template <class T> void XkSubsetType<T>::EndValueAt(int i, XkReal& element) const
{
    EndValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::EndValueAt(int i, XkInteger& element) const
{
    EndValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::EndValueAt(int i, XkEnumeration& element) const
{
    EndValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::EndValueAt(int i, XkLogical& element) const
{
    EndValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::EndValueAt(int i, XkError& element) const
{
    EndValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::EndValueAt(int i, QString& element) const
{
    EndValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::EndValueAt(int i, XkValue& element) const
{
    EndValueAtKind(i, element);
}

template <class T> XkValue XkSubsetType<T>::EndValueAt(int i) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        return XkMixedType::NativeBase()->CreateValue(XkValue());
    } else {
        T element = XkSubsetDetail::Kind<T>::Empty();
        EndValueAtKind(i, element);
        return NewScalar(element);
    }
}

namespace XkSubsetDetail {
// The middle of two reals: one empty end makes the middle half of the other
// end, two empty ends give empty, an indefinite end gives indefinite.
inline XkReal RealMiddle(const XkReal& a, const XkReal& b)
{
    double sum = double(a) + double(b);
    if (XkReal::IsEmptyCoded(sum))
        sum = XkReal::IsEmptyCoded(a) ? double(b) : double(a);
    if (XkReal::IsEmptyCoded(sum))
        return XkReal::Empty;
    if (XkReal::IsNaN(sum))
        return XkReal::Indefinite;
    return sum * 0.5;
}

// Half of an integer sum taken as a real.
inline XkReal HalfAsReal(const XkInteger& sum)
{
    const XkReal real(sum);
    return XkReal::IsEmptyCoded(real) ? XkReal::Empty : XkReal(double(real) * 0.5);
}
} // namespace XkSubsetDetail

template <class T> template <class K> void XkSubsetType<T>::MidValueAtKind(int i, K& element) const
{
    const unsigned n = unsigned(m_Elements.size());
    const unsigned position = unsigned(i);
    constexpr bool integerToReal = std::is_same_v<T, XkInteger> && std::is_same_v<K, XkReal>;
    constexpr bool own = std::is_same_v<K, T>;
    if constexpr (own && std::is_same_v<T, XkValue>) {
        EndValueAtKind(i, element);
    } else if constexpr (integerToReal
        || (own && (std::is_same_v<T, XkReal> || std::is_same_v<T, XkInteger> || std::is_same_v<T, XkEnumeration>))) {
        // A negative position reads as one beyond the end, never as element -1.
        if (position >= n || position + 1u >= n) {
            // The last position of a Fixpoints subset is its own middle.
            const T last = position < n && m_Category == Fixpoints ? m_Elements.at(int(position))
                                                                   : XkSubsetDetail::Kind<T>::Empty();
            if constexpr (integerToReal)
                element = XkReal(last);
            else
                element = last;
            return;
        }
        const T& a = m_Elements.at(int(position));
        const T& b = m_Elements.at(int(position + 1u));
        if constexpr (integerToReal)
            element = XkSubsetDetail::HalfAsReal(XkInteger::Add(a, b));
        else if constexpr (std::is_same_v<T, XkReal>)
            element = XkSubsetDetail::RealMiddle(a, b);
        else if constexpr (std::is_same_v<T, XkInteger>)
            element = XkInteger::Div(XkInteger::Add(a, b), 2);
        else
            element = XkEnumeration(int(XkInteger::Add(a, XkInteger::Div(XkInteger::Sub(b, a), 2))));
    } else {
        Q_UNUSED(n);
        Q_UNUSED(position);
        ValueAt(i, element);
    }
}

template <class T> void XkSubsetType<T>::MidValueAt(int i, XkReal& element) const
{
    MidValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::MidValueAt(int i, XkInteger& element) const
{
    MidValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::MidValueAt(int i, XkEnumeration& element) const
{
    MidValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::MidValueAt(int i, XkLogical& element) const
{
    MidValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::MidValueAt(int i, XkError& element) const
{
    MidValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::MidValueAt(int i, QString& element) const
{
    MidValueAtKind(i, element);
}

template <class T> void XkSubsetType<T>::MidValueAt(int i, XkValue& element) const
{
    MidValueAtKind(i, element);
}

template <class T> XkValue XkSubsetType<T>::MidValueAt(int i) const
{
    if constexpr (std::is_same_v<T, XkValue>) {
        return XkMixedType::NativeBase()->CreateValue(XkValue());
    } else {
        T element = XkSubsetDetail::Kind<T>::Empty();
        MidValueAtKind(i, element);
        return NewScalar(element);
    }
}

// ---- The element at a fractional position -----------------------------------

// x splits into its whole part k (toward zero) and a fraction f of the sign
// of x. Inside the positions the match mode decides; before the first and
// after the last position the option's clamping and extrapolation fields
// decide. Numeric kinds interpolate in reals; text and mixed subsets take
// the nearest element. A subset without positions has nothing to give.
template <class T> XkValue XkSubsetType<T>::ValueAt(double x, XkLookupOption option) const
{
    using namespace XkSubsetDetail;
    constexpr bool numeric = IsNumericKind<T>;
    const int count = PositionCount();
    const int match = option & LookupMatchMask;
    const double whole = std::trunc(x);
    const double fraction = x - whole;

    bool found = false;
    T result {};
    const auto take = [&](int position) {
        result = m_Elements.at(position);
        found = true;
    };
    const auto compute = [&](const XkReal& value) {
        if constexpr (numeric) {
            result = FromReal<T>(value);
            found = true;
        }
    };
    const auto interpolate = [&](int k, double f) {
        if constexpr (numeric)
            compute(Add(Mul(1.0 - f, ToReal(m_Elements.at(k))), Mul(f, ToReal(m_Elements.at(k + 1)))));
        else
            take(f < 0.5 ? k : k + 1);
    };

    bool outside = true;
    if (whole >= 0.0 && whole < double(count)) {
        const int k = int(whole);
        outside = false;
        if (fraction == 0.0) {
            take(k);
        } else if (match == LookupLower) {
            take(k);
        } else if (match == LookupUpper) {
            if (k + 1 < count)
                take(k + 1);
            else
                outside = true;
        } else if (match == LookupInterpolate) {
            if (k + 1 < count)
                interpolate(k, fraction);
            else
                outside = true;
        }
    }
    if (outside && count > 0) {
        if (x < 0.0) {
            const int below = option & LookupBelowMask;
            if (below == LookupBelowClamp || (below == LookupBelowExtrapolate && (!numeric || count <= 1))) {
                take(0);
            } else if (below == LookupBelowExtrapolate) {
                if constexpr (numeric)
                    compute(Add(Mul(1.0 - x, ToReal(m_Elements.at(0))), Mul(x, ToReal(m_Elements.at(1)))));
            }
        } else {
            const int above = option & LookupAboveMask;
            const int last = count - 1;
            if (above == LookupAboveClamp || (above == LookupAboveExtrapolate && (!numeric || count <= 1))) {
                take(last);
            } else if (above == LookupAboveExtrapolate) {
                if constexpr (numeric) {
                    const double h = x - double(last);
                    compute(Sub(Mul(1.0 + h, ToReal(m_Elements.at(last))), Mul(h, ToReal(m_Elements.at(last - 1)))));
                }
            }
        }
    }

    if constexpr (std::is_same_v<T, XkValue>) {
        // Every empty outcome of the mixed subset is no value at all.
        if (!found)
            return XkValue();
        return NewScalar(result);
    } else {
        return NewScalar(found ? result : Kind<T>::Empty());
    }
}

// ---- Steps --------------------------------------------------------------------

// The step from element i to the next exists for reals and integers while
// both elements exist; otherwise it is the kind's empty.
template <class T> template <class S> void XkSubsetType<T>::StepAtKind(int i, S& step) const
{
    const int n = int(m_Elements.size());
    const bool exists = i >= 0 && i + 1 < n;
    if constexpr (std::is_same_v<T, XkReal>) {
        const XkReal difference
            = exists ? XkSubsetDetail::Sub(m_Elements.at(i + 1), m_Elements.at(i)) : XkReal(XkReal::Empty);
        if constexpr (std::is_same_v<S, XkReal>)
            step = difference;
        else if constexpr (std::is_same_v<S, XkValue::RValue>)
            step = difference;
        else if constexpr (std::is_same_v<S, XkValue>)
            *step = difference;
    } else if constexpr (std::is_same_v<T, XkInteger>) {
        const XkInteger difference
            = exists ? XkInteger::Sub(m_Elements.at(i + 1), m_Elements.at(i)) : XkInteger(XkInteger::Empty);
        if constexpr (std::is_same_v<S, XkInteger>) {
            step = difference;
        } else if constexpr (std::is_same_v<S, XkValue::RValue>) {
            // A representation at the last element gets the plain step 1.
            if (exists)
                step = difference;
            else if (i == n - 1 && n > 0)
                step = 1;
            else
                step = XkInteger::Empty;
        } else if constexpr (std::is_same_v<S, XkValue>) {
            *step = difference;
        }
    } else if constexpr (std::is_same_v<T, XkEnumeration>) {
        Q_UNUSED(exists);
        if constexpr (std::is_same_v<S, XkInteger>)
            step = 1;
        else if constexpr (std::is_same_v<S, XkValue::RValue>)
            step = 1;
        else if constexpr (std::is_same_v<S, XkValue>)
            *step = XkInteger(1);
    } else if constexpr (std::is_same_v<T, XkLogical>) {
        Q_UNUSED(exists);
        if constexpr (std::is_same_v<S, XkValue::RValue>)
            step = XkLogical::Empty;
        else if constexpr (std::is_same_v<S, XkValue>)
            *step = XkLogical::Empty;
    } else if constexpr (std::is_same_v<T, QString>) {
        Q_UNUSED(exists);
        if constexpr (std::is_same_v<S, XkValue::RValue>)
            step = XkSubsetDetail::Kind<QString>::Empty();
        else if constexpr (std::is_same_v<S, XkValue>)
            *step = XkSubsetDetail::Kind<QString>::Empty();
    } else if constexpr (std::is_same_v<T, XkValue>) {
        Q_UNUSED(exists);
        if constexpr (std::is_same_v<S, XkValue>)
            step->WipeGently();
    } else {
        // The error subset has no step to give; the target stays as it is.
        Q_UNUSED(exists);
        Q_UNUSED(step);
    }
}

template <class T> void XkSubsetType<T>::StepAt(int i, XkValue& step) const
{
    if (step.IsNull())
        return;
    step = step->UnsharedValue();
    StepAtKind(i, step);
}

template <class T> void XkSubsetType<T>::StepAt(int i, XkValue::RValue& step) const
{
    StepAtKind(i, step);
}

template <class T> void XkSubsetType<T>::StepAt(int i, XkReal& step) const
{
    StepAtKind(i, step);
}

template <class T> void XkSubsetType<T>::StepAt(int i, XkInteger& step) const
{
    StepAtKind(i, step);
}

template <class T> void XkSubsetType<T>::StepAt(int i, XkEnumeration& step) const
{
    Q_UNUSED(i);
    Q_UNUSED(step);
}

template <class T> bool XkSubsetType<T>::EquidistantSteps() const
{
    const int n = int(m_Elements.size());
    if (n <= 2)
        return true;
    if constexpr (std::is_same_v<T, XkInteger> || std::is_same_v<T, XkEnumeration>) {
        const XkInteger first = XkInteger::Sub(m_Elements.at(1), m_Elements.at(0));
        for (int j = n - 2; j >= 1; --j) {
            const XkInteger step = XkInteger::Sub(m_Elements.at(j + 1), m_Elements.at(j));
            const bool equal = step.IsSpecial() || first.IsSpecial()
                ? XkInteger::HardIsEq(step, first) == XkLogical::True
                : int(step) == int(first);
            if (!equal)
                return false;
        }
        return true;
    } else if constexpr (std::is_same_v<T, XkReal>) {
        const XkReal first = XkSubsetDetail::Sub(m_Elements.at(1), m_Elements.at(0));
        // The relative factor is one millionth of the first step.
        const double factor = 1e-6 * double(first);
        for (int j = n - 2; j >= 1; --j) {
            const XkReal step = XkSubsetDetail::Sub(m_Elements.at(j + 1), m_Elements.at(j));
            if (XkReal::IsApproxEq(first, step, factor) != XkLogical::True)
                return false;
        }
        return true;
    } else {
        return false;
    }
}

// The elements advance by exactly the given step; the expected element is
// accumulated by repeated addition.
template <class T> bool XkSubsetType<T>::StepIs(const XkValue& step) const
{
    const int n = int(m_Elements.size());
    if constexpr (std::is_same_v<T, XkReal>) {
        if (n < 2)
            return false;
        const XkReal s = XkElementOf<XkReal>(step);
        XkReal expected = XkSubsetDetail::Add(m_Elements.at(0), s);
        for (int j = 1; j < n; ++j) {
            if (XkReal::IsEq(m_Elements.at(j), expected) != XkLogical::True)
                return false;
            expected = XkSubsetDetail::Add(expected, s);
        }
        return true;
    } else if constexpr (std::is_same_v<T, XkInteger> || std::is_same_v<T, XkEnumeration>) {
        if (n < 2)
            return false;
        const XkInteger s = XkElementOf<XkInteger>(step);
        XkInteger expected = XkInteger::Add(m_Elements.at(0), s);
        for (int j = 1; j < n; ++j) {
            const int element = m_Elements.at(j);
            bool equal;
            if constexpr (std::is_same_v<T, XkEnumeration>)
                equal = XkEnumeration::IsEq(element, expected) == XkLogical::True;
            else if (XkElementCode::IsSpecial(element) || expected.IsSpecial())
                equal = XkInteger::HardIsEq(element, expected) == XkLogical::True;
            else
                equal = element == int(expected);
            if (!equal)
                return false;
            expected = XkInteger::Add(expected, s);
        }
        return true;
    } else {
        Q_UNUSED(n);
        Q_UNUSED(step);
        return false;
    }
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::StepType() const
{
    return m_Superset->StepType();
}

template <class T> XkConstPtr<XkType> XkSubsetType<T>::DistanceType() const
{
    return m_Superset->DistanceType();
}
