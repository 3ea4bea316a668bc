#include "foundation/XkMimeData.h"

#include <QObject>
#include <memory>
#include <gtest/gtest.h>

namespace {

class Dragged : public XkLiveObject
{ };

} // namespace

// The acceptance rule of drops, decided without a real drag.
TEST(MimeData, IdsOnlyForADragOfThisProcessUnderItsToken)
{
    Dragged a;
    Dragged b;
    const QList<XkLiveId> ids { a.LiveId(), b.LiveId() };
    XkMimeData mime;
    mime.setText(QStringLiteral("a b"));
    mime.SetLiveIds(ids);
    QObject source;

    EXPECT_EQ(XkMimeData::LiveIds(&mime, &source), ids);
    EXPECT_TRUE(XkMimeData::LiveIds(&mime, nullptr).isEmpty()) << "a drop from another program";

    // The same bytes in plain data (the clipboard, another program) are
    // never decoded.
    QMimeData plain;
    plain.setData(XkMimeData::c_LiveIdsFormat, mime.data(XkMimeData::c_LiveIdsFormat));
    EXPECT_TRUE(XkMimeData::LiveIds(&plain, &source).isEmpty());

    const quint64 token = XkLiveRegistry::Instance().ProcessToken();
    struct Case
    {
        const char* what;
        QByteArray bytes;
    };
    QByteArray truncated = XkMimeData::Encode(token, ids);
    truncated.chop(3);
    QByteArray overcounted = XkMimeData::Encode(token, ids);
    overcounted[15] = char(9);
    const Case forged[] = {
        { "another token", XkMimeData::Encode(~token, ids) },
        { "truncated", truncated },
        { "count beyond the bytes", overcounted },
        { "empty", QByteArray() },
    };
    for (const Case& c : forged) {
        SCOPED_TRACE(c.what);
        XkMimeData bad;
        bad.setData(XkMimeData::c_LiveIdsFormat, c.bytes);
        EXPECT_TRUE(XkMimeData::LiveIds(&bad, &source).isEmpty());
    }
    EXPECT_TRUE(XkMimeData::LiveIds(nullptr, &source).isEmpty());
}

TEST(MimeData, TheClipboardCopyHasNoPrivateFormat)
{
    Dragged a;
    XkMimeData mime;
    mime.setText(QStringLiteral("a"));
    mime.setData(QStringLiteral("application/x-zarn-copy"), "<Copy/>");
    mime.SetLiveIds({ a.LiveId() });
    const std::unique_ptr<QMimeData> clipboard(mime.ClipboardCopy());
    EXPECT_FALSE(clipboard->hasFormat(XkMimeData::c_LiveIdsFormat));
    EXPECT_EQ(clipboard->text(), QStringLiteral("a"));
    EXPECT_EQ(clipboard->data(QStringLiteral("application/x-zarn-copy")), QByteArray("<Copy/>"));
    QObject source;
    EXPECT_TRUE(XkMimeData::LiveIds(clipboard.get(), &source).isEmpty());
}
