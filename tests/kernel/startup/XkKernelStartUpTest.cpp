// A model built as a program outside the tests builds one: a minimal owner,
// the model's constructor and the end of its creation, with no help from any
// test fixture - the kernel's start-up makes it complete.
#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkKeyword.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelOwner.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSubmodel.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/typedefs/XkNamedType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkNamedUnit.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/variables/XkBuiltInVariables.h"
#include "kernel/variables/XkNamedVariable.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {
// All a model asks of its owner without a window: an undo history.
class MinimalOwner : public XkModelOwner
{
public:
    MinimalOwner()
        : m_Manager(m_Window, nullptr)
    { }
    XkUndoManager& UndoManager() override { return m_Manager; }

private:
    XkNullUndoWindow m_Window;
    XkUndoManager m_Manager;
};

const XkLocaleInfo& English(XkModel& model)
{
    return *model.SymbolTable().Locales().English();
}

// Creates the object a typed line describes under the model's root.
XkNamedObject* CreateFromText(XkModel& model, const QString& line)
{
    XkNamedObject* created = nullptr;
    XkNamedObject* root = model.SymbolTable().PredefinedSubmodel(XkNamedSubmodel::ModelId);
    root->CreateNamedObject(line, English(model), created, false);
    return created;
}

// The variable's value as the user reads it.
QString ValueText(XkModel& model, XkNamedObject& variable)
{
    return variable.CastToVariable().FirstValue().Text(
        English(model), XkNameFormat::DisplayValueFormat(), XkNumberTemplate::Standard(), variable);
}

int CountOfKind(const XkModel& model, int kind)
{
    int count = 0;
    for (XkNamedObject* object = model.SymbolTable().FirstOfKind(kind); object; object = object->NextOfKind())
        ++count;
    return count;
}

void ExpectEveryPredefinedObject(const XkModel& model)
{
    const XkSymbolTable& table = model.SymbolTable();
    EXPECT_NE(table.PredefinedKeyword(XkKeyword::To), nullptr);
    EXPECT_NE(table.PredefinedFunction(28), nullptr); // "+"
    EXPECT_NE(table.PredefinedType(XkNamedType::HorizonId), nullptr);
    EXPECT_NE(table.PredefinedVariable(XkBuiltInVariables::SpeedOfLightId), nullptr);
    EXPECT_NE(table.PredefinedDiagram(0), nullptr);
    EXPECT_EQ(CountOfKind(model, XkNamedObject::UnitObject), XkSymbolTable::c_PredefinedUnits);
    EXPECT_EQ(CountOfKind(model, XkNamedObject::TypeObject), XkSymbolTable::c_PredefinedTypes);
    EXPECT_EQ(CountOfKind(model, XkNamedObject::ElementObject), XkSymbolTable::c_PredefinedElements);
    EXPECT_GT(CountOfKind(model, XkNamedObject::VariableObject), 30);
}
} // namespace

TEST(XkKernelStartUp, ANewModelIsCompleteAndComputesWithUnits)
{
    MinimalOwner owner;
    XkElementDirectory directory;
    auto model = std::make_unique<XkModel>(owner, directory, true);
    model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
    ExpectEveryPredefinedObject(*model);

    XkNamedObject* x = CreateFromText(*model, QStringLiteral("x = 2 m + 300 cm"));
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->ObjectType(), XkNamedObject::VariableObject);
    const XkValue& value = x->CastToVariable().FirstValue();
    ASSERT_FALSE(value.IsNull());
    // Stored in the base unit: five metres.
    EXPECT_DOUBLE_EQ(double(value->ValueElement(0)->Real()), 5.0);
    EXPECT_EQ(ValueText(*model, *x), QStringLiteral("5.00 m"));
}

