// The tag registry: the name and number indexes and their super-chain
// lookups.
#include "kernel/storage/XkTags.h"

#include <cstring>

std::size_t XkTags::NameKeyHash::operator()(const TagAndCStr& key) const noexcept
{
    quint32 h = key.number;
    for (const char* c = key.name; *c; ++c) {
        h = (h << 4) + quint32(qint32(static_cast<signed char>(*c)));
        h ^= (h & 0xF0000000u) >> 23;
        h &= 0x0FFFFFFFu;
    }
    return h;
}

bool XkTags::NameKeyEqual::operator()(const TagAndCStr& a, const TagAndCStr& b) const noexcept
{
    return a.number == b.number && std::strcmp(a.name, b.name) == 0;
}

XkTags::XkTags()
{
    m_Names.reserve(500);
    Register(c_IdTag, "Id", c_NoTag, c_NoTag);
    Register(c_VersionTag, "Version", c_NoTag, c_NoTag);
    Register(c_ReadVersionTag, "ReadVersion", c_NoTag, c_NoTag);
    Register(c_AppBuildNumberTag, "AppBuildNumber", c_NoTag, c_NoTag);
    Register(c_XlinkHrefTag, "xlink:href", c_NoTag, c_NoTag);
    Register(c_XlinkTypeTag, "xlink:type", c_NoTag, c_NoTag);
    Register(c_XlinkShowTag, "xlink:show", c_NoTag, c_NoTag);
    Register(c_XlinkActuateTag, "xlink:actuate", c_NoTag, c_NoTag);
    Register(c_XmlnsXlinkTag, "xmlns:xlink", c_NoTag, c_NoTag);
}

void XkTags::Register(XkTag tag, const char* name, XkTag context, XkTag super)
{
    m_Names.insert_or_assign(TagAndCStr { name, context }, tag);
    m_Numbers.insert_or_assign(NumberKey(tag, context), TagAndCStr { name, super });
}

const TagAndCStr* XkTags::FindNumber(XkTag tag, XkTag context) const
{
    const auto found = m_Numbers.find(NumberKey(tag, context));
    return found == m_Numbers.end() ? nullptr : &found->second;
}

XkTag XkTags::FindName(const char* name, XkTag context) const
{
    const auto found = m_Names.find(TagAndCStr { name, context });
    return found == m_Names.end() ? c_NoTag : found->second;
}

XkTag XkTags::Tag(const char* name, XkTag context) const
{
    if (const XkTag tag = FindName(name, context); tag != c_NoTag)
        return tag;
    // Up the super chain; the chain ends at the global context, whose own
    // entry (key 0xFFFFFFFF) is never registered, so the walk stops there.
    // A bound on the walk keeps a looping chain (a registration fault) from
    // hanging a lookup.
    XkTag current = context;
    for (int step = 0; current != c_NoTag && step < 0x10000; ++step) {
        const TagAndCStr* element = FindNumber(current, c_NoTag);
        if (!element)
            return c_NoTag;
        if (const XkTag tag = FindName(name, element->number); tag != c_NoTag)
            return tag;
        current = element->number;
    }
    return c_NoTag;
}

XkTag XkTags::Tag(const char* name) const
{
    return FindName(name, c_NoTag);
}

const char* XkTags::Name(XkTag tag, XkTag context) const
{
    if (const TagAndCStr* entry = FindNumber(tag, context))
        return entry->name;
    XkTag current = context;
    for (int step = 0; current != c_NoTag && step < 0x10000; ++step) {
        const TagAndCStr* element = FindNumber(current, c_NoTag);
        if (!element)
            return "";
        if (const TagAndCStr* entry = FindNumber(tag, element->number))
            return entry->name;
        current = element->number;
    }
    return "";
}

const char* XkTags::GlobalName(XkTag tag) const
{
    const TagAndCStr* entry = FindNumber(tag, c_NoTag);
    return entry ? entry->name : "";
}

QString XkTags::NameInMessage(XkTag tag, XkTag context) const
{
    const char* name = Name(tag, context);
    return *name ? QString::fromLatin1(name) : QString::number(tag);
}

QString XkTags::NameInMessage(XkTag tag) const
{
    const char* name = GlobalName(tag);
    return *name ? QString::fromLatin1(name) : QString::number(tag);
}

QStringList XkTags::Alternatives(XkTag context) const
{
    QStringList names;
    const quint32 first = NumberKey(0, context);
    for (auto it = m_Numbers.lower_bound(first); it != m_Numbers.end() && it->first <= first + 0xFFFF; ++it)
        names.append(QString::fromLatin1(it->second.name));
    return names;
}
