// The element rules and run-time operations of the scalar number functions.
#include "kernel/functions/math/XkScalarOps.h"

#include "foundation/XkSpecialFunctions.h"
#include "kernel/types/XkFactorial.h"

#include <cmath>

XkInteger XkScalarRules::Sign(XkInteger x) noexcept
{
    const qint32 code = qint32(x);
    if (code <= XkElementCode::Empty || code == XkElementCode::Indefinite)
        return x;
    return code < 0 ? -1 : code > 0 ? 1 : 0;
}

double XkScalarRules::Sign(double x) noexcept
{
    if (XkReal::IsNaN(x))
        return x;
    return x < 0 ? -1.0 : x > 0 ? 1.0 : 0.0;
}

XkInteger XkScalarRules::Abs(XkInteger x) noexcept
{
    const qint32 code = qint32(x);
    if (code == XkElementCode::MinusInfinity)
        return XkElementCode::PlusInfinity;
    if (XkElementCode::IsSpecial(code) || code >= 0)
        return x;
    return -code;
}

double XkScalarRules::Abs(double x) noexcept
{
    return x < 0 ? -x : x;
}

XkInteger XkScalarRules::Even(XkInteger x) noexcept
{
    const qint32 code = qint32(x);
    if (code % 2 == 0)
        return x;
    if (code >= 0 && code < XkElementCode::PlusInfinity)
        return code + 1;
    if (code < 0 && code > XkElementCode::MinusInfinity)
        return code - 1;
    return x;
}

XkInteger XkScalarRules::Odd(XkInteger x) noexcept
{
    const qint32 code = qint32(x);
    if (code % 2 != 0)
        return x;
    if (code >= 0 && code < XkElementCode::PlusInfinity)
        return code + 1;
    if (code < 0 && code > XkElementCode::MinusInfinity)
        return code - 1;
    return x;
}

namespace {
// Away from zero; a NaN stays itself.
double ScalarAwayFromZero(double h)
{
    return h >= 0 ? std::ceil(h) : std::floor(h);
}
} // namespace

double XkScalarRules::Even(double x) noexcept
{
    return 2 * ScalarAwayFromZero(x * 0.5);
}

double XkScalarRules::Odd(double x) noexcept
{
    const double b = x >= 0 ? 1.0 : x < 0 ? -1.0 : x;
    return 2 * ScalarAwayFromZero((x + b) * 0.5) - b;
}

XkLogical XkScalarRules::IsEven(XkInteger x) noexcept
{
    const qint32 code = qint32(x);
    if (code == XkElementCode::Empty)
        return XkLogical::Empty;
    if (XkElementCode::IsSpecial(code))
        return XkLogical::Indefinite;
    return code % 2 == 0 ? XkLogical::True : XkLogical::False;
}

XkLogical XkScalarRules::IsEven(double x) noexcept
{
    if (!std::isfinite(x))
        return XkReal::IsEmptyCoded(x) ? XkLogical::Empty : XkLogical::Indefinite;
    const double f = std::fmod(x, 2.0);
    if (std::fabs(f) == 1.0)
        return XkLogical::False;
    return f == 0 ? XkLogical::True : XkLogical::Indefinite;
}

namespace {
template <class T, T (*Rule)(T) noexcept> int32_t ScalarInPlace(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, double>) {
        double& x = context.realStack.Top();
        x = Rule(x);
    } else {
        int& x = context.integerStack.Top();
        x = qint32(Rule(XkInteger(x)));
    }
    return 8;
}

template <class T> int32_t ScalarIsEven(XkFunction::RuntimeContext& context, bool negate)
{
    XkLogical result;
    if constexpr (std::is_same_v<T, double>)
        result = XkScalarRules::IsEven(context.realStack.Pop());
    else
        result = XkScalarRules::IsEven(XkInteger(context.integerStack.Pop()));
    context.integerStack.Push(int(negate ? XkLogical::Not(int(result)) : result));
    return 8;
}

template <XkReal (XkInteger::*Rule)() const noexcept> int32_t ScalarFactorial(XkFunction::RuntimeContext& context)
{
    const XkInteger n(context.integerStack.Pop());
    context.realStack.Push(double((n.*Rule)()));
    return 8;
}

template <XkReal (*Rule)(const XkInteger&, const XkInteger&) noexcept>
int32_t ScalarCombination(XkFunction::RuntimeContext& context)
{
    const XkInteger k(context.integerStack.Pop());
    const XkInteger n(context.integerStack.Pop());
    context.realStack.Push(double(Rule(n, k)));
    return 8;
}
} // namespace

int32_t SignIntOp(XkFunction::RuntimeContext& context)
{
    return ScalarInPlace<XkInteger, XkScalarRules::Sign>(context);
}

int32_t SignRealOp(XkFunction::RuntimeContext& context)
{
    return ScalarInPlace<double, XkScalarRules::Sign>(context);
}

int32_t AbsIntOp(XkFunction::RuntimeContext& context)
{
    return ScalarInPlace<XkInteger, XkScalarRules::Abs>(context);
}

int32_t AbsRealOp(XkFunction::RuntimeContext& context)
{
    return ScalarInPlace<double, XkScalarRules::Abs>(context);
}

int32_t AbsMixedOp(XkFunction::RuntimeContext& context)
{
    const XkValue value = context.PopValue();
    context.PushValue(value.IsNull() ? value : value->Abs());
    return 8;
}

int32_t EvenIntOp(XkFunction::RuntimeContext& context)
{
    return ScalarInPlace<XkInteger, XkScalarRules::Even>(context);
}

int32_t OddIntOp(XkFunction::RuntimeContext& context)
{
    return ScalarInPlace<XkInteger, XkScalarRules::Odd>(context);
}

int32_t EvenRealOp(XkFunction::RuntimeContext& context)
{
    return ScalarInPlace<double, XkScalarRules::Even>(context);
}

int32_t OddRealOp(XkFunction::RuntimeContext& context)
{
    return ScalarInPlace<double, XkScalarRules::Odd>(context);
}

int32_t IsEvenIntOp(XkFunction::RuntimeContext& context)
{
    return ScalarIsEven<XkInteger>(context, false);
}

int32_t IsOddIntOp(XkFunction::RuntimeContext& context)
{
    return ScalarIsEven<XkInteger>(context, true);
}

int32_t IsEvenRealOp(XkFunction::RuntimeContext& context)
{
    return ScalarIsEven<double>(context, false);
}

int32_t IsOddRealOp(XkFunction::RuntimeContext& context)
{
    return ScalarIsEven<double>(context, true);
}

int32_t FactorialOp(XkFunction::RuntimeContext& context)
{
    return ScalarFactorial<&XkInteger::Factorial>(context);
}

int32_t FactorialDoubleOp(XkFunction::RuntimeContext& context)
{
    return ScalarFactorial<&XkInteger::FactorialDouble>(context);
}

int32_t GammaOp(XkFunction::RuntimeContext& context)
{
    return ScalarInPlace<double, XkSpecial::Gamma>(context);
}

int32_t LogGammaOp(XkFunction::RuntimeContext& context)
{
    return ScalarInPlace<double, XkSpecial::LogGamma>(context);
}

int32_t CombinOp(XkFunction::RuntimeContext& context)
{
    return ScalarCombination<Combin>(context);
}

int32_t PermutOp(XkFunction::RuntimeContext& context)
{
    return ScalarCombination<Permut>(context);
}
