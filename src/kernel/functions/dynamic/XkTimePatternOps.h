// The run-time operations of step, ramp and pulse: each compares the
// simulation's current time with its arguments, keeps no state and returns
// its 8-byte entry (no operands). The arguments' code runs first; an
// operation pops them last argument first and pushes one result.
//
// Template arguments name element kinds: the kind of the height, slope or
// pulsed value and of the result (XkReal, XkInteger, QString, XkValue), and
// the kind of the time axis (XkInteger, XkReal, XkEnumeration). Pulses on a
// list axis use the integer axis: the current time is then the ordinal of
// the current list element.
//
// The before test: an event at a point x has not happened yet while
// - on an integer axis the current time is below x (special codes compared
//   with empty as zero),
// - on a list axis the current ordinal is below x (an empty side makes the
//   test indefinite),
// - on a real axis the half-step time (time plus half a step) is at or below
//   x, so an event happens at the step nearest to it.
#pragma once

#include "kernel/compiler/XkFunction.h"

namespace XkTimePattern {

constexpr int32_t c_EntrySize = 8;

// step(height, start)
template <class H, class A> int32_t StepOp(XkFunction::RuntimeContext& context);
// ramp(slope, start) and ramp(slope, start, stop); R the result's kind, S
// the slope's.
template <class R, class S, class A> int32_t Ramp2Op(XkFunction::RuntimeContext& context);
template <class R, class S, class A> int32_t Ramp3Op(XkFunction::RuntimeContext& context);
// pulse(x, start, duration), pulse(x, start, duration, interval) and
// pulse(x, start, duration, interval, stop).
template <class X, class A> int32_t Pulse3Op(XkFunction::RuntimeContext& context);
template <class X, class A> int32_t Pulse4Op(XkFunction::RuntimeContext& context);
template <class X, class A> int32_t Pulse5Op(XkFunction::RuntimeContext& context);

// The operations by element family (XkTypeFamily numbering); null where
// there is none.
XkFunction::Operation StepOperation(int heightFamily, int axisFamily);
XkFunction::Operation RampOperation(int slopeFamily, int axisFamily, bool withStop);
XkFunction::Operation PulseOperation(int valueFamily, int axisFamily, int argumentCount);

// Registers the entry size of every operation (once, at start-up).
void RegisterEntries();

} // namespace XkTimePattern
