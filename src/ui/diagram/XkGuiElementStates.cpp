// The interaction states of an element: presses, moves, releases, keys, the
// hold timer, area selection and the start of a drag.
#include "ui/canvas/XkCanvas.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkDragObject.h"
#include "ui/diagram/XkGuiElement.h"
#include "ui/diagram/XkRootGui.h"
#include "ui/diagram/XkSelectableGuiElement.h"
#include "ui/shell/XkApplication.h"
#include "ui/shell/XkMainWindow.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QPen>
#include <limits>

namespace {

bool ShiftHeld(const QGraphicsSceneMouseEvent* event)
{
    return ((int(event->modifiers()) | int(event->buttons())) & Qt::ShiftModifier) != 0;
}

XkSelectableSet SetOf(XkSelectable& selectable)
{
    XkSelectableSet set;
    set.Add(selectable);
    return set;
}

// The parent that decides whether two members of a drag may go together.
XkSelectable* DragParentOf(const XkSelectable& member)
{
    if (member.CountAsTopLevel()) {
        XkSelectable* outermost = member.SelectionAncestorAt(0);
        return outermost ? outermost->SelectionParent() : nullptr;
    }
    return member.SelectionParent();
}

} // namespace

// --- the rubber band --------------------------------------------------------

XkGuiElement::OutlineRectangle::OutlineRectangle(const QRectF& rect, XkGuiElement& element)
    : QGraphicsRectItem(0, 0, rect.width(), rect.height())
{
    XkDiagram* diagram = element.Diagram();
    if (diagram && diagram->Root().VisualizationPtr()) {
        QGraphicsItem* layer = diagram->Root().GetParentItem(GuiPopup);
        setParentItem(layer);
        setPos(layer->mapFromScene(rect.topLeft()));
    } else {
        if (diagram && diagram->Canvas())
            diagram->Canvas()->addItem(this);
        setPos(rect.topLeft());
    }
}

void XkGuiElement::OutlineRectangle::Init()
{
    setBrush(Qt::NoBrush);
    setPen(QPen(QBrush(Qt::black), 1.0, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin));
    setZValue(std::numeric_limits<double>::max());
    setVisible(true);
}

// --- helpers ---------------------------------------------------------------

// The timer may be the one ticking right now: it goes at the next turn of
// the event loop, never inside its own tick.
void XkGuiElement::DeleteHoldTimer()
{
    if (!m_Timer)
        return;
    m_Timer->stop();
    m_Timer->deleteLater();
    m_Timer = nullptr;
}

void XkGuiElement::DeleteAreaRect()
{
    delete m_AreaRect;
    m_AreaRect = nullptr;
}

XkSelectableGuiElement* XkGuiElement::Target()
{
    XkSelectableGuiElement* target = SelectionProxy();
    if (!target || !QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier))
        return target;
    XkSelectable* parent = target->SelectionParent();
    if (!parent || target->SubSelectableAt(m_PressPos))
        return target;
    return dynamic_cast<XkSelectableGuiElement*>(parent);
}

bool XkGuiElement::TextEvent(const QKeyEvent* event)
{
    const QString text = event->text();
    return !text.isEmpty() && event->key() != Qt::Key_Escape && text.at(0).isPrint();
}

// --- entry actions ---------------------------------------------------------

