// concatenate: compile step and operations.
#include "kernel/functions/arrays/XkConcatFunction.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/arrays/XkVectorFunctions.h"
#include "kernel/functions/registry/XkElementStack.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"

#include <QVector>
#include <cstring>

namespace XkConcat {

template <class T> int32_t ConcatOp(XkFunction::RuntimeContext& context)
{
    auto* owned = context.Owned<XkFunction::OpCodes::OwnedValueObject>(8);
    const int32_t n = context.Operand<int32_t>(24);
    const int64_t outer = context.Operand<int32_t>(28);
    const int64_t middle = context.Operand<int32_t>(32);
    const int64_t inner = context.Operand<int32_t>(36);
    T* out = static_cast<T*>(owned->Value()->AddressCompact());
    const T empty = XkElementStack<T>::Empty();
    int64_t offset = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t slice = context.Operand<int32_t>(40 + 4 * i);
        const T* part = XkPopElements<T>(context);
        // A scalar's one element, or a run of the argument's elements that
        // continues from block to block.
        const int64_t width = slice == c_RepeatedSlice ? inner : inner * slice;
        for (int64_t block = 0; block < outer; ++block) {
            T* run = out + block * inner * middle + offset;
            for (int64_t k = 0; k < width; ++k)
                run[k] = !part ? empty : slice == c_RepeatedSlice ? part[0] : part[block * width + k];
        }
        offset += width;
    }
    XkPushElements(context, owned->Elements());
    return EntrySize(n);
}

int32_t ConcatStrOp(XkFunction::RuntimeContext& context)
{
    const int n = context.Operand<uint8_t>(8);
    QString joined;
    for (int i = 0; i < n; ++i)
        joined += context.PopString();
    context.PushText(joined);
    return c_StrEntrySize;
}

namespace {
// ConcatOp for the element kinds it joins: mixed, integer, real, logical and
// list element.
XkFunction::Operation ConcatOperation(int family)
{
    if (family == ErrorFamily || family == StringFamily)
        return nullptr;
    return XkOperationByFamily<true>(
        family, [](auto kind) -> XkFunction::Operation { return &ConcatOp<decltype(kind)>; });
}

int32_t ConcatEntrySize(const char* entry)
{
    int32_t n;
    std::memcpy(&n, entry + 24, 4);
    return EntrySize(n);
}
} // namespace

void RegisterEntries()
{
    for (int family = ErrorFamily; family <= EnumerationFamily; ++family) {
        if (const XkFunction::Operation operation = ConcatOperation(family))
            XkFunction::OpCodes::RegisterEntrySize(operation, &ConcatEntrySize);
    }
    XkFunction::OpCodes::RegisterEntrySize(&ConcatStrOp, c_StrEntrySize);
}

} // namespace XkConcat

