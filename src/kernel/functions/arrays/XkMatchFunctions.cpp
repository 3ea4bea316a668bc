// dimension and match: compile steps and operations.
#include "kernel/functions/arrays/XkMatchFunctions.h"

#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/registry/XkElementStack.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/typedefs/XkSortedVector.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkDimensions.h"

namespace XkMatch {

namespace {
enum class MatchMode
{
    Exact,
    Ascending,
    Descending,
};

int32_t Position(int index)
{
    return index >= 0 ? index + 1 : int32_t(XkElementCode::Empty);
}

XkFunction::Operation VectorOperation(MatchMode mode, int family)
{
    return XkOperationByFamily<false>(family, [mode](auto kind) -> XkFunction::Operation {
        using T = decltype(kind);
        switch (mode) {
        case MatchMode::Exact:
            return &MatchExactVectorOp<T>;
        case MatchMode::Ascending:
            return &MatchLowerAscendingOp<T>;
        case MatchMode::Descending:
            return &MatchUpperDescendingOp<T>;
        }
        return nullptr;
    });
}

XkFunction::Operation TypeOperation(bool exact, int family)
{
    return XkOperationByFamily<false>(family, [exact](auto kind) -> XkFunction::Operation {
        using T = decltype(kind);
        return exact ? &MatchExactTypeOp<T> : &MatchRangeTypeOp<T>;
    });
}

XkFunction::Operation KeyOperation(int family)
{
    return XkOperationByFamily<false>(
        family, [](auto kind) -> XkFunction::Operation { return &LookupTypeOp<decltype(kind)>; });
}

template <class T, int (*Search)(const T&, const T*, int)> int32_t MatchVector(XkFunction::RuntimeContext& context)
{
    const int32_t count = context.Operand<int32_t>(8);
    const T* elements = XkPopElements<T>(context);
    const T x = XkElementStack<T>::Pop(context);
    context.integerStack.Push(elements ? Search(x, elements, count) : -1);
    return c_VectorEntrySize;
}
} // namespace

template <class T> int32_t MatchExactTypeOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8)->Type();
    context.integerStack.Push(Position(type.Ordinal(XkElementStack<T>::Pop(context))));
    return c_TypeEntrySize;
}

template <class T> int32_t MatchRangeTypeOp(XkFunction::RuntimeContext& context)
{
    const XkType& type = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8)->Type();
    context.integerStack.Push(Position(type.OrdinalLowerBound(XkElementStack<T>::Pop(context))));
    return c_TypeEntrySize;
}

template <class T> int32_t MatchExactVectorOp(XkFunction::RuntimeContext& context)
{
    return MatchVector<T, &MatchExact<T>>(context);
}

template <class T> int32_t MatchLowerAscendingOp(XkFunction::RuntimeContext& context)
{
    return MatchVector<T, &MatchLowerAscending<T>>(context);
}

template <class T> int32_t MatchUpperDescendingOp(XkFunction::RuntimeContext& context)
{
    return MatchVector<T, &MatchUpperDescending<T>>(context);
}

template <class K> int32_t LookupTypeOp(XkFunction::RuntimeContext& context)
{
    const XkType& keys = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(8)->Type();
    const int32_t index = context.integerStack.Pop();
    K key = XkElementStack<K>::Empty();
    if (index >= 0 && index < keys.Cardinality())
        keys.ValueAt(index, key);
    XkElementStack<K>::Push(context, key);
    return c_TypeEntrySize;
}

void RegisterEntries()
{
    for (int family = ErrorFamily; family <= EnumerationFamily; ++family) {
        if (family == MixedFamily)
            continue;
        for (const MatchMode mode : { MatchMode::Exact, MatchMode::Ascending, MatchMode::Descending })
            XkFunction::OpCodes::RegisterEntrySize(VectorOperation(mode, family), c_VectorEntrySize);
        for (const bool exact : { true, false })
            XkFunction::OpCodes::RegisterEntrySize(TypeOperation(exact, family), c_TypeEntrySize);
        XkFunction::OpCodes::RegisterEntrySize(KeyOperation(family), c_TypeEntrySize);
    }
}

} // namespace XkMatch

