// The binary form of a part: a token stream of chained codes, tags and
// lengths with sized payloads, and element headers of positional values.
#pragma once

#include "kernel/storage/XkOutputStorage.h"

#include <QByteArray>

class QIODevice;

// The stream: begin document (87 66 01 01), one element, end document
// (87 67 00). Tokens, all codes, tags and lengths chained unsigned:
//   00 L header  begin element; the header holds the element's tag, its id
//                when it has one, then its header values
//   02 L header  compact element: no attributes, data, children or end
//   01           end element
//   03 N bytes   data of the current element
//   tag N bytes  attribute (any tag but 0, 1, 2, 3, 998 and 999)
// Outside a header a value is an attribute or data token with its sized
// payload; inside a header it stands alone in its header form.
class XkStorageWriter
{
public:
    static constexpr quint16 c_BeginElementCode = 0;
    static constexpr quint16 c_EndElementCode = 1;
    static constexpr quint16 c_CompactElementCode = 2;
    static constexpr quint16 c_DataCode = 3;
    static constexpr quint16 c_BeginDocumentCode = 998;
    static constexpr quint16 c_EndDocumentCode = 999;

    explicit XkStorageWriter(QIODevice& device)
        : m_Device(device)
    { }
    // Hands what is still staged to the device; a failure here is not
    // reported (end the document or Flush first to see it).
    ~XkStorageWriter();
    XkStorageWriter(const XkStorageWriter&) = delete;
    XkStorageWriter& operator=(const XkStorageWriter&) = delete;

    // Tokens are staged and reach the device in blocks: when the stage is
    // full, when the document ends, and here.
    void Flush();

    bool InsideHeader() const { return m_InsideHeader; }

    void Write(const void* bytes, qint64 count);
    void WriteByte(quint8 byte);

    void WriteBeginDocument();
    void WriteEndDocument();
    // A token with the code and no payload.
    void WriteEmptyBlock(quint16 code);

    void WriteBeginElementHeader(XkTag tag);
    void WriteBeginElementHeader(XkTag tag, quint32 id);
    void WriteEndElementHeader();
    void WriteBeginElement(XkTag tag);
    void WriteBeginElement(XkTag tag, quint32 id);
    void WriteEndElement();
    // Opens the header of a compact element; WriteEndElementHeader ends it.
    void WriteBeginCompactElement(XkTag tag);
    void WriteCompactElement(XkTag tag);

    void WriteInt8Attribute(XkTag tag, qint8 value);
    void WriteUInt8Attribute(XkTag tag, quint8 value);
    void WriteInt16Attribute(XkTag tag, qint16 value);
    void WriteUInt16Attribute(XkTag tag, quint16 value);
    void WriteInt32Attribute(XkTag tag, qint32 value);
    void WriteUInt32Attribute(XkTag tag, quint32 value);
    void WriteInt64Attribute(XkTag tag, qint64 value);
    void WriteUInt64Attribute(XkTag tag, quint64 value);
    // The raw value of an integer or enumeration.
    void WriteIntExAttribute(XkTag tag, qint32 value);
    void WriteDoubleAttribute(XkTag tag, double value);
    // A logical's raw code: 0, 1, empty, anything else indefinite.
    void WriteLogAttribute(XkTag tag, qint32 code);
    void WriteDateTimeAttribute(XkTag tag, const QDateTime& value);
    void WriteIdsAttribute(XkTag tag, const QVector<quint32>& ids);
    void WriteBinaryAttribute(XkTag tag, const QByteArray& value);
    void WriteTextAttribute(XkTag tag, const QString& value);
    void WriteTokenAttribute(XkTag tag, const QString& value) { WriteTextAttribute(tag, value); }
    void WriteNmTokenAttribute(XkTag tag, const QString& value) { WriteTextAttribute(tag, value); }
    // Each token trimmed, joined by single spaces.
    void WriteNmTokensAttribute(XkTag tag, const QStringList& value);

    // Outside a header: tag, length, bytes; inside: the bytes alone.
    void WriteAttribute(XkTag tag, const void* bytes, qint64 count);

    void WritePackedUInt16Chained(quint16 value);
    void WritePackedUInt32Chained(quint32 value);

