// Scalar values of the seven element kinds: element rules, conversions,
// predicates, ordering, block operations and compile-time conversion.
#include "kernel/values/XkScalarValue.h"

#include "foundation/XkException.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitSet.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkElementTraits.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElementVector.h"

#include <cmath>

namespace {
template <class T> constexpr bool c_IsReal = std::is_same_v<T, XkReal>;
template <class T> constexpr bool c_IsText = std::is_same_v<T, QString>;
template <class T> constexpr bool c_IsMixed = std::is_same_v<T, XkValue>;

// The empty element that a wiped scalar holds (a text: the empty, not the
// null, text).
template <class T> T WipedElement()
{
    if constexpr (c_IsText<T>)
        return QString(QLatin1String(""));
    else
        return XkElementTraits<T>::Empty();
}

// The element that a scalar holds after it was made indefinite.
template <class T> T IndefiniteElement()
{
    return XkElementTraits<T>::Indefinite();
}

// The empty element of a kind as a conversion answers it (a text: the null
// text) and the element that any other element converts to.
template <class U> U EmptyReading()
{
    return XkElementTraits<U>::Empty();
}

template <class U> U OtherReading()
{
    if constexpr (c_IsText<U>)
        return QStringLiteral("?");
    else
        return XkElementTraits<U>::Indefinite();
}

template <class U> U Reading(bool empty)
{
    return empty ? EmptyReading<U>() : OtherReading<U>();
}

// The stored number x of a real expressed in its type's unit, (x - offset) /
// scale, an empty x staying empty.
double InUnit(double x, const XkUnit& unit)
{
    if (unit.IsNull() || XkReal::IsNaN(x))
        return x;
    const double number = (x - unit->Offset()) / unit->Scale();
    return XkReal::IsNaN(number) && XkReal::IsEmptyCoded(x) ? x : number;
}

// A number written in a unit as the stored base value, scale * number +
// offset, an empty number staying empty.
double FromUnit(double number, const XkUnit& unit)
{
    if (unit.IsNull())
        return number;
    const double stored = unit->Scale() * number + unit->Offset();
    return XkReal::IsNaN(stored) && XkReal::IsEmptyCoded(number) ? number : stored;
}

bool HasFactors(const XkUnit& unit)
{
    return !unit.IsNull() && !unit->GetFactors().isEmpty();
}

// Units of calendar time: their factors are the second, or the month, to the
// first power.
bool IsSecondUnit(const XkUnit& unit)
{
    return !unit.IsNull() && unit->GetFactors().Compatible(XkUnit::c_SecondId);
}

bool IsMonthUnit(const XkUnit& unit)
{
    return !unit.IsNull() && unit->GetFactors().Compatible(XkUnit::c_MonthId);
}

// The integer codes 0x7FFFFFFE to 0x80000002 (through 0x7FFFFFFF and
// 0x80000000).
bool IsReservedCode(int code)
{
    return XkElementCode::IsSpecial(code);
}
} // namespace

// ---- The mixed scalar's own operation ----------------------------------------

XkValue::RValue& XkScalarStorage<XkValue>::operator=(const XkValue& element)
{
    m_Element = element;
    return *this;
}

// ---- Construction, size and type ---------------------------------------------

template <class T>
XkScalarValue<T>::XkScalarValue(const XkType& type, const T& element)
    : Storage(type, element)
{ }

template <class T> int XkScalarValue<T>::Size() const
{
    const int own = this->Type().Size();
    if constexpr (c_IsReal<T>)
        return own + 20;
    else if constexpr (c_IsCodeKind<T>)
        return own + 16;
    else if constexpr (c_IsText<T>)
        return own + 20 + 2 * int(this->m_Element.capacity());
    else
        return own + 20 + (this->m_Element.IsNull() ? 0 : this->m_Element->Size());
}

