// Ordering and extremes of values: the minimum and maximum of two values,
// sorting an array and its sort positions, the smallest and largest element,
// equality of two arrays, the predicates over all elements and the change of
// an array's type with the conversion of its elements.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/values/XkValue.h"

#include <QVector>

class XkType;

namespace XkValueOrdering {

using RValue = XkValue::RValue;

// ---- Minimum and maximum of two values --------------------------------------
// A missing operand yields the other handle itself. Empty is neutral and
// indefinite wins; the result keeps the left operand's type (an integer
// against a plain real: the real's type). Mixed operands are unwrapped and
// the result wrapped again. Kinds that cannot be compared, and arrays, give
// a new "#VALUE!" scalar; real units that do not fit give a new "#UNIT!".
XkValue Min(const XkValue& a, const XkValue& b);
XkValue Max(const XkValue& a, const XkValue& b);

// ---- Whole arrays -------------------------------------------------------------
// Scalars keep the behaviour of the base representation: Sort does nothing,
// SortPositions gives the one position 0, Minimum and Maximum give the value
// itself.

// Sorts the compact elements in place, ascending: for reals the empty class
// first, then the numbers, then indefinite; the 32-bit kinds by their signed
// codes; texts by code units; mixed elements null first, then by family and
// element. The caller holds the only reference.
void Sort(RValue& value);
// The compact positions ordered by the elements they index (descending is
// the exact reverse of ascending); the elements are not moved.
QVector<int> SortPositions(const RValue& value, bool ascending);

// A new scalar of the array's type holding its smallest (largest) element;
// empty elements are passed over and indefinite wins. An array without
// elements gives the kind's empty element.
XkValue Minimum(const RValue& value);
XkValue Maximum(const RValue& value);

// Whether two arrays of the same kind hold the same number of elements,
// pairwise equal (two empty reals are equal, empty and indefinite are not).
bool CmpEq(const RValue& array, const RValue& other);

// Over all elements of an array, which must hold at least one: no infinity
// and no special value (IsFinite), no empty or indefinite element (IsNormal).
bool IsFinite(const RValue& array);
bool IsNormal(const RValue& array);

// The array as a value of another type. Within one family the elements keep
// their places and reals are converted from the old unit to the new one;
// across families a new array is filled where a conversion exists, and the
// other elements stay empty. The array itself is never changed.
XkValue ChangeType(const RValue& array, const XkType& type);

} // namespace XkValueOrdering
