// The entry base of the gallery and the colour, cycle, line, font and shape
// entries: their answers, previews and property XML.
#include "ui/gallery/XkGalleryEntries.h"

#include "foundation/XkException.h"
#include "foundation/XkPropertyXml.h"
#include "ui/gallery/XkGalleryValues.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <cmath>

namespace {

QString EntryText(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

[[noreturn]] void ThrowEntryFault(const char* message)
{
    throw XkSystemException(QString::fromLatin1(message));
}

[[noreturn]] void ThrowInvalidCast(const char* kind)
{
    throw XkSystemException(QStringLiteral("XkGallery::PaletteEntry::CastTo%1: Invalid cast").arg(QLatin1String(kind)));
}

// Half away from zero, as every preview size is rounded.
int RoundPreview(double pixels)
{
    return int(pixels >= 0 ? std::floor(pixels + 0.5) : -std::floor(-pixels + 0.5));
}

double EntryAlphaAtMostOne(double alpha)
{
    return alpha > 1.0 ? 1.0 : alpha;
}

} // namespace

// --- The entry base ---------------------------------------------------------

thread_local int XkGallery::PaletteEntry::c_StoreIndex = 0;

XkGallery::PaletteEntry::PaletteEntry(const QString& name)
    : m_Name(name)
    , m_Id(QUuid::createUuid())
{ }

XkGallery::PaletteEntry::~PaletteEntry() = default;

QString XkGallery::PaletteEntry::Tag() const
{
    return c_PaletteEntryTag;
}

void XkGallery::PaletteEntry::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_PaletteNameTag) {
        if (XkGallery::c_IgnoreName)
            XkGallery::c_IgnoreName = false;
        else
            ByteToObject(value, m_Name);
    } else if (name == c_PaletteIdTag) {
        ByteToObject(value, m_Id);
    } else if (name == c_PaletteIndexTag) {
        // The gallery reads the stored index itself when it pastes.
        if (!c_CopyOperation)
            throw XkSystemException(QStringLiteral("Tag %1 should never be used outside copy.").arg(name));
    } else if (name == c_PaletteContextTag) {
        XkByteToEnum(value, m_Context);
    } else if (name == c_PaletteUsageTag) {
        XkByteToEnum(value, m_Usage);
    } else {
        XkSerializable::SetProperty(name, value, context);
    }
}

QString XkGallery::PaletteEntry::PropertyToString(const QString& name) const
{
    if (name == c_PaletteNameTag)
        return ObjectToString(m_Name);
    if (name == c_PaletteIdTag)
        return ObjectToString(m_Id);
    if (name == c_PaletteContextTag)
        return ObjectToString(qint32(m_Context));
    if (name == c_PaletteUsageTag)
        return ObjectToString(qint32(m_Usage));
    return XkSerializable::PropertyToString(name);
}

void XkGallery::PaletteEntry::SerializeProperties(QTextStream& stream) const
{
    PropertyToStream(c_PaletteNameTag, ObjectToString(m_Name), stream);
    PropertyToStream(c_PaletteIdTag, ObjectToString(m_Id), stream);
    if (c_CopyOperation)
        PropertyToStream(c_PaletteIndexTag, ObjectToString(qint32(c_StoreIndex)), stream);
    PropertyToStream(c_PaletteContextTag, ObjectToString(qint32(m_Context)), stream);
    PropertyToStream(c_PaletteUsageTag, ObjectToString(qint32(m_Usage)), stream);
}

void XkGallery::PaletteEntry::Contents(const QString& text)
{
    if (!text.trimmed().isEmpty())
        XkSerializable::Contents(text);
}

XkGallery::PaletteEntry* XkGallery::PaletteEntry::Clone() const
{
    return new PaletteEntry(*this);
}

void XkGallery::PaletteEntry::CopyVisualSettingsFrom(const PaletteEntry&)
{ }

void XkGallery::PaletteEntry::SetInCycle(bool)
{
    ThrowEntryFault("PaletteEntry::SetInCycle(): Palette does not support cycles.");
}

void XkGallery::PaletteEntry::SetPalette(XkGallery&)
{ }

XkGallery::PaletteEntry* XkGallery::PaletteEntry::operator[](int) const
{
    ThrowEntryFault("PaletteEntry::operator[]: Palette not cyclic. ");
}

