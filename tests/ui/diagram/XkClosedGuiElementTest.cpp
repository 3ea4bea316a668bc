#include "ui/diagram/XkClosedGuiElement.h"

#include "XkDiagramTestSupport.h"
#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyTree.h"
#include "foundation/XkPropertyXml.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/storage/XkXmlInputStorage.h"
#include "kernel/storage/XkXmlOutputStorage.h"
#include "ui/diagram/XkViewTags.h"
#include "ui/geometry/XkPath.h"

#include <QPicture>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <gtest/gtest.h>

namespace {

// A closed element whose outline, automatic shape and margins a test picks.
class TestClosed : public XkClosedGuiElement
{
public:
    static constexpr QLatin1StringView c_Tag { "TestClosed" };

    explicit TestClosed(XkDiagram& diagram)
        : XkClosedGuiElement(diagram)
    { }
    static constexpr XkTag c_ElementTag = 6999;

    QString Tag() const override { return c_Tag; }
    XkTag ElementTag() const override { return c_ElementTag; }
    bool IsRectangle() const override { return rectangle; }
    bool SupportsMargins() const override { return true; }
    bool CanChangeShape() const override { return true; }
    bool CanChangeMargins() const override { return true; }
    bool IsRichText() const override { return richText; }
    bool IsCustomShape() const override { return !custom.isEmpty(); }
    const QList<QPolygonF>* CustomShape() const override { return custom.isEmpty() ? nullptr : &custom; }
    qint32 GetAutoValue(const QString& name) const override
    {
        return name == c_ShapeTag && autoShape != 0 ? autoShape : XkClosedGuiElement::GetAutoValue(name);
    }

    bool rectangle = true;
    bool richText = false;
    qint32 autoShape = 0;
    QList<QPolygonF> custom;
};

QList<QPointF> Points(const QPolygonF& polygon)
{
    return QList<QPointF>(polygon.begin(), polygon.end());
}

void SetWithUndo(DiagramFixture& f, XkSerializable& target, const QString& name, const QString& value)
{
    XkPropertyTree tree;
    tree.Add(name, value);
    f.InTransaction(
        [&] { f.Manager().CurrentTransaction()->Execute(XkSetPropertyCommand(false, target, tree.toString(1))); });
}

// The view part's tags of closed elements, with a page element around the
// test element.
struct ViewTags : XkTags
{
    static constexpr XkTag c_Page = 6998;

    ViewTags()
    {
        XkViewTags::RegisterClosedElementTags(*this);
        Register(c_Page, "v:Page", c_NoTag, c_NoTag);
        Register(TestClosed::c_ElementTag, "v:TestClosed", c_NoTag, XkViewTags::c_ClosedElementSuper);
    }
};

// The element written as the view part writes it, at a format version.
QByteArray StoreElement(const TestClosed& element, qint32 version, bool everything = false)
{
    ViewTags tags;
    XkOutputStorage::StorePart sink;
    QByteArray xml;
    QXmlStreamWriter writer(&xml);
    XkXmlOutputStorage out(nullptr, tags, sink, writer);
    out.SetStoreDefaults(everything);
    XkScopedSetting<qint32> storeVersion(XkSerializable::c_StoreVersion, version);
    out.WriteBeginDocument(QString(), true, true);
    out.WriteBeginElement(ViewTags::c_Page);
    out.WriteNamespace(QStringLiteral("http://zarn.example/view"), QStringLiteral("v"));
    element.Store(out);
    out.WriteEndElement();
    out.WriteEndDocument();
    return xml;
}

// Reads the element back into another; answers the load's warnings.
QStringList LoadElement(TestClosed& element, const QByteArray& xml, qint32 version)
{
    ViewTags tags;
    XkElementDirectory directory;
    XkDeserializeContext context;
    XkInputStorage::LoadPart parts;
    QStringList warnings;
    QXmlStreamReader reader(xml);
    XkXmlInputStorage in(tags, reader, directory, context, parts, warnings, version);
    while (in.ReadToken() != XkInputStorage::EndDocument) {
        if (in.CurrentToken() == XkInputStorage::BeginElement && in.CurrentTag() == TestClosed::c_ElementTag)
            element.Load(in);
    }
    return warnings;
}

} // namespace

