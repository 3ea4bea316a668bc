// Stock operations on values: accumulation and draining per element kind,
// the difference operations of the integration stages, and stage moves.
#include "kernel/values/XkValueStock.h"

#include "foundation/XkException.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkValueAccess_impl.h"
#include "kernel/values/XkValueArithmetic.h"
#include "kernel/values/XkValueRules_impl.h"

#include <array>
#include <bit>
#include <cstdint>

namespace XkValueStock {
namespace {

using namespace XkValueAccess;
using XkValueRules::Difference;
using XkValueRules::Scaled;
using XkValueRules::Sum;

// The element block of a real value, found by its family: every value of
// the real family stores reals. Cheaper than the class test of Block, which
// would cost more than the whole step of a scalar stock.
inline XkReal* RealBlock(RValue& value)
{
    return value.Type().Family() == RealFamily ? static_cast<XkReal*>(value.AddressCompact()) : nullptr;
}
inline const XkReal* RealBlock(const RValue& value)
{
    return RealBlock(const_cast<RValue&>(value));
}

// One argument of a stock operation read position by position as elements
// of kind S. A scalar stock reads the argument's one element through its
// accessors. An array stock reads the argument's block, which must hold
// elements of the stock's kind and at least as many: anything else is a
// fault of the caller, refused before the stock is touched. Integer and
// enumeration blocks read as each other.
template <class S> class Operand
{
public:
    Operand(const RValue& value, bool scalarStock, int count)
    {
        if (scalarStock) {
            m_Scalar = Read(value);
            return;
        }
        if constexpr (std::is_same_v<S, XkReal>)
            m_Block = RealBlock(value);
        else
            m_Block = Block<S>(value);
        if constexpr (std::is_same_v<S, XkInteger>)
            m_Ordinals = m_Block ? nullptr : Block<XkEnumeration>(value);
        else if constexpr (std::is_same_v<S, XkEnumeration>)
            m_Integers = m_Block ? nullptr : Block<XkInteger>(value);
        XK_ASSERT((m_Block || m_Ordinals || m_Integers) && value.CompactElementCount() >= count);
    }

    S operator[](int i) const
    {
        if (m_Block)
            return m_Block[i];
        if constexpr (std::is_same_v<S, XkInteger> || std::is_same_v<S, XkEnumeration>) {
            if (m_Ordinals)
                return S(int(m_Ordinals[i]));
            if (m_Integers)
                return S(int(m_Integers[i]));
        }
        return m_Scalar;
    }

private:
    static S Read(const RValue& value)
    {
        if constexpr (std::is_same_v<S, XkReal>)
            return value.Real();
        else if constexpr (std::is_same_v<S, XkInteger>)
            return value.Type().Family() == EnumerationFamily ? XkInteger(int(value.Enumeration())) : value.Integer();
        else if constexpr (std::is_same_v<S, XkEnumeration>)
            return value.Type().Family() == IntegerFamily ? XkEnumeration(int(value.Integer())) : value.Enumeration();
        else if constexpr (std::is_same_v<S, XkLogical>)
            return value.Logical();
        else if constexpr (std::is_same_v<S, QString>)
            return value.String();
        else if constexpr (std::is_same_v<S, XkError>)
            return value.Error();
        else
            return value.Type().Family() == MixedFamily ? value.Specific() : XkValue(const_cast<RValue*>(&value));
    }

    const S* m_Block = nullptr;
    const XkEnumeration* m_Ordinals = nullptr;
    const XkInteger* m_Integers = nullptr;
    S m_Scalar {};
};

// The stock's elements of kind S, null for a stock of another kind.
template <class S> S* StockBlock(RValue& stock)
{
    if constexpr (std::is_same_v<S, XkReal>)
        return RealBlock(stock);
    else
        return Block<S>(stock);
}

// Applies op(stock element, argument elements...) at every compact position,
// from the last to the first. A stock of another kind is left alone.
template <class S, class Op> void Update(RValue& stock, const RValue& a, Op op)
{
    S* elements = StockBlock<S>(stock);
    if (!elements)
        return;
    const int count = stock.CompactElementCount();
    const Operand<S> first(a, !IsArray(stock), count);
    for (int i = count - 1; i >= 0; --i)
        op(elements[i], first[i]);
}

template <class S, class Op> void Update(RValue& stock, const RValue& a, const RValue& b, Op op)
{
    S* elements = StockBlock<S>(stock);
    if (!elements)
        return;
    const int count = stock.CompactElementCount();
    const Operand<S> first(a, !IsArray(stock), count);
    const Operand<S> second(b, !IsArray(stock), count);
    for (int i = count - 1; i >= 0; --i)
        op(elements[i], first[i], second[i]);
}

// A real array stock over real blocks: first the plain IEEE form of the
// rule, plain(s, a[, b]), in one branch-free pass that keeps the stock
// element wherever the plain result is not a number (a special operand or
// an invalid operation); then the full rule, full(s, a[, b]), at exactly
// those positions, where the element is still the old one. Where the plain
// result is a number it is the rule's result, so only the rare elements pay
// for the special values. Any other shape goes through Update.
template <class Plain, class... Operands>
[[gnu::always_inline]] inline bool PlainRealPass(
    XkReal* __restrict elements, int count, Plain plain, const Operands* __restrict... operands)
{
    // x - x is +0.0 (no bit set) for every finite x and a NaN otherwise.
    uint64_t suspect = 0;
    for (int i = 0; i < count; ++i) {
        const double old = double(elements[i]);
        const double result = plain(old, double(operands[i])...);
        suspect |= std::bit_cast<uint64_t>(result - result);
        elements[i] = XkReal(result == result ? result : old);
    }
    return suspect != 0;
}

template <class Plain, class Full, class... Operands>
void UpdateReals(RValue& stock, Plain plain, Full full, const Operands&... operands)
{
    XkReal* elements = RealBlock(stock);
    const bool array = elements && IsArray(stock);
    const std::array<const XkReal*, sizeof...(Operands)> blocks { (array ? RealBlock(operands) : nullptr)... };
    const int count = array ? stock.CompactElementCount() : 0;
    bool fast = array;
    for (size_t k = 0; k < blocks.size(); ++k)
        fast = fast && blocks[k] && blocks[k] != elements;
    if (!fast) {
        // A stock that is its own operand takes the element path.
        Update<XkReal>(stock, operands..., full);
        return;
    }
    XK_ASSERT(((operands.CompactElementCount() >= count) && ...));
    const auto run = [&](auto... block) { return PlainRealPass(elements, count, plain, block...); };
    bool suspect = false;
    if constexpr (sizeof...(Operands) == 1)
        suspect = run(blocks[0]);
    else
        suspect = run(blocks[0], blocks[1]);
    if (!suspect)
        return;
    for (int i = count - 1; i >= 0; --i) {
        const auto redo = [&](auto... block) {
            const double result = plain(double(elements[i]), double(block[i])...);
            if (result != result)
                full(elements[i], block[i]...);
        };
        if constexpr (sizeof...(Operands) == 1)
            redo(blocks[0]);
        else
            redo(blocks[0], blocks[1]);
    }
}

// Integer and enumeration stocks share their rules on the codes.
template <class Op> void UpdateCodes(RValue& stock, const RValue& flow, Op op)
{
    if (stock.Type().Family() == EnumerationFamily)
        Update<XkEnumeration>(stock, flow, [op](XkEnumeration& s, XkEnumeration f) { s = int(op(s, f)); });
    else if (stock.Type().Family() == IntegerFamily)
        Update<XkInteger>(stock, flow, [op](XkInteger& s, XkInteger f) { s = op(s, f); });
}

// Mixed stocks add or subtract whole element values. An array stock passes
// over null and empty flow elements.
void UpdateMixed(RValue& stock, const RValue& flow, const XkValue* factor, bool drain)
{
    if (stock.Type().Family() != MixedFamily)
        return;
    auto apply = [factor, drain](XkValue& s, const XkValue& f) {
        const XkValue amount = factor ? XkValueArithmetic::Mul(f, *factor) : f;
        if (drain)
            XkValueArithmetic::SubAssign(s, amount);
        else
            XkValueArithmetic::AddAssign(s, amount);
    };
    if (!IsArray(stock)) {
        Update<XkValue>(stock, flow, apply);
        return;
    }
    Update<XkValue>(stock, flow, [apply](XkValue& s, const XkValue& f) {
        if (!f.IsNull() && !f->IsEmpty())
            apply(s, f);
    });
}

// ---- Stage moves -----------------------------------------------------------------

enum class Calendar
{
    Plain,
    Seconds,
    Months
};

Calendar CalendarOf(const XkUnit& unit)
{
    if (unit.IsNull())
        return Calendar::Plain;
    if (unit->GetFactors().Compatible(XkUnit::c_SecondId))
        return Calendar::Seconds;
    if (unit->GetFactors().Compatible(XkUnit::c_MonthId))
        return Calendar::Months;
    return Calendar::Plain;
}

// Stages measured in another calendar unit than the simulation's time
// advance by the calendar distance between the current and the next time.
double StageStep(Calendar calendar, const XkType& stageType, double step, double time, double nextTime)
{
    const XkUnit unit = stageType.Unit();
    if (unit.IsNull())
        return step;
    if (calendar == Calendar::Seconds && unit->GetFactors().Compatible(XkUnit::c_MonthId))
        return XkMonth(XkTime(nextTime)).Sub(XkMonth(XkTime(time))).Value();
    if (calendar == Calendar::Months && unit->GetFactors().Compatible(XkUnit::c_SecondId))
        return XkTime(XkMonth(nextTime)).Sub(XkTime(XkMonth(time))).Value();
    return step;
}

// The fraction of a stage of the given width that one step moves on; a
// missing (empty) width counts as 0.
double MovedFraction(double step, double width)
{
    if (XkReal::IsEmptyCoded(step))
        return XkReal::NativeEmpty;
    if (XkReal::IsNaN(step))
        return XkReal::NativeIndefinite;
    if (XkReal::IsEmptyCoded(width))
        width = 0.0;
    else if (XkReal::IsNaN(width))
        return XkReal::NativeIndefinite;
    const double fraction = step / width;
    return XkReal::IsNaN(fraction) ? XkReal::NativeIndefinite : fraction;
}

} // namespace

// ---- Real stocks ---------------------------------------------------------------------

void AccumulateReal(RValue& stock, const RValue& flow, const XkReal& factor)
{
    const double k = double(factor);
    UpdateReals(
        stock, [k](double s, double f) { return s + f * k; },
        [factor](XkReal& s, XkReal f) { s = Sum(s, Scaled(f, factor)); }, flow);
}

void AccumulateReal(RValue& stock, const RValue& flow)
{
    UpdateReals(
        stock, [](double s, double f) { return s + f; }, [](XkReal& s, XkReal f) { s = Sum(s, f); }, flow);
}

void DrainReal(RValue& stock, const RValue& flow, const XkReal& factor)
{
    const double k = double(factor);
    UpdateReals(
        stock, [k](double s, double f) { return s - f * k; },
        [factor](XkReal& s, XkReal f) { s = Difference(s, Scaled(f, factor)); }, flow);
}

void DrainReal(RValue& stock, const RValue& flow)
{
    UpdateReals(
        stock, [](double s, double f) { return s - f; }, [](XkReal& s, XkReal f) { s = Difference(s, f); }, flow);
}

void AssignNumber(RValue& stock, const RValue& source)
{
    UpdateReals(stock, [](double, double x) { return x; }, [](XkReal& s, XkReal x) { s = x; }, source);
}

void AssignDifference(RValue& stock, const RValue& a, const RValue& b)
{
    Update<XkReal>(stock, a, b, [](XkReal& s, XkReal x, XkReal y) { s = Difference(x, y); });
}

void AssignDifference(RValue& stock, const RValue& a, const RValue& b, const XkReal& factor)
{
    const double k = double(factor);
    UpdateReals(
        stock, [k](double, double x, double y) { return (x - y) * k; },
        [factor](XkReal& s, XkReal x, XkReal y) { s = Scaled(Difference(x, y), factor); }, a, b);
}

void IntegrateDifference(RValue& stock, const RValue& a, const RValue& b, const XkReal& factor)
{
    const double k = double(factor);
    UpdateReals(
        stock, [k](double s, double x, double y) { return s + (x - y) * k; },
        [factor](XkReal& s, XkReal x, XkReal y) { s = Sum(s, Scaled(Difference(x, y), factor)); }, a, b);
}

void IntegrateDifference(RValue& stock, const RValue& a, const RValue& b)
{
    Update<XkReal>(stock, a, b, [](XkReal& s, XkReal x, XkReal y) { s = Sum(s, Difference(x, y)); });
}

// ---- Other kinds -------------------------------------------------------------------

void AccumulateInt(RValue& stock, const RValue& flow)
{
    UpdateCodes(stock, flow, [](int s, int f) { return XkInteger::Add(s, f); });
}

void DrainInt(RValue& stock, const RValue& flow)
{
    UpdateCodes(stock, flow, [](int s, int f) { return XkInteger::Sub(s, f); });
}

void AccumulateLogical(RValue& stock, const RValue& flow)
{
    Update<XkLogical>(stock, flow, [](XkLogical& s, XkLogical f) { s = XkLogical::Or(s, f); });
}

void DrainLogical(RValue& stock, const RValue& flow)
{
    Update<XkLogical>(stock, flow, [](XkLogical& s, XkLogical f) { s = XkLogical::And(s, XkLogical::Not(f)); });
}

void AccumulateString(RValue& stock, const RValue& flow)
{
    Update<QString>(stock, flow, [](QString& s, const QString& f) {
        if (!f.isEmpty())
            s = f;
    });
}

void DrainString(RValue& stock, const RValue& flow)
{
    Update<QString>(stock, flow, [](QString& s, const QString& f) {
        if (!f.isEmpty())
            s = QString();
    });
}

void AccumulateError(RValue& stock, const RValue& flow)
{
    Update<XkError>(stock, flow, [](XkError& s, XkError f) {
        if (int(f) != XkElementCode::Empty)
            s = f;
    });
}

void DrainError(RValue& stock, const RValue& flow)
{
    Update<XkError>(stock, flow, [](XkError& s, XkError f) {
        if (int(f) != XkElementCode::Empty)
            s = XkError::Empty;
    });
}

void AccumulateMixed(RValue& stock, const RValue& flow)
{
    UpdateMixed(stock, flow, nullptr, false);
}

void AccumulateMixed(RValue& stock, const RValue& flow, const XkValue& factor)
{
    UpdateMixed(stock, flow, &factor, false);
}

void DrainMixed(RValue& stock, const RValue& flow)
{
    UpdateMixed(stock, flow, nullptr, true);
}

void DrainMixed(RValue& stock, const RValue& flow, const XkValue& factor)
{
    UpdateMixed(stock, flow, &factor, true);
}

// ---- Stage moves -----------------------------------------------------------------------

void NextStage(RValue& stock, XkIntegrator& integrator, const XkReal& factor, unsigned int lockedStages)
{
    if (!IsArray(stock) || stock.Type().Family() != RealFamily)
        return;
    NextStage(Block<XkReal>(stock), stock.Dimensions(), integrator, factor, lockedStages);
}

void NextStage(XkReal* elements, const XkDimensions& dimensions, XkIntegrator& integrator, const XkReal& factor,
    unsigned int lockedStages)
{
    if (!elements || dimensions.IsEmpty())
        return;
    const qint64 elementCount = dimensions->CompactElementCount();
    const double step = Scaled(integrator.TimeStep(), factor);
    const Calendar calendar = CalendarOf(integrator.TimeType().Unit());
    const double time = integrator.Time();
    const double nextTime = calendar == Calendar::Plain ? time : Sum(time, step);
    qint64 blocks = 1;
    unsigned int mask = lockedStages;
    for (int d = 0; d < dimensions.Count(); ++d, mask >>= 1) {
        const int stages = DimensionSize(dimensions, d);
        const XkType& type = DimensionType(dimensions, d);
        if (!DimensionIsSparse(dimensions, d) && stages >= 2 && (mask & 1u) == 0 && (type.TypeCategory() & 2) != 0) {
            const int stride = DimensionStride(dimensions, d);
            // Only a dimension whose positions lie within the block moves.
            if (blocks * stages * stride <= elementCount)
                NextStage(elements, unsigned(blocks), unsigned(stages), unsigned(stride), type,
                    StageStep(calendar, type, step, time, nextTime));
        }
        blocks *= stages > 0 ? stages : 0;
    }
}

void NextStage(XkReal* elements, unsigned int blocks, unsigned int stages, unsigned int stride, const XkType& stageType,
    const XkReal& step)
{
    if (!elements || stages < 2)
        return;
    for (unsigned int j = blocks; j-- > 0;) {
        XkReal* block = elements + std::size_t(j) * stages * stride;
        for (unsigned int k = stages - 1; k >= 1; --k) {
            const double width = Difference(stageType.RealAt(int(k)), stageType.RealAt(int(k) - 1));
            const double fraction = MovedFraction(step, width);
            XkReal* from = block + std::size_t(k - 1) * stride;
            XkReal* to = block + std::size_t(k) * stride;
            for (unsigned int e = stride; e-- > 0;) {
                const double moved = Scaled(from[e], fraction);
                to[e] = Sum(to[e], moved);
                from[e] = Difference(from[e], moved);
            }
        }
    }
}

} // namespace XkValueStock

void XkValue::RValue::NextStage(XkReal* elements, const XkDimensions& dimensions, XkIntegrator& integrator,
    const XkReal& factor, unsigned int lockedStages)
{
    XkValueStock::NextStage(elements, dimensions, integrator, factor, lockedStages);
}

void XkValue::RValue::NextStage(XkReal* elements, unsigned int blocks, unsigned int stages, unsigned int stride,
    const XkType& stageType, const XkReal& step)
{
    XkValueStock::NextStage(elements, blocks, stages, stride, stageType, step);
}