XkGallery::ColorGrayscaleMapping XkGallery::PaletteEntry::GrayscaleSetting() const
{
    ThrowEntryFault("PaletteEntry::GrayscaleSetting(): Palette does not support grayscale setting.");
}

void XkGallery::PaletteEntry::SetGrayscaleSetting(ColorGrayscaleMapping)
{
    ThrowEntryFault("PaletteEntry::SetGrayscaleSetting(): Palette does not support grayscale setting.");
}

double XkGallery::PaletteEntry::GetAlpha() const
{
    ThrowEntryFault("PaletteEntry::GetAlpha(): Palette does not support alpha.");
}

void XkGallery::PaletteEntry::SetAlpha(double)
{
    ThrowEntryFault("PaletteEntry::SetAlpha(): Palette does not support alpha.");
}

void XkGallery::PaletteEntry::Preview(const QRectF& rect, QPainter& painter) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128));
    painter.drawRect(rect);
}

void XkGallery::PaletteEntry::PreviewControls(const QRectF&, QPainter&) const
{ }

int XkGallery::PaletteEntry::PreviewPixels(const QPaintDevice& device, double pixelsAt96)
{
    return RoundPreview(pixelsAt96 * device.logicalDpiX() / 96.0);
}

QSize XkGallery::PaletteEntry::DesiredPreviewSize(const QPaintDevice& device, bool) const
{
    const int side = PreviewPixels(device, 16);
    return QSize(side, side);
}

QPixmap XkGallery::PaletteEntry::Icon(const QPaintDevice& device, bool icon) const
{
    QPixmap pixmap(DesiredPreviewSize(device, icon));
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    Preview(QRectF(pixmap.rect()), painter);
    return pixmap;
}

const XkGallery::PaletteCycle& XkGallery::PaletteEntry::CastToCycle() const
{
    ThrowInvalidCast("Cycle");
}

const XkGallery::PaletteFill& XkGallery::PaletteEntry::CastToFill() const
{
    ThrowInvalidCast("Fill");
}

const XkGallery::PaletteLine& XkGallery::PaletteEntry::CastToLine() const
{
    ThrowInvalidCast("Line");
}

const XkGallery::PaletteFont& XkGallery::PaletteEntry::CastToFont() const
{
    ThrowInvalidCast("Font");
}

const XkGallery::PaletteShape& XkGallery::PaletteEntry::CastToShape() const
{
    ThrowInvalidCast("Shape");
}

const XkGallery::PaletteColor& XkGallery::PaletteEntry::CastToColor() const
{
    ThrowInvalidCast("Color");
}

XkGallery::PaletteCycle& XkGallery::PaletteEntry::CastToCycle()
{
    ThrowInvalidCast("Cycle");
}

XkGallery::PaletteFill& XkGallery::PaletteEntry::CastToFill()
{
    ThrowInvalidCast("Fill");
}

XkGallery::PaletteLine& XkGallery::PaletteEntry::CastToLine()
{
    ThrowInvalidCast("Line");
}

XkGallery::PaletteFont& XkGallery::PaletteEntry::CastToFont()
{
    ThrowInvalidCast("Font");
}

XkGallery::PaletteShape& XkGallery::PaletteEntry::CastToShape()
{
    ThrowInvalidCast("Shape");
}

XkGallery::PaletteColor& XkGallery::PaletteEntry::CastToColor()
{
    ThrowInvalidCast("Color");
}

// --- Colours ------------------------------------------------------------------

XkGallery::PaletteColor::PaletteColor(const QString& name)
    : PaletteEntry(name)
{ }

QString XkGallery::PaletteColor::Tag() const
{
    return c_PaletteColorTag;
}

void XkGallery::PaletteColor::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_PaletteColorColorTag) {
        ByteToObject(value, m_Color);
    } else if (name == c_PaletteColorContrastTag) {
        ByteToObject(value, m_Contrast);
    } else if (name == c_PaletteColorGrayscaleMappingTag) {
        XkByteToEnum(value, m_GrayscaleSetting);
    } else if (name == c_PaletteInCycleTag) {
        ByteToObject(value, m_InCycle);
    } else if (name == c_PaletteAlphaTag) {
        double alpha = 1.0;
        ByteToObject(value, alpha);
        // The alpha travels inside the colour; a stray real is held to it.
        m_Color.setAlphaF(float(qBound(0.0, alpha, 1.0)));
    } else {
        PaletteEntry::SetProperty(name, value, context);
    }
}

