// The trends and forecasts: stocks, operations and the compile step.
#include "kernel/functions/dynamic/XkTrendStocks.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/functions/dynamic/XkMemoryCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkUnit.h"

#include <cmath>

namespace XkModFun {

using namespace MemoryReal;
using namespace MemoryRun;

namespace {
// a / b, but 0 where b is empty or within 1e-12 of zero.
double TrendDivZ(double a, double b)
{
    return XkReal::DivZ(XkReal(a), XkReal(b), XkReal(0.0), XkReal(1e-12));
}

// 1 + a * b, taken as 1 when the product is empty.
double OnePlus(double a, double b)
{
    return Add(1.0, Mul(a, b));
}

// x * exp(g * h), empty when any of them is empty.
double Grown(double x, double g, double h)
{
    const double exponent = Mul(g, h);
    if (XkReal::IsNaN(x) || XkReal::IsNaN(exponent))
        return XkReal::SelectAbnormal(x, exponent);
    return x * std::exp(exponent);
}

// A time in use is neither zero nor empty.
bool InUse(double time)
{
    return !XkReal::IsZeroLike(time) && !XkReal::IsEmptyCoded(time);
}

// The levels of the three-level stock.
constexpr unsigned int c_PerceivedLevel = 0;
constexpr unsigned int c_ReferenceLevel = 1;
constexpr unsigned int c_TrendLevel = 2;
} // namespace

// ---- One level ------------------------------------------------------------------------------

SimpleTrendDynamicFun::TrendDynamicStock::TrendDynamicStock(XkDefinition& definition)
    : LevelStock(definition, 0, 1)
{ }

void SimpleTrendDynamicFun::TrendDynamicStock::Integrate(const XkReal& span)
{
    Levels()[0] = Add(Levels()[0], Mul(m_Flow, span));
}

void SimpleTrendDynamicFun::TrendDynamicStock::StartFromSlope(double input, double averagingTime, double slope)
{
    Levels()[0] = Sub(input, Mul(slope, averagingTime));
}

void SimpleTrendDynamicFun::TrendDynamicStock::StartFromTrend(double input, double averagingTime, double trend)
{
    Levels()[0] = Div(input, OnePlus(averagingTime, trend));
}

double SimpleTrendDynamicFun::TrendDynamicStock::Follow(RuntimeContext& context, double input, double averagingTime)
{
    CheckShortDelay(context, averagingTime);
    const double gap = Sub(input, Levels()[0]);
    m_Flow = Div(gap, averagingTime);
    return gap;
}

double SimpleTrendDynamicFun::TrendDynamicStock::EvalSlope(RuntimeContext& context, double input, double averagingTime)
{
    Follow(context, input, averagingTime);
    return m_Flow;
}

double SimpleTrendDynamicFun::TrendDynamicStock::EvalLinearForecast(
    RuntimeContext& context, double input, double averagingTime, double horizon)
{
    Follow(context, input, averagingTime);
    return Add(input, Mul(m_Flow, horizon));
}

double SimpleTrendDynamicFun::TrendDynamicStock::EvalTrend(RuntimeContext& context, double input, double averagingTime)
{
    const double gap = Follow(context, input, averagingTime);
    return TrendDivZ(gap, Mul(Levels()[0], averagingTime));
}

double SimpleTrendDynamicFun::TrendDynamicStock::EvalExponentialForecast(
    RuntimeContext& context, double input, double averagingTime, double horizon)
{
    Follow(context, input, averagingTime);
    return Grown(input, TrendDivZ(m_Flow, Levels()[0]), horizon);
}

// ---- Three levels ---------------------------------------------------------------------------

TrendDynamicFun::GrowthDynamicStock::GrowthDynamicStock(XkDefinition& definition)
    : LevelStock(definition, 0, 3)
{ }

void TrendDynamicFun::GrowthDynamicStock::Integrate(const XkReal& span)
{
    double* levels = Levels();
    for (unsigned int i = 0; i < 3; ++i)
        levels[i] = Add(levels[i], Mul(m_Flows[i], span));
}

void TrendDynamicFun::GrowthDynamicStock::Initialize(
    double input, double averagingTime, double trend, double perceptionTime)
{
    double* levels = Levels();
    levels[c_TrendLevel] = trend;
    levels[c_PerceivedLevel] = Div(input, OnePlus(perceptionTime, trend));
    levels[c_ReferenceLevel] = Div(levels[c_PerceivedLevel], OnePlus(averagingTime, trend));
}

double TrendDynamicFun::GrowthDynamicStock::EvalGrowth(
    RuntimeContext& context, double input, double averagingTime, double perceptionTime, double trendTime)
{
    CheckShortDelay(context, averagingTime);
    double* levels = Levels();
    if (InUse(perceptionTime)) {
        m_Flows[c_PerceivedLevel] = Div(Sub(input, levels[c_PerceivedLevel]), perceptionTime);
    } else {
        m_Flows[c_PerceivedLevel] = 0.0;
        levels[c_PerceivedLevel] = input;
    }
    const double gap = Sub(levels[c_PerceivedLevel], levels[c_ReferenceLevel]);
    m_Flows[c_ReferenceLevel] = Div(gap, averagingTime);
    const double indicated = Div(Div(gap, levels[c_ReferenceLevel]), averagingTime);
    if (InUse(trendTime)) {
        m_Flows[c_TrendLevel] = Div(Sub(indicated, levels[c_TrendLevel]), trendTime);
        return levels[c_TrendLevel];
    }
    m_Flows[c_TrendLevel] = 0.0;
    levels[c_TrendLevel] = indicated;
    return indicated;
}

double TrendDynamicFun::GrowthDynamicStock::EvalExponentialForecast(RuntimeContext& context, double input,
    double averagingTime, double horizon, double perceptionTime, double trendTime)
{
    const double base = InUse(perceptionTime) ? Levels()[c_PerceivedLevel] : input;
    const double growth = EvalGrowth(context, input, averagingTime, perceptionTime, trendTime);
    const double factor = OnePlus(growth, perceptionTime);
    return Grown(Mul(base, factor), growth, horizon);
}

// ---- Operations -----------------------------------------------------------------------------

namespace TrendOps {
namespace {
using Simple = SimpleTrendDynamicFun::TrendDynamicStock;
using Growth = TrendDynamicFun::GrowthDynamicStock;

// Pops n reals into the arguments, the first argument lowest.
template <int n> struct Popped
{
    explicit Popped(Context& context)
    {
        for (int i = n; i-- > 0;)
            values[i] = context.realStack.Pop();
    }
    double operator[](int i) const { return values[i]; }
    double values[n];
};

// x, T, [H,] [initial]: the first evaluation starts the average.
enum class Start
{
    Input,
    Slope,
    Trend,
};

template <int n, Start start, class Eval> int32_t SimpleOp(Context& context, Eval eval)
{
    const Popped<n> arguments(context);
    Simple& stock = OwnedStock<Simple>(context);
    if (FirstEvaluation(context)) {
        if (start == Start::Slope)
            stock.StartFromSlope(arguments[0], arguments[1], arguments[n - 1]);
        else if (start == Start::Trend)
            stock.StartFromTrend(arguments[0], arguments[1], arguments[n - 1]);
        else
            stock.StartFromSlope(arguments[0], arguments[1], XkReal::NativeEmpty);
    }
    context.realStack.Push(eval(stock, arguments));
    return c_MainEntrySize;
}
} // namespace

int32_t SlopeWithInitOp(Context& context)
{
    return SimpleOp<3, Start::Slope>(context, [&](Simple& s, const Popped<3>& a) { return s.EvalSlope(context, a[0], a[1]); });
}

int32_t SlopeWithoutInitOp(Context& context)
{
    return SimpleOp<2, Start::Input>(context, [&](Simple& s, const Popped<2>& a) { return s.EvalSlope(context, a[0], a[1]); });
}

int32_t LinearForecastWithInitOp(Context& context)
{
    return SimpleOp<4, Start::Slope>(
        context, [&](Simple& s, const Popped<4>& a) { return s.EvalLinearForecast(context, a[0], a[1], a[2]); });
}

int32_t LinearForecastWithoutInitOp(Context& context)
{
    return SimpleOp<3, Start::Input>(
        context, [&](Simple& s, const Popped<3>& a) { return s.EvalLinearForecast(context, a[0], a[1], a[2]); });
}

int32_t TrendWithInitOp(Context& context)
{
    return SimpleOp<3, Start::Trend>(context, [&](Simple& s, const Popped<3>& a) { return s.EvalTrend(context, a[0], a[1]); });
}

int32_t TrendWithoutInitOp(Context& context)
{
    return SimpleOp<2, Start::Input>(context, [&](Simple& s, const Popped<2>& a) { return s.EvalTrend(context, a[0], a[1]); });
}

int32_t ForecastWithInitOp(Context& context)
{
    return SimpleOp<4, Start::Trend>(
        context, [&](Simple& s, const Popped<4>& a) { return s.EvalExponentialForecast(context, a[0], a[1], a[2]); });
}

int32_t ForecastWithoutInitOp(Context& context)
{
    return SimpleOp<3, Start::Input>(
        context, [&](Simple& s, const Popped<3>& a) { return s.EvalExponentialForecast(context, a[0], a[1], a[2]); });
}

// x, T, g0, Tp, Tg.
int32_t GrowthOp(Context& context)
{
    const Popped<5> a(context);
    Growth& stock = OwnedStock<Growth>(context);
    if (FirstEvaluation(context))
        stock.Initialize(a[0], a[1], a[2], a[3]);
    context.realStack.Push(stock.EvalGrowth(context, a[0], a[1], a[3], a[4]));
    return c_MainEntrySize;
}

// x, T, H, g0, Tp, Tg.
int32_t GrowthForecastOp(Context& context)
{
    const Popped<6> a(context);
    Growth& stock = OwnedStock<Growth>(context);
    if (FirstEvaluation(context))
        stock.Initialize(a[0], a[1], a[3], a[4]);
    context.realStack.Push(stock.EvalExponentialForecast(context, a[0], a[1], a[2], a[4], a[5]));
    return c_MainEntrySize;
}

void RegisterEntries()
{
    for (const XkFunction::Operation operation : { &SlopeWithInitOp, &SlopeWithoutInitOp, &LinearForecastWithInitOp,
             &LinearForecastWithoutInitOp, &TrendWithInitOp, &TrendWithoutInitOp, &ForecastWithInitOp,
             &ForecastWithoutInitOp, &GrowthOp, &GrowthForecastOp })
        XkFunction::OpCodes::RegisterEntrySize(operation, c_MainEntrySize);
}
} // namespace TrendOps

// ---- Compile --------------------------------------------------------------------------------

using namespace MemoryCompile;

namespace {
constexpr int c_TrendDynamicId = 392;
constexpr int c_SlopeDynamicId = 393;
constexpr int c_LinearForecastId = 394;
constexpr int c_ExponentialForecastId = 395;

XkConstPtr<XkType> TrendContinuousType(const XkUnit& unit)
{
    return XkRealType::Create(unit, XkReal::MinusInfinity, XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
}

// a / b for units that may be missing (no unit: unity).
XkUnit TrendPer(const XkUnit& a, const XkUnit& b)
{
    if (b.IsNull())
        return a;
    if (a.IsNull())
        return b ^ -1;
    return a / b;
}
} // namespace

XkFunction::Parameter TrendFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const TimeAxis axis = ReadTimeAxis(definition, location);
    RequireContinuous(axis, *this, definition, location);
    const int id = FunctionIdentifier();
    const bool growthRate = id == c_TrendDynamicId || id == c_ExponentialForecastId;
    const bool forecast = id == c_LinearForecastId || id == c_ExponentialForecastId;
    const int count = int(parameters.size());

