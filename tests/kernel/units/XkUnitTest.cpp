#include "kernel/units/XkUnit.h"

#include "XkUnitTestUnits.h"

#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Factor = XkUnit::RUnit::Factor;
using Factors = XkUnit::RUnit::Factors;
using Terms = XkUnit::RUnit::Terms;

class UnitAlgebra : public ::testing::Test
{
protected:
    XkTestUnits u;

    // A list of (definition of named unit, power) entries.
    Terms TermsOf(std::initializer_list<std::pair<const XkUnit*, int>> entries) const
    {
        Terms terms;
        for (const auto& [unit, power] : entries)
            terms.append(Factor(power, &u.DefinitionOf(*unit)));
        return terms;
    }
    Factors FactorsOf(std::initializer_list<std::pair<const XkUnit*, int>> entries) const
    {
        Factors factors;
        for (const auto& [unit, power] : entries)
            factors.append(Factor(power, &u.DefinitionOf(*unit)));
        return factors;
    }
};

bool IsEmptyReal(double x)
{
    return XkReal::IsEmptyCoded(x);
}

TEST_F(UnitAlgebra, KilometrePerMetreHasNoFactorsTwoTermsAndScale1000)
{
    const XkUnit ratio = u.kilometre / u.metre;
    EXPECT_TRUE(ratio->GetFactors().isEmpty());
    EXPECT_EQ(ratio->GetTerms(), TermsOf({ { &u.kilometre, 1 }, { &u.metre, -1 } }));
    EXPECT_EQ(ratio->Scale(), 1000);
    EXPECT_FALSE(ratio->IsAsWritten());
    EXPECT_FALSE(ratio->IsPoint());
}

TEST_F(UnitAlgebra, MetrePerMetreIsFactorlessButNotTermlessIdentity)
{
    const XkUnit ratio = u.metre / u.metre;
    EXPECT_TRUE(ratio->GetFactors().isEmpty());
    EXPECT_EQ(ratio->GetTerms(), TermsOf({ { &u.metre, 0 } }));
    EXPECT_EQ(ratio->Scale(), 1);
    EXPECT_TRUE(ratio.IsNormalFactorlessIdentity());
    EXPECT_FALSE(ratio.IsNormalTermlessIdentity());
}

TEST_F(UnitAlgebra, DefaultUnitProductIsEqualOnlyWhenAsWrittenIsIgnored)
{
    const XkUnit unit = XkUnit::DefaultUnit();
    const XkUnit product = unit * unit;
    EXPECT_TRUE(product->IsEq(*unit, true));
    EXPECT_FALSE(*product == *unit);
    EXPECT_TRUE(unit.IsNormalTermlessIdentity());
    EXPECT_TRUE(unit.IsNormalFactorlessIdentity());
    EXPECT_TRUE(XkUnit().IsSame(unit));
}

TEST_F(UnitAlgebra, ProductsMergeFactorsInIdOrderAndTermsInWrittenOrder)
{
    const XkUnit speed = u.kilometre / u.hour;
    EXPECT_EQ(speed->GetFactors(), FactorsOf({ { &u.metre, 1 }, { &u.second, -1 } }));
    EXPECT_EQ(speed->GetTerms(), TermsOf({ { &u.kilometre, 1 }, { &u.hour, -1 } }));
    EXPECT_DOUBLE_EQ(speed->Scale(), 1000.0 / 3600.0);

    const XkUnit area = (u.second * u.kilometre) * u.kilometre;
    EXPECT_EQ(area->GetFactors(), FactorsOf({ { &u.metre, 2 }, { &u.second, 1 } }));
    EXPECT_EQ(area->GetTerms(), TermsOf({ { &u.second, 1 }, { &u.kilometre, 2 } }));
}

TEST_F(UnitAlgebra, PointUnitsBecomeNormalWithOffsetZero)
{
    const XkUnit product = u.celsius * u.metre;
    EXPECT_FALSE(product->IsPoint());
    EXPECT_EQ(product->Offset(), 0);
    const XkUnit power = u.celsius ^ 2;
    EXPECT_FALSE(power->IsPoint());
    EXPECT_EQ(power->Offset(), 0);
}

