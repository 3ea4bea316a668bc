// The closed element: outlines, margins, painting, hit tests, connectors,
// automatic resizing and drag outlines.
#include "ui/diagram/XkClosedGuiElement.h"

#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyTree.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkTransaction.h"
#include "kernel/model/XkNamedObject.h"
#include "ui/canvas/XkCanvas.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkGraphicsRectItem.h"
#include "ui/diagram/XkRootGui.h"
#include "ui/document/XkDocument.h"
#include "ui/gallery/XkGalleryEntries.h"
#include "ui/gallery/XkGalleryFills.h"
#include "ui/geometry/XkPath.h"
#include "ui/geometry/XkPolygonUnion.h"
#include "ui/shell/XkMainWindow.h"

#include <QDropEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOptionGraphicsItem>
#include <cmath>

namespace {

bool NearlyEqual(double u, double v)
{
    return std::abs(u - v) <= 1e-12 * std::min(std::abs(u), std::abs(v));
}

bool SameRect(const QRectF& a, const QRectF& b)
{
    return NearlyEqual(a.x(), b.x()) && NearlyEqual(a.y(), b.y()) && NearlyEqual(a.width(), b.width())
        && NearlyEqual(a.height(), b.height());
}

bool HasArea(const QRectF& rect)
{
    return rect.width() > 0 && rect.height() > 0;
}

bool IsClosed(const QPolygonF& polygon)
{
    return polygon.size() > 1 && polygon.first() == polygon.last();
}

// The gallery of the document being painted, else the element's own.
const XkGallery* PaintGallery(const XkGuiElement& element)
{
    if (XkDocument::c_pCurrentGallery)
        return XkDocument::c_pCurrentGallery;
    XkDiagram* diagram = element.Diagram();
    return diagram ? &diagram->Document().Gallery() : nullptr;
}

// The block arrow pointing right that shape -1 stands for.
QPolygonF BlockArrow(const QRectF& rect)
{
    const double a = std::trunc(0.25 * rect.height());
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    return QPolygonF({ QPointF(x, y + a), QPointF(x + w - 2 * a, y + a), QPointF(x + w - 2 * a, y),
        QPointF(x + w, y + 2 * a), QPointF(x + w - 2 * a, y + h), QPointF(x + w - 2 * a, y + h - a),
        QPointF(x, y + h - a), QPointF(x, y + a) });
}

} // namespace

// --- construction ------------------------------------------------------------

XkClosedGuiElement::XkClosedGuiElement(XkDiagram& diagram)
    : XkSelectableGuiElement(diagram)
{ }

XkClosedGuiElement::XkClosedGuiElement(XkSelectableGuiElement& parent)
    : XkSelectableGuiElement(parent)
{ }

XkClosedGuiElement::~XkClosedGuiElement()
{
    if (XkDiagram* diagram = Diagram())
        diagram->Document().MarkDirty(*diagram);
    RemoveChildren();
    delete m_Item;
    m_Item = nullptr;
}

// --- shapes ------------------------------------------------------------------

QList<QPolygonF> XkClosedGuiElement::Shape(
    const QRectF& rect, int shape, const XkGallery& gallery, const QList<QPolygonF>* custom)
{
    if (custom) {
        QList<QPolygonF> polygons = *custom;
        const QRectF bounds = BoundingRect(polygons, 0.01);
        if (SameRect(bounds, rect) || bounds.width() == 0 || bounds.height() == 0)
            return polygons;
        Scale(polygons, bounds, rect.width() / bounds.width(), rect.height() / bounds.height());
        const QPointF shift = rect.center() - bounds.center();
        for (QPolygonF& polygon : polygons)
            polygon.translate(shift);
        return polygons;
    }
    if (shape == 0)
        return { QPolygonF(rect) };
    if (shape == -1)
        return { BlockArrow(rect) };
    const XkGallery::PaletteShape* entry = gallery.GetShape(shape, 0);
    if (!entry)
        return { QPolygonF(rect) };
    QPainterPath path;
    entry->m_Shape.GeneratePath(path);
    // The design size maps onto the target size, the stretch margins kept.
    const QSizeF design
        = entry->m_Size.isValid() && !entry->m_Size.isEmpty() ? entry->m_Size : path.boundingRect().size();
    if (design.width() > 0 && design.height() > 0) {
        QTransform scale;
        scale.scale(rect.width() / design.width(), rect.height() / design.height());
        path = scale.map(path);
    }
    path.translate(rect.topLeft() - path.boundingRect().topLeft());
    return path.toSubpathPolygons(QTransform());
}

