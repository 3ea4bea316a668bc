// Run-time lookups of variable elements at computed positions and keys, loop
// keys, mixed elements read as one kind and subset positions.
#include "kernel/compiler/XkLookupOps.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValueElements.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace {
// Pushes the element stored at the address onto the stack of T's kind.
template <class T> void LookupOpsPushAt(XkFunction::RuntimeContext& context, const void* address)
{
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(*static_cast<const double*>(address));
    else if constexpr (std::is_same_v<T, QString>)
        context.PushText(*static_cast<const QString*>(address));
    else if constexpr (std::is_same_v<T, XkValue>)
        context.PushValue(*static_cast<const XkValue*>(address));
    else
        context.integerStack.Push(*static_cast<const int32_t*>(address));
}

template <class T> void LookupOpsPushEmpty(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(XkReal::NativeEmpty);
    else if constexpr (std::is_same_v<T, QString>)
        context.PushText(QStringLiteral(""));
    else if constexpr (std::is_same_v<T, XkValue>)
        context.PushValue(XkEmptyMixedValue());
    else
        context.integerStack.Push(XkElementCode::Empty);
}

// Pushes a scalar's element as T (T's empty element for no value).
template <class T> void LookupOpsPushElementOf(XkFunction::RuntimeContext& context, const XkValue& value)
{
    if (value.IsNull()) {
        LookupOpsPushEmpty<T>(context);
        return;
    }
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(double(value->Real()));
    else if constexpr (std::is_same_v<T, QString>)
        context.PushText(value->String());
    else if constexpr (std::is_same_v<T, XkInteger>)
        context.integerStack.Push(std::bit_cast<int32_t>(value->Integer()));
    else if constexpr (std::is_same_v<T, XkLogical>)
        context.integerStack.Push(std::bit_cast<int32_t>(value->Logical()));
    else if constexpr (std::is_same_v<T, XkEnumeration>)
        context.integerStack.Push(std::bit_cast<int32_t>(value->Enumeration()));
    else if constexpr (std::is_same_v<T, XkError>)
        context.integerStack.Push(std::bit_cast<int32_t>(value->Error()));
    else
        static_assert(!std::is_same_v<T, T>, "no element of this kind");
}

template <class T> const void* LookupOpsAdvance(const void* address, int64_t elements)
{
    return static_cast<const T*>(address) + elements;
}

// Pops n offsets; false when one of them is negative.
bool LookupOpsSumOffsets(XkFunction::RuntimeContext& context, int32_t n, int64_t& sum)
{
    const int* offsets = context.integerStack.PopBlock(n);
    sum = 0;
    bool found = true;
    for (int32_t i = 0; i < n; ++i) {
        if (offsets[i] < 0)
            found = false;
        sum += offsets[i];
    }
    return found;
}

// Pops a value of the kind of the type's elements and makes it a scalar of
// the type (the key of a sparse dimension).
XkValue LookupOpsPopKey(XkFunction::RuntimeContext& context, const XkType& type)
{
    if (type.Family() == MixedFamily)
        return context.PopValue();
    XkValue key = type.CreateValue();
    key.MakeUnshared();
    switch (type.Family()) {
    case RealFamily:
        *key = XkReal(context.realStack.Pop());
        break;
    case StringFamily:
        *key = context.PopString();
        break;
    case IntegerFamily:
        *key = std::bit_cast<XkInteger>(context.integerStack.Pop());
        break;
    case LogicalFamily:
        *key = std::bit_cast<XkLogical>(context.integerStack.Pop());
        break;
    case EnumerationFamily:
        *key = std::bit_cast<XkEnumeration>(context.integerStack.Pop());
        break;
    case ErrorFamily:
        *key = std::bit_cast<XkError>(context.integerStack.Pop());
        break;
    default:
        XK_INVALID_CASE(QStringLiteral("LookupScalarByKeyOp"));
    }
    return key;
}

// A source end above every element: at run time a stored block is read
// whole.
template <class T> const T* LookupOpsNoEnd()
{
    return reinterpret_cast<const T*>(~uintptr_t(0));
}

void LookupOpsSubscriptError(XkFunction::RuntimeContext& context)
{
    if (context.definition)
        context.definition->AddSubscriptErrorInfo(context.step);
}
} // namespace

