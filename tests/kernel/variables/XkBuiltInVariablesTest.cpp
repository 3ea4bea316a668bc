// The built-in variables and constants: what a new model holds (places,
// names, flags and definition texts), that the passes create each id once,
// and what running them again after a model part was read brings up to date.
#include "kernel/variables/XkBuiltInVariables.h"

#include "foundation/XkSerializable.h"
#include "kernel/language/XkSetTextCommand.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelSeams.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/variables/XkNamedVariable.h"

#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace {
using BV = XkBuiltInVariables;

// A document model with every predefined object. It stays inside the
// change its constructor opened (texts still unparsed) until Complete ends
// the creation.
class XkBuiltInVariablesTest : public ::testing::Test
{
protected:
    XkBuiltInVariablesTest()
        : model(std::make_unique<XkModel>(owner, directory, true))
    { }
    // A model made as one whose stored parts come from before the built-in
    // variables: everything else is there. The registry's steps are swapped
    // only for this one construction.
    void RebuildWithoutBuiltInVariables()
    {
        model.reset();
        const auto steps = XkPredefinedRegistry::c_Steps;
        XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::Variables] = nullptr;
        XkPredefinedRegistry::c_Steps[XkPredefinedRegistry::VariablesAfterTypes] = nullptr;
        model = std::make_unique<XkModel>(owner, directory, true);
        XkPredefinedRegistry::c_Steps = steps;
    }

    void Complete() { model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB")))); }

    XkSymbolTable& Table() { return model->SymbolTable(); }
    const XkLocaleInfo& English() { return *Table().Locales().English(); }
    const XkLocaleInfo& Neutral() { return *Table().Locales().Neutral(); }
    XkNamedObject* Variable(int id) { return Table().PredefinedVariable(id); }
    QString Text(int id) { return XkDefinitionCommands::InputText(Variable(id)->Definition(), English()); }
    QString EnglishName(int id, XkNameForm form = NameForm) { return Variable(id)->NameText(English(), form); }
    QString NeutralName(int id, XkNameForm form = NameForm) { return Variable(id)->NameText(Neutral(), form); }
    int VariableCount()
    {
        int count = 0;
        for (XkNamedObject* object = Table().FirstOfKind(XkNamedObject::VariableObject); object;
             object = object->NextOfKind())
            ++count;
        return count;
    }
    void AfterLoading(int storeVersion) { model->CreatePredefinedObjectsAfterLoading(storeVersion); }

    XkTestModelOwner owner;
    XkElementDirectory directory;
    std::unique_ptr<XkModel> model;
};

struct BuiltInVariablesTestCase
{
    int id;
    int parentKind; // 0 submodel, 1 type
    int parentSlot;
    quint32 flags; // of 0x304
    const char* text;
};
} // namespace

TEST_F(XkBuiltInVariablesTest, ANewModelHoldsEveryBuiltInInItsPlaceWithItsFlagsAndText)
{
    constexpr int globals = XkNamedSubmodel::GlobalsId;
    constexpr int natural = XkNamedSubmodel::NaturalConstantsId;
    const BuiltInVariablesTestCase cases[] = {
        { 0, 1, XkNamedType::ErrorTypeId, 0x304, "'#NULL!'" },
        { 6, 1, XkNamedType::ErrorTypeId, 0x304, "'#N/A'" },
        { 8, 1, XkNamedType::ErrorTypeId, 0x304, "'#DIM!'" },
        { 9, 1, XkNamedType::LogicalTypeId, 0x304, "false" },
        { 10, 1, XkNamedType::LogicalTypeId, 0x304, "true" },
        { 11, 0, globals, 0x304, "pi" },
        { 12, 0, globals, 0x300, "first('horizon')" },
        { 13, 0, globals, 0x300, "last('horizon')" },
        { 14, 0, globals, 0x004, "'time step'(horizon)" },
        { 15, 0, globals, 0x304, "time(horizon)" },
        { 16, 0, globals, 0x304, "seed" },
        { 17, 0, globals, 0x300, "{r <= text|\"EUR\"=>1}" },
        { 18, 0, globals, 0x300, "'start time'" },
        { 19, 0, globals, 0x300, "step(horizon)" },
        { 20, 0, natural, 0x300, "299792458 #__m/#__s" },
        { 24, 0, natural, 0x300, "4 pi 10^-7 #__N/#__A^2" },
        { 28, 0, natural, 0x300, "6.67384E-11 #__m^3/#__kg/#__s^2" },
        { 31, 0, natural, 0x300, "..__c 'mean Julian year'" },
        { 32, 0, globals, 0x300, "365.24219 #days" },
        { 37, 0, globals, 0x300, "'mean Gregorian year'/12" },
        { 40, 0, globals, 0x300, "_en_'time step'" },
    };
    for (const BuiltInVariablesTestCase& c : cases) {
        XkNamedObject* variable = Variable(c.id);
        ASSERT_NE(variable, nullptr) << c.id;
        EXPECT_EQ(variable->ObjectType(), XkNamedObject::VariableObject) << c.id;
        EXPECT_EQ(variable->PredefinedId(), c.id);
        XkNamedObject* parent
            = c.parentKind == 0 ? Table().PredefinedSubmodel(c.parentSlot) : Table().PredefinedType(c.parentSlot);
        EXPECT_EQ(variable->Parent(), parent) << c.id;
        EXPECT_EQ(variable->Flags() & 0x304u, c.flags) << c.id;
        // Waiting, unparsed, for the end of the model's change.
        EXPECT_EQ(variable->ObjectListIdx(), XkModel::ParsingList) << c.id;
        EXPECT_EQ(Text(c.id).toStdString(), c.text) << c.id;
    }
    // Every id but the reserved one, and nothing else.
    for (int id = 0; id < BV::c_IdCount; ++id)
        EXPECT_EQ(Variable(id) != nullptr, id != BV::ReservedId) << id;
    EXPECT_EQ(VariableCount(), 40);
    // The role is read at once, with its neutral-free English text.
    ASSERT_NE(Variable(BV::RoleId), nullptr);
    EXPECT_EQ(Variable(BV::RoleId)->Flags() & 0x304u, 0x304u);
    EXPECT_NE(Variable(BV::RoleId)->ObjectListIdx(), XkModel::ParsingList);
}

