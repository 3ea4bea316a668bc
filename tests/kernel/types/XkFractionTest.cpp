#include "kernel/types/XkFraction.h"

#include <gtest/gtest.h>

TEST(XkFraction, ConvergentsWithinTheLimit)
{
    const struct
    {
        const char* name;
        double x;
        int limit;
        int numerator;
        int denominator;
        bool reasonable;
    } cases[] = {
        { "quarter", 0.25, 100, 1, 4, true },
        { "nearly a third", 0.333333, 100, 1, 3, true },
        { "whole number", 3.0, 100, 3, 1, false },
        { "tenth", 0.1, 10, 1, 10, true },
        { "two and a half", 2.5, 10, 5, 2, true },
        { "zero", 0.0, 100, 0, 1, false },
        { "empty counts as zero", XkReal::NativeEmpty, 100, 1, 0, false },
        { "negative half", -0.5, 100, 1, -2, false },
        { "pi", 3.141592653589793, 1000, 355, 113, false },
        { "too large", 3e9, 100, 1, 0, false },
        { "limit below one", 0.5, 0, 1, 0, false },
    };
    for (const auto& row : cases) {
        XkFraction fraction;
        fraction.Set(row.x, row.limit);
        EXPECT_EQ(fraction.Numerator(), row.numerator) << row.name;
        EXPECT_EQ(fraction.Denominator(), row.denominator) << row.name;
        EXPECT_EQ(fraction.IsReasonable(), row.reasonable) << row.name;
    }
}

TEST(XkFraction, NonFiniteAndHugeNegativeValuesLeaveNoFraction)
{
    for (double x : { XkReal::NativeIndefinite, XkReal::NativePlusInfinity, XkReal::NativeMinusInfinity, -3e9 }) {
        XkFraction fraction;
        fraction.Set(x, 1000);
        EXPECT_EQ(fraction.Numerator(), 1) << x;
        EXPECT_EQ(fraction.Denominator(), 0) << x;
    }
}

TEST(XkFraction, ReasonableDenominators)
{
    const struct
    {
        int denominator;
        bool reasonable;
    } cases[] = { { 1, false }, { 2, true }, { 99, true }, { 250, true }, { 1000, true }, { 2500, true },
        { 125, false }, { 1230, false }, { 1001, false } };
    for (const auto& row : cases) {
        XkFraction fraction;
        fraction.Set(1.0 / row.denominator, row.denominator);
        ASSERT_EQ(fraction.Denominator(), row.denominator);
        EXPECT_EQ(fraction.IsReasonable(), row.reasonable) << row.denominator;
    }
}
