#include "ui/diagram/XkHighlight.h"

#include "XkDiagramTestSupport.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// An element with a content size to take on a double click.
class SizedElement : public TestElement
{
public:
    using TestElement::TestElement;
    double AutoWidth() const override { return 70; }
    double AutoHeight() const override { return 30; }
};

// Drags a handle of the highlight by an offset, pressing at the middle of
// its box.
void DragHandle(XkDefaultHighlight& highlight, XkResizeDirection handle, const QPointF& offset,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF start = highlight.ResizeBox(handle).center();
    auto press = SceneMouseEvent(QEvent::GraphicsSceneMousePress, start, Qt::LeftButton, Qt::LeftButton, modifiers);
    XkMouseEvent pressEvent(press.get());
    highlight.MousePressEvent(&pressEvent);
    if (!offset.isNull()) {
        auto move
            = SceneMouseEvent(QEvent::GraphicsSceneMouseMove, start + offset, Qt::NoButton, Qt::LeftButton, modifiers);
        XkMouseEvent moveEvent(move.get());
        highlight.MouseMoveEvent(&moveEvent);
    }
    auto release
        = SceneMouseEvent(QEvent::GraphicsSceneMouseRelease, start + offset, Qt::LeftButton, Qt::NoButton, modifiers);
    XkMouseEvent releaseEvent(release.get());
    highlight.MouseReleaseEvent(&releaseEvent);
}

void DoubleClickHandle(XkDefaultHighlight& highlight, XkResizeDirection handle)
{
    auto click = SceneMouseEvent(
        QEvent::GraphicsSceneMouseDoubleClick, highlight.ResizeBox(handle).center(), Qt::LeftButton, Qt::LeftButton);
    XkMouseEvent event(click.get());
    highlight.MouseDoubleClickEvent(&event);
}

} // namespace

TEST(DefaultHighlight, TheFrameSurroundsTheElementWithEightHandles)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(30, 50, 60, 40));
    XkDefaultHighlight highlight(*element);
    highlight.Update();
    EXPECT_EQ(highlight.DefiningRect(), QRectF(22, 42, 76, 56));
    EXPECT_EQ(highlight.ResizeBox(ResizeTopLeft), QRectF(22, 42, 8, 8));
    EXPECT_EQ(highlight.ResizeBox(ResizeRight), QRectF(90, 66, 8, 8));
    EXPECT_EQ(highlight.ResizeBox(ResizeBottom), QRectF(56, 90, 8, 8));
    EXPECT_EQ(highlight.Direction(QPointF(94, 94)), ResizeBottomRight);
    EXPECT_EQ(highlight.Direction(QPointF(40, 45)), ResizeNone);
    // The frame answers, the element inside it does not.
    EXPECT_TRUE(highlight.Hit(QPointF(40, 45)));
    EXPECT_FALSE(highlight.Hit(QPointF(60, 70)));
    EXPECT_EQ(highlight.CursorAt(QPointF(40, 45)).shape(), Qt::SizeAllCursor);
    EXPECT_EQ(highlight.CursorAt(QPointF(94, 70)).shape(), Qt::SizeHorCursor);
    EXPECT_EQ(XkResizeCursor(ResizeTopRight, false), Qt::ForbiddenCursor);
    EXPECT_EQ(XkResizeCursor(ResizeNone, true), Qt::ArrowCursor);
}

