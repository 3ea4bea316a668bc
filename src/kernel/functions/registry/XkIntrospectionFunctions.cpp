// The compile steps of cell, default, reference, end and count.
#include "kernel/functions/registry/XkIntrospectionFunctions.h"

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionNaming.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkCellProbe.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"

namespace {

using IntrospectionNode = XkFunction::Parameter::RParameter;

constexpr int32_t c_CellValueEntry = 20;

// The probe whose definition is compiled, or null.
const XkCellProbe* IntrospectionProbe(const XkDefinition& definition)
{
    const XkNamedObject& owner = definition.Owner();
    if (owner.ObjectType() != XkNamedObject::ProbeObject)
        return nullptr;
    return dynamic_cast<const XkCellProbe*>(&owner);
}

XkValue IntrospectionMixed(const XkValue& value)
{
    if (value.IsNull())
        return XkMixedType::NativeBase()->CreateValue();
    if (value->Type().Family() == MixedFamily)
        return value;
    return XkMixedType::NativeBase()->CreateValue(value);
}

// The non-empty compact elements of an array, by the count rule of its kind.
int32_t IntrospectionCount(const XkValue& array)
{
    const int n = array->CompactElementCount();
    const void* elements = n > 0 ? array->AddressCompact(0u) : nullptr;
    int32_t count = 0;
    for (int i = 0; elements && i < n; ++i) {
        switch (array->Type().Family()) {
        case RealFamily:
            count += XkIsEmptyElement(static_cast<const XkReal*>(elements)[i]) ? 0 : 1;
            break;
        case StringFamily:
            count += XkIsEmptyElement(static_cast<const QString*>(elements)[i]) ? 0 : 1;
            break;
        case MixedFamily:
            count += XkIsEmptyElement(static_cast<const XkValue*>(elements)[i]) ? 0 : 1;
            break;
        default:
            count += XkIsEmptyElement(static_cast<const XkInteger*>(elements)[i]) ? 0 : 1;
            break;
        }
    }
    return count;
}

XkFunction::Operation IntrospectionCountOp(int family)
{
    switch (family) {
    case RealFamily:
        return &CountOp<XkReal>;
    case IntegerFamily:
        return &CountOp<XkInteger>;
    case EnumerationFamily:
        return &CountOp<XkEnumeration>;
    case LogicalFamily:
        return &CountOp<XkLogical>;
    case ErrorFamily:
        return &CountOp<XkError>;
    case StringFamily:
        return &CountOp<QString>;
    default:
        return &CountOp<XkValue>;
    }
}

} // namespace

// ---- cell, default, reference ------------------------------------------------

int XkModFun::CellValueFun::HelpID() const
{
    switch (FunctionIdentifier()) {
    case 400:
        return 10701;
    case 416:
        return 10764;
    default:
        return 10765;
    }
}

bool XkModFun::CellValueFun::Offers(const XkCellProbe& probe) const
{
    switch (FunctionIdentifier()) {
    case 400:
        return probe.HasValueOfCell();
    case 416:
        return probe.HasDefaultValueOfCell();
    default:
        return probe.HasReferenceValueOfCell();
    }
}

XkValue XkModFun::CellValueFun::CellValue(const XkCellProbe& probe) const
{
    switch (FunctionIdentifier()) {
    case 400:
        return probe.ValueOfCell();
    case 416:
        return probe.DefaultValueOfCell();
    default:
        return probe.ReferenceValueOfCell();
    }
}

XkFunction::Parameter XkModFun::CellValueFun::Compile(
    ExpressionDimensions&, XkDefinition& definition, const XkSourceLocation& location, Parameters&, unsigned) const
{
    m_pLastCompiledFunction = this;
    const XkCellProbe* probe = IntrospectionProbe(definition);
    if (!probe || !Offers(*probe)) {
        // "default" has no name of its own: the reserved word stands for it.
        const XkNamedObject* named = this;
        if (FunctionIdentifier() == 416) {
            if (const XkNamedObject* word = Model()->SymbolTable().PredefinedKeyword(20))
                named = word;
        }
        throw XkCompilerException(
            XkCompilerTr("%1 can only be used inside conditional format definitions").arg(DefinitionName(*named, definition)),
            location);
    }
    // A literal of the mixed value would push its specific kind: the node
    // takes the value and the probe's code only.
    Parameter result(location);
    result->Kind = IntrospectionNode::KindValue;
    result->ConstValue = IntrospectionMixed(CellValue(*probe));
    XkPtr<OpCodes> code(new OpCodes);
    *code += &CellValueOp;
    code->AddPointer(static_cast<const void*>(probe));
    *code += int32_t(FunctionIdentifier());
    result.SetCode(code);
    result->PropertyBits |= IntrospectionNode::ReadsModelData | IntrospectionNode::FloatingType;
    return result;
}

