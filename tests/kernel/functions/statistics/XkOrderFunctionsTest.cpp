// percentile, count empty, small, large, quartile, trim mean, rank,
// percent rank, median and mode compiled from text: computed over array
// variables, folded over constants, and the arguments they refuse.
#include "kernel/functions/statistics/XkOrderFunctions.h"

#include "kernel/functions/arrays/XkArrayFunctionsTestSupport.h"
#include "kernel/functions/statistics/XkStatisticsTestSupport.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/values/XkDimensionsTestSupport.h"

namespace {

const double c_OrderE = XkReal::NativeEmpty;
const double c_OrderI = XkReal::NativeIndefinite;

class XkOrderFunctionsTest : public XkArrayFunctionsTest
{
protected:
    XkOrderFunctionsTest()
    {
        const XkType& reals = *XkRealType::NativeBase();
        const XkType& ints = *XkIntegerType::NativeBase();
        Vector<XkReal>(QStringLiteral("r4"), Range(1, 4), reals, { 1.0, 2.0, 3.0, 4.0 });
        Vector<XkReal>(QStringLiteral("gap"), Range(1, 5), reals, { 4.0, c_OrderE, 2.0, 3.0, 1.0 });
        Vector<XkReal>(QStringLiteral("ind"), Range(1, 3), reals, { 1.0, c_OrderI, 3.0 });
        Vector<XkReal>(QStringLiteral("none"), Range(1, 2), reals, { c_OrderE, c_OrderE });
        Vector<XkReal>(QStringLiteral("out"), Range(1, 4), reals, { 1.0, 2.0, 3.0, 100.0 });
        Vector<XkReal>(QStringLiteral("one"), Range(1, 1), reals, { 7.0 });
        Vector<XkReal>(QStringLiteral("nil"), Range(1, 0), reals, {});
        Vector<XkReal>(QStringLiteral("ten"), Range(1, 10), reals, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
        Vector<XkReal>(QStringLiteral("dup"), Range(1, 4), reals, { 1.0, 2.0, 2.0, 3.0 });
        Vector<XkReal>(QStringLiteral("gaps"), Range(1, 4), reals, { 1.0, c_OrderE, 4.0, 2.0 });
        Vector<XkInteger>(QStringLiteral("i2"), Range(1, 2), ints, { 2, 1 });
        Vector<XkInteger>(QStringLiteral("i4"), Range(1, 4), ints, { 4, 3, 2, 1 });
        Vector<XkInteger>(QStringLiteral("tens"), Range(1, 4), ints, { 10, 20, 20, 30 });
        Vector<XkInteger>(QStringLiteral("modes"), Range(1, 4), ints, { 3, 1, 3, 1 });
        m_Letters = List(QStringLiteral("Letter"),
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d") });
        Vector<XkEnumeration>(QStringLiteral("lv"), Range(1, 4), *m_Letters,
            { XkEnumeration(3), XkEnumeration(0), XkEnumeration(2), XkEnumeration(1) });
        const XkType& texts = *XkStringType::NativeBase();
        Vector<QString>(QStringLiteral("fruit"), Range(1, 3), texts,
            { QStringLiteral("pear"), QString(), QStringLiteral("apple") });
        Vector<QString>(QStringLiteral("words"), Range(1, 4), texts,
            { QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("c") });
        Vector<XkLogical>(QStringLiteral("flags"), Range(1, 2), *XkLogicalType::NativeBase(),
            { XkLogical::True, XkLogical::False });
        t.Real(QStringLiteral("e"), c_OrderE);
        t.Real(QStringLiteral("half"), 0.5);
        t.Integer(QStringLiteral("ie"), XkElementCode::Empty);
    }

    double Real(const char* text) { return RunScalar<double>(QString::fromUtf8(text)); }
    int Code(const char* text) { return RunScalar<int>(QString::fromUtf8(text)); }
    QString Refusal(const char* text) { return t.Error(QString::fromUtf8(text)); }

    XkConstPtr<XkType> m_Letters;
};

} // namespace

TEST_F(XkOrderFunctionsTest, RealResults)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        { "percentile(r4, 0.5)", 2.5 },
        { "percentile(r4, 0)", 1.0 },
        { "percentile(r4, 1)", 4.0 },
        { "percentile(r4, 1/3)", 2.0 },
        { "percentile(gap, half)", 2.5 },
        { "percentile(ind, 0.5)", c_OrderI },
        { "percentile(r4, 1.5)", c_OrderI },
        { "percentile(r4, -0.1)", c_OrderI },
        { "percentile(r4, e)", c_OrderE },
        { "percentile(one, 7)", 7.0 },
        { "percentile(nil, 0.5)", c_OrderE },
        { "percentile(none, 0.5)", c_OrderE },
        { "percentile(i2, 0.5)", 1.5 },
        { "small(gap, 1)", 1.0 },
        { "small(gap, 4)", 4.0 },
        { "small(gap, 5)", c_OrderI },
        { "small(gap, 0)", c_OrderI },
        { "small(gap, ie)", c_OrderE },
        { "large(gap, 1)", 4.0 },
        { "small(ind, 1)", c_OrderI },
        { "small(ind, ie)", c_OrderE },
        { "quartile(r4, 1)", 1.75 },
        { "quartile(r4, 2)", 2.5 },
        { "quartile(i4, 2)", 2.5 },
        { "quartile(r4, 5)", c_OrderI },
        { "quartile(none, 2)", c_OrderE },
        { "quartile(ind, ie)", c_OrderI },
        { "trim_mean(ten, 0.2)", 5.5 },
        { "trim_mean(ten, 0.4)", 5.5 },
        { "trim_mean(out, 0.5)", 2.5 },
        { "trim_mean(out, e)", 26.5 },
        { "trim_mean(out, 1)", c_OrderI },
        { "trim_mean(ind, 0.2)", c_OrderI },
        { "percent_rank(dup, 2)", 0.333 },
        { "percent_rank(r4, 2.5, 1)", 0.5 },
        { "percent_rank(r4, 3)", 0.667 },
        { "percent_rank(r4, 2, 2)", 0.33 },
        { "percent_rank(r4, 0.5)", c_OrderI },
        { "percent_rank(r4, e)", c_OrderI },
        { "percent_rank(none, 1)", c_OrderE },
        { "percent_rank(gaps, 3)", 0.75 },
        { "percent_rank(i4, 2.5)", 0.5 },
        { "median(i2)", 1.5 },
        { "median(gap)", 2.5 },
        { "median(1, 2, 3, 4)", 2.5 },
        { "median(4, 1, 3)", 3.0 },
        { "mode(r4)", 1.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double result = Real(c.text);
        EXPECT_TRUE(std::fabs(result - c.expected) < 1e-12 || StatisticsSame(result, c.expected)) << result;
    }
}

TEST_F(XkOrderFunctionsTest, CodeResults)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "rank(tens, 20)", 3 },
        { "rank(tens, 20, 1 = 1)", 3 },
        { "rank(tens, 30)", 1 },
        { "rank(tens, 30, 1 = 1)", 4 },
        { "rank(tens, 25)", XkElementCode::Indefinite },
        { "rank(tens, ie)", XkElementCode::Empty },
        { "small(i4, 2)", 2 },
        { "large(i4, 1)", 4 },
        { "mode(modes)", 1 },
        { "mode(3, 1, 3, 1)", 1 },
        { "mode(1, 2, 3)", 1 },
        { "percentile(lv, 0.49)", 1 },
        { "percentile(lv, 0.5)", 2 },
        { "quartile(lv, 2)", 2 },
        { "median(lv)", 2 },
        { "small(lv, 1)", 0 },
        { "rank(lv, small(lv, 2))", 3 },
        { "count_empty(gap)", 1 },
        { "count_empty(ind)", 0 },
        { "count_empty(fruit)", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Code(c.text), c.expected);
    }
}

