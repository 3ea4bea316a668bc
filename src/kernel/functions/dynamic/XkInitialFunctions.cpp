// initial and sample if: compile steps and operations.
#include "kernel/functions/dynamic/XkInitialFunctions.h"

#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/compiler/XkHistoryOps.h"
#include "kernel/functions/registry/XkElementStack.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/variables/XkNamedVariable.h"

namespace XkIntrospective {

namespace {
using Context = XkFunction::RuntimeContext;

// The variable whose definition runs; null for any other owner.
XkNamedObject* RunningVariable(const Context& context)
{
    if (!context.definition)
        return nullptr;
    XkNamedObject& owner = context.definition->Owner();
    return owner.ObjectType() == XkNamedObject::VariableObject ? &owner : nullptr;
}

// The offset of the element being computed in the variable's value; 0 when
// the target lies outside it.
template <class T> int64_t ElementOffset(const Context& context, XkNamedObject& variable)
{
    const XkValue& value = variable.CastToVariable().CurrentValue();
    if (value.IsNull() || !context.destination)
        return 0;
    const char* first = static_cast<const char*>(value->AddressCompact());
    const char* last = static_cast<const char*>(value->AddressCompactEnd());
    const char* target = static_cast<const char*>(context.destination);
    if (!first || target < first || target >= last)
        return 0;
    return (target - first) / int64_t(sizeof(T));
}

bool FirstEvaluation(const Context& context)
{
    return context.step == 0 && context.subPhase == 0;
}

// Pushes the stored element, or indefinite with the warning that there is
// none.
template <class T> void PushStored(Context& context, XkNamedObject* variable, bool previous)
{
    const void* stored = nullptr;
    if (variable && context.model) {
        const int64_t offset = ElementOffset<T>(context, *variable);
        XkModelArchiveSeam& archive = *context.model->Seams().Archive;
        stored = previous ? archive.PreviousIntrospectiveValue(*variable, offset)
                          : archive.CurrentIntrospectiveValue(*variable, offset);
    }
    if (stored) {
        XkElementStack<T>::Push(context, *static_cast<const T*>(stored));
        return;
    }
    XkElementStack<T>::Push(context, XkElementStack<T>::Indefinite());
    XkDefinition* definition = context.definition;
    if (!variable || !definition || definition->TestFlag(XkDefinition::c_HasRuntimeRecord))
        return;
    XkModel* model = variable->Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    const QString name = language ? model->SymbolTable().Name(*variable, *language,
                                        XkNameFormat::InputDefinitionFormat(), variable, variable->Parent())
                                  : variable->Name();
    definition->AddRuntimeWarningErrorInfo(
        XkCompilerTr("Variable %1 cannot introspect. (No data)").arg(name), context.step);
}

template <class T> void SampleIf(Context& context, int32_t condition, const T& x, const T& init)
{
    if (condition == 1) {
        XkElementStack<T>::Push(context, x);
    } else if (condition == 0 || condition == XkElementCode::Empty) {
        if (FirstEvaluation(context))
            XkElementStack<T>::Push(context, init);
        else
            PushStored<T>(context, RunningVariable(context), true);
    } else {
        XkElementStack<T>::Push(context, XkElementStack<T>::Indefinite());
    }
}
} // namespace

template <class T> int32_t ScalarInitialOp(XkFunction::RuntimeContext& context)
{
    const T x = XkElementStack<T>::Pop(context);
    if (FirstEvaluation(context))
        XkElementStack<T>::Push(context, x);
    else
        PushStored<T>(context, RunningVariable(context), false);
    return c_EntrySize;
}

template <class T> int32_t ScalarSampleIfOp(XkFunction::RuntimeContext& context)
{
    const T x = XkElementStack<T>::Pop(context);
    const int32_t condition = context.integerStack.Pop();
    SampleIf<T>(context, condition, x, XkElementStack<T>::Empty());
    return c_EntrySize;
}

template <class T> int32_t ScalarSampleIfInitOp(XkFunction::RuntimeContext& context)
{
    const T init = XkElementStack<T>::Pop(context);
    const T x = XkElementStack<T>::Pop(context);
    const int32_t condition = context.integerStack.Pop();
    SampleIf<T>(context, condition, x, init);
    return c_EntrySize;
}

namespace {
enum class Form
{
    Initial,
    SampleIf,
    SampleIfInit,
};

XkFunction::Operation Operation(Form form, int family)
{
    return XkOperationByFamily<true>(family, [form](auto kind) -> XkFunction::Operation {
        using T = decltype(kind);
        switch (form) {
        case Form::Initial:
            return &ScalarInitialOp<T>;
        case Form::SampleIf:
            return &ScalarSampleIfOp<T>;
        case Form::SampleIfInit:
            return &ScalarSampleIfInitOp<T>;
        }
        return nullptr;
    });
}
} // namespace

void RegisterEntries()
{
    for (int family = ErrorFamily; family <= EnumerationFamily; ++family) {
        for (const Form form : { Form::Initial, Form::SampleIf, Form::SampleIfInit })
            XkFunction::OpCodes::RegisterEntrySize(Operation(form, family), c_EntrySize);
    }
}

XkFunction::Operation OperationFor(bool initial, bool withInit, int family)
{
    return Operation(initial ? Form::Initial : withInit ? Form::SampleIfInit : Form::SampleIf, family);
}

} // namespace XkIntrospective

