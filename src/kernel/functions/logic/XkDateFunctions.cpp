// The calendar functions: argument checks, folding of constant calls and
// the run-time operations.
#include "kernel/functions/logic/XkDateFunctions.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunctionCall.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/compiler/XkLoadOps.h"
#include "kernel/functions/math/XkMathCompile.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/model/XkTimeTypes.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkTime.h"

#include <algorithm>
#include <atomic>

namespace {
// The unit of an argument, when it has a type.
bool DateFunctionsUnitOf(const XkFunction::Parameter& argument, XkUnit& unit)
{
    const XkType* type = argument->TypeEx();
    if (!type)
        return false;
    unit = type->Unit();
    return true;
}

// A point on the seconds or the months scale.
bool DateFunctionsIsPointInTime(const XkFunction::Parameter& argument, bool& months)
{
    XkUnit unit;
    if (!DateFunctionsUnitOf(argument, unit) || !unit->IsPoint() || !unit->GetFactors().CompatibleTime())
        return false;
    months = unit->GetFactors().Compatible(XkUnit::c_MonthId);
    return true;
}

// The compile-time value of a part; a part without one counts as empty.
XkInteger DateFunctionsIntegerPart(const XkFunction::Parameters& parameters, int index)
{
    if (index >= int(parameters.size()))
        return XkInteger(0);
    const XkValue& value = parameters[index]->ConstValue;
    return value.IsNull() ? XkInteger(XkInteger::Empty) : value->Integer();
}

XkFunction::Parameter DateFunctionsResult(const XkSourceLocation& location, const XkRealType& type, double value,
    const XkPtr<XkFunction::OpCodes>& code, const XkFunction::Parameters& parameters, bool constant)
{
    const XkValue result = type.CreateValue(XkReal(value));
    if (constant)
        return XkFunction::Parameter(location, result);
    XkFunction::Parameter runtime(location, result);
    uint32_t bits = 0;
    for (const XkFunction::Parameter& argument : parameters) {
        bits |= argument->PropertyBits;
        runtime->SourceChunks.unite(argument->SourceChunks);
    }
    runtime->PropertyBits = bits;
    runtime.SetCode(code);
    return runtime;
}

bool DateFunctionsAllConstant(const XkFunction::Parameters& parameters)
{
    for (const XkFunction::Parameter& argument : parameters) {
        if (!argument->IsConstant() || argument->ConstValue.IsNull())
            return false;
    }
    return true;
}
} // namespace

