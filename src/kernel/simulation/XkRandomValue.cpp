// Random values: percentiles into values of their distributions.
#include "kernel/simulation/XkRandomValue.h"

#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/simulation/XkAnalysis.h"
#include "kernel/units/XkNormalQuantile.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/erf.hpp>

#include <cmath>
#include <limits>

namespace {

using RandomPolicy = boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::ignore_error>,
    boost::math::policies::pole_error<boost::math::policies::ignore_error>,
    boost::math::policies::overflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::underflow_error<boost::math::policies::ignore_error>,
    boost::math::policies::evaluation_error<boost::math::policies::ignore_error>,
    boost::math::policies::rounding_error<boost::math::policies::ignore_error>,
    boost::math::policies::indeterminate_result_error<boost::math::policies::ignore_error>>;

constexpr double c_RandomNaN = std::numeric_limits<double>::quiet_NaN();

bool RandomSpecial(double x)
{
    return !std::isfinite(x);
}

// a − b in the real arithmetic: special values propagate, an empty operand
// gives the other.
XkReal RandomDifference(const XkReal& a, const XkReal& b)
{
    if (XkReal::IsEmptyCoded(double(b)))
        return a;
    if (XkReal::IsEmptyCoded(double(a)))
        return XkReal(-double(b));
    XkReal d = a;
    d -= b;
    return d;
}

// Plain comparison of the real arithmetic: an indefinite or empty operand
// compares as nothing.
bool RandomLess(double a, double b)
{
    return !std::isnan(a) && !std::isnan(b) && a < b;
}

} // namespace

namespace XkDistribution {

double ndtr(double x)
{
    if (std::isnan(x))
        return c_RandomNaN;
    if (std::isinf(x))
        return x > 0 ? 1.0 : 0.0;
    return 0.5 * boost::math::erfc(-x / std::sqrt(2.0), RandomPolicy());
}

double ndtri(double p)
{
    if (std::isnan(p) || p < 0 || p > 1)
        return c_RandomNaN;
    if (p == 0)
        return -std::numeric_limits<double>::infinity();
    if (p == 1)
        return std::numeric_limits<double>::infinity();
    return -std::sqrt(2.0) * boost::math::erfc_inv(2 * p, RandomPolicy());
}

double incbet(double a, double b, double x)
{
    if (std::isnan(a) || std::isnan(b) || std::isnan(x) || !(a > 0) || !(b > 0))
        return c_RandomNaN;
    if (x <= 0)
        return x < 0 ? c_RandomNaN : 0.0;
    if (x >= 1)
        return x > 1 ? c_RandomNaN : 1.0;
    return boost::math::ibeta(a, b, x, RandomPolicy());
}

double incbi(double a, double b, double p)
{
    if (std::isnan(a) || std::isnan(b) || std::isnan(p) || !(a > 0) || !(b > 0) || p < 0 || p > 1)
        return c_RandomNaN;
    return boost::math::ibeta_inv(a, b, p, RandomPolicy());
}

} // namespace XkDistribution

// --- XkRandomValue -----------------------------------------------------------------

XkRandomValue::XkRandomValue(XkModel& model, bool process)
    : m_Model(model)
    , m_IsProcess(process)
{
    model.Evaluator().GetUncertainty().RegisterRandomValue(*this);
}

XkRandomValue::~XkRandomValue()
{
    m_Model.Evaluator().GetUncertainty().UnregisterRandomValue(*this);
}

XkReal XkRandomValue::Compute() const
{
    return UntransformedInverseCumulative(TruncatedPercentile(m_Percentile));
}

XkReal XkRandomValue::Transform(const XkReal& u) const
{
    const XkReal product = RandomSpecial(double(m_Scale)) || RandomSpecial(double(u))
        ? XkReal::Empty
        : XkReal(double(m_Scale) * double(u));
    if (XkReal::IsEmptyCoded(double(product)))
        return m_Offset;
    if (XkReal::IsEmptyCoded(double(m_Offset)))
        return product;
    XkReal sum = m_Offset;
    sum += product;
    return sum;
}

XkReal XkRandomValue::Value()
{
    if (m_Stale) {
        m_Cached = Compute();
        m_Stale = false;
    }
    return Transform(m_Cached);
}

