// XkScriptFun: the check of a script, the compile of a call in the model's
// engine and ScriptOp, the run-time call.
#include "kernel/scripting/XkScriptFun.h"

#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkParser.h"
#include "kernel/language/XkTokens.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/scripting/XkScriptArguments.h"
#include "kernel/scripting/XkScriptEngine.h"
#include "kernel/scripting/XkScriptObjects.h"
#include "kernel/scripting/XkSignatureCompiler.h"
#include "kernel/typedefs/XkNamedType.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <mutex>

using RParameter = XkFunction::Parameter::RParameter;

namespace {

Q_LOGGING_CATEGORY(c_ScriptFunLog, "zarn.scripting.functions")

QString ScriptFunTr(const char* text)
{
    return QCoreApplication::translate("XkScriptFun", text);
}

// Descriptor bytes of a ScriptOp entry.
constexpr uint8_t c_ScriptResultBit = 0x01;
constexpr uint8_t c_ScriptKindMask = 0x06;
constexpr uint8_t c_ScriptTypeKind = 0x02;
constexpr uint8_t c_ScriptArrayBit = 0x08;
constexpr int c_ScriptFamilyShift = 4;
// Operation, function and the owned evaluator come first.
constexpr int32_t c_ScriptDescriptorsOffset = 8 + 8 + XkFunction::OpCodes::c_OwnedEntrySize;

// The evaluator function of one compiled call, and the argument slots its
// calls fill (kept so that a call builds no list of its own).
class ScriptEvaluatorObject : public XkFunction::OpCodes::OwnedObject
{
public:
    ScriptEvaluatorObject(QJSEngine& engine, QJSValue evaluator, int argumentCount)
        : m_Evaluator(std::move(evaluator))
        , m_Managed(m_Evaluator, &engine)
        , m_Arguments(argumentCount)
    { }
    const QJSValue& Evaluator() const { return m_Evaluator; }
    const QJSManagedValue& Managed() const { return m_Managed; }
    QJSValue* Arguments() { return m_Arguments.data(); }
    const QJSValueList& ArgumentList() const { return m_Arguments; }
    int ArgumentCount() const { return int(m_Arguments.size()); }
    // The slots hold script values only during a call.
    void ClearArguments()
    {
        for (QJSValue& argument : m_Arguments)
            argument = QJSValue();
    }

private:
    QJSValue m_Evaluator;
    QJSManagedValue m_Managed;
    QJSValueList m_Arguments;
};

int32_t ScriptOpEntrySize(const char* entry)
{
    int32_t offset = c_ScriptDescriptorsOffset;
    for (;;) {
        const uint8_t descriptor = uint8_t(entry[offset++]);
        if ((descriptor & c_ScriptKindMask) == c_ScriptTypeKind) {
            offset += XkFunction::OpCodes::c_OwnedEntrySize;
        } else if (descriptor & c_ScriptArrayBit) {
            offset += 4;
            if (descriptor & c_ScriptResultBit)
                offset += XkFunction::OpCodes::c_OwnedEntrySize;
        }
        if (descriptor & c_ScriptResultBit)
            return offset;
    }
}

// The function's name as definitions of the computed object write it.
QString ScriptFunNameIn(const XkNamedObject& function, const XkDefinition* definition)
{
    const XkNamedObject* context = definition ? &definition->Owner() : nullptr;
    const XkModel* model = function.Model();
    const XkLocaleInfo* language = model ? model->SymbolTable().Locales().Current() : nullptr;
    if (!language)
        return function.Name();
    return model->SymbolTable().Name(
        function, *language, XkNameFormat::InputDefinitionFormat(), context, context ? context->Parent() : nullptr);
}

// The value a scalar argument left on its stack, as a plain script value.
QJSValue ScriptFunPopScalar(XkFunction::RuntimeContext& context, QJSEngine& engine, int family)
{
    switch (family) {
    case RealFamily:
        return XkScriptValue::CreateSimpleScalar(engine, XkReal(context.realStack.Pop()));
    case IntegerFamily:
        return XkScriptValue::CreateSimpleScalar(engine, XkInteger(context.integerStack.Pop()));
    case LogicalFamily:
        return XkScriptValue::CreateSimpleScalar(engine, XkLogical(context.integerStack.Pop()));
    case EnumerationFamily:
        return XkScriptValue::CreateSimpleScalar(engine, XkEnumeration(context.integerStack.Pop()));
    case StringFamily:
        return XkScriptValue::CreateSimpleScalar(engine, context.PopString());
    default:
        XK_INVALID_CASE(QStringLiteral("ScriptOp"));
    }
}

QJSValue ScriptFunPopArray(XkFunction::RuntimeContext& context, QJSEngine& engine, int family, unsigned count)
{
    const void* elements = reinterpret_cast<const void*>(context.pointerStack.Pop());
    switch (family) {
    case RealFamily:
        return XkScriptValue::CreateSimpleArray(engine, static_cast<const XkReal*>(elements), count);
    case IntegerFamily:
        return XkScriptValue::CreateSimpleArray(engine, static_cast<const XkInteger*>(elements), count);
    case LogicalFamily:
        return XkScriptValue::CreateSimpleArray(engine, static_cast<const XkLogical*>(elements), count);
    case EnumerationFamily:
        return XkScriptValue::CreateSimpleArray(engine, static_cast<const XkEnumeration*>(elements), count);
    case StringFamily:
        return XkScriptValue::CreateSimpleArray(engine, static_cast<const QString*>(elements), count);
    default:
        XK_INVALID_CASE(QStringLiteral("ScriptOp"));
    }
}

void ScriptFunPushScalar(XkFunction::RuntimeContext& context, int family, const QJSValue& result)
{
    switch (family) {
    case RealFamily:
        context.realStack.Push(double(XkScriptValue::CreateReal(result)));
        return;
    case IntegerFamily:
        context.integerStack.Push(int(XkScriptValue::CreateInteger(result)));
        return;
    case LogicalFamily:
        context.integerStack.Push(int(XkScriptValue::CreateLogical(result)));
        return;
    case EnumerationFamily:
        context.integerStack.Push(int(XkScriptValue::CreateEnumeration(result)));
        return;
    case StringFamily:
        context.PushText(XkScriptValue::CreateString(result));
        return;
    default:
        XK_INVALID_CASE(QStringLiteral("ScriptOp"));
    }
}

// What a compiled call's argument or result is: its family, refused
// outside 2 to 6.
int ScriptFunFamilyOf(const XkValue& value, const XkSourceLocation& location)
{
    const int family = value->Type().Family();
    if (family < IntegerFamily || family > EnumerationFamily)
        throw XkCompilerException(ScriptFunTr("Type family not supported"), location);
    return family;
}

bool ScriptFunHasDimensions(const XkValue& value)
{
    return value->DimensionCount() > 0;
}

} // namespace

