// The element tree: children, geometry, visualisation, z order, shadows,
// the child commands, connector points and the memory report.
#include "ui/diagram/XkGuiElement.h"

#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkSerializable.h"
#include "foundation/XkTransaction.h"
#include "ui/canvas/XkCanvas.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkRootGui.h"
#include "ui/diagram/XkSelectableGuiElement.h"
#include "ui/document/XkDocument.h"

#include <QBuffer>
#include <QDataStream>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTimerEvent>
#include <algorithm>

// --- XkGuiTimer -------------------------------------------------------------

XkGuiTimer::XkGuiTimer(Owner& owner, int id)
    : m_Owner(owner)
    , m_Id(id)
{ }

void XkGuiTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId())
        m_Owner.Timeout(m_Id);
}

// --- XkGuiElement: construction ------------------------------------------

XkGuiElement::XkGuiElement(XkDiagram& diagram)
    : m_Diagram(&diagram)
{ }

XkGuiElement::XkGuiElement(XkGuiElement& parent)
    : m_Diagram(parent.Diagram())
    , m_Parent(&parent)
{ }

// The subclasses empty the children first. The hold timer and the rubber
// band go with the element: a timer left behind would tick into a dead
// owner.
XkGuiElement::~XkGuiElement()
{
    DeleteHoldTimer();
    DeleteAreaRect();
    delete m_Shadow;
}

bool XkGuiElement::LoadingExternal()
{
    return XkSerializable::c_LoadingExternal != nullptr;
}

XkUndoManager* XkGuiElement::PageUndoManager() const
{
    return m_Diagram ? &m_Diagram->UndoManager() : nullptr;
}

XkCanvas* XkGuiElement::Canvas() const
{
    return m_Diagram ? m_Diagram->Canvas() : nullptr;
}

// --- tree ------------------------------------------------------------------

bool XkGuiElement::Ancestor(const XkGuiElement* element) const
{
    for (const XkGuiElement* parent = m_Parent; parent; parent = parent->m_Parent) {
        if (parent == element)
            return true;
    }
    return false;
}

int XkGuiElement::Level() const
{
    int level = 0;
    for (const XkGuiElement* parent = m_Parent; parent; parent = parent->m_Parent)
        ++level;
    return level;
}

XkGuiElement* XkGuiElement::AncestorAt(int level) const
{
    XkGuiElement* ancestor = m_Parent;
    for (int steps = Level() - 1 - level; steps > 0 && ancestor; --steps)
        ancestor = ancestor->m_Parent;
    return ancestor;
}

XkGuiElement* XkGuiElement::TopLevelElement()
{
    return (!m_Parent || TopLevel()) ? this : m_Parent->TopLevelElement();
}

bool XkGuiElement::IsVolatile() const
{
    const XkGuiType type = GuiType();
    return type == GuiHighlight || type == GuiPopup;
}

int XkGuiElement::NonVolatileChildCount() const
{
    int count = int(m_Children.size());
    while (count > 0 && m_Children.at(count - 1)->IsVolatile())
        --count;
    return count;
}

void XkGuiElement::AttachToParentItem(XkGuiElement& child)
{
    if (QGraphicsItem* item = child.VisualizationPtr())
        item->setParentItem(GetParentItem(child.GuiLayer()));
}

void XkGuiElement::DirectInsert(XkGuiElement* child, int index)
{
    if (m_Children.isEmpty())
        m_Children.append(child);
    else
        m_Children.insert(std::clamp(index, 0, int(m_Children.size())), child);
}

void XkGuiElement::InsertChild(XkGuiElement* child)
{
    if (child->Selectable() && !HoldsSelectables() && m_Diagram) {
        m_Diagram->Root().InsertChild(child);
        return;
    }
    const int index = child->IsVolatile() ? int(m_Children.size()) : NonVolatileChildCount();
    if ((XkSerializable::c_CopyOperation || XkSerializable::c_NondiscardingDelete) && child->Serializable()) {
        XkUndoManager* manager = PageUndoManager();
        if (manager && manager->Mode() == XkUndoManager::Normal) {
            InsertChildCommand command(child, index, *this);
            if (XkTransaction* transaction = manager->CurrentTransaction())
                transaction->Execute(command);
            else
                command.Do(*manager);
        }
        return;
    }
    AttachToParentItem(*child);
    child->m_Parent = this;
    DirectInsert(child, index);
    if (XkSerializable::c_NondiscardingDelete)
        UpdateChildZ();
}