QSizeF XkClosedGuiElement::DefaultSize(int shape, const XkGallery& gallery)
{
    if (shape == 0)
        return QSizeF(0, 0);
    if (shape == -1)
        return QSizeF(c_BlockArrowWidth, c_BlockArrowHeight);
    const XkGallery::PaletteShape* entry = gallery.GetShape(shape, 0);
    return entry ? entry->m_Size : QSizeF(0, 0);
}

qint32 XkClosedGuiElement::GetShapeRef() const
{
    if (IsCustomShape())
        return -1;
    if ((m_ShapeRef.Word() & 0xFF010000) == 0x10000)
        return GetAutoValue(c_ShapeTag);
    return qint32(m_ShapeRef.Word() & 0xFFFF);
}

void XkClosedGuiElement::MapShapeFromShapeType(ShapeType type)
{
    switch (type) {
    case AutoShape:
    case CustomShapeType:
        m_ShapeRef = XkGalleryRef(0x10000 | quint32(GetAutoValue(c_ShapeTag)));
        break;
    case RectangleShape:
        if (!IsRectangle())
            m_ShapeRef = XkGalleryRef(c_DefaultSymbolShape);
        break;
    case BigRectangleShape:
        m_ShapeRef = XkGalleryRef(c_StockSymbolShape);
        break;
    case HexagonShape:
        m_ShapeRef = XkGalleryRef(c_ConstantSymbolShape);
        break;
    case RoundedRectangleShape:
        m_ShapeRef = XkGalleryRef(c_AuxiliarySymbolShape);
        break;
    case NoShape:
        m_ShapeRef = XkGalleryRef(0);
        break;
    default:
        throw XkSystemException(529, "mac_desktop/XkDiagram/xkclosedguielement",
            QStringLiteral("XkClosedGuiElement::MapShapeFromShapeType(): Unknown shape type."));
    }
}

QRectF XkClosedGuiElement::OutlineRect(XkOutliner* outliner) const
{
    return OutlinedRect(outliner, DrawingRect());
}

QList<QPolygonF> XkClosedGuiElement::Shape(XkOutliner* outliner) const
{
    if (IsCustomShape()) {
        const QList<QPolygonF>* custom = CustomShape();
        return custom ? *custom : QList<QPolygonF>();
    }
    const QRectF rect = OutlineRect(outliner);
    if (IsRectangle())
        return { QPolygonF(rect) };
    const XkGallery* gallery = PaintGallery(*this);
    if (!gallery)
        return { QPolygonF(rect) };
    return Shape(rect, GetShapeRef(), *gallery, nullptr);
}

QList<QPolygonF> XkClosedGuiElement::GetOutlineShape(const QRectF& rect) const
{
    const XkGallery* gallery = PaintGallery(*this);
    if (!gallery)
        return { QPolygonF(rect) };
    return Shape(rect, GetShapeRef(), *gallery, CustomShape());
}

