// The calendar functions: the point in time date's parts give, on which
// scale and in which type, the parts of points and spans, times of day, the
// clock, the spreadsheet date functions folded and computed alike, the
// refusals, and the run-time operations.
#include "kernel/functions/logic/XkDateFunctions.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkExpressionDimensions.h"
#include "kernel/compiler/XkLoadOps.h"
#include "kernel/functions/logic/XkDocumentFunctionsTestSupport.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/language/XkDefinitionTestSupport.h"
#include "kernel/model/XkTimeTypes.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkTime.h"

#include <QDate>
#include <QTime>
#include <cstring>

namespace {
class XkDateFunctionsTest : public XkDocumentFunctionsTest
{
protected:
    ~XkDateFunctionsTest() override
    {
        XkDateClock::Install(nullptr);
    }

    // The element a text gives, as a double: folded, or computed by its
    // code (integers and list elements as their codes).
    double Value(const char* text, bool constant)
    {
        XkFunction::Parameter node;
        try {
            node = Compile(QString::fromUtf8(text));
        } catch (const XkException& error) {
            ADD_FAILURE() << text << ": " << error.Message().toStdString();
            return -1;
        }
        EXPECT_EQ(node->IsConstant(), constant) << text;
        const int family = node->TypeEx()->Family();
        if (node->IsConstant()) {
            if (family == RealFamily)
                return double(node->Value()->Real());
            return family == EnumerationFamily ? int(node->Value()->Enumeration()) : int(node->Value()->Integer());
        }
        XkFunction::RuntimeContext context(*model);
        XkFunction::OpCodes code = node->Code();
        code.End();
        context.Execute(nullptr, nullptr, code);
        return family == RealFamily ? context.realStack.Pop() : double(context.integerStack.Pop());
    }

    QString Error(const QString& text)
    {
        try {
            Compile(text);
        } catch (const XkCompilerException& error) {
            return error.Message();
        }
        return QString();
    }
    // Runs code that leaves one real.
    double Run(XkFunction::OpCodes& code)
    {
        XkFunction::RuntimeContext context(*model);
        code.End();
        context.Execute(nullptr, nullptr, code);
        return context.realStack.Pop();
    }

};

QDateTime c_DateTestNow;
QDateTime DateTestClock()
{
    return c_DateTestNow;
}

TEST_F(XkDateFunctionsTest, PartsGiveAPointInTimeTypedByTheFinestPart)
{
    const XkSymbolTable& table = Table();
    const double seconds2024 = XkTime(QDate(2024, 3, 5)).Value();
    const struct
    {
        const char* text;
        double value;
        const XkRealType* type;
    } cases[] = {
        { "date(2024)", XkMonth(XkInteger(2024), XkEnumeration(0)).Value(), table.YearTimeType() },
        { "date(2024, 'month list'.March)", XkMonth(XkInteger(2024), XkEnumeration(2)).Value(),
            table.BuiltInTimeType(XkBuiltInTimeTypes::MonthTime) },
        { "date(2024, 'month list'.March, 5)", seconds2024, table.DayTimeType() },
        { "date(2024, 'month list'.March, 5, 6)", seconds2024 + 6 * 3600, table.HourTimeType() },
        { "date(2024, 'month list'.March, 5, 6, 7)", seconds2024 + 6 * 3600 + 7 * 60, table.MinuteTimeType() },
        { "date(2024, 'month list'.March, 5, 6, 7, 8.5)", seconds2024 + 6 * 3600 + 7 * 60 + 8.5,
            table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime) },
        // The midnight of a point, on the seconds scale, from either scale.
        { "date(date(2024, 'month list'.March, 5, 6, 7))", seconds2024,
            table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime) },
        { "date(date(2000, 'month list'.February))", XkTime(QDate(2000, 2, 1)).Value(),
            table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const XkFunction::Parameter result = Compile(QString::fromUtf8(c.text));
        ASSERT_TRUE(result->IsConstant());
        ASSERT_FALSE(result->ConstValue.IsNull());
        EXPECT_DOUBLE_EQ(double(result->ConstValue->Real()), c.value);
        EXPECT_EQ(&result->ConstValue->Type(), c.type);
    }
}

