#include "kernel/units/XkUnitDefinition.h"

#include "foundation/XkSimpleType.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/units/XkUnitModelTestSupport.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A named unit reduced to what a definition needs of its owner.
class FakeNamedUnit : public XkNamedObject
{
public:
    QString Name() const override { return QStringLiteral("furlong"); }
    int ObjectType() const override { return UnitObject; }
};

TEST(UnitDefinition, NewDefinitionHasOnlyItsId)
{
    const XkUnitDefinition definition(42);
    EXPECT_TRUE(definition.UnitPtr().IsNull());
    EXPECT_EQ(definition.UnitId(), 42);
    EXPECT_FALSE(definition.IsCurrency());
    EXPECT_STREQ(definition.CurrencyCode(), "");
    EXPECT_EQ(definition.Owner(), nullptr);
    EXPECT_FALSE(definition.HasTokens());
}

TEST(UnitDefinition, CurrencyCodesAreThreeAsciiLetters)
{
    struct Case
    {
        const char* name;
        QString code;
        bool accepted;
        const char* stored;
    };
    const Case cases[] = {
        { "upper case", QStringLiteral("USD"), true, "USD" },
        { "lower case is raised", QStringLiteral("eur"), true, "EUR" },
        { "four letters", QStringLiteral("EURO"), false, "" },
        { "two letters", QStringLiteral("EU"), false, "" },
        { "digit", QStringLiteral("EU1"), false, "" },
        { "letter that upper-cases into A to Z", QString::fromUtf8("\xc4\xb1SK"), false, "" }, // dotless i
        { "accented letter", QString::fromUtf8("\xc3\xa9UR"), false, "" },
    };
    for (const Case& c : cases) {
        XkUnitDefinition definition(1);
        definition.SetCurrencyId(QStringLiteral("GBP"));
        EXPECT_EQ(definition.SetCurrencyId(c.code), c.accepted) << c.name;
        EXPECT_STREQ(definition.CurrencyCode(), c.stored) << c.name;
        EXPECT_EQ(definition.IsCurrency(), c.accepted) << c.name;
    }
}

TEST(UnitDefinition, DefineBasicUnitMakesAPointBaseUnitAndClearsTheCurrency)
{
    XkUnitDefinition definition(3);
    definition.SetCurrencyId(QStringLiteral("CHF"));
    definition.DefineBasicUnit(XkUnit::c_MetreId, true);
    EXPECT_EQ(definition.UnitId(), XkUnit::c_MetreId);
    EXPECT_FALSE(definition.IsCurrency());
    EXPECT_FALSE(definition.TestFlag(XkDefinition::DefinitionChanged));
    const XkUnit unit = definition.Unit();
    ASSERT_FALSE(unit.IsNull());
    EXPECT_TRUE(unit->IsPoint());
    EXPECT_EQ(unit->Scale(), 1);
    EXPECT_EQ(unit->Offset(), 0);
    ASSERT_EQ(unit->GetFactors().size(), 1);
    EXPECT_EQ(unit->GetFactors().front().m_Definition, &definition);
    EXPECT_EQ(unit->GetFactors().front().m_Power, 1);
    EXPECT_EQ(static_cast<const XkUnit::RUnit::FactorsBase&>(unit->GetTerms()), unit->GetFactors());
}

TEST(UnitDefinition, BasicUnitsHaveFixedIdsByPredefinedId)
{
    const std::pair<int, XkUnit::UnitId> basics[]
        = { { 0, -8 }, { 1, -7 }, { 17, -6 }, { 36, -5 }, { 4, -4 }, { 5, -3 }, { 20, -2 } };
    for (const auto& [predefinedId, expected] : basics) {
        XkUnit::UnitId id = 0;
        EXPECT_TRUE(XkUnitDefinition::BasicUnitId(predefinedId, id)) << predefinedId;
        EXPECT_EQ(id, expected) << predefinedId;
    }
    XkUnit::UnitId id = 99;
    EXPECT_FALSE(XkUnitDefinition::BasicUnitId(21, id));
    EXPECT_EQ(id, 99);
}

