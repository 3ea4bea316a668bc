// The element with a closed outline: the base of symbols, charts, cell
// grids, drawings, texts, documentation elements and cluster boxes. Its
// outline comes from a gallery shape, from a custom outline of a subclass
// or from its rectangle; links attach to an outer outline around it; four
// inner margins give its client rectangle. It paints its fill, line and
// shadow from the document's gallery, hit-tests its outline, keeps the
// places of attached connector points, resizes to its content as an
// undoable step, and draws the outlines the page shows while elements are
// dragged, placeholders for objects without an element included.
//
// Its properties (gallery references, shape, shadow setting, margins) are
// written and read as property XML with the older forms of earlier
// versions; the view part's stored form belongs to the subclasses' tags.
#pragma once

#include "foundation/XkGalleryRef.h"
#include "foundation/XkSimpleType.h"
#include "foundation/XkUndo.h"
#include "kernel/storage/XkTags.h"
#include "ui/diagram/XkSelectableGuiElement.h"

#include <QGraphicsRectItem>
#include <QList>
#include <QPolygonF>
#include <QVector>
#include <array>

class XkGraphicsRectItem;
class XkInputStorage;
class XkOutputStorage;

class XkClosedGuiElement : public XkSelectableGuiElement
{
public:
    // The shape types of older files.
    enum ShapeType : qint32
    {
        AutoShape = 0,
        RectangleShape = 1,
        BigRectangleShape = 2,
        HexagonShape = 3,
        RoundedRectangleShape = 4,
        NoShape = 5,
        CustomShapeType = 6,
    };

    // Distance of the outer outline from the shape when the padding is
    // automatic.
    static constexpr qint32 c_AutoPadding = 7;
    static constexpr QLatin1StringView c_ShapeTag { "Shape" };
    static constexpr QLatin1StringView c_ShadowSettingTag { "ShdSet" };
    // The height of the block arrow, twice a flow pipe's thickness.
    static constexpr double c_BlockArrowWidth = 100;
    static constexpr double c_BlockArrowHeight = 42;
    // How near an open outline a point must lie to hit it.
    static constexpr double c_OpenHitBorder = 5.0;

    // The predefined gallery entries behind the automatic references.
    static constexpr int c_DefaultSymbolShape = 168;
    static constexpr int c_StockSymbolShape = 164;
    static constexpr int c_ConstantSymbolShape = 162;
    static constexpr int c_AuxiliarySymbolShape = 163;
    static constexpr int c_WhiteEntry = 215;
    static constexpr int c_BlackEntry = 222;
    static constexpr int c_StandardSolidFill = 242;
    static constexpr int c_SolidLine = 239;

    // Runs an automatic resize with undo: its first run resizes about the
    // centre, its inverse and replays restore a recorded rectangle.
    class AutoResizeCommand : public XkParentUndoUnit
    {
    public:
        AutoResizeCommand(XkClosedGuiElement& element, const std::array<double, 4>& rect, const QPointF& center)
            : m_Element(&element)
            , m_Rect(rect)
            , m_Center(center)
        { }
        XkParentUndoUnit* Create() const override;
        void DoAfterChildren(XkUndoManager& manager) override;

    private:
        XkClosedGuiElement* m_Element;
        std::array<double, 4> m_Rect;
        QPointF m_Center;
    };

    // A placeholder that the outliner draws for an object dragged onto the
    // page that has no element yet.
    class DummyOutliner : public XkOutlineable
    {
    public:
        DummyOutliner(int shapeIndex, XkOutlineable& standsFor)
            : m_ShapeIndex(shapeIndex)
            , m_StandsFor(&standsFor)
        { }
        void UpdateOutliner(XkOutliner&) override { }
        QGraphicsItem* GenerateOutline(XkDiagram& diagram, QGraphicsItem* item) override;
        bool ContainedInOutliner() const override { return false; }
        XkDiagram* Diagram() const override { return m_StandsFor->Diagram(); }

    private:
        int m_ShapeIndex;
        XkOutlineable* m_StandsFor;
    };

    // A placeholder for several new objects, drawn as a column of shapes.
    class MultiDummyOutliner : public XkOutlineable
    {
    public:
        MultiDummyOutliner(QVector<int> shapeIndexes, XkOutlineable& standsFor, int spacing)
            : m_ShapeIndexes(std::move(shapeIndexes))
            , m_StandsFor(&standsFor)
            , m_Spacing(spacing)
        { }
        void UpdateOutliner(XkOutliner&) override { }
        QGraphicsItem* GenerateOutline(XkDiagram& diagram, QGraphicsItem* item) override;
        bool ContainedInOutliner() const override { return false; }
        XkDiagram* Diagram() const override { return m_StandsFor->Diagram(); }
        // The shapes stacked below one another, each placed by the drag
        // point mapping.
        QList<QPolygonF> Polygons(XkDiagram& diagram) const;

