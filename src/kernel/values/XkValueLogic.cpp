// Logical operations on values: the element functions and reductions of And,
// Or and XOr in their tables, the element-wise and reducing forms, the scalar
// combinations with their error report, the conversion to one logical and
// negation.
#include "foundation/XkException.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValueAccess_impl.h"
#include "kernel/values/XkValueCompare.h"
#include "kernel/values/XkValueRules_impl.h"

namespace XkValueCompare {
namespace {

using namespace XkValueRules;
using namespace XkValueAccess;

static_assert(int(AndFun) == AndOperation && int(OrFun) == OrOperation && int(XOrFun) == XOrOperation);

template <class T> const T& LogicAt(const void* element)
{
    return *static_cast<const T*>(element);
}

XkValue NewLogicalValue(XkLogical answer)
{
    return XkLogicalType::NativeBase()->CreateValue(answer);
}

XkValue NewError(XkError code)
{
    return NewScalar<XkError>(*XkErrorType::NativeBase(), code);
}

// ---- Element functions of two operands -----------------------------------------

template <int Op> XkValue CombineValues(const XkValue& a, const XkValue& b)
{
    if constexpr (Op == AndOperation)
        return AndValue(a, b);
    else if constexpr (Op == OrOperation)
        return OrValue(a, b);
    else
        return XOrValue(a, b);
}

template <int Op> void LogicMixedMixed(const void* l, const void* r, void* result)
{
    *static_cast<XkValue*>(result) = CombineValues<Op>(LogicAt<XkValue>(l), LogicAt<XkValue>(r));
}
template <int Op> void LogicLogicalLogical(const void* l, const void* r, void* result)
{
    *static_cast<XkLogical*>(result) = Combine<Op>(LogicAt<XkLogical>(l), LogicAt<XkLogical>(r));
}
template <int Op> void LogicLogicalError(const void* l, const void* r, void* result)
{
    *static_cast<XkLogical*>(result) = Combine<Op>(LogicAt<XkLogical>(l), ErrorAsLogical(LogicAt<XkError>(r)));
}
template <int Op> void LogicErrorLogical(const void* l, const void* r, void* result)
{
    *static_cast<XkLogical*>(result) = Combine<Op>(ErrorAsLogical(LogicAt<XkError>(l)), LogicAt<XkLogical>(r));
}
template <int Op> void LogicErrorError(const void* l, const void* r, void* result)
{
    *static_cast<XkLogical*>(result)
        = Combine<Op>(ErrorAsLogical(LogicAt<XkError>(l)), ErrorAsLogical(LogicAt<XkError>(r)));
}

// ---- Reductions -------------------------------------------------------------------

// And and Or: a left fold from the first element; no elements give empty.
template <int Op, class T> void FoldCodes(const void* first, void* result, unsigned count)
{
    const T* elements = static_cast<const T*>(first);
    qint32 folded = XkElementCode::Empty;
    for (unsigned i = 0; i < count; ++i) {
        const qint32 code = std::is_same_v<T, XkError> ? ErrorAsLogical(elements[i]) : qint32(elements[i]);
        folded = i == 0 ? LogicalCode(code) : qint32(Combine<Op>(folded, code));
    }
    *static_cast<XkLogical*>(result) = folded;
}

// XOr over logicals asks for exactly one true element, not for parity.
void XOrLogicals(const void* first, void* result, unsigned count)
{
    const XkLogical* elements = static_cast<const XkLogical*>(first);
    XkLogical& answer = *static_cast<XkLogical*>(result);
    if (count == 0) {
        answer = XkLogical::Indefinite;
        return;
    }
    unsigned trues = 0;
    bool allEmpty = true;
    for (unsigned i = 0; i < count; ++i) {
        const qint32 code = LogicalCode(elements[i]);
        if (code == XkElementCode::Indefinite) {
            answer = XkLogical::Indefinite;
            return;
        }
        allEmpty = allEmpty && code == XkElementCode::Empty;
        trues += code == 1 ? 1 : 0;
    }
    answer = allEmpty ? XkLogical::Empty : Answer(trues == 1);
}

void XOrErrors(const void* first, void* result, unsigned count)
{
    const XkError* elements = static_cast<const XkError*>(first);
    bool allEmpty = count > 0;
    for (unsigned i = 0; allEmpty && i < count; ++i)
        allEmpty = IsEmptyCode(elements[i]);
    *static_cast<XkLogical*>(result) = allEmpty ? XkLogical::Empty : XkLogical::Indefinite;
}

// And and Or over mixed elements: the first element value itself, combined
// with each further one by value; no elements give an empty mixed scalar.
template <int Op> void FoldValues(const void* first, void* result, unsigned count)
{
    const XkValue* elements = static_cast<const XkValue*>(first);
    XkValue& folded = *static_cast<XkValue*>(result);
    if (count == 0) {
        folded = XkMixedType::NativeBase()->CreateValue();
        return;
    }
    folded = elements[0];
    for (unsigned i = 1; i < count; ++i)
        folded = Op == AndOperation ? ScalarAnd(folded, elements[i]) : ScalarOr(folded, elements[i]);
}

void XOrValues(const void* first, void* result, unsigned count)
{
    const XkValue* elements = static_cast<const XkValue*>(first);
    XkValue& answer = *static_cast<XkValue*>(result);
    if (count == 0) {
        answer = NewLogicalValue(XkLogical::Indefinite);
        return;
    }
    unsigned trues = 0;
    unsigned empties = 0;
    for (unsigned i = 0; i < count; ++i) {
        XkValue error;
        const qint32 code = LogicalCode(Logical(elements[i], error));
        if (!error.IsNull()) {
            answer = error;
            return;
        }
        if (code == XkElementCode::Indefinite) {
            answer = NewLogicalValue(XkLogical::Indefinite);
            return;
        }
        empties += code == XkElementCode::Empty ? 1 : 0;
        trues += code == 1 ? 1 : 0;
    }
    answer = NewLogicalValue(empties == count ? XkLogical::Empty : Answer(trues == 1));
}

enum LogicPair : int
{
    LogicMixedPair = 0,
    LogicLogicalLogicalPair = 1,
    LogicLogicalErrorPair = 2,
    LogicErrorLogicalPair = 3,
    LogicErrorErrorPair = 4
};
enum Kind : int
{
    MixedKind = 0,
    LogicalKind = 1,
    ErrorKind = 2
};

} // namespace

} // namespace XkValueCompare

