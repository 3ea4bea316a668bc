// The operand mechanics shared by the comparison and conditional operations:
// scalars popped from the stack of their kind, arrays as element addresses
// (null reading as all empty), and the owned result storage of an entry.
// Included by the operation sources only.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkFunction.h"

#include <QString>
#include <type_traits>

namespace XkLogicOps {

// The stored element of T on its stack.
template <class S> S PopScalar(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<S, XkReal>)
        return XkReal(context.realStack.Pop());
    else if constexpr (std::is_same_v<S, QString>)
        return context.PopString();
    else if constexpr (std::is_same_v<S, XkValue>)
        return context.PopValue();
    else
        return S(context.integerStack.Pop());
}

template <class S> void PushScalar(XkFunction::RuntimeContext& context, const S& element)
{
    if constexpr (std::is_same_v<S, XkReal>)
        context.realStack.Push(double(element));
    else if constexpr (std::is_same_v<S, QString>)
        context.PushText(element);
    else if constexpr (std::is_same_v<S, XkValue>)
        context.PushValue(element);
    else
        context.integerStack.Push(int(element));
}

// The empty element of a kind: what every element of a null array reads as.
template <class S> S EmptyElement()
{
    if constexpr (std::is_same_v<S, XkReal>)
        return XkReal(XkReal::NativeEmpty);
    else if constexpr (std::is_same_v<S, QString> || std::is_same_v<S, XkValue>)
        return S();
    else
        return S(XkElementCode::Empty);
}

// An operand of an element loop: the compact elements of an array, or one
// element standing for every position (a scalar, or the empty element of a
// null array, so that nothing is allocated for it).
template <class S> struct LogicOperand
{
    const S* elements = nullptr;
    S scalar {};
    const S& operator[](int32_t i) const { return elements ? elements[i] : scalar; }
    // The first element and the distance between elements (0 or 1).
    const S* First() const { return elements ? elements : &scalar; }
    int Step() const { return elements ? 1 : 0; }
};

template <class S, bool Array> LogicOperand<S> PopLogicOperand(XkFunction::RuntimeContext& context)
{
    LogicOperand<S> operand;
    if constexpr (Array) {
        operand.elements = reinterpret_cast<const S*>(context.pointerStack.Pop());
        if (!operand.elements)
            operand.scalar = EmptyElement<S>();
    } else {
        operand.scalar = PopScalar<S>(context);
    }
    return operand;
}

// The result storage of an entry: the elements of the owned value at the
// offset, overwritten by every execution.
template <class S> struct LogicResult
{
    LogicResult(XkFunction::RuntimeContext& context, int offset)
    {
        const XkValue& value = context.Owned<XkFunction::OpCodes::OwnedValueObject>(offset)->Value();
        if (!value.IsNull()) {
            elements = static_cast<S*>(value->AddressCompact());
            count = elements ? value->CompactElementCount() : 0;
        }
    }
    void Push(XkFunction::RuntimeContext& context) const
    {
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(elements));
    }

    S* elements = nullptr;
    int32_t count = 0;
};

} // namespace XkLogicOps
