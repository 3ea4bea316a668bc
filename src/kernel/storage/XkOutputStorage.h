// The one interface through which persistent objects write themselves into a
// document part, and the part stores that receive finished parts.
#pragma once

#include "foundation/XkSimpleType.h"
#include "kernel/storage/XkTags.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

class QIODevice;
class XkSerializeContext;
class XkZip;

// Objects name elements and attributes by tag and hand over typed values; the
// concrete storage (XML or binary token stream) chooses the text or byte
// form. An element is one of these shapes:
//  - plain: WriteBeginElement, attributes, children and at most one data
//    item, WriteEndElement;
//  - with header: WriteBeginElementHeader, header values in the order the
//    reader expects, WriteEndElementHeader, then as plain. Header values are
//    positional in the binary form and always written;
//  - compact: WriteBeginCompactElement, values, WriteEndCompactElement (no
//    children, no data, no end token); WriteCompactElement has no values;
//  - empty: WriteBeginEmptyElement or WriteBeginEmptyElementHeader ...
//    WriteEndElementHeader, attributes, WriteEndEmptyElement.
// Attributes come before the first child and the data; the element id given
// to a begin operation is the attribute "Id" (the first header value in the
// binary form).
class XkOutputStorage
{
public:
    // Receives the finished parts of a save under their names.
    class StorePart
    {
    public:
        // encrypted: the part takes part in the package's password
        // encryption (false for the packaging files).
        virtual void Store(const QString& name, bool encrypted, const QByteArray& bytes);
        virtual void Store(const QString& name, bool encrypted, int uncompressedSize, const QByteArray& compressed,
            int compressionMethod, quint32 crc);
        virtual void Store(const QString& name, bool encrypted, QIODevice& device);
        virtual bool IsZip() const { return false; }
        virtual ~StorePart() = default;
    };

    // Forwards every part to the package's Insert.
    class StorePartInZip final : public StorePart
    {
    public:
        explicit StorePartInZip(XkZip& zip)
            : m_Zip(zip)
        { }
        void Store(const QString& name, bool encrypted, const QByteArray& bytes) override;
        void Store(const QString& name, bool encrypted, int uncompressedSize, const QByteArray& compressed,
            int compressionMethod, quint32 crc) override;
        void Store(const QString& name, bool encrypted, QIODevice& device) override;
        bool IsZip() const override { return true; }

    private:
        XkZip& m_Zip;
    };

    // Writes parts as files under a folder, "a/b/c.xml" into the folders a
    // and a/b. Names are resolved against the folder, never against the
    // process's current directory; absolute names and names that climb out
    // of the folder are refused. Each file is replaced atomically.
    class StorePartInDir final : public StorePart
    {
    public:
        explicit StorePartInDir(const QString& folder)
            : m_Folder(folder)
        { }
        void Store(const QString& name, bool encrypted, const QByteArray& bytes) override;
        // The pre-compressed and device forms write nothing.
        void Store(const QString&, bool, int, const QByteArray&, int, quint32) override { }
        void Store(const QString&, bool, QIODevice&) override { }

    private:
        QString m_Folder;
    };

    // The context may be null until the part's save provides one.
    XkOutputStorage(XkSerializeContext* context, const XkTags& tags, StorePart& partStore)
        : m_Context(context)
        , m_Tags(tags)
        , m_PartStore(partStore)
    { }
    virtual ~XkOutputStorage();
    XkOutputStorage(const XkOutputStorage&) = delete;
    XkOutputStorage& operator=(const XkOutputStorage&) = delete;

    XkSerializeContext* Context() const { return m_Context; }
    const XkTags& Tags() const { return m_Tags; }
    StorePart& PartStore() const { return m_PartStore; }
    bool StoreDefaults() const { return m_StoreDefaults; }
    void SetStoreDefaults(bool on) { m_StoreDefaults = on; }
    const QString& DefaultLanguage() const { return m_DefaultLanguage; }
    void SetDefaultLanguage(const QString& language) { m_DefaultLanguage = language; }
    bool ScenarioPart() const { return m_ScenarioPart; }
    void SetScenarioPart(bool on) { m_ScenarioPart = on; }

    // "xml" or "bin": the extension of part names.
    virtual QString Repr() const = 0;
    virtual bool IsBin() const = 0;
    virtual bool IsXml() const = 0;

    virtual void WriteBeginDocument(const QString& documentType, bool standalone, bool omitStandalone) = 0;
    virtual void WriteEndDocument() = 0;
    virtual void WriteNamespace(const QString& uri, const QString& prefix) = 0;
    virtual void WriteDefaultNamespace(const QString& uri) = 0;

    virtual void WriteBeginElementHeader(XkTag tag) = 0;
    virtual void WriteBeginElementHeader(XkTag tag, quint32 id, const QString& idPrefix) = 0;
    virtual void WriteEndElementHeader() = 0;
    virtual void WriteBeginElement(XkTag tag) = 0;
    virtual void WriteBeginElement(XkTag tag, quint32 id, const QString& idPrefix) = 0;
    virtual void WriteEndElement() = 0;
    virtual void WriteBeginCompactElement(XkTag tag) = 0;
    virtual void WriteEndCompactElement() = 0;
    virtual void WriteCompactElement(XkTag tag) = 0;
    virtual void WriteBeginEmptyElement(XkTag tag) = 0;
    virtual void WriteBeginEmptyElementHeader(XkTag tag) = 0;
    virtual void WriteEndEmptyElement() = 0;

