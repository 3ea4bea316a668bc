// The delay of order n and the smoothing, simulated over time on the
// evaluator thread: their results, their checks at compile time and their
// warnings at run time, and a delay fed back on itself.
#include "kernel/functions/dynamic/XkDelayStocks.h"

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
        m.SetPredefined(XkBuiltInVariables::StartFutureId, QStringLiteral("0.0"));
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
    QStringList Errors()
    {
        QStringList errors = m.Errors(created);
        errors.removeIf([](const QString& line) { return line.contains(QStringLiteral("is normally a rate")); });
        return errors;
    }

    SimulationModel m;
    QVector<XkNamedObject*> created;
};

// A horizon in days, so that a delay's input can be a rate.
const char* const c_Days = "0.0 day to 10.0 day step 1.0 day";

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
        EXPECT_EQ(run.Errors(), QStringList());
        ASSERT_EQ(values.size(), 11u);
        for (const double value : values)
            EXPECT_NEAR(value, 5.0, 1e-12);
    }
}

TEST(XkDelayStocks, TheShortDelayWarningIsRecordedOnce)
{
    DelayRun shortDelay("X = 5.0 / 1 day\nLate = delay(X, 8.0 day, 4)\n", c_Days);
    shortDelay.Values("Late");
    EXPECT_EQ(shortDelay.m.Errors(shortDelay.created),
        QStringList { QStringLiteral("Late: Short delay time compared to integration order and time step") });
    DelayRun longDelay("X = 5.0 / 1 day\nLate = delay(X, 16.0 day, 4)\n", c_Days);
    longDelay.Values("Late");
    EXPECT_EQ(longDelay.m.Errors(longDelay.created), QStringList());
}

TEST(XkDelayStocks, OrdersOutsideTheirRange)
{
    for (const char* text : { "X = 5.0\nLate = delay(X, 10.0, 0)\n", "X = 5.0\nLate = delay(X, 10.0, 1001)\n" }) {
        SCOPED_TRACE(text);
        DelayRun run(text);
        EXPECT_EQ(run.Errors(), QStringList { QStringLiteral("Late: Delay order must be in the range 1 to 1000") });
    }
    {
        DelayRun run("X = 5.0\nN = 5000\nLate = delay(X, 10.0, N)\n");
        const std::vector<double> values = run.Values("Late");
        EXPECT_EQ(run.Errors(), QStringList());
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
        EXPECT_EQ(run.Errors(), QStringList { QStringLiteral("Late: Invalid delay order") });
    }
    {
        DelayRun run("X = 5.0\nN = 1000\nLate = smooth(X, 5000.0, N)\n");
        const std::vector<double> values = run.Values("Late");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_TRUE(IsIndefinite(values[3]));
        EXPECT_EQ(run.Errors(), QStringList { QStringLiteral("Late: Invalid smooth order") });
    }
    {
        DelayRun run("X = 5.0\nN = 999\nLate = smooth(X, 5000.0, N)\n");
        const std::vector<double> values = run.Values("Late");
        ASSERT_EQ(values.size(), 11u);
        EXPECT_NEAR(values[3], 5.0, 1e-9);
        EXPECT_EQ(run.Errors(), QStringList());
    }
}

TEST(XkDelayStocks, ADelayWithItsInitialValueFeedsBackOnItself)
{
    DelayRun run("Late = delay(Late + 1.0, 4.0, 1, 0.0, 10.0)\n");
    const std::vector<double> values = run.Values("Late");
    EXPECT_EQ(run.Errors(), QStringList());
    ASSERT_EQ(values.size(), 11u);
    // The chain holds 40 and drains a quarter per step while Late + 1 flows
    // in: 10, then 10.25, 10.5, ...
    EXPECT_NEAR(values[0], 10.0, 1e-12);
    EXPECT_NEAR(values[1], 10.25, 1e-12);
    EXPECT_NEAR(values[2], 10.5, 1e-12);
}

TEST(XkDelayStocks, AFirstOrderSmoothingFollowsAStep)
{
    DelayRun run("In = step(1.0, 1.0)\nOut = smooth(In, 10.0)\n");
    const std::vector<double> values = run.Values("Out");
    EXPECT_EQ(run.Errors(), QStringList());
    ASSERT_EQ(values.size(), 11u);
    const double expected[] = { 0, 0, 0.1, 0.19, 0.271 };
    for (int step = 0; step < 5; ++step)
        EXPECT_NEAR(values[size_t(step)], expected[step], 1e-12) << step;
}

