// The predefined units of a model: what a new model holds (ids, places,
// names, symbols, flags, texts and when they are read), what its texts
// compile to, and what running the catalogue again after a legacy document
// was read brings up to date.
#include "kernel/units/XkUnitCatalogue.h"

#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnitModelTestSupport.h"

#include <QDate>
#include <cmath>

namespace {
using U = XkNamedUnit;

class XkUnitCatalogueTest : public XkUnitModelTest
{
protected:
    // The text as set, while it waits for the parsing pass; the text written
    // back from the tokens once it is read.
    QString RawText(const XkNamedObject& unit)
    {
        const XkTokens& tokens = unit.Definition().GetTokens();
        if (!tokens.IsEmpty() && tokens.At(0).Type() == XkToken::UnparsedToken)
            return tokens.At(0).Rep()->TextString();
        return Text(unit);
    }
};

TEST_F(XkUnitCatalogueTest, ANewModelHoldsEveryPredefinedUnitWithItsIdPlaceAndFlags)
{
    EXPECT_EQ(UnitCount(), 157);
    for (int id = 0; id < U::c_PredefinedUnitCount; ++id) {
        ASSERT_NE(Unit(id), nullptr) << id;
        EXPECT_EQ(Unit(id)->PredefinedId(), id);
    }
    // Basic units keep fixed ids; the others count up in the table's order.
    const struct
    {
        int id;
        int unitId;
        int container;
        quint32 flags; // of 0x8304
    } cases[] = {
        { U::MetreId, -8, XkNamedSubmodel::GlobalsId, 0x8304 }, { U::SecondId, -7, XkNamedSubmodel::GlobalsId, 0x8304 },
        { U::GramId, -6, XkNamedSubmodel::GlobalsId, 0x8304 }, { U::CoulombId, -5, XkNamedSubmodel::GlobalsId, 0x8304 },
        { U::KelvinId, -4, XkNamedSubmodel::GlobalsId, 0x8304 },
        { U::CandelaId, -3, XkNamedSubmodel::GlobalsId, 0x8304 },
        { U::MonthId, -2, XkNamedSubmodel::GlobalsId, 0x8304 },
        { 147, 0, XkNamedSubmodel::GlobalsId, 0x8300 }, // micrometre
        { U::KilogramId, 6, XkNamedSubmodel::GlobalsId, 0x8300 },
        { U::KilometreId, 12, XkNamedSubmodel::GlobalsId, 0x8300 },
        { U::FahrenheitId, 18, XkNamedSubmodel::GlobalsId, 0x300 },
        { U::UsDollarId, 20, XkNamedSubmodel::GlobalsId, 0x300 },
        { U::GenericCurrencyId, 22, XkNamedSubmodel::GlobalsId, 0x300 },
        { 82, 95, XkNamedSubmodel::UsSurveyLengthsId, 0x300 }, // survey foot
        { 97, 110, XkNamedSubmodel::UsVolumesId, 0x300 }, // US gallon
        { 114, 127, XkNamedSubmodel::BritishVolumesId, 0x300 }, // imperial gallon
        { 131, 144, XkNamedSubmodel::GlobalsId, 0x300 }, // stone
        { 136, 149, XkNamedSubmodel::TroyWeightsId, 0x300 }, // troy pound
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Unit(c.id)->UnitId(), c.unitId);
        EXPECT_EQ(Unit(c.id)->Parent(), Table().PredefinedSubmodel(c.container));
        EXPECT_EQ(Unit(c.id)->Flags() & 0x8304u, c.flags);
    }
    EXPECT_EQ(model->NextUnitId(), 150);
}