namespace XkModFun {

namespace {
using IntrospectiveNode = XkFunction::Parameter::RParameter;
// The marks a result read back from stored values does not carry: the
// current and continuous time, and the two marks the compiler keeps for
// stored reads.
constexpr uint32_t c_ClearedMarks = IntrospectiveNode::ReadsLevel | IntrospectiveNode::ReadsContinuousLevel | 0x8000u
    | 0x10000u;
} // namespace

void IntrospectiveFun::VerifyStandsAlone(const XkDefinition& definition, const XkSourceLocation& location) const
{
    const XkNamedObject& owner = definition.Owner();
    if (owner.ObjectType() != XkNamedObject::VariableObject)
        ThrowCompilerMessage(location, "Left-hand-side must be a variable.");
    if (c_Nesting >= 2) {
        const XkModel* model = owner.Model();
        const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
        const QString name = language ? model->SymbolTable().Name(*this, *language,
                                            XkNameFormat::InputDefinitionFormat(), &owner, owner.Parent())
                                      : Name();
        throw XkCompilerException(
            XkCompilerTr("%1 cannot be used as parameter to other functions.").arg(name), location, false, false);
    }
}

XkFunction::Parameter InitialFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    VerifyStandsAlone(definition, location);
    Parameter& x = parameters[0];
    if (x->IsConstant())
        return x;
    const Operation operation = XkIntrospective::OperationFor(true, false, FamilyOf(x));
    if (!operation)
        ThrowCompilerMessage(x->Location, "Cannot match this type.");
    XkPtr<OpCodes> code(new OpCodes);
    *code += x->Code();
    *code += operation;
    *code += new XkOwnedArchVarObject(definition.Owner().CastToVariable());
    Parameter result = RuntimeResult(location, x->Value(), code, parameters);
    result->PropertyBits = (result->PropertyBits | IntrospectiveNode::FreshValue) & ~c_ClearedMarks;
    return result;
}

XkFunction::Parameter SampleIfFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    VerifyStandsAlone(definition, location);
    Parameter& condition = parameters[0];
    Parameter& x = parameters[1];
    condition->HarmonizeAndVerifyLogicalScalar(definition);
    const bool withInit = parameters.size() == 3;
    if (withInit)
        parameters[2]->HarmonizeAndVerifyCompatibleScalar(definition, x->Value()->Type(), false, true, true);
    const Operation operation = XkIntrospective::OperationFor(false, withInit, FamilyOf(x));
    if (!operation)
        ThrowCompilerMessage(x->Location, "Cannot match this type.");
    XkPtr<OpCodes> code(new OpCodes);
    for (const Parameter& argument : parameters)
        *code += argument->Code();
    *code += operation;
    *code += new XkOwnedArchVarObject(definition.Owner().CastToVariable());
    Parameter result = RuntimeResult(location, x->Value(), code, parameters);
    result->PropertyBits
        = ((result->PropertyBits | IntrospectiveNode::FreshValue) & ~c_ClearedMarks) | IntrospectiveNode::ReadsLevel;
    return result;
}

} // namespace XkModFun
