#include "kernel/units/XkExchangeRateDatabase.h"

#include "XkUnitTestUnits.h"
#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkTime.h"

#include <QBuffer>
#include <QDataStream>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

bool DatabaseIsEmpty(double x)
{
    return XkReal::IsEmptyCoded(x);
}

// The bytes of a rate file written field by field, so that tests can also
// build files that the database itself would never write.
class RateFile
{
public:
    explicit RateFile(qint16 version = 1)
        : m_Stream(&m_Bytes, QIODevice::WriteOnly)
    {
        m_Stream.setByteOrder(QDataStream::BigEndian);
        m_Stream << XkExchangeRateDatabase::c_FileId << version;
    }
    RateFile& Date(int year, int month, int day)
    {
        m_Stream << qint16(year) << qint8(month) << qint8(day);
        return *this;
    }
    RateFile& EndOfDates()
    {
        m_Stream << qint16(0);
        return *this;
    }
    RateFile& Currency(const char* code, std::initializer_list<double> rates)
    {
        m_Stream.writeRawData(code, 3);
        for (double rate : rates)
            m_Stream << rate;
        return *this;
    }
    RateFile& EndOfCurrencies()
    {
        m_Stream.writeRawData("\0\0\0", 3);
        return *this;
    }
    QByteArray Bytes() const { return m_Bytes; }

private:
    QByteArray m_Bytes;
    QDataStream m_Stream;
};

void Load(XkExchangeRateDatabase& database, const QByteArray& bytes)
{
    QDataStream stream(bytes);
    database.Load(stream);
}

QByteArray Store(const XkExchangeRateDatabase& database)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    database.Store(stream);
    return bytes;
}

QString DatabaseLoadError(XkExchangeRateDatabase& database, const QByteArray& bytes)
{
    try {
        Load(database, bytes);
    } catch (const XkUserException& e) {
        return e.Message();
    }
    return QString();
}

// Two stored days, 2024-01-02 and 2024-01-04, with USD at 1.1 and 1.3.
XkExchangeRateDatabase TwoDays()
{
    XkExchangeRateDatabase database;
    Load(database,
        RateFile()
            .Date(2024, 1, 2)
            .Date(2024, 1, 4)
            .EndOfDates()
            .Currency("EUR", { 1.0, 1.0 })
            .Currency("USD", { 1.1, 1.3 })
            .EndOfCurrencies()
            .Bytes());
    return database;
}

// ---------------------------------------------------------------------------
// The file

TEST(ExchangeRateFile, StoredBytesFollowTheFileLayout)
{
    const QByteArray bytes = Store(TwoDays());
    const QByteArray signature("korvella currency database", 27); // with its zero byte
    ASSERT_GE(bytes.size(), 4 + 27 + 2 + 4);
    EXPECT_EQ(bytes.left(4), QByteArray::fromHex("0000001B"));
    EXPECT_EQ(bytes.mid(4, 27), signature);
    EXPECT_EQ(bytes.mid(31, 2), QByteArray::fromHex("0001"));
    EXPECT_EQ(bytes.mid(33, 4), QByteArray::fromHex("07E80102"));
    EXPECT_EQ(bytes.mid(37, 4), QByteArray::fromHex("07E80104"));
    EXPECT_EQ(bytes.mid(41, 2), QByteArray::fromHex("0000"));
    EXPECT_EQ(bytes.mid(43, 3), QByteArray("EUR"));
    EXPECT_EQ(bytes.mid(46, 8), QByteArray::fromHex("3FF0000000000000"));
    EXPECT_EQ(bytes.right(3), QByteArray(3, '\0'));
    EXPECT_EQ(bytes.size(), 43 + 2 * (3 + 16) + 3);
}

TEST(ExchangeRateFile, LivesInTheDataFolder)
{
    EXPECT_EQ(XkExchangeRateDatabase::FilePath(QStringLiteral("/home/ann/.local/share/Zarn")),
        QStringLiteral("/home/ann/.local/share/Zarn/Exchange Rates.ddb"));
}

