// Unit, time-base and currency conversions: run-time operations, the element
// conversions of mixed values, and the compile side that emits them.
#include "kernel/compiler/XkFunctionConversion.h"

#include "foundation/XkException.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelCurrencyServices.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValueElements.h"
#include "kernel/values/XkValueMixed.h"
#include "kernel/variables/XkNamedVariable.h"

#include <cmath>
#include <cstring>

namespace {

using ConversionOwnedValue = XkFunction::OpCodes::OwnedValueObject;

// Predefined objects the conversions compile against.
constexpr int c_ConversionHorizonTypeId = 8;
constexpr int c_ConversionTimeVariableId = 15;
constexpr int c_ConversionExchangeRateId = 17;

double ConversionEmptyProduct(double a, double b)
{
    return XkReal::IsEmptyCoded(a) || XkReal::IsEmptyCoded(b) ? XkReal::NativeEmpty : a * b;
}

// a + b where an empty addend leaves the other.
double ConversionSum(double a, double b)
{
    if (XkReal::IsEmptyCoded(a))
        return b;
    if (XkReal::IsEmptyCoded(b))
        return a;
    return a + b;
}

// The system's NaN for whatever the processor made.
double ConversionClean(double x)
{
    return XkReal::IsNaN(x) && !XkReal::IsEmptyCoded(x) ? XkReal::NativeIndefinite : x;
}

double ConversionIntToReal(qint32 code)
{
    return XkElementDetail::CodeToReal(code);
}

// ---- Currency tables at run time ---------------------------------------------------

// The rate at a position of the table; a missing table reads indefinite.
double ConversionRate(const XkFunction::RuntimeContext& context, int32_t position)
{
    return context.exchangeRates ? context.exchangeRates[position] : XkReal::NativeIndefinite;
}

// The currency code whose rate is stored at a position, for messages.
QString ConversionCurrencyAt(XkFunction::RuntimeContext& context, int32_t position)
{
    XkModelCurrencyServices* services = context.model ? XkCurrencyServices(*context.model) : nullptr;
    const XkValue rates = services ? services->ExchangeRateValue() : XkValue();
    if (rates.IsNull() || position < 0 || unsigned(position) >= rates->Dimensions()->CompactElementCount())
        return QStringLiteral("?");
    const QVector<XkValueElement> keys = rates->Dimensions()->KeysAt(unsigned(position));
    return keys.isEmpty() ? QStringLiteral("?") : keys.front()->String();
}

// An empty rate of the amount's currency gives empty amounts rather than
// dividing by zero; the definition learns which rate is missing.
void ConversionWarnMissingRate(XkFunction::RuntimeContext& context, int32_t position)
{
    if (context.definition)
        context.definition->AddRuntimeWarningErrorInfo(
            XkCompilerTr("Exchange rate for currency %1 is empty.").arg(ConversionCurrencyAt(context, position)), 0);
}

// The conversion ratio rate(to) / rate(from), raised to a power; empty
// (with a warning) when the from-rate is empty.
double ConversionRatio(XkFunction::RuntimeContext& context, int32_t from, int32_t to, int32_t power)
{
    const double f = ConversionRate(context, from);
    const double t = ConversionRate(context, to);
    if (XkReal::IsEmptyCoded(f)) {
        ConversionWarnMissingRate(context, from);
        return XkReal::NativeEmpty;
    }
    if (XkReal::IsEmptyCoded(t))
        return XkReal::NativeEmpty;
    double ratio = ConversionClean(t / f);
    if (power != 1 && !XkReal::IsNaN(ratio))
        ratio = ConversionClean(std::pow(ratio, double(power)));
    return ratio;
}

int32_t ConversionScalarCurrency(XkFunction::RuntimeContext& context, int32_t offset, bool withPower)
{
    const int32_t from = context.Operand<int32_t>(8) + offset;
    const int32_t to = context.Operand<int32_t>(12) + offset;
    const int32_t power = withPower ? context.Operand<int32_t>(16) : 1;
    const double ratio = ConversionRatio(context, from, to, power);
    double& top = context.realStack.Top();
    top = ConversionClean(ConversionEmptyProduct(top, ratio));
    return withPower ? 20 : 16;
}

int32_t ConversionArrayCurrency(XkFunction::RuntimeContext& context, int32_t offset, bool withPower)
{
    const int32_t from = context.Operand<int32_t>(8) + offset;
    const int32_t to = context.Operand<int32_t>(12) + offset;
    const int32_t power = withPower ? context.Operand<int32_t>(16) : 1;
    const int ownedAt = withPower ? 20 : 16;
    const int32_t n = context.Operand<int32_t>(ownedAt + 16);
    const double* source = reinterpret_cast<const double*>(context.pointerStack.Pop());
    auto* result = static_cast<double*>(context.Owned<ConversionOwnedValue>(ownedAt)->Elements());
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(result));
    if (!source) {
        std::fill(result, result + n, XkReal::NativeEmpty);
    } else {
        const double ratio = ConversionRatio(context, from, to, power);
        for (int32_t i = 0; i < n; ++i)
            result[i] = ConversionClean(ConversionEmptyProduct(source[i], ratio));
    }
    return ownedAt + 20;
}

