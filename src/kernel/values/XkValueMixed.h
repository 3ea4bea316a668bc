// Currency and calendar harmonisation of values: the conversion of a real
// amount between currencies through a model's exchange rates, and the
// conversions of a real scalar into the currency of another unit and between
// seconds and months.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

class XkModel;
class XkUnit;

// The amount, in the currency coded `from`, converted into the currency coded
// `to`, where power is the currency's power in the amount's unit. Equal codes
// give the amount itself. Rates are read from the model's exchange-rate
// variable at every call. A problem gives the indefinite real; where the
// rates do not serve (no value, an unknown code, a wrong shape) the model is
// also asked to offer its currency wizard. Never throws.
XkReal XkConvertCurrency(const XkReal& amount, XkModel& model, const char* from, const char* to, int power);

namespace XkValueArithmetic {

// The model whose exchange rates convert amounts in a unit: that of the named
// unit owning the definition of the unit's first factor; null when there is
// none.
XkModel* CurrencyModel(const XkUnit& unit);

// XkConvertCurrency through a model that may be null (no model: indefinite,
// unless the codes are equal).
XkReal ConvertCurrency(const XkReal& amount, XkModel* model, const char* from, const char* to, int power);

// The value's Real() converted from one currency into another through the
// model of the value's unit; equal codes give Real() unchanged.
XkReal ConvertCurrency(const XkValue::RValue& value, const char* from, const char* to, int power);

// True, with the converted amount in result, when the value's unit and the
// target unit differ only in one currency at the same power; false with
// result untouched otherwise.
bool TryConvertCurrency(const XkValue::RValue& value, const XkUnit& target, XkReal& result);

// A real scalar in the target unit's currency, or the value itself when
// either unit has no currency or both have the same one.
XkValue HarmonizeCurrency(const XkValue::RValue& value, XkUnit target);

// True, with the converted time in result, when one unit is months and the
// other seconds; false with result untouched otherwise.
bool TryConvertDate(const XkValue::RValue& value, const XkUnit& target, XkReal& result);

} // namespace XkValueArithmetic
