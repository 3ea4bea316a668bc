// A page to test elements on: a document with its undo manager and main
// window, a page whose named object is a submodel, and plain elements of
// any kind with their own rectangle items.
#pragma once

#include "foundation/XkSerializable.h"
#include "foundation/XkTransaction.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "ui/canvas/XkCanvas.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkGraphicsRectItem.h"
#include "ui/diagram/XkRootGui.h"
#include "ui/diagram/XkSelectableGuiElement.h"
#include "ui/document/XkDocument.h"
#include "ui/shell/XkMainWindow.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <memory>
#include <new>

// A selectable element of a chosen kind with a rectangle item; round ones
// are hit only inside their ellipse.
class TestElement : public XkSelectableGuiElement
{
public:
    static constexpr QLatin1StringView c_Tag { "TestElement" };

    explicit TestElement(XkDiagram& diagram, XkGuiType type = GuiControl)
        : XkSelectableGuiElement(diagram)
        , type(type)
    {
        static const bool registered = [] {
            RGuiCreator::RegisterTag(c_Tag, [](XkDiagram& page, void* storage) -> XkSelectableGuiElement* {
                return storage ? new (storage) TestElement(page) : new TestElement(page);
            });
            return true;
        }();
        Q_UNUSED(registered);
    }
    ~TestElement() override
    {
        RemoveChildren();
        delete m_Item;
    }

    QString Tag() const override { return c_Tag; }
    XkGuiType GuiType() const override { return type; }
    bool HasShadow() const override { return shadow; }
    XkLogical ShadowSetting() const override { return shadowSetting; }
    double FillAlpha() const override { return fillAlpha; }
    QSizeF MinSize() const override { return minSize; }
    bool Hit(const QPointF& point) const override
    {
        if (!round)
            return XkSelectableGuiElement::Hit(point);
        QPainterPath path;
        path.addEllipse(DefiningRect());
        return path.contains(point);
    }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override { draw(*painter); }
    QGraphicsItem* VisualizationPtr() override { return m_Item; }
    void CreateVisualization() override
    {
        XkSelectableGuiElement::CreateVisualization();
        if (!m_Item)
            m_Item = new XkGraphicsRectItem(*this);
    }
    void ClearVisualization() override
    {
        XkSelectableGuiElement::ClearVisualization();
        delete m_Item;
        m_Item = nullptr;
    }
    void SetSize(double width, double height) override
    {
        XkSelectableGuiElement::SetSize(width, height);
        if (m_Item)
            m_Item->setRect(0, 0, Width(), Height());
    }
    bool IsChart() const override { return chart; }
    bool AllowsAreaSelect() const override { return areaSelect; }
    bool ResolvePointers(XkDeserializeContext&) override { return resolvable; }
    bool Connectable() const override { return !connections.isEmpty(); }
    int ConnectionCount() const override
    {
        return connections.isEmpty() ? XkSelectableGuiElement::ConnectionCount() : int(connections.size());
    }
    XkSelectableGuiElement* ConnectedTo(int index) const override
    {
        return connections.isEmpty() ? XkSelectableGuiElement::ConnectedTo(index) : connections.at(index);
    }
    void ConnectorUpdated(XkConnectorPoint&) override { ++connectorUpdates; }

    XkGuiType type;
    bool shadow = false;
    XkLogical shadowSetting = XkLogical::Indefinite;
    double fillAlpha = 1.0;
    bool round = false;
    bool chart = false;
    bool areaSelect = false;
    bool resolvable = true;
    QSizeF minSize { 1, 1 };
    QVector<XkSelectableGuiElement*> connections;
    int connectorUpdates = 0;

private:
    XkGraphicsRectItem* m_Item = nullptr;
};

// A symbol that shows a named object.
class TestSymbol : public TestElement, public XkNamedGuiObject
{
public:
    TestSymbol(XkDiagram& diagram, XkNamedObject* object)
        : TestElement(diagram, GuiSymbol)
        , m_Object(object)
    { }
    XkSelectableGuiElement* CastToElement() override { return this; }
    XkNamedObject* NamedObject() const override { return m_Object; }

private:
    XkNamedObject* m_Object;
};