void XkGuiElement::RemoveChild(XkGuiElement* child)
{
    if ((XkSerializable::c_CopyOperation || XkSerializable::c_NondiscardingDelete) && child->Serializable()) {
        XkUndoManager* manager = PageUndoManager();
        if (manager && manager->Mode() == XkUndoManager::Normal) {
            RemoveChildCommand command(child, *this);
            if (XkTransaction* transaction = manager->CurrentTransaction())
                transaction->Execute(command);
            else
                command.Do(*manager);
        }
        return;
    }
    const int index = int(m_Children.indexOf(child));
    if (index < 0)
        return;
    m_Children.removeAt(index);
    if (XkSerializable::c_NondiscardingDelete && !LoadingExternal())
        UpdateChildZ();
}

void XkGuiElement::SetParent(XkGuiElement* newParent)
{
    if (Selectable() && newParent && !newParent->HoldsSelectables() && newParent->Diagram())
        newParent = &newParent->Diagram()->Root();
    if (m_Parent && m_Parent != newParent)
        m_Parent->RemoveChild(this);
    m_Parent = newParent;
    if (!newParent)
        return;
    if (newParent->VisualizationPtr() && !VisualizationPtr() && !XkSerializable::c_CopyOperation)
        TraverseCreateVisualization();
    newParent->InsertChild(this);
}

void XkGuiElement::RemoveChildren()
{
    const QVector<XkGuiElement*> children = m_Children;
    auto deleteAll = [this, &children] {
        m_Children.clear();
        for (XkGuiElement* child : children)
            delete child;
    };
    XkUndoManager* manager = PageUndoManager();
    if ((IsRoot() && m_Diagram && !m_Diagram->Book()) || !XkSerializable::c_NondiscardingDelete || !manager
        || !manager->CurrentTransaction()) {
        deleteAll();
        return;
    }
    if (manager->Mode() != XkUndoManager::Normal) {
        m_Children.clear();
        return;
    }
    const int persistent = NonVolatileChildCount();
    if (persistent > 0) {
        manager->Add(XkPtr<XkUndoUnit>(new ProcessChildrenCommand(*this, true)));
        // Symbols and chart dock objects (delete order 1) go last.
        QVector<XkSelectableGuiElement*> ordered;
        for (int order = 0; ordered.size() < persistent; ++order) {
            for (int i = persistent - 1; i >= 0; --i) {
                auto* child = dynamic_cast<XkSelectableGuiElement*>(children.at(i));
                if (child && child->DeleteOrder() == order)
                    ordered.append(child);
            }
            if (order > 16) {
                // A persistent child that is no selectable element: it is
                // deleted directly.
                for (int i = 0; i < persistent; ++i) {
                    if (!dynamic_cast<XkSelectableGuiElement*>(children.at(i)))
                        delete children.at(i);
                }
                break;
            }
        }
        XkTransaction* transaction = manager->CurrentTransaction();
        for (XkSelectableGuiElement* child : ordered)
            transaction->Execute(XkDeleteCommand(child, false));
    }
    for (int i = persistent; i < children.size(); ++i)
        delete children.at(i);
    m_Children.clear();
}

// --- geometry --------------------------------------------------------------

QPointF XkGuiElement::Pos() const
{
    return m_Parent ? m_LocalPos + m_Parent->Pos() : m_LocalPos;
}

bool XkGuiElement::Hit(const QPointF& point) const
{
    return DefiningRect().contains(point);
}

void XkGuiElement::MoveLocalPosBy(double dx, double dy)
{
    m_LocalPos += QPointF(dx, dy);
    if (QGraphicsItem* item = VisualizationPtr())
        item->moveBy(dx, dy);
}

