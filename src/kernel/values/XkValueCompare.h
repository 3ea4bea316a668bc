// Comparison and logic of values: the element functions of the six relations
// and of And, Or and XOr in their dispatch tables, the element-wise forms over
// two whole values, the reductions of one value, the three-valued scalar
// comparisons and combinations with their error report, and negation.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

// All results are three-valued: false, true, empty or indefinite. Failures
// are values, never exceptions: the whole-value forms give one of the shared
// error scalars "#VALUE!" (kinds without an element function), "#UNIT!"
// (units that neither compare nor convert) or "#DIM!" (arrays over different
// dimension lists); the scalar forms write 2 ("#VALUE!") or 7 ("#UNIT!") to
// an optional error code and answer indefinite.
namespace XkValueCompare {

using RValue = XkValue::RValue;

// The relation and operation indices and the dispatch tables are those of
// XkValue: XkValue::c_RelOpFuns holds relation times 19 plus the kind pair:
// 0 mixed-mixed (mixed result); then, with logical results, 1 integer-integer,
// 2 integer-real, 3 integer-error, 4 real-integer, 5 real-real, 6 real-error,
// 7 text-text, 8 text-error, 9 enumeration-enumeration, 10 enumeration-error,
// 11 logical-logical, 12 logical-error, 13 error-integer, 14 error-real,
// 15 error-text, 16 error-enumeration, 17 error-logical, 18 error-error.
// XkValue::c_CondOpFuns holds operation times 5 plus the pair: 0 mixed-mixed,
// 1 logical-logical, 2 logical-error, 3 error-logical, 4 error-error; then one
// null entry. XkValue::c_CondUnaryOpFuns holds operation times 3 plus the
// kind: 0 mixed, 1 logical, 2 error; then one null entry.
using CompareFunIndex = XkValue::CompareFunIndex;
using AndOrFunIndex = XkValue::AndOrFunIndex;
using enum XkValue::CompareFunIndex;
using enum XkValue::AndOrFunIndex;
using RelOpFun = XkValue::RelOpFun;
using CondOpFun = XkValue::RelOpFun;
using CondUnaryOpFun = XkValue::CondUnaryOpFun;

inline constexpr int c_RelOpPairCount = 19;
inline constexpr int c_CondOpPairCount = 5;
inline constexpr int c_CondUnaryKindCount = 3;

// ---- Comparison -------------------------------------------------------------

// Element-wise comparison of two handles: both null give null, one null
// stands for the empty error value.
XkValue Compare(const XkValue& left, const XkValue& right, CompareFunIndex relation);
// Element-wise comparison of two values by the shape rule of binary
// operations; logical values, or mixed values when an operand is mixed (the
// other operand is then promoted to mixed first).
XkValue Compare(const RValue& left, const RValue& right, CompareFunIndex relation);

// This scalar against another, reporting failures through the optional error
// code. An array on either side answers indefinite and reports nothing.
XkLogical IsLt(const RValue& self, const RValue& other, XkError* error);
XkLogical IsLtEq(const RValue& self, const RValue& other, XkError* error);
XkLogical IsEq(const RValue& self, const RValue& other, XkError* error);
// The negations of IsLt, IsLtEq and IsEq.
XkLogical IsGtEq(const RValue& self, const RValue& other, XkError* error);
XkLogical IsGt(const RValue& self, const RValue& other, XkError* error);
XkLogical IsNEq(const RValue& self, const RValue& other, XkError* error);

// This value against the empty value; every array answers indefinite.
XkLogical IsLtEmpty(const RValue& self);
XkLogical IsLtEqEmpty(const RValue& self);
XkLogical IsEqEmpty(const RValue& self);

// Handle forms: a null handle is a missing operand, compared as empty; no
// error is reported.
XkLogical IsLt(const XkValue& a, const XkValue& b);
XkLogical IsLtEq(const XkValue& a, const XkValue& b);
XkLogical IsEq(const XkValue& a, const XkValue& b);
// Handle forms that give a new logical scalar, or a new error scalar holding
// the reported code.
XkValue IsLtValue(const XkValue& a, const XkValue& b);
XkValue IsGtEqValue(const XkValue& a, const XkValue& b);
XkValue IsEqValue(const XkValue& a, const XkValue& b);
XkValue IsNEqValue(const XkValue& a, const XkValue& b);
XkValue IsGtValue(const XkValue& a, const XkValue& b);
XkValue IsLtEqValue(const XkValue& a, const XkValue& b);

// ---- Logic --------------------------------------------------------------------

// Element-wise combination of two handles: both null give null, one null
// stands for the empty error value (the logical empty).
XkValue AndOr(const XkValue& left, const XkValue& right, AndOrFunIndex operation);
XkValue AndOr(const RValue& left, const RValue& right, AndOrFunIndex operation);
// The reduction of all elements to one scalar; null for a null handle.
XkValue AndOr(const XkValue& value, AndOrFunIndex operation);
XkValue AndOr(const RValue& value, AndOrFunIndex operation);

// This scalar combined with another (logical, error or mixed scalars);
// anything else writes 2 ("#VALUE!") and answers indefinite.
XkLogical And(const RValue& self, const RValue& other, XkError* error);
XkLogical Or(const RValue& self, const RValue& other, XkError* error);
XkLogical XOr(const RValue& self, const RValue& other, XkError* error);

// Handle forms: a null operand is the logical empty; a reported failure
// gives a new error scalar, else a new logical scalar.
XkValue AndValue(const XkValue& a, const XkValue& b);
XkValue OrValue(const XkValue& a, const XkValue& b);
XkValue XOrValue(const XkValue& a, const XkValue& b);

// A scalar as one logical. The error argument becomes null, or receives the
// error value that made the answer indefinite: the value itself for an error
// other than the empty error, "#VALUE!" for a kind that is no truth value.
XkLogical Logical(const XkValue& value, XkValue& error);
// By-value combination through Logical: the left operand's error value wins,
// then the right one's; else a new logical scalar.
XkValue ScalarAnd(XkValue a, XkValue b);
XkValue ScalarOr(XkValue a, XkValue b);

// Element-wise negation; null for a null handle, "#VALUE!" for a kind that is
// no truth value.
XkValue Not(const XkValue& value);
XkValue Not(const RValue& value);
// Negation of a scalar value; an error gives the logical empty or indefinite.
XkValue ScalarNot(const XkValue& value);

} // namespace XkValueCompare
