// The root element: layers, page properties, clone synchronisation, gallery
// references, z order over the layers and the page's documentation.
#include "ui/diagram/XkRootGui.h"

#include "foundation/XkCommands.h"
#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyXml.h"
#include "foundation/XkTransaction.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedDiagram.h"
#include "ui/canvas/XkCanvas.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkClosedGuiElement.h"
#include "ui/diagram/XkGraphicsRectItem.h"
#include "ui/document/XkDocument.h"

#include <QCoreApplication>
#include <QHash>
#include <QTextStream>

namespace {

// Holds the items of one element kind; draws nothing itself.
class RootLayerItem : public QGraphicsRectItem
{
public:
    explicit RootLayerItem(QGraphicsItem* parent)
        : QGraphicsRectItem(QRectF(), parent)
    {
        setFlag(ItemHasNoContents);
        setPen(Qt::NoPen);
        setBrush(Qt::NoBrush);
    }
};

constexpr quint32 c_AutomaticBit = 0x10000;

bool IsAutomatic(XkGalleryRef reference)
{
    return (reference.Word() & 0xFF010000) == c_AutomaticBit;
}

// An automatic reference names its default entry again; its flags stay.
void ResolveAutomatic(XkGalleryRef& reference, int defaultIndex)
{
    if (IsAutomatic(reference))
        reference.SetWord((reference.Word() & 0xFFFF0000) | quint32(defaultIndex));
}

// The page settings that are booleans, by property name.
bool XkDiagram::Settings::*PageFlag(const QString& name)
{
    static const QHash<QString, bool XkDiagram::Settings::*> flags {
        { XkDeserializer::c_DelayMarkTag, &XkDiagram::Settings::markDelayLinks },
        { XkDeserializer::c_IndirectMarkTag, &XkDiagram::Settings::markIndirectLinks },
        { XkDeserializer::c_InitMarkTag, &XkDiagram::Settings::markInitialLinks },
        { XkDeserializer::c_ShowLinksTag, &XkDiagram::Settings::showLinks },
        { XkDeserializer::c_ShowDelayLinksTag, &XkDiagram::Settings::showDelayLinks },
        { XkDeserializer::c_ShowIndirectLinksTag, &XkDiagram::Settings::showIndirectLinks },
        { XkDeserializer::c_ShowInitLinksTag, &XkDiagram::Settings::showInitialLinks },
    };
    return flags.value(name, nullptr);
}

bool IsRootGeometryName(const QString& name)
{
    return name == XkDeserializer::c_XTag || name == XkDeserializer::c_YTag || name == XkDeserializer::c_WidthTag
        || name == XkDeserializer::c_HeightTag;
}

XkNamedDiagram* NamedDiagramOf(const XkDiagram* diagram)
{
    XkNamedObject* object = diagram ? diagram->NamedObject() : nullptr;
    if (!object || object->ObjectType() != XkNamedObject::DiagramObject)
        return nullptr;
    return &object->CastToDiagram();
}

} // namespace

XkRootGui::XkRootGui(XkDiagram& diagram)
    : XkSelectableGuiElement(diagram)
{
    if (diagram.Canvas())
        CreateVisualization();
    MoveBy(-X(), 0, true);
    MoveBy(0, -Y(), true);
    const QRectF scene = diagram.Canvas() ? diagram.Canvas()->sceneRect() : QRectF();
    if (scene.width() > 0 && scene.height() > 0)
        SetSize(scene.width(), scene.height());
    else
        SetSize(c_PageExtent, c_PageExtent);
}

XkRootGui::~XkRootGui()
{
    m_Dying = true;
    RemoveChildren();
    ClearVisualization();
}

void XkRootGui::PreDelete(bool detach)
{
    m_Dying = true;
    XkSelectableGuiElement::PreDelete(detach);
}

void XkRootGui::RemoveChild(XkGuiElement* child)
{
    if (!m_Dying)
        XkSelectableGuiElement::RemoveChild(child);
}

QGraphicsItem* XkRootGui::VisualizationPtr()
{
    return m_Item;
}

QGraphicsItem* XkRootGui::GetParentItem(XkGuiType type)
{
    return m_Item ? m_Layers.at(std::size_t(type)) : nullptr;
}

void XkRootGui::SetSize(double width, double height)
{
    XkSelectableGuiElement::SetSize(width, height);
    if (m_Item)
        m_Item->setRect(X(), Y(), Width(), Height());
}

