// The element tree of a diagram page: every element keeps its size, its
// position relative to its parent and its z value, owns its children, shows
// itself through a graphics item in the page's scene, casts an optional
// shadow, and answers input through a small state machine. The undoable
// commands that change a parent's list of children live here too.
#pragma once

#include "foundation/XkActionId.h"
#include "foundation/XkSimpleType.h"
#include "foundation/XkUndo.h"
#include "ui/gallery/XkGallery.h"

#include <QCursor>
#include <QGraphicsRectItem>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <QVector>

class QGraphicsSceneMouseEvent;
class QGraphicsSceneWheelEvent;
class QGraphicsSceneHoverEvent;
class QKeyEvent;
class QPainter;
class QStyleOptionGraphicsItem;
class QWidget;
class XkCanvas;
class XkDeserializeContext;
class XkDiagram;
class XkGuiElement;
class XkSelectable;
class XkSelectableGuiElement;
class XkSelectableSet;
class XkUnitColorPalette;

// The element kinds, which are also the z layers of the root element. Odd
// values below 9 are the shadow layers of the kind above them.
enum XkGuiType : int
{
    GuiEmbeddedDocumentation = 0,
    GuiLabelShadow = 1,
    GuiLabel = 2,
    GuiClusterShadow = 3,
    GuiCluster = 4,
    GuiControlShadow = 5,
    GuiControl = 6,
    GuiSymbolShadow = 7,
    GuiLink = 8,
    GuiSymbol = 9,
    GuiDocumentation = 10,
    GuiDrawing = 11,
    GuiHighlight = 12,
    GuiPopup = 13,
};
constexpr int c_GuiTypeCount = 14;

// Byte counts of the memory report.
struct XkGuiMemoryUsageStatistics
{
    qint32 accounted = 0;
    qint32 pointers = 0;
    qint32 variables = 0;
    qint32 galleryRefs = 0;
    qint32 connectorPoints = 0;
    qint32 overhead = 0;
    qint32 linkCollection = 0;
    qint32 controlPoints = 0;
    qint32 caches = 0;
    qint32 cloneCaches = 0;
};

// A timer that tells its owner of every tick, with its id.
class XkGuiTimer : public QTimer
{
public:
    class Owner
    {
    public:
        virtual void Timeout(int id) = 0;

    protected:
        ~Owner() = default;
    };

    XkGuiTimer(Owner& owner, int id);
    int Id() const { return m_Id; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    Owner& m_Owner;
    int m_Id;
};

// The scene's mouse event as element handlers receive it.
class XkMouseEvent
{
public:
    explicit XkMouseEvent(QGraphicsSceneMouseEvent* event)
        : qtEvent(event)
    { }
    QGraphicsSceneMouseEvent* qtEvent;
};

// The mix-in of every graphics item that shows an element.
class XkGuiElementVisualization
{
public:
    explicit XkGuiElementVisualization(XkGuiElement& element)
        : element(&element)
    { }
    virtual ~XkGuiElementVisualization() = default;
    XkGuiElement* element;
};

// The shadow of an element, 3 units right of and below it.
class XkShadow : public QGraphicsRectItem
{
public:
    XkShadow(XkGuiElement& element, XkGuiType layer);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void Draw(QPainter& painter);
    void CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const;
    void Update();

private:
    XkGuiElement& m_Element;
};

// The point where a link or flow attaches to an element.
class XkConnectorPoint
{
public:
    // The older stored form: integer references and an integer point.
    struct OldPoint
    {
        qint64 ownerId = 0;
        qint64 elementId = 0;
        QPoint point;
    };

    XkConnectorPoint() = default;
    XkConnectorPoint(XkSelectableGuiElement* owner, XkSelectableGuiElement* element, const QPointF& point)
        : owner(owner)
        , element(element)
        , point(point)
    { }

    void NotifyOwner();
    QString SerializePoint() const;
    // Maps the stored references; answers whether both are set afterwards.
    bool ResolvePointers(XkDeserializeContext& context);
    XkConnectorPoint& operator=(const OldPoint& old);
    void CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const;

