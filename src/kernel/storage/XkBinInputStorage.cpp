// The binary part reader: token stream and storage.
#include "kernel/storage/XkBinInputStorage.h"

#include "foundation/XkException.h"
#include "kernel/storage/XkStorage.h"

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>

namespace {

[[noreturn]] void ThrowStreamFault(const char* text)
{
    throw XkUserException(QCoreApplication::translate("XkStorageReader", text));
}

// Token codes of the stream.
constexpr quint16 c_BinBeginElement = 0;
constexpr quint16 c_BinEndElement = 1;
constexpr quint16 c_BinCompactElement = 2;
constexpr quint16 c_BinData = 3;
constexpr quint16 c_BinBeginDocument = 998;
constexpr quint16 c_BinEndDocument = 999;

} // namespace

// --- the token stream ----------------------------------------------------------

XkStorageReader::XkStorageReader(QIODevice& device)
    : m_Device(device)
    , m_Buffer(qobject_cast<QBuffer*>(&device))
{ }

XkStorageReader::~XkStorageReader()
{
    // The device stands where the reader stopped.
    if (m_Bytes)
        m_Device.seek(m_At);
}

void XkStorageReader::TakeBuffer()
{
    const QByteArray& bytes = m_Buffer->data();
    m_Bytes = bytes.constData();
    m_Size = bytes.size();
    m_At = m_Device.pos();
}

quint8 XkStorageReader::ReadByte()
{
    if (m_Bytes) {
        if (m_At >= m_Size)
            ThrowStreamFault("Unexpected end of data");
        return quint8(m_Bytes[m_At++]);
    }
    char byte = 0;
    if (!m_Device.getChar(&byte))
        ThrowStreamFault("Unexpected end of data");
    return quint8(byte);
}

quint16 XkStorageReader::ReadPackedUInt16()
{
    quint32 value = 0;
    for (int i = 0; i < 3; ++i) {
        const quint8 byte = ReadByte();
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            return quint16(value);
    }
    ThrowStreamFault("Invalid packed uint16");
}

quint32 XkStorageReader::ReadPackedUInt32()
{
    quint64 value = 0;
    for (int i = 0; i < 5; ++i) {
        const quint8 byte = ReadByte();
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            return quint32(value);
    }
    ThrowStreamFault("Invalid packed uint32");
}

QByteArray XkStorageReader::ReadData(quint32 length)
{
    if (m_Bytes) {
        // A view of the buffer's bytes: no copy and no allocation.
        if (qint64(length) > m_Size - m_At)
            ThrowStreamFault("Unexpected end of data");
        const char* data = m_Bytes + m_At;
        m_At += length;
        return QByteArray::fromRawData(data, length);
    }
    // A declared length is only a claim: the bytes are taken as they
    // arrive, so a huge length over a short device reserves nothing.
    QByteArray data;
    constexpr qint64 c_Chunk = 1 << 16;
    while (data.size() < qint64(length)) {
        const qint64 want = std::min<qint64>(c_Chunk, qint64(length) - data.size());
        const qsizetype had = data.size();
        data.resize(had + want);
        const qint64 got = m_Device.read(data.data() + had, want);
        if (got <= 0)
            ThrowStreamFault("Unexpected end of data");
        data.resize(had + got);
    }
    return data;
}

void XkStorageReader::DecodeTag()
{
    quint16 tag = 0;
    m_ParsePosition = quint32(XkStorage::UnpackUInt16Chained(
        reinterpret_cast<const quint8*>(m_Data.constData()), m_Data.size(), tag));
    m_ElementTag = tag;
}

