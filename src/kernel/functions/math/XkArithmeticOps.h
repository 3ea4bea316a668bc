// The typed operations of the arithmetic operators: one operation per
// operator, per kind triple (left operand, right operand, result) and per
// shape (which operands are whole arrays), and the rows that a compile step
// indexes with its shape mask (bit 0: the left operand is a whole array,
// bit 1: the right one).
//
// Stacks: reals and the calendar kinds (XkTime, XkMonth, XkTimeSpan,
// XkMonthSpan) on the real stack; XkInteger, XkEnumeration and XkError codes
// on the integer stack; texts and mixed values on their own stacks; an array
// operand of any kind as the address of its compact elements on the pointer
// stack, null meaning that every element is empty. Every operation pops the
// right operand first, then the left one (a DivNonconstZ operation pops the
// alternative before both), and pushes one result.
//
// Entries, bytes from the start (the operation pointer takes 0 to 7):
//   Add, Sub, Mul, IDiv   scalar-scalar: nothing more                       8
//                         array shapes:  owned result value at 8           24
//   Div                   scalar-scalar: replacement z at 8, tolerance at 16  24
//                         array shapes:  the same, owned result value at 24  40
//   DivNonconstZ          scalar-scalar: tolerance at 8                    16
//                         array shapes:  tolerance, owned result value at 16  32
//   unary Sub             scalar 8; array: owned result value at 8         24
// The owned result value (an OwnedValueObject over an array of the result
// kind) is the result storage of its entry: every execution overwrites its
// CompactElementCount() elements in place and pushes their address, and
// every array operand is read as that many elements. Running an entry
// allocates nothing of its own (only a text or mixed element rule may).
//
// The element rules are those of the value arithmetic (XkValueArithmetic_impl.h),
// so a constant that a compile step folds with the value arithmetic has the
// bits the operation computes at run time, in every shape.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

#include <QString>
#include <array>

class XkTime;
class XkMonth;
class XkTimeSpan;
class XkMonthSpan;

// The four members of a row in mask order: scalar-scalar, array-scalar,
// scalar-array, array-array.
using XkArithmeticRow = std::array<XkFunction::Operation, 4>;

// The shape masks.
enum XkOperandShape : unsigned
{
    ScalarScalarShape = 0,
    ArrayScalarShape = 1,
    ScalarArrayShape = 2,
    ArrayArrayShape = 3,
};

// ---- Addition and subtraction ------------------------------------------------------
// Addition rows (left, right, result): Value³; Integer³; Integer Real Real;
// Integer Error Integer; Real Integer Real; Real³; Time MonthSpan Time;
// Month TimeSpan Month; Real Error Real; Enumeration Integer Enumeration;
// Enumeration Error Enumeration; QString³; QString Error QString; Error
// Integer Integer; Error Real Real; Error QString QString; Error³.
// Subtraction rows: Value³; Integer³; Integer Real Real; Integer Error
// Integer; Real³; Real Integer Real; Time MonthSpan Time; Month TimeSpan
// Month; Real Error Real; Enumeration Integer Enumeration; Enumeration
// Enumeration Integer; Enumeration Error Enumeration; Error Integer Integer;
// Error Real Real; Error³.
template <class L, class R, class Res> int32_t AddScalarScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t AddArrayScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t AddScalarArrayOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t AddArrayArrayOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t SubScalarScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t SubArrayScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t SubScalarArrayOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t SubArrayArrayOp(XkFunction::RuntimeContext& context);
// Unary minus of XkInteger, XkReal or XkValue.
template <class T> int32_t SubScalarOp(XkFunction::RuntimeContext& context);
template <class T> int32_t SubArrayOp(XkFunction::RuntimeContext& context);

// ---- Multiplication ---------------------------------------------------------------------
// Rows: Integer³; Integer Real Real; Integer Error Integer; Real Integer
// Real; Real³; Real Error Real; Error Integer Integer; Error Real Real;
// Error³; Value³.
template <class L, class R, class Res> int32_t MulScalarScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t MulArrayScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t MulScalarArrayOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t MulArrayArrayOp(XkFunction::RuntimeContext& context);

