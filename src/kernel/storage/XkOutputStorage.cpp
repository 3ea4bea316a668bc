// The output storage's shared helpers and the part stores.
#include "kernel/storage/XkOutputStorage.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"
#include "kernel/storage/XkZip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

void XkOutputStorage::StorePart::Store(const QString&, bool, const QByteArray&) { }

void XkOutputStorage::StorePart::Store(const QString&, bool, int, const QByteArray&, int, quint32) { }

void XkOutputStorage::StorePart::Store(const QString&, bool, QIODevice&) { }

void XkOutputStorage::StorePartInZip::Store(const QString& name, bool encrypted, const QByteArray& bytes)
{
    m_Zip.Insert(name, encrypted, bytes);
}

void XkOutputStorage::StorePartInZip::Store(const QString& name, bool encrypted, int uncompressedSize,
    const QByteArray& compressed, int compressionMethod, quint32 crc)
{
    m_Zip.Insert(name, encrypted, uncompressedSize, compressed, XkZip::CompressionMethod(compressionMethod), crc);
}

void XkOutputStorage::StorePartInZip::Store(const QString& name, bool encrypted, QIODevice& device)
{
    m_Zip.Insert(name, encrypted, device);
}

void XkOutputStorage::StorePartInDir::Store(const QString& name, bool, const QByteArray& bytes)
{
    const QString displayPath = m_Folder + QDir::separator() + name;
    const auto fail = [&displayPath](const char* message) {
        throw XkUserException(QCoreApplication::translate("XkOutputStorage", message).arg(displayPath));
    };
    // A part name comes from the package's writer, but the folder must hold
    // whatever is written: no absolute names and no ".." steps.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(u'/') || name.startsWith(u'\\')
        || name.split(QRegularExpression(QStringLiteral("[/\\\\]"))).contains(QStringLiteral("..")))
        fail("Unable to create file %1");
    const QDir folder(m_Folder);
    const QString path = folder.absoluteFilePath(name);
    const QString parent = QFileInfo(path).path();
    if (!QDir(parent).exists() && !QDir().mkpath(parent))
        throw XkUserException(
            QCoreApplication::translate("XkOutputStorage", "Unable to create directory %1").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail("Unable to create file %1");
    if (file.write(bytes) != bytes.size())
        fail("Unable to write data to file %1");
    if (!file.commit())
        fail("Unable to write data to file %1");
}

XkOutputStorage::~XkOutputStorage() = default;

void XkOutputStorage::WriteTextAttribute(XkTag tag, const QString& value, const QString& defaultValue)
{
    if (value != defaultValue || InsideHeader() || m_StoreDefaults)
        WriteTextAttribute(tag, value);
}

void XkOutputStorage::WriteColourAttribute(XkTag tag, XkArgb value, XkArgb defaultValue)
{
    if (value != defaultValue || InsideHeader() || m_StoreDefaults)
        WriteColourAttribute(tag, value);
}

void XkOutputStorage::WriteBoolAttribute(XkTag tag, bool value, bool defaultValue)
{
    if (value != defaultValue || WritesDefaults())
        WriteBoolAttribute(tag, value);
}

void XkOutputStorage::WriteLogAttribute(XkTag tag, XkLogical value, XkLogical defaultValue)
{
    if (int(value) != int(defaultValue) || WritesDefaults())
        WriteLogAttribute(tag, value);
}

void XkOutputStorage::WriteListAttribute(XkTag tag, XkTag listTag, quint16 value, quint16 defaultValue)
{
    if (value != defaultValue || WritesDefaults())
        WriteListAttribute(tag, listTag, value);
}

void XkOutputStorage::WriteInt32Attribute(XkTag tag, qint32 value, qint32 defaultValue)
{
    if (value != defaultValue || WritesDefaults())
        WriteInt32Attribute(tag, value);
}

void XkOutputStorage::WriteUInt8Attribute(XkTag tag, quint8 value, quint8 defaultValue)
{
    if (value != defaultValue || WritesDefaults())
        WriteUInt8Attribute(tag, value);
}

void XkOutputStorage::WriteIdAttribute(XkTag tag, quint32 id, const QString& idPrefix, quint32 defaultValue)
{
    if (id != defaultValue || WritesDefaults())
        WriteIdAttribute(tag, id, idPrefix);
}

void XkOutputStorage::WriteBinaryTextAttribute(XkTag tag, const QString& text)
{
    WriteBinaryAttribute(tag, text.toUtf8());
}

void XkOutputStorage::WriteBinaryTextData(const QString& text)
{
    WriteBinaryData(text.toUtf8());
}

void XkOutputStorage::WritePartHeader(bool withBuildNumber)
{
    if (withBuildNumber)
        WriteUInt32Attribute(XkTags::c_AppBuildNumberTag, XkTags::c_BuildNumber);
    const qint32 version = XkSerializable::c_StoreVersion;
    WriteUInt16Attribute(XkTags::c_VersionTag, quint16(version));
    const qint32 readVersion = version >= 0 && version < 100 ? XkSerializable::c_ReadVersions[version] : version;
    WriteUInt16Attribute(XkTags::c_ReadVersionTag, quint16(readVersion));
}