// ---- The check of a script --------------------------------------------------------------

XkScriptFun::ScriptDefinition::ScriptDefinition(XkScriptFun& function)
    : XkTokenDefinition(function)
    , m_Function(function)
{ }

void XkScriptFun::ScriptDefinition::DerivedParse(XkParser& parser, XkTokens& tokens)
{
    const QString script = parser.Text().mid(parser.Position());
    ParseCompileScript(script);
    tokens.Append(XkToken(XkToken::WhiteSpaceAndAttrib(), script, XkToken::TextToken));
    tokens.Append(XkToken::CreateEnd(XkToken::WhiteSpaceAndAttrib()));
}

void XkScriptFun::ScriptDefinition::Refresh()
{
    XkTokenDefinition::Refresh();
    // A script set as tokens (a stored model) is checked once it is clean.
    const QString script = m_Function.Script();
    if (script.isEmpty() || script == m_CheckedText)
        return;
    try {
        ParseCompileScript(script);
    } catch (const XkParser::Exception&) {
        // Recorded at the definition by Throw.
    }
}

void XkScriptFun::ScriptDefinition::ParseCompileScript(const QString& script)
{
    m_CheckedText = script;
    XkScriptEngine checker;
    XkScriptException exception;
    const QJSValue result = checker.Evaluate(script, exception);
    if (exception.thrown) {
        int start = 0;
        int end = int(script.size());
        if (exception.line > 0) {
            for (int line = 1; line < exception.line && start >= 0; ++line) {
                start = int(script.indexOf(QLatin1Char('\n'), start));
                if (start >= 0)
                    ++start;
            }
            if (start < 0) {
                start = int(script.size());
            } else {
                end = int(script.indexOf(QLatin1Char('\n'), start));
                if (end < 0)
                    end = int(script.size());
            }
        }
        Throw(script, exception.text, start, end);
    }
    if (!result.isCallable())
        Throw(script, ScriptFunTr("Script must end with a function object"), 0, 0);
    ParseSignatures(checker.globalObject().property(QStringLiteral("signatures")), script);
    m_CompilerText = script;
    m_WellDefined = true;
}

