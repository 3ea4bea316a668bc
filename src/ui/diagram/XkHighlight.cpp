// Highlights: the base that passes input to what it marks, and the default
// highlight with its frame, its resize handles and the resize step.
#include "ui/diagram/XkHighlight.h"

#include "foundation/XkCommands.h"
#include "foundation/XkPropertyTree.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkTransaction.h"
#include "ui/canvas/XkCanvas.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkRootGui.h"
#include "ui/document/XkDocument.h"
#include "ui/shell/XkApplication.h"
#include "ui/shell/XkMainWindow.h"

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace {

constexpr int c_StatusMilliseconds = 10000;

QString HighlightTr(const char* text)
{
    return QCoreApplication::translate("XkDefaultHighlight", text);
}

void ShowReason(XkDiagram* diagram, const QString& reason)
{
    XkMainWindow* window = diagram ? diagram->MainWindow() : nullptr;
    if (window)
        window->DisplayInStatusBar(reason, c_StatusMilliseconds);
}

bool IsSymbol(const XkSelectable& selectable)
{
    return selectable.Tag() == XkSelectableGuiElement::c_GuiSymbolTag;
}

// A rectangle as its four edges, left, top, right, bottom.
using Edges = std::array<double, 4>;

Edges ToEdges(const QRectF& rect)
{
    return { rect.left(), rect.top(), rect.right(), rect.bottom() };
}

QRectF FromEdges(Edges edges)
{
    if (edges[0] > edges[2])
        std::swap(edges[0], edges[2]);
    if (edges[1] > edges[3])
        std::swap(edges[1], edges[3]);
    return QRectF(edges[0], edges[1], edges[2] - edges[0], edges[3] - edges[1]);
}

} // namespace

Qt::CursorShape XkResizeCursor(XkResizeDirection direction, bool allowed)
{
    static constexpr std::array<Qt::CursorShape, 8> shapes { Qt::SizeHorCursor, Qt::SizeFDiagCursor,
        Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
        Qt::SizeVerCursor };
    if (direction < ResizeLeft || direction > ResizeBottom)
        return Qt::ArrowCursor;
    return allowed ? shapes.at(std::size_t(direction)) : Qt::ForbiddenCursor;
}

// --- XkHighlight -----------------------------------------------------------------

namespace {

XkDiagram& HighlightPage(XkSelectable* highlighted, XkDiagram* page)
{
    XkDiagram* diagram = highlighted ? highlighted->Diagram() : page;
    Q_ASSERT(diagram);
    return *diagram;
}

} // namespace

XkHighlight::XkHighlight(XkSelectable* highlighted, XkDiagram* page, bool parentToRoot)
    : XkGuiRectElement(HighlightPage(highlighted, page))
    , m_Highlighted(highlighted)
{
    if (parentToRoot && Diagram())
        SetParent(&Diagram()->Root());
    if (highlighted)
        CalculateZ(0);
}

XkHighlight::~XkHighlight()
{
    if (auto* element = HighlightedElement())
        element->HighlightCleared(this);
    RemoveChildren();
    ClearVisualization();
    if (Parent())
        Parent()->RemoveChild(this);
}

void XkHighlight::SetHighlighted(XkSelectable* highlighted)
{
    m_Highlighted = highlighted;
    if (highlighted)
        CalculateZ(0);
}

XkSelectableGuiElement* XkHighlight::HighlightedElement() const
{
    return dynamic_cast<XkSelectableGuiElement*>(m_Highlighted);
}

void XkHighlight::SetDrawAsAnchor(bool anchor)
{
    m_DrawAsAnchor = anchor;
    UpdateVisualization();
}

void XkHighlight::CreateVisualization()
{
    XkGuiRectElement::CreateVisualization();
    QGraphicsItem* item = VisualizationPtr();
    XkGuiElement* owner = Parent();
    if (!owner && Diagram())
        owner = &Diagram()->Root();
    if (item && owner)
        item->setParentItem(owner->GetParentItem(GuiLayer()));
}

void XkHighlight::Show()
{
    if (m_Highlighted && m_Highlighted->ShowHighlight())
        XkGuiElement::Show();
    else
        Hide();
}

bool XkHighlight::Visible() const
{
    if (m_Highlighted && !m_Highlighted->ShowHighlight())
        return false;
    return XkGuiElement::Visible();
}

void XkHighlight::CalculateZ(int)
{
    if (m_Highlighted)
        SetZ(m_Highlighted->Z());
}

