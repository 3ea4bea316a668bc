// Step, ramp and pulse in simulated models over integer and real horizons,
// and the compile errors of their arguments.
#include "kernel/functions/dynamic/XkTimePatternFunctions.h"

#include "kernel/simulation/XkSimulationTestSupport.h"
#include "kernel/variables/XkBuiltInVariables.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using XkSimulationTest::SimulationModel;

// A series expected step by step: a number, or nullopt for the empty value.
using Series = std::vector<std::optional<double>>;
constexpr std::nullopt_t e = std::nullopt;

struct TimePatternCase
{
    const char* name;
    const char* definition;
    int firstStep;
    Series expected;
};

// Simulates the definitions over the horizon and checks each named series
// from its first step on.
void ExpectSeries(const char* horizon, const std::vector<TimePatternCase>& cases)
{
    SimulationModel m;
    m.SetHorizon(QString::fromUtf8(horizon));
    QString text;
    for (const TimePatternCase& c : cases)
        text += QStringLiteral("%1 = %2\n").arg(QString::fromUtf8(c.name), QString::fromUtf8(c.definition));
    const QVector<XkNamedObject*> created = m.Load(text);
    ASSERT_EQ(created.size(), int(cases.size()));
    EXPECT_TRUE(m.Errors(created).isEmpty()) << qPrintable(m.Errors(created).join(QLatin1Char('\n')));
    for (XkNamedObject* object : created)
        m.Recorder->Watch(*object);
    ASSERT_TRUE(m.Run()) << qPrintable(m.Owner.LogCopy().join(QLatin1Char('/')));
    QMutexLocker lock(&m.Model->Mutex());
    for (const TimePatternCase& c : cases) {
        SCOPED_TRACE(c.definition);
        XkNamedObject& variable = *m.Find(QString::fromUtf8(c.name));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const int step = c.firstStep + int(i);
            const double actual = m.Recorder->At(variable, step);
            if (c.expected[i])
                EXPECT_EQ(actual, *c.expected[i]) << "step " << step;
            else
                EXPECT_TRUE(XkReal::IsEmptyCoded(actual)) << "step " << step << ": " << actual;
        }
    }
}

} // namespace

TEST(XkTimePatternFunctions, IntegerAxis)
{
    ExpectSeries("0 to 20",
        {
            { "s", "step(5, 10)", 8, { 0, 0, 5, 5 } },
            { "r", "ramp(2, 10)", 8, { 0, 0, 0, 2, 4 } },
            { "stopped", "ramp(1, 10, 5)", 9, { 0, -5, -5 } },
            { "risen", "ramp(1.5, 2, 4)", 1, { 0, 0, 1.5, 3, 3 } },
            { "once", "pulse(7, 5, 2)", 3, { e, e, 7, 7, e, e } },
            { "repeated", "pulse(1, 5, 1, 3)", 4, { e, 1, e, e, 1, e, e, 1 } },
            { "ended", "pulse(1, 0, 1, 2, 6)", 0, { 1, e, 1, e, 1, e, e, e } },
            { "always", "pulse(2, 3, 1, 0)", 2, { e, 2, 2, 2 } },
            { "never", "pulse(2, 3, 0, 0)", 2, { e, e, e } },
            { "size", "step(horizon)", 0, { 1, 1 } },
        });
}

TEST(XkTimePatternFunctions, RealAxisSwitchesAtTheNearestStep)
{
    ExpectSeries("0.0 to 10.0 step 1.0",
        {
            { "s", "step(1, 5)", 4, { 0, 1 } },
            { "half", "step(1, 4.5)", 4, { 0, 1 } },
            { "negative", "step(-2, 4.5)", 4, { -0.0, -2 } },
            { "r", "ramp(2, 4.5)", 4, { 0, 1, 3 } },
            { "p", "pulse(1, 5, 2)", 4, { e, 1, 1, e } },
            { "ended", "pulse(1, 0, 1, 2, 6)", 0, { 1, e, 1, e, 1, e, 1, e, e } },
            { "size", "step(horizon)", 0, { 1 } },
        });
    ExpectSeries("0.0 to 10.0 step 0.25",
        {
            { "repeated", "pulse(1, 5, 1, 3)", 19, { e, 1, 1, 1, 1, e } },
            { "again", "pulse(1, 5, 1, 3)", 31, { e, 1 } },
            { "always", "pulse(1, 5, 0.125, 0)", 19, { e, 1, 1 } },
        });
}

TEST(XkTimePatternFunctions, InfiniteArguments)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    ExpectSeries("0 to 5",
        {
            { "late", "step(3, 1/0)", 4, { 0, 0 } },
            { "infinite", "step(1.0/0, 2)", 2, { infinity, infinity } },
        });
}

TEST(XkTimePatternFunctions, ArgumentErrors)
{
    const struct
    {
        const char* definition;
        const char* message;
    } cases[] = {
        { "step(3)", "Type expected." },
        { "step(\"a\", 3)", "Numeric value expected." },
        { "ramp(true, 3)", "Numeric value expected." },
        { "step(1, \"a\")", "Type or unit mismatch." },
        { "pulse(1, 2)", "Too few parameters." },
        { "step(text)", "Type text has no step size." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        SimulationModel m;
        m.SetHorizon(QStringLiteral("0 to 5"));
        const QVector<XkNamedObject*> created = m.Load(QStringLiteral("v = %1\n").arg(QString::fromUtf8(c.definition)));
        ASSERT_EQ(created.size(), 1);
        const QStringList errors = m.Errors(created);
        ASSERT_EQ(errors.size(), 1) << qPrintable(errors.join(QLatin1Char('\n')));
        EXPECT_EQ(errors[0].toStdString(), std::string("v: ") + c.message);
    }
}
