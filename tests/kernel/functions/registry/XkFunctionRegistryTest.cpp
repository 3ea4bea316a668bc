// The registry of built-in functions: the table of every model, the order
// of its function list, the names it gives and the links it makes when the
// model is complete.
#include "kernel/functions/registry/XkFunctionRegistry.h"

#include "kernel/functions/arrays/XkSupervisorsFunction.h"
#include "kernel/functions/math/XkMathFunctions.h"
#include "kernel/model/XkPredefinedTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A model made as every model is: the kernel start-up installs the
// registry as its functions step.
class XkFunctionRegistryTest : public ::testing::Test
{
protected:
    XkSymbolTable& Table() { return t.Table(); }
    XkNamedObject* Function(int id) { return Table().PredefinedFunction(id); }
    // The function found among the children of "globals" by a name in a
    // language.
    XkNamedObject* Named(const XkLocaleInfo& language, const QString& name)
    {
        return Table().FindChild(t.Globals(), XkObjectName(language, name), false);
    }
    const XkLocaleInfo& Neutral() { return *Table().Locales().Neutral(); }

    XkPredefinedTestModel t;
};

} // namespace

TEST_F(XkFunctionRegistryTest, TableHoldsEveryCatalogueRowAndLeavesVacantIdsNull)
{
    int set = 0;
    for (int id = 0; id < XkSymbolTable::c_PredefinedFunctions; ++id) {
        SCOPED_TRACE(id);
        XkNamedObject* function = Function(id);
        EXPECT_EQ(function != nullptr, XkFunctionRegistry::CatalogueRowOf(id) != nullptr);
        if (!function)
            continue;
        ++set;
        EXPECT_EQ(function->PredefinedId(), id);
        EXPECT_EQ(function->ObjectType(), XkNamedObject::FunctionObject);
    }
    EXPECT_EQ(set, 349);
    for (const int vacant : { 3, 4, 5, 6, 11, 99, 364 })
        EXPECT_EQ(Function(vacant), nullptr);
    EXPECT_EQ(Table().PredefinedFunction(421), nullptr);
    EXPECT_NE(dynamic_cast<XkModFun::SupervisorsFun*>(Function(419)), nullptr);
    EXPECT_NE(dynamic_cast<XkModFun::MInverseSvdFun*>(Function(420)), nullptr);
    EXPECT_NE(dynamic_cast<XkModFun::SpaceMulFun*>(Function(345)), nullptr);
    EXPECT_NE(dynamic_cast<XkModFun::Divz0Fun*>(Function(33)), nullptr);
    EXPECT_NE(dynamic_cast<XkModFun::SinFun*>(Function(80)), nullptr);
}

TEST_F(XkFunctionRegistryTest, FunctionListRunsNewestFirst)
{
    XkNamedObject* first = Table().FirstOfKind(XkNamedObject::FunctionObject);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->PredefinedId(), 420);
    std::vector<int> ids;
    for (XkNamedObject* object = first; object; object = object->NextOfKind())
        ids.push_back(object->PredefinedId());
    ASSERT_EQ(ids.size(), 349u);
    EXPECT_EQ(ids.back(), 164);
    EXPECT_TRUE(std::equal(ids.rbegin(), ids.rend(), XkFunctionRegistry::ConstructionOrderBegin(),
        XkFunctionRegistry::ConstructionOrderEnd()));
}

TEST_F(XkFunctionRegistryTest, NamesFindTheirFunctions)
{
    const XkLocaleInfo& english = t.English();
    const struct
    {
        bool neutral;
        const char* name;
        int id;
    } cases[] = {
        { false, "Square_Root", 67 },
        { false, "SQRT", 67 },
        { false, "combinations", 56 },
        { false, "combin", 56 },
        { false, "sinus", 80 },
        { false, "arc sinus", 85 },
        { false, "invserse first", 410 },
        { false, "bitainv", 243 },
        { false, "sum y2 minus y2", 71 },
        { false, "poisson", 309 },
        { false, "exp", 57 },
        { false, "divz0", 33 },
        { true, "\u203C", 59 },
        { true, "!!", 59 },
        { true, "\u2260", 115 },
        { true, "<>", 115 },
        { true, "gestep", 121 },
        { true, "\\\\", 93 },
        { true, "^", 37 },
        { true, "-", 29 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XkNamedObject* found = Named(c.neutral ? Neutral() : english, QString::fromUtf8(c.name));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->PredefinedId(), c.id);
    }
    // Id 56 has no singular name, and the juxtaposition none at all.
    EXPECT_EQ(Named(english, QStringLiteral("combination")), nullptr);
    EXPECT_EQ(Named(Neutral(), QStringLiteral(" ")), nullptr);
    EXPECT_EQ(Named(Neutral(), QString()), nullptr);
}

TEST_F(XkFunctionRegistryTest, CompletingTheModelLinksTheUnnamedFunctions)
{
    XkNamedObject* integer = Table().PredefinedType(1);
    ASSERT_NE(integer, nullptr);
    EXPECT_EQ(integer->FunctionObjectPtr(), nullptr);
    t.Complete();
    const struct
    {
        XkNamedObject* object;
        int id;
    } links[] = {
        { Table().PredefinedVariable(15), 164 },
        { Table().PredefinedType(1), 43 },
        { Table().PredefinedType(0), 398 },
        { Table().PredefinedUnit(20), 158 },
        { Table().PredefinedUnit(26), 77 },
        { t.Keyword(22), 19 },
        { t.Keyword(14), 361 },
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.id);
        ASSERT_NE(link.object, nullptr);
        EXPECT_EQ(link.object->FunctionObjectPtr(), Function(link.id));
        EXPECT_TRUE(Function(link.id)->Flags() & XkNamedObject::c_IsFunctionObject);
    }
    // The default function is linked only while a probe compiles.
    EXPECT_FALSE(Function(416)->Flags() & XkNamedObject::c_IsFunctionObject);
}

TEST_F(XkFunctionRegistryTest, PendingFunctionsAnswerTheParser)
{
    auto& count = dynamic_cast<XkFunction&>(*Function(189));
    EXPECT_TRUE(count.IsFunction());
    EXPECT_EQ(Function(189)->HelpID(), 10049);
    EXPECT_EQ(Function(420)->HelpID(), -1);
    auto& isEmpty = dynamic_cast<XkFunction&>(*Function(149));
    EXPECT_TRUE(isEmpty.IsPrefix());
    EXPECT_FALSE(isEmpty.IsFunction());
    EXPECT_EQ(isEmpty.MinParCount(), 1u);
}
