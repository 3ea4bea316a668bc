// Time-series operations on values along one dimension, and interpolation
// of a vector of elements at a real position.
#include "kernel/values/XkValueTimeSeries.h"

#include "foundation/XkException.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkValueAccess_impl.h"
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueRules_impl.h"

#include <QVector>
#include <algorithm>
#include <cmath>

namespace XkValueTimeSeries {
namespace {

using namespace XkValueAccess;
using XkValueRules::Difference;
using XkValueRules::Scaled;
using XkValueRules::Sum;

// The layout of a value along dimension d: outer blocks of size x stride
// elements, position p of a block being the run of stride elements from
// p * stride on; count is n limited to the size.
struct Series
{
    int size = 0;
    int stride = 0;
    int blocks = 0;
    int count = 0;

    int Index(int block, int position, int element) const { return (block * size + position) * stride + element; }
};

bool SeriesOf(const RValue& value, int d, int n, Series& series)
{
    if (!IsArray(value) || d < 0 || d >= value.DimensionCount())
        return false;
    const XkDimensions dimensions = value.Dimensions();
    series.size = DimensionSize(dimensions, d);
    series.stride = DimensionStride(dimensions, d);
    const qint64 blockSize = qint64(series.size) * series.stride;
    series.blocks = blockSize > 0 ? int(value.CompactElementCount() / blockSize) : 0;
    series.count = std::clamp(n, 0, series.size);
    return true;
}

// The real type R(U): unbounded and continuous, with points.
XkConstPtr<XkType> UnboundedReal(const XkUnit& unit)
{
    return XkConstPtr<XkType>(
        new XkRealType(unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints));
}

bool HasFactors(const XkUnit& unit)
{
    return !unit.IsNull() && !unit->GetFactors().isEmpty();
}

// A new array of the type over the value's dimensions, its block of kind T.
template <class T> T* NewArray(const XkType& type, const RValue& value, XkValue& result)
{
    result = type.CreateValue(value.Dimensions());
    return Block<T>(*result);
}

// Position p of the result takes the element at position p + shift, for the
// positions 0 to count - 1 - shift of every block.
XkValue Shifted(const RValue& value, int d, int n, int shift)
{
    Series series;
    if (!SeriesOf(value, d, n, series))
        return {};
    return WithBlock(value, [&](const auto* elements) -> XkValue {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(elements)>>;
        XkValue result;
        T* out = NewArray<T>(value.Type(), value, result);
        if (!elements || !out)
            return {};
        for (int j = 0; j < series.blocks; ++j)
            for (int p = 0; p + shift < series.count; ++p)
                for (int e = 0; e < series.stride; ++e)
                    out[series.Index(j, p, e)] = elements[series.Index(j, p + shift, e)];
        return result;
    });
}

// out[p] = difference(x[p + 1], x[p]) for p < count - 1.
template <class In, class Out, class Rule>
void Differences(const Series& series, const In* elements, Out* out, Rule rule)
{
    for (int j = 0; j < series.blocks; ++j)
        for (int p = 0; p + 1 < series.count; ++p)
            for (int e = 0; e < series.stride; ++e)
                out[series.Index(j, p, e)] = rule(elements[series.Index(j, p + 1, e)], elements[series.Index(j, p, e)]);
}

// The type of a difference of reals: a span where the values are points.
const XkType* RealDeltaType(const RValue& value, XkConstPtr<XkType>& holder)
{
    const XkUnit unit = value.Type().Unit();
    if (unit.IsNull() || !unit->IsPoint())
        return &value.Type();
    holder = UnboundedReal(unit.AsNormal());
    return holder.Get();
}

// The left-point integral: C(0) = 0, C(p) = C(p - 1) + x[p - 1] * length of
// period p - 1, with the period lengths given.
template <class In, class Convert>
void Integrate(const Series& series, const In* elements, XkReal* out, const QVector<double>& lengths, Convert toReal)
{
    for (int j = 0; j < series.blocks; ++j)
        for (int e = 0; e < series.stride && series.count > 0; ++e) {
            double running = 0.0;
            out[series.Index(j, 0, e)] = running;
            for (int p = 1; p < series.count; ++p) {
                running = Sum(running, Scaled(toReal(elements[series.Index(j, p - 1, e)]), lengths[p - 1]));
                out[series.Index(j, p, e)] = running;
            }
        }
}

QVector<XkInteger> IntegerPeriodLengths(const XkType& type, int count);

// The real lengths of the first count - 1 periods of a dimension type: the
// first period starts at ValueAt(0), period p ends at EndValueAt(p). An
// integer axis gives its integer lengths; any other axis that is not real
// (a list) counts every period as one.
QVector<double> RealPeriodLengths(const XkType& type, int count)
{
    QVector<double> lengths(std::max(count - 1, 0));
    if (type.Family() == IntegerFamily) {
        const QVector<XkInteger> integers = IntegerPeriodLengths(type, count);
        for (int p = 0; p < integers.size(); ++p)
            lengths[p] = double(XkReal(integers.at(p)));
        return lengths;
    }
    if (type.Family() != RealFamily) {
        lengths.fill(1.0);
        return lengths;
    }
    XkReal start;
    type.ValueAt(0, start);
    for (int p = 0; p + 1 < count; ++p) {
        XkReal end;
        type.EndValueAt(p, end);
        lengths[p] = Difference(end, start);
        start = end;
    }
    return lengths;
}

QVector<XkInteger> IntegerPeriodLengths(const XkType& type, int count)
{
    QVector<XkInteger> lengths(std::max(count - 1, 0));
    XkInteger start;
    type.ValueAt(0, start);
    for (int p = 0; p + 1 < count; ++p) {
        XkInteger end;
        type.EndValueAt(p, end);
        lengths[p] = XkInteger::Sub(end, start);
        start = end;
    }
    return lengths;
}

// 1 / weight; an empty weight divides by 0.
double Inverse(double weight)
{
    if (XkReal::IsEmptyCoded(weight))
        return XkReal::NativePlusInfinity;
    if (XkReal::IsNaN(weight))
        return XkReal::NativeIndefinite;
    return 1.0 / weight;
}

// A change times the inverse weight; empty when either is empty.
double Rate(double change, double inverse)
{
    return Scaled(change, inverse);
}

template <class In, class Change>
XkValue WeightedRate(const RValue& value, const Series& series, const In* elements, const QVector<double>& inverses,
    const XkType& type, Change change)
{
    XkValue result;
    XkReal* out = NewArray<XkReal>(type, value, result);
    if (!elements || !out)
        return {};
    for (int j = 0; j < series.blocks; ++j)
        for (int p = 0; p + 1 < series.count; ++p)
            for (int e = 0; e < series.stride; ++e)
                out[series.Index(j, p, e)]
                    = Rate(change(elements[series.Index(j, p + 1, e)], elements[series.Index(j, p, e)]), inverses[p]);
    return result;
}

template <class W> XkValue RateWithWeights(const RValue& value, int d, int n, const W* weights)
{
    Series series;
    if (!SeriesOf(value, d, n, series) || !weights)
        return {};
    QVector<double> inverses(series.size);
    for (int p = 0; p < series.size; ++p)
        inverses[p] = Inverse(XkReal(weights[p]));
    constexpr bool realWeights = std::is_same_v<W, XkReal>;
    const XkUnit dimensionUnit = DimensionType(value.Dimensions(), d).Unit();
    XkConstPtr<XkType> holder;
    const XkType* type = XkRealType::NativeBase();
    auto integerChange
        = [](XkInteger later, XkInteger earlier) { return double(XkReal(XkInteger::Sub(later, earlier))); };
    switch (value.Type().Family()) {
    case RealFamily: {
        if (!realWeights) {
            type = RealDeltaType(value, holder);
        } else {
            const XkUnit unit = value.Type().Unit().AsNormal() / dimensionUnit.AsNormal();
            if (HasFactors(unit)) {
                holder = UnboundedReal(unit);
                type = holder.Get();
            }
        }
        return WeightedRate(value, series, Block<XkReal>(value), inverses, *type,
            [](XkReal later, XkReal earlier) { return Difference(later, earlier); });
    }
    case IntegerFamily:
    case EnumerationFamily: {
        if (realWeights) {
            const XkUnit unit = dimensionUnit.AsNormal() ^ -1;
            if (HasFactors(unit)) {
                holder = UnboundedReal(unit);
                type = holder.Get();
            }
        }
        if (value.Type().Family() == IntegerFamily)
            return WeightedRate(value, series, Block<XkInteger>(value), inverses, *type, integerChange);
        return WeightedRate(value, series, Block<XkEnumeration>(value), inverses, *type,
            [](XkEnumeration later, XkEnumeration earlier) { return double(XkReal(XkInteger::Sub(later, earlier))); });
    }
    default:
        return {};
    }
}

// ---- Interpolation ---------------------------------------------------------------

// The element that a position picks unchanged, or -1 when the result is
// computed from two elements (extrapolation, or linear between neighbours).
int PickedIndex(int m, double position, bool linear)
{
    if (position < 0)
        return m == 1 ? 0 : -1;
    if (position > m - 1)
        return m == 1 ? m - 1 : -1;
    if (!linear)
        return int(std::trunc(position + 0.5));
    const int i = int(std::trunc(position));
    return (i >= m - 1 || position == i) ? i : -1;
}

// The computed cases on any element arithmetic: element(i) reads element i
// as a number, diff(i, j) subtracts two elements, scale multiplies by a real
// factor, add sums.
template <class E, class Element, class Diff, class Scale, class Add>
E Computed(int m, double position, Element element, Diff diff, Scale scale, Add add)
{
    if (position < 0)
        return add(element(0), scale(diff(1, 0), position));
    if (position > m - 1)
        return add(element(m - 1), scale(diff(m - 1, m - 2), position - (m - 1)));
    const int i = int(std::trunc(position));
    const double fraction = position - i;
    return add(scale(element(i), 1 - fraction), scale(element(i + 1), fraction));
}

template <class T> T EmptyOf()
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal::Empty;
    else if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, XkValue>)
        return T();
    else
        return T(XkElementCode::Empty);
}

} // namespace

