// Answers of an array about all its elements at once: sorting and sort
// positions, the smallest and largest element, equality, the predicates, and
// the change of its type with the conversion of its elements.
#include "kernel/values/XkValueOrdering.h"

#include "foundation/XkException.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkElementOrder.h"
#include "kernel/values/XkValueAccess_impl.h"
#include "kernel/values/XkValueRules_impl.h"

#include <algorithm>
#include <numeric>

namespace XkValueOrdering {
namespace {

using namespace XkValueAccess;

// ---- Extremes -------------------------------------------------------------------

template <class T> T EmptyElement()
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal::Empty;
    else if constexpr (std::is_same_v<T, QString>)
        return QStringLiteral("");
    else if constexpr (std::is_same_v<T, XkValue>)
        return XkEmptyMixedValue();
    else
        return T(XkElementCode::Empty);
}

// The extreme of an element x and the running extreme r.
template <class T, bool Larger> T PickElement(const T& x, const T& r)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return Larger ? XkValueRules::RealMax(x, r) : XkValueRules::RealMin(x, r);
    else if constexpr (std::is_same_v<T, XkInteger>)
        return Larger ? XkInteger::Max(x, r) : XkInteger::Min(x, r);
    else if constexpr (std::is_same_v<T, XkEnumeration>)
        return Larger ? XkEnumeration::Max(x, r) : XkEnumeration::Min(x, r);
    else if constexpr (std::is_same_v<T, XkError>)
        return Larger ? XkError::Max(x, r) : XkError::Min(x, r);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return XkValueRules::LogicalPick(x, r, Larger);
    else if constexpr (std::is_same_v<T, QString>)
        return (QString::compare(x, r, Qt::CaseSensitive) < 0) != Larger ? x : r;
    else
        return Larger ? Max(x, r) : Min(x, r);
}

template <bool Larger> XkValue Extreme(const RValue& value)
{
    if (!IsArray(value))
        return XkValue(const_cast<RValue*>(&value));
    const int count = value.CompactElementCount();
    return WithBlock(value, [&](const auto* elements) -> XkValue {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(elements)>>;
        T extreme = count > 0 && elements ? elements[0] : EmptyElement<T>();
        for (int i = 1; elements && i < count; ++i)
            extreme = PickElement<T, Larger>(elements[i], extreme);
        return NewScalar<T>(value.Type(), extreme);
    });
}

// ---- Equality ---------------------------------------------------------------------

bool RealsEqual(double a, double b)
{
    if (a == b)
        return true;
    const quint64 topA = XkReal::BitsOf(a) >> 48;
    return topA == (XkReal::BitsOf(b) >> 48) && (topA & 0x7FF8u) == 0x7FF8u;
}

bool MixedEqual(const XkValue& a, const XkValue& b);

template <class T> bool ElementsEqual(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return RealsEqual(a, b);
    else if constexpr (std::is_same_v<T, QString>)
        return a == b;
    else if constexpr (std::is_same_v<T, XkValue>)
        return MixedEqual(a, b);
    else
        return qint32(a) == qint32(b);
}

bool ScalarsEqual(const RValue& a, const RValue& b)
{
    switch (a.Type().Family()) {
    case RealFamily:
        return RealsEqual(a.Real(), b.Real());
    case IntegerFamily:
        return qint32(a.Integer()) == qint32(b.Integer());
    case EnumerationFamily:
        return qint32(a.Enumeration()) == qint32(b.Enumeration());
    case LogicalFamily:
        return qint32(a.Logical()) == qint32(b.Logical());
    case ErrorFamily:
        return qint32(a.Error()) == qint32(b.Error());
    case StringFamily:
        return a.String() == b.String();
    case MixedFamily:
        return MixedEqual(a.Specific(), b.Specific());
    }
    XK_INVALID_CASE("XkValueOrdering");
}

// Two null elements are equal; a null and a present one, or elements of
// types that are not compatible, are not.
bool MixedEqual(const XkValue& a, const XkValue& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    if (a.Get() == b.Get())
        return true;
    if (a->Type().Family() != b->Type().Family() || !a->Type().Compatible(b->Type()))
        return false;
    const bool arrayA = IsArray(*a);
    if (arrayA != IsArray(*b))
        return false;
    return arrayA ? CmpEq(*a, *b) : ScalarsEqual(*a, *b);
}

// ---- Predicates --------------------------------------------------------------------

// No infinity and no special value.
template <class T> bool ElementIsFinite(const T& element)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return !XkReal::IsAbnormal(element);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return element.IsBoolean();
    else if constexpr (std::is_same_v<T, QString>)
        return true;
    else if constexpr (std::is_same_v<T, XkValue>)
        return !element.IsNull() && element->IsFinite();
    else
        return XkElementCode::IsFinite(element);
}

// Neither empty nor indefinite.
template <class T> bool ElementIsNormal(const T& element)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return !XkReal::IsNaN(element);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return element.IsBoolean();
    else if constexpr (std::is_same_v<T, QString>)
        return true;
    else if constexpr (std::is_same_v<T, XkValue>)
        return !element.IsNull() && element->IsNormal();
    else
        return qint32(element) != XkElementCode::Empty && qint32(element) != XkElementCode::Indefinite;
}

// Whether the array holds at least one element and the predicate holds for
// every one.
template <class Predicate> bool AllElements(const RValue& array, Predicate holds)
{
    const int count = array.CompactElementCount();
    return WithBlock(array, [&](const auto* elements) {
        if (!elements || count == 0)
            return false;
        return std::all_of(elements, elements + count, holds);
    });
}