    virtual void WriteBoolAttribute(XkTag tag, bool value) = 0;
    virtual void WriteListAttribute(XkTag tag, XkTag listTag, quint16 value) = 0;
    virtual void WriteLogAttribute(XkTag tag, XkLogical value) = 0;
    virtual void WriteInt8Attribute(XkTag tag, qint8 value) = 0;
    virtual void WriteInt16Attribute(XkTag tag, qint16 value) = 0;
    virtual void WriteInt32Attribute(XkTag tag, qint32 value) = 0;
    virtual void WriteInt64Attribute(XkTag tag, qint64 value) = 0;
    virtual void WriteUInt8Attribute(XkTag tag, quint8 value) = 0;
    virtual void WriteUInt16Attribute(XkTag tag, quint16 value) = 0;
    virtual void WriteUInt32Attribute(XkTag tag, quint32 value) = 0;
    virtual void WriteUInt64Attribute(XkTag tag, quint64 value) = 0;
    virtual void WriteIdAttribute(XkTag tag, quint32 id, const QString& idPrefix) = 0;
    virtual void WriteIdsAttribute(XkTag tag, const QVector<quint32>& ids, const QString& idPrefix) = 0;
    virtual void WriteNmTokenAttribute(XkTag tag, const QString& value) = 0;
    virtual void WriteNmTokensAttribute(XkTag tag, const QStringList& value) = 0;
    virtual void WriteIntAttribute(XkTag tag, XkInteger value) = 0;
    virtual void WriteEnumAttribute(XkTag tag, XkEnumeration value) = 0;
    virtual void WriteDoubleAttribute(XkTag tag, double value) = 0;
    virtual void WriteRealAttribute(XkTag tag, XkReal value) = 0;
    virtual void WriteDateTimeAttribute(XkTag tag, const QDateTime& value) = 0;
    virtual void WriteColourAttribute(XkTag tag, XkArgb value) = 0;
    virtual void WriteBinaryAttribute(XkTag tag, const QByteArray& value) = 0;
    virtual void WriteTextAttribute(XkTag tag, const QString& value) = 0;

    virtual void WriteBoolData(bool value) = 0;
    virtual void WriteListData(XkTag listTag, quint16 value) = 0;
    virtual void WriteLogData(XkLogical value) = 0;
    virtual void WriteInt8Data(qint8 value) = 0;
    virtual void WriteInt16Data(qint16 value) = 0;
    virtual void WriteInt32Data(qint32 value) = 0;
    virtual void WriteInt64Data(qint64 value) = 0;
    virtual void WriteUInt8Data(quint8 value) = 0;
    virtual void WriteUInt16Data(quint16 value) = 0;
    virtual void WriteUInt32Data(quint32 value) = 0;
    virtual void WriteUInt64Data(quint64 value) = 0;
    virtual void WriteIdData(quint32 id, const QString& idPrefix) = 0;
    virtual void WriteIdsData(const QVector<quint32>& ids, const QString& idPrefix) = 0;
    virtual void WriteTokenData(const QString& value) = 0;
    virtual void WriteNmTokenData(const QString& value) = 0;
    virtual void WriteNmTokensData(const QStringList& value) = 0;
    virtual void WriteIntData(XkInteger value) = 0;
    virtual void WriteEnumData(XkEnumeration value) = 0;
    virtual void WriteDoubleData(double value) = 0;
    virtual void WriteRealData(XkReal value) = 0;
    virtual void WriteDateTimeData(const QDateTime& value) = 0;
    virtual void WriteColourData(XkArgb value) = 0;
    virtual void WriteBinaryData(const QByteArray& value) = 0;
    virtual void WriteTextData(const QString& value) = 0;

    // Whether an element header is open: values written now are positional.
    virtual bool InsideHeader() const = 0;

    // Written unless equal to the default outside a header with store
    // defaults off.
    void WriteTextAttribute(XkTag tag, const QString& value, const QString& defaultValue);
    void WriteColourAttribute(XkTag tag, XkArgb value, XkArgb defaultValue);
    void WriteBoolAttribute(XkTag tag, bool value, bool defaultValue);
    void WriteLogAttribute(XkTag tag, XkLogical value, XkLogical defaultValue);
    void WriteListAttribute(XkTag tag, XkTag listTag, quint16 value, quint16 defaultValue);
    void WriteInt32Attribute(XkTag tag, qint32 value, qint32 defaultValue);
    void WriteUInt8Attribute(XkTag tag, quint8 value, quint8 defaultValue);
    // An id of 0 is the default of user references.
    void WriteIdAttribute(XkTag tag, quint32 id, const QString& idPrefix, quint32 defaultValue);
    // Whether an attribute equal to its default is written all the same.
    bool WritesDefaults() const { return InsideHeader() || m_StoreDefaults; }
    // The text's UTF-8 bytes as binary (Base64 in XML), so any character
    // survives.
    void WriteBinaryTextAttribute(XkTag tag, const QString& text);
    void WriteBinaryTextData(const QString& text);

    // The version attributes of a part's root element, written right after
    // it begins: the build number (model part only), the current store
    // version and the oldest version that reads it.
    void WritePartHeader(bool withBuildNumber);

private:
    XkSerializeContext* m_Context;
    const XkTags& m_Tags;
    StorePart& m_PartStore;
    bool m_StoreDefaults = false;
    QString m_DefaultLanguage = QStringLiteral("en-GB");
    bool m_ScenarioPart = false;
};
