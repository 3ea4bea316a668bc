// Typed values of the part readers: attribute conversions with their
// getters, element data, header reads and whole data elements.
#include "kernel/storage/XkInputStorage.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "kernel/storage/XkStorage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

QString ValueText(const char* text)
{
    return QCoreApplication::translate("XkInputStorage", text);
}

[[noreturn]] void ThrowInvalidValue(const QString& shown, const char* kind)
{
    throw XkUserException(ValueText("Invalid value %1 of %2").arg(shown, QLatin1String(kind)));
}

[[noreturn]] void ThrowInvalidValue(const QByteArray& text, const char* kind)
{
    ThrowInvalidValue(QString::fromUtf8(text), kind);
}

[[noreturn]] void ThrowInvalidSize(qint64 size, const char* kind)
{
    throw XkUserException(ValueText("Invalid size %1 of %2").arg(QString::number(size), QLatin1String(kind)));
}

[[noreturn]] void ThrowEndOfData()
{
    throw XkUserException(ValueText("Unexpected end of data"));
}

const quint8* ValueBytes(const QByteArray& bytes)
{
    return reinterpret_cast<const quint8*>(bytes.constData());
}

// Calls read with the UTF-8 bytes as UTF-16; short ASCII texts (all that
// numbers are) go through a buffer on the stack, so reading them allocates
// nothing. The conversions are QString's, in base 10 unless told.
template <class Read> auto WithTextView(QByteArrayView bytes, Read&& read)
{
    constexpr qsizetype c_Stack = 64;
    if (bytes.size() <= c_Stack) {
        char16_t buffer[c_Stack];
        qsizetype i = 0;
        for (; i < bytes.size(); ++i) {
            const uchar c = uchar(bytes[i]);
            if (c >= 0x80)
                break;
            buffer[i] = c;
        }
        if (i == bytes.size())
            return read(QStringView(buffer, i));
    }
    const QString text = QString::fromUtf8(bytes);
    return read(QStringView(text));
}

short TextToShort(QByteArrayView bytes, bool& ok)
{
    return WithTextView(bytes, [&](QStringView v) { return v.toShort(&ok); });
}

ushort TextToUShort(QByteArrayView bytes, bool& ok)
{
    return WithTextView(bytes, [&](QStringView v) { return v.toUShort(&ok); });
}

long TextToLong(QByteArrayView bytes, bool& ok)
{
    return WithTextView(bytes, [&](QStringView v) { return v.toLong(&ok); });
}

ulong TextToULong(QByteArrayView bytes, bool& ok, int base = 10)
{
    return WithTextView(bytes, [&](QStringView v) { return v.toULong(&ok, base); });
}

qlonglong TextToLongLong(QByteArrayView bytes, bool& ok)
{
    return WithTextView(bytes, [&](QStringView v) { return v.toLongLong(&ok); });
}

qulonglong TextToULongLong(QByteArrayView bytes, bool& ok)
{
    return WithTextView(bytes, [&](QStringView v) { return v.toULongLong(&ok); });
}

// The special words of reals, integers and enumerations, compared exactly.
enum class SpecialWord
{
    None,
    MinusInfinity,
    PlusInfinity,
    Indefinite,
    Empty,
};

SpecialWord SpecialWordOf(const QByteArray& text)
{
    if (text.isEmpty())
        return SpecialWord::Empty;
    // Most texts are numbers: decided by their first character.
    if (const char first = text[0]; first != '-' && first != '+' && first != '?' && first != 'I' && first != 'N')
        return SpecialWord::None;
    if (text == "-?" || text == "-INF")
        return SpecialWord::MinusInfinity;
    if (text == "+?" || text == "INF" || text == "+INF")
        return SpecialWord::PlusInfinity;
    if (text == "?" || text == "NaN")
        return SpecialWord::Indefinite;
    return SpecialWord::None;
}

// A double from text: the special words (the empty text only when
// allowed), then QString::toDouble. The words come first so that "NaN" is
// the indefinite value, not the not-a-number Qt reads, which is the empty
// one's bit pattern.
double TextToDouble(const QByteArray& text, const char* kind, bool emptyAllowed)
{
    switch (SpecialWordOf(text)) {
    case SpecialWord::MinusInfinity:
        return XkReal::NativeMinusInfinity;
    case SpecialWord::PlusInfinity:
        return XkReal::NativePlusInfinity;
    case SpecialWord::Indefinite:
        return XkReal::NativeIndefinite;
    case SpecialWord::Empty:
        if (emptyAllowed)
            return XkReal::NativeEmpty;
        break;
    case SpecialWord::None:
        break;
    }
    bool ok = false;
    const double value = WithTextView(text, [&](QStringView v) { return v.toDouble(&ok); });
    if (!ok)
        ThrowInvalidValue(text, kind);
    return value;
}

// The raw code of an integer or enumeration from text.
qint32 TextToIntEx(const QByteArray& text, const char* kind)
{
    bool ok = false;
    const long value = TextToLong(text, ok);
    if (ok)
        return qint32(value);
    switch (SpecialWordOf(text)) {
    case SpecialWord::Empty:
        return XkElementCode::Empty;
    case SpecialWord::MinusInfinity:
        return XkElementCode::MinusInfinity;
    case SpecialWord::PlusInfinity:
        return XkElementCode::PlusInfinity;
    case SpecialWord::Indefinite:
        return XkElementCode::Indefinite;
    case SpecialWord::None:
        break;
    }
    ThrowInvalidValue(text, kind);
}

// A logical's code from text: "false"/"0", "true"/"1", "?" indefinite, the
// empty text empty.
qint32 TextToLogical(const QByteArray& text)
{
    if (text == "false" || text == "0")
        return 0;
    if (text == "true" || text == "1")
        return 1;
    if (text == "?")
        return XkElementCode::Indefinite;
    if (text.isEmpty())
        return XkElementCode::Empty;
    ThrowInvalidValue(text, "logical");
}

// A logical's code from one byte; another byte is refused by the caller.
bool ByteToLogical(quint8 byte, qint32& code)
{
    switch (byte) {
    case 0x00:
        code = 0;
        return true;
    case 0x01:
        code = 1;
        return true;
    case 0xBF:
        code = XkElementCode::Indefinite;
        return true;
    case 0xE1:
        code = XkElementCode::Empty;
        return true;
    default:
        return false;
    }
}

// The single byte of a bool, logical, int8 or uint8 in binary: 0 when there
// is none, a size error for more than one.
quint8 SingleByte(const QByteArray& bytes, const char* kind)
{
    if (bytes.size() > 1)
        ThrowInvalidSize(bytes.size(), kind);
    return bytes.isEmpty() ? 0 : quint8(bytes[0]);
}