TEST_F(UnitAlgebra, PowerZeroKeepsTermsAtPowerZeroAndDropsFactors)
{
    const XkUnit unit = (u.kilometre / u.hour) ^ 0;
    EXPECT_TRUE(unit->GetFactors().isEmpty());
    EXPECT_EQ(unit->GetTerms(), TermsOf({ { &u.kilometre, 0 }, { &u.hour, 0 } }));
    EXPECT_EQ(unit->Scale(), 1);
}

TEST_F(UnitAlgebra, RealPowersRoundNearWholeNumbersAndTruncateOthers)
{
    const XkUnit square = u.metre ^ 2;
    const XkUnit root = square ^ 0.5;
    EXPECT_EQ(root->GetFactors(), FactorsOf({ { &u.metre, 1 } }));
    EXPECT_EQ(root->GetTerms(), TermsOf({ { &u.metre, 1 } }));

    Factors hundred = FactorsOf({ { &u.metre, 100 } });
    hundred.Raise(0.57);
    EXPECT_EQ(hundred.front().m_Power, 57);

    const XkUnit half = u.metre.AsNormal() ^ 0.5;
    EXPECT_EQ(half->GetFactors(), FactorsOf({ { &u.metre, 0 } }));
    EXPECT_FALSE(u.metre.AsNormal()->CanRaise(0.5));
    EXPECT_TRUE(square->CanRaise(0.5));
    EXPECT_FALSE(u.celsius->CanRaise(1.0));
}

TEST_F(UnitAlgebra, RaisingTermsThatCannotBeRaisedWritesBaseUnits)
{
    const XkUnit unit = (u.kilometre * u.kilometre * u.metre) ^ 0.5; // factors m^3, terms km^2 m^1
    EXPECT_EQ(unit->GetFactors(), FactorsOf({ { &u.metre, 1 } }));
    EXPECT_EQ(unit->GetTerms(), TermsOf({ { &u.metre, 1 } }));
}

TEST_F(UnitAlgebra, SquareRootHalvesPowersAndWritesOddTermsInBaseUnits)
{
    const XkUnit cube = (u.metre ^ 3).Sqrt();
    EXPECT_EQ(cube->GetFactors(), FactorsOf({ { &u.metre, 1 } }));
    EXPECT_EQ(static_cast<const XkUnit::RUnit::FactorsBase&>(cube->GetTerms()), cube->GetFactors());

    const XkUnit kmSquared = (u.kilometre ^ 2).Sqrt();
    EXPECT_EQ(kmSquared->GetTerms(), TermsOf({ { &u.kilometre, 1 } }));
    EXPECT_DOUBLE_EQ(kmSquared->Scale(), 1000);

    EXPECT_FALSE((u.metre ^ 3)->IsSquare());
    EXPECT_TRUE((u.metre ^ -2)->IsSquare());
    EXPECT_FALSE(u.celsius->IsSquare());
}

TEST_F(UnitAlgebra, NegativeOddPowersHalveTowardZero)
{
    Factors factors = FactorsOf({ { &u.metre, -3 } });
    factors.Sqrt();
    EXPECT_EQ(factors.front().m_Power, -1);
}

TEST_F(UnitAlgebra, EmptyScalesPropagateByTheScaleRules)
{
    const XkUnit emptyScale = u.metre.DeriveNormalUnit(XkReal::Empty);
    EXPECT_TRUE(IsEmptyReal((emptyScale * u.kilometre)->Scale()));
    EXPECT_TRUE(IsEmptyReal((u.kilometre * emptyScale)->Scale()));
    EXPECT_EQ((u.kilometre / emptyScale)->Scale(), XkReal::NativePlusInfinity);
    EXPECT_TRUE(IsEmptyReal((u.kilometre * XkReal::Empty)->Scale()));
}

TEST_F(UnitAlgebra, KindChangesBuildNewRepresentations)
{
    const XkUnit normal = u.kilometre.AsNormal();
    EXPECT_FALSE(normal.IsSame(u.kilometre));
    EXPECT_FALSE(normal->IsAsWritten());
    const XkUnit again = normal.AsNormal();
    EXPECT_FALSE(again.IsSame(normal));

    const XkUnit point = u.kelvin.DerivePointUnit(XkReal(1.0), XkReal(273.15));
    EXPECT_TRUE(point->IsPoint());
    EXPECT_TRUE(point->IsAsWritten());
    EXPECT_EQ(point->Offset(), 273.15);

    const XkUnit step = u.day.DeriveNormalUnit(XkReal(7 * 86400.0));
    EXPECT_FALSE(step->IsPoint());
    EXPECT_EQ(step->Scale(), 7 * 86400.0);
    EXPECT_EQ(step->GetTerms(), TermsOf({ { &u.day, 1 } }));
}

