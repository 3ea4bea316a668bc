// The matrix operations over the kernel of foundation/XkMatrix.h, for real
// and for mixed elements.
#include "kernel/functions/math/XkMatrixOps.h"

#include "kernel/functions/math/XkValueMatrix.h"
#include "kernel/types/XkMixedType.h"

#include <QString>
#include <type_traits>
#include <vector>

namespace {
using Owned = XkFunction::OpCodes::OwnedValueObject;
constexpr int c_OwnedAt = 8;
constexpr int c_SizesAt = 8 + XkFunction::OpCodes::c_OwnedEntrySize;

// The fills of missing operands: the empty and the indefinite element of
// the kind (shared values for mixed elements).
template <class T> T MatrixEmpty()
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal(XkReal::NativeEmpty);
    else if constexpr (std::is_same_v<T, XkValue>)
        return XkEmptyMixedValue();
    else if constexpr (std::is_same_v<T, QString>)
        return QString();
    else
        return T::Empty;
}

template <class T> T MatrixIndefinite()
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal(XkReal::NativeIndefinite);
    else
        return XkIndefiniteMixedValue();
}

// A scalar result: reals on the real stack, values on the value stack.
template <class T> void MatrixPushScalar(XkFunction::RuntimeContext& context, const T& x)
{
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(double(x));
    else
        context.PushValue(x);
}

template <class T> const T* MatrixPop(XkFunction::RuntimeContext& context)
{
    return reinterpret_cast<const T*>(context.pointerStack.Pop());
}

// The storage of the entry's result value; null without one.
template <class T> T* MatrixResult(XkFunction::RuntimeContext& context)
{
    const XkValue& result = context.Owned<Owned>(c_OwnedAt)->Value();
    return result.IsNull() ? nullptr : static_cast<T*>(result->AddressCompact());
}

template <class T> void MatrixFill(T* result, int count, const T& x)
{
    if (result)
        XkVector<T>(result, count).Fill(x);
}

template <class T> int32_t MatrixPushResult(XkFunction::RuntimeContext& context, T* result, int32_t entry)
{
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(result));
    return entry;
}
} // namespace

// ---- The rules --------------------------------------------------------------------------

template <class T> T XkMatrixRules::Determinant(const T* a, int n)
{
    return XkMatrix<T>(const_cast<T*>(a), n).Determinant();
}

template <class T> T XkMatrixRules::Dot(const T* left, const T* right, int m)
{
    if (m < 1)
        return XkMatrixElement<T>::Empty();
    T sum;
    XkMatrix<T>(&sum, 1, 1).Mult(XkMatrix<T>(const_cast<T*>(left), 1, m), XkMatrix<T>(const_cast<T*>(right), m, 1));
    return sum;
}

template <class T> void XkMatrixRules::Inverse(const T* a, T* result, int n)
{
    XkMatrix<T>(result, n).Inverse(XkMatrix<T>(const_cast<T*>(a), n));
}

template <class T> void XkMatrixRules::Mult(const T* left, const T* right, T* result, int r, int m, int q)
{
    XkMatrix<T>(result, r, q).Mult(XkMatrix<T>(const_cast<T*>(left), r, m), XkMatrix<T>(const_cast<T*>(right), m, q));
}

template <class T> void XkMatrixRules::LeftDivide(const T* a, const T* b, T* result, int r, int q)
{
    std::vector<T> inverse(size_t(r) * size_t(r), XkMatrixElement<T>::Empty());
    Inverse(a, inverse.data(), r);
    Mult(inverse.data(), b, result, r, r, q);
}

template <class T> void XkMatrixRules::RightDivide(const T* a, const T* b, T* result, int r, int q)
{
    std::vector<T> inverse(size_t(q) * size_t(q), XkMatrixElement<T>::Empty());
    Inverse(b, inverse.data(), q);
    Mult(a, inverse.data(), result, r, q, q);
}

template <class T> void XkMatrixRules::Power(const T* a, int k, T* result, int n)
{
    XkMatrix<T>(result, n).Power(XkMatrix<T>(const_cast<T*>(a), n), k);
}

template <class T> void XkMatrixRules::Transpose(const T* source, T* result, int r, int p)
{
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < p; ++j)
            result[j * r + i] = source[i * p + j];
}

