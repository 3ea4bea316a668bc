// The special-value constants, the special-value and kind predicates,
// "is na" and "error type": their compile steps and run-time operations.
#include "kernel/functions/logic/XkPredicateFunctions.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnitDefinition.h"

#include <QCoreApplication>

using XkModFun::XkKindPredicate;
using XkModFun::XkSpecialPredicate;

namespace {

using PredicateNode = XkFunction::Parameter::RParameter;

constexpr int c_PredicateTrue = 1;
constexpr int c_PredicateFalse = 0;

int PredicateAnswer(bool holds)
{
    return holds ? c_PredicateTrue : c_PredicateFalse;
}

// The rules over the 32-bit codes. integer: the code is an integer (0 is
// then null, which it is for no other kind).
int PredicateCodeAnswer(XkSpecialPredicate predicate, int code, bool integer)
{
    switch (predicate) {
    case XkSpecialPredicate::Empty:
        return PredicateAnswer(code == XkElementCode::Empty);
    case XkSpecialPredicate::Null:
        if (code == XkElementCode::Empty || (integer && code == 0))
            return c_PredicateTrue;
        return code == XkElementCode::Indefinite ? XkElementCode::Indefinite : c_PredicateFalse;
    case XkSpecialPredicate::Normal:
        return PredicateAnswer(code != XkElementCode::Indefinite && code != XkElementCode::Empty);
    case XkSpecialPredicate::Finite:
        return PredicateAnswer(!XkElementCode::IsSpecial(code));
    case XkSpecialPredicate::Indefinite:
        return PredicateAnswer(code == XkElementCode::Indefinite);
    case XkSpecialPredicate::Infinity:
        return PredicateAnswer(code == XkElementCode::PlusInfinity || code == XkElementCode::MinusInfinity);
    }
    XK_INVALID_CASE(QStringLiteral("PredicateCodeAnswer"));
}

// A logical is normal and finite only as true or false.
int PredicateLogicalAnswer(XkSpecialPredicate predicate, int code)
{
    if (predicate == XkSpecialPredicate::Normal || predicate == XkSpecialPredicate::Finite)
        return PredicateAnswer(code == 0 || code == 1);
    return PredicateCodeAnswer(predicate, code, false);
}

int PredicateRealAnswer(XkSpecialPredicate predicate, double x)
{
    const quint64 bits = XkReal::BitsOf(x);
    // bits 51 to 63 read 0 1111 1111 1111: empty and default.
    const bool positiveQuietNaN = XkReal::IsEmptyCoded(x);
    switch (predicate) {
    case XkSpecialPredicate::Empty:
        return PredicateAnswer(positiveQuietNaN);
    case XkSpecialPredicate::Null:
        if (XkReal::IsZeroLike(x) || positiveQuietNaN)
            return c_PredicateTrue;
        return XkReal::IsNaN(x) ? XkElementCode::Indefinite : c_PredicateFalse;
    case XkSpecialPredicate::Normal:
        return PredicateAnswer(!XkReal::IsNaN(x));
    case XkSpecialPredicate::Finite:
        return PredicateAnswer(!XkReal::IsAbnormal(x));
    case XkSpecialPredicate::Indefinite:
        return PredicateAnswer((bits >> 32) >= 0xFFF80000u);
    case XkSpecialPredicate::Infinity:
        return PredicateAnswer((bits & 0x7FF8000000000000ull) == XkReal::c_PlusInfinityBits);
    }
    XK_INVALID_CASE(QStringLiteral("PredicateRealAnswer"));
}

// The family of a value's type, -1 for no value.
int PredicateFamilyOf(const XkValue& element)
{
    return element.IsNull() ? -1 : int(element->Type().Family());
}

// The family of a compiled argument (the error family without type).
int PredicateFamily(const XkFunction::Parameter& argument)
{
    return XkMathCompile::ArithFamily(argument);
}

// The kind predicates over a family that is not mixed.
int PredicateKindOfFamily(XkKindPredicate predicate, int family)
{
    switch (predicate) {
    case XkKindPredicate::Logical:
        return PredicateAnswer(family == LogicalFamily);
    case XkKindPredicate::Number:
        return PredicateAnswer(family == IntegerFamily || family == RealFamily);
    case XkKindPredicate::Integer:
        return PredicateAnswer(family == IntegerFamily);
    case XkKindPredicate::Real:
        return PredicateAnswer(family == RealFamily);
    case XkKindPredicate::List:
        return PredicateAnswer(family == EnumerationFamily);
    case XkKindPredicate::Text:
        return PredicateAnswer(family == StringFamily);
    case XkKindPredicate::NonText:
        return PredicateAnswer(family != StringFamily);
    case XkKindPredicate::Error:
        return PredicateAnswer(family == ErrorFamily);
    case XkKindPredicate::Na:
        return c_PredicateFalse;
    case XkKindPredicate::ErrorType:
        return XkElementCode::Empty;
    }
    XK_INVALID_CASE(QStringLiteral("PredicateKindOfFamily"));
}

XkFunction::Operation PredicateKindOperation(XkKindPredicate predicate, bool mixed)
{
    switch (predicate) {
    case XkKindPredicate::Logical:
        return IsLogicalOp;
    case XkKindPredicate::Number:
        return IsNumberOp;
    case XkKindPredicate::Integer:
        return IsIntegerOp;
    case XkKindPredicate::Real:
        return IsRealOp;
    case XkKindPredicate::List:
        return IsListOp;
    case XkKindPredicate::Text:
        return IsTextOp;
    case XkKindPredicate::NonText:
        return IsNonTextOp;
    case XkKindPredicate::Error:
        return IsErrorOp;
    case XkKindPredicate::Na:
        return mixed ? IsMixedNaOp : IsNaOp;
    case XkKindPredicate::ErrorType:
        return mixed ? MixedErrorTypeOp : ErrorTypeOp;
    }
    XK_INVALID_CASE(QStringLiteral("PredicateKindOperation"));
}

template <class T> XkFunction::Operation PredicateOperation(XkSpecialPredicate predicate)
{
    switch (predicate) {
    case XkSpecialPredicate::Empty:
        return IsEmptyOp<T>;
    case XkSpecialPredicate::Null:
        return IsNullOp<T>;
    case XkSpecialPredicate::Normal:
        if constexpr (!std::is_same_v<T, QString> && !std::is_same_v<T, XkValue>)
            return IsNormalOp<T>;
        break;
    case XkSpecialPredicate::Finite:
        if constexpr (!std::is_same_v<T, QString> && !std::is_same_v<T, XkValue>)
            return IsFiniteOp<T>;
        break;
    case XkSpecialPredicate::Indefinite:
        if constexpr (!std::is_same_v<T, QString> && !std::is_same_v<T, XkValue>)
            return IsIndefiniteOp<T>;
        break;
    case XkSpecialPredicate::Infinity:
        if constexpr (std::is_same_v<T, XkInteger> || std::is_same_v<T, XkReal>)
            return IsInfinityOp<T>;
        break;
    }
    XK_INVALID_CASE(QStringLiteral("PredicateOperation"));
}

// The result of a predicate over an argument computed at run time: the
// argument's code, then the operation; the prototype holds the answer
// known at compile time.
XkFunction::Parameter PredicateRuntime(const XkSourceLocation& location, const XkFunction::Parameter& argument,
    const XkValue& prototype, XkFunction::Operation operation)
{
    XkPtr<XkFunction::OpCodes> code(new XkFunction::OpCodes);
    *code += argument->Code();
    *code += operation;
    XkFunction::Parameter result(location, prototype);
    result->PropertyBits = argument->PropertyBits;
    result->SourceChunks = argument->SourceChunks;
    result.SetCode(code);
    return result;
}

} // namespace