namespace XkModFun {

namespace {
using MatchNode = XkFunction::Parameter::RParameter;
using XkMatch::MatchMode;

// The mode a third argument of match asks for.
MatchMode MatchModeOf(const XkFunction::Parameter& ordering)
{
    ordering->VerifyStatic();
    const XkValue value = ordering->ValueEx();
    const XkType* type = ordering->TypeEx();
    const int family = type ? int(type->Family()) : -1;
    const int code = value.IsNull() ? XkElementCode::Empty : int(value->Integer());
    if (family == IntegerFamily) {
        switch (code) {
        case XkElementCode::Empty:
        case 1:
            return MatchMode::Ascending;
        case 0:
            return MatchMode::Exact;
        case -1:
            return MatchMode::Descending;
        case XkElementCode::PlusInfinity:
        case XkElementCode::MinusInfinity:
        case XkElementCode::Indefinite:
            ThrowCompilerMessage(ordering->Location, "Finite value expected.");
        default:
            ThrowCompilerMessage(ordering->Location, "-1, 0 or +1 expected.");
        }
    }
    if (family == LogicalFamily) {
        const int logical = value.IsNull() ? XkElementCode::Empty : int(value->Logical());
        if (logical == 0)
            return MatchMode::Exact;
        if (logical == 1 || logical == XkElementCode::Empty)
            return MatchMode::Ascending;
        ThrowCompilerMessage(ordering->Location, "Finite value expected.");
    }
    ThrowCompilerMessage(ordering->Location, "Logical or integer expected.");
}

// x made an element of the type; its kind must then be the type's.
void MatchHarmonize(XkDefinition& definition, XkFunction::Parameter& x, const XkType& type)
{
    x->HarmonizeAndVerifyCompatibleScalar(definition, type, false, false, true);
    const XkType* harmonized = x->TypeEx();
    if (!harmonized || harmonized->Family() != type.Family())
        ThrowTypeMismatch(x->Location);
}
} // namespace

// ---- dimension ---------------------------------------------------------------------------
XkFunction::Parameter DimensionFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    m_pLastCompiledFunction = this;
    VerifyParameterCount(location, parameters);
    parameters[0].CompileScalar(dims, definition, true);
    parameters[1].CompileIfNode(dims, definition);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter DimensionFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& n = parameters[0];
    Parameter& a = parameters[1];
    n->HarmonizeAndVerifyIntegerScalar(definition);
    n->VerifyStatic();
    const XkValue index = n->ValueEx();
    const int number = index.IsNull() ? XkElementCode::Empty : int(index->Integer());
    XkValue array;
    if (a->Kind == MatchNode::KindValue || a->Kind == MatchNode::KindVariable)
        array = a->ValueEx();
    if (array.IsNull() || array->DimensionCount() == 0)
        ThrowArrayExpected(a->Location);
    const int count = array->DimensionCount();
    if (int(XkInteger::HardIsLtEq(1, number)) != 1 || int(XkInteger::HardIsLtEq(number, count)) != 1)
        throw XkCompilerException(
            XkCompilerTr("Dimension index must be between 1 and %1.").arg(count), n->Location, false, false);
    return Parameter(location, array->Dimensions()->At(number - 1).UsedKeysAsType(), uint16_t(0));
}

