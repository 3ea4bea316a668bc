// Run-time lookups of variable elements at computed positions and keys, loop
// keys, mixed elements read as one kind, subset positions and the subscript
// to offset operations.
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
template <class T>
constexpr bool c_LookupOpsIsCode
    = !std::is_same_v<T, XkReal> && !std::is_same_v<T, QString> && !std::is_same_v<T, XkValue>;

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

// Pops one key per sparse dimension (the last first) and answers the stored
// offset of the tuple, -1 when it is not stored.
int LookupOpsKeyOffset(XkFunction::RuntimeContext& context, const XkDimensions::RDimensions& dimensions)
{
    const int count = dimensions.SparseDimensionCount();
    QVector<XkValue> keys(count);
    for (int j = count - 1; j >= 0; --j)
        keys[j] = LookupOpsPopKey(context, dimensions.At(dimensions.SparsePositions().at(j)).Type());
    XkValueElements tuple;
    for (const XkValue& key : keys) {
        if (key.IsNull())
            return -1;
        tuple.Append(key);
    }
    return dimensions.ValueOffsetSparseKeys(tuple);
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
    const int keyOffset = LookupOpsKeyOffset(context, *dimensions);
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
    const int keyOffset = LookupOpsKeyOffset(context, *dimensions);
    int64_t offset = 0;
    const bool found = LookupOpsSumOffsets(context, n, offset);
    if (keyOffset < 0)
        LookupOpsSubscriptError(context);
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
    const auto* layout = reinterpret_cast<const int32_t*>(context.code + 48);
    const int keyOffset = LookupOpsKeyOffset(context, *dimensions);
    int64_t offset = 0;
    const bool found = LookupOpsSumOffsets(context, n, offset);
    if (keyOffset < 0)
        LookupOpsSubscriptError(context);
    T* elements = static_cast<T*>(target->Elements());
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(elements));
    // The layout operands are unaligned: copy them out first.
    QVector<int32_t> pairs(2 * depth);
    std::memcpy(pairs.data(), layout, size_t(pairs.size()) * 4);
    T* cursor = elements;
    if (found && keyOffset >= 0 && address)
        Load<T>(
            static_cast<const T*>(address) + offset + keyOffset, LookupOpsNoEnd<T>(), cursor, depth, pairs.constData());
    else
        Clear<T>(cursor, depth, pairs.constData());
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
// Subscripts to offsets
// ---------------------------------------------------------------------------
namespace {
template <class T> T LookupOpsPopElement(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal(context.realStack.Pop());
    else if constexpr (std::is_same_v<T, QString>)
        return context.PopString();
    else
        return std::bit_cast<T>(context.integerStack.Pop());
}

// The exact position of the popped subscript in the type, -1 when absent.
template <class T> int32_t LookupOpsExactPosition(XkFunction::RuntimeContext& context, const XkType& type)
{
    const int ordinal = type.Ordinal(LookupOpsPopElement<T>(context));
    return ordinal >= 0 && ordinal < type.Cardinality() ? ordinal : -1;
}

// The real position of the popped subscript under a lookup mode; NaN when
// there is none.
template <class T> double LookupOpsRealPosition(XkFunction::RuntimeContext& context, const XkType& type, int mode)
{
    return double(type.RealOrdinalEx(LookupOpsPopElement<T>(context), mode, type.Cardinality()));
}

template <class T> int32_t LookupOpsWholePosition(XkFunction::RuntimeContext& context, const XkType& type, int mode)
{
    const double position = LookupOpsRealPosition<T>(context, type, mode);
    if (position != position || position < 0 || position >= double(type.Cardinality()))
        return -1;
    return int32_t(position);
}

void LookupOpsPushOffset(XkFunction::RuntimeContext& context, int32_t position, int32_t distance)
{
    if (position < 0)
        LookupOpsSubscriptError(context);
    context.integerStack.Push(position < 0 ? -1 : position * distance);
}

void LookupOpsPushRealOffset(XkFunction::RuntimeContext& context, double position, int32_t distance)
{
    if (position != position) {
        LookupOpsSubscriptError(context);
        context.realStack.Push(XkReal::NativeEmpty);
        return;
    }
    context.realStack.Push(position * distance);
}

constexpr int c_LookupOpsLookupBackward = 2;
} // namespace