QString XkGallery::PaletteColor::PropertyToString(const QString& name) const
{
    if (name == c_PaletteColorColorTag)
        return ObjectToString(m_Color);
    if (name == c_PaletteColorContrastTag)
        return ObjectToString(m_Contrast);
    if (name == c_PaletteColorGrayscaleMappingTag)
        return ObjectToString(qint32(m_GrayscaleSetting));
    if (name == c_PaletteInCycleTag)
        return ObjectToString(m_InCycle);
    if (name == c_PaletteAlphaTag)
        return ObjectToString(XkGallery::AlphaOf(m_Color));
    return PaletteEntry::PropertyToString(name);
}

void XkGallery::PaletteColor::SerializeProperties(QTextStream& stream) const
{
    PropertyToStream(c_PaletteColorColorTag, ObjectToString(m_Color), stream);
    PropertyToStream(c_PaletteColorContrastTag, ObjectToString(m_Contrast), stream);
    PropertyToStream(c_PaletteColorGrayscaleMappingTag, ObjectToString(qint32(m_GrayscaleSetting)), stream);
    PropertyToStream(c_PaletteInCycleTag, ObjectToString(m_InCycle), stream);
    PaletteEntry::SerializeProperties(stream);
}

XkGallery::PaletteEntry* XkGallery::PaletteColor::Clone() const
{
    return new PaletteColor(*this);
}

void XkGallery::PaletteColor::CopyVisualSettingsFrom(const PaletteEntry& other)
{
    const PaletteColor& source = other.CastToColor();
    m_GrayscaleSetting = source.m_GrayscaleSetting;
    m_Contrast = source.m_Contrast;
    m_Color = source.m_Color;
}

void XkGallery::PaletteColor::Preview(const QRectF& rect, QPainter& painter) const
{
    painter.setBrush(Color(QColor(), nullptr));
    painter.drawRect(rect);
}

QString XkGallery::PaletteColor::Info() const
{
    const int transparency = (255 - m_Color.alpha()) * 100 / 255;
    return EntryText("R: %L1 G: %L2 B: %L3 T: %L4%")
        .arg(m_Color.red())
        .arg(m_Color.green())
        .arg(m_Color.blue())
        .arg(transparency);
}

QColor XkGallery::PaletteColor::Color(const QColor& background, const PaletteCycle* cycle) const
{
    QColor color = m_Color;
    if (cycle)
        color.setAlphaF(float(qBound(0.0, cycle->m_Alpha, 1.0)));
    if (m_Contrast && background.isValid() && XkGallery::Light(color) == XkGallery::Light(background))
        color.setRgb(255 - color.red(), 255 - color.green(), 255 - color.blue(), color.alpha());
    if (!XkGallery::c_PaintingGrayscale)
        return color;
    switch (cycle ? cycle->m_GrayscaleSetting : m_GrayscaleSetting) {
    case ColourMapToBlack:
        return QColor(0, 0, 0, color.alpha());
    case ColourMapToWhite:
        return QColor(255, 255, 255, color.alpha());
    case ColourNoMapping:
        return XkGallery::ToGrayscale(color);
    }
    return color;
}

// --- Cycles -------------------------------------------------------------------

XkGallery::PaletteCycle::PaletteCycle(XkGallery& gallery, PaletteType memberType, const QString& name)
    : PaletteEntry(name)
    , m_CycleType(memberType)
    , m_Gallery(&gallery)
{ }

QString XkGallery::PaletteCycle::Tag() const
{
    return c_PaletteCycleTag;
}

void XkGallery::PaletteCycle::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_PaletteAlphaTag) {
        ByteToObject(value, m_Alpha);
    } else if (name == c_PaletteCycleTypeTag) {
        XkByteToEnum(value, m_CycleType);
    } else if (name == c_PaletteCycleEntriesTag) {
        // An id takes 16 bytes.
        XkByteToBoundedList(value, m_Members, 16);
    } else if (name == c_PaletteColorGrayscaleMappingTag) {
        XkByteToEnum(value, m_GrayscaleSetting);
    } else {
        PaletteEntry::SetProperty(name, value, context);
    }
}

