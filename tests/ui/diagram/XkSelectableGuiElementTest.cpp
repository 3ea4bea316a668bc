#include "ui/diagram/XkSelectableGuiElement.h"

#include "XkDiagramTestSupport.h"
#include "foundation/XkException.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

void PressKey(XkGuiElement& element, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    element.KeyPressEvent(&event);
}

} // namespace

TEST(SelectableGuiElement, ArrowKeysMoveTheSelectionByTheGridOrOneUnitInOneStep)
{
    const struct
    {
        const char* name;
        bool grid;
        int key;
        QPointF offset;
    } cases[] = {
        { "right on the grid", true, Qt::Key_Right, { 10, 0 } },
        { "left on the grid", true, Qt::Key_Left, { -10, 0 } },
        { "down without the grid", false, Qt::Key_Down, { 0, 1 } },
        { "up without the grid", false, Qt::Key_Up, { 0, -1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiagramFixture f;
        f.window.Grid().SetSize(10);
        f.window.Grid().SetOn(c.grid);
        TestElement* a = f.Add(QRectF(100, 100, 20, 20), GuiSymbol);
        TestElement* b = f.Add(QRectF(200, 100, 20, 20));
        f.Select({ a, b });
        PressKey(*a, c.key);
        EXPECT_EQ(a->Pos(), QPointF(100, 100) + c.offset);
        EXPECT_EQ(b->Pos(), QPointF(200, 100) + c.offset);
        ASSERT_EQ(f.Manager().UndoList().size(), 1);
        EXPECT_EQ(f.Manager().GetLastUndoDescription(), QStringLiteral("Move"));
        EXPECT_TRUE(f.diagram.DropSet().IsEmpty());
        f.Manager().UndoTo(nullptr);
        EXPECT_EQ(a->Pos(), QPointF(100, 100));
        EXPECT_EQ(b->Pos(), QPointF(200, 100));
    }
}

TEST(SelectableGuiElement, ARefusedMoveLeavesElementAndHistoryAsTheyWere)
{
    DiagramFixture f;
    TestElement* symbol = f.Add(QRectF(100, 100, 20, 20), GuiSymbol);
    TestElement* control = f.Add(QRectF(200, 100, 20, 20));
    f.diagram.symbolMove = false;
    f.Select({ symbol, control });
    PressKey(*symbol, Qt::Key_Right);
    EXPECT_EQ(symbol->Pos(), QPointF(100, 100));
    EXPECT_EQ(control->Pos(), QPointF(201, 100));

    f.Manager().UndoTo(nullptr);
    f.document.SetMode(XkDocument::GameMode);
    PressKey(*symbol, Qt::Key_Right);
    EXPECT_EQ(symbol->Pos(), QPointF(100, 100));
    EXPECT_EQ(control->Pos(), QPointF(200, 100));
    EXPECT_TRUE(f.Manager().UndoList().isEmpty());
}

TEST(SelectableGuiElement, ArrowKeysIgnoreSelectionsOfOtherKinds)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(100, 100, 20, 20));
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    element->KeyPressEvent(&event);
    EXPECT_FALSE(event.isAccepted());
    EXPECT_TRUE(f.Manager().UndoList().isEmpty());
}

TEST(SelectableGuiElement, MovesTakeAttachedConnectorPointsAlong)
{
    DiagramFixture f;
    TestElement* symbol = f.Add(QRectF(100, 100, 20, 20), GuiSymbol);
    TestElement* link = f.Add(QRectF(0, 0, 10, 10), GuiLink);
    XkConnectorPoint point(link, symbol, QPointF(110, 120));
    symbol->AttatchConnector(point);
    symbol->AttatchConnector(point);
    EXPECT_EQ(symbol->Connectors().size(), 1u);

    symbol->MoveBy(0, 0, true);
    EXPECT_EQ(point.point, QPointF(110, 120));
    EXPECT_EQ(link->connectorUpdates, 0);
    symbol->MoveBy(5, -5, true);
    EXPECT_EQ(point.point, QPointF(115, 115));
    EXPECT_EQ(link->connectorUpdates, 1);

    // During a copy the points are left alone.
    {
        XkScopedSetting<bool> copying(XkSerializable::c_CopyOperation, true);
        symbol->MoveBy(5, 0, true);
    }
    EXPECT_EQ(point.point, QPointF(115, 115));

    XkConnectorPoint stranger;
    symbol->DetatchConnector(stranger);
    EXPECT_EQ(symbol->Connectors().size(), 1u);
    symbol->DetatchConnector(point);
    EXPECT_TRUE(symbol->Connectors().empty());
}

TEST(SelectableGuiElement, MoveWithUndoRecordsOnlyWhatChanges)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(100, 100, 20, 20));
    f.InTransaction([&] { element->MoveWithUndo(100, 100); });
    EXPECT_TRUE(f.Manager().UndoList().isEmpty());

    f.InTransaction([&] { element->MoveWithUndo(140, 100); });
    EXPECT_EQ(element->Pos(), QPointF(140, 100));
    f.InTransaction([&] { element->SetSizeWithUndo(20, 35); });
    EXPECT_EQ(element->Size(), QSizeF(20, 35));
    f.Manager().UndoTo(nullptr);
    EXPECT_EQ(element->Size(), QSizeF(20, 20));
    f.Manager().UndoTo(nullptr);
    EXPECT_EQ(element->Pos(), QPointF(100, 100));

    EXPECT_THROW(element->MoveWithUndo(0, 0), XkSystemException);
}