// A colour from its text: eight hexadecimal digits ARGB, or six RGB made
// opaque.
XkArgb TextToColour(const QByteArray& text)
{
    bool ok = false;
    const ulong value = TextToULong(text, ok, 16);
    if (ok && text.size() == 8)
        return XkArgb(value);
    if (ok && text.size() == 6)
        return XkArgb(value) | 0xFF000000u;
    ThrowInvalidValue(text, "Colour");
}

// Days since 2000-01-01 and milliseconds since midnight, UTC.
struct DaysAndMsecs
{
    qint32 days;
    qint32 msecs;
};

DaysAndMsecs SplitDateTime(const QDateTime& value, const QByteArray& shown)
{
    const QDateTime utc = value.toTimeZone(QTimeZone::utc());
    const qint64 days = QDate(2000, 1, 1).daysTo(utc.date());
    if (days < std::numeric_limits<qint32>::min() || days > std::numeric_limits<qint32>::max())
        ThrowInvalidValue(shown, "DateTime");
    return { qint32(days), utc.time().msecsSinceStartOfDay() };
}

qint32 LittleEndian32(const char* bytes)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | quint8(bytes[i]);
    return qint32(value);
}

// Chained unsigned 32-bit numbers until the bytes end.
QVector<quint32> ChainedIds(const QByteArray& bytes)
{
    QVector<quint32> ids;
    const quint8* p = ValueBytes(bytes);
    for (qint64 at = 0; at < bytes.size();) {
        quint32 id = 0;
        at += XkStorage::UnpackUInt32Chained(p + at, bytes.size() - at, id);
        ids.append(id);
    }
    return ids;
}

// Ids written prefix-number separated by single spaces; every part must
// hold a "-". Our writers store the empty list as the empty text, which
// reads back as the empty list.
QVector<quint32> TextIds(const QByteArray& text)
{
    QVector<quint32> ids;
    if (text.isEmpty())
        return ids;
    for (const QByteArray& part : text.split(' ')) {
        const qsizetype dash = part.indexOf('-');
        bool ok = false;
        const long id = dash < 0 ? 0 : TextToLong(QByteArrayView(part).sliced(dash + 1), ok);
        if (!ok)
            ThrowInvalidValue(text, "IDREFS");
        ids.append(quint32(id));
    }
    return ids;
}

QStringList SplitTokens(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

} // namespace

// --- dates and colours -------------------------------------------------------

QDateTime XkInputStorage::ToDateTime(qint32 days, qint32 milliseconds, Qt::TimeSpec spec)
{
    const QDateTime utc(QDate(2000, 1, 1).addDays(days), QTime(0, 0).addMSecs(milliseconds), QTimeZone::utc());
    return spec == Qt::UTC ? utc : utc.toTimeSpec(spec);
}

QDateTime XkInputStorage::ToDateTime(QStringView text, Qt::TimeSpec spec, bool& ok)
{
    ok = false;
    const QList<QStringView> halves = text.split(u'T');
    if (halves.size() != 2)
        return QDateTime();
    const QList<QStringView> date = halves[0].split(u'-');
    const QList<QStringView> time = halves[1].split(u':');
    if (date.size() != 3 || time.size() != 3)
        return QDateTime();
    bool okYear = false, okMonth = false, okDay = false, okHour = false, okMinute = false;
    const int year = date[0].toInt(&okYear);
    const int month = date[1].toInt(&okMonth);
    const int day = date[2].toInt(&okDay);
    const int hour = time[0].toInt(&okHour);
    const int minute = time[1].toInt(&okMinute);
    if (!okYear || !okMonth || !okDay || !okHour || !okMinute)
        return QDateTime();
    QStringView seconds = time[2];
    QStringView suffix;
    for (qsizetype i = seconds.size(); i-- > 0;) {
        const QChar c = seconds[i];
        if (c == u'+' || c == u'-' || c == u'Z') {
            suffix = seconds.mid(i);
            seconds = seconds.left(i);
            break;
        }
    }
    bool okSeconds = false;
    const double milliseconds = std::trunc(seconds.toDouble(&okSeconds) * 1000.0);
    if (!okSeconds || !(milliseconds >= 0 && milliseconds <= 59999))
        return QDateTime();
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || day < 1 || day > 31 || month < 1 || month > 12)
        return QDateTime();
    // A day the month does not have (30 February) names no date.
    const QDate calendarDate(year, month, day);
    if (!calendarDate.isValid())
        return QDateTime();
    const int msecs = int(milliseconds);
    const QTime clock(hour, minute, msecs / 1000, msecs % 1000);
    const QDateTime result = suffix == u"Z" ? QDateTime(calendarDate, clock, QTimeZone::utc())
                                             : QDateTime(calendarDate, clock, Qt::LocalTime);
    if (!result.isValid())
        return QDateTime();
    ok = true;
    return result.toTimeSpec(spec);
}

// --- attribute conversions ---------------------------------------------------

