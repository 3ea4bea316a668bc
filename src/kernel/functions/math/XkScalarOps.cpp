// The element rules and run-time operations of the scalar number functions.
#include "kernel/functions/math/XkScalarOps.h"

#include "foundation/XkSpecialFunctions.h"
#include "kernel/types/XkFactorial.h"
#include "kernel/units/XkTime.h"

#include <cmath>
#include <limits>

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

// ---- Rounding --------------------------------------------------------------------------------
namespace {
using XkScalarRules::Rounding;

// Fold, ceil and the rounding functions forgive a scaled quotient this much.
constexpr double c_ScalarRoundingTolerance = 1e-6;

double ScalarHalfAway(double q)
{
    return q >= 0 ? std::floor(q + 0.5) : std::ceil(q - 0.5);
}

// The part after truncation toward zero; none of an infinity.
double ScalarFraction(double q)
{
    return std::isinf(q) ? 0.0 : q - std::trunc(q);
}
} // namespace

double XkScalarRules::Rounded(Rounding kind, double x) noexcept
{
    if (XkReal::IsNaN(x))
        return x;
    switch (kind) {
    case Rounding::Ceil:
        return std::ceil(x);
    case Rounding::Floor:
        return std::floor(x);
    case Rounding::Round:
        return ScalarHalfAway(x);
    case Rounding::RoundUp:
        return XkReal::NativeApproxRoundUp(x, 1.0);
    case Rounding::RoundDown:
        return XkReal::NativeApproxRoundDown(x, 1.0);
    case Rounding::Frac:
        break;
    }
    return ScalarFraction(x);
}

double XkScalarRules::Rounded(Rounding kind, double x, double s) noexcept
{
    if (s == 0)
        return kind == Rounding::Frac ? 0.0 : x;
    if (XkReal::IsNaN(x))
        return x;
    if (XkReal::IsNaN(s))
        return s;
    const double q = x / s;
    switch (kind) {
    case Rounding::Ceil:
        return std::ceil(q - c_ScalarRoundingTolerance) * s;
    case Rounding::Floor:
        return std::floor(q + c_ScalarRoundingTolerance) * s;
    case Rounding::Round:
        return ScalarHalfAway(q) * s;
    case Rounding::RoundUp:
        return XkReal::NativeApproxRoundUp(x, s);
    case Rounding::RoundDown:
        return XkReal::NativeApproxRoundDown(x, s);
    case Rounding::Frac:
        break;
    }
    return ScalarFraction(q) * s;
}

double XkScalarRules::Rounded(Rounding kind, double x, double s, double o) noexcept
{
    XkReal distance(x);
    distance -= XkReal(o);
    XkReal result(Rounded(kind, double(distance), s));
    if (kind != Rounding::Frac)
        result += XkReal(o);
    return double(result);
}

double XkScalarRules::RoundedTime(Rounding kind, double t, double months) noexcept
{
    const XkTime time(t);
    const XkMonthSpan span(months);
    switch (kind) {
    case Rounding::Ceil:
    case Rounding::RoundUp:
        return time.Ceil(span).Value();
    case Rounding::Floor:
    case Rounding::RoundDown:
        return time.Floor(span).Value();
    case Rounding::Round:
        return time.Round(span).Value();
    case Rounding::Frac:
        break;
    }
    return XkReal::NativeIndefinite;
}

double XkScalarRules::FracTime(double t, double months, double o) noexcept
{
    return XkTime(t).Frac(XkMonthSpan(months), XkTime(o)).Value();
}

namespace {
template <Rounding Kind> int32_t ScalarRoundX(XkFunction::RuntimeContext& context)
{
    double& x = context.realStack.Top();
    x = XkScalarRules::Rounded(Kind, x);
    return XkScalarEntry::c_Plain;
}

template <Rounding Kind> int32_t ScalarRoundXS(XkFunction::RuntimeContext& context)
{
    double* x = context.realStack.PopRight();
    x[0] = XkScalarRules::Rounded(Kind, x[0], x[1]);
    return XkScalarEntry::c_Plain;
}

template <Rounding Kind> int32_t ScalarRoundXSO(XkFunction::RuntimeContext& context)
{
    double* x = context.realStack.PopBlock(3);
    context.realStack.Push(XkScalarRules::Rounded(Kind, x[0], x[1], x[2]));
    return XkScalarEntry::c_Plain;
}

template <Rounding Kind> int32_t ScalarRoundTime(XkFunction::RuntimeContext& context)
{
    double* t = context.realStack.PopRight();
    t[0] = XkScalarRules::RoundedTime(Kind, t[0], t[1]);
    return XkScalarEntry::c_Plain;
}
} // namespace

