#include "ui/diagram/XkRootGui.h"

#include "XkDiagramTestSupport.h"
#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyTree.h"
#include "foundation/XkPropertyXml.h"

#include <gtest/gtest.h>

namespace {

// The page's documentation element as the creator builds it.
class TestDocumentation : public TestElement, public XkNamedGuiObject
{
public:
    static constexpr QLatin1StringView c_DocumentationTag { "XkEmbeddedDocumentationElement" };

    explicit TestDocumentation(XkDiagram& diagram)
        : TestElement(diagram, GuiEmbeddedDocumentation)
    { }
    QString Tag() const override { return c_DocumentationTag; }
    XkSelectableGuiElement* CastToElement() override { return this; }
    XkNamedObject* NamedObject() const override { return object; }
    void SetNamedObject(XkNamedObject* named) override { object = named; }

    XkNamedObject* object = nullptr;
};

void RegisterDocumentation()
{
    XkSelectableGuiElement::RGuiCreator::RegisterTag(
        TestDocumentation::c_DocumentationTag, [](XkDiagram& page, void* storage) -> XkSelectableGuiElement* {
            return storage ? new (storage) TestDocumentation(page) : new TestDocumentation(page);
        });
}

// Sets a page property as the properties dialog does: with undo.
void SetPageProperty(DiagramFixture& f, XkRootGui& root, const QString& name, const QString& value)
{
    XkPropertyTree tree;
    tree.Add(name, value);
    f.InTransaction(
        [&] { f.Manager().CurrentTransaction()->Execute(XkSetPropertyCommand(false, root, tree.toString(1))); });
}

class CountingVisitor : public XkAccessorVisitor
{
public:
    bool Visit(XkSelectableGuiElement& holder) override
    {
        visited.append(&holder);
        return &holder == stopAt;
    }
    QVector<XkSelectableGuiElement*> visited;
    XkSelectableGuiElement* stopAt = nullptr;
};

} // namespace

TEST(RootGui, ANewRootCoversTheSceneWithAutomaticReferences)
{
    DiagramFixture f;
    EXPECT_EQ(f.Root().Pos(), QPointF(0, 0));
    EXPECT_EQ(f.Root().Size(), f.diagram.Canvas()->sceneRect().size());
    EXPECT_EQ(f.Root().Fill().Word(), 0x10001u);
    EXPECT_EQ(f.Root().ForegroundColor().Word(), 0x1001Du);
    EXPECT_EQ(f.Root().BackgroundColor().Word(), 0x1001Eu);
    EXPECT_TRUE(f.Root().Hit(QPointF(-50, 1e6)));
    EXPECT_EQ(f.Root().ClippingRect(), QRectF(0, 0, 0, 0));
    EXPECT_EQ(f.Root().AutoPropertyToString(XkDeserializer::c_ForegroundColorTag), ObjectToString(qint32(29)));
    EXPECT_THROW(f.Root().PropertyToString(XkDeserializer::c_FillColorTag), XkSystemException);
    const QString text = f.Root().SerializeToString();
    EXPECT_FALSE(text.contains(XkDeserializer::c_AddressTag));
    EXPECT_TRUE(text.contains(" Fill=\"00010001\" ForegrndCol=\"0001001d\" BackgrndCol=\"0001001e\""))
        << text.toStdString();
}