template <class T> XkValue XkScalarValue<T>::ChangeType(const XkType& type)
{
    if constexpr (c_IsReal<T> || std::is_same_v<T, XkError>) {
        if (type.Family() != this->Type().Family())
            return RValue::ChangeType(type);
        // Never rewrite a representation that others hold (a shared constant
        // such as the real zero among them).
        XkValue result = UnsharedValue();
        auto& scalar = static_cast<XkScalarValue<T>&>(*result);
        if constexpr (c_IsReal<T>) {
            // The number as written in the old unit is kept in the new one.
            const double written = InUnit(scalar.m_Element, this->Type().Unit());
            scalar.m_Element = FromUnit(written, type.Unit());
        }
        scalar.SetType(type);
        return result;
    } else {
        return RValue::ChangeType(type);
    }
}

template <class T> XkDimensions XkScalarValue<T>::Dimensions() const
{
    return XkDimensions();
}

template <class T> XkValue::RValue* XkScalarValue<T>::Clone() const
{
    return new XkScalarValue<T>(this->Type(), this->m_Element);
}

template <class T> XkValue XkScalarValue<T>::UnsharedValue() const
{
    XkValue result = this->IsShared() ? XkValue(Clone()) : this->Self();
    if constexpr (c_IsMixed<T>) {
        // The inner value is changed in place later: it must be private too.
        static_cast<XkScalarValue<T>&>(*result).m_Element.MakeUnshared();
    }
    return result;
}

// ---- Wiping and whole-value assignment ---------------------------------------

template <class T> void XkScalarValue<T>::Wipe()
{
    if constexpr (c_IsMixed<T>) {
        if (!this->m_Element.IsNull())
            this->m_Element.MakeUnshared()->Wipe();
    } else {
        this->m_Element = WipedElement<T>();
    }
}

template <class T> void XkScalarValue<T>::WipeGently()
{
    if constexpr (c_IsMixed<T>) {
        if (!this->m_Element.IsNull())
            this->m_Element.MakeUnshared()->WipeGently();
    } else {
        this->m_Element = WipedElement<T>();
    }
}

template <class T> void XkScalarValue<T>::AssignIndefiniteGently()
{
    if constexpr (c_IsMixed<T>) {
        if (!this->m_Element.IsNull())
            this->m_Element.MakeUnshared()->AssignIndefiniteGently();
    } else {
        this->m_Element = IndefiniteElement<T>();
    }
}

template <class T> void XkScalarValue<T>::AssignZero()
{
    if constexpr (c_IsReal<T>) {
        this->m_Element = 0.0;
    } else if constexpr (std::is_same_v<T, XkInteger>) {
        this->m_Element = 0;
    } else if constexpr (c_IsMixed<T>) {
        if (!this->m_Element.IsNull())
            this->m_Element.MakeUnshared()->AssignZero();
    }
}

template <class T> void XkScalarValue<T>::AssignAssumingSameStructure(const RValue& other)
{
    this->m_Element = OtherElement(other);
}

template <class T> T XkScalarValue<T>::OtherElement(const RValue& other) const
{
    if (const auto* same = dynamic_cast<const XkScalarValue<T>*>(&other))
        return same->m_Element;
    if constexpr (c_IsMixed<T>)
        return XkValue(const_cast<RValue*>(&other));
    else
        return XkReadElement<T>(other);
}

template <class T> template <class S> void XkScalarValue<T>::AssignOwnKind(const S& element)
{
    if constexpr (std::is_same_v<T, XkEnumeration>) {
        // Ordinals beyond the list become indefinite; the reserved codes are
        // kept when given as enumerations, but not as plain numbers.
        const int code = int(element);
        const auto count = unsigned(this->Type().Base()->Cardinality());
        const bool reserved = std::is_same_v<S, XkEnumeration> && IsReservedCode(code);
        this->m_Element = unsigned(code) < count || reserved ? XkEnumeration(code) : XkEnumeration::Indefinite;
    } else {
        this->m_Element = T(element);
    }
}

template <class T> XkValue::RValue& XkScalarValue<T>::operator=(const XkError& element)
{
    if constexpr (std::is_same_v<T, XkError>)
        AssignOwnKind(element);
    return *this;
}

template <class T> XkValue::RValue& XkScalarValue<T>::operator=(const XkInteger& element)
{
    if constexpr (std::is_same_v<T, XkInteger>)
        AssignOwnKind(element);
    else if constexpr (c_IsReal<T>)
        this->m_Element = element.CastToReal();
    return *this;
}

