// The comparison and logical operators and "if": compile-time folding, the
// typed comparisons, three-valued logic and the forward jumps of "if".
#include "kernel/functions/logic/XkLogicFunctions.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkValueCompare.h"

#include <cmath>

// ---------------------------------------------------------------------------
// Typed operations
// ---------------------------------------------------------------------------
namespace {
// Pops two operands of T's stack and pushes the logical code; missing and
// indefinite operands make the result indefinite.
template <class T, class Relation> int32_t LogicCompare(XkFunction::RuntimeContext& context, Relation relation)
{
    if constexpr (std::is_same_v<T, XkReal>) {
        const double right = context.realStack.Pop();
        const double left = context.realStack.Pop();
        const bool special = std::isnan(left) || std::isnan(right);
        context.integerStack.Push(special ? int(XkLogical::Indefinite) : (relation(left, right) ? 1 : 0));
    } else {
        const int right = context.integerStack.Pop();
        int& left = context.integerStack.Top();
        const bool special = XkInteger(left).IsSpecial() || XkInteger(right).IsSpecial();
        left = special ? int(XkLogical::Indefinite) : (relation(left, right) ? 1 : 0);
    }
    return 8;
}
} // namespace

template <class T> int32_t IsEqOp(XkFunction::RuntimeContext& context)
{
    return LogicCompare<T>(context, [](auto a, auto b) { return a == b; });
}
template <class T> int32_t IsNeOp(XkFunction::RuntimeContext& context)
{
    return LogicCompare<T>(context, [](auto a, auto b) { return a != b; });
}
template <class T> int32_t IsLtOp(XkFunction::RuntimeContext& context)
{
    return LogicCompare<T>(context, [](auto a, auto b) { return a < b; });
}
template <class T> int32_t IsLtEqOp(XkFunction::RuntimeContext& context)
{
    return LogicCompare<T>(context, [](auto a, auto b) { return a <= b; });
}
template <class T> int32_t IsGtOp(XkFunction::RuntimeContext& context)
{
    return LogicCompare<T>(context, [](auto a, auto b) { return a > b; });
}
template <class T> int32_t IsGtEqOp(XkFunction::RuntimeContext& context)
{
    return LogicCompare<T>(context, [](auto a, auto b) { return a >= b; });
}

template int32_t IsEqOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t IsEqOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t IsNeOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t IsNeOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t IsLtOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t IsLtOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t IsLtEqOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t IsLtEqOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t IsGtOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t IsGtOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t IsGtEqOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t IsGtEqOp<XkInteger>(XkFunction::RuntimeContext&);

int32_t AndLogicalOp(XkFunction::RuntimeContext& context)
{
    const int right = context.integerStack.Pop();
    int& left = context.integerStack.Top();
    left = int(XkLogical::And(left, right));
    return 8;
}

int32_t OrLogicalOp(XkFunction::RuntimeContext& context)
{
    const int right = context.integerStack.Pop();
    int& left = context.integerStack.Top();
    left = int(XkLogical::Or(left, right));
    return 8;
}

int32_t XOrLogicalOp(XkFunction::RuntimeContext& context)
{
    const int right = context.integerStack.Pop();
    int& left = context.integerStack.Top();
    left = int(XkLogical::XOr(left, right));
    return 8;
}

int32_t NotLogicalOp(XkFunction::RuntimeContext& context)
{
    int& x = context.integerStack.Top();
    x = int(XkLogical::Not(x));
    return 8;
}

int32_t IfFalseJumpOp(XkFunction::RuntimeContext& context)
{
    const int condition = context.integerStack.Pop();
    return condition == 1 ? 12 : 12 + context.Operand<int32_t>(8);
}

int32_t JumpOp(XkFunction::RuntimeContext& context)
{
    return 12 + context.Operand<int32_t>(8);
}

// ---------------------------------------------------------------------------
// Compilation
// ---------------------------------------------------------------------------
namespace {
using LogicOperation = int32_t (*)(XkFunction::RuntimeContext&);

XkValue LogicFoldComparison(XkModFun::ComparisonFun::Relation relation, const XkValue& left, const XkValue& right)
{
    switch (relation) {
    case XkModFun::ComparisonFun::Equal:
        return XkValueCompare::IsEqValue(left, right);
    case XkModFun::ComparisonFun::Unequal:
        return XkValueCompare::IsNEqValue(left, right);
    case XkModFun::ComparisonFun::Less:
        return XkValueCompare::IsLtValue(left, right);
    case XkModFun::ComparisonFun::LessOrEqual:
        return XkValueCompare::IsLtEqValue(left, right);
    case XkModFun::ComparisonFun::Greater:
        return XkValueCompare::IsGtValue(left, right);
    case XkModFun::ComparisonFun::GreaterOrEqual:
        break;
    }
    return XkValueCompare::IsGtEqValue(left, right);
}

template <class T> LogicOperation LogicComparisonOp(XkModFun::ComparisonFun::Relation relation)
{
    switch (relation) {
    case XkModFun::ComparisonFun::Equal:
        return IsEqOp<T>;
    case XkModFun::ComparisonFun::Unequal:
        return IsNeOp<T>;
    case XkModFun::ComparisonFun::Less:
        return IsLtOp<T>;
    case XkModFun::ComparisonFun::LessOrEqual:
        return IsLtEqOp<T>;
    case XkModFun::ComparisonFun::Greater:
        return IsGtOp<T>;
    case XkModFun::ComparisonFun::GreaterOrEqual:
        break;
    }
    return IsGtEqOp<T>;
}

XkValue LogicPrototype()
{
    return XkLogicalType::NativeBase()->CreateValue(XkLogical::Indefinite);
}

void LogicVerifyLogical(const XkFunction::Parameter& argument)
{
    const XkType* type = argument->TypeEx();
    if (!type || type->Family() != LogicalFamily)
        ThrowLogicalExpected(argument->Location);
}
} // namespace

