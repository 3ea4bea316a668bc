// The selectable element: moving and sizing with undo, arrow keys,
// permissions, navigation, walks, connector points and drag extraction.
#include "ui/diagram/XkSelectableGuiElement.h"

#include "foundation/XkCommands.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyTree.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkTransaction.h"
#include "ui/canvas/XkCanvas.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkDragObject.h"
#include "ui/diagram/XkGraphicsRectItem.h"
#include "ui/diagram/XkHighlight.h"
#include "ui/diagram/XkRootGui.h"
#include "ui/document/XkDocument.h"
#include "ui/shell/XkApplication.h"
#include "ui/shell/XkMainWindow.h"

#include <QDataStream>
#include <QHash>
#include <QKeyEvent>
#include <QPainterPath>
#include <QTextStream>
#include <algorithm>
#include <cmath>

thread_local bool XkSelectableGuiElement::c_SettingFromOriginal = false;

XkSelectableGuiElement::XkSelectableGuiElement(XkDiagram& diagram)
    : XkGuiElement(diagram)
{ }

XkSelectableGuiElement::XkSelectableGuiElement(XkSelectableGuiElement& parent)
    : XkGuiElement(static_cast<XkGuiElement&>(parent))
{ }

// The page forgets the element, so that no selection or drop set names a
// destroyed object.
XkSelectableGuiElement::~XkSelectableGuiElement()
{
    RemoveChildren();
    if (XkDiagram* diagram = Diagram()) {
        diagram->Forget(*this);
        diagram->DropSet().Remove(*this);
    }
}

// --- selectable ------------------------------------------------------------

XkSelectable* XkSelectableGuiElement::SelectionParent() const
{
    for (XkGuiElement* parent = Parent(); parent; parent = parent->Parent()) {
        if (parent->Selectable())
            return dynamic_cast<XkSelectableGuiElement*>(parent);
    }
    return nullptr;
}

void XkSelectableGuiElement::DefaultAction()
{
    if (XkDiagram* diagram = Diagram(); diagram && diagram->MainWindow())
        diagram->MainWindow()->ShowSelectionProperties();
}

// --- moving and sizing -----------------------------------------------------

void XkSelectableGuiElement::MoveBy(double dx, double dy, bool flag)
{
    if (dx == 0 && dy == 0)
        return;
    XkGuiElement::MoveBy(dx, dy, flag);
    XkUndoManager* manager = PageUndoManager();
    const bool normal = manager && manager->Mode() == XkUndoManager::Normal;
    if (c_CopyOperation || (!normal && !c_SetPropertyOperation))
        return;
    // A copy: an owner may detach a point while it is told.
    const std::vector<XkConnectorPoint*> points = m_Connectors;
    for (XkConnectorPoint* point : points) {
        XkSelectableGuiElement* owner = point->owner;
        if (owner && owner->GenerateControlPointUndo(*point)) {
            if (normal)
                owner->ConnectorUpdated(*point);
            continue;
        }
        point->point += QPointF(dx, dy);
        if (owner && owner != this)
            owner->ConnectorUpdated(*point);
    }
}

namespace {

// Runs a set-property command for the values that differ, in the open
// transaction.
void SetGeometryWithUndo(XkSelectableGuiElement& element, QLatin1StringView firstName, double first, double firstNow,
    QLatin1StringView secondName, double second, double secondNow)
{
    if (first == firstNow && second == secondNow)
        return;
    XkDiagram* diagram = element.Diagram();
    XkTransaction* transaction = diagram ? diagram->UndoManager().CurrentTransaction() : nullptr;
    if (!transaction)
        throw XkSystemException(__LINE__, __FILE__, QStringLiteral("SetGeometryWithUndo: No transaction open"));
    XkPropertyTree tree;
    if (first != firstNow)
        tree.Add(firstName, ObjectToString(first));
    if (second != secondNow)
        tree.Add(secondName, ObjectToString(second));
    transaction->Execute(XkSetPropertyCommand(false, element, tree.toString(1)));
}

} // namespace

void XkSelectableGuiElement::MoveWithUndo(double x, double y)
{
    SetGeometryWithUndo(*this, c_XTag, x, X(), c_YTag, y, Y());
}

void XkSelectableGuiElement::SetSizeWithUndo(double width, double height)
{
    SetGeometryWithUndo(*this, c_WidthTag, width, Width(), c_HeightTag, height, Height());
}

