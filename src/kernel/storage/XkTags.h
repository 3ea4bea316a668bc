// The tag registry of a document: every element, attribute and list value of
// every part, with its 16-bit number (tag), its name and the context in which
// the name holds.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <map>
#include <unordered_map>

using XkTag = quint16;

// A colour as its 32-bit ARGB value (alpha in the top byte). The kernel has
// no QColor; callers pass QColor::rgba() and take QColor::fromRgba().
using XkArgb = quint32;

// A static name and a 16-bit number: the context in the name index, the
// super context in the number index. The registry never copies names.
struct TagAndCStr
{
    const char* name = "";
    quint16 number = 0;
};

// Elements are registered at the global context with their super context
// (the pseudo-element whose attributes they inherit); attributes with their
// element as context; the values of a list (an element whose name begins and
// ends with "/") with the list tag as context. All parts share one number
// space. A registry is filled first and then read without locks.
class XkTags
{
public:
    // No tag: the global context, the super of elements that inherit
    // nothing, and the answer of a failed lookup.
    static constexpr XkTag c_NoTag = 0xFFFF;

    // The shared tags that every registry holds.
    static constexpr XkTag c_IdTag = 70;
    static constexpr XkTag c_XlinkHrefTag = 800;
    static constexpr XkTag c_XlinkTypeTag = 801;
    static constexpr XkTag c_XlinkShowTag = 802;
    static constexpr XkTag c_XlinkActuateTag = 803;
    static constexpr XkTag c_XmlnsXlinkTag = 804;
    static constexpr XkTag c_VersionTag = 805;
    static constexpr XkTag c_ReadVersionTag = 806;
    static constexpr XkTag c_AppBuildNumberTag = 807;

    // The writing program's build number: days since 2001-01-01.
    static constexpr quint32 c_BuildNumber = 5763;

    XkTags();

    // Later registrations of the same (name, context) or (tag, context)
    // replace the earlier ones. The name must outlive the registry.
    void Register(XkTag tag, const char* name, XkTag context, XkTag super);

    // The tag of a name within a context, searching the super chain and last
    // the global names; c_NoTag when not found.
    XkTag Tag(const char* name, XkTag context) const;
    // The tag of a global name (an element) alone.
    XkTag Tag(const char* name) const;
    // The name of a tag within a context, searching the super chain; "" when
    // not found.
    const char* Name(XkTag tag, XkTag context) const;
    // The global name of a tag (an element's or a list's name); "" when none.
    const char* GlobalName(XkTag tag) const;

    // For messages: the name as Latin-1, or the tag in decimal digits.
    QString NameInMessage(XkTag tag, XkTag context) const;
    QString NameInMessage(XkTag tag) const;

    // The names registered directly under a context, in ascending tag order
    // (for a list: its value names in the order of their values).
    QStringList Alternatives(XkTag context) const;

private:
    struct NameKeyHash
    {
        std::size_t operator()(const TagAndCStr& key) const noexcept;
    };
    struct NameKeyEqual
    {
        bool operator()(const TagAndCStr& a, const TagAndCStr& b) const noexcept;
    };

    static quint32 NumberKey(XkTag tag, XkTag context) { return quint32(tag) | quint32(context) << 16; }
    const TagAndCStr* FindNumber(XkTag tag, XkTag context) const;
    XkTag FindName(const char* name, XkTag context) const;

    std::unordered_map<TagAndCStr, XkTag, NameKeyHash, NameKeyEqual> m_Names;
    std::map<quint32, TagAndCStr> m_Numbers;
};
