// Scaling pixmaps.
#include "ui/diagram/XkScalingPixmap.h"

#include "ui/canvas/XkCanvas.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/shell/XkPixmaps.h"

#include <QPainter>
#include <cmath>

double XkPageScale(const QGraphicsItem& item)
{
    const auto* canvas = dynamic_cast<const XkCanvas*>(item.scene());
    return canvas ? canvas->Diagram().ZoomFactor() * canvas->Diagram().DpiZoomFactor() : 1.0;
}

XkScalingPixmapHandler::XkScalingPixmapHandler(const QString& name)
{
    XkScalingPixmapHandler::SetName(name);
}

void XkScalingPixmapHandler::SetName(const QString& name)
{
    m_Name = name;
    m_Pixmap = XkGetPixmap(name, nullptr, QSize(-1, -1), true);
    m_BaseSize = m_Pixmap.size();
    m_RenderedScale = 1.0;
}

QPixmap XkScalingPixmapHandler::PrepareForRender(const QSizeF& size) const
{
    const double scale = GetCurrentScale();
    if (std::abs(scale - m_RenderedScale) > 0.001) {
        m_Pixmap = XkGetPixmap(
            m_Name, nullptr, QSize(qRound(m_BaseSize.width() * scale), qRound(m_BaseSize.height() * scale)), false);
        m_RenderedScale = scale;
    }
    if (size.width() >= 0 && size.height() >= 0)
        return m_Pixmap.scaled(QSize(qRound(size.width() * m_RenderedScale), qRound(size.height() * m_RenderedScale)),
            Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return m_Pixmap;
}

void XkScalingPixmapHandler::RenderScaledPixmap(QPainter& painter, const QPointF& point, const QSizeF& size) const
{
    const QPixmap pixmap = PrepareForRender(size);
    painter.save();
    painter.translate(point);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(1 / m_RenderedScale, 1 / m_RenderedScale);
    painter.drawPixmap(QPointF(0, 0), pixmap);
    painter.restore();
}

void XkScalingPixmapHandler::RenderScaledPixmap(QPainter& painter, const QRectF& rect, const QSizeF& size) const
{
    const QPixmap pixmap = PrepareForRender(size);
    painter.save();
    painter.translate(rect.topLeft());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(1 / m_RenderedScale, 1 / m_RenderedScale);
    painter.drawPixmap(
        QRectF(0, 0, rect.width() * m_RenderedScale, rect.height() * m_RenderedScale), pixmap, QRectF(pixmap.rect()));
    painter.restore();
}

XkScalingPixmapItem::XkScalingPixmapItem(const QString& name, QGraphicsItem* parent, QGraphicsScene* scene)
    : QGraphicsPixmapItem(parent)
{
    if (scene && !parent)
        scene->addItem(this);
    XkScalingPixmapItem::SetName(name);
}

double XkScalingPixmapItem::GetCurrentScale() const
{
    return XkPageScale(*this);
}

void XkScalingPixmapItem::SetName(const QString& name)
{
    XkScalingPixmapHandler::SetName(name);
    setPixmap(Pixmap());
}

void XkScalingPixmapItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    RenderScaledPixmap(*painter, QPointF(0, 0), QSizeF(-1, -1));
}

XkCachedScalingPixmapItem::XkCachedScalingPixmapItem(
    const XkScalingPixmapCache& cache, QGraphicsItem* parent, QGraphicsScene* scene)
    : QGraphicsPixmapItem(parent)
{
    if (scene && !parent)
        scene->addItem(this);
    SetCache(cache);
}

void XkCachedScalingPixmapItem::SetCache(const XkScalingPixmapCache& cache)
{
    m_Cache = &cache;
    setPixmap(XkGetPixmap(cache.Name(), nullptr, QSize(-1, -1), true));
}

void XkCachedScalingPixmapItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_Cache)
        return;
    m_Cache->SetCurrentScale(XkPageScale(*this));
    m_Cache->RenderScaledPixmap(*painter, QPointF(0, 0), QSizeF(-1, -1));
}