TEST_F(XkUnitCatalogueTest, UnitsAreNamedInEnglishAndCarryTheirSymbolsInTheNeutralLanguage)
{
    const struct
    {
        int id;
        const char* singular;
        const char* shortSingular;
        const char* plural;
        const char* neutralSingular;
        const char* neutralShort;
    } cases[] = {
        { U::MetreId, "metre", "", "metres", "", "m" },
        { 147, "micrometre", "", "micrometres", "", "\u03BCm" },
        { 151, "microsecond", "", "microseconds", "", "\u03BCs" },
        { U::KilometreId, "kilometre", "", "kilometres", "kilmetre", "km" },
        { U::HourId, "hour", "hr", "hours", "", "" },
        { U::UsDollarId, "US Dollar", "$", "US Dollars", "", "USD" },
        { U::EuroId, "Euro", "\u20AC", "Euros", "", "EUR" },
        { U::GenericCurrencyId, "", "", "", "\u00A4", "" },
        { U::PercentId, "", "", "", "", "%" },
        { U::PerMilleId, "", "", "", "", "\u2030" },
        { U::HerzId, "herz", "", "", "", "Hz" },
        { U::OhmId, "", "", "", "ohm", "\u03A9" },
        { 32, "horsepower", "hp", "horespowers", "", "" },
        { 58, "hectolitre", "", "hectorlitres", "", "hL" },
        { 104, "minium", "", "minims", "", "" },
        { 122, "minim", "", "minims", "", "" },
        { 69, "parsec", "pc", "", "", "pc" },
        { U::DegreeId, "degree", "deg", "degrees", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(EnglishName(c.id), QString::fromUtf8(c.singular));
        EXPECT_EQ(EnglishName(c.id, ShortNameForm), QString::fromUtf8(c.shortSingular));
        EXPECT_EQ(EnglishName(c.id, PluralNameForm), QString::fromUtf8(c.plural));
        EXPECT_EQ(NeutralName(c.id), QString::fromUtf8(c.neutralSingular));
        EXPECT_EQ(NeutralName(c.id, ShortNameForm), QString::fromUtf8(c.neutralShort));
    }
    // The Greek letters, not the micro and ohm signs.
    EXPECT_EQ(NeutralName(147, ShortNameForm).at(0).unicode(), 0x03BC);
    EXPECT_EQ(NeutralName(U::OhmId, ShortNameForm).at(0).unicode(), 0x03A9);
    // The containers are separate scopes: two feet, each found in its own.
    XkNamedObject* foot = Table().FindChild(Table().Globals(), XkObjectName(English(), QStringLiteral("foot")), false);
    XkNamedObject* surveyFoot = Table().FindChild(Table().PredefinedSubmodel(XkNamedSubmodel::UsSurveyLengthsId),
        XkObjectName(English(), QStringLiteral("foot")), false);
    EXPECT_EQ(foot, Unit(71));
    EXPECT_EQ(surveyFoot, Unit(82));
}

TEST_F(XkUnitCatalogueTest, TextsReadAtOnceOnlyWhereEverythingTheyNameExists)
{
    // Before the end of the model's change: the hour names the minute made
    // before it and is read; the pica names the point made after it and
    // waits, as do all registered units and the date serials.
    const struct
    {
        int id;
        bool waiting;
        const char* text;
    } cases[] = {
        { U::MetreId, false, "" },
        { U::HourId, false, "" },
        { U::CelsiusId, false, "" },
        { U::UsDollarId, false, "" },
        { U::GenericCurrencyId, false, "" },
        { U::PercentId, false, "" },
        { U::DateSerial1900Id, true, "@(1#day, #date(1899,#'month list'.December,30))" },
        { U::WattId, true, "#__J/#__s" },
        { 33, true, "12 points" },
        { 147, true, "1.0E-6 #__m" },
        { 67, true, "nc.e*#__V" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Unit(c.id)->ObjectListIdx() == XkModel::ParsingList, c.waiting);
        if (c.waiting) {
            EXPECT_EQ(RawText(*Unit(c.id)), QString::fromUtf8(c.text));
        }
    }
    Complete();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Error(*Unit(c.id)).toStdString(), "");
    }
}

TEST_F(XkUnitCatalogueTest, EveryPredefinedUnitAndConstantCompiles)
{
    Complete();
    for (int id = 0; id < U::c_PredefinedUnitCount; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Error(*Unit(id)).toStdString(), "") << Text(*Unit(id)).toStdString();
        EXPECT_TRUE(Unit(id)->WelldefinedStructure());
    }
    // The physical constants name catalogue units in their texts.
    for (int id = 20; id <= 37; ++id) {
        if (XkNamedObject* constant = Table().PredefinedVariable(id)) {
            EXPECT_EQ(Error(*constant).toStdString(), "") << id;
        }
    }
}

