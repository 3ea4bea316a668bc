// sort over lists and integer ranges, folded and at run time; supervisors
// over a reporting hierarchy, its cycles, and a chain deeper than a
// recursive walk could take.
#include "kernel/functions/arrays/XkSortFunction.h"
#include "kernel/functions/arrays/XkSupervisorsFunction.h"

#include "kernel/functions/arrays/XkArrayFunctionsTestSupport.h"
#include "kernel/types/XkLogicalType.h"

namespace {

class XkSortTest : public XkArrayFunctionsTest
{
protected:
    XkSortTest()
    {
        const XkConstPtr<XkType> regions
            = List(QStringLiteral("Region"), { QStringLiteral("North"), QStringLiteral("South"), QStringLiteral("East") });
        Vector<XkReal>(QStringLiteral("x"), regions, *XkRealType::NativeBase(), { 5.0, 2.0, 9.0 });
        Vector<XkInteger>(QStringLiteral("years"), Range(2001, 5), *XkIntegerType::NativeBase(), { 3, 1, 4, 1, 5 });
        t.Variable(QStringLiteral("no"), XkLogicalType::NativeBase()->CreateValue(XkLogical::False));
        t.Variable(QStringLiteral("unknown"), XkLogicalType::NativeBase()->CreateValue(XkLogical::Indefinite));
        t.Variable(QStringLiteral("m"), Array<XkReal>({ Range(1, 2), Range(1, 2) }, *XkRealType::NativeBase(), {}));
    }
};

std::vector<int> Codes(const std::vector<XkEnumeration>& elements)
{
    return std::vector<int>(elements.begin(), elements.end());
}

} // namespace

TEST_F(XkSortTest, KeysInTheOrderOfTheValues)
{
    // A constant vector is sorted while compiling; its keys are 1 to 3.
    const XkFunction::Parameter folded = Compile(QStringLiteral("sort({5.0, 2.0, 9.0}, 1 = 2)"));
    ASSERT_TRUE(folded->IsConstant());
    const int* keys = static_cast<const int*>(folded->Value()->AddressCompact());
    EXPECT_EQ(std::vector<int>(keys, keys + 3), (std::vector<int> { 3, 1, 2 }));
    // South, North, East.
    EXPECT_EQ(Codes(Run<XkEnumeration>(QStringLiteral("sort(x)"))), (std::vector<int> { 1, 0, 2 }));
    EXPECT_EQ(Codes(Run<XkEnumeration>(QStringLiteral("sort(x, 1 = 2)"))), (std::vector<int> { 2, 0, 1 }));
    // A direction read at run time.
    EXPECT_FALSE(Compile(QStringLiteral("sort(x, no)"))->IsConstant());
    EXPECT_EQ(Codes(Run<XkEnumeration>(QStringLiteral("sort(x, no)"))), (std::vector<int> { 2, 0, 1 }));
    const std::vector<XkInteger> years = Run<XkInteger>(QStringLiteral("sort(years, no)"));
    ASSERT_EQ(years.size(), 5u);
    EXPECT_EQ(int(years[0]), 2005);
    EXPECT_EQ(int(years[1]), 2003);
    EXPECT_EQ(int(years[2]), 2001);
    // An indefinite direction empties the result at run time.
    for (const XkEnumeration key : Run<XkEnumeration>(QStringLiteral("sort(x, unknown)")))
        EXPECT_EQ(int(key), int(XkEnumeration::Empty));
    EXPECT_EQ(t.Error(QStringLiteral("sort(m)")).toStdString(), "Vector expected.");
    EXPECT_EQ(t.Error(QStringLiteral("sort(x, \"a\")")).toStdString(), "Type or unit mismatch.");
}

namespace {

class XkSupervisorsTest : public XkArrayFunctionsTest
{
protected:
    XkSupervisorsTest()
    {
        m_Positions = List(QStringLiteral("Unit"), { QStringLiteral("Board"), QStringLiteral("Managers"), QStringLiteral("Staff") });
        m_Pair = List(QStringLiteral("Pair"), { QStringLiteral("A"), QStringLiteral("B") });
        Vector<XkReal>(QStringLiteral("workers"), m_Positions, *XkRealType::NativeBase(), { 0.0, 0.0, 200.0 });
        Vector<XkReal>(QStringLiteral("pairWorkers"), m_Pair, *XkRealType::NativeBase(), { 1.0, 4.0 });
    }
    static double Empty() { return XkReal::NativeEmpty; }
    XkConstPtr<XkType> m_Positions;
    XkConstPtr<XkType> m_Pair;
};

} // namespace

