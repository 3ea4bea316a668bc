// Objective values of optimisation runs.
#include "kernel/simulation/XkObjectiveValue.h"

#include "kernel/values/XkValue.h"

namespace {
XkReal ObjectiveValueOfInteger(int32_t code)
{
    return XkInteger(code).IsFinite() ? XkReal(double(code)) : XkReal(XkReal::NativeEmpty);
}
} // namespace

XkReal XkIntegerObjectiveValue::Objective(const XkValue& value) const
{
    return value.IsNull() ? XkReal(XkReal::NativeEmpty) : ObjectiveValueOfInteger(value->Integer());
}

XkReal XkRealObjectiveValue::Objective(const XkValue& value) const
{
    return value.IsNull() ? XkReal(XkReal::NativeEmpty) : value->Real();
}

XkReal XkLogicalObjectiveValue::Objective(const XkValue& value) const
{
    return value.IsNull() ? XkReal(XkReal::NativeEmpty) : value->Logical().CastToReal();
}

XkReal XkElementObjectiveValue::Objective(const XkValue& value) const
{
    return value.IsNull() ? XkReal(XkReal::NativeEmpty) : ObjectiveValueOfInteger(value->Enumeration());
}
