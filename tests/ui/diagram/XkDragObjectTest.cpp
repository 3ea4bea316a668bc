#include "ui/diagram/XkDragObject.h"

#include "XkDiagramTestSupport.h"

#include <QDataStream>
#include <QDropEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The drop event of a drag, as the view would pass it on.
bool DropSetOf(QMimeData* data, const QObject* source, XkSelectableSet*& set, QPointF& start, bool& ask)
{
    QDropEvent drop(QPointF(0, 0), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    XkDragAndDropEvent event(&drop, QPointF(0, 0));
    event.source = source;
    return XkSelectableGuiElement::GetDropSet(&event, set, start, &ask);
}

class DragObjectTest : public ::testing::Test
{
protected:
    DiagramFixture f;
    XkTestObject* x = f.names.Variable(f.names.root, QStringLiteral("x"));
    XkTestObject* y = f.names.Variable(f.names.root, QStringLiteral("y"));
};

} // namespace

TEST_F(DragObjectTest, ASelectionDragCarriesTheSetByIdWithItsPlainValues)
{
    TestSymbol* a = f.Add<TestSymbol>(QRectF(0, 0, 20, 20), x);
    XkSelectableSet set;
    set.Add(*a);
    XkDragObject drag(set, &f.window, QPointF(5.5, 6.5), true, QPoint(3, 4));
    const QByteArray payload = drag.mimeData()->data(QLatin1StringView(XkDragObject::c_pDragDropMime));
    ASSERT_EQ(payload.size(), 8 + 16 + 1 + 8);
    QDataStream in(payload);
    quint64 id = 0;
    QPointF start;
    qint8 ask = 0;
    qint32 column = 0;
    qint32 row = 0;
    in >> id >> start >> ask >> column >> row;
    EXPECT_EQ(id, set.LiveId());
    EXPECT_EQ(start, QPointF(5.5, 6.5));
    EXPECT_EQ(ask, 1);
    EXPECT_EQ(QPoint(column, row), QPoint(3, 4));
    // Big-endian: the id's high byte comes first.
    EXPECT_EQ(quint8(payload.at(7)), quint8(set.LiveId() & 0xFF));

    XkSelectableSet* decoded = nullptr;
    QPointF decodedStart;
    bool decodedAsk = false;
    EXPECT_TRUE(DropSetOf(drag.mimeData(), drag.source(), decoded, decodedStart, decodedAsk));
    EXPECT_EQ(decoded, &set);
    EXPECT_EQ(decodedStart, QPointF(5.5, 6.5));
    EXPECT_TRUE(decodedAsk);
    EXPECT_TRUE(XkDragObject::canDecode(drag.mimeData()));
}

TEST_F(DragObjectTest, ForgedOrForeignDragDataIsIgnored)
{
    TestSymbol* a = f.Add<TestSymbol>(QRectF(0, 0, 20, 20), x);
    XkSelectableSet set;
    set.Add(*a);
    const quint64 id = set.LiveId();
    for (const char* format : { XkDragObject::c_pDragDropMime, XkNamedObjectDragObject::c_pNamedObjectDragDropMime,
             XkModelBrowserDragObject::c_pModelBrowserDragDropMime }) {
        SCOPED_TRACE(format);
        for (quint64 number : { id, quint64(0x7FFF123456789ABCull) }) {
            QMimeData forged;
            QByteArray payload;
            QDataStream out(&payload, QIODevice::WriteOnly);
            out << number << QPointF(1, 2) << qint8(0) << qint32(0) << qint32(0);
            forged.setData(QLatin1StringView(format), payload);
            XkSelectableSet* decoded = nullptr;
            QPointF start;
            bool ask = false;
            EXPECT_FALSE(DropSetOf(&forged, &f.window, decoded, start, ask));
            EXPECT_EQ(decoded, nullptr);
            EXPECT_TRUE(XkExtractNamedObjects(forged, &f.window).isEmpty());
        }
    }
    // A real drag from another program has no source here.
    XkDragObject drag(set, &f.window, QPointF(), false, QPoint());
    XkSelectableSet* decoded = nullptr;
    QPointF start;
    bool ask = false;
    EXPECT_FALSE(DropSetOf(drag.mimeData(), nullptr, decoded, start, ask));
    EXPECT_TRUE(XkExtractNamedObjects(*drag.mimeData(), nullptr).isEmpty());
}

TEST_F(DragObjectTest, ADragWhoseSetHasDiedIsRefused)
{
    TestSymbol* a = f.Add<TestSymbol>(QRectF(0, 0, 20, 20), x);
    auto set = std::make_unique<XkSelectableSet>();
    set->Add(*a);
    XkDragObject drag(*set, &f.window, QPointF(), false, QPoint());
    set.reset();
    XkSelectableSet* decoded = nullptr;
    QPointF start;
    bool ask = false;
    EXPECT_FALSE(DropSetOf(drag.mimeData(), drag.source(), decoded, start, ask));
    EXPECT_TRUE(XkExtractNamedObjects(*drag.mimeData(), drag.source()).isEmpty());
}

