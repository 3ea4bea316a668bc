// Tests of XkExcelValueFormat: parsing format codes, writing values under them and reading values back.
#include "kernel/units/XkExcelValueFormat.h"

#include "XkFakeLocaleModel.h"
#include "XkUnitTestUnits.h"
#include "foundation/XkSimpleType.h"
#include "kernel/units/XkTime.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString c_DateUnit = QStringLiteral("@_en_day");

XkExcelValueFormat Parsed(const QString& code, bool quarterCodes = false)
{
    return XkExcelValueFormat(code, quarterCodes, QStringLiteral("EUR"), c_DateUnit);
}

// The pattern as item names and quoted literal characters.
QStringList Items(const XkExcelValueFormat& format)
{
    QStringList items;
    for (QChar c : format.Pattern()) {
        switch (c.unicode()) {
        case XkExcelValueFormat::DayItem:
            items << QStringLiteral("day");
            break;
        case XkExcelValueFormat::HourItem:
            items << QStringLiteral("hour");
            break;
        case XkExcelValueFormat::MonthItem:
            items << QStringLiteral("month");
            break;
        case XkExcelValueFormat::MinuteItem:
            items << QStringLiteral("minute");
            break;
        case XkExcelValueFormat::NumberItem:
            items << QStringLiteral("number");
            break;
        case XkExcelValueFormat::QuarterItem:
            items << QStringLiteral("quarter");
            break;
        case XkExcelValueFormat::SecondItem:
            items << QStringLiteral("second");
            break;
        case XkExcelValueFormat::WeekdayItem:
            items << QStringLiteral("weekday");
            break;
        case XkExcelValueFormat::YearItem:
            items << QStringLiteral("year");
            break;
        default:
            items << (c == u' ' ? QStringLiteral("space") : u'"' + QString(c) + u'"');
            break;
        }
    }
    return items;
}

QStringList List(const char* items)
{
    return QString::fromUtf8(items).split(u' ', Qt::SkipEmptyParts);
}

class ExcelFormatText : public ::testing::Test
{
protected:
    XkFakeLanguages m_Languages;
    const XkLocaleInfo& m_Neutral = m_Languages.Neutral();
    XkTestUnits m_Units;
};

} // namespace

TEST(XkExcelValueFormat, CodesCompileToPatternsAndUnitTexts)
{
    struct Case
    {
        const char* code;
        const char* items;
        const char* unitText;
    };
    const Case cases[] = {
        { "0.00", "number", "" },
        { "#,##0", "number", "" },
        { "0.0%", "number", "%" },
        { "#,##0.00 \"kg\"", "number space \"k\" \"g\"", " kg" },
        { "dd.mm.yyyy", "day number month year", "@_en_day" },
        { "dd\\.mm\\.yyyy", "day \".\" month \".\" year", "@_en_day" },
        { "yyyy\\-mm\\-dd\\-hh\\.mm\\.ss", "year \"-\" month \"-\" day \"-\" hour \".\" minute \".\" second",
            "@_en_day" },
        { "hh:mm:ss", "hour \":\" minute \":\" second", "_en_day" },
        { "mm:ss", "minute \":\" second", "_en_day" },
        { "mm yyyy", "month space year", "@_en_day" },
        { "yyyy-mm", "year number month", "@_en_day" },
        { "[h]:mm:ss", "hour \":\" minute \":\" second", "_en_day" },
        { "mm/dd/yy", "month day year", "@_en_day" },
        { "[Red]0.00", "number", "" },
        { "[>100]0", "number", "" },
        { "#,##0.00 [$\u20ac-407]", "number space", "EUR" },
        { "[$\u00a3-809]#,##0", "number", "GBP" },
        { "[$-407]0", "number", "" },
        { "[$CHF-807]0", "number", "CHF" },
        { "[$\u00a4\u00a4-407]0", "number", "" },
        { "0;-0\"x\"", "number", "" },
        { "hh:mm AM/PM", "hour \":\" minute space", "_en_day" },
        { "\"Fixed\"0", "number", "" },
        { "dddd d mmmm", "weekday space day space month", "@_en_day" },
        { "0\t", "number", "" },
    };
    for (const Case& c : cases) {
        const XkExcelValueFormat format = Parsed(QString::fromUtf8(c.code));
        EXPECT_EQ(Items(format), List(c.items)) << c.code;
        EXPECT_EQ(format.UnitText(), QString::fromUtf8(c.unitText)) << c.code;
    }
}

