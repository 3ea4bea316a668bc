// The compile steps of the elementary functions.
#include "kernel/functions/math/XkElementaryFunctions.h"

#include "foundation/XkException.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"

#include <cmath>

using namespace XkMathCompile;
using XkScalarRules::Elementary;

namespace {
struct ElementaryRow
{
    int id;
    Elementary kind;
    XkFunction::Operation op;
};

constexpr ElementaryRow c_ElementaryRows[] = {
    { 57, Elementary::Exp, ExpOp },
    { 62, Elementary::Ln, LnOp },
    { 64, Elementary::Log10, Log10Op },
    { 67, Elementary::Sqrt, SqrtOp },
    { 74, Elementary::SqrtPi, SqrtPiOp },
    { 75, Elementary::Degrees, DegreesOp },
    { 76, Elementary::Radians, RadiansOp },
    { 77, Elementary::Grad, GradOp },
    { 79, Elementary::Cos, CosOp },
    { 80, Elementary::Sin, SinOp },
    { 81, Elementary::Tan, TanOp },
    { 82, Elementary::SinH, SinHOp },
    { 83, Elementary::TanH, TanHOp },
    { 84, Elementary::CosH, CosHOp },
    { 85, Elementary::ASin, ASinOp },
    { 86, Elementary::ACos, ACosOp },
    { 88, Elementary::ASinH, ASinHOp },
    { 89, Elementary::ACosH, ACosHOp },
    { 90, Elementary::ATanH, ATanHOp },
};

const ElementaryRow& ElementaryRowOf(int id)
{
    for (const ElementaryRow& row : c_ElementaryRows) {
        if (row.id == id)
            return row;
    }
    XK_INVALID_CASE(QStringLiteral("MathXFunBase"));
}

} // namespace

XkFunction::Operation XkModFun::MathXFunBase::Op() const
{
    return ElementaryRowOf(FunctionIdentifier()).op;
}

XkReal XkModFun::MathXFunBase::Eval(const XkReal& x) const
{
    return XkScalarRules::Elementary1(Kind(), double(x));
}

XkScalarRules::Elementary XkModFun::MathXFunBase::Kind() const
{
    return ElementaryRowOf(FunctionIdentifier()).kind;
}

XkFunction::Parameter XkModFun::MathXFunBase::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    Parameter& operand = parameters[0];
    operand->HarmonizeAndVerifyRealUnityScalar(definition);
    return ArithGenerate(
        ArithSpan(location, operand), { &operand }, ArithPlainReal(double(Eval(ArithRealOf(operand)))), Op(), 0);
}

XkFunction::Parameter XkModFun::SqrtFunBase::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    Parameter& operand = parameters[0];
    operand->HarmonizeAndVerifyRealScalar(definition);
    operand->VerifySquareUnit();
    XkConstPtr<XkType> type(operand->TypeEx());
    const XkUnit unit = type->Unit();
    if (!unit.IsNull() && !unit.IsSame(XkUnit::DefaultUnit()) && !unit.IsNormalTermlessIdentity())
        type = XkRealType::Create(
            unit ^ 0.5, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    return ArithGenerate(ArithSpan(location, operand), { &operand },
        ArithRealResult(*type, Eval(ArithRealOf(operand))), Op(), 0);
}

XkFunction::Parameter XkModFun::ATanFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    Parameter& y = parameters[0];
    ArithPromoteToReal(y);
    if (parameters.size() == 1) {
        const double angle = XkScalarRules::Elementary1(Elementary::ATan, double(ArithRealOf(y)));
        return ArithGenerate(ArithSpan(location, y), { &y }, ArithPlainReal(angle), ATanOp, 0);
    }
    Parameter& x = parameters[1];
    ArithPromoteToReal(x);
    y->VerifyNormalUnit();
    x->HarmonizeAndVerifyCompatible(definition, *y->TypeEx(), false, false, false);
    const double angle = XkScalarRules::ATan2(double(ArithRealOf(y)), double(ArithRealOf(x)));
    return ArithGenerate(ArithSpan(location, x), { &y, &x }, ArithPlainReal(angle), ATan2Op, 0);
}

XkFunction::Parameter XkModFun::LogFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    for (Parameter& argument : parameters) {
        ArithPromoteToReal(argument);
        argument->HarmonizeAndVerifyCompatible(definition, *XkRealType::NativeBase(), false, false, false);
    }
    Parameter& x = parameters[0];
    const double value = double(ArithRealOf(x));
    const XkSourceLocation span = ArithSpan(location, parameters.back());
    if (parameters.size() == 1) {
        // The run-time rule: the base-10 logarithm itself, not ln x / ln 10.
        const double result = XkScalarRules::Elementary1(Elementary::Log10, value);
        return ArithGenerate(span, { &x }, ArithPlainReal(result), Log10Op, 0);
    }
    Parameter& base = parameters[1];
    const double lnBase = XkScalarRules::Elementary1(Elementary::Ln, double(ArithRealOf(base)));
    const XkValue result = ArithPlainReal(XkScalarRules::LogOfBase(value, lnBase));
    if (!base->IsConstant())
        return ArithGenerate(span, { &x, &base }, result, LogBaseOp, 0);
    if (x->IsConstant())
        return Parameter(span, result);
    // Only the value's code runs: ln b is computed here, once.
    Parameter node = ArithEmit(span, { &x }, result, LogConstBaseOp, 0, [lnBase](ArithCodes& code) { code += lnBase; });
    node->PropertyBits |= base->PropertyBits;
    node->SourceChunks.unite(base->SourceChunks);
    return node;
}