void XkRootGui::CreateVisualization()
{
    XkSelectableGuiElement::CreateVisualization();
    if (m_Item)
        return;
    m_Item = new XkGraphicsRectItem(*this);
    m_Item->setPen(Qt::NoPen);
    m_Item->setRect(X(), Y(), Width(), Height());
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

void XkRootGui::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*)
{ }

// --- z order ---------------------------------------------------------------

// Children are numbered per layer, each layer from 0.
void XkRootGui::UpdateChildZ()
{
    std::array<int, c_GuiTypeCount> next {};
    for (XkGuiElement* child : Children())
        child->CalculateZ(next[std::size_t(child->GuiLayer())]++);
}

// A source page's clones follow its z-order actions, each clone page once.
void XkRootGui::MoveChildZ(QVector<XkGuiElement*>& moved, XkActionId action)
{
    XkSelectableGuiElement::MoveChildZ(moved, action);
    XkDiagram* diagram = Diagram();
    if (!diagram || diagram->UndoManager().Mode() != XkUndoManager::Normal)
        return;
    XkDocument& document = diagram->Document();
    if (document.Clones(*diagram).isEmpty())
        return;
    QVector<XkDiagram*> pages;
    QHash<XkDiagram*, QVector<XkGuiElement*>> perPage;
    for (XkGuiElement* element : moved) {
        const XkGuiType type = element->GuiType();
        if (type != GuiSymbol && type != GuiLink && type != GuiLabel)
            continue;
        for (XkGuiElement* clone : document.ElementClones(*element)) {
            XkDiagram* page = clone->Diagram();
            if (!page)
                continue;
            if (!perPage.contains(page))
                pages.append(page);
            perPage[page].append(clone);
        }
    }
    for (XkDiagram* page : pages)
        page->Root().MoveChildZ(perPage[page], action);
}

// --- properties ------------------------------------------------------------

bool XkRootGui::SynchronizedProperty(const QString& name)
{
    return name == c_FillTag || name == c_ForegroundColorTag || name == c_BackgroundColorTag || name == c_SymbolStyleTag
        || PageFlag(name) || name == c_TileWidthTag || name == c_TileHeightTag || name == c_DisplayPolaritiesTag
        || name == c_PrintScaleTag || name == c_AutoTileWidthTag || name == c_AutoTileHeightTag
        || name == c_AutoPrintScaleTag || name == c_LowestLinkWeightTag || name == c_ShowClustersTag
        || name == c_ViewPathSettingTag;
}

bool XkRootGui::SupportsProperty(const QString& name) const
{
    if (name == c_ViewPathSettingTag)
        return Diagram() && Diagram()->Book();
    return XkSelectableGuiElement::SupportsProperty(name)
        || (SynchronizedProperty(name) && name != c_ViewPathSettingTag) || name == c_ExcludeFromPrintingTag
        || name == c_DiagramAccessTag || name == c_GameHomeTag;
}

bool XkRootGui::PropertyReadOnly(const QString& name) const
{
    XkDiagram* diagram = Diagram();
    if (!diagram)
        return true;
    QString reason;
    if (!diagram->AllowEdit(reason, false, false))
        return true;
    return SynchronizedProperty(name) && diagram->Document().CloneSource(*diagram);
}

bool XkRootGui::GenerateSetPropertyUndo(const QString& name)
{
    if (name == c_DiagramAccessTag || name == c_GameHomeTag)
        return false;
    return XkSelectableGuiElement::GenerateSetPropertyUndo(name);
}