TEST_F(UnitAlgebra, ScaleToTermsSharesTheUnitWhenTheScaleFits)
{
    const XkUnit speed = u.kilometre / u.hour;
    EXPECT_TRUE(speed.ScaleToTerms().IsSame(speed));
    const XkUnit scaled = speed * XkReal(2.0);
    const XkUnit rescaled = scaled.ScaleToTerms();
    EXPECT_FALSE(rescaled.IsSame(scaled));
    EXPECT_DOUBLE_EQ(rescaled->Scale(), 1000.0 / 3600.0);
}

TEST_F(UnitAlgebra, StepUnits)
{
    EXPECT_TRUE(XkUnit(0, 5).IsSame(XkUnit::ContinuousUnit()));
    const XkUnit twelve(12, 99);
    EXPECT_EQ(twelve->Scale(), 12);
    EXPECT_TRUE(twelve->GetFactors().isEmpty());
    EXPECT_TRUE(twelve->GetTerms().isEmpty());
    EXPECT_EQ(XkUnit::ContinuousUnit()->Scale(), 0);
}

TEST_F(UnitAlgebra, NamedUnitsAreWrittenAsThemselves)
{
    EXPECT_EQ(u.kilometre->GetTerms(), TermsOf({ { &u.kilometre, 1 } }));
    EXPECT_EQ(u.kilometre->GetFactors(), FactorsOf({ { &u.metre, 1 } }));
    EXPECT_TRUE(u.kilometre->IsAsWritten());
    EXPECT_TRUE(u.metre->Atomic());
    EXPECT_FALSE(u.kilometre->Atomic());
    EXPECT_TRUE(u.percent->IsPercent());
    EXPECT_FALSE(u.perMille->IsPercent());
}

TEST_F(UnitAlgebra, OrderPutsNormalUnitsFirstThenScales)
{
    EXPECT_TRUE(*u.day < *u.metre); // normal before point, whatever the scales
    EXPECT_FALSE(*u.metre < *u.day);
    EXPECT_TRUE(*u.metre > *u.day);
    const XkUnit emptyScale = u.metre.DeriveNormalUnit(XkReal::Empty);
    const XkUnit tiny = u.metre.DeriveNormalUnit(XkReal(-1e300));
    EXPECT_TRUE(*emptyScale < *tiny);
    EXPECT_FALSE(*tiny < *emptyScale);
    const XkUnit one = u.metre.DeriveNormalUnit(XkReal(1.0));
    const XkUnit two = u.metre.DeriveNormalUnit(XkReal(2.0));
    EXPECT_TRUE(*one < *two);
    EXPECT_FALSE(*one < *one);
    EXPECT_FALSE(*one > *one);
}

TEST_F(UnitAlgebra, EqualityComparesSpecialScalesByTheirCode)
{
    const XkUnit a = u.metre.DeriveNormalUnit(XkReal::Indefinite);
    const XkUnit b = u.metre.DeriveNormalUnit(XkReal::Indefinite);
    const XkUnit c = u.metre.DeriveNormalUnit(XkReal::Empty);
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *c);
}

TEST_F(UnitAlgebra, CancelPowersMergesCompatibleTerms)
{
    Terms single = TermsOf({ { &u.metre, 0 } });
    single.CancelPowers();
    EXPECT_EQ(single, TermsOf({ { &u.metre, 0 } }));

    Terms ratio = TermsOf({ { &u.kilometre, 1 }, { &u.metre, -1 } });
    ratio.CancelPowers();
    EXPECT_TRUE(ratio.isEmpty());

    Terms product = TermsOf({ { &u.kilometre, 1 }, { &u.metre, 1 } });
    product.CancelPowers();
    EXPECT_EQ(product, TermsOf({ { &u.kilometre, 2 } }));

    Terms mixedKinds = TermsOf({ { &u.hour, 1 }, { &u.second, -1 } }); // normal against point
    mixedKinds.CancelPowers();
    EXPECT_EQ(mixedKinds, TermsOf({ { &u.hour, 1 }, { &u.second, -1 } }));
}

