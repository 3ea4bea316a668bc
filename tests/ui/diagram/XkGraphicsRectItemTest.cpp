#include "ui/diagram/XkGraphicsRectItem.h"

#include "XkDiagramTestSupport.h"
#include "foundation/XkException.h"
#include "ui/diagram/XkScalingPixmap.h"

#include <QCoreApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A part of a chart that passes its input on.
class TestInvisible : public XkInvisibleGuiElement
{
public:
    using XkInvisibleGuiElement::XkInvisibleGuiElement;
    QString Tag() const override { return QStringLiteral("TestInvisible"); }
    XkGuiElement* ExtensionOf() const override { return Parent(); }
};

} // namespace

TEST(GraphicsRectItem, APressBesideARoundOutlineGoesToThePage)
{
    DiagramFixture f;
    TestElement* round = f.Add(QRectF(100, 100, 40, 40), GuiSymbol);
    round->round = true;
    auto press = [&](const QPointF& at) {
        auto event = SceneMouseEvent(QEvent::GraphicsSceneMousePress, at, Qt::LeftButton, Qt::LeftButton);
        event->setWidget(nullptr);
        QCoreApplication::sendEvent(f.diagram.Canvas(), event.get());
        auto release = SceneMouseEvent(QEvent::GraphicsSceneMouseRelease, at, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::sendEvent(f.diagram.Canvas(), release.get());
    };
    // The corner lies in the item's rectangle but outside the circle.
    f.Select({ round });
    press(QPointF(102, 102));
    EXPECT_EQ(f.diagram.Count(), 0);
    press(QPointF(120, 120));
    EXPECT_EQ(f.diagram.Set().Members(), (QVector<XkSelectable*> { round }));
}

TEST(GraphicsRectItem, NextAtSkipsInvisibleElementsAndEndsAtTheRoot)
{
    DiagramFixture f;
    TestElement* chart = f.Add(QRectF(0, 0, 100, 100));
    chart->chart = true;
    auto* invisible = new TestInvisible(*chart);
    auto* upper = new TestInvisible(*chart);
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        invisible->SetSize(100, 100);
        upper->SetSize(100, 100);
        chart->InsertChild(invisible);
        chart->InsertChild(upper);
        invisible->TraverseCreateVisualization();
        upper->TraverseCreateVisualization();
        chart->UpdateChildZ();
    }
    // Beneath the upper part: the other invisible part is skipped.
    EXPECT_EQ(upper->NextAt(QPointF(50, 50)), chart);
    EXPECT_EQ(chart->NextAt(QPointF(50, 50)), &f.Root());
    EXPECT_EQ(upper->NextAt(QPointF(500, 500)), &f.Root());
    // Its selection proxy is what lies beneath the press.
    EXPECT_FALSE(upper->Selectable());
}

TEST(GraphicsRectItem, AnErrorInAHandlerEndsAtTheItemAndReachesTheStatusBar)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(0, 0, 10, 10));
    XkGraphicsRectItem::Guarded(*element, [] { throw XkUserException(QStringLiteral("Refused.")); });
    ASSERT_EQ(f.window.StatusMessages().size(), 1);
    EXPECT_EQ(f.window.StatusMessages().first().text, QStringLiteral("Refused."));
    // Internal faults go to the log, which this test keeps quiet.
    QLoggingCategory::setFilterRules(QStringLiteral("zarn.diagram.events.warning=false"));
    XkGraphicsRectItem::Guarded(
        *element, [] { throw XkSystemException(__LINE__, __FILE__, QStringLiteral("internal")); });
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(f.window.StatusMessages().size(), 1);
}

TEST(GraphicsRectItem, EditorTargetWithoutADefinitionRefusesOne)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(0, 0, 10, 10));
    QString definition = QStringLiteral("x");
    try {
        element->SetDefinition(definition);
        FAIL() << "no definition to set";
    } catch (const XkSystemException& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("No definition available.")));
    }
}