template <class Convert> int32_t ConversionDateArray(XkFunction::RuntimeContext& context, Convert convert)
{
    const int32_t n = context.Operand<int32_t>(24);
    const double* source = reinterpret_cast<const double*>(context.pointerStack.Pop());
    auto* result = static_cast<double*>(context.Owned<ConversionOwnedValue>(8)->Elements());
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(result));
    for (int32_t i = 0; i < n; ++i)
        result[i] = source ? convert(source[i]) : XkReal::NativeEmpty;
    return 28;
}

double ConversionSecondToMonth(double seconds)
{
    return XkMonth(XkTime(seconds)).Value();
}

double ConversionMonthToSecond(double months)
{
    return XkTime(XkMonth(months)).Value();
}

} // namespace

XkInteger XkRoundToInteger(double x)
{
    if (XkReal::IsNaN(x))
        return XkInteger(XkReal(x));
    // std::round is half away from zero without the error of floor(x + 0.5)
    // just below one half.
    return XkInteger(XkReal(std::round(x)));
}

// ---- Currencies -----------------------------------------------------------------------
int32_t CurrConvertOp(XkFunction::RuntimeContext& context)
{
    return ConversionScalarCurrency(context, 0, false);
}

int32_t CurrConvertOrderOp(XkFunction::RuntimeContext& context)
{
    return ConversionScalarCurrency(context, 0, true);
}

int32_t CurrConvertSeriesOp(XkFunction::RuntimeContext& context)
{
    return ConversionScalarCurrency(context, context.step, false);
}

int32_t CurrConvertSeriesOrderOp(XkFunction::RuntimeContext& context)
{
    return ConversionScalarCurrency(context, context.step, true);
}

int32_t CurrConvertArrayOp(XkFunction::RuntimeContext& context)
{
    return ConversionArrayCurrency(context, 0, false);
}

int32_t CurrConvertOrderArrayOp(XkFunction::RuntimeContext& context)
{
    return ConversionArrayCurrency(context, 0, true);
}

int32_t CurrConvertSeriesArrayOp(XkFunction::RuntimeContext& context)
{
    return ConversionArrayCurrency(context, context.step, false);
}

int32_t CurrConvertSeriesOrderArrayOp(XkFunction::RuntimeContext& context)
{
    return ConversionArrayCurrency(context, context.step, true);
}

// ---- Time ------------------------------------------------------------------------------
int32_t TimeConvertOrderOp(XkFunction::RuntimeContext& context)
{
    const int32_t order = context.Operand<int32_t>(8);
    const double factor = XkReal::IsEmptyCoded(context.secondsPerMonth)
        ? XkReal::NativeEmpty
        : std::pow(context.secondsPerMonth, double(order));
    double& top = context.realStack.Top();
    top = ConversionClean(ConversionEmptyProduct(top, factor));
    return 12;
}

int32_t TimeToMonthOp(XkFunction::RuntimeContext& context)
{
    double& top = context.realStack.Top();
    top = ConversionSecondToMonth(top);
    return 8;
}

int32_t MonthToTimeOp(XkFunction::RuntimeContext& context)
{
    double& top = context.realStack.Top();
    top = ConversionMonthToSecond(top);
    return 8;
}

