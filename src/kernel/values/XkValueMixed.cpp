// Currency conversion through the model's exchange rates, and the currency
// and calendar harmonisation of real scalars.
#include "kernel/values/XkValueMixed.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelCurrencyServices.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkValueArithmetic_impl.h"
#include "kernel/values/XkValueElements.h"

#include <QString>
#include <cmath>
#include <cstring>

namespace {

using RValue = XkValue::RValue;

bool SameCode(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// The type of the rates' dimension i.
const XkType& DimensionType(const RValue& rates, int i)
{
    return rates.Dimensions()->At(i).Type();
}

// The compact position of the rate of a currency, and with a horizon of the
// period's rate; -1 when the rates hold none.
int RateOffset(const RValue& rates, const char* code, const XkType* horizon, int period)
{
    XkValueElements keys(horizon ? 2 : 1);
    keys.Set(0, QString::fromLatin1(code));
    if (horizon)
        keys.Set(1, (*horizon)[unsigned(period)]);
    return rates.Dimensions()->OffsetKeys(keys);
}

// The rate at a compact position read as a real. Rates of another kind
// than real or integer are not read at all.
bool RateAt(const RValue& rates, int offset, XkReal& rate)
{
    using namespace XkValueArithmetic::Detail;
    if (offset < 0 || offset >= rates.CompactElementCount())
        return false;
    if (const XkReal* reals = Block<XkReal>(rates)) {
        rate = reals[offset];
        return true;
    }
    if (const XkInteger* integers = Block<XkInteger>(rates)) {
        rate = XkReal(integers[offset]);
        return true;
    }
    return false;
}

XkReal AskForWizard(XkModelCurrencyServices& services)
{
    services.TriggerCurrencyWizard();
    return XkReal::Indefinite;
}

} // namespace

XkReal XkConvertCurrency(const XkReal& amount, XkModel& model, const char* from, const char* to, int power)
{
    if (SameCode(from, to))
        return amount;
    XkModelCurrencyServices* services = XkCurrencyServices(model);
    if (!services || services->ExchangeRateDefinitionDirty())
        return XkReal::Indefinite;
    if (!services->ExchangeRateHasValue())
        return AskForWizard(*services);
    const XkValue rates = services->ExchangeRateValue();
    if (rates.IsNull())
        return AskForWizard(*services);

    int period = -1;
    const XkType* horizon = nullptr;
    switch (rates->DimensionCount()) {
    case 1:
        break;
    case 2: {
        horizon = services->HorizonType();
        if (!services->TimeVariableReady() || !horizon || !horizon->Countable())
            return XkReal::Indefinite;
        if (!(DimensionType(*rates, 1) == *horizon))
            return AskForWizard(*services);
        const int steps = services->SimulationStepCount();
        const int step = services->CurrentSimulationStep();
        period = step < steps ? step : steps - 1;
        if (period < 0)
            return XkReal::Indefinite;
        // A step beyond the horizon's periods finds no rate.
        if (period >= horizon->Cardinality())
            return AskForWizard(*services);
        break;
    }
    default:
        return AskForWizard(*services);
    }
    if (DimensionType(*rates, 0).Family() != StringFamily)
        return AskForWizard(*services);

    XkReal fromRate;
    XkReal toRate;
    if (!RateAt(*rates, RateOffset(*rates, from, horizon, period), fromRate)
        || !RateAt(*rates, RateOffset(*rates, to, horizon, period), toRate))
        return AskForWizard(*services);

    // A missing rate of the amount's currency divides as 0.
    if (XkReal::IsEmptyCoded(fromRate) && !XkReal::IsNaN(toRate))
        fromRate = 0.0;
    const double factor = std::pow(double(toRate) / double(fromRate), double(power));
    if (XkReal::IsEmptyCoded(amount) || XkReal::IsEmptyCoded(factor))
        return XkReal::Empty;
    const double result = factor * double(amount);
    // Whatever NaN the processor makes here, the system's is the indefinite.
    return XkReal::IsNaN(result) ? XkReal::Indefinite : XkReal(result);
}

namespace XkValueArithmetic {

XkModel* CurrencyModel(const XkUnit& unit)
{
    if (unit.IsNull() || unit->GetFactors().isEmpty())
        return nullptr;
    const XkUnitDefinition* definition = unit->GetFactors().front().m_Definition;
    const XkNamedObject* owner = definition ? definition->Owner() : nullptr;
    return owner ? owner->Model() : nullptr;
}

XkReal ConvertCurrency(const XkReal& amount, XkModel* model, const char* from, const char* to, int power)
{
    if (SameCode(from, to))
        return amount;
    return model ? XkConvertCurrency(amount, *model, from, to, power) : XkReal::Indefinite;
}

XkReal ConvertCurrency(const RValue& value, const char* from, const char* to, int power)
{
    return ConvertCurrency(value.Real(), CurrencyModel(value.Type().Unit()), from, to, power);
}

bool TryConvertCurrency(const RValue& value, const XkUnit& target, XkReal& result)
{
    const XkUnit unit = value.Type().Unit();
    if (unit.IsNull() || target.IsNull())
        return false;
    const char* from = nullptr;
    const char* to = nullptr;
    int power = 0;
    if (!unit->GetFactors().CanConvertCurrency(target->GetFactors(), from, to, power))
        return false;
    result = ConvertCurrency(value, from, to, power);
    return true;
}

XkValue HarmonizeCurrency(const RValue& value, XkUnit target)
{
    const XkValue itself(const_cast<RValue*>(&value));
    const XkUnit unit = value.Type().Unit();
    if (unit.IsNull() || target.IsNull())
        return itself;
    const XkUnitDefinition* own = nullptr;
    const XkUnitDefinition* wanted = nullptr;
    int ownPower = 0;
    int wantedPower = 0;
    if (!unit->GetFactors().HasCurrencyFactor(own, ownPower)
        || !target->GetFactors().HasCurrencyFactor(wanted, wantedPower) || own == wanted)
        return itself;
    const XkRealType* realType = value.Type().CastToReal();
    if (!realType)
        return itself;
    const XkReal amount = ConvertCurrency(value, own->CurrencyCode(), wanted->CurrencyCode(), ownPower);
    const XkConstPtr<XkType> type = realType->CreateWithNewUnit(unit.ReplaceCurrency(*own, *wanted));
    return Detail::NewScalar<XkReal>(*type, amount);
}

bool TryConvertDate(const RValue& value, const XkUnit& target, XkReal& result)
{
    const XkUnit unit = value.Type().Unit();
    if (unit.IsNull() || target.IsNull())
        return false;
    const auto& own = unit->GetFactors();
    const auto& wanted = target->GetFactors();
    if (own.Compatible(XkUnit::c_MonthId) && wanted.Compatible(XkUnit::c_SecondId)) {
        result = XkTime(XkMonth(value.Real())).Value();
        return true;
    }
    if (own.Compatible(XkUnit::c_SecondId) && wanted.Compatible(XkUnit::c_MonthId)) {
        result = XkMonth(XkTime(value.Real())).Value();
        return true;
    }
    return false;
}

} // namespace XkValueArithmetic

// ---- Members of the value classes ------------------------------------------------------

XkReal XkValue::RValue::ConvertCurrency(const char* from, const char* to, int power) const
{
    return XkValueArithmetic::ConvertCurrency(*this, from, to, power);
}

XkValue XkValue::RValue::HarmonizeCurrency(XkUnit target) const
{
    return XkValueArithmetic::HarmonizeCurrency(*this, std::move(target));
}

bool XkValue::RValue::TryConvertDate(const XkUnit& target, XkReal& result) const
{
    return XkValueArithmetic::TryConvertDate(*this, target, result);
}