TEST(ExchangeRateFile, StoreAndLoadRoundTrip)
{
    const XkExchangeRateDatabase original = TwoDays();
    XkExchangeRateDatabase copy;
    Load(copy, Store(original));
    EXPECT_EQ(copy.Currencies(), QStringList({ QStringLiteral("EUR"), QStringLiteral("USD") }));
    EXPECT_EQ(copy.Dates(), original.Dates());
    EXPECT_EQ(copy.Rate(QStringLiteral("USD"), 1), 1.3);
}

TEST(ExchangeRateFile, EndMarkersOnlyGiveAnEmptyDatabase)
{
    XkExchangeRateDatabase database = TwoDays();
    Load(database, RateFile().EndOfDates().EndOfCurrencies().Bytes());
    EXPECT_TRUE(database.Currencies().isEmpty());
    EXPECT_TRUE(database.Dates().isEmpty());
}

TEST(ExchangeRateFile, BrokenFilesAreRefusedAndLeaveTheDatabaseAsItWas)
{
    const QByteArray valid = RateFile()
                                 .Date(2024, 1, 2)
                                 .Date(2024, 1, 3)
                                 .EndOfDates()
                                 .Currency("GBP", { 0.8, 0.9 })
                                 .Currency("USD", { 1.1, 1.2 })
                                 .EndOfCurrencies()
                                 .Bytes();
    const QByteArray signatureOnly = RateFile().Bytes().left(31);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    const Case cases[] = {
        { "version 2", RateFile(2).EndOfDates().EndOfCurrencies().Bytes(), "Invalid currency database version 2." },
        { "end after the signature", signatureOnly, "Invalid currency database version 0." },
        { "wrong signature", QByteArray::fromHex("00000004") + "abc" + QByteArray(1, '\0'),
            "Invalid currency database." },
        { "empty file", QByteArray(), "Invalid currency database." },
        { "cut inside the second record", valid.left(valid.size() - 3 - 8), "Error reading currency database." },
        { "cut inside a date", RateFile().Bytes() + QByteArray::fromHex("07E8"), "Error reading currency database." },
        { "no end of currencies", RateFile().EndOfDates().Bytes(), "Error reading currency database." },
        { "impossible date", RateFile().Date(2024, 2, 30).EndOfDates().EndOfCurrencies().Bytes(),
            "Error reading currency database." },
        { "descending dates", RateFile().Date(2024, 1, 3).Date(2024, 1, 2).EndOfDates().EndOfCurrencies().Bytes(),
            "Error reading currency database." },
        { "code with a digit",
            RateFile().Date(2024, 1, 2).EndOfDates().Currency("U5D", { 1.0 }).EndOfCurrencies().Bytes(),
            "Error reading currency database." },
        { "short code", RateFile().Date(2024, 1, 2).EndOfDates().Currency("US\0", { 1.0 }).EndOfCurrencies().Bytes(),
            "Error reading currency database." },
        { "lower-case code",
            RateFile().Date(2024, 1, 2).EndOfDates().Currency("usd", { 1.0 }).EndOfCurrencies().Bytes(),
            "Error reading currency database." },
    };
    for (const Case& c : cases) {
        XkExchangeRateDatabase database = TwoDays();
        EXPECT_EQ(DatabaseLoadError(database, c.bytes), QString::fromLatin1(c.message)) << c.name;
        EXPECT_EQ(database.Dates().size(), 2) << c.name;
        EXPECT_EQ(database.Dates().front(), QDate(2024, 1, 2)) << c.name;
        EXPECT_EQ(database.Currencies(), QStringList({ QStringLiteral("EUR"), QStringLiteral("USD") })) << c.name;
        EXPECT_EQ(database.Rate(QStringLiteral("USD"), 0), 1.1) << c.name;
    }
}

TEST(ExchangeRateFile, ZeroRatesAreMissingInMemoryAndZeroOnDisk)
{
    XkExchangeRateDatabase database;
    Load(database,
        RateFile()
            .Date(2024, 1, 2)
            .Date(2024, 1, 3)
            .Date(2024, 1, 4)
            .EndOfDates()
            .Currency("USD", { 1.0, 0.0, 2.0 })
            .EndOfCurrencies()
            .Bytes());
    EXPECT_TRUE(DatabaseIsEmpty(database.Rate(QStringLiteral("USD"), 1)));
    const QByteArray bytes = Store(database);
    EXPECT_EQ(bytes.mid(bytes.size() - 3 - 16, 8), QByteArray(8, '\0'));
}

