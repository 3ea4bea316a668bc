// The closed element's properties: its gallery references, shape, shadow
// setting and margins in property XML, the older forms of earlier versions,
// and the upkeep of its references when the gallery changes.
#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "foundation/XkPropertyXml.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkClosedGuiElement.h"
#include "ui/diagram/XkGraphicsRectItem.h"
#include "ui/document/XkDocument.h"

#include <QTextStream>
#include <algorithm>

namespace {

constexpr std::array<QLatin1StringView, 4> c_MarginTags { XkDeserializer::c_LeftMarginTag,
    XkDeserializer::c_TopMarginTag, XkDeserializer::c_RightMarginTag, XkDeserializer::c_BottomMarginTag };
constexpr std::array<QLatin1StringView, 4> c_AutoMarginTags { XkDeserializer::c_AutoLeftMarginTag,
    XkDeserializer::c_AutoTopMarginTag, XkDeserializer::c_AutoRightMarginTag, XkDeserializer::c_AutoBottomMarginTag };

int MarginEdge(const QString& name, const std::array<QLatin1StringView, 4>& tags)
{
    for (int edge = 0; edge < 4; ++edge) {
        if (name == tags.at(std::size_t(edge)))
            return edge;
    }
    return -1;
}

bool IsAutomaticRef(XkGalleryRef reference)
{
    return (reference.Word() & 0xFF010000) == 0x10000;
}

// Before version 49 the top and right margins were stored in each other's
// place.
int StoredEdge(int edge, qint32 version)
{
    if (version < 49 && (edge == 1 || edge == 2))
        return 3 - edge;
    return edge;
}

} // namespace

// The six references by property name, in the order of their upkeep.
const std::array<XkClosedGuiElement::ReferenceField, 6>& XkClosedGuiElement::ReferenceFields()
{
    static const std::array<ReferenceField, 6> fields { {
        { c_FillTag, &XkClosedGuiElement::m_FillRef },
        { c_ForegroundColorTag, &XkClosedGuiElement::m_ForegroundRef },
        { c_BackgroundColorTag, &XkClosedGuiElement::m_BackgroundRef },
        { c_LineTag, &XkClosedGuiElement::m_LineRef },
        { c_LineColorTag, &XkClosedGuiElement::m_LineColorRef },
        { c_ShapeTag, &XkClosedGuiElement::m_ShapeRef },
    } };
    return fields;
}

qint32 XkClosedGuiElement::GetAutoValue(const QString& name) const
{
    if (name == c_LineTag)
        return c_SolidLine;
    if (name == c_LineColorTag || name == c_ForegroundColorTag)
        return c_BlackEntry;
    if (name == c_FillTag)
        return c_StandardSolidFill;
    if (name == c_BackgroundColorTag)
        return c_WhiteEntry;
    if (name == c_ShapeTag)
        return c_DefaultSymbolShape;
    return -1;
}

XkGalleryRef XkClosedGuiElement::DefaultRef(QLatin1StringView name) const
{
    return XkGalleryRef(0x10000 | quint32(GetAutoValue(name) & 0xFFFF));
}

bool XkClosedGuiElement::PropertyReadOnly(const QString& name) const
{
    QString reason;
    if (name == c_XTag || name == c_YTag)
        return !Movable(reason);
    if (name == c_WidthTag || name == c_HeightTag)
        return !Resizable(reason);
    if (name == c_ShapeTag)
        return !CanChangeShape();
    return XkSelectableGuiElement::PropertyReadOnly(name);
}

bool XkClosedGuiElement::SupportsProperty(const QString& name) const
{
    if (name == c_LineTag || name == c_LineColorTag || name == c_FillTag || name == c_ForegroundColorTag
        || name == c_BackgroundColorTag)
        return true;
    if (name == c_ShapeTag)
        return CanChangeShape();
    if (name == c_ShadowSettingTag)
        return ShadowItem() != nullptr;
    if (MarginEdge(name, c_MarginTags) >= 0 || MarginEdge(name, c_AutoMarginTags) >= 0)
        return SupportsMargins();
    return XkSelectableGuiElement::SupportsProperty(name);
}

void XkClosedGuiElement::PropertyPages(XkPropertyPageMap& pages) const
{
    XkSelectableGuiElement::PropertyPages(pages);
    pages[XkPropertyPageId(1)] = XkLogical::True;
    pages[XkPropertyPageId(2)] = XkLogical::True;
}