XkReal XkRandomValue::Value(unsigned step)
{
    if (step < m_StepPercentiles.size())
        return Transform(UntransformedInverseCumulative(TruncatedPercentile(m_StepPercentiles[step])));
    return Value();
}

void XkRandomValue::FreePercentiles()
{
    m_StepPercentiles = {};
    m_SecondSteps = {};
}

void XkRandomValue::AllocatePercentiles(unsigned steps)
{
    FreePercentiles();
    m_StepPercentiles.assign(steps, XkReal::Empty);
    if (!IsWhite())
        m_SecondSteps.assign(steps, XkReal::Empty);
}

void XkRandomValue::UpdatePercentiles(unsigned steps)
{
    if (m_StepPercentiles.size() < steps)
        m_StepPercentiles.resize(steps, XkReal::Empty);
    XkEvaluator::Uncertainty& uncertainty = m_Model.Evaluator().GetUncertainty();
    for (unsigned i = 0; i < steps; ++i)
        m_StepPercentiles[steps - 1 - i] = XkReal(uncertainty.DrawPercentile());
}

void XkRandomValue::SetMean()
{
    FreePercentiles();
    m_Percentile = MeanPercentile();
    m_Stale = true;
}

void XkRandomValue::SetPercentile(const XkReal& percentile, bool freeSteps)
{
    if (freeSteps)
        FreePercentiles();
    m_Percentile = percentile;
    m_Stale = true;
}

// --- Truncated values ------------------------------------------------------------------

XkTruncatedRandomValue::XkTruncatedRandomValue(
    XkModel& model, bool process, const XkReal& lower, const XkReal& upper)
    : XkRandomValue(model, process)
    , m_Lower(lower)
    , m_Upper(upper)
{ }

void XkTruncatedRandomValue::SetScale(const XkReal& scale)
{
    if (XkReal::BitsOf(double(scale)) != XkReal::BitsOf(double(Scale())))
        MarkStale();
    XkRandomValue::SetScale(scale);
}

void XkTruncatedRandomValue::SetOffset(const XkReal& offset)
{
    if (XkReal::BitsOf(double(offset)) != XkReal::BitsOf(double(Offset())))
        MarkStale();
    XkRandomValue::SetOffset(offset);
}

void XkTruncatedRandomValue::SetBounds(const XkReal& lower, const XkReal& upper)
{
    if (XkReal::BitsOf(double(lower)) != XkReal::BitsOf(double(m_Lower))
        || XkReal::BitsOf(double(upper)) != XkReal::BitsOf(double(m_Upper)))
        MarkStale();
    m_Lower = lower;
    m_Upper = upper;
}

bool XkTruncatedRandomValue::StandardBounds(double& low, double& high) const
{
    const double offset = double(Offset());
    const double scale = double(Scale());
    const double lower = double(m_Lower);
    const double upper = double(m_Upper);
    const double standardLower = (lower - offset) / scale;
    const double standardUpper = (upper - offset) / scale;
    const bool lowerOpen = std::isinf(lower) && lower < 0;
    const bool upperOpen = std::isinf(upper) && upper > 0;
    if (!lowerOpen && !upperOpen && !RandomLess(standardLower, standardUpper))
        return false;
    low = lowerOpen ? 0.0 : double(ComputePercentile(XkReal(standardLower)));
    high = upperOpen ? 1.0 : double(ComputePercentile(XkReal(standardUpper)));
    return true;
}

XkReal XkTruncatedRandomValue::TruncatedPercentile(const XkReal& percentile) const
{
    double low = 0;
    double high = 1;
    if (!StandardBounds(low, high))
        return XkReal::Indefinite;
    return XkReal(low + double(percentile) * (high - low));
}

XkReal XkTruncatedRandomValue::MeanPercentile() const
{
    double low = 0;
    double high = 1;
    if (!StandardBounds(low, high))
        return XkReal::Indefinite;
    double sum = 0;
    for (int k = 1; k <= 127; ++k)
        sum += double(Transform(UntransformedInverseCumulative(XkReal(low + (k / 128.0) * (high - low)))));
    const double mean = sum / 127;
    // The percentile that Compute truncates again into the mean.
    const double at = double(ComputePercentile(XkReal((mean - double(Offset())) / double(Scale()))));
    if (!(high > low))
        return XkReal::Indefinite;
    return XkReal((at - low) / (high - low));
}