// ---------------------------------------------------------------------------
// Lookups

TEST(ExchangeRateLookup, SingleDatesTakeTheNextStoredDay)
{
    XkExchangeRateDatabase database = TwoDays();
    const QString usd = QStringLiteral("USD");
    EXPECT_EQ(database.Rate(usd, QDate(2024, 1, 3)), 1.3);
    EXPECT_EQ(database.Rate(usd, QDate(2023, 12, 30)), 1.1);
    EXPECT_EQ(database.Rate(usd, QDate(2024, 1, 4)), 1.3);
    database[usd].m_Trend = 3.65;
    EXPECT_DOUBLE_EQ(database.Rate(usd, QDate(2024, 1, 14)), 1.2 + 3.65 * 10 / 365);
}

TEST(ExchangeRateLookup, PeriodsByMethod)
{
    const XkExchangeRateDatabase database = TwoDays();
    const QString usd = QStringLiteral("USD");
    const QDate from(2024, 1, 2);
    const QDate to(2024, 1, 4);
    EXPECT_DOUBLE_EQ(database.Rate(usd, from, to, XkExchangeRateDatabase::AverageValue), 1.2);
    EXPECT_EQ(database.Rate(usd, from, to, XkExchangeRateDatabase::EndValue), 1.3);
    EXPECT_EQ(database.Rate(usd, from, to, XkExchangeRateDatabase::StartValue), 1.1);
    EXPECT_EQ(database.Rate(usd, from, to, XkExchangeRateDatabase::MidValue), 1.3);
    for (auto method : { XkExchangeRateDatabase::StartValue, XkExchangeRateDatabase::MidValue,
             XkExchangeRateDatabase::EndValue, XkExchangeRateDatabase::AverageValue })
        EXPECT_EQ(database.GetExchangeRate(from, from.addDays(1), usd, method), 1.1) << method;
    EXPECT_DOUBLE_EQ(database.Rate(usd, QDate(2023, 12, 1), to, XkExchangeRateDatabase::AverageValue), 1.2);
    EXPECT_DOUBLE_EQ(
        database.Rate(usd, QDate(2024, 1, 4), QDate(2024, 1, 10), XkExchangeRateDatabase::AverageValue), 1.2);
}

TEST(ExchangeRateLookup, UnknownCurrenciesAndEmptyDatabases)
{
    const XkExchangeRateDatabase database = TwoDays();
    const QString chf = QStringLiteral("CHF");
    EXPECT_TRUE(DatabaseIsEmpty(database.Rate(chf, QDate(2024, 1, 2))));
    for (auto method : { XkExchangeRateDatabase::StartValue, XkExchangeRateDatabase::MidValue,
             XkExchangeRateDatabase::EndValue, XkExchangeRateDatabase::AverageValue })
        EXPECT_TRUE(DatabaseIsEmpty(database.Rate(chf, QDate(2024, 1, 1), QDate(2024, 1, 9), method))) << method;
    try {
        database.Rate(chf, 0);
        ADD_FAILURE() << "no exception";
    } catch (const XkUserException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Currency CHF not found in exchange rate database."));
    }
    XkExchangeRateDatabase copy = database;
    EXPECT_THROW(copy[chf], XkUserException);
    EXPECT_TRUE(DatabaseIsEmpty(XkExchangeRateDatabase().Rate(QStringLiteral("USD"), QDate(2024, 1, 2))));
    EXPECT_TRUE(DatabaseIsEmpty(database.Rate(QStringLiteral("USD"), 5)));
}

TEST(ExchangeRateLookup, IndexOfDates)
{
    const XkExchangeRateDatabase database = TwoDays();
    EXPECT_EQ(database.Index(QDate(2024, 1, 4)), 1);
    EXPECT_EQ(database.Index(QDate(2024, 1, 10)), 2 + 6);
    EXPECT_THROW(database.Index(QDate(2024, 1, 3)), XkUserException);
    try {
        XkExchangeRateDatabase().Index(QDate(2024, 1, 3));
        ADD_FAILURE() << "no exception";
    } catch (const XkUserException& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("Date %1 not stored in exchange rate database.")
                .arg(QDate(2024, 1, 3).toString(Qt::TextDate)));
    }
}