XkFunction::Parameter XkModFun::DateFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    const XkSymbolTable& table = Model()->SymbolTable();
    const int count = int(parameters.size());
    const bool constant = DateFunctionsAllConstant(parameters);
    XkPtr<OpCodes> code(new OpCodes);

    // date(t): the midnight of a point in time, on the seconds scale.
    bool months = false;
    if (count == 1 && DateFunctionsIsPointInTime(parameters[0], months)) {
        Parameter& point = parameters[0];
        point->VerifyScalarValue(true);
        const XkReal value = point->ConstValue.IsNull() ? XkReal(XkReal::NativeEmpty) : point->ConstValue->Real();
        const XkTime time = months ? XkTime(XkMonth(value)) : XkTime(double(value));
        *code += point->Code();
        *code += months ? DatePartMonthOp : DatePartSecondOp;
        return DateFunctionsResult(location, *table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime),
            time.DatePart().Value(), code, parameters, constant);
    }

    // The parts: year, month (an element of the month list), day, hour and
    // minute as integers, the second as a real.
    parameters[0]->HarmonizeAndVerifyIntegerScalar(definition);
    *code += parameters[0]->Code();
    XkEnumeration month(0);
    if (count >= 2) {
        Parameter& argument = parameters[1];
        argument->VerifyScalarValue(false);
        const XkNamedObject* monthList = table.PredefinedType(XkNamedType::MonthListId);
        const XkType* type = argument->TypeEx();
        if (!type || type->Family() != EnumerationFamily || !monthList || !monthList->ListTypePtr()) {
            const QString name = monthList ? table.Name(*monthList, *table.Locales().Current(),
                                     XkNameFormat::InputDefinitionFormat(), nullptr, nullptr)
                                           : QString();
            ThrowMonthExpected(argument->Location, name);
        }
        argument->VerifyCompatible(*monthList->ListTypePtr());
        month
            = argument->ConstValue.IsNull() ? XkEnumeration(XkEnumeration::Empty) : argument->ConstValue->Enumeration();
        *code += argument->Code();
    }
    for (int index = 2; index < count && index < 5; ++index) {
        parameters[index]->HarmonizeAndVerifyIntegerScalar(definition);
        *code += parameters[index]->Code();
    }
    XkReal second(0.0);
    if (count == 6) {
        parameters[5]->VerifyRealValue();
        AppendOperand(*code, parameters[5], true);
        second = parameters[5]->ConstValue.IsNull() ? XkReal(XkReal::NativeEmpty) : parameters[5]->ConstValue->Real();
    }
    const XkInteger year = DateFunctionsIntegerPart(parameters, 0);

    if (count <= 2) {
        *code += DateMonthOp;
        *code += int32_t(count);
        const XkRealType& type
            = *table.BuiltInTimeType(count == 1 ? XkBuiltInTimeTypes::YearTime : XkBuiltInTimeTypes::MonthTime);
        return DateFunctionsResult(location, type, XkMonth(year, month).Value(), code, parameters, constant);
    }
    *code += DateSecondOp;
    *code += int32_t(count);
    constexpr XkBuiltInTimeTypes::Kind c_TypeByCount[] = { XkBuiltInTimeTypes::DayTime, XkBuiltInTimeTypes::HourTime,
        XkBuiltInTimeTypes::MinuteTime, XkBuiltInTimeTypes::SecondTime };
    const XkTime time(year, month, DateFunctionsIntegerPart(parameters, 2), DateFunctionsIntegerPart(parameters, 3),
        DateFunctionsIntegerPart(parameters, 4), second);
    return DateFunctionsResult(
        location, *table.BuiltInTimeType(c_TypeByCount[count - 3]), time.Value(), code, parameters, constant);
}

// ---- Time parts -----------------------------------------------------------------------------

