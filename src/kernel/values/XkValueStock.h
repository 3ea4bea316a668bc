// Stock operations on values: what the integrator does to a stock held as a
// value - accumulate an inflow, drain an outflow, restore a saved level,
// record and integrate the change of a level, and move the contents of
// stage dimensions one step along.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

class XkDimensions;
class XkIntegrator;
class XkType;

// Every operation changes the receiving stock in place (its holder has made
// it unshared) and nothing else; it returns nothing. Each element kind has
// its own operations, and an operation called on a stock of another kind
// does nothing. An array stock pairs its compact positions with those of its
// arguments, which must hold at least as many elements of the stock's kind:
// a shorter or differently kinded argument is refused with a system error
// before any element changes. A scalar stock reads its arguments through
// their element accessors.
//
// Below, s is a stock element, f the flow element, k the factor; + and - are
// the real sum and difference rules (empty neutral, indefinite absorbing).
namespace XkValueStock {

using RValue = XkValue::RValue;

// Real stocks: s + f*k, s + f, s - f*k, s - f. An empty flow or factor
// leaves the stock unchanged.
void AccumulateReal(RValue& stock, const RValue& flow, const XkReal& factor);
void AccumulateReal(RValue& stock, const RValue& flow);
void DrainReal(RValue& stock, const RValue& flow, const XkReal& factor);
void DrainReal(RValue& stock, const RValue& flow);
// Integer and enumeration stocks: the saturating integer sum and difference.
void AccumulateInt(RValue& stock, const RValue& flow);
void DrainInt(RValue& stock, const RValue& flow);
// Logical stocks: s or f, and s and not f.
void AccumulateLogical(RValue& stock, const RValue& flow);
void DrainLogical(RValue& stock, const RValue& flow);
// Text stocks: a non-empty inflow replaces the text, a non-empty outflow
// clears it.
void AccumulateString(RValue& stock, const RValue& flow);
void DrainString(RValue& stock, const RValue& flow);
// Error stocks: an inflow other than the empty error replaces the code, such
// an outflow clears it to the empty error.
void AccumulateError(RValue& stock, const RValue& flow);
void DrainError(RValue& stock, const RValue& flow);
// Mixed stocks: the value sum and difference of the element values; the
// forms with a factor value multiply the flow by it first. An array stock
// skips null and empty flow elements.
void AccumulateMixed(RValue& stock, const RValue& flow);
void AccumulateMixed(RValue& stock, const RValue& flow, const XkValue& factor);
void DrainMixed(RValue& stock, const RValue& flow);
void DrainMixed(RValue& stock, const RValue& flow, const XkValue& factor);

// Real stocks only: s = the source element bit for bit; s = a - b;
// s = (a - b)*k; s + (a - b)*k; s + (a - b).
void AssignNumber(RValue& stock, const RValue& source);
void AssignDifference(RValue& stock, const RValue& a, const RValue& b);
void AssignDifference(RValue& stock, const RValue& a, const RValue& b, const XkReal& factor);
void IntegrateDifference(RValue& stock, const RValue& a, const RValue& b, const XkReal& factor);
void IntegrateDifference(RValue& stock, const RValue& a, const RValue& b);

// Moves the contents of the stage dimensions of a real array one step: the
// integrator's time step times the factor, in calendar months or seconds
// where the stage type and the time differ. Bit i of the mask keeps
// dimension i from moving. Scalars and other kinds do nothing.
void NextStage(RValue& stock, XkIntegrator& integrator, const XkReal& factor, unsigned int lockedStages);
// The dimension walk over the real block of an array with this dimension
// list; a stage dimension whose positions would reach past the list's
// element count is left alone.
void NextStage(XkReal* elements, const XkDimensions& dimensions, XkIntegrator& integrator, const XkReal& factor,
    unsigned int lockedStages);
// The move along one stage dimension of `stages` positions with the given
// stride, in `blocks` outer blocks: from the last stage down, the fraction
// step / width of every stage passes on to the next one.
void NextStage(XkReal* elements, unsigned int blocks, unsigned int stages, unsigned int stride, const XkType& stageType,
    const XkReal& step);

} // namespace XkValueStock