TEST(XkDelayStocks, DiscreteTimeRefusesSmoothingAndLeakage)
{
    DelayRun smooth("X = 5\nOut = smooth(X, 4)\n", "0 to 10 step 1");
    EXPECT_EQ(smooth.Errors(), QStringList { QStringLiteral("Out: smooth requires continuous time horizon") });
    DelayRun leak("X = 5.0\nOut = delay(X, 4, 1, 0.2)\n", "0 to 10 step 1");
    EXPECT_EQ(leak.Errors(), QStringList { QStringLiteral("Out: Leakage not supported with discrete time horizon") });
}

TEST(XkDelayStocks, ADelayItemLetsABatchLeaveAtTheEndOfItsDelay)
{
    const struct
    {
        const char* call;
        int arrival;
        double amount;
    } cases[] = {
        { "delay item(In, 3.0)", 5, 5.0 },
        { "delay item(In, 2.5)", 5, 5.0 },
        { "delay item(In, 2.4)", 4, 5.0 },
        { "delay item(In, 3.0, 0.1)", 5, 5.0 * 0.9 * 0.9 * 0.9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const QByteArray text
            = QStringLiteral("In = step(5.0, 2.0) - step(5.0, 3.0)\nOut = %1\n").arg(QLatin1String(c.call)).toUtf8();
        DelayRun run(text.constData());
        const std::vector<double> values = run.Values("Out");
        EXPECT_EQ(run.Errors(), QStringList());
        ASSERT_EQ(values.size(), 11u);
        for (int step = 0; step < 11; ++step)
            EXPECT_NEAR(values[size_t(step)], step == c.arrival ? c.amount : 0.0, 1e-12) << step;
    }
}

TEST(XkDelayStocks, TrendsFollowTheirInput)
{
    {
        DelayRun run("In = step(10.0, 4.0)\nSlope = slope dynamic(In, 5.0)\n");
        const std::vector<double> values = run.Values("Slope");
        EXPECT_EQ(run.Errors(), QStringList());
        ASSERT_EQ(values.size(), 11u);
        EXPECT_NEAR(values[3], 0.0, 1e-12);
        EXPECT_NEAR(values[4], 2.0, 1e-12);
        EXPECT_NEAR(values[5], 1.6, 1e-12);
    }
    for (const char* text : { "In = 0.0\nOut = trend dynamic(In, 5.0)\n", "In = 4.0\nOut = trend dynamic(In, 5.0)\n",
             "In = 4.0\nOut = trend dynamic(In, 5.0, 0.0, 2.0)\n" }) {
        SCOPED_TRACE(text);
        DelayRun run(text);
        const std::vector<double> values = run.Values("Out");
        EXPECT_EQ(run.Errors(), QStringList());
        ASSERT_EQ(values.size(), 11u);
        for (const double value : values)
            EXPECT_EQ(value, 0.0);
    }
    {
        DelayRun run("In = 4.0\nOut = linear forecast(In, 5.0, 3.0)\n");
        const std::vector<double> values = run.Values("Out");
        ASSERT_EQ(values.size(), 11u);
        for (const double value : values)
            EXPECT_NEAR(value, 4.0, 1e-12);
    }
    DelayRun discrete("In = 4\nOut = slope dynamic(In, 5)\n", "0 to 10 step 1");
    EXPECT_EQ(discrete.Errors(), QStringList { QStringLiteral("Out: slope dynamic requires continuous time horizon") });
}

TEST(XkDelayStocks, GoingBackAndRunningOnRepeatsTheRun)
{
    for (const char* call : { "delay item(In, 3.0)", "delay item(In, 2.0, 0.1)", "delay(In, 3.0, 2)",
             "smooth(In, 3.0, 2)", "slope dynamic(In, 3.0)", "trend dynamic(In, 3.0, 0.1, 1.0, 2.0)" }) {
        SCOPED_TRACE(call);
        const QByteArray text
            = QStringLiteral("In = 1.0 + step(5.0, 2.0) - step(4.0, 3.0) + ramp(0.5, 5.0)\nOut = %1\n")
                  .arg(QLatin1String(call))
                  .toUtf8();
        DelayRun run(text.constData());
        const std::vector<double> first = run.Values("Out");
        ASSERT_EQ(first.size(), 11u);
        {
            QMutexLocker lock(&run.m.Model->Mutex());
            run.m.Model->Evaluator().GetSimulation().GoToStepBackward(4);
        }
        ASSERT_TRUE(run.m.Run());
        QMutexLocker lock(&run.m.Model->Mutex());
        XkNamedObject& out = *run.m.Find(QStringLiteral("Out"));
        for (int step = 0; step < 11; ++step)
            EXPECT_NEAR(run.m.Recorder->At(out, step), first[size_t(step)], 1e-12) << step;
    }
}