int32_t CeilXOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundX<Rounding::Ceil>(context);
}
int32_t CeilXSOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXS<Rounding::Ceil>(context);
}
int32_t CeilXSOOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXSO<Rounding::Ceil>(context);
}
int32_t FloorXOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundX<Rounding::Floor>(context);
}
int32_t FloorXSOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXS<Rounding::Floor>(context);
}
int32_t FloorXSOOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXSO<Rounding::Floor>(context);
}
int32_t RoundXOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundX<Rounding::Round>(context);
}
int32_t RoundXSOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXS<Rounding::Round>(context);
}
int32_t RoundXSOOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXSO<Rounding::Round>(context);
}
int32_t RoundUpXOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundX<Rounding::RoundUp>(context);
}
int32_t RoundUpXSOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXS<Rounding::RoundUp>(context);
}
int32_t RoundUpXSOOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXSO<Rounding::RoundUp>(context);
}
int32_t RoundDownXOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundX<Rounding::RoundDown>(context);
}
int32_t RoundDownXSOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXS<Rounding::RoundDown>(context);
}
int32_t RoundDownXSOOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXSO<Rounding::RoundDown>(context);
}
int32_t FracXOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundX<Rounding::Frac>(context);
}
int32_t FracXSOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXS<Rounding::Frac>(context);
}
int32_t FracXSOOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundXSO<Rounding::Frac>(context);
}
int32_t CeilTimeXSOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundTime<Rounding::Ceil>(context);
}
int32_t FloorTimeXSOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundTime<Rounding::Floor>(context);
}
int32_t RoundTimeXSOp(XkFunction::RuntimeContext& context)
{
    return ScalarRoundTime<Rounding::Round>(context);
}
int32_t FracTimeXSOOp(XkFunction::RuntimeContext& context)
{
    double* t = context.realStack.PopBlock(3);
    context.realStack.Push(XkScalarRules::FracTime(t[0], t[1], t[2]));
    return XkScalarEntry::c_Plain;
}

// ---- Elementary functions ----------------------------------------------------------------
double XkScalarRules::Elementary1(Elementary kind, double x) noexcept
{
    using XkSpecial::Checked;
    switch (kind) {
    case Elementary::Exp:
        return Checked(x, std::exp(x));
    case Elementary::Ln:
        return Checked(x, std::log(x));
    case Elementary::Log10:
        return Checked(x, std::log10(x));
    case Elementary::Sqrt:
        return Checked(x, std::sqrt(x));
    case Elementary::SqrtPi: {
        const double root = Elementary1(Elementary::Sqrt, x);
        if (XkReal::IsEmptyCoded(root))
            return XkReal::NativeEmpty;
        return XkReal::IsNaN(root) ? root : root * double(XkReal::Pi);
    }
    case Elementary::Degrees:
    case Elementary::Grad:
        if (XkReal::IsEmptyCoded(x))
            return XkReal::NativeEmpty;
        if (XkReal::IsNaN(x))
            return x;
        return x * double(kind == Elementary::Degrees ? XkReal::DegreesPerRadian : XkReal::GradPerRadian);
    case Elementary::Radians:
        return XkReal::IsNaN(x) ? x : x / double(XkReal::DegreesPerRadian);
    case Elementary::Sin:
        return Checked(x, std::sin(x));
    case Elementary::Cos:
        return Checked(x, std::cos(x));
    case Elementary::Tan:
        return Checked(x, std::tan(x));
    case Elementary::ASin:
        return Checked(x, std::asin(x));
    case Elementary::ACos:
        return Checked(x, std::acos(x));
    case Elementary::ATan:
        return Checked(x, std::atan(x));
    case Elementary::SinH:
        return Checked(x, std::sinh(x));
    case Elementary::CosH:
        return Checked(x, std::cosh(x));
    case Elementary::TanH:
        return Checked(x, std::tanh(x));
    // The library's inverse hyperbolic functions are exact where the
    // logarithmic formulas cancel (asinh of a large negative number); only
    // an empty argument takes the formulas' reading.
    case Elementary::ASinH:
        return XkReal::IsEmptyCoded(x) ? 0.0 : Checked(x, std::asinh(x));
    case Elementary::ACosH:
        return XkReal::IsEmptyCoded(x) ? XkReal::NativeIndefinite : Checked(x, std::acosh(x));
    case Elementary::ATanH:
        break;
    }
    return XkReal::IsEmptyCoded(x) ? 0.0 : Checked(x, std::atanh(x));
}

