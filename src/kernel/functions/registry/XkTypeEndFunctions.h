// first and last: the first or last non-empty value among their arguments,
// or the first or last value of a type. This file holds their element rules
// and the compile of a type argument; the calls over values compile with the
// statistical functions.
#pragma once

#include "kernel/functions/registry/XkFunctionRegistry.h"
#include "kernel/functions/statistics/XkMinMaxFunctions.h"

namespace XkModFun {

// Non-empty elements: a real whose upper 32 bits masked with 0xFFF80000
// differ from 0x7FF80000 (every positive quiet NaN is empty; the indefinite
// value and the infinities are not); an integer, list element, logical or
// error code other than 0x80000001; a text of one character or more; a mixed
// value that exists and is not empty.
class FirstLastFun : public Helper_MinMaxFun
{
public:
    // Id 0 is "first", 1 "last".
    FirstLastFun(XkModel& model, int id)
        : Helper_MinMaxFun(model, id)
    { }
    int HelpID() const override { return IsLast() ? 10048 : 10047; }
    // One argument is a scalar or a type, never an array.
    bool SupportNumbersOnly() const override { return false; }
    bool SupportArrays() const override { return false; }

    // The first (last: the last) non-empty element; the kind's empty value
    // when there is none.
    XkReal Compute(const XkReal* elements, int count) const override;
    XkInteger Compute(const XkInteger* elements, int count) const override;
    XkEnumeration Compute(const XkEnumeration* elements, int count) const override;
    XkLogical Compute(const XkLogical* elements, int count) const override;
    QString Compute(const QString* elements, int count) const override;
    XkValue Compute(const XkValue* elements, int count) const override;
    // The type's first value (last: its last value), the empty value of a
    // countable type without elements; null, and the message, for a type
    // without that limit.
    XkValue MinMaxType(const XkType& type, QString& message) const override;
    Operation MinMaxListOp(int family) const override { return XkFirstLastListOp(IsLast(), family); }

private:
    bool IsLast() const { return FunctionIdentifier() == 1; }
};

class FirstFun : public FirstLastFun
{
public:
    explicit FirstFun(XkModel& model)
        : FirstLastFun(model, 0)
    { }
};

class LastFun : public FirstLastFun
{
public:
    explicit LastFun(XkModel& model)
        : FirstLastFun(model, 1)
    { }
};

} // namespace XkModFun