void XkGuiElement::EnterState(State state, bool shift)
{
    XkSelectableGuiElement* target = Target();
    XkDiagram* diagram = m_Diagram;
    const bool selectable = target && target->Selectable();
    const bool selected = target && target->Selected();
    switch (state) {
    case Idle:
        if (diagram && m_State != DragReady && m_State != ContextPressed)
            diagram->RestoreHighlights();
        DeleteHoldTimer();
        DeleteAreaRect();
        break;
    case PressedOnEmpty:
        if (diagram && !shift)
            diagram->HideHighlights();
        break;
    case PressedAwaitingHold:
        if (diagram && shift && selectable && selected)
            diagram->TemporarilyHighlight(SetOf(*target), true);
        if (diagram && !shift)
            diagram->HideHighlights();
        if (!m_Timer)
            m_Timer = new XkGuiTimer(*this, c_HoldTimerId);
        m_Timer->stop();
        m_Timer->start(c_HoldMilliseconds);
        break;
    case DragReady:
        DeleteHoldTimer();
        if (diagram && selectable && !selected)
            diagram->TemporarilyHighlight(SetOf(*target), shift);
        else if (diagram && selected)
            diagram->RestoreHighlights();
        break;
    case ContextPressed:
        if (!diagram || (target && (selected || target->AncestorSelected())))
            break;
        if (selectable)
            diagram->TemporarilyHighlight(SetOf(*target), shift);
        else
            diagram->Clear();
        break;
    case AreaSelecting:
        DeleteHoldTimer();
        DeleteAreaRect();
        m_AreaRect = new OutlineRectangle(QRectF(m_PressPos, QSizeF(0, 0)), *this);
        m_AreaRect->Init();
        break;
    default:
        break;
    }
    m_State = state;
}

// --- mouse -----------------------------------------------------------------

void XkGuiElement::MousePressEvent(XkMouseEvent* event)
{
    QGraphicsSceneMouseEvent* e = event->qtEvent;
    if (e->buttons() != e->button())
        return;
    m_State = Idle;
    m_PressPos = e->scenePos();
    XkSelectableGuiElement* target = Target();
    const bool shift = ShiftHeld(e);
    const bool selectable = target && target->Selectable();
    if (e->button() == Qt::LeftButton) {
        if (!AllowsAreaSelect() && !selectable)
            return;
        if (!selectable)
            EnterState(PressedOnEmpty, shift);
        else if (!AllowsAreaSelect())
            EnterState(DragReady, shift);
        else if (target->Selected() && m_Diagram && m_Diagram->Count() >= 2)
            EnterState(DragReady, shift);
        else
            EnterState(PressedAwaitingHold, shift);
    } else if (e->button() == Qt::RightButton) {
        EnterState(ContextPressed, shift);
    }
}

void XkGuiElement::MouseMoveEvent(XkMouseEvent* event)
{
    if (m_State == Idle)
        return;
    QGraphicsSceneMouseEvent* e = event->qtEvent;
    const QPointF offset = e->scenePos() - m_PressPos;
    const double distance = QLineF(m_PressPos, e->scenePos()).length();
    const bool shift = ShiftHeld(e);
    switch (m_State) {
    case PressedOnEmpty:
    case PressedAwaitingHold:
        if (distance < c_DragThreshold) {
            if (!m_Diagram)
                break;
            if (shift) {
                m_Diagram->RestoreHighlights();
                m_Diagram->RefreshHighlights();
            } else {
                m_Diagram->HideHighlights();
            }
            break;
        }
        EnterState(AreaSelecting, false);
        AreaSelect(offset.x(), offset.y(), shift, false);
        break;
    case AreaSelecting:
        AreaSelect(offset.x(), offset.y(), shift, false);
        break;
    case DragReady:
    case ContextPressed:
        if (distance >= c_DragThreshold) {
            XkSelectableGuiElement* target = SelectionProxy();
            if (target && target->Selectable())
                StartDrag(*target, shift, m_State == ContextPressed);
        }
        break;
    default:
        break;
    }
}

void XkGuiElement::StartDrag(XkSelectableGuiElement& target, bool shift, bool ask)
{
    XkDiagram* diagram = m_Diagram;
    if (!diagram)
        return;
    XkSelectableSet set;
    if (!shift && !target.Selected()) {
        set.Add(target);
    } else {
        set = diagram->Set();
        if (set.Contains(&target))
            set.SetCurrent(&target);
        else
            set.Add(target);
    }
    XkSelectableSet dragged;
    if (!PrepareDragSource(set, dragged, true))
        return;
    XkMainWindow* window = diagram->MainWindow();
    if (!window)
        return;
    // The drag names the set by its live id; the set stays on this stack,
    // and so registered, until the drag returns.
    auto* drag = new XkDragObject(dragged, window, m_PressPos, ask, QPoint(0, 0));
    EnterState(Idle, false);
    XkSelectable::c_SetSelectionOnDnDComplete = true;
    XkDragObject::Exec(*drag);
    drag->deleteLater();
    if (XkSelectable::c_SetSelectionOnDnDComplete)
        diagram->Select(set, false);
    diagram->Outliner().Clear();
    diagram->RestoreHighlights();
    diagram->RefreshHighlights();
}