const XkValue::RelOpFun XkValue::c_CondOpFuns[3 * XkValueCompare::c_CondOpPairCount + 1] = {
    XkValueCompare::LogicMixedMixed<XkValueRules::AndOperation>,
    XkValueCompare::LogicLogicalLogical<XkValueRules::AndOperation>,
    XkValueCompare::LogicLogicalError<XkValueRules::AndOperation>,
    XkValueCompare::LogicErrorLogical<XkValueRules::AndOperation>,
    XkValueCompare::LogicErrorError<XkValueRules::AndOperation>,
    XkValueCompare::LogicMixedMixed<XkValueRules::OrOperation>,
    XkValueCompare::LogicLogicalLogical<XkValueRules::OrOperation>,
    XkValueCompare::LogicLogicalError<XkValueRules::OrOperation>,
    XkValueCompare::LogicErrorLogical<XkValueRules::OrOperation>,
    XkValueCompare::LogicErrorError<XkValueRules::OrOperation>,
    XkValueCompare::LogicMixedMixed<XkValueRules::XOrOperation>,
    XkValueCompare::LogicLogicalLogical<XkValueRules::XOrOperation>,
    XkValueCompare::LogicLogicalError<XkValueRules::XOrOperation>,
    XkValueCompare::LogicErrorLogical<XkValueRules::XOrOperation>,
    XkValueCompare::LogicErrorError<XkValueRules::XOrOperation>,
    nullptr,
};

const XkValue::CondUnaryOpFun XkValue::c_CondUnaryOpFuns[3 * XkValueCompare::c_CondUnaryKindCount + 1] = {
    XkValueCompare::FoldValues<XkValueRules::AndOperation>,
    XkValueCompare::FoldCodes<XkValueRules::AndOperation, XkLogical>,
    XkValueCompare::FoldCodes<XkValueRules::AndOperation, XkError>,
    XkValueCompare::FoldValues<XkValueRules::OrOperation>,
    XkValueCompare::FoldCodes<XkValueRules::OrOperation, XkLogical>,
    XkValueCompare::FoldCodes<XkValueRules::OrOperation, XkError>,
    XkValueCompare::XOrValues,
    XkValueCompare::XOrLogicals,
    XkValueCompare::XOrErrors,
    nullptr,
};

