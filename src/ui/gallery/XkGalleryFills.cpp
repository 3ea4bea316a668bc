// The fill entries: their painting protocol, value fills, previews and
// property XML.
#include "ui/gallery/XkGalleryFills.h"

#include "foundation/XkException.h"
#include "foundation/XkPropertyXml.h"
#include "ui/gallery/XkGalleryValues.h"
#include "ui/gallery/XkPicture.h"
#include "ui/geometry/XkPath.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>
#include <cmath>

namespace {

QString FillText(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

[[noreturn]] void ThrowInvalidFillCast(const char* kind)
{
    throw XkSystemException(QStringLiteral("XkGallery::Fill::CastTo%1: Invalid cast").arg(QLatin1String(kind)));
}

// The line width with which fills bound their shapes.
constexpr double c_FillBoundsLineWidth = 0.01;

} // namespace

// --- The fill base --------------------------------------------------------------

XkGallery::PaletteFill::OpacityScope::OpacityScope(QPainter& painter, double alpha)
    : m_Painter(painter)
    , m_Saved(painter.opacity())
{
    painter.setOpacity(m_Saved * alpha);
}

XkGallery::PaletteFill::OpacityScope::~OpacityScope()
{
    m_Painter.setOpacity(m_Saved);
}

double XkGallery::PaletteFill::PaintAlpha(const PaletteCycle* cycle) const
{
    return cycle ? cycle->m_Alpha : m_Alpha;
}

bool XkGallery::PaletteFill::SolidByMapping(ColorGrayscaleMapping mapping)
{
    return XkGallery::c_PaintingGrayscale ? mapping == PatternMapToSolidInGrayscale
                                          : mapping == PatternMapToSolidInColor;
}

QPainterPath XkGallery::PaletteFill::ShapePath(const QList<QPolygonF>& shapes)
{
    QPainterPath path;
    for (const QPolygonF& polygon : shapes) {
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    return path;
}

void XkGallery::PaletteFill::DrawArea(QPainter& painter, const QRectF* rect, const QPainterPath& path)
{
    if (rect)
        painter.drawRect(*rect);
    else
        painter.drawPath(path);
}

void XkGallery::PaletteFill::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_PaletteAlphaTag) {
        ByteToObject(value, m_Alpha);
        if (m_Alpha > 1.0)
            m_Alpha = 1.0;
    } else if (name == c_PaletteInCycleTag) {
        ByteToObject(value, m_InCycle);
    } else {
        PaletteEntry::SetProperty(name, value, context);
    }
}

QString XkGallery::PaletteFill::PropertyToString(const QString& name) const
{
    if (name == c_PaletteAlphaTag)
        return ObjectToString(m_Alpha);
    if (name == c_PaletteInCycleTag)
        return ObjectToString(m_InCycle);
    return PaletteEntry::PropertyToString(name);
}

void XkGallery::PaletteFill::SerializeProperties(QTextStream& stream) const
{
    PropertyToStream(c_PaletteAlphaTag, ObjectToString(m_Alpha), stream);
    PropertyToStream(c_PaletteInCycleTag, ObjectToString(m_InCycle), stream);
    PaletteEntry::SerializeProperties(stream);
}

void XkGallery::PaletteFill::CopyVisualSettingsFrom(const PaletteEntry& other)
{
    m_Alpha = other.CastToFill().m_Alpha;
}

QColor XkGallery::PaletteFill::ValueFillShape(const QList<QPolygonF>& shapes, const QColor& foreground,
    const QColor& background, QPainter& painter, double, double, double, double, const PaletteCycle* cycle,
    const QRectF* rect, bool reversed) const
{
    return FillShape(shapes, foreground, background, painter, cycle, rect, reversed);
}

double XkGallery::PaletteFill::GetAlpha(const QColor&, const QColor&, const PaletteCycle*) const
{
    return m_Alpha;
}

QColor XkGallery::PaletteFill::ValueFillColor(double, double, double, double) const
{
    return QColor(Qt::white);
}

QColor XkGallery::PaletteFill::ToColor(const QColor&, const QColor& background, const PaletteCycle*) const
{
    return background;
}

const XkGallery::SolidFill& XkGallery::PaletteFill::CastToSolidFill() const
{
    ThrowInvalidFillCast("SolidFill");
}

const XkGallery::PictureFill& XkGallery::PaletteFill::CastToPictureFill() const
{
    ThrowInvalidFillCast("PictureFill");
}

