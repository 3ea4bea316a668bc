// The options of writing equations, their style-sheet paths and their
// settings.
#include "kernel/simulation/XkStoreEquationsOptions.h"

#include <QDir>
#include <QSettings>

namespace {

QString StoreOptionsJoin(const QString& root, const QString& location)
{
    return QDir::cleanPath(root + QLatin1Char('/') + location);
}

template <class T> void StoreOptionsRead(QSettings& settings, const char* key, T& member)
{
    const QVariant value = settings.value(QLatin1String(key));
    if (value.isValid() && value.canConvert<T>())
        member = value.value<T>();
}

} // namespace

QString XkStoreEquationsOptions::RemoteCssFilePath() const
{
    // A web address keeps the "//" after its scheme; the path after it is
    // cleaned.
    const qsizetype scheme = remoteCssRootFolder.indexOf(QLatin1String("://"));
    if (scheme > 0)
        return remoteCssRootFolder.left(scheme + 3)
            + StoreOptionsJoin(remoteCssRootFolder.mid(scheme + 3), cssLocation);
    return StoreOptionsJoin(remoteCssRootFolder, cssLocation);
}

QString XkStoreEquationsOptions::LocalCssFilePath() const
{
    return QDir::toNativeSeparators(StoreOptionsJoin(localCssRootFolder, cssLocation));
}

void XkStoreEquationsOptions::Load(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("StoreOptions"));
    StoreOptionsRead(settings, "Arrangement", arrangement);
    StoreOptionsRead(settings, "LocalCssRootFolder", localCssRootFolder);
    StoreOptionsRead(settings, "RemoteCssRootFolder", remoteCssRootFolder);
    StoreOptionsRead(settings, "CssLocation", cssLocation);
    StoreOptionsRead(settings, "IncludePredefinedReadOnly", includePredefinedReadOnly);
    StoreOptionsRead(settings, "IncludeTranslations", includeTranslations);
    StoreOptionsRead(settings, "IncludeDocumentation", includeDocumentation);
    StoreOptionsRead(settings, "IncludeNotes", includeNotes);
    StoreOptionsRead(settings, "LinkLocalCss", linkLocalCss);
    StoreOptionsRead(settings, "LinkRemoteCss", linkRemoteCss);
    StoreOptionsRead(settings, "EmbedCss", embedCss);
    StoreOptionsRead(settings, "IncludeValues", includeValues);
    StoreOptionsRead(settings, "Indentation", indentation);
    StoreOptionsRead(settings, "IndentationUnit", indentationUnit);
    settings.endGroup();
}

void XkStoreEquationsOptions::Save(QSettings& settings) const
{
    settings.beginGroup(QStringLiteral("StoreOptions"));
    settings.setValue(QStringLiteral("Arrangement"), arrangement);
    settings.setValue(QStringLiteral("LocalCssRootFolder"), localCssRootFolder);
    settings.setValue(QStringLiteral("RemoteCssRootFolder"), remoteCssRootFolder);
    settings.setValue(QStringLiteral("CssLocation"), cssLocation);
    settings.setValue(QStringLiteral("IncludePredefinedReadOnly"), includePredefinedReadOnly);
    settings.setValue(QStringLiteral("IncludeTranslations"), includeTranslations);
    settings.setValue(QStringLiteral("IncludeDocumentation"), includeDocumentation);
    settings.setValue(QStringLiteral("IncludeNotes"), includeNotes);
    settings.setValue(QStringLiteral("LinkLocalCss"), linkLocalCss);
    settings.setValue(QStringLiteral("LinkRemoteCss"), linkRemoteCss);
    settings.setValue(QStringLiteral("EmbedCss"), embedCss);
    settings.setValue(QStringLiteral("IncludeValues"), includeValues);
    settings.setValue(QStringLiteral("Indentation"), indentation);
    settings.setValue(QStringLiteral("IndentationUnit"), indentationUnit);
    settings.endGroup();
}