TEST(RootGui, ChildrenAreNumberedWithinTheirOwnLayer)
{
    DiagramFixture f;
    TestElement* symbols[3] = { f.Add(QRectF(0, 0, 10, 10), GuiSymbol), f.Add(QRectF(0, 0, 10, 10), GuiSymbol),
        f.Add(QRectF(0, 0, 10, 10), GuiSymbol) };
    TestElement* link = f.Add(QRectF(0, 0, 10, 10), GuiLink);
    EXPECT_EQ(link->Z(), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(symbols[i]->Z(), i);
    EXPECT_EQ(link->VisualizationPtr()->parentItem(), f.Root().GetParentItem(GuiLink));
    EXPECT_EQ(f.Root().GetParentItem(GuiLink)->zValue(), GuiLink);
}

TEST(RootGui, PagePropertiesReadAndWriteThePageSettings)
{
    DiagramFixture f;
    XkRootGui& root = f.Root();
    SetPageProperty(f, root, XkRootGui::c_TileWidthTag, ObjectToString(qint32(400)));
    EXPECT_EQ(root.PropertyToString(XkRootGui::c_AutoTileWidthTag), "00");
    SetPageProperty(f, root, XkRootGui::c_AutoTileWidthTag, ObjectToString(qint8(0)));
    EXPECT_EQ(f.diagram.PageSettings().tileWidth, 400);
    SetPageProperty(f, root, XkRootGui::c_TileWidthTag, ObjectToString(qint32(0)));
    EXPECT_EQ(root.PropertyToString(XkRootGui::c_AutoTileWidthTag), "01");
    EXPECT_GE(f.diagram.SizeChecks(), 2);

    SetPageProperty(f, root, XkDeserializer::c_ShowLinksTag, ObjectToString(qint8(0)));
    EXPECT_FALSE(f.diagram.PageSettings().showLinks);
    EXPECT_EQ(f.diagram.LinkDisplayChanges(), 1);
    f.Manager().UndoTo(nullptr);
    EXPECT_TRUE(f.diagram.PageSettings().showLinks);
    f.Manager().UndoTo(nullptr);
    EXPECT_EQ(f.diagram.PageSettings().tileWidth, 400);

    // Geometry and the old background are accepted and change nothing.
    XkDeserializeContext context;
    root.SetProperty(XkDeserializer::c_XTag, ObjectToString(50.0), context);
    root.SetProperty(XkDeserializer::c_FillColorTag, ObjectToString(qint32(3)), context);
    EXPECT_EQ(root.Pos(), QPointF(0, 0));
    EXPECT_FALSE(root.SupportsProperty(XkDeserializer::c_ViewPathSettingTag));
    EXPECT_TRUE(root.SupportsProperty(XkRootGui::c_ExcludeFromPrintingTag));
}

TEST(RootGui, AnAutomaticReferenceSetByTheUserNamesTheDefaultEntry)
{
    DiagramFixture f;
    SetPageProperty(f, f.Root(), XkDeserializer::c_FillTag, ObjectToString(XkGalleryRef(0x10007)));
    EXPECT_EQ(f.Root().Fill().Word(), 0x10001u);
    SetPageProperty(f, f.Root(), XkDeserializer::c_FillTag, ObjectToString(XkGalleryRef(7)));
    EXPECT_EQ(f.Root().Fill().Word(), 7u);
    // A document being read keeps what it says.
    XkDeserializeContext context;
    f.Root().SetProperty(XkDeserializer::c_FillTag, ObjectToString(XkGalleryRef(0x10007)), context);
    EXPECT_EQ(f.Root().Fill().Word(), 0x10007u);
}

TEST(RootGui, ClonePagesFollowTheSynchronizedPropertiesOfTheirSource)
{
    DiagramFixture f;
    TestDiagram clone(f.document, f.diagram.NamedObject());
    clone.Open();
    f.document.AddClone(f.diagram, clone);
    EXPECT_TRUE(clone.Root().PropertyReadOnly(XkDeserializer::c_FillTag));
    EXPECT_FALSE(clone.Root().PropertyReadOnly(XkRootGui::c_ExcludeFromPrintingTag));
    EXPECT_FALSE(f.Root().PropertyReadOnly(XkDeserializer::c_FillTag));

    SetPageProperty(f, f.Root(), XkDeserializer::c_FillTag, ObjectToString(XkGalleryRef(9)));
    SetPageProperty(f, f.Root(), XkRootGui::c_ExcludeFromPrintingTag, ObjectToString(qint8(1)));
    EXPECT_EQ(clone.Root().Fill().Word(), 9u);
    EXPECT_FALSE(clone.PageSettings().excludeFromPrinting);
    EXPECT_FALSE(XkSelectableGuiElement::c_SettingFromOriginal);
}

TEST(RootGui, ZOrderActionsReachTheClonesOnEachClonePageOnce)
{
    DiagramFixture f;
    TestDiagram clone(f.document, f.diagram.NamedObject());
    clone.Open();
    f.document.AddClone(f.diagram, clone);
    TestElement* a = f.Add(QRectF(0, 0, 10, 10), GuiSymbol);
    TestElement* b = f.Add(QRectF(0, 0, 10, 10), GuiSymbol);
    f.Add(QRectF(0, 0, 10, 10), GuiSymbol);
    auto addClone = [&clone](TestElement& source) {
        auto* element = new TestElement(clone, GuiSymbol);
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        element->SetParent(&clone.Root());
        source.Diagram()->Document().AddElementClone(source, *element);
        return element;
    };
    TestElement* cloneA = addClone(*a);
    TestElement* cloneB = addClone(*b);
    auto* other = new TestElement(clone, GuiSymbol);
    {
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        other->SetParent(&clone.Root());
    }
    QVector<XkGuiElement*> moved { a, b };
    f.InTransaction([&] { f.Root().MoveChildZ(moved, XkActionId(0x1A200B6)); });
    EXPECT_EQ(f.Root().Children().mid(1), (QVector<XkGuiElement*> { a, b }));
    EXPECT_EQ(clone.Root().Children(), (QVector<XkGuiElement*> { other, cloneA, cloneB }));
}

TEST(RootGui, ShowingTheDocumentationTwiceMakesOneElement)
{
    RegisterDocumentation();
    DiagramFixture f;
    {
        XkTransactionCloser closer(f.Manager());
        f.Root().ShowDocumentation(true);
        f.Root().ShowDocumentation(true);
    }
    ASSERT_EQ(f.Root().Children().size(), 1);
    auto* documentation = dynamic_cast<TestDocumentation*>(f.Root().EmbeddedDocumentation());
    ASSERT_NE(documentation, nullptr);
    EXPECT_EQ(documentation->object, f.diagram.NamedObject());
    EXPECT_TRUE(f.diagram.Contains(documentation));
    EXPECT_EQ(f.Manager().GetLastUndoDescription(), QStringLiteral("Toggle show documentation"));
    {
        XkTransactionCloser closer(f.Manager());
        f.Root().ShowDocumentation(false);
    }
    EXPECT_TRUE(f.Root().Children().isEmpty());
    ASSERT_EQ(f.Manager().UndoList().size(), 2);
    f.Manager().UndoTo(nullptr);
    EXPECT_EQ(f.Root().Children().size(), 1);
    f.Manager().UndoTo(nullptr);
    EXPECT_TRUE(f.Root().Children().isEmpty());
}

TEST(RootGui, AccessorWalkStopsAtTheFirstVisitThatAnswersTrue)
{
    DiagramFixture f;
    TestElement* first = f.Add(QRectF(0, 0, 10, 10));
    first->chart = true;
    f.Add(QRectF(0, 0, 10, 10));
    TestElement* second = f.Add(QRectF(0, 0, 10, 10));
    second->chart = true;
    CountingVisitor visitor;
    EXPECT_FALSE(f.Root().VisitAllAccessors(visitor));
    EXPECT_EQ(visitor.visited.size(), 2);
    visitor.visited.clear();
    visitor.stopAt = first;
    EXPECT_TRUE(f.Root().VisitAllAccessors(visitor));
    EXPECT_EQ(visitor.visited.size(), 1);
}