int XkLookupKeyOffset(XkFunction::RuntimeContext& context, const XkDimensions::RDimensions& dimensions)
{
    const int count = dimensions.SparseDimensionCount();
    XkValueElements tuple(count);
    bool complete = true;
    for (int j = count - 1; j >= 0; --j) {
        const XkValue key = LookupOpsPopKey(context, dimensions.At(dimensions.SparsePositions().at(j)).Type());
        if (key.IsNull())
            complete = false;
        else
            tuple.Set(unsigned(j), key);
    }
    // A list without sparse dimensions has the one empty tuple at offset 0;
    // a list without a table of offsets stores no tuple.
    if (count == 0)
        return 0;
    if (!complete || !dimensions.IsSparse())
        return -1;
    return dimensions.ValueOffsetSparseKeys(tuple);
}

// ---------------------------------------------------------------------------
// Lookups at computed positions
// ---------------------------------------------------------------------------
template <class T> int32_t LookupScalarByRefOp(XkFunction::RuntimeContext& context)
{
    const void* address = context.Operand<const void*>(8);
    int64_t offset = 0;
    if (!LookupOpsSumOffsets(context, context.Operand<int32_t>(16), offset) || !address) {
        LookupOpsPushEmpty<T>(context);
        context.lastElement = nullptr;
        return 20;
    }
    const void* element = LookupOpsAdvance<T>(address, offset);
    LookupOpsPushAt<T>(context, element);
    context.lastElement = const_cast<void*>(element);
    return 20;
}

template <class T> int32_t LookupScalarByValOp(XkFunction::RuntimeContext& context)
{
    const int32_t base = context.Operand<int32_t>(8);
    int64_t offset = 0;
    const bool found = LookupOpsSumOffsets(context, context.Operand<int32_t>(12), offset);
    const void* address = reinterpret_cast<const void*>(context.pointerStack.Pop());
    if (!found || base < 0 || !address)
        LookupOpsPushEmpty<T>(context);
    else
        LookupOpsPushAt<T>(context, LookupOpsAdvance<T>(address, base + offset));
    return 16;
}

template <class T> int32_t LookupScalarByKeyOp(XkFunction::RuntimeContext& context)
{
    const void* address = context.Operand<const void*>(8);
    const int32_t n = context.Operand<int32_t>(16);
    const auto* dimensions = context.Operand<const XkDimensions::RDimensions*>(20);
    const int keyOffset = XkLookupKeyOffset(context, *dimensions);
    int64_t offset = 0;
    const bool found = LookupOpsSumOffsets(context, n, offset);
    if (keyOffset < 0)
        LookupOpsSubscriptError(context);
    if (keyOffset < 0 || !found || !address) {
        LookupOpsPushEmpty<T>(context);
        context.lastElement = nullptr;
        return 28;
    }
    const void* element = LookupOpsAdvance<T>(address, offset + keyOffset);
    LookupOpsPushAt<T>(context, element);
    context.lastElement = const_cast<void*>(element);
    return 28;
}

template <class T> int32_t LookupArrayByRefOp(XkFunction::RuntimeContext& context)
{
    const void* address = context.Operand<const void*>(8);
    int64_t offset = 0;
    const bool found = LookupOpsSumOffsets(context, context.Operand<int32_t>(16), offset);
    const void* result = found && address ? LookupOpsAdvance<T>(address, offset) : nullptr;
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(result));
    return 20;
}

template <class T> int32_t LookupArrayByRefKeyOp(XkFunction::RuntimeContext& context)
{
    const void* address = context.Operand<const void*>(8);
    const int32_t n = context.Operand<int32_t>(16);
    const auto* dimensions = context.Operand<const XkDimensions::RDimensions*>(20);
    const int keyOffset = XkLookupKeyOffset(context, *dimensions);
    int64_t offset = 0;
    const bool found = LookupOpsSumOffsets(context, n, offset);
    const void* result
        = found && keyOffset >= 0 && address ? LookupOpsAdvance<T>(address, offset + keyOffset) : nullptr;
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(result));
    return 28;
}