template <class T> XkValue::RValue& XkScalarValue<T>::operator=(const XkReal& element)
{
    if constexpr (c_IsReal<T>)
        this->m_Element = element;
    return *this;
}

template <class T> XkValue::RValue& XkScalarValue<T>::operator=(const XkLogical& element)
{
    if constexpr (std::is_same_v<T, XkLogical>)
        AssignOwnKind(element);
    return *this;
}

template <class T> XkValue::RValue& XkScalarValue<T>::operator=(const QString& element)
{
    if constexpr (c_IsText<T>)
        this->m_Element = element;
    return *this;
}

template <class T> XkValue::RValue& XkScalarValue<T>::operator=(const XkEnumeration& element)
{
    if constexpr (std::is_same_v<T, XkEnumeration>)
        AssignOwnKind(element);
    return *this;
}

template <class T> XkValue::RValue& XkScalarValue<T>::operator=(const int& number)
{
    if constexpr (c_IsReal<T>)
        this->m_Element = double(number); // the plain number: no special codes
    else if constexpr (c_IsCodeKind<T>)
        AssignOwnKind(number);
    else
        RValue::operator=(number);
    return *this;
}

template <class T> XkValue::RValue& XkScalarValue<T>::operator=(const double& number)
{
    if constexpr (c_IsReal<T>)
        this->m_Element = number;
    else
        RValue::operator=(number);
    return *this;
}

template <class T> XkValue::RValue& XkScalarValue<T>::operator=(const XkValueElementVector& vector)
{
    const auto* elements = dynamic_cast<const XkValueElementVector::Elements<T>*>(vector.Get());
    if (elements && elements->Count() > 0)
        this->m_Element = elements->Block()[0];
    return *this;
}

// ---- Predicates ----------------------------------------------------------------

template <class T> bool XkScalarValue<T>::IsEmpty() const
{
    if constexpr (c_IsMixed<T>)
        return this->m_Element.IsNull() || this->m_Element->IsEmpty();
    else
        return XkElementTraits<T>::IsEmpty(this->m_Element);
}

template <class T> bool XkScalarValue<T>::IsIndefinite() const
{
    if constexpr (c_IsMixed<T>)
        return !this->m_Element.IsNull() && this->m_Element->IsIndefinite();
    else
        return XkElementTraits<T>::IsIndefinite(this->m_Element);
}

template <class T> bool XkScalarValue<T>::IsNormal() const
{
    const T& x = this->m_Element;
    if constexpr (c_IsReal<T>)
        return !XkReal::IsNaN(x);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return x.IsBoolean();
    else if constexpr (std::is_same_v<T, XkError>)
        return false;
    else if constexpr (c_IsCodeKind<T>)
        return int(x) != XkElementCode::Empty && int(x) != XkElementCode::Indefinite;
    else if constexpr (c_IsText<T>)
        return true;
    else
        return !x.IsNull() && x->IsNormal();
}

template <class T> bool XkScalarValue<T>::IsAbnormal() const
{
    const T& x = this->m_Element;
    if constexpr (c_IsReal<T>)
        return XkReal::IsNaN(x);
    else if constexpr (std::is_same_v<T, XkLogical>)
        return !x.IsBoolean();
    else if constexpr (c_IsCodeKind<T>)
        return int(x) == XkElementCode::Empty || int(x) == XkElementCode::Indefinite;
    else if constexpr (c_IsText<T>)
        return false;
    else
        return x.IsNull() || x->IsAbnormal();
}

template <class T> bool XkScalarValue<T>::IsFinite() const
{
    if constexpr (c_IsMixed<T>)
        return !this->m_Element.IsNull() && this->m_Element->IsFinite();
    else
        return XkElementTraits<T>::IsFinite(this->m_Element);
}

template <class T> bool XkScalarValue<T>::IsFiniteAt(int) const
{
    return IsFinite();
}