TEST(GraphicsRectItem, RectElementsOutsideTheRenderedAreaAreNotPainted)
{
    DiagramFixture f;
    TestElement* holder = f.Add(QRectF(0, 0, 10, 10));
    auto* part = new TestVolatile(*holder);
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        part->SetSize(10, 10);
        holder->InsertChild(part);
        part->TraverseCreateVisualization();
    }
    auto painted = [&] {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::black);
        part->paint(&painter, nullptr, nullptr);
        painter.end();
        return image.pixelColor(5, 5) != QColor(Qt::white);
    };
    EXPECT_TRUE(painted());
    f.diagram.Canvas()->SetRenderRect(QRectF(500, 500, 100, 100));
    EXPECT_FALSE(painted());
    f.diagram.Canvas()->SetRenderRect(QRectF());
    EXPECT_TRUE(painted());
}

TEST(ScalingPixmap, ARenderedPixmapIsKeptUnlessTheZoomChangesNoticeably)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("sign.png"));
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(name));

    DiagramFixture f;
    XkScalingPixmapItem item(name, nullptr, f.diagram.Canvas());
    EXPECT_EQ(item.BaseSize(), QSize(20, 10));
    const qint64 original = item.PrepareForRender(QSizeF(-1, -1)).cacheKey();

    f.diagram.SetZoomFactor(1.0005);
    EXPECT_EQ(item.PrepareForRender(QSizeF(-1, -1)).cacheKey(), original);
    EXPECT_DOUBLE_EQ(item.RenderedScale(), 1.0);

    f.diagram.SetZoomFactor(1.01);
    item.PrepareForRender(QSizeF(-1, -1));
    EXPECT_DOUBLE_EQ(item.RenderedScale(), 1.01);

    f.diagram.SetZoomFactor(2.0);
    const QPixmap zoomed = item.PrepareForRender(QSizeF(-1, -1));
    EXPECT_EQ(zoomed.size(), QSize(40, 20));
    EXPECT_DOUBLE_EQ(item.RenderedScale(), 2.0);
    EXPECT_EQ(item.PrepareForRender(QSizeF(10, 10)).size(), QSize(20, 10));

    // Items that share a cache share its rendering.
    XkScalingPixmapCache cache(name);
    XkCachedScalingPixmapItem first(cache, nullptr, f.diagram.Canvas());
    XkCachedScalingPixmapItem second(cache, nullptr, f.diagram.Canvas());
    QImage target(50, 50, QImage::Format_ARGB32);
    QPainter painter(&target);
    first.paint(&painter, nullptr, nullptr);
    const qint64 shared = cache.Pixmap().cacheKey();
    second.paint(&painter, nullptr, nullptr);
    EXPECT_EQ(cache.Pixmap().cacheKey(), shared);
    EXPECT_DOUBLE_EQ(cache.RenderedScale(), 2.0);
}

TEST(GraphicsRectItem, AnInvisiblePartPassesPressAndReleaseToWhatLiesBeneath)
{
    DiagramFixture f;
    TestElement* chart = f.Add(QRectF(0, 0, 100, 100));
    chart->chart = true;
    auto* part = new TestInvisible(*chart);
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        part->SetSize(100, 100);
        chart->InsertChild(part);
        part->TraverseCreateVisualization();
    }
    auto press = SceneMouseEvent(QEvent::GraphicsSceneMousePress, QPointF(50, 50), Qt::LeftButton, Qt::LeftButton);
    XkMouseEvent wrappedPress(press.get());
    part->MousePressEvent(&wrappedPress);
    EXPECT_EQ(chart->CurrentState(), XkGuiElement::DragReady);
    EXPECT_EQ(part->CurrentState(), XkGuiElement::Idle);
    auto release = SceneMouseEvent(QEvent::GraphicsSceneMouseRelease, QPointF(50, 50), Qt::LeftButton, Qt::NoButton);
    XkMouseEvent wrappedRelease(release.get());
    part->MouseReleaseEvent(&wrappedRelease);
    EXPECT_EQ(f.diagram.Set().Members(), (QVector<XkSelectable*> { chart }));
}