QString XkClosedGuiElement::PropertyToString(const QString& name) const
{
    if (name == c_LineTag)
        return ObjectToString(m_LineRef);
    if (name == c_LineColorTag)
        return ObjectToString(m_LineColorRef);
    if (name == c_FillTag)
        return ObjectToString(m_FillRef);
    if (name == c_ForegroundColorTag)
        return ObjectToString(m_ForegroundRef);
    if (name == c_BackgroundColorTag)
        return ObjectToString(m_BackgroundRef);
    if (name == c_ShapeTag)
        return ObjectToString(m_ShapeRef);
    if (name == c_ShadowSettingTag)
        return ObjectToString(qint32(m_ShadowSetting));
    if (const int edge = MarginEdge(name, c_MarginTags); edge >= 0)
        return ObjectToString(StoredMargin(edge));
    if (const int edge = MarginEdge(name, c_AutoMarginTags); edge >= 0)
        return ObjectToString(qint8(StoredMargin(edge) == -1 ? 1 : 0));
    return XkSelectableGuiElement::PropertyToString(name);
}

QString XkClosedGuiElement::AutoPropertyToString(const QString& name) const
{
    if (MarginEdge(name, c_MarginTags) >= 0)
        return ObjectToString(DefaultMargin());
    if (const qint32 automatic = GetAutoValue(name); automatic != -1)
        return ObjectToString(automatic);
    return XkSerializable::AutoPropertyToString(name);
}

void XkClosedGuiElement::SerializeProperties(QTextStream& stream) const
{
    XkSelectableGuiElement::SerializeProperties(stream);
    PropertyToStream(c_LineTag, PropertyToString(c_LineTag), stream);
    PropertyToStream(c_LineColorTag, PropertyToString(c_LineColorTag), stream);
    if (c_StoreVersion > 49)
        PropertyToStream(c_ShapeTag, PropertyToString(c_ShapeTag), stream);
    else
        PropertyToStream(c_ShapeTypeTag, ObjectToString(qint32(AutoShape)), stream);
    for (QLatin1StringView name : { c_FillTag, c_ForegroundColorTag, c_BackgroundColorTag })
        PropertyToStream(name, PropertyToString(name), stream);
    if (m_ShadowSetting != XkLogical::Indefinite)
        PropertyToStream(c_ShadowSettingTag, PropertyToString(c_ShadowSettingTag), stream);
    // Rich texts of version 47 and older counted 2 units of margin
    // themselves; the stored value never goes below 0.
    const double d = IsRichText() && c_StoreVersion <= 47 ? 2 : 0;
    for (int tag = 0; tag < 4; ++tag) {
        const double margin = StoredMargin(StoredEdge(tag, c_StoreVersion));
        if (margin != -1)
            PropertyToStream(c_MarginTags.at(std::size_t(tag)), ObjectToString(std::max(margin - d, 0.0)), stream);
    }
}