namespace {

// The scale a part function reads its argument on.
enum DateScale
{
    DateSecondScale,
    DateMonthScale,
    DateSpanScale,
};

// One row per part: the operations of the three scales (null where the part
// refuses the scale) and whether the result is an integer.
struct DatePartRow
{
    XkFunction::Operation si;
    XkFunction::Operation nonSI;
    XkFunction::Operation span;
};

const DatePartRow& DatePartRowOf(XkModFun::TimePartFunBase::Part part)
{
    static const DatePartRow rows[] = {
        { YearSIOp, YearNonSIOp, nullptr },
        { MonthSIOp, MonthNonSIOp, nullptr },
        { DaySIOp, DayNonSIOp, nullptr },
        { HourSIOp, HourNonSIOp, HourSpanOp },
        { MinuteSIOp, MinuteNonSIOp, MinuteSpanOp },
        { SecondSIOp, SecondNonSIOp, SecondSpanOp },
    };
    return rows[part];
}

// The part of a point in seconds or months or of a span, as the operation
// computes it: an integer code or a real.
double DatePartValue(XkModFun::TimePartFunBase::Part part, DateScale scale, double x)
{
    using Fun = XkModFun::TimePartFunBase;
    if (scale == DateSpanScale) {
        const XkTimeSpan span(x);
        switch (part) {
        case Fun::HourPart:
            return span.Hours();
        case Fun::MinutePart:
            return int(span.Minute());
        case Fun::SecondPart:
            return span.Second();
        default:
            XK_INVALID_CASE(QStringLiteral("Compile"));
        }
    }
    if (scale == DateMonthScale && part == Fun::YearPart)
        return int(XkMonth(x).Year());
    if (scale == DateMonthScale && part == Fun::MonthPart)
        return int(XkMonth(x).Month());
    const XkTime time = scale == DateMonthScale ? XkTime(XkMonth(x)) : XkTime(x);
    switch (part) {
    case Fun::YearPart:
        return int(time.Year());
    case Fun::MonthPart:
        return time.Month();
    case Fun::DayPart:
        return int(time.Day());
    case Fun::HourPart:
        return int(time.Hour());
    case Fun::MinutePart:
        return int(time.Minute());
    case Fun::SecondPart:
        return time.Second();
    }
    XK_INVALID_CASE(QStringLiteral("Compile"));
}

// The type of an element of one of the predefined lists.
const XkType& DateListType(const XkSymbolTable& table, int id)
{
    const XkNamedObject* list = table.PredefinedType(id);
    if (!list || !list->ListTypePtr())
        XK_INVALID_CASE(QStringLiteral("Compile"));
    return *list->ListTypePtr();
}

const XkNamedType& DateNamedList(const XkSymbolTable& table, int id)
{
    XkNamedObject* list = table.PredefinedType(id);
    if (!list)
        XK_INVALID_CASE(QStringLiteral("Compile"));
    return list->CastToType();
}

XkReal DateRealOf(const XkFunction::Parameters& parameters, int index)
{
    XkReal x;
    parameters.ValueAt(index, x);
    return x;
}

// An omitted integer or list element argument takes its default.
int DateCodeOf(const XkFunction::Parameters& parameters, int index, int omitted)
{
    if (index >= parameters.size())
        return omitted;
    const XkValue& value = parameters[index]->ConstValue;
    if (value.IsNull())
        return XkElementCode::Empty;
    return value->Type().Family() == EnumerationFamily ? int(value->Enumeration()) : int(value->Integer());
}

// The result over every argument: a constant or the arguments' code, the
// pushes of omitted arguments and the operation.
template <class Append>
XkFunction::Parameter DateGenerate(const XkSourceLocation& location, const XkValue& result,
    const XkFunction::Parameters& parameters, Append append)
{
    if (DateFunctionsAllConstant(parameters))
        return XkFunction::Parameter(location, result);
    XkPtr<XkFunction::OpCodes> code(new XkFunction::OpCodes);
    for (const XkFunction::Parameter& argument : parameters)
        *code += argument->Code();
    append(*code);
    XkFunction::Parameter runtime(location, result);
    uint32_t bits = 0;
    for (const XkFunction::Parameter& argument : parameters) {
        bits |= argument->PropertyBits;
        runtime->SourceChunks.unite(argument->SourceChunks);
    }
    runtime->PropertyBits = bits;
    runtime.SetCode(code);
    return runtime;
}

void DateAppendLiteral(XkFunction::OpCodes& code, XkFunction::Operation literal, int32_t element)
{
    code += literal;
    code += element;
}

} // namespace

XkFunction::Parameter XkModFun::TimePartFunBase::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    Parameter& argument = parameters[0];
    argument->VerifyScalarValue(true);
    const Part part = Which();
    const DatePartRow& row = DatePartRowOf(part);
    DateScale scale;
    if (XkMathCompile::ArithIsBaseUnit(argument, XkUnit::c_SecondId, true))
        scale = DateSecondScale;
    else if (XkMathCompile::ArithIsBaseUnit(argument, XkUnit::c_MonthId, true))
        scale = DateMonthScale;
    else if (row.span && XkMathCompile::ArithIsBaseUnit(argument, XkUnit::c_SecondId, false))
        scale = DateSpanScale;
    else if (row.span)
        ThrowTimeExpected(argument->Location);
    else
        ThrowPointInTimeExpected(argument->Location);

    const XkSymbolTable& table = Model()->SymbolTable();
    const double value = DatePartValue(part, scale, double(DateRealOf(parameters, 0)));
    XkValue result;
    const bool real = part == SecondPart || (part == HourPart && scale == DateSpanScale);
    if (part == MonthPart) {
        result = DateListType(table, XkNamedType::MonthListId).CreateValue();
        result.MakeUnshared();
        *result = XkEnumeration(int(value));
    } else if (real) {
        result = XkRealType::NativeBase()->CreateValue(XkReal(value));
    } else {
        result = XkIntegerType::NativeBase()->CreateValue(XkInteger(int(value)));
    }
    const XkFunction::Operation operation
        = scale == DateSecondScale ? row.si : scale == DateMonthScale ? row.nonSI : row.span;
    return DateGenerate(location, result, parameters, [operation](OpCodes& code) { code += operation; });
}

// ---- time -------------------------------------------------------------------------------------

