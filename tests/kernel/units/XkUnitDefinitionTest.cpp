#include "kernel/units/XkUnitDefinition.h"

#include "foundation/XkSimpleType.h"
#include "kernel/model/XkNamedObject.h"

#include <QString>
#include <gtest/gtest.h>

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

} // namespace