QString XkGallery::PaletteCycle::PropertyToString(const QString& name) const
{
    if (name == c_PaletteAlphaTag)
        return ObjectToString(m_Alpha);
    if (name == c_PaletteCycleTypeTag)
        return ObjectToString(qint32(m_CycleType));
    if (name == c_PaletteCycleEntriesTag)
        return ObjectToString(m_Members);
    if (name == c_PaletteColorGrayscaleMappingTag)
        return ObjectToString(qint32(m_GrayscaleSetting));
    return PaletteEntry::PropertyToString(name);
}

void XkGallery::PaletteCycle::SerializeProperties(QTextStream& stream) const
{
    PropertyToStream(c_PaletteAlphaTag, ObjectToString(m_Alpha), stream);
    PropertyToStream(c_PaletteCycleTypeTag, ObjectToString(qint32(m_CycleType)), stream);
    PropertyToStream(c_PaletteCycleEntriesTag, ObjectToString(m_Members), stream);
    PropertyToStream(c_PaletteColorGrayscaleMappingTag, ObjectToString(qint32(m_GrayscaleSetting)), stream);
    PaletteEntry::SerializeProperties(stream);
}

XkGallery::PaletteEntry* XkGallery::PaletteCycle::Clone() const
{
    return new PaletteCycle(*this);
}

XkGallery::PaletteEntry* XkGallery::PaletteCycle::operator[](int position) const
{
    if (position < 0 || position >= m_Members.size())
        throw XkSystemException(QStringLiteral("PaletteCycle::operator[]: Position %1 outside the cycle.").arg(position));
    if (!m_Gallery)
        return nullptr;
    // The index where the member was last found is checked by its id, so
    // that painting looks members up without searching the gallery; edits
    // that move or replace entries only cost one search afterwards.
    if (m_MemberIndexes.size() != m_Members.size())
        m_MemberIndexes.fill(-1, m_Members.size());
    const QUuid& id = m_Members.at(position);
    int& cached = m_MemberIndexes[position];
    if (PaletteEntry* entry = m_Gallery->Entry(cached); entry && entry->m_Id == id)
        return entry;
    cached = m_Gallery->Index(id);
    return m_Gallery->Entry(cached);
}

const XkGallery::PaletteEntry* XkGallery::PaletteCycle::FirstMember() const
{
    for (int i = 0; i < m_Members.size(); ++i) {
        if (const PaletteEntry* member = (*this)[i])
            return member;
    }
    return nullptr;
}

bool XkGallery::PaletteCycle::HasGrayscaleSetting() const
{
    return m_CycleType == TypeFill || m_CycleType == TypeColor || m_CycleType == TypeLine;
}

XkGallery::ColorGrayscaleMapping XkGallery::PaletteCycle::GrayscaleSetting() const
{
    if (!HasGrayscaleSetting())
        return PaletteEntry::GrayscaleSetting();
    return m_GrayscaleSetting;
}

void XkGallery::PaletteCycle::SetGrayscaleSetting(ColorGrayscaleMapping mapping)
{
    if (!HasGrayscaleSetting())
        PaletteEntry::SetGrayscaleSetting(mapping);
    m_GrayscaleSetting = mapping;
}

double XkGallery::PaletteCycle::GetAlpha() const
{
    if (!HasAlpha())
        return PaletteEntry::GetAlpha();
    return m_Alpha;
}

void XkGallery::PaletteCycle::SetAlpha(double alpha)
{
    if (!HasAlpha())
        PaletteEntry::SetAlpha(alpha);
    m_Alpha = alpha;
}

void XkGallery::PaletteCycle::Preview(const QRectF& rect, QPainter& painter) const
{
    // A member removed from the gallery resolves to null and is skipped.
    if (const PaletteEntry* member = FirstMember()) {
        member->Preview(rect, painter);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRect(rect);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::red);
        painter.drawLine(rect.bottomLeft(), rect.topRight());
        painter.setPen(Qt::black);
        painter.drawRect(rect);
    }
    const double side = qMax(5.0, qMin(0.1 * rect.width(), 0.1 * rect.height()));
    const QRectF mark(rect.x() + rect.width() - side, rect.y() + rect.height() - side, side, side);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(mark);
    painter.drawLine(mark.bottomLeft(), mark.topRight());
}

QSize XkGallery::PaletteCycle::DesiredPreviewSize(const QPaintDevice& device, bool icon) const
{
    const bool wide = !icon && m_CycleType == TypeLine;
    return QSize(PreviewPixels(device, wide ? 50 : 16), PreviewPixels(device, wide ? 5 : 16));
}

