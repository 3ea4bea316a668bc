// The binary form of a part read back: the raw token stream with its nesting
// checks, and the storage that turns it into the tokens loaders see, with
// the attributes of an element collected before the element is reported and
// its header values decoded in place.
#pragma once

#include "kernel/storage/XkInputStorage.h"

class QBuffer;
class QIODevice;

// Reads the token stream of XkStorageWriter from a device. Lengths are
// checked against the bytes the device holds before anything is reserved,
// and every token is checked against the nesting: any stream, however
// broken, ends in XkUserException.
class XkStorageReader
{
public:
    enum Kind : qint32
    {
        BeginDocument = 0,
        EndDocument = 1,
        BeginElement = 2,
        Data = 3,
        EndElement = 4,
        CompactElement = 5,
        Attribute = 6,
    };

    // The device is open for reading and outlives the reader. Over a
    // QBuffer the bytes are read in place and the token data are views of
    // them: the buffer's bytes must stay unchanged while the reader and the
    // storage over it are used.
    explicit XkStorageReader(QIODevice& device);
    ~XkStorageReader();
    XkStorageReader(const XkStorageReader&) = delete;
    XkStorageReader& operator=(const XkStorageReader&) = delete;

    // Reads the next token and answers its kind.
    Kind GetToken();

    quint16 Code() const { return m_Code; }
    XkTag ElementTag() const { return m_ElementTag; }
    // The token's data; for an element, the chained tag and the header.
    const QByteArray& TokenData() const { return m_Data; }
    // Where the token's data is decoded up to (after an element's tag).
    quint32 ParsePosition() const { return m_ParsePosition; }
    quint32 DocumentNumber() const { return m_DocumentNumber; }
    qint32 Depth() const { return m_Depth; }

    // Exactly length bytes, or "Unexpected end of data".
    QByteArray ReadData(quint32 length);
    // A chained number read byte by byte: "Invalid packed uint16" or
    // "Invalid packed uint32" when it runs longer than 3 or 5 bytes.
    quint16 ReadPackedUInt16();
    quint32 ReadPackedUInt32();

private:
    quint8 ReadByte();
    // Reads a QBuffer's bytes in place from its position at the first token.
    void TakeBuffer();
    // The chained tag at the start of the token's data.
    void DecodeTag();

    quint32 m_DocumentNumber = 0;
    QIODevice& m_Device;
    // A QBuffer device, whose bytes are read in place and sliced without
    // copying; null for other devices.
    QBuffer* m_Buffer = nullptr;
    const char* m_Bytes = nullptr;
    qint64 m_Size = 0;
    qint64 m_At = 0;
    quint16 m_Code = 0;
    XkTag m_ElementTag = 0;
    QByteArray m_Data;
    quint32 m_ParsePosition = 0;
    qint32 m_Depth = 0;
};

class XkBinInputStorage final : public XkInputStorage
{
public:
    // Both read the first token at once: a stream that does not begin with
    // the begin-document token fails here.
    XkBinInputStorage(const XkTags& tags, XkStorageReader& reader, XkElementDirectory& directory,
        XkDeserializeContext& context, LoadPart& loadPart, QStringList& warnings, qint32 loadVersion);
    XkBinInputStorage(XkInputStorage& parent, XkStorageReader& reader);

    qint32 ReadToken() override;

    bool GetBoolHeaderAttribute(XkTag tag) override;
    XkLogical GetLogHeaderAttribute(XkTag tag) override;
    qint8 GetInt8HeaderAttribute(XkTag tag) override;
    qint16 GetInt16HeaderAttribute(XkTag tag) override;
    qint32 GetInt32HeaderAttribute(XkTag tag) override;
    qint64 GetInt64HeaderAttribute(XkTag tag) override;
    quint8 GetUInt8HeaderAttribute(XkTag tag) override;
    quint16 GetUInt16HeaderAttribute(XkTag tag) override;
    quint32 GetUInt32HeaderAttribute(XkTag tag) override;
    quint64 GetUInt64HeaderAttribute(XkTag tag) override;
    quint32 GetIdHeaderAttribute(XkTag tag) override { return GetUInt32HeaderAttribute(tag); }
    XkInteger GetIntHeaderAttribute(XkTag tag) override;
    XkEnumeration GetEnumHeaderAttribute(XkTag tag) override;
    // The list's names are not needed: the number is stored.
    qint32 GetListHeaderAttribute(XkTag tag, XkTag) override { return GetInt32HeaderAttribute(tag); }
    double GetDoubleHeaderAttribute(XkTag tag) override;
    XkReal GetRealHeaderAttribute(XkTag tag) override { return XkReal(GetDoubleHeaderAttribute(tag)); }
    QDateTime GetDateTimeHeaderAttribute(XkTag tag) override;
    XkArgb GetColourHeaderAttribute(XkTag tag) override;
    QByteArray GetBinaryHeaderAttribute(XkTag tag) override;
    QString GetTextHeaderAttribute(XkTag tag) override;
    QString GetBinaryTextHeaderAttribute(XkTag tag) override { return GetTextHeaderAttribute(tag); }
    using XkInputStorage::GetInt16HeaderAttribute;
    using XkInputStorage::GetInt32HeaderAttribute;
    using XkInputStorage::GetInt8HeaderAttribute;
    using XkInputStorage::GetListHeaderAttribute;
    using XkInputStorage::GetUInt16HeaderAttribute;
    using XkInputStorage::GetUInt32HeaderAttribute;
    using XkInputStorage::GetUInt8HeaderAttribute;

    // Header values remain while the current element's read position is
    // short of its data's end.
    bool MoreHeaderData() const override;
    void SkipHeaderData() const override;

private:
    void Start();
    // Pushes the element of the reader's begin-element or compact token,
    // its header still unread, as the element not yet reported.
    void OpenElement();
    // Attaches a header value under the tag as a read node.
    AttributeNode& Record(XkTag tag);

    XkStorageReader& m_Reader;
    qint32 m_Pending = XkStorageReader::BeginDocument;
    ElementNode* m_Opened = nullptr;
};