QPolygonF XkClosedGuiElement::OuterShape(XkOutliner* outliner) const
{
    QPolygonF result;
    if (IsCustomShape()) {
        GenerateOuterCustomShape(result, outliner);
        return result;
    }
    const QRectF rect = OutlineRect(outliner);
    if (IsRectangle())
        return QPolygonF(rect);
    const QList<QPolygonF> shape = Shape(outliner);
    if (shape.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return QPolygonF(rect);
    const QPolygonF& p = shape.first();
    const double h = m_OuterPadding < 0 ? c_AutoPadding : m_OuterPadding;
    QPolygonF q = p;
    if (h > 0)
        Scale(q, rect, (2 * h + rect.width()) / rect.width(), (2 * h + rect.height()) / rect.height());
    QList<QPolygonF> pieces { q };
    for (const QPointF& offset : { QPointF(-h, 0), QPointF(-h, -h), QPointF(0, -h), QPointF(h, -h), QPointF(h, 0),
             QPointF(h, h), QPointF(0, h), QPointF(-h, h) })
        pieces.append(p.translated(offset));
    const QList<QPolygonF> united = XkUnitePolygons(pieces);
    if (united.isEmpty())
        return q;
    result = united.first();
    const QPointF first = result.first();
    const QPointF last = result.last();
    if (std::abs(last.x() - first.x()) > 1e-12 || std::abs(last.y() - first.y()) > 1e-12)
        result.append(first);
    return result;
}

void XkClosedGuiElement::GenerateOuterCustomShape(QPolygonF&, XkOutliner*) const
{
    throw XkSystemException(269, "XkDiagram/xkclosedguielement",
        QStringLiteral("XkClosedGuiElement::GenerateOuterCustomShape: Not reimplemented for custom use."));
}

QRectF XkClosedGuiElement::NoMarginClientRect(XkOutliner* outliner) const
{
    return OutlinedRect(outliner, DefiningRect());
}

double XkClosedGuiElement::Margin(int edge) const
{
    const double margin = m_Margins.at(std::size_t(edge));
    return margin == -1 ? DefaultMargin() : margin;
}

QRectF XkClosedGuiElement::ClientRect(XkOutliner* outliner) const
{
    const QRectF rect = NoMarginClientRect(outliner);
    const double left = LeftMargin();
    const double top = TopMargin();
    return QRectF(
        rect.x() + left, rect.y() + top, rect.width() - left - RightMargin(), rect.height() - top - BottomMargin());
}

QPointF XkClosedGuiElement::CenterPoint(XkOutliner* outliner) const
{
    return ClientRect(outliner).center();
}

QPainterPath XkClosedGuiElement::MiniHighlightShape() const
{
    QPainterPath path;
    path.addPolygon(OuterShape(nullptr));
    return path;
}

QPainterPath XkClosedGuiElement::MiniHighlightInnerShape() const
{
    QPainterPath path;
    for (const QPolygonF& polygon : Shape(nullptr))
        path.addPolygon(polygon);
    return path;
}

bool XkClosedGuiElement::ShowHighlight() const
{
    XkDiagram* diagram = Diagram();
    const bool marked = Selected() || (diagram && diagram->TemporarySet().Contains(this));
    if (!marked)
        return false;
    return UseMiniHighlight() ? ShowMiniHighlight() : true;
}

QRectF XkClosedGuiElement::AutoRect() const
{
    if (IsCustomShape() && CustomShape())
        return BoundingRect(*CustomShape(), 0.01);
    return QRectF(X(), Y(), AutoWidth(), AutoHeight());
}

double XkClosedGuiElement::AutoWidth() const
{
    if (IsCustomShape() && CustomShape())
        return BoundingRect(*CustomShape(), 0.01).width();
    const XkGallery* gallery = PaintGallery(*this);
    return gallery ? DefaultSize(GetShapeRef(), *gallery).width() : 0;
}

double XkClosedGuiElement::AutoHeight() const
{
    if (IsCustomShape() && CustomShape())
        return BoundingRect(*CustomShape(), 0.01).height();
    const XkGallery* gallery = PaintGallery(*this);
    return gallery ? DefaultSize(GetShapeRef(), *gallery).height() : 0;
}

QPixmap XkClosedGuiElement::Pixmap() const
{
    return QPixmap();
}

bool XkClosedGuiElement::Hit(const QPointF& point) const
{
    if (IsRectangle())
        return DefiningRect().contains(point);
    const QList<QPolygonF> polygons = Shape(nullptr);
    const XkGallery* gallery = PaintGallery(*this);
    const XkGallery::PaletteCycle* cycle = nullptr;
    const bool noFill = !gallery || !Fill(*gallery, cycle);
    if (noFill && NoFillMeansOpenShape() && GetShapeRef() != 0)
        return XkHitOpenTest(polygons, point, c_OpenHitBorder) != 0;
    for (const QPolygonF& polygon : polygons) {
        if (IsClosed(polygon) ? polygon.containsPoint(point, Qt::OddEvenFill)
                              : XkHitOpenTest(polygon, point, c_OpenHitBorder) != 0)
            return true;
    }
    return false;
}

void XkClosedGuiElement::SetSize(double width, double height)
{
    XkSelectableGuiElement::SetSize(width, height);
    if (m_Item)
        m_Item->setRect(0, 0, Width(), Height());
    if (c_SetPropertyOperation)
        RecalculateConnectors();
}

namespace {

// One set-property step that places the element's centre on a point.
void MoveCentreWithUndo(XkClosedGuiElement& element, const QPointF& centre, const QPointF& target)
{
    XkDiagram* diagram = element.Diagram();
    XkTransaction* transaction = diagram ? diagram->UndoManager().CurrentTransaction() : nullptr;
    if (!transaction)
        return;
    XkPropertyTree tree;
    tree.Add(XkDeserializer::c_XTag, ObjectToString(target.x() - centre.x() + element.X()));
    tree.Add(XkDeserializer::c_YTag, ObjectToString(target.y() - centre.y() + element.Y()));
    transaction->Execute(XkSetPropertyCommand(false, element, tree.toString(1)));
}

QPointF GridSnap(const XkDiagram* diagram, const QPointF& point)
{
    XkMainWindow* window = diagram ? diagram->MainWindow() : nullptr;
    return window ? window->Grid().Snap(point) : point;
}

} // namespace

void XkClosedGuiElement::SnapToGrid()
{
    const QPointF centre = CenterPoint(nullptr);
    MoveCentreWithUndo(*this, centre, GridSnap(Diagram(), centre));
}

void XkClosedGuiElement::AutoLayout(double dx, double dy)
{
    const QPointF centre = CenterPoint(nullptr);
    MoveCentreWithUndo(*this, centre, GridSnap(Diagram(), centre + QPointF(dx, dy)));
}

// --- automatic size ------------------------------------------------------------

void XkClosedGuiElement::AutoResize(const QPointF& center)
{
    XkDiagram* diagram = Diagram();
    if (!diagram)
        return;
    XkUndoManager& manager = diagram->UndoManager();
    XkTransaction* transaction = manager.CurrentTransaction();
    if (!transaction) {
        RawAutoResize(center);
        return;
    }
    if (manager.Mode() != XkUndoManager::Normal)
        return;
    transaction->Execute(AutoResizeCommand(*this, { 0, 0, 0, 0 }, center));
}

void XkClosedGuiElement::RawAutoResize(const QPointF& center)
{
    XkScopedSetting<bool> resizing(m_AutoResizing, true);
    if (IsCustomShape()) {
        const QRectF rect = AutoRect();
        Move(rect.x(), rect.y(), true);
        const QRectF sized = AutoRect();
        SetSize(sized.width(), sized.height());
    } else {
        SetSize(AutoWidth(), AutoHeight());
    }
    if (std::isfinite(center.x()) && std::isfinite(center.y())) {
        const QPointF shift = center - CenterPoint(nullptr);
        MoveBy(shift.x(), shift.y(), true);
    }
    if (Selected() && Diagram())
        Diagram()->RefreshHighlights();
    UpdateVisualization();
}

XkParentUndoUnit* XkClosedGuiElement::AutoResizeCommand::Create() const
{
    return new AutoResizeCommand(
        *m_Element, { m_Element->X(), m_Element->Y(), m_Element->Width(), m_Element->Height() }, QPointF(0, 0));
}

void XkClosedGuiElement::AutoResizeCommand::DoAfterChildren(XkUndoManager&)
{
    XkClosedGuiElement& element = *m_Element;
    if (m_Rect[2] > 0 && m_Rect[3] > 0) {
        XkScopedSetting<bool> resizing(element.m_AutoResizing, true);
        element.Move(m_Rect[0], m_Rect[1], true);
        element.SetSize(m_Rect[2], m_Rect[3]);
        if (element.Selected() && element.Diagram())
            element.Diagram()->RefreshHighlights();
        element.UpdateVisualization();
        return;
    }
    element.RawAutoResize(m_Center);
}

void XkClosedGuiElement::OnGalleryChanged(int index)
{
    XkDiagram* diagram = Diagram();
    if (index >= 1 && diagram && diagram->UndoManager().Mode() == XkUndoManager::Normal && !IsRectangle() && AutoSize()
        && GetShapeRef() == index)
        AutoResize(CenterPoint(nullptr));
}

// --- painting --------------------------------------------------------------------

QGraphicsItem* XkClosedGuiElement::VisualizationPtr()
{
    return m_Item;
}

void XkClosedGuiElement::CreateVisualization()
{
    XkSelectableGuiElement::CreateVisualization();
    if (!m_Item)
        m_Item = new XkGraphicsRectItem(*this);
    SetPen();
}

void XkClosedGuiElement::ClearVisualization()
{
    XkSelectableGuiElement::ClearVisualization();
    delete m_Item;
    m_Item = nullptr;
}

const XkGallery::PaletteFill* XkClosedGuiElement::Fill(
    const XkGallery& gallery, const XkGallery::PaletteCycle*& cycle) const
{
    cycle = nullptr;
    return gallery.GetFill(int(m_FillRef.Word() & 0xFFFF), cycle, 0);
}

QColor XkClosedGuiElement::GetForeground(const XkGallery& gallery) const
{
    return gallery.GetColor(m_ForegroundRef, 0, QColor());
}

QColor XkClosedGuiElement::GetBackground(const XkGallery& gallery) const
{
    return gallery.GetColor(m_BackgroundRef, 0, QColor());
}

QPen XkClosedGuiElement::GetPen(const XkGallery& gallery) const
{
    return gallery.GetPen(int(m_LineRef.Word() & 0xFFFF), gallery.GetColor(m_LineColorRef, 0, QColor()), 0);
}

void XkClosedGuiElement::SetPen()
{
    XkDiagram* diagram = Diagram();
    if (diagram && m_Item)
        m_Item->setPen(GetPen(diagram->Document().Gallery()));
}

double XkClosedGuiElement::FillAlpha() const
{
    const XkGallery* gallery = PaintGallery(*this);
    if (!gallery)
        return 0;
    const XkGallery::PaletteCycle* cycle = nullptr;
    const XkGallery::PaletteFill* fill = Fill(*gallery, cycle);
    if (!fill)
        return 0;
    return fill->GetAlpha(GetForeground(*gallery), GetBackground(*gallery), cycle);
}

void XkClosedGuiElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (XkOutsideRenderRect(*this))
        return;
    const XkGallery* gallery = PaintGallery(*this);
    if (gallery)
        painter->setPen(GetPen(*gallery));
    painter->setBrush(Qt::NoBrush);
    draw(*painter);
}