TEST_F(UnitAlgebra, TermsScaleAndOffset)
{
    EXPECT_DOUBLE_EQ(TermsOf({ { &u.kilometre, 2 }, { &u.hour, -1 } }).Scale(), 1e6 / 3600);
    EXPECT_EQ(Terms().Scale(), 1);
    EXPECT_EQ(TermsOf({ { &u.celsius, 1 } }).Offset(), 273.15);
    EXPECT_EQ(TermsOf({ { &u.celsius, 1 }, { &u.metre, 1 } }).Offset(), 0);
}

TEST_F(UnitAlgebra, TrimmingRemovesNumericTerms)
{
    const XkUnit percentMetre = u.percent * u.metre;
    ASSERT_TRUE(percentMetre->MustTrimTerms());
    const XkUnit trimmed = percentMetre.TrimTerms();
    EXPECT_EQ(trimmed->GetTerms(), TermsOf({ { &u.metre, 1 } }));
    EXPECT_EQ(trimmed->Scale(), 1);
    EXPECT_TRUE(trimmed->IsAsWritten());

    const XkUnit percentSquared = (u.percent * u.percent).TrimTerms();
    EXPECT_EQ(percentSquared->GetTerms(), TermsOf({ { &u.percent, 1 } }));
    EXPECT_DOUBLE_EQ(percentSquared->Scale(), 0.01);

    EXPECT_TRUE((u.percent * u.perMille).TrimTerms()->GetTerms().isEmpty());

    const XkUnit ratio = u.kilometre / u.metre;
    EXPECT_TRUE(ratio.TrimTerms().IsSame(ratio));
    EXPECT_TRUE(u.kilometre.TrimTerms().IsSame(u.kilometre));
    EXPECT_TRUE((u.kilometre * u.metre * u.second)->MustTrimTerms());
}

TEST_F(UnitAlgebra, AllNumericTerms)
{
    EXPECT_FALSE(Terms().IsAllNumeric());
    EXPECT_TRUE(u.percent->GetTerms().IsAllNumeric());
    EXPECT_FALSE((u.percent * u.metre)->GetTerms().IsAllNumeric());
}

TEST_F(UnitAlgebra, SharedUnitsAreCreatedOnceAcrossThreads)
{
    const XkUnit::RUnit* seen[4] = {};
    std::thread threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&seen, i] { seen[i] = XkUnit::ContinuousUnit().Get(); });
    for (auto& thread : threads)
        thread.join();
    for (auto* unit : seen)
        EXPECT_EQ(unit, XkUnit::ContinuousUnit().Get());
}

// ---------------------------------------------------------------------------
// Compatibility, time and currency queries

using UnitQueries = UnitAlgebra;

TEST_F(UnitQueries, CompatibilityComparesKindAndFactors)
{
    EXPECT_TRUE((u.kilometre / u.hour)->Compatible(*(u.metre / u.second)));
    EXPECT_FALSE(u.second->Compatible(*u.day)); // point against normal
    EXPECT_TRUE(u.day->CompatibleNormal(*u.second));
    EXPECT_FALSE(u.second->CompatibleNormal(*u.day));
    EXPECT_TRUE(XkUnit::DefaultUnit()->Compatible(*(u.metre / u.metre)));
}

TEST_F(UnitQueries, CalendarUnitsAreRecognisedByTheirOnlyFactor)
{
    EXPECT_TRUE(u.second->Compatible(XkUnit::c_SecondId, true));
    EXPECT_TRUE(u.day->Compatible(XkUnit::c_SecondId, false));
    EXPECT_TRUE(u.month->Compatible(XkUnit::c_MonthId, true));
    EXPECT_TRUE(u.year->Compatible(XkUnit::c_MonthId, false));
    EXPECT_FALSE(u.day->Compatible(XkUnit::c_MonthId, false));
    EXPECT_FALSE((u.day ^ 2)->Compatible(XkUnit::c_SecondId, false));
    EXPECT_TRUE(u.year->GetFactors().CompatibleTime());
    EXPECT_FALSE(u.metre->GetFactors().CompatibleTime());
}