TEST_F(XkDateFunctionsTest, AMonthMustBeAnElementOfTheMonthList)
{
    EXPECT_EQ(Error(QStringLiteral("date(2024, 3, 5)")), QStringLiteral("Month name of 'month list' expected."));
    EXPECT_EQ(Error(QStringLiteral("date(2024, 'day list'.Monday)")), QStringLiteral("Type or unit mismatch."));
    EXPECT_EQ(
        Error(QStringLiteral("date(2024, 'month list'.May, 5, 6, 7, 8, 9)")), QStringLiteral("Too many parameters."));
}

TEST_F(XkDateFunctionsTest, OperationsComputeFromTheStack)
{
    // date(2024, March, 5, 6): three integers after the year.
    XkFunction::OpCodes code;
    for (int part : { 2024, 2, 5, 6 }) {
        code += LiteralValOp<XkInteger>;
        code += int32_t(part);
    }
    code += DateSecondOp;
    code += int32_t(4);
    EXPECT_DOUBLE_EQ(Run(code), XkTime(QDate(2024, 3, 5), QTime(6, 0)).Value());

    XkFunction::OpCodes months;
    months += LiteralValOp<XkInteger>;
    months += int32_t(2001);
    months += DateMonthOp;
    months += int32_t(1);
    EXPECT_DOUBLE_EQ(Run(months), 12.0);

    XkFunction::OpCodes midnight;
    midnight += LiteralValOp<XkReal>;
    midnight += XkTime(QDate(2024, 3, 5), QTime(18, 30)).Value();
    midnight += DatePartSecondOp;
    EXPECT_DOUBLE_EQ(Run(midnight), XkTime(QDate(2024, 3, 5)).Value());

    XkFunction::OpCodes empty;
    empty += LiteralValOp<XkReal>;
    empty += XkReal::NativeEmpty;
    empty += DatePartMonthOp;
    EXPECT_TRUE(XkReal::IsEmptyCoded(Run(empty)));
}

TEST_F(XkDateFunctionsTest, PartsOfPointsOnBothScalesAndOfSpans)
{
    const XkSymbolTable& table = Table();
    Variable(QStringLiteral("t"),
        table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime)
            ->CreateValue(XkReal(XkTime(QDate(2024, 3, 5), QTime(6, 7, 8)).Value())));
    Variable(QStringLiteral("m"), table.BuiltInTimeType(XkBuiltInTimeTypes::MonthTime)->CreateValue(XkReal(290.5)));
    Variable(QStringLiteral("span"), table.BuiltInTimeType(XkBuiltInTimeTypes::SecondSpan)->CreateValue(XkReal(5400)));
    Variable(QStringLiteral("plain"), XkRealType::NativeBase()->CreateValue(XkReal(3)));
    const struct
    {
        const char* folded;
        const char* computed;
        double expected;
    } cases[] = {
        { "year(date(2024, 'month list'.March, 5))", "year(t)", 2024 },
        { "month(date(2024, 'month list'.March, 5))", "month(t)", 2 },
        // date(2024) lies on the months scale; day reads it in seconds.
        { "day(date(2024))", "day(t)", 1 },
        { "hour(date(2024, 'month list'.March, 5, 6))", "hour(t)", 6 },
        { "minute(date(2024, 'month list'.March, 5, 6, 7))", "minute(t)", 7 },
        { "second(date(2024, 'month list'.March, 5, 6, 7, 8))", "second(t)", 8 },
        { "year(date(2024, 'month list'.March))", "year(m)", 2024 },
        { "month(date(2024, 'month list'.March))", "month(m)", 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folded);
        EXPECT_EQ(Value(c.folded, true), c.expected);
    }
    EXPECT_EQ(Value("day(t)", false), 5);
    EXPECT_EQ(Value("year(m)", false), 2024);
    EXPECT_EQ(Value("month(m)", false), 2);
    EXPECT_EQ(Value("day(m)", false), 16);
    EXPECT_EQ(Value("second(t)", false), 8);
    // A span of 90 minutes: hours as a real, minutes as an integer.
    EXPECT_EQ(Value("hour(span)", false), double(XkTimeSpan(5400).Hours()));
    EXPECT_EQ(Value("minute(span)", false), 30);
    EXPECT_EQ(Compile(QStringLiteral("month(t)"))->TypeEx()->Family(), EnumerationFamily);

    EXPECT_EQ(Error(QStringLiteral("hour(plain)")), QStringLiteral("Time expected."));
    EXPECT_EQ(Error(QStringLiteral("year(span)")), QStringLiteral("Point in time expected."));
}

