// The run-time inputs of currency and time conversions: the exchange-rate
// table and the length of the current month.
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelCurrencyServices.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/simulation/XkIntegrator.h"
#include "kernel/units/XkTime.h"

namespace {
constexpr int c_IntegratorRatesExchangeRateId = 17;
constexpr double c_IntegratorRatesSecondsPerDay = 86400.0;
} // namespace

void XkIntegrator::InitializeExchangeRates(XkFunction::RuntimeContext& context, XkModel& model)
{
    context.exchangeRates = nullptr;
    const XkNamedObject* rates = model.SymbolTable().PredefinedVariable(c_IntegratorRatesExchangeRateId);
    XkModelCurrencyServices* services = XkCurrencyServices(model);
    if (!rates || !rates->WelldefinedStructure() || !services)
        return;
    const XkValue value = services->ExchangeRateValue();
    // Compiled conversions read the rates as reals, by position.
    if (!value.IsNull() && value->Type().Family() == RealFamily)
        context.exchangeRates = static_cast<const double*>(value->AddressCompact());
}

void XkIntegrator::SetSecondsPerMonth_XkMonth(XkFunction::RuntimeContext& context, double months)
{
    context.secondsPerMonth = XkReal::IsNaN(months) || XkReal::IsAbnormal(months)
        ? XkReal::NativeEmpty
        : XkMonth(months).DaysInMonth() * c_IntegratorRatesSecondsPerDay;
}

void XkIntegrator::SetSecondsPerMonth_XkTime(XkFunction::RuntimeContext& context, double seconds)
{
    context.secondsPerMonth = XkReal::IsNaN(seconds) || XkReal::IsAbnormal(seconds)
        ? XkReal::NativeEmpty
        : XkTime(seconds).DaysInMonth() * c_IntegratorRatesSecondsPerDay;
}
