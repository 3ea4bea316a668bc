// The highlights that mark selected objects on a page: the base, which
// draws nothing and passes input to what it marks, and the default
// highlight of elements, a dotted frame with eight resize handles through
// which one or all selected elements are resized with an outline preview,
// grid snapping, Shift for proportional and Alt for centred resizing, in one
// undoable step; a double click on a handle sizes them to their content.
// When the page allows neither moving nor resizing, the default highlight
// shows only a dashed outline of the element.
#pragma once

#include "ui/diagram/XkGraphicsRectItem.h"

#include <QCursor>
#include <array>
#include <memory>

class XkTransaction;

// The eight resize handles and none.
enum XkResizeDirection : int
{
    ResizeLeft = 0,
    ResizeTopLeft = 1,
    ResizeBottomLeft = 2,
    ResizeRight = 3,
    ResizeTopRight = 4,
    ResizeBottomRight = 5,
    ResizeTop = 6,
    ResizeBottom = 7,
    ResizeNone = 8,
};

// The cursor of a handle: its resize cursor when allowed, the forbidden
// cursor when not, the arrow for no handle.
Qt::CursorShape XkResizeCursor(XkResizeDirection direction, bool allowed);

class XkHighlight : public XkGuiRectElement
{
public:
    XkHighlight(XkSelectable* highlighted, XkDiagram* page, bool parentToRoot);
    ~XkHighlight() override;

    XkSelectable* Highlighted() const { return m_Highlighted; }
    void SetHighlighted(XkSelectable* highlighted);
    bool DrawAsAnchor() const { return m_DrawAsAnchor; }

    virtual bool Permanent() const { return false; }
    virtual void SetDrawAsAnchor(bool anchor);
    // Places the highlight over what it marks.
    virtual void Update() = 0;

    void CreateVisualization() override;
    void Show() override;
    bool Visible() const override;
    void CalculateZ(int index) override;
    QRectF ClippingRect() const override;
    XkGuiType GuiType() const override { return GuiHighlight; }
    QCursor CursorAt(const QPointF& point) override;
    XkSelectableGuiElement* DropTarget(const QPointF& point) override;
    void DisplayContextMenu(const QPointF& point) override;
    void DefaultAction() override;
    void KeyPressEvent(QKeyEvent* event) override;
    void KeyReleaseEvent(QKeyEvent* event) override;
    void MousePressEvent(XkMouseEvent* event) override;
    void MouseMoveEvent(XkMouseEvent* event) override;
    void MouseReleaseEvent(XkMouseEvent* event) override;

protected:
    // The element the highlight marks, or null when it marks something
    // else (a cell, a chart item).
    XkSelectableGuiElement* HighlightedElement() const;

private:
    // The first diagram element from the highlighted selectable upwards.
    XkSelectableGuiElement* KeyTarget() const;

    XkSelectable* m_Highlighted;
    bool m_DrawAsAnchor = false;
};

class XkDefaultHighlight : public XkHighlight
{
public:
    // The width of the frame and the side of each handle box.
    static constexpr qint32 c_FrameWidth = 8;
    // The handles numbered counter-clockwise from the bottom-right corner,
    // the edges each moves and the primary axis of the edge handles.
    static constexpr std::array<int, 8> c_DirectionToHandle { 5, 4, 6, 1, 2, 0, 3, 7 };
    static constexpr std::array<std::array<int, 2>, 8> Handle2Corner { { { 2, 3 }, { 2, 3 }, { 2, 1 }, { 2, 1 },
        { 0, 1 }, { 0, 3 }, { 0, 3 }, { 2, 3 } } };
    static constexpr std::array<int, 8> Handle2Dir1 { 0, 0, 0, 1, 0, 0, 0, 1 };

    explicit XkDefaultHighlight(XkSelectableGuiElement& element);
    ~XkDefaultHighlight() override;

    void Update() override;
    virtual QRectF ResizeBox(XkResizeDirection direction) const;
    // Writes a resized rectangle with undo.
    virtual void CommitResize(XkTransaction& transaction, XkSelectable& selectable, const QRectF& rect);
    // Sizes an element to its content through a handle; answers whether
    // something changed.
    virtual bool CommitAutoResize(XkTransaction& transaction, XkResizeDirection direction, XkSelectable& selectable);
    virtual bool AutoResizeArea(const QPointF& point) const;

    bool Hit(const QPointF& point) const override;
    bool ReimplementsShape() const override { return true; }
    QPainterPath shape() const override;
    void drawShape(QPainter& painter) override;
    QCursor CursorAt(const QPointF& point) override;
    void MousePressEvent(XkMouseEvent* event) override;
    void MouseMoveEvent(XkMouseEvent* event) override;
    void MouseReleaseEvent(XkMouseEvent* event) override;
    void MouseDoubleClickEvent(XkMouseEvent* event) override;
    void KeyPressEvent(QKeyEvent* event) override;
    void WheelEvent(QGraphicsSceneWheelEvent* event) override;

    bool MiniHighlight() const;
    XkResizeDirection Direction(const QPointF& point) const;
    XkResizeDirection ActiveDirection() const { return m_ActiveDirection; }
    const XkSelectableSet* ResizeSet() const { return m_ResizeSet.get(); }
    // One pass of a resize step over the symbols or over the other
    // members; with a transaction (on release) it commits.
    void Resize(XkMouseEvent* event, bool symbolsPass, XkTransaction* transaction);

private:
    void EndResize();

    XkResizeDirection m_ActiveDirection = ResizeNone;
    std::unique_ptr<XkSelectableSet> m_ResizeSet;
    QPointF m_ResizePressPos;
};