TEST(UnitDefinition, TermsKnowTheNamedUnitsTheyAreWrittenIn)
{
    FakeNamedUnit furlong;
    FakeNamedUnit chain;
    XkUnitDefinition definition(furlong, 7);
    EXPECT_EQ(definition.Owner(), &furlong);
    definition.DefineBasicUnit(7, true);
    const XkUnit::RUnit::Terms& terms = definition.Unit()->GetTerms();
    EXPECT_TRUE(terms.DefinedInTermsOf(furlong));
    EXPECT_FALSE(terms.DefinedInTermsOf(chain));
}

// ---------------------------------------------------------------------------
// Compiling definitions in a model

// A unit of the model: a named object of the unit kind that owns a unit
// definition.
class UnitDefinitionTestUnit : public XkTestObject
{
public:
    UnitDefinitionTestUnit(XkModel& model, XkNamedObject* parent, int predefinedId, XkUnit::UnitId unitId)
        : XkTestObject(model, XkNamedObject::UnitObject, parent, 0, predefinedId)
        , Def(*this, unitId)
    {
        definitionText = true;
    }
    XkDefinition* DefinitionPtr() override { return &Def; }
    const XkDefinition* DefinitionPtr() const override { return &Def; }
    XkDefinition& Definition() override { return Def; }
    const XkDefinition& Definition() const override { return Def; }
    bool PotentialDefinitionSource() const override { return true; }
    bool WelldefinedStructure() const override { return !Def.UnitPtr().IsNull(); }
    bool IsCurrency() const override { return Def.IsCurrency(); }

    XkUnitDefinition Def;
};

// The expression model with the words "unit" and "currency" and the
// metre, second, kelvin and a minute of 60 seconds under "globals", each
// compiled from its text.
class UnitDefinitionCompile : public ::testing::Test
{
protected:
    UnitDefinitionCompile()
    {
        for (const auto& [name, id] : { std::pair("unit", 15), std::pair("currency", 16) }) {
            t.objects.push_back(std::make_unique<XkTermlessTestObject>(
                t.m.model, XkNamedObject::ReservedWordObject, t.m.globals, 0, id));
            t.objects.back()->SetName(t.m.english, QString::fromLatin1(name));
            t.m.table.PredefinedKeyword(id) = t.objects.back().get();
        }
        metre = &NewUnit(QStringLiteral("m"), QString(), 0);
        second = &NewUnit(QStringLiteral("s"), QString(), 1);
        kelvin = &NewUnit(QStringLiteral("K"), QString(), 4);
        minute = &NewUnit(QString(), QStringLiteral("minutes"));
        Define(*metre, QStringLiteral("#__m"));
        Define(*second, QStringLiteral("#__s"));
        Define(*kelvin, QStringLiteral("#__K"));
        Define(*minute, QStringLiteral("60 #__s"));
    }
    ~UnitDefinitionCompile() override
    {
        // Tokens and records name the units and the words: they go first.
        t.m.model.ErrorInfo().Clear();
        for (const auto& unit : units)
            unit->Def.SetTokens(XkTokens());
    }

    // A unit under "globals" with a neutral symbol and an English name.
    UnitDefinitionTestUnit& NewUnit(const QString& symbol, const QString& name, int predefinedId = -1)
    {
        units.push_back(std::make_unique<UnitDefinitionTestUnit>(t.m.model, t.m.globals, predefinedId, m_NextId++));
        UnitDefinitionTestUnit& unit = *units.back();
        if (!symbol.isEmpty())
            unit.SetName(t.m.neutral, symbol);
        if (!name.isEmpty())
            unit.SetName(t.m.english, name);
        return unit;
    }
    // Reads the text and compiles it as the model's compile pass does: the
    // definition becomes dirty and clean again, and refreshes on the way.
    void Define(UnitDefinitionTestUnit& unit, const QString& text)
    {
        unit.Def.XkDefinition::SetText(text, t.m.english, ParseInput);
        unit.Def.BecomeDirty();
        unit.Def.BecomeClean(XkDefinition::TokensChanged);
    }
    // Reads the text and compiles it directly; the changed flag starts clear.
    void Compile(UnitDefinitionTestUnit& unit, const QString& text)
    {
        unit.Def.XkDefinition::SetText(text, t.m.english, ParseStored);
        unit.Def.SetFlag(XkDefinition::DefinitionChanged, false);
        unit.Def.Compile();
    }
    QString Error(const XkNamedObject& unit) const { return t.m.model.ErrorInfo().FirstErrorMessage(&unit, {}, true); }
    static bool Changed(const UnitDefinitionTestUnit& unit)
    {
        return unit.Def.TestFlag(XkDefinition::DefinitionChanged);
    }
    // The unit's factors as (definition, power) pairs.
    static std::vector<std::pair<const XkUnitDefinition*, int>> Factors(const XkUnit& unit)
    {
        std::vector<std::pair<const XkUnitDefinition*, int>> factors;
        for (const auto& factor : unit->GetFactors())
            factors.emplace_back(factor.m_Definition, factor.m_Power);
        return factors;
    }
    using FactorList = std::vector<std::pair<const XkUnitDefinition*, int>>;