XkValue OpeningValue(const RValue& value, int d, int n)
{
    return Shifted(value, d, n, 0);
}

XkValue ClosingValue(const RValue& value, int d, int n)
{
    return Shifted(value, d, n, 1);
}

XkValue DeltaValue(const RValue& value, int d, int n)
{
    Series series;
    if (!SeriesOf(value, d, n, series))
        return {};
    XkValue result;
    switch (value.Type().Family()) {
    case RealFamily: {
        XkConstPtr<XkType> holder;
        XkReal* out = NewArray<XkReal>(*RealDeltaType(value, holder), value, result);
        const XkReal* elements = Block<XkReal>(value);
        if (!elements || !out)
            return {};
        Differences(series, elements, out, [](XkReal later, XkReal earlier) { return Difference(later, earlier); });
        return result;
    }
    case IntegerFamily: {
        XkInteger* out = NewArray<XkInteger>(value.Type(), value, result);
        const XkInteger* elements = Block<XkInteger>(value);
        if (!elements || !out)
            return {};
        Differences(
            series, elements, out, [](XkInteger later, XkInteger earlier) { return XkInteger::Sub(later, earlier); });
        return result;
    }
    case EnumerationFamily: {
        XkInteger* out = NewArray<XkInteger>(*XkIntegerType::NativeBase(), value, result);
        const XkEnumeration* elements = Block<XkEnumeration>(value);
        if (!elements || !out)
            return {};
        Differences(series, elements, out,
            [](XkEnumeration later, XkEnumeration earlier) { return XkInteger::Sub(later, earlier); });
        return result;
    }
    default:
        return {};
    }
}