void XkClosedGuiElement::drawShape(QPainter& painter)
{
    if (GetShapeRef() == 0)
        return;
    const XkGallery* gallery = PaintGallery(*this);
    if (!gallery)
        return;
    const XkGallery::PaletteCycle* cycle = nullptr;
    const XkGallery::PaletteFill* fill = Fill(*gallery, cycle);
    const QColor foreground = GetForeground(*gallery);
    const QColor background = GetBackground(*gallery);
    if (fill && IsRectangle()) {
        painter.save();
        QRectF rect = DefiningRect();
        const XkCanvas* canvas = Canvas();
        const bool whole = XkCanvas::c_GeneratingMime || XkCanvas::c_Printing || XkCanvas::c_GeneratingThumbnail;
        const QList<QGraphicsView*> views = canvas ? canvas->views() : QList<QGraphicsView*>();
        if (!whole && !views.isEmpty()) {
            // A large picture or gradient costs only what the view shows.
            QGraphicsView* view = views.first();
            const int grow = int(painter.pen().widthF() + 1);
            const QRect viewport = view->viewport()->rect();
            const QRectF shown = view->mapToScene(viewport.adjusted(-grow, -grow, grow, grow)).boundingRect();
            const QRectF whole = QRectF(QPointF(std::floor(shown.left()), std::floor(shown.top())),
                QPointF(std::ceil(shown.right()), std::ceil(shown.bottom())));
            rect = rect.intersected(whole);
            painter.setClipRect(view->mapToScene(viewport.adjusted(-1, -1, 1, 1)).boundingRect(), Qt::IntersectClip);
        }
        fill->FillRect(rect, foreground, background, painter, cycle, false);
        painter.restore();
        return;
    }
    const QList<QPolygonF> polygons = Shape(nullptr);
    if (fill) {
        QList<QPolygonF> closed;
        QList<QPolygonF> open;
        for (const QPolygonF& polygon : polygons)
            (IsClosed(polygon) ? closed : open).append(polygon);
        fill->FillShape(closed, foreground, background, painter, cycle, nullptr, false);
        for (const QPolygonF& polygon : open)
            painter.drawPolyline(polygon);
        return;
    }
    if (painter.pen().style() == Qt::NoPen)
        return;
    if (IsRectangle()) {
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(DefiningRect());
        return;
    }
    for (const QPolygonF& polygon : polygons)
        painter.drawPolyline(polygon);
}