TEST_F(UnitQueries, RatiosOfUnits)
{
    EXPECT_TRUE((u.kilometre / u.metre)->IsUnitOverUnit(XkUnit::c_MetreId));
    EXPECT_TRUE((u.metre / u.metre)->IsUnitOverUnit(XkUnit::c_MetreId));
    EXPECT_FALSE(((u.kilometre ^ 2) / (u.metre ^ 2))->IsUnitOverUnit(XkUnit::c_MetreId));
    EXPECT_FALSE((u.kilometre / u.second)->IsUnitOverUnit(XkUnit::c_MetreId));
    EXPECT_TRUE((u.hour / u.second)->IsTimeOverTime());
    EXPECT_FALSE((u.day / u.month)->IsTimeOverTime());
}

TEST_F(UnitQueries, OrdersOfTimeAndOfBaseUnits)
{
    const XkUnit flow = u.euro / u.day;
    EXPECT_EQ(flow->OrderOf(*u.year), -1);
    EXPECT_EQ(flow->OrderOf(*(u.metre * u.second)), 0);
    EXPECT_EQ((u.metre ^ 3)->OrderOf(*u.kilometre), 3);
    EXPECT_EQ((u.day * u.year)->GetFactors().OrderOfTime(), 2);

    int power = 99;
    EXPECT_TRUE((u.day ^ -2)->GetFactors().FactorOfTime(power));
    EXPECT_EQ(power, -2);
    EXPECT_FALSE((u.metre / u.day)->GetFactors().FactorOf(XkUnit::c_MetreId, power));
    EXPECT_EQ(power, -2);
}

TEST_F(UnitQueries, FlowConversionAcrossCurrenciesAndTimeUnits)
{
    const XkUnitDefinition* currencyA = nullptr;
    const XkUnitDefinition* currencyB = nullptr;
    int currencyPower = 0;
    int secondsDifference = 0;
    const Factors euroPerDay = (u.euro / u.day)->GetFactors();

    EXPECT_TRUE(euroPerDay.CanConvertFlow(
        (u.dollar / u.month)->GetFactors(), currencyA, currencyB, currencyPower, secondsDifference));
    EXPECT_EQ(currencyA, &u.DefinitionOf(u.euro));
    EXPECT_EQ(currencyB, &u.DefinitionOf(u.dollar));
    EXPECT_EQ(currencyPower, 1);
    EXPECT_EQ(secondsDifference, 1);

    EXPECT_TRUE(euroPerDay.CanConvertFlow(
        (u.euro / u.month)->GetFactors(), currencyA, currencyB, currencyPower, secondsDifference));
    EXPECT_EQ(currencyPower, 0);
    EXPECT_EQ(secondsDifference, 1);

    EXPECT_FALSE(euroPerDay.CanConvertFlow(
        (u.euro / (u.month ^ 2))->GetFactors(), currencyA, currencyB, currencyPower, secondsDifference));
    EXPECT_FALSE(euroPerDay.CanConvertFlow(
        (u.euro / u.kilogram)->GetFactors(), currencyA, currencyB, currencyPower, secondsDifference));
}

TEST_F(UnitQueries, CurrencyConversionPairsOneCurrencyOnEachSide)
{
    const char* codeA = nullptr;
    const char* codeB = nullptr;
    int power = 7;
    const Factors euroPerKilogram = (u.euro / u.kilogram)->GetFactors();
    EXPECT_TRUE(euroPerKilogram.CanConvertCurrency((u.dollar / u.kilogram)->GetFactors(), codeA, codeB, power));
    EXPECT_STREQ(codeA, "EUR");
    EXPECT_STREQ(codeB, "USD");
    EXPECT_EQ(power, 1);

    power = 7;
    EXPECT_FALSE(u.euro->GetFactors().CanConvertCurrency(u.euro->GetFactors(), codeA, codeB, power));
    EXPECT_EQ(power, 0);

    EXPECT_FALSE(euroPerKilogram.CanConvertCurrency((u.dollar / (u.kilogram ^ 2))->GetFactors(), codeA, codeB, power));
}