TEST(SelectableGuiElement, OutlineMapsConnectorPointsOntoTheOutlinedRectangle)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(500, 300, 80, 60), GuiSymbol);
    TestElement* link = f.Add(QRectF(0, 0, 10, 10), GuiLink);
    XkConnectorPoint point(link, element, QPointF(580, 330));
    element->AttatchConnector(point);
    XkOutliner& outliner = f.diagram.Outliner();

    outliner.AddBoundingRect(element, QRectF(500, 300, 80, 60));
    element->UpdateOutliner(outliner);
    EXPECT_EQ(outliner.ConnectorOutline(&point), nullptr);

    outliner.AddBoundingRect(element, QRectF(500, 300, 100, 60));
    element->UpdateOutliner(outliner);
    ASSERT_NE(outliner.ConnectorOutline(&point), nullptr);
    EXPECT_EQ(outliner.ConnectorOutline(&point)->point, QPointF(600, 330));
    EXPECT_EQ(outliner.ConnectorOutline(&point)->element, element);
}

TEST(SelectableGuiElement, PermissionsFollowTheKindOfElement)
{
    DiagramFixture f;
    TestElement* drawing = f.Add(QRectF(0, 0, 10, 10), GuiDrawing);
    TestElement* control = f.Add(QRectF(20, 0, 10, 10), GuiControl);
    TestElement* symbol = f.Add(QRectF(40, 0, 10, 10), GuiSymbol);
    f.diagram.controlMove = false;
    f.diagram.controlResize = false;
    f.diagram.symbolDelete = false;
    QString reason;
    EXPECT_FALSE(drawing->Movable(reason));
    EXPECT_EQ(reason, QStringLiteral("control move"));
    EXPECT_FALSE(drawing->Resizable(reason));
    EXPECT_FALSE(drawing->Deletable(reason));
    EXPECT_EQ(reason, QStringLiteral("symbol delete"));
    EXPECT_TRUE(drawing->Alignable());
    EXPECT_FALSE(control->Movable(reason));
    EXPECT_TRUE(control->Deletable(reason));
    EXPECT_FALSE(control->Alignable());
    EXPECT_TRUE(symbol->Movable(reason));
    EXPECT_FALSE(symbol->Deletable(reason));

    f.document.SetMode(XkDocument::GameMode);
    EXPECT_FALSE(symbol->Movable(reason));
    EXPECT_EQ(reason, QStringLiteral("Cannot edit in game mode."));
    EXPECT_TRUE(symbol->PropertyReadOnly(QStringLiteral("X")));
}

TEST(SelectableGuiElement, ThePageRefusesByItsModeAndItsNamedObject)
{
    DiagramFixture f;
    QString reason;
    EXPECT_TRUE(f.diagram.AllowEdit(reason, false, false)) << qPrintable(reason);
    f.document.SetMode(XkDocument::GameMode);
    EXPECT_FALSE(f.diagram.AllowEdit(reason, true, false));
    EXPECT_EQ(reason, QStringLiteral("Cannot edit in game mode."));

    f.document.SetMode(XkDocument::NormalMode);
    TestDiagram preview(f.document, nullptr);
    EXPECT_FALSE(preview.AllowEdit(reason, false, false));
    EXPECT_EQ(reason, QStringLiteral("Cannot edit preview diagram."));
    EXPECT_TRUE(preview.AllowEdit(reason, true, false));
}

TEST(SelectableGuiElement, TabWrapsFromTheLastSymbolToTheFirst)
{
    DiagramFixture f;
    TestElement* first = f.Add(QRectF(0, 0, 10, 10), GuiSymbol);
    TestElement* second = f.Add(QRectF(20, 0, 10, 10), GuiSymbol);
    TestElement* last = f.Add(QRectF(40, 0, 10, 10), GuiSymbol);
    EXPECT_EQ(f.Root().NextSelectable(XkSelectable::ElementSelection, false), first);
    f.Select({ first });
    EXPECT_EQ(f.Root().NextSelectable(XkSelectable::ElementSelection, false), second);
    f.Select({ second });
    EXPECT_EQ(f.Root().NextSelectable(XkSelectable::ElementSelection, true), first);
    f.Select({ last });
    EXPECT_EQ(f.Root().NextSelectable(XkSelectable::ElementSelection, false), nullptr);
    f.diagram.Clear();
    EXPECT_EQ(f.Root().NextSelectable(XkSelectable::ElementSelection, false), first);
}

TEST(SelectableGuiElement, SelectAllTakesTheDirectSelectableChildren)
{
    DiagramFixture f;
    TestElement* a = f.Add(QRectF(0, 0, 10, 10), GuiSymbol);
    TestElement* b = f.Add(QRectF(20, 0, 10, 10));
    f.Root().SelectAll();
    EXPECT_EQ(f.diagram.Set().Members(), (QVector<XkSelectable*> { a, b }));
    EXPECT_TRUE(f.Root().ContainsSelected());
}

TEST(SelectableGuiElement, AChildThatCannotBeResolvedIsDroppedWhileItsParentStays)
{
    DiagramFixture f;
    TestElement* chart = f.Add(QRectF(0, 0, 100, 100));
    chart->chart = true;
    auto* kept = new TestElement(f.diagram);
    auto* lost = new TestElement(f.diagram);
    lost->resolvable = false;
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        chart->InsertChild(kept);
        chart->InsertChild(lost);
    }
    XkDeserializeContext context;
    EXPECT_TRUE(chart->TraverseResolvePointers(context));
    EXPECT_EQ(chart->Children(), (QVector<XkGuiElement*> { kept }));
}

TEST(SelectableGuiElement, ConnectionQuestionsOnAnUnconnectableElementAreFaults)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(0, 0, 10, 10));
    EXPECT_THROW(element->ConnectionCount(), XkSystemException);
    EXPECT_THROW(element->ConnectedTo(0), XkSystemException);
}