    Parameter& input = parameters[0];
    input->VerifyValue();
    const int family = input->Value()->Type().Family();
    if (family == IntegerFamily)
        input->PromoteToRealScalar();
    else if (family != RealFamily)
        ThrowCompilerMessage(input->Location, "Real expected.");
    if (growthRate)
        input->VerifyNormalUnit();
    // The spans: the averaging time, the horizon of a forecast, the
    // perception times of the long forms.
    const int initial = forecast ? 3 : 2;
    for (int i = 1; i < count; ++i)
        if (i != initial)
            parameters[i]->HarmonizeAndVerifyCompabileTimeSpan(*axis.type);

    const XkUnit timeUnit = axis.type->Unit().IsNull() ? XkUnit() : axis.type->Unit().AsNormal();
    const XkUnit inputUnit = input->Value()->Type().Unit();
    XkConstPtr<XkType> resultType;
    if (id == c_SlopeDynamicId) {
        resultType = TrendContinuousType(TrendPer(inputUnit, timeUnit));
    } else if (id == c_TrendDynamicId) {
        const XkModel* model = definition.Model();
        const XkRealType* percent = model ? model->SymbolTable().PercentType() : nullptr;
        resultType = TrendContinuousType(TrendPer(percent ? percent->Unit() : XkUnit(), timeUnit));
    } else {
        resultType = XkConstPtr<XkType>(&input->Value()->Type());
    }
    if (count > initial) {
        Parameter& start = parameters[initial];
        if (id == c_LinearForecastId) {
            start->VerifyValue();
            if (start->Value()->Type().Family() == IntegerFamily)
                start->PromoteToRealScalar();
            const XkUnit slopeUnit = TrendPer(inputUnit, timeUnit);
            if (!slopeUnit.IsNull())
                start->VerifyCompatible(slopeUnit);
        } else if (id == c_ExponentialForecastId) {
            const XkConstPtr<XkType> rate = TrendContinuousType(TrendPer(XkUnit(), timeUnit));
            start->HarmonizeAndVerifyCompatibleScalar(definition, *rate, false, true, true);
        } else {
            start->HarmonizeAndVerifyCompatibleScalar(definition, *resultType, false, true, true);
        }
        start->PropertyBits &= ~uint32_t(Node::ReadsLevel | Node::ReadsContinuousLevel);
    }