XkFunction::Parameter XkModFun::TimeFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const XkSymbolTable& table = Model()->SymbolTable();
    const XkRealType& spanType = *table.BuiltInTimeType(XkBuiltInTimeTypes::SecondSpan);
    const int count = int(parameters.size());
    const bool constant = DateFunctionsAllConstant(parameters);
    XkPtr<OpCodes> code(new OpCodes);

    // time(t): the time of day of a point in time.
    bool months = false;
    if (count == 1 && DateFunctionsIsPointInTime(parameters[0], months)) {
        Parameter& point = parameters[0];
        point->VerifyScalarValue(true);
        const double value = double(DateRealOf(parameters, 0));
        const XkTime time = months ? XkTime(XkMonth(value)) : XkTime(value);
        *code += point->Code();
        *code += months ? DayFracMonthOp : DayFracSecondOp;
        return DateFunctionsResult(location, spanType, time.DayFraction().Value(), code, parameters, constant);
    }

    // Hours and minutes as integers, seconds as a real.
    for (int index = 0; index < count && index < 2; ++index) {
        parameters[index]->HarmonizeAndVerifyIntegerScalar(definition);
        *code += parameters[index]->Code();
    }
    XkReal seconds(0.0);
    if (count == 3) {
        parameters[2]->VerifyRealValue();
        AppendOperand(*code, parameters[2], true);
        seconds = DateRealOf(parameters, 2);
    }
    *code += TimeOp;
    *code += int32_t(count);
    const XkTimeSpan span(DateFunctionsIntegerPart(parameters, 0), DateFunctionsIntegerPart(parameters, 1), seconds);
    return DateFunctionsResult(location, spanType, span.Value(), code, parameters, constant);
}

// ---- now and today ------------------------------------------------------------------------

namespace XkDateClock {
namespace {
std::atomic<Source> c_Source { nullptr };
} // namespace

void Install(Source source)
{
    c_Source.store(source, std::memory_order_release);
}

QDateTime Now()
{
    const Source source = c_Source.load(std::memory_order_acquire);
    return source ? source() : QDateTime::currentDateTime();
}
} // namespace XkDateClock

namespace {
XkTime DateClockReading(bool withTimeOfDay)
{
    const QDateTime now = XkDateClock::Now();
    return withTimeOfDay ? XkTime(now.date(), now.time()) : XkTime(now.date());
}
} // namespace

XkFunction::Parameter XkModFun::ClockFunBase::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters&, unsigned) const
{
    m_pLastCompiledFunction = this;
    const XkRealType& type = *Model()->SymbolTable().BuiltInTimeType(XkBuiltInTimeTypes::SecondTime);
    // The reading at compile time is only the template: the clock is read
    // again whenever the code runs, and nothing that uses it folds.
    Parameter result(location, type.CreateValue(XkReal(DateClockReading(WithTimeOfDay()).Value())));
    XkPtr<OpCodes> code(new OpCodes);
    *code += WithTimeOfDay() ? NowOp : TodayOp;
    result.SetCode(code);
    result->PropertyBits = Parameter::RParameter::Volatile;
    return result;
}

// ---- Spreadsheet date functions ----------------------------------------------------------

namespace {
// days360 and year fraction: two points in time on the seconds scale and an
// element of the basis list (omitted: "US 360", pushed as the literal
// given). Returns the basis code.
int DateVerifyBasisCall(const XkSymbolTable& table, XkDefinition& definition, XkFunction::Parameters& parameters)
{
    parameters[0]->VerifyPointInTime();
    parameters[1]->VerifyPointInTime();
    if (parameters.size() > 2)
        parameters[2]->HarmoinizeAndVerifyElementScalar(DateNamedList(table, XkNamedType::BasisListId), definition);
    return DateCodeOf(parameters, 2, 0);
}

XkFunction::Parameter DateBasisResult(const XkSourceLocation& location, const XkValue& result,
    const XkFunction::Parameters& parameters, XkFunction::Operation omittedLiteral, XkFunction::Operation operation)
{
    const bool omitted = parameters.size() == 2;
    return DateGenerate(location, result, parameters, [=](XkFunction::OpCodes& code) {
        if (omitted)
            DateAppendLiteral(code, omittedLiteral, 0);
        code += operation;
    });
}
} // namespace