// ---- Element rules ----------------------------------------------------------------------

template <class T> int XkSpecialPredicateAnswer(XkSpecialPredicate predicate, const T& element)
{
    if constexpr (std::is_same_v<T, XkReal>) {
        return PredicateRealAnswer(predicate, double(element));
    } else if constexpr (std::is_same_v<T, QString>) {
        switch (predicate) {
        case XkSpecialPredicate::Empty:
        case XkSpecialPredicate::Null:
            return PredicateAnswer(element.isEmpty());
        case XkSpecialPredicate::Normal:
        case XkSpecialPredicate::Finite:
            return c_PredicateTrue;
        case XkSpecialPredicate::Indefinite:
            return c_PredicateFalse;
        case XkSpecialPredicate::Infinity:
            break;
        }
        XK_INVALID_CASE(QStringLiteral("XkSpecialPredicateAnswer"));
    } else if constexpr (std::is_same_v<T, XkValue>) {
        if (predicate == XkSpecialPredicate::Empty)
            return PredicateAnswer(element.IsNull() || element->IsEmpty());
        if (predicate == XkSpecialPredicate::Null)
            return element.IsNull() ? c_PredicateTrue : int(element->IsZeroOrEmpty());
        XK_INVALID_CASE(QStringLiteral("XkSpecialPredicateAnswer"));
    } else if constexpr (std::is_same_v<T, XkLogical> || std::is_same_v<T, XkError>) {
        return PredicateLogicalAnswer(predicate, int(element));
    } else {
        return PredicateCodeAnswer(predicate, int(element), std::is_same_v<T, XkInteger>);
    }
}