void XkScriptFun::ScriptDefinition::ParseSignatures(const QJSValue& value, const QString& script)
{
    m_MaximumCount = 0;
    m_Associativity = 0;
    std::fill(std::begin(m_Precedences), std::end(m_Precedences), 0);
    m_Function.Signatures().clear();
    if (value.isUndefined()) {
        m_MinimumCount = 0;
        return;
    }
    m_MinimumCount = 255;
    if (!value.isArray()) {
        ParseSignature(value, script);
        return;
    }
    const unsigned length = value.property(QStringLiteral("length")).toUInt();
    for (unsigned k = 0; k < length; ++k) {
        if (value.hasOwnProperty(QString::number(k)))
            ParseSignature(value.property(k), script);
    }
}

void XkScriptFun::ScriptDefinition::ParseSignature(const QJSValue& value, const QString& script)
{
    ParseSignature(value.toString(), script);
}

void XkScriptFun::ScriptDefinition::ParseSignature(const QString& text, const QString& script)
{
    const SignatureCompiler compiler(text);
    if (!compiler.Error().isEmpty())
        ValErr(QStringLiteral("signatures"), script, compiler.Error());
    const XkFunctionSignatures::Signature& signature = compiler.Signature();
    m_Associativity = signature.associativity;
    m_Precedences[signature.position] = signature.precedence;
    m_MaximumCount = std::max(m_MaximumCount, signature.MaxParCount());
    m_MinimumCount = std::min(m_MinimumCount, signature.MinParCount());
    m_Function.Signatures().append(signature);
}

void XkScriptFun::ScriptDefinition::Throw(const QString& script, const QString& message, int start, int end)
{
    RemoveErrorInfo();
    m_WellDefined = false;
    const XkTokens& tokens = GetTokens();
    AddErrorInfo(XkDefinitionErrorInfo(
        this, message, tokens.IsEmpty() ? XkSourceLocation() : XkSourceLocation(tokens.List()), false, 0));
    throw XkParser::Exception(script, message, start, end);
}

void XkScriptFun::ScriptDefinition::ValErr(const QString& variable, const QString& script, const QString& message)
{
    int start = -1;
    int end = 0;
    FindAssign(script, variable, start, end);
    Throw(script, message, start, end);
}

void XkScriptFun::FindAssign(const QString& script, const QString& variable, int& start, int& end)
{
    // The name goes in as written: it is one of the system's own.
    const QRegularExpression assignment(QStringLiteral("\\b") + variable + QStringLiteral("\\s*\\=[^\\n;]*"));
    start = -1;
    end = 0;
    QRegularExpressionMatchIterator matches = assignment.globalMatch(script);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        start = int(match.capturedStart());
        end = int(match.capturedEnd());
    }
}

// ---- The function object ------------------------------------------------------------------

XkScriptFun::XkScriptFun(XkModel& model, XkNamedObject* parent, quint32 flags, int predefinedId)
    : XkNamedObject(model, flags, predefinedId, 0)
    , m_pParent(parent)
    , m_Definition(*this)
{
    model.SymbolTable().ObjectListInsert(*this);
    WhenCreated();
}

XkScriptFun::~XkScriptFun()
{
    m_Definition.RemoveErrorInfo();
    WhenDestroyed();
}

QString XkScriptFun::Script() const
{
    const XkTokens& tokens = m_Definition.GetTokens();
    return !tokens.IsEmpty() && tokens.At(0).Type() == XkToken::TextToken ? tokens.At(0).TokenText() : QString();
}

QString XkScriptFun::TypeName() const
{
    return QCoreApplication::translate("XkNamedObject", "script function");
}

QString XkScriptFun::EquationTypeName() const
{
    static const QString word = QStringLiteral("script");
    return word;
}

void XkScriptFun::InstallRegistration()
{
    static std::once_flag registered;
    std::call_once(registered, [] { OpCodes::RegisterEntrySize(ScriptOp, ScriptOpEntrySize); });
}

XkFunctionSignatures::PrecedenceType XkScriptFun::Precedence(XkFunctionSignatures::PositionType position) const
{
    switch (position) {
    case XkFunctionSignatures::PrefixPosition:
    case XkFunctionSignatures::InfixPosition:
    case XkFunctionSignatures::PostfixPosition:
        return m_Definition.Precedence(position);
    default:
        return XkFunctionSignatures::c_FunctionPrecedence;
    }
}