TEST_F(XkUnitCatalogueTest, TextsCompileToTheirUnits)
{
    Complete();
    const double foot = 0.3048;
    const double surveyFoot = 1200.0 / 3937.0;
    const struct
    {
        int id;
        double scale;
        double offset;
        XkUnit::UnitId factor; // the one factor, power 1; 0 when none
    } cases[] = {
        { U::KilometreId, 1000.0, 0.0, XkUnit::c_MetreId },
        { U::HourId, 3600.0, 0.0, XkUnit::c_SecondId },
        { U::KilogramId, 1000.0, 0.0, XkUnit::c_GramId },
        { U::CelsiusId, 1.0, 273.15, XkUnit::c_KelvinId },
        { U::PercentId, 0.01, 0.0, 0 },
        { 57, 0.001, 0.0, 0 }, // litre: a cubic decimetre
        { U::NewtonId, 1000.0, 0.0, 0 }, // kg m/s^2 over the gram
        { U::HerzId, 1.0, 0.0, 0 },
        { 83, 3 * foot, 0.0, XkUnit::c_MetreId }, // survey yard: 3 international feet
        { 88, 100 * surveyFoot, 0.0, XkUnit::c_MetreId }, // Ramden's chain: 100 survey feet
        { U::DateSerial1900Id, 86400.0, XkTime(QDate(1899, 12, 30)).Value(), XkUnit::c_SecondId },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const XkUnit unit = Unit(c.id)->UnitDefinition().Unit();
        ASSERT_FALSE(unit.Representation().IsNull());
        EXPECT_NEAR(unit->Scale(), c.scale, 1e-9 * std::abs(c.scale));
        EXPECT_NEAR(unit->Offset(), c.offset, 1e-9 * std::max(1.0, std::abs(c.offset)));
        if (c.factor != 0) {
            EXPECT_TRUE(unit->GetFactors().Compatible(c.factor));
        }
    }
    EXPECT_TRUE(Unit(U::UsDollarId)->IsCurrency());
    EXPECT_EQ(QByteArray(Unit(U::UsDollarId)->UnitDefinition().CurrencyCode()), QByteArray("USD"));
    EXPECT_FALSE(Unit(U::GenericCurrencyId)->IsCurrency());
}

TEST_F(XkUnitCatalogueTest, RunningTheCatalogueAgainCreatesNothing)
{
    Complete();
    const int before = UnitCount();
    const int counter = model->NextUnitId();
    Unit(U::OhmId)->SetName(XkObjectNameAndForm(Neutral(), QStringLiteral("Ohm"), ShortNameForm), SkipConflict);
    AfterLoading(XkSerializable::c_LoadVersion);
    EXPECT_EQ(UnitCount(), before);
    EXPECT_EQ(model->NextUnitId(), counter);
    // The ohm's symbol comes back; the 1900 date serial is read again.
    EXPECT_EQ(NeutralName(U::OhmId, ShortNameForm), QStringLiteral("\u03A9"));
    EXPECT_EQ(Error(*Unit(U::DateSerial1900Id)), QString());
}

TEST_F(XkUnitCatalogueTest, AModelReadWithoutUnitsGetsThemAll)
{
    Rebuild(false);
    Complete();
    ASSERT_EQ(UnitCount(), 0);
    {
        XkModel::LocalChange change(*model);
        AfterLoading(99);
        EXPECT_EQ(UnitCount(), 157);
        EXPECT_EQ(Unit(U::MetreId)->UnitId(), XkUnit::c_MetreId);
        EXPECT_EQ(Unit(136)->UnitId(), 149);
        EXPECT_EQ(RawText(*Unit(33)), QStringLiteral("12 points"));
    }
    EXPECT_EQ(Error(*Unit(33)).toStdString(), "");
}

TEST_F(XkUnitCatalogueTest, LegacyDocumentsGetTheirPredefinedUnitsBroughtUpToDate)
{
    Complete();
    // Names: reset up to store version 13, kept from 14 on.
    Unit(U::MetreId)
        ->SetNames(XkObjectNames(English(), QStringLiteral("meter"), QString(), QStringLiteral("meters"), QString()));
    AfterLoading(14);
    EXPECT_EQ(EnglishName(U::MetreId), QStringLiteral("meter"));
    AfterLoading(13);
    EXPECT_EQ(EnglishName(U::MetreId), QStringLiteral("metre"));
    EXPECT_EQ(EnglishName(U::MetreId, PluralNameForm), QStringLiteral("metres"));
    EXPECT_EQ(NeutralName(U::MetreId, ShortNameForm), QStringLiteral("m"));

    // The fahrenheit up to build 4566, the year up to version 36, the 1900
    // date serial always, the 1904 one never.
    const struct
    {
        int id;
        int version;
        int build;
        const char* expected; // null: the stored text stays
    } cases[] = {
        { U::FahrenheitId, 99, 4567, nullptr },
        { U::FahrenheitId, 99, 4566, "" }, // read at once
        { U::YearId, 37, 99999, nullptr },
        { U::YearId, 36, 99999, "@(12 #months, -24000@#month)" },
        { U::DateSerial1900Id, 99, 99999, "@(1#day, #date(1899,#'month list'.December,30))" },
        { U::DateSerial1904Id, 1, 1, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.version);
        // The texts are looked at before the change that sets them ends.
        XkModel::LocalChange change(*model);
        model->RegisterForParsing(*Unit(c.id));
        Unit(c.id)->Definition().SetUnparsedText(QStringLiteral("17"), English());
        AfterLoading(c.version, c.build);
        const QString text = RawText(*Unit(c.id));
        if (!c.expected) {
            EXPECT_EQ(text, QStringLiteral("17"));
        } else if (*c.expected) {
            EXPECT_EQ(text, QString::fromUtf8(c.expected));
        } else {
            EXPECT_EQ(text, QStringLiteral("@(5/9*C, (-5/9*32)@C)"));
        }
    }
    EXPECT_EQ(Error(*Unit(U::FahrenheitId)).toStdString(), "");
}

