// Units and values with units written as display text and as tokens.
#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/values/XkValue.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A model whose units are plain named objects of the unit kind, each with
// the four name forms and a definition that the test owns. Like the
// catalogue's, the basic units and the kilometre are point units.
class UnitText : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { XkLocale::Init(); }

    UnitText()
        : metre(Basic("metre", "m", "metres", XkUnit::c_MetreId))
        , second(Basic("second", "s", "seconds", XkUnit::c_SecondId, 1))
        , month(Basic("month", "mo", "months", XkUnit::c_MonthId, 20))
        , kelvin(Basic("kelvin", "K", "kelvins", XkUnit::c_KelvinId))
        , kilometre(Named("kilometre", "km", "kilometres", metre.DerivePointUnit(XkReal(1000.0), XkReal(0.0))))
        , minute(Named("minute", "min", "minutes", second.AsNormal() * XkReal(60.0), 13))
        , hour(Named("hour", "h", "hours", second.AsNormal() * XkReal(3600.0), 14))
        , day(Named("day", "d", "days", second.AsNormal() * XkReal(86400.0)))
        , year(Named("year", "yr", "years", month.AsNormal() * XkReal(12.0)))
        , celsius(Named("degree Celsius", "C", "degrees Celsius", kelvin.DerivePointUnit(XkReal(1.0), XkReal(273.15))))
        , percent(Named("percent", "%", "percent", XkUnit::DefaultUnit() * XkReal(0.01)))
        , perMille(Named("per mille", "pm", "per mille", XkUnit::DefaultUnit() * XkReal(0.001)))
        , euro(Currency("Euro", "EUR"))
    { }

    ~UnitText() override
    {
        // The units' terms point at definitions that name the objects.
        definitions.clear();
    }

    XkUnit Basic(const char* name, const char* symbol, const char* plural, XkUnit::UnitId id, int predefinedId = -1)
    {
        XkUnitDefinition& definition = NewDefinition(name, symbol, plural, id, predefinedId);
        definition.DefineBasicUnit(id, true);
        return definition.Unit();
    }
    XkUnit Named(
        const char* name, const char* symbol, const char* plural, const XkUnit& expression, int predefinedId = -1)
    {
        XkUnitDefinition& definition = NewDefinition(name, symbol, plural, nextId++, predefinedId);
        definition.SetUnit(XkUnit(definition, expression));
        return definition.Unit();
    }
    XkUnit Currency(const char* name, const char* code, int predefinedId = -1)
    {
        XkUnitDefinition& definition = NewDefinition(name, code, name, nextId++, predefinedId);
        definition.SetCurrencyId(QString::fromLatin1(code));
        definition.SetUnit(XkUnit(definition, XkReal(1.0), XkReal(0.0), false));
        return definition.Unit();
    }
    XkUnitDefinition& NewDefinition(
        const char* name, const char* symbol, const char* plural, XkUnit::UnitId id, int predefinedId)
    {
        XkTestObject* object = m.Make(XkNamedObject::UnitObject, m.globals, QString(), 0, predefinedId);
        object->SetNames(XkObjectNames(m.english, QString::fromUtf8(name), QString::fromUtf8(symbol),
            QString::fromUtf8(plural), QString::fromUtf8(symbol)));
        definitions.push_back(std::make_unique<XkUnitDefinition>(*object, id));
        return *definitions.back();
    }
    const XkUnitDefinition& DefinitionOf(const XkUnit& unit) const { return *unit->GetTerms().front().m_Definition; }
    const XkNamedObject& Owner(const XkUnit& unit) const { return *DefinitionOf(unit).Owner(); }

    // Short names, the language's own numbers.
    QString Text(const XkUnit& unit, double value, const XkNumberTemplate& numberTemplate = Plain())
    {
        return unit->Text(XkReal(value), m.english, XkNameFormat::ShortNameFormat(), numberTemplate, *m.root);
    }
    QString UnitAlone(const XkUnit& unit)
    {
        return unit->Text(m.english, XkNameFormat::ShortNameFormat(), Plain(), *m.root);
    }
    // Full names, as a template with long names asks for them.
    QString LongText(const XkUnit& unit, double value)
    {
        XkNumberTemplate longNames = Plain();
        longNames.SetUseLongName(true);
        return Text(unit, value, longNames);
    }
    // Tokens as stored definition text reads them back.
    QString InputTokens(const XkUnit& unit, double value, bool omitUnits = false)
    {
        XkFormattingTokenlist tokens(*m.root, m.english, XkNameFormat::InputDefinitionFormat());
        tokens.SetOmitUnits(omitUnits);
        unit->GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), XkReal(value));
        return tokens.AsText(m.root, nullptr);
    }
    QString InputUnitTokens(const XkUnit& unit)
    {
        XkFormattingTokenlist tokens(*m.root, m.english, XkNameFormat::InputDefinitionFormat());
        unit->GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace());
        return tokens.AsText(m.root, nullptr);
    }
    // Numbers without forced decimals, six significant digits.
    static XkNumberTemplate Plain()
    {
        XkNumberTemplate plain;
        plain.SetUseCustomFormat(true);
        plain.SetMinDecimals(0);
        plain.SetMinSignificance(6);
        plain.SetUseSpecialFormat(false);
        return plain;
    }
    static XkNumberTemplate Special()
    {
        XkNumberTemplate special = Plain();
        special.SetUseSpecialFormat(true);
        return special;
    }

    XkTestNamedModel m;
    std::vector<std::unique_ptr<XkUnitDefinition>> definitions;
    XkUnit::UnitId nextId = 0;
    const XkUnit metre, second, month, kelvin;
    const XkUnit kilometre, minute, hour, day, year, celsius, percent, perMille, euro;
};