template int XkSpecialPredicateAnswer<XkInteger>(XkSpecialPredicate, const XkInteger&);
template int XkSpecialPredicateAnswer<XkEnumeration>(XkSpecialPredicate, const XkEnumeration&);
template int XkSpecialPredicateAnswer<XkLogical>(XkSpecialPredicate, const XkLogical&);
template int XkSpecialPredicateAnswer<XkError>(XkSpecialPredicate, const XkError&);
template int XkSpecialPredicateAnswer<XkReal>(XkSpecialPredicate, const XkReal&);
template int XkSpecialPredicateAnswer<QString>(XkSpecialPredicate, const QString&);
template int XkSpecialPredicateAnswer<XkValue>(XkSpecialPredicate, const XkValue&);

int XkErrorTypeOf(int code)
{
    return code >= 0 && code <= 8 ? code + 1 : XkElementCode::Empty;
}

int XkKindPredicateAnswer(XkKindPredicate predicate, const XkValue& element)
{
    const int family = PredicateFamilyOf(element);
    switch (predicate) {
    case XkKindPredicate::Number:
        return PredicateAnswer(!element.IsNull() && element->Type().Numerical());
    case XkKindPredicate::NonText:
        return PredicateAnswer(family != StringFamily);
    case XkKindPredicate::Na:
        return PredicateAnswer(family == ErrorFamily && int(element->Error()) == int(XkError::SubscriptError));
    case XkKindPredicate::ErrorType:
        return family == ErrorFamily ? XkErrorTypeOf(int(element->Error())) : XkElementCode::Empty;
    default:
        // A null element has no family and is of no kind.
        return family < 0 ? c_PredicateFalse : PredicateKindOfFamily(predicate, family);
    }
}

XkConstPtr<XkType> XkArgumentType(const XkFunction::Parameter& argument, const char* missing)
{
    switch (argument->Kind) {
    case PredicateNode::KindUnit:
    case PredicateNode::KindUnitOffset: {
        const auto* named = argument->Referent
            ? dynamic_cast<const XkUnitDefinition*>(argument->Referent->DefinitionPtr())
            : nullptr;
        XkUnit unit;
        if (named && !named->UnitPtr().IsNull())
            unit = named->Unit();
        else if (const XkType* type = argument->TypeEx())
            unit = type->Unit();
        if (unit.IsNull())
            ThrowUnitExpected(argument->Location);
        if (argument->Kind == PredicateNode::KindUnit && unit->IsPoint())
            unit = unit.AsNormal();
        return XkRealType::Create(unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity,
            Fixpoints);
    }
    case PredicateNode::KindNamedType: {
        const XkType* type = argument->Referent ? argument->Referent->ListTypePtr() : nullptr;
        if (!type)
            ThrowCompilerMessage(argument->Location, missing);
        return XkConstPtr<XkType>(type);
    }
    case PredicateNode::KindType:
        return argument->ReferentType;
    case PredicateNode::KindNamedObject: {
        const XkType* type = argument->Referent ? argument->Referent->ListSubrangeTypePtr() : nullptr;
        if (!type)
            ThrowCompilerMessage(argument->Location, missing);
        return XkConstPtr<XkType>(type);
    }
    case PredicateNode::KindValue:
    case PredicateNode::KindVariable:
    case PredicateNode::KindIndex: {
        const XkType* type = argument->TypeEx();
        return XkConstPtr<XkType>(type ? type : XkMixedType::NativeBase());
    }
    default:
        XK_INVALID_CASE(QStringLiteral("Compile"));
    }
}