void XkInputStorage::AttributeNode::ConvertBool()
{
    if (repr == ReprXml) {
        if (bytes == "0" || bytes == "false")
            value.b = false;
        else if (bytes == "1" || bytes == "true")
            value.b = true;
        else
            ThrowInvalidValue(bytes, "bool");
    } else if (repr == ReprBinary) {
        const quint8 byte = SingleByte(bytes, "bool");
        if (byte > 1)
            ThrowInvalidValue(QString(QChar(byte)), "bool");
        value.b = byte == 1;
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertLog()
{
    if (repr == ReprXml) {
        value.i32 = TextToLogical(bytes);
    } else if (repr == ReprBinary) {
        const quint8 byte = SingleByte(bytes, "logical");
        if (!ByteToLogical(byte, value.i32))
            ThrowInvalidValue(QString(QChar(byte)), "logical");
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertInt8()
{
    if (repr == ReprXml) {
        bool ok = false;
        const short number = TextToShort(bytes, ok);
        if (!ok)
            ThrowInvalidValue(bytes, "int8");
        value.i8 = qint8(number);
    } else if (repr == ReprBinary) {
        value.i8 = qint8(SingleByte(bytes, "int8"));
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertUInt8()
{
    if (repr == ReprXml) {
        bool ok = false;
        const ushort number = TextToUShort(bytes, ok);
        if (!ok)
            ThrowInvalidValue(bytes, "uint8");
        value.u8 = quint8(number);
    } else if (repr == ReprBinary) {
        value.u8 = SingleByte(bytes, "uint8");
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertInt16()
{
    if (repr == ReprXml) {
        bool ok = false;
        value.i16 = TextToShort(bytes, ok);
        if (!ok)
            ThrowInvalidValue(bytes, "int16");
    } else if (repr == ReprBinary) {
        value.i16 = XkStorage::UnpackInt16Sized(ValueBytes(bytes), bytes.size());
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertUInt16()
{
    if (repr == ReprXml) {
        bool ok = false;
        value.u16 = TextToUShort(bytes, ok);
        if (!ok)
            ThrowInvalidValue(bytes, "uint16");
    } else if (repr == ReprBinary) {
        value.u16 = XkStorage::UnpackUInt16Sized(ValueBytes(bytes), bytes.size());
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertInt32()
{
    if (repr == ReprXml) {
        bool ok = false;
        value.i32 = qint32(TextToLong(bytes, ok));
        if (!ok)
            ThrowInvalidValue(bytes, "int32");
    } else if (repr == ReprBinary) {
        value.i32 = XkStorage::UnpackInt32Sized(ValueBytes(bytes), bytes.size());
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertUInt32()
{
    if (repr == ReprXml) {
        bool ok = false;
        value.u32 = quint32(TextToULong(bytes, ok));
        if (!ok)
            ThrowInvalidValue(bytes, "uint32");
    } else if (repr == ReprBinary) {
        value.u32 = XkStorage::UnpackUInt32Sized(ValueBytes(bytes), bytes.size());
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertInt64()
{
    if (repr == ReprXml) {
        bool ok = false;
        value.i64 = TextToLongLong(bytes, ok);
        if (!ok)
            ThrowInvalidValue(bytes, "int64");
    } else if (repr == ReprBinary) {
        value.i64 = XkStorage::UnpackInt64Sized(ValueBytes(bytes), bytes.size());
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertUInt64()
{
    if (repr == ReprXml) {
        bool ok = false;
        value.u64 = TextToULongLong(bytes, ok);
        if (!ok)
            ThrowInvalidValue(bytes, "uint64");
    } else if (repr == ReprBinary) {
        value.u64 = XkStorage::UnpackUInt64Sized(ValueBytes(bytes), bytes.size());
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertId()
{
    if (repr == ReprXml) {
        // What precedes the first "-" is the writer's prefix.
        const qsizetype dash = bytes.indexOf('-');
        bool ok = false;
        const ulong id = dash < 0 ? 0 : TextToULong(QByteArrayView(bytes).sliced(dash + 1), ok);
        if (!ok)
            ThrowInvalidValue(bytes, "Id");
        value.u32 = quint32(id);
    } else if (repr == ReprBinary) {
        value.u32 = XkStorage::UnpackUInt32Sized(ValueBytes(bytes), bytes.size());
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertDouble()
{
    if (repr == ReprXml)
        value.d = TextToDouble(bytes, "double", true);
    else if (repr == ReprBinary)
        value.d = XkStorage::UnpackDoubleSized(ValueBytes(bytes), bytes.size());
    else
        return;
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertReal()
{
    if (repr == ReprXml)
        value.d = TextToDouble(bytes, "real", true);
    else if (repr == ReprBinary)
        value.d = XkStorage::UnpackDoubleSized(ValueBytes(bytes), bytes.size());
    else
        return;
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertInt()
{
    if (repr == ReprXml)
        value.i32 = TextToIntEx(bytes, "integer");
    else if (repr == ReprBinary)
        value.i32 = XkStorage::UnpackIntExSized(ValueBytes(bytes), bytes.size());
    else
        return;
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertEnum()
{
    if (repr == ReprXml)
        value.i32 = TextToIntEx(bytes, "enum");
    else if (repr == ReprBinary)
        value.i32 = XkStorage::UnpackIntExSized(ValueBytes(bytes), bytes.size());
    else
        return;
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertDateTime()
{
    if (repr == ReprXml) {
        bool ok = false;
        const QDateTime dateTime = WithTextView(bytes, [&](QStringView v) { return ToDateTime(v, Qt::UTC, ok); });
        if (!ok)
            ThrowInvalidValue(bytes, "DateTime");
        const DaysAndMsecs split = SplitDateTime(dateTime, bytes);
        value.dt.days = split.days;
        value.dt.msecs = split.msecs;
    } else if (repr == ReprBinary) {
        if (bytes.size() != 8)
            ThrowInvalidSize(bytes.size(), "DateTime");
        value.dt.days = LittleEndian32(bytes.constData());
        value.dt.msecs = LittleEndian32(bytes.constData() + 4);
    } else {
        return;
    }
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertColour()
{
    if (repr == ReprXml)
        value.u32 = TextToColour(bytes);
    else if (repr == ReprBinary)
        value.u32 = XkStorage::UnpackUInt32Sized(ValueBytes(bytes), bytes.size());
    else
        return;
    repr = ReprValue;
}

void XkInputStorage::AttributeNode::ConvertBinary()
{
    if (repr == ReprXml)
        bytes = QByteArray::fromBase64(bytes);
    else if (repr == ReprBinary)
        bytes.detach(); // the result outlives the part's bytes it may view
    else
        return;
    repr = ReprBytes;
}

void XkInputStorage::AttributeNode::ConvertText()
{
    if (IsUnread())
        repr = ReprText;
}

void XkInputStorage::AttributeNode::ConvertList(XkTag list)
{
    if (repr == ReprXml) {
        const QByteArray name = QString::fromUtf8(bytes).toLatin1();
        const XkTag number = name.contains('\0') ? XkTags::c_NoTag : storage->Tags().Tag(name.constData(), list);
        if (number == XkTags::c_NoTag)
            ThrowInvalidValue(bytes, "list");
        value.i32 = number;
    } else if (repr == ReprBinary) {
        value.i32 = XkStorage::UnpackInt32Sized(ValueBytes(bytes), bytes.size());
    } else {
        return;
    }
    repr = ReprValue;
}

// --- accessors -----------------------------------------------------------

void XkInputStorage::AttributeNode::ThrowOutOfBounds(qint32 minimum, qint32 maximum, qint32 number) const
{
    storage->ThrowOutOfBounds(tag, minimum, maximum, number);
}

void XkInputStorage::AttributeNode::ThrowOutOfBounds(quint32 minimum, quint32 maximum, quint32 number) const
{
    storage->ThrowOutOfBounds(tag, minimum, maximum, number);
}

qint8 XkInputStorage::AttributeNode::Int8Attribute(qint8 minimum, qint8 maximum)
{
    ConvertInt8();
    if (value.i8 < minimum || value.i8 > maximum)
        ThrowOutOfBounds(qint32(minimum), qint32(maximum), qint32(value.i8));
    return value.i8;
}

qint16 XkInputStorage::AttributeNode::Int16Attribute(qint16 minimum, qint16 maximum)
{
    ConvertInt16();
    if (value.i16 < minimum || value.i16 > maximum)
        ThrowOutOfBounds(qint32(minimum), qint32(maximum), qint32(value.i16));
    return value.i16;
}

qint32 XkInputStorage::AttributeNode::Int32Attribute(qint32 minimum, qint32 maximum)
{
    ConvertInt32();
    if (value.i32 < minimum || value.i32 > maximum)
        ThrowOutOfBounds(minimum, maximum, value.i32);
    return value.i32;
}

quint8 XkInputStorage::AttributeNode::UInt8Attribute(quint8 minimum, quint8 maximum)
{
    ConvertUInt8();
    if (value.u8 < minimum || value.u8 > maximum)
        ThrowOutOfBounds(quint32(minimum), quint32(maximum), quint32(value.u8));
    return value.u8;
}

quint16 XkInputStorage::AttributeNode::UInt16Attribute(quint16 minimum, quint16 maximum)
{
    ConvertUInt16();
    if (value.u16 < minimum || value.u16 > maximum)
        ThrowOutOfBounds(quint32(minimum), quint32(maximum), quint32(value.u16));
    return value.u16;
}

quint32 XkInputStorage::AttributeNode::UInt32Attribute(quint32 minimum, quint32 maximum)
{
    ConvertUInt32();
    if (value.u32 < minimum || value.u32 > maximum)
        ThrowOutOfBounds(minimum, maximum, value.u32);
    return value.u32;
}

qint32 XkInputStorage::AttributeNode::ListAttribute(XkTag list, qint32 minimum, qint32 maximum)
{
    ConvertList(list);
    if (value.i32 < minimum || value.i32 > maximum)
        ThrowOutOfBounds(minimum, maximum, value.i32);
    return value.i32;
}

double XkInputStorage::AttributeNode::DoubleAttribute(double minimum, double maximum)
{
    ConvertDouble();
    // Comparisons with a not-a-number are false: it passes. The message
    // shows the numbers truncated toward zero.
    if (value.d < minimum || value.d > maximum)
        storage->ThrowOutOfBounds(storage->CurrentTag(), tag, std::trunc(minimum), std::trunc(maximum),
            std::trunc(value.d));
    return value.d;
}

QDateTime XkInputStorage::AttributeNode::DateTimeAttribute()
{
    ConvertDateTime();
    return ToDateTime(value.dt.days, value.dt.msecs, Qt::LocalTime);
}

XkArgb XkInputStorage::AttributeNode::ColourAttribute()
{
    ConvertColour();
    return value.u32;
}

QVector<quint32> XkInputStorage::AttributeNode::IdsAttribute()
{
    if (IsUnread()) {
        const QVector<quint32> ids = repr == ReprXml ? TextIds(bytes) : ChainedIds(bytes);
        bytes = QByteArray(reinterpret_cast<const char*>(ids.constData()), ids.size() * qsizetype(sizeof(quint32)));
        repr = ReprBytes;
        return ids;
    }
    QVector<quint32> ids(bytes.size() / qsizetype(sizeof(quint32)));
    if (!ids.isEmpty())
        std::memcpy(ids.data(), bytes.constData(), size_t(ids.size()) * sizeof(quint32));
    return ids;
}

QString XkInputStorage::AttributeNode::TextAttribute()
{
    ConvertText();
    return QString::fromUtf8(bytes);
}

QString XkInputStorage::AttributeNode::NmTokenAttribute()
{
    return TextAttribute().trimmed();
}

QStringList XkInputStorage::AttributeNode::NmTokensAttribute()
{
    return SplitTokens(TextAttribute());
}

XkInputStorage::AttributeNode& XkInputStorage::AttributeNode::operator=(const QDateTime& dateTime)
{
    const DaysAndMsecs split = SplitDateTime(dateTime, QByteArray());
    value.dt.days = split.days;
    value.dt.msecs = split.msecs;
    repr = ReprValue;
    return *this;
}

// --- getters -----------------------------------------------------------------

namespace {

using Node = XkInputStorage::AttributeNode;

// The three families over one conversion.
template <class Header, class Convert>
auto RequiredValue(XkInputStorage& storage, XkTag tag, Header&& header, Convert&& convert)
{
    if (storage.MoreHeaderData())
        return header();
    Node* node = storage[tag];
    if (!node)
        storage.ThrowMissingAttribute(tag);
    return convert(*node);
}

template <class T, class Convert> T DefaultValue(XkInputStorage& storage, XkTag tag, T defaultValue, Convert&& convert)
{
    Node* node = storage[tag];
    return node ? T(convert(*node)) : defaultValue;
}

bool NodeBool(Node& n)
{
    n.ConvertBool();
    return n.value.b;
}
XkLogical NodeLog(Node& n)
{
    n.ConvertLog();
    return XkLogical(n.value.i32);
}
qint8 NodeInt8(Node& n)
{
    n.ConvertInt8();
    return n.value.i8;
}
qint16 NodeInt16(Node& n)
{
    n.ConvertInt16();
    return n.value.i16;
}
qint32 NodeInt32(Node& n)
{
    n.ConvertInt32();
    return n.value.i32;
}
qint64 NodeInt64(Node& n)
{
    n.ConvertInt64();
    return n.value.i64;
}
quint8 NodeUInt8(Node& n)
{
    n.ConvertUInt8();
    return n.value.u8;
}
quint16 NodeUInt16(Node& n)
{
    n.ConvertUInt16();
    return n.value.u16;
}
quint32 NodeUInt32(Node& n)
{
    n.ConvertUInt32();
    return n.value.u32;
}
quint64 NodeUInt64(Node& n)
{
    n.ConvertUInt64();
    return n.value.u64;
}
quint32 NodeId(Node& n)
{
    n.ConvertId();
    return n.value.u32;
}
XkInteger NodeInt(Node& n)
{
    n.ConvertInt();
    return XkInteger(n.value.i32);
}
XkEnumeration NodeEnum(Node& n)
{
    n.ConvertEnum();
    return XkEnumeration(n.value.i32);
}
double NodeDouble(Node& n)
{
    n.ConvertDouble();
    return n.value.d;
}
XkReal NodeReal(Node& n)
{
    n.ConvertReal();
    return XkReal(n.value.d);
}
QDateTime NodeDateTime(Node& n)
{
    return n.DateTimeAttribute();
}
XkArgb NodeColour(Node& n)
{
    return n.ColourAttribute();
}
QByteArray NodeBinary(Node& n)
{
    n.ConvertBinary();
    return n.bytes;
}
QString NodeText(Node& n)
{
    return n.TextAttribute();
}

} // namespace

bool XkInputStorage::GetBoolAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetBoolHeaderAttribute(tag); }, NodeBool);
}

bool XkInputStorage::GetBoolAttribute(XkTag tag, bool defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeBool);
}

XkLogical XkInputStorage::GetLogAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetLogHeaderAttribute(tag); }, NodeLog);
}

XkLogical XkInputStorage::GetLogAttribute(XkTag tag, XkLogical defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeLog);
}

qint8 XkInputStorage::GetInt8Attribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetInt8HeaderAttribute(tag); }, NodeInt8);
}

qint8 XkInputStorage::GetInt8Attribute(XkTag tag, qint8 defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeInt8);
}

qint8 XkInputStorage::GetInt8Attribute(XkTag tag, qint8 minimum, qint8 maximum)
{
    return RequiredValue(*this, tag, [&] { return GetInt8HeaderAttribute(tag, minimum, maximum); },
        [&](Node& n) { return n.Int8Attribute(minimum, maximum); });
}

qint8 XkInputStorage::GetInt8Attribute(XkTag tag, qint8 defaultValue, qint8 minimum, qint8 maximum)
{
    return DefaultValue(*this, tag, defaultValue, [&](Node& n) { return n.Int8Attribute(minimum, maximum); });
}

qint16 XkInputStorage::GetInt16Attribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetInt16HeaderAttribute(tag); }, NodeInt16);
}

qint16 XkInputStorage::GetInt16Attribute(XkTag tag, qint16 defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeInt16);
}

qint16 XkInputStorage::GetInt16Attribute(XkTag tag, qint16 minimum, qint16 maximum)
{
    return RequiredValue(*this, tag, [&] { return GetInt16HeaderAttribute(tag, minimum, maximum); },
        [&](Node& n) { return n.Int16Attribute(minimum, maximum); });
}

qint16 XkInputStorage::GetInt16Attribute(XkTag tag, qint16 defaultValue, qint16 minimum, qint16 maximum)
{
    return DefaultValue(*this, tag, defaultValue, [&](Node& n) { return n.Int16Attribute(minimum, maximum); });
}

qint32 XkInputStorage::GetInt32Attribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetInt32HeaderAttribute(tag); }, NodeInt32);
}

qint32 XkInputStorage::GetInt32Attribute(XkTag tag, qint32 defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeInt32);
}

qint32 XkInputStorage::GetInt32Attribute(XkTag tag, qint32 minimum, qint32 maximum)
{
    return RequiredValue(*this, tag, [&] { return GetInt32HeaderAttribute(tag, minimum, maximum); },
        [&](Node& n) { return n.Int32Attribute(minimum, maximum); });
}

qint32 XkInputStorage::GetInt32Attribute(XkTag tag, qint32 defaultValue, qint32 minimum, qint32 maximum)
{
    return DefaultValue(*this, tag, defaultValue, [&](Node& n) { return n.Int32Attribute(minimum, maximum); });
}

qint64 XkInputStorage::GetInt64Attribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetInt64HeaderAttribute(tag); }, NodeInt64);
}

qint64 XkInputStorage::GetInt64Attribute(XkTag tag, qint64 defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeInt64);
}

quint8 XkInputStorage::GetUInt8Attribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetUInt8HeaderAttribute(tag); }, NodeUInt8);
}

