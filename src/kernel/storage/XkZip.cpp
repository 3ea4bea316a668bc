// The zip package: reading from local headers, writing in name order, the
// lock field and AES blocks.
#include "kernel/storage/XkZip.h"

#include "foundation/XkAppSettings.h"
#include "foundation/XkException.h"
#include "foundation/XkFile.h"
#include "kernel/storage/XkCompress.h"

#include <QCoreApplication>
#include <QFile>
#include <QIODevice>
#include <QTimeZone>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr quint32 c_LocalHeaderSignature = 0x04034B50;
constexpr quint32 c_CentralHeaderSignature = 0x02014B50;
constexpr quint32 c_EndOfCentralDirectorySignature = 0x06054B50;
constexpr quint32 c_Zip64EndSignature = 0x06064B50;
constexpr quint32 c_Zip64LocatorSignature = 0x07064B50;
constexpr quint32 c_DigitalSignatureSignature = 0x05054B50;
constexpr quint32 c_ArchiveExtraDataSignature = 0x08064B50;
constexpr quint32 c_DataDescriptorSignature = 0x08074B50;

constexpr quint16 c_AesBlockId = 0x9901;
// The lock block stands in files as the bytes FE 00: read little-endian,
// its id is 0x00FE.
constexpr quint16 c_LockBlockId = 0x00FE;
constexpr quint32 c_LockMarker = 0xFFFFFFEF;
// The lock block: id, size, marker, then the name bytes.
constexpr int c_LockNameBytes = 40;
constexpr int c_LockBlockSize = 4 + 4 + c_LockNameBytes;
constexpr int c_AesBlockSize = 4 + 7;
constexpr quint16 c_FlagEncrypted = 0x0001;
constexpr quint16 c_FlagDataDescriptor = 0x0008;
constexpr quint16 c_FlagUtf8 = 0x0800;

constexpr qint64 c_Max32 = 0xFFFFFFFFll;
constexpr qint64 c_Max16 = 0xFFFF;

[[noreturn]] void ZipFail(const char* message)
{
    throw XkUserException(QCoreApplication::translate("XkZip", message));
}

quint16 ZipGet16(const quint8* bytes)
{
    return quint16(bytes[0] | bytes[1] << 8);
}

quint32 ZipGet32(const quint8* bytes)
{
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
}

// Little-endian fields of a record being written.
class ZipRecord
{
public:
    void Put16(quint32 value)
    {
        m_Bytes.append(char(value & 0xFF));
        m_Bytes.append(char((value >> 8) & 0xFF));
    }
    void Put32(quint32 value)
    {
        Put16(value & 0xFFFF);
        Put16(value >> 16);
    }
    void Put(const QByteArray& bytes) { m_Bytes.append(bytes); }
    void Put(const void* bytes, int count) { m_Bytes.append(static_cast<const char*>(bytes), count); }
    const QByteArray& Bytes() const { return m_Bytes; }

private:
    QByteArray m_Bytes;
};

// What the device holds after its position, or -1 when it cannot tell.
qint64 ZipRemaining(const QIODevice& device)
{
    if (device.isSequential())
        return device.bytesAvailable();
    return std::max<qint64>(0, device.size() - device.pos());
}

void ZipSkip(QIODevice& device, qint64 count)
{
    if (count < 0 || count > ZipRemaining(device))
        ZipFail("Unexpected end of input");
    if (device.skip(count) != count)
        ZipFail("Unexpected end of input");
}

// The AE-2 block: vendor version 2, vendor "AE", strength, actual method.
void ZipPutAesBlock(ZipRecord& record, const XkZip::LocalFile::EncryptionInfo& info)
{
    record.Put16(c_AesBlockId);
    record.Put16(7);
    record.Put16(2);
    record.Put16(0x4541);
    record.Put(QByteArray(1, char(info.strength)));
    record.Put16(quint32(info.actualMethod));
}

quint16 ZipDosTime(const QDateTime& time)
{
    const QTime t = time.toTimeZone(QTimeZone::utc()).time();
    return quint16(t.hour() * 2048 + t.minute() * 32 + t.second() / 2);
}

quint16 ZipDosDate(const QDateTime& time)
{
    const QDate d = time.toTimeZone(QTimeZone::utc()).date();
    return quint16((d.year() - 1980) * 512 + d.month() * 32 + d.day());
}

QDateTime ZipNow()
{
    return QDateTime::currentDateTimeUtc();
}

} // namespace