// ---- Compile steps ----------------------------------------------------------------------

XkFunction::Parameter XkModFun::SpecialValueFunBase::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const Special which = Which();
    if (parameters.isEmpty()) {
        if (which == InfinitySpecial)
            return Parameter(location, XkInteger::PlusInfinity);
        return Parameter(location, which == EmptySpecial ? XkError::Empty : XkError::Indefinite);
    }
    const XkConstPtr<XkType> type = XkArgumentType(parameters[0], "Type expected");
    const int family = type->Family();
    if (which == InfinitySpecial && family != IntegerFamily && family != RealFamily && family != MixedFamily)
        ThrowNumericTypeExpected(location);
    XkValue value;
    switch (family) {
    case ErrorFamily:
        value = XkErrorType::NativeBase()->CreateValue(which == EmptySpecial ? XkError::Empty : XkError::Indefinite);
        break;
    case MixedFamily:
        value = which == EmptySpecial ? XkMixedType::EmptyValue()
            : which == IndefiniteSpecial  ? XkMixedType::IndefiniteValue()
                                          : XkMixedType::PlusInfinityValue();
        break;
    case IntegerFamily:
    case RealFamily:
    case EnumerationFamily:
        value = which == EmptySpecial ? type->CreateEmptyValue()
            : which == IndefiniteSpecial  ? type->CreateIndefiniteValue()
                                          : type->CreatePlusInfinityValue();
        break;
    case StringFamily:
        value = XkStringType::NativeBase()->CreateValue(which == EmptySpecial ? QString() : QStringLiteral("?"));
        break;
    case LogicalFamily:
        value = XkLogicalType::NativeBase()->CreateValue(
            which == EmptySpecial ? XkLogical::Empty : XkLogical::Indefinite);
        break;
    default:
        XK_INVALID_CASE(QStringLiteral("Compile"));
    }
    return Parameter(location, value);
}

XkFunction::Parameter XkModFun::SpecialPredicateFunBase::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const Parameter& argument = parameters[0];
    const XkSpecialPredicate predicate = Which();
    const int family = PredicateFamily(argument);
    const XkValue& constant = argument->ConstValue;
    const bool infinity = predicate == XkSpecialPredicate::Infinity;
    const bool emptyOrNull = predicate == XkSpecialPredicate::Empty || predicate == XkSpecialPredicate::Null;

    int answer = 0;
    XkFunction::Operation operation = nullptr;
    switch (family) {
    case IntegerFamily:
        answer = XkSpecialPredicateAnswer(predicate, constant.IsNull() ? XkInteger::Empty : constant->Integer());
        operation = PredicateOperation<XkInteger>(predicate);
        break;
    case RealFamily:
        answer = XkSpecialPredicateAnswer(
            predicate, constant.IsNull() ? XkReal(XkReal::NativeEmpty) : constant->Real());
        operation = PredicateOperation<XkReal>(predicate);
        break;
    case EnumerationFamily: {
        const XkEnumeration element = constant.IsNull() ? XkEnumeration::Empty : constant->Enumeration();
        // Only "is empty" and "is null" tell an ordinal from an integer.
        answer = emptyOrNull ? XkSpecialPredicateAnswer(predicate, element)
                             : XkSpecialPredicateAnswer(predicate, XkInteger(int(element)));
        operation = infinity ? PredicateOperation<XkInteger>(predicate) : PredicateOperation<XkEnumeration>(predicate);
        break;
    }
    case LogicalFamily:
        if (infinity)
            ThrowNumericTypeExpected(location);
        answer = XkSpecialPredicateAnswer(predicate, constant.IsNull() ? XkLogical::Empty : constant->Logical());
        operation = PredicateOperation<XkLogical>(predicate);
        break;
    case ErrorFamily:
        if (infinity)
            ThrowNumericTypeExpected(location);
        answer = XkSpecialPredicateAnswer(predicate, constant.IsNull() ? XkError::Empty : constant->Error());
        operation = PredicateOperation<XkError>(predicate);
        break;
    case StringFamily:
        if (infinity)
            ThrowNumericTypeExpected(location);
        answer = XkSpecialPredicateAnswer(predicate, constant.IsNull() ? QString() : constant->String());
        // Normal, finite and indefinite are decided by the kind alone.
        if (!emptyOrNull)
            return Parameter(location, XkLogical(answer));
        operation = PredicateOperation<QString>(predicate);
        break;
    case MixedFamily:
        if (infinity)
            ThrowNumericTypeExpected(location);
        if (!emptyOrNull)
            ThrowArgumentTypeUnsupported(argument->Location, *this, family, &definition.Owner());
        // The constant is the mixed scalar; its own tests look at its element.
        if (constant.IsNull())
            answer = c_PredicateTrue;
        else if (predicate == XkSpecialPredicate::Empty)
            answer = PredicateAnswer(constant->IsEmpty());
        else
            answer = int(constant->IsZeroOrEmpty());
        operation = PredicateOperation<XkValue>(predicate);
        break;
    default:
        XK_INVALID_CASE(QStringLiteral("Compile"));
    }
    if (argument->IsConstant())
        return Parameter(location, XkLogical(answer));
    return PredicateRuntime(XkMathCompile::ArithSpan(location, argument), argument,
        XkLogicalType::NativeBase()->CreateValue(XkLogical(answer)), operation);
}

