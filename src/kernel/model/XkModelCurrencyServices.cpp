// XkModelCurrencyServices: finding the services of a model.
#include "kernel/model/XkModelCurrencyServices.h"

#include "kernel/model/XkModel.h"

XkModelCurrencyServices::~XkModelCurrencyServices() = default;

XkModelCurrencyServices* XkCurrencyServices(XkModel& model)
{
    // The concrete model derives from both classes; the cross cast finds the
    // services without XkModel having to know them.
    return dynamic_cast<XkModelCurrencyServices*>(&model);
}
