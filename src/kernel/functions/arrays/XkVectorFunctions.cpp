// vector and array: compile steps and operations.
#include "kernel/functions/arrays/XkVectorFunctions.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/registry/XkElementStack.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"

#include <QVarLengthArray>

namespace XkVectorOps {

namespace {
using Context = XkFunction::RuntimeContext;

// The ordinal of key p of a key storage in the dimension's type: -1 for a
// key that is no element of it, -2 for an empty key (or no storage).
int KeyOrdinal(const XkType& type, const void* keys, int p)
{
    constexpr int empty = -2;
    if (!keys)
        return empty;
    int ordinal = -1;
    switch (type.Family()) {
    case IntegerFamily: {
        const XkInteger key = static_cast<const XkInteger*>(keys)[p];
        if (int(key) == XkElementCode::Empty)
            return empty;
        ordinal = type.Ordinal(key);
        break;
    }
    case RealFamily: {
        const XkReal key = static_cast<const XkReal*>(keys)[p];
        if (XkReal::IsEmptyCoded(key))
            return empty;
        ordinal = type.Ordinal(key);
        break;
    }
    case StringFamily: {
        const QString& key = static_cast<const QString*>(keys)[p];
        if (key.isNull())
            return empty;
        ordinal = type.Ordinal(key);
        break;
    }
    case LogicalFamily: {
        const XkLogical key = static_cast<const XkLogical*>(keys)[p];
        if (int(key) == XkElementCode::Empty)
            return empty;
        ordinal = type.Ordinal(key);
        break;
    }
    case EnumerationFamily: {
        const XkEnumeration key = static_cast<const XkEnumeration*>(keys)[p];
        if (int(key) == XkElementCode::Empty)
            return empty;
        ordinal = type.Ordinal(key);
        break;
    }
    case ErrorFamily: {
        const XkError key = static_cast<const XkError*>(keys)[p];
        if (int(key) == XkElementCode::Empty)
            return empty;
        ordinal = type.Ordinal(key);
        break;
    }
    default:
        break;
    }
    return ordinal >= 0 && ordinal < type.Cardinality() ? ordinal : -1;
}

struct FreeDimension
{
    int count;
    int64_t stride;
};

// Writes the element at the offset and at every combination of the free
// dimensions from the first given on.
template <class T> void Spread(T* out, int64_t offset, const FreeDimension* free, int freeCount, const T& element)
{
    if (freeCount == 0) {
        out[offset] = element;
        return;
    }
    for (int i = 0; i < free->count; ++i)
        Spread(out, offset + i * free->stride, free + 1, freeCount - 1, element);
}
} // namespace

template <class T> int32_t ValueToArrayOp(XkFunction::RuntimeContext& context)
{
    auto* owned = context.Owned<XkFunction::OpCodes::OwnedValueObject>(8);
    *static_cast<T*>(owned->Value()->AddressCompact()) = XkElementStack<T>::Pop(context);
    XkPushElements(context, owned->Elements());
    return c_ValueEntrySize;
}

template <class T> int32_t VectorOp(XkFunction::RuntimeContext& context)
{
    auto* owned = context.Owned<XkFunction::OpCodes::OwnedValueObject>(8);
    XkValue::RValue& result = *owned->Value();
    const int count = result.Dimensions()->At(0).CompactElementCount();
    const int per = count > 0 ? int(result.CompactElementCount()) / count : 0;
    T* out = static_cast<T*>(result.AddressCompact());
    for (int i = 0; i < count; ++i) {
        const T* part = XkPopElements<T>(context);
        for (int k = 0; k < per; ++k)
            out[size_t(i) * per + k] = part ? part[k] : XkElementStack<T>::Empty();
    }
    XkPushElements(context, owned->Elements());
    return c_VectorEntrySize;
}

template <class T> int32_t ArrayOp(XkFunction::RuntimeContext& context)
{
    const int32_t sourceCount = context.Operand<int32_t>(8);
    auto* owned = context.Owned<XkFunction::OpCodes::OwnedValueObject>(12);
    XkValue::RValue& result = *owned->Value();
    const XkDimensions dimensions = result.Dimensions();
    const int m = dimensions.Count();
    const T* source = XkPopElements<T>(context);
    QVarLengthArray<const void*, 8> keys(m);
    for (int j = 0; j < m; ++j)
        keys[j] = XkPopElements<char>(context);
    result.WipeGently();
    T* out = static_cast<T*>(result.AddressCompact());
    QVarLengthArray<FreeDimension, 8> free;
    for (int p = 0; source && p < sourceCount; ++p) {
        int64_t offset = 0;
        int64_t stride = 1;
        bool dropped = false;
        free.clear();
        for (int j = m - 1; j >= 0 && !dropped; --j) {
            const XkType& type = dimensions->At(j).Type();
            const int ordinal = KeyOrdinal(type, keys[j], p);
            if (ordinal >= 0)
                offset += ordinal * stride;
            else if (ordinal == -2)
                free.append(FreeDimension { type.Cardinality(), stride });
            else
                dropped = true;
            stride *= type.Cardinality();
        }
        if (!dropped)
            Spread(out, offset, free.constData(), int(free.size()), source[p]);
    }
    XkPushElements(context, owned->Elements());
    return c_ArrayEntrySize;
}

XkFunction::Operation ValueToArrayOperation(int family)
{
    return XkOperationByFamily<true>(
        family, [](auto kind) -> XkFunction::Operation { return &ValueToArrayOp<decltype(kind)>; });
}

namespace {
XkFunction::Operation VectorOperation(int family)
{
    return XkOperationByFamily<true>(
        family, [](auto kind) -> XkFunction::Operation { return &VectorOp<decltype(kind)>; });
}
XkFunction::Operation ArrayOperation(int family)
{
    return XkOperationByFamily<true>(
        family, [](auto kind) -> XkFunction::Operation { return &ArrayOp<decltype(kind)>; });
}
} // namespace

void RegisterEntries()
{
    for (int family = ErrorFamily; family <= EnumerationFamily; ++family) {
        XkFunction::OpCodes::RegisterEntrySize(ValueToArrayOperation(family), c_ValueEntrySize);
        XkFunction::OpCodes::RegisterEntrySize(VectorOperation(family), c_VectorEntrySize);
        XkFunction::OpCodes::RegisterEntrySize(ArrayOperation(family), c_ArrayEntrySize);
    }
}

} // namespace XkVectorOps

