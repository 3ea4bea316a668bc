// Step, ramp and pulse at run time.
#include "kernel/functions/dynamic/XkTimePatternOps.h"

#include "kernel/functions/registry/XkElementStack.h"
#include "kernel/types/XkType.h"

#include <QString>
#include <cmath>
#include <type_traits>

namespace XkTimePattern {

namespace {

using Context = XkFunction::RuntimeContext;

// A real product in which an empty factor gives empty.
double TimePatternProduct(double a, double b)
{
    if (XkReal::IsEmptyCoded(a) || XkReal::IsEmptyCoded(b))
        return XkReal::NativeEmpty;
    const double product = a * b;
    return XkReal::IsNaN(product) && !XkReal::IsNaN(a) && !XkReal::IsNaN(b) ? XkReal::NativeIndefinite : product;
}

// A height or slope times zero: a signed zero for a finite number, indefinite
// for an infinite one; empty and indefinite stay as they are.
double TimesZero(double x)
{
    if (XkReal::IsNaN(x))
        return XkReal::IsEmptyCoded(x) ? XkReal::NativeEmpty : x;
    return TimePatternProduct(x, 0.0);
}
int32_t TimesZero(int32_t x)
{
    return XkInteger::Mul(x, 0);
}

// ---- Time axes ---------------------------------------------------------------------------
template <class A> struct Axis;

// Integer time. The pulses also read a list axis through it, the current
// time then being the ordinal of the current list element.
template <> struct Axis<XkInteger>
{
    using Point = int32_t;
    static Point Pop(Context& context) { return context.integerStack.Pop(); }
    static Point Now(const Context& context)
    {
        if (!context.timeValue)
            return XkElementCode::Empty;
        if (context.timeValue->Type().Family() == EnumerationFamily)
            return int32_t(context.timeValue->Enumeration());
        return int32_t(context.timeValue->Integer());
    }
    static int32_t Before(const Context& context, Point x) { return XkInteger::HardIsLt(Now(context), x); }
    // The current time is at or after the stop.
    static int32_t Stopped(const Context& context, Point stop) { return XkInteger::HardIsLtEq(stop, Now(context)); }
    static double RealDifference(Point a, Point b) { return XkReal(XkInteger::Sub(a, b)); }
    static int32_t IntegerDifference(Point a, Point b) { return XkInteger::Sub(a, b); }
    static double AsReal(Point x) { return XkReal(XkInteger(x)); }
    static Point Sum(Point a, Point b) { return XkInteger::Add(a, b); }
    // The start shifted by a real number of steps, truncated toward zero.
    static Point Shift(Point start, double k) { return XkInteger::Add(start, XkInteger(XkReal(k))); }
};

// A list axis for step and ramp: ordinals compare with the list rules, so an
// empty side makes the test indefinite.
template <> struct Axis<XkEnumeration> : Axis<XkInteger>
{
    static Point Now(const Context& context)
    {
        return context.timeValue ? int32_t(context.timeValue->Enumeration()) : int32_t(XkElementCode::Empty);
    }
    static int32_t Before(const Context& context, Point x) { return XkEnumeration::IsLt(Now(context), x); }
};

template <> struct Axis<XkReal>
{
    using Point = double;
    static Point Pop(Context& context) { return context.realStack.Pop(); }
    static Point Now(const Context& context)
    {
        return context.timeValue ? double(context.timeValue->Real()) : XkReal::NativeEmpty;
    }
    // The half-step time has not passed x.
    static int32_t Before(const Context& context, Point x) { return XkReal::IsLtEq(context.stepEnd, x); }
    // The previous half-step time has passed the stop.
    static int32_t Stopped(const Context& context, Point stop) { return XkReal::IsLt(stop, context.stepStart); }
    static double RealDifference(Point a, Point b)
    {
        XkReal difference(a);
        difference -= b;
        return difference;
    }
    static double AsReal(Point x) { return x; }
    static Point Sum(Point a, Point b)
    {
        XkReal sum(a);
        sum += b;
        return sum;
    }
    static Point Shift(Point start, double k) { return Sum(k, start); }
};

// ---- Step and ramp ---------------------------------------------------------------------------
// Pushes what a before test gives: empty, indefinite, or the value computed
// for true (the event has not happened) or false.
template <class R, class Early, class Late> void PushByTest(Context& context, int32_t before, Early early, Late late)
{
    switch (before) {
    case XkElementCode::Empty:
        XkElementStack<R>::Push(context, XkElementStack<R>::Empty());
        break;
    case 1:
        XkElementStack<R>::Push(context, early());
        break;
    case 0:
        XkElementStack<R>::Push(context, late());
        break;
    default:
        XkElementStack<R>::Push(context, XkElementStack<R>::Indefinite());
        break;
    }
}

// The slope as an element of the result's kind.
template <class R, class S> typename XkElementStack<R>::Element SlopeAs(typename XkElementStack<S>::Element slope)
{
    if constexpr (std::is_same_v<R, XkReal> && std::is_same_v<S, XkInteger>)
        return XkReal(XkInteger(slope));
    else
        return slope;
}

// slope × (a - b) in the result's kind.
template <class R, class A>
typename XkElementStack<R>::Element RampValue(
    typename XkElementStack<R>::Element slope, typename Axis<A>::Point a, typename Axis<A>::Point b)
{
    if constexpr (std::is_same_v<R, XkInteger>)
        return XkInteger::Mul(slope, Axis<A>::IntegerDifference(a, b));
    else
        return TimePatternProduct(slope, Axis<A>::RealDifference(a, b));
}

} // namespace

template <class H, class A> int32_t StepOp(XkFunction::RuntimeContext& context)
{
    const typename Axis<A>::Point start = Axis<A>::Pop(context);
    const typename XkElementStack<H>::Element height = XkElementStack<H>::Pop(context);
    PushByTest<H>(
        context, Axis<A>::Before(context, start), [&] { return TimesZero(height); }, [&] { return height; });
    return c_EntrySize;
}

template <class R, class S, class A> int32_t Ramp2Op(XkFunction::RuntimeContext& context)
{
    const typename Axis<A>::Point start = Axis<A>::Pop(context);
    const typename XkElementStack<R>::Element slope = SlopeAs<R, S>(XkElementStack<S>::Pop(context));
    PushByTest<R>(
        context, Axis<A>::Before(context, start), [&] { return TimesZero(slope); },
        [&] { return RampValue<R, A>(slope, Axis<A>::Now(context), start); });
    return c_EntrySize;
}

template <class R, class S, class A> int32_t Ramp3Op(XkFunction::RuntimeContext& context)
{
    const typename Axis<A>::Point stop = Axis<A>::Pop(context);
    const typename Axis<A>::Point start = Axis<A>::Pop(context);
    const typename XkElementStack<R>::Element slope = SlopeAs<R, S>(XkElementStack<S>::Pop(context));
    const int32_t before = Axis<A>::Before(context, start);
    if (before != 0) {
        PushByTest<R>(
            context, before, [&] { return TimesZero(slope); }, [&] { return slope; });
        return c_EntrySize;
    }
    // Going: up to the stop the ramp grows, from it on it holds.
    PushByTest<R>(
        context, Axis<A>::Before(context, stop),
        [&] { return RampValue<R, A>(slope, Axis<A>::Now(context), start); },
        [&] { return RampValue<R, A>(slope, stop, start); });
    return c_EntrySize;
}

namespace {

// ---- Pulse ---------------------------------------------------------------------------------
// The start of the latest repetition of the window: the elapsed time rounded
// down to whole intervals (a quotient a hair below a whole number counting as
// that number). A zero interval repeats at every time; an empty one never.
template <class A>
typename Axis<A>::Point WindowStart(
    const Context& context, typename Axis<A>::Point start, typename Axis<A>::Point interval)
{
    const double elapsed = Axis<A>::RealDifference(Axis<A>::Now(context), start);
    const double i = Axis<A>::AsReal(interval);
    double k;
    if (XkReal::IsNaN(elapsed))
        k = elapsed;
    else if (XkReal::IsEmptyCoded(i))
        k = XkReal::NativeEmpty;
    else if (XkReal::IsNaN(i))
        k = XkReal::NativeIndefinite;
    else if (i == 0.0)
        k = elapsed;
    else
        k = TimePatternProduct(std::floor(elapsed / i + 0.000001), i);
    return Axis<A>::Shift(start, k);
}

// Pushes x while the time lies in the window from windowStart for duration,
// given that the pulse has started (a false before test).
template <class X, class A>
void PushPulse(Context& context, int32_t before, const typename XkElementStack<X>::Element& x,
    typename Axis<A>::Point windowStart, typename Axis<A>::Point duration)
{
    if (before == 1 || before == XkElementCode::Empty) {
        XkElementStack<X>::Push(context, XkElementStack<X>::Empty());
        return;
    }
    if (before != 0) {
        XkElementStack<X>::Push(context, XkElementStack<X>::Indefinite());
        return;
    }
    const int32_t inside = Axis<A>::Before(context, Axis<A>::Sum(windowStart, duration));
    if (inside == 1)
        XkElementStack<X>::Push(context, x);
    else if (inside == 0 || inside == XkElementCode::Empty)
        XkElementStack<X>::Push(context, XkElementStack<X>::Empty());
    else
        XkElementStack<X>::Push(context, XkElementStack<X>::Indefinite());
}

} // namespace

template <class X, class A> int32_t Pulse3Op(XkFunction::RuntimeContext& context)
{
    const typename Axis<A>::Point duration = Axis<A>::Pop(context);
    const typename Axis<A>::Point start = Axis<A>::Pop(context);
    const typename XkElementStack<X>::Element x = XkElementStack<X>::Pop(context);
    PushPulse<X, A>(context, Axis<A>::Before(context, start), x, start, duration);
    return c_EntrySize;
}

template <class X, class A> int32_t Pulse4Op(XkFunction::RuntimeContext& context)
{
    const typename Axis<A>::Point interval = Axis<A>::Pop(context);
    const typename Axis<A>::Point duration = Axis<A>::Pop(context);
    const typename Axis<A>::Point start = Axis<A>::Pop(context);
    const typename XkElementStack<X>::Element x = XkElementStack<X>::Pop(context);
    const int32_t before = Axis<A>::Before(context, start);
    PushPulse<X, A>(context, before, x, before == 0 ? WindowStart<A>(context, start, interval) : start, duration);
    return c_EntrySize;
}

template <class X, class A> int32_t Pulse5Op(XkFunction::RuntimeContext& context)
{
    const typename Axis<A>::Point stop = Axis<A>::Pop(context);
    const typename Axis<A>::Point interval = Axis<A>::Pop(context);
    const typename Axis<A>::Point duration = Axis<A>::Pop(context);
    const typename Axis<A>::Point start = Axis<A>::Pop(context);
    const typename XkElementStack<X>::Element x = XkElementStack<X>::Pop(context);
    const int32_t before = XkLogical::Or(Axis<A>::Before(context, start), Axis<A>::Stopped(context, stop));
    PushPulse<X, A>(context, before, x, before == 0 ? WindowStart<A>(context, start, interval) : start, duration);
    return c_EntrySize;
}

// ---- Choice by family ------------------------------------------------------------------------
namespace {

template <class H> XkFunction::Operation StepOn(int axisFamily)
{
    switch (axisFamily) {
    case IntegerFamily:
        return &StepOp<H, XkInteger>;
    case RealFamily:
        return &StepOp<H, XkReal>;
    case EnumerationFamily:
        return &StepOp<H, XkEnumeration>;
    default:
        return nullptr;
    }
}

template <class R, class S, class A> XkFunction::Operation RampOf(bool withStop)
{
    return withStop ? &Ramp3Op<R, S, A> : &Ramp2Op<R, S, A>;
}

template <class X> XkFunction::Operation PulseOn(int axisFamily, int argumentCount)
{
    const auto pick = [argumentCount](auto axis) -> XkFunction::Operation {
        using A = decltype(axis);
        switch (argumentCount) {
        case 3:
            return &Pulse3Op<X, A>;
        case 4:
            return &Pulse4Op<X, A>;
        case 5:
            return &Pulse5Op<X, A>;
        default:
            return nullptr;
        }
    };
    switch (axisFamily) {
    case IntegerFamily:
    case EnumerationFamily:
        return pick(XkInteger());
    case RealFamily:
        return pick(XkReal());
    default:
        return nullptr;
    }
}

} // namespace

XkFunction::Operation StepOperation(int heightFamily, int axisFamily)
{
    switch (heightFamily) {
    case IntegerFamily:
        return StepOn<XkInteger>(axisFamily);
    case RealFamily:
        return StepOn<XkReal>(axisFamily);
    default:
        return nullptr;
    }
}

XkFunction::Operation RampOperation(int slopeFamily, int axisFamily, bool withStop)
{
    if (slopeFamily == RealFamily) {
        switch (axisFamily) {
        case IntegerFamily:
            return RampOf<XkReal, XkReal, XkInteger>(withStop);
        case RealFamily:
            return RampOf<XkReal, XkReal, XkReal>(withStop);
        case EnumerationFamily:
            return RampOf<XkReal, XkReal, XkEnumeration>(withStop);
        default:
            return nullptr;
        }
    }
    if (slopeFamily == IntegerFamily) {
        switch (axisFamily) {
        case IntegerFamily:
            return RampOf<XkInteger, XkInteger, XkInteger>(withStop);
        case RealFamily:
            return RampOf<XkReal, XkInteger, XkReal>(withStop);
        case EnumerationFamily:
            return RampOf<XkInteger, XkInteger, XkEnumeration>(withStop);
        default:
            return nullptr;
        }
    }
    return nullptr;
}

XkFunction::Operation PulseOperation(int valueFamily, int axisFamily, int argumentCount)
{
    switch (valueFamily) {
    case RealFamily:
        return PulseOn<XkReal>(axisFamily, argumentCount);
    case IntegerFamily:
    case LogicalFamily:
    case EnumerationFamily:
        return PulseOn<XkInteger>(axisFamily, argumentCount);
    case StringFamily:
        return PulseOn<QString>(axisFamily, argumentCount);
    case MixedFamily:
        return PulseOn<XkValue>(axisFamily, argumentCount);
    default:
        return nullptr;
    }
}

void RegisterEntries()
{
    const int axes[] = { IntegerFamily, RealFamily, EnumerationFamily };
    for (const int axis : axes) {
        for (const int kind : { int(IntegerFamily), int(RealFamily) }) {
            XkFunction::OpCodes::RegisterEntrySize(StepOperation(kind, axis), c_EntrySize);
            for (const bool withStop : { false, true })
                XkFunction::OpCodes::RegisterEntrySize(RampOperation(kind, axis, withStop), c_EntrySize);
        }
        for (const int kind : { int(MixedFamily), int(IntegerFamily), int(RealFamily), int(StringFamily) }) {
            for (int count = 3; count <= 5; ++count)
                XkFunction::OpCodes::RegisterEntrySize(PulseOperation(kind, axis, count), c_EntrySize);
        }
    }
}

} // namespace XkTimePattern