double XkScalarRules::ATan2(double y, double x) noexcept
{
    if (XkReal::IsNaN(y))
        return y;
    if (XkReal::IsNaN(x))
        return x;
    return std::atan2(y, x);
}

double XkScalarRules::LogOfBase(double x, double lnBase) noexcept
{
    return double(XkReal::DivZ(Elementary1(Elementary::Ln, x), lnBase, XkReal::Default, 0.0));
}

namespace {
using XkScalarRules::Elementary;

template <Elementary Kind> int32_t ScalarElementary(XkFunction::RuntimeContext& context)
{
    double& x = context.realStack.Top();
    x = XkScalarRules::Elementary1(Kind, x);
    return XkScalarEntry::c_Plain;
}
} // namespace

int32_t ExpOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::Exp>(context);
}
int32_t LnOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::Ln>(context);
}
int32_t Log10Op(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::Log10>(context);
}
int32_t SqrtOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::Sqrt>(context);
}
int32_t SqrtPiOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::SqrtPi>(context);
}
int32_t DegreesOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::Degrees>(context);
}
int32_t GradOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::Grad>(context);
}
int32_t RadiansOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::Radians>(context);
}
int32_t SinOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::Sin>(context);
}
int32_t CosOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::Cos>(context);
}
int32_t TanOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::Tan>(context);
}
int32_t ASinOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::ASin>(context);
}
int32_t ACosOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::ACos>(context);
}
int32_t ATanOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::ATan>(context);
}
int32_t SinHOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::SinH>(context);
}
int32_t CosHOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::CosH>(context);
}
int32_t TanHOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::TanH>(context);
}
int32_t ASinHOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::ASinH>(context);
}
int32_t ACosHOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::ACosH>(context);
}
int32_t ATanHOp(XkFunction::RuntimeContext& context)
{
    return ScalarElementary<Elementary::ATanH>(context);
}

int32_t ATan2Op(XkFunction::RuntimeContext& context)
{
    double* y = context.realStack.PopRight();
    y[0] = XkScalarRules::ATan2(y[0], y[1]);
    return XkScalarEntry::c_Plain;
}

int32_t LogBaseOp(XkFunction::RuntimeContext& context)
{
    double* x = context.realStack.PopRight();
    x[0] = XkScalarRules::LogOfBase(x[0], XkScalarRules::Elementary1(Elementary::Ln, x[1]));
    return XkScalarEntry::c_Plain;
}

int32_t LogConstBaseOp(XkFunction::RuntimeContext& context)
{
    double& x = context.realStack.Top();
    x = XkScalarRules::LogOfBase(x, context.Operand<double>(8));
    return XkScalarEntry::c_InlineReal;
}

// ---- Number systems ------------------------------------------------------------------------
namespace {
constexpr char c_ScalarDigits[] = "0123456789ABCDEF";

// The value of one digit of the base; -1 for a character that is none.
int ScalarDigitValue(QChar c, int base)
{
    const int value = base == 16 ? XkScalarRules::HexDigVal(c) : c.digitValue();
    return value < base ? value : -1;
}
} // namespace

int XkScalarRules::HexDigVal(QChar c) noexcept
{
    const int value = c.digitValue();
    if (value >= 0)
        return value;
    const char16_t u = c.toUpper().unicode();
    return u >= u'A' && u <= u'F' ? 10 + (u - u'A') : -1;
}

