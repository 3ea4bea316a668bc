// The exchange-rate database: lookups, statistics, series and its file.
#include "kernel/units/XkExchangeRateDatabase.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/types/XkType.h"
#include "kernel/units/XkNormalQuantile.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnit.h"
#include "kernel/values/XkValue.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <algorithm>
#include <cmath>

namespace {

const char* const c_ReferenceCurrency = "EUR";

QString DatabaseText(const char* message)
{
    return QCoreApplication::translate("XkExchangeRateDatabase", message, "exception");
}

[[noreturn]] void ThrowReadError()
{
    throw XkUserException(DatabaseText("Error reading currency database."));
}

bool IsMissing(double rate)
{
    return std::isnan(rate);
}

// The rates that a file holds as 0 (its form of a missing rate), and any
// other rate that cannot be one, are missing.
double RateFromFile(double rate)
{
    return std::isfinite(rate) && rate > 0 ? rate : XkReal::NativeEmpty;
}

double RateToFile(double rate)
{
    return IsMissing(rate) ? 0.0 : rate;
}

double Mean(const QVector<double>& values)
{
    double sum = 0;
    for (double value : values)
        sum += value;
    return sum / values.size();
}

bool IsCurrencyCode(const QByteArray& code)
{
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

} // namespace

// ---------------------------------------------------------------------------
// CurrencyInfo

XkExchangeRateDatabase::CurrencyInfo::CurrencyInfo()
    : m_ReferenceCurrency(QString::fromLatin1(c_ReferenceCurrency))
    , m_Random(std::make_shared<std::mt19937_64>(std::random_device {}()))
{ }

XkExchangeRateDatabase::CurrencyInfo::CurrencyInfo(int count)
    : CurrencyInfo()
{
    m_Rates.fill(XkReal::NativeEmpty, count);
}

double XkExchangeRateDatabase::CurrencyInfo::At(int position) const
{
    if (position < 0)
        return BeforeHead(position);
    if (position < m_Rates.size())
        return m_Rates[position];
    return AfterTail(position - static_cast<int>(m_Rates.size()));
}

double XkExchangeRateDatabase::CurrencyInfo::BeforeHead(int) const
{
    if (std::isnan(m_HeadMean))
        return m_HeadMean;
    // 53 random bits, offset by half a step: the probability lies strictly
    // inside (0, 1), where the normal quantile is finite.
    const double probability = (static_cast<double>((*m_Random)() >> 11) + 0.5) * 0x1.0p-53;
    return m_HeadMean + m_StandardDeviation * ltqnorm(probability);
}

double XkExchangeRateDatabase::CurrencyInfo::AfterTail(int days) const
{
    qDebug("AfterTail %d", days);
    if (std::isnan(m_TailMean))
        return m_TailMean;
    return m_TailMean + m_Trend * days / 365;
}

void XkExchangeRateDatabase::CurrencyInfo::ComputeMeanAndStdDev(int window)
{
    QVector<double> present;
    present.reserve(m_Rates.size());
    for (double rate : m_Rates) {
        if (!IsMissing(rate))
            present.append(rate);
    }
    m_Trend = 0;
    if (present.isEmpty()) {
        m_StandardDeviation = 0;
        m_HeadMean = XkReal::NativeEmpty;
        m_TailMean = XkReal::NativeEmpty;
        m_Minimum = 0;
        m_Maximum = 1.0;
        return;
    }
    const qsizetype size = present.size();
    const qsizetype k = std::min<qsizetype>(window >= 1 ? window : 1, size);
    m_HeadMean = Mean(present.first(k));
    m_TailMean = Mean(present.last(k));
    const double mean = Mean(present);
    m_Minimum = present.front();
    m_Maximum = present.front();
    double squares = 0;
    for (double rate : present) {
        m_Minimum = std::min(m_Minimum, rate);
        m_Maximum = std::max(m_Maximum, rate);
        squares += (rate - mean) * (rate - mean);
    }
    m_StandardDeviation = std::sqrt(squares / size);
}

// ---------------------------------------------------------------------------
// Lookups

XkExchangeRateDatabase::XkExchangeRateDatabase()
    : m_ReferenceCurrency(QString::fromLatin1(c_ReferenceCurrency))
{ }

QString XkExchangeRateDatabase::FilePath(const QString& dataFolder)
{
    return QDir::toNativeSeparators(QString::fromLatin1(c_FilePath).arg(dataFolder));
}

XkExchangeRateDatabase::CurrencyInfo& XkExchangeRateDatabase::operator[](const QString& code)
{
    auto found = m_Currencies.find(code);
    if (found == m_Currencies.end())
        throw XkUserException(DatabaseText("Currency %1 not found in exchange rate database.").arg(code));
    return *found;
}

const XkExchangeRateDatabase::CurrencyInfo& XkExchangeRateDatabase::Record(const QString& code) const
{
    auto found = m_Currencies.constFind(code);
    if (found == m_Currencies.constEnd())
        throw XkUserException(DatabaseText("Currency %1 not found in exchange rate database.").arg(code));
    return *found;
}

int XkExchangeRateDatabase::LowerBound(const QDate& date) const
{
    return static_cast<int>(std::lower_bound(m_Dates.begin(), m_Dates.end(), date) - m_Dates.begin());
}

double XkExchangeRateDatabase::Rate(const QString& code, const QDate& date) const
{
    auto found = m_Currencies.constFind(code);
    if (m_Dates.isEmpty() || found == m_Currencies.constEnd())
        return XkReal::NativeEmpty;
    const int position = LowerBound(date);
    if (position < m_Dates.size())
        return found->At(position);
    return found->AfterTail(static_cast<int>(m_Dates.back().daysTo(date)));
}

double XkExchangeRateDatabase::Rate(const QString& code, int index) const
{
    const CurrencyInfo& record = Record(code);
    if (index < 0 || index >= record.m_Rates.size())
        return XkReal::NativeEmpty;
    return record.m_Rates[index];
}

double XkExchangeRateDatabase::Rate(
    const QString& code, const QDate& from, const QDate& to, AggregationMethod method) const
{
    const qint64 days = from.daysTo(to);
    if (days == 1)
        return Rate(code, from);
    switch (method) {
    case StartValue:
        return Rate(code, from);
    case EndValue:
        return Rate(code, from.addDays(days - 1));
    case AverageValue: {
        auto found = m_Currencies.constFind(code);
        if (m_Dates.isEmpty() || found == m_Currencies.constEnd())
            return XkReal::NativeEmpty;
        return AverageRate(*found, from, to);
    }
    case MidValue:
    default:
        return Rate(code, from.addDays(days / 2));
    }
}

double XkExchangeRateDatabase::AverageRate(const CurrencyInfo& record, const QDate& from, const QDate& to) const
{
    if (from < m_Dates.front())
        return record.m_HeadMean;
    const QDate last = m_Dates.back();
    const qint64 before = from.daysTo(last);
    const qint64 after = last.daysTo(to);
    if (before <= 0) {
        const qint64 offset = last.daysTo(from.addDays(from.daysTo(to) / 2));
        return record.AfterTail(static_cast<int>(offset));
    }
    // The stored days from `from` through `to`, both ends included.
    const auto first = std::lower_bound(m_Dates.begin(), m_Dates.end(), from);
    const auto end = std::upper_bound(first, m_Dates.end(), to);
    double sum = 0;
    int present = 0;
    for (auto day = first; day != end; ++day) {
        const double rate = record.m_Rates[day - m_Dates.begin()];
        if (!IsMissing(rate)) {
            sum += rate;
            ++present;
        }
    }
    // A period without a rate (a gap in the source) takes the rate of the
    // next stored day, as the other methods do.
    if (present == 0)
        return record.At(LowerBound(from));
    const double mean = sum / present;
    if (after <= 0)
        return mean;
    const int offset = static_cast<int>(after / 2);
    const double tail = record.AfterTail(offset);
    if (std::isnan(tail))
        return tail;
    return (after * tail + before * mean) / (after + before);
}

double XkExchangeRateDatabase::GetExchangeRate(
    const QDate& from, const QDate& to, const QString& code, AggregationMethod method) const
{
    return Rate(code, from, to, method);
}

int XkExchangeRateDatabase::Index(const QDate& date) const
{
    if (!m_Dates.isEmpty()) {
        const int position = LowerBound(date);
        if (position < m_Dates.size() && m_Dates[position] == date)
            return position;
        if (date > m_Dates.back())
            return static_cast<int>(m_Dates.size() + m_Dates.back().daysTo(date));
    }
    throw XkUserException(
        DatabaseText("Date %1 not stored in exchange rate database.").arg(date.toString(Qt::TextDate)));
}

void XkExchangeRateDatabase::UpdateStatistics(int window)
{
    for (CurrencyInfo& record : m_Currencies)
        record.ComputeMeanAndStdDev(window);
}

void XkExchangeRateDatabase::GetExchangeRateSeries(QVector<QDate>& dates, QVector<double>& rates, const QString& code,
    const XkType& type, AggregationMethod method) const
{
    const int count = std::max(0, type.Cardinality());
    dates.resize(count + 1);
    rates.resize(count);
    if (m_Currencies.isEmpty() || m_Dates.isEmpty())
        return;
    const XkUnit unit = type.Unit();
    const bool seconds = unit->Compatible(XkUnit::c_SecondId, true);
    const bool months = unit->Compatible(XkUnit::c_MonthId, true);
    if (!seconds && !months)
        return;
    auto dayOf = [&](const XkValue& value) {
        const double real = value.IsNull() ? XkReal::NativeEmpty : double(value->Real());
        return seconds ? XkTime(real).AsQtDate() : XkTime(XkMonth(real)).AsQtDate();
    };
    for (int i = 0; i < count; ++i)
        dates[i] = dayOf(type[static_cast<unsigned>(i)]);
    if (count > 0)
        dates[count] = dayOf(type.EndValueAt(count - 1));
    for (int i = 0; i < count; ++i)
        rates[i] = Rate(code, dates[i], dates[i + 1], method);
    dates.resize(count);
}

// ---------------------------------------------------------------------------
// The file: big-endian, a length-prefixed signature, the version, the dates
// (year, month, day) ending in year 0, then per currency its three-letter
// code and one rate per date, ending in three zero bytes.

void XkExchangeRateDatabase::Store(QDataStream& stream) const
{
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setVersion(QDataStream::Qt_4_8);
    stream << c_FileId;
    stream << c_FileVersion;
    for (const QDate& date : m_Dates)
        stream << qint16(date.year()) << qint8(date.month()) << qint8(date.day());
    stream << qint16(0);
    for (auto record = m_Currencies.cbegin(); record != m_Currencies.cend(); ++record) {
        QByteArray code = record.key().toLatin1().left(3);
        code.append(3 - code.size(), '\0');
        stream.writeRawData(code.constData(), 3);
        for (double rate : record->m_Rates)
            stream << RateToFile(rate);
    }
    const char end[3] = { 0, 0, 0 };
    stream.writeRawData(end, 3);
}

namespace {

bool ReadSignature(QDataStream& stream)
{
    quint32 length = 0;
    stream >> length;
    const QByteArray expected(XkExchangeRateDatabase::c_FileId);
    // The signature and its terminating zero; a longer prefix is no match.
    if (stream.status() != QDataStream::Ok || length == 0 || length > quint32(expected.size() + 1))
        return false;
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    if (stream.readRawData(bytes.data(), static_cast<int>(length)) != static_cast<int>(length))
        return false;
    const qsizetype terminator = bytes.indexOf('\0');
    return bytes.left(terminator < 0 ? bytes.size() : terminator) == expected;
}

} // namespace

void XkExchangeRateDatabase::Load(QDataStream& stream)
{
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setVersion(QDataStream::Qt_4_8);
    if (!ReadSignature(stream))
        throw XkUserException(DatabaseText("Invalid currency database."));
    qint16 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok)
        version = 0;
    if (version != c_FileVersion)
        throw XkUserException(DatabaseText("Invalid currency database version %1.").arg(version));