    XkSelectableGuiElement* owner = nullptr;
    XkSelectableGuiElement* element = nullptr;
    QPointF point;
    // References as read, until ResolvePointers maps them.
    quint64 storedOwner = 0;
    quint64 storedElement = 0;
};

QDataStream& operator>>(QDataStream& stream, XkConnectorPoint& point);
QDataStream& operator>>(QDataStream& stream, XkConnectorPoint::OldPoint& point);

class XkGuiElement : public XkGuiTimer::Owner
{
public:
    enum State : qint32
    {
        Idle = 0,
        PressedOnEmpty = 1,
        PressedAwaitingHold = 2,
        DragReady = 3,
        ContextPressed = 4,
        Custom5 = 5,
        Custom6 = 6,
        Custom7 = 7,
        Custom8 = 8,
        Custom9 = 9,
        Custom10 = 10,
        AreaSelecting = 11,
    };

    static constexpr int c_HoldTimerId = 57232;
    static constexpr int c_HoldMilliseconds = 500;
    // A movement of this many diagram units after a press counts.
    static constexpr double c_DragThreshold = 3.0;
    // The distance of a shadow from its element.
    static constexpr double c_ShadowOffset = 3.0;

    // The rubber band of an area selection.
    class OutlineRectangle : public QGraphicsRectItem
    {
    public:
        OutlineRectangle(const QRectF& rect, XkGuiElement& element);
        void Init();
    };

    // The four undoable changes of a parent's list of children.
    class InsertChildCommand : public XkCommand
    {
    public:
        InsertChildCommand(XkGuiElement* child, int index, XkGuiElement& parent)
            : m_Child(child)
            , m_Parent(&parent)
            , m_Index(index)
        { }
        void Do(XkUndoManager& manager) override;

    private:
        XkGuiElement* m_Child;
        XkGuiElement* m_Parent;
        int m_Index;
    };

    class RemoveChildCommand : public XkCommand
    {
    public:
        RemoveChildCommand(XkGuiElement* child, XkGuiElement& parent)
            : m_Child(child)
            , m_Parent(&parent)
        { }
        void Do(XkUndoManager& manager) override;

    private:
        XkGuiElement* m_Child;
        XkGuiElement* m_Parent;
    };

    class MoveChildZCommand : public XkCommand
    {
    public:
        MoveChildZCommand(XkGuiElement& parent, const QVector<int>& newIndex)
            : m_Parent(&parent)
            , m_NewIndex(newIndex)
        { }
        void Do(XkUndoManager& manager) override;

    private:
        XkGuiElement* m_Parent;
        QVector<int> m_NewIndex;
    };

    class ProcessChildrenCommand : public XkCommand
    {
    public:
        ProcessChildrenCommand(XkGuiElement& element, bool restore);
        void Do(XkUndoManager& manager) override;

    private:
        bool m_Restore;
        XkGuiElement* m_Element;
        QVector<XkGuiElement*> m_SavedChildren;
    };

    explicit XkGuiElement(XkDiagram& diagram);
    explicit XkGuiElement(XkGuiElement& parent);
    virtual ~XkGuiElement();
    XkGuiElement(const XkGuiElement&) = delete;
    XkGuiElement& operator=(const XkGuiElement&) = delete;

    // --- interaction (the states) ---
    void Timeout(int id) override;
    virtual void MousePressEvent(XkMouseEvent* event);
    virtual void MouseMoveEvent(XkMouseEvent* event);
    virtual void MouseReleaseEvent(XkMouseEvent* event);
    virtual void MouseDoubleClickEvent(XkMouseEvent* event);
    virtual XkGuiElement* MouseHandler(XkMouseEvent*) { return this; }
    virtual void KeyPressEvent(QKeyEvent* event);
    virtual void KeyReleaseEvent(QKeyEvent* event);
    virtual void WheelEvent(QGraphicsSceneWheelEvent* event);
    virtual void HoverEnterEvent(QGraphicsSceneHoverEvent* event);
    virtual void HoverLeaveEvent(QGraphicsSceneHoverEvent* event);
    virtual void HoverMoveEvent(QGraphicsSceneHoverEvent* event);
    virtual void EnterState(State state, bool shift);
    State CurrentState() const { return m_State; }
    QPointF PressPos() const { return m_PressPos; }
    bool HasHoldTimer() const { return m_Timer != nullptr; }
    OutlineRectangle* AreaRect() const { return m_AreaRect; }
    void AreaSelect(double dx, double dy, bool add, bool commit);
    void AreaSelect(bool add, bool commit);
    // Makes a set fit to be dragged; answers whether anything is left.
    static bool PruneSource(XkSelectableSet& set, bool report);
    // Prunes the set, then offers a copy to every member to add what moves
    // along (pruned again, with messages, when one did): dragged receives
    // the set to move. Answers whether anything is left to move.
    static bool PrepareDragSource(XkSelectableSet& set, XkSelectableSet& dragged, bool report);
    static bool TextEvent(const QKeyEvent* event);

