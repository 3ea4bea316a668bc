// Unit, time-base and currency conversions: the run-time operations that
// scale plain numbers into units, move dates between seconds and months,
// turn month spans into seconds and convert amounts between currencies with
// the model's exchange rates, and the element conversions that turn a mixed
// element into a fixed kind at run time. The compile side (members of
// XkFunction::Parameter::RParameter) lives in XkFunctionConversion.cpp.
//
// Operand offsets count from the start of the entry (the operation pointer
// takes bytes 0 to 7); an owned object takes a 16-byte entry.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

#include <QString>

class XkType;

// ---- Currencies ------------------------------------------------------------------
// int32 from-index, int32 to-index (16 bytes).
int32_t CurrConvertOp(XkFunction::RuntimeContext& context);
// int32 from-index, int32 to-index, int32 power (20 bytes).
int32_t CurrConvertOrderOp(XkFunction::RuntimeContext& context);
// As above with offsets into rates per step; the step index is added (16/20).
int32_t CurrConvertSeriesOp(XkFunction::RuntimeContext& context);
int32_t CurrConvertSeriesOrderOp(XkFunction::RuntimeContext& context);
// int32 from, int32 to, [int32 power,] owned result array, int32 element
// count (36 bytes; 40 with the power).
int32_t CurrConvertArrayOp(XkFunction::RuntimeContext& context);
int32_t CurrConvertOrderArrayOp(XkFunction::RuntimeContext& context);
int32_t CurrConvertSeriesArrayOp(XkFunction::RuntimeContext& context);
int32_t CurrConvertSeriesOrderArrayOp(XkFunction::RuntimeContext& context);

// ---- Time ---------------------------------------------------------------------------
// int32 order: the value times seconds-per-month to that power (12 bytes).
int32_t TimeConvertOrderOp(XkFunction::RuntimeContext& context);
// A date in seconds to the same date in months and back (8 bytes).
int32_t TimeToMonthOp(XkFunction::RuntimeContext& context);
int32_t MonthToTimeOp(XkFunction::RuntimeContext& context);
// Owned result array, int32 element count (28 bytes).
int32_t SecondToMonthArrayOp(XkFunction::RuntimeContext& context);
int32_t MonthToSecondArrayOp(XkFunction::RuntimeContext& context);

// ---- Scales ---------------------------------------------------------------------------
// real scale (16 bytes); real scale, real offset (24 bytes).
int32_t RealWithScaleOp(XkFunction::RuntimeContext& context);
int32_t RealWithScaleAndOffsetOp(XkFunction::RuntimeContext& context);
int32_t IntWithScaleOp(XkFunction::RuntimeContext& context);
int32_t IntWithScaleAndOffsetOp(XkFunction::RuntimeContext& context);

// ---- Element conversions of mixed elements -----------------------------------------------
// The element of type inType as an element of outType; pairs (integer, real),
// (real, integer), (real, real) and (any, text).
template <class S, class D> D ConvertRealTime(const S& element, const XkType& inType, const XkType& outType);

// Real to integer as compiled code converts it everywhere: round half away
// from zero, then the saturating conversion of XkInteger (specials mapped).
XkInteger XkRoundToInteger(double x);