QRectF XkSelectableGuiElement::CompleteRect() const
{
    if (const QGraphicsItem* item = VisualizationPtr())
        return item->mapToScene(item->boundingRect()).boundingRect();
    const QPointF pos = Pos();
    return QRectF(pos.x() - 1, pos.y() - 1, Width() + 2, Height() + 2);
}

// --- arrow keys --------------------------------------------------------------

void XkSelectableGuiElement::KeyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right && key != Qt::Key_Down) {
        XkGuiElement::KeyPressEvent(event);
        return;
    }
    event->ignore();
    XkDiagram* diagram = Diagram();
    if (!diagram || diagram->Set().IsEmpty() || diagram->Set().Type() != ElementSelection)
        return;
    event->accept();
    int step = 1;
    if (XkMainWindow* window = diagram->MainWindow()) {
        const XkGrid& grid = window->Grid();
        if (grid.On() != XkApplication::ToggleGrid(event->modifiers()))
            step = grid.Size();
    }
    if (key == Qt::Key_Left || key == Qt::Key_Up)
        step = -step;
    XkSelectableSet pruned = diagram->Set();
    XkSelectableSet moving;
    if (!PrepareDragSource(pruned, moving, false))
        return;
    diagram->DropSet() = moving;
    {
        XkUndoManager& manager = diagram->UndoManager();
        XkTransactionCloser closer(manager);
        auto* transaction = new XkModifyTransaction(
            manager, XkPtr<XkSharedSelection>(new XkHSelectableSet(moving)), XkActionProvider::ActionName(0x1FFFC688));
        const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
        for (XkSelectable* member : moving.Members()) {
            auto* element = dynamic_cast<XkSelectableGuiElement*>(member);
            if (!element)
                continue;
            QString reason;
            const XkGuiType type = element->GuiType();
            const bool allowed = (type == GuiSymbol || type == GuiLabel) ? diagram->AllowSymbolMove(reason, false)
                                                                         : diagram->AllowControlMove(reason);
            if (!allowed || !element->Movable(reason))
                continue;
            XkPropertyTree tree;
            if (horizontal)
                tree.Add(c_XTag, ObjectToString(element->X() + step));
            else
                tree.Add(c_YTag, ObjectToString(element->Y() + step));
            if (!transaction->Execute(XkSetPropertyCommand(false, *element, tree.toString(1))))
                break;
        }
    }
    diagram->RefreshHighlights();
    diagram->DropSet().Clear();
}

// --- outline ---------------------------------------------------------------

void XkSelectableGuiElement::UpdateOutliner(XkOutliner& outliner)
{
    const QRectF o = outliner.BoundingRect(this);
    const QRectF e = DefiningRect();
    if ((qFuzzyCompare(o.x(), e.x()) && qFuzzyCompare(o.y(), e.y()) && qFuzzyCompare(o.width(), e.width())
            && qFuzzyCompare(o.height(), e.height()))
        || o.width() <= 0 || o.height() <= 0)
        return;
    const double sx = e.width() == 0 ? 1 : o.width() / e.width();
    const double sy = e.height() == 0 ? 1 : o.height() / e.height();
    for (XkConnectorPoint* point : m_Connectors) {
        const QPointF mapped(o.x() + (point->point.x() - e.x()) * sx, o.y() + (point->point.y() - e.y()) * sy);
        outliner.AddConnectorPoint(point, new XkConnectorPoint(point->owner, this, mapped));
    }
}

// --- highlight -------------------------------------------------------------

XkHighlight* XkSelectableGuiElement::Highlight()
{
    return new XkDefaultHighlight(*this);
}

QRectF XkSelectableGuiElement::OutlinedRect(XkOutliner* outliner, const QRectF& fallback) const
{
    if (outliner) {
        const QRectF outlined = outliner->BoundingRect(const_cast<XkSelectableGuiElement*>(this));
        if (outlined.width() > 0 && outlined.height() > 0)
            return outlined;
    }
    return fallback;
}

QPointF XkSelectableGuiElement::CenterPoint(XkOutliner* outliner) const
{
    return OutlinedRect(outliner, DefiningRect()).center();
}

QPainterPath XkSelectableGuiElement::MiniHighlightShape() const
{
    QPainterPath path;
    path.addRect(DefiningRect());
    return path;
}

