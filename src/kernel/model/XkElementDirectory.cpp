// XkElementDirectory: allocation and lookup of element ids.
#include "kernel/model/XkElementDirectory.h"

#include "foundation/XkException.h"

#include <QCoreApplication>

XkElementDirectory::XkElementDirectory()
    : m_Entries(1, nullptr)
{ }

quint32 XkElementDirectory::Alloc(XkSerializable& object)
{
    quint32 id = m_NextFree;
    while (id < m_Entries.size() && m_Entries[id])
        ++id;
    if (id >= m_Entries.size())
        m_Entries.resize(id + 1, nullptr);
    m_Entries[id] = &object;
    m_NextFree = id + 1;
    return id;
}

void XkElementDirectory::Set(XkSerializable& object, quint32 id)
{
    if (id == 0)
        return;
    if (id >= m_Entries.size())
        m_Entries.resize(id + 1, nullptr);
    if (m_Entries[id] && m_Entries[id] != &object) {
        throw XkUserException(
            QCoreApplication::translate("XkElementDirectory", "Element id %1 already in use by another object")
                .arg(id));
    }
    m_Entries[id] = &object;
}

void XkElementDirectory::Remove(quint32 id)
{
    if (id == 0 || id >= m_Entries.size())
        return;
    m_Entries[id] = nullptr;
    if (id < m_NextFree)
        m_NextFree = id;
}

XkSerializable* XkElementDirectory::At(quint32 id) const
{
    return id < m_Entries.size() ? m_Entries[id] : nullptr;
}

void XkElementDirectory::Clear()
{
    m_Entries.assign(1, nullptr);
    m_NextFree = 1;
}
