// The scene of a diagram page, the outliner that shows moved and resized
// elements, and the drag event that drop targets receive.
#pragma once

#include <QBrush>
#include <QByteArray>
#include <QGraphicsScene>
#include <QHash>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QVector>
#include <memory>
#include <vector>

class QDropEvent;
class XkConnectorPoint;
class XkDiagram;
class XkOutlineable;
class XkOutlineableSet;

class XkCanvas : public QGraphicsScene
{
    Q_OBJECT

public:
    // Set while the canvas builds clipboard data, prints or makes a
    // thumbnail.
    static thread_local bool c_GeneratingMime;
    static thread_local bool c_Printing;
    static thread_local bool c_GeneratingThumbnail;

    explicit XkCanvas(XkDiagram& diagram);

    XkDiagram& Diagram() const { return m_Diagram; }
    // The area being rendered into a picture; empty otherwise.
    const QRectF& RenderRect() const { return m_RenderRect; }
    void SetRenderRect(const QRectF& rect) { m_RenderRect = rect; }

private:
    XkDiagram& m_Diagram;
    QRectF m_RenderRect;
};

// The outlines of what is being moved or resized.
class XkOutliner
{
public:
    XkOutliner();
    ~XkOutliner();

    // Starts outlining the objects.
    void Initialize(const QVector<XkOutlineable*>& outlineables);
    const QVector<XkOutlineable*>& Outlineables() const { return m_Outlineables; }
    // Shows the outlines recorded so far.
    void Outline() { ++m_OutlineCount; }
    int OutlineCount() const { return m_OutlineCount; }
    // The recorded outline polygons of an object; none by default.
    QList<QPolygonF> Shape(XkOutlineable* outlineable) const { return m_Shapes.value(outlineable); }
    void AddShape(XkOutlineable* outlineable, const QList<QPolygonF>& shape) { m_Shapes.insert(outlineable, shape); }
    // The rectangle outlines are clipped to (empty: none), and how they
    // are drawn: a dashed one-pixel pen and no fill.
    const QRectF& ClipRect() const { return m_ClipRect; }
    void SetClipRect(const QRectF& rect) { m_ClipRect = rect; }
    const QPen& Pen() const { return m_Pen; }
    const QBrush& Brush() const { return m_Brush; }

    void AddBoundingRect(XkOutlineable* outlineable, const QRectF& rect);
    // The recorded outline, or an empty rectangle.
    QRectF BoundingRect(XkOutlineable* outlineable) const;
    // Takes the outline point over, replacing one for the same point.
    void AddConnectorPoint(XkConnectorPoint* point, XkConnectorPoint* outlinePoint);
    // The outline of a connector point, or null.
    XkConnectorPoint* ConnectorOutline(XkConnectorPoint* point) const;
    void Clear();
    bool IsEmpty() const;

private:
    QHash<XkOutlineable*, QRectF> m_Rects;
    QHash<XkOutlineable*, QList<QPolygonF>> m_Shapes;
    QVector<XkOutlineable*> m_Outlineables;
    QRectF m_ClipRect;
    QPen m_Pen { QBrush(Qt::black), 1.0, Qt::DashLine };
    QBrush m_Brush { Qt::NoBrush };
    int m_OutlineCount = 0;
    std::vector<std::pair<XkConnectorPoint*, std::unique_ptr<XkConnectorPoint>>> m_Connectors;
};

// A drag event as drop targets receive it.
class XkDragAndDropEvent
{
public:
    XkDragAndDropEvent(QDropEvent* event, const QPointF& scenePos);

    bool provides(const QString& format) const;
    QByteArray encodedData(const QString& format) const;

    QDropEvent* qtEvent;
    QPointF scenePos;
    // The object that started the drag: the event's source, null for a
    // drag from another program.
    const QObject* source;
};