template <class T> int32_t LookupArrayByValKeyOp(XkFunction::RuntimeContext& context)
{
    const void* address = context.Operand<const void*>(8);
    const int32_t n = context.Operand<int32_t>(16);
    const auto* dimensions = context.Operand<const XkDimensions::RDimensions*>(20);
    auto* target = context.Owned<XkFunction::OpCodes::OwnedValueObject>(28);
    const int32_t depth = context.Operand<int32_t>(44);
    const char* layout = context.code + 48;
    const int keyOffset = XkLookupKeyOffset(context, *dimensions);
    int64_t offset = 0;
    const bool found = LookupOpsSumOffsets(context, n, offset);
    T* elements = static_cast<T*>(target->Elements());
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(elements));
    // The layout operands may sit unaligned: read them through a copy. No
    // emitter writes more levels than there are index registers.
    if (depth < 0 || depth > XkFunction::c_IndexRegisterCount)
        XK_INVALID_CASE(QStringLiteral("LookupArrayByValKeyOp"));
    int32_t pairs[2 * XkFunction::c_IndexRegisterCount];
    std::memcpy(pairs, layout, sizeof(int32_t) * 2 * size_t(depth));
    T* cursor = elements;
    if (found && keyOffset >= 0 && address)
        Load<T>(static_cast<const T*>(address) + offset + keyOffset, LookupOpsNoEnd<T>(), cursor, depth, pairs);
    else
        Clear<T>(cursor, depth, pairs);
    return 48 + 8 * depth;
}

// ---------------------------------------------------------------------------
// Keys, mixed elements, subset positions
// ---------------------------------------------------------------------------
template <class T> int32_t KeyOp(XkFunction::RuntimeContext& context)
{
    const int32_t reg = context.Operand<int32_t>(8);
    if (reg < 0 || reg >= XkFunction::c_IndexRegisterCount)
        XK_INVALID_CASE(QStringLiteral("KeyOp"));
    const XkValue& key = context.keys[reg];
    if (key.IsNull()) {
        if constexpr (std::is_same_v<T, XkReal>)
            context.realStack.Push(XkReal::NativeIndefinite);
        else if constexpr (std::is_same_v<T, QString>)
            context.PushText(QStringLiteral(""));
        else
            context.integerStack.Push(XkElementCode::Indefinite);
    } else {
        LookupOpsPushElementOf<T>(context, key);
    }
    return 12;
}

template <class T> int32_t MixedScalarByRefOp(XkFunction::RuntimeContext& context)
{
    const auto* element = context.Operand<const XkValue*>(8);
    LookupOpsPushElementOf<T>(context, element ? *element : XkValue());
    return 16;
}

int32_t VarSubsetIndexOp(XkFunction::RuntimeContext& context)
{
    const int32_t reg = context.Operand<int32_t>(8);
    if (reg < 0 || reg >= XkFunction::c_IndexRegisterCount)
        XK_INVALID_CASE(QStringLiteral("VarSubsetIndexOp"));
    const int32_t position = context.indices[reg];
    const XkType& loop = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(12)->Type();
    const auto* dimension = context.Operand<const XkDimension*>(28);
    int32_t result = -1;
    if (position >= 0 && position < loop.Cardinality()) {
        const int ordinal = dimension->Type().Ordinal(loop[unsigned(position)]);
        if (ordinal >= 0 && ordinal < dimension->Type().Cardinality())
            result = ordinal * dimension->Stride();
    }
    context.integerStack.Push(result);
    return 36;
}

// ---------------------------------------------------------------------------
// History time
// ---------------------------------------------------------------------------
template <class T> int32_t IntrospectionTimeOp(XkFunction::RuntimeContext& context)
{
    const XkValue& time = context.horizonElement;
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(time.IsNull() ? XkReal::NativeEmpty : double(time->Real()));
    else if constexpr (std::is_same_v<T, XkInteger>)
        context.integerStack.Push(time.IsNull() ? XkElementCode::Empty : std::bit_cast<int32_t>(time->Integer()));
    else
        context.integerStack.Push(time.IsNull() ? XkElementCode::Empty : std::bit_cast<int32_t>(time->Enumeration()));
    return 8;
}

