// The functions with memory simulated over time on the evaluator thread:
// the delay of order n, the delay item, the smoothing, the trends and
// forecasts - their results, their checks at compile time and their
// warnings at run time, a delay fed back on itself, and going back.
#include "kernel/functions/dynamic/XkDelayStocks.h"

#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/functions/dynamic/XkDelayItemStock.h"
#include "kernel/simulation/XkSimulationTestSupport.h"
#include "kernel/variables/XkBuiltInVariables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using XkSimulationTest::SimulationModel;

// A model read from text on the horizon, run under the method; the values
// of the watched variable per step.
struct DelayRun
{
    explicit DelayRun(const char* text, const char* horizon = "0.0 to 10.0 step 1.0", int method = -1)
    {
        m.SetHorizon(QString::fromUtf8(horizon));
        m.SetPredefined(XkBuiltInVariables::StartFutureId,
            QString::fromUtf8(horizon).section(QStringLiteral(" to "), 0, 0));
        created = m.Load(QString::fromUtf8(text));
        m.SetMethod(method);
    }
    std::vector<double> Values(const char* name)
    {
        XkNamedObject* variable = m.Find(QString::fromUtf8(name));
        if (!variable)
            return {};
        m.Recorder->Watch(*variable);
        if (!m.Run())
            return {};
        QMutexLocker lock(&m.Model->Mutex());
        std::vector<double> values;
        for (int step = 0; step < m.Recorder->Steps(*variable); ++step)
            values.push_back(m.Recorder->At(*variable, step));
        return values;
    }
    // The records but the note that an input is no rate (the horizon of
    // these models has no unit).
    std::string Errors()
    {
        QStringList errors = m.Errors(created);
        errors.removeIf([](const QString& line) { return line.contains(QStringLiteral("is normally a rate")); });
        return errors.join(QLatin1Char('\n')).toStdString();
    }
    std::string AllErrors() { return m.Errors(created).join(QLatin1Char('\n')).toStdString(); }

    SimulationModel m;
    QVector<XkNamedObject*> created;
};

// A horizon in days, so that a delay's input can be a rate.
const char* const c_Days = "0.0 day to 10.0 day step 1.0 day";

// The stock of the call that defines the variable.
template <class Stock> Stock* StockOf(SimulationModel& m, const char* name)
{
    XkNamedObject* variable = m.Find(QString::fromUtf8(name));
    if (!variable)
        return nullptr;
    const XkFunction::Chunk& chunk = variable->CastToVariable().VariableDefinition().Chunks().Main();
    Stock* found = nullptr;
    if (chunk.HasCode())
        chunk.CodePtr()->ForEachOwned([&found](XkFunction::OpCodes::OwnedObject* object) {
            if (!found)
                found = dynamic_cast<Stock*>(object);
        });
    return found;
}

bool IsIndefinite(double x)
{
    return XkReal::IsIndefiniteCoded(x);
}
} // namespace

TEST(XkDelayStocks, ADelayOfAConstantGivesItAtEveryStep)
{
    for (const char* text : { "X = 5.0\nLate = delay(X, 10.0)\n", "X = 5.0\nLate = delay(X, 16.0, 4)\n",
             "X = 5.0\nLate = delay(X, 16.0, 4, 0.0)\n", "X = 5.0\nLate = smooth(X, 5.0)\n" }) {
        SCOPED_TRACE(text);
        DelayRun run(text);
        const std::vector<double> values = run.Values("Late");
        EXPECT_EQ(run.Errors(), "");
        ASSERT_EQ(values.size(), 11u);
        for (const double value : values)
            EXPECT_NEAR(value, 5.0, 1e-12);
    }
}

TEST(XkDelayStocks, TheShortDelayWarningIsRecordedOnce)
{
    DelayRun shortDelay("X = 5.0 / 1 day\nLate = delay(X, 8.0 day, 4)\n", c_Days);
    shortDelay.Values("Late");
    EXPECT_EQ(shortDelay.AllErrors(), "Late: Short delay time compared to integration order and time step");
    DelayRun longDelay("X = 5.0 / 1 day\nLate = delay(X, 16.0 day, 4)\n", c_Days);
    longDelay.Values("Late");
    EXPECT_EQ(longDelay.AllErrors(), "");
}