const XkGallery::GradientFill& XkGallery::PaletteFill::CastToGradientFill() const
{
    ThrowInvalidFillCast("GradientFill");
}

XkGallery::SolidFill& XkGallery::PaletteFill::CastToSolidFill()
{
    ThrowInvalidFillCast("SolidFill");
}

XkGallery::PictureFill& XkGallery::PaletteFill::CastToPictureFill()
{
    ThrowInvalidFillCast("PictureFill");
}

XkGallery::GradientFill& XkGallery::PaletteFill::CastToGradientFill()
{
    ThrowInvalidFillCast("GradientFill");
}

QColor XkGallery::PaletteFill::FillRect(const QRectF& rect, const QColor& foreground, const QColor& background,
    QPainter& painter, const PaletteCycle* cycle, bool reversed) const
{
    return FillShape({}, foreground, background, painter, cycle, &rect, reversed);
}

QColor XkGallery::PaletteFill::FillPolygon(const QPolygonF& polygon, const QColor& foreground,
    const QColor& background, QPainter& painter, const PaletteCycle* cycle, bool reversed) const
{
    return FillShape({ polygon }, foreground, background, painter, cycle, nullptr, reversed);
}

QColor XkGallery::PaletteFill::ValueFillRect(const QRectF& rect, const QColor& foreground, const QColor& background,
    QPainter& painter, double minimum, double maximum, double originValue, double value, const PaletteCycle* cycle,
    bool reversed) const
{
    return ValueFillShape(
        {}, foreground, background, painter, minimum, maximum, originValue, value, cycle, &rect, reversed);
}

QColor XkGallery::PaletteFill::ValueFillPolygon(const QPolygonF& polygon, const QColor& foreground,
    const QColor& background, QPainter& painter, double minimum, double maximum, double originValue, double value,
    const PaletteCycle* cycle, bool reversed) const
{
    return ValueFillShape(
        { polygon }, foreground, background, painter, minimum, maximum, originValue, value, cycle, nullptr, reversed);
}

// --- Solid fills ----------------------------------------------------------------

QString XkGallery::SolidFill::Tag() const
{
    return c_PaletteSolidTag;
}

XkGallery::PaletteEntry* XkGallery::SolidFill::Clone() const
{
    return new SolidFill(*this);
}

void XkGallery::SolidFill::Preview(const QRectF& rect, QPainter& painter) const
{
    FillRect(rect, QColor(0, 0, 0, 0), QColor(128, 128, 128), painter, nullptr, false);
}

QString XkGallery::SolidFill::SubTypeName() const
{
    return FillText("solid");
}

QColor XkGallery::SolidFill::FillShape(const QList<QPolygonF>& shapes, const QColor& foreground,
    const QColor& background, QPainter& painter, const PaletteCycle* cycle, const QRectF* rect, bool) const
{
    OpacityScope opacity(painter, PaintAlpha(cycle));
    painter.setBrush(background);
    DrawArea(painter, rect, rect ? QPainterPath() : ShapePath(shapes));
    return ToColor(foreground, background, cycle);
}

double XkGallery::SolidFill::GetAlpha(const QColor&, const QColor& background, const PaletteCycle*) const
{
    return XkGallery::AlphaOf(background) * m_Alpha;
}

// --- Picture fills --------------------------------------------------------------

QString XkGallery::PictureFill::Tag() const
{
    return c_PalettePictureTag;
}

void XkGallery::PictureFill::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_PalettePictureNameTag) {
        QString pictureName;
        ByteToObject(value, pictureName);
        if (c_LoadingExternal || c_CopyOperation) {
            const XkConstPtr<XkPicture> copied = XkPictureCache::c_CopyResultsMap.value(pictureName);
            if (copied)
                pictureName = copied->Name();
        }
        SetPicture(pictureName);
    } else if (name == c_PalettePictureTag || name == c_PalettePicturePictureTag) {
        // Older texts name the picture by the digest of its image.
        QByteArray serial;
        ByteToObject(value, serial);
        m_Picture = m_Gallery ? m_Gallery->Pictures().GetPicture(serial) : XkConstPtr<XkPicture>();
    } else if (name == c_PaletteColorGrayscaleMappingTag) {
        XkByteToEnum(value, m_GrayscaleSetting);
    } else if (name == c_PalettePictureTransformationTag) {
        ByteToObject(value, m_Transformation);
    } else {
        PaletteFill::SetProperty(name, value, context);
    }
}