quint8 XkInputStorage::GetUInt8Attribute(XkTag tag, quint8 defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeUInt8);
}

quint8 XkInputStorage::GetUInt8Attribute(XkTag tag, quint8 defaultValue, quint8 minimum, quint8 maximum)
{
    return DefaultValue(*this, tag, defaultValue, [&](Node& n) { return n.UInt8Attribute(minimum, maximum); });
}

quint16 XkInputStorage::GetUInt16Attribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetUInt16HeaderAttribute(tag); }, NodeUInt16);
}

quint16 XkInputStorage::GetUInt16Attribute(XkTag tag, quint16 defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeUInt16);
}

quint16 XkInputStorage::GetUInt16Attribute(XkTag tag, quint16 defaultValue, quint16 minimum, quint16 maximum)
{
    return DefaultValue(*this, tag, defaultValue, [&](Node& n) { return n.UInt16Attribute(minimum, maximum); });
}

quint32 XkInputStorage::GetUInt32Attribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetUInt32HeaderAttribute(tag); }, NodeUInt32);
}

quint32 XkInputStorage::GetUInt32Attribute(XkTag tag, quint32 defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeUInt32);
}

quint32 XkInputStorage::GetUInt32Attribute(XkTag tag, quint32 minimum, quint32 maximum)
{
    return RequiredValue(*this, tag, [&] { return GetUInt32HeaderAttribute(tag, minimum, maximum); },
        [&](Node& n) { return n.UInt32Attribute(minimum, maximum); });
}

