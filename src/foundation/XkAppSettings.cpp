// The application's name and the settings lower layers read.
#include "foundation/XkAppSettings.h"

#include "foundation/XkStd.h"

#include <QDir>
#include <QSettings>
#include <atomic>

namespace {
std::atomic<XkAppSettings*> g_InstalledSettings { nullptr };

XkAppSettings& DefaultSettings()
{
    static XkAppSettings settings;
    return settings;
}
} // namespace

XkAppSettings::~XkAppSettings()
{
    XkAppSettings* self = this;
    g_InstalledSettings.compare_exchange_strong(self, nullptr);
}

XkAppSettings& XkAppSettings::Current()
{
    XkAppSettings* installed = g_InstalledSettings.load(std::memory_order_acquire);
    return installed ? *installed : DefaultSettings();
}

void XkAppSettings::SetCurrent(XkAppSettings* settings)
{
    g_InstalledSettings.store(settings, std::memory_order_release);
}

QString XkAppSettings::GamePath() const
{
    const QSettings store(QString::fromLatin1(c_OrganizationName), QString::fromLatin1(c_AppName));
    const QString path = store.value(QStringLiteral("GamePath"), QStringLiteral("Games")).toString().trimmed();
    return QDir::toNativeSeparators(QDir(XkDataDirPath()).absoluteFilePath(path));
}

QString XkAppSettings::EquationsCssFileName() const
{
    return QStringLiteral("Equations.css");
}

QString XkAppSettings::EquationsLocalCssRootFolder() const
{
    return XkDefaultLocalCssDirPath();
}

bool XkAppSettings::StoreDefaults() const
{
    const QSettings store(QString::fromLatin1(c_OrganizationName), QString::fromLatin1(c_AppName));
    return store.value(QStringLiteral("StoreDefaults"), false).toBool();
}

bool XkAppSettings::XmlLineBreaks() const
{
    const QSettings store(QString::fromLatin1(c_OrganizationName), QString::fromLatin1(c_AppName));
    return store.value(QStringLiteral("XMLLineBreaks"), true).toBool();
}

QString XkAppSettings::HelpDeskAddress() const
{
    const QSettings store(QString::fromLatin1(c_OrganizationName), QString::fromLatin1(c_AppName));
    return store.value(QStringLiteral("HelpDeskAddress"), QStringLiteral("https://support.zarn.example/helpdesk"))
        .toString();
}

int XkAppSettings::XmlIndentation() const
{
    const QSettings store(QString::fromLatin1(c_OrganizationName), QString::fromLatin1(c_AppName));
    return store.value(QStringLiteral("XMLIndentation"), 3).toInt();
}

namespace {
QString AppSettingsInstallValue(const char* key)
{
    const QSettings store(QSettings::SystemScope, QString::fromLatin1(XkAppSettings::c_OrganizationName),
        QString::fromLatin1(XkAppSettings::c_AppName));
    const QString fallback
        = QString::fromLatin1(XkAppSettings::c_OrganizationName) + u'/' + QString::fromLatin1(XkAppSettings::c_AppName);
    const QString value = store.value(QLatin1String(key)).toString();
    return value.isEmpty() ? fallback : value;
}
} // namespace

QString XkAppSettings::EnvelopePassword() const
{
    return AppSettingsInstallValue("Packages/EnvelopePassword");
}

QString XkAppSettings::KeysEntryPassword() const
{
    return AppSettingsInstallValue("Packages/KeysEntryPassword");
}

QString XkAppSettings::LocalCssFilePath() const
{
    return QDir::toNativeSeparators(QDir::cleanPath(EquationsLocalCssRootFolder() + u'/' + EquationsCssFileName()));
}

QString XkAppSettings::LocalCssDirPath() const
{
    return QDir::toNativeSeparators(QDir::cleanPath(EquationsLocalCssRootFolder()));
}

QString XkAppName()
{
    return QString::fromLatin1(XkAppSettings::c_AppName);
}