// --- device routines ---------------------------------------------------------

void XkZip::Load(QIODevice& device, void* buffer, qint64 count)
{
    if (count < 0 || count > ZipRemaining(device) || device.read(static_cast<char*>(buffer), count) != count)
        ZipFail("Unexpected end of input");
}

QByteArray XkZip::LoadData(QIODevice& device, qint64 count)
{
    // The count comes from the file: it never sizes an allocation beyond
    // what the device holds.
    if (count < 0 || count > ZipRemaining(device))
        ZipFail("Unexpected end of input");
    QByteArray data(qsizetype(count), Qt::Uninitialized);
    if (count > 0 && device.read(data.data(), count) != count)
        ZipFail("Unexpected end of input");
    return data;
}

void XkZip::Store(QIODevice& device, const void* buffer, qint64 count)
{
    if (count > 0 && device.write(static_cast<const char*>(buffer), count) != count)
        throw XkUserException(QCoreApplication::translate("XkZip", "Write error: %1").arg(device.errorString()));
}

quint32 XkZip::ComputeCRC(const QByteArray& bytes)
{
    return crc32(0, bytes.constData(), bytes.size());
}

// --- entries -----------------------------------------------------------------

void XkZip::LocalFile::EncryptionInfo::SetExtraField(quint16 id, const quint8* data, int size)
{
    if (id != c_AesBlockId)
        ZipFail("Wrong extra field header ID");
    if (size != 7)
        ZipFail("Wrong extra field length");
    if (ZipGet16(data + 2) != 0x4541)
        ZipFail("Unknown extra field vendor ID");
    const int readStrength = data[4];
    if (readStrength < 1 || readStrength > 3)
        ZipFail("Illegal extra field strength");
    const int method = ZipGet16(data + 5);
    if (method != Stored && method != Deflated && method != Deflated64)
        ZipFail("Illegal extra field compression method");
    encryptionMethod = 1;
    strength = readStrength;
    actualMethod = method;
}

XkZip::LocalFile::LocalFile(XkZip& zip, qint64 headerOffset)
    : m_Zip(zip)
    , m_Time(ZipNow())
    , m_HeaderOffset(headerOffset)
{ }

XkZip::LocalFile::LocalFile(XkZip& zip, const QString& name, bool encrypt, const QByteArray& contents)
    : m_Zip(zip)
    , m_Name(name)
    , m_UncompressedSize(contents.size())
    , m_Time(ZipNow())
    , m_Encrypt(encrypt)
{
    int method = Deflated;
    m_Data = XkCompress::Compress(contents, method, m_Crc);
    m_Method = CompressionMethod(method);
}

XkZip::LocalFile::LocalFile(XkZip& zip, const QString& name, bool encrypt, QIODevice& device)
    : m_Zip(zip)
    , m_Name(name)
    , m_Time(ZipNow())
    , m_Encrypt(encrypt)
{
    int method = Deflated;
    m_Data = XkCompress::Compress(device, method, m_Crc, m_UncompressedSize);
    m_Method = CompressionMethod(method);
}

XkZip::LocalFile::LocalFile(XkZip& zip, const QString& name, bool encrypt, qint64 uncompressedSize,
    const QByteArray& compressed, CompressionMethod method, quint32 crc)
    : m_Zip(zip)
    , m_Name(name)
    , m_UncompressedSize(uncompressedSize)
    , m_Data(compressed)
    , m_Method(method)
    , m_Crc(crc)
    , m_Time(ZipNow())
    , m_Encrypt(encrypt)
{ }

