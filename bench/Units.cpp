// Unit products, quotients and the conversion queries that typed compilation
// and value arithmetic ask for every operation.
#include "foundation/XkSimpleType.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

// Basic units, a few derived units and two currencies, without a model.
struct Catalogue
{
    XkUnitDefinition metreDefinition { XkUnit::c_MetreId };
    XkUnitDefinition secondDefinition { XkUnit::c_SecondId };
    XkUnitDefinition gramDefinition { XkUnit::c_GramId };
    XkUnitDefinition monthDefinition { XkUnit::c_MonthId };
    XkUnitDefinition kilometreDefinition { 1 };
    XkUnitDefinition hourDefinition { 2 };
    XkUnitDefinition euroDefinition { 3 };
    XkUnitDefinition dollarDefinition { 4 };

    XkUnit metre, second, gram, month, kilometre, hour, euro, dollar;

    Catalogue()
    {
        metreDefinition.DefineBasicUnit(XkUnit::c_MetreId, true);
        secondDefinition.DefineBasicUnit(XkUnit::c_SecondId, true);
        gramDefinition.DefineBasicUnit(XkUnit::c_GramId, true);
        monthDefinition.DefineBasicUnit(XkUnit::c_MonthId, true);
        metre = metreDefinition.Unit();
        second = secondDefinition.Unit();
        gram = gramDefinition.Unit();
        month = monthDefinition.Unit();
        kilometreDefinition.SetUnit(XkUnit(kilometreDefinition, metre.AsNormal() * XkReal(1000.0)));
        hourDefinition.SetUnit(XkUnit(hourDefinition, second.AsNormal() * XkReal(3600.0)));
        kilometre = kilometreDefinition.Unit();
        hour = hourDefinition.Unit();
        euro = Currency(euroDefinition, "EUR");
        dollar = Currency(dollarDefinition, "USD");
    }

    static XkUnit Currency(XkUnitDefinition& definition, const char* code)
    {
        definition.SetCurrencyId(QString::fromLatin1(code));
        definition.SetUnit(XkUnit(definition, XkReal(1.0), XkReal(0.0), false));
        return definition.Unit();
    }
};

const Catalogue& Units()
{
    static const Catalogue catalogue;
    return catalogue;
}

void UnitProduct(benchmark::State& state)
{
    const Catalogue& u = Units();
    const XkUnit speed = u.kilometre / u.hour;
    for (auto _ : state) {
        XkUnit product = speed * u.gram;
        benchmark::DoNotOptimize(product.Get());
    }
}
BENCHMARK(UnitProduct);

void UnitQuotientOfFlows(benchmark::State& state)
{
    const Catalogue& u = Units();
    const XkUnit flow = u.euro / u.month;
    const XkUnit perHour = u.gram / u.hour;
    for (auto _ : state) {
        XkUnit quotient = flow / perHour;
        benchmark::DoNotOptimize(quotient.Get());
    }
}
BENCHMARK(UnitQuotientOfFlows);

void UnitIntegerPower(benchmark::State& state)
{
    const XkUnit speed = Units().kilometre / Units().hour;
    for (auto _ : state) {
        XkUnit power = speed ^ 2;
        benchmark::DoNotOptimize(power.Get());
    }
}
BENCHMARK(UnitIntegerPower);

void UnitCompatible(benchmark::State& state)
{
    const Catalogue& u = Units();
    const XkUnit a = u.kilometre / u.hour;
    const XkUnit b = u.metre.AsNormal() / u.second.AsNormal();
    for (auto _ : state)
        benchmark::DoNotOptimize(a->Compatible(*b));
}
BENCHMARK(UnitCompatible);

// A value of 72 km/h converted into m/s through the two scales.
void UnitScaleConversion(benchmark::State& state)
{
    const Catalogue& u = Units();
    const XkUnit from = u.kilometre / u.hour;
    const XkUnit to = u.metre.AsNormal() / u.second.AsNormal();
    double value = 72;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        double converted = from->Compatible(*to) ? value * from->Scale() / to->Scale() : 0;
        benchmark::DoNotOptimize(converted);
    }
}
BENCHMARK(UnitScaleConversion);

void UnitCanConvertFlow(benchmark::State& state)
{
    const Catalogue& u = Units();
    const XkUnit a = u.euro / u.hour;
    const XkUnit b = u.dollar / u.month;
    for (auto _ : state) {
        const XkUnitDefinition* currencyA = nullptr;
        const XkUnitDefinition* currencyB = nullptr;
        int currencyPower = 0;
        int secondsDifference = 0;
        benchmark::DoNotOptimize(
            a->GetFactors().CanConvertFlow(b->GetFactors(), currencyA, currencyB, currencyPower, secondsDifference));
    }
}
BENCHMARK(UnitCanConvertFlow);

void UnitCanConvertCurrency(benchmark::State& state)
{
    const Catalogue& u = Units();
    const XkUnit a = u.euro / u.gram;
    const XkUnit b = u.dollar / u.gram;
    for (auto _ : state) {
        const char* codeA = nullptr;
        const char* codeB = nullptr;
        int power = 0;
        benchmark::DoNotOptimize(a->GetFactors().CanConvertCurrency(b->GetFactors(), codeA, codeB, power));
    }
}
BENCHMARK(UnitCanConvertCurrency);

void UnitTrimTerms(benchmark::State& state)
{
    const Catalogue& u = Units();
    const XkUnit unit = u.kilometre * u.hour * u.gram; // three terms: always rebuilt
    for (auto _ : state) {
        XkUnit trimmed = unit.TrimTerms();
        benchmark::DoNotOptimize(trimmed.Get());
    }
}
BENCHMARK(UnitTrimTerms);

} // namespace
