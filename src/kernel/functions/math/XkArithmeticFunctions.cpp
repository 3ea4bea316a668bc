// The arithmetic operators: compile-time folding and the typed operations
// of scalar arithmetic.
#include "kernel/functions/math/XkArithmeticFunctions.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/math/XkArithmeticOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValueArithmetic.h"

#include <cmath>

// ---------------------------------------------------------------------------
// Typed operations
// ---------------------------------------------------------------------------
namespace {
template <class T, class Combine> int32_t ArithmeticBinary(XkFunction::RuntimeContext& context, Combine combine)
{
    if constexpr (std::is_same_v<T, XkReal>) {
        const double right = context.realStack.Pop();
        double& left = context.realStack.Top();
        left = combine(left, right);
    } else {
        const int right = context.integerStack.Pop();
        int& left = context.integerStack.Top();
        left = combine(left, right);
    }
    return 8;
}

bool ArithmeticIsSpecialReal(double x)
{
    return std::isnan(x);
}
} // namespace

template <class T> int32_t AbsOp(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>) {
        double& x = context.realStack.Top();
        if (!ArithmeticIsSpecialReal(x))
            x = std::fabs(x);
    } else {
        int& x = context.integerStack.Top();
        if (!XkInteger(x).IsSpecial() && x < 0)
            x = int(XkInteger::Sub(0, x));
    }
    return 8;
}

template int32_t AbsOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t AbsOp<XkInteger>(XkFunction::RuntimeContext&);

int32_t PowRealOp(XkFunction::RuntimeContext& context)
{
    return ArithmeticBinary<XkReal>(context, [](double a, double b) {
        if (ArithmeticIsSpecialReal(a))
            return a;
        if (ArithmeticIsSpecialReal(b))
            return b;
        const double result = std::pow(a, b);
        return std::isnan(result) ? XkReal::NativeIndefinite : result;
    });
}

// ---------------------------------------------------------------------------
// Compilation
// ---------------------------------------------------------------------------
namespace {
using ArithmeticParameter = XkFunction::Parameter;

XkValue ArithmeticFold(XkModFun::ArithmeticFun::Operation operation, const XkValue& left, const XkValue& right)
{
    switch (operation) {
    case XkModFun::ArithmeticFun::Add:
        return XkValueArithmetic::Add(left, right);
    case XkModFun::ArithmeticFun::Subtract:
        return XkValueArithmetic::Sub(left, right);
    case XkModFun::ArithmeticFun::Multiply:
        return XkValueArithmetic::Mul(left, right);
    case XkModFun::ArithmeticFun::Divide:
        // Plain division, as the run-time operation divides.
        return XkValueArithmetic::DivZ(left, right, XkRealType::NativeBase()->CreateValue(XkReal::Default));
    case XkModFun::ArithmeticFun::Power:
        break;
    }
    // A power of plain numbers.
    const double result = std::pow(double(left->CastToReal()), double(right->CastToReal()));
    return XkRealType::NativeBase()->CreateValue(XkReal(std::isnan(result) ? XkReal::NativeIndefinite : result));
}

void ArithmeticVerifyNumber(const ArithmeticParameter& argument, int family)
{
    if (family != IntegerFamily && family != RealFamily)
        ThrowRealOrIntegerExpected(argument->Location);
}

// A quantity with a normal unit to a constant integer power: the value is
// raised in base units, the unit's powers are multiplied.
ArithmeticParameter ArithmeticUnitPower(const XkSourceLocation& location, XkFunction::Parameters& parameters)
{
    const ArithmeticParameter& left = parameters[0];
    const ArithmeticParameter& right = parameters[1];
    const XkUnit unit = left->TypeEx()->Unit();
    const XkType* exponentType = right->TypeEx();
    if (unit->IsPoint() || !right->IsConstant() || right->ConstValue.IsNull() || !exponentType
        || exponentType->Family() != IntegerFamily)
        ThrowUnitlessExpected(left->Location);
    ArithmeticVerifyNumber(left, left->TypeEx()->Family());
    const int power = int(right->ConstValue->Integer());
    const XkConstPtr<XkType> type = XkRealType::Create(
        (*unit) ^ power, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    const auto raised = [power](const XkValue& base) {
        const double result = base.IsNull() ? XkReal::NativeEmpty : std::pow(double(base->CastToReal()), power);
        return XkReal(std::isnan(result) ? XkReal::NativeIndefinite : result);
    };
    if (left->IsConstant() && !left->ConstValue.IsNull())
        return XkFunction::Parameter(location, type->CreateValueFromReal(raised(left->ConstValue)));
    XkPtr<XkFunction::OpCodes> code(new XkFunction::OpCodes);
    *code += left->Code();
    if (left->TypeEx()->Family() == IntegerFamily)
        *code += IntToRealOp;
    *code += right->Code();
    *code += IntToRealOp;
    *code += PowRealOp;
    XkFunction::Parameter result(location, type->CreateValueFromReal(raised(left->ConstValue)));
    result->PropertyBits = left->PropertyBits | right->PropertyBits;
    result->SourceChunks = left->SourceChunks;
    result->SourceChunks.unite(right->SourceChunks);
    result.SetCode(code);
    return result;
}
} // namespace

XkFunction::Parameter XkModFun::ArithmeticFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    const Parameter& left = parameters[0];
    const Parameter& right = parameters[1];
    const Operation operation = Kind();
    const int leftFamily = FamilyOf(left);
    const int rightFamily = FamilyOf(right);
    if (operation == Power) {
        // A quantity with a unit takes a constant whole exponent, which
        // raises its unit too.
        if (!left->TypeEx()->HasNormalFactorlessIdentityUnit() && !left->TypeEx()->Unit().IsNull())
            return ArithmeticUnitPower(location, parameters);
    }
    if (parameters.Constant())
        return FoldedResult(location, ArithmeticFold(operation, left->ConstValue, right->ConstValue), parameters);