void XkGuiElement::MoveBy(double dx, double dy, bool flag)
{
    MoveLocalPosBy(dx, dy);
    if (XkSerializable::c_SetPropertyOperation && flag) {
        for (XkGuiElement* child : m_Children)
            child->MoveBy(0, 0, true);
    } else {
        // Top-level children keep their place on the page.
        for (XkGuiElement* child : m_Children) {
            if (child->TopLevel())
                child->MoveBy(-dx, -dy, true);
        }
    }
    if (m_Shadow)
        m_Shadow->moveBy(dx, dy);
    if (Selectable() && m_Diagram)
        m_Diagram->Document().MarkDirty(*m_Diagram);
}

void XkGuiElement::SetSize(double width, double height)
{
    if (XkSerializable::c_SetPropertyOperation) {
        const QSizeF minimum = MinSize();
        const QSizeF maximum = MaxSize();
        auto clamp = [](double value, double low, double high) {
            if (low >= 0 && value < low)
                return low;
            if (value < 0)
                return 0.0;
            if (high >= 0 && value > high)
                return high;
            return value;
        };
        width = clamp(width, minimum.width(), maximum.width());
        height = clamp(height, minimum.height(), maximum.height());
    }
    m_Width = width;
    m_Height = height;
    if (m_Shadow)
        m_Shadow->setRect(0, 0, m_Width, m_Height);
    if (Selectable() && m_Diagram)
        m_Diagram->Document().MarkDirty(*m_Diagram);
}

QRectF XkGuiElement::ClippingRect() const
{
    const QGraphicsItem* item = VisualizationPtr();
    QRectF rect = item ? item->boundingRect() : QRectF(-1, -1, m_Width + 2, m_Height + 2);
    rect.translate(X() - 1, Y() - 1);
    rect.setWidth(double(int(rect.width() + 2)));
    rect.setHeight(double(int(rect.height() + 2)));
    if (m_Parent) {
        const QRectF parentRect = m_Parent->ClippingRect();
        if (parentRect.width() > 0 && parentRect.height() > 0)
            rect = rect.intersected(parentRect);
    }
    return rect;
}

// --- visualisation ----------------------------------------------------------

void XkGuiElement::CreateVisualization()
{
    if (!HasShadow())
        return;
    delete m_Shadow;
    m_Shadow = new XkShadow(*this, ShadowLayer(GuiLayer()));
    m_Shadow->setVisible(ShadowSetting() != XkLogical::False);
}

void XkGuiElement::ClearVisualization()
{
    if (HasShadow()) {
        delete m_Shadow;
        m_Shadow = nullptr;
    }
}

void XkGuiElement::TraverseCreateVisualization()
{
    CreateVisualization();
    for (XkGuiElement* child : m_Children)
        child->TraverseCreateVisualization();
}

void XkGuiElement::TraverseClearVisualization()
{
    for (XkGuiElement* child : m_Children)
        child->TraverseClearVisualization();
    ClearVisualization();
}

void XkGuiElement::Show()
{
    if (QGraphicsItem* item = VisualizationPtr())
        item->show();
    for (XkGuiElement* child : m_Children)
        child->Show();
    if (m_Shadow && ShadowSetting() != XkLogical::False)
        m_Shadow->show();
}

void XkGuiElement::Hide()
{
    if (QGraphicsItem* item = VisualizationPtr())
        item->hide();
    for (XkGuiElement* child : m_Children)
        child->Hide();
    if (m_Shadow)
        m_Shadow->hide();
}

void XkGuiElement::UpdateVisualization()
{
    if (QGraphicsItem* item = VisualizationPtr())
        item->update();
}

bool XkGuiElement::Visible() const
{
    const QGraphicsItem* item = VisualizationPtr();
    return !item || item->isVisible();
}

QGraphicsItem* XkGuiElement::GetParentItem(XkGuiType)
{
    return VisualizationPtr();
}

QPainterPath XkGuiElement::shape() const
{
    QPainterPath path;
    path.addRect(DefiningRect());
    return path;
}