TEST(XkKernelStartUp, AModelBuiltForLoadingGetsWhatTheDocumentLacked)
{
    MinimalOwner owner;
    XkElementDirectory directory;
    auto model = std::make_unique<XkModel>(owner, directory, false);
    // A document that brought nothing of its own.
    EXPECT_EQ(CountOfKind(*model, XkNamedObject::UnitObject), 0);
    EXPECT_NE(model->SymbolTable().PredefinedKeyword(XkKeyword::To), nullptr);
    model->EndLoading(XkSerializable::c_LoadVersion);
    EXPECT_EQ(model->ChangeDepth(), 0);
    EXPECT_FALSE(model->UnderConstruction());
    ExpectEveryPredefinedObject(*model);
    EXPECT_NE(model->SymbolTable().TokenCache(), nullptr);

    XkNamedObject* x = CreateFromText(*model, QStringLiteral("x = 2 m + 300 cm"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(ValueText(*model, *x), QStringLiteral("5.00 m"));
}

TEST(XkKernelStartUp, ACreatedCurrencyIsAUnitNamedByItsCodeAndItsLocales)
{
    MinimalOwner owner;
    XkElementDirectory directory;
    auto model = std::make_unique<XkModel>(owner, directory, true);
    model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
    XkSymbolTable& table = model->SymbolTable();
    XkNamedObject* franc = nullptr;
    {
        XkModel::LocalChange change(*model);
        franc = model->CreateCurrency(*table.Globals(), QStringLiteral("CHF"));
    }
    ASSERT_NE(franc, nullptr);
    ASSERT_EQ(franc->ObjectType(), XkNamedObject::UnitObject);
    EXPECT_EQ(franc->Parent(), table.Globals());
    EXPECT_EQ(franc->NameText(*table.Locales().Neutral(), ShortNameForm), QStringLiteral("CHF"));
    EXPECT_FALSE(franc->NameText(English(*model), NameForm).isEmpty());
    XkNamedUnit& unit = franc->CastToUnit();
    EXPECT_TRUE(unit.IsCurrency());
    EXPECT_EQ(unit.CurrencyCode(), QByteArray("CHF"));
}

// Products of values with units whose sources are made in the same change:
// the sources' quantities, not their numbers as written, enter the product,
// as when each object is made in a change of its own.
TEST(XkKernelStartUp, AProductOfSourcesMadeInTheSameChangeTakesTheirQuantities)
{
    const char* const sources[] = { "cc = 3 m/s", "k1 = 2 dy", "k3 = 2 km" };
    const struct
    {
        const char* line;
        double base; // in the base units of the product's unit
    } products[] = {
        { "k2 = cc k1", 518400.0 }, // 3 m/s * 172800 s
        { "k4 = cc k3", 6000.0 }, // 3 m/s * 2000 m
        { "k5 = k1 / 1 s", 172800.0 },
        { "k6 = cc * k1 * k3", 1036800000.0 },
    };
    for (const bool together : { true, false }) {
        SCOPED_TRACE(together ? "one change" : "a change each");
        MinimalOwner owner;
        XkElementDirectory directory;
        auto model = std::make_unique<XkModel>(owner, directory, true);
        model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
        std::vector<XkNamedObject*> made;
        {
            std::optional<XkModel::LocalChange> change;
            if (together)
                change.emplace(*model);
            for (const char* line : sources)
                CreateFromText(*model, QString::fromUtf8(line));
            for (const auto& product : products)
                made.push_back(CreateFromText(*model, QString::fromUtf8(product.line)));
        }
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(products[i].line);
            ASSERT_NE(made[i], nullptr);
            const XkValue& value = made[i]->CastToVariable().FirstValue();
            ASSERT_FALSE(value.IsNull());
            EXPECT_DOUBLE_EQ(double(value->ValueElement(0)->Real()), products[i].base);
        }
    }
}

// The built-in constants defined through other built-ins are computed in the
// change that makes the model, from the quantities of their sources.
TEST(XkKernelStartUp, BuiltInConstantsMadeFromOtherBuiltInsHoldTheirQuantities)
{
    MinimalOwner owner;
    XkElementDirectory directory;
    auto model = std::make_unique<XkModel>(owner, directory, true);
    model->WhenCreated(*XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))));
    using BV = XkBuiltInVariables;
    constexpr double day = 86400.0;
    const struct
    {
        int id;
        double base;
        const char* text;
    } cases[] = {
        { BV::SpeedOfLightId, 299792458.0, "299,792,458.00 m/s" },
        { BV::LightYearId, 299792458.0 * 365.25 * day, "9,460,730,472,580,800.00 m" },
        { BV::MeanJulianYearId, 365.25 * day, "365.25 dys" },
        { BV::MeanJulianMonthId, 365.25 * day / 12, "30.44 dys" },
        { BV::MeanGregorianMonthId, 365.2425 * day / 12, "30.44 dys" },
        { BV::GravitationalAccelerationId, 9.80665, "9.81 m/s^2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        XkNamedObject* variable = model->SymbolTable().PredefinedVariable(c.id);
        ASSERT_NE(variable, nullptr);
        const XkValue& value = variable->CastToVariable().FirstValue();
        ASSERT_FALSE(value.IsNull());
        EXPECT_NEAR(double(value->ValueElement(0)->Real()), c.base, c.base * 1e-12);
        EXPECT_EQ(ValueText(*model, *variable), QString::fromUtf8(c.text));
    }
}