template <class T> bool XkScalarValue<T>::IsExactZero() const
{
    if constexpr (c_IsReal<T>)
        return XkReal::IsZeroLike(this->m_Element);
    else if constexpr (std::is_same_v<T, XkInteger>)
        return int(this->m_Element) == 0;
    else if constexpr (c_IsMixed<T>)
        return !this->m_Element.IsNull() && this->m_Element->IsExactZero();
    else
        return false;
}

template <class T> bool XkScalarValue<T>::BinaryIsZeroOrEmpty() const
{
    const T& x = this->m_Element;
    if constexpr (c_IsReal<T>)
        return ((x.Bits() >> 32) & 0x7FF80000u) == 0 || XkReal::IsEmptyCoded(x);
    else if constexpr (std::is_same_v<T, XkInteger>)
        return int(x) == 0 || int(x) == XkElementCode::Empty;
    else if constexpr (c_IsCodeKind<T>)
        return int(x) == XkElementCode::Empty;
    else if constexpr (c_IsText<T>)
        return x.isEmpty();
    else
        return !x.IsNull() && x->BinaryIsZeroOrEmpty();
}

template <class T> XkLogical XkScalarValue<T>::IsZeroOrEmpty() const
{
    const T& x = this->m_Element;
    if constexpr (c_IsReal<T>) {
        if (XkReal::IsZeroLike(x) || XkReal::IsEmptyCoded(x))
            return XkLogical::True;
        return XkReal::IsNaN(x) ? XkLogical::Indefinite : XkLogical::False;
    } else if constexpr (c_IsCodeKind<T>) {
        const int code = int(x);
        if (code == XkElementCode::Empty || (std::is_same_v<T, XkInteger> && code == 0))
            return XkLogical::True;
        return code == XkElementCode::Indefinite ? XkLogical::Indefinite : XkLogical::False;
    } else if constexpr (c_IsText<T>) {
        return x.isEmpty() ? XkLogical::True : XkLogical::False;
    } else {
        return x.IsNull() ? XkLogical::True : x->IsZeroOrEmpty();
    }
}

template <class T> bool XkScalarValue<T>::EmptyElement(unsigned int) const
{
    return IsEmpty();
}

// ---- Sign and magnitude ------------------------------------------------------

template <class T> int XkScalarValue<T>::Sign() const
{
    const T& x = this->m_Element;
    if constexpr (c_IsReal<T>) {
        if (XkReal::IsGt(x, 0.0) == XkLogical::True)
            return 1;
        return XkReal::IsLt(x, 0.0) == XkLogical::True ? -1 : 0;
    } else if constexpr (std::is_same_v<T, XkInteger>) {
        const int n = x;
        if (IsReservedCode(n)) {
            if (XkInteger::HardIsGt(n, 0) == XkLogical::True)
                return 1;
            return XkInteger::HardIsLt(n, 0) == XkLogical::True ? -1 : 0;
        }
        return n > 0 ? 1 : n < 0 ? -1 : 0;
    } else if constexpr (std::is_same_v<T, XkEnumeration>) {
        return XkEnumeration::IsGt(x, 0) == XkLogical::True ? 1 : 0;
    } else if constexpr (c_IsMixed<T>) {
        return x.IsNull() ? 0 : x->Sign();
    } else {
        return 0;
    }
}

template <class T> XkValue XkScalarValue<T>::Abs() const
{
    const T& x = this->m_Element;
    if constexpr (c_IsReal<T>) {
        // NaNs keep their pattern: empty and indefinite stay what they are.
        const double magnitude = XkReal::IsLt(x, 0.0) == XkLogical::True ? -double(x) : double(x);
        return XkValue(new XkScalarValue<XkReal>(this->Type(), magnitude));
    } else if constexpr (std::is_same_v<T, XkInteger>) {
        const int n = x;
        XkInteger magnitude = x;
        if (n == XkElementCode::MinusInfinity)
            magnitude = XkInteger::PlusInfinity;
        else if (XkElementCode::IsFinite(n) && n < 0)
            magnitude = -n;
        return XkValue(new XkScalarValue<XkInteger>(this->Type(), magnitude));
    } else if constexpr (c_IsMixed<T>) {
        return x.IsNull() ? XkValue() : x->Abs();
    } else {
        return RValue::Abs();
    }
}

