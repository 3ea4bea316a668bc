// XkElementDirectory: the table of a document's persistent objects by element
// id, through which stored references find their objects again.
#pragma once

#include <QtGlobal>
#include <vector>

class XkSerializable;

// Entry 0 is reserved; an id without an object, or outside the table, is
// missing.
class XkElementDirectory
{
public:
    XkElementDirectory();

    // Gives the object the first free id (searched from the hint) and
    // answers it.
    quint32 Alloc(XkSerializable& object);
    // Enters the object under an id chosen by a stored document.
    void Set(XkSerializable& object, quint32 id);
    void Remove(quint32 id);
    // The object under the id, or null.
    XkSerializable* At(quint32 id) const;
    // Empties the table, keeping entry 0.
    void Clear();

private:
    std::vector<XkSerializable*> m_Entries;
    quint32 m_NextFree = 1;
};
