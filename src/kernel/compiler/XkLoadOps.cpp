// Loads of variables' elements: by reference, by value, single elements.
#include "kernel/compiler/XkLoadOps.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {
// What differs between the members of a family: the stack an element goes
// to and the element that stands for a missing one.
template <class T> void LoadOpsPush(XkFunction::RuntimeContext& context, const T& element)
{
    if constexpr (std::is_same_v<T, XkReal>) {
        context.realStack.Push(double(element));
    } else if constexpr (std::is_same_v<T, QString>) {
        context.textStack.push_back(element);
    } else if constexpr (std::is_same_v<T, XkValue>) {
        // A missing value is the empty mixed value.
        context.valueStack.push_back(element.Get() ? element : XkEmptyMixedValue());
    } else {
        static_assert(sizeof(T) == 4);
        context.integerStack.Push(std::bit_cast<int>(element));
    }
}

template <class T> void LoadOpsPushEmpty(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>)
        context.realStack.Push(XkReal::NativeEmpty);
    else if constexpr (std::is_same_v<T, QString>)
        context.textStack.push_back(QStringLiteral(""));
    else if constexpr (std::is_same_v<T, XkValue>)
        context.valueStack.push_back(XkEmptyMixedValue());
    else
        context.integerStack.Push(std::bit_cast<int>(T::Empty));
}

// A source end above every element: block loads of stored values read no
// indefinite elements.
template <class T> const T* LoadOpsNoEnd()
{
    return reinterpret_cast<const T*>(std::numeric_limits<uintptr_t>::max() - (sizeof(T) - 1));
}

// The pairs sit in the code wherever the entry starts; unaligned ones are
// read through a copy.
template <class T> void LoadOpsBlock(const T* source, T* target, int32_t depth, const char* layout)
{
    int32_t copy[2 * XkFunction::c_IndexRegisterCount];
    const int32_t* pairs = reinterpret_cast<const int32_t*>(layout);
    if (reinterpret_cast<uintptr_t>(layout) % alignof(int32_t) != 0) {
        if (depth < 1 || depth > XkFunction::c_IndexRegisterCount)
            XK_INVALID_CASE(QStringLiteral("ArrayByValOp"));
        std::memcpy(copy, layout, sizeof(int32_t) * 2 * size_t(depth));
        pairs = copy;
    }
    if (source)
        Load<T>(source, LoadOpsNoEnd<T>(), target, depth, pairs);
    else
        Clear<T>(target, depth, pairs);
}
} // namespace

// ---- Operations ---------------------------------------------------------------------
template <class T> int32_t ScalarByValOp(XkFunction::RuntimeContext& context)
{
    const int32_t offset = context.Operand<int32_t>(8);
    const T* elements = reinterpret_cast<const T*>(context.pointerStack.Pop());
    if (offset >= 0 && elements)
        LoadOpsPush<T>(context, elements[offset]);
    else
        LoadOpsPushEmpty<T>(context);
    return XkScalarByValOpSize;
}

template <class T> int32_t FirstElementOp(XkFunction::RuntimeContext& context)
{
    const T* elements = reinterpret_cast<const T*>(context.pointerStack.Pop());
    if (elements)
        LoadOpsPush<T>(context, elements[0]);
    else
        LoadOpsPushEmpty<T>(context);
    return XkFirstElementOpSize;
}

template <class T> int32_t ScalarByRefOp(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkRealByRefStep(context);
    T* element = context.Operand<T*>(8);
    context.lastElement = element;
    if (element)
        LoadOpsPush<T>(context, *element);
    else
        LoadOpsPushEmpty<T>(context);
    return XkScalarByRefOpSize;
}

template <class T> int32_t ArrayByRefOp(XkFunction::RuntimeContext& context)
{
    context.pointerStack.Push(context.Operand<unsigned long long>(8));
    return XkArrayByRefOpSize;
}

template <class T> int32_t ArrayByValOp(XkFunction::RuntimeContext& context)
{
    const T* source = context.Operand<const T*>(8);
    T* target = static_cast<T*>(context.Owned<XkFunction::OpCodes::OwnedValueObject>(16)->Elements());
    const int32_t depth = context.Operand<int32_t>(32);
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(target));
    LoadOpsBlock<T>(source, target, depth, context.code + 36);
    return XkArrayByValOpSize(depth);
}

template <class T> int32_t LookupArrayByValOp(XkFunction::RuntimeContext& context)
{
    const T* source = context.Operand<const T*>(8);
    const int32_t n = context.Operand<int32_t>(16);
    T* target = static_cast<T*>(context.Owned<XkFunction::OpCodes::OwnedValueObject>(20)->Elements());
    const int32_t depth = context.Operand<int32_t>(36);
    // Deepest first: the order the subscripts pushed them.
    const int* offsets = context.integerStack.PopBlock(n);
    for (int32_t i = 0; i < n && source; ++i)
        source = offsets[i] < 0 ? nullptr : source + offsets[i];
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(target));
    LoadOpsBlock<T>(source, target, depth, context.code + 40);
    return XkLookupArrayByValOpSize(depth);
}