int32_t SecondToMonthArrayOp(XkFunction::RuntimeContext& context)
{
    return ConversionDateArray(context, ConversionSecondToMonth);
}

int32_t MonthToSecondArrayOp(XkFunction::RuntimeContext& context)
{
    return ConversionDateArray(context, ConversionMonthToSecond);
}

// ---- Scales ---------------------------------------------------------------------------
int32_t RealWithScaleOp(XkFunction::RuntimeContext& context)
{
    double& top = context.realStack.Top();
    top = ConversionEmptyProduct(top, context.Operand<double>(8));
    return 16;
}

int32_t RealWithScaleAndOffsetOp(XkFunction::RuntimeContext& context)
{
    double& top = context.realStack.Top();
    top = ConversionSum(ConversionEmptyProduct(top, context.Operand<double>(8)), context.Operand<double>(16));
    return 24;
}

int32_t IntWithScaleOp(XkFunction::RuntimeContext& context)
{
    const double x = ConversionIntToReal(context.integerStack.Pop());
    context.realStack.Push(ConversionEmptyProduct(x, context.Operand<double>(8)));
    return 16;
}

int32_t IntWithScaleAndOffsetOp(XkFunction::RuntimeContext& context)
{
    const double x = ConversionIntToReal(context.integerStack.Pop());
    context.realStack.Push(
        ConversionSum(ConversionEmptyProduct(x, context.Operand<double>(8)), context.Operand<double>(16)));
    return 24;
}

// ---- Element conversions -----------------------------------------------------------------
namespace {
bool ConversionIsPoint(const XkUnit& unit, XkUnit::UnitId id)
{
    return !unit.IsNull() && unit->Compatible(id, true);
}
} // namespace

template <class S, class D> D ConvertRealTime(const S& element, const XkType& inType, const XkType& outType)
{
    if constexpr (std::is_same_v<D, QString>) {
        (void)element;
        (void)inType;
        (void)outType;
        // Both the empty and the indefinite text are "".
        return QString();
    } else if constexpr (std::is_same_v<S, XkInteger> && std::is_same_v<D, XkReal>) {
        (void)inType;
        if (!outType.Unit()->GetFactors().isEmpty())
            return qint32(element) == XkElementCode::Empty ? XkReal::Empty : XkReal::Indefinite;
        return XkReal(ConversionIntToReal(qint32(element)));
    } else if constexpr (std::is_same_v<S, XkReal> && std::is_same_v<D, XkInteger>) {
        (void)outType;
        if (!inType.Unit()->GetFactors().isEmpty())
            return XkReal::IsEmptyCoded(element) ? XkInteger::Empty : XkInteger::Indefinite;
        return XkInteger(element);
    } else {
        static_assert(std::is_same_v<S, XkReal> && std::is_same_v<D, XkReal>);
        const XkUnit in = inType.Unit();
        const XkUnit out = outType.Unit();
        const char* from = nullptr;
        const char* to = nullptr;
        int power = 0;
        if (in->GetFactors().CanConvertCurrency(out->GetFactors(), from, to, power))
            return XkValueArithmetic::ConvertCurrency(element, XkValueArithmetic::CurrencyModel(out), from, to, power);
        if (ConversionIsPoint(in, XkUnit::c_SecondId) && ConversionIsPoint(out, XkUnit::c_MonthId))
            return XkReal(ConversionSecondToMonth(element));
        if (ConversionIsPoint(in, XkUnit::c_MonthId) && ConversionIsPoint(out, XkUnit::c_SecondId))
            return XkReal(ConversionMonthToSecond(element));
        return XkReal::Indefinite;
    }
}

