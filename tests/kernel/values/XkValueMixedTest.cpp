// Currency conversion through a model's exchange rates, and the currency and
// calendar harmonisation of real scalars.
#include "kernel/values/XkValueMixed.h"

#include "kernel/values/XkValueArithmeticFakes.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace XkValueArithmetic;

namespace {

class XkCurrencyConversion : public ::testing::Test
{
protected:
    XkArithmeticUnits units;
    XkFakeCurrencyModel& model = units.model;

    XkReal Convert(XkReal amount, const char* from, const char* to, int power = 1)
    {
        return XkConvertCurrency(amount, model, from, to, power);
    }
};

} // namespace

TEST_F(XkCurrencyConversion, RatesConvertThroughTheReferenceCurrency)
{
    model.SetRates({ { "EUR", 1.0 }, { "USD", 1.25 } });
    EXPECT_EQ(double(Convert(10, "USD", "EUR")), 8.0);
    EXPECT_DOUBLE_EQ(double(Convert(10, "USD", "EUR", 2)), 10 / (1.25 * 1.25));
    EXPECT_EQ(double(Convert(10, "USD", "EUR", -1)), 12.5);
    EXPECT_EQ(double(Convert(10, "USD", "EUR", 0)), 10.0);
    EXPECT_TRUE(XkReal::IsEmptyCoded(Convert(XkReal::Empty, "USD", "EUR")));
    EXPECT_EQ(model.wizardRequests, 0);
}

TEST_F(XkCurrencyConversion, EqualCodesNeedNoRates)
{
    EXPECT_EQ(double(Convert(10, "EUR", "EUR")), 10.0);
    EXPECT_EQ(model.wizardRequests, 0);
}

TEST_F(XkCurrencyConversion, ProblemsGiveIndefiniteAndSometimesTheWizard)
{
    struct Case
    {
        const char* name;
        void (*setUp)(XkFakeCurrencyModel&);
        int wizardRequests;
    };
    const Case cases[] = {
        { "unknown currency",
            [](XkFakeCurrencyModel& m) {
                m.SetRates({ { "EUR", 1.0 } });
            },
            1 },
        { "no rates", [](XkFakeCurrencyModel&) {}, 1 },
        { "dirty definition",
            [](XkFakeCurrencyModel& m) {
                m.SetRates({ { "EUR", 1.0 }, { "USD", 1.25 } });
                m.definitionDirty = true;
            },
            0 },
        { "time not ready",
            [](XkFakeCurrencyModel& m) {
                m.SetRatesOverHorizon({ { "EUR", { 1.0 } }, { "USD", { 1.25 } } });
                m.timeReady = false;
            },
            0 },
        { "horizon without steps",
            [](XkFakeCurrencyModel& m) {
                m.SetRatesOverHorizon({ { "EUR", { 1.0 } }, { "USD", { 1.25 } } });
                m.stepCount = 0;
            },
            0 },
        { "second dimension not the horizon",
            [](XkFakeCurrencyModel& m) {
                m.SetRatesOverHorizon({ { "EUR", { 1.0 } }, { "USD", { 1.25 } } });
                m.horizon = XkIntegerType::Create(XkInteger(0), XkInteger(1), XkInteger(5));
            },
            1 },
    };
    for (const Case& c : cases) {
        XkFakeCurrencyModel fresh;
        c.setUp(fresh);
        EXPECT_EQ(XkConvertCurrency(10, fresh, "EUR", "USD", 1).Bits(), 0xFFF8000000000000ull) << c.name;
        EXPECT_EQ(fresh.wizardRequests, c.wizardRequests) << c.name;
    }
}

TEST_F(XkCurrencyConversion, RatesOverTheHorizonFollowTheSimulationStep)
{
    model.SetRatesOverHorizon({ { "EUR", { 1.0, 1.0, 1.0 } }, { "USD", { 1.25, 2.0, 4.0 } } });
    model.stepCount = 3;
    model.step = 1;
    EXPECT_EQ(double(Convert(10, "USD", "EUR")), 5.0);
    model.step = 7; // after the last step the last period holds
    EXPECT_EQ(double(Convert(10, "USD", "EUR")), 2.5);
}

TEST_F(XkCurrencyConversion, MissingFromRateDividesAsZero)
{
    model.SetRates({ { "EUR", XkReal::NativeEmpty }, { "USD", 2.0 } });
    EXPECT_EQ(double(Convert(3, "EUR", "USD")), XkReal::NativePlusInfinity);
    EXPECT_EQ(Convert(0, "EUR", "USD").Bits(), 0xFFF8000000000000ull);
}

TEST_F(XkCurrencyConversion, ValuesConvertThroughTheModelOfTheirUnit)
{
    model.SetRates({ { "EUR", 1.0 }, { "USD", 1.25 } });
    XkReal result = -1;
    EXPECT_TRUE(TryConvertCurrency(*XkQuantity(10, units.dollar / units.metre), units.euro / units.metre, result));
    EXPECT_EQ(double(result), 8.0);
    result = -1;
    EXPECT_TRUE(XkQuantity(10, units.dollar)->TryConvertCurrency(units.euro, result)) << "the representation's slot";
    EXPECT_EQ(double(result), 8.0);
    result = -1;
    EXPECT_FALSE(TryConvertCurrency(*XkQuantity(10, units.dollar / units.metre), units.euro / units.second, result));
    EXPECT_EQ(double(result), -1.0);

    const XkValue euros = XkQuantity(10, units.euro);
    EXPECT_EQ(HarmonizeCurrency(*euros, units.euro).Get(), euros.Get());
    const XkValue dollars = HarmonizeCurrency(*euros, units.dollar);
    EXPECT_EQ(double(dollars->Real()), 12.5);
    EXPECT_TRUE(dollars->Type().Unit()->Compatible(*units.dollar));
}

TEST_F(XkCurrencyConversion, DatesConvertBetweenMonthsAndSeconds)
{
    XkReal result = -1;
    const XkValue monthPosition = XkValueArithmetic::Detail::NewScalar<XkReal>(*XkRealTypeOf(units.monthPoint), 13.0);
    EXPECT_TRUE(TryConvertDate(*monthPosition, units.date, result));
    EXPECT_EQ(double(result), XkTime(QDate(2001, 2, 1)).Value());
    EXPECT_FALSE(TryConvertDate(*monthPosition, units.monthPoint, result));
    const XkValue date = XkValueArithmetic::Detail::NewScalar<XkReal>(
        *XkRealTypeOf(units.date), XkReal(XkTime(QDate(2001, 2, 1)).Value()));
    EXPECT_TRUE(TryConvertDate(*date, units.monthPoint, result));
    EXPECT_EQ(double(result), 13.0);
}

TEST(XkRealTypeWithNewUnit, KeepsBoundsStepCountAndCategory)
{
    XkTestUnits units;
    const XkRealType bounded(XkUnit::DefaultUnit(), XkReal(1.0), XkReal(5.0), XkUnit(1, 0), XkInteger(5), Intervals);
    const XkConstPtr<XkType> metres = bounded.CreateWithNewUnit(units.metre.AsNormal());
    const XkRealType* real = metres->CastToReal();
    EXPECT_EQ(double(real->FirstValue()), 1.0);
    EXPECT_EQ(double(real->LastValue()), 5.0);
    EXPECT_EQ(int(real->Count()), 5);
    EXPECT_EQ(real->TypeCategory(), Intervals);
    EXPECT_TRUE(real->Unit()->Compatible(*units.metre.AsNormal()));
}
