// The run-time operations of the matrix functions and operators: "mdeterm",
// "minverse", "mmult" and "**", "transpose", "\\", "//" and "^^". Matrices
// arrive on the pointer stack as the addresses of their compact storage
// (row-major), or null when missing; an array result is written into the
// value that the entry owns and its storage's address is pushed.
//
// Entries, bytes from the start (the operation pointer takes 0 to 7; the
// owned result is a 16-byte owned-object slot; sizes are int32):
//   MDeterminantOp<T>   n at 8                                      12
//   ScalarMMultOp<T>    m at 8                                      12
//   MInverseOp<T>       owned at 8, n at 24                         28
//   MPowOp<T>           owned at 8, n at 24                         28
//   TransposeOp<T>      owned at 8, r at 24, p at 28                32
//   MLDivOp<T>          owned at 8, r at 24, q at 28                32
//   MRDivOp<T>          owned at 8, r at 24, q at 28                32
//   MMultOp<T>          owned at 8, r at 24, m at 28, q at 32       36
// T is XkReal or XkValue (TransposeOp: every element kind). A missing
// matrix that would have to be inverted gives indefinite elements; one that
// would only be multiplied, transposed or raised to a power from 0 up gives
// empty ones.
#pragma once

#include "kernel/compiler/XkFunction.h"

template <class T> int32_t MDeterminantOp(XkFunction::RuntimeContext& context);
template <class T> int32_t MInverseOp(XkFunction::RuntimeContext& context);
template <class T> int32_t ScalarMMultOp(XkFunction::RuntimeContext& context);
template <class T> int32_t MMultOp(XkFunction::RuntimeContext& context);
template <class T> int32_t TransposeOp(XkFunction::RuntimeContext& context);
template <class T> int32_t MLDivOp(XkFunction::RuntimeContext& context);
template <class T> int32_t MRDivOp(XkFunction::RuntimeContext& context);
template <class T> int32_t MPowOp(XkFunction::RuntimeContext& context);

namespace XkMatrixEntry {
inline constexpr int32_t c_Determinant = 12;
inline constexpr int32_t c_ScalarMult = 12;
inline constexpr int32_t c_Inverse = 28;
inline constexpr int32_t c_Power = 28;
inline constexpr int32_t c_Transpose = 32;
inline constexpr int32_t c_Division = 32;
inline constexpr int32_t c_Mult = 36;
} // namespace XkMatrixEntry

// The matrix results computed the way the operations compute them, for the
// compile steps' folding. The operands are n x n (r x m and m x q for the
// product, r x r and r x q or r x q and q x q for the divisions).
namespace XkMatrixRules {
template <class T> T Determinant(const T* a, int n);
template <class T> T Dot(const T* left, const T* right, int m);
template <class T> void Inverse(const T* a, T* result, int n);
template <class T> void Mult(const T* left, const T* right, T* result, int r, int m, int q);
template <class T> void LeftDivide(const T* a, const T* b, T* result, int r, int q);
template <class T> void RightDivide(const T* a, const T* b, T* result, int r, int q);
template <class T> void Power(const T* a, int k, T* result, int n);
template <class T> void Transpose(const T* source, T* result, int r, int p);
} // namespace XkMatrixRules

// Registers the entry sizes of the operations above (once, at start-up).
void XkMatrixOpsRegisterEntries();