XkFunction::Parameter XkModFun::Days360Fun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int basis = DateVerifyBasisCall(Model()->SymbolTable(), definition, parameters);
    const XkInteger days = XkTime::Days360(
        XkTime(DateRealOf(parameters, 0)), XkTime(DateRealOf(parameters, 1)), XkEnumeration(basis));
    return DateBasisResult(location, XkIntegerType::NativeBase()->CreateValue(days), parameters,
        LiteralValOp<XkEnumeration>, Days360Op);
}

XkFunction::Parameter XkModFun::YearfracFun::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    const int basis = DateVerifyBasisCall(Model()->SymbolTable(), definition, parameters);
    const XkReal fraction = XkTime::YearFrac(
        XkTime(DateRealOf(parameters, 0)), XkTime(DateRealOf(parameters, 1)), XkEnumeration(basis));
    return DateBasisResult(
        location, XkRealType::NativeBase()->CreateValue(fraction), parameters, LiteralValOp<XkInteger>, YearfracOp);
}

XkFunction::Parameter XkModFun::EDateFunBase::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters[0]->VerifyPointInTime();
    if (parameters.size() > 1)
        parameters[1]->HarmonizeAndVerifyIntegerScalar(definition);
    const XkTime from(DateRealOf(parameters, 0));
    const XkInteger months(DateCodeOf(parameters, 1, 0));
    const XkTime moved = EndOfMonth() ? from.EOMonth(months) : from.EDate(months);
    const XkType& type = parameters[0]->ConstValue->Type();
    const bool omitted = parameters.size() == 1;
    const bool end = EndOfMonth();
    return DateGenerate(location, type.CreateValueFromReal(XkReal(moved.Value())), parameters,
        [omitted, end](OpCodes& code) {
            if (omitted)
                DateAppendLiteral(code, LiteralValOp<XkInteger>, 0);
            code += end ? EOMonthOp : EDateOp;
        });
}

XkFunction::Parameter XkModFun::WeekdayFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters[0]->VerifyPointInTime();
    XkValue result = DateListType(Model()->SymbolTable(), XkNamedType::DayListId).CreateValue();
    result.MakeUnshared();
    *result = XkTime(DateRealOf(parameters, 0)).Weekday();
    return DateGenerate(location, result, parameters, [](OpCodes& code) { code += WeekdayOp; });
}

XkFunction::Parameter XkModFun::WeeknumFun::Compile(
    ExpressionDimensions&, XkDefinition&, const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters[0]->VerifyPointInTime();
    if (parameters.size() > 1) {
        parameters[1]->VerifyScalarValue(true);
        parameters[1]->VerifyCompatible(DateListType(Model()->SymbolTable(), XkNamedType::DayListId));
    }
    const XkInteger week
        = XkTime(DateRealOf(parameters, 0)).Weeknum(XkEnumeration(DateCodeOf(parameters, 1, XkElementCode::Empty)));
    const bool omitted = parameters.size() == 1;
    return DateGenerate(location, XkIntegerType::NativeBase()->CreateValue(week), parameters, [omitted](OpCodes& code) {
        if (omitted)
            DateAppendLiteral(code, LiteralValOp<XkEnumeration>, XkElementCode::Empty);
        code += WeeknumOp;
    });
}

XkFunction::Parameter XkModFun::WorkdayFunBase::CompileFromNode(
    ExpressionDimensions& dims, XkDefinition& definition, const XkSourceLocation& location, Parameters& parameters)
{
    parameters[0].CompileScalar(dims, definition, true);
    parameters[1].CompileScalar(dims, definition, true);
    if (parameters.size() > 2)
        parameters[2].CompileArray(dims, definition, true);
    return Compile(dims, definition, location, parameters, 0);
}

