// The dimension context of an expression being compiled: constructors,
// acquiring dimensions and loop dimensions, register numbering.
#include "kernel/compiler/XkExpressionDimensions.h"

#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"

#include <algorithm>

thread_local bool XkFunction::ExpressionDimensions::c_BreakingVectorOpCircle = false;

namespace {
// Dense dimensions holding exactly one element: the expression has one
// position, fixed at compile time.
bool ExpressionDimensionsSingleElement(const XkDimensions& dimensions)
{
    return dimensions->SparseDimensionCount() == 0 && dimensions->CompactElementCount() == 1;
}
} // namespace

XkFunction::ExpressionDimensions::ExpressionDimensions(bool arrays, bool historyTime)
    : ExpressionDimensions(arrays, historyTime, arrays)
{ }

XkFunction::ExpressionDimensions::ExpressionDimensions(bool arrays, bool historyTime, bool vector)
    : HistoryTimeSubscript(historyTime)
    , MayAddDimensions(arrays)
    , LoopIndicesAllowed(arrays)
    , VectorOperationAllowed(vector && !c_BreakingVectorOpCircle)
{ }

XkFunction::ExpressionDimensions::ExpressionDimensions(
    const XkDimensions& dimensions, bool historyTime, bool arrays, bool widen)
    : HistoryTimeSubscript(historyTime)
    , MayAddDimensions(arrays)
    , MayWidenDimensions(widen)
    , LoopIndicesAllowed(arrays)
    , VectorOperationAllowed(arrays && !c_BreakingVectorOpCircle)
{
    TakeDimensions(dimensions);
}

XkFunction::ExpressionDimensions::ExpressionDimensions(ExpressionDimensions& outer, bool arrays)
    : MayAddDimensions(arrays)
    , LoopIndicesAllowed(arrays)
    , VectorOperationAllowed(arrays && !c_BreakingVectorOpCircle)
    , FirstIndexRegister(outer.FirstIndexRegister + outer.DimensionCount())
    , Outer(&outer)
{ }

XkFunction::ExpressionDimensions::ExpressionDimensions(ExpressionDimensions& outer, const XkDimensions& dimensions)
    : FirstIndexRegister(outer.FirstIndexRegister + outer.DimensionCount())
    , Outer(&outer)
{
    TakeDimensions(dimensions);
}

XkFunction::ExpressionDimensions::ExpressionDimensions(const ExpressionDimensions& other) = default;

// The outer context keeps the highest register any of its nested contexts
// used; a shallower nested context that ends later must not lower it.
XkFunction::ExpressionDimensions::~ExpressionDimensions()
{
    if (Outer)
        Outer->IndexRegisterHighWater = std::max(
            { Outer->IndexRegisterHighWater, IndexRegisterHighWater, FirstIndexRegister + DimensionCount() });
}

void XkFunction::ExpressionDimensions::TakeDimensions(const XkDimensions& dimensions)
{
    Dimensions = dimensions;
    const int count = dimensions.Count();
    const bool single = ExpressionDimensionsSingleElement(dimensions);
    SingleEvaluation = count == 0 || single;
    SubscriptCodes = QVector<int32_t>(count, single ? 0 : c_LoopCode);
    KeyValues = QVector<XkValue>(count);
}

void XkFunction::ExpressionDimensions::Append(const XkDimension& dimension, const XkSourceLocation& location)
{
    // Every dimension of a context has an index register of its own.
    if (FirstIndexRegister + DimensionCount() + 1 > c_IndexRegisterCount)
        ThrowTooManyImplicitDimensions(location);
    Dimensions.Unshared().AppendDimension(dimension);
    SubscriptCodes.append(c_LoopCode);
    KeyValues.append(XkValue());
}

void XkFunction::ExpressionDimensions::AcquireDimension(
    unsigned int index, const XkDimension& dimension, const XkSourceLocation& location)
{
    const unsigned int count = unsigned(DimensionCount());
    const XkType& type = dimension.Type();
    if (index < count) {
        const XkDimension& own = Dimensions->At(int(index));
        const XkType& ownType = own.Type();
        int32_t& code = SubscriptCodes[int(index)];
        if (ownType.HasSameElements(type)) {
            if (code < 0)
                code = (uint32_t(code) & c_MappedLoopBit) ? c_LoopCode : int32_t(uint32_t(code) & c_MappedPositionMask);
            return;
        }
        if (!ownType.Compatible(type))
            ThrowImplicitSubscriptTypeMismatch(location);
        code = int32_t((uint32_t(code) & ~c_ReservedBit) | c_MappedBit);
        if (MayWidenDimensions && !type.IsSubset(ownType)) {
            const XkConstPtr<XkType> widened = ownType | type;
            QVector<XkDimension> list;
            for (int i = 0; i < int(count); ++i)
                list.append(
                    i == int(index) ? XkDimension(*widened, own.NamedObject(), own.IsSparse()) : Dimensions->At(i));
            XkDimensions replaced(list);
            if (Dimensions->IsSparse())
                replaced.Unshared().SetKeys(Dimensions->Offsets());
            Dimensions = replaced;
            DimensionsWidened = true;
        }
        return;
    }
    if (index != count || !MayAddDimensions)
        ThrowTooManyImplicitDimensions(location);
    Append(dimension, location);
}

int XkFunction::ExpressionDimensions::AcquireLoopDimension(
    const XkDimension& dimension, const XkSourceLocation& location, unsigned int index)
{
    if (!LoopIndicesAllowed)
        ThrowCompilerMessage(location, "Index not allowed for explicit arrays using {}");
    const unsigned int count = unsigned(DimensionCount());
    if (index < count) {
        if (!Dimensions->At(int(index)).Type().HasSameElements(dimension.Type()))
            ThrowImplicitSubscriptTypeMismatch(location);
        return SubscriptCodes.at(int(index));
    }
    if (index != count || !MayAddDimensions)
        ThrowTooManyImplicitDimensions(location);
    Append(dimension, location);
    return c_LoopCode;
}

void XkFunction::ExpressionDimensions::AddSparseKeys(const XkDimensions& dimensions)
{
    if (!dimensions->IsSparse() || !Dimensions->IsSparse())
        return;
    Dimensions.Unshared().AddUsedSparseKeys(dimensions->Offsets());
}

int32_t XkFunction::ExpressionDimensions::IndexRegister(int dimension, const XkSourceLocation& location) const
{
    const int32_t reg = FirstIndexRegister + dimension;
    if (dimension < 0 || reg >= c_IndexRegisterCount)
        ThrowTooManyImplicitDimensions(location);
    return reg;
}

XkValue XkFunction::ExpressionDimensions::KeyValueAt(int entry) const
{
    if (entry < 0 || entry >= KeyValues.size())
        return XkValue();
    return KeyValues.at(entry);
}

XkFunction::OpCodes::LoopShape XkFunction::ExpressionDimensions::LoopShapeOf(const XkSourceLocation& location) const
{
    OpCodes::LoopShape shape;
    shape.firstRegister = FirstIndexRegister;
    shape.dimensions = Dimensions;
    shape.location = location;
    for (int i = 0; i < DimensionCount(); ++i) {
        const XkDimension& dimension = Dimensions->At(i);
        shape.sizes.append(OpCodes::LoopDimension { dimension.Type().Cardinality(), dimension.IsSparse() });
    }
    return shape;
}