void XkClosedGuiElement::DrawShadow(QPainter& painter)
{
    if (GetShapeRef() == 0)
        return;
    const QList<QPolygonF> polygons = Shape(nullptr);
    QPainterPath path;
    QList<QPolygonF> open;
    for (const QPolygonF& polygon : polygons) {
        if (IsClosed(polygon))
            path.addPolygon(polygon);
        else
            open.append(polygon);
    }
    if (!path.isEmpty())
        painter.drawPath(path);
    const XkGallery* gallery = PaintGallery(*this);
    if (open.isEmpty() || !gallery)
        return;
    QPen pen = GetPen(*gallery);
    if (pen.style() == Qt::NoPen)
        return;
    pen.setColor(painter.brush().color());
    painter.setPen(pen);
    for (const QPolygonF& polygon : open)
        painter.drawPolyline(polygon);
}

// --- connectors --------------------------------------------------------------------

void XkClosedGuiElement::AttatchConnector(XkConnectorPoint& point)
{
    const std::size_t before = Connectors().size();
    XkSelectableGuiElement::AttatchConnector(point);
    if (Connectors().size() > before)
        m_ConnectorParts.append(PartAtPoint(OuterShape(nullptr), point.point, false));
}

qsizetype XkClosedGuiElement::ConnectorIndex(const XkConnectorPoint& point) const
{
    const auto& connectors = Connectors();
    const auto found = std::find(connectors.begin(), connectors.end(), &point);
    if (found == connectors.end() || found - connectors.begin() >= m_ConnectorParts.size())
        return -1;
    return found - connectors.begin();
}