// ---- match -----------------------------------------------------------------------------------
XkFunction::Parameter MatchFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    m_pLastCompiledFunction = this;
    VerifyParameterCount(location, parameters);
    parameters[0].CompileScalar(dims, definition, true);
    parameters[1].CompileIfNode(dims, definition);
    if (parameters.size() == 3)
        parameters[2].CompileScalar(dims, definition, true);
    // The vector form reads a variable's whole value.
    if (parameters[1]->Kind == MatchNode::KindVariable)
        parameters[1]->LoadVariable(dims, definition, LoadWholeArray);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter MatchFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const MatchMode mode = parameters.size() == 3 ? MatchModeOf(parameters[2]) : MatchMode::Ascending;
    Parameter& x = parameters[0];
    Parameter& second = parameters[1];
    if (second->Kind == MatchNode::KindVariable)
        second->LoadVariable(dims, definition, LoadWholeArray);
    const XkType* type = nullptr;
    switch (second->Kind) {
    case MatchNode::KindValue:
        break;
    case MatchNode::KindNamedType:
        if (auto* named = dynamic_cast<XkNamedType*>(second->Referent)) {
            definition.AddSourceRestartIfDirty(named->Definition());
            if (!named->WelldefinedStructure())
                ThrowUsingUndefinedObject(second->Location, *named, definition);
            type = named->TypePtr();
        }
        if (!type)
            ThrowCompilerMessage(second->Location, "Vector or type expected.");
        break;
    case MatchNode::KindType:
        type = second->ReferentType.Get();
        break;
    case MatchNode::KindNamedObject:
        type = second->Referent ? second->Referent->ListSubrangeTypePtr() : nullptr;
        if (!type)
            ThrowCompilerMessage(second->Location, "Vector or type expected.");
        break;
    default:
        ThrowCompilerMessage(second->Location, "Vector or type expected.");
    }

    if (!type) {
        const XkValue& vector = second->Value();
        if (vector->DimensionCount() != 1)
            ThrowVectorExpected(second->Location);
        MatchHarmonize(definition, x, vector->Type());
        const XkType& keys = vector->Dimensions()->At(0).UsedKeysAsType();
        if (parameters.Constant()) {
            const XkValue key = mode == MatchMode::Exact ? vector->MatchExact(x->Value())
                : mode == MatchMode::Ascending           ? vector->MatchLowerAscending(x->Value())
                                                         : vector->MatchUpperDescending(x->Value());
            return Parameter(location, key.IsNull() ? keys.CreateValue() : key);
        }
        const Operation search = XkMatch::VectorOperation(mode, vector->Type().Family());
        const Operation lookup = XkMatch::KeyOperation(keys.Family());
        if (!search || !lookup)
            ThrowCompilerMessage(x->Location, "Cannot match this type.");
        XkPtr<OpCodes> code(new OpCodes);
        *code += x->Code();
        *code += second->Code();
        *code += search;
        // The search reads the stored elements: never more than there are.
        *code += int32_t(vector->CompactElementCount());
        *code += lookup;
        *code += new OpCodes::OwnedTypeObject(keys);
        Parameter result = RuntimeResult(location, keys.CreateValue(), code, parameters);
        result->PropertyBits |= MatchNode::FreshValue;
        return result;
    }

    if (!type->Countable())
        ThrowCountableTypeExpected(second->Location);
    MatchHarmonize(definition, x, *type);
    if (mode == MatchMode::Descending)
        ThrowCompilerMessage(parameters[2]->Location,
            "Type is ascending. Use 0 or false for exact match. Use 1 or true for range match.");
    const bool exact = mode == MatchMode::Exact;
    if (x->IsConstant()) {
        const int index = exact ? type->Ordinal(x->Value()) : type->OrdinalLowerBound(x->Value());
        return Parameter(location, XkInteger(XkMatch::Position(index)), *XkIntegerType::NativeBase());
    }
    const Operation search = XkMatch::TypeOperation(exact, type->Family());
    if (!search)
        ThrowCompilerMessage(x->Location, "Cannot match this type.");
    XkPtr<OpCodes> code(new OpCodes);
    *code += x->Code();
    *code += search;
    *code += new OpCodes::OwnedTypeObject(*type);
    Parameter result(location, XkIntegerType::NativeBase()->CreateEmptyValue());
    result->PropertyBits = x->PropertyBits | MatchNode::FreshValue;
    result->SourceChunks = x->SourceChunks;
    result.SetCode(code);
    return result;
}

} // namespace XkModFun
