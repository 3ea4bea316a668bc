// A small modal window for writing a long file while the user interface
// stays responsive: the target, a progress bar and a Cancel button.
#pragma once

#include "foundation/XkAsyncIO.h"

#include <QDialog>
#include <QUrl>

class QLabel;
class QProgressBar;
class QPushButton;

// The window owns the file device into which the writer streams; the writer
// opens it. Cancelling the window (its Cancel button, Escape, closing it)
// makes the current and every later write of the device fail.
class XkAsyncOutput : public QDialog
{
    Q_OBJECT

public:
    using FileDevice = XkAsyncFileDevice;

    // Shows the window at once. Raises a QString, "Protocol %1 not yet
    // supported", when the target is not a local file.
    XkAsyncOutput(const QUrl& target, QWidget* parent = nullptr);
    ~XkAsyncOutput() override;

    // The writer announces the rows it will write: the progress runs from 1 to rows.
    void SetExpectedRowCount(unsigned int rows);

    FileDevice* Device() const { return m_Device; }
    QProgressBar* Progress() const { return m_Progress; }
    QPushButton* CancelButton() const { return m_Cancel; }
    QLabel* TargetLabel() const { return m_Label; }

public slots:
    void reject() override;

private:
    QUrl m_Target;
    QLabel* m_Label = nullptr;
    QProgressBar* m_Progress = nullptr;
    QPushButton* m_Cancel = nullptr;
    FileDevice* m_Device = nullptr;
};