QPainterPath XkSelectableGuiElement::MiniHighlightInnerShape() const
{
    return MiniHighlightShape();
}

// --- permissions -------------------------------------------------------------

bool XkSelectableGuiElement::AskPage(bool controlCheck, bool (XkDiagram::*control)(QString&) const,
    bool (XkDiagram::*symbol)(QString&, bool) const, QString& reason) const
{
    XkDiagram* diagram = Diagram();
    if (!diagram)
        return false;
    return controlCheck ? (diagram->*control)(reason) : (diagram->*symbol)(reason, IsScenarioLabel());
}

bool XkSelectableGuiElement::Movable(QString& reason) const
{
    const XkGuiType type = GuiType();
    return AskPage(
        type == GuiControl || type == GuiDrawing, &XkDiagram::AllowControlMove, &XkDiagram::AllowSymbolMove, reason);
}

bool XkSelectableGuiElement::Resizable(QString& reason) const
{
    const XkGuiType type = GuiType();
    return AskPage(type == GuiControl || type == GuiDrawing, &XkDiagram::AllowControlResize,
        &XkDiagram::AllowSymbolResize, reason);
}

bool XkSelectableGuiElement::Deletable(QString& reason) const
{
    return AskPage(GuiType() == GuiControl, &XkDiagram::AllowControlDelete, &XkDiagram::AllowSymbolDelete, reason);
}

bool XkSelectableGuiElement::Alignable() const
{
    QString reason;
    return AskPage(GuiType() == GuiControl, &XkDiagram::AllowControlMove, &XkDiagram::AllowSymbolMove, reason);
}

bool XkSelectableGuiElement::PropertyReadOnly(const QString&) const
{
    QString reason;
    return !AskPage(GuiType() == GuiControl, &XkDiagram::AllowControlEdit, &XkDiagram::AllowSymbolEdit, reason);
}

// --- navigation ----------------------------------------------------------------

void XkSelectableGuiElement::GetSelectAllSet(XkSelectableSet& set) const
{
    for (XkGuiElement* child : Children()) {
        if (child->Selectable())
            if (auto* selectable = dynamic_cast<XkSelectableGuiElement*>(child))
                set.Add(*selectable);
    }
}

void XkSelectableGuiElement::SelectAll()
{
    XkSelectableSet set;
    GetSelectAllSet(set);
    if (XkDiagram* diagram = Diagram())
        diagram->Select(set, false);
}

bool XkSelectableGuiElement::ContainsSelected()
{
    if (Selected())
        return true;
    for (XkGuiElement* child : Children()) {
        auto* selectable = dynamic_cast<XkSelectableGuiElement*>(child);
        if (selectable && selectable->ContainsSelected())
            return true;
    }
    return false;
}

XkSelectableGuiElement* XkSelectableGuiElement::NextSelectable(Type type, bool backwards)
{
    const bool candidate = Selectable() && XkGuiElement::Visible() && SelectionType() == type;
    XkSelectableGuiElement* found = nullptr;
    const QVector<XkGuiElement*>& children = Children();
    if (backwards) {
        if (Selected())
            return nullptr;
        for (XkGuiElement* child : children) {
            auto* selectable = dynamic_cast<XkSelectableGuiElement*>(child);
            if (!selectable)
                continue;
            if (XkSelectableGuiElement* next = selectable->NextSelectable(type, true))
                found = next;
            if (selectable->ContainsSelected())
                break;
        }
        return found ? found : (candidate ? this : nullptr);
    }
    if (!Selected() && !ContainsSelected() && candidate)
        return this;
    for (int i = int(children.size()) - 1; i >= 0; --i) {
        auto* selectable = dynamic_cast<XkSelectableGuiElement*>(children.at(i));
        if (!selectable)
            continue;
        if (XkSelectableGuiElement* next = selectable->NextSelectable(type, false))
            found = next;
        if (selectable->ContainsSelected())
            break;
    }
    return found;
}

