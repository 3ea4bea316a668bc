// The reader of the central bank's XML history of euro reference rates.
#include "kernel/units/XkCentralBankRates.h"

#include "foundation/XkAppSettings.h"
#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/units/XkExchangeRateDatabase.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QSettings>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString c_Cube = QStringLiteral("Cube");

QString Translated(const char* message)
{
    return QCoreApplication::translate("XkExchangeRateDatabase", message, "ECB exception");
}

[[noreturn]] void Fail(const char* message)
{
    throw XkUserException(Translated(message));
}

[[noreturn]] void Fail(const char* message, const QString& detail)
{
    throw XkUserException(Translated(message).arg(detail));
}

// The bank writes ISO 4217 codes; anything but three letters A to Z is refused.
bool IsCurrencyCode(const QString& code)
{
    return code.size() == 3 && std::all_of(code.begin(), code.end(), [](QChar c) {
        return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
    });
}

} // namespace

// ---------------------------------------------------------------------------
// The matrix: rows ("Cube" with "time") of columns ("Cube" with "currency"
// and "rate").

void XkExchangeRateDatabase::LoadFromEuropeanCentralBank(const QDomDocument& document)
{
    // Read into a fresh database, so that a failure leaves this one as it was.
    XkExchangeRateDatabase loaded;
    const QDomNode matrix = document.documentElement().namedItem(c_Cube);
    if (!matrix.isNull() && matrix.isElement())
        loaded.ECB_LoadMatrix(matrix.toElement());
    loaded.UpdateStatistics(c_LoadWindow);
    m_Currencies = std::move(loaded.m_Currencies);
    m_Dates = std::move(loaded.m_Dates);
}

void XkExchangeRateDatabase::ECB_LoadMatrix(const QDomElement& matrix)
{
    for (QDomElement row = matrix.firstChildElement(c_Cube); !row.isNull(); row = row.nextSiblingElement(c_Cube))
        m_Dates.append(ECB_LoadDate(row));
    std::sort(m_Dates.begin(), m_Dates.end());
    CurrencyInfo reference(static_cast<int>(m_Dates.size()));
    reference.m_Rates.fill(1.0);
    m_Currencies.insert(m_ReferenceCurrency, reference);
    for (QDomElement row = matrix.firstChildElement(c_Cube); !row.isNull(); row = row.nextSiblingElement(c_Cube))
        ECB_LoadRow(row);
}

QDate XkExchangeRateDatabase::ECB_LoadDate(const QDomElement& row)
{
    if (!row.hasAttribute(QStringLiteral("time")))
        Fail("Missing time in Cube.");
    const QString text = row.attribute(QStringLiteral("time"));
    const QStringList parts = text.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        Fail("Invalid date %1.", text);
    int numbers[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok, 10);
        if (!ok)
            Fail("Invalid date %1.", text);
    }
    const QDate date(numbers[0], numbers[1], numbers[2]);
    // The database's file keeps a year in 16 bits and ends its dates with
    // year 0: a date it could not store again is refused here.
    if (!date.isValid() || numbers[0] < 1 || numbers[0] > std::numeric_limits<qint16>::max())
        Fail("Invalid date %1.", text);
    return date;
}

void XkExchangeRateDatabase::ECB_LoadRow(const QDomElement& row)
{
    const QDate date = ECB_LoadDate(row);
    const auto found = std::lower_bound(m_Dates.cbegin(), m_Dates.cend(), date);
    if (found == m_Dates.cend() || *found != date)
        Fail("Date singleton %1.", row.attribute(QStringLiteral("time")));
    const int position = static_cast<int>(found - m_Dates.cbegin());
    const QDomNodeList columns = row.elementsByTagName(c_Cube);
    for (int i = 0; i < columns.size(); ++i)
        ECB_LoadColumn(columns.at(i).toElement(), position);
}

void XkExchangeRateDatabase::ECB_LoadColumn(const QDomElement& column, int position)
{
    if (!column.hasAttribute(QStringLiteral("currency")))
        Fail("Missing currency in Cube.");
    const QString code = column.attribute(QStringLiteral("currency"));
    if (!IsCurrencyCode(code))
        Fail("Missing currency in Cube.");
    if (!column.hasAttribute(QStringLiteral("rate")))
        Fail("Missing rate in Cube.");
    const QString text = column.attribute(QStringLiteral("rate"));
    bool ok = false;
    const double rate = text.toDouble(&ok);
    // A rate is a positive number of units per euro.
    if (!ok || !std::isfinite(rate) || rate <= 0)
        Fail("Invalid rate %1 in Cube.", text);
    auto record = m_Currencies.find(code);
    if (record == m_Currencies.end())
        record = m_Currencies.insert(code, CurrencyInfo());
    const qsizetype oldSize = record->m_Rates.size();
    record->m_Rates.resize(m_Dates.size());
    std::fill(record->m_Rates.begin() + std::min(oldSize, m_Dates.size()), record->m_Rates.end(), XkReal::NativeEmpty);
    record->m_Rates[position] = rate;
}

// ---------------------------------------------------------------------------
// Sources

QUrl XkCentralBankRates::Source()
{
    const QSettings settings(
        QString::fromLatin1(XkAppSettings::c_OrganizationName), QString::fromLatin1(XkAppSettings::c_AppName));
    const QString text = settings.value(QString::fromLatin1(c_SourceSetting)).toString().trimmed();
    return QUrl::fromUserInput(text.isEmpty() ? QString::fromLatin1(c_DefaultSource) : text);
}

void XkCentralBankRates::Load(XkExchangeRateDatabase& database, const QByteArray& document)
{
    QDomDocument dom;
    QString error;
    int line = 0;
    int column = 0;
    if (!dom.setContent(document, false, &error, &line, &column)) {
        throw XkUserException(QCoreApplication::translate(
            "XkExchangeRateDatabase", "Error while parsing data in line %1, column %2: %3", "ECB exception")
                                  .arg(line)
                                  .arg(column)
                                  .arg(error));
    }
    database.LoadFromEuropeanCentralBank(dom);
}

void XkCentralBankRates::LoadFile(XkExchangeRateDatabase& database, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XkUserException(
            QCoreApplication::translate("XkExchangeRateDatabase", "Cannot read file %1: %2", "ECB exception")
                .arg(path, file.errorString()));
    Load(database, file.readAll());
}