QString XkRootGui::PropertyToString(const QString& name) const
{
    const XkDiagram::Settings empty;
    const XkDiagram::Settings& settings = Diagram() ? Diagram()->PageSettings() : empty;
    if (name == c_FillTag)
        return ObjectToString(m_Fill);
    if (name == c_ForegroundColorTag)
        return ObjectToString(m_ForegroundColor);
    if (name == c_BackgroundColorTag)
        return ObjectToString(m_BackgroundColor);
    if (name == c_SymbolStyleTag)
        return ObjectToString(settings.symbolStyle);
    if (name == c_ViewPathSettingTag)
        return ObjectToString(settings.viewPathSetting);
    if (bool XkDiagram::Settings::*flag = PageFlag(name))
        return ObjectToString(qint8(settings.*flag));
    if (name == c_DisplayPolaritiesTag)
        return ObjectToString(qint8(settings.displayPolarities));
    if (name == c_ShowClustersTag)
        return ObjectToString(qint8(settings.showClusters));
    if (name == c_LowestLinkWeightTag)
        return ObjectToString(settings.lowestShownLinkWeight);
    if (name == c_TileWidthTag)
        return ObjectToString(settings.tileWidth);
    if (name == c_TileHeightTag)
        return ObjectToString(settings.tileHeight);
    if (name == c_ExcludeFromPrintingTag)
        return ObjectToString(qint8(settings.excludeFromPrinting));
    if (name == c_PrintScaleTag)
        return ObjectToString(settings.printScale);
    if (name == c_AutoTileWidthTag)
        return ObjectToString(qint8(settings.tileWidth == 0));
    if (name == c_AutoTileHeightTag)
        return ObjectToString(qint8(settings.tileHeight == 0));
    if (name == c_AutoPrintScaleTag)
        return ObjectToString(qint8(settings.printScale == 0));
    if (name == c_DiagramAccessTag || name == c_GameHomeTag) {
        XkNamedDiagram* named = NamedDiagramOf(Diagram());
        quint64 roles = 0;
        if (named)
            roles = name == c_DiagramAccessTag ? named->DiagramDefinition().RoleAccess()
                                               : named->GetHomeDiagramForRoles();
        return ObjectToString(roles);
    }
    if (name == c_FillColorTag)
        throw XkSystemException(
            __LINE__, __FILE__, QStringLiteral("XkRootGui::PropertyToString: Deprecated tag: ") + name);
    return XkSelectableGuiElement::PropertyToString(name);
}

QString XkRootGui::AutoPropertyToString(const QString& name) const
{
    if (name == c_FillTag)
        return ObjectToString(qint32(c_DefaultFill));
    if (name == c_ForegroundColorTag)
        return ObjectToString(qint32(c_DefaultForeground));
    if (name == c_BackgroundColorTag)
        return ObjectToString(qint32(c_DefaultBackground));
    return XkSerializable::AutoPropertyToString(name);
}

void XkRootGui::SerializeProperties(QTextStream& stream) const
{
    XkSelectableGuiElement::SerializeProperties(stream);
    for (QLatin1StringView name : { c_FillTag, c_ForegroundColorTag, c_BackgroundColorTag })
        PropertyToStream(name, PropertyToString(name), stream);
}

void XkRootGui::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    XkDiagram* diagram = Diagram();
    const bool normal = !diagram || diagram->UndoManager().Mode() == XkUndoManager::Normal;
    UpdateVisualization();
    auto readReference = [&](XkGalleryRef& reference, int defaultIndex) {
        XkGalleryRef read;
        ByteToObject(value, read);
        context.MapGalleryRef(read);
        if (c_SetPropertyOperation && normal)
            ResolveAutomatic(read, defaultIndex);
        reference = read;
    };
    auto readFlag = [&value]() {
        qint8 flag = 0;
        ByteToObject(value, flag);
        return flag != 0;
    };
    auto readInt = [&value]() {
        qint32 number = 0;
        ByteToObject(value, number);
        return number;
    };
    XkDiagram::Settings empty;
    XkDiagram::Settings& settings = diagram ? diagram->PageSettings() : empty;
    if (name == c_FillTag) {
        readReference(m_Fill, c_DefaultFill);
    } else if (name == c_ForegroundColorTag) {
        readReference(m_ForegroundColor, c_DefaultForeground);
    } else if (name == c_BackgroundColorTag) {
        readReference(m_BackgroundColor, c_DefaultBackground);
    } else if (name == c_SymbolStyleTag) {
        settings.symbolStyle = readInt();
    } else if (name == c_ViewPathSettingTag) {
        settings.viewPathSetting = readInt();
    } else if (bool XkDiagram::Settings::*flag = PageFlag(name)) {
        settings.*flag = readFlag();
        if (diagram)
            diagram->MarkLinkDisplayChanged();
    } else if (name == c_DisplayPolaritiesTag) {
        if (diagram)
            diagram->SetDisplayPolarities(readFlag());
    } else if (name == c_ShowClustersTag) {
        if (diagram)
            diagram->SetShowClusters(readFlag());
    } else if (name == c_LowestLinkWeightTag) {
        if (diagram)
            diagram->SetLowestShownLinkWeight(readInt());
    } else if (name == c_TileWidthTag || name == c_TileHeightTag) {
        (name == c_TileWidthTag ? settings.tileWidth : settings.tileHeight) = readInt();
        if (diagram)
            diagram->CheckSize(false);
    } else if (name == c_ExcludeFromPrintingTag) {
        settings.excludeFromPrinting = readFlag();
    } else if (name == c_PrintScaleTag) {
        double scale = 0;
        ByteToObject(value, scale);
        settings.printScale = scale;
    } else if (name == c_AutoTileWidthTag) {
        if (readFlag())
            settings.tileWidth = 0;
    } else if (name == c_AutoTileHeightTag) {
        if (readFlag())
            settings.tileHeight = 0;
    } else if (name == c_AutoPrintScaleTag) {
        if (readFlag())
            settings.printScale = 0;
    } else if (name == c_DiagramAccessTag || name == c_GameHomeTag) {
        quint64 roles = 0;
        ByteToObject(value, roles);
        XkNamedDiagram* named = NamedDiagramOf(diagram);
        if (XkModel* model = named ? named->Model() : nullptr) {
            XkModel::LocalChange change(diagram->UndoManager(), *model);
            if (name == c_DiagramAccessTag)
                named->DiagramDefinition().SetRoleAccess(roles);
            else
                named->SetHomeDiagramForRoles(roles);
            change.End();
        }
    } else if (name == c_FillColorTag || IsRootGeometryName(name)) {
        // The root's geometry follows the scene; the old background is gone.
    } else {
        XkSelectableGuiElement::SetProperty(name, value, context);
    }
    if (m_Item)
        m_Item->update(QRectF());
    if (!c_SetPropertyOperation || !SynchronizedProperty(name) || !diagram)
        return;
    const QVector<XkDiagram*> clones = diagram->Document().Clones(*diagram);
    if (clones.isEmpty())
        return;
    XkScopedSetting<bool> fromOriginal(c_SettingFromOriginal, true);
    for (XkDiagram* clone : clones)
        clone->Root().SetProperty(name, value, context);
}

