// The class table of the operators and mathematical functions: every class
// stands for its own row, the answers of representative rows, and what the
// parser makes of them.
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/functions/math/XkMathFunctions.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The model's own function objects, made by the registry.
class XkMathFunctionTableTest : public ::testing::Test
{
protected:
    const XkFunction& Function(int id) const
    {
        const XkBuiltInFunction* function = t.Operator(id);
        if (!function)
            throw std::runtime_error("no function");
        return *function;
    }

    XkExpressionTestModel t;
};

} // namespace

TEST_F(XkMathFunctionTableTest, EveryClassStandsForItsOwnRow)
{
    // The functions of the table answer from their own row; no other
    // function of the model answers from the table.
    std::set<int> ids;
    for (int id = 0; id < XkSymbolTable::c_PredefinedFunctions; ++id) {
        const auto* tabled = dynamic_cast<const XkModFun::TabledFun*>(t.Operator(id));
        if (!tabled)
            continue;
        EXPECT_EQ(tabled->Traits().id, id);
        ids.insert(id);
    }
    std::set<int> rows;
    for (const XkModFun::FunctionTraits* row = XkModFun::TraitsBegin(); row != XkModFun::TraitsEnd(); ++row)
        rows.insert(row->id);
    EXPECT_EQ(ids, rows);
    EXPECT_EQ(ids.size(), 96u);
    EXPECT_EQ(XkModFun::TraitsOf(11), nullptr);
    EXPECT_EQ(XkModFun::TraitsOf(421), nullptr);
}

TEST_F(XkMathFunctionTableTest, RepresentativeRowsAnswerAsDocumented)
{
    const struct
    {
        const char* name;
        int id;
        bool prefix, infix, postfix, function;
        int prefixLevel, infixLevel, associativity;
        unsigned minCount, maxCount;
        int help;
    } cases[] = {
        { "+", 28, true, true, false, false, 7, 6, 0, 1, 2, 10022 },
        { "juxtaposition", 345, false, true, false, false, 8, 8, 0, 2, 2, 10425 },
        { "div", 32, false, true, false, false, 7, 7, 0, 2, 2, 10026 },
        { "divz", 35, false, true, false, true, 11, 11, 0, 3, 3, 10295 },
        { "^", 37, false, true, false, false, 9, 9, 1, 2, 2, 10027 },
        { "^^", 94, false, true, false, false, 9, 9, 0, 2, 2, 10269 },
        { "!!", 59, false, false, true, false, 10, 10, 0, 1, 1, 10194 },
        { "exp", 57, true, false, false, true, 9, 9, 1, 1, 1, 10170 },
        { "sqrtpi", 74, true, false, false, true, 9, 9, 0, 1, 1, 10188 },
        { "sin", 80, true, false, false, true, 11, 11, 0, 1, 1, 10179 },
        { "degrees", 75, false, false, false, true, 11, 11, 0, 1, 1, 10186 },
        { "sum", 68, false, false, false, true, 11, 11, 0, 1, 255, 10202 },
        { "series sum", 66, false, false, false, true, 11, 11, 0, 4, 255, 10201 },
        { "text", 363, false, false, false, true, 11, 11, 0, 1, 7, 10476 },
        { "best mix", 391, false, false, false, true, 11, 11, 0, 3, 5, 10654 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const XkFunction& f = Function(c.id);
        EXPECT_EQ(f.IsPrefix(), c.prefix);
        EXPECT_EQ(f.IsInfix(), c.infix);
        EXPECT_EQ(f.IsPostfix(), c.postfix);
        EXPECT_EQ(f.IsFunction(), c.function);
        EXPECT_EQ(f.Precedence(XkFunctionSignatures::PrefixPosition), c.prefixLevel);
        EXPECT_EQ(f.Precedence(XkFunctionSignatures::InfixPosition), c.infixLevel);
        EXPECT_EQ(f.Associativity(), c.associativity);
        EXPECT_EQ(f.MinParCount(), c.minCount);
        EXPECT_EQ(f.MaxParCount(), c.maxCount);
        EXPECT_EQ(dynamic_cast<const XkNamedObject&>(f).HelpID(), c.help);
        EXPECT_FALSE(f.HasDelayedFirstPar());
        EXPECT_TRUE(f.PreloadVariables());
    }
    EXPECT_TRUE(Function(35).HasVectorOp());
    EXPECT_FALSE(Function(39).HasVectorOp());
    EXPECT_TRUE(dynamic_cast<const XkModFun::DivideFun&>(Function(33)).UseEpsilon());
    EXPECT_FALSE(dynamic_cast<const XkModFun::DivideFun&>(Function(35)).UseEpsilon());
}

TEST_F(XkMathFunctionTableTest, ParserRefusesOperatorCallsAndLongArgumentLists)
{
    EXPECT_TRUE(t.Error(QStringLiteral("mod(5, 3)")).endsWith(QStringLiteral(" used as function.")));
    QString arguments = QStringLiteral("1");
    for (int i = 1; i < 256; ++i)
        arguments += QStringLiteral(", 1");
    EXPECT_EQ(t.Error(QStringLiteral("sum(%1)").arg(arguments)).toStdString(), "Too many parameters.");
    EXPECT_EQ(t.Error(QStringLiteral("5 divz 3")).toStdString(), "Too few parameters.");
    // A function whose compile step is not built refuses cleanly.
    EXPECT_FALSE(t.Error(QStringLiteral("5 ^^ 3")).isEmpty());
}