TEST(ClosedGuiElement, TheBlockArrowTruncatesItsHeadToWholeUnits)
{
    DiagramFixture f;
    const XkGallery& gallery = f.document.Gallery();
    EXPECT_EQ(Points(XkClosedGuiElement::Shape(QRectF(10, 20, 60, 30), -1, gallery, nullptr).first()),
        (QList<QPointF> {
            { 10, 27 }, { 56, 27 }, { 56, 20 }, { 70, 34 }, { 56, 50 }, { 56, 43 }, { 10, 43 }, { 10, 27 } }));
    EXPECT_EQ(Points(XkClosedGuiElement::Shape(QRectF(0, 0, 100, 42), -1, gallery, nullptr).first()),
        (QList<QPointF> {
            { 0, 10 }, { 80, 10 }, { 80, 0 }, { 100, 20 }, { 80, 42 }, { 80, 32 }, { 0, 32 }, { 0, 10 } }));
    EXPECT_EQ(XkClosedGuiElement::Shape(QRectF(5, 5, 10, 10), 0, gallery, nullptr),
        QList<QPolygonF> { QPolygonF(QRectF(5, 5, 10, 10)) });
    EXPECT_EQ(XkClosedGuiElement::DefaultSize(-1, gallery), QSizeF(100, 42));
    EXPECT_EQ(XkClosedGuiElement::DefaultSize(0, gallery), QSizeF(0, 0));
}

TEST(ClosedGuiElement, CustomOutlinesFitTheirRectangleWithoutDrift)
{
    DiagramFixture f;
    const QList<QPolygonF> custom { QPolygonF({ QPointF(3, 4), QPointF(53, 4), QPointF(28, 24), QPointF(3, 4) }) };
    const QRectF own = BoundingRect(custom, 0.01);
    EXPECT_EQ(XkClosedGuiElement::Shape(own, 0, f.document.Gallery(), &custom), custom);
    const QRectF target(100, 200, 100, 40);
    const QList<QPolygonF> fitted = XkClosedGuiElement::Shape(target, 0, f.document.Gallery(), &custom);
    const QRectF bounds = BoundingRect(fitted, 0.01);
    EXPECT_NEAR(bounds.x(), target.x(), 1e-9);
    EXPECT_NEAR(bounds.y(), target.y(), 1e-9);
    EXPECT_NEAR(bounds.width(), target.width(), 1e-9);
    EXPECT_NEAR(bounds.height(), target.height(), 1e-9);
}

TEST(ClosedGuiElement, UnsetMarginsCountAsTheDefaultAndZeroIsAMargin)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(10, 10, 100, 50));
    EXPECT_EQ(element->ClientRect(nullptr), QRectF(13, 13, 94, 44));
    element->SetStoredMargin(0, 0);
    element->SetStoredMargin(2, 10);
    EXPECT_EQ(element->ClientRect(nullptr), QRectF(10, 13, 90, 44));
    EXPECT_EQ(element->CenterPoint(nullptr), QPointF(55, 35));
}

TEST(ClosedGuiElement, ShapeTypesOfOlderFilesMapToShapesAndAnUnknownOneIsAFault)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(0, 0, 10, 10));
    element->SetShape(XkGalleryRef(77));
    element->MapShapeFromShapeType(XkClosedGuiElement::RectangleShape);
    EXPECT_EQ(element->GetShapeRef(), 77);
    element->MapShapeFromShapeType(XkClosedGuiElement::HexagonShape);
    EXPECT_EQ(element->GetShapeRef(), 162);
    element->MapShapeFromShapeType(XkClosedGuiElement::CustomShapeType);
    EXPECT_EQ(element->GetShapeRef(), 168);
    element->SetShape(XkGalleryRef(77));
    try {
        element->MapShapeFromShapeType(XkClosedGuiElement::ShapeType(7));
        ADD_FAILURE() << "no fault";
    } catch (const XkSystemException& error) {
        EXPECT_TRUE(error.Message().contains("XkClosedGuiElement::MapShapeFromShapeType(): Unknown shape type."));
    }
    EXPECT_EQ(element->GetShapeRef(), 77);
    // From a file, an unknown type is the automatic shape.
    XkDeserializeContext context;
    element->SetProperty(XkDeserializer::c_ShapeTypeTag, ObjectToString(qint32(9)), context);
    EXPECT_EQ(element->GetShapeRef(), 168);
}