void XkRootGui::EndElement(XkDeserializeContext& context)
{
    if (!c_CopyOperation && (!c_NondiscardingDelete || c_LoadingExternal)) {
        TraverseResolvePointers(context);
        TraverseOnPointersResolved();
        if (c_LoadingExternal)
            UpdateChildZ();
    }
    if (c_SetPropertyOperation && Diagram())
        Diagram()->CheckSize(false);
    if (!c_NondiscardingDelete)
        UpdateChildZ();
}

// --- gallery references ----------------------------------------------------

void XkRootGui::GetUsedGalleryRefs(QSet<unsigned int>& refs)
{
    XkSelectableGuiElement::GetUsedGalleryRefs(refs);
    refs.insert(m_Fill.Word());
    refs.insert(m_ForegroundColor.Word());
    refs.insert(m_BackgroundColor.Word());
}

void XkRootGui::SetAutoGalleryEntriesToDefault()
{
    ResolveAutomatic(m_Fill, c_DefaultFill);
    ResolveAutomatic(m_ForegroundColor, c_DefaultForeground);
    ResolveAutomatic(m_BackgroundColor, c_DefaultBackground);
    XkSelectableGuiElement::SetAutoGalleryEntriesToDefault();
}

void XkRootGui::OnGalleryEntryInserted(int index)
{
    XkGallery::MapRefOnIndexInserted(index, m_Fill);
    XkGallery::MapRefOnIndexInserted(index, m_ForegroundColor);
    XkGallery::MapRefOnIndexInserted(index, m_BackgroundColor);
    XkSelectableGuiElement::OnGalleryEntryInserted(index);
}

void XkRootGui::OnGalleryEntryRemoved(int index)
{
    if (XkDiagram* diagram = Diagram()) {
        XkUndoManager& manager = diagram->UndoManager();
        XkGallery::MapRefOnIndexRemoved(index, m_Fill, 0x10000 | c_DefaultFill, *this, c_FillTag, manager);
        XkGallery::MapRefOnIndexRemoved(
            index, m_ForegroundColor, 0x10000 | c_DefaultForeground, *this, c_ForegroundColorTag, manager);
        XkGallery::MapRefOnIndexRemoved(
            index, m_BackgroundColor, 0x10000 | c_DefaultBackground, *this, c_BackgroundColorTag, manager);
    }
    XkSelectableGuiElement::OnGalleryEntryRemoved(index);
}

void XkRootGui::OnGalleryLoaded()
{
    XkDiagram* diagram = Diagram();
    if (!diagram)
        return;
    const XkGallery& gallery = diagram->Document().Gallery();
    XkGallery::MapRefOnLoad(gallery, m_Fill, 0x10000 | c_DefaultFill, XkGallery::TypeNone);
    XkGallery::MapRefOnLoad(gallery, m_ForegroundColor, 0x10000 | c_DefaultForeground, XkGallery::TypeNone);
    XkGallery::MapRefOnLoad(gallery, m_BackgroundColor, 0x10000 | c_DefaultBackground, XkGallery::TypeNone);
}

