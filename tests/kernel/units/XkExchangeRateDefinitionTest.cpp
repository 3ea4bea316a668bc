#include "XkUnitTestUnits.h"
#include "foundation/XkException.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkExchangeRateDatabase.h"

#include <QBuffer>
#include <QDataStream>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A model whose "horizon" is a calendar type of three monthly periods from
// January 2000, and a database of daily rates for EUR and USD on three days.
class ExchangeRateDefinition : public ::testing::Test
{
protected:
    ExchangeRateDefinition()
    {
        const XkConstPtr<XkType> months = XkRealType::Create(u.month, XkReal(0.0), u.month.AsNormal(), 4, Intervals);
        horizon = &t.Type(QStringLiteral("horizon"), months);
        t.m.table.PredefinedType(XkNamedType::HorizonId) = horizon;

        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::BigEndian);
        out << XkExchangeRateDatabase::c_FileId << XkExchangeRateDatabase::c_FileVersion;
        for (const QDate& day : { QDate(2000, 1, 3), QDate(2000, 2, 1), QDate(2000, 3, 1) })
            out << qint16(day.year()) << qint8(day.month()) << qint8(day.day());
        out << qint16(0);
        out.writeRawData("EUR", 3);
        out << 1.0 << 1.0 << 1.0;
        out.writeRawData("USD", 3);
        out << 1.5 << 1.25 << 2.0;
        out.writeRawData("\0\0\0", 3);
        QDataStream in(bytes);
        database.Load(in);
    }
    ~ExchangeRateDefinition() override { t.m.table.PredefinedType(XkNamedType::HorizonId) = nullptr; }

    static std::string Text(const QString& text) { return text.toStdString(); }
    static QString UserMessage(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const XkUserException& error) {
            return error.Message();
        }
        return QString();
    }

    XkTestUnits u;
    XkExpressionTestModel t;
    XkNamedType* horizon = nullptr;
    XkExchangeRateDatabase database;
    const XkExchangeRateDatabase empty;
    const QStringList codes { QStringLiteral("EUR"), QStringLiteral("USD") };
};

TEST_F(ExchangeRateDefinition, SeriesHasOneRatePerPeriodOfTheHorizon)
{
    QString reason = QStringLiteral("stale");
    EXPECT_TRUE(database.CanCreateSeries(t.m.model, reason));
    EXPECT_EQ(reason, QString());
    EXPECT_EQ(Text(database.ExchangeRatesDefinition(t.m.model, codes, XkExchangeRateDatabase::StartValue)),
        "{r <= text,t=\n|\"EUR\"=>1,1,1\n|\"USD\"=>1.5,1.25,2\n} as real");
    EXPECT_EQ(Text(database.ExchangeRatesDefinition(t.m.model, QStringList(), XkExchangeRateDatabase::StartValue)),
        "{r <= text,t=\n|\n} as real");
}

TEST_F(ExchangeRateDefinition, OneDateFormTakesTheStoredRatesOfTheDay)
{
    EXPECT_EQ(Text(database.ExchangeRatesDefinition(t.m.model, codes, QDate(2000, 2, 1))),
        "{r <= text|\"EUR\"=>1|\"USD\"=>1.25} as real");
    // Without a date: the last stored one.
    EXPECT_EQ(Text(database.ExchangeRatesDefinition(t.m.model, codes)), "{r <= text|\"EUR\"=>1|\"USD\"=>2} as real");
    EXPECT_EQ(Text(database.ExchangeRatesDefinition(t.m.model, QStringList())), "{r <= text|} as real");
}

TEST_F(ExchangeRateDefinition, UnknownCodeIsEmptyInASeriesButZeroOnOneDate)
{
    const QStringList unknown { QStringLiteral("XYZ") };
    EXPECT_EQ(Text(database.ExchangeRatesDefinition(t.m.model, unknown, XkExchangeRateDatabase::AverageValue)),
        "{r <= text,t=\n|\"XYZ\"=>,,\n} as real");
    EXPECT_EQ(Text(database.ExchangeRatesDefinition(t.m.model, unknown)), "{r <= text|\"XYZ\"=>0} as real");
}

TEST_F(ExchangeRateDefinition, EmptyDatabaseIsReportedBeforeAnyOtherCheck)
{
    const QString message = QStringLiteral("Exchange rate database is empty.");
    // Even a horizon that is no calendar time is not looked at first.
    horizon->TypeDefinition().SetType(
        XkRealType::Create(u.metre, XkReal(0.0), u.metre.AsNormal(), XkInteger(3), Intervals));
    QString reason;
    EXPECT_FALSE(empty.CanCreateSeries(t.m.model, reason));
    EXPECT_EQ(reason, message);
    EXPECT_EQ(UserMessage([&] { empty.ExchangeRatesDefinition(t.m.model, codes, XkExchangeRateDatabase::MidValue); }),
        message);
    EXPECT_EQ(UserMessage([&] { empty.ExchangeRatesDefinition(t.m.model, codes); }), message);
    EXPECT_EQ(UserMessage([&] { empty.ExchangeRatesDefinition(t.m.model, codes, QDate(2000, 1, 3)); }), message);

    const QString notCalendar = QStringLiteral("Type horizon is not calendar time.");
    EXPECT_FALSE(database.CanCreateSeries(t.m.model, reason));
    EXPECT_EQ(reason, notCalendar);
    EXPECT_EQ(
        UserMessage([&] { database.ExchangeRatesDefinition(t.m.model, codes, XkExchangeRateDatabase::EndValue); }),
        notCalendar);
}

TEST_F(ExchangeRateDefinition, AggregationMethodsHaveNames)
{
    const std::pair<int, const char*> names[] = { { 0, "Start value" }, { 1, "Mid value" }, { 2, "End value" },
        { 3, "Average value" }, { 7, "Average value" }, { -1, "Average value" } };
    for (const auto& [method, name] : names)
        EXPECT_EQ(XkExchangeRateDatabase::AggregationMethodName(method), QString::fromUtf8(name)) << method;
}

} // namespace