TEST(XkExcelValueFormat, NumberCodesSetTheTemplateAndClassify)
{
    const XkExcelValueFormat fixed = Parsed(QStringLiteral("0.00"));
    EXPECT_EQ(fixed.NumberTemplate().MinDecimals(), 2);
    EXPECT_FALSE(fixed.NumberTemplate().DigitGroupingReals());
    EXPECT_TRUE(fixed.NumberTemplate().UseCustomFormat());
    EXPECT_EQ(fixed.ZeroCount(XkExcelValueFormat::IntegerPart), 1);
    EXPECT_TRUE(fixed.IsRealFormat());
    EXPECT_FALSE(fixed.IsIntegerFormat());
    EXPECT_EQ(fixed.TypeFamily(), 3);

    const XkExcelValueFormat grouped = Parsed(QStringLiteral("#,##0"));
    EXPECT_TRUE(grouped.NumberTemplate().DigitGroupingReals());
    EXPECT_TRUE(grouped.NumberTemplate().DigitGroupingIntegers());
    EXPECT_TRUE(grouped.IsIntegerFormat());
    EXPECT_EQ(grouped.TypeFamily(), 2);

    const XkExcelValueFormat percent = Parsed(QStringLiteral("0.0%"));
    EXPECT_EQ(percent.Scale(), 100.0);
    EXPECT_TRUE(percent.IsRealFormat());

    const XkExcelValueFormat scientific = Parsed(QStringLiteral("0.00E+00"));
    EXPECT_EQ(scientific.NumberTemplate().RealFormat(), XkNumberTemplate::Exponential);
    EXPECT_EQ(scientific.ZeroCount(XkExcelValueFormat::ExponentPart), 3); // "E+" counts as one

    XkExcelValueFormat reused = scientific;
    reused = QStringLiteral("0.00");
    EXPECT_EQ(reused.NumberTemplate(), fixed.NumberTemplate());
    EXPECT_EQ(Items(reused), Items(fixed));

    const XkExcelValueFormat parenthesis = Parsed(QStringLiteral("#,##0;(#,##0)"));
    EXPECT_EQ(parenthesis.NumberTemplate().SignFormat(), XkNumberTemplate::SignBefore);
    EXPECT_EQ(Parsed(QStringLiteral("(#,##0)")).NumberTemplate().SignFormat(), XkNumberTemplate::SignParenthesis);
}

TEST(XkExcelValueFormat, DateAndTimeCodesClassify)
{
    const XkExcelValueFormat date = Parsed(QStringLiteral("dd.mm.yyyy"));
    EXPECT_TRUE(date.IsTimeFormat());
    EXPECT_FALSE(date.IsMonthFormat());
    EXPECT_TRUE(date.NumberTemplate().MonthAsNumber());
    EXPECT_EQ(date.NumberTemplate().DateInclude(), XkNumberTemplate::Date);
    EXPECT_EQ(date.TypeFamily(), 4);

    const XkExcelValueFormat elapsed = Parsed(QStringLiteral("[h]:mm:ss"));
    EXPECT_TRUE(elapsed.ElapsedSeen());
    EXPECT_EQ(elapsed.HourCount(), 1);
    EXPECT_TRUE(elapsed.IsTimeSpanFormat());
    EXPECT_FALSE(elapsed.IsTimeFormat());

    const XkExcelValueFormat month = Parsed(QStringLiteral("mm yyyy"));
    EXPECT_TRUE(month.IsMonthFormat());
    EXPECT_FALSE(month.IsMonthSpanFormat());

    const XkExcelValueFormat slashes = Parsed(QStringLiteral("mm/dd/yy"));
    EXPECT_TRUE(slashes.FractionSeen());
    EXPECT_EQ(slashes.NumberTemplate().DateInclude(), XkNumberTemplate::AutomaticDate);
    EXPECT_TRUE(slashes.NumberTemplate().YearAsTwoDigits());

    const XkExcelValueFormat longMonth = Parsed(QStringLiteral("mmmm yyyy"));
    EXPECT_TRUE(longMonth.NumberTemplate().UseLongName());
    EXPECT_FALSE(longMonth.NumberTemplate().YearAsTwoDigits());
    EXPECT_EQ(longMonth.TypeFamily(), 4);
    EXPECT_EQ(Parsed(QStringLiteral("yyyy")).TypeFamily(), 2);
}

