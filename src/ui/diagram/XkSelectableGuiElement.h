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
#include <memory>
#include <vector>

class QMimeData;
class QPainterPath;
class XkDragAndDropEvent;
class XkHighlight;
class XkGuiLink;
class XkNamedObject;
class XkOutliner;
class XkOutputStorage;

class XkSelectableGuiElement : public XkSelectable, public XkGuiElement, public XkDropTarget
{
public:
    // Set while a page property set on a source page is copied to its
    // clones.
    static thread_local bool c_SettingFromOriginal;

    static constexpr QLatin1StringView c_ZTag { "Z" };
    static constexpr QLatin1StringView c_ShadowZTag { "ShadowZ" };
    // A property of older data, read and ignored.
    static constexpr QLatin1StringView c_ChildCountTag { "ChildCount" };
    static constexpr QLatin1StringView c_ParentTag { "Parent" };
    // The attribute of symbols, labels and documentation elements that
    // names their object.
    static constexpr QLatin1StringView c_NamedObjectTag { "NamedObject" };

    // The element tags that the creator knows besides those each class
    // registers, and those whose named object is checked when read.
    static constexpr QLatin1StringView c_SpreadsheetTag { "XkSpreadsheet" };
    static constexpr QLatin1StringView c_GuiSymbolTag { "XkGuiSymbol" };
    static constexpr QLatin1StringView c_DrawingElementTag { "XkDrawingElement" };
    static constexpr QLatin1StringView c_ChartTag { "XkChart" };
    static constexpr QLatin1StringView c_DocumentationElementTag { "XkDocumentationElement" };
    static constexpr QLatin1StringView c_EmbeddedDocumentationElementTag { "XkEmbeddedDocumentationElement" };
    static constexpr QLatin1StringView c_GuiLabelTag { "XkGuiLabel" };

    // Spreadsheets and charts built so far while a view is read, and those
    // to leave out of the loaded document (by count from 1; -1 names every
    // spreadsheet, and -(k + 1) exempts the k-th from either).
    static thread_local int s_IndexLoadingSpreadsheetAccessor;
    static thread_local int s_IndexLoadingChartAccessor;
    static thread_local QSet<int> s_IndexSpreadsheetsToBeDiscarded;
    static thread_local QSet<int> s_IndexChartsToBeDiscarded;

    // Whether a named object has documentation of a kind (-1: of any kind);
    // installed by the documentation texts, none answers no.
    static bool (*c_HasDocumentation)(const XkNamedObject& object, int kind);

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
        XkDiagram& Diagram() const { return m_Diagram; }