// ---- Conversions to one element ------------------------------------------------

namespace {
// A scalar of kind T read as kind U.
template <class U, class T> U ReadScalar(const T& x, const XkType& type)
{
    if constexpr (std::is_same_v<U, T>) {
        return x;
    } else if constexpr (c_IsMixed<T>) {
        return x.IsNull() ? EmptyReading<U>() : XkReadElement<U>(*x);
    } else if constexpr (c_IsText<T>) {
        return Reading<U>(x.trimmed().isEmpty());
    } else if constexpr (std::is_same_v<T, XkInteger> && c_IsReal<U>) {
        return x.CastToReal();
    } else if constexpr (c_IsReal<T> && std::is_same_v<U, XkInteger>) {
        // A number with base-unit factors has no integer reading.
        const XkUnit unit = type.Unit();
        if (HasFactors(unit))
            return XkReal::IsEmptyCoded(x) ? XkInteger::Empty : XkInteger::Indefinite;
        return XkInteger(XkReal(InUnit(x, unit)));
    } else {
        return Reading<U>(XkElementTraits<T>::IsEmpty(x));
    }
}
} // namespace

template <class T> XkError XkScalarValue<T>::Error() const
{
    return ReadScalar<XkError>(this->m_Element, this->Type());
}

template <class T> XkReal XkScalarValue<T>::Real() const
{
    return ReadScalar<XkReal>(this->m_Element, this->Type());
}

template <class T> XkInteger XkScalarValue<T>::Integer() const
{
    return ReadScalar<XkInteger>(this->m_Element, this->Type());
}

template <class T> XkLogical XkScalarValue<T>::Logical() const
{
    return ReadScalar<XkLogical>(this->m_Element, this->Type());
}

template <class T> XkEnumeration XkScalarValue<T>::Enumeration() const
{
    return ReadScalar<XkEnumeration>(this->m_Element, this->Type());
}

template <class T> QString XkScalarValue<T>::String() const
{
    return ReadScalar<QString>(this->m_Element, this->Type());
}

template <class T> XkReal XkScalarValue<T>::CastToReal() const
{
    const T& x = this->m_Element;
    if constexpr (c_IsReal<T>)
        return x;
    else if constexpr (std::is_same_v<T, XkInteger>)
        return x.CastToReal();
    else if constexpr (std::is_same_v<T, XkLogical>)
        return x.CastToReal();
    else if constexpr (std::is_same_v<T, XkEnumeration>)
        return XkReal(x);
    else if constexpr (c_IsMixed<T>)
        return x.IsNull() ? XkReal::Empty : x->CastToReal();
    else
        return Real();
}

// ---- Mixed wrapping --------------------------------------------------------------

template <class T> XkValue XkScalarValue<T>::Specific() const
{
    if constexpr (c_IsMixed<T>)
        return this->m_Element;
    else
        return RValue::Specific();
}

template <class T> XkValue XkScalarValue<T>::SpecificEx() const
{
    if constexpr (c_IsMixed<T>)
        return this->m_Element.IsNull() ? XkValue() : this->m_Element->SpecificEx();
    else
        return RValue::SpecificEx();
}

template <class T> XkValue XkScalarValue<T>::Mixed() const
{
    if constexpr (c_IsMixed<T>)
        return this->Self();
    else
        return RValue::Mixed();
}

template <class T> bool XkScalarValue<T>::HasValueEx() const
{
    if constexpr (c_IsMixed<T>)
        return !this->m_Element.IsNull() && this->m_Element->HasValueEx();
    else
        return true;
}

template <class T> bool XkScalarValue<T>::IsMixed() const
{
    return c_IsMixed<T>;
}

// ---- Elements, vectors and text ------------------------------------------------

template <class T> XkValueElement XkScalarValue<T>::ValueElement() const
{
    return XkValueElement(new XkElement<T>(this->m_Element));
}

template <class T> XkValueElement XkScalarValue<T>::ValueElement(unsigned int) const
{
    return ValueElement();
}