void XkClosedGuiElement::DetatchConnector(XkConnectorPoint& point)
{
    const qsizetype index = ConnectorIndex(point);
    if (index < 0)
        return;
    m_ConnectorParts.removeAt(index);
    XkSelectableGuiElement::DetatchConnector(point);
}

void XkClosedGuiElement::ConnectorUpdated(XkConnectorPoint& point)
{
    RecomputePart(point);
}

void XkClosedGuiElement::RecomputePart(XkConnectorPoint& point)
{
    if (const qsizetype index = ConnectorIndex(point); index >= 0)
        m_ConnectorParts[index] = PartAtPoint(OuterShape(nullptr), point.point, false);
}

void XkClosedGuiElement::RecalculateConnectors()
{
    XkDiagram* diagram = Diagram();
    if (!diagram)
        return;
    XkUndoManager& manager = diagram->UndoManager();
    if (manager.Mode() != XkUndoManager::Normal)
        return;
    std::size_t index = 0;
    while (index < Connectors().size()) {
        const std::size_t count = Connectors().size();
        XkConnectorPoint* point = Connectors().at(index);
        XkSelectableGuiElement* owner = point->owner;
        if (owner) {
            const bool recorded = owner->GenerateControlPointUndo(*point);
            if (!recorded || manager.Mode() == XkUndoManager::Normal)
                owner->ConnectorUpdated(*point);
        }
        // A point that detached itself does not make the next one skipped.
        if (Connectors().size() == count)
            ++index;
    }
}

