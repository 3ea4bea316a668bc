// The compile steps of the number-system texts, gcd, lcm and multinomial.
#include "kernel/functions/math/XkNumberSystemFunctions.h"

#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"

#include <QVector>

using namespace XkMathCompile;

namespace {
// Every argument an integer: a mixed one is "Real or integer expected.",
// any other "Integer expected.".
void NumberSystemVerifyIntegers(const XkFunction::Parameters& parameters)
{
    for (const ArithParameter& p : parameters) {
        const int family = ArithFamily(p);
        if (family == MixedFamily)
            ThrowRealOrIntegerExpected(p->Location);
        if (family != IntegerFamily)
            ThrowIntegerExpected(p->Location);
    }
}
} // namespace

XkFunction::Parameter XkModFun::RomanBinOctHexFunBase::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    Parameter& value = parameters[0];
    const XkSourceLocation span = ArithSpan(location, parameters.back());
    if (parameters.size() == 1 && ArithFamily(value) == StringFamily)
        return ArithGenerate(span, { &value }, ArithPlainInteger(Eval(ArithTextOf(value))), TextOp(), 0);
    NumberSystemVerifyIntegers(parameters);
    // Without places the operation reads a literal 0.
    Parameter places = parameters.size() > 1 ? parameters[1] : Parameter(span, XkInteger(0));
    return ArithGenerate(span, { &value, &places },
        ArithPlainText(Eval(ArithIntegerOf(value), ArithIntegerOf(places))), IntOp(), 0);
}

XkInteger XkModFun::GcdLcmFunBase::Eval(const Parameters& parameters) const
{
    XkInteger result = ArithIntegerOf(parameters[0]);
    for (int k = 1; k < parameters.size(); ++k)
        result = Pairwise(result, ArithIntegerOf(parameters[k]));
    return result;
}

XkFunction::Parameter XkModFun::GcdLcmFunBase::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    NumberSystemVerifyIntegers(parameters);
    return ArithGenerateCounted(
        ArithSpan(location, parameters.back()), parameters, ArithPlainInteger(Eval(parameters)), Op());
}

XkFunction::Parameter XkModFun::MultinomialFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    NumberSystemVerifyIntegers(parameters);
    QVector<int> values;
    for (const Parameter& p : parameters)
        values.append(int(ArithIntegerOf(p)));
    const double result = XkScalarRules::Multinomial(values.constData(), int(values.size()));
    return ArithGenerateCounted(ArithSpan(location, parameters.back()), parameters, ArithPlainReal(result), MultinomialOp);
}
