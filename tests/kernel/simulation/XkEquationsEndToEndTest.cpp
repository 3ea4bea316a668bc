// The first simulation's model read as a full equations text in both
// arrangements (the files the benchmark simulator's test reads) gives the
// same table as when it is read from flat equations.
#include "kernel/simulation/XkEquationsTextTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString EndToEndText(const char* name)
{
    QFile file(QStringLiteral(ZARN_BENCH_SOURCE "/zarn-simulate/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(XkEquationsEndToEnd, BothArrangementsGiveTheTableOfTheFirstSimulation)
{
    const struct
    {
        int method;
        double stock[3];
        double arrivals[3];
    } methods[] = {
        { -1, { 48, 49.3, 51.955 }, { 12.5, 14.375, 15.78125 } },
        { 2, { 49.3647604167, 50.5374990867, 52.5687090689 }, { 12.2119140625, 13.9345717430, 15.2761923487 } },
    };
    for (const char* file : { "end-to-end-sections.xke", "end-to-end-objects.xke" }) {
        for (const auto& c : methods) {
            SCOPED_TRACE(file);
            SCOPED_TRACE(c.method);
            XkEquationsTextTest::EquationsModel m;
            const QString text = EndToEndText(file);
            ASSERT_FALSE(text.isEmpty());
            QVector<XkNamedObject*> created;
            ASSERT_EQ(m.Read(text, nullptr, &created), QString());
            EXPECT_EQ(created.size(), 5);
            EXPECT_EQ(m.Errors(created), QStringList()) << qPrintable(m.Errors(created).join(QLatin1Char('\n')));
            m.SetMethod(c.method);
            XkNamedObject* stock = m.Find(QStringLiteral("Inventory"));
            XkNamedObject* arrivals = m.Find(QStringLiteral("Arrivals"));
            ASSERT_TRUE(stock && arrivals);
            m.Recorder->Watch(*stock);
            m.Recorder->Watch(*arrivals);
            ASSERT_TRUE(m.Run());
            QMutexLocker lock(&m.Model->Mutex());
            for (int t = 1; t <= 3; ++t) {
                EXPECT_NEAR(m.Recorder->At(*stock, t), c.stock[t - 1], 1e-9 * c.stock[t - 1]) << "t = " << t;
                EXPECT_NEAR(m.Recorder->At(*arrivals, t), c.arrivals[t - 1], 1e-9 * c.arrivals[t - 1]) << "t = " << t;
            }
        }
    }
}

TEST(XkEquationsEndToEnd, ANewHorizonCompilesTheStocksAgain)
{
    XkEquationsTextTest::EquationsModel m;
    m.Load(QStringLiteral("Orders = 20\nPipe = stock 40.0 inflow Orders outflow Arrivals\nArrivals = Pipe / 4\n"));
    m.SetHorizon(QStringLiteral("0.0 to 3.0 step 1.0"));
    EXPECT_EQ(m.Errors({ m.Find(QStringLiteral("Pipe")) }), QStringList());
}