quint32 XkInputStorage::GetUInt32Attribute(XkTag tag, quint32 defaultValue, quint32 minimum, quint32 maximum)
{
    return DefaultValue(*this, tag, defaultValue, [&](Node& n) { return n.UInt32Attribute(minimum, maximum); });
}

quint64 XkInputStorage::GetUInt64Attribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetUInt64HeaderAttribute(tag); }, NodeUInt64);
}

quint64 XkInputStorage::GetUInt64Attribute(XkTag tag, quint64 defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeUInt64);
}

quint32 XkInputStorage::GetIdAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetIdHeaderAttribute(tag); }, NodeId);
}

quint32 XkInputStorage::GetIdAttribute(XkTag tag, quint32 defaultValue)
{
    // The element's id is the first header value in the binary form.
    if (MoreHeaderData())
        return GetIdHeaderAttribute(tag);
    return DefaultValue(*this, tag, defaultValue, NodeId);
}

QVector<quint32> XkInputStorage::GetIdsAttribute(XkTag tag)
{
    Node* node = (*this)[tag];
    return node ? node->IdsAttribute() : QVector<quint32>();
}

XkInteger XkInputStorage::GetIntAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetIntHeaderAttribute(tag); }, NodeInt);
}

XkInteger XkInputStorage::GetIntAttribute(XkTag tag, XkInteger defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeInt);
}

XkEnumeration XkInputStorage::GetEnumAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetEnumHeaderAttribute(tag); }, NodeEnum);
}

XkEnumeration XkInputStorage::GetEnumAttribute(XkTag tag, XkEnumeration defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeEnum);
}

qint32 XkInputStorage::GetListAttribute(XkTag tag, XkTag list)
{
    return RequiredValue(*this, tag, [&] { return GetListHeaderAttribute(tag, list); }, [&](Node& n) {
        n.ConvertList(list);
        return n.value.i32;
    });
}

