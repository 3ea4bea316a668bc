#include "ui/diagram/XkGuiElement.h"

#include "XkDiagramTestSupport.h"
#include "foundation/XkCommands.h"
#include "foundation/XkException.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QVector<XkGuiElement*> Order(XkGuiElement& parent)
{
    return parent.Children();
}

} // namespace

TEST(GuiElementTree, PersistentChildGoesBeforeVolatileOnesAndVolatileToTheEnd)
{
    DiagramFixture f;
    TestElement* first = f.Add(QRectF(0, 0, 10, 10));
    auto* highlight = new TestVolatile(f.Root());
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        f.Root().InsertChild(highlight);
    }
    TestElement* second = f.Add(QRectF(20, 0, 10, 10));
    EXPECT_EQ(Order(f.Root()), (QVector<XkGuiElement*> { first, second, highlight }));
    EXPECT_EQ(f.Root().NonVolatileChildCount(), 2);

    auto* popup = new TestVolatile(f.Root());
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        f.Root().InsertChild(popup);
    }
    EXPECT_EQ(f.Root().Children().last(), popup);
}

TEST(GuiElementTree, SelectableInsertedIntoAnotherElementLandsUnderTheRoot)
{
    DiagramFixture f;
    TestElement* group = f.Add(QRectF(0, 0, 100, 100));
    auto* symbol = new TestElement(f.diagram, GuiSymbol);
    f.InTransaction([&] { symbol->SetParent(group); });
    EXPECT_EQ(symbol->Parent(), &f.Root());
    EXPECT_TRUE(group->Children().isEmpty());
    EXPECT_TRUE(f.Root().Children().contains(symbol));
    // The insertion was recorded: undo unlinks it again.
    f.Manager().UndoTo(nullptr);
    EXPECT_FALSE(f.Root().Children().contains(symbol));
    delete symbol;
}

TEST(GuiElementTree, RootOfAPageWithoutABookDeletesItsChildrenOutright)
{
    DiagramFixture f;
    f.Add(QRectF(0, 0, 10, 10));
    f.Add(QRectF(20, 0, 10, 10), GuiSymbol);
    f.InTransaction([&] { f.Root().RemoveChildren(); });
    EXPECT_TRUE(f.Root().Children().isEmpty());
    EXPECT_TRUE(f.Manager().UndoList().isEmpty());
}

TEST(GuiElementTree, RemoveChildrenWithUndoComesBackInOneStepInOrder)
{
    DiagramFixture f;
    TestElement* chart = f.Add(QRectF(50, 50, 200, 200));
    chart->chart = true;
    QVector<TestElement*> children;
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        for (int i = 0; i < 3; ++i) {
            auto* child = new TestElement(f.diagram, i == 0 ? GuiSymbol : GuiControl);
            child->MoveBy(10 * i, 0, true);
            chart->InsertChild(child);
            children.append(child);
        }
    }
    ASSERT_EQ(chart->Children().size(), 3);
    const QVector<XkGuiElement*> order = chart->Children();

    f.InTransaction([&] { chart->RemoveChildren(); });
    EXPECT_TRUE(chart->Children().isEmpty());
    ASSERT_EQ(f.Manager().UndoList().size(), 1);

    f.Manager().UndoTo(nullptr);
    // Undeleted in their old storage: the same objects, in the same order.
    ASSERT_EQ(chart->Children(), order);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(chart->Children().at(i)->Parent(), chart);
        EXPECT_EQ(chart->Children().at(i)->Pos(), QPointF(50 + 10 * i, 50));
    }
    EXPECT_TRUE(f.Manager().UndoList().isEmpty());

    f.Manager().RedoTo(nullptr);
    EXPECT_TRUE(chart->Children().isEmpty());
}

TEST(GuiElementTree, RemoveChildrenWithoutUndoRecordingDeletesAtOnce)
{
    DiagramFixture f;
    TestElement* parent = f.Add(QRectF(0, 0, 200, 200));
    parent->chart = true;
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        parent->InsertChild(new TestElement(f.diagram));
        parent->InsertChild(new TestElement(f.diagram));
        parent->RemoveChildren();
    }
    EXPECT_TRUE(parent->Children().isEmpty());
    EXPECT_TRUE(f.Manager().UndoList().isEmpty());
}

