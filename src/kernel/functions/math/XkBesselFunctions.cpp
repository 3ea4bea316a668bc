// The compile steps and operations of the error and Bessel functions.
#include "kernel/functions/math/XkBesselFunctions.h"

#include "foundation/XkException.h"
#include "foundation/XkSpecialFunctions.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"

#include <type_traits>

using namespace XkMathCompile;

namespace {
constexpr int32_t c_BesselEntry = 8;

constexpr int c_ErfId = 260;
constexpr int c_BesselIId = 256;
constexpr int c_BesselJId = 257;
constexpr int c_BesselKId = 258;

// An integer or error argument becomes a real scalar, a real one must be
// without unit; any other kind is "Real or integer expected.".
void BesselRealWithoutUnit(ArithParameter& p)
{
    switch (ArithFamily(p)) {
    case IntegerFamily:
    case ErrorFamily:
        p->PromoteToRealScalar();
        break;
    case RealFamily:
        p->VerifyUnity();
        break;
    default:
        ThrowRealOrIntegerExpected(p->Location);
    }
}

// The order's special code as a real, with x's indefinite winning; false
// for an order that is a number (an infinity included).
bool BesselSpecialOrder(int order, double x, double& result) noexcept
{
    if (order != XkElementCode::Empty && order != XkElementCode::Indefinite)
        return false;
    const bool xIndefinite = XkReal::IsNaN(x) && !XkReal::IsEmptyCoded(x);
    result = xIndefinite ? x : double(XkReal(XkInteger(order)));
    return true;
}
} // namespace

double XkBesselRules::JInteger(int order, double x) noexcept
{
    double special = 0;
    return BesselSpecialOrder(order, x, special) ? special : XkSpecial::BesselJ(double(XkReal(XkInteger(order))), x);
}

double XkBesselRules::YInteger(int order, double x) noexcept
{
    double special = 0;
    return BesselSpecialOrder(order, x, special) ? special : XkSpecial::BesselY(double(XkReal(XkInteger(order))), x);
}

double XkBesselRules::K(int order, double x) noexcept
{
    double special = 0;
    return BesselSpecialOrder(order, x, special) ? special : XkSpecial::BesselK(order, x);
}

XkFunction::Parameter XkModFun::ErrorFunBase::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    for (Parameter& argument : parameters)
        BesselRealWithoutUnit(argument);
    const XkSourceLocation span = ArithSpan(location, parameters.back());
    Parameter& x = parameters[0];
    const double first = double(ArithRealOf(x));
    if (FunctionIdentifier() != c_ErfId)
        return ArithGenerate(span, { &x }, ArithPlainReal(XkSpecial::Erfc(first)), ComplementaryErrorFunctionOp, 0);
    if (parameters.size() == 1)
        return ArithGenerate(span, { &x }, ArithPlainReal(XkSpecial::Erf(first)), ErrorFunctionArg1Op, 0);
    Parameter& b = parameters[1];
    const double difference = XkSpecial::Erf(double(ArithRealOf(b))) - XkSpecial::Erf(first);
    return ArithGenerate(span, { &x, &b }, ArithPlainReal(difference), ErrorFunctionArg2Op, 0);
}

