// The lookups at run time: position, then value.
#include "kernel/functions/arrays/XkTableLookupOps.h"

#include "kernel/functions/registry/XkElementStack.h"
#include "kernel/typedefs/XkSortedVector.h"
#include "kernel/types/XkType.h"

namespace XkTableLookup {

namespace {

using Context = XkFunction::RuntimeContext;

// The side's bits for a flag: hold for false, extend (the interpolating rule)
// or hold (the others) for true, the default otherwise.
int SideBits(int32_t flag, bool interpolating, int extend, int hold)
{
    if (flag == 0)
        return hold;
    if (flag == 1)
        return interpolating ? extend : hold;
    return 0;
}

// The mode with its run-time sides settled from the flags under the x that
// was popped: the above flag on top, the below flag under it. With remove
// the flags go from the stack.
int ModeFromStack(Context& context, int mode, bool remove)
{
    const bool above = (mode & c_RuntimeAbove) == c_RuntimeAbove;
    const bool below = (mode & c_RuntimeBelow) == c_RuntimeBelow;
    const int count = (above ? 1 : 0) + (below ? 1 : 0);
    if (count == 0)
        return mode;
    const int32_t* flags = context.integerStack.PopBlock(count);
    const int32_t aboveFlag = above ? flags[count - 1] : XkElementCode::Empty;
    const int32_t belowFlag = below ? flags[0] : XkElementCode::Empty;
    const int settled = SettleMode(mode, belowFlag, aboveFlag);
    if (!remove) {
        for (int i = 0; i < count; ++i)
            context.integerStack.Push(flags[i]);
    }
    return settled;
}

} // namespace

int SettleMode(int mode, int32_t below, int32_t above)
{
    const bool interpolating = (mode & LookupMatchMask) == LookupInterpolate;
    int settled = mode;
    if ((mode & c_RuntimeBelow) == c_RuntimeBelow)
        settled = (settled & ~c_RuntimeBelow)
            | SideBits(below, interpolating, LookupBelowExtrapolate, LookupBelowClamp);
    if ((mode & c_RuntimeAbove) == c_RuntimeAbove)
        settled = (settled & ~c_RuntimeAbove)
            | SideBits(above, interpolating, LookupAboveExtrapolate, LookupAboveClamp);
    return settled;
}

template <class K> int32_t RealOffsetIntoTypeOp(XkFunction::RuntimeContext& context)
{
    const auto* owned = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8);
    const int mode = context.Operand<int32_t>(24);
    const auto x = XkElementStack<K>::Pop(context);
    const XkType& keys = owned->Type();
    const int settled = ModeFromStack(context, mode, false);
    context.realStack.Push(keys.RealOrdinalEx(x, settled, keys.Cardinality()));
    return c_TypeEntrySize;
}

template <class T> int32_t RealOffsetIntoVectorOp(XkFunction::RuntimeContext& context)
{
    const int32_t count = context.Operand<int32_t>(8);
    const int mode = context.Operand<int32_t>(12);
    const T* points = XkPopElements<T>(context);
    const T x = XkElementStack<T>::Pop(context);
    const int settled = ModeFromStack(context, mode, false);
    context.realStack.Push(points ? RealOrdinalSortedVector(points, count, x, settled) : XkReal::Empty);
    return c_VectorEntrySize;
}

int32_t RealOffsetIntoIntVectorOp(XkFunction::RuntimeContext& context)
{
    const int32_t count = context.Operand<int32_t>(8);
    const int mode = context.Operand<int32_t>(12);
    const XkInteger* points = XkPopElements<XkInteger>(context);
    const XkReal x = context.realStack.Pop();
    const int settled = ModeFromStack(context, mode, false);
    context.realStack.Push(points ? RealOrdinalSortedVector(points, count, x, settled) : XkReal::Empty);
    return c_VectorEntrySize;
}

template <class T> int32_t LookupVectorOp(XkFunction::RuntimeContext& context)
{
    const int32_t count = context.Operand<int32_t>(8);
    const int mode = context.Operand<int32_t>(12);
    const T* values = XkPopElements<T>(context);
    const XkReal position = context.realStack.Pop();
    const int settled = ModeFromStack(context, mode, true);
    T result = XkElementStack<T>::Empty();
    if (values)
        LookupVector(values, count, result, position, settled);
    XkElementStack<T>::Push(context, result);
    return c_VectorEntrySize;
}

XkFunction::Operation RealOffsetIntoTypeOperation(int family)
{
    return XkOperationByFamily<false>(
        family, [](auto kind) -> XkFunction::Operation { return &RealOffsetIntoTypeOp<decltype(kind)>; });
}

XkFunction::Operation RealOffsetIntoVectorOperation(int family)
{
    return XkOperationByFamily<false>(
        family, [](auto kind) -> XkFunction::Operation { return &RealOffsetIntoVectorOp<decltype(kind)>; });
}

XkFunction::Operation LookupVectorOperation(int family)
{
    return XkOperationByFamily<false>(
        family, [](auto kind) -> XkFunction::Operation { return &LookupVectorOp<decltype(kind)>; });
}

void RegisterEntries()
{
    for (int family = ErrorFamily; family <= EnumerationFamily; ++family) {
        if (family == MixedFamily)
            continue;
        XkFunction::OpCodes::RegisterEntrySize(RealOffsetIntoTypeOperation(family), c_TypeEntrySize);
        XkFunction::OpCodes::RegisterEntrySize(RealOffsetIntoVectorOperation(family), c_VectorEntrySize);
        XkFunction::OpCodes::RegisterEntrySize(LookupVectorOperation(family), c_VectorEntrySize);
    }
    XkFunction::OpCodes::RegisterEntrySize(&RealOffsetIntoIntVectorOp, c_VectorEntrySize);
}

} // namespace XkTableLookup