int XkGallery::PaletteCycle::SubType() const
{
    if (m_Members.isEmpty())
        return -1;
    const PaletteEntry* first = (*this)[0];
    return first ? first->SubType() : -1;
}

QString XkGallery::PaletteCycle::SubTypeName() const
{
    return EntryText("cycle");
}

QString XkGallery::PaletteCycle::Info() const
{
    return EntryText("%1 elements").arg(Count());
}

// --- Lines --------------------------------------------------------------------

XkGallery::PaletteLine::PaletteLine(bool inCycle, const QString& name)
    : PaletteEntry(name)
    , m_InCycle(inCycle)
{ }

QString XkGallery::PaletteLine::Tag() const
{
    return c_PaletteLineTag;
}

void XkGallery::PaletteLine::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_PaletteColorGrayscaleMappingTag) {
        XkByteToEnum(value, m_GrayscaleSetting);
        // Older texts wrote -1 for "no mapping".
        if (m_GrayscaleSetting == -1)
            m_GrayscaleSetting = PatternNoMapping;
    } else if (name == c_PaletteLineWidthTag) {
        ByteToObject(value, m_Width);
    } else if (name == c_PaletteLineStyleTag) {
        ByteToObject(value, m_Style);
    } else if (name == c_PaletteLineCapTag) {
        ByteToObject(value, m_Cap);
    } else if (name == c_PaletteLineJoinTag) {
        ByteToObject(value, m_Join);
    } else if (name == c_PaletteAlphaTag) {
        ByteToObject(value, m_Alpha);
        m_Alpha = EntryAlphaAtMostOne(m_Alpha);
    } else if (name == c_PaletteLinePatternTag) {
        XkByteToBoundedList(value, m_Pattern, 8);
    } else if (name == c_PaletteInCycleTag) {
        ByteToObject(value, m_InCycle);
    } else {
        PaletteEntry::SetProperty(name, value, context);
    }
}

QString XkGallery::PaletteLine::PropertyToString(const QString& name) const
{
    if (name == c_PaletteColorGrayscaleMappingTag)
        return ObjectToString(qint32(m_GrayscaleSetting));
    if (name == c_PaletteLineWidthTag)
        return ObjectToString(m_Width);
    if (name == c_PaletteLineStyleTag)
        return ObjectToString(m_Style);
    if (name == c_PaletteLineCapTag)
        return ObjectToString(m_Cap);
    if (name == c_PaletteLineJoinTag)
        return ObjectToString(m_Join);
    if (name == c_PaletteAlphaTag)
        return ObjectToString(m_Alpha);
    if (name == c_PaletteLinePatternTag)
        return ObjectToString(m_Pattern);
    if (name == c_PaletteInCycleTag)
        return ObjectToString(m_InCycle);
    return PaletteEntry::PropertyToString(name);
}

void XkGallery::PaletteLine::SerializeProperties(QTextStream& stream) const
{
    PropertyToStream(c_PaletteColorGrayscaleMappingTag, ObjectToString(qint32(m_GrayscaleSetting)), stream);
    PropertyToStream(c_PaletteLineWidthTag, ObjectToString(m_Width), stream);
    PropertyToStream(c_PaletteLineStyleTag, ObjectToString(m_Style), stream);
    PropertyToStream(c_PaletteLineCapTag, ObjectToString(m_Cap), stream);
    PropertyToStream(c_PaletteLineJoinTag, ObjectToString(m_Join), stream);
    if (c_StoreVersion >= c_AlphaStoreVersion)
        PropertyToStream(c_PaletteAlphaTag, ObjectToString(m_Alpha), stream);
    if (!m_Pattern.isEmpty())
        PropertyToStream(c_PaletteLinePatternTag, ObjectToString(m_Pattern), stream);
    PropertyToStream(c_PaletteInCycleTag, ObjectToString(m_InCycle), stream);
    PaletteEntry::SerializeProperties(stream);
}

XkGallery::PaletteEntry* XkGallery::PaletteLine::Clone() const
{
    return new PaletteLine(*this);
}

void XkGallery::PaletteLine::CopyVisualSettingsFrom(const PaletteEntry& other)
{
    const PaletteLine& source = other.CastToLine();
    m_GrayscaleSetting = source.m_GrayscaleSetting;
    m_Width = source.m_Width;
    m_Style = source.m_Style;
    m_Cap = source.m_Cap;
    m_Join = source.m_Join;
    m_Pattern = source.m_Pattern;
    m_Alpha = source.m_Alpha;
}

