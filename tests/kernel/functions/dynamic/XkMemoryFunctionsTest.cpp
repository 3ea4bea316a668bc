// The functions with memory as the parser meets them: ids, names, argument
// counts and fixity; a call with too few arguments is refused.
#include "kernel/functions/dynamic/XkMemoryFunctions.h"

#include "kernel/model/XkSymbolTable.h"
#include "kernel/simulation/XkSimulationTestSupport.h"

#include <gtest/gtest.h>

namespace {
using XkSimulationTest::SimulationModel;
} // namespace

TEST(XkMemoryFunctions, EachIdHasItsNameArityAndFixity)
{
    const struct
    {
        int id;
        const char* name;
        unsigned minArguments;
        unsigned maxArguments;
        bool specialStock;
        bool delayedFirst;
        bool prefix;
    } rows[] = {
        { 373, "delay", 2, 5, true, true, false },
        { 374, "delay material", 2, 4, true, true, false },
        { 375, "delay item", 2, 4, true, true, false },
        { 376, "smooth", 2, 4, false, true, false },
        { 377, "delay message", 2, 3, false, true, false },
        { 378, "delay information", 2, 3, false, true, false },
        { 379, "output", 1, 1, false, false, true },
        { 380, "leakage", 1, 1, false, false, true },
        { 382, "quantity", 2, 3, false, false, false },
        { 383, "queue", 2, 3, true, true, false },
        { 384, "max waiting time", 1, 1, false, false, true },
        { 385, "average waiting time", 1, 2, false, false, false },
        { 392, "trend dynamic", 2, 5, false, false, false },
        { 393, "slope dynamic", 2, 3, false, false, false },
        { 394, "linear forecast", 3, 4, false, false, false },
        { 395, "exponential forecast", 3, 6, false, false, false },
    };
    SimulationModel m;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        XkNamedObject* object = m.Model->SymbolTable().PredefinedFunction(row.id);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->Name(), QString::fromUtf8(row.name));
        const XkFunction& function = object->CastToFunction();
        EXPECT_EQ(function.MinParCount(), row.minArguments);
        EXPECT_EQ(function.MaxParCount(), row.maxArguments);
        EXPECT_EQ(object->IsSpecialStockFunction(), row.specialStock);
        EXPECT_EQ(function.HasDelayedFirstPar(), row.delayedFirst);
        EXPECT_EQ(function.IsPrefix(), row.prefix);
        EXPECT_TRUE(function.IsFunction());
        EXPECT_EQ(function.Precedence(XkFunctionSignatures::FunctionPosition), 11);
        EXPECT_NE(dynamic_cast<const XkModFun::MemoryFun*>(&function), nullptr);
    }
}

TEST(XkMemoryFunctions, ACallWithTooFewArgumentsIsRefusedBeforeItsCompile)
{
    SimulationModel m;
    m.SetHorizon(QStringLiteral("0.0 to 3.0 step 1.0"));
    const QVector<XkNamedObject*> created
        = m.Load(QStringLiteral("Orders = 20.0\nLate = delay(Orders)\nSmoothed = smooth(Orders, 4.0)\n"));
    ASSERT_EQ(created.size(), 3);
    const QStringList errors = m.Errors({ created[1], created[2] });
    ASSERT_EQ(errors.size(), 1) << qPrintable(errors.join(QLatin1Char('\n')));
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Late: Too few"))) << qPrintable(errors[0]);
}