void XkGuiElement::SetZ(double z)
{
    if (QGraphicsItem* item = VisualizationPtr())
        item->setZValue(z);
    m_Z = z;
    if (m_Shadow)
        m_Shadow->setZValue(ShadowZ());
}

void XkGuiElement::SetDiagram(XkDiagram* diagram)
{
    m_Diagram = diagram;
    if (diagram && diagram->Canvas())
        SetCanvas(diagram->Canvas());
}

void XkGuiElement::SetCanvas(XkCanvas* canvas)
{
    if (!canvas)
        return;
    if (QGraphicsItem* item = VisualizationPtr(); item && item->scene() != canvas && !item->parentItem())
        canvas->addItem(item);
    if (m_Shadow && m_Shadow->scene() != canvas && !m_Shadow->parentItem())
        canvas->addItem(m_Shadow);
}

// --- kinds -----------------------------------------------------------------

bool XkGuiElement::IsSymbolType() const
{
    const XkGuiType type = GuiType();
    return type == GuiLabel || type == GuiCluster || type == GuiLink || type == GuiSymbol;
}

XkGuiType XkGuiElement::ShadowLayer(XkGuiType type)
{
    switch (type) {
    case GuiLabel:
    case GuiDrawing:
        return GuiLabelShadow;
    case GuiCluster:
        return GuiClusterShadow;
    case GuiControl:
        return GuiControlShadow;
    case GuiSymbol:
        return GuiSymbolShadow;
    default:
        throw XkSystemException(
            __LINE__, __FILE__, QStringLiteral("XkGuiElement::ShadowLayer: Invalid layer for shadows"));
    }
}

bool XkGuiElement::UseMiniHighlight() const
{
    if (!m_Diagram)
        return false;
    QString reason;
    if (IsSymbolType())
        return !m_Diagram->AllowSymbolMove(reason, false) && !m_Diagram->AllowSymbolResize(reason, false);
    return !m_Diagram->AllowControlMove(reason) && !m_Diagram->AllowControlResize(reason);
}

bool XkGuiElement::Selected() const
{
    auto* self = dynamic_cast<const XkSelectable*>(this);
    return self && m_Diagram && m_Diagram->Contains(self);
}

XkSelectableGuiElement* XkGuiElement::SelectionProxy()
{
    for (XkGuiElement* element = this; element; element = element->m_Parent) {
        if (element->Selectable())
            return dynamic_cast<XkSelectableGuiElement*>(element);
    }
    return nullptr;
}

QCursor XkGuiElement::CursorAt(XkMouseEvent* event)
{
    return CursorAt(event->qtEvent->scenePos());
}

XkSelectableGuiElement* XkGuiElement::DropTarget(const QPointF& point)
{
    return m_Parent ? m_Parent->DropTarget(point) : nullptr;
}

bool XkGuiElement::Scrollable(const QPointF& point)
{
    return m_Parent && m_Parent->Scrollable(point);
}

void XkGuiElement::DisplayContextMenu(const QPointF& point)
{
    if (m_Diagram)
        m_Diagram->DisplayContextMenu(QPoint(qRound(point.x()), qRound(point.y())));
}

QPointF XkGuiElement::LastDiagramMouseClick() const
{
    return m_Diagram ? m_Diagram->LastDiagramMouseClick() : QPointF();
}

// --- z order ---------------------------------------------------------------

void XkGuiElement::UpdateChildZ()
{
    for (int i = 0; i < m_Children.size(); ++i)
        m_Children.at(i)->CalculateZ(i);
}

int XkGuiElement::MaxIndex(const QVector<XkGuiElement*>& elements) const
{
    int index = 0;
    for (int i = 0; i < elements.size(); ++i) {
        const int position = int(m_Children.indexOf(elements.at(i)));
        index = i == 0 ? position : std::max(index, position);
    }
    return index;
}

int XkGuiElement::MinIndex(const QVector<XkGuiElement*>& elements) const
{
    int index = int(m_Children.size());
    for (XkGuiElement* element : elements)
        index = std::min(index, int(m_Children.indexOf(element)));
    return index;
}

