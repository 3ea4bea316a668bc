// The four lookups over a table of points and values, by keys, with constant
// and run-time flags, and their compile errors.
#include "kernel/functions/arrays/XkLookupFunctions.h"

#include "kernel/functions/arrays/XkArrayFunctionsTestSupport.h"
#include "kernel/simulation/XkSimulationTestSupport.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/variables/XkBuiltInVariables.h"

#include <optional>

namespace {

class XkLookupFunctionsTest : public XkArrayFunctionsTest
{
protected:
    XkLookupFunctionsTest()
    {
        const XkConstPtr<XkType> three = Range(1, 3);
        Vector<XkReal>(QStringLiteral("xs"), three, *XkRealType::NativeBase(), { 1.0, 2.0, 4.0 });
        Vector<XkReal>(QStringLiteral("ys"), three, *XkRealType::NativeBase(), { 10.0, 20.0, 40.0 });
        Vector<QString>(QStringLiteral("ts"), three, *XkStringType::NativeBase(),
            { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") });
        t.Variable(QStringLiteral("yes"), XkLogicalType::NativeBase()->CreateValue(XkLogical::True));
        t.Variable(QStringLiteral("no"), XkLogicalType::NativeBase()->CreateValue(XkLogical::False));
    }
};

} // namespace

TEST_F(XkLookupFunctionsTest, RulesInsideAndOutsideTheTable)
{
    const struct
    {
        const char* text;
        std::optional<double> expected; // nullopt: empty
    } cases[] = {
        { "lookup_linear(3, xs, ys)", 30 },
        { "lookup_linear(0, xs, ys)", std::nullopt },
        { "lookup_linear(0, xs, ys, 1 = 2)", 10 },
        { "lookup_linear(0, xs, ys, 1 = 1)", 0 },
        { "lookup_linear(5, xs, ys, 1 = 1)", 50 },
        { "lookup_linear(5, xs, ys, 1 = 2)", 40 },
        { "lookup_linear(0, xs, ys, 1 = 2, 1 = 1)", 10 },
        { "lookup_linear(5, xs, ys, 1 = 2, 1 = 1)", 50 },
        { "lookup_backward(3, xs, ys)", 20 },
        { "lookup_backward(0.5, xs, ys)", std::nullopt },
        { "lookup_backward(9, xs, ys)", 40 },
        { "lookup_forward(3, xs, ys)", 40 },
        { "lookup_forward(0.5, xs, ys)", 10 },
        { "lookup_forward(9, xs, ys)", std::nullopt },
        { "lookup_discrete(2, xs, ys)", 20 },
        { "lookup_discrete(3, xs, ys)", std::nullopt },
        // A flag true holds the end values for every rule but linear, alike
        // whether it is a constant or read at run time.
        { "lookup_forward(9, xs, ys, 1 = 1)", 40 },
        { "lookup_forward(9, xs, ys, yes)", 40 },
        { "lookup_backward(0.5, xs, ys, yes)", 10 },
        { "lookup_linear(5, xs, ys, yes)", 50 },
        { "lookup_linear(0, xs, ys, no, yes)", 10 },
        { "lookup_linear(5, xs, ys, no, yes)", 50 },
        // The last point is found in every mode.
        { "lookup_linear(4, xs, ys)", 40 },
        { "lookup_forward(4, xs, ys)", 40 },
        { "lookup_discrete(4, xs, ys)", 40 },
        // By the keys 1, 2, 3 of ys's dimension.
        { "lookup_linear(2.5, ys)", 30 },
        { "lookup_backward(2.5, ys)", 20 },
        { "lookup_forward(7, ys, 1 = 1)", 40 },
        { "lookup_linear(7, ys, 1 = 1)", 120 },
    };
    // The model knows no "true" and "false": constant logicals are written as
    // comparisons that fold.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const double result = RunScalar<double>(QString::fromUtf8(c.text));
        if (c.expected)
            EXPECT_DOUBLE_EQ(result, *c.expected);
        else
            EXPECT_TRUE(XkReal::IsEmptyCoded(result)) << result;
    }
    // The run-time flags leave the stack as they found it.
    EXPECT_EQ(context.integerStack.Count(), 0);
}

TEST_F(XkLookupFunctionsTest, TextsTakeTheNearestElement)
{
    EXPECT_EQ(RunScalar<QString>(QStringLiteral("lookup_linear(2.6, ts)")), QStringLiteral("c"));
    EXPECT_EQ(RunScalar<QString>(QStringLiteral("lookup_backward(2.4, ts)")), QStringLiteral("b"));
}

TEST_F(XkLookupFunctionsTest, CompileErrors)
{
    List(QStringLiteral("L"), { QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("r") });
    t.Variable(QStringLiteral("m"),
        Array<XkReal>({ Range(1, 2), Range(1, 2) }, *XkRealType::NativeBase(), { 1.0, 2.0, 3.0, 4.0 }));
    Vector<XkReal>(QStringLiteral("ly"), t.types.back()->TypePtr() ? XkConstPtr<XkType>(t.types.back()->TypePtr())
                                                                   : Range(1, 3),
        *XkRealType::NativeBase(), { 1.0, 2.0, 3.0 });
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        { "lookup_linear(1, m)", "lookup(key, matrix) Not yet implemnted" },
        { "lookup_linear(1, xs, ly)", "Dimension mismatch." },
        { "lookup_linear(1, xs, ys, 1.5)", "Logical expected." },
        { "lookup_linear(1, xs, ys, \"a\")", "Logical expected." },
        { "lookup_linear(1, m, ys)", "Vector expected." },
        { "lookup_discrete(1, xs, ys, 1 = 1)", "Too many parameters." },
        { "lookup_linear(\"a\", xs, ys)", "Type or unit mismatch." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.Error(QString::fromUtf8(c.text)).toStdString(), c.message) << c.text;
    EXPECT_EQ(XkFunction::m_pLastCompiledFunction, t.Operator(141));
}

// The delay model of the first simulation with its shipments read from a
// table by lookup linear: the table's line is the one the first model
// writes out, so the run gives the same values.
TEST(XkLookupSimulation, ADelayModelReadsItsShipmentsFromATable)
{
    const char* const model = R"(Orders = 20
Pipe = stock 40.0 inflow Orders outflow Arrivals
Arrivals = Pipe / 4
Inventory = stock 50.0 inflow Arrivals outflow Shipments
Points = {0.0, 40.0, 120.0}
Rates = {0.0, 8.0, 40.0}
Shipments = lookup_linear(Inventory, Points, Rates)
)";
    XkSimulationTest::SimulationModel m;
    m.SetHorizon(QStringLiteral("0.0 to 3.0 step 1.0"));
    m.SetPredefined(XkBuiltInVariables::StartFutureId, QStringLiteral("0.0"));
    const QVector<XkNamedObject*> created = m.Load(QString::fromUtf8(model));
    ASSERT_EQ(created.size(), 7);
    EXPECT_TRUE(m.Errors(created).isEmpty()) << qPrintable(m.Errors(created).join(QLatin1Char('\n')));
    m.SetMethod(-1);
    XkNamedObject* stock = m.Find(QStringLiteral("Inventory"));
    XkNamedObject* arrivals = m.Find(QStringLiteral("Arrivals"));
    ASSERT_TRUE(stock && arrivals);
    m.Recorder->Watch(*stock);
    m.Recorder->Watch(*arrivals);
    ASSERT_TRUE(m.Run()) << qPrintable(m.Owner.LogCopy().join(QLatin1Char('/')));
    QMutexLocker lock(&m.Model->Mutex());
    const double stocks[] = { 50, 48, 49.3, 51.955 };
    const double flows[] = { 10, 12.5, 14.375, 15.78125 };
    for (int t = 0; t <= 3; ++t) {
        EXPECT_NEAR(m.Recorder->At(*stock, t), stocks[t], 1e-9 * stocks[t]) << "t = " << t;
        EXPECT_NEAR(m.Recorder->At(*arrivals, t), flows[t], 1e-9 * flows[t]) << "t = " << t;
    }
}