// ---------------------------------------------------------------------------
// Series over calendar-time types

class RateSeries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Load(database,
            RateFile()
                .Date(2024, 1, 1)
                .Date(2024, 2, 1)
                .Date(2024, 3, 4)
                .EndOfDates()
                .Currency("USD", { 1.0, 2.0, 3.0 })
                .EndOfCurrencies()
                .Bytes());
    }

    void Series(const XkType& type, XkExchangeRateDatabase::AggregationMethod method)
    {
        database.GetExchangeRateSeries(dates, rates, QStringLiteral("USD"), type, method);
    }

    XkTestUnits u;
    XkExchangeRateDatabase database;
    QVector<QDate> dates;
    QVector<double> rates;
};

TEST_F(RateSeries, MonthsOfACalendarTypeArePeriods)
{
    // January to March 2024 as month counts, one month apart.
    const XkConstPtr<XkType> type
        = XkRealType::Create(u.month, XkReal(double(XkMonth(2024, 0))), u.month.AsNormal(), 3, Intervals);
    const XkType& months = *type;
    const int count = months.Cardinality();
    ASSERT_GE(count, 2);
    Series(months, XkExchangeRateDatabase::StartValue);
    ASSERT_EQ(dates.size(), count);
    ASSERT_EQ(rates.size(), count);
    EXPECT_EQ(dates[0], QDate(2024, 1, 1));
    EXPECT_EQ(dates[1], QDate(2024, 2, 1));
    EXPECT_EQ(rates[0], 1.0);
    EXPECT_EQ(rates[1], 2.0);
    Series(months, XkExchangeRateDatabase::AverageValue);
    EXPECT_DOUBLE_EQ(rates[0], 1.5); // the end day 2024-02-01 counts too
}

TEST_F(RateSeries, DaysOfACalendarTypeArePeriods)
{
    const XkConstPtr<XkType> days
        = XkRealType::Create(u.second, XkReal(double(XkTime(QDate(2024, 1, 31)))), u.day.AsNormal(), 3, Intervals);
    Series(*days, XkExchangeRateDatabase::EndValue);
    ASSERT_GE(dates.size(), 2);
    EXPECT_EQ(dates[0], QDate(2024, 1, 31));
    EXPECT_EQ(dates[1], QDate(2024, 2, 1));
    EXPECT_EQ(rates[0], 2.0);
}

TEST_F(RateSeries, AnEmptyDatabaseLeavesThePeriodBounds)
{
    const XkConstPtr<XkType> months = XkRealType::Create(u.month, XkReal(0.0), u.month.AsNormal(), 3, Intervals);
    XkExchangeRateDatabase().GetExchangeRateSeries(
        dates, rates, QStringLiteral("USD"), *months, XkExchangeRateDatabase::StartValue);
    EXPECT_EQ(dates.size(), months->Cardinality() + 1);
    EXPECT_EQ(rates.size(), months->Cardinality());
}

// ---------------------------------------------------------------------------
// Missing rates and statistics

class MissingRates : public ::testing::Test
{
protected:
    // USD is quoted on the first, third and fourth of four days.
    void SetUp() override
    {
        Load(database,
            RateFile()
                .Date(2024, 1, 1)
                .Date(2024, 1, 2)
                .Date(2024, 1, 3)
                .Date(2024, 1, 4)
                .EndOfDates()
                .Currency("USD", { 1.0, 0.0, 2.0, 3.0 })
                .EndOfCurrencies()
                .Bytes());
    }
    XkExchangeRateDatabase database;
    const QString usd = QStringLiteral("USD");
};

TEST_F(MissingRates, AMissingRateIsNeverZero)
{
    EXPECT_TRUE(DatabaseIsEmpty(database.Rate(usd, QDate(2024, 1, 2))));
    EXPECT_DOUBLE_EQ(
        database.Rate(usd, QDate(2024, 1, 1), QDate(2024, 1, 3), XkExchangeRateDatabase::AverageValue), 1.5);
}