namespace XkModFun {

namespace {
using VectorNode = XkFunction::Parameter::RParameter;

const XkType* VectorIndexType(const XkFunction::Parameter& argument)
{
    switch (argument->Kind) {
    case VectorNode::KindNamedType:
        if (const auto* named = dynamic_cast<const XkNamedType*>(argument->Referent))
            return named->TypePtr();
        return nullptr;
    case VectorNode::KindType:
        return argument->ReferentType.Get();
    case VectorNode::KindNamedObject:
        return argument->Referent ? argument->Referent->ListSubrangeTypePtr() : nullptr;
    default:
        return nullptr;
    }
}

XkDimensions VectorDimensionsOf(const XkFunction::Parameter& argument)
{
    return argument->Value()->Dimensions();
}
} // namespace

XkFunction::Parameter VectorFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    m_pLastCompiledFunction = this;
    VerifyParameterCount(location, parameters);
    parameters[0].CompileIfNode(dims, definition);
    for (int i = 1; i < parameters.size(); ++i)
        parameters[i].CompileScalarOrArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter VectorFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const XkType* index = VectorIndexType(parameters[0]);
    if (!index)
        ThrowTypeExpected(parameters[0]->Location);
    if (!index->Countable())
        ThrowCountableTypeExpected(parameters[0]->Location);
    const int k = int(parameters.size()) - 1;
    if (index->Cardinality() != k)
        ThrowCompilerMessage(location, "Vector length does not match cardinality of first parameter");
    const XkDimensions first = VectorDimensionsOf(parameters[1]);
    XkConstPtr<XkType> common(&parameters[1]->Value()->Type());
    for (int i = 2; i <= k; ++i) {
        Parameter& element = parameters[i];
        const XkDimensions own = VectorDimensionsOf(element);
        if (own.Count() != first.Count()
            || (first.Count() > 0
                && (!first->HasSameElements(*own) || own->CompactElementCount() != first->CompactElementCount())))
            ThrowDimensionMismatch(element->Location);
        const XkType& type = element->Value()->Type();
        if (!type.Compatible(*common))
            ThrowTypeMismatch(element->Location);
        if ((common->Family() == IntegerFamily && type.Family() == RealFamily) || type.Family() == MixedFamily)
            common = type.WithTrimmedUnit();
    }
    for (int i = 1; i <= k; ++i)
        parameters[i]->HarmonizeAndVerifyCompatible(
            definition, *common, true, common->Family() == MixedFamily, false);
    QVector<XkDimension> dimensions { XkDimension(*index) };
    for (int d = 0; d < first.Count(); ++d)
        dimensions.append(first->At(d));
    const XkValue result = common->CreateValue(XkDimensions(dimensions));
    const Operation vector = XkVectorOps::VectorOperation(common->Family());
    const Operation toArray = XkVectorOps::ValueToArrayOperation(common->Family());
    if (!vector || !toArray)
        XK_INVALID_CASE(QStringLiteral("Compile"));
    XkPtr<OpCodes> code(new OpCodes);
    for (int i = k; i >= 1; --i) {
        *code += parameters[i]->Code();
        if (parameters[i]->Value()->DimensionCount() == 0) {
            *code += toArray;
            *code += new OpCodes::OwnedValueObject(XkValue(common->CreateValue()->Clone()));
        }
    }
    *code += vector;
    *code += new OpCodes::OwnedValueObject(XkValue(result->Clone()));
    Parameter node = RuntimeResult(location, result, code, parameters);
    node->PropertyBits |= VectorNode::FreshValue;
    return node;
}

