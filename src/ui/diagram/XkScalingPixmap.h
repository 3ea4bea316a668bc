// Pictures that stay sharp at every zoom: a handler renders its named
// picture again whenever the scale it is shown at changes by more than
// 0.001, and draws it at its scale-1 size on the page. Items of a scene
// either own a handler or share one cache.
#pragma once

#include <QGraphicsPixmapItem>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;

class XkScalingPixmapHandler
{
public:
    XkScalingPixmapHandler() = default;
    explicit XkScalingPixmapHandler(const QString& name);
    virtual ~XkScalingPixmapHandler() = default;

    // The scale the picture is shown at.
    virtual double GetCurrentScale() const = 0;
    virtual void SetName(const QString& name);

    // The picture for the current scale, scaled to a size (its own for a
    // negative width or height).
    QPixmap PrepareForRender(const QSizeF& size) const;
    void RenderScaledPixmap(QPainter& painter, const QPointF& point, const QSizeF& size) const;
    void RenderScaledPixmap(QPainter& painter, const QRectF& rect, const QSizeF& size) const;

    const QString& Name() const { return m_Name; }
    QSize BaseSize() const { return m_BaseSize; }
    double RenderedScale() const { return m_RenderedScale; }
    const QPixmap& Pixmap() const { return m_Pixmap; }

private:
    QSize m_BaseSize { -1, -1 };
    QString m_Name;
    mutable QPixmap m_Pixmap;
    mutable double m_RenderedScale = 1.0;
};

// A pixmap item with its own handler, at the zoom of its page.
class XkScalingPixmapItem : public QGraphicsPixmapItem, public XkScalingPixmapHandler
{
public:
    XkScalingPixmapItem(const QString& name, QGraphicsItem* parent, QGraphicsScene* scene);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    double GetCurrentScale() const override;
    void SetName(const QString& name) override;
};

// A handler shared by many items; the painting item sets its scale.
class XkScalingPixmapCache : public XkScalingPixmapHandler
{
public:
    using XkScalingPixmapHandler::XkScalingPixmapHandler;

    double GetCurrentScale() const override { return m_CurrentScale; }
    void SetCurrentScale(double scale) const { m_CurrentScale = scale; }

private:
    mutable double m_CurrentScale = 1.0;
};

class XkCachedScalingPixmapItem : public QGraphicsPixmapItem
{
public:
    XkCachedScalingPixmapItem(const XkScalingPixmapCache& cache, QGraphicsItem* parent, QGraphicsScene* scene);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void SetCache(const XkScalingPixmapCache& cache);

private:
    const XkScalingPixmapCache* m_Cache = nullptr;
};

// The zoom of the page whose scene holds the item, times its display
// scaling; 1 outside a page.
double XkPageScale(const QGraphicsItem& item);