TEST_F(UnitQueries, CurrencyConversionOfRatiosDependsOnTheOrderOfIds)
{
    XkTestUnits local;
    const XkUnit usdLow = local.CurrencyWithId("USD", 100);
    const XkUnit eur = local.CurrencyWithId("EUR", 200);
    const XkUnit gbp = local.CurrencyWithId("GBP", 300);
    const XkUnit usdHigh = local.CurrencyWithId("USD", 400);
    const char* codeA = nullptr;
    const char* codeB = nullptr;
    int power = 0;
    EXPECT_TRUE((eur / usdLow)->GetFactors().CanConvertCurrency((gbp / usdLow)->GetFactors(), codeA, codeB, power));
    EXPECT_FALSE((eur / usdHigh)->GetFactors().CanConvertCurrency((gbp / usdHigh)->GetFactors(), codeA, codeB, power));
}

TEST_F(UnitQueries, CurrencyIdOfTheOnlyFactor)
{
    int power = 5;
    EXPECT_STREQ(u.metre->GetFactors().CurrencyId(power), "");
    EXPECT_EQ(power, 1);
    power = 5;
    EXPECT_STREQ((u.metre * u.second)->GetFactors().CurrencyId(power), "");
    EXPECT_EQ(power, 5);
    EXPECT_STREQ((u.dollar ^ 2)->GetFactors().CurrencyId(power), "USD");
    EXPECT_EQ(power, 2);
}

TEST_F(UnitQueries, CurrencyFactorsAreFound)
{
    const XkUnitDefinition* currency = nullptr;
    int power = 0;
    EXPECT_TRUE((u.metre / u.pound)->GetFactors().HasCurrencyFactor(currency, power));
    EXPECT_EQ(currency, &u.DefinitionOf(u.pound));
    EXPECT_EQ(power, -1);
    EXPECT_FALSE(u.metre->GetFactors().HasCurrencyFactor(currency, power));
    EXPECT_TRUE((u.euro / u.day)->GetFactors().DependsOnCurrency());
    EXPECT_FALSE(u.day->GetFactors().DependsOnCurrency());
}

TEST_F(UnitQueries, ReplaceCurrencyChangesFactorsAndTermsButNotTheScale)
{
    const XkUnit flow = (u.euro / u.day) * XkReal(3.0);
    const XkUnitDefinition& euro = u.DefinitionOf(u.euro);
    const XkUnitDefinition& dollar = u.DefinitionOf(u.dollar);
    const XkUnit replaced = flow.ReplaceCurrency(euro, dollar);
    EXPECT_EQ(replaced->GetFactors(), (u.dollar / u.day)->GetFactors());
    EXPECT_EQ(replaced->GetTerms(), TermsOf({ { &u.dollar, 1 }, { &u.day, -1 } }));
    EXPECT_EQ(replaced->Scale(), flow->Scale());

    EXPECT_TRUE(flow.ReplaceCurrency(euro, euro).IsSame(flow));
    EXPECT_TRUE(XkUnit(XkPtr<XkUnit::RUnit>()).ReplaceCurrency(euro, euro).IsNull());

    const XkUnit plain = u.kilometre.ReplaceCurrency(euro, dollar);
    EXPECT_TRUE(plain->IsEq(*u.kilometre, true));
    EXPECT_FALSE(plain->IsAsWritten());

    Terms doubled = TermsOf({ { &u.euro, 1 }, { &u.day, -1 }, { &u.euro, 1 } });
    EXPECT_EQ(doubled.ReplaceCurrency(euro, dollar), TermsOf({ { &u.dollar, 2 }, { &u.day, -1 } }));
}

TEST_F(UnitQueries, SpecialFormats)
{
    EXPECT_TRUE(u.second->CanDisplaySpecialFormat());
    EXPECT_TRUE(u.month->CanDisplaySpecialFormat());
    EXPECT_TRUE(u.day->CanDisplaySpecialFormat());
    EXPECT_TRUE(u.euro->CanDisplaySpecialFormat());
    EXPECT_FALSE(u.year->CanDisplaySpecialFormat());
    EXPECT_FALSE(u.metre->CanDisplaySpecialFormat());
    EXPECT_FALSE((u.euro ^ 2)->CanDisplaySpecialFormat());
}

} // namespace
