// The typed operations of the comparisons: the six relations over every
// pair of element kinds and shapes, the comparisons with the simulated time
// and with a type, and the Kronecker delta and the step function.
//
// Stacks as for the arithmetic operations (XkArithmeticOps.h): reals on the
// real stack; integer, list-element, logical and error codes on the integer
// stack; texts and mixed values on their own stacks; an array as the address
// of its compact elements on the pointer stack, null meaning that every
// element is empty. Each operation pops the right operand first, then the
// left one, and pushes one result: a logical code on the integer stack (a
// mixed value for mixed operands, an array address for an array result).
//
// Entries, bytes from the start (the operation pointer takes 0 to 7):
//   Cmp          scalar-scalar: relation byte at 8                         9
//                array shapes:  relation byte, owned result value at 9    25
//   time         nothing more                                              8
//   type         owned type object at 8                                   24
//   Delta, GEStep  nothing more                                            8
// The relation byte is the relation index of the values
// (XkValue::CompareFunIndex: 0 <, 1 >=, 2 =, 3 <>, 4 >, 5 <=), so one
// operation serves all six relations. The owned result value of an array
// shape is the entry's result storage: every execution overwrites its
// elements in place and pushes their address.
//
// The element rules are those of the value comparison (XkValueRules_impl.h),
// so a comparison that a compile step folds has the bits the operation
// computes at run time.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

#include <QString>
#include <array>

// The four members of a row in mask order: scalar-scalar, array-scalar,
// scalar-array, array-array.
using XkComparisonRow = std::array<XkFunction::Operation, 4>;

// ---- The six relations ---------------------------------------------------------------
// Rows (left, right, result): Value³; Integer Integer Logical; Integer Real;
// Integer Error; Real Integer; Real Real; Real Error; QString QString;
// QString Error; Enumeration Enumeration; Enumeration Error; Logical
// Logical; Logical Error; Error with each of Integer, Real, QString,
// Enumeration, Logical and Error (all these with a Logical result).
template <class L, class R, class Res> int32_t CmpScalarScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t CmpArrayScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t CmpScalarArrayOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t CmpArrayArrayOp(XkFunction::RuntimeContext& context);

template <class L, class R, class Res>
inline constexpr XkComparisonRow CmpRow { &CmpScalarScalarOp<L, R, Res>, &CmpArrayScalarOp<L, R, Res>,
    &CmpScalarArrayOp<L, R, Res>, &CmpArrayArrayOp<L, R, Res> };

// ---- Comparisons with the simulated time -----------------------------------------------
// Each pops the other operand x and answers, from the side of time, whether
// time relates to x. Real horizon: the current step's window [L, U) (the
// runtime context's step start and step end): time = x is L <= x < U, time
// < x is U <= x, time <= x is L <= x, time > x is x < L, time >= x is x < U.
// Integer and list horizons: the current time value as an integer or a
// list-element ordinal against x.
int32_t EqTimeRealOp(XkFunction::RuntimeContext& context);
int32_t NeTimeRealOp(XkFunction::RuntimeContext& context);
int32_t LtTimeRealOp(XkFunction::RuntimeContext& context);
int32_t LeTimeRealOp(XkFunction::RuntimeContext& context);
int32_t GtTimeRealOp(XkFunction::RuntimeContext& context);
int32_t GeTimeRealOp(XkFunction::RuntimeContext& context);
int32_t EqTimeIntOp(XkFunction::RuntimeContext& context);
int32_t NeTimeIntOp(XkFunction::RuntimeContext& context);
int32_t LtTimeIntOp(XkFunction::RuntimeContext& context);
int32_t LeTimeIntOp(XkFunction::RuntimeContext& context);
int32_t GtTimeIntOp(XkFunction::RuntimeContext& context);
int32_t GeTimeIntOp(XkFunction::RuntimeContext& context);
int32_t EqTimeEnumOp(XkFunction::RuntimeContext& context);
int32_t NeTimeEnumOp(XkFunction::RuntimeContext& context);
int32_t LtTimeEnumOp(XkFunction::RuntimeContext& context);
int32_t LeTimeEnumOp(XkFunction::RuntimeContext& context);
int32_t GtTimeEnumOp(XkFunction::RuntimeContext& context);
int32_t GeTimeEnumOp(XkFunction::RuntimeContext& context);

// The time operations of a horizon kind, indexed by the relation of time to
// the other operand (XkValue::CompareFunIndex).
using XkTimeComparisonRow = std::array<XkFunction::Operation, 6>;
inline constexpr XkTimeComparisonRow c_RealTimeComparisons { &LtTimeRealOp, &GeTimeRealOp, &EqTimeRealOp,
    &NeTimeRealOp, &GtTimeRealOp, &LeTimeRealOp };
inline constexpr XkTimeComparisonRow c_IntegerTimeComparisons { &LtTimeIntOp, &GeTimeIntOp, &EqTimeIntOp,
    &NeTimeIntOp, &GtTimeIntOp, &LeTimeIntOp };
inline constexpr XkTimeComparisonRow c_EnumerationTimeComparisons { &LtTimeEnumOp, &GeTimeEnumOp, &EqTimeEnumOp,
    &NeTimeEnumOp, &GtTimeEnumOp, &LeTimeEnumOp };

// ---- Comparisons with a type ------------------------------------------------------------
// A type stands for the set of its elements, a value for the set of itself.
// Each pops a value of T (XkInteger, XkReal, XkEnumeration or QString) and
// answers, from the side of the type, the relation of the owned type to it:
// true (1) or false (0), never special.
template <class T> int32_t EqTypeValueOp(XkFunction::RuntimeContext& context);
template <class T> int32_t NeqTypeValueOp(XkFunction::RuntimeContext& context);
template <class T> int32_t LtTypeValueOp(XkFunction::RuntimeContext& context);
template <class T> int32_t GtTypeValueOp(XkFunction::RuntimeContext& context);
template <class T> int32_t LeqTypeValueOp(XkFunction::RuntimeContext& context);
template <class T> int32_t GeqTypeValueOp(XkFunction::RuntimeContext& context);

// The type operations for values of T, indexed by the relation of the type
// to the value (XkValue::CompareFunIndex).
template <class T>
inline constexpr std::array<XkFunction::Operation, 6> TypeComparisonRow { &LtTypeValueOp<T>, &GeqTypeValueOp<T>,
    &EqTypeValueOp<T>, &NeqTypeValueOp<T>, &GtTypeValueOp<T>, &LeqTypeValueOp<T> };

class XkType;
namespace XkTypeComparison {
// The relation (XkValue::CompareFunIndex) of a type T to a value that T
// contains or not, with the type on the left.
bool TypeToValue(int relation, const XkType& type, bool contains);
// The relation of a type A to a type B.
bool TypeToType(int relation, const XkType& a, const XkType& b);
} // namespace XkTypeComparison

// ---- Delta and step ---------------------------------------------------------------------
// T one of XkReal, XkInteger, XkLogical, XkEnumeration, QString, XkValue:
// pop b, then a, push 1, 0 or indefinite as an integer code: a = b (Delta)
// or a >= b (GEStep) under the three-valued comparison of the kind.
template <class T> int32_t DeltaOp(XkFunction::RuntimeContext& context);
template <class T> int32_t GEStepOp(XkFunction::RuntimeContext& context);

namespace XkDeltaRules {
// The element rules of those operations, which constant folding applies too.
template <class T> int32_t Delta(const T& a, const T& b);
template <class T> int32_t GEStep(const T& a, const T& b);
} // namespace XkDeltaRules