    const bool threeLevels = growthRate && count > initial + 1;
    Operation operation = nullptr;
    const bool withInit = count > initial;
    switch (id) {
    case c_SlopeDynamicId:
        operation = withInit ? &TrendOps::SlopeWithInitOp : &TrendOps::SlopeWithoutInitOp;
        break;
    case c_LinearForecastId:
        operation = withInit ? &TrendOps::LinearForecastWithInitOp : &TrendOps::LinearForecastWithoutInitOp;
        break;
    case c_TrendDynamicId:
        operation = threeLevels ? &TrendOps::GrowthOp
            : withInit          ? &TrendOps::TrendWithInitOp
                                : &TrendOps::TrendWithoutInitOp;
        break;
    default:
        operation = threeLevels ? &TrendOps::GrowthForecastOp
            : withInit          ? &TrendOps::ForecastWithInitOp
                                : &TrendOps::ForecastWithoutInitOp;
        break;
    }
    Parameter result
        = StockResult(location, *resultType, parameters, false, Node::ReadsLevel | Node::ReadsContinuousLevel);
    XkPtr<OpCodes> code(new OpCodes);
    for (const Parameter& argument : parameters) {
        argument->MaterializeConstant();
        *code += argument->Code();
    }
    if (threeLevels && count == initial + 2)
        *code += XkFunction::Parameter(location, XkReal(0.0))->Code();
    *code += operation;
    if (threeLevels)
        *code += new TrendDynamicFun::GrowthDynamicStock(definition);
    else
        *code += new SimpleTrendDynamicFun::TrendDynamicStock(definition);
    result.SetCode(code);
    return result;
}

} // namespace XkModFun
