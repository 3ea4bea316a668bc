// The root element of a page: every element of the page hangs under it, and
// it keeps one layer item per element kind, stacked by kind, under which the
// graphics items of its children hang. A press on it is a press on the
// empty page, which starts an area selection.
#pragma once

#include "ui/diagram/XkSelectableGuiElement.h"

#include <array>

class XkGraphicsRectItem;

class XkRootGui : public XkSelectableGuiElement
{
public:
    static constexpr QLatin1StringView c_Tag { "XkRootGui" };
    // The page's extent in diagram units.
    static constexpr double c_PageExtent = 100000;

    explicit XkRootGui(XkDiagram& diagram);
    ~XkRootGui() override;

    QString Tag() const override { return c_Tag; }
    bool IsRoot() const override { return true; }
    bool Selectable() const override { return false; }
    bool AllowsAreaSelect() const override { return true; }
    bool Hit(const QPointF&) const override { return true; }
    XkSelectableGuiElement* SelectionProxy() override { return nullptr; }
    QGraphicsItem* GetParentItem(XkGuiType type) override;
    void UpdateChildZ() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void drawShape(QPainter&) override { }
    void CreateVisualization() override;
    void ClearVisualization() override;
    QGraphicsItem* VisualizationPtr() override;

private:
    XkGraphicsRectItem* m_Item = nullptr;
    std::array<QGraphicsItem*, c_GuiTypeCount> m_Layers {};
};