    private:
        XkDiagram& m_Diagram;
    };

    // Reads a list of child elements: each child tag builds the child and
    // inserts the one before; the end inserts the last.
    class Deserializer : public XkCollectionDeserializer
    {
    public:
        explicit Deserializer(RGuiCreator& creator);
        // A child built and not inserted goes with the reader.
        ~Deserializer() override;
        XkDeserializer* CreateElement(
            const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override;
        XkSelectableGuiElement* Current() const { return m_Current; }

    protected:
        // Builds the child of a tag, or answers the discarder for a child to
        // drop; the child becomes current.
        XkDeserializer* CreateChild(const QString& tag, XkDeserializeContext& context,
            const QXmlStreamAttributes& attributes, XkSelectableGuiElement*& built);

        XkSelectableGuiElement* m_Current = nullptr;
        // Whether the reader deletes the pending child when the read fails:
        // not when an undo record made for it deletes it.
        bool m_OwnsCurrent = true;
        XkPtr<RGuiCreator> m_Creator;
    };

    // The "GuiVector" element: the children of an element, which always
    // hang under the page's root or a chart.
    class VectorDeserializer : public Deserializer
    {
    public:
        static constexpr QLatin1StringView c_ElementVectorTag { "GuiVector" };

        VectorDeserializer(XkGuiElement& element, RGuiCreator& creator);
        XkDeserializer* CreateElement(
            const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override;
        void Insert() override;
        // Inserts the last child; the element that made the reader then
        // lets it go.
        void EndElement(XkDeserializeContext& context) override;
        XkGuiElement* Target() const { return m_Target; }

    private:
        friend class XkSelectableGuiElement;
        XkGuiElement* m_Target;
        // The element that made the reader and holds it.
        XkSelectableGuiElement* m_Owner = nullptr;
    };

    class SingleDeserializer
    {
    public:
        // A tag constant that nothing writes or reads.
        static constexpr QLatin1StringView c_SingleElementTag { "SingleGui" };
    };

    explicit XkSelectableGuiElement(XkDiagram& diagram);
    explicit XkSelectableGuiElement(XkSelectableGuiElement& parent);
    ~XkSelectableGuiElement() override;

    // --- property XML ---
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;
    void SerializeContents(QTextStream&) const override { }
    void SerializeChildren(QTextStream& stream) const override;
    bool HasSerializableChildren() const override;
    bool HasSerializableContents() const override { return false; }
    bool SupportsProperty(const QString& name) const override;
    bool MustSerializeAddress() const override { return true; }
    void Contents(const QString&) override { }
    XkSerializable* Member(const QString& tag, const QString& memberId) override;
    XkDeserializer* CreateElement(
        const QString& tag, XkDeserializeContext& context, const QXmlStreamAttributes& attributes) override;
    int GetGalleryContext() const override { return 1; }
    void EndElement(XkDeserializeContext& context) override;
    XkRCreator* Creator() override;
    // Whether the element has a custom outline; a drawing without one is
    // left out of data written for versions 48 and 49.
    virtual bool IsCustomShape() const { return false; }
    // Whether a chart is a scatter chart (left out of data for version 36
    // and older).
    virtual bool IsScatter() const { return false; }
    virtual bool IsSpreadsheet() const { return false; }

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

    // --- highlight ---
    // The highlight that marks the element while it is selected; the
    // caller (the selection) owns it.
    virtual XkHighlight* Highlight();
    // Told when the highlight that marks the element goes.
    virtual void HighlightCleared(XkHighlight*) { }
    // The centre of the element, or of its outline while it is outlined.
    virtual QPointF CenterPoint(XkOutliner* outliner) const;
    // The outline around which a mini highlight is drawn, and the inside
    // that the mini highlight leaves out.
    virtual QPainterPath MiniHighlightShape() const;
    virtual QPainterPath MiniHighlightInnerShape() const;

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
    // What a double click on a resize handle sizes the element to, after
    // the element agreed to size the concerned sides.
    virtual bool PrepareForAutoResize(bool, bool) { return true; }
    virtual double AutoResizeWidth() const { return AutoWidth(); }
    virtual double AutoResizeHeight() const { return AutoHeight(); }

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
    // Whether the view part leaves the element out.
    virtual bool ExcludeFromStore(XkOutputStorage&) const { return false; }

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

protected:
    // The element a child list read for this element hangs its children
    // under: this element for the root or a chart, else the page's root.
    XkGuiElement* ChildTarget();
    // The outliner's rectangle of the element when it has an area, else
    // the fallback.
    QRectF OutlinedRect(XkOutliner* outliner, const QRectF& fallback) const;

private:
    friend class VectorDeserializer;
    template <class Operation> void Walk(Operation operation);
    void SetParentFromAddress(const QByteArray& value, XkDeserializeContext& context);
    bool AskPage(bool controlCheck, bool (XkDiagram::*control)(QString&) const,
        bool (XkDiagram::*symbol)(QString&, bool) const, QString& reason) const;

    std::vector<XkConnectorPoint*> m_Connectors;
    // The child list being read, until its end tag.
    std::unique_ptr<VectorDeserializer> m_VectorReader;
};

// The mix-in of the elements that show a named object (symbols, labels).
class XkNamedGuiObject
{
public:
    virtual ~XkNamedGuiObject() = default;
    virtual XkSelectableGuiElement* CastToElement() = 0;
    virtual XkNamedObject* NamedObject() const = 0;
    // Points a newly made element at its object.
    virtual void SetNamedObject(XkNamedObject*) { }
};
