// Reading texts as values and types: the compile step of eval and its
// run-time operations.
#include "kernel/functions/registry/XkEvalFunction.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/model/XkTimeTypes.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkExcelValueFormat.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkTime.h"

namespace {

using EvalNode = XkFunction::Parameter::RParameter;

constexpr int32_t c_EvalEntry = 9;
// A type read from varying arguments: the definition is compiled again when
// they change.
constexpr uint32_t c_EvalVaryingType = 0x4000;

XkExcelValueFormat EvalFormat(const QString& code)
{
    return XkExcelValueFormat(code, true, QStringLiteral("EUR"), QStringLiteral("@_en_day"));
}

[[noreturn]] void EvalUnparsable(const QString& text, const QString& format)
{
    throw XkUserException(XkCompilerTr("Unable to parse value %1 using value format %2")
                              .arg(XkLocaleInfo::QuoteString(text), XkLocaleInfo::QuoteString(format)));
}

// The value of a text in a number format; the empty text gives the type's
// empty value.
XkValue EvalFormatted(const XkSymbolTable& table, const QString& text, const XkLocaleInfo& locale, const QString& code)
{
    const XkExcelValueFormat format = EvalFormat(code);
    const XkType* type = nullptr;
    double number = XkReal::NativeEmpty;
    bool ok = false;
    if (format.IsTimeFormat()) {
        type = table.BuiltInTimeType(XkBuiltInTimeTypes::DayTime);
        number = format.ScanTime(text, locale, type->Unit(), ok).Value();
    } else if (format.IsTimeSpanFormat()) {
        type = table.BuiltInTimeType(XkBuiltInTimeTypes::DaySpan);
        number = format.ScanTimeSpan(text, locale, type->Unit(), ok).Value();
    } else if (format.IsMonthFormat()) {
        type = table.BuiltInTimeType(XkBuiltInTimeTypes::MonthTime);
        number = format.ScanMonthTime(text, locale, type->Unit(), ok).Value();
    } else if (format.IsMonthSpanFormat()) {
        type = table.BuiltInTimeType(XkBuiltInTimeTypes::MonthSpan);
        number = format.ScanMonthSpan(text, locale, type->Unit(), ok).Value();
    } else if (format.IsRealFormat()) {
        type = XkRealType::NativeBase();
        number = double(format.ScanReal(text, locale, type->Unit(), ok));
    } else if (format.IsIntegerFormat()) {
        const XkInteger integer = format.ScanInteger(text, locale, ok);
        if (ok)
            return XkIntegerType::NativeBase()->CreateValue(integer);
        if (text.isEmpty())
            return XkIntegerType::NativeBase()->CreateValue(XkInteger::Empty);
        EvalUnparsable(text, code);
    } else {
        throw XkUserException(XkCompilerTr("Invalid value format"));
    }
    if (!ok) {
        if (!text.isEmpty())
            EvalUnparsable(text, code);
        number = XkReal::NativeEmpty;
    }
    return type->CreateValueFromReal(number);
}

XkValue EvalMixed(const XkValue& value)
{
    if (value.IsNull())
        return XkMixedType::NativeBase()->CreateValue();
    if (value->Type().Family() == MixedFamily)
        return value;
    return XkMixedType::NativeBase()->CreateValue(value);
}

// Reads the texts of an operation's arguments; null with the message on a
// failed reading.
XkValue EvalAtRunTime(XkFunction::RuntimeContext& context, QString& message)
{
    const int n = context.Operand<uint8_t>(8);
    const QString format = n >= 3 ? context.PopString() : QString();
    const QString language = n >= 2 ? context.PopString() : QString();
    const QString text = context.PopString();
    if (!context.definition) {
        message = XkCompilerTr("Value expected.");
        return XkValue();
    }
    try {
        return XkModFun::EvalFun::Eval(*context.definition, text, language, format);
    } catch (const XkException& error) {
        message = error.Message();
    }
    return XkValue();
}

void EvalWarn(XkFunction::RuntimeContext& context, const QString& message)
{
    if (context.definition)
        context.definition->AddRuntimeWarningErrorInfo(message, 0);
}

} // namespace

const XkLocaleInfo& XkModFun::EvalFun::Locale(const XkSymbolTable& table, const QString& language)
{
    const XkSymbolTable::LocaleCollection& locales = table.Locales();
    if (language.startsWith(QLatin1Char('_')))
        return *locales.Neutral();
    if (!language.isEmpty()) {
        QString code;
        QString country;
        if (XkLocaleId::Split(language, code, country)) {
            if (const XkLocaleInfo* found = locales.Find(XkLocaleId(code, country), true))
                return *found;
        }
    }
    return *locales.English();
}

const XkType* XkModFun::EvalFun::FormatType(const XkSymbolTable& table, const QString& code)
{
    const XkExcelValueFormat format = EvalFormat(code);
    if (format.IsTimeFormat())
        return table.BuiltInTimeType(XkBuiltInTimeTypes::DayTime);
    if (format.IsTimeSpanFormat())
        return table.BuiltInTimeType(XkBuiltInTimeTypes::DaySpan);
    if (format.IsMonthFormat())
        return table.BuiltInTimeType(XkBuiltInTimeTypes::MonthTime);
    if (format.IsMonthSpanFormat())
        return table.BuiltInTimeType(XkBuiltInTimeTypes::MonthSpan);
    if (format.IsRealFormat())
        return XkRealType::NativeBase();
    if (format.IsIntegerFormat())
        return XkIntegerType::NativeBase();
    return nullptr;
}

