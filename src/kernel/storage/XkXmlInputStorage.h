// The XML form of a part read back: element and attribute names turned into
// the registry's tags, values kept as their text until a getter reads them.
#pragma once

#include "kernel/storage/XkInputStorage.h"

#include <QStringView>

class QXmlStreamReader;

// The stream reader is the caller's, positioned on the part's bytes, with
// namespace processing and the entity-expansion limit at their defaults.
class XkXmlInputStorage final : public XkInputStorage
{
public:
    // Both read the first token at once, so malformed input can fail here.
    XkXmlInputStorage(const XkTags& tags, QXmlStreamReader& reader, XkElementDirectory& directory,
        XkDeserializeContext& context, LoadPart& loadPart, QStringList& warnings, qint32 loadVersion);
    XkXmlInputStorage(XkInputStorage& parent, QXmlStreamReader& reader);

    qint32 ReadToken() override;
    // Header values are ordinary attributes in XML: each header getter is
    // the required getter of its kind.
    bool GetBoolHeaderAttribute(XkTag tag) override { return GetBoolAttribute(tag); }
    XkLogical GetLogHeaderAttribute(XkTag tag) override { return GetLogAttribute(tag); }
    qint8 GetInt8HeaderAttribute(XkTag tag) override { return GetInt8Attribute(tag); }
    qint16 GetInt16HeaderAttribute(XkTag tag) override { return GetInt16Attribute(tag); }
    qint32 GetInt32HeaderAttribute(XkTag tag) override { return GetInt32Attribute(tag); }
    qint64 GetInt64HeaderAttribute(XkTag tag) override { return GetInt64Attribute(tag); }
    quint8 GetUInt8HeaderAttribute(XkTag tag) override { return GetUInt8Attribute(tag); }
    quint16 GetUInt16HeaderAttribute(XkTag tag) override { return GetUInt16Attribute(tag); }
    quint32 GetUInt32HeaderAttribute(XkTag tag) override { return GetUInt32Attribute(tag); }
    quint64 GetUInt64HeaderAttribute(XkTag tag) override { return GetUInt64Attribute(tag); }
    quint32 GetIdHeaderAttribute(XkTag tag) override { return GetIdAttribute(tag); }
    XkInteger GetIntHeaderAttribute(XkTag tag) override { return GetIntAttribute(tag); }
    XkEnumeration GetEnumHeaderAttribute(XkTag tag) override { return GetEnumAttribute(tag); }
    qint32 GetListHeaderAttribute(XkTag tag, XkTag list) override { return GetListAttribute(tag, list); }
    double GetDoubleHeaderAttribute(XkTag tag) override { return GetDoubleAttribute(tag); }
    XkReal GetRealHeaderAttribute(XkTag tag) override { return GetRealAttribute(tag); }
    QDateTime GetDateTimeHeaderAttribute(XkTag tag) override { return GetDateTimeAttribute(tag); }
    XkArgb GetColourHeaderAttribute(XkTag tag) override { return GetColourAttribute(tag); }
    QByteArray GetBinaryHeaderAttribute(XkTag tag) override { return GetBinaryAttribute(tag); }
    QString GetTextHeaderAttribute(XkTag tag) override { return GetTextAttribute(tag); }
    QString GetBinaryTextHeaderAttribute(XkTag tag) override { return GetBinaryTextAttribute(tag); }
    using XkInputStorage::GetInt16HeaderAttribute;
    using XkInputStorage::GetInt32HeaderAttribute;
    using XkInputStorage::GetInt8HeaderAttribute;
    using XkInputStorage::GetListHeaderAttribute;
    using XkInputStorage::GetUInt16HeaderAttribute;
    using XkInputStorage::GetUInt32HeaderAttribute;
    using XkInputStorage::GetUInt8HeaderAttribute;
    bool MoreHeaderData() const override { return false; }
    void SkipHeaderData() const override { }

    // The tag of an element name; c_NoTag when it is not registered.
    XkTag BinElementTag(QStringView name) const;
    // The tag of an attribute name of the current element (its context, the
    // super chain, then the global names); c_NoTag when none.
    XkTag BinAttributeTag(QStringView name) const;
    // Attaches the attribute, or warns and drops it when the name is unknown.
    void SetAttribute(QStringView name, QStringView value);

private:
    [[noreturn]] void ThrowStreamError() const;

    QXmlStreamReader& m_Reader;
};
