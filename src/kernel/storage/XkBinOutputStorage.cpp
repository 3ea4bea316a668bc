// The binary token stream of a part.
#include "kernel/storage/XkBinOutputStorage.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/storage/XkStorage.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QTimeZone>
#include <QVarLengthArray>

#include <cstring>
#include <utility>

void XkStorageWriter::OutputFailed()
{
    throw XkUserException(QCoreApplication::translate("XkStorageWriter", "Write error: %1").arg(m_Device.errorString()));
}

XkStorageWriter::~XkStorageWriter()
{
    if (m_Staged > 0)
        m_Device.write(m_Stage, m_Staged);
}

void XkStorageWriter::Flush()
{
    const int staged = std::exchange(m_Staged, 0);
    if (staged > 0 && m_Device.write(m_Stage, staged) != staged)
        OutputFailed();
}

void XkStorageWriter::Write(const void* bytes, qint64 count)
{
    if (m_InsideHeader) {
        m_Header.append(static_cast<const char*>(bytes), count);
        return;
    }
    if (m_Staged + count > c_StageSize)
        Flush();
    if (count >= c_StageSize) {
        if (m_Device.write(static_cast<const char*>(bytes), count) != count)
            OutputFailed();
        return;
    }
    if (count > 0) {
        std::memcpy(m_Stage + m_Staged, bytes, size_t(count));
        m_Staged += int(count);
    }
}

void XkStorageWriter::WriteByte(quint8 byte)
{
    Write(&byte, 1);
}

void XkStorageWriter::WriteToken(XkTag tag, const quint8* payload, int length)
{
    quint8 buffer[3 + 5 + 16];
    int used = XkStorage::PackUInt16Chained(tag, buffer);
    used += XkStorage::PackUInt32Chained(quint32(length), buffer + used);
    if (length <= 16) {
        if (length > 0)
            std::memcpy(buffer + used, payload, size_t(length));
        Write(buffer, used + length);
        return;
    }
    Write(buffer, used);
    Write(payload, length);
}

void XkStorageWriter::WriteValue(
    XkTag tag, const quint8* sized, int sizedLength, const quint8* header, int headerLength)
{
    if (m_InsideHeader)
        m_Header.append(reinterpret_cast<const char*>(header), headerLength);
    else
        WriteToken(tag, sized, sizedLength);
}

void XkStorageWriter::WriteCounted(XkTag tag, const char* bytes, qint64 count)
{
    if (m_InsideHeader) {
        WritePackedUInt32Chained(quint32(count));
        m_Header.append(bytes, count);
        return;
    }
    quint8 buffer[3 + 5];
    int used = XkStorage::PackUInt16Chained(tag, buffer);
    used += XkStorage::PackUInt32Chained(quint32(count), buffer + used);
    Write(buffer, used);
    Write(bytes, count);
}

void XkStorageWriter::WriteAttribute(XkTag tag, const void* bytes, qint64 count)
{
    if (m_InsideHeader) {
        m_Header.append(static_cast<const char*>(bytes), count);
        return;
    }
    WriteCounted(tag, static_cast<const char*>(bytes), count);
}

void XkStorageWriter::WritePackedUInt16Chained(quint16 value)
{
    quint8 buffer[XkStorage::c_MaxPacked];
    Write(buffer, XkStorage::PackUInt16Chained(value, buffer));
}

void XkStorageWriter::WritePackedUInt32Chained(quint32 value)
{
    quint8 buffer[XkStorage::c_MaxPacked];
    Write(buffer, XkStorage::PackUInt32Chained(value, buffer));
}

void XkStorageWriter::WriteBeginDocument()
{
    WriteInt32Attribute(c_BeginDocumentCode, 1);
}

void XkStorageWriter::WriteEndDocument()
{
    WriteEmptyBlock(c_EndDocumentCode);
    Flush();
}

void XkStorageWriter::WriteEmptyBlock(quint16 code)
{
    WriteToken(code, nullptr, 0);
}

