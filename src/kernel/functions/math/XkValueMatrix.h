// The mixed element kind of the matrix kernel: matrices whose elements are
// values, each with its own unit, type and special value. The kernel's
// steps are those of the real matrices, with the value arithmetic in place
// of the real rules, so units multiply and divide element by element and
// a null element (no value) is a missing operand: a product with it is
// null and adding it changes nothing.
#pragma once

#include "foundation/XkMatrix.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkValue.h"

template<>
struct XkMatrixElement<XkValue>
{
    // The start of a sum and the scale of an all-zero row: no value.
    static XkValue Empty() { return XkValue(); }
    // The fill of the special integer exponents: real scalars without unit.
    static XkValue EmptyNumber() { return Number(XkReal::NativeEmpty); }
    static XkValue Indefinite() { return Number(XkReal::NativeIndefinite); }
    static XkValue Number(double x) { return XkRealType::NativeBase()->CreateValue(XkReal(x)); }
    static void AddTo(XkValue& sum, const XkValue& x) { sum += x; }
    static void SubtractFrom(XkValue& sum, const XkValue& x) { sum -= x; }
    static XkValue Mul(const XkValue& a, const XkValue& b) { return XkValue::Mul(a, b); }
    static XkValue Div(const XkValue& a, const XkValue& b) { return XkValue::Div(a, b); }
    static XkValue OneOver(const XkValue& x) { return XkValue::Div(Number(1.0), x); }
    static XkValue Abs(const XkValue& x) { return x.Abs(); }
    // Only a comparison whose answer exists and is true counts.
    static bool IsGt(const XkValue& a, const XkValue& b) { return IsTrue(XkValue::IsGtValue(a, b)); }
    static bool IsGtEq(const XkValue& a, const XkValue& b) { return IsTrue(XkValue::IsGtEqValue(a, b)); }
    static bool IsNonZero(const XkValue& x) { return !x.IsNull() && x->IsZeroOrEmpty() != XkLogical::True; }
    // The empty real for no value.
    static double CastToDouble(const XkValue& x)
    {
        return x.IsNull() ? XkReal::NativeEmpty : double(x->CastToReal());
    }

private:
    static bool IsTrue(const XkValue& answer) { return !answer.IsNull() && answer->Logical() == XkLogical::True; }
};