template XkReal ConvertRealTime<XkInteger, XkReal>(const XkInteger&, const XkType&, const XkType&);
template XkInteger ConvertRealTime<XkReal, XkInteger>(const XkReal&, const XkType&, const XkType&);
template XkReal ConvertRealTime<XkReal, XkReal>(const XkReal&, const XkType&, const XkType&);
template QString ConvertRealTime<XkInteger, QString>(const XkInteger&, const XkType&, const XkType&);
template QString ConvertRealTime<XkReal, QString>(const XkReal&, const XkType&, const XkType&);
template QString ConvertRealTime<XkLogical, QString>(const XkLogical&, const XkType&, const XkType&);
template QString ConvertRealTime<QString, QString>(const QString&, const XkType&, const XkType&);
template QString ConvertRealTime<XkEnumeration, QString>(const XkEnumeration&, const XkType&, const XkType&);
template QString ConvertRealTime<XkError, QString>(const XkError&, const XkType&, const XkType&);

// ---------------------------------------------------------------------------
// Compile side
// ---------------------------------------------------------------------------
namespace {

using ConversionNode = XkFunction::Parameter::RParameter;

[[noreturn]] void ConversionRaise(const char* message, const QString& argument, const XkSourceLocation& location)
{
    throw XkCompilerException(XkCompilerTr(message).arg(argument), location);
}

// The object's name as written in definitions, seen from the definition's
// owner.
QString ConversionName(const XkNamedObject* object, XkDefinition& definition, const char* fallback)
{
    if (!object)
        return QString::fromLatin1(fallback);
    const XkModel* model = object->Model();
    const XkSymbolTable* table = model ? &model->SymbolTable() : nullptr;
    const XkLocaleInfo* language = table ? table->Locales().Current() : nullptr;
    if (!language)
        return object->Name();
    return table->Name(*object, *language, XkNameFormat::InputDefinitionFormat(), nullptr, &definition.Owner());
}

// The model of the definition being compiled; a definition outside a model
// has no exchange rates or horizon to convert with.
XkModel& ConversionModel(XkDefinition& definition, const char* operation)
{
    XkModel* model = definition.Owner().Model();
    if (!model)
        XK_INVALID_CALL(QString::fromLatin1(operation));
    return *model;
}

// A dependency on a predefined object's definition; restarts the
// compilation while that definition is dirty.
void ConversionAddSource(XkDefinition& definition, XkNamedObject* object)
{
    if (object && object->DefinitionPtr())
        definition.AddSourceRestartIfDirty(*object->DefinitionPtr());
}

bool ConversionWelldefined(const XkNamedObject* object)
{
    return object && object->WelldefinedStructure();
}

// The position of a currency in the rates' first dimension; negative when
// the rates hold none.
int ConversionCurrencyIndex(const XkValue& rates, const char* code)
{
    const XkDimension& first = rates->Dimensions()->At(0);
    const QString text = QString::fromLatin1(code);
    if (first.IsSparse()) {
        XkValueElements key(1);
        key.Set(0, text);
        return rates->Dimensions()->OffsetSparseKeys(key);
    }
    return first.Type().Ordinal(text);
}

} // namespace