TEST(XkExcelValueFormat, QuarterCodesAreOptional)
{
    EXPECT_EQ(Items(Parsed(QStringLiteral("yyyy q"), true)), List("year space quarter"));
    const XkExcelValueFormat off = Parsed(QStringLiteral("yyyy q"), false);
    EXPECT_EQ(Items(off), List("year space"));
    EXPECT_EQ(off.UnitText(), c_DateUnit);
}

TEST(XkExcelValueFormat, NamedFormatsAreRemovedAndApplied)
{
    const XkExcelValueFormat currency = Parsed(QStringLiteral("Currency"));
    EXPECT_TRUE(currency.CodeText().isEmpty());
    EXPECT_TRUE(currency.Pattern().isEmpty());
    EXPECT_EQ(currency.UnitText(), QStringLiteral("EUR"));
    EXPECT_EQ(currency.NumberTemplate().MinDecimals(), 2);
    EXPECT_TRUE(currency.IsRealFormat());

    const XkExcelValueFormat shortDate = Parsed(QStringLiteral("short date"));
    EXPECT_EQ(shortDate.UnitText(), c_DateUnit);
    EXPECT_TRUE(shortDate.NumberTemplate().MonthAsNumber());
    EXPECT_EQ(shortDate.NumberTemplate().DateInclude(), XkNumberTemplate::Date);

    const XkExcelValueFormat fixed = Parsed(QStringLiteral("\"Fixed\"0"));
    EXPECT_EQ(fixed.CodeText(), QStringLiteral("\"\"0"));
    EXPECT_EQ(fixed.NumberTemplate().MinDecimals(), 0); // the code's own zero decimals win
    EXPECT_EQ(Parsed(QStringLiteral("Percent")).Scale(), 100.0);
}

TEST(XkExcelValueFormat, EmptyCodeIsARealWithoutCustomFormat)
{
    const XkExcelValueFormat empty = Parsed(QString());
    EXPECT_TRUE(empty.Pattern().isEmpty());
    EXPECT_TRUE(empty.UnitText().isEmpty());
    EXPECT_FALSE(empty.NumberTemplate().UseCustomFormat());
    EXPECT_EQ(empty.TypeFamily(), 3);
    EXPECT_FALSE(empty.IsTimeFormat() || empty.IsTimeSpanFormat() || empty.IsMonthFormat() || empty.IsRealFormat()
        || empty.IsIntegerFormat());
}

TEST(XkExcelValueFormat, SecondParseAppliesOtherUnitTexts)
{
    XkExcelValueFormat date = Parsed(QStringLiteral("yyyy-mm-dd"));
    const QString pattern = date.Pattern();
    date.Parse(QStringLiteral("USD"), QStringLiteral("@_en_week"));
    EXPECT_EQ(date.Pattern(), pattern);
    EXPECT_EQ(date.UnitText(), QStringLiteral("@_en_week"));
}

TEST_F(ExcelFormatText, SpecialValuesWriteAQuestionMark)
{
    for (const char* code : { "0.00", "", "yyyy" }) {
        const XkExcelValueFormat format = Parsed(QString::fromLatin1(code));
        for (double special :
            { XkReal::NativeEmpty, XkReal::NativeIndefinite, XkReal::NativePlusInfinity, XkReal::NativeMinusInfinity })
            EXPECT_EQ(format.Format(m_Neutral, XkReal(special)), QStringLiteral("?")) << code;
        for (int special : { int(XkInteger::Empty), int(XkInteger::Indefinite), int(XkInteger::PlusInfinity),
                 int(XkInteger::MinusInfinity), int(0x80000000u) })
            EXPECT_EQ(format.Format(m_Neutral, XkInteger(special)), QStringLiteral("?")) << code;
    }
}

