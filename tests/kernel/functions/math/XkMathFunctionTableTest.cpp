// The class table of the operators and mathematical functions: every class
// stands for its own row, the answers of representative rows, and what the
// parser makes of them.
#include "kernel/functions/math/XkMathFunctions.h"

#include "kernel/compiler/XkExpressionTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

class XkMathFunctionTableTest : public ::testing::Test
{
protected:
    ~XkMathFunctionTableTest() override
    {
        // Tokens, error records and the parsed definition's terms name the
        // functions made here: they go first.
        t.tokens.clear();
        t.m.model.ErrorInfo().Clear();
        t.owner.reset();
    }

    template <class F> void Make()
    {
        functions.push_back(std::make_unique<F>(t.m.model));
        XkModFun::SetTableNames(*functions.back(), functions.back()->Traits());
    }

    // Every class of the table that the operator set does not make.
    void MakeAll()
    {
        using namespace XkModFun;
        Make<PerFun>(), Make<Divz0Fun>(), Make<Divz1Fun>(), Make<DivzFun>(), Make<IDivFun>(), Make<ModFun>();
        Make<RemFun>(), Make<FactDoubleFun>(), Make<MMultOpFun>(), Make<MRDivOpFun>(), Make<MLDivOpFun>();
        Make<MPowOpFun>(), Make<SignFun>(), Make<EvenFun>(), Make<OddFun>(), Make<IsEvenFun>(), Make<IsOddFun>();
        Make<ExpFun>(), Make<LnFun>(), Make<Log10Fun>(), Make<SqrtFun>(), Make<SqrtPiFun>(), Make<CosFun>();
        Make<SinFun>(), Make<TanFun>(), Make<SinHFun>(), Make<TanHFun>(), Make<CosHFun>(), Make<ASinFun>();
        Make<ACosFun>(), Make<ASinHFun>(), Make<ACosHFun>(), Make<ATanHFun>(), Make<MDetermFun>();
        Make<MInverseFun>(), Make<TransposeFun>(), Make<ColumnsFun>(), Make<RowsFun>(), Make<LogGammaFun>();
        Make<ErfCFun>(), Make<GammaFun>(), Make<PredecessorFun>(), Make<SuccessorFun>(), Make<SpanFun>();
        Make<VolatileFun>(), Make<RomanFun>(), Make<BinFun>(), Make<OctFun>(), Make<HexFun>(), Make<ProductFun>();
        Make<IntFun>(), Make<RealFun>(), Make<MixedFun>(), Make<TextFun>(), Make<CeilFun>(), Make<FloorFun>();
        Make<RoundFun>(), Make<TruncFun>(), Make<RoundDownFun>(), Make<RoundUpFun>(), Make<FracFun>();
        Make<CombinFun>(), Make<GcdFun>(), Make<LcmFun>(), Make<LogFun>(), Make<MultinomialFun>();
        Make<SeriessumFun>(), Make<SumFun>(), Make<SumSqFun>(), Make<SumProductFun>(), Make<SumX2mY2Fun>();
        Make<SumX2pY2Fun>(), Make<SumXmY2Fun>(), Make<DegreesFun>(), Make<RadiansFun>(), Make<GradFun>();
        Make<ATanFun>(), Make<MMultFun>(), Make<PermutFun>(), Make<BesselIFun>(), Make<BesselJFun>();
        Make<BesselKFun>(), Make<BesselYFun>(), Make<ErfFun>(), Make<SimplexFun>(), Make<PriorityAllocFun>();
        Make<BestMixFun>(), Make<ObjectIdFun>();
    }

    const XkFunction& Function(int id) const
    {
        if (XkBuiltInFunction* made = t.Operator(id))
            return *made;
        for (const auto& function : functions) {
            if (function->FunctionIdentifier() == id)
                return *function;
        }
        throw std::runtime_error("no function");
    }

    XkExpressionTestModel t;
    std::vector<std::unique_ptr<XkModFun::TabledFun>> functions;
};

} // namespace

TEST_F(XkMathFunctionTableTest, EveryClassStandsForItsOwnRow)
{
    MakeAll();
    std::set<int> ids;
    for (const auto& function : functions)
        ids.insert(function->FunctionIdentifier());
    for (const int id : { 28, 29, 30, 31, 37, 40, 58, 345 })
        ids.insert(t.Operator(id)->FunctionIdentifier());
    std::set<int> rows;
    for (const XkModFun::FunctionTraits* row = XkModFun::TraitsBegin(); row != XkModFun::TraitsEnd(); ++row)
        rows.insert(row->id);
    EXPECT_EQ(ids, rows);
    EXPECT_EQ(ids.size(), 96u);
    EXPECT_EQ(XkModFun::TraitsOf(11), nullptr);
    EXPECT_EQ(XkModFun::TraitsOf(420), nullptr);
}

TEST_F(XkMathFunctionTableTest, RepresentativeRowsAnswerAsDocumented)
{
    MakeAll();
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
    Make<XkModFun::ModFun>();
    Make<XkModFun::SumFun>();
    Make<XkModFun::DivzFun>();
    EXPECT_TRUE(t.Error(QStringLiteral("mod(5, 3)")).endsWith(QStringLiteral(" used as function.")));
    QString arguments = QStringLiteral("1");
    for (int i = 1; i < 256; ++i)
        arguments += QStringLiteral(", 1");
    EXPECT_EQ(t.Error(QStringLiteral("sum(%1)").arg(arguments)).toStdString(), "Too many parameters.");
    EXPECT_EQ(t.Error(QStringLiteral("5 divz 3")).toStdString(), "Too few parameters.");
    // A function whose compile step is not built refuses cleanly.
    EXPECT_FALSE(t.Error(QStringLiteral("5 mod 3")).isEmpty());
}
