// Rectangle items, rectangle elements and invisible elements.
#include "ui/diagram/XkGraphicsRectItem.h"

#include "foundation/XkException.h"
#include "ui/canvas/XkCanvas.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/shell/XkMainWindow.h"

#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPen>

Q_LOGGING_CATEGORY(lcDiagramEvents, "zarn.diagram.events", QtWarningMsg)

bool XkOutsideRenderRect(const XkGuiElement& element)
{
    const XkCanvas* canvas = element.Canvas();
    if (!canvas)
        return false;
    const QRectF render = canvas->RenderRect();
    return render.width() > 0 && render.height() > 0 && !render.intersects(element.DefiningRect());
}

// --- XkGraphicsRectItem -----------------------------------------------------

XkGraphicsRectItem::XkGraphicsRectItem(XkGuiElement& element)
    : QGraphicsRectItem(0, 0, element.Width(), element.Height())
    , XkGuiElementVisualization(element)
{
    XkGuiElement* parent = element.Parent();
    if (parent && parent->GetParentItem(element.GuiLayer()))
        setParentItem(parent->GetParentItem(element.GuiLayer()));
    else if (XkCanvas* canvas = element.Canvas())
        canvas->addItem(this);
    setFlags(ItemIsSelectable | ItemIsFocusable);
    const QPointF pos(element.X(), element.Y());
    setPos(parent ? pos - QPointF(parent->X(), parent->Y()) : pos);
    setZValue(element.Z());
    setVisible(element.Visible());
}

void XkGraphicsRectItem::Guarded(XkGuiElement& element, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const XkSystemException& error) {
        qCWarning(lcDiagramEvents, "%s", qUtf8Printable(error.Message()));
    } catch (const XkException& error) {
        XkDiagram* diagram = element.Diagram();
        if (diagram && diagram->MainWindow())
            diagram->MainWindow()->DisplayInStatusBar(error.Message(), 5000);
        else
            qCWarning(lcDiagramEvents, "%s", qUtf8Printable(error.Message()));
    } catch (const std::exception& error) {
        qCWarning(lcDiagramEvents, "%s", error.what());
    }
}

QPainterPath XkGraphicsRectItem::shape() const
{
    return element->ReimplementsShape() ? mapFromScene(element->shape()) : QGraphicsRectItem::shape();
}

bool XkGraphicsRectItem::contains(const QPointF& point) const
{
    return element->Hit(mapToScene(point));
}

void XkGraphicsRectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Guarded(*element, [&] { element->paint(painter, option, widget); });
}

void XkGraphicsRectItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->buttons() == event->button() && !ElementHit(event->scenePos())) {
        event->ignore();
        return;
    }
    XkMouseEvent wrapped(event);
    Guarded(*element, [&] { element->MousePressEvent(&wrapped); });
}

void XkGraphicsRectItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->buttons() == event->button() && !ElementHit(event->scenePos())) {
        event->ignore();
        return;
    }
    XkMouseEvent wrapped(event);
    Guarded(*element, [&] { element->MouseDoubleClickEvent(&wrapped); });
}

void XkGraphicsRectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton && !ElementHit(event->scenePos())) {
        event->ignore();
        return;
    }
    XkMouseEvent wrapped(event);
    Guarded(*element, [&] { element->MouseMoveEvent(&wrapped); });
}

void XkGraphicsRectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    XkMouseEvent wrapped(event);
    Guarded(*element, [&] { element->MouseReleaseEvent(&wrapped); });
}

void XkGraphicsRectItem::wheelEvent(QGraphicsSceneWheelEvent* event)
{
    Guarded(*element, [&] { element->WheelEvent(event); });
}

void XkGraphicsRectItem::keyPressEvent(QKeyEvent* event)
{
    Guarded(*element, [&] { element->KeyPressEvent(event); });
}

void XkGraphicsRectItem::keyReleaseEvent(QKeyEvent* event)
{
    Guarded(*element, [&] { element->KeyReleaseEvent(event); });
}

void XkGraphicsRectItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    Guarded(*element, [&] { element->HoverEnterEvent(event); });
}

void XkGraphicsRectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    Guarded(*element, [&] { element->HoverMoveEvent(event); });
}

void XkGraphicsRectItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    Guarded(*element, [&] { element->HoverLeaveEvent(event); });
}

// Context menus and drops reach elements through their states and the
// canvas; these item events only pass what hits the element to Qt.
template <class Event> bool XkGraphicsRectItem::HitOrIgnore(Event* event) const
{
    if (ElementHit(event->scenePos()))
        return true;
    event->ignore();
    return false;
}

void XkGraphicsRectItem::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (HitOrIgnore(event))
        QGraphicsRectItem::contextMenuEvent(event);
}

void XkGraphicsRectItem::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    if (HitOrIgnore(event))
        QGraphicsRectItem::dragEnterEvent(event);
}

void XkGraphicsRectItem::dragLeaveEvent(QGraphicsSceneDragDropEvent* event)
{
    if (HitOrIgnore(event))
        QGraphicsRectItem::dragLeaveEvent(event);
}

