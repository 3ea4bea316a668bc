// XkValue: the handle, the representation's shared defaults, and the value
// comparisons that the types use.
#include "kernel/values/XkValue.h"

#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkScalarValue.h"

#include <utility>

// ---- Handle ------------------------------------------------------------

XkValue::XkValue(RValue* representation) noexcept : m_Rep(representation)
{
    if (m_Rep)
        m_Rep->AddRef();
}

XkValue::XkValue(const XkValue& other) noexcept : m_Rep(other.m_Rep)
{
    if (m_Rep)
        m_Rep->AddRef();
}

XkValue::XkValue(XkValue&& other) noexcept : m_Rep(std::exchange(other.m_Rep, nullptr))
{
}

XkValue& XkValue::operator=(const XkValue& other) noexcept
{
    // Acquire before dropping, so that assigning a value to itself is safe.
    if (other.m_Rep)
        other.m_Rep->AddRef();
    RValue* old = std::exchange(m_Rep, other.m_Rep);
    if (old)
        old->Release();
    return *this;
}

XkValue& XkValue::operator=(XkValue&& other) noexcept
{
    if (this != &other) {
        RValue* old = std::exchange(m_Rep, std::exchange(other.m_Rep, nullptr));
        if (old)
            old->Release();
    }
    return *this;
}

XkValue::~XkValue()
{
    if (m_Rep)
        m_Rep->Release();
}

namespace {
XkValue LogicalValue(XkLogical answer)
{
    return XkValue(new XkScalarValue<XkLogical>(*XkLogicalType::NativeBase(), answer));
}

XkValue ErrorValue(XkError error)
{
    return XkValue(new XkScalarValue<XkError>(*XkErrorType::NativeBase(), error));
}

// The family a value compares in; a null value takes the other's family.
XkTypeFamily ComparisonFamily(const XkValue& value, const XkValue& other)
{
    if (!value.IsNull())
        return value->Type().Family();
    return other.IsNull() ? LogicalFamily : other->Type().Family();
}

XkReal RealOf(const XkValue& value)
{
    return value.IsNull() ? XkReal::Empty : value->Real();
}
} // namespace

XkValue XkValue::IsLtEqValue(const XkValue& a, const XkValue& b)
{
    const XkValue left = a.IsNull() ? a : a->SpecificEx();
    const XkValue right = b.IsNull() ? b : b->SpecificEx();
    const XkTypeFamily leftFamily = ComparisonFamily(left, right);
    const XkTypeFamily rightFamily = ComparisonFamily(right, left);
    const bool leftNumber = leftFamily == RealFamily || leftFamily == IntegerFamily;
    const bool rightNumber = rightFamily == RealFamily || rightFamily == IntegerFamily;
    if (leftNumber && rightNumber) {
        if (leftFamily == IntegerFamily && rightFamily == IntegerFamily) {
            const XkInteger x = left.IsNull() ? XkInteger::Empty : left->Integer();
            const XkInteger y = right.IsNull() ? XkInteger::Empty : right->Integer();
            return LogicalValue(XkInteger::HardIsLtEq(x, y));
        }
        if (!left.IsNull() && !right.IsNull() && leftFamily == RealFamily && rightFamily == RealFamily &&
            !left->Type().Unit()->CompatibleNormal(*right->Type().Unit()))
            return ErrorValue(XkError::UnitError);
        return LogicalValue(XkReal::IsLtEq(RealOf(left), RealOf(right)));
    }
    if (leftFamily != rightFamily)
        return ErrorValue(XkError::TypeError);
    switch (leftFamily) {
    case LogicalFamily:
        return LogicalValue(XkLogical::HardIsLtEq(left.IsNull() ? XkLogical::Empty : left->Logical(),
                                                  right.IsNull() ? XkLogical::Empty : right->Logical()));
    case EnumerationFamily:
        return LogicalValue(XkEnumeration::IsLtEq(left.IsNull() ? XkEnumeration::Empty : left->Enumeration(),
                                                  right.IsNull() ? XkEnumeration::Empty : right->Enumeration()));
    case ErrorFamily:
        return LogicalValue(XkError::IsLtEq(left.IsNull() ? XkError::Empty : left->Error(),
                                            right.IsNull() ? XkError::Empty : right->Error()));
    case StringFamily: {
        const QString x = left.IsNull() ? QString() : left->String();
        const QString y = right.IsNull() ? QString() : right->String();
        return LogicalValue(QString::compare(x, y) <= 0 ? XkLogical::True : XkLogical::False);
    }
    default:
        return ErrorValue(XkError::TypeError);
    }
}