TEST_F(XkBuiltInVariablesTest, BuiltInsAreNamedInEnglishAndInTheNeutralLanguage)
{
    struct
    {
        int id;
        const char* englishName;
        const char* englishShort;
        const char* neutralName;
        const char* neutralShort;
    } const cases[] = {
        { 0, "intersect error", "inters err", "#NULL!", "" },
        { 6, "subscript error", "na", "#N/A", "" },
        { 9, "false", "", "", "" },
        { 11, "", "", "pi", "\u03C0" },
        { 14, "time step", "dt", "", "" },
        { 17, "exchange rate", "exchrate", "", "" },
        { 20, "speed of light", "", "", "c" },
        { 23, "electric constant", "", "eps0", "\u03B50" },
        { 24, "magnetic constant", "", "mu0", "\u03BC0" },
        { 31, "light year", "ly", "", "" },
        { 38, "role", "", "", "" },
        { 40, "decision step", "", "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EnglishName(c.id), QString::fromUtf8(c.englishName)) << c.id;
        EXPECT_EQ(EnglishName(c.id, ShortNameForm), QString::fromUtf8(c.englishShort)) << c.id;
        EXPECT_EQ(NeutralName(c.id), QString::fromUtf8(c.neutralName)) << c.id;
        EXPECT_EQ(NeutralName(c.id, ShortNameForm), QString::fromUtf8(c.neutralShort)) << c.id;
    }
}

TEST_F(XkBuiltInVariablesTest, ACompletedModelKeepsTheTextsOfItsConstants)
{
    Complete();
    EXPECT_NE(Variable(BV::SpeedOfLightId)->ObjectListIdx(), XkModel::ParsingList);
    // Read against the built-in units.
    EXPECT_EQ(Text(BV::SpeedOfLightId), QStringLiteral("299792458 m/s"));
    // Constants whose definitions name themselves read without a circle.
    for (int id : { 0, 8, 9, 10, 11, 16, 38 })
        EXPECT_EQ(model->ErrorInfo().FirstErrorMessage(Variable(id), {}, true), QString()) << id;
}

TEST_F(XkBuiltInVariablesTest, EveryBuiltInWritesItsDefinitionBackInItsOwnForm)
{
    Complete();
    // Read against the built-in objects and written back in English: names
    // and units in their English form, each text otherwise as stored.
    const char* const texts[] = {
        "'intersect error'", "'divisor error'", "'type error'", "'reference error'", "'name error'",
        "'value error'", "'subscript error'", "'unit error'", "'dimension error'", "false", "true", "pi",
        "first(horizon)", "last(horizon)", "'time step'(horizon)", "time(horizon)", "seed",
        "{r <= text|\"EUR\"=>1}", "'start time'", "step(horizon)", "299792458 m/s", "6.6260755e-34 J s",
        "1.380658e-23 J/K", "8.854187817e-12 F/m", "4 pi 10^-7 N/A^2", "1.60217733e-19 Co", "9.1093897e-28 g",
        "1.6726231e-24 g", "6.67384e-11 m^3/kg/s^2", "9.80665 m/s^2", "101325 Pa",
        "'speed of light' 'mean Julian year'", "365.24219 dy", "365.25 dy", "365.2425 dy", "29.53059 dy",
        "'mean Julian year'/12", "'mean Gregorian year'/12", "role('role list')", nullptr, "'time step'",
    };
    static_assert(std::size(texts) == BV::c_IdCount);
    for (int id = 0; id < BV::c_IdCount; ++id) {
        if (id == BV::ReservedId)
            continue;
        EXPECT_EQ(Text(id).toStdString(), texts[id]) << id;
    }
}

TEST_F(XkBuiltInVariablesTest, RunningThePassesAgainCreatesNothing)
{
    const int before = VariableCount();
    {
        XkModel::LocalChange change(*model);
        XkNamedVariable::Register(*model);
        XkNamedVariable::RegisterAfterTypes(*model);
    }
    AfterLoading(XkSerializable::c_LoadVersion);
    EXPECT_EQ(VariableCount(), before);
    for (int id = 0; id < BV::c_IdCount; ++id) {
        if (id == BV::ReservedId)
            continue;
        XkNamedObject* kept = Variable(id);
        EXPECT_FALSE(XkNamedVariable::Register(*model, XkNamedSubmodel::GlobalsId, id,
            XkObjectNames(English(), QStringLiteral("other"), QString(), QString(), QString()), QString(),
            QStringLiteral("1"), 0))
            << id;
        EXPECT_EQ(Variable(id), kept) << id;
    }
    EXPECT_EQ(EnglishName(BV::SpeedOfLightId), QStringLiteral("speed of light"));
    // The reserved id stays free for a stored variable that may carry it.
    EXPECT_TRUE(XkNamedVariable::Register(*model, XkNamedSubmodel::GlobalsId, BV::ReservedId,
        XkObjectNames(English(), QStringLiteral("reserved"), QString(), QString(), QString()), QString(),
        QStringLiteral("1"), 0));
    EXPECT_TRUE(Variable(BV::ReservedId)->TestFlag(XkNamedVariable::c_BuiltInValue));
}

TEST_F(XkBuiltInVariablesTest, LoadingAPartResetsTheClockRolesAndPlaces)
{
    Complete();
    XkNamedObject* startTime = Variable(BV::StartTimeId);
    startTime->SetRoleInScenario(InputRoleInScenario);
    Variable(BV::StopTimeId)->SetRoleInScenario(OutputRoleInScenario);
    Variable(BV::StartFutureId)->SetRoleInScenario(InputRoleInScenario);
    // A constant found elsewhere goes back under its type.
    Variable(BV::DivisorErrorId)->SyncSetParent(Table().Globals());
    AfterLoading(99);
    EXPECT_EQ(Variable(BV::StartTimeId), startTime);
    EXPECT_EQ(startTime->RoleInScenario(), NoRoleInScenario);
    EXPECT_EQ(Variable(BV::StopTimeId)->RoleInScenario(), NoRoleInScenario);
    // Other ids keep the role they were stored with.
    EXPECT_EQ(Variable(BV::StartFutureId)->RoleInScenario(), InputRoleInScenario);
    EXPECT_EQ(Variable(BV::DivisorErrorId)->Parent(), Table().PredefinedType(XkNamedType::ErrorTypeId));
}

TEST_F(XkBuiltInVariablesTest, LoadingAPartCreatesTheBuiltInsItLacks)
{
    RebuildWithoutBuiltInVariables();
    Complete();
    ASSERT_EQ(VariableCount(), 0);
    AfterLoading(99);
    EXPECT_EQ(VariableCount(), 40);
    ASSERT_NE(Variable(BV::SpeedOfLightId), nullptr);
    EXPECT_EQ(Variable(BV::SpeedOfLightId)->Parent(), Table().PredefinedSubmodel(XkNamedSubmodel::NaturalConstantsId));
    EXPECT_EQ(Text(BV::SpeedOfLightId), QStringLiteral("299792458 m/s"));
    EXPECT_EQ(EnglishName(BV::SpeedOfLightId), QStringLiteral("speed of light"));
    EXPECT_EQ(NeutralName(BV::SpeedOfLightId, ShortNameForm), QStringLiteral("c"));
    EXPECT_EQ(Variable(BV::TrueId)->Parent(), Table().PredefinedType(XkNamedType::LogicalTypeId));
}

TEST_F(XkBuiltInVariablesTest, OlderPartsGetTodaysPiNamesAndGravitationalConstant)
{
    struct
    {
        int version;
        bool piRenamed;
        bool gravitationReset;
    } const cases[] = {
        { 13, true, true },
        { 14, false, true },
        { 62, false, true },
        { 63, false, false },
        { 99, false, false },
    };
    const QString oldGravitation = QStringLiteral("6.67259E-11 #__m^3/#__kg/#__s^2");
    for (const auto& c : cases) {
        Variable(BV::PiId)->SetNames(XkObjectNames(English(), QStringLiteral("pi"), QString(), QString(), QString()));
        Variable(BV::PiId)->SetNames(XkObjectNames(Neutral(), QString(), QString(), QString(), QString()));
        Variable(BV::GravitationalConstantId)->DefinitionPtr()->SetUnparsedText(oldGravitation, English());

        AfterLoading(c.version);
        EXPECT_EQ(EnglishName(BV::PiId).isEmpty(), c.piRenamed) << c.version;
        EXPECT_EQ(NeutralName(BV::PiId), c.piRenamed ? QStringLiteral("pi") : QString()) << c.version;
        EXPECT_EQ(NeutralName(BV::PiId, ShortNameForm), c.piRenamed ? QStringLiteral("\u03C0") : QString())
            << c.version;
        EXPECT_EQ(Text(BV::GravitationalConstantId),
            c.gravitationReset ? QStringLiteral("6.67384E-11 #__m^3/#__kg/#__s^2") : oldGravitation)
            << c.version;
    }
}