// ---- Type change ------------------------------------------------------------------

struct Scaling
{
    double scale = 1;
    double offset = 0;
};

Scaling ScalingOf(const XkUnit& unit)
{
    if (unit.IsNull())
        return {};
    return { unit->Scale(), unit->Offset() };
}

bool SameScaling(const Scaling& a, const Scaling& b)
{
    return XkReal::IsEq(a.scale, b.scale) == XkLogical::True && XkReal::IsEq(a.offset, b.offset) == XkLogical::True;
}

// Each element as the number written in the old unit, then stored in the new
// one; empty stays empty, indefinite indefinite.
void ConvertReals(XkReal* elements, int count, const Scaling& from, const Scaling& to)
{
    for (int i = count - 1; i >= 0; --i) {
        const double written = XkValueRules::FromBase(elements[i], from.scale, from.offset);
        elements[i] = XkValueRules::ToBase(written, to.scale, to.offset);
    }
}

// Fills the new array of another family from the old one where a conversion
// exists; every other element stays empty.
void FillAcrossFamilies(const RValue& array, RValue& target)
{
    const XkType& oldType = array.Type();
    const int count = std::min(array.CompactElementCount(), target.CompactElementCount());
    const XkTypeFamily from = oldType.Family();
    const XkTypeFamily to = target.Type().Family();
    if (from == RealFamily && to == IntegerFamily) {
        const XkReal* elements = Block<XkReal>(array);
        XkInteger* out = Block<XkInteger>(target);
        const Scaling scaling = ScalingOf(oldType.Unit());
        for (int i = 0; elements && out && i < count; ++i)
            out[i] = XkInteger(XkReal(XkValueRules::FromBase(elements[i], scaling.scale, scaling.offset)));
        return;
    }
    if (from == IntegerFamily && to == RealFamily) {
        const XkInteger* elements = Block<XkInteger>(array);
        XkReal* out = Block<XkReal>(target);
        const Scaling scaling = ScalingOf(target.Type().Unit());
        for (int i = 0; elements && out && i < count; ++i)
            out[i] = XkValueRules::ToBase(XkReal(elements[i]), scaling.scale, scaling.offset);
        return;
    }
    if (to != MixedFamily)
        return;
    XkValue* out = Block<XkValue>(target);
    if (!out)
        return;
    WithBlock(array, [&](const auto* elements) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(elements)>>;
        if constexpr (!std::is_same_v<T, XkValue>) {
            for (int i = 0; elements && i < count; ++i) {
                bool empty = false;
                if constexpr (std::is_same_v<T, XkReal>)
                    empty = XkReal::IsEmptyCoded(elements[i]);
                else if constexpr (std::is_same_v<T, QString>)
                    empty = elements[i].isEmpty();
                else
                    empty = qint32(elements[i]) == XkElementCode::Empty;
                if (!empty)
                    out[i] = NewScalar<T>(oldType, elements[i]);
            }
        }
    });
}

} // namespace

// ---- Whole arrays -----------------------------------------------------------------

void Sort(RValue& value)
{
    if (!IsArray(value))
        return;
    const int count = value.CompactElementCount();
    WithBlock(value, [&](const auto* elements) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(elements)>>;
        // The caller holds the only reference, so the block may be written.
        T* block = const_cast<T*>(elements);
        if (block)
            std::sort(block, block + count, XkElementOrder::Less<T>);
    });
}

QVector<int> SortPositions(const RValue& value, bool ascending)
{
    if (!IsArray(value))
        return QVector<int> { 0 };
    QVector<int> positions(value.CompactElementCount());
    std::iota(positions.begin(), positions.end(), 0);
    WithBlock(value, [&](const auto* elements) {
        if (elements)
            std::sort(positions.begin(), positions.end(), XkElementOrder::PositionLess(elements, !ascending));
    });
    return positions;
}

XkValue Minimum(const RValue& value)
{
    return Extreme<false>(value);
}

XkValue Maximum(const RValue& value)
{
    return Extreme<true>(value);
}

bool CmpEq(const RValue& array, const RValue& other)
{
    const int count = array.CompactElementCount();
    if (count != other.CompactElementCount() || array.Type().Family() != other.Type().Family())
        return false;
    return WithBlock(array, [&](const auto* elements) {
        using T = std::remove_cv_t<std::remove_pointer_t<decltype(elements)>>;
        const T* others = Block<T>(other);
        if (!elements || !others)
            return count == 0;
        for (int i = 0; i < count; ++i) {
            if (!ElementsEqual<T>(elements[i], others[i]))
                return false;
        }
        return true;
    });
}

bool IsFinite(const RValue& array)
{
    return AllElements(array, [](const auto& element) { return ElementIsFinite(element); });
}

bool IsNormal(const RValue& array)
{
    return AllElements(array, [](const auto& element) { return ElementIsNormal(element); });
}

XkValue ChangeType(const RValue& array, const XkType& type)
{
    XkValue result = type.CreateValue(array.Dimensions());
    if (type.Family() != array.Type().Family()) {
        FillAcrossFamilies(array, *result);
        return result;
    }
    result->AssignAssumingSameStructure(array);
    if (type.Family() == RealFamily) {
        const Scaling from = ScalingOf(array.Type().Unit());
        const Scaling to = ScalingOf(type.Unit());
        XkReal* elements = Block<XkReal>(*result);
        if (elements && !SameScaling(from, to))
            ConvertReals(elements, result->CompactElementCount(), from, to);
    }
    return result;
}

} // namespace XkValueOrdering