void XkZip::LocalFile::Load(QIODevice& device)
{
    quint8 header[26];
    XkZip::Load(device, header, sizeof header);
    m_Flags = ZipGet16(header + 2);
    const int method = ZipGet16(header + 4);
    m_Crc = ZipGet32(header + 10);
    qint64 compressedSize = ZipGet32(header + 14);
    m_UncompressedSize = ZipGet32(header + 18);
    const int nameLength = ZipGet16(header + 22);
    const int extraLength = ZipGet16(header + 24);

    const QByteArray name = LoadData(device, nameLength);
    m_Name = (m_Flags & c_FlagUtf8) ? QString::fromUtf8(name) : QString::fromLatin1(name);

    const qint64 extraStart = device.pos();
    const QByteArray extra = LoadData(device, extraLength);
    const auto* blocks = reinterpret_cast<const quint8*>(extra.constData());
    for (int offset = 0; offset + 4 <= extraLength;) {
        const quint16 id = ZipGet16(blocks + offset);
        const int size = ZipGet16(blocks + offset + 2);
        if (offset + 4 + size > extraLength)
            break;
        const quint8* data = blocks + offset + 4;
        if (id == c_AesBlockId) {
            m_Info.SetExtraField(id, data, size);
        } else if (id == c_LockBlockId && size >= 4 && ZipGet32(data) == c_LockMarker) {
            if (m_Zip.m_Token.kind < UnsupportedEncryption || m_Name == QLatin1String("Keys"))
                m_Zip.SetLockerNamePosAndSize(quint64(extraStart + offset + 8), c_LockNameBytes);
        }
        offset += 4 + size;
    }

    const bool streamed = (m_Flags & c_FlagDataDescriptor) && compressedSize == 0;
    if (method == AesEncrypted) {
        if (m_Info.encryptionMethod != 1)
            ZipFail("Compression method not supported");
        m_Encrypt = true;
        const qint64 dataSize = compressedSize - m_Info.SaltLength() - 12;
        if (dataSize < 0)
            ZipFail("Unexpected end of input");
        XkZip::Load(device, m_Info.salt, m_Info.SaltLength());
        XkZip::Load(device, m_Info.verifier, 2);
        m_Data = LoadData(device, dataSize);
        XkZip::Load(device, m_Info.authenticationCode, 10);
    } else {
        if (method != Stored && method != Deflated && method != Deflated64)
            ZipFail("Compression method not supported");
        m_Encrypt = false;
        // A streamed entry (data descriptor, sizes left zero in its header):
        // the Deflate stream itself tells where its data ends.
        if (streamed && method == Deflated) {
            const qint64 start = device.pos();
            const QByteArray rest = LoadData(device, ZipRemaining(device));
            compressedSize = XkDecompress8(rest, 0).Scan();
            if (!device.seek(start))
                ZipFail("Unexpected end of input");
        } else if (streamed) {
            // Stored or Deflate64 data of unknown length cannot be found.
            ZipFail("Compression method not supported");
        }
        m_Data = LoadData(device, compressedSize);
    }
    m_Method = CompressionMethod(method);
    if (m_Flags & c_FlagDataDescriptor)
        LoadDataDescriptor(device, streamed);
}

void XkZip::LocalFile::LoadDataDescriptor(QIODevice& device, bool takeValues)
{
    // CRC, compressed size, uncompressed size; other tools put the optional
    // signature in front.
    quint8 descriptor[16];
    const auto load = [&device](quint8* into, qint64 count) {
        if (count > ZipRemaining(device) || device.read(reinterpret_cast<char*>(into), count) != count)
            ZipFail("Incomplete data descriptor");
    };
    load(descriptor, 12);
    const quint8* values = descriptor;
    if (ZipGet32(descriptor) == c_DataDescriptorSignature) {
        load(descriptor + 12, 4);
        values = descriptor + 4;
    }
    if (takeValues) {
        m_Crc = ZipGet32(values);
        m_UncompressedSize = ZipGet32(values + 8);
    }
}

bool XkZip::LocalFile::CarriesLockField() const
{
    return (m_Name == QLatin1String("[Content_Types].xml") && m_Zip.m_Token.kind < UnsupportedEncryption)
        || m_Name == QLatin1String("Keys");
}

qint64 XkZip::LocalFile::StoredSize() const
{
    return m_Data.size() + (m_Method == AesEncrypted ? m_Info.SaltLength() + 12 : 0);
}

qint64 XkZip::LocalFile::LocalRecordSize() const
{
    return 30 + NameSize() + (CarriesLockField() ? c_LockBlockSize : 0)
        + (m_Method == AesEncrypted ? c_AesBlockSize : 0) + StoredSize();
}