// --- drags and outlines ----------------------------------------------------------

XkSelectableGuiElement* XkClosedGuiElement::PassDragOn(XkDragAndDropEvent* event)
{
    XkSelectableSet* set = nullptr;
    QPointF start;
    if (!GetDropSet(event, set, start, nullptr) || !set)
        return nullptr;
    bool member = false;
    for (const XkSelectable* selectable = this; selectable && !member; selectable = selectable->SelectionParent())
        member = set->Contains(selectable);
    if (!member || !Parent())
        return nullptr;
    XkSelectableGuiElement* target = Parent()->DropTarget(event->scenePos);
    return target == this ? nullptr : target;
}

void XkClosedGuiElement::DragMoveEvent(XkDragAndDropEvent* event)
{
    if (XkSelectableGuiElement* target = PassDragOn(event))
        target->DragMoveEvent(event);
    else if (event && event->qtEvent)
        event->qtEvent->ignore();
}

void XkClosedGuiElement::DropEvent(XkDragAndDropEvent* event)
{
    if (XkSelectableGuiElement* target = PassDragOn(event))
        target->DropEvent(event);
    else if (event && event->qtEvent)
        event->qtEvent->ignore();
}

namespace {

// Makes or reuses the outline item of an outlined object.
QGraphicsItem* OutlineItem(
    XkDiagram& diagram, QGraphicsItem* item, const QList<QPolygonF>& polygons, const QRectF& rect, const double* z)
{
    XkOutliner& outliner = diagram.Outliner();
    auto* outline = dynamic_cast<XkPathOutline*>(item);
    if (outline) {
        outline->SetPath(polygons, rect);
        outline->SetClipRect(outliner.ClipRect());
    } else if (XkCanvas* canvas = diagram.Canvas()) {
        outline = new XkPathOutline(polygons, rect, outliner.ClipRect(), *canvas);
        if (z)
            outline->setZValue(*z);
        outline->show();
    } else {
        return nullptr;
    }
    outline->setPen(outliner.Pen());
    outline->setBrush(outliner.Brush());
    return outline;
}

} // namespace

QGraphicsItem* XkClosedGuiElement::GenerateOutline(XkDiagram& diagram, QGraphicsItem* item)
{
    XkOutliner& outliner = diagram.Outliner();
    QRectF rect = outliner.BoundingRect(this);
    if (!HasArea(rect))
        rect = DefiningRect();
    QList<QPolygonF> polygons = outliner.Shape(this);
    if (polygons.isEmpty())
        polygons = GetOutlineShape(rect);
    else
        rect = BoundingRect(polygons, 0.01);
    const double z = Z();
    return OutlineItem(diagram, item, polygons, rect, &z);
}

