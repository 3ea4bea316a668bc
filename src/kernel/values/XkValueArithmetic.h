// The arithmetic of values: addition and subtraction, negation, increment
// and decrement, multiplication and division, protected division, scaling
// by a plain number, integer division, and the exponential, logarithm and
// square root - each with its unit, currency and calendar rules.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

class XkModel;
class XkType;
class XkUnit;

// Every operation builds a new value and leaves its operands unchanged. A
// failure is a value, never an exception: the whole result is one of the
// shared error scalars "#VALUE!" (kinds that cannot be combined), "#UNIT!"
// (units that do not fit), "#DIM!" (arrays over different dimension lists,
// or an array where only a scalar is taken) or "#DIV/0!" (a missing divisor
// of a protected division). Those are returned shared: a caller that changes
// a result makes it unshared first.
//
// The handle forms accept null handles as each operation says; the
// representation forms take two present values and choose one element-kind
// implementation from the two type families and units, once per operation.
namespace XkValueArithmetic {

using RValue = XkValue::RValue;

// ---- Addition and subtraction --------------------------------------------

// A null operand yields the other handle itself; two null handles a null one.
XkValue Add(const XkValue& left, const XkValue& right);
// A null left operand yields the negation of the right, a null right operand
// the left handle itself.
XkValue Sub(const XkValue& left, const XkValue& right);
// target += other: a null other changes nothing; a null target takes the
// other value when it is an error, integer, real or text, else "#VALUE!".
XkValue& AddAssign(XkValue& target, const XkValue& other);
// target -= other: a null target takes the negation of the other.
XkValue& SubAssign(XkValue& target, const XkValue& other);
// The negation; a null handle for a null handle.
XkValue Negate(const XkValue& value);
// The value stepped by one (a scalar; a null handle steps from the integer
// 0). The handle's operators ++ and -- store this result.
XkValue Increment(const XkValue& value);
XkValue Decrement(const XkValue& value);

XkValue Add(const RValue& left, const RValue& right);
XkValue Sub(const RValue& left, const RValue& right);
XkValue Negate(const RValue& value);
// Real + real (and -) with the right operand converted, element by element,
// from the right currency into the left one through the model's exchange
// rates; power is that of the currency in the units.
XkValue Add(const RValue& left, const RValue& right, const XkType& type, XkModel& model, const char* rightCurrency,
    const char* leftCurrency, int power);
XkValue Sub(const RValue& left, const RValue& right, const XkType& type, XkModel& model, const char* rightCurrency,
    const char* leftCurrency, int power);

// ---- Multiplication and division ------------------------------------------

// A null operand gives a null handle.
XkValue Mul(const XkValue& left, const XkValue& right);
// Ordinary division: a zero, empty or tiny divisor gives indefinite. A null
// divisor divides by the empty error; a null dividend divides the zero of the
// divisor's kind (error divisors are returned, other kinds give "#VALUE!").
XkValue Div(const XkValue& dividend, const XkValue& divisor);
// target *= other: no change when either is null.
XkValue& MulAssign(XkValue& target, const XkValue& other);
// target /= other: no change when both are null, else Div.
XkValue& DivAssign(XkValue& target, const XkValue& other);

XkValue Mul(const RValue& left, const RValue& right);
// The division dispatch with a zero value (a handle that may be null): the
// quotient where the divisor is zero, empty or within the tolerance. The
// default real as zero value selects plain IEEE division.
XkValue DivZ(const RValue& dividend, const RValue& divisor, const XkValue& zeroValue);
// DivZ with the shared indefinite real as zero value.
XkValue Div(const RValue& dividend, const RValue& divisor);
// Real times (divided by) real with the right operand converted from the
// right currency into the left one. The division takes the zero value as a
// real and the tolerance.
XkValue Mul(const RValue& left, const RValue& right, const XkType& type, XkModel& model, const char* rightCurrency,
    const char* leftCurrency, int power);
XkValue Div(const RValue& dividend, const RValue& divisor, const XkType& type, XkModel& model,
    const char* rightCurrency, const char* leftCurrency, int power, const XkReal& zeroReal, const XkReal& tolerance);

// ---- Protected division ----------------------------------------------------

// dividend / divisor with the zero value 0, 1 or a given one. A null divisor
// gives "#DIV/0!"; a null dividend divides the zero of the divisor's kind.
XkValue DivZ0(const XkValue& dividend, const XkValue& divisor);
XkValue DivZ1(const XkValue& dividend, const XkValue& divisor);
XkValue DivZ(const XkValue& dividend, const XkValue& divisor, const XkValue& zeroValue);
XkValue DivZ0(const RValue& dividend, const RValue& divisor);
XkValue DivZ1(const RValue& dividend, const RValue& divisor);
// The three-value form on scalars: integers become reals, the quotient's unit
// is built from the two units, and the zero value (which may be null) must
// have that unit. Arrays give "#DIM!".
XkValue DivZOfScalars(XkValue dividend, XkValue divisor, XkValue zeroValue);
// The quotient of two reals with their units; zeroValue may be null.
XkValue DivZ(
    const XkReal& dividend, const XkReal& divisor, XkUnit dividendUnit, XkUnit divisorUnit, const RValue* zeroValue);

// ---- Scaling by a plain number ----------------------------------------------

// The operand is a scalar; arrays give "#DIM!". A null value times a number
// is null; a null value divided by a number is the zero of the number's kind;
// a number divided by a null value is "#DIV/0!".
XkValue Mul(const XkValue& value, const XkReal& factor);
XkValue Mul(const XkReal& factor, const XkValue& value);
XkValue Mul(const XkValue& value, const XkInteger& factor);
XkValue Mul(const XkInteger& factor, const XkValue& value);
XkValue Div(const XkValue& value, const XkInteger& divisor);
XkValue Div(const XkValue& value, const XkReal& divisor);
XkValue Div(const XkInteger& dividend, const XkValue& value);
XkValue Div(const XkReal& dividend, const XkValue& value);

XkValue Mul(const RValue& value, const XkReal& factor);
XkValue Mul(const RValue& value, const XkInteger& factor);
XkValue Div(const RValue& value, const XkInteger& divisor);
XkValue Div(const RValue& value, const XkReal& divisor);
XkValue Div(const XkInteger& dividend, const RValue& value);
XkValue Div(const XkReal& dividend, const RValue& value);

// ---- Integer division --------------------------------------------------------

// The quotient truncated toward zero, without unit. A null divisor gives
// "#DIV/0!"; a null dividend divides the zero of the divisor's kind.
XkValue IDiv(const XkValue& dividend, const XkValue& divisor);
XkValue IDiv(const RValue& dividend, const RValue& divisor);

// ---- Exponential, logarithm and square root -----------------------------------

// Of a scalar; arrays give "#DIM!". Exp and Log take unitless numbers only;
// Sqrt takes a unit that is a square and gives its root.
XkValue Exp(const RValue& value);
XkValue Log(const RValue& value);
XkValue Sqrt(const RValue& value);
// A null handle for a null handle.
XkValue Sqrt(const XkValue& value);

} // namespace XkValueArithmetic