void XkZip::LocalFile::Store(QIODevice& device)
{
    if (m_Encrypt && m_Method != AesEncrypted) {
        switch (m_Zip.m_Token.kind) {
        case NoEncryption:
        case RecipientEncryption:
        case RecipientEncryptionSigned:
            break;
        case PasswordEncryption:
            // An empty password would make an entry that no one can read
            // back (reading refuses an empty password).
            if (m_Zip.m_Token.password.isEmpty())
                ZipFail("Attempting to encrypt file without supplying password");
            EncryptAES(m_Zip.m_Token.password);
            break;
        default:
            throw XkSystemException(QStringLiteral("Unsupported encryption method"));
        }
    }
    const bool aes = m_Method == AesEncrypted;
    const bool lockField = CarriesLockField();
    const QByteArray name = m_Name.toUtf8();
    m_HeaderOffset = device.pos();

    ZipRecord record;
    record.Put32(c_LocalHeaderSignature);
    record.Put16(aes ? 51 : 20);
    record.Put16(c_FlagUtf8 | (aes ? c_FlagEncrypted : 0));
    record.Put16(quint32(m_Method));
    record.Put16(ZipDosTime(m_Time));
    record.Put16(ZipDosDate(m_Time));
    record.Put32(aes ? 0 : m_Crc);
    record.Put32(quint32(StoredSize()));
    record.Put32(quint32(m_UncompressedSize));
    record.Put16(quint32(name.size()));
    record.Put16((lockField ? c_LockBlockSize : 0) + (aes ? c_AesBlockSize : 0));
    record.Put(name);
    if (lockField) {
        record.Put16(c_LockBlockId);
        record.Put16(4 + c_LockNameBytes);
        record.Put32(c_LockMarker);
        // At most 39 bytes of the name, cut anywhere: the field always ends
        // in a zero byte.
        char field[c_LockNameBytes] = {};
        const QByteArray holder = m_Zip.m_LockedBy.toUtf8();
        std::memcpy(field, holder.constData(), size_t(std::min<qsizetype>(holder.size(), c_LockNameBytes - 1)));
        record.Put(field, c_LockNameBytes);
    }
    if (aes) {
        ZipPutAesBlock(record, m_Info);
        record.Put(m_Info.salt, m_Info.SaltLength());
        record.Put(m_Info.verifier, 2);
    }
    XkZip::Store(device, record.Bytes().constData(), record.Bytes().size());
    if (lockField)
        m_Zip.SetLockerNamePosAndSize(quint64(m_HeaderOffset + 30 + name.size() + c_LockBlockSize - c_LockNameBytes),
            c_LockNameBytes);
    XkZip::Store(device, m_Data.constData(), m_Data.size());
    if (aes)
        XkZip::Store(device, m_Info.authenticationCode, 10);
}

void XkZip::LocalFile::StoreHeader(QIODevice& device) const
{
    const bool aes = m_Method == AesEncrypted;
    const QByteArray name = m_Name.toUtf8();
    ZipRecord record;
    record.Put32(c_CentralHeaderSignature);
    record.Put16(51);
    record.Put16(aes ? 51 : 20);
    record.Put16(c_FlagUtf8 | (aes ? c_FlagEncrypted : 0));
    record.Put16(quint32(m_Method));
    record.Put16(ZipDosTime(m_Time));
    record.Put16(ZipDosDate(m_Time));
    record.Put32(aes ? 0 : m_Crc);
    record.Put32(quint32(StoredSize()));
    record.Put32(quint32(m_UncompressedSize));
    record.Put16(quint32(name.size()));
    record.Put16(aes ? c_AesBlockSize : 0);
    record.Put16(0); // comment
    record.Put16(0); // disk
    record.Put16(0); // internal attributes
    record.Put32(0); // external attributes
    record.Put32(quint32(m_HeaderOffset));
    record.Put(name);
    if (aes) {
        ZipPutAesBlock(record, m_Info);
    }
    XkZip::Store(device, record.Bytes().constData(), record.Bytes().size());
}

quint32 XkZip::LocalFile::ComputeCRC() const
{
    return XkZip::ComputeCRC(m_Data);
}

void XkZip::LocalFile::CheckCrc(quint32 computed) const
{
    if (computed != m_Crc) {
        throw XkUserException(
            QCoreApplication::translate("XkZip", "CRC check failed: %1 stored CRC %2 did not match computed CRC %3")
                .arg(m_Name)
                .arg(m_Crc)
                .arg(computed));
    }
}

QByteArray XkZip::LocalFile::Uncompressed(bool checkCrc) const
{
    QByteArray result;
    quint32 crc = 0;
    switch (m_Method) {
    case Deflated64:
        result = UncompressedDeflated64(m_Data, m_UncompressedSize, crc);
        break;
    case Deflated:
        result = UncompressedDeflated(m_Data, m_UncompressedSize, crc);
        break;
    case Stored:
        result = m_Data;
        crc = ComputeCRC();
        break;
    default:
        ZipFail("Compression method not supported");
    }
    if (checkCrc)
        CheckCrc(crc);
    return result;
}