    private:
        QVector<int> m_ShapeIndexes;
        XkOutlineable* m_StandsFor;
        int m_Spacing;
    };

    XkClosedGuiElement(XkDiagram& diagram);
    XkClosedGuiElement(XkSelectableGuiElement& parent);
    ~XkClosedGuiElement() override;

    // --- property XML ---
    bool PropertyReadOnly(const QString& name) const override;
    bool SupportsProperty(const QString& name) const override;
    void PropertyPages(XkPropertyPageMap& pages) const override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    QString AutoPropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;
    bool MustSerializeAddress() const override { return true; }
    // The default entry behind an automatic value of a property, or -1.
    virtual qint32 GetAutoValue(const QString& name) const;

    // --- outline and geometry ---
    QPointF CenterPoint(XkOutliner* outliner) const override;
    QPainterPath MiniHighlightShape() const override;
    QPainterPath MiniHighlightInnerShape() const override;
    bool ShowHighlight() const override;
    virtual bool ShowMiniHighlight() const { return GuiType() == GuiSymbol; }
    // The outline polygons in scene coordinates.
    virtual QList<QPolygonF> Shape(XkOutliner* outliner) const;
    virtual QRectF ClientRect(XkOutliner* outliner) const;
    virtual void OnZoomChanged() { }
    virtual void SetShape(XkGalleryRef shape) { m_ShapeRef = shape; }
    virtual QList<QPolygonF> GetOutlineShape(const QRectF& rect) const;
    // The shape: -1 for a custom outline (or the block arrow), 0 for none,
    // else a gallery shape entry.
    virtual qint32 GetShapeRef() const;
    virtual bool IsRectangle() const { return true; }
    virtual QRectF AutoRect() const;
    bool Hit(const QPointF& point) const override;
    virtual double LeftMargin() const { return Margin(0); }
    virtual double TopMargin() const { return Margin(1); }
    virtual double RightMargin() const { return Margin(2); }
    virtual double BottomMargin() const { return Margin(3); }
    virtual double DefaultMargin() const { return 3; }
    virtual bool SupportsMargins() const { return false; }
    void SetSize(double width, double height) override;
    using XkGuiElement::SetSize;
    virtual QRectF AutoLayoutRect() const { return DefiningRect(); }
    QSizeF MinSize() const override { return QSizeF(10, 10); }
    virtual bool NoFillMeansOpenShape() const { return false; }
    virtual QRectF DrawingRect() const { return DefiningRect(); }
    double AutoWidth() const override;
    double AutoHeight() const override;
    virtual QRectF NoMarginClientRect(XkOutliner* outliner) const;
    virtual void GenerateOuterCustomShape(QPolygonF& shape, XkOutliner* outliner) const;
    virtual const QList<QPolygonF>* CustomShape() const { return nullptr; }
    virtual QPixmap Pixmap() const;
    virtual bool UsePixmap() const { return false; }
    virtual bool CanChangeShape() const { return false; }
    virtual bool CanChangeMargins() const { return false; }
    // The outer outline, on which links attach.
    QPolygonF OuterShape(XkOutliner* outliner) const;
    // Moves the element so that its centre lands on the grid, with undo.
    void SnapToGrid();
    // The same for the centre moved by (dx, dy).
    virtual void AutoLayout(double dx, double dy);

    // The outline polygons of a shape fitted into a rectangle.
    static QList<QPolygonF> Shape(
        const QRectF& rect, int shape, const XkGallery& gallery, const QList<QPolygonF>* custom);
    static QSizeF DefaultSize(int shape, const XkGallery& gallery);
    void MapShapeFromShapeType(ShapeType type);

    // --- automatic size ---
    virtual void AutoResize(const QPointF& center);
    void RawAutoResize(const QPointF& center);
    bool AutoResizing() const { return m_AutoResizing; }
    void OnGalleryChanged(int index) override;

    // --- painting ---
    QGraphicsItem* VisualizationPtr() override;
    void CreateVisualization() override;
    void ClearVisualization() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void drawShape(QPainter& painter) override;
    void DrawShadow(QPainter& painter) override;
    double FillAlpha() const override;
    XkLogical ShadowSetting() const override { return m_ShadowSetting; }
    const XkGallery::PaletteFill* Fill(const XkGallery& gallery, const XkGallery::PaletteCycle*& cycle) const;
    QColor GetForeground(const XkGallery& gallery) const;
    QColor GetBackground(const XkGallery& gallery) const;
    QPen GetPen(const XkGallery& gallery) const;
    void SetPen();

    // --- gallery references ---
    XkGalleryRef FillRef() const { return m_FillRef; }
    XkGalleryRef ForegroundRef() const { return m_ForegroundRef; }
    XkGalleryRef BackgroundRef() const { return m_BackgroundRef; }
    XkGalleryRef LineRef() const { return m_LineRef; }
    XkGalleryRef LineColorRef() const { return m_LineColorRef; }
    XkGalleryRef ShapeReference() const { return m_ShapeRef; }
    virtual void InitGalleryEntries();
    void GetUsedGalleryRefs(QSet<unsigned int>& refs) override;
    void OnGalleryEntryInserted(int index) override;
    void OnGalleryEntryRemoved(int index) override;
    void OnGalleryLoaded() override;
    void SetAutoGalleryEntriesToDefault() override;