XkValue Cumulative(const RValue& value, int d, int n)
{
    Series series;
    if (!SeriesOf(value, d, n, series))
        return {};
    const XkType& dimensionType = DimensionType(value.Dimensions(), d);
    const XkUnit dimensionUnit = dimensionType.Unit();
    XkValue result;
    switch (value.Type().Family()) {
    case RealFamily: {
        const XkConstPtr<XkType> type = UnboundedReal((value.Type().Unit() * dimensionUnit.AsNormal()).TrimTerms());
        XkReal* out = NewArray<XkReal>(*type, value, result);
        const XkReal* elements = Block<XkReal>(value);
        if (!elements || !out)
            return {};
        Integrate(series, elements, out, RealPeriodLengths(dimensionType, series.count), [](XkReal x) { return x; });
        return result;
    }
    case IntegerFamily: {
        const XkInteger* elements = Block<XkInteger>(value);
        if (dimensionType.Family() == RealFamily) {
            XkConstPtr<XkType> type(&dimensionType);
            if (HasFactors(dimensionUnit))
                type = UnboundedReal(dimensionUnit.AsNormal());
            XkReal* out = NewArray<XkReal>(*type, value, result);
            if (!elements || !out)
                return {};
            Integrate(series, elements, out, RealPeriodLengths(dimensionType, series.count),
                [](XkInteger x) { return XkReal(x); });
            return result;
        }
        XkInteger* out = NewArray<XkInteger>(*XkIntegerType::NativeBase(), value, result);
        if (!elements || !out)
            return {};
        const QVector<XkInteger> lengths = IntegerPeriodLengths(dimensionType, series.count);
        for (int j = 0; j < series.blocks; ++j)
            for (int e = 0; e < series.stride && series.count > 0; ++e) {
                XkInteger running = 0;
                out[series.Index(j, 0, e)] = running;
                for (int p = 1; p < series.count; ++p) {
                    running
                        = XkInteger::Add(running, XkInteger::Mul(elements[series.Index(j, p - 1, e)], lengths[p - 1]));
                    out[series.Index(j, p, e)] = running;
                }
            }
        return result;
    }
    default:
        return {};
    }
}

XkValue RateValue(const RValue& value, int d, int n, const XkInteger* weights)
{
    return RateWithWeights(value, d, n, weights);
}

