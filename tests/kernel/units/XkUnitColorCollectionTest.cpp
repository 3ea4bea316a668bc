// The unit colours of a document: default entries, keys with the horizon's
// time unit and the currencies factored out, and entries that go when their
// units change.
#include "kernel/units/XkUnitColorCollection.h"

#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/units/XkUnitDefinitionTestSupport.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/units/XkUnit.h"
#include "kernel/units/XkUnitDefinition.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// A document's model with a horizon in years and the US dollar in its slot;
// the test is the document that owns the collection.
class UnitColors : public ::testing::Test, public XkUnitColorCollection::CollectionOwner
{
protected:
    UnitColors()
        : metre(Basic(XkUnit::c_MetreId))
        , second(Basic(XkUnit::c_SecondId))
        , month(Basic(XkUnit::c_MonthId))
        , kelvin(Basic(XkUnit::c_KelvinId))
        , year(Derived(month.AsNormal() * XkReal(12.0)))
        , day(Derived(second.AsNormal() * XkReal(86400.0)))
        , euro(Currency("EUR"))
    {
        dollarUnit = std::make_unique<XkNamedUnit>(*m.globals, nextId++, 0, XkNamedUnit::UsDollarId);
        XkUnitDefinition& definition = dollarUnit->UnitDefinition();
        definition.SetCurrencyId(QStringLiteral("USD"));
        definition.SetUnit(XkUnit(definition, XkReal(1.0), XkReal(0.0), false));
        dollar = definition.Unit();
        horizon = std::make_unique<XkNamedType>(*m.globals, 0, XkNamedType::HorizonId);
        SetHorizonUnit(year);
    }
    ~UnitColors() override
    {
        collection.reset();
        horizon.reset();
        dollarUnit.reset();
        definitions.Clear();
    }

    void OnUnitColorChanged() override { ++changes; }

    XkUnitColorCollection& NewCollection(bool loading = false)
    {
        collection = std::make_unique<XkUnitColorCollection>(*this, m.table, loading);
        return *collection;
    }
    void SetHorizonUnit(const XkUnit& unit)
    {
        horizon->TypeDefinition().SetType(
            XkConstPtr<XkType>(new XkRealType(unit, XkReal(0.0), unit, XkInteger(10), Fixpoints)));
    }
    XkNamedObject& OwnerOf(const XkUnit& unit) { return *unit->GetTerms().front().m_Definition->Owner(); }

    struct Color
    {
        bool found;
        int color;
        int order;
    };
    Color ColorOf(const XkUnit& unit) const
    {
        Color result { false, 0, 0 };
        result.found = collection->GetColor(unit, result.color, result.order);
        return result;
    }

    XkTestNamedModel m;
    XkTestUnitDefinitions definitions { m };
    XkUnit::UnitId nextId = 0;
    const XkUnit metre, second, month, kelvin, year, day, euro;
    XkUnit dollar;
    std::unique_ptr<XkNamedUnit> dollarUnit;
    std::unique_ptr<XkNamedType> horizon;
    std::unique_ptr<XkUnitColorCollection> collection;
    int changes = 0;

private:
    XkUnitDefinition& NewDefinition(XkUnit::UnitId id) { return definitions.NewDefinition(id); }
    XkUnit Basic(XkUnit::UnitId id) { return definitions.Basic(id); }
    XkUnit Derived(const XkUnit& expression)
    {
        XkUnitDefinition& definition = NewDefinition(nextId++);
        definition.SetUnit(XkUnit(definition, expression));
        return definition.Unit();
    }
    XkUnit Currency(const char* code)
    {
        XkUnitDefinition& definition = NewDefinition(nextId++);
        definition.SetCurrencyId(QString::fromLatin1(code));
        definition.SetUnit(XkUnit(definition, XkReal(1.0), XkReal(0.0), false));
        return definition.Unit();
    }
};

TEST_F(UnitColors, NewDocumentHasTheHorizonAndTheCommonCurrency)
{
    const XkUnitColorCollection& colors = NewCollection();
    ASSERT_EQ(colors.Count(), 2);
    EXPECT_EQ(changes, 2);
    auto entry = colors.Begin();
    EXPECT_EQ(entry->first.Factors(), month->GetFactors());
    EXPECT_EQ(entry->second, 6);
    ++entry;
    EXPECT_EQ(entry->first.Factors(), dollar->GetFactors());
    EXPECT_EQ(entry->second, 2);
    EXPECT_EQ(colors.HorizonBaseUnitId(), XkUnit::c_MonthId);
}

TEST_F(UnitColors, HorizonWithoutStructureLeavesOnlyTheCurrency)
{
    horizon->TypeDefinition().SetType(XkConstPtr<XkType>());
    const XkUnitColorCollection& colors = NewCollection();
    ASSERT_EQ(colors.Count(), 1);
    EXPECT_EQ(colors.Begin()->first.Factors(), dollar->GetFactors());
    EXPECT_EQ(colors.HorizonBaseUnitId(), -1);
}