TEST_F(DragObjectTest, TheSelectionsObjectsWinOverANamedObjectList)
{
    TestSymbol* a = f.Add<TestSymbol>(QRectF(0, 0, 20, 20), x);
    TestSymbol* b = f.Add<TestSymbol>(QRectF(40, 0, 20, 20), y);
    TestElement* text = f.Add(QRectF(80, 0, 20, 20));
    XkSelectableSet set;
    set.Add(*a);
    set.Add(*text);
    set.Add(*b);
    XkDragObject drag(set, &f.window, QPointF(), false, QPoint());
    EXPECT_EQ(XkExtractNamedObjects(*drag.mimeData(), drag.source()), (QVector<XkNamedObject*> { x, y }));

    // The same data with a named-object list as well still gives the
    // selection's objects.
    XkNamedObjectDragObject list({ y }, &f.window, false);
    auto* data = static_cast<XkMimeData*>(drag.mimeData());
    data->setData(QLatin1StringView(XkNamedObjectDragObject::c_pNamedObjectDragDropMime),
        list.mimeData()->data(QLatin1StringView(XkNamedObjectDragObject::c_pNamedObjectDragDropMime)));
    EXPECT_EQ(XkExtractNamedObjects(*data, drag.source()), (QVector<XkNamedObject*> { x, y }));
    // The list alone gives its objects.
    EXPECT_EQ(XkExtractNamedObjects(*list.mimeData(), list.source()), (QVector<XkNamedObject*> { y }));
}

TEST_F(DragObjectTest, AModelBrowserDragOffersBothFormatsNamedObjectsFirst)
{
    std::vector<XkNamedObjectView::NamedObjectItem*> items { new XkNamedObjectView::NamedObjectItem(x),
        new XkNamedObjectView::NamedObjectItem(y) };
    XkModelBrowserDragObject drag(items, &f.window, true);
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(drag.provides(XkNamedObjectDragObject::c_pNamedObjectDragDropMime));
    EXPECT_TRUE(drag.provides(XkModelBrowserDragObject::c_pModelBrowserDragDropMime));
    EXPECT_FALSE(drag.provides(XkDragObject::c_pDragDropMime));
    EXPECT_STREQ(drag.format(0), "korvella/namobjdragndrop");
    EXPECT_EQ(drag.format(2), nullptr);
    EXPECT_TRUE(drag.encodedData("korvella/dragndrop").isEmpty());
    EXPECT_TRUE(XkModelBrowserDragObject::canDecode(drag.mimeData()));
    EXPECT_EQ(XkExtractNamedObjects(*drag.mimeData(), drag.source()), (QVector<XkNamedObject*> { x, y }));
    // Its payload: the id and the ask flag.
    QDataStream in(drag.encodedData(XkNamedObjectDragObject::c_pNamedObjectDragDropMime));
    quint64 id = 0;
    qint8 ask = 0;
    in >> id >> ask;
    EXPECT_EQ(id, drag.LiveId());
    EXPECT_EQ(ask, 1);
}

TEST_F(DragObjectTest, GeneratedFormatsAreAnsweredOnRequestButNotListed)
{
    TestSymbol* a = f.Add<TestSymbol>(QRectF(0, 0, 20, 20), x);
    XkSelectableSet set;
    set.Add(*a);
    XkDragObject drag(set, &f.window, QPointF(), false, QPoint());
    QMimeData* data = drag.mimeData();
    const QStringList listed = data->formats();
    EXPECT_FALSE(listed.contains(QStringLiteral("image/png")));
    EXPECT_FALSE(listed.contains(QStringLiteral("image/svg+xml")));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/svg+xml")));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/plain")));
    for (const char* never : { XkWindowsMime::c_BiffMime, XkWindowsMime::c_ExcelBiff8Name })
        EXPECT_FALSE(data->hasFormat(QLatin1StringView(never))) << never;
    EXPECT_FALSE(data->hasFormat(QLatin1StringView(XkWindowsMime::c_CsvMime)));

    data->data(QStringLiteral("image/png"));
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).contains("<svg"));
    EXPECT_TRUE(data->data(QStringLiteral("text/plain")).contains("TestElement"));
    EXPECT_TRUE(XkSelectionMimeGenerator::GetQtImageMimes().contains(QStringLiteral("image/png")));
    EXPECT_EQ(XkSelectionMimeGenerator::GetQtImageMimes().last(), QStringLiteral("application/x-qt-image"));
}

TEST_F(DragObjectTest, AnEmptySelectionGivesNoPayload)
{
    XkSelectableSet set;
    XkDragObject drag(set, &f.window, QPointF(), false, QPoint());
    EXPECT_FALSE(drag.mimeData()->hasFormat(QLatin1StringView(XkDragObject::c_pDragDropMime)));
    EXPECT_FALSE(drag.mimeData()->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(drag.mimeData()->formats().isEmpty());
}