#define XK_LOAD_OPS_INSTANTIATE(T)                                                                                     \
    template int32_t ScalarByValOp<T>(XkFunction::RuntimeContext&);                                                    \
    template int32_t FirstElementOp<T>(XkFunction::RuntimeContext&);                                                   \
    template int32_t ScalarByRefOp<T>(XkFunction::RuntimeContext&);                                                    \
    template int32_t ArrayByRefOp<T>(XkFunction::RuntimeContext&);                                                     \
    template int32_t ArrayByValOp<T>(XkFunction::RuntimeContext&);                                                     \
    template int32_t LookupArrayByValOp<T>(XkFunction::RuntimeContext&);
XK_LOAD_OPS_INSTANTIATE(XkReal)
XK_LOAD_OPS_INSTANTIATE(XkInteger)
XK_LOAD_OPS_INSTANTIATE(XkEnumeration)
XK_LOAD_OPS_INSTANTIATE(XkLogical)
XK_LOAD_OPS_INSTANTIATE(XkError)
XK_LOAD_OPS_INSTANTIATE(QString)
XK_LOAD_OPS_INSTANTIATE(XkValue)
#undef XK_LOAD_OPS_INSTANTIATE

namespace {
template <class T> void LoadOpsRegister()
{
    using Code = XkFunction::OpCodes;
    Code::RegisterEntrySize(&ScalarByValOp<T>, XkScalarByValOpSize);
    Code::RegisterEntrySize(&FirstElementOp<T>, XkFirstElementOpSize);
    Code::RegisterEntrySize(&ScalarByRefOp<T>, XkScalarByRefOpSize);
    Code::RegisterEntrySize(&ArrayByRefOp<T>, XkArrayByRefOpSize);
    Code::RegisterEntrySize(&ArrayByValOp<T>, [](const char* entry) {
        int32_t depth;
        std::memcpy(&depth, entry + 32, 4);
        return XkArrayByValOpSize(depth);
    });
    Code::RegisterEntrySize(&LookupArrayByValOp<T>, [](const char* entry) {
        int32_t depth;
        std::memcpy(&depth, entry + 36, 4);
        return XkLookupArrayByValOpSize(depth);
    });
}
} // namespace

void XkLoadOpsRegisterEntries()
{
    LoadOpsRegister<XkReal>();
    LoadOpsRegister<XkInteger>();
    LoadOpsRegister<XkEnumeration>();
    LoadOpsRegister<XkLogical>();
    LoadOpsRegister<XkError>();
    LoadOpsRegister<QString>();
    LoadOpsRegister<XkValue>();
}

// ---- Members by family -----------------------------------------------------------------
namespace {
template <int32_t (*Real)(XkFunction::RuntimeContext&), int32_t (*Integer)(XkFunction::RuntimeContext&),
    int32_t (*Enumeration)(XkFunction::RuntimeContext&), int32_t (*Logical)(XkFunction::RuntimeContext&),
    int32_t (*Error)(XkFunction::RuntimeContext&), int32_t (*Text)(XkFunction::RuntimeContext&),
    int32_t (*Mixed)(XkFunction::RuntimeContext&)>
XkFunction::Operation LoadOpsSelect(int family, const char* emitter)
{
    switch (family) {
    case ErrorFamily:
        return Error;
    case MixedFamily:
        return Mixed;
    case IntegerFamily:
        return Integer;
    case RealFamily:
        return Real;
    case StringFamily:
        return Text;
    case LogicalFamily:
        return Logical;
    case EnumerationFamily:
        return Enumeration;
    default:
        XK_INVALID_CASE(QString::fromLatin1(emitter));
    }
}
} // namespace

#define XK_LOAD_OPS_SELECT(Op)                                                                                         \
    LoadOpsSelect<Op<XkReal>, Op<XkInteger>, Op<XkEnumeration>, Op<XkLogical>, Op<XkError>, Op<QString>, Op<XkValue>>( \
        family, emitter)

XkFunction::Operation XkScalarByValOperation(int family, const char* emitter)
{
    return XK_LOAD_OPS_SELECT(ScalarByValOp);
}

XkFunction::Operation XkScalarByRefOperation(int family, const char* emitter)
{
    return XK_LOAD_OPS_SELECT(ScalarByRefOp);
}

XkFunction::Operation XkArrayByRefOperation(int family, const char* emitter)
{
    return XK_LOAD_OPS_SELECT(ArrayByRefOp);
}

XkFunction::Operation XkArrayByValOperation(int family, const char* emitter)
{
    return XK_LOAD_OPS_SELECT(ArrayByValOp);
}

XkFunction::Operation XkLookupArrayByValOperation(int family, const char* emitter)
{
    return XK_LOAD_OPS_SELECT(LookupArrayByValOp);
}
#undef XK_LOAD_OPS_SELECT

