// The closed element in the view part: its attributes (auto size, the shape
// type of older versions, the shadow), its shape, margins, location, fill
// and line, written and read through the tag storage.
#include "foundation/XkDeserializeContext.h"
#include "foundation/XkException.h"
#include "kernel/storage/XkInputStorage.h"
#include "kernel/storage/XkOutputStorage.h"
#include "ui/canvas/XkDiagram.h"
#include "ui/diagram/XkClosedGuiElement.h"
#include "ui/diagram/XkViewTags.h"

#include <algorithm>
#include <cmath>

using namespace XkViewTags;

void XkViewTags::RegisterClosedElementTags(XkTags& tags)
{
    constexpr XkTag none = XkTags::c_NoTag;
    tags.Register(c_ClosedElementSuper, "/XkClosedGuiElementSuperTag/", none, none);
    tags.Register(c_AutoSize, "AutoSize", c_ClosedElementSuper, none);
    tags.Register(c_Shape, "Shape", c_ClosedElementSuper, none);
    tags.Register(c_HasShadow, "HasShadow", c_ClosedElementSuper, none);
    tags.Register(c_ShapeTypeList, "/ShapeType/", none, none);
    static const char* const shapeTypes[]
        = { "Auto", "Rectangle", "BigRectangle", "Hexagon", "RoundedRectangle", "None", "Custom" };
    for (XkTag value = 0; value < 7; ++value)
        tags.Register(value, shapeTypes[value], c_ShapeTypeList, none);
    tags.Register(c_ShapeElement, "v:Shape", none, none);
    tags.Register(c_MarginsElement, "v:Margins", none, none);
    tags.Register(c_MarginLeft, "Left", c_MarginsElement, none);
    tags.Register(c_MarginRight, "Right", c_MarginsElement, none);
    tags.Register(c_MarginTop, "Top", c_MarginsElement, none);
    tags.Register(c_MarginBottom, "Bottom", c_MarginsElement, none);
    tags.Register(c_LocationElement, "v:Location", none, none);
    tags.Register(c_Left, "Left", c_LocationElement, none);
    tags.Register(c_Top, "Top", c_LocationElement, none);
    tags.Register(c_Width, "Width", c_LocationElement, none);
    tags.Register(c_Height, "Height", c_LocationElement, none);
    tags.Register(c_FillElement, "v:Fill", none, none);
    tags.Register(c_FillStyle, "v:FillStyle", none, none);
    tags.Register(c_FgColour, "v:FgColour", none, none);
    tags.Register(c_BgColour, "v:BgColour", none, none);
    tags.Register(c_LineElement, "v:Line", none, none);
    tags.Register(c_LineStyle, "v:LineStyle", none, none);
    tags.Register(c_Colour, "v:Colour", none, none);
}

namespace {

bool IsAutomaticReference(XkGalleryRef reference)
{
    return (reference.Word() & 0xFF010000) == 0x10000;
}

// A reference is an element holding its 32-bit word; an automatic one is
// left out unless the storage writes everything.
void StoreReference(XkOutputStorage& storage, XkTag tag, XkGalleryRef reference)
{
    if (IsAutomaticReference(reference) && !storage.StoreDefaults())
        return;
    storage.WriteBeginElement(tag);
    storage.WriteUInt32Data(reference.Word());
    storage.WriteEndElement();
}

// Reads the reference of the current element, mapped through the load.
void LoadReference(XkInputStorage& storage, XkGalleryRef& reference)
{
    const qint64 word = storage.ReadInt64Element();
    if (word < 0 || word > qint64(0xFFFFFFFF)) {
        storage.AddWarning(QStringLiteral("A gallery reference out of range was left at its default."));
        return;
    }
    XkGalleryRef read(quint32(word & 0xFFFFFFFF));
    storage.Context().MapGalleryRef(read);
    reference = read;
}

// Reads the children of a fill or line element by tag.
template <class Child> void ReadReferenceChildren(XkInputStorage& storage, const char* place, Child child)
{
    for (;;) {
        switch (storage.ReadToken()) {
        case XkInputStorage::EndElement:
            return;
        case XkInputStorage::Data:
            if (!storage.CurrentElement() || !storage.CurrentElement()->DataIsWhitespace())
                storage.WarnUnexpectedData(storage.CurrentTag());
            break;
        case XkInputStorage::BeginElement:
            if (!child(storage.CurrentTag()))
                storage.DiscardUnexpectedElement();
            break;
        default:
            throw XkSystemException(
                __LINE__, __FILE__, XkSystemException::InvalidCaseDetail(QString::fromLatin1(place)));
        }
    }
}

} // namespace

