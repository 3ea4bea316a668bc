// The root element.
#include "ui/diagram/XkRootGui.h"

#include "ui/diagram/XkGraphicsRectItem.h"

#include <QHash>

namespace {

// Holds the items of one element kind; draws nothing itself.
class RootLayerItem : public QGraphicsItem
{
public:
    explicit RootLayerItem(QGraphicsItem* parent)
        : QGraphicsItem(parent)
    {
        setFlag(ItemHasNoContents);
    }
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override { }
};

} // namespace

XkRootGui::XkRootGui(XkDiagram& diagram)
    : XkSelectableGuiElement(diagram)
{
    SetSize(c_PageExtent, c_PageExtent);
}

XkRootGui::~XkRootGui()
{
    RemoveChildren();
    ClearVisualization();
}

QGraphicsItem* XkRootGui::VisualizationPtr()
{
    return m_Item;
}

QGraphicsItem* XkRootGui::GetParentItem(XkGuiType type)
{
    return m_Item ? m_Layers.at(std::size_t(type)) : nullptr;
}

void XkRootGui::CreateVisualization()
{
    XkSelectableGuiElement::CreateVisualization();
    if (m_Item)
        return;
    m_Item = new XkGraphicsRectItem(*this);
    m_Item->setPen(Qt::NoPen);
    for (int kind = 0; kind < c_GuiTypeCount; ++kind) {
        m_Layers[std::size_t(kind)] = new RootLayerItem(m_Item);
        m_Layers[std::size_t(kind)]->setZValue(kind);
    }
}

void XkRootGui::ClearVisualization()
{
    XkSelectableGuiElement::ClearVisualization();
    delete m_Item;
    m_Item = nullptr;
    m_Layers.fill(nullptr);
}

// Children are numbered per layer, each layer from 0.
void XkRootGui::UpdateChildZ()
{
    std::array<int, c_GuiTypeCount> next {};
    for (XkGuiElement* child : Children())
        child->CalculateZ(next[std::size_t(child->GuiLayer())]++);
}

void XkRootGui::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*)
{ }
