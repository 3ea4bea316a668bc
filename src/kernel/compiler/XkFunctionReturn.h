// The operations that close an expression's code by storing its value at the
// run-time target. The closers themselves are members of the parameter node
// (AddReturn, AddReturnScalarReal, AddReturnScalarMixed, AddOptimize).
#pragma once

#include "kernel/compiler/XkFunction.h"

// Pops the value from the stack of its kind (T one of XkError, XkInteger,
// XkReal, QString, XkLogical, XkEnumeration, XkValue), stores it at the
// target and advances the target by one element. 8 bytes.
template <class T> int32_t RetScalarOp(XkFunction::RuntimeContext& context);
// Pops an element of kind T and stores it at the target as a mixed value.
// 8 bytes.
template <class T> int32_t RetMixedScalarOp(XkFunction::RuntimeContext& context);
