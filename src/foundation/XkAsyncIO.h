// The file device of asynchronous output: long writes that keep the user
// interface responsive and can be cancelled between two writes.
#pragma once

#include <QFile>

class QUrl;

// Before every write the device lets the user interface process its pending
// events, so a progress window repaints and its Cancel button works between
// writes. Once cancelled, the current and every later write fails with the
// error text "File output cancelled by user", which ends the writer's loop.
// User-interface thread only: writes re-enter the event loop.
class XkAsyncFileDevice : public QFile
{
public:
    // The file of target, which must be a local file (scheme "file" or none).
    // Raises a QString, "Protocol %1 not yet supported" with the scheme, for
    // any other scheme. The device is not opened here.
    explicit XkAsyncFileDevice(const QUrl& target);

    // The local path a target names; raises the same QString as the constructor.
    static QString TargetFilePath(const QUrl& target);

    void Cancel() { m_Cancelled = true; }
    bool IsCancelled() const { return m_Cancelled; }

protected:
    qint64 writeData(const char* data, qint64 length) override;

private:
    bool m_Cancelled = false;
};