namespace XkValueCompare {

// ---- Element-wise combination and reduction ----------------------------------

XkValue AndOr(const XkValue& left, const XkValue& right, AndOrFunIndex operation)
{
    if (left.IsNull() && right.IsNull())
        return {};
    const XkValue empty = XkErrorType::EmptyValue();
    return AndOr(left.IsNull() ? *empty : *left, right.IsNull() ? *empty : *right, operation);
}

XkValue AndOr(const RValue& left, const RValue& right, AndOrFunIndex operation)
{
    XkDimensions dimensions;
    if (!ResultShape(left, right, dimensions))
        return XkErrorType::DimErrorValue();
    const XkTypeFamily leftFamily = left.Type().Family();
    const XkTypeFamily rightFamily = right.Type().Family();
    XkValue l(const_cast<RValue*>(&left));
    XkValue r(const_cast<RValue*>(&right));
    XkValue result;
    int pair = LogicMixedPair;
    if (leftFamily == MixedFamily || rightFamily == MixedFamily) {
        // The mixed element function reads both operands as value handles.
        l = PromoteToMixed(left);
        r = PromoteToMixed(right);
        result = XkMixedType::NativeBase()->CreateValue(dimensions);
    } else {
        const bool leftLogic = leftFamily == LogicalFamily || leftFamily == ErrorFamily;
        const bool rightLogic = rightFamily == LogicalFamily || rightFamily == ErrorFamily;
        if (!leftLogic || !rightLogic || !HoldsBlock(left) || !HoldsBlock(right))
            return XkErrorType::TypeErrorValue();
        pair = leftFamily == LogicalFamily
            ? (rightFamily == LogicalFamily ? LogicLogicalLogicalPair : LogicLogicalErrorPair)
            : (rightFamily == LogicalFamily ? LogicErrorLogicalPair : LogicErrorErrorPair);
        result = XkLogicalType::NativeBase()->CreateValue(dimensions);
    }
    const CondOpFun function = XkValue::c_CondOpFuns[operation * c_CondOpPairCount + pair];
    const char* a = static_cast<const char*>(ConstBlock(*l));
    const char* b = static_cast<const char*>(ConstBlock(*r));
    char* out = static_cast<char*>(MutableBlock(*result));
    const std::size_t strideA = IsArray(*l) ? ElementSize(l->Type().Family()) : 0;
    const std::size_t strideB = IsArray(*r) ? ElementSize(r->Type().Family()) : 0;
    const std::size_t strideOut = ElementSize(result->Type().Family());
    const int count = result->CompactElementCount();
    for (int i = 0; i < count; ++i, a += strideA, b += strideB, out += strideOut)
        function(a, b, out);
    return result;
}

XkValue AndOr(const XkValue& value, AndOrFunIndex operation)
{
    return value.IsNull() ? XkValue() : AndOr(*value, operation);
}

XkValue AndOr(const RValue& value, AndOrFunIndex operation)
{
    XkValue result;
    int kind = MixedKind;
    switch (value.Type().Family()) {
    case MixedFamily:
        result = XkMixedType::NativeBase()->CreateValue();
        break;
    case LogicalFamily:
        kind = LogicalKind;
        result = NewLogicalValue(XkLogical::Empty);
        break;
    case ErrorFamily:
        kind = ErrorKind;
        result = NewLogicalValue(XkLogical::Empty);
        break;
    default:
        return XkErrorType::TypeErrorValue();
    }
    if (!HoldsBlock(value))
        return XkErrorType::TypeErrorValue();
    const void* first = ConstBlock(value);
    XkValue::c_CondUnaryOpFuns[operation * c_CondUnaryKindCount + kind](
        first, MutableBlock(*result), unsigned(value.CompactElementCount()));
    return result;
}

// ---- Scalar combinations ----------------------------------------------------------

namespace {

XkLogical Refuse(XkError* error)
{
    if (error)
        *error = XkError::TypeError;
    return XkLogical::Indefinite;
}

XkLogical Dispatch(int op, const RValue& self, const RValue& other, XkError* error)
{
    return op == AndOperation ? And(self, other, error)
        : op == OrOperation   ? Or(self, other, error)
                              : XOr(self, other, error);
}

// The other operand as a logical code for a logical or error scalar: errors
// replaced, logicals read, an array of those kinds no single truth value.
bool OtherAsLogical(const RValue& other, qint32& code)
{
    switch (other.Type().Family()) {
    case ErrorFamily:
        code = IsArray(other) ? XkElementCode::Indefinite : ErrorAsLogical(other.Error());
        return true;
    case LogicalFamily:
        code = IsArray(other) ? XkElementCode::Indefinite : qint32(other.Logical());
        return true;
    default:
        return false;
    }
}

template <int Op> XkLogical ScalarCombine(const RValue& self, const RValue& other, XkError* error)
{
    if (IsArray(self))
        return Refuse(error);
    const XkTypeFamily family = self.Type().Family();
    if (family == MixedFamily) {
        const XkValue inner = self.SpecificEx();
        if (inner.IsNull() || inner.Get() == &self)
            return Dispatch(Op, other, *XkLogicalType::SharedEmpty(), error);
        return Dispatch(Op, *inner, other, error);
    }
    if (family != LogicalFamily && family != ErrorFamily)
        return Refuse(error);
    const qint32 own = family == ErrorFamily ? ErrorAsLogical(self.Error()) : qint32(self.Logical());
    if (other.Type().Family() == MixedFamily) {
        if (IsArray(other))
            return Combine<Op>(own, XkElementCode::Indefinite);
        const XkValue inner = other.Specific();
        return Dispatch(Op, self, inner.IsNull() ? *XkErrorType::EmptyValue() : *inner, error);
    }
    qint32 code = XkElementCode::Empty;
    if (!OtherAsLogical(other, code))
        return Refuse(error);
    return Combine<Op>(own, code);
}

template <int Op> XkValue CombineHandles(const XkValue& a, const XkValue& b)
{
    const XkValue& empty = XkLogicalType::SharedEmpty();
    XkError code = XkError::Empty;
    const XkLogical answer = Dispatch(Op, a.IsNull() ? *empty : *a, b.IsNull() ? *empty : *b, &code);
    if (int(code) != XkElementCode::Empty)
        return NewError(code);
    return NewLogicalValue(answer);
}

template <int Op> XkValue CombineByValue(const XkValue& a, const XkValue& b)
{
    XkValue error;
    const XkLogical left = Logical(a, error);
    if (!error.IsNull())
        return error;
    const XkLogical right = Logical(b, error);
    if (!error.IsNull())
        return error;
    return NewLogicalValue(Combine<Op>(left, right));
}

} // namespace

XkLogical And(const RValue& self, const RValue& other, XkError* error)
{
    return ScalarCombine<AndOperation>(self, other, error);
}

XkLogical Or(const RValue& self, const RValue& other, XkError* error)
{
    return ScalarCombine<OrOperation>(self, other, error);
}

XkLogical XOr(const RValue& self, const RValue& other, XkError* error)
{
    return ScalarCombine<XOrOperation>(self, other, error);
}

XkValue AndValue(const XkValue& a, const XkValue& b)
{
    return CombineHandles<AndOperation>(a, b);
}

XkValue OrValue(const XkValue& a, const XkValue& b)
{
    return CombineHandles<OrOperation>(a, b);
}

XkValue XOrValue(const XkValue& a, const XkValue& b)
{
    return CombineHandles<XOrOperation>(a, b);
}

XkLogical Logical(const XkValue& value, XkValue& error)
{
    error = XkValue();
    if (value.IsNull())
        return XkLogical::Empty;
    switch (value->Type().Family()) {
    case MixedFamily: {
        if (IsArray(*value))
            return XkLogical::Indefinite;
        const XkValue inner = value->Specific();
        if (inner.Get() == value.Get())
            return XkLogical::Indefinite;
        return Logical(inner, error);
    }
    case LogicalFamily:
        return IsArray(*value) ? XkLogical::Indefinite : value->Logical();
    case ErrorFamily:
        if (!IsArray(*value) && IsEmptyCode(value->Error()))
            return XkLogical::Empty;
        error = value;
        return XkLogical::Indefinite;
    default:
        error = XkErrorType::TypeErrorValue();
        return XkLogical::Indefinite;
    }
}

XkValue ScalarAnd(XkValue a, XkValue b)
{
    return CombineByValue<AndOperation>(a, b);
}

XkValue ScalarOr(XkValue a, XkValue b)
{
    return CombineByValue<OrOperation>(a, b);
}

// ---- Negation ---------------------------------------------------------------------

XkValue Not(const XkValue& value)
{
    return value.IsNull() ? XkValue() : Not(*value);
}

XkValue Not(const RValue& value)
{
    const XkDimensions dimensions = IsArray(value) ? value.Dimensions() : XkDimensions();
    const int count = value.CompactElementCount();
    switch (value.Type().Family()) {
    case MixedFamily: {
        const XkValue* elements = Block<XkValue>(value);
        XkValue result = XkMixedType::NativeBase()->CreateValue(dimensions);
        XkValue* out = Block<XkValue>(*result);
        for (int i = 0; elements && out && i < count; ++i)
            out[i] = ScalarNot(elements[i]);
        return result;
    }
    case LogicalFamily: {
        const XkLogical* elements = Block<XkLogical>(value);
        XkValue result = XkLogicalType::NativeBase()->CreateValue(dimensions);
        XkLogical* out = Block<XkLogical>(*result);
        for (int i = 0; elements && out && i < count; ++i)
            out[i] = XkLogical::Not(elements[i]);
        return result;
    }
    case ErrorFamily: {
        const XkError* elements = Block<XkError>(value);
        XkValue result = XkLogicalType::NativeBase()->CreateValue(dimensions);
        XkLogical* out = Block<XkLogical>(*result);
        for (int i = 0; elements && out && i < count; ++i)
            out[i] = ErrorAsLogical(elements[i]);
        return result;
    }
    default:
        return XkErrorType::TypeErrorValue();
    }
}

XkValue ScalarNot(const XkValue& value)
{
    if (value.IsNull())
        return {};
    switch (value->Type().Family()) {
    case ErrorFamily:
        return NewLogicalValue(IsEmptyCode(value->Error()) ? XkLogical::Empty : XkLogical::Indefinite);
    case LogicalFamily:
        return NewLogicalValue(XkLogical::Not(value->Logical()));
    case MixedFamily: {
        // A mixed array is no scalar: its elements are negated one by one.
        if (IsArray(*value))
            return Not(*value);
        const XkValue inner = value->Specific();
        return XkMixedType::NativeBase()->CreateValue(inner.Get() == value.Get() ? XkValue() : ScalarNot(inner));
    }
    default:
        return XkErrorType::TypeErrorValue();
    }
}

} // namespace XkValueCompare

