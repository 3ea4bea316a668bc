// The element a user can select, move, resize, copy and delete: symbols,
// labels, links, clusters, charts, spreadsheets, texts, drawings and the
// page's root derive from it. It joins a selectable, an element of the tree
// and a drop target, and adds moving and resizing with undo, the arrow
// keys, the permission questions, keyboard navigation, the walks over the
// tree and the connector points of attached links.
#pragma once

#include "ui/diagram/XkGuiElement.h"
#include "ui/diagram/XkSelectable.h"

#include <QSet>
#include <vector>

class QMimeData;
class XkDragAndDropEvent;
class XkNamedObject;
class XkOutliner;

class XkSelectableGuiElement : public XkSelectable, public XkGuiElement, public XkDropTarget
{
public:
    // Set while a page property set on a source page is copied to its
    // clones.
    static thread_local bool c_SettingFromOriginal;

    // Creates the elements of a page by tag, for undo and paste. Each
    // element class registers a factory for its tag.
    class RGuiCreator : public XkRCreator
    {
    public:
        using Factory = XkSelectableGuiElement* (*)(XkDiagram& diagram, void* storage);

        explicit RGuiCreator(XkDiagram& diagram)
            : m_Diagram(diagram)
        { }
        XkSerializable* Create(const QString& tag, XkDeserializeContext& context, void* storage) override;
        static void RegisterTag(const QString& tag, Factory factory);

    private:
        XkDiagram& m_Diagram;
    };

    explicit XkSelectableGuiElement(XkDiagram& diagram);
    explicit XkSelectableGuiElement(XkSelectableGuiElement& parent);
    ~XkSelectableGuiElement() override;

    // --- property XML of the geometry ---
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;
    bool SupportsProperty(const QString& name) const override;
    bool MustSerializeAddress() const override { return true; }
    int GetGalleryContext() const override { return 1; }
    void EndElement(XkDeserializeContext& context) override;
    XkRCreator* Creator() override;

    // --- selectable ---
    Type SelectionType() const override { return ElementSelection; }
    XkSelectable* SelectionParent() const override;
    bool Selected() const override { return XkGuiElement::Selected(); }
    double Z() const override { return XkGuiElement::Z(); }
    void DisplayContextMenu(const QPointF& point) override { XkGuiElement::DisplayContextMenu(point); }
    void DefaultAction() override;
    XkDiagram* Diagram() const override { return XkGuiElement::Diagram(); }
    virtual XkSelectableGuiElement* NextSelectable(Type type, bool backwards);

    // --- outline ---
    void UpdateOutliner(XkOutliner& outliner) override;
    QGraphicsItem* GenerateOutline(XkDiagram&, QGraphicsItem*) override { return nullptr; }

    // --- tree ---
    bool Selectable() const override { return true; }
    XkSelectableGuiElement* SelectionProxy() override { return this; }
    XkSelectableGuiElement* DropTarget(const QPointF&) override { return this; }
    bool HasShadow() const override { return false; }
    bool Serializable() const override { return true; }
    XkGuiType GuiType() const override { return GuiControl; }
    void MoveBy(double dx, double dy, bool flag) override;
    void KeyPressEvent(QKeyEvent* event) override;
    void CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const override;

    // --- geometry and change ---
    void MoveWithUndo(double x, double y);
    void SetSizeWithUndo(double width, double height);
    virtual QRectF CompleteRect() const;
    virtual QRectF AlignRect() const { return QRectF(X(), Y(), Width(), Height()); }
    virtual QRectF ResizeRect() const { return DefiningRect(); }
    virtual double AutoWidth() const { return Width(); }
    virtual double AutoHeight() const { return Height(); }

    // --- permissions ---
    virtual bool Movable(QString& reason) const;
    virtual bool Resizable(QString& reason) const;
    virtual bool Deletable(QString& reason) const;
    virtual bool Alignable() const;
    bool PropertyReadOnly(const QString& name) const override;
    virtual bool IsScenarioLabel() const { return false; }