int32_t CellValueOp(XkFunction::RuntimeContext& context)
{
    const auto* probe = context.Operand<const XkCellProbe*>(8);
    XkValue value;
    switch (context.Operand<int32_t>(16)) {
    case 400:
        value = probe->ValueOfCell();
        break;
    case 416:
        value = probe->DefaultValueOfCell();
        break;
    default:
        value = probe->ReferenceValueOfCell();
        break;
    }
    context.PushValue(value.IsNull() ? XkMixedType::NativeBase()->CreateValue() : value);
    return c_CellValueEntry;
}

// ---- end and count -------------------------------------------------------------

const XkType* XkModFun::XkArgumentType(const XkFunction::Parameter& argument, XkDefinition& definition)
{
    switch (argument->Kind) {
    case IntrospectionNode::KindType:
        return argument->ReferentType.Get();
    case IntrospectionNode::KindNamedType: {
        auto* named = dynamic_cast<XkNamedType*>(argument->Referent);
        if (!named)
            return nullptr;
        definition.AddSourceRestartIfDirty(named->Definition());
        if (!named->WelldefinedStructure())
            ThrowUsingUndefinedObject(argument->Location, *named, definition);
        return named->TypePtr();
    }
    case IntrospectionNode::KindNamedObject:
        return argument->Referent ? argument->Referent->ListSubrangeTypePtr() : nullptr;
    default:
        return nullptr;
    }
}

XkFunction::Parameter XkModFun::EndFun::Compile(
    ExpressionDimensions&, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const Parameter& argument = parameters[0];
    const XkType* type = XkArgumentType(argument, definition);
    if (!type)
        ThrowTypeExpected(argument->Location);
    if (!type->HasUpperLimit())
        ThrowTypeWithUpperLimitExpected(argument->Location);
    Parameter result(location, type->EndStop());
    result->SourceChunks.unite(argument->SourceChunks);
    return result;
}

XkFunction::Parameter XkModFun::CountFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    VerifyParameterCount(location, parameters);
    ExpressionDimensions nested(dims, true);
    parameters[0].CompileIfNode(nested, definition);
    return Compile(nested, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::CountFun::Compile(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& argument = parameters[0];
    const XkIntegerType* integer = XkIntegerType::NativeBase();
    switch (argument->Kind) {
    case IntrospectionNode::KindType:
    case IntrospectionNode::KindNamedType: {
        const XkType* type = XkArgumentType(argument, definition);
        if (!type)
            ThrowTypeExpected(argument->Location);
        if (!type->Countable())
            ThrowCountableTypeExpected(argument->Location);
        Parameter result(location, integer->CreateValue(XkInteger(type->Cardinality())));
        result->SourceChunks.unite(argument->SourceChunks);
        return result;
    }
    case IntrospectionNode::KindNamedObject: {
        const XkType* type = XkArgumentType(argument, definition);
        if (!type)
            ThrowTypeExpected(argument->Location);
        return Parameter(location, integer->CreateValue(XkInteger(type->Cardinality())));
    }
    case IntrospectionNode::KindIndex:
    case IntrospectionNode::KindUnit:
    case IntrospectionNode::KindUnitOffset:
        ThrowValueOrTypeExpected(argument->Location);
    case IntrospectionNode::KindVariable:
        argument->LoadIfVariable(dims, definition, LoadWholeArray);
        break;
    default:
        if (dims.DimensionCount() > 0)
            argument->LoadArray(dims);
        break;
    }
    const XkValue& array = argument->ConstValue;
    if (array.IsNull() || array->DimensionCount() < 1)
        ThrowArrayExpected(argument->Location);
    const XkValue count = integer->CreateValue(XkInteger(IntrospectionCount(array)));
    if (argument->IsConstant()) {
        Parameter result(location, count);
        result->SourceChunks.unite(argument->SourceChunks);
        return result;
    }
    XkPtr<OpCodes> code(new OpCodes);
    *code += argument->Code();
    *code += IntrospectionCountOp(array->Type().Family());
    *code += int32_t(array->CompactElementCount());
    return RuntimeResult(location, count, code, parameters);
}

void XkIntrospectionOpsRegisterEntries()
{
    using Code = XkFunction::OpCodes;
    Code::RegisterEntrySize(&CellValueOp, c_CellValueEntry);
    for (XkFunction::Operation count : { &CountOp<XkReal>, &CountOp<XkInteger>, &CountOp<XkEnumeration>,
             &CountOp<XkLogical>, &CountOp<XkError>, &CountOp<QString>, &CountOp<XkValue> })
        Code::RegisterEntrySize(count, 12);
}