TEST_F(XkSupervisorsTest, AHierarchyIsComputedBottomUp)
{
    // Board leads Managers by 5, Managers lead Staff by 10.
    t.Variable(QStringLiteral("span"),
        Array<XkReal>({ m_Positions, m_Positions }, *XkRealType::NativeBase(), { 0, 5, 0, 0, 0, 10, 0, 0, 0 }));
    const std::vector<XkReal> result = Run<XkReal>(QStringLiteral("supervisors(span, workers)"));
    ASSERT_EQ(result.size(), 3u);
    EXPECT_DOUBLE_EQ(result[0], 4);
    EXPECT_DOUBLE_EQ(result[1], 20);
    EXPECT_TRUE(XkReal::IsEmptyCoded(result[2]));
    // Two supervisors sharing Staff each add its full share.
    t.Variable(QStringLiteral("shared"),
        Array<XkReal>({ m_Positions, m_Positions }, *XkRealType::NativeBase(), { 0, 0, 20, 0, 0, 10, 0, 0, 0 }));
    const std::vector<XkReal> shared = Run<XkReal>(QStringLiteral("supervisors(shared, workers)"));
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_DOUBLE_EQ(shared[0], 10);
    EXPECT_DOUBLE_EQ(shared[1], 20);
    EXPECT_TRUE(XkReal::IsEmptyCoded(shared[2]));
    // An indefinite span is a link, and its supervisor's result indefinite.
    t.Variable(QStringLiteral("unknown"),
        Array<XkReal>({ m_Positions, m_Positions }, *XkRealType::NativeBase(),
            { 0, XkReal::NativeIndefinite, 0, 0, 0, 10, 0, 0, 0 }));
    const std::vector<XkReal> unknown = Run<XkReal>(QStringLiteral("supervisors(unknown, workers)"));
    ASSERT_EQ(unknown.size(), 3u);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(unknown[0]));
    EXPECT_DOUBLE_EQ(unknown[1], 20);
}

TEST_F(XkSupervisorsTest, CyclesAreNamed)
{
    // The first position reports to itself: with a constant matrix the
    // call fails.
    XkFunction::Parameters constants;
    constants.append(XkFunction::Parameter(
        XkSourceLocation(), Array<XkReal>({ m_Pair, m_Pair }, *XkRealType::NativeBase(), { 1, 0, 0, 0 })));
    constants.append(XkFunction::Parameter(XkSourceLocation(), t.variables.back()->CurrentValue()));
    XkFunction::ExpressionDimensions dims;
    try {
        t.Operator(419)->Compile(dims, t.Definition(), XkSourceLocation(), constants, 0);
        ADD_FAILURE() << "a constant cycle compiled";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message().toStdString(), "Span of control has circularity for A.");
    }
    EXPECT_TRUE(Warnings().isEmpty());
    // A and B report to each other: B, visited first, closes the cycle and
    // stays empty; A counts it as empty. At run time the call warns.
    t.Variable(QStringLiteral("cycle"),
        Array<XkReal>({ m_Pair, m_Pair }, *XkRealType::NativeBase(), { 0, 2, 1, 0 }));
    const std::vector<XkReal> result = Run<XkReal>(QStringLiteral("supervisors(cycle, pairWorkers)"));
    ASSERT_EQ(result.size(), 2u);
    EXPECT_DOUBLE_EQ(result[0], 2);
    EXPECT_TRUE(XkReal::IsEmptyCoded(result[1]));
    EXPECT_EQ(Warnings(), QStringList { QStringLiteral("Span of control has circularity for B.") });
}

TEST(XkCollectSubordinates, ASelfLinkIsACycle)
{
    const double span[] = { 1, 0, 3, 0 };
    const double workers[] = { 1, 1 };
    double result[2];
    const XkModFun::CollectSubordinates computed(result, span, workers, 2);
    // B leads A, which leads itself: A is circular and empty, B counts A's
    // workers only.
    EXPECT_EQ(computed.CircularPositions(), (std::vector<int32_t> { 0 }));
    EXPECT_TRUE(XkReal::IsEmptyCoded(result[0]));
    EXPECT_DOUBLE_EQ(result[1], 1.0 / 3);
    // Without storages nothing is linked.
    const XkModFun::CollectSubordinates none(result, nullptr, nullptr, 2);
    EXPECT_TRUE(none.CircularPositions().empty());
    EXPECT_TRUE(XkReal::IsEmptyCoded(result[0]));
}

TEST(XkCollectSubordinates, ADeepChainIsWalkedWithoutRecursion)
{
    // Position p + 1 reports to p, one worker at the bottom.
    const uint32_t n = 3000;
    std::vector<double> span(size_t(n) * n, 0.0);
    for (uint32_t p = 0; p + 1 < n; ++p)
        span[size_t(p) * n + p + 1] = 1.0;
    std::vector<double> workers(n, 0.0);
    workers[n - 1] = 1.0;
    std::vector<double> result(n);
    const XkModFun::CollectSubordinates computed(result.data(), span.data(), workers.data(), n);
    EXPECT_TRUE(computed.CircularPositions().empty());
    EXPECT_DOUBLE_EQ(result[0], 1.0);
    EXPECT_DOUBLE_EQ(result[n - 2], 1.0);
    EXPECT_TRUE(XkReal::IsEmptyCoded(result[n - 1]));
}