XkValue XkModFun::EvalFun::Eval(
    XkDefinition& definition, const QString& text, const QString& language, const QString& format)
{
    XkNamedObject& owner = definition.Owner();
    const XkSymbolTable& table = owner.Model()->SymbolTable();
    const XkLocaleInfo& locale = Locale(table, language);
    if (!format.isEmpty())
        return EvalFormatted(table, text, locale, format);
    try {
        // The empty text and "?", "+?", "-?" give the real's special values;
        // names read become sources of the owner's definition as it
        // compiles them.
        return owner.CompileScalar(text, locale);
    } catch (const XkException& error) {
        throw XkUserException(error.Message());
    }
}

XkConstPtr<XkType> XkModFun::EvalFun::EvalType(XkDefinition& definition, const QString& text, const QString& language)
{
    XkNamedObject& owner = definition.Owner();
    return owner.CompileTypeExpression(text, Locale(owner.Model()->SymbolTable(), language));
}

XkFunction::Parameter XkModFun::EvalFun::Compile(
    ExpressionDimensions&, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    uint32_t bits = 0;
    QSet<const Chunk*> chunks;
    for (Parameter& argument : parameters) {
        argument->HarmonizeAndVerifyStringScalar(definition);
        bits |= argument->PropertyBits;
        chunks.unite(argument->SourceChunks);
    }
    const int n = int(parameters.size());
    QString texts[3];
    for (int i = 0; i < n; ++i)
        parameters.ValueAt(i, texts[i]);
    const bool varies = (bits & EvalNode::c_NonConstantBits) != 0;

    if (definition.Owner().ObjectType() == XkNamedObject::TypeObject) {
        if (bits & EvalNode::c_NonStaticBits)
            ThrowStaticExpressionExpected(location);
        XkConstPtr<XkType> type;
        try {
            type = EvalType(definition, texts[0], texts[1]);
        } catch (const XkException& error) {
            throw XkCompilerException(error.Message(), location);
        }
        Parameter result(location, *type, 0);
        result->PropertyBits |= bits | (varies ? c_EvalVaryingType : 0);
        result->SourceChunks = chunks;
        return result;
    }

    XkValue value;
    try {
        value = Eval(definition, texts[0], texts[1], texts[2]);
    } catch (const XkException& error) {
        // Varying texts are read again at run time, where a failure is a
        // warning.
        if (!varies)
            throw XkCompilerException(error.Message(), location);
    }
    if (!varies) {
        Parameter result(location, value);
        result->SourceChunks = chunks;
        return result;
    }

    XkPtr<OpCodes> code(new OpCodes);
    for (const Parameter& argument : parameters)
        *code += argument->Code();
    const bool staticFormat = n == 3 && !(parameters[2]->PropertyBits & EvalNode::c_NonStaticBits);
    const XkType* type = nullptr;
    if (staticFormat && !texts[2].isEmpty())
        type = value.IsNull() ? FormatType(Model()->SymbolTable(), texts[2]) : &value->Type();
    const int family = type ? int(type->Family()) : int(MixedFamily);
    // A value node of the compile-time value and the operation's code (no
    // literal code of its own).
    Parameter result(location);
    result->Kind = EvalNode::KindValue;
    if (family == IntegerFamily || family == RealFamily) {
        *code += family == IntegerFamily ? &EvalIntegerOp : &EvalRealOp;
        code->Reserve(1)[0] = char(3);
        result->ConstValue = value.IsNull() ? type->CreateEmptyValue() : value;
        result->PropertyBits = bits;
    } else {
        *code += &EvalMixedOp;
        code->Reserve(1)[0] = char(n);
        result->ConstValue = EvalMixed(value);
        result->PropertyBits = bits | EvalNode::FloatingType;
    }
    result.SetCode(code);
    result->SourceChunks = chunks;
    return result;
}

int32_t EvalMixedOp(XkFunction::RuntimeContext& context)
{
    QString message;
    const XkValue value = EvalAtRunTime(context, message);
    if (value.IsNull()) {
        EvalWarn(context, message);
        context.PushValue(EvalMixed(XkErrorType::NativeBase()->CreateIndefiniteValue()));
    } else {
        context.PushValue(EvalMixed(value));
    }
    return c_EvalEntry;
}

int32_t EvalRealOp(XkFunction::RuntimeContext& context)
{
    QString message;
    const XkValue value = EvalAtRunTime(context, message);
    if (value.IsNull()) {
        EvalWarn(context, message);
        context.realStack.Push(XkReal::NativeIndefinite);
    } else {
        context.realStack.Push(double(value->Real()));
    }
    return c_EvalEntry;
}

int32_t EvalIntegerOp(XkFunction::RuntimeContext& context)
{
    QString message;
    const XkValue value = EvalAtRunTime(context, message);
    if (value.IsNull()) {
        EvalWarn(context, message);
        context.integerStack.Push(XkElementCode::Indefinite);
    } else {
        context.integerStack.Push(int(value->Integer()));
    }
    return c_EvalEntry;
}

void XkEvalOpsRegisterEntries()
{
    for (XkFunction::Operation operation : { &EvalMixedOp, &EvalRealOp, &EvalIntegerOp })
        XkFunction::OpCodes::RegisterEntrySize(operation, c_EvalEntry);
}