XkFunction::Parameter XkModFun::KindPredicateFunBase::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const Parameter& argument = parameters[0];
    const XkKindPredicate predicate = Which();
    const bool errorType = predicate == XkKindPredicate::ErrorType;
    const int family = PredicateFamily(argument);
    const auto constant = [&](int answer) {
        return errorType ? Parameter(location, XkInteger(answer)) : Parameter(location, XkLogical(answer));
    };

    if (family == MixedFamily) {
        // A mixed constant holds no element here: the answer for a null one.
        if (argument->IsConstant())
            return constant(XkKindPredicateAnswer(predicate, XkValue()));
        const XkValue prototype = errorType ? XkIntegerType::NativeBase()->CreateValue(XkInteger::Indefinite)
                                            : XkLogicalType::NativeBase()->CreateValue(XkLogical::Indefinite);
        return PredicateRuntime(location, argument, prototype, PredicateKindOperation(predicate, true));
    }
    const bool looksAtError = predicate == XkKindPredicate::Na || errorType;
    if (!looksAtError || family != ErrorFamily)
        return constant(PredicateKindOfFamily(predicate, family));

    // "is na" and "error type" of an error.
    const XkError element = argument->ConstValue.IsNull() ? XkError::Empty : argument->ConstValue->Error();
    const int answer = errorType ? XkErrorTypeOf(int(element))
                                 : PredicateAnswer(int(element) == int(XkError::SubscriptError));
    if (argument->IsConstant())
        return constant(answer);
    const XkValue prototype = errorType ? XkIntegerType::NativeBase()->CreateValue(XkInteger::Indefinite)
                                        : XkLogicalType::NativeBase()->CreateValue(XkLogical::Indefinite);
    return PredicateRuntime(location, argument, prototype, PredicateKindOperation(predicate, false));
}

// ---- Typed operations ----------------------------------------------------------------------

namespace {

template <class T> T PredicatePop(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal(context.realStack.Pop());
    else if constexpr (std::is_same_v<T, QString>)
        return context.PopString();
    else if constexpr (std::is_same_v<T, XkValue>)
        return context.PopValue();
    else
        return T(context.integerStack.Pop());
}

template <XkSpecialPredicate P, class T> int32_t PredicateRun(XkFunction::RuntimeContext& context)
{
    const T element = PredicatePop<T>(context);
    context.integerStack.Push(XkSpecialPredicateAnswer(P, element));
    return 8;
}

template <XkKindPredicate P> int32_t PredicateKindRun(XkFunction::RuntimeContext& context)
{
    const XkValue element = context.PopValue();
    context.integerStack.Push(XkKindPredicateAnswer(P, element));
    return 8;
}

} // namespace

template <class T> int32_t IsEmptyOp(XkFunction::RuntimeContext& context)
{
    return PredicateRun<XkSpecialPredicate::Empty, T>(context);
}

template <class T> int32_t IsNullOp(XkFunction::RuntimeContext& context)
{
    return PredicateRun<XkSpecialPredicate::Null, T>(context);
}