    ArithmeticVerifyNumber(left, leftFamily);
    ArithmeticVerifyNumber(right, rightFamily);
    const XkValue prototype = ArithmeticFold(operation, left->ConstValue, right->ConstValue);
    if (!prototype.IsNull() && prototype->Type().Family() == ErrorFamily)
        ThrowTypeMismatch(location);

    const bool integer = leftFamily == IntegerFamily && rightFamily == IntegerFamily
        && (operation == Add || operation == Subtract || operation == Multiply);
    XkPtr<OpCodes> code(new OpCodes);
    AppendOperand(*code, left, !integer);
    AppendOperand(*code, right, !integer);
    switch (operation) {
    case Add:
        *code += integer ? AddRow<XkInteger, XkInteger, XkInteger>[0] : AddRow<XkReal, XkReal, XkReal>[0];
        break;
    case Subtract:
        *code += integer ? SubRow<XkInteger, XkInteger, XkInteger>[0] : SubRow<XkReal, XkReal, XkReal>[0];
        break;
    case Multiply:
        *code += integer ? MulRow<XkInteger, XkInteger, XkInteger>[0] : MulRow<XkReal, XkReal, XkReal>[0];
        break;
    case Divide:
        *code += SelectDivideOp<XkReal, XkReal, XkReal>(ScalarScalarShape);
        *code += XkReal::NativeDefault;
        *code += XkArithmeticEntry::c_Tolerance;
        break;
    case Power:
        *code += PowRealOp;
        break;
    }
    XkValue result = prototype;
    if (!integer && !result.IsNull() && result->Type().Family() == IntegerFamily)
        result = XkRealType::NativeBase()->CreateValue(result->CastToReal());
    return RuntimeResult(location, result, code, parameters);
}

namespace {
// The one-argument forms of "+" and "-".
XkFunction::Parameter ArithmeticUnary(const XkSourceLocation& location, XkFunction::Parameters& parameters, bool negate,
    int32_t (*realOp)(XkFunction::RuntimeContext&), int32_t (*integerOp)(XkFunction::RuntimeContext&),
    XkValue (*fold)(const XkValue&))
{
    const XkFunction::Parameter& operand = parameters[0];
    const XkType* type = operand->TypeEx();
    const int family = type ? int(type->Family()) : int(ErrorFamily);
    if (operand->IsConstant() && !operand->ConstValue.IsNull()) {
        XkValue value = fold(operand->ConstValue);
        return XkFunction::Parameter(location, value);
    }
    ArithmeticVerifyNumber(operand, family);
    if (!negate)
        return operand;
    XkPtr<XkFunction::OpCodes> code(new XkFunction::OpCodes);
    *code += operand->Code();
    *code += family == IntegerFamily ? integerOp : realOp;
    // A value that reads model data is known while compiling, though not
    // constant: the node carries the operation's result, not the operand's.
    XkFunction::Parameter result(location, operand->ConstValue.IsNull() ? XkValue() : fold(operand->ConstValue));
    result->PropertyBits = operand->PropertyBits;
    result->SourceChunks = operand->SourceChunks;
    result.SetCode(code);
    return result;
}

XkValue ArithmeticNegateValue(const XkValue& value)
{
    return XkValueArithmetic::Negate(value);
}

XkValue ArithmeticSameValue(const XkValue& value)
{
    return value;
}

XkValue ArithmeticAbsValue(const XkValue& value)
{
    return value->Abs();
}
} // namespace

XkFunction::Parameter XkModFun::AddFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    if (parameters.size() == 1)
        return ArithmeticUnary(location, parameters, false, nullptr, nullptr, ArithmeticSameValue);
    return ArithmeticFun::Compile(dims, definition, location, parameters, vectorMask);
}

XkFunction::Parameter XkModFun::SubtractFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned vectorMask) const
{
    if (parameters.size() == 1)
        return ArithmeticUnary(
            location, parameters, true, SubScalarOp<XkReal>, SubScalarOp<XkInteger>, ArithmeticNegateValue);
    return ArithmeticFun::Compile(dims, definition, location, parameters, vectorMask);
}

XkFunction::Parameter XkModFun::AbsFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    return ArithmeticUnary(location, parameters, true, AbsOp<XkReal>, AbsOp<XkInteger>, ArithmeticAbsValue);
}

XkFunction::Parameter XkModFun::FactFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    // Only constant factorials so far; the run-time operation joins with the
    // rest of the integer functions.
    const Parameter& operand = parameters[0];
    if (!operand->IsConstant() || FamilyOf(operand) != IntegerFamily)
        ThrowIntegerExpected(operand->Location);
    const int n = int(operand->ConstValue->Integer());
    if (n < 0 || n > 170)
        return Parameter(location, XkReal(XkReal::NativeIndefinite));
    double result = 1.0;
    for (int i = 2; i <= n; ++i)
        result *= i;
    return Parameter(location, XkReal(result));
}