QString XkGallery::PictureFill::PropertyToString(const QString& name) const
{
    if (name == c_PalettePictureNameTag)
        return ObjectToString(m_Picture ? m_Picture->Name() : QString());
    if (name == c_PalettePictureTag)
        return {};
    if (name == c_PaletteColorGrayscaleMappingTag)
        return ObjectToString(qint32(m_GrayscaleSetting));
    if (name == c_PalettePictureTransformationTag)
        return ObjectToString(m_Transformation);
    return PaletteFill::PropertyToString(name);
}

void XkGallery::PictureFill::SerializeProperties(QTextStream& stream) const
{
    PropertyToStream(c_PalettePictureNameTag, ObjectToString(m_Picture ? m_Picture->Name() : QString()), stream);
    PropertyToStream(c_PaletteColorGrayscaleMappingTag, ObjectToString(qint32(m_GrayscaleSetting)), stream);
    PropertyToStream(c_PalettePictureTransformationTag, ObjectToString(m_Transformation), stream);
    PaletteFill::SerializeProperties(stream);
}

XkGallery::PaletteEntry* XkGallery::PictureFill::Clone() const
{
    return new PictureFill(*this);
}

void XkGallery::PictureFill::CopyVisualSettingsFrom(const PaletteEntry& other)
{
    const PictureFill& source = other.CastToFill().CastToPictureFill();
    PaletteFill::CopyVisualSettingsFrom(other);
    m_Transformation = source.m_Transformation;
    m_GrayscaleSetting = source.m_GrayscaleSetting;
    m_Picture = source.m_Picture;
}

void XkGallery::PictureFill::Preview(const QRectF& rect, QPainter& painter) const
{
    FillRect(rect, Qt::black, Qt::white, painter, nullptr, false);
}

QString XkGallery::PictureFill::SubTypeName() const
{
    return FillText("picture");
}

QString XkGallery::PictureFill::Info() const
{
    const QPixmap pixmap = Picture();
    return FillText("%L1x%L2").arg(pixmap.width()).arg(pixmap.height());
}

double XkGallery::PictureFill::GetAlpha(const QColor&, const QColor& background, const PaletteCycle*) const
{
    return XkGallery::AlphaOf(background) * m_Alpha;
}

QPixmap XkGallery::PictureFill::Picture() const
{
    if (m_Picture)
        return m_Picture->Picture(XkGallery::c_PaintingGrayscale);
    return m_Gallery ? m_Gallery->DefaultPicture() : QPixmap();
}

void XkGallery::PictureFill::SetPicture(const QString& name)
{
    m_Picture = m_Gallery ? m_Gallery->Pictures().GetPicture(name) : XkConstPtr<XkPicture>();
}

void XkGallery::PictureFill::RefreshPicture()
{
    if (m_Picture)
        SetPicture(m_Picture->Name());
}

