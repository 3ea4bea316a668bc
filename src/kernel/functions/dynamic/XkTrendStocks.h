// The stocks of the trends and forecasts: exponential averages of the input
// that the integrator advances like stocks. One level, the average of the
// input, serves the slope, the linear forecast and the short forms of the
// trend and the exponential forecast; three levels (the perceived present
// condition, the reference condition and the perceived trend) serve their
// long forms.
#pragma once

#include "kernel/functions/dynamic/XkLevelStock.h"
#include "kernel/functions/dynamic/XkMemoryFunctions.h"

namespace XkModFun {

class SimpleTrendDynamicFun::TrendDynamicStock final : public LevelStock
{
public:
    explicit TrendDynamicStock(XkDefinition& definition);

    void Integrate(const XkReal& span) override;

    // The first evaluation of a run: the average from the input and an
    // initial slope or trend (empty: none).
    void StartFromSlope(double input, double averagingTime, double slope);
    void StartFromTrend(double input, double averagingTime, double trend);
    double EvalSlope(RuntimeContext& context, double input, double averagingTime);
    double EvalLinearForecast(RuntimeContext& context, double input, double averagingTime, double horizon);
    double EvalTrend(RuntimeContext& context, double input, double averagingTime);
    double EvalExponentialForecast(RuntimeContext& context, double input, double averagingTime, double horizon);

private:
    // The net flow toward the input; its gap.
    double Follow(RuntimeContext& context, double input, double averagingTime);

    double m_Flow = XkReal::NativeEmpty;
};

class TrendDynamicFun::GrowthDynamicStock final : public LevelStock
{
public:
    explicit GrowthDynamicStock(XkDefinition& definition);

    void Integrate(const XkReal& span) override;

    void Initialize(double input, double averagingTime, double trend, double perceptionTime);
    double EvalGrowth(
        RuntimeContext& context, double input, double averagingTime, double perceptionTime, double trendTime);
    double EvalExponentialForecast(RuntimeContext& context, double input, double averagingTime, double horizon,
        double perceptionTime, double trendTime);

private:
    double m_Flows[3] = { XkReal::NativeEmpty, XkReal::NativeEmpty, XkReal::NativeEmpty };
};

namespace TrendOps {
int32_t SlopeWithInitOp(XkFunction::RuntimeContext& context);
int32_t SlopeWithoutInitOp(XkFunction::RuntimeContext& context);
int32_t LinearForecastWithInitOp(XkFunction::RuntimeContext& context);
int32_t LinearForecastWithoutInitOp(XkFunction::RuntimeContext& context);
int32_t TrendWithInitOp(XkFunction::RuntimeContext& context);
int32_t TrendWithoutInitOp(XkFunction::RuntimeContext& context);
int32_t ForecastWithInitOp(XkFunction::RuntimeContext& context);
int32_t ForecastWithoutInitOp(XkFunction::RuntimeContext& context);
int32_t GrowthOp(XkFunction::RuntimeContext& context);
int32_t GrowthForecastOp(XkFunction::RuntimeContext& context);
void RegisterEntries();
} // namespace TrendOps

} // namespace XkModFun