    XkExpressionTestModel t;
    std::vector<std::unique_ptr<UnitDefinitionTestUnit>> units;
    UnitDefinitionTestUnit* metre = nullptr;
    UnitDefinitionTestUnit* second = nullptr;
    UnitDefinitionTestUnit* kelvin = nullptr;
    UnitDefinitionTestUnit* minute = nullptr;

private:
    XkUnit::UnitId m_NextId = 100;
};

TEST_F(UnitDefinitionCompile, BasicUnitsNamingThemselvesTakeTheirFixedIds)
{
    EXPECT_EQ(metre->Def.UnitId(), XkUnit::c_MetreId);
    EXPECT_EQ(second->Def.UnitId(), XkUnit::c_SecondId);
    EXPECT_EQ(kelvin->Def.UnitId(), XkUnit::c_KelvinId);
    const XkUnit unit = metre->Def.Unit();
    ASSERT_FALSE(unit.IsNull()) << Error(*metre).toStdString();
    EXPECT_TRUE(unit->IsPoint());
    EXPECT_EQ(unit->Scale(), 1);
    EXPECT_EQ(Factors(unit), (FactorList { { &metre->Def, 1 } }));
    EXPECT_TRUE(metre->Def.Sources().isEmpty());

    // A base unit of the user's keeps the id it was made with.
    UnitDefinitionTestUnit& apple = NewUnit(QString(), QStringLiteral("apple"));
    Define(apple, QStringLiteral("apple"));
    EXPECT_EQ(apple.Def.UnitId(), 104);
    ASSERT_FALSE(apple.Def.UnitPtr().IsNull()) << Error(apple).toStdString();
    EXPECT_TRUE(apple.Def.UnitPtr()->IsPoint());
    EXPECT_TRUE(apple.Def.Sources().isEmpty());
}

