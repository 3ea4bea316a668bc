#include "kernel/units/XkCentralBankRates.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/units/XkExchangeRateDatabase.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

bool IsEmpty(double x)
{
    return XkReal::IsEmptyCoded(x);
}

// A history document in the bank's envelope with the given rows.
QByteArray History(const QString& rows)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\""
                          " xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">"
                          "<gesmes:subject>Reference rates</gesmes:subject>"
                          "<Cube>%1</Cube></gesmes:Envelope>")
        .arg(rows)
        .toUtf8();
}

QString Row(const char* time, const QString& columns = QString())
{
    return QStringLiteral("<Cube time=\"%1\">%2</Cube>").arg(QString::fromLatin1(time), columns);
}

QString Column(const char* currency, const char* rate)
{
    return QStringLiteral("<Cube currency=\"%1\" rate=\"%2\"/>")
        .arg(QString::fromLatin1(currency), QString::fromLatin1(rate));
}

QString LoadError(XkExchangeRateDatabase& database, const QByteArray& document)
{
    try {
        XkCentralBankRates::Load(database, document);
    } catch (const XkUserException& e) {
        return e.Message();
    }
    return QString();
}

const QString c_Usd = QStringLiteral("USD");
const QString c_Eur = QStringLiteral("EUR");

TEST(CentralBankRates, RowsInAnyOrderGiveTheSortedHistory)
{
    XkExchangeRateDatabase database;
    XkCentralBankRates::Load(database,
        History(Row("2024-01-04", Column("USD", "1.3"))
            + Row("2024-01-02", Column("USD", "1.1") + Column("JPY", "160.5"))));
    EXPECT_EQ(database.Dates(), QVector<QDate>({ QDate(2024, 1, 2), QDate(2024, 1, 4) }));
    EXPECT_EQ(database.Currencies(), QStringList({ c_Eur, QStringLiteral("JPY"), c_Usd }));
    EXPECT_EQ(database.Rate(c_Usd, 0), 1.1);
    EXPECT_EQ(database.Rate(c_Usd, QDate(2024, 1, 3)), 1.3);
    EXPECT_EQ(database.Rate(c_Usd, QDate(2023, 12, 30)), 1.1);
    EXPECT_EQ(database.Rate(c_Eur, 0), 1.0);
    EXPECT_EQ(database.Rate(c_Eur, 1), 1.0);
    EXPECT_DOUBLE_EQ(database.Record(c_Usd).m_TailMean, 1.2);
}

TEST(CentralBankRates, DaysWithoutAQuoteHaveNoRate)
{
    XkExchangeRateDatabase database;
    XkCentralBankRates::Load(database,
        History(Row("2024-01-02", Column("USD", "1.1")) + Row("2024-01-03", Column("GBP", "0.86"))
            + Row("2024-01-04", Column("USD", "1.3")) + Row("2024-01-05")));
    EXPECT_TRUE(IsEmpty(database.Rate(c_Usd, 1)));
    EXPECT_TRUE(IsEmpty(database.Rate(c_Usd, 3)));
    EXPECT_TRUE(IsEmpty(database.Rate(QStringLiteral("GBP"), 0)));
    EXPECT_EQ(database.Rate(c_Eur, 3), 1.0);
    EXPECT_EQ(database.Record(c_Usd).m_Minimum, 1.1);
    EXPECT_DOUBLE_EQ(database.Record(c_Usd).m_HeadMean, 1.2);
}

TEST(CentralBankRates, ARepeatedDayIsStoredTwiceAndFilledOnce)
{
    XkExchangeRateDatabase database;
    XkCentralBankRates::Load(
        database, History(Row("2024-01-02", Column("USD", "1.1")) + Row("2024-01-02", Column("USD", "1.2"))));
    ASSERT_EQ(database.Dates().size(), 2);
    EXPECT_EQ(database.Rate(c_Usd, 0), 1.2);
    EXPECT_TRUE(IsEmpty(database.Rate(c_Usd, 1)));
    EXPECT_EQ(database.Rate(c_Eur, 1), 1.0);
    EXPECT_EQ(database.Record(c_Usd).m_Minimum, 1.2);
}

TEST(CentralBankRates, AColumnForTheEuroOverwritesItsRate)
{
    XkExchangeRateDatabase database;
    XkCentralBankRates::Load(database, History(Row("2024-01-02", Column("EUR", "2"))));
    EXPECT_EQ(database.Rate(c_Eur, 0), 2.0);
}

TEST(CentralBankRates, ColumnsAreFoundAtAnyDepthBelowARow)
{
    XkExchangeRateDatabase database;
    XkCentralBankRates::Load(database,
        History(QStringLiteral("<Cube time=\"2024-1-5\"><x><Cube currency=\"USD\" rate=\"1.5\"/>"
                               "</x></Cube>")));
    EXPECT_EQ(database.Dates(), QVector<QDate>({ QDate(2024, 1, 5) }));
    EXPECT_EQ(database.Rate(c_Usd, 0), 1.5);
}