    // --- geometry ---
    virtual bool Hit(const QPointF& point) const;
    virtual void MoveBy(double dx, double dy, bool flag);
    void Move(double x, double y, bool flag) { MoveBy(x - X(), y - Y(), flag); }
    void MoveLocalPosBy(double dx, double dy);
    void SetX(double x) { MoveBy(x - X(), 0, true); }
    void SetY(double y) { MoveBy(0, y - Y(), true); }
    void SetZ(double z);
    virtual double X() const { return Pos().x(); }
    virtual double Y() const { return Pos().y(); }
    virtual double Z() const { return m_Z; }
    QPointF Pos() const;
    QPointF LocalPos() const { return m_LocalPos; }
    QSizeF Size() const { return QSizeF(m_Width, m_Height); }
    double Width() const { return m_Width; }
    double Height() const { return m_Height; }
    virtual void SetAutoSize(bool autoSize) { m_AutoSize = autoSize; }
    virtual bool AutoSize() const { return m_AutoSize; }
    void SetSize(const QSizeF& size) { SetSize(size.width(), size.height()); }
    virtual void SetSize(double width, double height);
    virtual void Resize() { SetSize(m_Width, m_Height); }
    virtual QRectF DefiningRect() const { return QRectF(X(), Y(), m_Width, m_Height); }
    virtual QRectF ClippingRect() const;
    virtual QRectF ToolTipRect() const { return DefiningRect(); }
    virtual QSizeF MinSize() const { return QSizeF(1, 1); }
    virtual QSizeF MaxSize() const { return QSizeF(-1, -1); }

    // --- visualisation ---
    virtual void Hide();
    virtual void Show();
    virtual void CalculateZ(int index) { SetZ(index); }
    virtual void UpdateVisualization();
    virtual bool Visible() const;
    virtual QGraphicsItem* GetParentItem(XkGuiType type);
    virtual double ShadowZ() const { return Z(); }
    virtual void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) = 0;
    virtual void CreateVisualization();
    virtual void ClearVisualization();
    virtual QGraphicsItem* VisualizationPtr() = 0;
    const QGraphicsItem* VisualizationPtr() const { return const_cast<XkGuiElement*>(this)->VisualizationPtr(); }
    virtual bool ReimplementsShape() const { return false; }
    virtual QPainterPath shape() const;
    void TraverseCreateVisualization();
    void TraverseClearVisualization();
    XkShadow* ShadowItem() const { return m_Shadow; }

    // --- tree ---
    XkGuiElement* Parent() const { return m_Parent; }
    bool Ancestor(const XkGuiElement* element) const;
    XkGuiElement* AncestorAt(int level) const;
    int Level() const;
    const QVector<XkGuiElement*>& Children() const { return m_Children; }
    int NonVolatileChildCount() const;
    void InsertChild(XkGuiElement* child);
    virtual void RemoveChild(XkGuiElement* child);
    void RemoveChildren();
    virtual void SetParent(XkGuiElement* newParent);
    virtual bool IsVolatile() const;
    virtual bool TopLevel() const { return true; }
    virtual XkGuiElement* TopLevelElement();
    virtual bool AllowReparenting() const { return TopLevel(); }
    virtual bool UseMiniHighlight() const;
    virtual XkGuiType GuiType() const = 0;
    virtual XkGuiType GuiLayer() const { return GuiType(); }
    virtual bool AllowsAreaSelect() const { return false; }
    virtual bool Selectable() const { return false; }
    virtual bool Selected() const;
    virtual XkSelectableGuiElement* SelectionProxy();
    virtual bool Editable() const { return false; }
    virtual QCursor CursorAt(const QPointF&) { return QCursor(Qt::ArrowCursor); }
    QCursor CursorAt(XkMouseEvent* event);
    virtual XkSelectableGuiElement* DropTarget(const QPointF& point);
    virtual bool Scrollable(const QPointF& point);
    virtual bool HasShadow() const { return false; }
    virtual QString ToolTipText(const QPointF&, bool&) const { return {}; }
    virtual bool Serializable() const { return false; }
    // Whether the element is the root of its page (the root element
    // answers true).
    virtual bool IsRoot() const { return false; }
    // Whether a selectable element may have this element as its parent.
    bool HoldsSelectables() const { return IsRoot() || IsChart() || IsCellGrid(); }
    virtual bool IsChart() const { return false; }
    virtual bool IsCellGrid() const { return false; }
    bool IsSymbolType() const;
    static XkGuiType ShadowLayer(XkGuiType type);