    // Read into a fresh database, so that a failure leaves this one as it was.
    XkExchangeRateDatabase loaded;
    for (;;) {
        qint16 year = 0;
        stream >> year;
        if (stream.status() != QDataStream::Ok || year == 0)
            break;
        qint8 month = 0;
        qint8 day = 0;
        stream >> month >> day;
        if (stream.status() != QDataStream::Ok)
            ThrowReadError();
        // Lookups search the dates: an impossible or descending date would
        // silently give wrong rates, so the file is refused.
        const QDate date(year, month, day);
        if (!date.isValid() || (!loaded.m_Dates.isEmpty() && date < loaded.m_Dates.back()))
            ThrowReadError();
        loaded.m_Dates.append(date);
    }
    const int dateCount = static_cast<int>(loaded.m_Dates.size());
    for (;;) {
        QByteArray code(3, '\0');
        if (stream.readRawData(code.data(), 3) != 3 || stream.status() != QDataStream::Ok)
            ThrowReadError();
        if (code.at(0) == '\0')
            break;
        if (!IsCurrencyCode(code))
            ThrowReadError();
        CurrencyInfo record(dateCount);
        for (double& rate : record.m_Rates) {
            double stored = 0;
            stream >> stored;
            rate = RateFromFile(stored);
        }
        if (stream.status() != QDataStream::Ok)
            ThrowReadError();
        record.ComputeMeanAndStdDev(c_LoadWindow);
        loaded.m_Currencies.insert(QString::fromLatin1(code), record);
    }
    m_Currencies = std::move(loaded.m_Currencies);
    m_Dates = std::move(loaded.m_Dates);
}