void XkStorageWriter::WriteBeginElementHeader(XkTag tag)
{
    WriteByte(quint8(c_BeginElementCode));
    m_InsideHeader = true;
    WritePackedUInt16Chained(tag);
}

void XkStorageWriter::WriteBeginElementHeader(XkTag tag, quint32 id)
{
    WriteBeginElementHeader(tag);
    WritePackedUInt32Chained(id);
}

void XkStorageWriter::WriteEndElementHeader()
{
    m_InsideHeader = false;
    WritePackedUInt32Chained(quint32(m_Header.size()));
    Write(m_Header.constData(), m_Header.size());
    m_Header.resize(0);
}

void XkStorageWriter::WriteBeginElement(XkTag tag)
{
    WriteBeginElementHeader(tag);
    WriteEndElementHeader();
}

void XkStorageWriter::WriteBeginElement(XkTag tag, quint32 id)
{
    WriteBeginElementHeader(tag, id);
    WriteEndElementHeader();
}

void XkStorageWriter::WriteEndElement()
{
    WriteByte(quint8(c_EndElementCode));
}

void XkStorageWriter::WriteBeginCompactElement(XkTag tag)
{
    WriteByte(quint8(c_CompactElementCode));
    m_InsideHeader = true;
    WritePackedUInt16Chained(tag);
}

void XkStorageWriter::WriteCompactElement(XkTag tag)
{
    quint8 buffer[1 + 1 + 3];
    buffer[0] = quint8(c_CompactElementCode);
    const int length = XkStorage::PackUInt16Chained(tag, buffer + 2);
    buffer[1] = quint8(length);
    Write(buffer, 2 + length);
}

void XkStorageWriter::WriteInt8Attribute(XkTag tag, qint8 value)
{
    WriteUInt8Attribute(tag, quint8(value));
}

void XkStorageWriter::WriteUInt8Attribute(XkTag tag, quint8 value)
{
    WriteValue(tag, &value, value == 0 ? 0 : 1, &value, 1);
}

template <class Value, int (*Sized)(Value, quint8*), int (*Chained)(Value, quint8*)>
void XkStorageWriter::WriteSizedOrChained(XkTag tag, Value value)
{
    if (m_InsideHeader) {
        quint8 buffer[XkStorage::c_MaxPacked];
        m_Header.append(reinterpret_cast<const char*>(buffer), Chained(value, buffer));
        return;
    }
    // Tag, length and payload in one write.
    quint8 token[3 + 5 + XkStorage::c_MaxPacked];
    const int tagLength = XkStorage::PackUInt16Chained(tag, token);
    const int length = Sized(value, token + tagLength + 1);
    // Payloads are at most 10 bytes: their length is one chained byte.
    token[tagLength] = quint8(length);
    Write(token, tagLength + 1 + length);
}

void XkStorageWriter::WriteInt16Attribute(XkTag tag, qint16 value)
{
    WriteSizedOrChained<decltype(value), &XkStorage::PackInt16Sized, &XkStorage::PackInt16Chained>(tag, value);
}

void XkStorageWriter::WriteUInt16Attribute(XkTag tag, quint16 value)
{
    WriteSizedOrChained<decltype(value), &XkStorage::PackUInt16Sized, &XkStorage::PackUInt16Chained>(tag, value);
}

void XkStorageWriter::WriteInt32Attribute(XkTag tag, qint32 value)
{
    WriteSizedOrChained<decltype(value), &XkStorage::PackInt32Sized, &XkStorage::PackInt32Chained>(tag, value);
}

void XkStorageWriter::WriteUInt32Attribute(XkTag tag, quint32 value)
{
    WriteSizedOrChained<decltype(value), &XkStorage::PackUInt32Sized, &XkStorage::PackUInt32Chained>(tag, value);
}

