#include "XkDiagramTestSupport.h"
#include "ui/diagram/XkDragObject.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// What the drag seam saw of each drag: the dragged set as a drop would
// read it, and the ask flag.
struct DragRecord
{
    QVector<XkSelectable*> members;
    bool ask = false;
    bool decoded = false;
};

// Replaces the native drag session for the lifetime of the object.
class DragSeam
{
public:
    DragSeam()
        : m_Saved(XkDragObject::c_Exec)
    {
        XkDragObject::c_Exec = [this](XkDragObject& drag) {
            QDropEvent drop(QPointF(0, 0), Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            XkDragAndDropEvent event(&drop, QPointF(0, 0));
            event.source = drag.source();
            DragRecord record;
            XkSelectableSet* set = nullptr;
            QPointF start;
            record.decoded = XkSelectableGuiElement::GetDropSet(&event, set, start, &record.ask);
            if (set)
                record.members = set->Members();
            drags.append(record);
            return Qt::MoveAction;
        };
    }
    ~DragSeam() { XkDragObject::c_Exec = m_Saved; }

    QList<DragRecord> drags;

private:
    std::function<Qt::DropAction(XkDragObject&)> m_Saved;
};

void Press(XkGuiElement& element, const QPointF& at, Qt::MouseButton button = Qt::LeftButton,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    auto event = SceneMouseEvent(QEvent::GraphicsSceneMousePress, at, button, button, modifiers);
    XkMouseEvent wrapped(event.get());
    element.MousePressEvent(&wrapped);
}

void MoveTo(XkGuiElement& element, const QPointF& at, Qt::MouseButton button = Qt::LeftButton,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    auto event = SceneMouseEvent(QEvent::GraphicsSceneMouseMove, at, Qt::NoButton, button, modifiers);
    XkMouseEvent wrapped(event.get());
    element.MouseMoveEvent(&wrapped);
}

void Release(XkGuiElement& element, const QPointF& at, Qt::MouseButton button = Qt::LeftButton,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    auto event = SceneMouseEvent(QEvent::GraphicsSceneMouseRelease, at, button, Qt::NoButton, modifiers);
    XkMouseEvent wrapped(event.get());
    element.MouseReleaseEvent(&wrapped);
}

void Click(XkGuiElement& element, const QPointF& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Press(element, at, Qt::LeftButton, modifiers);
    Release(element, at, Qt::LeftButton, modifiers);
}

} // namespace

TEST(GuiElementStates, ClickSelectsShiftClickTogglesAndASelectedTargetBecomesTheAnchor)
{
    DiagramFixture f;
    TestElement* a = f.Add(QRectF(0, 0, 20, 20), GuiSymbol);
    TestElement* b = f.Add(QRectF(50, 0, 20, 20), GuiSymbol);

    Click(*a, QPointF(5, 5));
    EXPECT_EQ(f.diagram.Set().Members(), (QVector<XkSelectable*> { a }));
    EXPECT_EQ(a->CurrentState(), XkGuiElement::Idle);

    Click(*b, QPointF(55, 5), Qt::ShiftModifier);
    EXPECT_EQ(f.diagram.Set().Members(), (QVector<XkSelectable*> { a, b }));
    Click(*a, QPointF(5, 5), Qt::ShiftModifier);
    EXPECT_EQ(f.diagram.Set().Members(), (QVector<XkSelectable*> { b }));

    f.Select({ a, b });
    Click(*a, QPointF(5, 5));
    EXPECT_EQ(f.diagram.Count(), 2);
    EXPECT_EQ(f.diagram.Anchor(), a);
}

TEST(GuiElementStates, ADragStartsAtThreeUnitsAndARightPressAsksWhatToDo)
{
    DiagramFixture f;
    DragSeam seam;
    TestElement* symbol = f.Add(QRectF(0, 0, 20, 20), GuiSymbol);

    Press(*symbol, QPointF(5, 5));
    EXPECT_EQ(symbol->CurrentState(), XkGuiElement::DragReady);
    MoveTo(*symbol, QPointF(7.9, 5));
    EXPECT_TRUE(seam.drags.isEmpty());
    MoveTo(*symbol, QPointF(8, 5));
    ASSERT_EQ(seam.drags.size(), 1);
    EXPECT_TRUE(seam.drags[0].decoded);
    EXPECT_EQ(seam.drags[0].members, (QVector<XkSelectable*> { symbol }));
    EXPECT_FALSE(seam.drags[0].ask);
    EXPECT_EQ(symbol->CurrentState(), XkGuiElement::Idle);
    // The dragged set becomes the selection when the drop did not set one.
    EXPECT_EQ(f.diagram.Set().Members(), (QVector<XkSelectable*> { symbol }));

    Press(*symbol, QPointF(5, 5), Qt::RightButton);
    EXPECT_EQ(symbol->CurrentState(), XkGuiElement::ContextPressed);
    MoveTo(*symbol, QPointF(5, 8), Qt::RightButton);
    ASSERT_EQ(seam.drags.size(), 2);
    EXPECT_TRUE(seam.drags[1].ask);
}