XkFunction::Parameter XkModFun::ComparisonFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    const Parameter& left = parameters[0];
    const Parameter& right = parameters[1];
    const XkValue folded = LogicFoldComparison(m_Relation, left->ConstValue, right->ConstValue);
    if (parameters.Constant())
        return FoldedResult(location, folded, parameters);
    if (!folded.IsNull() && folded->Type().Family() == ErrorFamily)
        ThrowTypeMismatch(location);

    const int leftFamily = FamilyOf(left);
    const int rightFamily = FamilyOf(right);
    for (const Parameter& argument : parameters) {
        const int family = FamilyOf(argument);
        if (family != IntegerFamily && family != RealFamily)
            ThrowRealOrIntegerExpected(argument->Location);
    }
    const bool integer = leftFamily == IntegerFamily && rightFamily == IntegerFamily;
    XkPtr<OpCodes> code(new OpCodes);
    AppendOperand(*code, left, !integer);
    AppendOperand(*code, right, !integer);
    *code += integer ? LogicComparisonOp<XkInteger>(m_Relation) : LogicComparisonOp<XkReal>(m_Relation);
    return RuntimeResult(location, LogicPrototype(), code, parameters);
}

XkFunction::Parameter XkModFun::LogicalFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    LogicVerifyLogical(parameters[0]);
    LogicVerifyLogical(parameters[1]);
    if (parameters.Constant()) {
        const XkValue& left = parameters[0]->ConstValue;
        const XkValue& right = parameters[1]->ConstValue;
        const XkValue folded = m_Connective == And ? XkValueCompare::AndValue(left, right)
            : m_Connective == Or                   ? XkValueCompare::OrValue(left, right)
                                                   : XkValueCompare::XOrValue(left, right);
        return FoldedResult(location, folded, parameters);
    }
    XkPtr<OpCodes> code(new OpCodes);
    AppendOperand(*code, parameters[0], false);
    AppendOperand(*code, parameters[1], false);
    *code += m_Connective == And ? AndLogicalOp : m_Connective == Or ? OrLogicalOp : XOrLogicalOp;
    return RuntimeResult(location, LogicPrototype(), code, parameters);
}

XkFunction::Parameter XkModFun::NotFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    const Parameter& operand = parameters[0];
    LogicVerifyLogical(operand);
    if (operand->IsConstant())
        return Parameter(location, XkLogical::Not(int(operand->ConstValue->Logical())));
    XkPtr<OpCodes> code(new OpCodes);
    AppendOperand(*code, operand, false);
    *code += NotLogicalOp;
    return RuntimeResult(location, LogicPrototype(), code, parameters);
}

namespace {
// Both branches as one kind: an integer meets a real as a real; other kinds
// must agree.
bool LogicBranchesAsReal(const XkFunction::Parameter& a, const XkFunction::Parameter& b)
{
    const XkType* first = a->TypeEx();
    const XkType* second = b->TypeEx();
    if (!first || !second)
        ThrowValueExpected(first ? b->Location : a->Location);
    const int f = first->Family();
    const int s = second->Family();
    if (f == s) {
        if (!first->Compatible(*second))
            ThrowTypeMismatch(b->Location);
        return false;
    }
    if ((f == IntegerFamily || f == RealFamily) && (s == IntegerFamily || s == RealFamily))
        return true;
    ThrowTypeMismatch(b->Location);
}
} // namespace

XkFunction::Parameter XkModFun::IfFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    const Parameter& condition = parameters[0];
    LogicVerifyLogical(condition);
    Parameter thenBranch = parameters[1];
    Parameter elseBranch = parameters.size() > 2
        ? parameters[2]
        : Parameter(location, thenBranch->TypeEx() ? thenBranch->TypeEx()->CreateEmptyValue() : XkValue());
    const bool asReal = LogicBranchesAsReal(thenBranch, elseBranch);

    if (condition->IsConstant()) {
        const bool taken = int(condition->ConstValue->Logical()) == 1;
        Parameter chosen = taken ? thenBranch : elseBranch;
        if (asReal && FamilyOf(chosen) == IntegerFamily) {
            if (chosen->IsConstant())
                return Parameter(location, chosen->ConstValue->CastToReal());
            XkPtr<OpCodes> code(new OpCodes);
            AppendOperand(*code, chosen, true);
            return RuntimeResult(
                location, XkRealType::NativeBase()->CreateIndefiniteValue(), code, Parameters { chosen });
        }
        return chosen;
    }

    XkPtr<OpCodes> code(new OpCodes);
    *code += condition->Code();
    OpCodes thenCode;
    AppendOperand(thenCode, thenBranch, asReal);
    OpCodes elseCode;
    AppendOperand(elseCode, elseBranch, asReal);
    *code += IfFalseJumpOp;
    *code += int32_t(thenCode.Size() + 12);
    *code += thenCode;
    *code += JumpOp;
    *code += int32_t(elseCode.Size());
    *code += elseCode;
    const Parameter& typed = (asReal && FamilyOf(thenBranch) == IntegerFamily) ? elseBranch : thenBranch;
    return RuntimeResult(location, typed->ConstValue, code, parameters);
}