    // "Write error: %1" with the device's error text.
    [[noreturn]] void OutputFailed();

private:
    // Tag and length of an attribute token, then its payload, in one write
    // when the payload is small.
    void WriteToken(XkTag tag, const quint8* payload, int length);
    // A value with a sized payload outside a header and a header form
    // inside one.
    void WriteValue(XkTag tag, const quint8* sized, int sizedLength, const quint8* header, int headerLength);
    // A counted byte string: the bytes outside a header, count and bytes
    // inside.
    void WriteCounted(XkTag tag, const char* bytes, qint64 count);
    // A value with a sized form outside a header and a chained one inside.
    template <class Value, int (*Sized)(Value, quint8*), int (*Chained)(Value, quint8*)>
    void WriteSizedOrChained(XkTag tag, Value value);

    static constexpr int c_StageSize = 4096;

    QIODevice& m_Device;
    bool m_InsideHeader = false;
    QByteArray m_Header;
    int m_Staged = 0;
    char m_Stage[c_StageSize];
};

class XkBinOutputStorage final : public XkOutputStorage
{
public:
    XkBinOutputStorage(XkSerializeContext* context, const XkTags& tags, StorePart& partStore, XkStorageWriter& writer)
        : XkOutputStorage(context, tags, partStore)
        , m_Writer(writer)
    { }

    QString Repr() const override { return QStringLiteral("bin"); }
    bool IsBin() const override { return true; }
    bool IsXml() const override { return false; }

    void WriteBeginDocument(const QString&, bool, bool) override { m_Writer.WriteBeginDocument(); }
    void WriteEndDocument() override { m_Writer.WriteEndDocument(); }
    void WriteNamespace(const QString&, const QString&) override { }
    void WriteDefaultNamespace(const QString&) override { }

    void WriteBeginElementHeader(XkTag tag) override { m_Writer.WriteBeginElementHeader(tag); }
    void WriteBeginElementHeader(XkTag tag, quint32 id, const QString&) override
    {
        m_Writer.WriteBeginElementHeader(tag, id);
    }
    void WriteEndElementHeader() override { m_Writer.WriteEndElementHeader(); }
    void WriteBeginElement(XkTag tag) override { m_Writer.WriteBeginElement(tag); }
    void WriteBeginElement(XkTag tag, quint32 id, const QString&) override { m_Writer.WriteBeginElement(tag, id); }
    void WriteEndElement() override { m_Writer.WriteEndElement(); }
    void WriteBeginCompactElement(XkTag tag) override { m_Writer.WriteBeginCompactElement(tag); }
    void WriteEndCompactElement() override { m_Writer.WriteEndElementHeader(); }
    void WriteCompactElement(XkTag tag) override { m_Writer.WriteCompactElement(tag); }
    void WriteBeginEmptyElement(XkTag tag) override { WriteBeginElement(tag); }
    void WriteBeginEmptyElementHeader(XkTag tag) override { WriteBeginElementHeader(tag); }
    void WriteEndEmptyElement() override { WriteEndElement(); }