TEST_F(ExcelFormatText, NumbersFollowTheCodesTemplate)
{
    EXPECT_EQ(Parsed(QStringLiteral("#,##0")).Format(m_Neutral, XkReal(1234567.8)), QStringLiteral("1,234,568"));
    EXPECT_EQ(Parsed(QString()).Format(m_Neutral, XkReal(1234.5678)),
        m_Neutral.Format(XkReal(1234.5678), XkNumberTemplate::Parseable()));
    const XkExcelValueFormat percent = Parsed(QStringLiteral("0.0%"));
    EXPECT_EQ(percent.Format(m_Neutral, XkReal(0.5)), QStringLiteral("0.5"));
    EXPECT_EQ(percent.Format(m_Neutral, XkReal(0.5), m_Units.percent), QStringLiteral("50.0"));
    EXPECT_EQ(Parsed(QStringLiteral("0.00 \"kg\"")).Format(m_Neutral, XkInteger(3)), QStringLiteral("3 kg"));
}

TEST_F(ExcelFormatText, CalendarValuesWriteTheirParts)
{
    const XkTime time(XkInteger(2024), XkEnumeration(2), XkInteger(5), XkInteger(7), XkInteger(8), XkReal(9.0));
    EXPECT_EQ(Parsed(QStringLiteral("yyyy\\-mm\\-dd\\-hh\\.mm\\.ss")).Format(m_Neutral, time, XkReal(0.0)),
        QStringLiteral("2024-03-05-07.08.09"));
    EXPECT_EQ(Parsed(QStringLiteral("yy")).Format(m_Neutral, time, XkReal(0.0)), QStringLiteral("24"));
    EXPECT_EQ(Parsed(QStringLiteral("y")).Format(m_Neutral, time, XkReal(0.0)), QStringLiteral("2024"));
    EXPECT_EQ(Parsed(QStringLiteral("dddd\\, d\\. mmmm")).Format(m_Neutral, time, XkReal(0.0)),
        QStringLiteral("Tuesday, 5. March"));
    EXPECT_EQ(Parsed(QStringLiteral("yyyy\\-mm\\-dd")).Format(m_Neutral, XkReal(time.Value()), m_Units.second),
        QStringLiteral("2024-03-05"));

    const XkTimeSpan span(50 * 3600 + 5 * 60 + 7);
    EXPECT_EQ(Parsed(QStringLiteral("[h]:mm:ss")).Format(m_Neutral, span, XkReal(0.0)), QStringLiteral("50:05:07"));
    EXPECT_EQ(Parsed(QStringLiteral("[h]:mm:ss")).Format(m_Neutral, XkReal(span.Value()), m_Units.second.AsNormal()),
        QStringLiteral("50:05:07"));

    const XkMonth march(XkInteger(2024), XkEnumeration(2));
    EXPECT_EQ(Parsed(QStringLiteral("MMMM yyyy")).Format(m_Neutral, march, XkReal(0.0)), QStringLiteral("March 2024"));
    EXPECT_EQ(Parsed(QStringLiteral("dd MMMM")).Format(m_Neutral, march, XkReal(0.0)), QStringLiteral("? March"));
    EXPECT_EQ(Parsed(QStringLiteral("yyyy q"), true).Format(m_Neutral, march, XkReal(0.0)), QStringLiteral("2024 1"));

    EXPECT_EQ(Parsed(QStringLiteral("yy")).Format(m_Neutral, XkMonthSpan(18), XkReal(0.0)), QStringLiteral("01.50"));
}

TEST_F(ExcelFormatText, YearCodeWritesIntegersPaddedAndRefusesReals)
{
    const XkExcelValueFormat year = Parsed(QStringLiteral("yyyy"));
    EXPECT_EQ(year.Format(m_Neutral, XkInteger(7)), QStringLiteral("0007"));
    EXPECT_EQ(year.Format(m_Neutral, XkReal(7.0)), QStringLiteral("?"));
}

