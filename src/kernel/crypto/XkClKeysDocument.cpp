// Keys documents: writing their frame, reading them, and their date-times.
#include "kernel/crypto/XkClKeysDocument.h"

#include "foundation/XkException.h"
#include "foundation/XkStd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamWriter>

namespace {
QString KeysDocumentTr(const char* text)
{
    return QCoreApplication::translate("XkClKeysDocument", text);
}
} // namespace

void XkClKeysDocument::SetUpWriter(QXmlStreamWriter& writer)
{
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(-1);
}

void XkClKeysDocument::BeginDocument(QXmlStreamWriter& writer)
{
    writer.writeStartDocument(QStringLiteral("1.0"), true);
    writer.writeDTD(
        QStringLiteral("<!DOCTYPE %1 SYSTEM \"%2\">").arg(QLatin1String(c_KeysElement), QLatin1String(c_DtdUrl)));
    writer.writeStartElement(QLatin1String(c_KeysElement));
    writer.writeDefaultNamespace(QLatin1String(c_Namespace));
    writer.writeNamespace(QLatin1String(c_Namespace), QLatin1String(c_Prefix));
}

void XkClKeysDocument::EndDocument(QXmlStreamWriter& writer)
{
    writer.writeEndElement();
    writer.writeEndDocument();
}

QString XkClKeysDocument::DateTimeText(const QDateTime& value)
{
    const QDateTime utc = value.toTimeZone(QTimeZone::utc());
    const QDate date = utc.date();
    const QTime time = utc.time();
    return QStringLiteral("%1-%2-%3T%4:%5:%6.%7Z")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.msec(), 3, 10, QLatin1Char('0'));
}

QDateTime XkClKeysDocument::ParseDateTime(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d+)-(\d+)-(\d+)T(\d+):(\d+):(\d+)(?:\.(\d+))?(Z|[+-]\d{1,2}(?::?\d{2})?)?\s*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return QDateTime();
    const auto number = [&match](int group) { return match.capturedView(group).toInt(); };
    const int month = number(2);
    const int day = number(3);
    const int hours = number(4);
    const int minutes = number(5);
    const int seconds = number(6);
    if (month < 1 || month > 12 || day < 1 || day > 31 || hours > 23 || minutes > 59 || seconds > 59)
        return QDateTime();
    const QDate date(number(1), month, day);
    if (!date.isValid())
        return QDateTime();
    int milliseconds = 0;
    if (match.capturedLength(7) > 0)
        milliseconds = match.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(hours, minutes, seconds, milliseconds);
    const QStringView zone = match.capturedView(8);
    QDateTime result;
    if (zone.isEmpty()) {
        result = QDateTime(date, time);
    } else if (zone == u"Z") {
        result = QDateTime(date, time, QTimeZone::utc());
    } else {
        const QString digits = zone.mid(1).toString().remove(QLatin1Char(':'));
        const int zoneHours = digits.left(digits.size() > 2 ? digits.size() - 2 : digits.size()).toInt();
        const int zoneMinutes = digits.size() > 2 ? digits.right(2).toInt() : 0;
        if (zoneHours > 23 || zoneMinutes > 59)
            return QDateTime();
        const int offset = (zoneHours * 60 + zoneMinutes) * 60 * (zone.front() == u'-' ? -1 : 1);
        result = QDateTime(date, time, QTimeZone(offset));
    }
    return result.isValid() ? result.toTimeZone(QTimeZone::utc()) : QDateTime();
}

QDomDocument XkClKeysDocument::Parse(const QByteArray& bytes)
{
    QDomDocument document;
    QString message;
    if (!document.setContent(bytes, false, &message))
        throw XkUserException(message);
    return document;
}

QDomDocument XkClKeysDocument::ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XkUserException(XkFileErrorToString(
            file.error(), QDir::toNativeSeparators(path), KeysDocumentTr("Cannot open %1 for reading")));
    return Parse(file.readAll());
}

QString XkClKeysDocument::RequiredAttribute(const QDomElement& element, const char* name)
{
    const QString value = element.attribute(QLatin1String(name));
    if (value.isEmpty())
        throw XkUserException(KeysDocumentTr("Missing XML attribute %1").arg(QLatin1String(name)));
    return value;
}

QDateTime XkClKeysDocument::DateAttribute(const QDomElement& element, const char* name, bool required)
{
    const QString text = required ? RequiredAttribute(element, name) : element.attribute(QLatin1String(name));
    if (text.isEmpty())
        return QDateTime();
    const QDateTime value = ParseDateTime(text);
    if (value.isNull())
        throw XkUserException(KeysDocumentTr("XML attribute %1 is not a valid date").arg(QLatin1String(name)));
    return value;
}