void XkFunction::Parameter::RParameter::ConvertCurrencyHelper(
    XkDefinition& definition, const char* from, const char* to, int& fromIndex, int& toIndex, int& steps)
{
    if (std::strcmp(from ? from : "", to ? to : "") == 0)
        return;
    XkModel& model = ConversionModel(definition, "ConvertCurrencyHelper");
    XkModelCurrencyServices* services = XkCurrencyServices(model);
    XkSymbolTable& table = model.SymbolTable();
    XkNamedObject* rateVariable = table.PredefinedVariable(c_ConversionExchangeRateId);
    const QString rateName = ConversionName(rateVariable, definition, "exchange rate");
    auto wizardAndRaise = [&](const char* message, const QString& argument) {
        if (services)
            services->TriggerCurrencyWizard();
        ConversionRaise(message, argument, Location);
    };

    PropertyBits |= FreshValue | ReadsModelData;
    if (const auto* variable = dynamic_cast<const XkNamedVariable*>(rateVariable))
        variable->VariableDefinition().RegisterValueSources(*this);
    ConversionAddSource(definition, rateVariable);
    if (!ConversionWelldefined(rateVariable) || !services)
        wizardAndRaise("Name %1 is not welldefined.", rateName);
    const XkValue rates = services->ExchangeRateValue();
    steps = 1;
    if (rates.IsNull())
        wizardAndRaise("Variable %1 must have one or two dimensions.", rateName);
    const int dimensionCount = rates->DimensionCount();
    if (dimensionCount == 2) {
        PropertyBits |= ReadsLevel;
        XkNamedObject* time = table.PredefinedVariable(c_ConversionTimeVariableId);
        ConversionAddSource(definition, time);
        if (!ConversionWelldefined(time))
            ConversionRaise("Name %1 is not welldefined.", ConversionName(time, definition, "time"), Location);
        XkNamedObject* horizonObject = table.PredefinedType(c_ConversionHorizonTypeId);
        const XkType* horizon = services->HorizonType();
        const QString horizonName = ConversionName(horizonObject, definition, "horizon");
        if (!ConversionWelldefined(horizonObject) || !horizon)
            ConversionRaise("Name %1 is not welldefined.", horizonName, Location);
        if (!horizon->Countable())
            ConversionRaise("Type %1 must be countable.", horizonName, Location);
        steps = horizon->Cardinality();
        if (!rates->Dimensions()->At(1).Type().HasSameElements(*horizon))
            wizardAndRaise("Second dimension of %1 must match horizon type.", rateName);
    } else if (dimensionCount != 1) {
        wizardAndRaise("Variable %1 must have one or two dimensions.", rateName);
    }
    if (rates->Dimensions()->At(0).Type().Family() != StringFamily)
        wizardAndRaise("First dimension of %1 must be a text dimension with international currency names.", rateName);
    fromIndex = ConversionCurrencyIndex(rates, from);
    toIndex = ConversionCurrencyIndex(rates, to);
    if (fromIndex < 0)
        wizardAndRaise("Unknown exchange rate for currency %1.", QString::fromLatin1(from));
    if (toIndex < 0)
        wizardAndRaise("Unknown exchange rate for currency %1.", QString::fromLatin1(to));
}

namespace {
// Appends the currency operation of a scalar or an array (owned result and
// element count follow for arrays).
void ConversionEmitCurrency(XkFunction::OpCodes& code, int from, int to, int steps, int power,
    XkFunction::OpCodes::OwnedObject* result, int32_t count)
{
    const bool series = steps >= 2;
    if (series) {
        from *= steps;
        to *= steps;
    }
    const bool order = power != 1;
    if (!result)
        code += order ? (series ? CurrConvertSeriesOrderOp : CurrConvertOrderOp)
                      : (series ? CurrConvertSeriesOp : CurrConvertOp);
    else
        code += order ? (series ? CurrConvertSeriesOrderArrayOp : CurrConvertOrderArrayOp)
                      : (series ? CurrConvertSeriesArrayOp : CurrConvertArrayOp);
    code += int32_t(from);
    code += int32_t(to);
    if (order)
        code += int32_t(power);
    if (result) {
        code += result;
        code += count;
    }
}
} // namespace

void XkFunction::Parameter::RParameter::ConvertCurrencyScalar(
    XkDefinition& definition, const char* from, const char* to, int power)
{
    int fromIndex = -1;
    int toIndex = -1;
    int steps = 1;
    ConvertCurrencyHelper(definition, from, to, fromIndex, toIndex, steps);
    if (fromIndex < 0)
        return;
    ConversionEmitCurrency(Code(), fromIndex, toIndex, steps, power, nullptr, 0);
}

void XkFunction::Parameter::RParameter::ConvertCurrencyScalar(
    XkDefinition& definition, const char* from, const char* to, int power, const XkType& target)
{
    ConvertCurrencyScalar(definition, from, to, power);
    ConstValue = target.CreateValue();
}

void XkFunction::Parameter::RParameter::ConvertCurrencyArray(
    XkDefinition& definition, const char* from, const char* to, int power, const XkType& target)
{
    int fromIndex = -1;
    int toIndex = -1;
    int steps = 1;
    ConvertCurrencyHelper(definition, from, to, fromIndex, toIndex, steps);
    if (fromIndex < 0)
        return;
    const XkValue& value = Value();
    const int32_t count = value->CompactElementCount();
    XkValue result = target.CreateValue(value->Dimensions());
    ConversionEmitCurrency(Code(), fromIndex, toIndex, steps, power, new OpCodes::OwnedValueObject(result), count);
    ConstValue = result;
}