double XkGallery::PaletteLine::GetAlpha(const QColor&, const QColor&, const PaletteCycle*) const
{
    return m_Alpha;
}

namespace {

// Stored styles come from outside; what Qt does not know paints solid, with
// a square cap and a bevel join.
Qt::PenStyle LinePenStyle(qint32 style)
{
    return style >= Qt::NoPen && style <= Qt::CustomDashLine ? Qt::PenStyle(style) : Qt::SolidLine;
}

Qt::PenCapStyle LinePenCap(qint32 cap)
{
    return cap == Qt::FlatCap || cap == Qt::RoundCap ? Qt::PenCapStyle(cap) : Qt::SquareCap;
}

Qt::PenJoinStyle LinePenJoin(qint32 join)
{
    return join == Qt::MiterJoin || join == Qt::RoundJoin || join == Qt::SvgMiterJoin ? Qt::PenJoinStyle(join)
                                                                                      : Qt::BevelJoin;
}

} // namespace

QPen XkGallery::PaletteLine::Pen(const QColor& color, const PaletteCycle* cycle) const
{
    const ColorGrayscaleMapping mapping = cycle ? cycle->m_GrayscaleSetting : m_GrayscaleSetting;
    Qt::PenStyle style = LinePenStyle(m_Style);
    if ((mapping == PatternMapToSolidInGrayscale && XkGallery::c_PaintingGrayscale)
        || (mapping == PatternMapToSolidInColor && !XkGallery::c_PaintingGrayscale))
        style = Qt::SolidLine;
    QColor penColor = color;
    penColor.setAlphaF(float(qBound(0.0, XkGallery::AlphaOf(color) * m_Alpha, 1.0)));
    const Qt::PenCapStyle cap = LinePenCap(m_Cap);
    const Qt::PenJoinStyle join = LinePenJoin(m_Join);
    // Elements ask for the same pen at every repaint: the last pen made is
    // kept and handed out as a shared copy while it still fits, so that
    // painting allocates nothing.
    const QPen& last = m_LastPen;
    if (last.color() == penColor && last.widthF() == m_Width && last.style() == style && last.capStyle() == cap
        && last.joinStyle() == join && (style != Qt::CustomDashLine || last.dashPattern() == m_Pattern))
        return last;
    QPen pen(QBrush(penColor), m_Width, style, cap, join);
    if (style == Qt::CustomDashLine)
        pen.setDashPattern(m_Pattern);
    m_LastPen = pen;
    return pen;
}

void XkGallery::PaletteLine::Preview(const QRectF& rect, QPainter& painter) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(rect);
    painter.setPen(Pen(Qt::black, nullptr));
    const int y = int(rect.y() + rect.height() / 2);
    painter.drawLine(int(rect.x()), y, int(rect.x() + rect.width()), y);
}

QSize XkGallery::PaletteLine::DesiredPreviewSize(const QPaintDevice& device, bool icon) const
{
    if (icon)
        return QSize(PreviewPixels(device, 16), PreviewPixels(device, 16));
    return QSize(PreviewPixels(device, 50), PreviewPixels(device, 5));
}

// --- Fonts --------------------------------------------------------------------

XkGallery::PaletteFont::PaletteFont(const QString& name)
    : PaletteEntry(name)
{ }

QString XkGallery::PaletteFont::Tag() const
{
    return c_PaletteFontTag;
}

void XkGallery::PaletteFont::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_PaletteFontFontTag) {
        ByteToObject(value, m_Font);
        XkGallery::SetFontSettings(m_Font);
    } else {
        PaletteEntry::SetProperty(name, value, context);
    }
}

QString XkGallery::PaletteFont::PropertyToString(const QString& name) const
{
    if (name == c_PaletteFontFontTag)
        return ObjectToString(m_Font);
    return PaletteEntry::PropertyToString(name);
}

void XkGallery::PaletteFont::SerializeProperties(QTextStream& stream) const
{
    PropertyToStream(c_PaletteFontFontTag, ObjectToString(m_Font), stream);
    PaletteEntry::SerializeProperties(stream);
}

XkGallery::PaletteEntry* XkGallery::PaletteFont::Clone() const
{
    return new PaletteFont(*this);
}

