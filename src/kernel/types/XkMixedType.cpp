// XkMixedType: the native mixed type, its shared special values, and the
// wrapping and writing of mixed values.
#include "kernel/types/XkMixedType.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkSubsetType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkElementOrder.h"
#include "kernel/values/XkScalarValue.h"
#include "kernel/values/XkValueElement.h"

#include <algorithm>

namespace {
using Space = XkToken::WhiteSpaceAndAttrib;

XkValue Wrapped(const XkType& type, const XkValue& value)
{
    return XkValue(new XkScalarValue<XkValue>(type, value));
}

// A mixed element that holds nothing: "empty(mixed)" in stored text, nothing
// in display text. The type note is written even where the list leaves the
// notes of other kinds out, since a mixed array does not state one type.
void NullTokens(XkTokenlist& tokens, const Space& space)
{
    if (!tokens.IsParseable())
        return;
    tokens.AddEmpty(space);
    tokens.AddLeftPar(Space::NoSpace());
    tokens.AddMixed(Space::NoSpace());
    tokens.AddRightPar(Space::NoSpace());
}
} // namespace

// The native type and its shared values, made together once. The error and
// integer types are asked for their shared values here, which makes them
// first if they do not exist yet.
struct XkMixedTypeShared
{
    const XkMixedType* base;
    XkValue empty;
    XkValue indefinite;
    XkValue plusInfinity;
    XkValue minusInfinity;

    static const XkMixedTypeShared& Get()
    {
        // Thread-safe one-time initialisation; the type keeps a reference of
        // its own and nothing here is ever released.
        static const XkMixedTypeShared* const shared = [] {
            auto* type = new XkMixedType;
            type->AddRef();
            return new XkMixedTypeShared { type, Wrapped(*type, XkValue()),
                Wrapped(*type, XkErrorType::IndefiniteValue()), Wrapped(*type, XkIntegerType::PlusInfinityValue()),
                Wrapped(*type, XkIntegerType::MinusInfinityValue()) };
        }();
        return *shared;
    }
};

// ---- The native type and its shared values ---------------------------------

const XkMixedType* XkMixedType::NativeBase()
{
    return XkMixedTypeShared::Get().base;
}

const XkValue& XkMixedType::EmptyValue()
{
    return XkMixedTypeShared::Get().empty;
}

const XkValue& XkMixedType::IndefiniteValue()
{
    return XkMixedTypeShared::Get().indefinite;
}

const XkValue& XkMixedType::PlusInfinityValue()
{
    return XkMixedTypeShared::Get().plusInfinity;
}

const XkValue& XkMixedType::MinusInfinityValue()
{
    return XkMixedTypeShared::Get().minusInfinity;
}

const XkValue& XkEmptyMixedValue()
{
    return XkMixedType::EmptyValue();
}

const XkValue& XkIndefiniteMixedValue()
{
    return XkMixedType::IndefiniteValue();
}

const XkValue& XkPlusInfinityMixedValue()
{
    return XkMixedType::PlusInfinityValue();
}

const XkValue& XkMinusInfinityMixedValue()
{
    return XkMixedType::MinusInfinityValue();
}

XkConstPtr<XkType> XkMixedType::CreateLevel(unsigned level) const
{
    if (level == 0)
        return this;
    return {};
}

// ---- Element objects -------------------------------------------------------

XkValueElementVector XkMixedType::CreateValueElementVector(unsigned n) const
{
    return XkValueElementVector(new XkValueElementVector::Elements<XkValue>(n));
}

XkValueElement XkMixedType::CreateValueElement(const void* element) const
{
    return XkValueElement(new XkElement<XkValue>(*static_cast<const XkValue*>(element)));
}

XkValueElement XkMixedType::CreateValueElement(const void* array, unsigned index) const
{
    return XkValueElement(new XkElement<XkValue>(static_cast<const XkValue*>(array)[index]));
}

// ---- Steps and element access ----------------------------------------------

// The value is emptied only once nobody else holds it: the shared values must
// never change.
void XkMixedType::StepAt(int, XkValue& step) const
{
    if (step.IsNull())
        return;
    step = step->UnsharedValue();
    step->WipeGently();
}

