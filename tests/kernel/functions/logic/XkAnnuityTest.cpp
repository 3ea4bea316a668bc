// Annuity and cash-flow calculations on plain numbers: the closed formulas,
// their series and perpetuity forms, and the two Newton iterations.
#include "kernel/functions/logic/XkAnnuity.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

TEST(XkAnnuity, RateZeroIsPlainArithmetic)
{
    EXPECT_DOUBLE_EQ(XkAnnuity::Payment(0, 10, 1000, 0, false), -100);
    EXPECT_DOUBLE_EQ(XkAnnuity::Payment(0, 10, 1000, 200, true), -120);
    EXPECT_DOUBLE_EQ(XkAnnuity::FutureValue(0, 10, -50, 100, false), 400);
    EXPECT_DOUBLE_EQ(XkAnnuity::PresentValue(0, 10, -50, 100, false), 400);
}

TEST(XkAnnuity, PaymentsSplitIntoInterestAndPrincipal)
{
    const double payment = XkAnnuity::Payment(0.01, 12, 1000, 0, false);
    EXPECT_NEAR(payment, -88.8488, 1e-4);
    EXPECT_NEAR(XkAnnuity::Payment(0.01, 12, 1000, 0, true), -87.9691, 1e-4);
    // Every period's parts add up to the payment, for both timings.
    for (const bool atStart : { false, true }) {
        const double whole = XkAnnuity::Payment(0.01, 12, 1000, 0, atStart);
        for (int period = 1; period <= 12; ++period) {
            double interest = 0;
            const double principal = XkAnnuity::PaymentParts(period, 12, 0.01, 1000, 0, atStart, interest);
            EXPECT_NEAR(principal + interest, whole, 1e-9) << period << atStart;
            EXPECT_DOUBLE_EQ(XkAnnuity::InterestPayment(0.01, period, 12, 1000, 0, atStart), interest);
            EXPECT_DOUBLE_EQ(XkAnnuity::PeriodPayment(0.01, period, 12, 1000, 0, atStart), principal);
        }
    }
    EXPECT_NEAR(XkAnnuity::InterestPayment(0.01, 1, 12, 1000, 0, false), -10, 1e-9);
    // Paid at the start, the first interest part is -pv·r/(1 + r).
    EXPECT_NEAR(XkAnnuity::InterestPayment(0.01, 1, 12, 1000, 0, true), -1000 * 0.01 / 1.01, 1e-9);
}

TEST(XkAnnuity, SmallRatesAndLongHorizonsUseTheirLimits)
{
    // The series form agrees with the closed one around its threshold.
    const double series = XkAnnuity::Payment(6.0e-5, 12, 1000, 0, false);
    const double closed = XkAnnuity::Payment(6.2e-5, 12, 1000, 0, false);
    EXPECT_NEAR(series, closed, 2e-3);
    // (1.5)^91 is above 1e16: the perpetuity forms.
    EXPECT_DOUBLE_EQ(XkAnnuity::Payment(0.5, 91, 1000, 0, false), -500);
    EXPECT_DOUBLE_EQ(XkAnnuity::PresentValue(0.5, 91, -500, 0, false), 1000);
    EXPECT_NEAR(XkAnnuity::Payment(0.5, 90, 1000, 0, false), -500, 1e-9);
    EXPECT_DOUBLE_EQ(XkAnnuity::Payment(0.01, INFINITY, 1000, 0, false), -10);
    EXPECT_NEAR(XkAnnuity::NumberOfPeriods(0.01, -88.8488, 1000, 0, false), 12, 1e-3);
}

TEST(XkAnnuity, InterestRateSettlesFromRateZero)
{
    EXPECT_NEAR(XkAnnuity::InterestRate(10, -100, 800, 0, false), 0.042775, 1e-6);
    EXPECT_NEAR(XkAnnuity::InterestRate(10, -100, 800, 0, true), 0.053446, 1e-6);
    EXPECT_NEAR(XkAnnuity::InterestRate(48, -200, 8000, 0, false), 0.0077015, 1e-7);
    // A loan that paying back cannot reach has no rate.
    EXPECT_TRUE(std::isnan(XkAnnuity::InterestRate(10, 100, 800, 0, false)));
}

TEST(XkCashFlow, InternalRateOfReturn)
{
    const struct
    {
        std::vector<double> flows;
        double rate;
    } cases[] = {
        { { -100, 60, 60 }, 0.1306624 },
        { { -100, 30, 35, 40, 45 }, 0.1709369 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(XkCashFlow::InternalRateOfReturn(c.flows.data(), int(c.flows.size()), 0.1), c.rate, 1e-7);
    // Without both signs, without a real root, or with a flow that is no
    // number, there is no rate.
    const std::vector<std::vector<double>> none
        = { { 10, 20 }, { -10, -20 }, { 100, -250, 160 }, { -100, NAN, 60 }, {} };
    for (const auto& flows : none)
        EXPECT_TRUE(std::isnan(XkCashFlow::InternalRateOfReturn(flows.data(), int(flows.size()), 0.1)));
}

TEST(XkCashFlow, ConditionAndPolynomial)
{
    const double settles[] = { -100, 60, -10, 60 };
    EXPECT_EQ(XkCashFlow::ConditionP(settles, 4), 3);
    const double turns[] = { -100, 150, -200, 60 };
    EXPECT_EQ(XkCashFlow::ConditionP(turns, 4), 0);
    EXPECT_EQ(XkCashFlow::ConditionP(turns, 0), 0);

    const double flows[] = { -100, 60, 60 };
    XkCashFlow::TPoly poly;
    XkCashFlow::PolyX(flows, 3, 0.5, poly);
    EXPECT_DOUBLE_EQ(poly.negative, -100);
    EXPECT_DOUBLE_EQ(poly.positive, 60 * 0.5 + 60 * 0.25);
    EXPECT_DOUBLE_EQ(poly.negativeSlope, 0);
    EXPECT_DOUBLE_EQ(poly.positiveSlope, 0.5 * (60 + 2 * 60 * 0.5));
}