template <class T> XkValueElementVector XkScalarValue<T>::ElementVector() const
{
    return XkValueElementVector(&this->m_Element, 1);
}

template <class T>
QString XkScalarValue<T>::TextAt(int, const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    if constexpr (c_IsMixed<T>)
        return this->m_Element.Text(locale, nameFormat, numberTemplate, context);
    else
        return this->Type().ValueAsText(this->m_Element, locale, nameFormat, numberTemplate, context);
}

template <class T> int XkScalarValue<T>::CompatibleContents(XkUnitSet& units) const
{
    if constexpr (c_IsReal<T>)
        units.Insert(this->Type().Unit());
    if constexpr (c_IsMixed<T>) {
        if (this->m_Element.IsNull())
            return MixedFamily;
        const XkType& type = this->m_Element->Type();
        if (type.Family() == RealFamily)
            units.Insert(type.Unit());
        return type.Family();
    } else {
        return XkElementTraits<T>::c_Family;
    }
}

template <class T> void XkScalarValue<T>::VisitTerms(XkValueTermVisitor& visitor) const
{
    if constexpr (c_IsReal<T> || std::is_same_v<T, XkEnumeration>) {
        this->Type().VisitTerms(visitor);
    } else if constexpr (c_IsMixed<T>) {
        if (!this->m_Element.IsNull())
            this->m_Element->VisitTerms(visitor);
    }
}

template <class T> void* XkScalarValue<T>::AddressCompact(const XkValueElements&)
{
    return &this->m_Element;
}

// ---- Compile-time conversion ---------------------------------------------------

template <class T>
XkValue XkScalarValue<T>::TryStaticConvertTo(const XkType& type, bool allowUnit, bool allowFraction) const
{
    const int target = type.Family();
    if constexpr (c_IsMixed<T>) {
        return type.CreateValue(this->m_Element);
    } else {
        if (target == MixedFamily)
            return XkValue(new XkScalarValue<XkValue>(type, this->Self()));
        if constexpr (c_IsReal<T>) {
            const double x = this->m_Element;
            if (target == IntegerFamily) {
                if (HasFactors(this->Type().Unit()))
                    return XkValue();
                const double magnitude = std::fabs(x);
                if (!allowFraction) {
                    if (XkReal::IsNaN(x) || magnitude > XkElementCode::Maximum)
                        return XkValue();
                    const double shifted = magnitude + 5e-13;
                    if (shifted - std::floor(shifted) > 1e-12)
                        return XkValue();
                }
                // Half away from zero.
                const double rounded = x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
                return XkValue(new XkScalarValue<XkInteger>(type, XkInteger(XkReal(XkReal::IsNaN(x) ? x : rounded))));
            }
            if (target != RealFamily)
                return XkValue();
            if (&type == &this->Type())
                return this->Self();
            const XkUnit from = this->Type().Unit();
            const XkUnit to = type.Unit();
            if (!from.IsNull() && !to.IsNull() && from->Compatible(*to))
                return XkValue(new XkScalarValue<XkReal>(type, x));
            if (IsSecondUnit(from)) {
                if (!IsMonthUnit(to))
                    return XkValue();
                return XkValue(new XkScalarValue<XkReal>(type, double(XkMonth(XkTime(x)))));
            }
            if (IsMonthUnit(from)) {
                if (!IsSecondUnit(to))
                    return XkValue();
                return XkValue(new XkScalarValue<XkReal>(type, double(XkTime(XkMonth(x)))));
            }
            XkReal converted = x;
            if (!this->TryConvertCurrency(to, converted))
                return XkValue();
            return XkValue(new XkScalarValue<XkReal>(type, converted));
        } else if constexpr (std::is_same_v<T, XkInteger>) {
            if (target == IntegerFamily)
                return this->Self();
            if (target != RealFamily)
                return XkValue();
            const XkReal number = this->m_Element.CastToReal();
            const XkUnit unit = type.Unit();
            if (!HasFactors(unit))
                return XkValue(new XkScalarValue<XkReal>(type, number));
            if (!allowUnit)
                return XkValue();
            return XkValue(new XkScalarValue<XkReal>(type, FromUnit(number, unit)));
        } else {
            return target == this->Type().Family() ? this->Self() : XkValue();
        }
    }
}