TEST_F(MissingRates, StatisticsSkipMissingRates)
{
    const XkExchangeRateDatabase::CurrencyInfo& record = database.Record(usd);
    EXPECT_DOUBLE_EQ(record.m_HeadMean, 2.0);
    EXPECT_DOUBLE_EQ(record.m_TailMean, 2.0);
    EXPECT_EQ(record.m_Minimum, 1.0);
    EXPECT_EQ(record.m_Maximum, 3.0);
    EXPECT_DOUBLE_EQ(record.m_StandardDeviation, std::sqrt(2.0 / 3));
    database.UpdateStatistics(1);
    EXPECT_EQ(database.Record(usd).m_HeadMean, 1.0);
    EXPECT_EQ(database.Record(usd).m_TailMean, 3.0);
}

TEST_F(MissingRates, APeriodHoldingOnlyAMissingRateHasNoRate)
{
    EXPECT_TRUE(DatabaseIsEmpty(
        database.Rate(usd, QDate(2024, 1, 2), QDate(2024, 1, 2), XkExchangeRateDatabase::AverageValue)));
    EXPECT_TRUE(
        DatabaseIsEmpty(database.Rate(usd, QDate(2024, 1, 2), QDate(2024, 1, 3), XkExchangeRateDatabase::StartValue)));
}

TEST(ExchangeRateStatistics, RecordsWithoutRates)
{
    XkExchangeRateDatabase::CurrencyInfo record;
    record.m_Trend = 4;
    record.ComputeMeanAndStdDev(360);
    EXPECT_TRUE(DatabaseIsEmpty(record.m_HeadMean));
    EXPECT_TRUE(DatabaseIsEmpty(record.m_TailMean));
    EXPECT_EQ(record.m_StandardDeviation, 0);
    EXPECT_EQ(record.m_Minimum, 0);
    EXPECT_EQ(record.m_Maximum, 1.0);
    EXPECT_EQ(record.m_Trend, 0);
    EXPECT_TRUE(DatabaseIsEmpty(record.At(-1)));
    EXPECT_TRUE(DatabaseIsEmpty(record.At(3)));
}

TEST(ExchangeRateStatistics, AWindowLongerThanTheSeriesTakesAllRates)
{
    XkExchangeRateDatabase::CurrencyInfo record(3);
    record.m_Rates = { 1.0, 2.0, 6.0 };
    record.ComputeMeanAndStdDev(360);
    EXPECT_DOUBLE_EQ(record.m_HeadMean, 3.0);
    EXPECT_DOUBLE_EQ(record.m_TailMean, 3.0);
    record.ComputeMeanAndStdDev(0); // a window of at least one rate
    EXPECT_EQ(record.m_HeadMean, 1.0);
    EXPECT_EQ(record.m_TailMean, 6.0);
}

TEST(ExchangeRateStatistics, DrawsBeforeTheHeadAreFiniteAndSpreadAroundTheHeadMean)
{
    XkExchangeRateDatabase::CurrencyInfo record(4);
    record.m_Rates = { 1.0, 3.0, 1.0, 3.0 };
    record.ComputeMeanAndStdDev(4);
    double sum = 0;
    double lowest = 1e300;
    double highest = -1e300;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const double draw = record.At(-1 - i);
        ASSERT_TRUE(std::isfinite(draw));
        sum += draw;
        lowest = std::min(lowest, draw);
        highest = std::max(highest, draw);
    }
    EXPECT_NEAR(sum / draws, 2.0, 0.05);
    EXPECT_LT(lowest, 0.0);
    EXPECT_GT(highest, 4.0);

    XkExchangeRateDatabase::CurrencyInfo constant(2);
    constant.m_Rates = { 5.0, 5.0 };
    constant.ComputeMeanAndStdDev(2);
    EXPECT_EQ(constant.BeforeHead(0), 5.0);
}

TEST(ExchangeRateStatistics, PositionsBeyondTheSeriesExtendTheTail)
{
    XkExchangeRateDatabase::CurrencyInfo record(2);
    record.m_Rates = { 1.0, 3.0 };
    record.ComputeMeanAndStdDev(1);
    record.m_Trend = 36.5;
    EXPECT_EQ(record.At(1), 3.0);
    EXPECT_DOUBLE_EQ(record.At(2 + 10), 3.0 + 1.0);
    EXPECT_DOUBLE_EQ(record.AfterTail(20), 3.0 + 2.0);
}

} // namespace
