// The central bank's XML history of euro reference rates as a source of the
// exchange-rate database: where it comes from and how a copy is read.
#pragma once

#include <QString>

class QByteArray;
class QUrl;
class XkExchangeRateDatabase;

class XkCentralBankRates
{
public:
    // The settings key that names the history's address (a web address or a
    // local file), and the address used while the setting is absent.
    static constexpr const char* c_SourceSetting = "Currency/RateHistoryUrl";
    static constexpr const char* c_DefaultSource = "https://www.ecb.europa.eu/stats/eurofxref/eurofxref-hist.xml";

    // The address that the setting names.
    static QUrl Source();

    // Parses the document (without namespace processing) and replaces the
    // database's content with the history; throws XkUserException for a
    // document that cannot be parsed and for a malformed row or column.
    static void Load(XkExchangeRateDatabase& database, const QByteArray& document);
    // The same for a copy of the document in a local file.
    static void LoadFile(XkExchangeRateDatabase& database, const QString& path);
};
