// sort: compile step and operation.
#include "kernel/functions/arrays/XkSortFunction.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/registry/XkElementStack.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"

#include <QVector>

namespace XkSort {

namespace {
// The operation for keys of the family; null for a family keys never have.
XkFunction::Operation SortOperation(int keyFamily)
{
    if (keyFamily == ErrorFamily)
        return nullptr;
    return XkOperationByFamily<false>(
        keyFamily, [](auto kind) -> XkFunction::Operation { return &SortPositionsOp<decltype(kind)>; });
}

// Writes the keys at the positions into the result's elements.
template <class U> void SortWriteKeys(const XkType& keys, const QVector<int>& positions, U* out)
{
    for (int j = 0; j < positions.size(); ++j)
        keys.ValueAt(positions[j], out[j]);
}
} // namespace

void WriteKeys(XkValue::RValue& result, const QVector<int>& positions)
{
    const XkType& keys = result.Type();
    void* out = result.AddressCompact();
    switch (keys.Family()) {
    case IntegerFamily:
        SortWriteKeys(keys, positions, static_cast<XkInteger*>(out));
        break;
    case RealFamily:
        SortWriteKeys(keys, positions, static_cast<XkReal*>(out));
        break;
    case StringFamily:
        SortWriteKeys(keys, positions, static_cast<QString*>(out));
        break;
    case LogicalFamily:
        SortWriteKeys(keys, positions, static_cast<XkLogical*>(out));
        break;
    case EnumerationFamily:
        SortWriteKeys(keys, positions, static_cast<XkEnumeration*>(out));
        break;
    default:
        XK_INVALID_CASE(QStringLiteral("Compile"));
    }
}

template <class U> int32_t SortPositionsOp(XkFunction::RuntimeContext& context)
{
    const auto* owned = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8);
    auto* result = context.Owned<XkFunction::OpCodes::OwnedValueObject>(24);
    const int32_t direction = context.integerStack.Pop();
    const void* elements = XkPopElements<char>(context);
    XkValue::RValue& value = *result->Value();
    if (direction == XkElementCode::Indefinite || !elements) {
        value.WipeGently();
    } else {
        // One buffer per thread, grown once: a run allocates nothing.
        thread_local QVector<int> positions;
        const int n = int(value.CompactElementCount());
        positions.resize(n);
        for (int i = 0; i < n; ++i)
            positions[i] = i;
        owned->Type().SortPositions(positions, elements, direction == 0);
        SortWriteKeys(value.Type(), positions, static_cast<U*>(value.AddressCompact()));
    }
    XkPushElements(context, result->Elements());
    return c_EntrySize;
}

void RegisterEntries()
{
    for (int family = MixedFamily; family <= EnumerationFamily; ++family) {
        if (XkFunction::Operation operation = SortOperation(family))
            XkFunction::OpCodes::RegisterEntrySize(operation, c_EntrySize);
    }
}

XkFunction::Operation Operation(int keyFamily)
{
    return SortOperation(keyFamily);
}

} // namespace XkSort

namespace XkModFun {

XkFunction::Parameter SortFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    m_pLastCompiledFunction = this;
    VerifyParameterCount(location, parameters);
    parameters[0].CompileArray(dims, definition, true);
    if (parameters.size() == 2)
        parameters[1].CompileScalar(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter SortFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& x = parameters[0];
    const XkValue& vector = x->Value();
    if (vector->DimensionCount() != 1)
        ThrowVectorExpected(x->Location);
    bool constant = x->IsConstant();
    bool ascending = true;
    if (parameters.size() == 2) {
        Parameter& direction = parameters[1];
        direction->HarmonizeAndVerifyLogicalScalar(definition);
        const XkValue value = direction->ValueEx();
        ascending = value.IsNull() || int(value->Logical()) != 0;
        constant = constant && direction->IsConstant();
    }
    const XkType& keys = vector->Dimensions()->At(0).UsedKeysAsType();
    const int n = int(vector->CompactElementCount());
    const XkConstPtr<XkType> ranks = XkIntegerType::Create(XkInteger(1), XkInteger(1), XkInteger(n));
    const XkValue result = keys.CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*ranks) }));
    const Operation operation = XkSort::Operation(keys.Family());
    if (!operation)
        XK_INVALID_CASE(QStringLiteral("Compile"));
    QVector<int> positions = vector->SortPositions(ascending);
    positions.resize(n);
    XkSort::WriteKeys(*result, positions);
    if (constant)
        return Parameter(location, result);

    XkPtr<OpCodes> code(new OpCodes);
    *code += x->Code();
    if (parameters.size() == 2)
        *code += parameters[1]->Code();
    else
        *code += Parameter(location, XkLogical::True)->Code();
    *code += operation;
    *code += new OpCodes::OwnedTypeObject(vector->Type());
    *code += new OpCodes::OwnedValueObject(XkValue(result->Clone()));
    Parameter node = RuntimeResult(location, result, code, parameters);
    node->PropertyBits |= Parameter::RParameter::FreshValue;
    return node;
}

} // namespace XkModFun