XkInteger XkScalarRules::FromDigits(const QString& text, int bitsPerDigit) noexcept
{
    if (text.isEmpty() || text.front().isNull())
        return XkInteger::Empty;
    const int base = 1 << bitsPerDigit;
    const int first = ScalarDigitValue(text.front(), base);
    if (first < 0)
        return XkInteger::Indefinite;
    // Two's complement as wide as the text: a set top bit of the first
    // digit extends as ones. Once outside 32 bits the number stays outside.
    qint64 value = (first & (base >> 1)) ? -1 : 0;
    for (const QChar c : text) {
        if (c.isNull())
            break;
        const int digit = ScalarDigitValue(c, base);
        if (digit < 0)
            return XkInteger::Indefinite;
        value = value * base + digit;
        if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
            return XkInteger::Indefinite;
    }
    if (value >= XkElementCode::PlusInfinity)
        return XkInteger::PlusInfinity;
    if (value <= XkElementCode::MinusInfinity)
        return XkInteger::MinusInfinity;
    return XkInteger(value);
}

QString XkScalarRules::ToDigits(XkInteger value, XkInteger places, int bitsPerDigit, int maxPlaces)
{
    const int a0 = int(value);
    const int p = int(places);
    if (value.IsSpecial())
        return (a0 == XkElementCode::Empty || p == XkElementCode::Empty) ? QString() : QStringLiteral("?");
    int n = 0;
    if (p != XkElementCode::Empty) {
        if (places.IsSpecial() || p < 0 || p > maxPlaces)
            return QStringLiteral("?");
        n = p;
    }
    const int base = 1 << bitsPerDigit;
    const int half = base >> 1;
    int a = a0;
    if ((a == 0 || a == -1) && n == 0)
        return QString();
    QString text;
    int digit = 0;
    for (;;) {
        digit = a & (base - 1);
        text.prepend(QLatin1Char(c_ScalarDigits[digit]));
        if (n <= 1 && (a0 >= 0 ? a < base : a >= -base))
            break;
        --n;
        a >>= bitsPerDigit; // arithmetic: a negative number keeps its sign
    }
    // The first digit shows the sign.
    if (a0 >= 0 && (digit & half))
        text.prepend(QLatin1Char('0'));
    else if (a0 < 0 && !(digit & half))
        text.prepend(QLatin1Char(c_ScalarDigits[base - 1]));
    return text;
}

XkInteger XkScalarRules::Gcd(XkInteger a, XkInteger b) noexcept
{
    if (a.IsSpecial() || b.IsSpecial())
        return (int(a) == XkElementCode::Empty || int(b) == XkElementCode::Empty) ? XkInteger::Empty
                                                                                   : XkInteger::Indefinite;
    int x = int(a);
    int y = int(b);
    if (x < 0 || y < 0)
        return XkInteger::Indefinite;
    while (y != 0) {
        const int r = x % y;
        x = y;
        y = r;
    }
    return x;
}

XkInteger XkScalarRules::Lcm(XkInteger a, XkInteger b) noexcept
{
    if (a.IsSpecial() || b.IsSpecial())
        return Gcd(a, b);
    if (int(a) <= 0 || int(b) <= 0)
        return XkInteger::Indefinite;
    // a / gcd * b in 64 bits cannot overflow; beyond the finite range it is
    // plus infinity.
    const qint64 multiple = qint64(int(a)) / int(Gcd(a, b)) * int(b);
    return multiple > XkElementCode::Maximum ? XkInteger::PlusInfinity : XkInteger(multiple);
}

double XkScalarRules::Multinomial(const int* arguments, int count) noexcept
{
    if (count <= 0)
        return XkReal::NativeEmpty;
    XkInteger sum(arguments[0]);
    double product = double(sum.Factorial());
    for (int k = 1; k < count; ++k) {
        const XkInteger term(arguments[k]);
        sum = XkInteger::Add(int(sum), int(term));
        const double factorial = double(term.Factorial());
        if (XkReal::IsEmptyCoded(product) || XkReal::IsEmptyCoded(factorial))
            product = XkReal::NativeEmpty;
        else
            product *= factorial;
    }
    return double(XkReal::DivZ(sum.Factorial(), product, XkReal::Default, 0.0));
}