// ---- Order for sorting -----------------------------------------------------------

template <class T> bool XkScalarValue<T>::CmpEq(const RValue& other) const
{
    const T& a = this->m_Element;
    const T b = OtherElement(other);
    if constexpr (c_IsMixed<T>) {
        if (a.IsNull() || b.IsNull())
            return a.IsNull() && b.IsNull();
        return a->Type().Compatible(b->Type()) && a->CmpEq(*b);
    } else {
        return XkElementTraits<T>::Same(a, b);
    }
}

template <class T> bool XkScalarValue<T>::CmpLt(const RValue& other) const
{
    const T& a = this->m_Element;
    const T b = OtherElement(other);
    if constexpr (c_IsMixed<T>) {
        if (a.IsNull() || b.IsNull())
            return a.IsNull() && !b.IsNull();
        return a->Type().Compatible(b->Type()) && a->CmpLt(*b);
    } else {
        return XkElementTraits<T>::Less(a, b);
    }
}

template <class T> bool XkScalarValue<T>::CmpLtEq(const RValue& other) const
{
    const T& a = this->m_Element;
    const T b = OtherElement(other);
    if constexpr (c_IsMixed<T>) {
        if (a.IsNull())
            return true;
        if (b.IsNull())
            return false;
        return a->Type().Compatible(b->Type()) && a->CmpLtEq(*b);
    } else if constexpr (c_IsReal<T>) {
        const double x = a;
        const double y = b;
        if (x > y)
            return false;
        if (x <= y)
            return true;
        return XkReal::IsEmptyCoded(x) || !XkReal::IsEmptyCoded(y);
    } else if constexpr (c_IsText<T>) {
        return !(b < a);
    } else {
        return int(a) <= int(b);
    }
}

// ---- The element block -------------------------------------------------------------

template <class T> void* XkScalarValue<T>::AddressCompact(unsigned int)
{
    return &this->m_Element;
}

template <class T> const void* XkScalarValue<T>::AddressCompactEnd() const
{
    return &this->m_Element + 1;
}

template <class T> void* XkScalarValue<T>::AddressCompactEx(unsigned int index)
{
    return index == 0 ? &this->m_Element : nullptr;
}

template <class T> void* XkScalarValue<T>::AddressCompact()
{
    return &this->m_Element;
}

template <class T> void* XkScalarValue<T>::AddressCompactEx()
{
    return &this->m_Element;
}

// ---- Element handler -----------------------------------------------------------------

template <class T> void XkScalarValue<T>::AssignElement(void* block, int index, const void* element) const
{
    static_cast<T*>(block)[index] = *static_cast<const T*>(element);
}

template <class T> void XkScalarValue<T>::AssignElements(void* target, const void* source, int count) const
{
    if (count == 0)
        return;
    T& first = *static_cast<T*>(target);
    first = *static_cast<const T*>(source);
    if constexpr (c_IsMixed<T>)
        first.MakeUnshared();
}

template <class T> void XkScalarValue<T>::WipeElement(void* block, int index) const
{
    static_cast<T*>(block)[index] = XkElementTraits<T>::Empty();
}

template <class T> void XkScalarValue<T>::AssignIndefiniteElement(void* block, int index) const
{
    static_cast<T*>(block)[index] = IndefiniteElement<T>();
}

template <class T> void XkScalarValue<T>::WipeElements(void* block, int first, int count) const
{
    if (count != 0)
        WipeElement(block, first);
}

template <class T> void XkScalarValue<T>::AssignIndefiniteElements(void* block, int first, int count) const
{
    if (count != 0)
        AssignIndefiniteElement(block, first);
}

template <class T> void XkScalarValue<T>::AssignElement(unsigned int, const void* element)
{
    this->m_Element = *static_cast<const T*>(element);
}

template <class T> void XkScalarValue<T>::WipeElement(unsigned int)
{
    this->m_Element = XkElementTraits<T>::Empty();
}

