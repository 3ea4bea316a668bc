// The page's scene, its outliner and drag events.
#include "ui/canvas/XkCanvas.h"

#include "ui/diagram/XkGuiElement.h"

#include <QDropEvent>
#include <QMimeData>

thread_local bool XkCanvas::c_GeneratingMime = false;
thread_local bool XkCanvas::c_Printing = false;
thread_local bool XkCanvas::c_GeneratingThumbnail = false;

XkCanvas::XkCanvas(XkDiagram& diagram)
    : m_Diagram(diagram)
{ }

XkOutliner::XkOutliner() = default;
XkOutliner::~XkOutliner() = default;

void XkOutliner::AddBoundingRect(XkOutlineable* outlineable, const QRectF& rect)
{
    m_Rects.insert(outlineable, rect.normalized());
}

QRectF XkOutliner::BoundingRect(XkOutlineable* outlineable) const
{
    return m_Rects.value(outlineable);
}

void XkOutliner::AddConnectorPoint(XkConnectorPoint* point, XkConnectorPoint* outlinePoint)
{
    for (auto& [original, outline] : m_Connectors) {
        if (original == point) {
            outline.reset(outlinePoint);
            return;
        }
    }
    m_Connectors.emplace_back(point, std::unique_ptr<XkConnectorPoint>(outlinePoint));
}

XkConnectorPoint* XkOutliner::ConnectorOutline(XkConnectorPoint* point) const
{
    for (const auto& [original, outline] : m_Connectors) {
        if (original == point)
            return outline.get();
    }
    return nullptr;
}

void XkOutliner::Initialize(const QVector<XkOutlineable*>& outlineables)
{
    Clear();
    m_Outlineables = outlineables;
}

void XkOutliner::Clear()
{
    m_Rects.clear();
    m_Shapes.clear();
    m_Connectors.clear();
    m_Outlineables.clear();
}

bool XkOutliner::IsEmpty() const
{
    return m_Rects.isEmpty() && m_Shapes.isEmpty() && m_Connectors.empty();
}

XkDragAndDropEvent::XkDragAndDropEvent(QDropEvent* event, const QPointF& scenePos)
    : qtEvent(event)
    , scenePos(scenePos)
    , source(event ? event->source() : nullptr)
{ }

bool XkDragAndDropEvent::provides(const QString& format) const
{
    return qtEvent && qtEvent->mimeData() && qtEvent->mimeData()->hasFormat(format);
}

QByteArray XkDragAndDropEvent::encodedData(const QString& format) const
{
    return (qtEvent && qtEvent->mimeData()) ? qtEvent->mimeData()->data(format) : QByteArray();
}