TEST_F(UnitDefinitionCompile, FormsCompileIntoTheirUnits)
{
    struct Case
    {
        const char* text;
        bool point;
        double scale;
        double offset;
        UnitDefinitionTestUnit* over; // the one factor, null: the unit itself
    };
    const Case cases[] = {
        { "1000 #__m", true, 1000, 0, metre },
        { "unit 1000 #__m", true, 1000, 0, metre },
        { "60 #minutes", true, 3600, 0, second },
        { "@(1#__K, 273.15@#__K)", true, 1, 273.15, kelvin },
        { "@(1#__K)", true, 1, 0, kelvin },
        { "@(5/9*#__K, (-5/9*32)@#__K)", true, 5.0 / 9, -5.0 / 9 * 32, kelvin },
        { "@(2 #__K, -10@#__K)", true, 2, -10, kelvin },
        { "unit", true, 1, 0, nullptr },
        { "currency \"eur\"", false, 1, 0, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UnitDefinitionTestUnit& unit = NewUnit(QString(), QStringLiteral("u%1").arg(units.size()));
        Define(unit, QString::fromUtf8(c.text));
        const XkUnit compiled = unit.Def.Unit();
        ASSERT_FALSE(compiled.IsNull()) << Error(unit).toStdString();
        EXPECT_EQ(compiled->IsPoint(), c.point);
        EXPECT_DOUBLE_EQ(compiled->Scale(), c.scale);
        EXPECT_NEAR(compiled->Offset(), c.offset, 1e-12);
        const XkUnitDefinition& over = c.over ? c.over->Def : unit.Def;
        EXPECT_EQ(Factors(compiled), (FactorList { { &over, 1 } }));
        ASSERT_EQ(compiled->GetTerms().size(), 1);
        EXPECT_EQ(compiled->GetTerms().front().m_Definition, &unit.Def);
    }
}

TEST_F(UnitDefinitionCompile, CurrencyTakesTheCodeAsItsNeutralShortName)
{
    UnitDefinitionTestUnit& euro = NewUnit(QString(), QStringLiteral("euro"));
    Define(euro, QStringLiteral("currency \"eur\""));
    EXPECT_STREQ(euro.Def.CurrencyCode(), "EUR");
    EXPECT_TRUE(euro.IsCurrency());
    EXPECT_EQ(euro.Name(t.m.neutral, ShortNameForm), QStringLiteral("EUR"));
}

TEST_F(UnitDefinitionCompile, FaultsBecomeErrorRecordsAndDropTheUnit)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { "currency \"EURO\"", "Three-letter international currency name expected." },
        { "currency \"E1R\"", "Three-letter international currency name expected." },
        { "currency #__m", "Text expected." },
        { "@(5, 0@#__K)", "Value with normal unit expected" },
        { "@(1#__K, 273.15#__K)", "Value with point unit expected" },
        { "@(1#__K, 0@#__m)", "Unit mismatch" },
        { "@(1#__K, 0@#__K", "Closing parenthesis ) expected." },
        { "#__m #__m #__m, 2", "End of definition expected." },
        { "\"ten\"", "Real expected." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UnitDefinitionTestUnit& unit = NewUnit(QString(), QStringLiteral("u%1").arg(units.size()));
        Define(unit, QStringLiteral("currency \"usd\""));
        ASSERT_FALSE(unit.Def.UnitPtr().IsNull());
        Compile(unit, QString::fromUtf8(c.text));
        EXPECT_EQ(Error(unit), QString::fromUtf8(c.message));
        EXPECT_TRUE(unit.Def.UnitPtr().IsNull());
        EXPECT_TRUE(Changed(unit));
        EXPECT_FALSE(unit.IsCurrency());
    }
}

// A unit defined through itself would be compiled against its last unit and
// grow by its factor with every recompile; it is a circular definition,
// however the self-reference is written.
TEST_F(UnitDefinitionCompile, AUnitDefinedThroughItselfIsCircular)
{
    for (const char* text : { "2 widget", "5 .", "#__s/widget", "@(2 widget, 0@#__K)" }) {
        SCOPED_TRACE(text);
        UnitDefinitionTestUnit& unit = NewUnit(QString(), QStringLiteral("widget"));
        Define(unit, QStringLiteral("#__m"));
        ASSERT_FALSE(unit.Def.UnitPtr().IsNull());
        Define(unit, QString::fromUtf8(text));
        EXPECT_EQ(Error(unit), QStringLiteral("Circular definition of widget."));
        EXPECT_TRUE(unit.Def.UnitPtr().IsNull());
        unit.SetName(t.m.english, QString());
    }
}

TEST_F(UnitDefinitionCompile, RecompilingTheSameTextChangesNothing)
{
    UnitDefinitionTestUnit& km = NewUnit(QString(), QStringLiteral("km"));
    Compile(km, QStringLiteral("1000 #__m"));
    EXPECT_TRUE(Changed(km));
    const XkUnit first = km.Def.Unit();
    Compile(km, QStringLiteral("1000 #__m"));
    EXPECT_FALSE(Changed(km));
    // The general and point forms keep the representation that dependants
    // hold.
    EXPECT_TRUE(km.Def.Unit().IsSame(first));

    Compile(km, QStringLiteral("currency \"chf\""));
    EXPECT_TRUE(Changed(km));
    const XkUnit currency = km.Def.Unit();
    Compile(km, QStringLiteral("currency \"chf\""));
    EXPECT_FALSE(Changed(km));
    EXPECT_FALSE(km.Def.Unit().IsSame(currency));

    // A failure drops the unit once; failing again is no change.
    Compile(km, QStringLiteral("@(5)"));
    EXPECT_TRUE(Changed(km));
    Compile(km, QStringLiteral("@(5)"));
    EXPECT_FALSE(Changed(km));
}