    // --- navigation ---
    void GetSelectAllSet(XkSelectableSet& set) const;
    void SelectAll();
    bool ContainsSelected();
    // The selectable beneath a point below this element, invisible
    // elements skipped; else the page's root.
    XkSelectableGuiElement* NextAt(const QPointF& point);
    virtual XkSelectableGuiElement* CopyTarget();

    // --- connections ---
    virtual bool Connectable() const { return false; }
    virtual bool AutoAddable() const { return Connectable(); }
    virtual int ConnectionCount() const;
    virtual XkSelectableGuiElement* ConnectedTo(int index) const;
    virtual bool CanMoveWhileConnected() const { return false; }
    virtual bool GenerateControlPointUndo(XkConnectorPoint&) { return false; }
    virtual void AttatchConnector(XkConnectorPoint& point);
    virtual void DetatchConnector(XkConnectorPoint& point);
    virtual void DisconnectConnector(XkConnectorPoint&) { }
    virtual void ConnectorUpdated(XkConnectorPoint&) { }
    const std::vector<XkConnectorPoint*>& Connectors() const { return m_Connectors; }
    // Adds connections whose ends are all in the set, through the subtree.
    void ExpandDragSet(XkSelectableSet& set);
    virtual int DeleteOrder() const { return 0; }

    // --- deletion and copying ---
    void PreDelete(bool detach) override;
    void PostUndelete(bool topLevel) override;
    bool PostCopy(XkDeserializeContext& context) override;
    void OnPostCopyFinished() override;

    // --- walks ---
    bool TraverseResolvePointers(XkDeserializeContext& context);
    void TraverseOnLoadFinished();
    void TraversePrepareSaveToVersion(unsigned int version);
    void TraverseOnGalleryChanged(int index);
    void TraverseCleanFonts();
    void TraverseCleanTexts();
    void TraverseOnPointersResolved();
    void TraverseOnDiagramOpened();
    void TraverseOnDiagramClosed();
    virtual void OnDiagramRootChanged();
    virtual bool ResolvePointers(XkDeserializeContext&) { return true; }
    virtual void OnPointersResolved() { }
    virtual void OnLoadFinished() { OnGalleryLoaded(); }
    virtual void PrepareSaveToVersion(unsigned int) { }
    virtual void OnGalleryChanged(int) { }
    virtual void CleanFonts() { }
    virtual void CleanTexts() { }
    virtual void OnDiagramOpened() { }
    virtual void OnDiagramClosed() { }

    // --- gallery references ---
    virtual void GetUsedGalleryRefs(QSet<unsigned int>& refs);
    virtual void OnGalleryEntryInserted(int index);
    virtual void OnGalleryEntryRemoved(int index);
    virtual void OnGalleryLoaded() { }
    virtual void SetAutoGalleryEntriesToDefault();

    // --- drags ---
    // The dragged set, the start point and (when asked) the ask flag of a
    // selection drag started in this process; false for anything else.
    static bool GetDropSet(XkDragAndDropEvent* event, XkSelectableSet*& set, QPointF& start, bool* ask);
    // The named objects behind a set, in set order.
    static std::vector<XkNamedObject*> ExtractNamedObjects(const XkSelectableSet* set);

    static std::vector<XkNamedObject*> ToVector(const QSet<XkNamedObject*>& set);
    static QSet<XkNamedObject*> ToSet(const std::vector<XkNamedObject*>& objects);

private:
    template <class Operation> void Walk(Operation operation);
    bool AskPage(bool controlCheck, bool (XkDiagram::*control)(QString&) const,
        bool (XkDiagram::*symbol)(QString&, bool) const, QString& reason) const;

    std::vector<XkConnectorPoint*> m_Connectors;
};

// The mix-in of the elements that show a named object (symbols, labels).
class XkNamedGuiObject
{
public:
    virtual ~XkNamedGuiObject() = default;
    virtual XkSelectableGuiElement* CastToElement() = 0;
    virtual XkNamedObject* NamedObject() const = 0;
};