// ---- Appenders ---------------------------------------------------------------------------
int64_t XkLoadBlockElementCount(const int32_t* pairs, int32_t depth)
{
    int64_t total = 1;
    for (int32_t level = 0; level < depth; ++level)
        total *= std::max(pairs[2 * level], 0);
    return total;
}

bool XkLoadBlockInside(int64_t base, const int32_t* pairs, int32_t depth, int64_t sourceCount)
{
    if (XkLoadBlockElementCount(pairs, depth) == 0)
        return true;
    // The block's lowest and highest offsets: each dimension contributes
    // its last position times its stride on the side the stride points to.
    int64_t low = base;
    int64_t high = base;
    for (int32_t level = 0; level < depth; ++level) {
        const int64_t reach = int64_t(pairs[2 * level] - 1) * pairs[2 * level + 1];
        (reach < 0 ? low : high) += reach;
    }
    return low >= 0 && high < sourceCount;
}

void XkVerifyBlockTarget(
    const XkValue& target, int32_t depth, const int32_t* counts, int countStep, const char* emitter)
{
    if (target.IsNull() || depth < 1 || depth > XkFunction::c_IndexRegisterCount)
        XK_INVALID_CASE(QString::fromLatin1(emitter));
    int64_t elements = 1;
    for (int32_t level = 0; level < depth; ++level) {
        const int32_t count = counts[level * countStep];
        if (count < 0)
            XK_INVALID_CASE(QString::fromLatin1(emitter));
        elements *= count;
    }
    if (elements > int64_t(target->CompactElementCount()) || (elements > 0 && !target->AddressCompact()))
        XK_INVALID_CASE(QString::fromLatin1(emitter));
}

namespace {
void LoadOpsVerifyBlock(
    const XkFunction::OpCodes::OwnedValueObject* target, const int32_t* pairs, int32_t depth, const char* emitter)
{
    if (!target)
        XK_INVALID_CASE(QString::fromLatin1(emitter));
    XkVerifyBlockTarget(target->Value(), depth, pairs, 2, emitter);
}

void LoadOpsAppendPairs(XkFunction::OpCodes& code, const int32_t* pairs, int32_t depth)
{
    code += depth;
    code.Append(pairs, 8 * depth);
}
} // namespace

void XkAppendScalarByValOp(
    XkFunction::OpCodes& code, int family, int32_t offset, int64_t sourceCount, const XkSourceLocation& location)
{
    const XkFunction::Operation operation = XkScalarByValOperation(family, "AddScalarByValOp");
    if (offset >= 0 && offset >= sourceCount)
        ThrowSubscriptOutOfRange(location);
    code += operation;
    code += offset;
}

void XkAppendScalarByRefOp(XkFunction::OpCodes& code, int family, const void* element)
{
    code += XkScalarByRefOperation(family, "AddScalarByRefOp");
    code.AddPointer(element);
}

void XkAppendArrayByRefOp(XkFunction::OpCodes& code, int family, const void* elements)
{
    code += XkArrayByRefOperation(family, "AddArrayByRefOp");
    code.AddPointer(elements);
}

void XkAppendArrayByValOp(XkFunction::OpCodes& code, int family, const void* source, int64_t sourceBase,
    int64_t sourceCount, XkFunction::OpCodes::OwnedValueObject* target, const int32_t* pairs, int32_t depth,
    const XkSourceLocation& location)
{
    const XkFunction::Operation operation = XkArrayByValOperation(family, "AddArrayByValOp");
    LoadOpsVerifyBlock(target, pairs, depth, "AddArrayByValOp");
    if (source && !XkLoadBlockInside(sourceBase, pairs, depth, sourceCount))
        ThrowSubscriptOutOfRange(location);
    code += operation;
    code.AddPointer(source);
    code += target;
    LoadOpsAppendPairs(code, pairs, depth);
}

void XkAppendLookupArrayByValOp(XkFunction::OpCodes& code, int family, const void* source, int64_t sourceBase,
    int64_t sourceCount, int32_t n, int64_t maxLookupOffset, XkFunction::OpCodes::OwnedValueObject* target,
    const int32_t* pairs, int32_t depth, const XkSourceLocation& location)
{
    const XkFunction::Operation operation = XkLookupArrayByValOperation(family, "AddLookupArrayByValOp");
    LoadOpsVerifyBlock(target, pairs, depth, "AddLookupArrayByValOp");
    if (n < 0 || maxLookupOffset < 0)
        XK_INVALID_CASE(QStringLiteral("AddLookupArrayByValOp"));
    if (source
        && (!XkLoadBlockInside(sourceBase, pairs, depth, sourceCount)
            || !XkLoadBlockInside(sourceBase + maxLookupOffset, pairs, depth, sourceCount)))
        ThrowSubscriptOutOfRange(location);
    code += operation;
    code.AddPointer(source);
    code += n;
    code += target;
    LoadOpsAppendPairs(code, pairs, depth);
}