void XkMixedType::StepAt(int, XkValue::RValue& step) const
{
    step.WipeGently();
}

void XkMixedType::ValueAt(int, XkValue& value) const
{
    if (value.IsNull())
        return;
    value = value->UnsharedValue();
    value->Wipe();
}

void XkMixedType::ValueAt(int, XkValue::RValue& value) const
{
    value.Wipe();
}

// ---- Text and tokens -------------------------------------------------------

QString XkMixedType::IntervalAsText(const XkValue& from, const XkValue& to, const XkLocaleInfo& locale,
    const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate, const XkNamedObject& context,
    bool shortForm) const
{
    // Unwrapped first: a mixed value handed to its own type would come back
    // here for ever.
    const XkValue first = from.IsNull() ? XkValue() : from->SpecificEx();
    if (first.IsNull() || first->Type().Family() == MixedFamily)
        return {};
    const XkValue second = to.IsNull() ? XkValue() : to->SpecificEx();
    return first->Type().IntervalAsText(first, second, locale, nameFormat, numberTemplate, context, shortForm);
}

void XkMixedType::ValueAsTokens(
    XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space, const XkValue& value) const
{
    if (value.IsNull()) {
        NullTokens(tokens, space);
        return;
    }
    if (value->DimensionCount() != 0) {
        ArrayAsTokens(tokens, space, value);
        return;
    }
    if (value->Type().Family() != MixedFamily) {
        value->Type().ValueAsTokens(tokens, space, value);
        return;
    }
    const XkValue held = value->Specific();
    if (held.IsNull())
        NullTokens(tokens, space);
    else
        held->Type().ValueAsTokens(tokens, space, held);
}

void XkMixedType::GetTokensDeep(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddMixed(space);
}

void XkMixedType::ValueDimTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddMixed(space);
}

void XkMixedType::InputTypeTokens(XkTokenlist& tokens, const XkToken::WhiteSpaceAndAttrib& space) const
{
    tokens.AddMixed(space);
}

// ---- Value and type factories ----------------------------------------------

XkValue XkMixedType::CreateValue() const
{
    return Wrapped(*this, XkValue());
}

XkValue XkMixedType::CreateValue(const XkValue& value) const
{
    return Wrapped(*this, value);
}

XkValue XkMixedType::CreateValue(const XkType& type, const XkValue& value) const
{
    if (value.IsNull())
        return EmptyValue();
    if (&value->Type() == &type)
        return value;
    return Wrapped(type, value->SpecificEx());
}

XkValue XkMixedType::CreateValue(const XkValueElement& element) const
{
    return Wrapped(*this, element.IsNull() ? XkValue() : element->Value());
}

XkValue XkMixedType::CreateValue(const XkDimensions& dimensions) const
{
    if (dimensions.IsEmpty())
        return CreateValue();
    return XkValue(new XkArrayValue<XkValue>(*this, dimensions));
}

XkValue XkMixedType::CreateValueFromReal(XkReal x) const
{
    return CreateValue(XkValue(new XkScalarValue<XkReal>(*XkRealType::NativeBase(), x)));
}

XkConstPtr<XkType> XkMixedType::CreateSubset() const
{
    return new XkSubsetType<XkValue>(*this, nullptr);
}

XkConstPtr<XkType> XkMixedType::TryStaticConvert(const XkType& other) const
{
    if (other.Base() == Base())
        return this;
    return {};
}

// Null first, then by the kind of the held value, then by its element; the
// held values' own less-than leaves values of different kinds unordered,
// which the sort algorithms do not accept.
void XkMixedType::Sort(void* array, unsigned count) const
{
    auto* elements = static_cast<XkValue*>(array);
    std::sort(elements, elements + count, XkElementOrder::Less<XkValue>);
}

void XkMixedType::SortPositions(QVector<int>& positions, const void* array, bool descending) const
{
    const auto* elements = static_cast<const XkValue*>(array);
    std::stable_sort(positions.begin(), positions.end(), XkElementOrder::PositionLess(elements, descending));
}