namespace {
template <int BitsPerDigit, int MaxPlaces> int32_t ScalarToDigits(XkFunction::RuntimeContext& context)
{
    int* value = context.integerStack.PopBlock(2);
    context.PushText(XkScalarRules::ToDigits(value[0], value[1], BitsPerDigit, MaxPlaces));
    return XkScalarEntry::c_Plain;
}

template <int BitsPerDigit> int32_t ScalarFromDigits(XkFunction::RuntimeContext& context)
{
    context.integerStack.Push(int(XkScalarRules::FromDigits(context.PopString(), BitsPerDigit)));
    return XkScalarEntry::c_Plain;
}

template <XkInteger (*Rule)(XkInteger, XkInteger) noexcept>
int32_t ScalarPairwise(XkFunction::RuntimeContext& context)
{
    const int count = static_cast<unsigned char>(context.code[8]);
    const int* arguments = context.integerStack.PopBlock(count);
    XkInteger result = count > 0 ? XkInteger(arguments[0]) : XkInteger::Empty;
    for (int k = 1; k < count; ++k)
        result = Rule(result, arguments[k]);
    context.integerStack.Push(int(result));
    return XkScalarEntry::c_Counted;
}
} // namespace

int32_t RomanOp(XkFunction::RuntimeContext& context)
{
    // The places play no part.
    const int* value = context.integerStack.PopBlock(2);
    context.PushText(XkInteger(value[0]).Roman());
    return XkScalarEntry::c_Plain;
}
int32_t BinOp(XkFunction::RuntimeContext& context)
{
    return ScalarToDigits<1, 32>(context);
}
int32_t OctOp(XkFunction::RuntimeContext& context)
{
    return ScalarToDigits<3, 11>(context);
}
int32_t HexOp(XkFunction::RuntimeContext& context)
{
    return ScalarToDigits<4, 11>(context);
}
int32_t FromRomanOp(XkFunction::RuntimeContext& context)
{
    context.integerStack.Push(int(XkInteger::Roman(context.PopString())));
    return XkScalarEntry::c_Plain;
}
int32_t FromBinOp(XkFunction::RuntimeContext& context)
{
    return ScalarFromDigits<1>(context);
}
int32_t FromOctOp(XkFunction::RuntimeContext& context)
{
    return ScalarFromDigits<3>(context);
}
int32_t FromHexOp(XkFunction::RuntimeContext& context)
{
    return ScalarFromDigits<4>(context);
}
int32_t GcdOp(XkFunction::RuntimeContext& context)
{
    return ScalarPairwise<XkScalarRules::Gcd>(context);
}
int32_t LcmOp(XkFunction::RuntimeContext& context)
{
    return ScalarPairwise<XkScalarRules::Lcm>(context);
}
int32_t MultinomialOp(XkFunction::RuntimeContext& context)
{
    const int count = static_cast<unsigned char>(context.code[8]);
    const int* arguments = context.integerStack.PopBlock(count);
    context.realStack.Push(XkScalarRules::Multinomial(arguments, count));
    return XkScalarEntry::c_Counted;
}

void XkScalarOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    for (XkFunction::Operation operation : { SignIntOp, SignRealOp, AbsIntOp, AbsRealOp, AbsMixedOp, EvenIntOp,
             OddIntOp, EvenRealOp, OddRealOp, IsEvenIntOp, IsOddIntOp, IsEvenRealOp, IsOddRealOp, FactorialOp,
             FactorialDoubleOp, GammaOp, LogGammaOp, CombinOp, PermutOp, CeilXOp, CeilXSOp, CeilXSOOp, FloorXOp,
             FloorXSOp, FloorXSOOp, RoundXOp, RoundXSOp, RoundXSOOp, RoundUpXOp, RoundUpXSOp, RoundUpXSOOp,
             RoundDownXOp, RoundDownXSOp, RoundDownXSOOp, FracXOp, FracXSOp, FracXSOOp, CeilTimeXSOp, FloorTimeXSOp,
             RoundTimeXSOp, FracTimeXSOOp, ExpOp, LnOp, Log10Op, SqrtOp, SqrtPiOp, DegreesOp, GradOp, RadiansOp, SinOp,
             CosOp, TanOp, ASinOp, ACosOp, ATanOp, SinHOp, CosHOp, TanHOp, ASinHOp, ACosHOp, ATanHOp, ATan2Op,
             LogBaseOp, RomanOp, BinOp, OctOp, HexOp, FromRomanOp, FromBinOp, FromOctOp, FromHexOp })
        Code::RegisterEntrySize(operation, XkScalarEntry::c_Plain);
    Code::RegisterEntrySize(LogConstBaseOp, XkScalarEntry::c_InlineReal);
    for (XkFunction::Operation operation : { GcdOp, LcmOp, MultinomialOp })
        Code::RegisterEntrySize(operation, XkScalarEntry::c_Counted);
}