void XkClosedGuiElement::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    XkDiagram* diagram = Diagram();
    const bool normal = !diagram || diagram->UndoManager().Mode() == XkUndoManager::Normal;
    auto readReference = [&](XkGalleryRef& reference, bool resolve) {
        XkGalleryRef read;
        ByteToObject(value, read);
        context.MapGalleryRef(read);
        if (resolve && c_SetPropertyOperation && normal && IsAutomaticRef(read)) {
            const qint32 automatic = std::max(GetAutoValue(name), 0);
            read.SetWord((read.Word() & 0xFFFF0000) | quint32(automatic));
        }
        reference = read;
    };
    if (name == c_FillColorTag || name == c_LineWidthTag || name == c_CustomShapeTag || name == c_LineStyleTag) {
    } else if (name == c_LineTag) {
        if (c_LoadVersion >= 3) {
            readReference(m_LineRef, true);
            SetPen();
        }
    } else if (name == c_LineColorTag) {
        if (c_LoadVersion >= 3) {
            readReference(m_LineColorRef, true);
            SetPen();
        }
    } else if (name == c_FillTag) {
        readReference(m_FillRef, true);
    } else if (name == c_ForegroundColorTag) {
        readReference(m_ForegroundRef, true);
    } else if (name == c_BackgroundColorTag) {
        readReference(m_BackgroundRef, true);
    } else if (name == c_ShapeTag) {
        readReference(m_ShapeRef, true);
        ShapeChangeResize();
    } else if (name == c_ShapeTypeTag) {
        qint32 type = 0;
        ByteToObject(value, type);
        // Damaged data: an unknown type reads as the automatic shape.
        MapShapeFromShapeType(type >= AutoShape && type <= CustomShapeType ? ShapeType(type) : AutoShape);
        ShapeChangeResize();
    } else if (name == c_ShadowSettingTag) {
        qint32 setting = 0;
        ByteToObject(value, setting);
        m_ShadowSetting = XkLogical(setting);
        UpdateShadowVisibility();
    } else if (const int tag = MarginEdge(name, c_MarginTags); tag >= 0) {
        double margin = -1;
        ByteToObject(value, margin);
        // A margin is a length or unset; anything else from outside is unset.
        if (!std::isfinite(margin) || (margin < 0 && margin != -1))
            margin = -1;
        SetStoredMargin(StoredEdge(tag, c_LoadVersion), margin);
    } else if (const int edge = MarginEdge(name, c_AutoMarginTags); edge >= 0) {
        qint8 automatic = 0;
        ByteToObject(value, automatic);
        if (automatic != 0)
            SetStoredMargin(edge, -1);
    } else {
        XkSelectableGuiElement::SetProperty(name, value, context);
    }
    UpdateVisualization();
}

void XkClosedGuiElement::UpdateShadowVisibility()
{
    if (XkShadow* shadow = ShadowItem())
        shadow->setVisible(ShadowSetting() != XkLogical::False);
}

// A new shape brings the automatic size with it, except while objects are
// copied or a library is read, and on clone pages that follow their source.
void XkClosedGuiElement::ShapeChangeResize()
{
    if (c_NondiscardingDelete && !c_LoadingExternal && AutoSize() && !c_SettingFromOriginal)
        AutoResize(CenterPoint(nullptr));
}

// --- gallery upkeep --------------------------------------------------------------

void XkClosedGuiElement::InitGalleryEntries()
{
    // The shape keeps its reference.
    for (const ReferenceField& field : ReferenceFields()) {
        if (field.reference != &XkClosedGuiElement::m_ShapeRef)
            this->*field.reference = DefaultRef(field.name);
    }
}

void XkClosedGuiElement::GetUsedGalleryRefs(QSet<unsigned int>& refs)
{
    for (const ReferenceField& field : ReferenceFields())
        refs.insert((this->*field.reference).Word());
    XkSelectableGuiElement::GetUsedGalleryRefs(refs);
}

void XkClosedGuiElement::OnGalleryEntryInserted(int index)
{
    for (const ReferenceField& field : ReferenceFields())
        XkGallery::MapRefOnIndexInserted(index, this->*field.reference);
    XkSelectableGuiElement::OnGalleryEntryInserted(index);
    SetPen();
}

void XkClosedGuiElement::OnGalleryEntryRemoved(int index)
{
    if (XkDiagram* diagram = Diagram()) {
        XkUndoManager& manager = diagram->UndoManager();
        for (const ReferenceField& field : ReferenceFields()) {
            XkGallery::MapRefOnIndexRemoved(
                index, this->*field.reference, DefaultRef(field.name), *this, field.name, manager);
        }
    }
    XkSelectableGuiElement::OnGalleryEntryRemoved(index);
    SetPen();
}

void XkClosedGuiElement::OnGalleryLoaded()
{
    if (XkDiagram* diagram = Diagram()) {
        const XkGallery& gallery = diagram->Document().Gallery();
        for (const ReferenceField& field : ReferenceFields())
            XkGallery::MapRefOnLoad(gallery, this->*field.reference, DefaultRef(field.name), XkGallery::TypeNone);
    }
    XkSelectableGuiElement::OnGalleryLoaded();
    SetPen();
}

void XkClosedGuiElement::SetAutoGalleryEntriesToDefault()
{
    for (const ReferenceField& field : ReferenceFields()) {
        XkGalleryRef& reference = this->*field.reference;
        if (IsAutomaticRef(reference))
            reference.SetWord((reference.Word() & 0xFFFF0000) | quint32(GetAutoValue(field.name) & 0xFFFF));
    }
    XkSelectableGuiElement::SetAutoGalleryEntriesToDefault();
    SetPen();
}