    // --- z order ---
    virtual void UpdateChildZ();
    virtual void MoveChildZ(QVector<XkGuiElement*>& moved, XkActionId action);
    void MoveChildZ(QVector<XkGuiElement*>& moved, int target);
    void MoveChildZ(QVector<XkGuiElement*>& moved, int target, const QString& name);
    int MaxIndex(const QVector<XkGuiElement*>& elements) const;
    int MinIndex(const QVector<XkGuiElement*>& elements) const;
    static QVector<XkGuiElement*> ToGuiElementZVector(const XkSelectableSet& set);
    static bool ZLessThan(const XkGuiElement* a, const XkGuiElement* b) { return a->Z() < b->Z(); }

    // --- drawing ---
    virtual void Draw(QPainter& painter);
    void draw(QPainter& painter);
    virtual void drawShape(QPainter& painter);
    virtual void DrawShadow(QPainter& painter) { drawShape(painter); }
    virtual XkLogical ShadowSetting() const { return XkLogical::Indefinite; }
    virtual double FillAlpha() const { return 1.0; }

    // --- page ---
    virtual XkDiagram* Diagram() const { return m_Diagram; }
    void SetDiagram(XkDiagram* diagram);
    void SetCanvas(XkCanvas* canvas);
    XkCanvas* Canvas() const;
    virtual void DisplayContextMenu(const QPointF& point);
    virtual void DefaultAction() { }
    virtual void AssertValid() const { }
    QPointF LastDiagramMouseClick() const;

    // --- colouring by unit ---
    virtual void RefreshColoring(const XkUnitColorPalette& palette, const XkGallery::PaletteFill& fill, bool backup);
    virtual void DisableColoring();
    virtual void BackupColor() { }
    virtual void RestoreColor() { }
    virtual void RefreshColor(const XkUnitColorPalette&, const XkGallery::PaletteFill&) { }

    // --- memory report ---
    virtual void CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const;
    void TraverseCalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const;

protected:
    // The selection proxy after the Alt rule: with Alt held, a proxy that
    // answers no sub-selectable at the press gives way to its selection
    // parent when that is an element, else there is no target.
    XkSelectableGuiElement* Target();
    // Runs the drag of the selection from a press on the target.
    void StartDrag(XkSelectableGuiElement& target, bool shift, bool ask);
    XkUndoManager* PageUndoManager() const;
    void DeleteHoldTimer();
    void DeleteAreaRect();
    void DirectInsert(XkGuiElement* child, int index);
    // Unlinks a child without a command (a child that is being dropped).
    void RemoveChildDirectly(XkGuiElement* child) { m_Children.removeAll(child); }
    void AttachToParentItem(XkGuiElement& child);
    // Points the element at a parent without entering it in the parent's
    // list (readers do that through the child commands).
    void SetParentField(XkGuiElement* parent) { m_Parent = parent; }

    // Copy operations and loading the library leave z numbering to the end.
    static bool LoadingExternal();

private:
    void MoveChildZIn(QVector<XkGuiElement*>& moved, int target);

    State m_State = Idle;
    bool m_AutoSize = true;
    XkGuiTimer* m_Timer = nullptr;
    QVector<XkGuiElement*> m_Children;
    double m_Width = 100;
    double m_Height = 100;
    QPointF m_PressPos;
    OutlineRectangle* m_AreaRect = nullptr;
    XkShadow* m_Shadow = nullptr;
    XkDiagram* m_Diagram;
    QPointF m_LocalPos;
    double m_Z = 0;
    XkGuiElement* m_Parent = nullptr;
};
