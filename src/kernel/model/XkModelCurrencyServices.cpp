// XkModelCurrencyServices: finding the services of a model.
#include "kernel/model/XkModelCurrencyServices.h"

#include "kernel/model/XkModel.h"

XkModelCurrencyServices::~XkModelCurrencyServices() = default;

XkModelCurrencyServices* XkCurrencyServices(XkModel& model)
{
    // The model is the one implementation; callers below the model see only
    // this interface.
    return &model;
}