qint32 XkInputStorage::GetListAttribute(XkTag tag, XkTag list, qint32 defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, [&](Node& n) {
        n.ConvertList(list);
        return n.value.i32;
    });
}

qint32 XkInputStorage::GetListAttribute(XkTag tag, XkTag list, qint32 minimum, qint32 maximum)
{
    return RequiredValue(*this, tag, [&] { return GetListHeaderAttribute(tag, list, minimum, maximum); },
        [&](Node& n) { return n.ListAttribute(list, minimum, maximum); });
}

qint32 XkInputStorage::GetListAttribute(XkTag tag, XkTag list, qint32 defaultValue, qint32 minimum, qint32 maximum)
{
    return DefaultValue(*this, tag, defaultValue, [&](Node& n) { return n.ListAttribute(list, minimum, maximum); });
}

double XkInputStorage::GetDoubleAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetDoubleHeaderAttribute(tag); }, NodeDouble);
}

double XkInputStorage::GetDoubleAttribute(XkTag tag, double defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeDouble);
}

double XkInputStorage::GetDoubleAttribute(XkTag tag, double defaultValue, double minimum, double maximum)
{
    return DefaultValue(*this, tag, defaultValue, [&](Node& n) { return n.DoubleAttribute(minimum, maximum); });
}

double XkInputStorage::GetAngleAttribute(XkTag tag, double defaultValue, double minimum, double maximum)
{
    return DefaultValue(*this, tag, defaultValue, [&](Node& n) { return n.AngleAttribute(minimum, maximum); });
}

XkReal XkInputStorage::GetRealAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetRealHeaderAttribute(tag); }, NodeReal);
}

XkReal XkInputStorage::GetRealAttribute(XkTag tag, XkReal defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeReal);
}

QDateTime XkInputStorage::GetDateTimeAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetDateTimeHeaderAttribute(tag); }, NodeDateTime);
}

QDateTime XkInputStorage::GetDateTimeAttribute(XkTag tag, const QDateTime& defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeDateTime);
}

XkArgb XkInputStorage::GetColourAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetColourHeaderAttribute(tag); }, NodeColour);
}

XkArgb XkInputStorage::GetColourAttribute(XkTag tag, XkArgb defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeColour);
}

QByteArray XkInputStorage::GetBinaryAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetBinaryHeaderAttribute(tag); }, NodeBinary);
}

QByteArray XkInputStorage::GetBinaryAttribute(XkTag tag, const QByteArray& defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeBinary);
}

QString XkInputStorage::GetBinaryTextAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetBinaryTextHeaderAttribute(tag); },
        [](Node& n) { return QString::fromUtf8(NodeBinary(n)); });
}

QString XkInputStorage::GetTextAttribute(XkTag tag)
{
    return RequiredValue(*this, tag, [&] { return GetTextHeaderAttribute(tag); }, NodeText);
}

QString XkInputStorage::GetTextAttribute(XkTag tag, const QString& defaultValue)
{
    return DefaultValue(*this, tag, defaultValue, NodeText);
}

QString XkInputStorage::GetNmTokenAttribute(XkTag tag)
{
    return GetTextAttribute(tag).trimmed();
}

QStringList XkInputStorage::GetNmTokensAttribute(XkTag tag)
{
    return SplitTokens(GetTextAttribute(tag));
}

// Header values with bounds

qint8 XkInputStorage::GetInt8HeaderAttribute(XkTag tag, qint8 minimum, qint8 maximum)
{
    const qint8 number = GetInt8HeaderAttribute(tag);
    if (number < minimum || number > maximum)
        ThrowOutOfBounds(tag, qint32(minimum), qint32(maximum), qint32(number));
    return number;
}

qint16 XkInputStorage::GetInt16HeaderAttribute(XkTag tag, qint16 minimum, qint16 maximum)
{
    const qint16 number = GetInt16HeaderAttribute(tag);
    if (number < minimum || number > maximum)
        ThrowOutOfBounds(tag, qint32(minimum), qint32(maximum), qint32(number));
    return number;
}

qint32 XkInputStorage::GetInt32HeaderAttribute(XkTag tag, qint32 minimum, qint32 maximum)
{
    const qint32 number = GetInt32HeaderAttribute(tag);
    if (number < minimum || number > maximum)
        ThrowOutOfBounds(tag, minimum, maximum, number);
    return number;
}

quint8 XkInputStorage::GetUInt8HeaderAttribute(XkTag tag, quint8 minimum, quint8 maximum)
{
    const quint8 number = GetUInt8HeaderAttribute(tag);
    if (number < minimum || number > maximum)
        ThrowOutOfBounds(tag, quint32(minimum), quint32(maximum), quint32(number));
    return number;
}

quint16 XkInputStorage::GetUInt16HeaderAttribute(XkTag tag, quint16 minimum, quint16 maximum)
{
    const quint16 number = GetUInt16HeaderAttribute(tag);
    if (number < minimum || number > maximum)
        ThrowOutOfBounds(tag, quint32(minimum), quint32(maximum), quint32(number));
    return number;
}

quint32 XkInputStorage::GetUInt32HeaderAttribute(XkTag tag, quint32 minimum, quint32 maximum)
{
    const quint32 number = GetUInt32HeaderAttribute(tag);
    if (number < minimum || number > maximum)
        ThrowOutOfBounds(tag, minimum, maximum, number);
    return number;
}

qint32 XkInputStorage::GetListHeaderAttribute(XkTag tag, XkTag list, qint32 minimum, qint32 maximum)
{
    const qint32 number = GetListHeaderAttribute(tag, list);
    if (number < minimum || number > maximum)
        ThrowOutOfBounds(tag, minimum, maximum, number);
    return number;
}

void XkInputStorage::RegisterNameOfDiscarded(const QString& name)
{
    const quint32 id = GetIdAttribute(XkTags::c_IdTag);
    try {
        m_Context.RegisterNameOfDiscarded(id, name);
    } catch (const XkUserException& e) {
        AddWarning(e.Message());
    }
}

// --- element data ------------------------------------------------------------

