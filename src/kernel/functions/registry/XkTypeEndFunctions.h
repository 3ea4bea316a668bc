// first and last: the first or last non-empty value among their arguments,
// or the first or last value of a type; and the inverse positions (invfirst,
// invlast, invend, invpeak): where in an array's dimension the first or last
// significant element stands. This file holds their element rules and the
// compile of a type argument; the calls over values compile with the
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

// The inverse positions. Significant: a real neither empty nor zero (upper 32
// bits masked with 0x7FF80000 zero: both zeros and the subnormals below
// 2^-1023); an integer neither 0 nor empty; a list element or logical not
// empty (ordinal 0 and false count). The position is 0-based, -1 for none.
class InvPositionFun : public PendingFun
{
public:
    InvPositionFun(XkModel& model, int id)
        : PendingFun(model, id)
    { }
    bool IsPrefix() const override { return false; }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
};

class InvFirstLastFun : public InvPositionFun
{
public:
    using InvPositionFun::InvPositionFun;
    // The first significant element (invlast, invend: the last).
    int ComputePos(const XkReal* elements, int count) const;
    int ComputePos(const XkInteger* elements, int count) const;
    int ComputePos(const XkEnumeration* elements, int count) const;
    int ComputePos(const XkLogical* elements, int count) const;

private:
    template <class T, class Significant> int Scan(const T* elements, int count, Significant significant) const;
    // invlast and invend scan from the end.
    bool FromEnd() const { return FunctionIdentifier() != 410; }
};

class InvFirstFun : public InvFirstLastFun
{
public:
    explicit InvFirstFun(XkModel& model)
        : InvFirstLastFun(model, 410)
    { }
};

class InvLastFun : public InvFirstLastFun
{
public:
    explicit InvLastFun(XkModel& model)
        : InvFirstLastFun(model, 413)
    { }

protected:
    InvLastFun(XkModel& model, int id)
        : InvFirstLastFun(model, id)
    { }
};

// invend: the position of invlast; its compile gives the end of the interval
// there when the dimension's type consists of intervals.
class InvEndFun : public InvLastFun
{
public:
    explicit InvEndFun(XkModel& model)
        : InvLastFun(model, 411)
    { }
};

class InvPeakFun : public InvPositionFun
{
public:
    explicit InvPeakFun(XkModel& model)
        : InvPositionFun(model, 412)
    { }
};

} // namespace XkModFun