// ---- The operations ---------------------------------------------------------------------

template <class T> int32_t MDeterminantOp(XkFunction::RuntimeContext& context)
{
    const int n = context.Operand<int32_t>(8);
    const T* a = MatrixPop<T>(context);
    MatrixPushScalar<T>(context, a ? XkMatrixRules::Determinant(a, n) : XkMatrixElement<T>::Empty());
    return XkMatrixEntry::c_Determinant;
}

template <class T> int32_t ScalarMMultOp(XkFunction::RuntimeContext& context)
{
    const int m = context.Operand<int32_t>(8);
    const T* right = MatrixPop<T>(context);
    const T* left = MatrixPop<T>(context);
    MatrixPushScalar<T>(context, left && right ? XkMatrixRules::Dot(left, right, m) : XkMatrixElement<T>::Empty());
    return XkMatrixEntry::c_ScalarMult;
}

template <class T> int32_t MInverseOp(XkFunction::RuntimeContext& context)
{
    const int n = context.Operand<int32_t>(c_SizesAt);
    T* result = MatrixResult<T>(context);
    const T* a = MatrixPop<T>(context);
    if (a && result)
        XkMatrixRules::Inverse(a, result, n);
    else
        MatrixFill(result, n * n, MatrixIndefinite<T>());
    return MatrixPushResult(context, result, XkMatrixEntry::c_Inverse);
}

template <class T> int32_t MMultOp(XkFunction::RuntimeContext& context)
{
    const int r = context.Operand<int32_t>(c_SizesAt);
    const int m = context.Operand<int32_t>(c_SizesAt + 4);
    const int q = context.Operand<int32_t>(c_SizesAt + 8);
    T* result = MatrixResult<T>(context);
    const T* right = MatrixPop<T>(context);
    const T* left = MatrixPop<T>(context);
    if (left && right && result)
        XkMatrixRules::Mult(left, right, result, r, m, q);
    else
        MatrixFill(result, r * q, MatrixEmpty<T>());
    return MatrixPushResult(context, result, XkMatrixEntry::c_Mult);
}

template <class T> int32_t TransposeOp(XkFunction::RuntimeContext& context)
{
    const int r = context.Operand<int32_t>(c_SizesAt);
    const int p = context.Operand<int32_t>(c_SizesAt + 4);
    T* result = MatrixResult<T>(context);
    const T* source = MatrixPop<T>(context);
    if (source && result)
        XkMatrixRules::Transpose(source, result, r, p);
    else
        MatrixFill(result, r * p, MatrixEmpty<T>());
    return MatrixPushResult(context, result, XkMatrixEntry::c_Transpose);
}

template <class T> int32_t MLDivOp(XkFunction::RuntimeContext& context)
{
    const int r = context.Operand<int32_t>(c_SizesAt);
    const int q = context.Operand<int32_t>(c_SizesAt + 4);
    T* result = MatrixResult<T>(context);
    const T* b = MatrixPop<T>(context);
    const T* a = MatrixPop<T>(context);
    if (!b)
        MatrixFill(result, r * q, MatrixEmpty<T>());
    else if (!a)
        MatrixFill(result, r * q, MatrixIndefinite<T>());
    else if (result)
        XkMatrixRules::LeftDivide(a, b, result, r, q);
    return MatrixPushResult(context, result, XkMatrixEntry::c_Division);
}

template <class T> int32_t MRDivOp(XkFunction::RuntimeContext& context)
{
    const int r = context.Operand<int32_t>(c_SizesAt);
    const int q = context.Operand<int32_t>(c_SizesAt + 4);
    T* result = MatrixResult<T>(context);
    const T* b = MatrixPop<T>(context);
    const T* a = MatrixPop<T>(context);
    if (!a)
        MatrixFill(result, r * q, MatrixEmpty<T>());
    else if (!b)
        MatrixFill(result, r * q, MatrixIndefinite<T>());
    else if (result)
        XkMatrixRules::RightDivide(a, b, result, r, q);
    return MatrixPushResult(context, result, XkMatrixEntry::c_Division);
}