void XkZip::LocalFile::DecryptIfNeeded(const QString& password)
{
    if (m_Info.encryptionMethod == 0)
        return;
    if (password.isEmpty())
        ZipFail("Attempting to decompress encrypted file without supplying password");
    if (m_Info.encryptionMethod != 1)
        ZipFail("Unknown or unsupported decryption type");
    DecryptAES(password);
}

QByteArray XkZip::LocalFile::Uncompressed(const QString& password)
{
    DecryptIfNeeded(password);
    return Uncompressed(m_CheckCrc);
}

void XkZip::LocalFile::Decompress(QIODevice& device, bool checkCrc) const
{
    quint32 crc = 0;
    switch (m_Method) {
    case Deflated64:
        DecompressDeflated64(device, m_Data, m_UncompressedSize, crc);
        break;
    case Deflated:
        DecompressDeflated(device, m_Data, m_UncompressedSize, crc);
        break;
    case Stored: {
        const qint64 written = device.write(m_Data);
        device.close();
        if (written != m_Data.size())
            ZipFail("Error decompressing data to device.");
        crc = ComputeCRC();
        break;
    }
    default:
        device.close();
        ZipFail("Compression method not supported");
    }
    if (checkCrc)
        CheckCrc(crc);
}

void XkZip::LocalFile::Decompress(QIODevice& device, const QString& password)
{
    DecryptIfNeeded(password);
    Decompress(device, m_CheckCrc);
}

// --- the package ---------------------------------------------------------------

XkZip::XkZip() = default;

XkZip::XkZip(const EncryptionToken& token)
    : m_Token(token)
{ }

XkZip::XkZip(QIODevice& device)
{
    if (const auto* file = qobject_cast<const QFile*>(&device))
        m_FileName = file->fileName();
    Load(device);
}

XkZip::~XkZip() = default;

void XkZip::Load(QIODevice& device)
{
    device.setTextModeEnabled(false);
    m_Loaded = false;
    while (!device.atEnd()) {
        const qint64 position = device.pos();
        quint8 signatureBytes[4];
        Load(device, signatureBytes, 4);
        switch (ZipGet32(signatureBytes)) {
        case c_LocalHeaderSignature: {
            auto entry = std::make_unique<LocalFile>(*this, position);
            entry->Load(device);
            if (entry->GetEncryptionMethod() == 1)
                m_Token.kind = PasswordEncryption;
            const QString name = entry->Name();
            m_Entries.insert_or_assign(name, std::move(entry));
            break;
        }
        case c_CentralHeaderSignature: {
            quint8 fixed[42];
            Load(device, fixed, sizeof fixed);
            ZipSkip(device, qint64(ZipGet16(fixed + 24)) + ZipGet16(fixed + 26) + ZipGet16(fixed + 28));
            break;
        }
        case c_EndOfCentralDirectorySignature: {
            quint8 fixed[18];
            Load(device, fixed, sizeof fixed);
            ZipSkip(device, ZipGet16(fixed + 16));
            break;
        }
        case c_Zip64EndSignature: {
            quint8 size[8];
            Load(device, size, sizeof size);
            const quint64 count = quint64(ZipGet32(size)) | quint64(ZipGet32(size + 4)) << 32;
            if (count > quint64(ZipRemaining(device)))
                ZipFail("Unexpected end of input");
            ZipSkip(device, qint64(count));
            break;
        }
        case c_Zip64LocatorSignature:
            ZipSkip(device, 16);
            break;
        case c_DigitalSignatureSignature: {
            quint8 size[2];
            Load(device, size, sizeof size);
            ZipSkip(device, ZipGet16(size));
            break;
        }
        case c_ArchiveExtraDataSignature: {
            quint8 size[4];
            Load(device, size, sizeof size);
            ZipSkip(device, ZipGet32(size));
            break;
        }
        default:
            ZipFail("Invalid signature");
        }
    }
    m_Loaded = true;
    const bool payload = m_Entries.count(QStringLiteral("Xkab")) || m_Entries.count(QStringLiteral("Xkax"));
    if (payload && m_Entries.count(QStringLiteral("Keys")))
        m_Token.kind = RecipientEncryption;
    else if (payload && m_Entries.size() == 1)
        m_Token.kind = SignedPackage;
}

