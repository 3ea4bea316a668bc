// Keys documents: the one XML form in which keys travel and are kept (the
// key list, the certificate file, backups, public-key texts and the keys
// entry of a recipient-encrypted package), with its names, its date-time
// texts and its reading.
#pragma once

#include <QDateTime>
#include <QDomDocument>
#include <QString>

class QByteArray;
class QDomElement;
class QXmlStreamWriter;

class XkClKeysDocument
{
public:
    static constexpr const char* c_KeysElement = "encr:Keys";
    static constexpr const char* c_PrivateKeyElement = "encr:PrivateKey";
    static constexpr const char* c_PublicKeyElement = "encr:PublicKey";
    static constexpr const char* c_Prefix = "encr";
    // The keys namespace and the system identifier of the keys DTD: addresses
    // on the maker's host, the same in every document.
    static constexpr const char* c_Namespace = "https://www.korvella.com/keys";
    static constexpr const char* c_DtdUrl = "https://www.korvella.com/resources/schemas/1/keys.dtd";

    // Automatic formatting with one tab per level, as every keys document is
    // written.
    static void SetUpWriter(QXmlStreamWriter& writer);
    // The declaration (version 1.0, standalone), the document type and the
    // start of the root "encr:Keys" declaring the keys namespace as default
    // and under the prefix "encr".
    static void BeginDocument(QXmlStreamWriter& writer);
    // Ends the root and the document.
    static void EndDocument(QXmlStreamWriter& writer);

    // A date-time as written in key elements: UTC as
    // "YYYY-MM-DDThh:mm:ss.mmmZ".
    static QString DateTimeText(const QDateTime& value);
    // Reads "date" "T" "time": year-month-day, hours:minutes:seconds with an
    // optional fraction and an optional zone ("Z" for UTC, "+hh:mm" or
    // "-hh:mm"; local time without one). Month 1-12, day 1-31 and valid for
    // the month, hours 0-23, minutes 0-59, seconds below 60. The result is in
    // UTC; a null date-time when the text does not parse.
    static QDateTime ParseDateTime(const QString& text);

    // Parses bytes as XML without namespace processing; a parse error throws
    // XkUserException with the parser's message.
    static QDomDocument Parse(const QByteArray& bytes);
    // Reads and parses a whole file; a file that cannot be opened throws the
    // file-error message for "Cannot open %1 for reading".
    static QDomDocument ReadFile(const QString& path);

    // An attribute that must be present and not empty: "Missing XML
    // attribute %1" otherwise.
    static QString RequiredAttribute(const QDomElement& element, const char* name);
    // A date-time attribute: "XML attribute %1 is not a valid date" when it
    // does not parse; null when it is absent or empty and not required.
    static QDateTime DateAttribute(const QDomElement& element, const char* name, bool required);
};