void XkStorageWriter::WriteInt64Attribute(XkTag tag, qint64 value)
{
    WriteSizedOrChained<decltype(value), &XkStorage::PackInt64Sized, &XkStorage::PackInt64Chained>(tag, value);
}

void XkStorageWriter::WriteUInt64Attribute(XkTag tag, quint64 value)
{
    WriteSizedOrChained<decltype(value), &XkStorage::PackUInt64Sized, &XkStorage::PackUInt64Chained>(tag, value);
}

void XkStorageWriter::WriteIntExAttribute(XkTag tag, qint32 value)
{
    WriteSizedOrChained<decltype(value), &XkStorage::PackIntExSized, &XkStorage::PackIntExChained>(tag, value);
}

void XkStorageWriter::WriteDoubleAttribute(XkTag tag, double value)
{
    WriteSizedOrChained<decltype(value), &XkStorage::PackDoubleSized, &XkStorage::PackDoubleChained>(tag, value);
}

void XkStorageWriter::WriteLogAttribute(XkTag tag, qint32 code)
{
    const quint8 byte = code == 0 ? 0x00 : code == 1 ? 0x01 : code == XkElementCode::Empty ? 0xE1 : 0xBF;
    WriteValue(tag, &byte, byte == 0 ? 0 : 1, &byte, 1);
}

void XkStorageWriter::WriteDateTimeAttribute(XkTag tag, const QDateTime& value)
{
    // Days since 2000-01-01 and milliseconds since that day's midnight, in
    // UTC, each a little-endian signed 32-bit integer.
    const QDateTime utc = value.toTimeZone(QTimeZone::utc());
    const qint32 days = qint32(QDate(2000, 1, 1).daysTo(utc.date()));
    const qint32 milliseconds = utc.time().msecsSinceStartOfDay();
    quint8 bytes[8];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = quint8(quint32(days) >> (8 * i));
        bytes[4 + i] = quint8(quint32(milliseconds) >> (8 * i));
    }
    WriteValue(tag, bytes, 8, bytes, 8);
}

void XkStorageWriter::WriteIdsAttribute(XkTag tag, const QVector<quint32>& ids)
{
    QVarLengthArray<quint8, 128> bytes(5 * ids.size() + 5);
    int used = 0;
    if (m_InsideHeader)
        used += XkStorage::PackUInt32Chained(quint32(ids.size()), bytes.data());
    for (quint32 id : ids)
        used += XkStorage::PackUInt32Chained(id, bytes.data() + used);
    if (m_InsideHeader)
        m_Header.append(reinterpret_cast<const char*>(bytes.data()), used);
    else
        WriteToken(tag, bytes.data(), used);
}

void XkStorageWriter::WriteBinaryAttribute(XkTag tag, const QByteArray& value)
{
    WriteCounted(tag, value.constData(), value.size());
}

void XkStorageWriter::WriteTextAttribute(XkTag tag, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    WriteCounted(tag, bytes.constData(), bytes.size());
}

void XkStorageWriter::WriteNmTokensAttribute(XkTag tag, const QStringList& value)
{
    QStringList trimmed;
    trimmed.reserve(value.size());
    for (const QString& token : value)
        trimmed.append(token.trimmed());
    WriteTextAttribute(tag, trimmed.join(u' '));
}

// --- the storage -------------------------------------------------------------

void XkBinOutputStorage::WriteLogAttribute(XkTag tag, XkLogical value)
{
    m_Writer.WriteLogAttribute(tag, value);
}

void XkBinOutputStorage::WriteIntAttribute(XkTag tag, XkInteger value)
{
    m_Writer.WriteIntExAttribute(tag, value);
}

void XkBinOutputStorage::WriteEnumAttribute(XkTag tag, XkEnumeration value)
{
    m_Writer.WriteIntExAttribute(tag, value);
}

void XkBinOutputStorage::WriteRealAttribute(XkTag tag, XkReal value)
{
    m_Writer.WriteDoubleAttribute(tag, value);
}
