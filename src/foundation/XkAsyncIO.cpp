// The cancellable file device of asynchronous output.
#include "foundation/XkAsyncIO.h"

#include <QCoreApplication>
#include <QUrl>

XkAsyncFileDevice::XkAsyncFileDevice(const QUrl& target)
    : QFile(TargetFilePath(target))
{ }

QString XkAsyncFileDevice::TargetFilePath(const QUrl& target)
{
    const QString scheme = target.scheme();
    if (scheme.isEmpty())
        return target.path();
    if (scheme == u"file")
        return target.toLocalFile();
    throw QCoreApplication::translate("XkAsyncOutput", "Protocol %1 not yet supported").arg(scheme);
}

qint64 XkAsyncFileDevice::writeData(const char* data, qint64 length)
{
    QCoreApplication::processEvents();
    if (!m_Cancelled)
        return QFile::writeData(data, length);
    setErrorString(QCoreApplication::translate("QFile", "File output cancelled by user"));
    return -1;
}