void XkGuiElement::MoveChildZ(QVector<XkGuiElement*>& moved, XkActionId action)
{
    int target = 0;
    switch (action.Value()) {
    case 0x1A200B4: // Forward
        target = std::min(MaxIndex(moved) + 2, NonVolatileChildCount());
        break;
    case 0x1A200B5: // Backward
        target = std::max(MinIndex(moved) - 1, 0);
        break;
    case 0x1A200B6: // To front
        target = NonVolatileChildCount();
        break;
    case 0x1A200B7: // To back
        target = 0;
        break;
    default:
        return;
    }
    XkUndoManager* manager = PageUndoManager();
    if (manager && manager->CurrentTransaction())
        MoveChildZ(moved, target);
    else
        MoveChildZ(moved, target, XkActionProvider::ActionName(action));
}

void XkGuiElement::MoveChildZ(QVector<XkGuiElement*>& moved, int target, const QString& name)
{
    XkUndoManager* manager = PageUndoManager();
    if (!manager)
        return;
    XkTransactionCloser closer(*manager);
    new XkModifyTransaction(*manager, XkPtr<XkSharedSelection>(new XkHSelectableSet(m_Diagram->Set())),
        XkActionProvider::ActionName(0x1FFFC688) + QLatin1Char(' ') + name.toLower());
    MoveChildZ(moved, target);
}

void XkGuiElement::MoveChildZ(QVector<XkGuiElement*>& moved, int target)
{
    std::sort(moved.begin(), moved.end(), ZLessThan);
    const int count = NonVolatileChildCount();
    QVector<int> newIndex(count, 0);
    int next = 0;
    for (int i = 0; i < target && i < count; ++i) {
        if (!moved.contains(m_Children.at(i)))
            newIndex[i] = next++;
    }
    for (XkGuiElement* element : moved) {
        const int index = int(m_Children.indexOf(element));
        if (index >= 0 && index < count)
            newIndex[index] = next++;
    }
    for (int i = target; i < count; ++i) {
        if (!moved.contains(m_Children.at(i)))
            newIndex[i] = next++;
    }
    MoveChildZCommand command(*this, newIndex);
    XkUndoManager* manager = PageUndoManager();
    if (manager && manager->CurrentTransaction())
        manager->CurrentTransaction()->Execute(command);
    else if (manager)
        command.Do(*manager);
}

QVector<XkGuiElement*> XkGuiElement::ToGuiElementZVector(const XkSelectableSet& set)
{
    QVector<XkGuiElement*> elements;
    for (XkSelectable* member : set.Members())
        elements.append(dynamic_cast<XkGuiElement*>(member));
    return elements;
}

// --- commands --------------------------------------------------------------

void XkGuiElement::InsertChildCommand::Do(XkUndoManager& manager)
{
    if (manager.Mode() == XkUndoManager::Normal && !m_Parent->HoldsSelectables() && m_Parent->Diagram())
        m_Parent = &m_Parent->Diagram()->Root();
    manager.Add(XkPtr<XkUndoUnit>(new RemoveChildCommand(m_Child, *m_Parent)));
    m_Child->m_Parent = m_Parent;
    if (m_Parent->VisualizationPtr() && !m_Child->VisualizationPtr() && !XkSerializable::c_CopyOperation)
        m_Child->TraverseCreateVisualization();
    m_Parent->AttachToParentItem(*m_Child);
    m_Parent->DirectInsert(m_Child, m_Index);
    if (!LoadingExternal() && !XkSerializable::c_CopyOperation)
        m_Parent->UpdateChildZ();
}

void XkGuiElement::RemoveChildCommand::Do(XkUndoManager& manager)
{
    const int index = int(m_Parent->m_Children.indexOf(m_Child));
    if (index < 0)
        return;
    manager.Add(XkPtr<XkUndoUnit>(new InsertChildCommand(m_Child, index, *m_Parent)));
    m_Parent->m_Children.removeAt(index);
    if (!LoadingExternal())
        m_Parent->UpdateChildZ();
}