XkFunction::Parameter XkScriptFun::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    // A count that no signature accepts passes every argument as a scalar
    // and leaves the judgement to the compiler function.
    QVector<XkFunctionSignatures::ArgKinds> passBy(parameters.size());
    if (!parameters.isEmpty())
        Signatures().PassBy(passBy);
    for (int k = 0; k < parameters.size(); ++k) {
        const XkFunctionSignatures::ArgKinds kinds = passBy[k];
        if (kinds.Contains(XkFunctionSignatures::ReferenceArg))
            parameters[k].CompileIfNode(dims, definition);
        else if (kinds.Contains(XkFunctionSignatures::ArrayArg) && kinds.Contains(XkFunctionSignatures::ScalarArg))
            parameters[k].CompileScalarOrArray(dims, definition, true);
        else if (kinds.Contains(XkFunctionSignatures::ArrayArg))
            parameters[k].CompileArray(dims, definition, true);
        else
            parameters[k].CompileScalar(dims, definition, true);
    }
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkScriptFun::Compile(ExpressionDimensions& dims, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    Parameter result(location);
    XkModel* model = definition.Model() ? definition.Model() : Model();
    if (!model)
        throw XkCompilerException(ScriptFunTr("Script compiler function must return a script evaluator function"), location);
    XkScriptEngine& engine = static_cast<XkScriptEngine&>(model->ScriptEngine());

    XkScriptException exception;
    const QJSValue compiler = engine.EvaluateIsolated(m_Definition.CompilerText(), exception);
    if (exception.thrown) {
        throw XkCompilerException(
            ScriptFunTr("Line %1: Error in script definition: %2").arg(exception.line).arg(exception.text), location);
    }

    // The objects handed to the compiler function are detached when it
    // returns, whatever it kept.
    const auto context = std::make_shared<XkScriptCompileContext>(engine, dims, definition, location, result);
    struct EndOfCompile
    {
        XkScriptCompileContext& context;
        ~EndOfCompile() { context.End(); }
    } endOfCompile { *context };
    const QJSValue arguments = XkScriptArguments::Construct(context, parameters);
    const QJSValue resultArgument = XkScriptArgument::Construct(context, XkPtr<RParameter>(result.Get()));
    const QJSValue evaluator = engine.Call(compiler, { arguments, resultArgument }, exception);
    context->RethrowFailure();
    if (exception.thrown) {
        qCDebug(c_ScriptFunLog, "Exception %ls in script line %d", qUtf16Printable(exception.text), exception.line);
        throw XkCompilerException(
            ScriptFunTr("Line %1: Error compiling script: %2").arg(exception.line).arg(exception.text), location);
    }

    RParameter& node = *result;
    for (int k = int(parameters.size()) - 1; k >= 0; --k)
        node.PropertyBits |= parameters[k]->PropertyBits;
    if (node.Kind == RParameter::KindValue && (node.PropertyBits & RParameter::c_NonConstantBits) == 0)
        return Parameter(location, node.ConstValue);
    if (!evaluator.isCallable())
        throw XkCompilerException(ScriptFunTr("Script compiler function must return a script evaluator function"), location);
    for (int k = int(parameters.size()) - 1; k >= 0; --k)
        node.SourceChunks.unite(parameters[k]->SourceChunks);

    // Every value argument leaves its value on the stack of its kind, a
    // constant without code of its own through a literal.
    OpCodes& code = node.Code();
    code.Clear();
    for (const Parameter& argument : std::as_const(parameters)) {
        if (argument->Kind == RParameter::KindValue && !argument->HasCodeBytes() && !argument->ConstValue.IsNull())
            code += Parameter(argument->Location, argument->ConstValue)->Code();
        else if (argument->Kind == RParameter::KindValue)
            code += argument->Code();
    }
    code += ScriptOp;
    code.AddPointer(static_cast<const XkScriptFun*>(this));
    code += new ScriptEvaluatorObject(engine, evaluator, int(parameters.size()));
    for (int k = int(parameters.size()) - 1; k >= 0; --k) {
        const RParameter& argument = *parameters[k];
        switch (argument.Kind) {
        case RParameter::KindType:
        case RParameter::KindNamedType: {
            const XkType* type = argument.Kind == RParameter::KindType ? argument.ReferentType.Get()
                : argument.Referent                                    ? argument.Referent->CastToType().TypePtr()
                                                                       : nullptr;
            if (!type)
                throw XkCompilerException(ScriptFunTr("Value expected"), argument.Location);
            const uint8_t descriptor = c_ScriptTypeKind;
            code.Append(&descriptor, 1);
            code += new OpCodes::OwnedTypeObject(*type);
            break;
        }
        case RParameter::KindValue: {
            if (argument.ConstValue.IsNull())
                throw XkCompilerException(ScriptFunTr("Empty value not supported"), argument.Location);
            const int family = ScriptFunFamilyOf(argument.ConstValue, argument.Location);
            uint8_t descriptor = uint8_t(family << c_ScriptFamilyShift);
            if (ScriptFunHasDimensions(argument.ConstValue)) {
                descriptor |= c_ScriptArrayBit;
                code.Append(&descriptor, 1);
                code += int32_t(argument.ConstValue->CompactElementCount());
            } else {
                code.Append(&descriptor, 1);
            }
            break;
        }
        default:
            throw XkCompilerException(ScriptFunTr("Value expected"), argument.Location);
        }
    }
    if (node.Kind != RParameter::KindValue)
        throw XkCompilerException(ScriptFunTr("Return parameter category not supported"), location);
    if (node.ConstValue.IsNull())
        throw XkCompilerException(ScriptFunTr("Empty return value not supported"), location);
    const int family = ScriptFunFamilyOf(node.ConstValue, location);
    uint8_t descriptor = uint8_t(family << c_ScriptFamilyShift) | c_ScriptResultBit;
    if (ScriptFunHasDimensions(node.ConstValue)) {
        node.ConstValue.MakeUnshared();
        descriptor |= c_ScriptArrayBit;
        code.Append(&descriptor, 1);
        code += int32_t(node.ConstValue->CompactElementCount());
        code += new OpCodes::OwnedValueObject(node.ConstValue);
    } else {
        code.Append(&descriptor, 1);
    }
    return result;
}