TEST_F(XkDateFunctionsTest, TimesOfDayAndSpans)
{
    const XkSymbolTable& table = Table();
    Variable(QStringLiteral("two"), XkIntegerType::NativeBase()->CreateValue(XkInteger(2)));
    Variable(QStringLiteral("t"),
        table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime)
            ->CreateValue(XkReal(XkTime(QDate(2024, 3, 5), QTime(6, 30)).Value())));
    EXPECT_EQ(Value("time(2, 30)", true), 9000);
    EXPECT_EQ(Value("time(2, 30, 0)", true), 9000);
    EXPECT_EQ(Value("time(2)", true), 7200);
    EXPECT_EQ(Value("time(two, 30)", false), 9000);
    EXPECT_EQ(Value("time(two, 30, 0.5)", false), 9000.5);
    EXPECT_EQ(Value("time(t)", false), 6.5 * 3600);
    EXPECT_EQ(Value("date(t)", false), XkTime(QDate(2024, 3, 5)).Value());
    EXPECT_EQ(&Compile(QStringLiteral("time(two)"))->TypeEx()->Unit()->GetFactors(),
        &table.BuiltInTimeType(XkBuiltInTimeTypes::SecondSpan)->Unit()->GetFactors());
}

TEST_F(XkDateFunctionsTest, TheClockIsReadWheneverTheCodeRuns)
{
    c_DateTestNow = QDateTime(QDate(2026, 12, 18), QTime(1, 2, 3));
    XkDateClock::Install(DateTestClock);
    const XkFunction::Parameter now = Compile(QStringLiteral("now()"));
    EXPECT_FALSE(now->IsConstant());
    EXPECT_TRUE(now->PropertyBits & XkFunction::Parameter::RParameter::Volatile);
    EXPECT_EQ(Value("now()", false), XkTime(c_DateTestNow.date(), c_DateTestNow.time()).Value());
    EXPECT_EQ(Value("today()", false), XkTime(c_DateTestNow.date()).Value());
    c_DateTestNow = c_DateTestNow.addSecs(90);
    EXPECT_EQ(Value("now()", false), XkTime(c_DateTestNow.date(), c_DateTestNow.time()).Value());
    // Whatever uses the clock is computed at run time as well.
    EXPECT_FALSE(Compile(QStringLiteral("year(now())"))->IsConstant());
}