XkFunction::Parameter ArrayFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    m_pLastCompiledFunction = this;
    VerifyParameterCount(location, parameters);
    for (Parameter& argument : parameters)
        argument.CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter ArrayFun::Compile(ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location,
    Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const XkValue& source = parameters[0]->Value();
    const XkDimensions sourceDimensions = source->Dimensions();
    QVector<XkDimension> dimensions;
    for (int j = 1; j < parameters.size(); ++j) {
        const Parameter& keys = parameters[j];
        const XkValue& value = keys->Value();
        const XkDimensions own = value->Dimensions();
        // The keys are read position by position beside the source's
        // elements: their stored sizes must agree as well.
        if (!sourceDimensions->HasSameElements(*own)
            || value->CompactElementCount() != source->CompactElementCount())
            ThrowDimensionMismatch(keys->Location);
        const XkType& type = value->Type();
        if (!type.Countable())
            ThrowCompilerMessage(keys->Location, "Value with countable type expected.");
        dimensions.append(XkDimension(type));
    }
    const XkType& type = source->Type();
    const XkValue result = type.CreateValue(XkDimensions(dimensions));
    const Operation operation = XkVectorOps::ArrayOperation(type.Family());
    if (!operation)
        XK_INVALID_CASE(QStringLiteral("Compile"));
    XkPtr<OpCodes> code(new OpCodes);
    for (int j = int(parameters.size()) - 1; j >= 0; --j)
        *code += parameters[j]->Code();
    *code += operation;
    *code += int32_t(source->CompactElementCount());
    *code += new OpCodes::OwnedValueObject(XkValue(result->Clone()));
    Parameter node = RuntimeResult(location, result, code, parameters);
    node->PropertyBits |= VectorNode::FreshValue;
    return node;
}

} // namespace XkModFun