XkSelectableGuiElement* XkSelectableGuiElement::NextAt(const QPointF& point)
{
    XkDiagram* diagram = Diagram();
    if (!diagram)
        return nullptr;
    XkRootGui& root = diagram->Root();
    XkCanvas* canvas = diagram->Canvas();
    if (!canvas)
        return &root;
    // Halves round upwards, also below zero.
    const QPointF rounded(std::floor(point.x() + 0.5), std::floor(point.y() + 0.5));
    const QGraphicsItem* own = VisualizationPtr();
    bool passed = false;
    for (QGraphicsItem* item : canvas->items(rounded, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        auto* visualization = dynamic_cast<XkGuiElementVisualization*>(item);
        if (!visualization)
            continue;
        if (!passed) {
            passed = item == own;
            continue;
        }
        XkGuiElement* element = visualization->element;
        if (element->Hit(rounded) && !dynamic_cast<XkInvisibleGuiElement*>(element)) {
            if (XkSelectableGuiElement* proxy = element->SelectionProxy())
                return proxy;
        }
    }
    return &root;
}

XkSelectableGuiElement* XkSelectableGuiElement::CopyTarget()
{
    return (Parent() && Parent()->IsRoot()) ? this : nullptr;
}

// --- connections ---------------------------------------------------------------

int XkSelectableGuiElement::ConnectionCount() const
{
    throw XkSystemException(
        __LINE__, __FILE__, QStringLiteral("XkSelectableGuiElement::ConnectionCount(): Not connectable!"));
}

XkSelectableGuiElement* XkSelectableGuiElement::ConnectedTo(int) const
{
    throw XkSystemException(
        __LINE__, __FILE__, QStringLiteral("XkSelectableGuiElement::ConnectedTo(): Not connectable!"));
}

void XkSelectableGuiElement::AttatchConnector(XkConnectorPoint& point)
{
    if (std::find(m_Connectors.begin(), m_Connectors.end(), &point) == m_Connectors.end())
        m_Connectors.push_back(&point);
}

void XkSelectableGuiElement::DetatchConnector(XkConnectorPoint& point)
{
    auto found = std::find(m_Connectors.begin(), m_Connectors.end(), &point);
    if (found != m_Connectors.end())
        m_Connectors.erase(found);
}

void XkSelectableGuiElement::ExpandDragSet(XkSelectableSet& set)
{
    if (Connectable() && AutoAddable()) {
        const int count = ConnectionCount();
        const bool onlySelf = count == 1 && ConnectedTo(0) == this;
        if (count > 0 && !onlySelf) {
            bool allThere = true;
            for (int i = 0; i < count && allThere; ++i) {
                XkSelectableGuiElement* other = ConnectedTo(i);
                allThere = other == this || set.Contains(other);
            }
            if (allThere && !set.Contains(this)) {
                XkSelectable* current = set.Current();
                set.Add(*this);
                set.SetCurrent(current);
            }
        }
    }
    for (XkGuiElement* child : Children()) {
        if (child->Selectable())
            if (auto* selectable = dynamic_cast<XkSelectableGuiElement*>(child))
                selectable->ExpandDragSet(set);
    }
}

// --- deletion and copying ------------------------------------------------------

void XkSelectableGuiElement::PreDelete(bool detach)
{
    XkSelectable::PreDelete(detach);
    RemoveChildren();
    if (detach && Parent())
        Parent()->RemoveChild(this);
}

void XkSelectableGuiElement::PostUndelete(bool)
{
    if (XkDiagram* diagram = Diagram())
        diagram->Document().RemoveFromDeletedList(*this);
    Show();
}

bool XkSelectableGuiElement::PostCopy(XkDeserializeContext& context)
{
    return TraverseResolvePointers(context) && XkSelectable::PostCopy(context);
}

void XkSelectableGuiElement::OnPostCopyFinished()
{
    OnPointersResolved();
    if (Parent() && Parent()->VisualizationPtr() && !VisualizationPtr())
        TraverseCreateVisualization();
}

// --- walks -----------------------------------------------------------------------

template <class Operation> void XkSelectableGuiElement::Walk(Operation operation)
{
    operation(*this);
    const QVector<XkGuiElement*> children = Children();
    for (int i = int(children.size()) - 1; i >= 0; --i) {
        if (auto* selectable = dynamic_cast<XkSelectableGuiElement*>(children.at(i)))
            selectable->Walk(operation);
    }
}

void XkSelectableGuiElement::TraverseOnLoadFinished()
{
    Walk([](XkSelectableGuiElement& element) { element.OnLoadFinished(); });
}

void XkSelectableGuiElement::TraversePrepareSaveToVersion(unsigned int version)
{
    Walk([version](XkSelectableGuiElement& element) { element.PrepareSaveToVersion(version); });
}

void XkSelectableGuiElement::TraverseOnGalleryChanged(int index)
{
    Walk([index](XkSelectableGuiElement& element) { element.OnGalleryChanged(index); });
}

void XkSelectableGuiElement::TraverseCleanFonts()
{
    Walk([](XkSelectableGuiElement& element) { element.CleanFonts(); });
}

void XkSelectableGuiElement::TraverseCleanTexts()
{
    Walk([](XkSelectableGuiElement& element) { element.CleanTexts(); });
}

void XkSelectableGuiElement::TraverseOnPointersResolved()
{
    Walk([](XkSelectableGuiElement& element) { element.OnPointersResolved(); });
}

void XkSelectableGuiElement::TraverseOnDiagramOpened()
{
    Walk([](XkSelectableGuiElement& element) { element.OnDiagramOpened(); });
}

void XkSelectableGuiElement::TraverseOnDiagramClosed()
{
    Walk([](XkSelectableGuiElement& element) { element.OnDiagramClosed(); });
}

bool XkSelectableGuiElement::TraverseResolvePointers(XkDeserializeContext& context)
{
    const bool resolved = ResolvePointers(context);
    const QVector<XkGuiElement*> children = Children();
    for (int i = int(children.size()) - 1; i >= 0; --i) {
        auto* child = dynamic_cast<XkSelectableGuiElement*>(children.at(i));
        if (!child || child->TraverseResolvePointers(context))
            continue;
        XkUndoManager* manager = PageUndoManager();
        if (c_LoadingExternal && manager && manager->CurrentTransaction()) {
            manager->CurrentTransaction()->Execute(XkDeleteCommand(child, true));
        } else {
            RemoveChildDirectly(child);
            delete child;
        }
    }
    return resolved;
}

void XkSelectableGuiElement::OnDiagramRootChanged()
{
    for (XkGuiElement* child : Children()) {
        if (child->Selectable())
            if (auto* selectable = dynamic_cast<XkSelectableGuiElement*>(child))
                selectable->OnDiagramRootChanged();
    }
}

// --- gallery references ----------------------------------------------------------

namespace {

template <class Operation> void ForSelectableChildren(const QVector<XkGuiElement*>& children, Operation operation)
{
    for (XkGuiElement* child : children) {
        if (child->Selectable())
            if (auto* selectable = dynamic_cast<XkSelectableGuiElement*>(child))
                operation(*selectable);
    }
}

} // namespace

void XkSelectableGuiElement::GetUsedGalleryRefs(QSet<unsigned int>& refs)
{
    ForSelectableChildren(Children(), [&refs](XkSelectableGuiElement& child) { child.GetUsedGalleryRefs(refs); });
}

void XkSelectableGuiElement::OnGalleryEntryInserted(int index)
{
    ForSelectableChildren(Children(), [index](XkSelectableGuiElement& child) { child.OnGalleryEntryInserted(index); });
}

void XkSelectableGuiElement::OnGalleryEntryRemoved(int index)
{
    ForSelectableChildren(Children(), [index](XkSelectableGuiElement& child) { child.OnGalleryEntryRemoved(index); });
}

void XkSelectableGuiElement::SetAutoGalleryEntriesToDefault()
{
    ForSelectableChildren(Children(), [](XkSelectableGuiElement& child) { child.SetAutoGalleryEntriesToDefault(); });
}

// --- statistics --------------------------------------------------------------------

void XkSelectableGuiElement::CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const
{
    XkGuiElement::CalculateMemoryUsage(stats);
    stats.accounted += int(sizeof(m_Connectors));
    stats.connectorPoints += int(sizeof(m_Connectors) + sizeof(void*) * 5 * m_Connectors.size());
}

// --- conversions -------------------------------------------------------------------

std::vector<XkNamedObject*> XkSelectableGuiElement::ToVector(const QSet<XkNamedObject*>& set)
{
    return std::vector<XkNamedObject*>(set.begin(), set.end());
}

QSet<XkNamedObject*> XkSelectableGuiElement::ToSet(const std::vector<XkNamedObject*>& objects)
{
    return QSet<XkNamedObject*>(objects.begin(), objects.end());
}