void XkGraphicsRectItem::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    if (HitOrIgnore(event))
        QGraphicsRectItem::dragMoveEvent(event);
}

void XkGraphicsRectItem::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    if (HitOrIgnore(event))
        QGraphicsRectItem::dropEvent(event);
}

// --- XkGuiRectElement ---------------------------------------------------------

XkGuiRectElement::XkGuiRectElement(XkDiagram& diagram)
    : XkGuiElement(diagram)
{ }

XkGuiRectElement::XkGuiRectElement(XkGuiElement& parent)
    : XkGuiElement(parent)
{ }

XkGuiRectElement::~XkGuiRectElement()
{
    RemoveChildren();
    delete m_Item;
}

void XkGuiRectElement::CreateVisualization()
{
    XkGuiElement::CreateVisualization();
    delete m_Item;
    m_Item = new XkGraphicsRectItem(*this);
    m_Item->setPen(QPen(QBrush(Qt::black), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
}

void XkGuiRectElement::ClearVisualization()
{
    XkGuiElement::ClearVisualization();
    delete m_Item;
    m_Item = nullptr;
}

void XkGuiRectElement::SetSize(double width, double height)
{
    XkGuiElement::SetSize(width, height);
    if (m_Item)
        m_Item->setRect(0, 0, Width(), Height());
}

void XkGuiRectElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!XkOutsideRenderRect(*this))
        draw(*painter);
}

// --- XkInvisibleGuiElement ------------------------------------------------------

XkInvisibleGuiElement::XkInvisibleGuiElement(XkSelectableGuiElement& parent)
    : XkSelectableGuiElement(parent)
{ }

XkInvisibleGuiElement::~XkInvisibleGuiElement()
{
    RemoveChildren();
    delete m_Item;
}

XkGuiElement* XkInvisibleGuiElement::Beneath(const QPointF& point)
{
    XkSelectableGuiElement* beneath = NextAt(point);
    return beneath ? static_cast<XkGuiElement*>(beneath) : nullptr;
}

void XkInvisibleGuiElement::MousePressEvent(XkMouseEvent* event)
{
    QGraphicsSceneMouseEvent* e = event->qtEvent;
    if (e->buttons() != e->button())
        return;
    XkGuiElement* beneath = Beneath(e->scenePos());
    m_Grabber = beneath ? beneath->MouseHandler(event) : nullptr;
    if (m_Grabber)
        m_Grabber->MousePressEvent(event);
}

void XkInvisibleGuiElement::MouseMoveEvent(XkMouseEvent* event)
{
    XkGuiElement* receiver = m_Grabber;
    if (!receiver) {
        XkGuiElement* beneath = Beneath(event->qtEvent->scenePos());
        receiver = beneath ? beneath->MouseHandler(event) : nullptr;
    }
    if (receiver)
        receiver->MouseMoveEvent(event);
}

void XkInvisibleGuiElement::MouseReleaseEvent(XkMouseEvent* event)
{
    if (event->qtEvent->buttons() != Qt::NoButton || !m_Grabber)
        return;
    XkGuiElement* grabber = std::exchange(m_Grabber, nullptr);
    grabber->MouseReleaseEvent(event);
}

void XkInvisibleGuiElement::MouseDoubleClickEvent(XkMouseEvent* event)
{
    XkGuiElement* beneath = Beneath(event->qtEvent->scenePos());
    if (XkGuiElement* receiver = beneath ? beneath->MouseHandler(event) : nullptr)
        receiver->MouseDoubleClickEvent(event);
}

void XkInvisibleGuiElement::KeyPressEvent(QKeyEvent* event)
{
    if (XkGuiElement* extension = ExtensionOf())
        extension->KeyPressEvent(event);
}

void XkInvisibleGuiElement::KeyReleaseEvent(QKeyEvent* event)
{
    if (XkGuiElement* extension = ExtensionOf())
        extension->KeyReleaseEvent(event);
}

XkSelectableGuiElement* XkInvisibleGuiElement::DropTarget(const QPointF& point)
{
    XkGuiElement* beneath = Beneath(point);
    return beneath ? beneath->DropTarget(point) : nullptr;
}

XkSelectableGuiElement* XkInvisibleGuiElement::SelectionProxy()
{
    return NextAt(PressPos());
}

void XkInvisibleGuiElement::CreateVisualization()
{
    XkSelectableGuiElement::CreateVisualization();
    delete m_Item;
    m_Item = new XkGraphicsRectItem(*this);
}

void XkInvisibleGuiElement::ClearVisualization()
{
    XkSelectableGuiElement::ClearVisualization();
    delete m_Item;
    m_Item = nullptr;
}

void XkInvisibleGuiElement::SetSize(double width, double height)
{
    XkSelectableGuiElement::SetSize(width, height);
    if (m_Item)
        m_Item->setRect(0, 0, Width(), Height());
}

void XkInvisibleGuiElement::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!XkOutsideRenderRect(*this))
        draw(*painter);
}