TEST(GuiElementTree, MovingAParentKeepsTopLevelChildrenWhereTheyWere)
{
    DiagramFixture f;
    TestElement* parent = f.Add(QRectF(0, 0, 100, 100));
    parent->chart = true;
    auto* topLevel = new TestElement(f.diagram);
    auto* header = new TestVolatile(*parent);
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        topLevel->MoveBy(30, 30, true);
        parent->InsertChild(topLevel);
        parent->InsertChild(header);
    }
    // A grid header follows its parent: it answers false to TopLevel.
    struct Follower : TestVolatile
    {
        using TestVolatile::TestVolatile;
        bool TopLevel() const override { return false; }
    };
    auto* follower = new Follower(*parent);
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        parent->InsertChild(follower);
    }
    const QPointF topLevelBefore = topLevel->Pos();
    const QPointF followerBefore = follower->Pos();
    parent->MoveBy(10, 0, false);
    EXPECT_EQ(topLevel->Pos(), topLevelBefore);
    EXPECT_EQ(follower->Pos(), followerBefore + QPointF(10, 0));
    EXPECT_TRUE(f.document.IsDirty(f.diagram));
}

TEST(GuiElementZOrder, ActionsReorderPersistentChildrenAndLeaveVolatileOnes)
{
    struct Case
    {
        const char* name;
        quint32 action;
        QVector<int> moved;
        QVector<int> expected;
    };
    const Case cases[] = {
        { "to front of two non-adjacent", 0x1A200B6, { 0, 2 }, { 1, 3, 0, 2 } },
        { "forward on the topmost", 0x1A200B4, { 3 }, { 0, 1, 2, 3 } },
        { "backward on index 0", 0x1A200B5, { 0 }, { 0, 1, 2, 3 } },
        { "forward by one", 0x1A200B4, { 1 }, { 0, 2, 1, 3 } },
        { "backward by one", 0x1A200B5, { 2 }, { 0, 2, 1, 3 } },
        { "to back", 0x1A200B7, { 1, 3 }, { 1, 3, 0, 2 } },
        { "an unknown action", 0x1A200B8, { 1 }, { 0, 1, 2, 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiagramFixture f;
        QVector<XkGuiElement*> elements;
        for (int i = 0; i < 4; ++i)
            elements.append(f.Add(QRectF(10 * i, 0, 5, 5)));
        auto* highlight = new TestVolatile(f.Root());
        {
            XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
            f.Root().InsertChild(highlight);
        }
        QVector<XkGuiElement*> moved;
        for (int index : c.moved)
            moved.append(elements.at(index));
        f.Root().MoveChildZ(moved, XkActionId(c.action));
        QVector<XkGuiElement*> expected;
        for (int index : c.expected)
            expected.append(elements.at(index));
        expected.append(highlight);
        EXPECT_EQ(f.Root().Children(), expected);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(f.Root().Children().at(i)->Z(), i);
    }
}

TEST(GuiElementZOrder, UndoRestoresTheExactOrderAndRedoReappliesIt)
{
    DiagramFixture f;
    QVector<XkGuiElement*> elements;
    for (int i = 0; i < 4; ++i)
        elements.append(f.Add(QRectF(10 * i, 0, 5, 5)));
    QVector<XkGuiElement*> moved { elements[2], elements[3] };
    f.Root().MoveChildZ(moved, XkActionId(0x1A200B7));
    const QVector<XkGuiElement*> after { elements[2], elements[3], elements[0], elements[1] };
    EXPECT_EQ(f.Root().Children(), after);
    EXPECT_EQ(f.Manager().GetLastUndoDescription(), QStringLiteral("Move to back"));

    f.Manager().UndoTo(nullptr);
    EXPECT_EQ(f.Root().Children(), elements);
    f.Manager().RedoTo(nullptr);
    EXPECT_EQ(f.Root().Children(), after);
    EXPECT_EQ(elements[2]->Z(), 0);
}

TEST(GuiElementGeometry, SizeIsClampedOnlyWhileAPropertyIsSet)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(0, 0, 10, 10));
    element->minSize = QSizeF(-1, -1);
    {
        XkScopedSetting<bool> setting(XkSerializable::c_SetPropertyOperation, true);
        element->SetSize(-5, 3);
    }
    EXPECT_EQ(element->Size(), QSizeF(0, 3));
    element->SetSize(-5, 3);
    EXPECT_EQ(element->Size(), QSizeF(-5, 3));

    element->minSize = QSizeF(4, 4);
    XkScopedSetting<bool> setting(XkSerializable::c_SetPropertyOperation, true);
    element->SetSize(2, 6);
    EXPECT_EQ(element->Size(), QSizeF(4, 6));
}