TEST_F(UnitDefinitionCompile, EmptyDefinitionKeepsEverything)
{
    UnitDefinitionTestUnit& km = NewUnit(QString(), QStringLiteral("km"));
    Define(km, QStringLiteral("1000 #__m"));
    const XkUnit held = km.Def.Unit();
    km.Def.SetTokens(XkTokens());
    km.Def.SetFlag(XkDefinition::DefinitionChanged, false);
    km.Def.Compile();
    EXPECT_TRUE(km.Def.Unit().IsSame(held));
    EXPECT_FALSE(Changed(km));
}

TEST_F(UnitDefinitionCompile, RedefiningACurrencyOtherwiseEndsTheCurrency)
{
    const char* const others[] = { "1000 #__m", "unit", "km", "@(1#__K)" };
    for (const char* text : others) {
        SCOPED_TRACE(text);
        UnitDefinitionTestUnit& unit = NewUnit(QString(), QStringLiteral("km"));
        Define(unit, QStringLiteral("currency \"usd\""));
        ASSERT_TRUE(unit.IsCurrency());
        Define(unit, QString::fromUtf8(text));
        ASSERT_FALSE(unit.Def.UnitPtr().IsNull()) << Error(unit).toStdString();
        EXPECT_FALSE(unit.IsCurrency());
        EXPECT_STREQ(unit.Def.CurrencyCode(), "");
        unit.SetName(t.m.english, QStringLiteral("retired"));
    }
}

TEST_F(UnitDefinitionCompile, GenericCurrencyMustBeAnUnscaledCurrency)
{
    UnitDefinitionTestUnit& dollar = NewUnit(QStringLiteral("USD"), QString());
    Define(dollar, QStringLiteral("currency \"usd\""));
    UnitDefinitionTestUnit& generic
        = NewUnit(QString(), QStringLiteral("modelcurrency"), XkUnitDefinition::c_GenericCurrencyId);

    Define(generic, QStringLiteral("#__USD"));
    EXPECT_EQ(Error(generic), QString());

    Define(generic, QStringLiteral("2 #__m"));
    EXPECT_EQ(Error(generic), QStringLiteral("modelcurrency must be an unscaled currency"));
    // The unit stays as compiled.
    ASSERT_FALSE(generic.Def.UnitPtr().IsNull());
    EXPECT_EQ(generic.Def.UnitPtr()->Scale(), 2);
}

TEST_F(UnitDefinitionCompile, DependantsRecompileWhenTheirUnitChanges)
{
    UnitDefinitionTestUnit& km = NewUnit(QString(), QStringLiteral("km"));
    Define(km, QStringLiteral("1000 #minutes"));
    ASSERT_FALSE(km.Def.UnitPtr().IsNull()) << Error(km).toStdString();
    EXPECT_DOUBLE_EQ(km.Def.UnitPtr()->Scale(), 60000);
    Define(*minute, QStringLiteral("61 #__s"));
    EXPECT_DOUBLE_EQ(km.Def.UnitPtr()->Scale(), 61000);
    EXPECT_TRUE(km.Def.Sources().contains(&minute->Def));
}

TEST_F(UnitDefinitionCompile, DestructionLeavesTheTextAsOneSerialisedToken)
{
    UnitDefinitionTestUnit& km = NewUnit(QString(), QStringLiteral("km"));
    Define(km, QStringLiteral("1000 #__m"));
    ASSERT_FALSE(km.Def.Sources().isEmpty());
    km.Def.OnDestruction();
    ASSERT_EQ(km.Def.GetTokens().Count(), 1);
    EXPECT_EQ(km.Def.GetTokens().At(0).Type(), XkToken::SerializedToken);
    EXPECT_TRUE(km.Def.HasSerializedTokens());
    EXPECT_TRUE(km.Def.Sources().isEmpty());
}

