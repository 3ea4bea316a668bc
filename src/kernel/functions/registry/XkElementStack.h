// XkElementStack<T>: the runtime context's stack of one element kind, and
// the kind's empty and indefinite elements, for operations that are
// templates over the kind. Integers, logicals, list elements and errors
// travel as 32-bit codes on the integer stack, reals on the real stack, texts
// on the text stack and mixed values on the value stack. The empty text is
// the null text, the indefinite one a text of length zero.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/types/XkMixedType.h"

#include <QString>
#include <bit>

template <class T> struct XkElementStack
{
    // XkInteger, XkLogical, XkEnumeration, XkError.
    using Element = T;
    static_assert(sizeof(T) == 4);
    static T Pop(XkFunction::RuntimeContext& context) { return std::bit_cast<T>(context.integerStack.Pop()); }
    static void Push(XkFunction::RuntimeContext& context, T x) { context.integerStack.Push(std::bit_cast<int>(x)); }
    static T Empty() { return std::bit_cast<T>(XkElementCode::Empty); }
    static T Indefinite() { return std::bit_cast<T>(XkElementCode::Indefinite); }
};

template <> struct XkElementStack<XkReal>
{
    using Element = XkReal;
    static XkReal Pop(XkFunction::RuntimeContext& context) { return context.realStack.Pop(); }
    static void Push(XkFunction::RuntimeContext& context, XkReal x) { context.realStack.Push(x); }
    static XkReal Empty() { return XkReal::Empty; }
    static XkReal Indefinite() { return XkReal::Indefinite; }
};

template <> struct XkElementStack<QString>
{
    using Element = QString;
    static QString Pop(XkFunction::RuntimeContext& context) { return context.PopString(); }
    static void Push(XkFunction::RuntimeContext& context, const QString& x) { context.PushText(x); }
    static QString Empty() { return QString(); }
    static QString Indefinite() { return QStringLiteral(""); }
};

template <> struct XkElementStack<XkValue>
{
    using Element = XkValue;
    static XkValue Pop(XkFunction::RuntimeContext& context) { return context.PopValue(); }
    static void Push(XkFunction::RuntimeContext& context, const XkValue& x) { context.PushValue(x); }
    static XkValue Empty() { return XkMixedType::EmptyValue(); }
    static XkValue Indefinite() { return XkMixedType::IndefiniteValue(); }
};

// The address on top of the array-pointer stack, popped.
template <class T> const T* XkPopElements(XkFunction::RuntimeContext& context)
{
    return reinterpret_cast<const T*>(static_cast<uintptr_t>(context.pointerStack.Pop()));
}

inline void XkPushElements(XkFunction::RuntimeContext& context, const void* elements)
{
    context.pointerStack.Push(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(elements)));
}

// pick(T()) for the element kind T of a family (XkTypeFamily numbering):
// XkError, XkValue (mixed, only WithMixed), XkInteger, XkReal, QString,
// XkLogical, XkEnumeration; null for any other family.
template <bool WithMixed, class Pick> XkFunction::Operation XkOperationByFamily(int family, Pick pick)
{
    switch (family) {
    case 0:
        return pick(XkError());
    case 1:
        if constexpr (WithMixed)
            return pick(XkValue());
        else
            return nullptr;
    case 2:
        return pick(XkInteger());
    case 3:
        return pick(XkReal());
    case 4:
        return pick(QString());
    case 5:
        return pick(XkLogical());
    case 6:
        return pick(XkEnumeration());
    default:
        return nullptr;
    }
}