// ---- Division -------------------------------------------------------------------------------
// Rows: L and R each one of XkInteger, XkReal, XkError; the result is always
// XkReal. A replacement z that is default-coded (XkReal::Default) divides
// plainly; any other z is the result where the divisor is zero, tiny,
// empty or within the tolerance (XkReal::DivZ). The choice is made once per
// execution, before the element loop.
template <class L, class R, class Res> int32_t DivScalarScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t DivArrayScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t DivScalarArrayOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t DivArrayArrayOp(XkFunction::RuntimeContext& context);
// The replacement is computed: the alternative lies on top of the real stack.
template <class L, class R, class Res> int32_t DivNonconstZScalarScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t DivNonconstZArrayScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t DivNonconstZScalarArrayOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t DivNonconstZArrayArrayOp(XkFunction::RuntimeContext& context);

// ---- Mixed division ---------------------------------------------------------------------
// Mixed operands (values on the value stack, arrays of XkValue elements on
// the pointer stack) divided by the value rule XkValueArithmetic::DivZ. The
// RealZ members carry the alternative as a real at 8 and the tolerance at 16
// (owned result at 24): 24 bytes, 40 for an array result. The others pop the
// alternative (a mixed scalar) before the divisor and carry a tolerance at
// 8 that they do not read (owned result at 16): 16 bytes, 32 for an array.
int32_t DivMixedRealZScalarScalarOp(XkFunction::RuntimeContext& context);
int32_t DivMixedRealZArrayScalarOp(XkFunction::RuntimeContext& context);
int32_t DivMixedRealZScalarArrayOp(XkFunction::RuntimeContext& context);
int32_t DivMixedRealZArrayArrayOp(XkFunction::RuntimeContext& context);
int32_t DivMixedScalarScalarOp(XkFunction::RuntimeContext& context);
int32_t DivMixedArrayScalarOp(XkFunction::RuntimeContext& context);
int32_t DivMixedScalarArrayOp(XkFunction::RuntimeContext& context);
int32_t DivMixedArrayArrayOp(XkFunction::RuntimeContext& context);

// ---- Integer division -------------------------------------------------------------------
// Rows: Integer³; Integer Real Real; Integer Error Integer; Real Integer
// Real; Real³; Real Error Real; Error Integer Integer; Error Real Real;
// Error Error Integer; Value³. Integer results truncate toward zero; real
// results are whole numbers, the quotient nudged away from zero by
// min(1e-6, |q|·1e-12) before truncation.
template <class L, class R, class Res> int32_t IDivScalarScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t IDivArrayScalarOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t IDivScalarArrayOp(XkFunction::RuntimeContext& context);
template <class L, class R, class Res> int32_t IDivArrayArrayOp(XkFunction::RuntimeContext& context);

// ---- Powers, remainders and the integer conversion (scalars) ---------------------------
// Each pops the right operand (exponent, divisor) first, then the left one,
// from the stacks of their kinds and pushes one result. Entries: 8 bytes;
// PowRealLitIntOp carries its exponent as an int32 at 8 (12 bytes),
// PowRealLitRealOp as a double at 8 (16 bytes), and pops only the base.
// IntXOp rounds the real on top of the real stack half away from zero and
// pushes the integer (8 bytes).
int32_t PowIntIntOp(XkFunction::RuntimeContext& context);
int32_t PowRealRealOp(XkFunction::RuntimeContext& context);
int32_t PowRealIntOp(XkFunction::RuntimeContext& context);
int32_t PowRealLitIntOp(XkFunction::RuntimeContext& context);
int32_t PowRealLitRealOp(XkFunction::RuntimeContext& context);
int32_t ModIntIntOp(XkFunction::RuntimeContext& context);
int32_t RemIntIntOp(XkFunction::RuntimeContext& context);
int32_t ModRealRealOp(XkFunction::RuntimeContext& context);
int32_t RemRealRealOp(XkFunction::RuntimeContext& context);
int32_t IntXOp(XkFunction::RuntimeContext& context);

// The element rules of those operations, which constant folding applies too.
namespace XkPowerRules {
// b ^ e for reals: an empty base counts as 0; a plus-infinite exponent of a
// negative base is indefinite; an empty exponent gives 1; otherwise IEEE
// pow, an invalid result (a negative base to a fractional power) being
// indefinite.
XkReal Real(XkReal base, XkReal exponent) noexcept;
// b ^ n: a finite n raises as its number (an empty base stays empty, any
// base to 0 is 1); a special n enters as the real of its code (empty,
// infinities, indefinite) under the real rule.
XkReal RealInteger(XkReal base, XkInteger exponent) noexcept;
// The real power of the base's real (special codes mapped) turned into an
// integer: truncated toward zero, saturating to the infinity codes.
XkInteger Integer(XkInteger base, XkInteger exponent) noexcept;
// a - floor(a / b) * b: the sign of the divisor; a zero divisor or an
// infinite operand gives indefinite; an empty or indefinite operand gives
// the dividend's code when it is one, else the divisor's.
XkReal RealModulo(XkReal dividend, XkReal divisor) noexcept;
// Half away from zero, then truncation; empty stays empty.
XkInteger RoundToInteger(XkReal x) noexcept;
} // namespace XkPowerRules

