// Built-in function objects: construction, and the helpers the operators
// share when they compile.
#include "kernel/functions/registry/XkBuiltInFunction.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkType.h"

XkBuiltInFunction::XkBuiltInFunction(XkModel& model, int id)
    : XkNamedObject(model, 0, id, 0)
{
    model.SymbolTable().ObjectListInsert(*this);
    model.SymbolTable().SetPredefinedFunction(id, this);
    WhenCreated();
}

XkBuiltInFunction::~XkBuiltInFunction()
{
    if (XkModel* model = Model()) {
        if (model->SymbolTable().PredefinedFunction(PredefinedId()) == this)
            model->SymbolTable().SetPredefinedFunction(PredefinedId(), nullptr);
    }
    WhenDestroyed();
}

XkNamedObject* XkBuiltInFunction::Parent() const
{
    const XkModel* model = Model();
    return model ? model->SymbolTable().Globals() : nullptr;
}

QString XkBuiltInFunction::Tag() const
{
    return QStringLiteral("XkFunction");
}

int XkBuiltInFunction::FamilyOf(const Parameter& argument)
{
    const XkType* type = argument->TypeEx();
    return type ? int(type->Family()) : int(ErrorFamily);
}

XkFunction::Parameter XkBuiltInFunction::RuntimeResult(
    const XkSourceLocation& location, const XkValue& prototype, const XkPtr<OpCodes>& code, const Parameters& arguments)
{
    Parameter result(location, prototype);
    uint32_t bits = 0;
    for (const Parameter& argument : arguments) {
        bits |= argument->PropertyBits;
        // The result's code reads what the arguments' code reads.
        result->SourceChunks.unite(argument->SourceChunks);
    }
    result->PropertyBits = bits;
    result.SetCode(code);
    return result;
}

XkFunction::Parameter XkBuiltInFunction::FoldedResult(
    const XkSourceLocation& location, const XkValue& result, const Parameters& arguments)
{
    if (!result.IsNull() && result->DimensionCount() == 0 && result->Type().Family() == ErrorFamily) {
        bool brought = false;
        for (const Parameter& argument : arguments)
            brought = brought || FamilyOf(argument) == ErrorFamily;
        if (!brought)
            ThrowTypeMismatch(location);
    }
    return Parameter(location, result);
}

void XkBuiltInFunction::VerifyParameterCount(const XkSourceLocation& location, const Parameters& parameters) const
{
    const unsigned count = unsigned(parameters.size());
    if (count > MaxParCount())
        ThrowTooManyParameters(location);
    if (count < MinParCount())
        ThrowTooFewParameters(location);
}

void XkBuiltInFunction::AppendOperand(OpCodes& code, const Parameter& argument, bool toReal)
{
    code += argument->Code();
    if (toReal && FamilyOf(argument) == IntegerFamily)
        code += IntToRealOp;
}

QString XkBuiltInFunction::DefinitionName(const XkNamedObject& object, const XkDefinition& definition)
{
    const XkNamedObject* context = &definition.Owner();
    const XkModel* model = context->Model() ? context->Model() : object.Model();
    if (!model)
        return object.Name();
    const XkSymbolTable& table = model->SymbolTable();
    const XkLocaleInfo* language = table.Locales().Current();
    if (!language)
        return object.Name();
    return table.Name(object, *language, XkNameFormat::InputDefinitionFormat(), context, context->Parent());
}
