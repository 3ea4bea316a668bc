// The asynchronous output window.
#include "ui/XkAsyncOutput.h"

#include "foundation/XkAppSettings.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

XkAsyncOutput::XkAsyncOutput(const QUrl& target, QWidget* parent)
    : QDialog(parent)
    , m_Target(target)
{
    setModal(true);
    setWindowTitle(XkAppName());
    show();

    auto* layout = new QVBoxLayout(this);
    m_Label = new QLabel(this);
    m_Progress = new QProgressBar(this);
    m_Cancel = new QPushButton(tr("Cancel"), this);
    layout->addWidget(m_Label);
    layout->addWidget(m_Progress);
    layout->addStretch();
    layout->addWidget(m_Cancel);
    connect(m_Cancel, &QPushButton::clicked, this, &XkAsyncOutput::reject);

    m_Device = new FileDevice(target);
    // The target without scheme, authority, query, fragment and trailing
    // slash: its path (a file URL's empty authority would otherwise leave
    // its "//" in front).
    m_Label->setText(target.adjusted(QUrl::StripTrailingSlash).path());
}

XkAsyncOutput::~XkAsyncOutput()
{
    delete m_Device;
}

void XkAsyncOutput::SetExpectedRowCount(unsigned int rows)
{
    m_Progress->setRange(1, static_cast<int>(std::min<unsigned int>(rows, INT_MAX)));
}

void XkAsyncOutput::reject()
{
    if (m_Device)
        m_Device->Cancel();
    QDialog::reject();
}