namespace XkModFun {

namespace {
using ConcatNode = XkFunction::Parameter::RParameter;

// The dimension a "redim" subscript left non-specific, 1-based; 0 for none.
int ConcatMarker(const XkFunction::Parameter& argument)
{
    return int((argument->PropertyBits & ConcatNode::c_NonSpecificMask) >> ConcatNode::c_NonSpecificShift);
}

int ConcatDimensionCount(const XkFunction::Parameter& argument)
{
    return argument->Value()->DimensionCount();
}

[[noreturn]] void ThrowConcatBoth(const XkSourceLocation& location, int other, int dimension)
{
    throw XkCompilerException(
        XkCompilerTr("Cannot concatenate both dimension %1 and %2").arg(other).arg(dimension), location);
}

// A computed result is fresh and carries no marker: the marker spoke of one
// argument's dimension, not of the result's.
XkFunction::Parameter ConcatFreshResult(const XkFunction::Parameter& node)
{
    node->PropertyBits = (node->PropertyBits & ~ConcatNode::c_NonSpecificMask) | ConcatNode::FreshValue;
    return node;
}

bool ConcatSameDimension(const XkDimension& a, const XkDimension& b)
{
    return a.HasSameElements(b, false) && a.CompactElementCount() == b.CompactElementCount();
}

// The arguments' shapes against the reference's dimensions.
struct ConcatShape
{
    XkDimensions reference;
    int r = 0;
    // The joined dimension from the shapes (I) and from the markers (E).
    int fromShapes = -1;
    int fromMarkers = -1;
};

// The joined dimension as the arguments' shapes and markers imply it,
// refusing arguments that differ from the reference in two places or imply
// two dimensions.
void ConcatAnalyse(ConcatShape& shape, const XkFunction::Parameters& parameters, const QVector<int>& markers)
{
    const int r = shape.r;
    for (int i = 0; i < parameters.size(); ++i) {
        const XkFunction::Parameter& argument = parameters[i];
        const XkSourceLocation& at = argument->Location;
        const int d = ConcatDimensionCount(argument);
        const int marker = markers[i];
        const int before = r == 1 && d == 0 ? 0 : shape.fromShapes;
        if (marker > 0) {
            if (shape.fromMarkers >= 0 && shape.fromMarkers != marker - 1)
                ThrowConcatBoth(at, shape.fromMarkers + 1, marker);
            if (before >= 0 && before != marker - 1)
                ThrowConcatBoth(at, before + 1, marker);
            shape.fromMarkers = marker - 1;
        }
        const XkDimensions own = argument->Value()->Dimensions();
        const int common = std::min(r, d);
        int leading = 0;
        while (leading < common && own->At(leading).HasSameElements(shape.reference->At(leading), false))
            ++leading;
        int trailing = 0;
        while (trailing < common - leading
            && own->At(d - 1 - trailing).HasSameElements(shape.reference->At(r - 1 - trailing), false))
            ++trailing;
        const int differing = d - leading - trailing;
        shape.fromShapes = before;
        if (differing == 1 && d == r) {
            if (marker > 0 && !own->At(leading).HasCompatibleType(shape.reference->At(leading)))
                ThrowDimensionMismatch(at);
            if (shape.fromMarkers >= 0 && shape.fromMarkers != leading)
                ThrowConcatBoth(at, shape.fromMarkers + 1, leading + 1);
            if (before >= 0 && before != leading)
                ThrowConcatBoth(at, before + 1, leading + 1);
            shape.fromShapes = leading;
        } else if (differing == 0) {
            if (trailing == 0 && d < r)
                shape.fromShapes = d;
            else if (trailing > 0)
                shape.fromShapes = leading;
        } else if (differing >= 2) {
            ThrowDimensionMismatch(at);
        }
    }
}

// An argument's elements are copied as runs laid out like the reference's
// with the joined dimension resized (or left out, or a scalar repeated):
// every other dimension must match the reference's, stored keys included,
// or the runs would read past the argument's storage or mix its elements.
void ConcatVerifyLayout(const XkFunction::Parameter& argument, const ConcatShape& shape, int z)
{
    const int d = ConcatDimensionCount(argument);
    if (d == 0)
        return;
    const XkDimensions own = argument->Value()->Dimensions();
    const int r = shape.r;
    qint64 expected = 1;
    if (d == r) {
        for (int k = 0; k < r; ++k) {
            if (k != z && !ConcatSameDimension(own->At(k), shape.reference->At(k)))
                ThrowDimensionMismatch(argument->Location);
            expected *= own->At(k).CompactElementCount();
        }
    } else {
        if (d != r - 1)
            ThrowDimensionMismatch(argument->Location);
        for (int k = 0; k < d; ++k) {
            const XkDimension& reference = shape.reference->At(k < z ? k : k + 1);
            if (!ConcatSameDimension(own->At(k), reference))
                ThrowDimensionMismatch(argument->Location);
            expected *= reference.CompactElementCount();
        }
    }
    if (argument->Value()->CompactElementCount() != expected)
        ThrowDimensionMismatch(argument->Location);
}

// The code that joins the texts at run time.
XkPtr<XkFunction::OpCodes> ConcatTextCode(const XkFunction::Parameters& parameters)
{
    XkPtr<XkFunction::OpCodes> code(new XkFunction::OpCodes);
    for (int i = int(parameters.size()) - 1; i >= 0; --i)
        *code += parameters[i]->Code();
    *code += &XkConcat::ConcatStrOp;
    const uint8_t n = uint8_t(parameters.size());
    code->Append(&n, 1);
    return code;
}
} // namespace

XkFunction::Parameter ConcatFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    m_pLastCompiledFunction = this;
    VerifyParameterCount(location, parameters);
    for (Parameter& argument : parameters)
        argument.CompileScalarOrArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter ConcatFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int n = int(parameters.size());
    // The reference and the common element type.
    QVector<int> markers(n);
    int reference = -1;
    ConcatShape shape;
    XkConstPtr<XkType> common;
    for (int i = 0; i < n; ++i) {
        const Parameter& argument = parameters[i];
        markers[i] = ConcatMarker(argument);
        const int d = ConcatDimensionCount(argument);
        if (reference < 0 || d > shape.r || (d == shape.r && markers[i] == 0)) {
            reference = i;
            shape.r = d;
        }
        const XkType& type = argument->Value()->Type();
        if (i == 0 || (common->Family() == IntegerFamily && type.Family() == RealFamily)
            || type.Family() == MixedFamily)
            common = type.WithTrimmedUnit();
    }
    for (Parameter& argument : parameters)
        argument->HarmonizeAndVerifyCompatible(definition, *common, false, common->Family() == MixedFamily, false);

    if (shape.r == 0) {
        if (common->Family() != StringFamily)
            ThrowCompilerMessage(location, "At least one array parameter must be specified");
        QString joined;
        for (const Parameter& argument : parameters)
            joined += argument->Value()->String();
        Parameter folded(location, joined, *XkStringType::NativeBase());
        Parameter node = RuntimeResult(location, folded->Value(), ConcatTextCode(parameters), parameters);
        if (node->IsConstant()) {
            folded->PropertyBits = node->PropertyBits & ~ConcatNode::c_NonSpecificMask;
            return folded;
        }
        return ConcatFreshResult(node);
    }