template <class T> void XkScalarValue<T>::AssignIndefiniteElement(unsigned int)
{
    if constexpr (c_IsMixed<T>)
        this->m_Element = XkErrorType::IndefiniteValue();
    else
        this->m_Element = IndefiniteElement<T>();
}

template <class T> T XkScalarValue<T>::ConvertedFrom(const XkValue& value) const
{
    if constexpr (c_IsMixed<T>)
        return value;
    else
        return value.IsNull() ? XkElementTraits<T>::Empty() : XkReadElement<T>(*value);
}

// Positional assignment takes the own kind only; a mixed scalar takes none.
template <class T> void XkScalarValue<T>::AssignElement(unsigned int, const XkError& element)
{
    if constexpr (std::is_same_v<T, XkError>)
        this->m_Element = element;
}

template <class T> void XkScalarValue<T>::AssignElement(unsigned int, const XkInteger& element)
{
    if constexpr (std::is_same_v<T, XkInteger>)
        this->m_Element = element;
}

template <class T> void XkScalarValue<T>::AssignElement(unsigned int, const XkReal& element)
{
    if constexpr (c_IsReal<T>)
        this->m_Element = element;
}

template <class T> void XkScalarValue<T>::AssignElement(unsigned int, const XkLogical& element)
{
    if constexpr (std::is_same_v<T, XkLogical>)
        this->m_Element = element;
}

template <class T> void XkScalarValue<T>::AssignElement(unsigned int, const QString& element)
{
    if constexpr (c_IsText<T>)
        this->m_Element = element;
}

template <class T> void XkScalarValue<T>::AssignElement(unsigned int, const XkEnumeration& element)
{
    if constexpr (std::is_same_v<T, XkEnumeration>)
        this->m_Element = element;
}

template <class T> void XkScalarValue<T>::AssignElement(unsigned int, const XkValue& element)
{
    if constexpr (!c_IsMixed<T>)
        this->m_Element = ConvertedFrom(element);
}

template <class T> template <class S> void XkScalarValue<T>::PileOwnKind(const S& element)
{
    if constexpr (std::is_same_v<T, S>) {
        if constexpr (c_IsReal<T>)
            this->m_Element += element; // empty is neutral, indefinite wins
        else if constexpr (std::is_same_v<T, XkInteger>)
            this->m_Element = XkInteger::Add(this->m_Element, element);
        else if constexpr (std::is_same_v<T, XkLogical>)
            this->m_Element = XkLogical::Or(this->m_Element, element);
        else if constexpr (!c_IsMixed<T>)
            this->m_Element = element;
    }
}

template <class T> void XkScalarValue<T>::PileElement(unsigned int, const XkError& element)
{
    PileOwnKind(element);
}

template <class T> void XkScalarValue<T>::PileElement(unsigned int, const XkInteger& element)
{
    PileOwnKind(element);
}

template <class T> void XkScalarValue<T>::PileElement(unsigned int, const XkReal& element)
{
    PileOwnKind(element);
}

template <class T> void XkScalarValue<T>::PileElement(unsigned int, const XkLogical& element)
{
    PileOwnKind(element);
}

template <class T> void XkScalarValue<T>::PileElement(unsigned int, const QString& element)
{
    PileOwnKind(element);
}

template <class T> void XkScalarValue<T>::PileElement(unsigned int, const XkEnumeration& element)
{
    PileOwnKind(element);
}

template <class T> void XkScalarValue<T>::PileElement(unsigned int, const XkValue&)
{ }

template <class T> XkValue XkScalarValue<T>::ValueAt(const void* element, unsigned int) const
{
    const T& x = *static_cast<const T*>(element);
    if constexpr (c_IsMixed<T>) {
        if (!x.IsNull() && x->IsMixed())
            return x;
    }
    return XkValue(new XkScalarValue<T>(this->Type(), x));
}

template class XkScalarValue<XkReal>;
template class XkScalarValue<XkInteger>;
template class XkScalarValue<XkLogical>;
template class XkScalarValue<XkEnumeration>;
template class XkScalarValue<XkError>;
template class XkScalarValue<QString>;
template class XkScalarValue<XkValue>;
