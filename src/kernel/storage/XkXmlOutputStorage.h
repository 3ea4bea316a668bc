// The XML form of a part: elements and attributes named from the tag
// registry, every value kind in its fixed text form.
#pragma once

#include "kernel/storage/XkOutputStorage.h"

#include <QHash>

class QXmlStreamWriter;

// The stream writer's device and formatting are set by the part's writer
// (ConfigureWriter applies the user's line-break and indentation settings).
class XkXmlOutputStorage final : public XkOutputStorage
{
public:
    XkXmlOutputStorage(XkSerializeContext* context, const XkTags& tags, StorePart& partStore, QXmlStreamWriter& writer)
        : XkOutputStorage(context, tags, partStore)
        , m_Writer(writer)
    { }

    // Line breaks as the setting "XMLLineBreaks" (on), indentation by the
    // setting "XMLIndentation" (3 spaces).
    static void ConfigureWriter(QXmlStreamWriter& writer);

    // The text forms, shared with the readers' tests and the schema writers.
    static QString IdText(quint32 id, const QString& prefix);
    static QString LogicalText(qint32 code);
    static QString IntegerText(qint32 raw);
    static QString DoubleText(double value);
    static QString DateTimeText(const QDateTime& value);
    static QString ColourText(XkArgb value);

    QString Repr() const override { return QStringLiteral("xml"); }
    bool IsBin() const override { return false; }
    bool IsXml() const override { return true; }

    void WriteBeginDocument(const QString& documentType, bool standalone, bool omitStandalone) override;
    void WriteEndDocument() override;
    void WriteNamespace(const QString& uri, const QString& prefix) override;
    void WriteDefaultNamespace(const QString& uri) override;

    void WriteBeginElementHeader(XkTag tag) override { WriteBeginElement(tag); }
    void WriteBeginElementHeader(XkTag tag, quint32 id, const QString& idPrefix) override
    {
        WriteBeginElement(tag, id, idPrefix);
    }
    void WriteEndElementHeader() override { }
    void WriteBeginElement(XkTag tag) override;
    void WriteBeginElement(XkTag tag, quint32 id, const QString& idPrefix) override;
    void WriteEndElement() override;
    void WriteBeginCompactElement(XkTag tag) override;
    void WriteEndCompactElement() override { m_Current = XkTags::c_NoTag; }
    void WriteCompactElement(XkTag tag) override;
    void WriteBeginEmptyElement(XkTag tag) override { WriteBeginCompactElement(tag); }
    void WriteBeginEmptyElementHeader(XkTag tag) override { WriteBeginCompactElement(tag); }
    void WriteEndEmptyElement() override { WriteEndCompactElement(); }

    void WriteBoolAttribute(XkTag tag, bool value) override;
    void WriteListAttribute(XkTag tag, XkTag listTag, quint16 value) override;
    void WriteLogAttribute(XkTag tag, XkLogical value) override;
    void WriteInt8Attribute(XkTag tag, qint8 value) override;
    void WriteInt16Attribute(XkTag tag, qint16 value) override;
    void WriteInt32Attribute(XkTag tag, qint32 value) override;
    void WriteInt64Attribute(XkTag tag, qint64 value) override;
    void WriteUInt8Attribute(XkTag tag, quint8 value) override;
    void WriteUInt16Attribute(XkTag tag, quint16 value) override;
    void WriteUInt32Attribute(XkTag tag, quint32 value) override;
    void WriteUInt64Attribute(XkTag tag, quint64 value) override;
    void WriteIdAttribute(XkTag tag, quint32 id, const QString& idPrefix) override;
    void WriteIdsAttribute(XkTag tag, const QVector<quint32>& ids, const QString& idPrefix) override;
    void WriteNmTokenAttribute(XkTag tag, const QString& value) override;
    void WriteNmTokensAttribute(XkTag tag, const QStringList& value) override;
    void WriteIntAttribute(XkTag tag, XkInteger value) override;
    void WriteEnumAttribute(XkTag tag, XkEnumeration value) override;
    void WriteDoubleAttribute(XkTag tag, double value) override;
    void WriteRealAttribute(XkTag tag, XkReal value) override;
    void WriteDateTimeAttribute(XkTag tag, const QDateTime& value) override;
    void WriteColourAttribute(XkTag tag, XkArgb value) override;
    void WriteBinaryAttribute(XkTag tag, const QByteArray& value) override;
    void WriteTextAttribute(XkTag tag, const QString& value) override;

    void WriteBoolData(bool value) override;
    void WriteListData(XkTag listTag, quint16 value) override;
    void WriteLogData(XkLogical value) override;
    void WriteInt8Data(qint8 value) override;
    void WriteInt16Data(qint16 value) override;
    void WriteInt32Data(qint32 value) override;
    void WriteInt64Data(qint64 value) override;
    void WriteUInt8Data(quint8 value) override;
    void WriteUInt16Data(quint16 value) override;
    void WriteUInt32Data(quint32 value) override;
    void WriteUInt64Data(quint64 value) override;
    void WriteIdData(quint32 id, const QString& idPrefix) override;
    void WriteIdsData(const QVector<quint32>& ids, const QString& idPrefix) override;
    void WriteTokenData(const QString& value) override;
    void WriteNmTokenData(const QString& value) override;
    void WriteNmTokensData(const QStringList& value) override;
    void WriteIntData(XkInteger value) override;
    void WriteEnumData(XkEnumeration value) override;
    void WriteDoubleData(double value) override;
    void WriteRealData(XkReal value) override;
    void WriteDateTimeData(const QDateTime& value) override;
    void WriteColourData(XkArgb value) override;
    void WriteBinaryData(const QByteArray& value) override;
    void WriteTextData(const QString& value) override;

    bool InsideHeader() const override { return false; }

    using XkOutputStorage::WriteColourAttribute;
    using XkOutputStorage::WriteTextAttribute;

private:
    // One attribute named in the current element's context.
    void Attribute(XkTag tag, const QString& text);
    // Names converted once per storage: a part names the same few tags over
    // and over.
    const QString& AttributeName(XkTag tag);
    const QString& ElementName(XkTag tag);

    QXmlStreamWriter& m_Writer;
    XkTag m_Current = XkTags::c_NoTag;
    QHash<quint32, QString> m_AttributeNames;
    QHash<XkTag, QString> m_ElementNames;
};