TEST(ClosedGuiElement, NoShapePaintsNothingWhileARectangleIsStillHitWhole)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(10, 10, 40, 20));
    element->SetShape(XkGalleryRef(0));
    QPicture empty;
    {
        QPainter painter(&empty);
    }
    QPicture picture;
    {
        QPainter painter(&picture);
        element->drawShape(painter);
        element->DrawShadow(painter);
    }
    EXPECT_EQ(picture.size(), empty.size());
    EXPECT_TRUE(element->Hit(QPointF(11, 11)));
    EXPECT_TRUE(element->Hit(QPointF(49, 29)));
    element->rectangle = false;
    element->autoShape = -1;
    element->SetShape(XkGalleryRef(0x10000));
    EXPECT_TRUE(element->Hit(QPointF(15, 20)));
    EXPECT_FALSE(element->Hit(QPointF(11, 11)));
}

TEST(ClosedGuiElement, TheOuterOutlineLiesThePaddingOutsideTheShape)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(0, 0, 100, 42));
    element->rectangle = false;
    element->autoShape = -1;
    element->SetShape(XkGalleryRef(0x10000));
    const QRectF automatic = element->OuterShape(nullptr).boundingRect();
    EXPECT_NEAR(automatic.left(), -7, 1e-3);
    EXPECT_NEAR(automatic.top(), -7, 1e-3);
    EXPECT_NEAR(automatic.right(), 107, 1e-3);
    EXPECT_NEAR(automatic.bottom(), 49, 1e-3);
    element->SetOuterPadding(0);
    const QPolygonF own = element->OuterShape(nullptr);
    EXPECT_EQ(own.first(), own.last());
    EXPECT_EQ(own.boundingRect(), QRectF(0, 0, 100, 42));
}

TEST(ClosedGuiElement, UndoingAnAutomaticResizeRestoresTheRectangleExactly)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(12.5, 17.25, 33, 21));
    element->rectangle = false;
    element->autoShape = -1;
    element->SetShape(XkGalleryRef(0x10000));
    f.InTransaction([&] { element->AutoResize(QPointF(100, 100)); });
    EXPECT_EQ(element->Size(), QSizeF(100, 42));
    EXPECT_EQ(element->CenterPoint(nullptr), QPointF(100, 100));
    f.Manager().UndoTo(nullptr);
    EXPECT_EQ(element->DefiningRect(), QRectF(12.5, 17.25, 33, 21));
    f.Manager().RedoTo(nullptr);
    EXPECT_EQ(element->DefiningRect(), QRectF(50, 79, 100, 42));
    EXPECT_FALSE(element->AutoResizing());
    // Without a transaction the resize happens at once, without undo.
    element->AutoResize(QPointF(qInf(), 0));
    EXPECT_EQ(element->Pos(), QPointF(50, 79));
}

TEST(ClosedGuiElement, ConnectorPartsStayPairedWithTheirPoints)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(0, 0, 100, 100));
    XkConnectorPoint points[3] = { { nullptr, element, QPointF(50, 0) }, { nullptr, element, QPointF(100, 50) },
        { nullptr, element, QPointF(0, 50) } };
    for (XkConnectorPoint& point : points)
        element->AttatchConnector(point);
    element->AttatchConnector(points[0]);
    ASSERT_EQ(element->ConnectorParts().size(), 3);
    const double first = element->ConnectorParts().at(0);
    const double third = element->ConnectorParts().at(2);
    XkConnectorPoint stranger(nullptr, element, QPointF(1, 1));
    element->DetatchConnector(stranger);
    EXPECT_EQ(element->ConnectorParts().size(), 3);
    element->DetatchConnector(points[1]);
    EXPECT_EQ(element->ConnectorParts(), (QVector<double> { first, third }));
    EXPECT_NE(first, third);
}