void XkZip::CheckLimits(const QIODevice& device) const
{
    const auto refuse = [](const char* message) {
        throw XkUserException(QCoreApplication::translate("XkZip", message));
    };
    if (m_Entries.size() > size_t(c_Max16))
        refuse("The package cannot be saved: it would hold more than 65,535 entries.");
    qint64 position = device.pos();
    qint64 centralSize = 0;
    for (const auto& [name, entry] : m_Entries) {
        if (entry->NameSize() > c_Max16)
            refuse("The package cannot be saved: a part name is longer than 65,535 bytes.");
        if (entry->StoredSize() > c_Max32 || entry->UncompressedSize() > c_Max32 || position > c_Max32)
            refuse("The package cannot be saved: it would be larger than 4 GiB.");
        position += entry->LocalRecordSize();
        centralSize += 46 + entry->NameSize() + (entry->Method() == AesEncrypted ? c_AesBlockSize : 0);
    }
    if (position > c_Max32 || centralSize > c_Max32)
        refuse("The package cannot be saved: it would be larger than 4 GiB.");
}

void XkZip::Store(QIODevice& device)
{
    switch (m_Token.kind) {
    case RecipientEncryption:
    case RecipientEncryptionSigned:
        StoreForRecipients(device);
        break;
    case SignedPackage:
        StoreSigned(device);
        break;
    default:
        StoreZip(device);
        break;
    }
}

void XkZip::StoreZip(QIODevice& device)
{
    CheckLimits(device);
    for (const auto& [name, entry] : m_Entries)
        entry->Store(device);
    const qint64 centralStart = device.pos();
    for (const auto& [name, entry] : m_Entries)
        entry->StoreHeader(device);
    const qint64 centralSize = device.pos() - centralStart;
    ZipRecord record;
    record.Put32(c_EndOfCentralDirectorySignature);
    record.Put16(0);
    record.Put16(0);
    record.Put16(quint32(m_Entries.size()));
    record.Put16(quint32(m_Entries.size()));
    record.Put32(quint32(centralSize));
    record.Put32(quint32(centralStart));
    record.Put16(0);
    Store(device, record.Bytes().constData(), record.Bytes().size());
}

QByteArray XkZip::operator[](const QString& name) const
{
    LocalFile* entry = Find(name);
    return entry ? entry->Uncompressed(m_Token.password) : QByteArray();
}

XkZip::LocalFile* XkZip::Find(const QString& name) const
{
    const auto found = m_Entries.find(name);
    return found == m_Entries.end() ? nullptr : found->second.get();
}

QByteArray XkZip::Take(const QString& name)
{
    const auto found = m_Entries.find(name);
    if (found == m_Entries.end())
        return QByteArray();
    QByteArray contents = found->second->Uncompressed(m_Token.password);
    m_Entries.erase(found);
    return contents;
}

void XkZip::Remove(const QString& name)
{
    m_Entries.erase(name);
}

void XkZip::Insert(const QString& name, bool encrypt, const QByteArray& contents)
{
    m_Entries.insert_or_assign(name, std::make_unique<LocalFile>(*this, name, encrypt, contents));
}

void XkZip::Insert(const QString& name, bool encrypt, QIODevice& device)
{
    m_Entries.insert_or_assign(name, std::make_unique<LocalFile>(*this, name, encrypt, device));
}

void XkZip::Insert(const QString& name, bool encrypt, qint64 uncompressedSize, const QByteArray& compressed,
    CompressionMethod method, quint32 crc)
{
    m_Entries.insert_or_assign(
        name, std::make_unique<LocalFile>(*this, name, encrypt, uncompressedSize, compressed, method, crc));
}

bool XkZip::IsEncrypted() const
{
    return std::any_of(
        m_Entries.begin(), m_Entries.end(), [](const auto& entry) { return entry.second->IsEncrypted(); });
}

void XkZip::SetLockedBy(XkFile& file, const QString& name)
{
    m_LockedBy = name;
    file.SetLockedBy(m_LockFieldPosition, unsigned(m_LockFieldSize), name);
}

QString XkZip::LockedBy(XkFile& file) const
{
    return file.LockedBy(m_LockFieldPosition, unsigned(m_LockFieldSize));
}

void XkZip::SetLockerNamePosAndSize(quint64 position, quint64 size)
{
    m_LockFieldPosition = qint64(position);
    m_LockFieldSize = qint64(size);
}