    // --- margins and padding ---
    // A margin by edge (0 left, 1 top, 2 right, 3 bottom); -1 is unset.
    double StoredMargin(int edge) const { return m_Margins.at(std::size_t(edge)); }
    void SetStoredMargin(int edge, double margin) { m_Margins.at(std::size_t(edge)) = margin; }
    qint32 OuterPadding() const { return m_OuterPadding; }
    void SetOuterPadding(qint32 padding) { m_OuterPadding = padding; }
    // Rich-text elements store their margins in older forms.
    virtual bool IsRichText() const { return false; }

    // --- connectors ---
    void AttatchConnector(XkConnectorPoint& point) override;
    void DetatchConnector(XkConnectorPoint& point) override;
    void ConnectorUpdated(XkConnectorPoint& point) override;
    virtual void RecalculateConnectors();
    void RecomputePart(XkConnectorPoint& point);
    const QVector<double>& ConnectorParts() const { return m_ConnectorParts; }

    // --- drags and outlines ---
    void DragMoveEvent(XkDragAndDropEvent* event) override;
    void DropEvent(XkDragAndDropEvent* event) override;
    QGraphicsItem* GenerateOutline(XkDiagram& diagram, QGraphicsItem* item) override;

    void CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const override;

    // --- view part ---
    // The element's tag in the view part.
    virtual XkTag ElementTag() const = 0;
    virtual void Store(XkOutputStorage& storage) const;
    virtual void StoreAttributes(XkOutputStorage& storage) const;
    virtual void StoreChildren(XkOutputStorage& storage) const;
    virtual bool StoreLocation() const { return true; }
    virtual bool StoreFill() const { return true; }
    virtual bool StoreLine() const { return true; }
    // Whether the size is written even when it is the automatic size.
    virtual bool ForceStoreSize() const { return true; }
    virtual void Load(XkInputStorage& storage);
    virtual void LoadAttributes(XkInputStorage& storage);
    virtual void LoadChildren(XkInputStorage& storage);
    void LoadFill(XkInputStorage& storage);
    void LoadLine(XkInputStorage& storage);
    void LoadLocation(XkInputStorage& storage);
    void LoadMargins(XkInputStorage& storage);

protected:
    // Whether the drag event carries a set that holds this element or one
    // of its selection ancestors; then the element behind it takes it.
    XkSelectableGuiElement* PassDragOn(XkDragAndDropEvent* event);

private:
    struct ReferenceField
    {
        QLatin1StringView name;
        XkGalleryRef XkClosedGuiElement::*reference;
    };
    static const std::array<ReferenceField, 6>& ReferenceFields();
    // The automatic reference to the default entry of a property.
    XkGalleryRef DefaultRef(QLatin1StringView name) const;
    double Margin(int edge) const;
    // The point's place in the connector list, or -1 when not attached.
    qsizetype ConnectorIndex(const XkConnectorPoint& point) const;
    void ShapeChangeResize();
    void UpdateShadowVisibility();
    // The rectangle the outlines are fitted into.
    QRectF OutlineRect(XkOutliner* outliner) const;

    qint32 m_OuterPadding = -1;
    XkGalleryRef m_ShapeRef { 0x10000 };
    bool m_AutoResizing = false;
    std::array<double, 4> m_Margins { -1, -1, -1, -1 };
    QVector<double> m_ConnectorParts;
    XkLogical m_ShadowSetting = XkLogical::Indefinite;
    XkGraphicsRectItem* m_Item = nullptr;
    XkGalleryRef m_BackgroundRef { 0x10000 | c_WhiteEntry };
    XkGalleryRef m_ForegroundRef { 0x10000 | c_BlackEntry };
    XkGalleryRef m_FillRef { 0x10000 | c_StandardSolidFill };
    XkGalleryRef m_LineRef { 0x10000 | c_SolidLine };
    XkGalleryRef m_LineColorRef { 0x10000 | c_BlackEntry };
};

// The temporary item of one drag outline: polygons in scene coordinates,
// clipped to the outliner's rectangle, in the root's pop-up layer.
class XkPathOutline : public QGraphicsRectItem
{
public:
    XkPathOutline(const QList<QPolygonF>& polygons, const QRectF& rect, const QRectF& clipRect, XkCanvas& canvas);
    void SetPath(const QList<QPolygonF>& polygons, const QRectF& rect);
    void SetClipRect(const QRectF& rect) { m_ClipRect = rect; }
    const QList<QPolygonF>& Polygons() const { return m_Polygons; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF m_ClipRect;
    QList<QPolygonF> m_Polygons;
};