XkStorageReader::Kind XkStorageReader::GetToken()
{
    if (m_Buffer && !m_Bytes)
        TakeBuffer();
    m_Code = ReadPackedUInt16();
    if (m_Code == c_BinEndElement) {
        m_Data = QByteArray();
    } else {
        const quint32 length = ReadPackedUInt32();
        m_Data = length == 0 ? QByteArray() : ReadData(length);
    }
    m_ParsePosition = 0;
    switch (m_Code) {
    case c_BinBeginElement:
        if (m_Depth <= 0)
            ThrowStreamFault("Misplaced begin element");
        ++m_Depth;
        DecodeTag();
        return BeginElement;
    case c_BinEndElement:
        if (m_Depth < 2)
            ThrowStreamFault("Misplaced end element");
        --m_Depth;
        return EndElement;
    case c_BinCompactElement:
        // Only inside the document: before it there is no place for an
        // element to stand in.
        if (m_Depth <= 0)
            ThrowStreamFault("Misplaced begin element");
        DecodeTag();
        return CompactElement;
    case c_BinData:
        if (m_Depth <= 1)
            ThrowStreamFault("Misplaced data");
        return Data;
    case c_BinBeginDocument: {
        if (m_Depth != 0)
            ThrowStreamFault("Misplaced begin document");
        ++m_Depth;
        quint32 number = 0;
        m_ParsePosition = quint32(XkStorage::UnpackUInt32Chained(
            reinterpret_cast<const quint8*>(m_Data.constData()), m_Data.size(), number));
        m_DocumentNumber = number;
        return BeginDocument;
    }
    case c_BinEndDocument:
        if (m_Depth != 1)
            ThrowStreamFault("Misplaced end document");
        if (!m_Data.isEmpty())
            ThrowStreamFault("Unexpected data for end document");
        --m_Depth;
        return EndDocument;
    default:
        // Attributes have a slot each: a code outside them is no attribute.
        if (m_Depth <= 1 || !XkInputStorage::IsAttributeTag(m_Code))
            ThrowStreamFault("Misplaced attribute");
        return Attribute;
    }
}

// --- the storage -----------------------------------------------------------------

XkBinInputStorage::XkBinInputStorage(const XkTags& tags, XkStorageReader& reader, XkElementDirectory& directory,
    XkDeserializeContext& context, LoadPart& loadPart, QStringList& warnings, qint32 loadVersion)
    : XkInputStorage(tags, directory, context, loadPart, warnings, loadVersion)
    , m_Reader(reader)
{
    Start();
}

XkBinInputStorage::XkBinInputStorage(XkInputStorage& parent, XkStorageReader& reader)
    : XkInputStorage(parent)
    , m_Reader(reader)
{
    Start();
}

void XkBinInputStorage::Start()
{
    m_Pending = m_Reader.GetToken();
    ReadToken();
}

void XkBinInputStorage::OpenElement()
{
    PushElement(m_Reader.ElementTag(), m_Reader.TokenData(), m_Reader.ParsePosition());
    m_Opened = CurrentElement();
}

qint32 XkBinInputStorage::ReadToken()
{
    for (;;) {
        switch (m_Pending) {
        case XkStorageReader::BeginDocument:
            m_Pending = m_Reader.GetToken();
            SetCurrentToken(BeginDocument);
            return BeginDocument;
        case XkStorageReader::EndDocument:
            SetCurrentToken(EndDocument);
            return EndDocument;
        case XkStorageReader::BeginElement:
        case XkStorageReader::Data:
        case XkStorageReader::EndElement:
        case XkStorageReader::CompactElement:
            // The token after an element's attributes reports the element;
            // it is applied at the next call.
            if (m_Opened) {
                m_Opened = nullptr;
                SetCurrentToken(BeginElement);
                return BeginElement;
            }
            break;
        case XkStorageReader::Attribute:
            PushAttribute(m_Reader.Code(), m_Reader.TokenData(), ReprBinary);
            m_Pending = m_Reader.GetToken();
            continue;
        default:
            ThrowInvalidCase("ReadToken");
        }
        switch (m_Pending) {
        case XkStorageReader::BeginElement:
            OpenElement();
            m_Pending = m_Reader.GetToken();
            break;
        case XkStorageReader::CompactElement:
            OpenElement();
            m_Pending = XkStorageReader::EndElement;
            break;
        case XkStorageReader::Data: {
            ElementNode& element = Current();
            element.data = m_Reader.TokenData();
            element.repr = ReprBinary;
            element.position = 0;
            m_Pending = m_Reader.GetToken();
            SetCurrentToken(Data);
            return Data;
        }
        default:
            PopElement();
            m_Pending = m_Reader.GetToken();
            SetCurrentToken(EndElement);
            return EndElement;
        }
    }
}