TEST_F(XkUnitCatalogueTest, VersionTenMovesGramAndCoulombToTheirBasicIds)
{
    Complete();
    // As stored before gram and coulomb were basic units.
    Unit(U::GramId)->SetUnitId(3);
    Unit(U::CoulombId)->SetUnitId(4);
    const int kilogram = Unit(U::KilogramId)->UnitId();
    AfterLoading(11);
    EXPECT_EQ(Unit(U::GramId)->UnitId(), 3);
    EXPECT_EQ(Unit(U::KilogramId)->UnitId(), kilogram);

    XkModel::LocalChange change(*model);
    const int counter = model->NextUnitId();
    AfterLoading(10);
    EXPECT_EQ(Unit(U::GramId)->UnitId(), XkUnit::c_GramId);
    EXPECT_EQ(Unit(U::CoulombId)->UnitId(), XkUnit::c_CoulombId);
    EXPECT_EQ(Unit(U::KilogramId)->UnitId(), counter);
    EXPECT_EQ(Unit(U::AmpereId)->UnitId(), counter + 1);
    EXPECT_EQ(RawText(*Unit(U::GramId)), QStringLiteral("#gram"));
    EXPECT_EQ(RawText(*Unit(U::KilogramId)), QStringLiteral("1000#__g"));
    EXPECT_EQ(RawText(*Unit(U::AmpereId)), QStringLiteral("#coulomb/#__s"));
}

TEST_F(XkUnitCatalogueTest, VersionTwelveDefinesTheDegreeByItsOldText)
{
    // A new model's degree.
    EXPECT_EQ(RawText(*Unit(U::DegreeId)), QStringLiteral("#__pi*#radian/180"));
    EXPECT_EQ(EnglishName(U::DegreeId, ShortNameForm), QStringLiteral("deg"));

    Rebuild(false);
    Complete();
    {
        XkModel::LocalChange change(*model);
        AfterLoading(12);
        XkNamedUnit* degree = Unit(U::DegreeId);
        ASSERT_NE(degree, nullptr);
        EXPECT_EQ(RawText(*degree), QStringLiteral("pi*radian/180"));
        EXPECT_EQ(NeutralName(U::DegreeId, ShortNameForm), QStringLiteral("deg"));
        EXPECT_EQ(EnglishName(U::DegreeId, ShortNameForm), QString());
        EXPECT_EQ(EnglishName(U::DegreeId, PluralNameForm), QStringLiteral("degrees"));
        EXPECT_EQ(degree->Flags() & 0x8300u, 0x8300u);
    }
    EXPECT_EQ(Error(*Unit(U::DegreeId)).toStdString(), "");
}

TEST(XkUnitCatalogueRows, EachPredefinedIdHasOneRow)
{
    ASSERT_EQ(XkUnitCatalogue::RowCount(), 157u);
    bool seen[157] = {};
    int basic = 0;
    for (std::size_t index = 0; index < XkUnitCatalogue::RowCount(); ++index) {
        const XkUnitCatalogue::Row& row = XkUnitCatalogue::Rows()[index];
        ASSERT_GE(row.predefinedId, 0);
        ASSERT_LT(row.predefinedId, 157);
        EXPECT_FALSE(seen[row.predefinedId]) << row.predefinedId;
        seen[row.predefinedId] = true;
        basic += row.basicUnitId != 0 ? 1 : 0;
    }
    EXPECT_EQ(basic, 7);
    EXPECT_EQ(XkUnitCatalogue::RowOf(U::OhmId)->entry, XkUnitCatalogue::Registered);
    EXPECT_EQ(XkUnitCatalogue::RowOf(-1), nullptr);
}
} // namespace
