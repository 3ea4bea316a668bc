// The root element of a page: every element of the page hangs under it, and
// it keeps one layer item per element kind, stacked by kind, under which the
// graphics items of its children hang. A press on it is a press on the
// empty page, which starts an area selection. It holds the page's
// diagram-level properties (colours and fill, link marks, tiling, print
// scale, game access), copies the synchronized ones to the page's clones,
// keeps its gallery references valid, and shows the page's documentation.
#pragma once

#include "foundation/XkGalleryRef.h"
#include "ui/diagram/XkSelectableGuiElement.h"

#include <array>

class XkClosedGuiElement;
class XkGraphicsRectItem;

// Visits the accessors behind the charts and spreadsheets of a page; an
// answer of true ends the walk.
class XkAccessorVisitor
{
public:
    virtual bool Visit(XkSelectableGuiElement& holder) = 0;

protected:
    ~XkAccessorVisitor() = default;
};

class XkRootGui : public XkSelectableGuiElement
{
public:
    static constexpr QLatin1StringView c_RootGuiTag { "XkRootGui" };
    static constexpr QLatin1StringView c_Tag = c_RootGuiTag;
    // The page's extent in diagram units while it has no scene.
    static constexpr double c_PageExtent = 100000;

    // The page properties that the root alone holds names for.
    static constexpr QLatin1StringView c_DisplayPolaritiesTag { "DispPol" };
    static constexpr QLatin1StringView c_LowestLinkWeightTag { "LowLinkW" };
    static constexpr QLatin1StringView c_TileWidthTag { "TileW" };
    static constexpr QLatin1StringView c_TileHeightTag { "TileH" };
    static constexpr QLatin1StringView c_ExcludeFromPrintingTag { "ExclPr" };
    static constexpr QLatin1StringView c_PrintScaleTag { "PrScl" };
    static constexpr QLatin1StringView c_AutoTileWidthTag { "ATileW" };
    static constexpr QLatin1StringView c_AutoTileHeightTag { "ATileH" };
    static constexpr QLatin1StringView c_AutoPrintScaleTag { "APrScl" };
    static constexpr QLatin1StringView c_DiagramAccessTag { "DiagAccess" };
    static constexpr QLatin1StringView c_GameHomeTag { "GameHome" };

    // The defaults of the three gallery references.
    static constexpr int c_DefaultFill = 1;
    static constexpr int c_DefaultForeground = 29;
    static constexpr int c_DefaultBackground = 30;

    explicit XkRootGui(XkDiagram& diagram);
    ~XkRootGui() override;

    // --- property XML ---
    QString Tag() const override { return c_RootGuiTag; }
    bool MustSerializeAddress() const override { return false; }
    bool GenerateUndoOnCopy() const override { return false; }
    bool PropertyReadOnly(const QString& name) const override;
    bool SupportsProperty(const QString& name) const override;
    bool GenerateSetPropertyUndo(const QString& name) override;
    void SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context) override;
    using XkDeserializer::SetProperty;
    QString PropertyToString(const QString& name) const override;
    QString AutoPropertyToString(const QString& name) const override;
    void SerializeProperties(QTextStream& stream) const override;
    void EndElement(XkDeserializeContext& context) override;
    // Whether clone pages take the property from their source page.
    static bool SynchronizedProperty(const QString& name);

    // --- the element ---
    void PreDelete(bool detach) override;
    bool IsRoot() const override { return true; }
    bool Selectable() const override { return false; }
    bool Selected() const override { return false; }
    bool Movable(QString&) const override { return false; }
    bool Resizable(QString&) const override { return false; }
    bool AllowsAreaSelect() const override { return true; }
    bool Hit(const QPointF&) const override { return true; }
    QRectF ClippingRect() const override { return QRectF(0, 0, 0, 0); }
    XkSelectableGuiElement* SelectionProxy() override { return nullptr; }
    void RemoveChild(XkGuiElement* child) override;
    void SetParent(XkGuiElement*) override { }
    QGraphicsItem* GetParentItem(XkGuiType type) override;
    void SetSize(double width, double height) override;
    void UpdateChildZ() override;
    void MoveChildZ(QVector<XkGuiElement*>& moved, XkActionId action) override;
    using XkGuiElement::MoveChildZ;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void drawShape(QPainter&) override { }
    void CreateVisualization() override;
    void ClearVisualization() override;
    QGraphicsItem* VisualizationPtr() override;
    void CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const override;

    // --- gallery references ---
    XkGalleryRef Fill() const { return m_Fill; }
    XkGalleryRef ForegroundColor() const { return m_ForegroundColor; }
    XkGalleryRef BackgroundColor() const { return m_BackgroundColor; }
    void GetUsedGalleryRefs(QSet<unsigned int>& refs) override;
    void OnGalleryEntryInserted(int index) override;
    void OnGalleryEntryRemoved(int index) override;
    void OnGalleryLoaded() override;
    void SetAutoGalleryEntriesToDefault() override;

    // --- documentation and children ---
    // Shows or hides the page's embedded documentation element, inside the
    // undo manager's current transaction (opened when none is).
    void ShowDocumentation(bool show);
    // The page's embedded documentation element, or null.
    XkSelectableGuiElement* EmbeddedDocumentation() const;
    bool VisitAllAccessors(XkAccessorVisitor& visitor);
    // Adds the closed elements of kind GuiControl and the labels.
    void GetControls(QSet<XkClosedGuiElement*>& controls) const;
    void PropertyPages(XkPropertyPageMap& pages) const override;

private:
    XkGraphicsRectItem* m_Item = nullptr;
    std::array<QGraphicsItem*, c_GuiTypeCount> m_Layers {};
    XkGalleryRef m_BackgroundColor { 0x10000 | c_DefaultBackground };
    XkGalleryRef m_ForegroundColor { 0x10000 | c_DefaultForeground };
    XkGalleryRef m_Fill { 0x10000 | c_DefaultFill };
    bool m_Dying = false;
};
