// Built-in function objects: construction and naming, the operator set of
// a model, and the helpers the operators share when they compile.
#include "kernel/functions/registry/XkBuiltInFunction.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/functions/logic/XkDateFunctions.h"
#include "kernel/functions/logic/XkLogicFunctions.h"
#include "kernel/functions/math/XkArithmeticFunctions.h"
#include "kernel/functions/math/XkUnitFunctions.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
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

void XkBuiltInFunction::AppendOperand(OpCodes& code, const Parameter& argument, bool toReal)
{
    code += argument->Code();
    if (toReal && FamilyOf(argument) == IntegerFamily)
        code += IntToRealOp;
}

// ---------------------------------------------------------------------------
// The operator set
// ---------------------------------------------------------------------------
namespace {
// Operator symbols are the same in every language: they are neutral names.
void BuiltInFunctionName(
    XkNamedObject& function, const XkLocaleInfo& language, const char* text, XkNameForm form = NameForm)
{
    function.SetName(XkObjectNameAndForm(language, QString::fromUtf8(text), form), SkipNameConflict);
}
} // namespace

void XkOperatorSet::Register(XkModel& model)
{
    using namespace XkModFun;
    XkSymbolTable& table = model.SymbolTable();
    if (table.PredefinedFunction(XkBuiltInFunction::AddId))
        return;
    const XkLocaleInfo& neutral = *table.Locales().Neutral();
    const XkLocaleInfo& english = *table.Locales().English();
    // Every object enters the table's kind list as it is made; the table
    // deletes it with the model.
    BuiltInFunctionName(*new AddFun(model), neutral, "+");
    BuiltInFunctionName(*new SubtractFun(model), neutral, "-");
    BuiltInFunctionName(*new MultiplyFun(model), neutral, "*");
    new SpaceMulFun(model);
    BuiltInFunctionName(*new DivideFun(model), neutral, "/");
    BuiltInFunctionName(*new PowerFun(model), neutral, "^");
    BuiltInFunctionName(*new FactFun(model), neutral, "!");
    BuiltInFunctionName(*new AtFun(model), neutral, "@");
    XkBuiltInFunction* abs = new AbsFun(model);
    BuiltInFunctionName(*abs, english, "absolute");
    BuiltInFunctionName(*abs, english, "abs", ShortNameForm);

    BuiltInFunctionName(*new ComparisonFun(model, XkBuiltInFunction::EqualId, ComparisonFun::Equal), neutral, "=");
    XkBuiltInFunction* unequal = new ComparisonFun(model, XkBuiltInFunction::UnequalId, ComparisonFun::Unequal);
    BuiltInFunctionName(*unequal, neutral, "\u2260", ShortNameForm);
    BuiltInFunctionName(*unequal, neutral, "<>");
    BuiltInFunctionName(*new ComparisonFun(model, XkBuiltInFunction::LessId, ComparisonFun::Less), neutral, "<");
    XkBuiltInFunction* lessOrEqual
        = new ComparisonFun(model, XkBuiltInFunction::LessOrEqualId, ComparisonFun::LessOrEqual);
    BuiltInFunctionName(*lessOrEqual, neutral, "\u2264", ShortNameForm);
    BuiltInFunctionName(*lessOrEqual, neutral, "<=");
    BuiltInFunctionName(
        *new ComparisonFun(model, XkBuiltInFunction::GreaterId, ComparisonFun::Greater), neutral, ">");
    XkBuiltInFunction* greaterOrEqual
        = new ComparisonFun(model, XkBuiltInFunction::GreaterOrEqualId, ComparisonFun::GreaterOrEqual);
    BuiltInFunctionName(*greaterOrEqual, neutral, "\u2265", ShortNameForm);
    BuiltInFunctionName(*greaterOrEqual, neutral, ">=");
    BuiltInFunctionName(*new IfFun(model), english, "if");
    BuiltInFunctionName(*new LogicalFun(model, XkBuiltInFunction::AndId, LogicalFun::And), english, "and");
    BuiltInFunctionName(*new NotFun(model), english, "not");
    BuiltInFunctionName(*new LogicalFun(model, XkBuiltInFunction::OrId, LogicalFun::Or), english, "or");
    XkBuiltInFunction* xorFunction = new LogicalFun(model, XkBuiltInFunction::XOrId, LogicalFun::XOr);
    BuiltInFunctionName(*xorFunction, english, "exclusive or");
    BuiltInFunctionName(*xorFunction, english, "xor", ShortNameForm);
    BuiltInFunctionName(*new DateFun(model), english, "date");
}

void XkOperatorSet::InstallRegistration()
{
    XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Functions] = &XkOperatorSet::Register;
}