// --- documentation and children ----------------------------------------------

XkSelectableGuiElement* XkRootGui::EmbeddedDocumentation() const
{
    for (XkGuiElement* child : Children()) {
        if (child->GuiType() == GuiEmbeddedDocumentation)
            return dynamic_cast<XkSelectableGuiElement*>(child);
    }
    return nullptr;
}

void XkRootGui::ShowDocumentation(bool show)
{
    XkDiagram* diagram = Diagram();
    if (!diagram)
        return;
    XkUndoManager& manager = diagram->UndoManager();
    if (!manager.CurrentTransaction()) {
        // Left open: whoever dispatched the action closes it.
        new XkModifyTransaction(manager, XkPtr<XkSharedSelection>(new XkHSelectableSet(XkSelectableSet())),
            QCoreApplication::translate("XkRootGui", "Toggle %1")
                .arg(XkActionProvider::ActionName(0x2FFFC191).toLower()));
    }
    XkTransaction* transaction = manager.CurrentTransaction();
    XkSelectableGuiElement* existing = EmbeddedDocumentation();
    if (show && !existing) {
        XkSerializable* created = nullptr;
        if (!transaction->Execute(
                XkCreateCommand(&created, XkPtr<XkRCreator>(Creator()), QString(c_EmbeddedDocumentationElementTag))))
            return;
        auto* element = dynamic_cast<XkSelectableGuiElement*>(created);
        if (!element)
            return;
        element->SetParent(this);
        if (auto* named = dynamic_cast<XkNamedGuiObject*>(element))
            named->SetNamedObject(diagram->NamedObject());
        element->Show();
        XkSelectableSet set;
        set.Add(*element);
        diagram->Select(set, false);
    } else if (!show && existing) {
        transaction->Execute(XkDeleteCommand(existing, true));
    }
}

bool XkRootGui::VisitAllAccessors(XkAccessorVisitor& visitor)
{
    for (XkGuiElement* child : Children()) {
        if (child->GuiType() != GuiControl)
            continue;
        auto* element = dynamic_cast<XkSelectableGuiElement*>(child);
        if (element && (element->IsChart() || element->IsSpreadsheet()) && visitor.Visit(*element))
            return true;
    }
    return false;
}

void XkRootGui::GetControls(QSet<XkClosedGuiElement*>& controls) const
{
    for (XkGuiElement* child : Children()) {
        const XkGuiType type = child->GuiType();
        auto* closed = dynamic_cast<XkClosedGuiElement*>(child);
        if (closed && (type == GuiControl || (type == GuiLabel && closed->Tag() == c_GuiLabelTag)))
            controls.insert(closed);
    }
}

// The pages of the page's properties: colours and lines and arrows unless
// the page is a spreadsheet page, the pages of a book, and the access of
// game roles to a diagram of a game model.
void XkRootGui::PropertyPages(XkPropertyPageMap& pages) const
{
    XkSelectableGuiElement::PropertyPages(pages);
    XkDiagram* diagram = Diagram();
    if (!diagram)
        return;
    if (!diagram->IsSpreadsheetDiagram()) {
        pages[XkPropertyPageId(1)] = XkLogical::True;
        pages[XkPropertyPageId(12)] = XkLogical::True;
    }
    if (diagram->Book())
        pages[XkPropertyPageId(11)] = XkLogical::True;
    XkNamedObject* named = diagram->NamedObject();
    XkModel* model = named ? named->Model() : nullptr;
    if (NamedDiagramOf(diagram) && !named->IsPartOfScenarios() && model && model->Seams().Game
        && model->Seams().Game->GameType() != 0)
        pages[XkPropertyPageId(13)] = XkLogical::True;
}

// --- memory report -------------------------------------------------------------

void XkRootGui::CalculateMemoryUsage(XkGuiMemoryUsageStatistics& stats) const
{
    XkSelectableGuiElement::CalculateMemoryUsage(stats);
    stats.accounted += 38;
    stats.pointers += 24;
    if (m_Item) {
        stats.overhead += 16 * c_GuiTypeCount;
        stats.pointers += 8 * c_GuiTypeCount;
    }
    stats.variables += 2;
    stats.galleryRefs += 12;
}