TEST(CentralBankRates, MalformedRowsAndColumnsAreRefusedAndLeaveTheDatabaseAsItWas)
{
    struct Case
    {
        const char* name;
        QString rows;
        const char* message;
    };
    const Case cases[] = {
        { "day that does not exist", Row("2024-02-30"), "Invalid date 2024-02-30." },
        { "slashes", Row("2024/01/05"), "Invalid date 2024/01/05." },
        { "time of day", Row("2024-01-05T00"), "Invalid date 2024-01-05T00." },
        { "month 13", Row("2024-13-01"), "Invalid date 2024-13-01." },
        // Years the database's file cannot hold.
        { "year beyond 16 bits", Row("2032025-01-02"), "Invalid date 2032025-01-02." },
        { "year 0", Row("0-01-02"), "Invalid date 0-01-02." },
        { "empty part", Row("2024--01"), "Invalid date 2024--01." },
        { "no time", QStringLiteral("<Cube/>"), "Missing time in Cube." },
        { "decimal comma", Row("2024-01-05", Column("USD", "1,0921")), "Invalid rate 1,0921 in Cube." },
        { "no number", Row("2024-01-05", Column("USD", "n/a")), "Invalid rate n/a in Cube." },
        { "zero rate", Row("2024-01-05", Column("USD", "0")), "Invalid rate 0 in Cube." },
        { "infinite rate", Row("2024-01-05", Column("USD", "inf")), "Invalid rate inf in Cube." },
        { "no rate", Row("2024-01-05", QStringLiteral("<Cube currency=\"USD\"/>")), "Missing rate in Cube." },
        { "no currency", Row("2024-01-05", QStringLiteral("<Cube rate=\"1\"/>")), "Missing currency in Cube." },
        { "lower-case code", Row("2024-01-05", Column("usd", "1.1")), "Missing currency in Cube." },
        { "two letters", Row("2024-01-05", Column("US", "1.1")), "Missing currency in Cube." },
        { "digit", Row("2024-01-05", Column("US1", "1.1")), "Missing currency in Cube." },
    };
    for (const Case& c : cases) {
        XkExchangeRateDatabase database;
        XkCentralBankRates::Load(database, History(Row("2020-06-01", Column("USD", "1.25"))));
        EXPECT_EQ(LoadError(database, History(Row("2024-01-04", Column("USD", "1.3")) + c.rows)),
            QString::fromLatin1(c.message))
            << c.name;
        EXPECT_EQ(database.Dates(), QVector<QDate>({ QDate(2020, 6, 1) })) << c.name;
        EXPECT_EQ(database.Rate(c_Usd, 0), 1.25) << c.name;
    }
}

TEST(CentralBankRates, ADocumentWithoutMatrixGivesAnEmptyDatabase)
{
    XkExchangeRateDatabase database;
    XkCentralBankRates::Load(database, History(Row("2024-01-04", Column("USD", "1.3"))));
    XkCentralBankRates::Load(database, QByteArray("<Envelope><subject/></Envelope>"));
    EXPECT_TRUE(database.Dates().isEmpty());
    EXPECT_TRUE(database.Currencies().isEmpty());
}

TEST(CentralBankRates, TextThatIsNoXmlIsRefused)
{
    XkExchangeRateDatabase database;
    EXPECT_TRUE(LoadError(database, QByteArray("<Envelope><Cube>"))
                    .startsWith(QStringLiteral("Error while parsing data in line 1, column")));
}

TEST(CentralBankRates, ACopyInAFileIsRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("eurofxref-hist.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(History(Row("2024-01-04", Column("USD", "1.0921"))));
    file.close();
    XkExchangeRateDatabase database;
    XkCentralBankRates::LoadFile(database, path);
    EXPECT_EQ(database.Rate(c_Usd, 0), 1.0921);
    EXPECT_THROW(
        XkCentralBankRates::LoadFile(database, folder.filePath(QStringLiteral("missing.xml"))), XkUserException);
    EXPECT_EQ(database.Rate(c_Usd, 0), 1.0921);
}

TEST(CentralBankRates, TheSourceIsASetting)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    EXPECT_EQ(XkCentralBankRates::Source(), QUrl(QString::fromLatin1(XkCentralBankRates::c_DefaultSource)));
    {
        QSettings settings(QStringLiteral("Korvella"), QStringLiteral("Zarn"));
        settings.setValue(QString::fromLatin1(XkCentralBankRates::c_SourceSetting), QStringLiteral("/data/rates.xml"));
    }
    EXPECT_EQ(XkCentralBankRates::Source(), QUrl::fromLocalFile(QStringLiteral("/data/rates.xml")));
}

} // namespace