struct UnitTextCase
{
    const char* name;
    XkUnit unit;
    double value;
    const char* expected;
};

void ExpectUnitTexts(const std::vector<UnitTextCase>& cases, const std::function<QString(const XkUnit&, double)>& write)
{
    for (const UnitTextCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(write(row.unit, row.value).toStdString(), row.expected);
    }
}

TEST_F(UnitText, ValuesAreWrittenInTheirWrittenTerms)
{
    const XkUnit perSecond = XkUnit::DefaultUnit() / second.AsNormal();
    const XkUnit speed = metre.AsNormal() / second.AsNormal();
    ExpectUnitTexts(
        {
            { "kilometres", kilometre.AsNormal(), 5000, "5 km" },
            { "quotient", speed, 20, "20 m/s" },
            { "point unit with offset", celsius, 293.15, "20@ C" },
            { "pure quotient", perSecond, 5, "5 /s" },
            { "dimensionless", XkUnit::DefaultUnit(), 5, "5" },
            { "percent of a metre", percent.AsNormal() * metre.AsNormal(), 0.05, "0.05 m" },
            { "percent squared, trimmed", (percent.AsNormal() * percent.AsNormal()).TrimTerms(), 0.0025, "0.25 %" },
            { "percent times per mille", (percent.AsNormal() * perMille.AsNormal()).TrimTerms(), 0.5, "0.5" },
            { "km per metre", kilometre.AsNormal() / metre.AsNormal(), 2, "0.002 km/m" },
            { "as written, power 0",
                XkUnit(XkPtr<XkUnit::RUnit>(
                    new XkUnit::RUnit(true, XkUnit::RUnit::Terms(XkUnit::RUnit::Factor(0, &DefinitionOf(metre))),
                        XkUnit::RUnit::Factors(), XkReal(1.0), XkReal(0.0), false))),
                3, "3 m/m" },
            { "empty", kilometre, XkReal::NativeEmpty, "" },
            { "indefinite", kilometre, XkReal::NativeIndefinite, "?" },
            { "infinite", speed, XkReal::NativePlusInfinity, "+?" },
        },
        [this](const XkUnit& unit, double value) { return Text(unit, value, Plain()); });
}

TEST_F(UnitText, PluralNamesFollowTheNumber)
{
    const XkUnit speed = kilometre.AsNormal() / hour;
    ExpectUnitTexts(
        {
            { "one and a half", kilometre.AsNormal(), 1500, "1.5 kilometre" },
            { "two", kilometre.AsNormal(), 2000, "2 kilometres" },
            { "minus three", kilometre.AsNormal(), -3000, "-3 kilometres" },
            { "only the numerator", speed, 2000.0 / 3600.0, "2 kilometres/hour" },
        },
        [this](const XkUnit& unit, double value) { return LongText(unit, value); });
}

// Outside a formatting list the names keep the plural the number asks for:
// one numerator term and a magnitude of 2 or more, never a denominator.
TEST_F(UnitText, NameTokensCarryThePluralAttribute)
{
    const auto plurals = [this](const XkUnit& unit, double value) {
        XkTokenlist tokens(*m.root, m.english, false, false);
        unit->GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), XkReal(value));
        QString marks;
        for (const XkToken& token : tokens.Tokens()) {
            if (token.Type() == XkToken::NameToken && token.ObjectPtr())
                marks += (token.Space().Attributes() & XkToken::WhiteSpaceAndAttrib::c_Plural) ? u'P' : u'-';
        }
        return marks;
    };
    EXPECT_EQ(plurals(kilometre.AsNormal(), 2000), QStringLiteral("P"));
    EXPECT_EQ(plurals(kilometre.AsNormal(), -3000), QStringLiteral("P"));
    EXPECT_EQ(plurals(kilometre.AsNormal(), 1500), QStringLiteral("-"));
    EXPECT_EQ(plurals(kilometre.AsNormal() / hour, 2000.0 / 3600.0), QStringLiteral("P-"));
    EXPECT_EQ(plurals(metre.AsNormal() * kilometre.AsNormal(), 2000), QStringLiteral("--"));
}

