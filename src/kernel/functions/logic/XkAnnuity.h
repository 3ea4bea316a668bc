// XkAnnuity and XkCashFlow: the mathematics of the financial functions on
// plain doubles. Loans and savings plans with a constant payment per period
// satisfy pv·C + pmt·A + fv = 0, with C = (1 + r)^n and the annuity factor
// A = (1 + t·r)·((1 + r)^n − 1)/r (t = 1 when the payments fall at the start
// of each period). Money received is positive, money paid negative. The
// callers hand over finite numbers and counts in range; these classes know
// nothing of the expression language's special values.
#pragma once

class XkAnnuity
{
public:
    // Below this magnitude of the rate the series forms are used.
    static constexpr double c_SmallRate = 6.1e-5;
    // Above this compound factor payment and present value take the
    // perpetuity limit of their formulas.
    static constexpr double c_PerpetuityCompound = 1e16;
    static constexpr int c_NewtonSteps = 14;

    // The annuity factor A; compound receives C. The number of periods n may
    // be zero, negative or infinite (a perpetuity).
    static double Annuity2(const double& rate, double n, bool atStart, double& compound);
    static double FutureValue(const double& rate, double n, const double& pmt, const double& pv, bool atStart);
    static double PresentValue(const double& rate, double n, const double& pmt, const double& fv, bool atStart);
    static double Payment(double rate, double n, const double& pv, const double& fv, bool atStart);
    static double NumberOfPeriods(const double& rate, double pmt, const double& pv, const double& fv, bool atStart);
    // Newton's method from rate 0; NaN when it does not settle within
    // c_NewtonSteps steps.
    static double InterestRate(double n, double pmt, double pv, double fv, bool atStart);
    // The interest and the principal part of the payment of period per.
    static double InterestPayment(double rate, int per, double n, const double& pv, const double& fv, bool atStart);
    static double PrincipalPayment(double rate, int per, double n, const double& pv, const double& fv, bool atStart);
    static double PeriodPayment(const double& rate, int per, double n, const double& pv, const double& fv, bool atStart);
    // The principal part; interest receives the interest part.
    static double PaymentParts(int per, double n, double rate, double pv, double fv, bool atStart, double& interest);
};

class XkCashFlow
{
public:
    // For flows c0 … c(count−1) and a factor x: N(x), the sum of c_k·x^k
    // over the flows that are not ≥ 0 (a flow that is no number counts
    // here), P(x) over those ≥ 0, and x times their derivatives.
    struct TPoly
    {
        double negative = 0;
        double positive = 0;
        double negativeSlope = 0;
        double positiveSlope = 0;
    };

    // m + 1 when the partial sums of the flows up to the last outflow m stay
    // negative; 0 otherwise (also without outflow).
    static int ConditionP(const double* flows, int count);
    static void PolyX(const double* flows, int count, const double& x, TPoly& out);
    // The rate per period at which the flows' net present value (the first
    // flow undiscounted) is 0, by Newton's method; NaN for flows without
    // both signs and when the method does not settle.
    static double InternalRateOfReturn(const double* flows, int count, const double& guess);
};