template <class T> int32_t MPowOp(XkFunction::RuntimeContext& context)
{
    const int n = context.Operand<int32_t>(c_SizesAt);
    T* result = MatrixResult<T>(context);
    const int k = context.integerStack.Pop();
    const T* a = MatrixPop<T>(context);
    if (a && result)
        XkMatrixRules::Power(a, k, result, n);
    else if (unsigned(k) >= 0x7FFFFFFEu)
        // Negative exponents and the indefinite and infinite codes.
        MatrixFill(result, n * n, MatrixIndefinite<T>());
    else
        MatrixFill(result, n * n, MatrixEmpty<T>());
    return MatrixPushResult(context, result, XkMatrixEntry::c_Power);
}

#define XK_MATRIX_NUMERIC(T)                                                                                           \
    template T XkMatrixRules::Determinant<T>(const T*, int);                                                          \
    template T XkMatrixRules::Dot<T>(const T*, const T*, int);                                                        \
    template void XkMatrixRules::Inverse<T>(const T*, T*, int);                                                       \
    template void XkMatrixRules::Mult<T>(const T*, const T*, T*, int, int, int);                                      \
    template void XkMatrixRules::LeftDivide<T>(const T*, const T*, T*, int, int);                                     \
    template void XkMatrixRules::RightDivide<T>(const T*, const T*, T*, int, int);                                    \
    template void XkMatrixRules::Power<T>(const T*, int, T*, int);                                                    \
    template int32_t MDeterminantOp<T>(XkFunction::RuntimeContext&);                                                  \
    template int32_t MInverseOp<T>(XkFunction::RuntimeContext&);                                                      \
    template int32_t ScalarMMultOp<T>(XkFunction::RuntimeContext&);                                                   \
    template int32_t MMultOp<T>(XkFunction::RuntimeContext&);                                                         \
    template int32_t MLDivOp<T>(XkFunction::RuntimeContext&);                                                         \
    template int32_t MRDivOp<T>(XkFunction::RuntimeContext&);                                                         \
    template int32_t MPowOp<T>(XkFunction::RuntimeContext&);
XK_MATRIX_NUMERIC(XkReal)
XK_MATRIX_NUMERIC(XkValue)
#undef XK_MATRIX_NUMERIC

#define XK_MATRIX_TRANSPOSE(T)                                                                                         \
    template void XkMatrixRules::Transpose<T>(const T*, T*, int, int);                                                \
    template int32_t TransposeOp<T>(XkFunction::RuntimeContext&);
XK_MATRIX_TRANSPOSE(XkInteger)
XK_MATRIX_TRANSPOSE(XkReal)
XK_MATRIX_TRANSPOSE(XkLogical)
XK_MATRIX_TRANSPOSE(QString)
XK_MATRIX_TRANSPOSE(XkEnumeration)
XK_MATRIX_TRANSPOSE(XkValue)
XK_MATRIX_TRANSPOSE(XkError)
#undef XK_MATRIX_TRANSPOSE

void XkMatrixOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    using namespace XkMatrixEntry;
    for (auto op : { MDeterminantOp<XkReal>, MDeterminantOp<XkValue> })
        Code::RegisterEntrySize(op, c_Determinant);
    for (auto op : { ScalarMMultOp<XkReal>, ScalarMMultOp<XkValue> })
        Code::RegisterEntrySize(op, c_ScalarMult);
    for (auto op : { MInverseOp<XkReal>, MInverseOp<XkValue> })
        Code::RegisterEntrySize(op, c_Inverse);
    for (auto op : { MPowOp<XkReal>, MPowOp<XkValue> })
        Code::RegisterEntrySize(op, c_Power);
    for (auto op : { MLDivOp<XkReal>, MLDivOp<XkValue>, MRDivOp<XkReal>, MRDivOp<XkValue> })
        Code::RegisterEntrySize(op, c_Division);
    for (auto op : { MMultOp<XkReal>, MMultOp<XkValue> })
        Code::RegisterEntrySize(op, c_Mult);
    for (auto op : { TransposeOp<XkInteger>, TransposeOp<XkReal>, TransposeOp<XkLogical>, TransposeOp<QString>,
             TransposeOp<XkEnumeration>, TransposeOp<XkValue>, TransposeOp<XkError> })
        Code::RegisterEntrySize(op, c_Transpose);
}
