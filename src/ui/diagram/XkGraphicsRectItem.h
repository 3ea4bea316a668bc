// The graphics items that show elements in the page's scene: the rectangle
// item that paints its element and passes the scene's events to it by the
// element's own hit test, the element with its own rectangle item (the base
// of highlights, scroll bars and similar parts) and the invisible element
// that passes its input on to what lies beneath it.
#pragma once

#include "ui/diagram/XkSelectableGuiElement.h"

#include <QGraphicsRectItem>
#include <functional>

class XkGraphicsRectItem : public QGraphicsRectItem, public XkGuiElementVisualization
{
public:
    explicit XkGraphicsRectItem(XkGuiElement& element);

    QPainterPath shape() const override;
    bool contains(const QPointF& point) const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // Runs an element's handler at the boundary to Qt: an error never
    // reaches the event loop. A user error is shown in the status bar of
    // the page's main window; any other error is logged.
    static void Guarded(XkGuiElement& element, const std::function<void()>& handler);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void wheelEvent(QGraphicsSceneWheelEvent* event) override;

private:
    bool ElementHit(const QPointF& scenePos) const { return element->Hit(scenePos); }
    // Whether the event hits the element; marks it ignored when not.
    template <class Event> bool HitOrIgnore(Event* event) const;
};

// An element with its own rectangle item.
class XkGuiRectElement : public XkGuiElement
{
public:
    explicit XkGuiRectElement(XkDiagram& diagram);
    explicit XkGuiRectElement(XkGuiElement& parent);
    ~XkGuiRectElement() override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QGraphicsItem* VisualizationPtr() override { return m_Item; }
    void CreateVisualization() override;
    void ClearVisualization() override;
    void SetSize(double width, double height) override;

private:
    XkGraphicsRectItem* m_Item = nullptr;
};

// A selectable part of a chart or cell grid that passes its input to the
// element beneath it.
class XkInvisibleGuiElement : public XkSelectableGuiElement
{
public:
    explicit XkInvisibleGuiElement(XkSelectableGuiElement& parent);
    ~XkInvisibleGuiElement() override;

    // The element this one is a part of.
    virtual XkGuiElement* ExtensionOf() const = 0;

    void MousePressEvent(XkMouseEvent* event) override;
    void MouseMoveEvent(XkMouseEvent* event) override;
    void MouseReleaseEvent(XkMouseEvent* event) override;
    void MouseDoubleClickEvent(XkMouseEvent* event) override;
    void KeyPressEvent(QKeyEvent* event) override;
    void KeyReleaseEvent(QKeyEvent* event) override;
    XkSelectableGuiElement* DropTarget(const QPointF& point) override;
    XkSelectableGuiElement* SelectionProxy() override;
    bool Selectable() const override { return false; }
    bool Movable(QString&) const override { return false; }
    bool Resizable(QString&) const override { return false; }
    void SetSize(double width, double height) override;
    QGraphicsItem* VisualizationPtr() override { return m_Item; }
    void CreateVisualization() override;
    void ClearVisualization() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void drawShape(QPainter&) override { }

private:
    XkGuiElement* Beneath(const QPointF& point);

    XkGuiElement* m_Grabber = nullptr;
    XkGraphicsRectItem* m_Item = nullptr;
};

// Whether a canvas that renders part of its scene leaves the rectangle out.
bool XkOutsideRenderRect(const XkGuiElement& element);