bool XkBinInputStorage::MoreHeaderData() const
{
    const ElementNode* element = CurrentElement();
    return element && element->position < quint32(element->data.size());
}

void XkBinInputStorage::SkipHeaderData() const
{
    if (ElementNode* element = CurrentElement())
        element->position = quint32(element->data.size());
}

XkInputStorage::AttributeNode& XkBinInputStorage::Record(XkTag tag)
{
    AttributeNode& node = *AllocAttribute(tag);
    node.repr = ReprValue;
    return node;
}

bool XkBinInputStorage::GetBoolHeaderAttribute(XkTag tag)
{
    const bool value = Current().GetBool();
    Record(tag).value.b = value;
    return value;
}

XkLogical XkBinInputStorage::GetLogHeaderAttribute(XkTag tag)
{
    const XkLogical value = Current().GetLog();
    Record(tag).value.i32 = value;
    return value;
}

qint8 XkBinInputStorage::GetInt8HeaderAttribute(XkTag tag)
{
    const qint8 value = Current().GetInt8();
    Record(tag).value.i8 = value;
    return value;
}

qint16 XkBinInputStorage::GetInt16HeaderAttribute(XkTag tag)
{
    const qint16 value = Current().GetInt16();
    Record(tag).value.i16 = value;
    return value;
}

qint32 XkBinInputStorage::GetInt32HeaderAttribute(XkTag tag)
{
    const qint32 value = Current().GetInt32();
    Record(tag).value.i32 = value;
    return value;
}

qint64 XkBinInputStorage::GetInt64HeaderAttribute(XkTag tag)
{
    const qint64 value = Current().GetInt64();
    Record(tag).value.i64 = value;
    return value;
}

quint8 XkBinInputStorage::GetUInt8HeaderAttribute(XkTag tag)
{
    const quint8 value = Current().GetUInt8();
    Record(tag).value.u8 = value;
    return value;
}

quint16 XkBinInputStorage::GetUInt16HeaderAttribute(XkTag tag)
{
    const quint16 value = Current().GetUInt16();
    Record(tag).value.u16 = value;
    return value;
}

quint32 XkBinInputStorage::GetUInt32HeaderAttribute(XkTag tag)
{
    const quint32 value = Current().GetUInt32();
    Record(tag).value.u32 = value;
    return value;
}

quint64 XkBinInputStorage::GetUInt64HeaderAttribute(XkTag tag)
{
    const quint64 value = Current().GetUInt64();
    Record(tag).value.u64 = value;
    return value;
}

XkInteger XkBinInputStorage::GetIntHeaderAttribute(XkTag tag)
{
    const XkInteger value = Current().GetInt();
    Record(tag).value.i32 = value;
    return value;
}

XkEnumeration XkBinInputStorage::GetEnumHeaderAttribute(XkTag tag)
{
    const XkEnumeration value = Current().GetEnum();
    Record(tag).value.i32 = value;
    return value;
}

double XkBinInputStorage::GetDoubleHeaderAttribute(XkTag tag)
{
    const double value = Current().GetDouble();
    Record(tag).value.d = value;
    return value;
}

QDateTime XkBinInputStorage::GetDateTimeHeaderAttribute(XkTag tag)
{
    const QDateTime value = Current().GetDateTime();
    Record(tag) = value;
    return value;
}

XkArgb XkBinInputStorage::GetColourHeaderAttribute(XkTag tag)
{
    const XkArgb value = Current().GetColour();
    Record(tag).value.u32 = value;
    return value;
}

QByteArray XkBinInputStorage::GetBinaryHeaderAttribute(XkTag tag)
{
    const QByteArray value = Current().GetBinary();
    AttributeNode& node = Record(tag);
    node.bytes = value;
    node.repr = ReprBytes;
    return value;
}

QString XkBinInputStorage::GetTextHeaderAttribute(XkTag tag)
{
    return QString::fromUtf8(GetBinaryHeaderAttribute(tag));
}