void XkFunction::Parameter::RParameter::ConvertTime(XkDefinition& definition, int order)
{
    if (order == 0)
        return;
    XkModel& model = ConversionModel(definition, "ConvertTime");
    XkNamedObject* horizonObject = model.SymbolTable().PredefinedType(c_ConversionHorizonTypeId);
    ConversionAddSource(definition, horizonObject);
    const QString horizonName = ConversionName(horizonObject, definition, "horizon");
    XkModelCurrencyServices* services = XkCurrencyServices(model);
    const XkType* horizon = services ? services->HorizonType() : nullptr;
    if (!ConversionWelldefined(horizonObject) || !horizon)
        ConversionRaise("Name %1 is not welldefined.", horizonName, Location);
    const XkUnit unit = horizon->Unit();
    const bool dateBased = horizon->Family() == RealFamily
        && (ConversionIsPoint(unit, XkUnit::c_SecondId) || ConversionIsPoint(unit, XkUnit::c_MonthId));
    // The conversion has no place of its own in the text: the whole
    // definition is meant.
    if (!dateBased)
        ConversionRaise("Cannot convert between months and seconds unless %1 is date based.", horizonName,
            XkSourceLocation(definition.GetTokens().List()));
    PropertyBits |= FreshValue | ReadsModelData | ReadsLevel | ReadsContinuousLevel;
    OpCodes& code = Code();
    code += TimeConvertOrderOp;
    code += int32_t(order);
}

namespace {
// A new array of the target over the value's dimensions, each element the
// source element converted.
template <class Convert> XkValue ConversionConvertArray(const XkValue& value, const XkType& target, Convert convert)
{
    XkValue result = target.CreateValue(value->Dimensions());
    result.MakeUnshared();
    const int32_t n = value->CompactElementCount();
    const auto* source = static_cast<const double*>(value->AddressCompact());
    auto* elements = static_cast<double*>(result->AddressCompact());
    for (int32_t i = 0; i < n; ++i)
        elements[i] = source ? convert(source[i]) : XkReal::NativeEmpty;
    return result;
}

// Constant: the code becomes the literal array; else the operation with the
// result as its owned array and the element count.
void ConversionEmitArray(ConversionNode& node, const XkValue& result, XkFunction::Operation operation)
{
    XkFunction::OpCodes& code = node.Code();
    if (node.IsConstant()) {
        code.Clear();
        code += LiteralArrOp;
        code += new XkFunction::OpCodes::OwnedValueObject(result);
    } else {
        code += operation;
        code += new XkFunction::OpCodes::OwnedValueObject(result);
        code += int32_t(result->CompactElementCount());
    }
    node.Kind = ConversionNode::KindValue;
    node.ConstValue = result;
    node.PropertyBits |= ConversionNode::FreshValue;
}
} // namespace

void XkFunction::Parameter::RParameter::ConvertSecondToMonthArray(const XkType& target)
{
    ConversionEmitArray(*this, ConversionConvertArray(Value(), target, ConversionSecondToMonth), SecondToMonthArrayOp);
}

void XkFunction::Parameter::RParameter::ConvertMonthToSecondArray(const XkType& target)
{
    ConversionEmitArray(*this, ConversionConvertArray(Value(), target, ConversionMonthToSecond), MonthToSecondArrayOp);
}

void XkFunction::Parameter::RParameter::ConvertUnitlessToRealArray(const XkType& target)
{
    const XkUnit unit = target.Unit();
    const double scale = unit->Scale();
    const double offset = unit->Offset();
    const XkValue result = ConversionConvertArray(
        Value(), target, [scale, offset](double x) { return ConversionSum(ConversionEmptyProduct(x, scale), offset); });
    OpCodes& code = Code();
    if (IsConstant()) {
        code.Clear();
        code += LiteralArrOp;
        code += new OpCodes::OwnedValueObject(result);
    } else if (scale != 1.0 || offset != 0.0) {
        code += UnitlessToRealArrayOp;
        code += scale;
        code += offset;
        code += new OpCodes::OwnedValueObject(result);
        code += int32_t(result->CompactElementCount());
    }
    Kind = KindValue;
    ConstValue = result;
    PropertyBits |= FreshValue;
}