template <class T> int32_t SubscriptToOffsetDist1Op(XkFunction::RuntimeContext& context)
{
    LookupOpsPushOffset(context, LookupOpsExactPosition<T>(context, *context.Operand<const XkType*>(8)), 1);
    return 16;
}

template <class T> int32_t SubscriptToOffsetOp(XkFunction::RuntimeContext& context)
{
    LookupOpsPushOffset(
        context, LookupOpsExactPosition<T>(context, *context.Operand<const XkType*>(8)), context.Operand<int32_t>(16));
    return 20;
}

template <class T> int32_t SubscriptToOffsetLBDist1Op(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    LookupOpsPushOffset(context, LookupOpsWholePosition<T>(context, type, c_LookupOpsLookupBackward), 1);
    return 16;
}

template <class T> int32_t SubscriptToOffsetLBOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    LookupOpsPushOffset(
        context, LookupOpsWholePosition<T>(context, type, c_LookupOpsLookupBackward), context.Operand<int32_t>(16));
    return 20;
}

template <class T> int32_t SubscriptToOffsetInterpolateDist1Op(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    LookupOpsPushOffset(context, LookupOpsWholePosition<T>(context, type, context.Operand<uint8_t>(16)), 1);
    return 17;
}

template <class T> int32_t SubscriptToOffsetInterpolateOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    LookupOpsPushOffset(
        context, LookupOpsWholePosition<T>(context, type, context.Operand<uint8_t>(16)), context.Operand<int32_t>(17));
    return 21;
}

template <class T> int32_t SubscriptToRealOffsetDist1Op(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    LookupOpsPushRealOffset(context, LookupOpsRealPosition<T>(context, type, context.Operand<uint8_t>(16)), 1);
    return 17;
}

template <class T> int32_t SubscriptToRealOffsetOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    LookupOpsPushRealOffset(
        context, LookupOpsRealPosition<T>(context, type, context.Operand<uint8_t>(16)), context.Operand<int32_t>(17));
    return 21;
}

// ---------------------------------------------------------------------------
// History time
// ---------------------------------------------------------------------------
template <class T> int32_t IntrospectionTimeOp(XkFunction::RuntimeContext& context)
{
    const double time = context.introspectionTime;
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(time);
    else if (XkReal::IsEmptyCoded(time))
        context.integerStack.Push(XkElementCode::Empty);
    else
        context.integerStack.Push(std::bit_cast<int32_t>(XkInteger(XkReal(time))));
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
XK_LOOKUP_OPS_ALL_KINDS(SubscriptToOffsetDist1Op)
XK_LOOKUP_OPS_ALL_KINDS(SubscriptToOffsetOp)

#define XK_LOOKUP_OPS_ORDERED_KINDS(Op)                                                                                \
    template int32_t Op<XkError>(XkFunction::RuntimeContext&);                                                         \
    template int32_t Op<XkInteger>(XkFunction::RuntimeContext&);                                                       \
    template int32_t Op<XkReal>(XkFunction::RuntimeContext&);                                                          \
    template int32_t Op<XkLogical>(XkFunction::RuntimeContext&);                                                       \
    template int32_t Op<XkEnumeration>(XkFunction::RuntimeContext&);

XK_LOOKUP_OPS_ORDERED_KINDS(SubscriptToOffsetLBDist1Op)
XK_LOOKUP_OPS_ORDERED_KINDS(SubscriptToOffsetLBOp)
XK_LOOKUP_OPS_ORDERED_KINDS(SubscriptToOffsetInterpolateDist1Op)
XK_LOOKUP_OPS_ORDERED_KINDS(SubscriptToOffsetInterpolateOp)
XK_LOOKUP_OPS_ORDERED_KINDS(SubscriptToRealOffsetDist1Op)
XK_LOOKUP_OPS_ORDERED_KINDS(SubscriptToRealOffsetOp)

#undef XK_LOOKUP_OPS_ALL_KINDS
#undef XK_LOOKUP_OPS_ORDERED_KINDS