XkFunction::Parameter XkModFun::WorkdayFunBase::Compile(ExpressionDimensions&, XkDefinition& definition,
    const XkSourceLocation& location, Parameters& parameters, unsigned) const
{
    m_pLastCompiledFunction = this;
    parameters[0]->VerifyPointInTime();
    if (CountsDays())
        parameters[1]->HarmonizeAndVerifyIntegerScalar(definition);
    else
        parameters[1]->VerifyPointInTime();
    int32_t count = 0;
    const XkTime* holidays = nullptr;
    if (parameters.size() > 2) {
        parameters[2]->VerifyPointInTimeVector();
        const XkValue& value = parameters[2]->ConstValue;
        count = value->CompactElementCount();
        holidays = static_cast<const XkTime*>(value->AddressCompact());
    }
    const XkTime from(DateRealOf(parameters, 0));
    XkValue result;
    if (CountsDays()) {
        const XkTime day = from.Workday(XkInteger(DateCodeOf(parameters, 1, 0)), holidays, count);
        result = parameters[0]->ConstValue->Type().CreateValueFromReal(XkReal(day.Value()));
    } else {
        const XkInteger days = XkTime::NetWorkdays(from, XkTime(DateRealOf(parameters, 1)), holidays, count);
        result = XkIntegerType::NativeBase()->CreateValue(days);
    }
    const bool omitted = parameters.size() == 2;
    const XkFunction::Operation operation = CountsDays() ? WorkdayOp : NetWorkdaysOp;
    return DateGenerate(location, result, parameters, [omitted, operation, count](OpCodes& code) {
        if (omitted) {
            code += ArrayByRefOp<XkReal>;
            code.AddPointer(nullptr);
        }
        code += operation;
        code += count;
    });
}

// ---- Typed operations ------------------------------------------------------------------------

namespace {

template <XkModFun::TimePartFunBase::Part P, DateScale S> int32_t DatePartOp(XkFunction::RuntimeContext& context)
{
    const double value = DatePartValue(P, S, context.realStack.Pop());
    const bool real = P == XkModFun::TimePartFunBase::SecondPart
        || (P == XkModFun::TimePartFunBase::HourPart && S == DateSpanScale);
    if (real)
        context.realStack.Push(value);
    else
        context.integerStack.Push(int(value));
    return 8;
}

using DatePart = XkModFun::TimePartFunBase;

// The element storage of the holidays (reals, which the one double of an
// XkTime overlays) that the code pushed before; null without holidays.
const XkTime* DatePopHolidays(XkFunction::RuntimeContext& context)
{
    const auto* elements = reinterpret_cast<const double*>(context.pointerStack.Pop());
    return static_cast<const XkTime*>(static_cast<const void*>(elements));
}

} // namespace

int32_t YearSIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::YearPart, DateSecondScale>(context);
}

int32_t YearNonSIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::YearPart, DateMonthScale>(context);
}

int32_t MonthSIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::MonthPart, DateSecondScale>(context);
}

int32_t MonthNonSIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::MonthPart, DateMonthScale>(context);
}

int32_t DaySIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::DayPart, DateSecondScale>(context);
}

int32_t DayNonSIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::DayPart, DateMonthScale>(context);
}

int32_t HourSIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::HourPart, DateSecondScale>(context);
}

int32_t HourNonSIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::HourPart, DateMonthScale>(context);
}

int32_t HourSpanOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::HourPart, DateSpanScale>(context);
}

int32_t MinuteSIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::MinutePart, DateSecondScale>(context);
}

int32_t MinuteNonSIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::MinutePart, DateMonthScale>(context);
}

int32_t MinuteSpanOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::MinutePart, DateSpanScale>(context);
}

int32_t SecondSIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::SecondPart, DateSecondScale>(context);
}

int32_t SecondNonSIOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::SecondPart, DateMonthScale>(context);
}

int32_t SecondSpanOp(XkFunction::RuntimeContext& context)
{
    return DatePartOp<DatePart::SecondPart, DateSpanScale>(context);
}

int32_t NowOp(XkFunction::RuntimeContext& context)
{
    context.realStack.Push(DateClockReading(true).Value());
    return 8;
}

int32_t TodayOp(XkFunction::RuntimeContext& context)
{
    context.realStack.Push(DateClockReading(false).Value());
    return 8;
}

int32_t TimeOp(XkFunction::RuntimeContext& context)
{
    const int count = context.Operand<int32_t>(8);
    const XkReal seconds = count >= 3 ? XkReal(context.realStack.Pop()) : XkReal(0.0);
    const int minutes = count >= 2 ? context.integerStack.Pop() : 0;
    const int hours = context.integerStack.Pop();
    context.realStack.Push(XkTimeSpan(XkInteger(hours), XkInteger(minutes), seconds).Value());
    return 12;
}

