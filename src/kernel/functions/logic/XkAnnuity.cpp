// Annuity and cash-flow calculations.
#include "kernel/functions/logic/XkAnnuity.h"

#include <cmath>
#include <limits>

namespace {
constexpr double c_AnnuityNaN = std::numeric_limits<double>::quiet_NaN();

// The stopping test of both Newton iterations.
bool AnnuitySettled(double s, double delta)
{
    return std::fabs(s) * 1e-12 + 1e-15 > std::fabs(delta);
}
} // namespace

double XkAnnuity::Annuity2(const double& rate, double n, bool atStart, double& compound)
{
    if (rate == 0) {
        compound = 1;
        return n;
    }
    double factor;
    if (std::fabs(rate) < c_SmallRate) {
        compound = std::exp(n * std::log(1 + rate));
        factor = n * (1 + (n - 1) * rate / 2);
    } else {
        compound = std::pow(1 + rate, n);
        factor = (compound - 1) / rate;
    }
    return atStart ? factor * (1 + rate) : factor;
}

double XkAnnuity::FutureValue(const double& rate, double n, const double& pmt, const double& pv, bool atStart)
{
    double compound;
    const double factor = Annuity2(rate, n, atStart, compound);
    return -(factor * pmt + compound * pv);
}

double XkAnnuity::PresentValue(const double& rate, double n, const double& pmt, const double& fv, bool atStart)
{
    double compound;
    const double factor = Annuity2(rate, n, atStart, compound);
    if (compound > c_PerpetuityCompound)
        return -pmt * (1 + (atStart ? rate : 0)) / rate;
    return (-fv - factor * pmt) / compound;
}

double XkAnnuity::Payment(double rate, double n, const double& pv, const double& fv, bool atStart)
{
    double compound;
    const double factor = Annuity2(rate, n, atStart, compound);
    if (compound > c_PerpetuityCompound)
        return -pv * rate / ((atStart ? rate : 0) + 1);
    return (-compound * pv - fv) / factor;
}

double XkAnnuity::NumberOfPeriods(const double& rate, double pmt, const double& pv, const double& fv, bool atStart)
{
    const double payment = atStart ? pmt * (1 + rate) : pmt;
    const double denominator = pv * rate + payment;
    if (std::fabs(rate) < c_SmallRate)
        return -(pv + fv) / denominator;
    return std::log(1 - (pv + fv) * rate / denominator) / std::log(1 + rate);
}

double XkAnnuity::InterestRate(double n, double pmt, double pv, double fv, bool atStart)
{
    // The payment on a boundary joins pv or fv; the equation is then
    // h·x^n + l·(x + x² + … + x^(n−1)) + g = 0 in the growth or discount
    // factor x = e^s.
    if (atStart)
        pv += pmt;
    else
        fv += pmt;
    const bool growth = pv * pmt > 0;
    double g = growth ? fv : pv;
    double h = growth ? pv : fv;
    double l = pmt;
    if (g > 0) {
        g = -g;
        h = -h;
        l = -l;
    }
    double s = 0;
    for (int step = 0; step < c_NewtonSteps; ++step) {
        const double power = std::exp(n * s);
        if (power + 1 == power) {
            const double q = -l / g;
            return growth ? std::exp(-std::log(q + 1)) - 1 : q;
        }
        const double u = std::exp(s);
        double sum;
        double slope;
        if (u - 1 != 0) {
            sum = (std::exp((n - 1) * s) - 1) * u / (u - 1);
            slope = (n * power - u - u * sum) / (u - 1);
        } else {
            sum = n;
            slope = n * (n - 1) / 2;
        }
        const double value = h * power + l * sum;
        const double delta = std::log(value / -g) / ((n * h * power + l * slope) / value);
        s -= delta;
        if (AnnuitySettled(s, delta))
            return growth ? std::exp(s) - 1 : std::exp(-s) - 1;
    }
    return c_AnnuityNaN;
}

double XkAnnuity::InterestPayment(double rate, int per, double n, const double& pv, const double& fv, bool atStart)
{
    double interest;
    PaymentParts(per, n, rate, pv, fv, atStart, interest);
    return interest;
}

double XkAnnuity::PrincipalPayment(double rate, int per, double n, const double& pv, const double& fv, bool atStart)
{
    double interest;
    return PaymentParts(per, n, rate, pv, fv, atStart, interest);
}

double XkAnnuity::PeriodPayment(const double& rate, int per, double n, const double& pv, const double& fv, bool atStart)
{
    return PrincipalPayment(rate, per, n, pv, fv, atStart);
}

double XkAnnuity::PaymentParts(int per, double n, double rate, double pv, double fv, bool atStart, double& interest)
{
    double compound;
    const double factor = Annuity2(rate, n, atStart, compound);
    const double grown = std::pow(1 + rate, per - 1);
    interest = ((grown - 1) * fv - (compound - grown) * pv) / factor;
    return grown * (-fv - pv) / factor;
}

int XkCashFlow::ConditionP(const double* flows, int count)
{
    int last = count - 1;
    while (last >= 0 && flows[last] >= 0)
        --last;
    if (last < 0)
        return 0;
    double sum = 0;
    for (int k = 0; k <= last; ++k) {
        sum += flows[k];
        if (sum >= 0)
            return 0;
    }
    return last + 1;
}

void XkCashFlow::PolyX(const double* flows, int count, const double& x, TPoly& out)
{
    double negative = 0;
    double positive = 0;
    double negativeSlope = 0;
    double positiveSlope = 0;
    for (int k = count - 1; k >= 0; --k) {
        const double c = flows[k];
        negativeSlope = negativeSlope * x + negative;
        positiveSlope = positiveSlope * x + positive;
        const bool inflow = c >= 0;
        negative = negative * x + (inflow ? 0 : c);
        positive = positive * x + (inflow ? c : 0);
    }
    out.negative = negative;
    out.positive = positive;
    out.negativeSlope = x * negativeSlope;
    out.positiveSlope = x * positiveSlope;
}

double XkCashFlow::InternalRateOfReturn(const double* flows, int count, const double& guess)
{
    // Newton's method on ln(−N) − ln(P) in s = −ln(1 + rate).
    double s = ConditionP(flows, count) != 0 ? 0 : -std::log(1 + guess);
    for (int step = 0; step < XkAnnuity::c_NewtonSteps; ++step) {
        TPoly poly;
        PolyX(flows, count, std::exp(s), poly);
        if (poly.negative >= 0 || poly.positive <= 0)
            return c_AnnuityNaN;
        const double delta = std::log(-poly.negative / poly.positive)
            / (poly.negativeSlope / poly.negative - poly.positiveSlope / poly.positive);
        s -= delta;
        if (AnnuitySettled(s, delta))
            return std::exp(-s) - 1;
    }
    return c_AnnuityNaN;
}