// ---- Rows ---------------------------------------------------------------------------------------
// Only the triples listed above exist; another triple fails to link.
template <class L, class R, class Res>
inline constexpr XkArithmeticRow AddRow { &AddScalarScalarOp<L, R, Res>, &AddArrayScalarOp<L, R, Res>,
    &AddScalarArrayOp<L, R, Res>, &AddArrayArrayOp<L, R, Res> };
template <class L, class R, class Res>
inline constexpr XkArithmeticRow SubRow { &SubScalarScalarOp<L, R, Res>, &SubArrayScalarOp<L, R, Res>,
    &SubScalarArrayOp<L, R, Res>, &SubArrayArrayOp<L, R, Res> };
template <class L, class R, class Res>
inline constexpr XkArithmeticRow MulRow { &MulScalarScalarOp<L, R, Res>, &MulArrayScalarOp<L, R, Res>,
    &MulScalarArrayOp<L, R, Res>, &MulArrayArrayOp<L, R, Res> };
template <class L, class R, class Res>
inline constexpr XkArithmeticRow DivRow { &DivScalarScalarOp<L, R, Res>, &DivArrayScalarOp<L, R, Res>,
    &DivScalarArrayOp<L, R, Res>, &DivArrayArrayOp<L, R, Res> };
template <class L, class R, class Res>
inline constexpr XkArithmeticRow DivNonconstZRow { &DivNonconstZScalarScalarOp<L, R, Res>,
    &DivNonconstZArrayScalarOp<L, R, Res>, &DivNonconstZScalarArrayOp<L, R, Res>,
    &DivNonconstZArrayArrayOp<L, R, Res> };
template <class L, class R, class Res>
inline constexpr XkArithmeticRow IDivRow { &IDivScalarScalarOp<L, R, Res>, &IDivArrayScalarOp<L, R, Res>,
    &IDivScalarArrayOp<L, R, Res>, &IDivArrayArrayOp<L, R, Res> };
// Unary minus: the scalar and the array member.
template <class T> inline constexpr std::array<XkFunction::Operation, 2> NegateRow { &SubScalarOp<T>, &SubArrayOp<T> };

// The mixed division members in mask order.
inline constexpr XkArithmeticRow DivMixedRealZRow { &DivMixedRealZScalarScalarOp, &DivMixedRealZArrayScalarOp,
    &DivMixedRealZScalarArrayOp, &DivMixedRealZArrayArrayOp };
inline constexpr XkArithmeticRow DivMixedRow { &DivMixedScalarScalarOp, &DivMixedArrayScalarOp, &DivMixedScalarArrayOp,
    &DivMixedArrayArrayOp };

// The member of a row for a shape mask; null for a mask of 4 or more.
inline XkFunction::Operation SelectOp(const XkArithmeticRow& row, unsigned mask)
{
    return mask < row.size() ? row[mask] : nullptr;
}
// The division members for "divz" with a constant and with a computed
// alternative.
template <class L, class R, class Res> XkFunction::Operation SelectDivideOp(unsigned mask)
{
    return SelectOp(DivRow<L, R, Res>, mask);
}
template <class L, class R, class Res> XkFunction::Operation SelectNonconstZDivideOp(unsigned mask)
{
    return SelectOp(DivNonconstZRow<L, R, Res>, mask);
}

// Registers the entry sizes of every operation above and the fused runs of
// real scalar arithmetic (XkFunction::OpCodes::RegisterFusion); once, at
// start-up.
void XkArithmeticOpsRegisterEntries();

// The size of the entry that an operation of a family returns for a shape
// mask: what a compile step appends after the operation pointer follows
// from it.
namespace XkArithmeticEntry {
inline constexpr int32_t c_Plain = 8;
inline constexpr int32_t c_PlainArray = 24;
inline constexpr int32_t c_Divide = 24;
inline constexpr int32_t c_DivideArray = 40;
inline constexpr int32_t c_DivideNonconstZ = 16;
inline constexpr int32_t c_DivideNonconstZArray = 32;
// The tolerance of a divisor without a scaled unit: one millionth.
inline constexpr double c_Tolerance = 1e-6;
} // namespace XkArithmeticEntry
