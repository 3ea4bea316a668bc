// Helpers for the tests of typed operations run from hand-built entries:
// array values of the element kinds, a runner for one entry, and element
// reads by bit pattern.
#pragma once

#include "kernel/compiler/XkFunction.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/values/XkDimensions.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace XkOpsTest {

// The native type of a stored element kind.
template <class S> const XkType& TypeOf()
{
    if constexpr (std::is_same_v<S, XkReal>)
        return *XkRealType::NativeBase();
    else if constexpr (std::is_same_v<S, XkInteger>)
        return *XkIntegerType::NativeBase();
    else if constexpr (std::is_same_v<S, XkError>)
        return *XkErrorType::NativeBase();
    else if constexpr (std::is_same_v<S, QString>)
        return *XkStringType::NativeBase();
    else
        return *XkMixedType::NativeBase();
}

// A value over one dimension of n positions.
template <class S> XkValue Array(int n)
{
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*XkIntegerType::Create(1, 1, n)) });
    return TypeOf<S>().CreateValue(dimensions);
}

// An array holding the elements.
template <class S> XkValue ArrayOf(const std::vector<S>& elements)
{
    XkValue value = Array<S>(int(elements.size()));
    S* block = static_cast<S*>(value->AddressCompact());
    for (size_t i = 0; i < elements.size(); ++i)
        block[i] = elements[i];
    return value;
}

// A scalar of the kind.
template <class S> XkValue Scalar(const S& element)
{
    XkValue value = TypeOf<S>().CreateValue();
    *static_cast<S*>(value->AddressCompact()) = element;
    return value;
}

template <class S> const S* Elements(const XkValue& value)
{
    return static_cast<const S*>(value->AddressCompact());
}

// The bit pattern of a real or of an integer code, for exact comparisons.
inline uint64_t Bits(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    return bits;
}
inline uint64_t Bits(const XkReal& x)
{
    return Bits(double(x));
}
inline uint64_t Bits(const XkInteger& x)
{
    return uint32_t(int(x));
}
inline uint64_t Bits(const XkError& x)
{
    return uint32_t(int(x));
}

// The entry of one operation with its inline operands.
struct Entry
{
    XkFunction::OpCodes code;

    explicit Entry(XkFunction::Operation operation) { code += operation; }
    Entry& Real(double number)
    {
        code += number;
        return *this;
    }
    Entry& Int(int32_t number)
    {
        code += number;
        return *this;
    }
    Entry& Byte(uint8_t byte)
    {
        code.Append(&byte, 1);
        return *this;
    }
    Entry& Result(const XkValue& result)
    {
        code += new XkFunction::OpCodes::OwnedValueObject(result);
        return *this;
    }
};

// A runtime context that runs single entries; operands are pushed on its
// stacks by the test.
struct Machine
{
    XkModel model;
    XkFunction::RuntimeContext context { model };

    // Runs the entry and returns the size it reports.
    int32_t Run(const Entry& entry)
    {
        context.code = entry.code.Data();
        return context.Operand<XkFunction::Operation>(0)(context);
    }
    template <class S> void Push(const S& element)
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
    void PushArray(const void* elements) { context.pointerStack.Push(reinterpret_cast<unsigned long long>(elements)); }
    void PushArray(const XkValue& value) { PushArray(value->AddressCompact()); }
    template <class S> S Pop()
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
    const void* PopArray() { return reinterpret_cast<const void*>(context.pointerStack.Pop()); }
    // Every stack is balanced again.
    bool Balanced() const
    {
        return context.realStack.IsEmpty() && context.integerStack.IsEmpty() && context.pointerStack.IsEmpty()
            && context.textStack.isEmpty() && context.valueStack.isEmpty();
    }
};

} // namespace XkOpsTest