    void WriteBoolAttribute(XkTag tag, bool value) override { m_Writer.WriteUInt8Attribute(tag, value ? 1 : 0); }
    void WriteListAttribute(XkTag tag, XkTag, quint16 value) override { m_Writer.WriteInt32Attribute(tag, value); }
    void WriteLogAttribute(XkTag tag, XkLogical value) override;
    void WriteInt8Attribute(XkTag tag, qint8 value) override { m_Writer.WriteInt8Attribute(tag, value); }
    void WriteInt16Attribute(XkTag tag, qint16 value) override { m_Writer.WriteInt16Attribute(tag, value); }
    void WriteInt32Attribute(XkTag tag, qint32 value) override { m_Writer.WriteInt32Attribute(tag, value); }
    void WriteInt64Attribute(XkTag tag, qint64 value) override { m_Writer.WriteInt64Attribute(tag, value); }
    void WriteUInt8Attribute(XkTag tag, quint8 value) override { m_Writer.WriteUInt8Attribute(tag, value); }
    void WriteUInt16Attribute(XkTag tag, quint16 value) override { m_Writer.WriteUInt16Attribute(tag, value); }
    void WriteUInt32Attribute(XkTag tag, quint32 value) override { m_Writer.WriteUInt32Attribute(tag, value); }
    void WriteUInt64Attribute(XkTag tag, quint64 value) override { m_Writer.WriteUInt64Attribute(tag, value); }
    void WriteIdAttribute(XkTag tag, quint32 id, const QString&) override { m_Writer.WriteUInt32Attribute(tag, id); }
    void WriteIdsAttribute(XkTag tag, const QVector<quint32>& ids, const QString&) override
    {
        m_Writer.WriteIdsAttribute(tag, ids);
    }
    void WriteNmTokenAttribute(XkTag tag, const QString& value) override { m_Writer.WriteNmTokenAttribute(tag, value); }
    void WriteNmTokensAttribute(XkTag tag, const QStringList& value) override
    {
        m_Writer.WriteNmTokensAttribute(tag, value);
    }
    void WriteIntAttribute(XkTag tag, XkInteger value) override;
    void WriteEnumAttribute(XkTag tag, XkEnumeration value) override;
    void WriteDoubleAttribute(XkTag tag, double value) override { m_Writer.WriteDoubleAttribute(tag, value); }
    void WriteRealAttribute(XkTag tag, XkReal value) override;
    void WriteDateTimeAttribute(XkTag tag, const QDateTime& value) override
    {
        m_Writer.WriteDateTimeAttribute(tag, value);
    }
    void WriteColourAttribute(XkTag tag, XkArgb value) override { m_Writer.WriteUInt32Attribute(tag, value); }
    void WriteBinaryAttribute(XkTag tag, const QByteArray& value) override
    {
        m_Writer.WriteBinaryAttribute(tag, value);
    }
    void WriteTextAttribute(XkTag tag, const QString& value) override { m_Writer.WriteTextAttribute(tag, value); }

    void WriteBoolData(bool value) override { WriteBoolAttribute(c_Data, value); }
    void WriteListData(XkTag listTag, quint16 value) override { WriteListAttribute(c_Data, listTag, value); }
    void WriteLogData(XkLogical value) override { WriteLogAttribute(c_Data, value); }
    void WriteInt8Data(qint8 value) override { WriteInt8Attribute(c_Data, value); }
    void WriteInt16Data(qint16 value) override { WriteInt16Attribute(c_Data, value); }
    void WriteInt32Data(qint32 value) override { WriteInt32Attribute(c_Data, value); }
    void WriteInt64Data(qint64 value) override { WriteInt64Attribute(c_Data, value); }
    void WriteUInt8Data(quint8 value) override { WriteUInt8Attribute(c_Data, value); }
    void WriteUInt16Data(quint16 value) override { WriteUInt16Attribute(c_Data, value); }
    void WriteUInt32Data(quint32 value) override { WriteUInt32Attribute(c_Data, value); }
    void WriteUInt64Data(quint64 value) override { WriteUInt64Attribute(c_Data, value); }
    void WriteIdData(quint32 id, const QString& idPrefix) override { WriteIdAttribute(c_Data, id, idPrefix); }
    void WriteIdsData(const QVector<quint32>& ids, const QString& idPrefix) override
    {
        WriteIdsAttribute(c_Data, ids, idPrefix);
    }
    void WriteTokenData(const QString& value) override { m_Writer.WriteTokenAttribute(c_Data, value); }
    void WriteNmTokenData(const QString& value) override { WriteNmTokenAttribute(c_Data, value); }
    void WriteNmTokensData(const QStringList& value) override { WriteNmTokensAttribute(c_Data, value); }
    void WriteIntData(XkInteger value) override { WriteIntAttribute(c_Data, value); }
    void WriteEnumData(XkEnumeration value) override { WriteEnumAttribute(c_Data, value); }
    void WriteDoubleData(double value) override { WriteDoubleAttribute(c_Data, value); }
    void WriteRealData(XkReal value) override { WriteRealAttribute(c_Data, value); }
    void WriteDateTimeData(const QDateTime& value) override { WriteDateTimeAttribute(c_Data, value); }
    void WriteColourData(XkArgb value) override { WriteColourAttribute(c_Data, value); }
    void WriteBinaryData(const QByteArray& value) override { WriteBinaryAttribute(c_Data, value); }
    void WriteTextData(const QString& value) override { WriteTextAttribute(c_Data, value); }

    bool InsideHeader() const override { return m_Writer.InsideHeader(); }

    using XkOutputStorage::WriteColourAttribute;
    using XkOutputStorage::WriteTextAttribute;

private:
    static constexpr XkTag c_Data = XkStorageWriter::c_DataCode;

    XkStorageWriter& m_Writer;
};