TEST_F(UnitText, UnitsAloneWriteOnlyWhatDiffersFromTheirTerms)
{
    EXPECT_EQ(UnitAlone(kilometre.AsNormal()), QStringLiteral("km"));
    EXPECT_EQ(UnitAlone(metre.AsNormal() / second.AsNormal()), QStringLiteral("m/s"));
    EXPECT_EQ(UnitAlone(XkUnit::DefaultUnit() / second.AsNormal()), QStringLiteral("1/s"));
    EXPECT_EQ(UnitAlone(second.AsNormal().DeriveNormalUnit(XkReal(60.0))), QStringLiteral("60 s"));
    EXPECT_EQ(UnitAlone(celsius), QStringLiteral("@C"));
    EXPECT_EQ(UnitAlone(celsius.DerivePointUnit(XkReal(1.0), XkReal(283.15))), QStringLiteral("10@C"));
    EXPECT_EQ(UnitAlone(XkUnit::DefaultUnit()), QString());
}

TEST_F(UnitText, SpecialFormatsWriteDatesSpansAndAmounts)
{
    const XkTime time(XkTime(QDate(2020, 3, 15)).Value() + 3600.0);
    const XkNumberTemplate special = Special();
    EXPECT_EQ(Text(second, time.Value(), special), m.english.Format(time, special));
    EXPECT_EQ(Text(month, 242.0, special), m.english.Format(XkTime(XkMonth(242.0)), special));
    EXPECT_EQ(Text(hour, 5400.0, special), m.english.Format(XkTimeSpan(5400.0), special));
    EXPECT_EQ(Text(euro, 12.5, special), m.english.FormatCurrency(XkReal(12.5), special, QByteArrayLiteral("EUR")));
    // A span written as a single day stays a number of days.
    EXPECT_EQ(Text(day, 2 * 86400.0, special), QStringLiteral("2 d"));
    // Without the special formats all are numbers with their units.
    EXPECT_EQ(Text(hour, 5400.0, Plain()), QStringLiteral("1.5 h"));
    EXPECT_EQ(Text(euro, 12.5, Plain()), QStringLiteral("12.5 EUR"));
    EXPECT_EQ(Text(second, 30.0, Plain()), QStringLiteral("30@ s"));
}

TEST_F(UnitText, GenericCurrencyIsWrittenAsTheCurrencyItStandsFor)
{
    XkUnitDefinition& generic = NewDefinition("currency", "\u00A4", "currencies", nextId++, 156);
    generic.SetUnit(XkUnit(generic, euro));
    EXPECT_EQ(Text(generic.Unit(), 7, Plain()), QStringLiteral("7 EUR"));
    generic.SetUnit(XkUnit(generic, euro * XkReal(2.0)));
    EXPECT_EQ(Text(generic.Unit(), 14, Plain()), QStringLiteral("7 \u00A4"));
}

TEST_F(UnitText, TokensOfValuesReadBackAsTheSameValue)
{
    const XkUnit speed = metre.AsNormal() / second.AsNormal();
    ExpectUnitTexts(
        {
            { "bare real", XkUnit::DefaultUnit(), 5, "5.0" },
            { "with unit", kilometre.AsNormal(), 5000, "5 km" },
            { "quotient", speed, 20, "20 m/s" },
            { "point zero keeps its number", celsius, 273.15, "0@C" },
        },
        [this](const XkUnit& unit, double value) { return InputTokens(unit, value); });
    // Units implied by the target: the bare number in the unit's terms.
    EXPECT_EQ(InputTokens(kilometre.AsNormal(), 5000, true), QStringLiteral("5"));
    EXPECT_EQ(InputTokens(XkUnit::DefaultUnit(), 5, true), QStringLiteral("5"));
}

// With the special formats a date keeps its value behind its text; a
// currency amount is a text literal with no number to read back.
TEST_F(UnitText, SpecialFormatsInTokens)
{
    const XkNumberTemplate special = Special();
    XkFormattingTokenlist tokens(*m.root, m.english, XkNameFormat::ShortNameFormat(), special);
    const double noon = XkTime(QDate(2020, 3, 15)).Value() + 43200.0;
    second->GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), XkReal(noon));
    euro->GetTokensDeep(tokens, XkToken::WhiteSpaceAndAttrib::OneSpace(), XkReal(12.5));
    ASSERT_EQ(tokens.Count(), 2);
    EXPECT_EQ(tokens.At(0).Type(), XkToken::RealToken);
    EXPECT_EQ(tokens.At(0).TokenText(), m.english.Format(XkTime(noon), special));
    EXPECT_EQ(tokens.At(1).Type(), XkToken::TextToken);
    EXPECT_EQ(tokens.At(1).TokenText(), m.english.FormatCurrency(XkReal(12.5), special, QByteArrayLiteral("EUR")));
}