TEST(GuiElementStates, PressOnTheEmptyPageClearsTheSelectionUnlessShiftIsHeld)
{
    DiagramFixture f;
    TestElement* symbol = f.Add(QRectF(0, 0, 20, 20), GuiSymbol);
    f.Select({ symbol });
    Click(f.Root(), QPointF(300, 300), Qt::ShiftModifier);
    EXPECT_EQ(f.diagram.Count(), 1);
    Click(f.Root(), QPointF(300, 300));
    EXPECT_EQ(f.diagram.Count(), 0);
}

TEST(GuiElementStates, AreaSelectionTakesWholeDirectChildrenAndEscapeKeepsTheSelection)
{
    DiagramFixture f;
    TestElement* inside = f.Add(QRectF(110, 110, 20, 20));
    TestElement* partly = f.Add(QRectF(190, 110, 20, 20));
    TestElement* chart = f.Add(QRectF(300, 300, 10, 10));
    chart->chart = true;
    auto* nested = new TestElement(f.diagram);
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        nested->SetSize(5, 5);
        nested->MoveBy(120, 150, true);
        chart->InsertChild(nested);
        nested->TraverseCreateVisualization();
    }

    // From bottom right up to top left.
    Press(f.Root(), QPointF(200, 200));
    EXPECT_EQ(f.Root().CurrentState(), XkGuiElement::PressedOnEmpty);
    MoveTo(f.Root(), QPointF(150, 150));
    EXPECT_EQ(f.Root().CurrentState(), XkGuiElement::AreaSelecting);
    ASSERT_NE(f.Root().AreaRect(), nullptr);
    Release(f.Root(), QPointF(100, 100));
    EXPECT_EQ(f.diagram.Set().Members(), (QVector<XkSelectable*> { inside }));
    EXPECT_EQ(f.Root().AreaRect(), nullptr);
    Q_UNUSED(partly);

    // Escape ends a second area selection with the selection unchanged.
    Press(f.Root(), QPointF(400, 400));
    MoveTo(f.Root(), QPointF(0, 0));
    ASSERT_EQ(f.Root().CurrentState(), XkGuiElement::AreaSelecting);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    f.Root().KeyPressEvent(&escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_EQ(f.Root().CurrentState(), XkGuiElement::Idle);
    EXPECT_EQ(f.Root().AreaRect(), nullptr);
    EXPECT_EQ(f.diagram.Set().Members(), (QVector<XkSelectable*> { inside }));
}

TEST(GuiElementStates, NonSiblingsAreNotDraggedTogether)
{
    DiagramFixture f;
    DragSeam seam;
    TestElement* top = f.Add(QRectF(0, 0, 20, 20), GuiSymbol);
    TestElement* chart = f.Add(QRectF(100, 0, 100, 100));
    chart->chart = true;
    auto* inner = new TestElement(f.diagram);
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        chart->InsertChild(inner);
    }
    f.Select({ top, inner });
    Press(*top, QPointF(5, 5));
    MoveTo(*top, QPointF(15, 5));
    EXPECT_TRUE(seam.drags.isEmpty());
    ASSERT_FALSE(f.window.StatusMessages().isEmpty());
    EXPECT_EQ(
        f.window.StatusMessages().last().text, QStringLiteral("Cannot move non-sibling elements simultaneously."));
    EXPECT_EQ(f.window.StatusMessages().last().milliseconds, 5000);
    EXPECT_EQ(f.diagram.Count(), 2);
}

TEST(GuiElementStates, ALinkComesAlongOnlyWhenBothEndsAreDragged)
{
    DiagramFixture f;
    DragSeam seam;
    TestElement* from = f.Add(QRectF(0, 0, 20, 20), GuiSymbol);
    TestElement* to = f.Add(QRectF(100, 0, 20, 20), GuiSymbol);
    TestElement* link = f.Add(QRectF(20, 5, 80, 10), GuiLink);
    link->connections = { from, to };

    f.Select({ from, to });
    Press(*from, QPointF(5, 5));
    MoveTo(*from, QPointF(5, 15));
    ASSERT_EQ(seam.drags.size(), 1);
    EXPECT_TRUE(seam.drags[0].members.contains(link));

    f.diagram.Clear();
    Press(*from, QPointF(5, 5));
    MoveTo(*from, QPointF(5, 15));
    ASSERT_EQ(seam.drags.size(), 2);
    EXPECT_EQ(seam.drags[1].members, (QVector<XkSelectable*> { from }));

    // A link whose ends are not both dragged leaves the drag silently.
    f.Select({ link, from });
    Press(*from, QPointF(5, 5));
    MoveTo(*from, QPointF(5, 15));
    ASSERT_EQ(seam.drags.size(), 3);
    EXPECT_EQ(seam.drags[2].members, (QVector<XkSelectable*> { from }));
    EXPECT_TRUE(f.window.StatusMessages().isEmpty());
}