TEST(GuiElementShadows, ShadowLayerOfEachKind)
{
    const std::pair<XkGuiType, XkGuiType> layers[] = {
        { GuiLabel, GuiLabelShadow },
        { GuiCluster, GuiClusterShadow },
        { GuiControl, GuiControlShadow },
        { GuiSymbol, GuiSymbolShadow },
        { GuiDrawing, GuiLabelShadow },
    };
    for (const auto& [kind, layer] : layers)
        EXPECT_EQ(XkGuiElement::ShadowLayer(kind), layer) << kind;
    try {
        XkGuiElement::ShadowLayer(GuiLink);
        FAIL() << "a link has no shadow layer";
    } catch (const XkSystemException& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("XkGuiElement::ShadowLayer: Invalid layer for shadows")));
    }
}

TEST(GuiElementShadows, ShadowSitsBesideItsElementAndFollowsTheSetting)
{
    DiagramFixture f;
    auto* element = new TestElement(f.diagram, GuiSymbol);
    element->shadow = true;
    element->SetSize(40, 20);
    element->MoveBy(100, 50, true);
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        element->SetParent(&f.Root());
    }
    XkShadow* shadow = element->ShadowItem();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->scenePos(), QPointF(103, 53));
    EXPECT_EQ(shadow->rect(), QRectF(0, 0, 40, 20));
    EXPECT_EQ(shadow->parentItem(), f.Root().GetParentItem(GuiSymbolShadow));
    EXPECT_TRUE(shadow->isVisible());
    element->MoveBy(10, 0, false);
    EXPECT_EQ(shadow->scenePos(), QPointF(113, 53));

    element->shadowSetting = XkLogical::False;
    element->Hide();
    element->Show();
    EXPECT_FALSE(shadow->isVisible());
}

TEST(GuiElementShadows, AutomaticShadowTakesTheFillAlpha)
{
    DiagramFixture f;
    XkDocument::c_pCurrentGallery = &f.document.Gallery();
    const QColor shadowColor = f.document.Gallery().GetColor(XkGalleryRef(119), 0, QColor());
    auto* element = new TestElement(f.diagram, GuiSymbol);
    element->shadow = true;
    element->SetSize(10, 10);
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        element->SetParent(&f.Root());
    }
    auto paintedAlpha = [&] {
        QImage image(20, 20, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        element->ShadowItem()->Draw(painter);
        painter.end();
        return image.pixelColor(5, 5).alpha();
    };
    element->fillAlpha = 0.5;
    EXPECT_NEAR(paintedAlpha(), shadowColor.alpha() / 2, 2);
    element->shadowSetting = XkLogical::True;
    EXPECT_NEAR(paintedAlpha(), shadowColor.alpha(), 1);
    XkDocument::c_pCurrentGallery = nullptr;
}

TEST(GuiElementConnectorPoints, OlderIntegerPointBecomesARealPoint)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QPoint(12, 34) << qint32(7) << qint32(9);
    }
    QDataStream in(bytes);
    XkConnectorPoint::OldPoint old;
    in >> old;
    XkConnectorPoint point;
    point = old;
    EXPECT_EQ(point.point, QPointF(12, 34));
    EXPECT_EQ(point.storedOwner, 7u);
    EXPECT_EQ(point.storedElement, 9u);
}

TEST(GuiElementMemory, EveryElementAndShadowIsCounted)
{
    DiagramFixture f;
    TestElement* element = f.Add(QRectF(0, 0, 10, 10));
    XkGuiMemoryUsageStatistics plain;
    element->TraverseCalculateMemoryUsage(plain);
    element->shadow = true;
    element->CreateVisualization();
    XkGuiMemoryUsageStatistics shadowed;
    element->TraverseCalculateMemoryUsage(shadowed);
    EXPECT_GT(plain.pointers, 0);
    EXPECT_EQ(shadowed.overhead - plain.overhead, 16);
    EXPECT_EQ(plain.accounted, 0);
}