TEST(DefaultHighlight, AHandleDragResizesInOneStepWithShiftKeepingTheProportions)
{
    const struct
    {
        const char* name;
        XkResizeDirection handle;
        QPointF offset;
        Qt::KeyboardModifiers modifiers;
        QRectF result;
    } cases[] = {
        { "bottom-right", ResizeBottomRight, { 20, 10 }, Qt::NoModifier, { 30, 50, 80, 50 } },
        { "bottom-right, larger x leads", ResizeBottomRight, { 30, 10 }, Qt::ShiftModifier, { 30, 50, 90, 60 } },
        { "bottom-right, larger y leads", ResizeBottomRight, { 10, 20 }, Qt::ShiftModifier, { 30, 50, 90, 60 } },
        { "top-left keeps the far corner", ResizeTopLeft, { 12, 5 }, Qt::ShiftModifier, { 42, 58, 48, 32 } },
        { "left about the centre with Alt", ResizeLeft, { 10, 3 }, Qt::AltModifier, { 40, 50, 40, 40 } },
        { "past the opposite edge", ResizeRight, { -80, 0 }, Qt::NoModifier, { 10, 50, 20, 40 } },
        { "onto the opposite edge", ResizeBottom, { 0, -40 }, Qt::NoModifier, { 30, 50, 60, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiagramFixture f;
        TestElement* element = f.Add(QRectF(30, 50, 60, 40));
        element->minSize = QSizeF(0, 0);
        f.Select({ element });
        XkDefaultHighlight highlight(*element);
        highlight.Update();
        DragHandle(highlight, c.handle, c.offset, c.modifiers);
        EXPECT_EQ(element->DefiningRect(), c.result);
        EXPECT_FALSE(element->AutoSize());
        ASSERT_EQ(f.Manager().UndoList().size(), 1);
        EXPECT_EQ(f.Manager().GetLastUndoDescription(), QStringLiteral("Resize"));
        EXPECT_TRUE(f.diagram.Outliner().IsEmpty());
        EXPECT_FALSE(f.document.Resizing());
        f.Manager().UndoTo(nullptr);
        EXPECT_EQ(element->DefiningRect(), QRectF(30, 50, 60, 40));
    }
}

TEST(DefaultHighlight, SymbolsResizeAboutTheirCentreUnlessAltIsHeld)
{
    for (const bool alt : { false, true }) {
        SCOPED_TRACE(alt ? "with Alt" : "without Alt");
        DiagramFixture f;
        class Symbol : public TestElement
        {
        public:
            using TestElement::TestElement;
            QString Tag() const override { return QString(c_GuiSymbolTag); }
        };
        auto* named = f.Add<Symbol>(QRectF(100, 100, 40, 20), GuiSymbol);
        f.Select({ named });
        XkDefaultHighlight highlight(*named);
        highlight.Update();
        DragHandle(highlight, ResizeLeft, QPointF(-10, 0), alt ? Qt::AltModifier : Qt::NoModifier);
        EXPECT_EQ(named->DefiningRect(), alt ? QRectF(90, 100, 50, 20) : QRectF(90, 100, 60, 20));
    }
}

TEST(DefaultHighlight, SelectedElementsFollowTheReferenceElementInOneStep)
{
    DiagramFixture f;
    TestElement* first = f.Add(QRectF(0, 0, 100, 40));
    TestElement* second = f.Add(QRectF(0, 100, 50, 40));
    f.Select({ first, second });
    XkDefaultHighlight highlight(*first);
    highlight.Update();
    DragHandle(highlight, ResizeRight, QPointF(50, 0));
    EXPECT_EQ(first->Width(), 150);
    EXPECT_EQ(second->Width(), 75);
    EXPECT_EQ(second->Height(), 40);
    EXPECT_EQ(f.Manager().UndoList().size(), 1);

    // A release without movement makes no step.
    DragHandle(highlight, ResizeRight, QPointF());
    EXPECT_EQ(f.Manager().UndoList().size(), 1);
}

TEST(DefaultHighlight, ARefusedPressShowsThePagesReasonAndStartsNothing)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(30, 50, 60, 40));
    f.Select({ element });
    f.diagram.controlResize = false;
    XkDefaultHighlight highlight(*element);
    highlight.Update();
    DragHandle(highlight, ResizeBottomRight, QPointF(20, 10));
    EXPECT_EQ(element->DefiningRect(), QRectF(30, 50, 60, 40));
    ASSERT_FALSE(f.window.StatusMessages().isEmpty());
    EXPECT_EQ(f.window.StatusMessages().last().text, QStringLiteral("control resize"));
    EXPECT_EQ(f.window.StatusMessages().last().milliseconds, 10000);
    EXPECT_TRUE(f.Manager().UndoList().isEmpty());
}

TEST(DefaultHighlight, EscapeEndsAResizeWithoutAChange)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(30, 50, 60, 40));
    f.Select({ element });
    XkDefaultHighlight highlight(*element);
    highlight.Update();
    const QPointF start = highlight.ResizeBox(ResizeBottomRight).center();
    auto press = SceneMouseEvent(QEvent::GraphicsSceneMousePress, start, Qt::LeftButton, Qt::LeftButton);
    XkMouseEvent pressEvent(press.get());
    highlight.MousePressEvent(&pressEvent);
    auto move = SceneMouseEvent(QEvent::GraphicsSceneMouseMove, start + QPointF(20, 20), Qt::NoButton, Qt::LeftButton);
    XkMouseEvent moveEvent(move.get());
    highlight.MouseMoveEvent(&moveEvent);
    EXPECT_EQ(f.diagram.Outliner().BoundingRect(element), QRectF(30, 50, 80, 60));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    highlight.KeyPressEvent(&escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_TRUE(f.diagram.Outliner().IsEmpty());
    EXPECT_EQ(highlight.ActiveDirection(), ResizeNone);
    EXPECT_EQ(element->DefiningRect(), QRectF(30, 50, 60, 40));
}

TEST(DefaultHighlight, DoubleClickingAHandleSizesToTheContent)
{
    DiagramFixture f;
    auto* element = f.Add<SizedElement>(QRectF(30, 50, 60, 40));
    element->SetAutoSize(false);
    f.Select({ element });
    XkDefaultHighlight highlight(*element);
    highlight.Update();
    DoubleClickHandle(highlight, ResizeRight);
    EXPECT_EQ(element->Size(), QSizeF(70, 40));
    EXPECT_FALSE(element->AutoSize());
    highlight.Update();
    DoubleClickHandle(highlight, ResizeBottomRight);
    EXPECT_EQ(element->Size(), QSizeF(70, 30));
    EXPECT_TRUE(element->AutoSize());
    EXPECT_EQ(f.Manager().GetLastUndoDescription(), QStringLiteral("Auto size"));
    EXPECT_FALSE(f.document.Resizing());
}
