// The subscript to offset operations: a popped subscript's position in a
// type, exact, looked up backwards or under a lookup mode.
#include "kernel/compiler/XkOffsetOps.h"

#include "kernel/language/XkDefinition.h"
#include "kernel/types/XkType.h"

#include <bit>
#include <cmath>
#include <type_traits>

namespace {
void OffsetOpsSubscriptError(XkFunction::RuntimeContext& context)
{
    if (context.definition)
        context.definition->AddSubscriptErrorInfo(context.step);
}
} // namespace

// ---------------------------------------------------------------------------
// Subscripts to offsets
// ---------------------------------------------------------------------------
namespace {
template <class T> T OffsetOpsPopElement(XkFunction::RuntimeContext& context)
{
    if constexpr (std::is_same_v<T, XkReal>)
        return XkReal(context.realStack.Pop());
    else if constexpr (std::is_same_v<T, QString>)
        return context.PopString();
    else
        return std::bit_cast<T>(context.integerStack.Pop());
}

// The exact position of the popped subscript in the type, -1 when absent.
template <class T> int32_t OffsetOpsExactPosition(XkFunction::RuntimeContext& context, const XkType& type)
{
    const int ordinal = type.Ordinal(OffsetOpsPopElement<T>(context));
    return ordinal >= 0 && ordinal < type.Cardinality() ? ordinal : -1;
}

// The real position of the popped subscript under a lookup mode; NaN when
// there is none.
template <class T> double OffsetOpsRealPosition(XkFunction::RuntimeContext& context, const XkType& type, int mode)
{
    return double(type.RealOrdinalEx(OffsetOpsPopElement<T>(context), mode, type.Cardinality()));
}

// The whole position under a lookup mode: the real position truncated
// toward zero; -1 when there is none or it lies outside the type (a search
// may answer a finite position past the last element, which no consumer of
// the offset could read).
template <class T> int32_t OffsetOpsWholePosition(XkFunction::RuntimeContext& context, const XkType& type, int mode)
{
    const double position = OffsetOpsRealPosition<T>(context, type, mode);
    if (XkReal::IsAbnormal(position))
        return -1;
    const double whole = std::trunc(position);
    if (whole < 0 || whole >= double(type.Cardinality()))
        return -1;
    return int32_t(whole);
}

void OffsetOpsPushOffset(XkFunction::RuntimeContext& context, int32_t position, int32_t distance)
{
    if (position < 0)
        OffsetOpsSubscriptError(context);
    context.integerStack.Push(position < 0 ? -1 : position * distance);
}

// The real position passes on as it is (the interpolating reads extrapolate
// from positions outside the elements); only the empty one stays empty when
// scaled by the distance. A position that is no number records the error.
void OffsetOpsPushRealOffset(XkFunction::RuntimeContext& context, double position, int32_t distance)
{
    double result = position;
    if (distance != 1)
        result = XkReal::IsEmptyCoded(position) ? XkReal::NativeEmpty : double(distance) * position;
    if (XkReal::IsAbnormal(result))
        OffsetOpsSubscriptError(context);
    context.realStack.Push(result);
}

constexpr int c_OffsetOpsLookupBackward = 2;
} // namespace

template <class T> int32_t SubscriptToOffsetDist1Op(XkFunction::RuntimeContext& context)
{
    OffsetOpsPushOffset(context, OffsetOpsExactPosition<T>(context, *context.Operand<const XkType*>(8)), 1);
    return 16;
}

template <class T> int32_t SubscriptToOffsetOp(XkFunction::RuntimeContext& context)
{
    OffsetOpsPushOffset(
        context, OffsetOpsExactPosition<T>(context, *context.Operand<const XkType*>(8)), context.Operand<int32_t>(16));
    return 20;
}

template <class T> int32_t SubscriptToOffsetLBDist1Op(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    OffsetOpsPushOffset(context, OffsetOpsWholePosition<T>(context, type, c_OffsetOpsLookupBackward), 1);
    return 16;
}

template <class T> int32_t SubscriptToOffsetLBOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    OffsetOpsPushOffset(
        context, OffsetOpsWholePosition<T>(context, type, c_OffsetOpsLookupBackward), context.Operand<int32_t>(16));
    return 20;
}

template <class T> int32_t SubscriptToOffsetInterpolateDist1Op(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    OffsetOpsPushOffset(context, OffsetOpsWholePosition<T>(context, type, context.Operand<uint8_t>(16)), 1);
    return 17;
}

template <class T> int32_t SubscriptToOffsetInterpolateOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    OffsetOpsPushOffset(
        context, OffsetOpsWholePosition<T>(context, type, context.Operand<uint8_t>(16)), context.Operand<int32_t>(17));
    return 21;
}

template <class T> int32_t SubscriptToRealOffsetDist1Op(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    OffsetOpsPushRealOffset(context, OffsetOpsRealPosition<T>(context, type, context.Operand<uint8_t>(16)), 1);
    return 17;
}

template <class T> int32_t SubscriptToRealOffsetOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = *context.Operand<const XkType*>(8);
    OffsetOpsPushRealOffset(
        context, OffsetOpsRealPosition<T>(context, type, context.Operand<uint8_t>(16)), context.Operand<int32_t>(17));
    return 21;
}

// ---------------------------------------------------------------------------
// Instances
// ---------------------------------------------------------------------------
#define XK_OFFSET_OPS_ALL_KINDS(Op)                                                                                    \
    template int32_t Op<XkError>(XkFunction::RuntimeContext&);                                                         \
    template int32_t Op<XkInteger>(XkFunction::RuntimeContext&);                                                       \
    template int32_t Op<XkReal>(XkFunction::RuntimeContext&);                                                          \
    template int32_t Op<QString>(XkFunction::RuntimeContext&);                                                         \
    template int32_t Op<XkLogical>(XkFunction::RuntimeContext&);                                                       \
    template int32_t Op<XkEnumeration>(XkFunction::RuntimeContext&);

XK_OFFSET_OPS_ALL_KINDS(SubscriptToOffsetDist1Op)
XK_OFFSET_OPS_ALL_KINDS(SubscriptToOffsetOp)

#define XK_OFFSET_OPS_ORDERED_KINDS(Op)                                                                                \
    template int32_t Op<XkError>(XkFunction::RuntimeContext&);                                                         \
    template int32_t Op<XkInteger>(XkFunction::RuntimeContext&);                                                       \
    template int32_t Op<XkReal>(XkFunction::RuntimeContext&);                                                          \
    template int32_t Op<XkLogical>(XkFunction::RuntimeContext&);                                                       \
    template int32_t Op<XkEnumeration>(XkFunction::RuntimeContext&);

XK_OFFSET_OPS_ORDERED_KINDS(SubscriptToOffsetLBDist1Op)
XK_OFFSET_OPS_ORDERED_KINDS(SubscriptToOffsetLBOp)
XK_OFFSET_OPS_ORDERED_KINDS(SubscriptToOffsetInterpolateDist1Op)
XK_OFFSET_OPS_ORDERED_KINDS(SubscriptToOffsetInterpolateOp)
XK_OFFSET_OPS_ORDERED_KINDS(SubscriptToRealOffsetDist1Op)
XK_OFFSET_OPS_ORDERED_KINDS(SubscriptToRealOffsetOp)

#undef XK_OFFSET_OPS_ALL_KINDS
#undef XK_OFFSET_OPS_ORDERED_KINDS