TEST(XkDelayStocks, OrdersOutsideTheirRange)
{
    for (const char* text : { "X = 5.0\nLate = delay(X, 10.0, 0)\n", "X = 5.0\nLate = delay(X, 10.0, 1001)\n" }) {
        SCOPED_TRACE(text);
        DelayRun run(text);
        EXPECT_EQ(run.Errors(), "Late: Delay order must be in the range 1 to 1000");
    }
    {
        DelayRun run("X = 5.0\nN = 5000\nLate = delay(X, 10.0, N)\n");
        const std::vector<double> values = run.Values("Late");
        EXPECT_EQ(run.Errors(), "");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_NEAR(values[10], 5.0, 1e-9);
    }
    for (const char* order : { "0", "-2" }) {
        SCOPED_TRACE(order);
        const QByteArray text
            = QStringLiteral("X = 5.0 / 1 day\nN = %1\nLate = delay(X, 10.0 day, N)\n").arg(QLatin1String(order)).toUtf8();
        DelayRun run(text.constData(), c_Days);
        const std::vector<double> values = run.Values("Late");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_TRUE(IsIndefinite(values[0]));
        EXPECT_EQ(run.Errors(), "Late: Invalid delay order");
    }
    {
        DelayRun run("X = 5.0\nN = 1000\nLate = smooth(X, 5000.0, N)\n");
        const std::vector<double> values = run.Values("Late");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_TRUE(IsIndefinite(values[3]));
        EXPECT_EQ(run.Errors(), "Late: Invalid smooth order");
    }
    {
        DelayRun run("X = 5.0\nN = 999\nLate = smooth(X, 5000.0, N)\n");
        const std::vector<double> values = run.Values("Late");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_NEAR(values[3], 5.0, 1e-9);
        EXPECT_EQ(run.Errors(), "");
    }
}

TEST(XkDelayStocks, ADelayWithItsInitialValueFeedsBackOnItself)
{
    DelayRun run("Late = delay(Late + 1.0, 4.0, 1, 0.0, 10.0)\n");
    const std::vector<double> values = run.Values("Late");
    EXPECT_EQ(run.Errors(), "");
    ASSERT_EQ(values.size(), 11u);
    // The chain holds 40 and drains a quarter per step while Late + 1 flows
    // in: 10, then 10.25, 10.5, ...
    EXPECT_NEAR(values[0], 10.0, 1e-12);
    EXPECT_NEAR(values[1], 10.25, 1e-12);
    EXPECT_NEAR(values[2], 10.5, 1e-12);
}

TEST(XkDelayStocks, AVariableThatIsAStockThroughItsDelayHoldsTheContent)
{
    {
        DelayRun run("X = 5.0\nPipe = stock delay(X, 8.0, 2)\n");
        const std::vector<double> values = run.Values("Pipe");
        EXPECT_EQ(run.Errors(), "");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_NEAR(values[0], 40.0, 1e-12);
        EXPECT_NEAR(values[10], 40.0, 1e-12);
    }
    {
        DelayRun run("X = 5.0\nPipe = stock delay_item(X, 3.0, 0, 5.0)\n");
        const std::vector<double> values = run.Values("Pipe");
        EXPECT_EQ(run.Errors(), "");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_NEAR(values[0], 15.0, 1e-12);
    }
}

TEST(XkDelayStocks, AFirstOrderSmoothingFollowsAStep)
{
    DelayRun run("In = step(1.0, 1.0)\nOut = smooth(In, 10.0)\n");
    const std::vector<double> values = run.Values("Out");
    EXPECT_EQ(run.Errors(), "");
    ASSERT_EQ(values.size(), 11u);
    const double expected[] = { 0, 0, 0.1, 0.19, 0.271 };
    for (int step = 0; step < 5; ++step)
        EXPECT_NEAR(values[size_t(step)], expected[step], 1e-12) << step;
}

