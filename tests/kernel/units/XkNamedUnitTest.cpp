// Named units: the flags and slot a unit takes when made, the registration
// of one predefined unit, unit ids, copies into another parent and into a
// scenario, and the permissions of predefined and user units.
#include "kernel/units/XkNamedUnit.h"

#include "kernel/units/XkUnitModelTestSupport.h"

namespace {
using U = XkNamedUnit;

class XkNamedUnitTest : public XkUnitModelTest
{
protected:
    XkNamedObject& Root() { return *Table().PredefinedSubmodel(XkNamedSubmodel::ModelId); }
    // A user unit under "model", its text waiting for the end of the change.
    XkNamedUnit& UserUnit(const QString& name, const QString& text)
    {
        auto* unit = new XkNamedUnit(Root(), model->AcquireUnitID(0), 0, -1);
        unit->SetNames(XkObjectNames(English(), name, QString(), QString(), QString()));
        model->RegisterForParsing(*unit);
        unit->Definition().SetUnparsedText(text, English());
        return *unit;
    }
};

TEST_F(XkNamedUnitTest, BasicUnitsAlwaysRecordNoSources)
{
    Rebuild(false);
    XkNamedObject& globals = *Table().Globals();
    auto* month = new XkNamedUnit(globals, -2, 0, U::MonthId);
    auto* kilogram = new XkNamedUnit(globals, 0, 0, U::KilogramId);
    auto* user = new XkNamedUnit(globals, 1, 0, -1);
    EXPECT_TRUE(month->TestFlag(U::c_NoSourcesFlag));
    EXPECT_FALSE(kilogram->TestFlag(U::c_NoSourcesFlag));
    EXPECT_FALSE(user->TestFlag(U::c_NoSourcesFlag));
    // Predefined units take their slot, and give it back when they go.
    EXPECT_EQ(Table().PredefinedUnit(U::MonthId), month);
    EXPECT_EQ(Table().PredefinedUnit(U::KilogramId), kilogram);
    kilogram->PreDelete(true);
    delete kilogram;
    EXPECT_EQ(Table().PredefinedUnit(U::KilogramId), nullptr);
}

TEST_F(XkNamedUnitTest, RegisterMakesAUnitOnlyInAFreeSlot)
{
    Rebuild(false);
    const int counter = model->NextUnitId();
    EXPECT_TRUE(U::Register(*model, XkNamedSubmodel::UsVolumesId, 97,
        XkObjectNames(English(), QStringLiteral("gallon"), QStringLiteral("gal"), QString(), QString()), QString(),
        QStringLiteral("231 #inches^3"), 0));
    XkNamedUnit* gallon = Unit(97);
    ASSERT_NE(gallon, nullptr);
    EXPECT_EQ(gallon->Parent(), Table().PredefinedSubmodel(XkNamedSubmodel::UsVolumesId));
    EXPECT_EQ(gallon->UnitId(), counter);
    EXPECT_EQ(gallon->Flags() & 0x8304u, 0x300u);
    EXPECT_EQ(EnglishName(97, ShortNameForm), QStringLiteral("gal"));
    // No symbol, no neutral name.
    EXPECT_EQ(NeutralName(97, ShortNameForm), QString());
    EXPECT_EQ(gallon->ObjectListIdx(), XkModel::ParsingList);
    EXPECT_EQ(Text(*gallon), QStringLiteral("231 #inches^3"));

    // A taken slot: nothing made, no id spent.
    EXPECT_FALSE(U::Register(*model, XkNamedSubmodel::GlobalsId, 97,
        XkObjectNames(English(), QStringLiteral("other"), QString(), QString(), QString()), QStringLiteral("o"),
        QStringLiteral("1"), XkNamedObject::c_MetricUnit));
    EXPECT_EQ(Unit(97), gallon);
    EXPECT_EQ(model->NextUnitId(), counter + 1);
    EXPECT_EQ(UnitCount(), 1);
}

TEST_F(XkNamedUnitTest, SettingAUnitIdRaisesTheCounterAboveIt)
{
    Rebuild(false);
    XkNamedObject& globals = *Table().Globals();
    while (model->NextUnitId() < 10)
        model->AcquireUnitID(0);
    auto* unit = new XkNamedUnit(globals, model->AcquireUnitID(0), 0, -1);
    EXPECT_EQ(model->NextUnitId(), 11);
    unit->SetUnitId(40);
    EXPECT_EQ(unit->UnitId(), 40);
    EXPECT_EQ(model->NextUnitId(), 41);
    unit->SetUnitId(-3);
    EXPECT_EQ(unit->UnitId(), -3);
    EXPECT_EQ(model->NextUnitId(), 41);
}

TEST_F(XkNamedUnitTest, PredefinedUnitsCannotBeDeletedAndOnlyTheGenericCurrencyRedefined)
{
    XkNamedUnit& user = UserUnit(QStringLiteral("widget"), QStringLiteral("unit"));
    const struct
    {
        XkNamedUnit* unit;
        bool setText;
        bool remove;
    } cases[] = {
        { Unit(U::MetreId), false, false },
        { Unit(U::CandelaId), false, false },
        { Unit(U::UsDollarId), false, false },
        { Unit(U::GenericCurrencyId), true, false },
        { &user, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit->PredefinedId());
        EXPECT_EQ(c.unit->RawCanSetDefinitionText(), c.setText);
        EXPECT_EQ(c.unit->RawCanDelete(), c.remove);
    }
}

TEST_F(XkNamedUnitTest, AUnitAnswersAsItsKind)
{
    XkNamedUnit& metre = *Unit(U::MetreId);
    XkNamedObject& object = metre;
    EXPECT_EQ(object.ObjectType(), XkNamedObject::UnitObject);
    EXPECT_EQ(&object.CastToUnit(), &metre);
    EXPECT_EQ(metre.TypeName(), QStringLiteral("unit"));
    EXPECT_EQ(U::TypeNameUnit(), QStringLiteral("unit"));
    EXPECT_EQ(metre.EquationTypeName(), QStringLiteral("unit"));
    EXPECT_EQ(metre.NameTemplate(), QStringLiteral("unit %1"));
    EXPECT_EQ(metre.Tag(), QString::fromLatin1(U::c_XkNamedUnitTag));
    EXPECT_TRUE(metre.Explicit());
    EXPECT_TRUE(metre.PotentialDefinitionSource());
    EXPECT_FALSE(metre.CanBecomeParent());
    QString reason;
    EXPECT_TRUE(metre.DerivedCanSetParent(reason));
    EXPECT_TRUE(reason.isEmpty());
    // Only a compiled unit is well-defined; only a currency has a code.
    EXPECT_FALSE(Unit(33)->WelldefinedStructure());
    Complete();
    EXPECT_TRUE(Unit(33)->WelldefinedStructure());
    EXPECT_TRUE(Unit(U::EuroId)->IsCurrency());
    EXPECT_EQ(Unit(U::EuroId)->CurrencyCode(), QByteArray("EUR"));
    EXPECT_EQ(Table().FindCurrency(QStringLiteral("eur")), Unit(U::EuroId));
    EXPECT_FALSE(metre.IsCurrency());
    EXPECT_TRUE(metre.CurrencyCode().isEmpty());
}

TEST_F(XkNamedUnitTest, ACloneIsAnOrdinaryUnitWithTheSameNamesAndText)
{
    Complete();
    XkNamedUnit& hour = *Unit(U::HourId);
    const int counter = model->NextUnitId();
    XkNamedObject* made = nullptr;
    {
        XkModel::LocalChange change(*model);
        made = hour.Clone(Root());
    }
    ASSERT_NE(made, nullptr);
    XkNamedUnit& clone = made->CastToUnit();
    EXPECT_EQ(clone.PredefinedId(), -1);
    EXPECT_EQ(clone.Parent(), &Root());
    EXPECT_EQ(clone.UnitId(), counter);
    // Only the lock flags and the mutable flag go over.
    EXPECT_EQ(clone.Flags() & 0x8304u, hour.Flags() & 0x300u);
    EXPECT_EQ(clone.NameText(English(), NameForm), QStringLiteral("hour"));
    EXPECT_EQ(clone.NameText(English(), ShortNameForm), QStringLiteral("hr"));
    EXPECT_EQ(clone.NameText(English(), PluralNameForm), QStringLiteral("hours"));
    EXPECT_EQ(Text(clone), Text(hour));
    EXPECT_EQ(Error(clone), QString());
    EXPECT_TRUE(clone.RawCanSetDefinitionText());
    EXPECT_TRUE(clone.RawCanDelete());
    EXPECT_EQ(Unit(U::HourId), &hour);
}

TEST_F(XkNamedUnitTest, AScenarioCopyHasNamesAndStampsButNoDefinition)
{
    Complete();
    XkNamedUnit& user = [this]() -> XkNamedUnit& {
        XkModel::LocalChange change(*model);
        return UserUnit(QStringLiteral("widget"), QStringLiteral("unit"));
    }();
    user.SetComponentParameter(InputComponentParameter, 3);
    XkNamedObject* made = nullptr;
    {
        XkModel::LocalChange change(*model);
        made = user.CloneForArchive(*Table().PredefinedSubmodel(XkNamedSubmodel::ScenariosId));
    }
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->TestFlag(XkNamedObject::c_ScenarioObject));
    EXPECT_EQ(made->PredefinedId(), -1);
    EXPECT_EQ(made->NameText(English(), NameForm), QStringLiteral("widget"));
    EXPECT_EQ(made->CreationTime(), user.CreationTime());
    EXPECT_EQ(made->CreatorIndex(), user.CreatorIndex());
    EXPECT_EQ(made->ComponentParType(), InputComponentParameter);
    EXPECT_EQ(made->ParameterNumber(), 3);
    EXPECT_FALSE(made->Definition().HasTokens());
}
} // namespace