TEST_F(XkOrderFunctionsTest, TextsGiveOneOfTheirElements)
{
    EXPECT_EQ(RunScalar<QString>(QStringLiteral("small(fruit, 1)")), QStringLiteral("apple"));
    EXPECT_EQ(RunScalar<QString>(QStringLiteral("small(fruit, 3)")), QString());
    EXPECT_EQ(RunScalar<QString>(QStringLiteral("median(words)")), QStringLiteral("c"));
    EXPECT_EQ(RunScalar<QString>(QStringLiteral("quartile(words, 4)")), QStringLiteral("d"));
    EXPECT_EQ(RunScalar<QString>(QStringLiteral("mode(\"b\", \"a\", \"b\")")), QStringLiteral("b"));
    EXPECT_NEAR(Real("percent_rank(words, \"c\")"), 0.667, 1e-12);
}

TEST_F(XkOrderFunctionsTest, ResultTypes)
{
    EXPECT_EQ(&Compile(QStringLiteral("percentile(i2, 0.5)"))->Value()->Type(), XkRealType::NativeBase());
    EXPECT_EQ(&Compile(QStringLiteral("percentile(lv, 0.5)"))->Value()->Type(), m_Letters.Get());
    EXPECT_EQ(&Compile(QStringLiteral("median(lv)"))->Value()->Type(), m_Letters.Get());
    EXPECT_EQ(&Compile(QStringLiteral("median(i2)"))->Value()->Type(), XkRealType::NativeBase());
    EXPECT_EQ(Compile(QStringLiteral("mode(i2)"))->Value()->Type().Family(), IntegerFamily);
    EXPECT_EQ(&Compile(QStringLiteral("percent_rank(r4, 2)"))->Value()->Type(), t.m.table.PercentType());
    EXPECT_EQ(&Compile(QStringLiteral("rank(r4, 2)"))->Value()->Type(), XkIntegerType::NativeBase());
    EXPECT_EQ(Compile(QStringLiteral("count_empty(r4)"))->Value()->Type().Family(), IntegerFamily);
}