// ---- The run-time call -----------------------------------------------------------------------

int32_t ScriptOp(XkFunction::RuntimeContext& context)
{
    const auto* function = context.Operand<const XkScriptFun*>(8);
    auto* evaluator = context.Owned<ScriptEvaluatorObject>(16);
    XkScriptEngine& engine = static_cast<XkScriptEngine&>(context.model->ScriptEngine());
    QJSValue* arguments = evaluator->Arguments();
    int slot = evaluator->ArgumentCount();
    int32_t offset = c_ScriptDescriptorsOffset;
    uint8_t descriptor = 0;
    for (;;) {
        descriptor = context.Operand<uint8_t>(offset++);
        if (descriptor & c_ScriptResultBit)
            break;
        --slot;
        if ((descriptor & c_ScriptKindMask) == c_ScriptTypeKind) {
            const auto* type = context.Owned<XkFunction::OpCodes::OwnedTypeObject>(offset);
            offset += XkFunction::OpCodes::c_OwnedEntrySize;
            arguments[slot] = XkScriptType::Construct(engine, type->Type());
            continue;
        }
        const int family = descriptor >> c_ScriptFamilyShift;
        if (descriptor & c_ScriptArrayBit) {
            const auto count = unsigned(context.Operand<int32_t>(offset));
            offset += 4;
            arguments[slot] = ScriptFunPopArray(context, engine, family, count);
        } else {
            arguments[slot] = ScriptFunPopScalar(context, engine, family);
        }
    }

    XkScriptException exception;
    const QJSValue result
        = engine.Call(evaluator->Managed(), evaluator->Evaluator(), evaluator->ArgumentList(), exception);
    evaluator->ClearArguments();

    // Exactly one value of the result's kind goes onto the stacks, whatever
    // the script did.
    const int family = descriptor >> c_ScriptFamilyShift;
    if (descriptor & c_ScriptArrayBit) {
        const auto count = unsigned(context.Operand<int32_t>(offset));
        offset += 4;
        auto* storage = context.Owned<XkFunction::OpCodes::OwnedValueObject>(offset);
        offset += XkFunction::OpCodes::c_OwnedEntrySize;
        void* elements = storage->Elements();
        XkScriptValue::FillArray(family, result, elements, count);
        context.pointerStack.Push(reinterpret_cast<unsigned long long>(elements));
    } else {
        ScriptFunPushScalar(context, family, result);
    }
    if (exception.thrown && context.definition) {
        context.definition->AddFunctionScriptErrorInfo(ScriptFunTr("Error in line %1 of script function %2: %3")
                                                           .arg(exception.line)
                                                           .arg(ScriptFunNameIn(*function, context.definition), exception.text),
            context.step);
    }
    return offset;
}