// --- storing ----------------------------------------------------------------------

void XkClosedGuiElement::Store(XkOutputStorage& storage) const
{
    if (ExcludeFromStore(storage))
        return;
    storage.WriteBeginElement(ElementTag());
    StoreAttributes(storage);
    StoreChildren(storage);
    storage.WriteEndElement();
}

void XkClosedGuiElement::StoreAttributes(XkOutputStorage& storage) const
{
    const bool everything = storage.StoreDefaults();
    if (!AutoSize() || everything)
        storage.WriteBoolAttribute(c_AutoSize, AutoSize());
    if (CanChangeShape() && c_StoreVersion <= 49)
        storage.WriteListAttribute(c_Shape, c_ShapeTypeList, quint16(AutoShape));
    if (HasShadow() && (m_ShadowSetting != XkLogical::Indefinite || everything))
        storage.WriteLogAttribute(c_HasShadow, m_ShadowSetting);
}

void XkClosedGuiElement::StoreChildren(XkOutputStorage& storage) const
{
    const bool everything = storage.StoreDefaults();
    if (CanChangeShape() && c_StoreVersion > 49)
        StoreReference(storage, c_ShapeElement, m_ShapeRef);
    const bool anySet = std::any_of(m_Margins.begin(), m_Margins.end(), [](double margin) { return margin != -1; });
    const bool oldRichText = IsRichText() && c_StoreVersion <= 73;
    if (oldRichText || (CanChangeMargins() && (everything || anySet))) {
        const double d = IsRichText() && c_StoreVersion <= 47 ? 2 : 0;
        const double unset = IsRichText() && c_StoreVersion < 74 ? 10 : -1;
        auto value = [&](int edge) {
            const double margin = StoredMargin(edge);
            return margin == -1 ? unset : std::max(margin - d, 0.0);
        };
        const bool swapped = c_StoreVersion <= 48;
        storage.WriteBeginCompactElement(c_MarginsElement);
        storage.WriteDoubleAttribute(c_MarginLeft, value(0));
        storage.WriteDoubleAttribute(c_MarginRight, value(swapped ? 1 : 2));
        storage.WriteDoubleAttribute(c_MarginTop, value(swapped ? 2 : 1));
        storage.WriteDoubleAttribute(c_MarginBottom, value(3));
        storage.WriteEndCompactElement();
    }
    if (StoreLocation()) {
        storage.WriteBeginEmptyElement(c_LocationElement);
        storage.WriteDoubleAttribute(c_Left, X());
        storage.WriteDoubleAttribute(c_Top, Y());
        if (ForceStoreSize() || Width() != AutoWidth() || everything)
            storage.WriteDoubleAttribute(c_Width, Width());
        if (ForceStoreSize() || Height() != AutoHeight() || everything)
            storage.WriteDoubleAttribute(c_Height, Height());
        storage.WriteEndEmptyElement();
    }
    if (StoreFill()
        && (everything || !IsAutomaticReference(m_FillRef) || !IsAutomaticReference(m_ForegroundRef)
            || !IsAutomaticReference(m_BackgroundRef))) {
        storage.WriteBeginElement(c_FillElement);
        StoreReference(storage, c_FillStyle, m_FillRef);
        StoreReference(storage, c_FgColour, m_ForegroundRef);
        StoreReference(storage, c_BgColour, m_BackgroundRef);
        storage.WriteEndElement();
    }
    if (StoreLine() && (everything || !IsAutomaticReference(m_LineRef) || !IsAutomaticReference(m_LineColorRef))) {
        storage.WriteBeginElement(c_LineElement);
        StoreReference(storage, c_LineStyle, m_LineRef);
        StoreReference(storage, c_Colour, m_LineColorRef);
        storage.WriteEndElement();
    }
}

// --- loading ------------------------------------------------------------------------