template int32_t IntrospectionTimeOp<XkInteger>(XkFunction::RuntimeContext&);
template int32_t IntrospectionTimeOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t IntrospectionTimeOp<XkEnumeration>(XkFunction::RuntimeContext&);

// ---------------------------------------------------------------------------
// Ancestors of list elements
// ---------------------------------------------------------------------------
int32_t XkSuperOrdinal(const XkNamedObject* element, int32_t level)
{
    if (!element)
        return XkElementCode::Empty;
    const int own = element->LevelInList();
    if (own < level)
        return XkElementCode::Empty;
    for (int up = own; up > level && element; --up)
        element = element->Parent();
    return element ? int32_t(element->Ordinal()) : XkElementCode::Empty;
}

int32_t SuperIndexOp(XkFunction::RuntimeContext& context)
{
    const int32_t reg = context.Operand<int32_t>(8);
    if (reg < 0 || reg >= XkFunction::c_IndexRegisterCount)
        XK_INVALID_CASE(QStringLiteral("SuperIndexOp"));
    const XkType& list = *context.Operand<const XkType*>(12);
    const int32_t position = context.indices[reg];
    const XkNamedObject* element
        = position >= 0 && position < list.Cardinality() ? list.ElementPtrAt(position) : nullptr;
    context.integerStack.Push(XkSuperOrdinal(element, context.Operand<int32_t>(20)));
    return 24;
}

int32_t SuperKeyOp(XkFunction::RuntimeContext& context)
{
    const int32_t reg = context.Operand<int32_t>(8);
    if (reg < 0 || reg >= XkFunction::c_IndexRegisterCount)
        XK_INVALID_CASE(QStringLiteral("SuperKeyOp"));
    const XkValue& key = context.keys[reg];
    const XkNamedObject* element = nullptr;
    if (!key.IsNull() && key->Type().Family() == EnumerationFamily) {
        const int position = int(key->Enumeration());
        if (position >= 0 && position < key->Type().Cardinality())
            element = key->Type().ElementPtrAt(position);
    }
    context.integerStack.Push(XkSuperOrdinal(element, context.Operand<int32_t>(12)));
    return 16;
}

// ---------------------------------------------------------------------------
// Instances
// ---------------------------------------------------------------------------
#define XK_LOOKUP_OPS_ALL_KINDS(Op)                                                                                    \
    template int32_t Op<XkError>(XkFunction::RuntimeContext&);                                                         \
    template int32_t Op<XkInteger>(XkFunction::RuntimeContext&);                                                       \
    template int32_t Op<XkReal>(XkFunction::RuntimeContext&);                                                          \
    template int32_t Op<QString>(XkFunction::RuntimeContext&);                                                         \
    template int32_t Op<XkLogical>(XkFunction::RuntimeContext&);                                                       \
    template int32_t Op<XkEnumeration>(XkFunction::RuntimeContext&);

XK_LOOKUP_OPS_ALL_KINDS(LookupScalarByRefOp)
XK_LOOKUP_OPS_ALL_KINDS(LookupScalarByValOp)
XK_LOOKUP_OPS_ALL_KINDS(LookupScalarByKeyOp)
XK_LOOKUP_OPS_ALL_KINDS(LookupArrayByRefOp)
XK_LOOKUP_OPS_ALL_KINDS(LookupArrayByRefKeyOp)
XK_LOOKUP_OPS_ALL_KINDS(LookupArrayByValKeyOp)
template int32_t LookupScalarByRefOp<XkValue>(XkFunction::RuntimeContext&);
template int32_t LookupScalarByValOp<XkValue>(XkFunction::RuntimeContext&);
template int32_t LookupScalarByKeyOp<XkValue>(XkFunction::RuntimeContext&);
template int32_t LookupArrayByRefOp<XkValue>(XkFunction::RuntimeContext&);
template int32_t LookupArrayByRefKeyOp<XkValue>(XkFunction::RuntimeContext&);
template int32_t LookupArrayByValKeyOp<XkValue>(XkFunction::RuntimeContext&);
XK_LOOKUP_OPS_ALL_KINDS(KeyOp)
XK_LOOKUP_OPS_ALL_KINDS(MixedScalarByRefOp)

#undef XK_LOOKUP_OPS_ALL_KINDS