// --- The families --------------------------------------------------------------------

XkUniformRandomValue::XkUniformRandomValue(XkModel& model, bool process, const XkReal& lower, const XkReal& upper)
    : XkRandomValue(model, process)
{
    SetOffset(lower);
    SetScale(RandomDifference(upper, lower));
}

XkNormalRandomValue::XkNormalRandomValue(XkModel& model, bool process, const XkReal& mean, const XkReal& deviation)
    : XkRandomValue(model, process)
{
    SetOffset(mean);
    SetScale(deviation);
}

XkReal XkNormalRandomValue::UntransformedInverseCumulative(const XkReal& percentile) const
{
    return XkReal(ltqnorm(double(percentile)));
}

XkTruncatedNormalRandomValue::XkTruncatedNormalRandomValue(XkModel& model, bool process, const XkReal& mean,
    const XkReal& deviation, const XkReal& lower, const XkReal& upper)
    : XkTruncatedRandomValue(model, process, lower, upper)
{
    XkRandomValue::SetOffset(mean);
    XkRandomValue::SetScale(deviation);
}

XkReal XkTruncatedNormalRandomValue::UntransformedInverseCumulative(const XkReal& percentile) const
{
    return XkReal(XkDistribution::ndtri(double(percentile)));
}

XkReal XkTruncatedNormalRandomValue::ComputePercentile(const XkReal& x) const
{
    return XkReal(XkDistribution::ndtr(double(x)));
}

XkBetaRandomValue::XkBetaRandomValue(XkModel& model, bool process, const XkReal& alpha, const XkReal& beta,
    const XkReal& lowerEnd, const XkReal& upperEnd)
    : XkRandomValue(model, process)
    , m_Alpha(alpha)
    , m_Beta(beta)
{
    SetOffset(lowerEnd);
    SetScale(RandomDifference(upperEnd, lowerEnd));
}

XkReal XkBetaRandomValue::UntransformedInverseCumulative(const XkReal& percentile) const
{
    return XkReal(XkDistribution::incbi(double(m_Alpha), double(m_Beta), double(percentile)));
}

XkReal XkBetaRandomValue::MeanPercentile() const
{
    const double a = double(m_Alpha);
    const double b = double(m_Beta);
    return XkReal(XkDistribution::incbet(a, b, a / (a + b)));
}

void XkBetaRandomValue::SetAlpha(const XkReal& alpha)
{
    if (int(XkReal::IsEq(double(alpha), double(m_Alpha))) != 1) {
        m_Alpha = alpha;
        MarkStale();
    }
}

void XkBetaRandomValue::SetBeta(const XkReal& beta)
{
    if (int(XkReal::IsEq(double(beta), double(m_Beta))) != 1) {
        m_Beta = beta;
        MarkStale();
    }
}

XkTruncatedBetaRandomValue::XkTruncatedBetaRandomValue(XkModel& model, bool process, const XkReal& alpha,
    const XkReal& lowerEnd, const XkReal& upperEnd, const XkReal& beta, const XkReal& lower, const XkReal& upper)
    : XkTruncatedRandomValue(model, process, lower, upper)
    , m_Alpha(alpha)
    , m_Beta(beta)
{
    XkRandomValue::SetOffset(lowerEnd);
    XkRandomValue::SetScale(RandomDifference(upperEnd, lowerEnd));
}

XkReal XkTruncatedBetaRandomValue::UntransformedInverseCumulative(const XkReal& percentile) const
{
    return XkReal(XkDistribution::incbi(double(m_Alpha), double(m_Beta), double(percentile)));
}

XkReal XkTruncatedBetaRandomValue::ComputePercentile(const XkReal& x) const
{
    return XkReal(XkDistribution::incbet(double(m_Alpha), double(m_Beta), double(x)));
}

void XkTruncatedBetaRandomValue::SetAlpha(const XkReal& alpha)
{
    if (XkReal::BitsOf(double(alpha)) != XkReal::BitsOf(double(m_Alpha))) {
        m_Alpha = alpha;
        MarkStale();
    }
}

void XkTruncatedBetaRandomValue::SetBeta(const XkReal& beta)
{
    if (XkReal::BitsOf(double(beta)) != XkReal::BitsOf(double(m_Beta))) {
        m_Beta = beta;
        MarkStale();
    }
}