TEST_F(UnitText, PointValuesInSecondsAndMonthsBecomeDateLiterals)
{
    const XkTime time(XkTime(QDate(2020, 3, 15)).Value() + 3600.0 * 6 + 60.0 * 30);
    EXPECT_EQ(InputTokens(second, XkTime(QDate(2020, 3, 15)).Value()), QStringLiteral("date(2020, 3, 15)"));
    EXPECT_EQ(InputTokens(second, time.Value()), QStringLiteral("date(2020, 3, 15, 6, 30, 0)"));
    EXPECT_EQ(InputTokens(month, XkMonth(XkInteger(2021), XkEnumeration(4)).Value()), QStringLiteral("date(2021, 5)"));
    EXPECT_EQ(InputTokens(month, XkMonth(XkInteger(2021), XkEnumeration(0)).Value()), QStringLiteral("date(2021)"));
}

TEST_F(UnitText, TokensOfUnitsLeaveOutTheNumberOne)
{
    EXPECT_EQ(InputUnitTokens(kilometre.AsNormal()), QStringLiteral("km"));
    EXPECT_EQ(InputUnitTokens(XkUnit::DefaultUnit() / second.AsNormal()), QStringLiteral("1/s"));
    EXPECT_EQ(InputUnitTokens(year.AsNormal() ^ 2), QStringLiteral("yr^2"));
    EXPECT_EQ(InputUnitTokens(celsius), QStringLiteral("@C"));
    EXPECT_EQ(InputUnitTokens(XkUnit::DefaultUnit()), QString());
}

TEST_F(UnitText, OrdinalTextsLabelIntervals)
{
    XkNumberTemplate grouped;
    grouped.SetUseCustomFormat(true);
    grouped.SetDigitGroupingReals(true);
    grouped.SetMinDecimals(3);
    const auto ordinal = [&](const XkUnit& unit, double value, const char* suffix, bool noUnit) {
        return unit->OrdinalText(XkReal(value), m.english, XkNameFormat::ShortNameFormat(), grouped, *m.root,
            QString::fromLatin1(suffix), noUnit);
    };
    EXPECT_EQ(ordinal(kilometre.AsNormal(), 5000, "+", false), QStringLiteral("5+ km"));
    EXPECT_EQ(ordinal(kilometre.AsNormal(), 5000000, ".", true), QStringLiteral("5000."));
    EXPECT_EQ(ordinal(celsius, 293.15, "+", false), QStringLiteral("20+ @C"));
    EXPECT_EQ(ordinal(XkUnit::DefaultUnit(), 7, "+", false), QStringLiteral("7+"));
    EXPECT_EQ(ordinal(kilometre, XkReal::NativeIndefinite, "+", false), QStringLiteral("?"));
}

TEST_F(UnitText, ScaleToUnitUsesEveryTerm)
{
    EXPECT_DOUBLE_EQ(double(kilometre->GetTerms().ScaleToUnit(XkReal(5000.0), false)), 5.0);
    EXPECT_DOUBLE_EQ(double(celsius->GetTerms().ScaleToUnit(XkReal(293.15), true)), 20.0);
    EXPECT_DOUBLE_EQ(double((kilometre.AsNormal() / hour)->GetTerms().ScaleToUnit(XkReal(10.0), false)), 36.0);
    // Numeric terms count too, unlike in the texts.
    EXPECT_DOUBLE_EQ(double((percent.AsNormal() * metre.AsNormal())->GetTerms().ScaleToUnit(XkReal(0.05), false)), 5.0);
    EXPECT_TRUE(XkReal::IsEmptyCoded(double(kilometre->GetTerms().ScaleToUnit(XkReal::Empty, false))));
}

TEST_F(UnitText, VisitTermsVisitsEveryOwnerInOrder)
{
    class Recorder : public XkValueTermVisitor
    {
    public:
        void operator()(const XkNamedObject& object) override { visited.append(&object); }
        QList<const XkNamedObject*> visited;
    } recorder;
    const XkUnit unit = (kilometre.AsNormal() / hour) * (metre.AsNormal() ^ 0);
    unit->GetTerms().VisitTerms(recorder);
    EXPECT_EQ(recorder.visited, (QList<const XkNamedObject*> { &Owner(kilometre), &Owner(hour), &Owner(metre) }));
}

} // namespace
