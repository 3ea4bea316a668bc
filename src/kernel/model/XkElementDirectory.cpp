// XkElementDirectory: allocation and lookup of element ids.
#include "kernel/model/XkElementDirectory.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"

#include <QCoreApplication>

quint32 XkElementDirectory::Alloc(XkSerializable& object)
{
    // After id 0xFFFFFFFF the search starts over at 1; the 2^32 - 1 ids
    // cannot all be taken in memory.
    quint32 id = m_NextFree;
    while (id == 0 || m_Entries.contains(id))
        ++id;
    m_Entries.insert(id, &object);
    m_NextFree = id + 1;
    return id;
}

void XkElementDirectory::Set(XkSerializable& object, quint32 id)
{
    if (id != 0) {
        XkSerializable* const occupant = At(id);
        if (occupant && occupant != &object && occupant->ElementId() == id) {
            throw XkUserException(
                QCoreApplication::translate("XkElementDirectory", "Element id %1 already in use by another object")
                    .arg(id));
        }
        m_Entries.insert(id, &object);
    }
    object.SetElementId(id);
}

void XkElementDirectory::Free(quint32 id)
{
    if (id == 0)
        return;
    m_Entries.remove(id);
    if (m_Entries.contains(id - 1))
        m_NextFree = id;
}

void XkElementDirectory::Clear()
{
    m_Entries.clear();
    m_NextFree = 1;
}