TEST(GuiElementStates, MetaClickActsAsARightClick)
{
    DiagramFixture f;
    TestElement* symbol = f.Add(QRectF(0, 0, 20, 20), GuiSymbol);
    Press(*symbol, QPointF(5, 5), Qt::LeftButton, Qt::MetaModifier);
    Release(*symbol, QPointF(5, 5), Qt::LeftButton, Qt::MetaModifier);
    EXPECT_EQ(f.diagram.Set().Members(), (QVector<XkSelectable*> { symbol }));
    EXPECT_EQ(f.diagram.contextMenus.size(), 1);
    EXPECT_EQ(symbol->CurrentState(), XkGuiElement::Idle);
}

TEST(GuiElementStates, RightClickOnTheEmptyPageClearsAndOpensTheMenu)
{
    DiagramFixture f;
    TestElement* symbol = f.Add(QRectF(0, 0, 20, 20), GuiSymbol);
    f.Select({ symbol });
    Press(f.Root(), QPointF(300, 300), Qt::RightButton);
    EXPECT_EQ(f.diagram.Count(), 0);
    Release(f.Root(), QPointF(300, 300), Qt::RightButton);
    EXPECT_EQ(f.diagram.contextMenus.size(), 1);
}

TEST(GuiElementStates, HoldingThePressArmsTheDragAndTheTimerGoesAfterItsTick)
{
    DiagramFixture f;
    TestElement* grid = f.Add(QRectF(0, 0, 100, 100));
    grid->areaSelect = true;
    Press(*grid, QPointF(5, 5));
    ASSERT_EQ(grid->CurrentState(), XkGuiElement::PressedAwaitingHold);
    ASSERT_TRUE(grid->HasHoldTimer());
    QElapsedTimer clock;
    clock.start();
    while (grid->CurrentState() != XkGuiElement::DragReady && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(grid->CurrentState(), XkGuiElement::DragReady);
    EXPECT_FALSE(grid->HasHoldTimer());
    // The timer deleted itself later, outside its own tick.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Release(*grid, QPointF(5, 5));
    EXPECT_EQ(f.diagram.Set().Members(), (QVector<XkSelectable*> { grid }));
}

TEST(GuiElementStates, TextEventsArePrintableKeysOtherThanEscape)
{
    const struct
    {
        int key;
        QString text;
        bool expected;
    } cases[] = {
        { Qt::Key_A, QStringLiteral("a"), true },
        { Qt::Key_Escape, QStringLiteral("\x1b"), false },
        { Qt::Key_Shift, QString(), false },
        { Qt::Key_Tab, QStringLiteral("\t"), false },
    };
    for (const auto& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, Qt::NoModifier, c.text);
        EXPECT_EQ(XkGuiElement::TextEvent(&event), c.expected) << c.key;
    }
}

TEST(GuiElementStates, DoubleClickOpensTheSelectionsProperties)
{
    DiagramFixture f;
    TestElement* symbol = f.Add(QRectF(0, 0, 20, 20), GuiSymbol);
    auto event = SceneMouseEvent(QEvent::GraphicsSceneMouseDoubleClick, QPointF(4, 6), Qt::LeftButton, Qt::LeftButton);
    XkMouseEvent wrapped(event.get());
    symbol->MouseDoubleClickEvent(&wrapped);
    EXPECT_EQ(symbol->PressPos(), QPointF(4, 6));
    EXPECT_EQ(f.window.PropertiesShown(), 1);
}

TEST(GuiElementStates, TablesOfTwoSpreadsheetsAreNotDraggedTogether)
{
    // A table of a spreadsheet, selected as a table.
    class TestTable : public TestElement
    {
    public:
        TestTable(XkDiagram& diagram, XkGuiElement* sheet)
            : TestElement(diagram)
            , m_Sheet(sheet)
        { }
        Type SelectionType() const override { return TableSelection; }
        XkGuiElement* Spreadsheet() const override { return m_Sheet; }

    private:
        XkGuiElement* m_Sheet;
    };
    DiagramFixture f;
    TestElement* first = f.Add(QRectF(0, 0, 100, 100));
    TestElement* second = f.Add(QRectF(200, 0, 100, 100));
    TestTable* a = f.Add<TestTable>(QRectF(0, 0, 10, 10), first);
    TestTable* b = f.Add<TestTable>(QRectF(0, 20, 10, 10), first);
    TestTable* c = f.Add<TestTable>(QRectF(200, 0, 10, 10), second);
    XkSelectableSet same;
    same.Add(*a);
    same.Add(*b);
    EXPECT_TRUE(XkGuiElement::PruneSource(same, true));
    XkSelectableSet mixed = same;
    mixed.Add(*c);
    // Only a drag, which reports, checks the spreadsheets.
    EXPECT_TRUE(XkGuiElement::PruneSource(mixed, false));
    EXPECT_TRUE(f.window.StatusMessages().isEmpty());
    EXPECT_FALSE(XkGuiElement::PruneSource(mixed, true));
    ASSERT_EQ(f.window.StatusMessages().size(), 1);
    EXPECT_EQ(f.window.StatusMessages().first().text,
        QStringLiteral("Cannot move tables from two separate spreadsheets simultaneously."));
}