TEST(ClosedGuiElementProperties, ANewElementWritesAutomaticReferencesAndNoMargins)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(0, 0, 10, 10));
    const QString text = element->SerializeToString();
    EXPECT_TRUE(text.contains(" Line=\"000100ef\" LineColor=\"000100de\" Shape=\"00010000\" Fill=\"000100f2\""
                              " ForegrndCol=\"000100de\" BackgrndCol=\"000100d7\""))
        << text.toStdString();
    EXPECT_FALSE(text.contains("ShdSet"));
    EXPECT_FALSE(text.contains("VC"));

    XkScopedSetting<qint32> version(XkSerializable::c_StoreVersion, 49);
    const QString older = element->SerializeToString();
    EXPECT_TRUE(older.contains(" ShapeType=\"00000000\""));
    EXPECT_FALSE(older.contains(" Shape="));
}

TEST(ClosedGuiElementProperties, OlderVersionsSwapTheTopAndRightMargins)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(0, 0, 10, 10));
    element->SetStoredMargin(1, 4);
    element->SetStoredMargin(2, 6);
    QString text;
    {
        XkScopedSetting<qint32> version(XkSerializable::c_StoreVersion, 48);
        text = element->SerializeToString();
    }
    EXPECT_TRUE(text.contains(" VCTopM=\"" + ObjectToString(6.0) + "\" VCRightM=\"" + ObjectToString(4.0) + "\""))
        << text.toStdString();
    auto* copy = f.Add<TestClosed>(QRectF(0, 0, 10, 10));
    XkDeserializeContext context;
    XkScopedSetting<qint32> version(XkSerializable::c_LoadVersion, 48);
    copy->SetProperty(XkDeserializer::c_TopMarginTag, ObjectToString(6.0), context);
    copy->SetProperty(XkDeserializer::c_RightMarginTag, ObjectToString(4.0), context);
    EXPECT_EQ(copy->TopMargin(), 4);
    EXPECT_EQ(copy->RightMargin(), 6);
    copy->SetProperty(XkDeserializer::c_AutoTopMarginTag, ObjectToString(qint8(0)), context);
    EXPECT_EQ(copy->TopMargin(), 4);
    copy->SetProperty(XkDeserializer::c_AutoTopMarginTag, ObjectToString(qint8(1)), context);
    EXPECT_EQ(copy->TopMargin(), 3);
}

TEST(ClosedGuiElementProperties, RichTextMarginsOfOldVersionsNeverGoNegative)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(0, 0, 10, 10));
    element->richText = true;
    element->SetStoredMargin(0, 1);
    XkScopedSetting<qint32> version(XkSerializable::c_StoreVersion, 47);
    EXPECT_TRUE(element->SerializeToString().contains(" VCLeftM=\"" + ObjectToString(0.0) + "\""));
}

TEST(ClosedGuiElementProperties, ReferencesReadFromVersionsBeforeThreeAndAutomaticValuesSetByUsers)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(0, 0, 10, 10));
    XkDeserializeContext context;
    {
        XkScopedSetting<qint32> version(XkSerializable::c_LoadVersion, 2);
        element->SetProperty(XkDeserializer::c_LineTag, ObjectToString(XkGalleryRef(5)), context);
    }
    EXPECT_EQ(element->LineRef().Word(), 0x100EFu);
    SetWithUndo(f, *element, XkClosedGuiElement::c_ShapeTag, ObjectToString(XkGalleryRef(0x10005)));
    EXPECT_EQ(element->ShapeReference().Word(), 0x100A8u);
    SetWithUndo(f, *element, XkDeserializer::c_FillTag, ObjectToString(XkGalleryRef(250)));
    EXPECT_EQ(element->FillRef().Word(), 250u);
}

