// Drag data of this application: the usual formats plus the live ids of the
// dragged objects in a private format, stamped with the process token.
//
// Ids name objects of this process only. They are answered only for a drop
// whose QDropEvent::source() is set (the drag started inside this
// application), from data of this class, under this process's own token; a
// drop from another program or the clipboard gives none. The clipboard gets
// a copy without the private format.
#pragma once

#include "foundation/XkLiveRegistry.h"

#include <QLatin1StringView>
#include <QList>
#include <QMimeData>

class XkMimeData : public QMimeData
{
public:
    static constexpr QLatin1StringView c_LiveIdsFormat { "application/x-zarn-live-ids" };

    // Stores the ids with this process's token.
    void SetLiveIds(const QList<XkLiveId>& ids);
    // The ids a drop may use; empty unless the source is set, the data is
    // an XkMimeData and the token is this process's.
    static QList<XkLiveId> LiveIds(const QMimeData* mime, const QObject* source);
    // Every format but the private one, for the clipboard.
    QMimeData* ClipboardCopy() const;

    // The private bytes: the token and the count, each a quint64, then the
    // ids; exposed for tests that forge them.
    static QByteArray Encode(quint64 token, const QList<XkLiveId>& ids);
};
