// XkModelCurrencyServices: what the currency conversion of values reads of a
// model - its exchange-rate variable, the time variable, the time horizon and
// the evaluator's step - and its request for the currency wizard.
#pragma once

#include "kernel/values/XkValue.h"

class XkModel;
class XkType;

// XkModel implements these services; XkCurrencyServices finds them from a
// model reference for code that must not include the model. Every query
// is answered without taking the model's lock: the callers of the currency
// conversion already hold it.
class XkModelCurrencyServices
{
public:
    virtual ~XkModelCurrencyServices();

    // The predefined variable "exchange rate" ("exchrate"): whether its
    // definition has changes not compiled yet (a dirty count other than 0).
    virtual bool ExchangeRateDefinitionDirty() const = 0;
    // Whether the variable has a value (its structure is well defined).
    virtual bool ExchangeRateHasValue() const = 0;
    // The variable's current value: a real array over currency codes, and
    // optionally over the periods of "horizon" as a second dimension.
    virtual XkValue ExchangeRateValue() const = 0;

    // Whether the predefined variable "time" is clean and has a value.
    virtual bool TimeVariableReady() const = 0;
    // The type of the predefined named type "horizon" (one element per
    // simulation period); null when its definition gives no usable type.
    virtual const XkType* HorizonType() const = 0;
    // The evaluator's current simulation step, counted from 0, and the number
    // of steps of the run.
    virtual int CurrentSimulationStep() const = 0;
    virtual int SimulationStepCount() const = 0;

    // Asks the model's owner to offer the currency wizard: at once when no
    // change of the model is open, else when the change ends. A request while
    // one is pending, or while the wizard is not allowed, does nothing more.
    virtual void TriggerCurrencyWizard() = 0;
};

// The currency services of a model; null for a model that offers none.
XkModelCurrencyServices* XkCurrencyServices(XkModel& model);