TEST_F(ExcelFormatText, ReadingLimitsNumericItemsToTheirLetterCounts)
{
    const XkExcelValueFormat compact = Parsed(QStringLiteral("yyyymmdd"));
    XkExcelValueFormat::Scanner scanner(compact, m_Neutral, QStringLiteral("20240315"));
    EXPECT_EQ(scanner.Scan(true), -1);
    EXPECT_EQ(scanner.Year(), 2024);
    EXPECT_EQ(scanner.Month(), 3);
    EXPECT_EQ(scanner.Day(), 15);
    bool ok = false;
    const XkTime time = compact.ScanTime(QStringLiteral("20240315"), m_Neutral, m_Units.second, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(time.Value(),
        XkTime(XkInteger(2024), XkEnumeration(2), XkInteger(15), XkInteger(0), XkInteger(0), XkReal(0.0)).Value());

    const XkExcelValueFormat yearMonth = Parsed(QStringLiteral("yyyymm"));
    XkExcelValueFormat::Scanner months(yearMonth, m_Neutral, QStringLiteral("202403"));
    EXPECT_EQ(months.Scan(true), -1);
    EXPECT_EQ(months.Year(), 2024);
    EXPECT_EQ(months.Month(), 3);

    const XkExcelValueFormat quarters = Parsed(QStringLiteral("yyyyq"), true);
    XkExcelValueFormat::Scanner quarter(quarters, m_Neutral, QStringLiteral("20243"));
    EXPECT_EQ(quarter.Scan(true), -1);
    EXPECT_EQ(quarter.Year(), 2024);
    EXPECT_EQ(quarter.Month(), 7);
    // A quarter outside 1 to 4 is no date, however large.
    const XkExcelValueFormat spaced = Parsed(QStringLiteral("yyyy q"), true);
    for (const char* text : { "2024 5", "2024 0", "2024 2147483647" }) {
        bool ok = true;
        (void)spaced.ScanTime(QString::fromLatin1(text), m_Neutral, m_Units.second, ok);
        EXPECT_FALSE(ok) << text;
    }
}

TEST_F(ExcelFormatText, MismatchReportsThePositionAndFailure)
{
    const XkExcelValueFormat format = Parsed(QStringLiteral("yyyy\\-mm"));
    XkExcelValueFormat::Scanner scanner(format, m_Neutral, QStringLiteral("2024x"));
    EXPECT_EQ(scanner.Scan(true), 4);
    bool ok = true;
    const XkTime time = format.ScanTime(QStringLiteral("2024x"), m_Neutral, m_Units.second, ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(XkReal(time.Value()).Bits(), XkReal::Indefinite.Bits());
}

TEST_F(ExcelFormatText, NumbersReadWithTheLanguagesSeparators)
{
    const XkExcelValueFormat grouped = Parsed(QStringLiteral("#,##0"));
    bool ok = false;
    EXPECT_DOUBLE_EQ(double(grouped.ScanReal(QStringLiteral("1.234"), m_Neutral, XkUnit::DefaultUnit(), ok)), 1.234);
    EXPECT_TRUE(ok);
    const XkLocaleInfo& german
        = m_Languages.Add(QStringLiteral("de"), QStringLiteral("DE"), QLocale(QLocale::German, QLocale::Germany));
    EXPECT_DOUBLE_EQ(double(grouped.ScanReal(QStringLiteral("1.234"), german, XkUnit::DefaultUnit(), ok)), 1234);
    EXPECT_DOUBLE_EQ(double(grouped.ScanReal(QStringLiteral("12 kg"), m_Neutral, XkUnit::DefaultUnit(), ok)), 12);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(double(grouped.ScanReal(QStringLiteral("-2.5e3"), m_Neutral, XkUnit::DefaultUnit(), ok)), -2500);

    for (const XkExcelValueFormat& format : { grouped, Parsed(QString()) }) {
        const XkReal empty = format.ScanReal(QString(), m_Neutral, XkUnit::DefaultUnit(), ok);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(XkReal::IsEmptyCoded(empty));
    }
    EXPECT_EQ(grouped.ScanReal(QStringLiteral("-?"), m_Neutral, XkUnit::DefaultUnit(), ok).Bits(),
        XkReal::MinusInfinity.Bits());
    EXPECT_EQ(grouped.ScanReal(QStringLiteral("+?"), m_Neutral, XkUnit::DefaultUnit(), ok).Bits(),
        XkReal::PlusInfinity.Bits());
    EXPECT_EQ(
        grouped.ScanReal(QStringLiteral("?"), m_Neutral, XkUnit::DefaultUnit(), ok).Bits(), XkReal::Indefinite.Bits());
    EXPECT_TRUE(ok);
    // A scaled unit gives base units.
    EXPECT_DOUBLE_EQ(double(grouped.ScanReal(QStringLiteral("2"), m_Neutral, m_Units.kilometre, ok)), 2000);

    EXPECT_EQ(int(grouped.ScanInteger(QStringLiteral("12.7"), m_Neutral, ok)), 12);
    EXPECT_EQ(int(grouped.ScanInteger(QStringLiteral("2147483646"), m_Neutral, ok)), int(XkInteger::PlusInfinity));
    EXPECT_EQ(int(grouped.ScanInteger(QStringLiteral("abc"), m_Neutral, ok)), int(XkInteger::Indefinite));
    EXPECT_FALSE(ok);
}

TEST_F(ExcelFormatText, OutOfRangePartsAreReportedAsFailures)
{
    bool ok = true;
    const XkTimeSpan clock = Parsed(QStringLiteral("hh:mm"))
                                 .ScanTimeSpan(QStringLiteral("25:00"), m_Neutral, m_Units.second.AsNormal(), ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(XkReal(clock.Value()).Bits(), XkReal::Indefinite.Bits());

    ok = true;
    Parsed(QStringLiteral("dd.mm.yyyy")).ScanTime(QStringLiteral("31.13.2024"), m_Neutral, m_Units.second, ok);
    EXPECT_FALSE(ok);

    ok = true;
    Parsed(QStringLiteral("mm yyyy")).ScanMonthSpan(QStringLiteral("00 2024"), m_Neutral, m_Units.month.AsNormal(), ok);
    EXPECT_FALSE(ok);

    ok = true;
    Parsed(QStringLiteral("dd.mm.yyyy")).ScanReal(QStringLiteral("01.01.2024"), m_Neutral, m_Units.metre, ok);
    EXPECT_FALSE(ok);
}

TEST_F(ExcelFormatText, ElapsedHoursReadBackWhatTheWriterWrites)
{
    const XkExcelValueFormat elapsed = Parsed(QStringLiteral("[h]:mm:ss"));
    const XkTimeSpan span(50 * 3600 + 5 * 60 + 7);
    const QString text = elapsed.Format(m_Neutral, span, XkReal(0.0));
    bool ok = false;
    EXPECT_EQ(elapsed.ScanTimeSpan(text, m_Neutral, m_Units.second.AsNormal(), ok).Value(), span.Value());
    EXPECT_TRUE(ok);
    EXPECT_EQ(Parsed(QStringLiteral("[h]:mm"))
                  .ScanTimeSpan(QStringLiteral("31:00"), m_Neutral, m_Units.second.AsNormal(), ok)
                  .Value(),
        31 * 3600.0);
    EXPECT_TRUE(ok);
}

TEST_F(ExcelFormatText, MonthNamesReadInAnyCase)
{
    const XkExcelValueFormat format = Parsed(QStringLiteral("mmmm yyyy"));
    bool ok = false;
    const XkMonth month = format.ScanMonthTime(QStringLiteral("mArCh 2024"), m_Neutral, m_Units.month, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(month.Value(), XkMonth(XkInteger(2024), XkEnumeration(2)).Value());
    const XkExcelValueFormat shortFormat = Parsed(QStringLiteral("mmm yyyy"));
    XkExcelValueFormat::Scanner shortName(shortFormat, m_Neutral, QStringLiteral("Dec 1999"));
    EXPECT_EQ(shortName.Scan(true), -1);
    EXPECT_EQ(shortName.Month(), 12);
    XkExcelValueFormat::Scanner unknown(format, m_Neutral, QStringLiteral("Smarch 2024"));
    EXPECT_EQ(unknown.Scan(true), 6);
}