TEST(ClosedGuiElementProperties, RemovingTheFillEntryFallsBackToTheDefaultWithUndo)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(0, 0, 10, 10));
    XkDeserializeContext context;
    element->SetProperty(XkDeserializer::c_FillTag, ObjectToString(XkGalleryRef(250)), context);
    element->SetProperty(XkDeserializer::c_BackgroundColorTag, ObjectToString(XkGalleryRef(251)), context);
    f.InTransaction([&] { element->OnGalleryEntryRemoved(250); });
    EXPECT_EQ(element->FillRef().Word(), 0x100F2u);
    EXPECT_EQ(element->BackgroundRef().Word(), 250u);
    f.Manager().UndoTo(nullptr);
    EXPECT_EQ(element->FillRef().Word(), 250u);
}

TEST(ClosedGuiElementStorage, AnAutomaticElementWritesItsLocationOnly)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(10, 20, 30, 40));
    const QString xml = QString::fromUtf8(StoreElement(*element, 99));
    EXPECT_TRUE(xml.contains("<v:Location Left=\"10\" Top=\"20\" Width=\"30\" Height=\"40\"/>")) << xml.toStdString();
    EXPECT_FALSE(xml.contains("AutoSize"));
    EXPECT_FALSE(xml.contains("v:Fill"));
    EXPECT_FALSE(xml.contains("v:Line"));
    EXPECT_FALSE(xml.contains("v:Margins"));
    const QString everything = QString::fromUtf8(StoreElement(*element, 99, true));
    EXPECT_TRUE(everything.contains("v:Fill")) << everything.toStdString();
    EXPECT_TRUE(everything.contains("v:Line"));
}

TEST(ClosedGuiElementStorage, ElementsReadBackWithTheirReferencesMarginsAndPlace)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(10, 20, 30, 40));
    element->SetAutoSize(false);
    XkDeserializeContext context;
    element->SetProperty(XkDeserializer::c_FillTag, ObjectToString(XkGalleryRef(7)), context);
    element->SetProperty(XkDeserializer::c_LineTag, ObjectToString(XkGalleryRef(0xFF112233)), context);
    element->SetStoredMargin(1, 4);
    element->SetStoredMargin(2, 6);
    auto* copy = f.Add<TestClosed>(QRectF(0, 0, 10, 10));
    for (const qint32 version : { 48, 99 }) {
        SCOPED_TRACE(version);
        const QByteArray xml = StoreElement(*element, version);
        const QStringList warnings = LoadElement(*copy, xml, version);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        EXPECT_EQ(copy->DefiningRect(), QRectF(10, 20, 30, 40));
        EXPECT_FALSE(copy->AutoSize());
        EXPECT_EQ(copy->FillRef().Word(), 7u);
        EXPECT_EQ(copy->LineRef().Word(), 0xFF112233u);
        EXPECT_EQ(copy->TopMargin(), 4);
        EXPECT_EQ(copy->RightMargin(), 6);
    }
}

TEST(ClosedGuiElementStorage, OldRichTextsGetMarginsOfTwelveAndStrangeChildrenWarn)
{
    DiagramFixture f;
    auto* element = f.Add<TestClosed>(QRectF(0, 0, 10, 10));
    const QByteArray xml = "<v:Page xmlns:v=\"http://zarn.example/view\"><v:TestClosed>"
                           "<v:Location Left=\"1\" Top=\"2\" Width=\"3\" Height=\"4\"/><v:Page/>"
                           "</v:TestClosed></v:Page>";
    element->richText = true;
    const QStringList warnings = LoadElement(*element, xml, 73);
    EXPECT_EQ(warnings.size(), 1);
    for (int edge = 0; edge < 4; ++edge)
        EXPECT_EQ(element->StoredMargin(edge), 12);
    EXPECT_EQ(element->DefiningRect(), QRectF(1, 2, 3, 4));
}
