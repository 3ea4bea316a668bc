// The answers of the named-object services about consolidated totals: the
// registry belongs to the object's model.
#include "kernel/model/XkNamedObjectServices.h"

#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkTotals.h"

namespace {
// Objects of the variable kind that are not variables of this layer (the
// model layer's own stand-ins) take part in no totals.
XkNamedVariable* ServicesVariable(const XkNamedObject& object)
{
    if (object.ObjectType() != XkNamedObject::VariableObject || !object.Model())
        return nullptr;
    return dynamic_cast<XkNamedVariable*>(const_cast<XkNamedObject*>(&object));
}
} // namespace

bool XkNamedObjectServices::IsTotal(const XkNamedObject& object) const
{
    const XkNamedVariable* variable = ServicesVariable(object);
    return variable && variable->IsTotal();
}

bool XkNamedObjectServices::HasConsolidation(const XkNamedObject& object) const
{
    const XkNamedVariable* variable = ServicesVariable(object);
    return variable && variable->Consolidate() != ConsolidateNone;
}

XkNamedObject* XkNamedObjectServices::AcquireSum(XkNamedObject& object) const
{
    XkNamedVariable* variable = ServicesVariable(object);
    if (!variable)
        return nullptr;
    XkTotals::SumEntry* sum = object.Model()->Totals().AcquireSumPtr(*variable);
    return sum ? &sum->Variable() : nullptr;
}

QList<XkNamedObject*> XkNamedObjectServices::Summands(const XkNamedObject& object) const
{
    const XkNamedVariable* variable = ServicesVariable(object);
    const XkTotals::SumEntry* sum = variable ? object.Model()->Totals().SumPtr(*variable) : nullptr;
    QList<XkNamedObject*> summands;
    if (sum) {
        for (XkNamedVariable* argument : sum->Arguments())
            summands.append(argument);
    }
    return summands;
}

XkNamedObject* XkNamedObjectServices::TotalOfSummand(const XkNamedObject& object) const
{
    const XkNamedVariable* variable = ServicesVariable(object);
    const XkTotals::ArgEntry* arg = variable ? object.Model()->Totals().ArgPtr(*variable) : nullptr;
    return arg && arg->Sum() ? &arg->Sum()->Variable() : nullptr;
}
