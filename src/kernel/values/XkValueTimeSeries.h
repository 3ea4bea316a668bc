// Time-series operations on values: along one dimension of an array, the
// values at the start and at the end of each period, the change over each
// period, the running integral, the change per unit of the dimension, and
// the reading of a vector of elements at a real position.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

// Dimension d is an index into the value's dimension list; n is the number
// of leading positions along it that hold computed values (limited to the
// dimension's size). Each operation leaves the value unchanged and returns a
// new array over the value's own dimension list, in which the positions it
// does not compute stay empty; a null handle means that the operation has no
// result for the value's element kind (and for scalars).
namespace XkValueTimeSeries {

using RValue = XkValue::RValue;

// Position p holds x[p] for p < n (every element kind).
XkValue OpeningValue(const RValue& value, int d, int n);
// Position p holds x[p + 1] for p < n - 1 (every element kind).
XkValue ClosingValue(const RValue& value, int d, int n);
// Position p holds x[p + 1] - x[p] for p < n - 1 (reals, integers, list
// positions); a difference of points in time is a span.
XkValue DeltaValue(const RValue& value, int d, int n);
// Position 0 holds 0 and position p the sum of x[q] times the length of
// period q for q < p (reals, integers).
XkValue Cumulative(const RValue& value, int d, int n);
// The change over each period divided by that period's weight, one weight
// per position of d (reals, integers, list positions).
XkValue RateValue(const RValue& value, int d, int n, const XkInteger* weights);
XkValue RateValue(const RValue& value, int d, int n, const XkReal* weights);
// The change per unit of the dimension, the weights taken from the steps of
// the dimension's type; a plain delta where every step is one.
XkValue RateValue(const RValue& value, int d, int n);

// A new scalar of the value's type read from the elements at offset,
// offset + stride, ... at a real position: linear interpolation (low three
// option bits 1) or the nearest element, extrapolated from the two end
// elements for numbers; logical, list, error and text elements always take
// the nearest element, or empty outside.
XkValue Interpolate(const RValue& value, const XkReal& position, int offset, int stride, int option);

} // namespace XkValueTimeSeries