XkFunction::Parameter XkModFun::BesselFunBase::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters.LoadVariables(dims, definition, LoadElement);
    Parameter& x = parameters[0];
    Parameter& n = parameters[1];
    const XkSourceLocation span = ArithSpan(location, n);
    const int id = FunctionIdentifier();
    if (id == c_BesselKId) {
        n->HarmonizeAndVerifyIntegerScalar(definition);
        x->HarmonizeAndVerifyRealUnityScalar(definition);
        const double k = XkBesselRules::K(int(ArithIntegerOf(n)), double(ArithRealOf(x)));
        return ArithGenerate(span, { &x, &n }, ArithPlainReal(k), BesselKOp, 0);
    }
    x->HarmonizeAndVerifyRealUnityScalar(definition);
    if (id == c_BesselIId) {
        n->HarmonizeAndVerifyRealUnityScalar(definition);
        const double i = XkSpecial::BesselI(double(ArithRealOf(n)), double(ArithRealOf(x)));
        return ArithGenerate(span, { &x, &n }, ArithPlainReal(i), BesselIOp, 0);
    }
    const bool j = id == c_BesselJId;
    const double at = double(ArithRealOf(x));
    switch (ArithFamily(n)) {
    case IntegerFamily: {
        const int order = int(ArithIntegerOf(n));
        const double value = j ? XkBesselRules::JInteger(order, at) : XkBesselRules::YInteger(order, at);
        return ArithGenerate(
            span, { &x, &n }, ArithPlainReal(value), j ? BesselJOp<XkInteger> : BesselYOp<XkInteger>, 0);
    }
    case RealFamily: {
        n->VerifyUnity();
        const double order = double(ArithRealOf(n));
        const double value = j ? XkSpecial::BesselJ(order, at) : XkSpecial::BesselY(order, at);
        return ArithGenerate(span, { &x, &n }, ArithPlainReal(value), j ? BesselJOp<XkReal> : BesselYOp<XkReal>, 0);
    }
    default:
        ThrowRealOrIntegerExpected(n->Location);
    }
}

int32_t ErrorFunctionArg1Op(XkFunction::RuntimeContext& context)
{
    double& x = context.realStack.Top();
    x = XkSpecial::Erf(x);
    return c_BesselEntry;
}

int32_t ErrorFunctionArg2Op(XkFunction::RuntimeContext& context)
{
    double* a = context.realStack.PopRight();
    a[0] = XkSpecial::Erf(a[1]) - XkSpecial::Erf(a[0]);
    return c_BesselEntry;
}

int32_t ComplementaryErrorFunctionOp(XkFunction::RuntimeContext& context)
{
    double& x = context.realStack.Top();
    x = XkSpecial::Erfc(x);
    return c_BesselEntry;
}

int32_t BesselIOp(XkFunction::RuntimeContext& context)
{
    double* x = context.realStack.PopRight();
    x[0] = XkSpecial::BesselI(x[1], x[0]);
    return c_BesselEntry;
}

namespace {
// Order pops n (from the real or the integer stack), then x; J or Y by
// the flag.
template <class Order> int32_t BesselJYOp(XkFunction::RuntimeContext& context, bool j)
{
    if constexpr (std::is_same_v<Order, XkReal>) {
        double* x = context.realStack.PopRight();
        x[0] = j ? XkSpecial::BesselJ(x[1], x[0]) : XkSpecial::BesselY(x[1], x[0]);
    } else {
        const int order = context.integerStack.Pop();
        double& x = context.realStack.Top();
        x = j ? XkBesselRules::JInteger(order, x) : XkBesselRules::YInteger(order, x);
    }
    return c_BesselEntry;
}
} // namespace

template <class Order> int32_t BesselJOp(XkFunction::RuntimeContext& context)
{
    return BesselJYOp<Order>(context, true);
}

template <class Order> int32_t BesselYOp(XkFunction::RuntimeContext& context)
{
    return BesselJYOp<Order>(context, false);
}

template int32_t BesselJOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t BesselJOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t BesselYOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t BesselYOp<XkInteger>(XkFunction::RuntimeContext&);

int32_t BesselKOp(XkFunction::RuntimeContext& context)
{
    const int order = context.integerStack.Pop();
    double& x = context.realStack.Top();
    x = XkBesselRules::K(order, x);
    return c_BesselEntry;
}

void XkBesselOpsRegisterEntries()
{
    for (XkFunction::Operation operation : { ErrorFunctionArg1Op, ErrorFunctionArg2Op, ComplementaryErrorFunctionOp,
             BesselIOp, BesselJOp<XkReal>, BesselJOp<XkInteger>, BesselYOp<XkReal>, BesselYOp<XkInteger>, BesselKOp })
        XkFunction::OpCodes::RegisterEntrySize(operation, c_BesselEntry);
}