void XkClosedGuiElement::Load(XkInputStorage& storage)
{
    LoadAttributes(storage);
    for (bool open = true; open;) {
        switch (storage.ReadToken()) {
        case XkInputStorage::EndElement:
            open = false;
            break;
        case XkInputStorage::Data:
            if (!storage.CurrentElement() || !storage.CurrentElement()->DataIsWhitespace())
                storage.WarnUnexpectedData(storage.CurrentTag());
            break;
        case XkInputStorage::BeginElement:
            LoadChildren(storage);
            break;
        default:
            throw XkSystemException(__LINE__, __FILE__, XkSystemException::InvalidCaseDetail(QStringLiteral("Load")));
        }
    }
    EndElement(storage.Context());
    if (IsRichText() && c_LoadVersion <= 73) {
        for (double& margin : m_Margins) {
            if (margin == -1)
                margin = 12;
        }
    }
}

void XkClosedGuiElement::LoadAttributes(XkInputStorage& storage)
{
    SetAutoSize(storage.GetBoolAttribute(c_AutoSize, true));
    if (CanChangeShape() && c_LoadVersion <= 49) {
        // A type outside the list is damaged data: the automatic shape.
        const qint32 type = storage.GetListAttribute(c_Shape, c_ShapeTypeList);
        MapShapeFromShapeType(type >= AutoShape && type <= CustomShapeType ? ShapeType(type) : AutoShape);
        ShapeChangeResize();
    }
    if (HasShadow()) {
        m_ShadowSetting = storage.GetLogAttribute(c_HasShadow, XkLogical::Indefinite);
        UpdateShadowVisibility();
    }
}

void XkClosedGuiElement::LoadChildren(XkInputStorage& storage)
{
    switch (storage.CurrentTag()) {
    case c_FillElement:
        LoadFill(storage);
        break;
    case c_LineElement:
        LoadLine(storage);
        break;
    case c_LocationElement:
        LoadLocation(storage);
        break;
    case c_ShapeElement:
        LoadReference(storage, m_ShapeRef);
        ShapeChangeResize();
        break;
    case c_MarginsElement:
        LoadMargins(storage);
        break;
    default:
        storage.DiscardUnexpectedElement();
    }
}

void XkClosedGuiElement::LoadFill(XkInputStorage& storage)
{
    ReadReferenceChildren(storage, "LoadFill", [&](XkTag tag) {
        if (tag == c_BgColour)
            LoadReference(storage, m_BackgroundRef);
        else if (tag == c_FgColour)
            LoadReference(storage, m_ForegroundRef);
        else if (tag == c_FillStyle)
            LoadReference(storage, m_FillRef);
        else
            return false;
        return true;
    });
}

void XkClosedGuiElement::LoadLine(XkInputStorage& storage)
{
    ReadReferenceChildren(storage, "LoadLine", [&](XkTag tag) {
        if (tag == c_Colour)
            LoadReference(storage, m_LineColorRef);
        else if (tag == c_LineStyle)
            LoadReference(storage, m_LineRef);
        else
            return false;
        return true;
    });
    SetPen();
}

void XkClosedGuiElement::LoadLocation(XkInputStorage& storage)
{
    const double x = storage.GetDoubleAttribute(c_Left);
    const double y = storage.GetDoubleAttribute(c_Top);
    const double width
        = ForceStoreSize() ? storage.GetDoubleAttribute(c_Width) : storage.GetDoubleAttribute(c_Width, AutoWidth());
    const double height
        = ForceStoreSize() ? storage.GetDoubleAttribute(c_Height) : storage.GetDoubleAttribute(c_Height, AutoHeight());
    Move(x, y, true);
    SetSize(width, height);
    if (c_SetPropertyOperation && Selected() && Diagram())
        Diagram()->RefreshHighlights();
    storage.ReadEmptyElement();
}

void XkClosedGuiElement::LoadMargins(XkInputStorage& storage)
{
    const bool swapped = c_LoadVersion <= 48;
    const double left = storage.GetDoubleAttribute(c_MarginLeft, -1);
    const double right = storage.GetDoubleAttribute(c_MarginRight, -1);
    const double top = storage.GetDoubleAttribute(c_MarginTop, -1);
    const double bottom = storage.GetDoubleAttribute(c_MarginBottom, -1);
    // A margin is a length or unset; anything else from a file is unset.
    auto bounded = [](double margin) { return std::isfinite(margin) && margin >= 0 ? margin : -1.0; };
    SetStoredMargin(0, bounded(left));
    SetStoredMargin(1, bounded(swapped ? right : top));
    SetStoredMargin(2, bounded(swapped ? top : right));
    SetStoredMargin(3, bounded(bottom));
    storage.ReadEmptyElement();
}
