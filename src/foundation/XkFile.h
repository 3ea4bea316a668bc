// The file of an open document, with this process's edit lock.
#pragma once

#include "foundation/XkPtr.h"

#include <QDateTime>
#include <QFile>

// The edit lock is the open mode: a file opened for reading and writing is
// locked by this process. Opening never empties the file, even when the mode
// asks for truncation; instead a file opened that way is cut to the end of
// what was written since the open, once something has been written, when a
// save's exclusive section ends and when the lock is given up or the file
// closed. So a shorter save leaves nothing of the earlier content behind.
//
// Shared through XkPtr<XkFile>; the last reference deletes it, which unlocks
// and closes the file.
class XkFile : public QFile, public XkShared<XkFile>
{
public:
    XkFile();
    explicit XkFile(const QString& fileName);
    ~XkFile() override;

    // Truncation is turned into reading and writing without truncation; on
    // success the lock is tried, and true answered whatever it gives.
    bool open(OpenMode mode) override;
    void close() override;

    bool TryLock(OpenMode mode);
    bool TryLock();
    void Unlock();
    bool IsLocked() const { return m_Locked; }

    // Nestable exclusive sections within a save; the outermost end flushes.
    bool TryExclusiveLock();
    void ExclusiveUnlock();
    int ExclusiveLevel() const { return m_ExclusiveLevel; }

    // The file's modification time now, read from the file system.
    QDateTime LastEdited() const;
    // Remembers the current modification time (after this process wrote).
    void SetLastEdited();
    // Whether the file changed on disk since this process last looked.
    bool ModifiedByOthers() const;
    bool CanSave();

    // The message for a file that cannot be saved; holder names the user
    // recorded as editing it.
    QString LockErrorString(const QString& holder) const;

    // The locked-by field of the document package at position and length.
    QString LockedBy(qint64 position, unsigned int length);
    void SetLockedBy(qint64 position, unsigned int length, const QString& holder);
    void ClearLockedBy(qint64 position, unsigned int length);

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    void CutStaleTail();

    int32_t m_ExclusiveLevel = 0;
    bool m_Locked = false;
    bool m_HeldElsewhere = false;
    QDateTime m_LastEdited;

    // Set by an open that asked for truncation: m_WriteEnd is then the end
    // of the furthest write since the open, and m_Written whether any
    // write happened since.
    bool m_CutAtWriteEnd = false;
    bool m_Written = false;
    qint64 m_WriteEnd = 0;
};