bool XkGuiElement::PrepareDragSource(XkSelectableSet& set, XkSelectableSet& dragged, bool report)
{
    if (!PruneSource(set, report))
        return false;
    dragged = set;
    bool changed = false;
    for (XkSelectable* member : set.Members())
        changed = member->ModifyDragSource(dragged) || changed;
    return !changed || PruneSource(dragged, true);
}

bool XkGuiElement::PruneSource(XkSelectableSet& set, bool report)
{
    if (!set.IsEmpty() && set.Type() == XkSelectable::ElementSelection) {
        XkSelectable* current = set.Current() ? set.Current() : set.At(0);
        XkSelectable* reference = DragParentOf(*current);
        bool restart = true;
        while (restart) {
            restart = false;
            for (int i = 0; i < set.Count(); ++i) {
                XkSelectable* member = set.At(i);
                if (DragParentOf(*member) != reference) {
                    auto* element = dynamic_cast<XkSelectableGuiElement*>(current);
                    XkDiagram* diagram = element ? element->Diagram() : nullptr;
                    if (report && diagram && diagram->MainWindow())
                        diagram->MainWindow()->DisplayInStatusBar(
                            QObject::tr("Cannot move non-sibling elements simultaneously."), 5000);
                    return false;
                }
                auto* element = dynamic_cast<XkSelectableGuiElement*>(member);
                if (!element || !element->Connectable() || element->CanMoveWhileConnected())
                    continue;
                bool allThere = true;
                for (int j = 0; j < element->ConnectionCount() && allThere; ++j)
                    allThere = set.Contains(element->ConnectedTo(j));
                if (!allThere) {
                    set.RemoveAt(i);
                    if (member == current)
                        current = set.Current();
                    restart = true;
                    break;
                }
            }
        }
        auto* element
            = dynamic_cast<XkSelectableGuiElement*>(current ? current : (set.IsEmpty() ? nullptr : set.At(0)));
        if (element && element->Diagram()) {
            XkRootGui& root = element->Diagram()->Root();
            int size = -1;
            while (size != set.Count()) {
                size = set.Count();
                root.ExpandDragSet(set);
            }
        }
        if (current && set.Contains(current))
            set.SetCurrent(current);
    } else if (report && !set.IsEmpty() && set.Type() == XkSelectable::TableSelection) {
        XkGuiElement* spreadsheet = set.At(0)->Spreadsheet();
        for (XkSelectable* member : set.Members()) {
            if (member->Spreadsheet() == spreadsheet)
                continue;
            XkDiagram* diagram = spreadsheet ? spreadsheet->Diagram() : nullptr;
            if (diagram && diagram->MainWindow())
                diagram->MainWindow()->DisplayInStatusBar(
                    QObject::tr("Cannot move tables from two separate spreadsheets simultaneously."), 5000);
            return false;
        }
    }
    return !set.IsEmpty();
}

