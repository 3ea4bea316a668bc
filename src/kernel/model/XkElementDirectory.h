// XkElementDirectory: the table of a document's persistent objects by element
// id, through which stored references find their objects again.
#pragma once

#include <QHash>
#include <QtGlobal>

class XkSerializable;

// Id 0 is reserved: it means that an object has no id. Ids come from stored
// documents as well as from Alloc, so the entries are kept by id in a hash:
// an id near 2^32 read from a file costs one entry, not a table of that size.
class XkElementDirectory
{
public:
    // Gives the object the first free id at or above the hint and answers
    // it; the hint moves past it. The object's own id is the caller's
    // affair.
    quint32 Alloc(XkSerializable& object);
    // Enters the object under an id chosen by a stored document and gives
    // the object that id (also id 0, which is not entered). An occupant that
    // still answers the id is another object using it: "Element id %1
    // already in use by another object". An occupant that answers another
    // id is stale and is replaced.
    void Set(XkSerializable& object, quint32 id);
    // Empties the id's entry. When the entry just below is taken, the next
    // Alloc starts at this id.
    void Free(quint32 id);
    // The object under the id, or null.
    XkSerializable* At(quint32 id) const { return m_Entries.value(id, nullptr); }
    // The number of ids taken.
    qsizetype Count() const { return m_Entries.size(); }
    // Forgets every object and starts the ids at 1 again.
    void Clear();

private:
    QHash<quint32, XkSerializable*> m_Entries;
    quint32 m_NextFree = 1;
};
