// The exchange-rate database: daily reference rates of currencies against the
// euro, with lookups by date and period, per-currency statistics, series over
// calendar-time types and the binary file "Exchange Rates.ddb".
#pragma once

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <random>

class QDataStream;
class QDomDocument;
class QDomElement;
class QDomNode;
class XkModel;
class XkNamedType;
class XkTokenlist;
class XkType;

// A rate is the number of units of a currency per euro. A missing rate (a
// day on which the source quoted no rate for the currency) is held as the
// empty real: it never acts as a rate in lookups, averages or statistics.
// Copies share their containers until one of them changes.
class XkExchangeRateDatabase
{
public:
    // How one rate is chosen or formed for a period [from, to).
    enum AggregationMethod
    {
        StartValue = 0,
        MidValue = 1,
        EndValue = 2,
        AverageValue = 3
    };

    static constexpr const char* c_FileId = "korvella currency database";
    // The database's file in the user's data folder (%1).
    static constexpr const char* c_FilePath = "%1/Exchange Rates.ddb";
    static constexpr qint16 c_FileVersion = 1;
    // The statistics window after every load, in stored rates.
    static constexpr int c_LoadWindow = 360;

    class CurrencyInfo
    {
    public:
        CurrencyInfo();
        // That many missing rates.
        explicit CurrencyInfo(int count);

        // The rate at a position of the series extended on both sides: a
        // random draw around the head mean before it, the tail extension
        // (that many days after the last stored date) beyond it.
        double At(int position) const;
        double BeforeHead(int unused) const;
        double AfterTail(int days) const;
        // Statistics over the rates that are present, with a window of n
        // rates for the head and tail means; resets the trend.
        void ComputeMeanAndStdDev(int window);

        QVector<double> m_Rates;
        QString m_ReferenceCurrency;
        double m_StandardDeviation = 0;
        double m_HeadMean = 0;
        double m_TailMean = 0;
        // Change of the rate per 365 days after the last stored date.
        double m_Trend = 0;
        double m_Minimum = 0;
        double m_Maximum = 0;

    private:
        // The draws of the head extension; shared by copies of a record.
        std::shared_ptr<std::mt19937_64> m_Random;
    };

    XkExchangeRateDatabase();

    // The path of the database's file in a data folder, in native separators.
    static QString FilePath(const QString& dataFolder);

    QStringList Currencies() const { return m_Currencies.keys(); }
    const QVector<QDate>& Dates() const { return m_Dates; }
    const QString& ReferenceCurrency() const { return m_ReferenceCurrency; }

    // The currency's record; throws for a code that is not stored.
    CurrencyInfo& operator[](const QString& code);
    const CurrencyInfo& Record(const QString& code) const;

    // The rate on a date: that of the first stored day on or after it, or the
    // tail extension after the last stored day; empty for an unknown code.
    double Rate(const QString& code, const QDate& date) const;
    // The stored rate at a position; throws for an unknown code, empty for a
    // position outside the stored dates.
    double Rate(const QString& code, int index) const;
    double Rate(const QString& code, const QDate& from, const QDate& to, AggregationMethod method) const;
    double GetExchangeRate(const QDate& from, const QDate& to, const QString& code, AggregationMethod method) const;
    // The position of a stored date, or for a date after the last stored one
    // the number of dates plus the days after it; throws otherwise.
    int Index(const QDate& date) const;

    void UpdateStatistics(int window);

    // One rate per element of a calendar-time type (seconds or months as
    // points), and the element days.
    void GetExchangeRateSeries(QVector<QDate>& dates, QVector<double>& rates, const QString& code, const XkType& type,
        AggregationMethod method) const;

    // ---- The definition of a model's exchange-rate variable (XkExchangeRateDefinition.cpp)
    // An array of rates keyed by currency code: a series with one rate per
    // period of the model's "horizon" formed by the method, or the rates of
    // one stored date (the last one when none is given). The forms with a
    // model return the text in the model's English entry; the forms with a
    // token list append the tokens. Throw XkUserException when the database
    // is empty or the horizon is not a well-defined calendar-time type.
    QString ExchangeRatesDefinition(const XkModel& model, const QStringList& codes, AggregationMethod method) const;
    QString ExchangeRatesDefinition(const XkModel& model, const QStringList& codes, const QDate& date) const;
    QString ExchangeRatesDefinition(const XkModel& model, const QStringList& codes) const;
    void ExchangeRatesDefinition(
        XkTokenlist& list, const QStringList& codes, const XkNamedType& type, AggregationMethod method) const;
    void ExchangeRatesDefinition(XkTokenlist& list, const QStringList& codes, const QDate& date) const;
    void ExchangeRatesDefinition(XkTokenlist& list, const QStringList& codes) const;
    // Whether a series can be made for the model; else why not.
    bool CanCreateSeries(const XkModel& model, QString& reason) const;
    // "Start value", "Mid value", "End value"; "Average value" for 3 and any
    // other number.
    static QString AggregationMethodName(int method);

    // Replace the whole content; on failure the database stays as it was.
    void Load(QDataStream& stream);
    void Store(QDataStream& stream) const;
    void LoadFromEuropeanCentralBank(const QDomDocument& document);

private:
    void ECB_LoadMatrix(const QDomElement& matrix);
    void ECB_LoadRow(const QDomElement& row);
    static QDate ECB_LoadDate(const QDomElement& row);
    void ECB_LoadColumn(const QDomElement& column, int position);

    // Position of the first stored day on or after the date.
    int LowerBound(const QDate& date) const;
    double AverageRate(const CurrencyInfo& record, const QDate& from, const QDate& to) const;

    QMap<QString, CurrencyInfo> m_Currencies;
    QVector<QDate> m_Dates;
    QString m_ReferenceCurrency;
};
