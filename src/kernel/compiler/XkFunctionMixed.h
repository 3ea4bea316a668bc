// Mixed values in compiled code: the run-time operations that wrap a fixed
// element into a mixed value and take one apart again, element by element
// for arrays, and the conversions between the numeric kinds that promotion
// and demotion emit. The compile side (members of
// XkFunction::Parameter::RParameter) lives in XkFunctionMixed.cpp.
//
// T below is one of XkError, XkInteger, XkReal, QString, XkLogical,
// XkEnumeration (and XkValue where said). Operand offsets count from the
// start of the entry; an owned object takes a 16-byte entry.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

#include <QString>

// Owned type (24 bytes): pops an element of T's stack and pushes a scalar of
// the owned type holding it onto the value stack.
template <class T> int32_t ToMixedOp(XkFunction::RuntimeContext& context);
// Owned mixed result array, int32 count, owned element type (44 bytes): pops
// the address of T elements, wraps each into the result, pushes its address.
template <class T> int32_t FixedToMixedArrayOp(XkFunction::RuntimeContext& context);
// 8 bytes: pops a value and pushes its element of T (T's empty element when
// the value holds none); emitted only where the content's kind is known.
// FromMixedOp<XkValue> pushes the held value itself.
template <class T> int32_t FromMixedOp(XkFunction::RuntimeContext& context);
// Owned target type (24 bytes): pops a value and pushes its element
// converted to the target: compatible content as it is, numbers through
// ConvertRealTime, any other content as the target's empty element when it
// is empty and its indefinite one otherwise (a text target: "").
template <class T> int32_t FromMixedToFixedOp(XkFunction::RuntimeContext& context);
// Owned result array of T (24 bytes): pops the address of mixed elements,
// reads each as FromMixedOp into the result (all empty for a null address),
// pushes its address.
template <class T> int32_t FromMixedArrayOp(XkFunction::RuntimeContext& context);
// 8 bytes (T one of XkInteger, XkReal, QString, XkLogical, XkEnumeration):
// pops an error and pushes T's empty element for the empty error, else T's
// indefinite one; a text is "" for both.
template <class T> int32_t ErrorToSimpleOp(XkFunction::RuntimeContext& context);
// 8 bytes: pops a real, pushes the integer rounded half away from zero.
int32_t RealToIntOp(XkFunction::RuntimeContext& context);

class XkType;

// A private scalar of the type holding the kind's empty element (empty: the
// error is the empty error) or its indefinite one (a text is "" for both).
XkValue XkEmptyOrIndefiniteScalar(const XkType& type, bool empty, const char* operation);
