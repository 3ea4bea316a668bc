// frequency over bins and over types, sum events and count events,
// compiled from text and run.
#include "kernel/functions/statistics/XkFrequencyFunctions.h"

#include "kernel/functions/arrays/XkArrayFunctionsTestSupport.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkStringType.h"

namespace {

constexpr int c_FreqE = XkElementCode::Empty;
constexpr int c_FreqI = XkElementCode::Indefinite;

class XkFrequencyFunctionsTest : public XkArrayFunctionsTest
{
protected:
    XkFrequencyFunctionsTest()
    {
        const XkType& reals = *XkRealType::NativeBase();
        const XkType& ints = *XkIntegerType::NativeBase();
        Vector<XkReal>(QStringLiteral("data"), Range(1, 5), reals, { 1, 2, 2, 3, 5 });
        Vector<XkReal>(QStringLiteral("up"), Range(1, 2), reals, { 2, 4 });
        Vector<XkReal>(QStringLiteral("down"), Range(1, 2), reals, { 4, 2 });
        m_Bins = &Vector<XkReal>(QStringLiteral("bins"), Range(1, 3), reals, { 2, 3, 4 });
        Vector<XkReal>(QStringLiteral("ind"), Range(1, 3), reals, { 1, XkReal::NativeIndefinite, 3 });
        Vector<XkReal>(QStringLiteral("around"), Range(1, 5), reals, { -5, 0, 9.5, 10, 25 });
        Vector<XkInteger>(QStringLiteral("ones"), Range(1, 3), ints, { 1, 1, 3 });
        Vector<XkLogical>(QStringLiteral("flags"), Range(1, 2), *XkLogicalType::NativeBase(),
            { XkLogical::True, XkLogical::False });
        const XkUnit step = XkUnit::DefaultUnit().DeriveNormalUnit(10.0);
        t.Type(QStringLiteral("spans"),
            XkConstPtr<XkType>(new XkRealType(XkUnit::DefaultUnit(), XkReal(0.0), step, XkInteger(3), Intervals)));
        t.Type(QStringLiteral("points"),
            XkConstPtr<XkType>(new XkRealType(XkUnit::DefaultUnit(), XkReal(0.0), step, XkInteger(3), Fixpoints)));
        t.Type(QStringLiteral("three"), Range(1, 3));

        m_Regions = List(QStringLiteral("Region"),
            { QStringLiteral("north"), QStringLiteral("south"), QStringLiteral("west") });
        m_Quarters = List(QStringLiteral("Quarter"),
            { QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"), QStringLiteral("Q4") });
        Vector<XkReal>(QStringLiteral("amounts"), Range(1, 3), reals, { 10, 20, 30 });
        Vector<XkReal>(QStringLiteral("odd"), Range(1, 3), reals,
            { 10, XkReal::NativeEmpty, XkReal::NativeIndefinite });
        Vector<XkEnumeration>(QStringLiteral("where"), Range(1, 3), *m_Regions,
            { XkEnumeration(0), XkEnumeration(1), XkEnumeration(0) });
        Vector<XkInteger>(QStringLiteral("sales"), Range(1, 3), ints, { 5, 7, 1 });
        Vector<XkEnumeration>(QStringLiteral("when"), Range(1, 3), *m_Quarters,
            { XkEnumeration(0), XkEnumeration(2), XkEnumeration(0) });
        Vector<XkEnumeration>(QStringLiteral("gapped"), Range(1, 3), *m_Regions,
            { XkEnumeration(0), XkEnumeration::Empty, XkEnumeration(2) });
        Vector<XkEnumeration>(QStringLiteral("elsewhere"), Range(2, 3), *m_Regions,
            { XkEnumeration(0), XkEnumeration(1), XkEnumeration(0) });
        Vector<XkReal>(QStringLiteral("levels"), Range(1, 3), reals, { 1, 2, 3 });
        Vector<QString>(QStringLiteral("names"), Range(1, 3), *XkStringType::NativeBase(),
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
    }

    std::vector<int> Counts(const char* text) { return Run<int>(QString::fromUtf8(text)); }

    XkNamedVariable* m_Bins = nullptr;
    XkConstPtr<XkType> m_Regions;
    XkConstPtr<XkType> m_Quarters;
};

} // namespace

TEST_F(XkFrequencyFunctionsTest, CountsPerClass)
{
    const struct
    {
        const char* text;
        std::vector<int> counts;
    } cases[] = {
        { "frequency(data, up)", { 1, 3, 1 } },
        { "frequency(data, down)", { 1, 3, 1 } },
        { "frequency(ind, up)", { c_FreqI, c_FreqI, c_FreqI } },
        { "frequency(around, spans)", { 2, 1 } },
        { "frequency(around, points)", { 2, 1, 1 } },
        { "frequency(ones, three)", { 2, 0, 1 } },
        { "frequency(ones, {1.5})", { 2, 1 } },
        { "frequency(where, Region)", { 2, 1, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Counts(c.text), c.counts);
    }
}

// Every cell is written at every run: cells beyond the non-empty bins read
// empty, not the counts of an earlier run.
TEST_F(XkFrequencyFunctionsTest, CellsOfEmptyBinsAreWrittenEmpty)
{
    XkFunction::Parameter node = Compile(QStringLiteral("frequency(data, bins)"));
    node->AddReturn();
    std::vector<int> counts(4);
    context.Execute(&t.Definition(), counts.data(), node->Code());
    EXPECT_EQ(counts, (std::vector<int> { 1, 2, 1, 1 }));
    static_cast<XkReal*>(m_Bins->FirstValue()->AddressCompact())[1] = XkReal::Empty;
    context.Execute(&t.Definition(), counts.data(), node->Code());
    EXPECT_EQ(counts, (std::vector<int> { 1, 3, 1, c_FreqE }));
}

TEST_F(XkFrequencyFunctionsTest, EventsAddUpPerKey)
{
    const std::vector<double> regions = Run<double>(QStringLiteral("sum_events(amounts, where)"));
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_EQ(regions[0], 40.0);
    EXPECT_EQ(regions[1], 20.0);
    EXPECT_TRUE(XkReal::IsEmptyCoded(regions[2]));
    // An empty value leaves its cell alone; an indefinite one makes it
    // indefinite.
    const std::vector<double> odd = Run<double>(QStringLiteral("sum_events(odd, where)"));
    ASSERT_EQ(odd.size(), 3u);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(odd[0]));
    EXPECT_TRUE(XkReal::IsEmptyCoded(odd[1]));
    EXPECT_TRUE(XkReal::IsEmptyCoded(odd[2]));
    EXPECT_EQ(Counts("sum_events(sales, when)"), (std::vector<int> { 6, c_FreqE, 7, c_FreqE }));
    EXPECT_EQ(Counts("count_events(where)"), (std::vector<int> { 2, 1, c_FreqE }));
    // An event with an empty key is left out.
    EXPECT_EQ(Counts("count_events(gapped)"), (std::vector<int> { 1, c_FreqE, 1 }));
    // Two keys: regions by quarters.
    const std::vector<int> grid = Counts("count_events(where, when)");
    ASSERT_EQ(grid.size(), 12u);
    EXPECT_EQ(grid[0], 2);
    EXPECT_EQ(grid[4 + 2], 1);
    EXPECT_EQ(std::count(grid.begin(), grid.end(), c_FreqE), 10);
}

TEST_F(XkFrequencyFunctionsTest, Refusals)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "sum_events(amounts, elsewhere)", "Dimension mismatch." },
        { "sum_events(names, where)", "Real or integer expected." },
        { "sum_events(amounts, levels)", "Value type must be countable" },
        { "count_events(where, elsewhere)", "Dimension mismatch." },
        { "frequency(data, names)", "Type or unit mismatch." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message);
    }
    EXPECT_TRUE(t.Error(QStringLiteral("frequency(flags, up)")).contains(QStringLiteral("does not support argument type")));
}