TEST_F(XkOrderFunctionsTest, ConstantCallsFold)
{
    const XkFunction::Parameter sum = Compile(QStringLiteral("percentile({1.0, 2.0, 3.0, 4.0}, 0.5) + 1"));
    ASSERT_TRUE(sum->IsConstant());
    EXPECT_EQ(double(sum->Value()->Real()), 3.5);
    const XkFunction::Parameter rank = Compile(QStringLiteral("rank({10, 20, 20, 30}, 20)"));
    EXPECT_TRUE(rank->IsConstant());
    EXPECT_EQ(int(rank->Value()->Integer()), 3);
    // The order argument folds as the logical it is.
    const XkFunction::Parameter ascending = Compile(QStringLiteral("rank({10, 20, 20, 30}, 30, 1 = 1)"));
    EXPECT_TRUE(ascending->IsConstant());
    EXPECT_EQ(int(ascending->Value()->Integer()), 4);
    const XkFunction::Parameter digits = Compile(QStringLiteral("percent_rank({1, 2, 3, 4}, 2, 1)"));
    EXPECT_TRUE(digits->IsConstant());
    EXPECT_NEAR(double(digits->Value()->Real()), 0.3, 1e-12);
    const XkFunction::Parameter empties = Compile(QStringLiteral("count_empty({1.0, 2.0})"));
    EXPECT_TRUE(empties->IsConstant());
    EXPECT_EQ(int(empties->Value()->Integer()), 0);
    EXPECT_EQ(t.m.model.SymbolTable().PredefinedFunction(XkModFun::CountEmptyFun::c_Id),
        dynamic_cast<const XkNamedObject*>(XkFunction::m_pLastCompiledFunction));
}

TEST_F(XkOrderFunctionsTest, CountEmptyCountsTheMissingPositionsOfASparseArray)
{
    const XkConstPtr<XkType> keys = Range(1, 10);
    XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys, nullptr, true) });
    int offset = -1;
    for (int key : { 2, 5, 9 })
        dimensions.Unshared().AddUsedSparseKeys(XkDimensionsTest::Tuple({ key }), offset);
    XkValue sparse(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), dimensions));
    ASSERT_EQ(sparse->CompactElementCount(), 3);
    auto* stored = static_cast<XkReal*>(sparse->AddressCompact());
    stored[0] = XkReal(1.0);
    stored[1] = XkReal::Empty;
    stored[2] = XkReal(3.0);
    t.Variable(QStringLiteral("sparse"), sparse);
    EXPECT_EQ(Code("count_empty(sparse)"), 8);
    // The percentile reads the three stored elements only.
    EXPECT_EQ(Real("percentile(sparse, 1)"), 3.0);
}

TEST_F(XkOrderFunctionsTest, Refusals)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "percentile(fruit, 0.5)", "Real, integer, or list element expected." },
        { "percentile(r4, 0.5, 1)", "Too many parameters." },
        { "percent_rank(r4)", "Too few parameters." },
        { "percentile(7, 0.5)", "Array expected." },
        { "median(1, \"a\")", "Type or unit mismatch." },
        { "rank(r4, \"a\")", "Type or unit mismatch." },
        { "trim_mean(r4, \"a\")", "Real expected." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Refusal(c.text).toStdString(), c.message);
    }
    for (const char* text : { "median(1 = 1, 1 = 2)", "trim_mean(lv, 0.2)", "mode(flags)", "small(flags, 1)" }) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Refusal(text).contains(QStringLiteral("does not support argument type"))) << Refusal(text).toStdString();
    }
}

TEST_F(XkOrderFunctionsTest, MedianTakesUpTo255Arguments)
{
    QStringList arguments;
    for (int i = 0; i < 255; ++i)
        arguments.append(QString::number(i));
    EXPECT_EQ(t.Error(QStringLiteral("median(%1)").arg(arguments.join(QStringLiteral(", ")))), QString());
    arguments.append(QStringLiteral("1"));
    EXPECT_EQ(t.Error(QStringLiteral("median(%1)").arg(arguments.join(QStringLiteral(", ")))),
        QStringLiteral("Too many parameters."));
}