TEST(XkDelayStocks, DiscreteTimeRefusesSmoothingAndLeakage)
{
    DelayRun smooth("X = 5\nOut = smooth(X, 4)\n", "0 to 10 step 1");
    EXPECT_EQ(smooth.Errors(), "Out: smooth requires continuous time horizon");
    DelayRun leak("X = 5.0\nOut = delay(X, 4, 1, 0.2)\n", "0 to 10 step 1");
    EXPECT_EQ(leak.Errors(), "Out: Leakage not supported with discrete time horizon");
    DelayRun noLeak("X = 5.0\nOut = delay(X, 4, 1, 0)\n", "0 to 10 step 1");
    EXPECT_EQ(noLeak.Errors(), "");
    DelayRun item("X = 5.0\nOut = delay_item(X, 4)\n", "0 to 10 step 1");
    EXPECT_EQ(item.Errors(), "Out: 'delay item' not supported with discrete time horizon");
}

TEST(XkDelayStocks, ADelayItemLetsABatchLeaveAtTheEndOfItsDelay)
{
    const struct
    {
        const char* call;
        int arrival;
        double amount;
    } cases[] = {
        { "delay_item(In, 3.0)", 5, 5.0 },
        { "delay_item(In, 2.5)", 5, 5.0 },
        { "delay_item(In, 2.4)", 4, 5.0 },
        { "delay_item(In, 3.0, 0.1)", 5, 5.0 * 0.9 * 0.9 * 0.9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const QByteArray text
            = QStringLiteral("In = step(5.0, 2.0) - step(5.0, 3.0)\nOut = %1\n").arg(QLatin1String(c.call)).toUtf8();
        DelayRun run(text.constData());
        const std::vector<double> values = run.Values("Out");
        EXPECT_EQ(run.Errors(), "");
        ASSERT_EQ(values.size(), 11u);
        for (int step = 0; step < 11; ++step)
            EXPECT_NEAR(values[size_t(step)], step == c.arrival ? c.amount : 0.0, 1e-12) << step;
    }
}

TEST(XkDelayStocks, TrendsFollowTheirInput)
{
    {
        DelayRun run("In = step(10.0, 4.0)\nSlope = slope_dynamic(In, 5.0)\n");
        const std::vector<double> values = run.Values("Slope");
        EXPECT_EQ(run.Errors(), "");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_NEAR(values[3], 0.0, 1e-12);
        EXPECT_NEAR(values[4], 2.0, 1e-12);
        EXPECT_NEAR(values[5], 1.6, 1e-12);
    }
    for (const char* text : { "In = 0.0\nOut = trend_dynamic(In, 5.0)\n", "In = 4.0\nOut = trend_dynamic(In, 5.0)\n",
             "In = 4.0\nOut = trend_dynamic(In, 5.0, 0.0, 2.0)\n" }) {
        SCOPED_TRACE(text);
        DelayRun run(text);
        const std::vector<double> values = run.Values("Out");
        EXPECT_EQ(run.Errors(), "");
        ASSERT_EQ(values.size(), 11u);
        for (const double value : values)
            EXPECT_EQ(value, 0.0);
    }
    {
        DelayRun run("In = 4.0\nOut = linear_forecast(In, 5.0, 3.0)\n");
        const std::vector<double> values = run.Values("Out");
        ASSERT_EQ(values.size(), 11u);
        for (const double value : values)
            EXPECT_NEAR(value, 4.0, 1e-12);
    }
    DelayRun discrete("In = 4\nOut = slope_dynamic(In, 5)\n", "0 to 10 step 1");
    EXPECT_EQ(discrete.Errors(), "Out: 'slope dynamic' requires continuous time horizon");
}

TEST(XkDelayStocks, GoingBackKeepsWhatTheEarlierStepsDid)
{
    {
        DelayRun run("In = step(5.0, 2.0) - step(5.0, 3.0)\nOut = delay_item(In, 3.0)\n");
        ASSERT_EQ(run.Values("Out").size(), 11u);
        QMutexLocker lock(&run.m.Model->Mutex());
        auto* stock = StockOf<XkModFun::DelayItemFun::DelayItemStock>(run.m, "Out");
        ASSERT_TRUE(stock);
        EXPECT_EQ(stock->At(5).exitAmount, 5.0);
        EXPECT_EQ(stock->At(8).exitAmount, 0.0);
        // The batch of step 2 reaches step 5 also when the run goes back to
        // step 4; the batch step 5 sent to step 8 is undone.
        stock->WipeValues(4, 6);
        EXPECT_EQ(stock->At(5).exitAmount, 5.0);
        EXPECT_EQ(stock->At(5).exitLink, -1);
        EXPECT_TRUE(XkReal::IsEmptyCoded(stock->At(8).exitAmount));
        EXPECT_EQ(stock->At(3).content, 5.0);
        // A new run starts from an empty pipeline.
        stock->WipeValues();
        EXPECT_TRUE(XkReal::IsEmptyCoded(stock->At(3).content));
        EXPECT_TRUE(XkReal::IsEmptyCoded(stock->At(5).exitAmount));
    }
    {
        DelayRun run("In = 1.0 + step(5.0, 2.0)\nOut = delay(In, 3.0, 2)\n");
        const std::vector<double> values = run.Values("Out");
        ASSERT_EQ(values.size(), 11u);
        QMutexLocker lock(&run.m.Model->Mutex());
        auto* stock = StockOf<XkModFun::DelayFun::DelayStockNoLeak>(run.m, "Out");
        ASSERT_TRUE(stock);
        // The stages are again those step 4 started with.
        stock->WipeValues(4, 6);
        EXPECT_NEAR(double(stock->GetStagedStock(1)) / 1.5, values[4], 1e-12);
    }
}

TEST(XkDelayStocks, AnInitialValuePerStageFillsTheStages)
{
    {
        DelayRun run("X = 0.0\nLate = delay(X, 9.0, 3, 0.0, {30.0, 20.0, 10.0})\n");
        const std::vector<double> values = run.Values("Late");
        EXPECT_EQ(run.Errors(), "");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_NEAR(values[0], 10.0 / 3, 1e-12);
        // The last stage drains a third and takes a third of the one before.
        EXPECT_NEAR(values[1], (10.0 - 10.0 / 3 + 20.0 / 3) / 3, 1e-12);
    }
    {
        DelayRun run("X = 0.0 / 1 day\nN = 4\nLate = delay(X, 9.0 day, N, 0.0, {30.0, 20.0, 10.0})\n", c_Days);
        run.Values("Late");
        EXPECT_EQ(run.AllErrors(), "Late: Delay order does not match initialisation vector");
    }
    {
        DelayRun run("X = 0.0\nLate = delay(X, 9.0, 2, 0.0, {30.0, 20.0, 10.0})\n");
        EXPECT_EQ(run.Errors(), "Late: Dimension must be 1 to 2.");
    }
    {
        DelayRun run("X = 0.0\nOut = smooth(X, 12.0, 3, {30.0, 20.0, 10.0})\n");
        const std::vector<double> values = run.Values("Out");
        EXPECT_EQ(run.Errors(), "");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_NEAR(values[0], 10.0, 1e-12);
        EXPECT_NEAR(values[1], 10.0 + (20.0 - 10.0) / 4, 1e-12);
    }
    {
        // A scalar initial value makes the smoothing first order.
        DelayRun run("X = 0.0\nOut = smooth(X, 4.0, 3, 8.0)\n");
        const std::vector<double> values = run.Values("Out");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_NEAR(values[0], 8.0, 1e-12);
        EXPECT_NEAR(values[1], 6.0, 1e-12);
    }
}