QColor XkGallery::PictureFill::FillShape(const QList<QPolygonF>& shapes, const QColor& foreground,
    const QColor& background, QPainter& painter, const PaletteCycle* cycle, const QRectF* rect, bool) const
{
    OpacityScope opacity(painter, PaintAlpha(cycle));
    painter.setBrush(background);
    if (SolidByMapping(cycle ? cycle->m_GrayscaleSetting : m_GrayscaleSetting)) {
        DrawArea(painter, rect, rect ? QPainterPath() : ShapePath(shapes));
        return background;
    }
    const QPixmap pixmap = Picture();
    // The clip is put back as it was, also when there was none.
    const bool hadClip = painter.hasClipping();
    const QPainterPath savedClip = painter.clipPath();
    QPainterPath area;
    if (rect) {
        painter.setClipRect(*rect, Qt::IntersectClip);
        painter.drawRect(*rect);
    } else {
        for (const QPolygonF& polygon : shapes)
            area.addPolygon(polygon);
        painter.setClipPath(area, Qt::IntersectClip);
        painter.drawPath(area);
    }
    if (!pixmap.isNull()) {
        const QRectF target = rect ? *rect : BoundingRect(shapes, c_FillBoundsLineWidth);
        // A bitmap paints its set pixels in the foreground colour and lets
        // the background show through the others.
        QImage recoloured;
        if (pixmap.depth() == 1 && m_Transformation != Tile) {
            recoloured = pixmap.toImage();
            if (recoloured.colorCount() == 2) {
                recoloured.setColor(0, qRgba(0, 0, 0, 0));
                recoloured.setColor(1, foreground.rgba());
            }
        }
        const auto drawPicture = [&](const QRectF& place) {
            if (recoloured.isNull())
                painter.drawPixmap(place, pixmap, QRectF(pixmap.rect()));
            else
                painter.drawImage(place, recoloured, QRectF(recoloured.rect()));
        };
        switch (m_Transformation) {
        case Tile: {
            QBrush brush(foreground, pixmap);
            const QPointF savedOrigin = painter.brushOrigin();
            painter.setBrushOrigin(target.topLeft());
            painter.setBrush(brush);
            DrawArea(painter, rect, area);
            painter.setBrushOrigin(savedOrigin);
            break;
        }
        case Stretch:
            drawPicture(target);
            break;
        case Centre: {
            const QPointF centre = target.center();
            drawPicture(QRectF(centre.x() - pixmap.width() / 2, centre.y() - pixmap.height() / 2, pixmap.width(),
                pixmap.height()));
            break;
        }
        case Corner:
            drawPicture(QRectF(target.topLeft(), QSizeF(pixmap.size())));
            break;
        default:
            break;
        }
    }
    if (hadClip)
        painter.setClipPath(savedClip);
    else
        painter.setClipping(false);
    return background;
}

// --- Gradient fills -------------------------------------------------------------

XkGallery::GradientFill::GradientFill(bool inCycle, const QString& name)
    : PaletteFill(name)
{
    Init();
    m_InCycle = inCycle;
}

void XkGallery::GradientFill::Init()
{
    m_GradientType = Linear;
    m_Size = 72;
    m_FocalPoint = 0;
    m_Spread = QGradient::PadSpread;
    m_Offset = QPointF();
    m_Angle = 0;
    m_Anchor = QPointF();
    m_Stretch = true;
    m_Origin = 0;
    m_Alpha = 1;
    m_GrayscaleGradient = false;
    m_GrayscaleSetting = PatternNoMapping;
    m_Stops.append({ 0.0, QColor(Qt::white) });
    m_Stops.append({ 1.0, QColor(Qt::black) });
}

QString XkGallery::GradientFill::Tag() const
{
    return c_PaletteGradientTag;
}

void XkGallery::GradientFill::SetProperty(const QString& name, const QByteArray& value, XkDeserializeContext& context)
{
    if (name == c_PaletteGradientStopsTag)
        // A stop takes a double and a colour of 11 bytes.
        XkByteToBoundedList(value, m_Stops, 19);
    else if (name == c_PaletteGradientTypeTag)
        ByteToObject(value, m_GradientType);
    else if (name == c_PaletteGradientSizeTag)
        ByteToObject(value, m_Size);
    else if (name == c_PaletteGradientFocalPointTag)
        ByteToObject(value, m_FocalPoint);
    else if (name == c_PaletteGradientSpreadTag)
        ByteToObject(value, m_Spread);
    else if (name == c_PaletteGradientOffsetTag)
        ByteToObject(value, m_Offset);
    else if (name == c_PaletteGradientAngleTag)
        ByteToObject(value, m_Angle);
    else if (name == c_PaletteGradientAnchorTag)
        ByteToObject(value, m_Anchor);
    else if (name == c_PaletteGradientStretchTag)
        ByteToObject(value, m_Stretch);
    else if (name == c_PaletteGradientOriginTag)
        ByteToObject(value, m_Origin);
    else if (name == c_PaletteGradientGrayscaleTag)
        ByteToObject(value, m_GrayscaleGradient);
    else if (name == c_PaletteColorGrayscaleMappingTag)
        XkByteToEnum(value, m_GrayscaleSetting);
    else
        PaletteFill::SetProperty(name, value, context);
}