// ---- Members of the value handle and representation ---------------------------------

XkValue XkValue::AndOr(const XkValue& a, const XkValue& b, AndOrFunIndex operation)
{
    return XkValueCompare::AndOr(a, b, operation);
}

XkValue XkValue::AndOr(const XkValue& value, AndOrFunIndex operation)
{
    return XkValueCompare::AndOr(value, operation);
}

XkValue XkValue::AndValue(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::AndValue(a, b);
}

XkValue XkValue::XOrValue(const XkValue& a, const XkValue& b)
{
    return XkValueCompare::XOrValue(a, b);
}

XkValue XkValue::ScalarAnd(XkValue a, XkValue b)
{
    return XkValueCompare::ScalarAnd(a, b);
}

XkValue XkValue::ScalarOr(XkValue a, XkValue b)
{
    return XkValueCompare::ScalarOr(a, b);
}

XkLogical XkValue::Logical(XkValue& error) const
{
    return XkValueCompare::Logical(*this, error);
}

XkValue XkValue::Not(const XkValue& value)
{
    return XkValueCompare::Not(value);
}

XkValue XkValue::ScalarNot() const
{
    return XkValueCompare::ScalarNot(*this);
}

XkValue XkValue::RValue::AndOr(const RValue& left, const RValue& right, XkValue::AndOrFunIndex operation)
{
    return XkValueCompare::AndOr(left, right, operation);
}

XkValue XkValue::RValue::AndOr(const RValue& value, XkValue::AndOrFunIndex operation)
{
    return XkValueCompare::AndOr(value, operation);
}

XkValue XkValue::RValue::operator!() const
{
    return XkValueCompare::Not(*this);
}