int32_t DayFracSecondOp(XkFunction::RuntimeContext& context)
{
    double& top = context.realStack.Top();
    top = XkTime(top).DayFraction().Value();
    return 8;
}

int32_t DayFracMonthOp(XkFunction::RuntimeContext& context)
{
    double& top = context.realStack.Top();
    top = XkTime(XkMonth(top)).DayFraction().Value();
    return 8;
}

int32_t Days360Op(XkFunction::RuntimeContext& context)
{
    const XkEnumeration basis(context.integerStack.Pop());
    const XkTime to(context.realStack.Pop());
    const XkTime from(context.realStack.Pop());
    context.integerStack.Push(int(XkTime::Days360(from, to, basis)));
    return 8;
}

int32_t YearfracOp(XkFunction::RuntimeContext& context)
{
    const XkEnumeration basis(context.integerStack.Pop());
    const XkTime to(context.realStack.Pop());
    const XkTime from(context.realStack.Pop());
    context.realStack.Push(double(XkTime::YearFrac(from, to, basis)));
    return 8;
}

int32_t EDateOp(XkFunction::RuntimeContext& context)
{
    const XkInteger months(context.integerStack.Pop());
    double& top = context.realStack.Top();
    top = XkTime(top).EDate(months).Value();
    return 8;
}

int32_t EOMonthOp(XkFunction::RuntimeContext& context)
{
    const XkInteger months(context.integerStack.Pop());
    double& top = context.realStack.Top();
    top = XkTime(top).EOMonth(months).Value();
    return 8;
}

int32_t WeekdayOp(XkFunction::RuntimeContext& context)
{
    context.integerStack.Push(int(XkTime(context.realStack.Pop()).Weekday()));
    return 8;
}

int32_t WeeknumOp(XkFunction::RuntimeContext& context)
{
    const XkEnumeration first(context.integerStack.Pop());
    context.integerStack.Push(int(XkTime(context.realStack.Pop()).Weeknum(first)));
    return 8;
}

int32_t WorkdayOp(XkFunction::RuntimeContext& context)
{
    const XkTime* holidays = DatePopHolidays(context);
    const XkInteger days(context.integerStack.Pop());
    double& top = context.realStack.Top();
    const int count = holidays ? context.Operand<int32_t>(8) : 0;
    top = XkTime(top).Workday(days, holidays, count).Value();
    return 12;
}

int32_t NetWorkdaysOp(XkFunction::RuntimeContext& context)
{
    const XkTime* holidays = DatePopHolidays(context);
    const XkTime to(context.realStack.Pop());
    const XkTime from(context.realStack.Pop());
    const int count = holidays ? context.Operand<int32_t>(8) : 0;
    context.integerStack.Push(int(XkTime::NetWorkdays(from, to, holidays, count)));
    return 12;
}

int32_t DateSecondOp(XkFunction::RuntimeContext& context)
{
    const int count = context.Operand<int32_t>(8);
    const XkReal second = count >= 6 ? XkReal(context.realStack.Pop()) : XkReal(0.0);
    int parts[5] = { 0, 0, 0, 0, 0 }; // year, month, day, hour, minute
    for (int index = std::min(count, 5) - 1; index >= 0; --index)
        parts[index] = context.integerStack.Pop();
    const XkTime time { XkInteger(parts[0]), XkEnumeration(parts[1]), XkInteger(parts[2]), XkInteger(parts[3]),
        XkInteger(parts[4]), second };
    context.realStack.Push(time.Value());
    return 12;
}

int32_t DateMonthOp(XkFunction::RuntimeContext& context)
{
    const int count = context.Operand<int32_t>(8);
    const int month = count >= 2 ? context.integerStack.Pop() : 0;
    const int year = context.integerStack.Pop();
    context.realStack.Push(XkMonth(XkInteger(year), XkEnumeration(month)).Value());
    return 12;
}

int32_t DatePartSecondOp(XkFunction::RuntimeContext& context)
{
    double& top = context.realStack.Top();
    top = XkTime(top).DatePart().Value();
    return 8;
}

int32_t DatePartMonthOp(XkFunction::RuntimeContext& context)
{
    double& top = context.realStack.Top();
    top = XkTime(XkMonth(top)).DatePart().Value();
    return 8;
}