// A highlight-like child that is not persistent.
class TestVolatile : public XkGuiRectElement
{
public:
    explicit TestVolatile(XkGuiElement& parent)
        : XkGuiRectElement(parent)
    { }
    XkGuiType GuiType() const override { return GuiHighlight; }
};

// A page that records its context menus and can refuse each change.
class TestDiagram : public XkDiagram
{
public:
    using XkDiagram::XkDiagram;

    void DisplayContextMenu(const QPoint& point) override { contextMenus.append(point); }
    bool AllowSymbolMove(QString& reason, bool label) const override
    {
        return Ask(symbolMove, "symbol move", reason) && XkDiagram::AllowSymbolMove(reason, label);
    }
    bool AllowSymbolResize(QString& reason, bool label) const override
    {
        return Ask(symbolResize, "symbol resize", reason) && XkDiagram::AllowSymbolResize(reason, label);
    }
    bool AllowSymbolDelete(QString& reason, bool label) const override
    {
        return Ask(symbolDelete, "symbol delete", reason) && XkDiagram::AllowSymbolDelete(reason, label);
    }
    bool AllowControlMove(QString& reason) const override
    {
        return Ask(controlMove, "control move", reason) && XkDiagram::AllowControlMove(reason);
    }
    bool AllowControlResize(QString& reason) const override
    {
        return Ask(controlResize, "control resize", reason) && XkDiagram::AllowControlResize(reason);
    }
    bool AllowControlDelete(QString& reason) const override
    {
        return Ask(controlDelete, "control delete", reason) && XkDiagram::AllowControlDelete(reason);
    }

    QList<QPoint> contextMenus;
    bool symbolMove = true;
    bool symbolResize = true;
    bool symbolDelete = true;
    bool controlMove = true;
    bool controlResize = true;
    bool controlDelete = true;

private:
    static bool Ask(bool allowed, const char* what, QString& reason)
    {
        if (!allowed)
            reason = QString::fromLatin1(what);
        return allowed;
    }
};

// A page with a document, an undo manager, a main window and a scene.
class DiagramFixture
{
public:
    DiagramFixture()
        : window(&document)
        , diagram(document, names.Make(XkNamedObject::SubmodelObject, names.root, QStringLiteral("page")))
    {
        XkActionProvider::RefreshActionNames();
        document.SetMainWindow(&window);
        diagram.Open();
    }

    XkRootGui& Root() { return diagram.Root(); }
    XkUndoManager& Manager() { return document.UndoManager(); }

    // An element of the root, placed without undo.
    template <class Element = TestElement, class... Args> Element* Add(const QRectF& rect, Args&&... args)
    {
        auto* element = new Element(diagram, std::forward<Args>(args)...);
        element->SetSize(rect.width(), rect.height());
        element->MoveBy(rect.x(), rect.y(), true);
        XkScopedSetting<bool> direct(XkSerializable::c_NondiscardingDelete, false);
        element->SetParent(&Root());
        Root().UpdateChildZ();
        return element;
    }

    // Runs the edit in one transaction, as the user interface does.
    template <class Edit> void InTransaction(Edit edit, const QString& name = QStringLiteral("Edit"))
    {
        XkTransactionCloser closer(Manager());
        new XkStandardTransaction(Manager(), name);
        edit();
    }

    void Select(std::initializer_list<XkSelectable*> members)
    {
        XkSelectableSet set;
        for (XkSelectable* member : members)
            set.Add(*member);
        diagram.Select(set, false);
    }

    XkTestNamedModel names;
    XkDocument document;
    XkMainWindow window;
    TestDiagram diagram;
};

// A scene mouse event as the scene would deliver it.
inline std::unique_ptr<QGraphicsSceneMouseEvent> SceneMouseEvent(QEvent::Type type, const QPointF& scenePos,
    Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    auto event = std::make_unique<QGraphicsSceneMouseEvent>(type);
    event->setScenePos(scenePos);
    event->setPos(scenePos);
    event->setButton(button);
    event->setButtons(buttons);
    event->setModifiers(modifiers);
    event->setAccepted(true);
    return event;
}