void XkGuiElement::MouseReleaseEvent(XkMouseEvent* event)
{
    QGraphicsSceneMouseEvent* e = event->qtEvent;
    if (e->buttons() != Qt::NoButton)
        return;
    XkSelectableGuiElement* target = Target();
    const bool shift = ShiftHeld(e);
    if ((m_State == PressedAwaitingHold || m_State == DragReady) && XkApplication::DnDContext(e->modifiers())) {
        EnterState(Idle, false);
        EnterState(ContextPressed, false);
    }
    XkDiagram* diagram = m_Diagram;
    switch (m_State) {
    case Idle:
        return;
    case PressedOnEmpty:
        if (diagram && !shift)
            diagram->Clear();
        break;
    case PressedAwaitingHold:
    case DragReady:
        if (diagram && target) {
            if (shift || !target->Selected())
                diagram->Select(SetOf(*target), shift);
            else
                diagram->SetAnchor(*target);
        }
        if (diagram) {
            diagram->RestoreHighlights();
            diagram->RefreshHighlights();
        }
        break;
    case ContextPressed:
        if (diagram && target) {
            if (target->Selectable() && !target->Selected() && !target->AncestorSelected())
                diagram->Select(SetOf(*target), shift);
            else if (target->Selected())
                diagram->SetAnchor(*target);
        }
        if (diagram) {
            diagram->RestoreHighlights();
            diagram->RefreshHighlights();
        }
        EnterState(Idle, false);
        DisplayContextMenu(QCursor::pos());
        return;
    case AreaSelecting: {
        const QPointF offset = e->scenePos() - m_PressPos;
        AreaSelect(offset.x(), offset.y(), shift, true);
        break;
    }
    default:
        break;
    }
    EnterState(Idle, false);
}

void XkGuiElement::MouseDoubleClickEvent(XkMouseEvent* event)
{
    m_PressPos = event->qtEvent->scenePos();
    DefaultAction();
}

void XkGuiElement::Timeout(int id)
{
    if (id != c_HoldTimerId)
        return;
    EnterState(DragReady, false);
    UpdateVisualization();
}

// --- keys ------------------------------------------------------------------

void XkGuiElement::KeyPressEvent(QKeyEvent* event)
{
    event->ignore();
    const int key = event->key();
    if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        if (m_State == PressedOnEmpty || m_State == PressedAwaitingHold) {
            event->accept();
            if (m_Diagram)
                m_Diagram->RestoreHighlights();
        } else if (m_State == AreaSelecting) {
            event->accept();
            AreaSelect(true, false);
        }
    } else if (key == Qt::Key_Escape && m_State != Idle) {
        event->accept();
        if (m_Diagram)
            m_Diagram->RestoreHighlights();
        EnterState(Idle, false);
    }
}

void XkGuiElement::KeyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
    const int key = event->key();
    if (key != Qt::Key_Shift && key != Qt::Key_Control)
        return;
    if (m_State == PressedOnEmpty || m_State == PressedAwaitingHold) {
        event->accept();
        if (m_Diagram)
            m_Diagram->HideHighlights();
    } else if (m_State == AreaSelecting) {
        event->accept();
        AreaSelect(false, false);
    }
}

void XkGuiElement::WheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (!TopLevel() && m_Parent)
        m_Parent->WheelEvent(event);
}

void XkGuiElement::HoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    event->ignore();
}

void XkGuiElement::HoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    event->ignore();
}

void XkGuiElement::HoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    event->ignore();
}

// --- area selection --------------------------------------------------------

void XkGuiElement::AreaSelect(double dx, double dy, bool add, bool commit)
{
    if (!m_AreaRect)
        return;
    m_AreaRect->setRect(QRectF(0, 0, dx, dy).normalized());
    m_AreaRect->setVisible(true);
    AreaSelect(add, commit);
}

void XkGuiElement::AreaSelect(bool add, bool commit)
{
    if (!m_AreaRect || !m_Diagram)
        return;
    const QRectF area = m_AreaRect->rect().translated(m_AreaRect->scenePos());
    XkSelectableSet found;
    if (QGraphicsScene* scene = m_AreaRect->scene()) {
        for (QGraphicsItem* item : scene->collidingItems(m_AreaRect, Qt::IntersectsItemShape)) {
            auto* visualization = dynamic_cast<XkGuiElementVisualization*>(item);
            XkGuiElement* element = visualization ? visualization->element : nullptr;
            if (!element || element->Parent() != this || !element->Selectable()
                || !area.contains(element->DefiningRect()))
                continue;
            if (auto* selectable = dynamic_cast<XkSelectableGuiElement*>(element))
                found.Add(*selectable);
        }
    }
    if (commit)
        m_Diagram->Select(found, add);
    else
        m_Diagram->TemporarilyHighlight(found, add);
}
