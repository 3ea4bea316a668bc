// A first model read from equations text and simulated on the evaluator
// thread: a first-order delay, written in stock form and as a call of
// delay, feeding a stock whose outflow depends on the stock, under Euler and
// under RK-4.
#include "kernel/archive/XkArchive.h"
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/simulation/XkSimulationTestSupport.h"
#include "kernel/variables/XkBuiltInVariables.h"

#include <gtest/gtest.h>

namespace {

using XkSimulationTest::SimulationModel;

// Shipments is the linear lookup of the inventory over (0, 0), (40, 8),
// (120, 40), written as the line it is over the range this run uses.
const char* const c_DelayModel = R"(Orders = 20
Pipe = stock 40.0 inflow Orders outflow Arrivals
Arrivals = Pipe / 4
Inventory = stock 50.0 inflow Arrivals outflow Shipments
Shipments = 0.4 * Inventory - 8
)";

// The same delay as a call of delay: a first-order chain starting from an
// outflow of 10, which holds 40 as the pipe does.
const char* const c_DelayCallModel = R"(Orders = 20
Arrivals = delay(Orders, 4, 1, 0, 10)
Inventory = stock 50.0 inflow Arrivals outflow Shipments
Shipments = 0.4 * Inventory - 8
)";

} // namespace

TEST(XkFirstSimulation, ADelayFeedingAStockUnderEulerAndRungeKutta)
{
    const struct
    {
        int method;
        double stock[3];
        double arrivals[3];
    } cases[] = {
        { -1, { 48, 49.3, 51.955 }, { 12.5, 14.375, 15.78125 } },
        { 2, { 49.3647604167, 50.5374990867, 52.5687090689 }, { 12.2119140625, 13.9345717430, 15.2761923487 } },
    };
    for (const auto& [c, text] : { std::pair { cases[0], c_DelayModel }, std::pair { cases[1], c_DelayModel },
             std::pair { cases[0], c_DelayCallModel }, std::pair { cases[1], c_DelayCallModel } }) {
        SCOPED_TRACE(c.method);
        SCOPED_TRACE(text);
        SimulationModel m;
        m.SetHorizon(QStringLiteral("0.0 to 3.0 step 1.0"));
        m.SetPredefined(XkBuiltInVariables::StartFutureId, QStringLiteral("0.0"));
        const QVector<XkNamedObject*> created = m.Load(QString::fromUtf8(text));
        ASSERT_EQ(created.size(), text == c_DelayModel ? 5 : 4);
        // The horizon has no unit, so the delay's input is no rate: a note.
        QStringList errors = m.Errors(created);
        errors.removeIf([](const QString& line) { return line.contains(QStringLiteral("is normally a rate")); });
        EXPECT_EQ(errors, QStringList()) << qPrintable(errors.join(QLatin1Char('\n')));
        m.SetMethod(c.method);
        XkNamedObject* stock = m.Find(QStringLiteral("Inventory"));
        XkNamedObject* arrivals = m.Find(QStringLiteral("Arrivals"));
        ASSERT_TRUE(stock && arrivals);
        m.Recorder->Watch(*stock);
        m.Recorder->Watch(*arrivals);
        ASSERT_TRUE(m.Run()) << qPrintable(m.Owner.LogCopy().join(QLatin1Char('/')));
        QMutexLocker lock(&m.Model->Mutex());
        EXPECT_DOUBLE_EQ(m.Recorder->At(*stock, 0), 50);
        EXPECT_DOUBLE_EQ(m.Recorder->At(*arrivals, 0), 10);
        for (int t = 1; t <= 3; ++t) {
            EXPECT_NEAR(m.Recorder->At(*stock, t), c.stock[t - 1], 1e-9 * c.stock[t - 1]) << "t = " << t;
            EXPECT_NEAR(m.Recorder->At(*arrivals, t), c.arrivals[t - 1], 1e-9 * c.arrivals[t - 1]) << "t = " << t;
        }
    }
}

TEST(XkFirstSimulation, ANewModelCanBeSimulatedOverItsHorizon)
{
    SimulationModel m;
    QMutexLocker lock(&m.Model->Mutex());
    EXPECT_EQ(m.Model->Evaluator().GetSimulation().GetError(), QString())
        << qPrintable(m.Model->Evaluator().GetSimulation().GetError())
        << qPrintable(m.Errors({ m.Model->SymbolTable().PredefinedVariable(XkBuiltInVariables::StartTimeId),
                                   m.Model->SymbolTable().PredefinedVariable(XkBuiltInVariables::StartFutureId) })
                          .join(QLatin1Char('/')));
}

TEST(XkFirstSimulation, TheValueArchiveKeepsEveryStepOfTheRun)
{
    SimulationModel m(false);
    ASSERT_NE(XkArchive::Of(*m.Model), nullptr);
    m.SetHorizon(QStringLiteral("0.0 to 3.0 step 1.0"));
    m.SetPredefined(XkBuiltInVariables::StartFutureId, QStringLiteral("0.0"));
    const QVector<XkNamedObject*> created = m.Load(QString::fromUtf8(c_DelayModel));
    ASSERT_EQ(created.size(), 5);
    m.SetMethod(-1);
    ASSERT_TRUE(m.Run()) << qPrintable(m.Owner.LogCopy().join(QLatin1Char('/')));
    QMutexLocker lock(&m.Model->Mutex());
    XkNamedObject* stock = m.Find(QStringLiteral("Inventory"));
    ASSERT_TRUE(stock);
    const XkArchiveVariable* archive = stock->CastToVariable().ArchiveVariable();
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(archive->SimulationDimIndex(), 0);
    ASSERT_FALSE(archive->StoredValue().IsNull());
    const XkValue points = archive->Value(archive->StoredDimensions(), XkArchiveVariable::Point, false);
    ASSERT_FALSE(points.IsNull());
    ASSERT_EQ(points->CompactElementCount(), 4);
    const double expected[] = { 50, 48, 49.3, 51.955 };
    for (int t = 0; t <= 3; ++t)
        EXPECT_NEAR(double(points->ValueElement(unsigned(t))->Real()), expected[t], 1e-9 * expected[t]) << "t = " << t;
}