XkValue RateValue(const RValue& value, int d, int n, const XkReal* weights)
{
    return RateWithWeights(value, d, n, weights);
}

XkValue RateValue(const RValue& value, int d, int n)
{
    if (!IsArray(value) || d < 0 || d >= value.DimensionCount())
        return {};
    const XkDimensions dimensions = value.Dimensions();
    const XkType& type = DimensionType(dimensions, d);
    const int size = DimensionSize(dimensions, d);
    switch (type.Family()) {
    case IntegerFamily:
    case EnumerationFamily: {
        QVector<XkInteger> weights(size, XkInteger(1));
        for (int p = 0; p + 1 < size; ++p)
            weights[p] = type.Family() == IntegerFamily
                ? XkInteger::Sub(type.IntegerAt(p + 1), type.IntegerAt(p))
                : XkInteger::Sub(type.EnumerationAt(p + 1), type.EnumerationAt(p));
        const bool allOne = std::all_of(weights.begin(), weights.end(), [](XkInteger w) { return int(w) == 1; });
        const bool equidistant
            = type.Family() == IntegerFamily && size > 0 && type.EquidistantSteps() && int(weights[0]) == 1;
        if (allOne || equidistant)
            return DeltaValue(value, d, n);
        return RateValue(value, d, n, weights.constData());
    }
    case RealFamily: {
        QVector<XkReal> weights(size, XkReal(1.0));
        for (int p = 0; p + 1 < size; ++p)
            weights[p] = Difference(type.RealAt(p + 1), type.RealAt(p));
        if (value.Type().Family() == RealFamily && value.Type().HasNormalFactorlessIdentityUnit()) {
            const bool allOne = std::all_of(weights.begin(), weights.end(), [](XkReal w) { return double(w) == 1.0; });
            const bool equidistant = size > 0 && type.EquidistantSteps() && double(weights[0]) == 1.0;
            if (allOne || equidistant)
                return DeltaValue(value, d, n);
        }
        return RateValue(value, d, n, weights.constData());
    }
    default:
        return {};
    }
}

XkValue Interpolate(const RValue& value, const XkReal& position, int offset, int stride, int option)
{
    const int count = value.CompactElementCount();
    const int m = stride > 0 ? count / stride : 0;
    // The vector must lie within the block, and the position be a number.
    const bool usable
        = m > 0 && offset >= 0 && qint64(offset) + qint64(stride) * (m - 1) < count && !XkReal::IsAbnormal(position);
    const bool linear = (option & LookupMatchMask) == LookupInterpolate;
    const double x = position;
    return WithBlock(value, [&](const auto* elements) -> XkValue {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(elements)>>;
        const XkType& type = value.Type();
        if (!usable || !elements)
            return NewScalar<T>(type, EmptyOf<T>());
        auto at = [&](int i) -> const T& { return elements[offset + i * stride]; };
        constexpr bool numbers
            = std::is_same_v<T, XkReal> || std::is_same_v<T, XkInteger> || std::is_same_v<T, XkValue>;
        // Elements without arithmetic take the nearest position only.
        const int picked = numbers ? PickedIndex(m, x, linear) : int(std::trunc(x + 0.5));
        if (picked >= 0 || !numbers) {
            if (picked < 0 || picked >= m)
                return NewScalar<T>(type, EmptyOf<T>());
            return NewScalar<T>(type, at(picked));
        }
        if constexpr (std::is_same_v<T, XkReal>) {
            return NewScalar<XkReal>(type,
                Computed<double>(
                    m, x, [&](int i) { return double(at(i)); }, [&](int i, int j) { return Difference(at(i), at(j)); },
                    Scaled, Sum));
        } else if constexpr (std::is_same_v<T, XkInteger>) {
            const double r = Computed<double>(
                m, x, [&](int i) { return double(XkReal(at(i))); },
                [&](int i, int j) { return double(XkReal(XkInteger::Sub(at(i), at(j)))); }, Scaled, Sum);
            return NewScalar<XkInteger>(type, XkInteger(XkReal(r)));
        } else if constexpr (std::is_same_v<T, XkValue>) {
            return NewScalar<XkValue>(type,
                Computed<XkValue>(
                    m, x, [&](int i) { return at(i); },
                    [&](int i, int j) { return XkValueArithmetic::Sub(at(i), at(j)); },
                    [](const XkValue& v, double k) { return XkValueArithmetic::Mul(v, XkReal(k)); },
                    [](const XkValue& a, const XkValue& b) { return XkValueArithmetic::Add(a, b); }));
        } else {
            return {};
        }
    });
}

} // namespace XkValueTimeSeries

XkValue XkValue::RValue::RateValue(int dimension, int periods) const
{
    return XkValueTimeSeries::RateValue(*this, dimension, periods);
}
