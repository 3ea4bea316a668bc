// The document file with its edit lock.
#include "foundation/XkFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

namespace {
// QFile empties a file opened only for writing, as if Truncate were given.
bool AsksForTruncation(QIODevice::OpenMode mode)
{
    if (mode & QIODevice::Truncate)
        return true;
    return (mode & QIODevice::WriteOnly) && !(mode & (QIODevice::ReadOnly | QIODevice::Append | QIODevice::NewOnly));
}
} // namespace

XkFile::XkFile() = default;

XkFile::XkFile(const QString& fileName)
    : QFile(fileName)
{ }

XkFile::~XkFile()
{
    Unlock();
    close();
}

bool XkFile::open(OpenMode mode)
{
    const bool truncate = AsksForTruncation(mode);
    if (truncate)
        mode = (mode & ~OpenMode(Truncate)) | ReadWrite;
    if (!QFile::open(mode))
        return false;
    m_CutAtWriteEnd = truncate;
    m_Written = false;
    m_WriteEnd = 0;
    TryLock();
    return true;
}

void XkFile::close()
{
    Unlock();
    CutStaleTail();
    m_CutAtWriteEnd = false;
    QFile::close();
}

bool XkFile::TryLock(OpenMode)
{
    return TryLock();
}

bool XkFile::TryLock()
{
    if (m_Locked)
        return true;
    m_ExclusiveLevel = 0;
    // Held elsewhere is only meaningful while the check runs; this system's
    // lock is the open mode, which no other program can hold.
    m_HeldElsewhere = true;
    m_Locked = isOpen() && (openMode() & ReadWrite) == ReadWrite;
    m_HeldElsewhere = false;
    m_LastEdited = LastEdited();
    return m_Locked;
}

void XkFile::Unlock()
{
    if (!m_Locked)
        return;
    CutStaleTail();
    if (m_ExclusiveLevel != 0)
        flush();
    m_LastEdited = LastEdited();
    m_ExclusiveLevel = 0;
    m_Locked = false;
}

bool XkFile::TryExclusiveLock()
{
    if (m_Locked)
        ++m_ExclusiveLevel;
    return m_ExclusiveLevel > 0;
}

void XkFile::ExclusiveUnlock()
{
    if (!m_Locked || m_ExclusiveLevel <= 0)
        return;
    CutStaleTail();
    if (--m_ExclusiveLevel == 0)
        flush();
}

QDateTime XkFile::LastEdited() const
{
    return QFileInfo(fileName()).lastModified();
}

void XkFile::SetLastEdited()
{
    m_LastEdited = LastEdited();
}

bool XkFile::ModifiedByOthers() const
{
    return LastEdited() != m_LastEdited;
}

bool XkFile::CanSave()
{
    if (m_Locked)
        return true;
    if (ModifiedByOthers())
        return false;
    return TryLock();
}

QString XkFile::LockErrorString(const QString& holder) const
{
    if (m_HeldElsewhere) {
        const QString name = holder.isEmpty() ? QCoreApplication::translate("QFile", "Someone") : holder;
        return QCoreApplication::translate("QFile", "%1 has this file open for editing.").arg(name);
    }
    return QCoreApplication::translate("QFile", "This file is read-only or protected.");
}

QString XkFile::LockedBy(qint64 position, unsigned int length)
{
    if (position < 0 || length == 0)
        return QString();
    if (!seek(position)) {
        qDebug("%s *** Cannot seek", "LockedBy");
        return QString();
    }
    // The field's position and length come from the file itself: never ask
    // for more than the file holds.
    const qint64 available = std::max<qint64>(0, size() - position);
    QByteArray field = read(std::min<qint64>(length, available));
    const qsizetype end = field.indexOf('\0');
    if (end >= 0)
        field.truncate(end);
    return QString::fromUtf8(field);
}

void XkFile::SetLockedBy(qint64 position, unsigned int length, const QString& holder)
{
    // The holder's name is not written into the file on this platform; the
    // call still counts as an exclusive hold, as the package code expects.
    Q_UNUSED(holder);
    if (position >= 0 && length != 0 && m_Locked)
        ++m_ExclusiveLevel;
}

void XkFile::ClearLockedBy(qint64 position, unsigned int length)
{
    if (position < 0 || length == 0)
        return;
    if (m_Locked)
        ++m_ExclusiveLevel;
    // Putting back the modification time the field's write changed is not
    // possible here; the debug line marks the gap.
    if (m_ExclusiveLevel > 0)
        qDebug("%s: How to restore modifed time on non-Windows OS?", "ClearLockedBy");
}

qint64 XkFile::writeData(const char* data, qint64 length)
{
    // QIODevice advances the position only after writeData returns.
    const qint64 start = pos();
    const qint64 written = QFile::writeData(data, length);
    if (written > 0 && m_CutAtWriteEnd) {
        m_Written = true;
        m_WriteEnd = std::max(m_WriteEnd, start + written);
    }
    return written;
}

// Every byte beyond the furthest write since a truncating open is left from
// the file's former content. The size on disk is read without flushing, so
// nothing is flushed unless there is such a tail (buffered bytes all lie
// within the written range). The cut is this process's own change: it must
// not look like another program's to ModifiedByOthers.
void XkFile::CutStaleTail()
{
    if (!m_CutAtWriteEnd || !m_Written || !isOpen() || !isWritable())
        return;
    if (QFileInfo(fileName()).size() > m_WriteEnd && resize(m_WriteEnd))
        m_LastEdited = LastEdited();
}