void XkGallery::PaletteFont::CopyVisualSettingsFrom(const PaletteEntry& other)
{
    m_Font = other.CastToFont().m_Font;
}

QString XkGallery::PaletteFont::PreviewText() const
{
    return m_Name.isEmpty() ? EntryText("Text") : m_Name;
}

void XkGallery::PaletteFont::Preview(const QRectF& rect, QPainter& painter) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(rect);
    painter.setFont(m_Font);
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignCenter, PreviewText());
}

QSize XkGallery::PaletteFont::DesiredPreviewSize(const QPaintDevice& device, bool) const
{
    return QFontMetrics(m_Font, &device).boundingRect(PreviewText()).size();
}

QString XkGallery::PaletteFont::Info() const
{
    return m_Font.family() + QLatin1Char(' ') + QLocale().toString(m_Font.pointSizeF(), 'g', 6);
}

QPixmap XkGallery::PaletteFont::Icon(const QPaintDevice& device, bool) const
{
    const double scale = device.logicalDpiX() / 96.0;
    const int side = int(16 * scale);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(m_Font);
    const QString sample = QStringLiteral("Aa");
    QRectF bounds = painter.fontMetrics().boundingRect(sample);
    bounds.moveCenter(QPointF(8 * scale, 8 * scale));
    painter.drawText(bounds, Qt::AlignCenter, sample);
    return pixmap;
}

// --- Shapes -------------------------------------------------------------------

XkGallery::PaletteShape::PaletteShape(const QString& name)
    : PaletteEntry(name)
{ }

QString XkGallery::PaletteShape::Tag() const
{
    return c_PaletteShapeTag;
}

void XkGallery::PaletteShape::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_PaletteInCycleTag)
        ByteToObject(value, m_InCycle);
    else if (name == c_PaletteShapeSizeTag)
        ByteToObject(value, m_Size);
    else if (name == c_PaletteShapeScaleRectTag)
        ByteToObject(value, m_ScaleRect);
    else if (name == c_PaletteShapePartsTag)
        ByteToObject(value, m_Shape.Parts());
    else
        PaletteEntry::SetProperty(name, value, context);
}

QString XkGallery::PaletteShape::PropertyToString(const QString& name) const
{
    if (name == c_PaletteInCycleTag)
        return ObjectToString(m_InCycle);
    if (name == c_PaletteShapeSizeTag)
        return ObjectToString(m_Size);
    if (name == c_PaletteShapeScaleRectTag)
        return ObjectToString(m_ScaleRect);
    if (name == c_PaletteShapePartsTag)
        return ObjectToString(m_Shape.Parts());
    return PaletteEntry::PropertyToString(name);
}

void XkGallery::PaletteShape::SerializeProperties(QTextStream& stream) const
{
    PropertyToStream(c_PaletteInCycleTag, ObjectToString(m_InCycle), stream);
    PropertyToStream(c_PaletteShapeSizeTag, ObjectToString(m_Size), stream);
    PropertyToStream(c_PaletteShapeScaleRectTag, ObjectToString(m_ScaleRect), stream);
    PropertyToStream(c_PaletteShapePartsTag, ObjectToString(m_Shape.Parts()), stream);
    PaletteEntry::SerializeProperties(stream);
}

XkGallery::PaletteEntry* XkGallery::PaletteShape::Clone() const
{
    return new PaletteShape(*this);
}

void XkGallery::PaletteShape::CopyVisualSettingsFrom(const PaletteEntry& other)
{
    const PaletteShape& source = other.CastToShape();
    m_Size = source.m_Size;
    m_ScaleRect = source.m_ScaleRect;
    m_Shape = source.m_Shape;
}

void XkGallery::PaletteShape::Preview(const QRectF& rect, QPainter& painter) const
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(rect);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.translate(rect.topLeft());
    QPainterPath path;
    m_Shape.GeneratePath(path);
    const QRectF bounds = path.boundingRect();
    // An empty design draws nothing.
    if (bounds.width() > 0 && bounds.height() > 0) {
        const double scale = qMin(rect.width() / bounds.width(), rect.height() / bounds.height());
        if (rect.width() > bounds.width() * scale)
            painter.translate((rect.width() - bounds.width() * scale) / 2, 0);
        if (rect.height() > bounds.height() * scale)
            painter.translate(0, (rect.height() - bounds.height() * scale) / 2);
        painter.scale(scale, scale);
        painter.drawPath(path);
    }
    painter.restore();
}