QString XkGallery::GradientFill::PropertyToString(const QString& name) const
{
    if (name == c_PaletteGradientStopsTag)
        return ObjectToString(m_Stops);
    if (name == c_PaletteGradientTypeTag)
        return ObjectToString(m_GradientType);
    if (name == c_PaletteGradientSizeTag)
        return ObjectToString(m_Size);
    if (name == c_PaletteGradientFocalPointTag)
        return ObjectToString(m_FocalPoint);
    if (name == c_PaletteGradientSpreadTag)
        return ObjectToString(m_Spread);
    if (name == c_PaletteGradientOffsetTag)
        return ObjectToString(m_Offset);
    if (name == c_PaletteGradientAngleTag)
        return ObjectToString(m_Angle);
    if (name == c_PaletteGradientAnchorTag)
        return ObjectToString(m_Anchor);
    if (name == c_PaletteGradientStretchTag)
        return ObjectToString(m_Stretch);
    if (name == c_PaletteGradientOriginTag)
        return ObjectToString(m_Origin);
    if (name == c_PaletteGradientGrayscaleTag)
        return ObjectToString(m_GrayscaleGradient);
    if (name == c_PaletteColorGrayscaleMappingTag)
        return ObjectToString(qint32(m_GrayscaleSetting));
    return PaletteFill::PropertyToString(name);
}

void XkGallery::GradientFill::SerializeProperties(QTextStream& stream) const
{
    for (const QLatin1StringView name : { c_PaletteGradientStopsTag, c_PaletteGradientTypeTag,
             c_PaletteGradientSizeTag, c_PaletteGradientFocalPointTag, c_PaletteGradientSpreadTag,
             c_PaletteGradientOffsetTag, c_PaletteGradientAngleTag, c_PaletteGradientAnchorTag,
             c_PaletteGradientStretchTag, c_PaletteGradientOriginTag, c_PaletteGradientGrayscaleTag,
             c_PaletteColorGrayscaleMappingTag })
        PropertyToStream(name, PropertyToString(name), stream);
    PaletteFill::SerializeProperties(stream);
}

XkGallery::PaletteEntry* XkGallery::GradientFill::Clone() const
{
    return new GradientFill(*this);
}

void XkGallery::GradientFill::CopyVisualSettingsFrom(const PaletteEntry& other)
{
    const GradientFill& source = other.CastToFill().CastToGradientFill();
    PaletteFill::CopyVisualSettingsFrom(other);
    m_Stops = source.m_Stops;
    m_GradientType = source.m_GradientType;
    m_Size = source.m_Size;
    m_FocalPoint = source.m_FocalPoint;
    m_Spread = source.m_Spread;
    m_Offset = source.m_Offset;
    m_Angle = source.m_Angle;
    m_Anchor = source.m_Anchor;
    m_Stretch = source.m_Stretch;
    m_Origin = source.m_Origin;
    m_GrayscaleGradient = source.m_GrayscaleGradient;
    m_GrayscaleSetting = source.m_GrayscaleSetting;
}

void XkGallery::GradientFill::Preview(const QRectF& rect, QPainter& painter) const
{
    FillRect(rect, Qt::black, Qt::white, painter, nullptr, false);
}

void XkGallery::GradientFill::PreviewControls(const QRectF& rect, QPainter& painter) const
{
    const Points points = GetPoints(rect, painter);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::gray);
    for (const QPointF& centre : { points.anchor, points.start, points.end })
        painter.drawEllipse(centre, 3.0, 3.0);
}

QString XkGallery::GradientFill::SubTypeName() const
{
    return FillText("gradient");
}

QString XkGallery::GradientFill::Info() const
{
    return FillText("%L1 colours").arg(m_Stops.size());
}

XkGallery::GradientFill::Points XkGallery::GradientFill::GetPoints(const QRectF& target, const QPainter& painter) const
{
    const double theta = m_Angle * 2 * M_PI / 360;
    Points points;
    double dx = 0;
    double dy = 0;
    if (m_Stretch) {
        dx = target.width() * std::cos(theta);
        dy = target.height() * std::sin(theta);
        points.anchor = QPointF(target.x() + m_Anchor.x() * target.width(), target.y() + m_Anchor.y() * target.height());
        points.start = points.anchor
            + QPointF(m_Offset.x() * target.width() / m_Size, m_Offset.y() * target.height() / m_Size);
    } else {
        const QPaintDevice* device = painter.device();
        const double resolutionX = device ? device->physicalDpiX() : 72;
        const double resolutionY = device ? device->physicalDpiY() : 72;
        dx = std::cos(theta) * m_Size * resolutionX / 72;
        dy = std::sin(theta) * m_Size * resolutionY / 72;
        points.anchor = QPointF(target.x() + m_Anchor.x() * dx, target.y() + m_Anchor.y() * dy);
        points.start = points.anchor + QPointF(m_Offset.x() * resolutionX / 72, m_Offset.y() * resolutionY / 72);
    }
    points.radius = 0.5 * std::sqrt(dx * dx + dy * dy);
    switch (m_GradientType) {
    case Radial:
        points.end = points.start + m_FocalPoint * QPointF(dx, dy);
        break;
    case Conical:
        points.end = points.start;
        break;
    default:
        points.end = points.start + QPointF(dx, dy);
        break;
    }
    return points;
}

