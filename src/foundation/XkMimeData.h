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
#include <memory>

class XkMimeData : public QMimeData
{
public:
    static constexpr QLatin1StringView c_LiveIdsFormat { "application/x-zarn-live-ids" };
    static constexpr QLatin1StringView c_SvgMime { "image/svg+xml" };
    static constexpr QLatin1StringView c_QtImageMime { "application/x-qt-image" };

    // Makes formats on request: a receiver that asks for one gets it
    // written into the data first. Generated formats are announced by
    // hasFormat only, never listed by formats().
    class Generator
    {
    public:
        virtual ~Generator() = default;
        virtual bool Generates(const QString& format) const = 0;
        // Writes the format (and possibly others) into the data.
        virtual void Generate(QMimeData& data, const QString& format) const = 0;
    };

    void SetGenerator(std::unique_ptr<Generator> generator) { m_Generator = std::move(generator); }
    bool hasFormat(const QString& format) const override;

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

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override;

private:
    std::unique_ptr<Generator> m_Generator;
};