void XkGuiElement::MoveChildZCommand::Do(XkUndoManager& manager)
{
    QVector<int> inverse(m_NewIndex.size(), 0);
    for (int i = 0; i < m_NewIndex.size(); ++i)
        inverse[m_NewIndex.at(i)] = i;
    manager.Add(XkPtr<XkUndoUnit>(new MoveChildZCommand(*m_Parent, inverse)));
    const QVector<XkGuiElement*> old = m_Parent->m_Children;
    for (int i = 0; i < m_NewIndex.size() && i < old.size(); ++i)
        m_Parent->m_Children[m_NewIndex.at(i)] = old.at(i);
    m_Parent->UpdateChildZ();
}

XkGuiElement::ProcessChildrenCommand::ProcessChildrenCommand(XkGuiElement& element, bool restore)
    : m_Restore(restore)
    , m_Element(&element)
{
    if (restore)
        m_SavedChildren = element.m_Children.mid(0, element.NonVolatileChildCount());
}

void XkGuiElement::ProcessChildrenCommand::Do(XkUndoManager& manager)
{
    manager.Add(XkPtr<XkUndoUnit>(new ProcessChildrenCommand(*m_Element, !m_Restore)));
    if (m_Restore) {
        for (XkGuiElement* child : m_SavedChildren) {
            // A child rebuilt by undo was read without its parent: its
            // stored position is its place on the page.
            if (child->m_Parent != m_Element)
                child->m_LocalPos = child->Pos() - m_Element->Pos();
            child->m_Parent = m_Element;
            if (m_Element->VisualizationPtr() && !child->VisualizationPtr())
                child->TraverseCreateVisualization();
            m_Element->AttachToParentItem(*child);
        }
        m_Element->m_Children = m_SavedChildren;
        m_Element->UpdateChildZ();
        return;
    }
    // The delete commands recorded beside this one destroy the persistent
    // children; they leave the list here, so that it never names a
    // destroyed element.
    QVector<XkGuiElement*>& children = m_Element->m_Children;
    const int persistent = m_Element->NonVolatileChildCount();
    while (children.size() > persistent)
        delete children.takeLast();
    children.clear();
}

// --- drawing ---------------------------------------------------------------

void XkGuiElement::draw(QPainter& painter)
{
    painter.save();
    painter.translate(-X(), -Y());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRectF clip = ClippingRect();
    if (clip.width() > 0 && clip.height() > 0)
        painter.setClipRect(clip, Qt::IntersectClip);
    drawShape(painter);
    painter.restore();
}

void XkGuiElement::drawShape(QPainter& painter)
{
    painter.drawRect(int(X()), int(Y()), int(m_Width), int(m_Height));
}

void XkGuiElement::Draw(QPainter& painter)
{
    draw(painter);
    for (XkGuiElement* child : m_Children) {
        if (child->Visible() && child->HasShadow() && child->m_Shadow)
            child->m_Shadow->Draw(painter);
    }
    for (XkGuiElement* child : m_Children) {
        if (child->Visible())
            child->Draw(painter);
    }
}

void XkGuiElement::RefreshColoring(const XkUnitColorPalette& palette, const XkGallery::PaletteFill& fill, bool backup)
{
    if (backup)
        BackupColor();
    RefreshColor(palette, fill);
    for (XkGuiElement* child : m_Children)
        child->RefreshColoring(palette, fill, backup);
}

void XkGuiElement::DisableColoring()
{
    RestoreColor();
    for (XkGuiElement* child : m_Children)
        child->DisableColoring();
}

// --- memory report ---------------------------------------------------------

void XkGuiElement::CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const
{
    stats.accounted += int(sizeof(XkGuiElement)) / 2;
    stats.variables += int(sizeof(double) * 4 + sizeof(QPointF) * 2 + sizeof(qint32) + sizeof(bool));
    stats.pointers += int(sizeof(void*) * 4);
    stats.pointers += int(sizeof(void*) * m_Children.size());
}