XkValue XkValue::OrValue(const XkValue& a, const XkValue& b)
{
    const XkLogical x = a.IsNull() ? XkLogical::Empty : a->Logical();
    const XkLogical y = b.IsNull() ? XkLogical::Empty : b->Logical();
    return LogicalValue(XkLogical::Or(x, y));
}

XkValue XkValue::AsValid() const
{
    if (IsNull())
        return {};
    if (m_Rep->Type().Family() == MixedFamily && m_Rep->DimensionCount() == 0) {
        XkValue held = m_Rep->Specific();
        if (!held.IsNull() && held.Get() != m_Rep && held->Type().Family() == MixedFamily)
            return held;
    }
    return *this;
}

void XkValue::InsertSorted(QList<XkValue>& list, const XkValue& value)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const XkValue& present = list.at(i);
        if (present->CmpLt(*value))
            continue;
        if (!present->CmpEq(*value))
            list.insert(i, value);
        return;
    }
    list.append(value);
}

void XkValue::GetValue(QString& text) const
{
    text = IsNull() ? QString() : m_Rep->String();
}

// ---- Representation defaults -------------------------------------------

XkValue::RValue::RValue(const XkType& type) : m_Type(&type)
{
}

XkValue::RValue::~RValue() = default;

void XkValue::RValue::Release() const noexcept
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

int XkValue::RValue::DimensionCount() const
{
    return 0;
}

XkDimensions XkValue::RValue::Dimensions() const
{
    return {};
}

int XkValue::RValue::CompactElementCount() const
{
    return 1;
}

int XkValue::RValue::Count() const
{
    return 1;
}

XkValue XkValue::RValue::Specific() const
{
    return XkValue(const_cast<RValue*>(this));
}

XkValue XkValue::RValue::SpecificEx() const
{
    return Specific();
}

XkValue XkValue::RValue::UnsharedValue() const
{
    if (RefCount() <= 1)
        return XkValue(const_cast<RValue*>(this));
    return XkValue(Clone());
}

void XkValue::RValue::WipeGently()
{
    Wipe();
}

bool XkValue::RValue::CmpLtEq(const RValue& other) const
{
    return CmpLt(other) || CmpEq(other);
}

void XkValue::RValue::GetTokensDeep(XkTokenlist&, const XkToken::WhiteSpaceAndAttrib&) const
{
}

bool XkValue::RValue::TryConvertCurrency(const XkUnit&, XkReal&) const
{
    // Exchange rates belong to the model's currency service, which no value
    // reaches yet: no conversion.
    return false;
}

void XkValue::RValue::VisitTerms(XkValueTermVisitor&) const
{
}

// ---- Helpers of the typed representations -------------------------------

XkInteger XkValueDetail::RealAsInteger(XkReal x, const XkType& type)
{
    const XkUnit unit = type.Unit();
    if (XkReal::IsNaN(x) || unit.IsNull() || unit->Scale() == 0)
        return XkInteger(x);
    return XkInteger(XkReal((double(x) - unit->Offset()) / unit->Scale()));
}

void XkValueDetail::StoreIntoMixed(XkValue& element, XkReal x)
{
    if (element.IsNull()) {
        element = XkValue(new XkScalarValue<XkReal>(*XkRealType::NativeBase(), x));
        return;
    }
    element = element->UnsharedValue();
    *element = x;
}