bool XkInputStorage::ElementNode::DataIsWhitespace() const
{
    if (repr != ReprXml)
        return data.isEmpty();
    for (const char c : data) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

QString XkInputStorage::ElementNode::DataToStr() const
{
    return QString::fromUtf8(data);
}

QByteArray XkInputStorage::ElementNode::TextBytes() const
{
    const qsizetype zero = data.indexOf('\0');
    return zero < 0 ? data : data.left(zero);
}

bool XkInputStorage::ElementNode::BoolData() const
{
    if (repr == ReprXml) {
        if (data == "0" || data == "false")
            return false;
        if (data == "1" || data == "true")
            return true;
        ThrowInvalidValue(data, "bool");
    }
    const quint8 byte = SingleByte(data, "bool");
    if (byte > 1)
        ThrowInvalidValue(QString::number(byte), "bool");
    return byte == 1;
}

XkLogical XkInputStorage::ElementNode::LogData() const
{
    if (repr == ReprXml)
        return XkLogical(TextToLogical(data));
    qint32 code = 0;
    if (!ByteToLogical(SingleByte(data, "logical"), code))
        throw XkUserException(ValueText("Invalid value of %1").arg(QLatin1String("logical")));
    return XkLogical(code);
}

qint8 XkInputStorage::ElementNode::Int8Data() const
{
    if (repr != ReprXml)
        return qint8(SingleByte(data, "int8"));
    bool ok = false;
    const short number = TextToShort(data, ok);
    if (!ok)
        ThrowInvalidValue(data, "int8");
    return qint8(number);
}

qint16 XkInputStorage::ElementNode::Int16Data() const
{
    if (repr != ReprXml)
        return XkStorage::UnpackInt16Sized(ValueBytes(data), data.size());
    bool ok = false;
    const short number = TextToShort(data, ok);
    if (!ok)
        ThrowInvalidValue(data, "int16");
    return number;
}

qint32 XkInputStorage::ElementNode::Int32Data() const
{
    if (repr != ReprXml)
        return XkStorage::UnpackInt32Sized(ValueBytes(data), data.size());
    bool ok = false;
    const long number = TextToLong(data, ok);
    if (!ok)
        ThrowInvalidValue(data, "int32");
    return qint32(number);
}

qint64 XkInputStorage::ElementNode::Int64Data() const
{
    if (repr != ReprXml)
        return XkStorage::UnpackInt64Sized(ValueBytes(data), data.size());
    bool ok = false;
    const qlonglong number = TextToLongLong(data, ok);
    if (!ok)
        ThrowInvalidValue(data, "int64");
    return number;
}

quint32 XkInputStorage::ElementNode::IdData() const
{
    if (repr != ReprXml)
        return XkStorage::UnpackUInt32Sized(ValueBytes(data), data.size());
    const qsizetype dash = data.indexOf('-');
    bool ok = false;
    const ulong id = TextToULong(dash < 0 ? QByteArrayView(data) : QByteArrayView(data).sliced(dash + 1), ok);
    if (!ok)
        ThrowInvalidValue(data, "id");
    return quint32(id);
}

QVector<quint32> XkInputStorage::ElementNode::IdsData() const
{
    return repr == ReprXml ? TextIds(data) : ChainedIds(data);
}

double XkInputStorage::ElementNode::DoubleData() const
{
    if (repr != ReprXml)
        return XkStorage::UnpackDoubleSized(ValueBytes(data), data.size());
    return TextToDouble(data, "double", false);
}

XkReal XkInputStorage::ElementNode::RealData() const
{
    if (repr != ReprXml)
        return XkReal(XkStorage::UnpackDoubleSized(ValueBytes(data), data.size()));
    return XkReal(TextToDouble(data, "real", true));
}

XkInteger XkInputStorage::ElementNode::IntData() const
{
    if (repr != ReprXml)
        return XkInteger(XkStorage::UnpackIntExSized(ValueBytes(data), data.size()));
    return XkInteger(TextToIntEx(data, "integer"));
}

XkEnumeration XkInputStorage::ElementNode::EnumData() const
{
    if (repr != ReprXml)
        return XkEnumeration(XkStorage::UnpackIntExSized(ValueBytes(data), data.size()));
    return XkEnumeration(TextToIntEx(data, "enum"));
}

QDateTime XkInputStorage::ElementNode::DateTimeData() const
{
    if (repr != ReprXml) {
        if (data.size() != 8)
            ThrowInvalidSize(data.size(), "DateTime");
        return ToDateTime(LittleEndian32(data.constData()), LittleEndian32(data.constData() + 4), Qt::LocalTime);
    }
    bool ok = false;
    const QDateTime dateTime = WithTextView(data, [&](QStringView v) { return ToDateTime(v, Qt::LocalTime, ok); });
    if (!ok)
        ThrowInvalidValue(data, "DateTime");
    return dateTime;
}

XkArgb XkInputStorage::ElementNode::ColourData() const
{
    if (repr != ReprXml)
        return XkStorage::UnpackUInt32Sized(ValueBytes(data), data.size());
    return TextToColour(data);
}

QByteArray XkInputStorage::ElementNode::BinaryData() const
{
    if (repr == ReprXml)
        return QByteArray::fromBase64(data);
    // The result outlives the part's bytes the data may view.
    QByteArray bytes = data;
    bytes.detach();
    return bytes;
}

QString XkInputStorage::ElementNode::TextData() const
{
    return QString::fromUtf8(TextBytes());
}

QString XkInputStorage::ElementNode::TokenData() const
{
    return TextData().trimmed();
}

QString XkInputStorage::ElementNode::NmTokenData() const
{
    return TokenData();
}

QStringList XkInputStorage::ElementNode::NmTokensData() const
{
    return SplitTokens(TextData());
}

// --- header reads ------------------------------------------------------------

bool XkInputStorage::ElementNode::GetBool()
{
    if (Left() < 1)
        ThrowEndOfData();
    const quint8 byte = *Unread();
    if (byte > 1)
        ThrowInvalidValue(QString::number(byte), "bool");
    ++position;
    return byte == 1;
}

XkLogical XkInputStorage::ElementNode::GetLog()
{
    if (Left() < 1)
        ThrowEndOfData();
    const quint8 byte = *Unread();
    qint32 code = 0;
    if (!ByteToLogical(byte, code))
        ThrowInvalidValue(QString::number(byte), "logical");
    ++position;
    return XkLogical(code);
}

qint8 XkInputStorage::ElementNode::GetInt8()
{
    return qint8(GetUInt8());
}

quint8 XkInputStorage::ElementNode::GetUInt8()
{
    if (Left() < 1)
        ThrowEndOfData();
    const quint8 byte = *Unread();
    ++position;
    return byte;
}

qint16 XkInputStorage::ElementNode::GetInt16()
{
    qint16 number = 0;
    position += quint32(XkStorage::UnpackInt16Chained(Unread(), Left(), number));
    return number;
}

qint32 XkInputStorage::ElementNode::GetInt32()
{
    qint32 number = 0;
    position += quint32(XkStorage::UnpackInt32Chained(Unread(), Left(), number));
    return number;
}

qint64 XkInputStorage::ElementNode::GetInt64()
{
    qint64 number = 0;
    position += quint32(XkStorage::UnpackInt64Chained(Unread(), Left(), number));
    return number;
}

quint16 XkInputStorage::ElementNode::GetUInt16()
{
    quint16 number = 0;
    position += quint32(XkStorage::UnpackUInt16Chained(Unread(), Left(), number));
    return number;
}

quint32 XkInputStorage::ElementNode::GetUInt32()
{
    quint32 number = 0;
    position += quint32(XkStorage::UnpackUInt32Chained(Unread(), Left(), number));
    return number;
}

quint64 XkInputStorage::ElementNode::GetUInt64()
{
    quint64 number = 0;
    position += quint32(XkStorage::UnpackUInt64Chained(Unread(), Left(), number));
    return number;
}

XkInteger XkInputStorage::ElementNode::GetInt()
{
    qint32 raw = 0;
    position += quint32(XkStorage::UnpackIntExChained(Unread(), Left(), raw));
    return XkInteger(raw);
}

XkEnumeration XkInputStorage::ElementNode::GetEnum()
{
    return XkEnumeration(int(GetInt()));
}

double XkInputStorage::ElementNode::GetDouble()
{
    double number = 0;
    position += quint32(XkStorage::UnpackDoubleChained(Unread(), Left(), number));
    return number;
}

XkReal XkInputStorage::ElementNode::GetReal()
{
    return XkReal(GetDouble());
}

QDateTime XkInputStorage::ElementNode::GetDateTime()
{
    if (Left() < 8)
        throw XkUserException(ValueText("Unexpected end of header"));
    const char* bytes = data.constData() + position;
    position += 8;
    return ToDateTime(LittleEndian32(bytes), LittleEndian32(bytes + 4), Qt::LocalTime);
}

XkArgb XkInputStorage::ElementNode::GetColour()
{
    return GetUInt32();
}

QByteArray XkInputStorage::ElementNode::GetBinary()
{
    const quint32 length = GetUInt32();
    if (Left() < qint64(length))
        ThrowEndOfData();
    const QByteArray bytes = data.mid(position, length);
    position += length;
    return bytes;
}

QString XkInputStorage::ElementNode::GetText()
{
    return QString::fromUtf8(GetBinary());
}

// --- whole data elements -----------------------------------------------------

template <class Result, class Visit>
Result XkInputStorage::ReadDataElement(const char* operation, Result result, Visit visit)
{
    for (int depth = 1;;) {
        switch (ReadToken()) {
        case BeginElement:
            qDebug("%s: Unexpected sub-element", operation);
            ++depth;
            break;
        case Data:
            visit(Current(), result);
            break;
        case EndElement:
            if (--depth == 0)
                return result;
            break;
        case EndDocument:
            // Nothing follows the end of the document: the element can
            // never end.
            ThrowEndOfData();
        default:
            ThrowInvalidCase(operation);
        }
    }
}

namespace {

// The visit of the typed reads: the last data that is not blank, converted.
// A binary data token is a value even when it has no bytes: the writer
// stores false, 0 and the empty text that way, and they must not read back
// as the value of an element without data.
template <class Result, class Convert> auto LastData(Convert convert)
{
    return [convert](XkInputStorage::ElementNode& element, Result& result) {
        if (element.repr != XkInputStorage::ReprXml || !element.DataIsWhitespace())
            result = convert(element);
    };
}

} // namespace

qint8 XkInputStorage::ReadInt8Element()
{
    return ReadDataElement("ReadInt8Element", qint8(0), LastData<qint8>(std::mem_fn(&ElementNode::Int8Data)));
}

qint16 XkInputStorage::ReadInt16Element()
{
    return ReadDataElement("ReadInt16Element", qint16(0), LastData<qint16>(std::mem_fn(&ElementNode::Int16Data)));
}

qint32 XkInputStorage::ReadInt32Element()
{
    return ReadDataElement("ReadInt32Element", qint32(0), LastData<qint32>(std::mem_fn(&ElementNode::Int32Data)));
}

qint64 XkInputStorage::ReadInt64Element()
{
    return ReadDataElement("ReadInt64Element", qint64(0), LastData<qint64>(std::mem_fn(&ElementNode::Int64Data)));
}

bool XkInputStorage::ReadBoolElement()
{
    return ReadDataElement("ReadBoolElement", false, LastData<bool>(std::mem_fn(&ElementNode::BoolData)));
}

XkLogical XkInputStorage::ReadLogElement()
{
    return ReadDataElement("ReadLogElement", XkLogical::Empty, LastData<XkLogical>(std::mem_fn(&ElementNode::LogData)));
}

XkEnumeration XkInputStorage::ReadEnumElement()
{
    return ReadDataElement(
        "ReadEnumElement", XkEnumeration::Empty, LastData<XkEnumeration>(std::mem_fn(&ElementNode::EnumData)));
}

double XkInputStorage::ReadDoubleElement()
{
    return ReadDataElement("ReadDoubleElement", 0.0, LastData<double>(std::mem_fn(&ElementNode::DoubleData)));
}

XkReal XkInputStorage::ReadRealElement()
{
    return ReadDataElement("ReadRealElement", XkReal::Empty, LastData<XkReal>(std::mem_fn(&ElementNode::RealData)));
}

QDateTime XkInputStorage::ReadDateTimeElement()
{
    return ReadDataElement(
        "ReadDateTimeElement", QDateTime(), LastData<QDateTime>(std::mem_fn(&ElementNode::DateTimeData)));
}

XkArgb XkInputStorage::ReadColourElement()
{
    return ReadDataElement("ReadColourElement", XkArgb(0), LastData<XkArgb>(std::mem_fn(&ElementNode::ColourData)));
}

QByteArray XkInputStorage::ReadBinaryElement()
{
    return ReadDataElement(
        "ReadBinaryElement", QByteArray(), LastData<QByteArray>(std::mem_fn(&ElementNode::BinaryData)));
}

QString XkInputStorage::ReadTextElement()
{
    return ReadDataElement("ReadTextElement", QString(),
        [](ElementNode& element, QString& text) { text += element.DataToStr(); });
}

XkLogical XkInputStorage::ReadElement(XkLogical defaultValue)
{
    return ReadDataElement("ReadElement", defaultValue, LastData<XkLogical>(std::mem_fn(&ElementNode::LogData)));
}

XkEnumeration XkInputStorage::ReadElement(XkEnumeration defaultValue)
{
    return ReadDataElement("ReadElement", defaultValue, LastData<XkEnumeration>(std::mem_fn(&ElementNode::EnumData)));
}

XkReal XkInputStorage::ReadElement(XkReal defaultValue)
{
    return ReadDataElement("ReadElement", defaultValue, LastData<XkReal>(std::mem_fn(&ElementNode::RealData)));
}