TEST_F(UnitColors, LoadingDocumentStartsEmpty)
{
    EXPECT_EQ(NewCollection(true).Count(), 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(UnitColors, ColoursAndOrdersUnderAHorizonInYears)
{
    NewCollection();
    const XkUnit perYear = XkUnit::DefaultUnit() / year;
    struct Row
    {
        const char* name;
        XkUnit unit;
        Color expected;
    };
    const Row rows[] = {
        { "stock in EUR", euro, { true, 2, 0 } },
        { "flow in EUR per year", euro / year, { true, 2, -1 } },
        { "stock in USD", dollar, { true, 2, 0 } },
        { "year", year, { true, 6, 0 } },
        { "day", day, { true, 6, 0 } },
        { "square years", year ^ 2, { true, 6, 1 } },
        { "per year", perYear, { true, 6, -2 } },
        { "year per month", year / month.AsNormal(), { true, 6, -1 } },
        { "metre", metre, { false, -1, 0 } },
        { "metre per year", metre.AsNormal() / year, { false, -1, -1 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Color color = ColorOf(row.unit);
        EXPECT_EQ(color.found, row.expected.found);
        EXPECT_EQ(color.color, row.expected.color);
        EXPECT_EQ(color.order, row.expected.order);
    }
}

TEST_F(UnitColors, SetInsertsOrOverwritesAndAlwaysTellsTheOwner)
{
    XkUnitColorCollection& colors = NewCollection();
    changes = 0;
    // Every currency shares the common currency's entry.
    colors.Set(euro, 4);
    EXPECT_EQ(colors.Count(), 2);
    EXPECT_EQ(ColorOf(dollar).color, 4);
    colors.Set(metre, 3);
    colors.Set(metre, 5);
    EXPECT_EQ(colors.Count(), 3);
    EXPECT_EQ(ColorOf(metre).color, 5);
    EXPECT_EQ(changes, 3);
    // The plain number: Add skips it, Set gives it an entry.
    colors.Add(XkUnit::DefaultUnit(), 1);
    EXPECT_EQ(colors.Count(), 3);
    colors.Set(XkUnit::DefaultUnit(), 1);
    EXPECT_EQ(colors.Count(), 4);
    EXPECT_EQ(ColorOf(XkUnit::DefaultUnit()).color, 1);
    // Removing a key that has no entry is still a change for the owner.
    colors.Remove(XkUnitColorKey(colors, kelvin, true));
    EXPECT_EQ(colors.Count(), 4);
    EXPECT_EQ(changes, 5);
}

TEST_F(UnitColors, EntriesGoWhenTheirUnitsChange)
{
    XkUnitColorCollection& colors = NewCollection();
    const XkUnit speed = metre.AsNormal() / second.AsNormal();
    colors.Set(metre, 3);
    colors.Set(kelvin, 4);
    colors.Set(speed * kelvin.AsNormal(), 5);
    ASSERT_EQ(colors.Count(), 5);
    // Keys listen to the units they took over; the horizon's time is not one.
    EXPECT_EQ(colors.Find(speed * kelvin.AsNormal())->first.ListenerCount(), 2);
    EXPECT_EQ(colors.Find(year)->first.ListenerCount(), 0);
    changes = 0;

    OwnerOf(second).GetSinks().FireOnDefinitionChanged();
    EXPECT_EQ(colors.Count(), 5);
    EXPECT_EQ(changes, 0);

    OwnerOf(metre).GetSinks().FireOnDefinitionChanged();
    EXPECT_EQ(colors.Count(), 3);
    EXPECT_EQ(colors.Find(metre), colors.End());
    EXPECT_EQ(colors.Find(speed * kelvin.AsNormal()), colors.End());
    EXPECT_EQ(changes, 2);

    XkNamedObject& kelvinUnit = OwnerOf(kelvin);
    EXPECT_TRUE(kelvinUnit.GetSinks().Count() == 1);
    EXPECT_TRUE(kelvinUnit.GetSinks().Begin() != kelvinUnit.GetSinks().End());
    XkNamedObjectSink* sink = *kelvinUnit.GetSinks().Begin();
    EXPECT_TRUE(sink->OnSourceChanging(kelvinUnit));
    EXPECT_EQ(colors.Count(), 2);
    EXPECT_TRUE(kelvinUnit.GetSinks().IsEmpty());
}

TEST_F(UnitColors, EntryGoesWithItsDestroyedUnit)
{
    XkUnitColorCollection& colors = NewCollection();
    // A deleted unit tells its listeners while its definition is still there.
    auto gone = std::make_unique<XkNamedUnit>(*m.globals, nextId++, 0, -1);
    XkUnitDefinition& definition = gone->UnitDefinition();
    definition.DefineBasicUnit(definition.UnitId(), false);
    colors.Set(definition.Unit(), 7);
    ASSERT_EQ(colors.Count(), 3);
    changes = 0;
    gone->PreDelete(true);
    EXPECT_EQ(colors.Count(), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(gone->GetSinks().IsEmpty());
    gone.reset();
}

TEST_F(UnitColors, NewHorizonGetsTheHorizonColour)
{
    XkUnitColorCollection& colors = NewCollection();
    SetHorizonUnit(day);
    horizon->GetSinks().FireOnDefinitionChanged();
    EXPECT_EQ(colors.HorizonBaseUnitId(), XkUnit::c_SecondId);
    // The entry made under the old horizon stays.
    EXPECT_EQ(colors.Count(), 3);
    EXPECT_EQ(ColorOf(day).color, 6);
    EXPECT_EQ(ColorOf(XkUnit::DefaultUnit() / day).order, -2);
}

TEST_F(UnitColors, StoredKeysListenToEveryFactor)
{
    XkUnitColorCollection& colors = NewCollection(true);
    const XkUnit speed = metre.AsNormal() / second.AsNormal();
    const XkUnitColorKey stored(colors, speed->GetFactors());
    EXPECT_EQ(stored.ListenerCount(), 2);
    EXPECT_EQ(stored.Factors(), speed->GetFactors());
    EXPECT_EQ(XkUnitColorKey(colors, speed, true).ListenerCount(), 0);
}

} // namespace
