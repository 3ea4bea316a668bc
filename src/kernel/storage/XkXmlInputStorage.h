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