// Enumeration ordinals answer "is normal", "is finite" and "is indefinite"
// by the integer rule.
template <class T> int32_t IsNormalOp(XkFunction::RuntimeContext& context)
{
    using Rule = std::conditional_t<std::is_same_v<T, XkEnumeration>, XkInteger, T>;
    return PredicateRun<XkSpecialPredicate::Normal, Rule>(context);
}

template <class T> int32_t IsFiniteOp(XkFunction::RuntimeContext& context)
{
    using Rule = std::conditional_t<std::is_same_v<T, XkEnumeration>, XkInteger, T>;
    return PredicateRun<XkSpecialPredicate::Finite, Rule>(context);
}

template <class T> int32_t IsIndefiniteOp(XkFunction::RuntimeContext& context)
{
    using Rule = std::conditional_t<std::is_same_v<T, XkEnumeration>, XkInteger, T>;
    return PredicateRun<XkSpecialPredicate::Indefinite, Rule>(context);
}

template <class T> int32_t IsInfinityOp(XkFunction::RuntimeContext& context)
{
    return PredicateRun<XkSpecialPredicate::Infinity, T>(context);
}

#define XK_PREDICATE_OPS(Op, ...)                                                                                      \
    template int32_t Op<XkInteger>(XkFunction::RuntimeContext&);                                                       \
    template int32_t Op<XkReal>(XkFunction::RuntimeContext&);                                                          \
    template int32_t Op<XkEnumeration>(XkFunction::RuntimeContext&);                                                   \
    template int32_t Op<XkLogical>(XkFunction::RuntimeContext&);                                                       \
    template int32_t Op<XkError>(XkFunction::RuntimeContext&);

XK_PREDICATE_OPS(IsEmptyOp)
XK_PREDICATE_OPS(IsNullOp)
XK_PREDICATE_OPS(IsNormalOp)
XK_PREDICATE_OPS(IsFiniteOp)
XK_PREDICATE_OPS(IsIndefiniteOp)
#undef XK_PREDICATE_OPS
template int32_t IsEmptyOp<QString>(XkFunction::RuntimeContext&);
template int32_t IsEmptyOp<XkValue>(XkFunction::RuntimeContext&);
template int32_t IsNullOp<QString>(XkFunction::RuntimeContext&);
template int32_t IsNullOp<XkValue>(XkFunction::RuntimeContext&);
template int32_t IsInfinityOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t IsInfinityOp<XkReal>(XkFunction::RuntimeContext&);

int32_t IsLogicalOp(XkFunction::RuntimeContext& context)
{
    return PredicateKindRun<XkKindPredicate::Logical>(context);
}

int32_t IsNumberOp(XkFunction::RuntimeContext& context)
{
    return PredicateKindRun<XkKindPredicate::Number>(context);
}

int32_t IsIntegerOp(XkFunction::RuntimeContext& context)
{
    return PredicateKindRun<XkKindPredicate::Integer>(context);
}

int32_t IsRealOp(XkFunction::RuntimeContext& context)
{
    return PredicateKindRun<XkKindPredicate::Real>(context);
}

int32_t IsListOp(XkFunction::RuntimeContext& context)
{
    return PredicateKindRun<XkKindPredicate::List>(context);
}

int32_t IsTextOp(XkFunction::RuntimeContext& context)
{
    return PredicateKindRun<XkKindPredicate::Text>(context);
}

int32_t IsNonTextOp(XkFunction::RuntimeContext& context)
{
    return PredicateKindRun<XkKindPredicate::NonText>(context);
}

int32_t IsErrorOp(XkFunction::RuntimeContext& context)
{
    return PredicateKindRun<XkKindPredicate::Error>(context);
}

int32_t IsMixedNaOp(XkFunction::RuntimeContext& context)
{
    return PredicateKindRun<XkKindPredicate::Na>(context);
}

int32_t MixedErrorTypeOp(XkFunction::RuntimeContext& context)
{
    return PredicateKindRun<XkKindPredicate::ErrorType>(context);
}

int32_t IsNaOp(XkFunction::RuntimeContext& context)
{
    int& top = context.integerStack.Top();
    top = PredicateAnswer(top == int(XkError::SubscriptError));
    return 8;
}

int32_t ErrorTypeOp(XkFunction::RuntimeContext& context)
{
    int& top = context.integerStack.Top();
    top = XkErrorTypeOf(top);
    return 8;
}