    shape.reference = parameters[reference]->Value()->Dimensions();
    ConcatAnalyse(shape, parameters, markers);
    const int r = shape.r;
    int z = shape.fromShapes >= 0 ? shape.fromShapes : shape.fromMarkers;
    if (z < 0) {
        for (int k = r - 1; k >= 0 && z < 0; --k) {
            if (shape.reference->At(k).IsStandardVector())
                z = k;
        }
    }
    if (z < 0 || z >= r)
        ThrowCompilerMessage(location, "Unable to determine which dimension to concatenate");

    // Slice sizes and the keys of the new dimension: the keys of the joined
    // dimensions in argument order, anonymous positions where an argument
    // has plain positions there or none.
    QVector<int32_t> slices(n);
    XkConstPtr<XkType> keys;
    int pending = 0;
    int lastTyped = -1;
    for (int i = 0; i < n; ++i) {
        const Parameter& argument = parameters[i];
        ConcatVerifyLayout(argument, shape, z);
        const int d = ConcatDimensionCount(argument);
        if (d < r) {
            slices[i] = d == 0 ? XkConcat::c_RepeatedSlice : 1;
            pending += 1;
            continue;
        }
        const XkDimension& joined = argument->Value()->Dimensions()->At(z);
        const int size = joined.CompactElementCount();
        slices[i] = size;
        const XkType& own = joined.UsedKeysAsType();
        if (own.IsStandardVector() || markers[i] == z + 1) {
            pending += size;
            continue;
        }
        if (keys.IsNull()) {
            keys = XkConstPtr<XkType>(&own);
            if (pending > 0)
                keys = keys->GrowHead(unsigned(pending));
            if (keys.IsNull())
                ThrowCompilerMessage(argument->Location, "Cannot concatenate element");
        } else {
            if (pending > 0)
                keys = keys->GrowTail(unsigned(pending));
            if (keys.IsNull())
                ThrowCompilerMessage(argument->Location, "Cannot concatenate element");
            keys = keys->Append(own);
            if (keys.IsNull())
                throw XkCompilerException(
                    XkCompilerTr("Cannot concatenate dimension %1").arg(z + 1), argument->Location);
        }
        pending = 0;
        lastTyped = i;
    }
    if (pending > 0) {
        if (keys.IsNull()) {
            keys = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(pending));
        } else {
            keys = keys->GrowTail(unsigned(pending));
            if (keys.IsNull())
                ThrowCompilerMessage(
                    XkSourceLocation(parameters[lastTyped]->Location.From(), parameters[n - 1]->Location.To()),
                    "Cannot concatenate elements");
        }
    }

    QVector<XkDimension> dimensions;
    int64_t outer = 1;
    int64_t inner = 1;
    for (int k = 0; k < r; ++k) {
        const XkDimension& dimension = shape.reference->At(k);
        if (k == z) {
            dimensions.append(XkDimension(*keys));
            continue;
        }
        dimensions.append(dimension);
        (k < z ? outer : inner) *= dimension.CompactElementCount();
    }
    const XkValue result = common->CreateValue(XkDimensions(dimensions));
    const int64_t middle = dimensions[z].CompactElementCount();
    // The runs must fill the new dimension exactly: the result is written
    // through them.
    int64_t filled = 0;
    for (const int32_t slice : slices)
        filled += slice == XkConcat::c_RepeatedSlice ? 1 : slice;
    if (filled != middle || result->CompactElementCount() != outer * middle * inner)
        ThrowDimensionMismatch(location);

    // Arrays of texts or errors are not joined.
    const Operation concat = XkConcat::ConcatOperation(common->Family());
    if (!concat)
        ThrowArgumentTypeUnsupported(parameters[reference]->Location, *this, common->Family(), &definition.Owner());
    const Operation toArray = XkVectorOps::ValueToArrayOperation(common->Family());
    if (!toArray)
        XK_INVALID_CASE(QStringLiteral("Compile"));
    XkPtr<OpCodes> code(new OpCodes);
    for (int i = n - 1; i >= 0; --i) {
        *code += parameters[i]->Code();
        if (ConcatDimensionCount(parameters[i]) == 0) {
            *code += toArray;
            *code += new OpCodes::OwnedValueObject(XkValue(common->CreateValue()->Clone()));
        }
    }
    *code += concat;
    *code += new OpCodes::OwnedValueObject(XkValue(result->Clone()));
    *code += int32_t(n);
    *code += int32_t(outer);
    *code += int32_t(middle);
    *code += int32_t(inner);
    for (const int32_t slice : slices)
        *code += slice;
    return ConcatFreshResult(RuntimeResult(location, result, code, parameters));
}

} // namespace XkModFun