QGradientStops XkGallery::GradientFill::PaintedStops(
    const QColor& foreground, const QColor& background, bool reversed) const
{
    QGradientStops stops = m_Stops;
    if (reversed) {
        std::reverse(stops.begin(), stops.end());
        for (QGradientStop& stop : stops)
            stop.first = 1 - stop.first;
    }
    if (m_GrayscaleGradient) {
        // A white stop paints the background, a black one the foreground.
        const auto blend = [&](double weight, double front, double back) {
            return int((front * (1 - weight) * foreground.alphaF() + back * weight * background.alphaF()) * 255);
        };
        for (QGradientStop& stop : stops) {
            const QColor s = stop.second;
            const double v = (s.redF() + s.greenF() + s.blueF()) / 3;
            const int alpha = int(s.alphaF() * (foreground.alphaF() * (1 - v) + background.alphaF() * v) * 255);
            stop.second = QColor(qBound(0, blend(s.redF(), foreground.redF(), background.redF()), 255),
                qBound(0, blend(s.greenF(), foreground.greenF(), background.greenF()), 255),
                qBound(0, blend(s.blueF(), foreground.blueF(), background.blueF()), 255), qBound(0, alpha, 255));
        }
    }
    if (XkGallery::c_PaintingGrayscale) {
        for (QGradientStop& stop : stops)
            stop.second = XkGallery::ToGrayscale(stop.second);
    }
    return stops;
}

QColor XkGallery::GradientFill::FillShape(const QList<QPolygonF>& shapes, const QColor& foreground,
    const QColor& background, QPainter& painter, const PaletteCycle* cycle, const QRectF* rect, bool reversed) const
{
    OpacityScope opacity(painter, PaintAlpha(cycle));
    const QPainterPath path = rect ? QPainterPath() : ShapePath(shapes);
    if (SolidByMapping(cycle ? cycle->m_GrayscaleSetting : m_GrayscaleSetting)) {
        painter.setBrush(background);
        DrawArea(painter, rect, path);
        return ToColor(foreground, background, cycle);
    }
    const QRectF target = rect ? *rect : BoundingRect(shapes, c_FillBoundsLineWidth);
    const Points points = GetPoints(target, painter);
    const QGradientStops stops = PaintedStops(foreground, background, reversed);
    const bool knownSpread = m_Spread >= QGradient::PadSpread && m_Spread <= QGradient::RepeatSpread;
    const QGradient::Spread spread = knownSpread ? QGradient::Spread(m_Spread) : QGradient::PadSpread;
    const auto brushOf = [&](QGradient&& gradient) {
        gradient.setStops(stops);
        gradient.setSpread(spread);
        return QBrush(gradient);
    };
    switch (m_GradientType) {
    case Radial:
        painter.setBrush(brushOf(QRadialGradient(points.start, points.radius, points.end)));
        break;
    case Conical:
        painter.setBrush(brushOf(QConicalGradient(points.start, m_Angle)));
        break;
    default:
        painter.setBrush(brushOf(QLinearGradient(points.start, points.end)));
        break;
    }
    DrawArea(painter, rect, path);
    return ToColor(foreground, background, cycle);
}