TEST_F(UnitDefinitionCompile, TextStatesWaitForThePasses)
{
    UnitDefinitionTestUnit& km = NewUnit(QString(), QStringLiteral("km"));
    km.Def.SetUnparsedText(QStringLiteral("1000 #__m"), t.m.english);
    ASSERT_EQ(km.Def.GetTokens().Count(), 1);
    EXPECT_EQ(km.Def.GetTokens().At(0).Type(), XkToken::UnparsedToken);
    EXPECT_FALSE(km.Def.HasSerializedTokens());
    // Unread text is not compiled.
    km.Def.Compile();
    EXPECT_TRUE(km.Def.UnitPtr().IsNull());
    EXPECT_EQ(Error(km), QString());

    km.Def.SetSerializedText(QStringLiteral("stored"));
    EXPECT_TRUE(km.Def.HasSerializedTokens());
}

// ---------------------------------------------------------------------------
// The definitions of the built-in catalogue

class UnitDefinitionInCatalogue : public XkUnitModelTest
{
protected:
    void Redefine(XkNamedUnit& unit, const QString& text)
    {
        XkModel::LocalChange change(*model);
        unit.Definition().SetText(text, English(), ParseInput);
        change.End();
    }
};

TEST_F(UnitDefinitionInCatalogue, KilometreIsAPointUnitOverTheMetre)
{
    Complete();
    const XkUnitDefinition& kilometre = Unit(12)->UnitDefinition();
    const XkUnitDefinition& metre = Unit(0)->UnitDefinition();
    ASSERT_FALSE(kilometre.UnitPtr().IsNull()) << Error(*Unit(12)).toStdString();
    const XkUnit::RUnit& unit = *kilometre.UnitPtr();
    EXPECT_TRUE(unit.IsPoint());
    EXPECT_EQ(unit.Scale(), 1000);
    EXPECT_EQ(unit.Offset(), 0);
    ASSERT_EQ(unit.GetFactors().size(), 1);
    EXPECT_EQ(unit.GetFactors().front().m_Definition, &metre);
    EXPECT_EQ(unit.GetFactors().front().m_Power, 1);
    ASSERT_EQ(unit.GetTerms().size(), 1);
    EXPECT_EQ(unit.GetTerms().front().m_Definition, &kilometre);
}

TEST_F(UnitDefinitionInCatalogue, GenericCurrencyDefinedAsALengthIsRecordedButKept)
{
    Complete();
    XkNamedUnit& generic = *Unit(XkUnitDefinition::c_GenericCurrencyId);
    EXPECT_EQ(Error(generic), QString());
    Redefine(generic, QStringLiteral("2 #__m"));
    const QString name
        = Table().Name(generic, *Table().Locales().Current(), XkNameFormat::InputDefinitionFormat(), nullptr, nullptr);
    EXPECT_EQ(Error(generic), QStringLiteral("%1 must be an unscaled currency").arg(name));
    ASSERT_FALSE(generic.UnitDefinition().UnitPtr().IsNull());
    EXPECT_EQ(generic.UnitDefinition().UnitPtr()->Scale(), 2);
}

TEST_F(UnitDefinitionInCatalogue, AnUnreadableTextDropsTheUnitWithTheReadersRecord)
{
    // The text is read in the change's parsing pass and compiled after it:
    // the reader's failure must reach the compile, which drops the unit and
    // keeps the reader's message, until a readable text comes back.
    Complete();
    XkNamedUnit& kilometre = *Unit(12);
    const XkUnitDefinition& definition = kilometre.UnitDefinition();
    ASSERT_FALSE(definition.UnitPtr().IsNull());
    const auto setUnread = [&](const QString& text) {
        XkModel::LocalChange change(*model);
        kilometre.UnitDefinition().SetUnparsedText(text, English());
        model->RegisterForParsing(kilometre);
        change.End();
    };
    setUnread(QStringLiteral("1000 #__m \"unclosed"));
    EXPECT_TRUE(definition.UnitPtr().IsNull());
    EXPECT_TRUE(definition.TestFlag(XkDefinition::Invalid));
    EXPECT_TRUE(definition.HasUnreadText());
    EXPECT_FALSE(Error(kilometre).isEmpty());

    setUnread(QStringLiteral("1000 #__m"));
    ASSERT_FALSE(definition.UnitPtr().IsNull()) << Error(kilometre).toStdString();
    EXPECT_EQ(definition.UnitPtr()->Scale(), 1000);
    EXPECT_FALSE(definition.TestFlag(XkDefinition::Invalid));
    EXPECT_EQ(Error(kilometre), QString());
}

} // namespace