QRectF XkHighlight::ClippingRect() const
{
    return Diagram() ? Diagram()->Root().ClippingRect() : QRectF();
}

QCursor XkHighlight::CursorAt(const QPointF&)
{
    QString reason;
    auto* element = HighlightedElement();
    return QCursor(element && element->Movable(reason) ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

XkSelectableGuiElement* XkHighlight::DropTarget(const QPointF& point)
{
    auto* element = HighlightedElement();
    return element ? element->DropTarget(point) : nullptr;
}

void XkHighlight::DisplayContextMenu(const QPointF& point)
{
    if (m_Highlighted)
        m_Highlighted->DisplayContextMenu(point);
}

void XkHighlight::DefaultAction()
{
    if (m_Highlighted)
        m_Highlighted->DefaultAction();
}

XkSelectableGuiElement* XkHighlight::KeyTarget() const
{
    for (XkSelectable* selectable = m_Highlighted; selectable; selectable = selectable->SelectionParent()) {
        if (selectable->SelectionType() == XkSelectable::ElementSelection)
            return dynamic_cast<XkSelectableGuiElement*>(selectable);
    }
    return nullptr;
}

void XkHighlight::KeyPressEvent(QKeyEvent* event)
{
    if (XkSelectableGuiElement* target = KeyTarget())
        target->KeyPressEvent(event);
    if (!event->isAccepted())
        XkGuiElement::KeyPressEvent(event);
}

void XkHighlight::KeyReleaseEvent(QKeyEvent* event)
{
    if (XkSelectableGuiElement* target = KeyTarget())
        target->KeyReleaseEvent(event);
    if (!event->isAccepted())
        XkGuiElement::KeyReleaseEvent(event);
}

// A press on the highlight is a press on the element it marks: the
// element's own machine drags, selects and opens the context menu.
void XkHighlight::MousePressEvent(XkMouseEvent* event)
{
    if (auto* element = HighlightedElement())
        element->MousePressEvent(event);
}

void XkHighlight::MouseMoveEvent(XkMouseEvent* event)
{
    if (auto* element = HighlightedElement())
        element->MouseMoveEvent(event);
}

void XkHighlight::MouseReleaseEvent(XkMouseEvent* event)
{
    if (auto* element = HighlightedElement())
        element->MouseReleaseEvent(event);
    if (XkDiagram* diagram = Diagram()) {
        diagram->RestoreHighlights();
        diagram->RefreshHighlights();
    }
}

// --- XkDefaultHighlight -------------------------------------------------------------

XkDefaultHighlight::XkDefaultHighlight(XkSelectableGuiElement& element)
    : XkHighlight(&element, nullptr, true)
{ }

XkDefaultHighlight::~XkDefaultHighlight() = default;

bool XkDefaultHighlight::MiniHighlight() const
{
    XkSelectableGuiElement* element = HighlightedElement();
    XkDiagram* diagram = Diagram();
    return element && diagram && !diagram->IsSpreadsheetDiagram() && element->UseMiniHighlight();
}

void XkDefaultHighlight::Update()
{
    XkSelectableGuiElement* element = HighlightedElement();
    if (!element)
        return;
    if (MiniHighlight()) {
        const QRectF r = element->MiniHighlightShape().boundingRect();
        MoveBy(r.x() - X(), r.y() - Y(), true);
        SetSize(r.width(), r.height());
        return;
    }
    const QRectF r = element->ResizeRect();
    MoveBy(r.x() - c_FrameWidth - X(), r.y() - c_FrameWidth - Y(), true);
    SetSize(r.width() + 2 * c_FrameWidth, r.height() + 2 * c_FrameWidth);
}

QRectF XkDefaultHighlight::ResizeBox(XkResizeDirection direction) const
{
    const double x = X();
    const double y = Y();
    const double w = Width();
    const double h = Height();
    double left = x;
    if (direction == ResizeRight || direction == ResizeTopRight || direction == ResizeBottomRight)
        left = x + w - c_FrameWidth;
    else if (direction == ResizeTop || direction == ResizeBottom)
        left = x + (w - c_FrameWidth) / 2;
    double top = y + h - c_FrameWidth;
    if (direction == ResizeTopLeft || direction == ResizeTopRight || direction == ResizeTop)
        top = y;
    else if (direction == ResizeLeft || direction == ResizeRight)
        top = y + (h - c_FrameWidth) / 2;
    return QRectF(left, top, c_FrameWidth, c_FrameWidth);
}

XkResizeDirection XkDefaultHighlight::Direction(const QPointF& point) const
{
    if (MiniHighlight() || !HighlightedElement())
        return ResizeNone;
    for (int direction = ResizeLeft; direction <= ResizeBottom; ++direction) {
        if (ResizeBox(XkResizeDirection(direction)).contains(point))
            return XkResizeDirection(direction);
    }
    return ResizeNone;
}

bool XkDefaultHighlight::AutoResizeArea(const QPointF& point) const
{
    return Direction(point) != ResizeNone;
}

bool XkDefaultHighlight::Hit(const QPointF& point) const
{
    XkSelectableGuiElement* element = HighlightedElement();
    if (!element)
        return false;
    if (MiniHighlight())
        return element->MiniHighlightShape().contains(point) && !element->MiniHighlightInnerShape().contains(point);
    return !element->ResizeRect().contains(point);
}

// Shapes are in scene coordinates, as the items map them.
QPainterPath XkDefaultHighlight::shape() const
{
    QPainterPath path;
    XkSelectableGuiElement* element = HighlightedElement();
    if (element && MiniHighlight()) {
        path.addPath(element->MiniHighlightShape());
        path.addPath(element->MiniHighlightInnerShape());
        return path;
    }
    const double w = std::trunc(Width());
    const double h = std::trunc(Height());
    path.addRect(X(), Y(), w, h);
    path.addRect(X() + c_FrameWidth, Y() + c_FrameWidth, w - 2 * c_FrameWidth, h - 2 * c_FrameWidth);
    return path;
}

void XkDefaultHighlight::drawShape(QPainter& painter)
{
    XkSelectableGuiElement* element = HighlightedElement();
    if (element && MiniHighlight()) {
        painter.setPen(QPen(QBrush(Qt::black), 1.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(element->MiniHighlightShape());
        return;
    }
    const double x = X();
    const double y = Y();
    const double w = Width();
    const double h = Height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Qt::black, Qt::Dense6Pattern));
    painter.drawRect(QRectF(x, y, c_FrameWidth, h));
    painter.drawRect(QRectF(x + w - c_FrameWidth, y, c_FrameWidth, h));
    painter.drawRect(QRectF(x + c_FrameWidth, y, w - 2 * c_FrameWidth, c_FrameWidth));
    painter.drawRect(QRectF(x + c_FrameWidth, y + h - c_FrameWidth, w - 2 * c_FrameWidth, c_FrameWidth));
    painter.setPen(QPen(QBrush(Qt::black), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QColor fill(255, 255, 255, 255);
    if (DrawAsAnchor()) {
        const XkCanvas* canvas = Canvas();
        const QList<QGraphicsView*> views = canvas ? canvas->views() : QList<QGraphicsView*>();
        const bool focused = !views.isEmpty() && views.first()->hasFocus();
        const QPalette palette = views.isEmpty() ? QPalette() : views.first()->palette();
        fill = palette.color(focused ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    }
    painter.setBrush(fill);
    for (int direction = ResizeLeft; direction <= ResizeBottom; ++direction)
        painter.drawRect(ResizeBox(XkResizeDirection(direction)));
}

QCursor XkDefaultHighlight::CursorAt(const QPointF& point)
{
    XkSelectableGuiElement* element = HighlightedElement();
    XkDiagram* diagram = Diagram();
    if (!element || !diagram)
        return QCursor(Qt::ArrowCursor);
    QString reason;
    bool allowed = true;
    if (element->Selected()) {
        for (XkSelectable* member : diagram->Set().Members()) {
            auto* selected = dynamic_cast<XkSelectableGuiElement*>(member);
            if (selected && !selected->Movable(reason)) {
                allowed = false;
                break;
            }
        }
    } else {
        allowed = element->Movable(reason);
    }
    const XkResizeDirection direction = Direction(point);
    if (direction != ResizeNone)
        return QCursor(XkResizeCursor(direction, allowed));
    return QCursor(allowed && shape().contains(point) ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void XkDefaultHighlight::WheelEvent(QGraphicsSceneWheelEvent* event)
{
    if (auto* element = HighlightedElement())
        element->WheelEvent(event);
}

void XkDefaultHighlight::MousePressEvent(XkMouseEvent* event)
{
    QGraphicsSceneMouseEvent* qtEvent = event->qtEvent;
    if (qtEvent->buttons() & ~Qt::MouseButtons(qtEvent->button()))
        return;
    XkDiagram* diagram = Diagram();
    XkSelectableGuiElement* element = HighlightedElement();
    if (!diagram || !element)
        return;
    diagram->Document().SetResizing(false);
    m_ResizePressPos = qtEvent->scenePos();
    if (qtEvent->button() == Qt::LeftButton)
        m_ActiveDirection = Direction(m_ResizePressPos);
    if (m_ActiveDirection == ResizeNone) {
        XkHighlight::MousePressEvent(event);
        return;
    }
    m_ResizeSet = std::make_unique<XkSelectableSet>();
    QString reason;
    bool succeeded = false;
    if (element->Selected()) {
        bool refused = false;
        for (XkSelectable* member : diagram->Set().Members()) {
            auto* selected = dynamic_cast<XkSelectableGuiElement*>(member);
            if (!selected)
                continue;
            if (!selected->Resizable(reason)) {
                refused = true;
                break;
            }
            if (selected->DirectlyResizable())
                m_ResizeSet->Add(*selected);
        }
        if (!refused && m_ResizeSet->IsEmpty())
            reason = HighlightTr("Nothing to resize.");
        succeeded = !refused && !m_ResizeSet->IsEmpty();
        if (succeeded)
            m_ResizeSet->SetCurrent(element);
    } else {
        const bool resizable = element->Resizable(reason);
        if (resizable && !element->DirectlyResizable())
            reason = HighlightTr("Nothing to resize.");
        m_ResizeSet->Add(*element);
        succeeded = resizable;
    }
    if (succeeded) {
        QVector<XkOutlineable*> outlineables;
        for (XkSelectable* member : m_ResizeSet->Members())
            outlineables.append(member);
        diagram->Outliner().Initialize(outlineables);
        return;
    }
    m_ResizeSet.reset();
    m_ActiveDirection = ResizeNone;
    if (XkCanvas* canvas = diagram->Canvas()) {
        for (QGraphicsView* view : canvas->views())
            view->viewport()->setCursor(Qt::ForbiddenCursor);
    }
    ShowReason(diagram, reason);
}

void XkDefaultHighlight::MouseMoveEvent(XkMouseEvent* event)
{
    if (m_ActiveDirection == ResizeNone) {
        XkHighlight::MouseMoveEvent(event);
        return;
    }
    XkDiagram* diagram = Diagram();
    if (!HighlightedElement() || !diagram || !m_ResizeSet)
        return;
    diagram->Document().SetResizing(true);
    Resize(event, true, nullptr);
    Resize(event, false, nullptr);
    diagram->Outliner().Outline();
}

void XkDefaultHighlight::MouseReleaseEvent(XkMouseEvent* event)
{
    if (event->qtEvent->buttons() != Qt::NoButton)
        return;
    XkDiagram* diagram = Diagram();
    if (!diagram)
        return;
    XkDocument& document = diagram->Document();
    if (m_ActiveDirection == ResizeNone || !m_ResizeSet) {
        document.SetResizing(false);
        XkHighlight::MouseReleaseEvent(event);
        return;
    }
    if (document.Resizing()) {
        XkUndoManager& manager = diagram->UndoManager();
        XkTransactionCloser closer(manager);
        auto* transaction = new XkModifyTransaction(
            manager, XkPtr<XkSharedSelection>(new XkHSelectableSet(*m_ResizeSet)), HighlightTr("Resize"));
        Resize(event, true, transaction);
        Resize(event, false, transaction);
    }
    // The highlight may be rebuilt by the selection below: nothing of it is
    // touched afterwards.
    const XkSelectableSet resized = *m_ResizeSet;
    XkSelectableGuiElement* element = HighlightedElement();
    m_ResizeSet.reset();
    m_ActiveDirection = ResizeNone;
    diagram->Outliner().Clear();
    if (element && element->Selected())
        diagram->SetAnchor(*element);
    else
        diagram->Select(resized, false);
    diagram->RefreshHighlights();
    document.SetResizing(false);
}

void XkDefaultHighlight::KeyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_ActiveDirection != ResizeNone) {
        EndResize();
        event->accept();
        return;
    }
    XkHighlight::KeyPressEvent(event);
}

void XkDefaultHighlight::EndResize()
{
    if (XkDiagram* diagram = Diagram())
        diagram->Outliner().Clear();
    m_ResizeSet.reset();
    m_ActiveDirection = ResizeNone;
}

void XkDefaultHighlight::Resize(XkMouseEvent* event, bool symbolsPass, XkTransaction* transaction)
{
    XkSelectableGuiElement* element = HighlightedElement();
    XkDiagram* diagram = Diagram();
    if (!element || !diagram || !m_ResizeSet || m_ActiveDirection == ResizeNone)
        return;
    auto* reference = dynamic_cast<XkSelectableGuiElement*>(m_ResizeSet->Current());
    if (!reference)
        return;
    QGraphicsSceneMouseEvent* qtEvent = event->qtEvent;
    const Qt::KeyboardModifiers modifiers = qtEvent->modifiers();
    const bool proportional = XkApplication::ResizeProportional(modifiers);
    const bool centred = XkApplication::ResizeCenter(modifiers) != symbolsPass;

    // The edge under the handle keeps its offset to the pointer.
    const QRectF r = element->ResizeRect();
    const QPointF p = qtEvent->scenePos();
    const double ax = m_ResizePressPos.x() < r.x() ? r.x() : r.x() + r.width();
    const double ay = m_ResizePressPos.y() < r.y() ? r.y() : r.y() + r.height();
    QPointF dragged(p.x() + (ax - m_ResizePressPos.x()), p.y() + (ay - m_ResizePressPos.y()));
    if (XkMainWindow* window = diagram->MainWindow()) {
        XkGrid grid = window->Grid();
        if (XkApplication::ToggleGrid(modifiers))
            grid.SetOn(!grid.On());
        dragged = grid.Snap(dragged);
    }

    const int h = c_DirectionToHandle.at(std::size_t(m_ActiveDirection));
    const std::array<int, 2> k = Handle2Corner.at(std::size_t(h));
    const std::array<int, 2> o { (k[0] + 2) % 4, (k[1] + 2) % 4 };
    const bool corner = h % 2 == 0;

    const Edges e = ToEdges(reference->ResizeRect());
    Edges n = e;
    std::array<double, 2> d { dragged.x() - e[std::size_t(k[0])], dragged.y() - e[std::size_t(k[1])] };
    const std::array<double, 2> s { e[std::size_t(k[0])] - e[std::size_t(o[0])],
        e[std::size_t(k[1])] - e[std::size_t(o[1])] };
    int primary = 0;
    if (!corner) {
        primary = Handle2Dir1.at(std::size_t(h));
        d[std::size_t(1 - primary)] = 0;
    } else if (proportional) {
        primary = std::abs(d[1]) > std::abs(d[0]) ? 1 : 0;
    }
    const int secondary = 1 - primary;
    const auto kp = std::size_t(k[std::size_t(primary)]);
    const auto op = std::size_t(o[std::size_t(primary)]);
    const auto ks = std::size_t(k[std::size_t(secondary)]);
    const auto os = std::size_t(o[std::size_t(secondary)]);
    n[kp] += d[std::size_t(primary)];
    if (corner && proportional) {
        if (s[std::size_t(primary)] == 0) {
            d[std::size_t(secondary)] = 0;
        } else {
            const double span = n[kp] - e[op];
            const double position = secondary == 0 ? dragged.x() : dragged.y();
            // The outline mirrors when the pointer crosses the opposite edge.
            const bool sameSide = (e[ks] > e[os]) ? position > e[os] : position < e[os];
            const double side = sameSide ? 1 : -1;
            const double placed = e[os] + side * s[std::size_t(secondary)] * span / s[std::size_t(primary)];
            d[std::size_t(secondary)] = placed - e[ks];
        }
    }
    n[ks] += d[std::size_t(secondary)];
    if (centred) {
        n[std::size_t(o[0])] -= d[0];
        n[std::size_t(o[1])] -= d[1];
    }
    const double fx = s[0] == 0 ? 0 : d[0] / s[0];
    const double fy = s[1] == 0 ? 0 : d[1] / s[1];

    auto record = [&](XkSelectableGuiElement& member, const QRectF& rect) {
        if (qtEvent->type() == QEvent::GraphicsSceneMouseRelease) {
            if (transaction)
                CommitResize(*transaction, member, rect);
        } else {
            diagram->Outliner().AddBoundingRect(&member, rect);
        }
    };
    if (IsSymbol(*reference) == symbolsPass)
        record(*reference, FromEdges(n));
    for (XkSelectable* selectable : m_ResizeSet->Members()) {
        auto* member = dynamic_cast<XkSelectableGuiElement*>(selectable);
        if (!member || member == reference || IsSymbol(*member) != symbolsPass)
            continue;
        const Edges own = ToEdges(member->ResizeRect());
        Edges moved = own;
        const double dx = (own[std::size_t(k[0])] - own[std::size_t(o[0])]) * fx;
        const double dy = (own[std::size_t(k[1])] - own[std::size_t(o[1])]) * fy;
        moved[std::size_t(k[0])] += dx;
        moved[std::size_t(k[1])] += dy;
        if (centred) {
            moved[std::size_t(o[0])] -= dx;
            moved[std::size_t(o[1])] -= dy;
        }
        record(*member, FromEdges(moved));
    }
}

void XkDefaultHighlight::CommitResize(XkTransaction& transaction, XkSelectable& selectable, const QRectF& rect)
{
    XkPropertyTree autoSize;
    autoSize.Add(XkDeserializer::c_AutoSizeTag, ObjectToString(qint8(0)));
    if (!transaction.Execute(XkSetPropertyCommand(false, selectable, autoSize.toString(1))))
        return;
    XkPropertyTree geometry;
    geometry.Add(XkDeserializer::c_XTag, ObjectToString(rect.x()));
    geometry.Add(XkDeserializer::c_YTag, ObjectToString(rect.y()));
    geometry.Add(XkDeserializer::c_WidthTag, ObjectToString(rect.width()));
    geometry.Add(XkDeserializer::c_HeightTag, ObjectToString(rect.height()));
    transaction.Execute(XkSetPropertyCommand(false, selectable, geometry.toString(1)));
}

void XkDefaultHighlight::MouseDoubleClickEvent(XkMouseEvent* event)
{
    const QPointF point = event->qtEvent->scenePos();
    if (!AutoResizeArea(point)) {
        DefaultAction();
        return;
    }
    XkDiagram* diagram = Diagram();
    if (!diagram)
        return;
    XkDocument& document = diagram->Document();
    document.SetResizing(true);
    struct ClearResizing
    {
        XkDocument& document;
        ~ClearResizing() { document.SetResizing(false); }
    } clearResizing { document };
    const XkSelectableSet members = diagram->Set();
    for (XkSelectable* member : members.Members()) {
        auto* element = dynamic_cast<XkSelectableGuiElement*>(member);
        QString reason;
        if (element && !element->Resizable(reason)) {
            ShowReason(diagram, reason);
            return;
        }
    }
    XkUndoManager& manager = diagram->UndoManager();
    XkTransactionCloser closer(manager);
    auto* transaction = new XkModifyTransaction(
        manager, XkPtr<XkSharedSelection>(new XkHSelectableSet(members)), HighlightTr("Auto size"));
    const XkResizeDirection direction = Direction(point);
    bool changed = false;
    for (XkSelectable* member : members.Members()) {
        if (member->DirectlyResizable() && CommitAutoResize(*transaction, direction, *member))
            changed = true;
    }
    // A transaction that recorded no change leaves no undo step.
    if (changed)
        diagram->RefreshHighlights();
}

bool XkDefaultHighlight::CommitAutoResize(
    XkTransaction& transaction, XkResizeDirection direction, XkSelectable& selectable)
{
    auto* element = dynamic_cast<XkSelectableGuiElement*>(&selectable);
    if (!element)
        return false;
    const bool width = direction != ResizeTop && direction != ResizeBottom;
    const bool height = direction != ResizeLeft && direction != ResizeRight;
    if (!element->PrepareForAutoResize(width, height))
        return false;
    XkPropertyTree tree;
    const bool corner = direction == ResizeTopLeft || direction == ResizeBottomLeft || direction == ResizeTopRight
        || direction == ResizeBottomRight || direction < ResizeLeft || direction > ResizeBottom;
    if (corner)
        tree.Add(XkDeserializer::c_AutoSizeTag, ObjectToString(qint8(1)));
    if (width)
        tree.Add(XkDeserializer::c_WidthTag, ObjectToString(element->AutoResizeWidth()));
    if (height)
        tree.Add(XkDeserializer::c_HeightTag, ObjectToString(element->AutoResizeHeight()));
    if (IsSymbol(*element)) {
        // A symbol keeps its centre.
        const QRectF r = element->ResizeRect();
        if (width)
            tree.Add(XkDeserializer::c_XTag, ObjectToString(r.x() + (r.width() - element->AutoResizeWidth()) / 2));
        if (height)
            tree.Add(XkDeserializer::c_YTag, ObjectToString(r.y() + (r.height() - element->AutoResizeHeight()) / 2));
    }
    transaction.Execute(XkSetPropertyCommand(false, *element, tree.toString(1)));
    return true;
}