QColor XkGallery::GradientFill::ColorAt(double position) const
{
    if (m_Stops.isEmpty())
        return QColor(Qt::black);
    double x = position;
    // A value that is no number lies below every origin (MapValue).
    if (std::isnan(x))
        return m_Stops.first().second;
    switch (m_Spread) {
    case QGradient::ReflectSpread: {
        const double whole = std::floor(x);
        x = std::fmod(whole, 2.0) != 0 ? 1 - (x - whole) : x - whole;
        break;
    }
    case QGradient::RepeatSpread:
        x -= std::floor(x);
        break;
    default:
        if (x <= 0)
            return m_Stops.first().second;
        if (x >= 1)
            return m_Stops.last().second;
        break;
    }
    if (x <= m_Stops.first().first)
        return m_Stops.first().second;
    if (x >= m_Stops.last().first)
        return m_Stops.last().second;
    for (int i = 1; i < m_Stops.size(); ++i) {
        const QGradientStop& stop = m_Stops.at(i);
        if (stop.first < x)
            continue;
        const QGradientStop& previous = m_Stops.at(i - 1);
        const double span = stop.first - previous.first;
        const int weight = span == 0 ? 0 : qBound(0, int(256 * (x - previous.first) / span), 256);
        const auto mix = [weight](int a, int b) { return ((256 - weight) * a + weight * b) / 256; };
        const QColor& a = previous.second;
        const QColor& b = stop.second;
        return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
            mix(a.alpha(), b.alpha()));
    }
    return m_Stops.last().second;
}

double XkGallery::GradientFill::MapValue(double minimum, double maximum, double originValue, double value) const
{
    const double origin = m_Origin;
    if (value >= originValue) {
        if (maximum == originValue)
            return value == originValue ? origin : 1;
        return origin + (value - originValue) * (1 - origin) / (maximum - originValue);
    }
    if (minimum == originValue)
        return 0;
    return origin - (value - originValue) * origin / (minimum - originValue);
}

QColor XkGallery::GradientFill::ValueFillColor(double minimum, double maximum, double originValue, double value) const
{
    const QColor color = ColorAt(MapValue(minimum, maximum, originValue, value));
    return XkGallery::c_PaintingGrayscale ? XkGallery::ToGrayscale(color) : color;
}

QColor XkGallery::GradientFill::ValueFillShape(const QList<QPolygonF>& shapes, const QColor&, const QColor&,
    QPainter& painter, double minimum, double maximum, double originValue, double value, const PaletteCycle* cycle,
    const QRectF* rect, bool reversed) const
{
    OpacityScope opacity(painter, PaintAlpha(cycle));
    const QColor color = reversed ? ValueFillColor(-maximum, -minimum, originValue, -value)
                                  : ValueFillColor(minimum, maximum, originValue, value);
    painter.setBrush(color);
    DrawArea(painter, rect, rect ? QPainterPath() : ShapePath(shapes));
    return color;
}

QColor XkGallery::GradientFill::FillOrigoRelative(const QRectF& rect, const QColor& foreground,
    const QColor& background, QPainter& painter, const PaletteCycle* cycle, Qt::Orientation orientation,
    bool positive, double fraction, bool reversed) const
{
    // A copy runs from the bottom of a vertical segment to its top, and from
    // the left of a horizontal one to its right; this fill stays as it is.
    const bool vertical = orientation == Qt::Vertical;
    GradientFill segment(*this);
    segment.m_Angle = vertical ? 270 : 0;
    segment.m_Anchor = vertical ? QPointF(1, 1) : QPointF(0, 0);
    segment.m_GradientType = Linear;

    painter.save();
    QRectF widened = rect;
    if (vertical) {
        widened.setHeight(rect.height() + 0.5);
        if (!positive)
            widened.translate(0, -0.5);
    } else {
        widened.setWidth(rect.width() + 0.5);
        if (!positive)
            widened.translate(-0.5, 0);
    }
    const double origin = reversed ? 1 - m_Origin : m_Origin;
    if ((!positive && origin == 0) || (positive && origin == 1)) {
        QColor color(Qt::black);
        if (!m_Stops.isEmpty()) {
            const bool first = positive == reversed;
            color = first ? m_Stops.first().second : m_Stops.last().second;
        }
        painter.setBrush(color);
        painter.drawRect(widened);
        painter.restore();
        return color;
    }
    QRectF gradientRect = rect;
    if (vertical) {
        if (!positive) {
            const double height = fraction * rect.height() / origin;
            gradientRect.setTop(rect.bottom() - height);
        } else {
            gradientRect.setHeight((1 - fraction) * rect.height() / (1 - origin));
        }
    } else {
        if (!positive) {
            gradientRect.setWidth(fraction * rect.width() / origin);
        } else {
            const double width = (1 - fraction) * rect.width() / (1 - origin);
            gradientRect.setLeft(rect.right() - width);
        }
    }
    painter.setClipRect(widened, Qt::IntersectClip);
    const QColor color = segment.FillRect(gradientRect, foreground, background, painter, cycle, reversed);
    painter.restore();
    return color;
}