TEST_F(XkDateFunctionsTest, SpreadsheetDateFunctions)
{
    const XkSymbolTable& table = Table();
    const XkRealType& seconds = *table.BuiltInTimeType(XkBuiltInTimeTypes::SecondTime);
    Variable(QStringLiteral("jan1"), seconds.CreateValue(XkReal(XkTime(QDate(2000, 1, 1)).Value())));
    Variable(QStringLiteral("t"), seconds.CreateValue(XkReal(XkTime(QDate(2024, 2, 10), QTime(15, 0)).Value())));
    Variable(QStringLiteral("y2021"), seconds.CreateValue(XkReal(XkTime(QDate(2021, 1, 1)).Value())));
    Variable(QStringLiteral("fri"), seconds.CreateValue(XkReal(XkTime(QDate(2024, 3, 1)).Value())));
    const double midnight = XkTime(QDate(2024, 2, 10)).Value();
    const struct
    {
        const char* computed;
        const char* folded;
        double expected;
    } cases[] = {
        { "weekday(jan1)", "weekday(date(2000, 'month list'.January, 1))", 5 },
        { "weekday jan1", nullptr, 5 },
        { "weeknum(y2021)", "weeknum(date(2021, 'month list'.January, 1))", 53 },
        { "edate(t)", nullptr, midnight },
        { "edate(t, 1)", nullptr, XkTime(QDate(2024, 3, 10)).Value() },
        { "eomonth(t)", nullptr, XkTime(QDate(2024, 2, 29)).Value() },
        { "days360(jan1, t)", nullptr, double(int(XkTime::Days360(XkTime(0.0), XkTime(midnight + 15 * 3600), XkEnumeration(0)))) },
        { "days360(t, jan1)", nullptr, -double(int(XkTime::Days360(XkTime(0.0), XkTime(midnight + 15 * 3600), XkEnumeration(0)))) },
        { "workday(fri, 1)", nullptr, XkTime(QDate(2024, 3, 4)).Value() },
        { "'net workdays'(fri, date(2024, 'month list'.March, 8))", nullptr, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.computed);
        EXPECT_EQ(Value(c.computed, false), c.expected);
        if (c.folded) {
            EXPECT_EQ(Value(c.folded, true), c.expected);
        }
    }
    EXPECT_LT(Value("'year fraction'(t, jan1)", false), 0);
    EXPECT_NEAR(Value("yearfrac(date(2000, 'month list'.January, 1), date(2001, 'month list'.January, 1))", true), 1, 1e-12);

    EXPECT_EQ(Error(QStringLiteral("weekday(date(2024))")), QStringLiteral("Point in time expected."));
    EXPECT_EQ(Error(QStringLiteral("days360(jan1, t, 3)")), QStringLiteral("Value from 'basis list' expected."));
    EXPECT_EQ(Error(QStringLiteral("weeknum(t, 'month list'.May)")), QStringLiteral("Type or unit mismatch."));
}

TEST_F(XkDateFunctionsTest, WorkdayWithoutHolidaysPushesANullArray)
{
    const XkRealType& seconds = *Table().BuiltInTimeType(XkBuiltInTimeTypes::SecondTime);
    Variable(QStringLiteral("fri"), seconds.CreateValue(XkReal(XkTime(QDate(2024, 3, 1)).Value())));
    const XkFunction::Parameter node = Compile(QStringLiteral("workday(fri, 1)"));
    const XkFunction::OpCodes& code = node->Code();
    // ... ArrayByRefOp<XkReal> [null] WorkdayOp [0]
    ASSERT_GE(code.Size(), 28);
    const char* tail = code.Data() + code.Size() - 28;
    XkFunction::Operation operation = nullptr;
    std::memcpy(&operation, tail, 8);
    EXPECT_EQ(operation, &ArrayByRefOp<XkReal>);
    const void* holidays = &operation;
    std::memcpy(&holidays, tail + 8, 8);
    EXPECT_EQ(holidays, nullptr);
    std::memcpy(&operation, tail + 16, 8);
    EXPECT_EQ(operation, &WorkdayOp);
    int32_t count = -1;
    std::memcpy(&count, tail + 24, 4);
    EXPECT_EQ(count, 0);
}
} // namespace

namespace {
TEST_F(XkDateFunctionsTest, TheDefaultHorizonCompilesItsDates)
{
    // "date(Y) to date(Y+1) step 1 month": thirteen months, no error.
    XkNamedObject* horizon = Table().PredefinedType(XkNamedType::HorizonId);
    ASSERT_NE(horizon, nullptr);
    EXPECT_EQ(model->ErrorInfo().FirstErrorMessage(horizon, {}, true), QString());
    ASSERT_NE(horizon->ListTypePtr(), nullptr);
    EXPECT_EQ(horizon->ListTypePtr()->Cardinality(), 13);
}
} // namespace