void XkGuiElement::TraverseCalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const
{
    const qint32 kept = stats.accounted;
    stats.accounted = 0;
    CalculateMemoryUsage(stats);
    stats.overhead += int(sizeof(XkGuiElement)) - stats.accounted;
    stats.accounted = kept;
    for (const XkGuiElement* child : m_Children)
        child->TraverseCalculateMemoryUsage(stats);
    if (m_Shadow)
        m_Shadow->CalculateMemoryUsage(stats);
}

// --- XkShadow --------------------------------------------------------------

XkShadow::XkShadow(XkGuiElement& element, XkGuiType layer)
    : m_Element(element)
{
    setRect(0, 0, element.Width(), element.Height());
    XkDiagram* diagram = element.Diagram();
    if (diagram && diagram->Root().VisualizationPtr())
        setParentItem(diagram->Root().GetParentItem(layer));
    Update();
}

void XkShadow::Update()
{
    setRect(0, 0, m_Element.Width(), m_Element.Height());
    const QPointF scenePos(m_Element.X() + XkGuiElement::c_ShadowOffset, m_Element.Y() + XkGuiElement::c_ShadowOffset);
    setPos(parentItem() ? parentItem()->mapFromScene(scenePos) : scenePos);
    setZValue(m_Element.ShadowZ());
}

void XkShadow::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (XkCanvas* canvas = m_Element.Canvas()) {
        const QRectF render = canvas->RenderRect();
        if (render.width() > 0 && render.height() > 0 && !sceneBoundingRect().intersects(render))
            return;
    }
    QColor color;
    if (const XkGallery* gallery = XkDocument::c_pCurrentGallery)
        color = gallery->GetColor(XkGalleryRef(119), 0, QColor());
    if (m_Element.ShadowSetting() == XkLogical::Indefinite)
        color.setAlphaF(float(color.alphaF() * m_Element.FillAlpha()));
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(color));
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter->translate(-m_Element.X(), -m_Element.Y());
    m_Element.DrawShadow(*painter);
    painter->translate(m_Element.X(), m_Element.Y());
}

void XkShadow::Draw(QPainter& painter)
{
    QStyleOptionGraphicsItem option;
    paint(&painter, &option, nullptr);
}

void XkShadow::CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const
{
    stats.overhead += 16;
    stats.pointers += int(sizeof(void*));
}

// --- XkConnectorPoint ------------------------------------------------------

void XkConnectorPoint::NotifyOwner()
{
    if (owner)
        owner->ConnectorUpdated(*this);
}

QString XkConnectorPoint::SerializePoint() const
{
    return ObjectToString(point) + XkSerializable::SerializeAddress(owner) + XkSerializable::SerializeAddress(element);
}

XkConnectorPoint& XkConnectorPoint::operator=(const OldPoint& old)
{
    storedOwner = quint64(old.ownerId);
    storedElement = quint64(old.elementId);
    owner = nullptr;
    element = nullptr;
    point = QPointF(old.point);
    return *this;
}

bool XkConnectorPoint::ResolvePointers(XkDeserializeContext& context)
{
    auto map
        = [&context](quint64 stored) { return dynamic_cast<XkSelectableGuiElement*>(context.Map(XkLiveId(stored))); };
    if (XkSerializable::c_UseAddressMap) {
        owner = map(storedOwner);
        element = map(storedElement);
    } else {
        // Legacy references are element ids: mapped to this load's ids
        // first.
        quint32 id = quint32(storedElement);
        context.MapId(id);
        element = map(id);
        if (!owner)
            owner = map(storedOwner);
    }
    return owner && element;
}

void XkConnectorPoint::CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const
{
    stats.connectorPoints += int(sizeof(XkConnectorPoint));
}

QDataStream& operator>>(QDataStream& stream, XkConnectorPoint& point)
{
    stream >> point.point;
    point.storedOwner = XkSerializable::DeserializeAddress(stream);
    point.storedElement = XkSerializable::DeserializeAddress(stream);
    return stream;
}

QDataStream& operator>>(QDataStream& stream, XkConnectorPoint::OldPoint& point)
{
    qint32 ownerId = 0;
    qint32 elementId = 0;
    stream >> point.point >> ownerId >> elementId;
    point.ownerId = ownerId;
    point.elementId = elementId;
    return stream;
}
