// initial and sample if in simulated models, reading their variables' values
// back through the recorder that stands for the archive, and the places
// where they may not stand.
#include "kernel/functions/dynamic/XkInitialFunctions.h"

#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/simulation/XkSimulationTestSupport.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using XkSimulationTest::SimulationModel;

struct IntrospectiveCase
{
    const char* name;
    const char* definition;
    std::vector<std::optional<double>> expected; // from step 0; nullopt: empty
};

void ExpectRun(const char* horizon, const std::vector<IntrospectiveCase>& cases, int runs = 1)
{
    SimulationModel m;
    m.SetHorizon(QString::fromUtf8(horizon));
    QString text;
    for (const IntrospectiveCase& c : cases)
        text += QStringLiteral("%1 = %2\n").arg(QString::fromUtf8(c.name), QString::fromUtf8(c.definition));
    const QVector<XkNamedObject*> created = m.Load(text);
    ASSERT_EQ(created.size(), int(cases.size()));
    EXPECT_TRUE(m.Errors(created).isEmpty()) << qPrintable(m.Errors(created).join(QLatin1Char('\n')));
    for (XkNamedObject* object : created)
        m.Recorder->Watch(*object);
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(m.Run()) << qPrintable(m.Owner.LogCopy().join(QLatin1Char('/')));
        QMutexLocker lock(&m.Model->Mutex());
        for (const IntrospectiveCase& c : cases) {
            SCOPED_TRACE(c.definition);
            XkNamedObject& variable = *m.Find(QString::fromUtf8(c.name));
            for (size_t step = 0; step < c.expected.size(); ++step) {
                const double actual = m.Recorder->At(variable, int(step));
                if (c.expected[step])
                    EXPECT_EQ(actual, *c.expected[step]) << "step " << step;
                else
                    EXPECT_TRUE(XkReal::IsEmptyCoded(actual)) << "step " << step << ": " << actual;
            }
        }
        EXPECT_TRUE(m.Errors(created).isEmpty()) << qPrintable(m.Errors(created).join(QLatin1Char('\n')));
    }
}



} // namespace

TEST(XkInitialFunctions, InitialHoldsTheFirstValueOfEveryRun)
{
    ExpectRun("1 to 5",
        {
            { "tick", "step(1, 3)", { 0, 0, 1, 1, 1 } },
            { "v", "initial(time)", { 1, 1, 1, 1, 1 } },
            { "c", "initial(5)", { 5, 5, 5 } },
        },
        2);
}

TEST(XkInitialFunctions, SampleIfHoldsTheLastSampledValue)
{
    ExpectRun("0 to 6",
        {
            { "s", "sample_if(time >= 3, time)", { std::nullopt, std::nullopt, std::nullopt, 3, 4, 5, 6 } },
            { "w", "sample_if(time = 2, time * 10, 0)", { 0, 0, 20, 20, 20 } },
        },
        2);
}

TEST(XkInitialFunctions, OnlyTheWholeDefinitionOfAVariable)
{
    SimulationModel m;
    m.SetHorizon(QStringLiteral("0 to 3"));
    const QVector<XkNamedObject*> created = m.Load(QStringLiteral("twice = initial(time) * 2\n"));
    ASSERT_EQ(created.size(), 1);
    // The short name is the one definitions are written with.
    EXPECT_EQ(m.Errors(created),
        QStringList { QStringLiteral("twice: init cannot be used as parameter to other functions.") });

    XkExpressionTestModel t;
    t.owner = std::make_unique<XkDefinedTestObject>(t.m.model, XkNamedObject::TypeObject, t.m.root);
    EXPECT_EQ(t.Error(QStringLiteral("initial(5)")).toStdString(), "Left-hand-side must be a variable.");
    EXPECT_EQ(t.Error(QStringLiteral("sample_if(1 = 1, 5)")).toStdString(), "Left-hand-side must be a variable.");
}
