// The calendar functions of the expression language. Today "date": a point
// in time from its parts, or the midnight of a given point in time.
#pragma once

#include "kernel/functions/registry/XkBuiltInFunction.h"

namespace XkModFun {

// date(year [, month [, day [, hour [, minute [, second]]]]]) and date(t).
// One or two parts give a point on the months scale, three to six a point on
// the seconds scale typed in the finest part given (day, hour, minute,
// second). A single argument that is already a point in time gives the
// midnight of its day. Constant parts fold at compile time.
class DateFun : public XkBuiltInFunction
{
public:
    static constexpr int c_DateId = 163;

    explicit DateFun(XkModel& model)
        : XkBuiltInFunction(model, c_DateId)
    { }
    bool IsFunction() const override { return true; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 6; }
    Parameter Compile(ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location,
        Parameters& parameters, unsigned vectorMask) const override;
};

} // namespace XkModFun

// ---- Typed operations ------------------------------------------------------------
// The four-byte operand is the number of parts of the call; absent parts
// are 0. DateSecondOp pops the real second (six parts), then the integers
// minute, hour, day, month and year as far as given, and pushes the point in
// seconds. DateMonthOp pops month (two parts) and year and pushes the point
// in months. Entries of 12 bytes.
int32_t DateSecondOp(XkFunction::RuntimeContext& context);
int32_t DateMonthOp(XkFunction::RuntimeContext& context);
// Midnight of the point on top of the real stack, in seconds (8 bytes); the
// month form converts a point in months first.
int32_t DatePartSecondOp(XkFunction::RuntimeContext& context);
int32_t DatePartMonthOp(XkFunction::RuntimeContext& context);
