// The package's questions to the user, the cancelling default, and the key
// server seam.
#include "kernel/storage/XkZipUserInterface.h"

#include <QLoggingCategory>
#include <atomic>

Q_LOGGING_CATEGORY(lcStorage, "zarn.storage", QtWarningMsg)

namespace {
class ZipLoggingUserInterface : public XkZipUserInterface
{
public:
    QString GetPassword(const QString&, const QString&, bool& ok) override
    {
        ok = false;
        return QString();
    }
    bool GetLogin(const QString&, const QString&, QString&, bool&) override { return false; }
    void Information(const QString& title, const QString& text) override
    {
        qCInfo(lcStorage).noquote() << title << text;
    }
    void Warning(const QString& title, const QString& text) override
    {
        qCWarning(lcStorage).noquote() << title << text;
    }
    bool WarningQuestion(const QString& title, const QString& text) override
    {
        qCWarning(lcStorage).noquote() << title << text;
        return false;
    }
};

std::atomic<XkZipUserInterface*> g_ZipUserInterface { nullptr };
std::atomic<XkKeyServer*> g_KeyServer { nullptr };
} // namespace

XkZipUserInterface::~XkZipUserInterface()
{
    XkZipUserInterface* self = this;
    g_ZipUserInterface.compare_exchange_strong(self, nullptr);
}

XkZipUserInterface& XkZipUserInterface::Current()
{
    static ZipLoggingUserInterface fallback;
    XkZipUserInterface* installed = g_ZipUserInterface.load(std::memory_order_acquire);
    return installed ? *installed : fallback;
}

XkZipUserInterface* XkZipUserInterface::SetCurrent(XkZipUserInterface* userInterface)
{
    return g_ZipUserInterface.exchange(userInterface, std::memory_order_acq_rel);
}

XkKeyServer::~XkKeyServer()
{
    XkKeyServer* self = this;
    g_KeyServer.compare_exchange_strong(self, nullptr);
}

XkKeyServer* XkKeyServer::Current()
{
    return g_KeyServer.load(std::memory_order_acquire);
}

XkKeyServer* XkKeyServer::SetCurrent(XkKeyServer* server)
{
    return g_KeyServer.exchange(server, std::memory_order_acq_rel);
}
