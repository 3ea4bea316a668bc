// The key classes' questions to the user, and the default that asks no one.
#include "kernel/crypto/XkClUserInterface.h"

#include <QLoggingCategory>
#include <atomic>

Q_LOGGING_CATEGORY(lcCrypto, "zarn.crypto", QtWarningMsg)

namespace {
class LoggingUserInterface : public XkClUserInterface
{
public:
    void Warning(const QString& text, const QString& detail) override
    {
        qCWarning(lcCrypto).noquote() << text << detail;
    }
    void Information(const QString& title, const QString& text) override
    {
        qCInfo(lcCrypto).noquote() << title << text;
    }
    bool Question(const QString&, const QString&) override { return false; }
    QString SaveFileName(const QString&, const QString&, const QString&) override { return QString(); }
};

std::atomic<XkClUserInterface*> g_ClUserInterface { nullptr };
} // namespace

XkClUserInterface::~XkClUserInterface()
{
    XkClUserInterface* self = this;
    g_ClUserInterface.compare_exchange_strong(self, nullptr);
}

XkClUserInterface& XkClUserInterface::Current()
{
    static LoggingUserInterface fallback;
    XkClUserInterface* installed = g_ClUserInterface.load(std::memory_order_acquire);
    return installed ? *installed : fallback;
}

XkClUserInterface* XkClUserInterface::SetCurrent(XkClUserInterface* userInterface)
{
    return g_ClUserInterface.exchange(userInterface, std::memory_order_acq_rel);
}