QGraphicsItem* XkClosedGuiElement::DummyOutliner::GenerateOutline(XkDiagram& diagram, QGraphicsItem* item)
{
    if (auto* object = dynamic_cast<XkNamedObject*>(m_StandsFor); object && !object->Explicit())
        return nullptr;
    QRectF rect = diagram.Outliner().BoundingRect(m_StandsFor);
    const XkGallery& gallery = diagram.Document().Gallery();
    if (!HasArea(rect))
        rect = QRectF(QPointF(0, 0), DefaultSize(m_ShapeIndex, gallery));
    return OutlineItem(diagram, item, Shape(rect, m_ShapeIndex, gallery, nullptr), rect, nullptr);
}

QList<QPolygonF> XkClosedGuiElement::MultiDummyOutliner::Polygons(XkDiagram& diagram) const
{
    QList<QPolygonF> polygons;
    if (m_ShapeIndexes.isEmpty())
        return polygons;
    const XkGallery& gallery = diagram.Document().Gallery();
    QRectF rect = diagram.Outliner().BoundingRect(m_StandsFor);
    if (!HasArea(rect))
        rect = QRectF(QPointF(0, 0), DefaultSize(m_ShapeIndexes.first(), gallery));
    for (int i = 0; i < m_ShapeIndexes.size(); ++i) {
        polygons.append(Shape(rect, m_ShapeIndexes.at(i), gallery, nullptr));
        if (i + 1 == m_ShapeIndexes.size())
            break;
        rect = QRectF(
            QPointF(rect.x(), rect.y() + rect.height() + m_Spacing), DefaultSize(m_ShapeIndexes.at(i + 1), gallery));
        rect.moveTopLeft(GridSnap(&diagram, rect.topLeft()));
    }
    return polygons;
}

QGraphicsItem* XkClosedGuiElement::MultiDummyOutliner::GenerateOutline(XkDiagram& diagram, QGraphicsItem* item)
{
    const QList<QPolygonF> polygons = Polygons(diagram);
    return OutlineItem(diagram, item, polygons, BoundingRect(polygons, 0.01), nullptr);
}

XkPathOutline::XkPathOutline(
    const QList<QPolygonF>& polygons, const QRectF& rect, const QRectF& clipRect, XkCanvas& canvas)
    : QGraphicsRectItem(canvas.Diagram().Root().GetParentItem(GuiPopup))
{
    if (!parentItem())
        canvas.addItem(this);
    SetPath(polygons, rect);
    m_ClipRect = clipRect;
}

void XkPathOutline::SetPath(const QList<QPolygonF>& polygons, const QRectF& rect)
{
    setPos(parentItem() ? parentItem()->mapFromScene(rect.topLeft()) : rect.topLeft());
    setRect(0, 0, rect.width(), rect.height());
    m_Polygons = polygons;
}

void XkPathOutline::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QPointF origin = scenePos();
    if (const auto* canvas = dynamic_cast<const XkCanvas*>(scene())) {
        const QRectF render = canvas->RenderRect();
        if (HasArea(render) && !render.intersects(rect().translated(origin)))
            return;
    }
    painter->save();
    painter->translate(-origin);
    if (HasArea(m_ClipRect))
        painter->setClipRect(m_ClipRect, Qt::IntersectClip);
    painter->setPen(pen());
    painter->setBrush(brush());
    for (const QPolygonF& polygon : m_Polygons) {
        if (IsClosed(polygon))
            painter->drawPolygon(polygon, Qt::OddEvenFill);
        else
            painter->drawPolyline(polygon);
    }
    painter->restore();
}

// --- memory report ------------------------------------------------------------------

void XkClosedGuiElement::CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const
{
    XkSelectableGuiElement::CalculateMemoryUsage(stats);
    stats.accounted += 89;
    stats.variables += 61 + 8 * int(m_ConnectorParts.size());
    stats.galleryRefs += 24;
}
