#include "ui/gallery/XkGalleryFills.h"

#include "XkGalleryTestSupport.h"
#include "ui/gallery/XkPicture.h"

#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Reads the painter's opacity while the fill paints.
class OpacityProbe : public XkGallery::SolidFill
{
public:
    using SolidFill::SolidFill;
    QColor FillShape(const QList<QPolygonF>& shapes, const QColor& foreground, const QColor& background,
        QPainter& painter, const XkGallery::PaletteCycle* cycle, const QRectF* rect, bool reversed) const override
    {
        OpacityScope opacity(painter, PaintAlpha(cycle));
        m_Seen = painter.opacity();
        (void)shapes;
        (void)rect;
        (void)reversed;
        return ToColor(foreground, background, cycle);
    }
    mutable qreal m_Seen = -1;
};

} // namespace

TEST(GalleryFills, KindsAndCasts)
{
    XkGallery::SolidFill solid(QStringLiteral("S"));
    XkGallery::GradientFill gradient(false, QStringLiteral("G"));
    XkGallery::PictureFill picture(nullptr);
    EXPECT_EQ(solid.Type(), XkGallery::TypeFill);
    EXPECT_EQ(solid.SubType(), 2);
    EXPECT_EQ(gradient.SubType(), 1);
    EXPECT_EQ(picture.SubType(), 0);
    EXPECT_EQ(solid.SubTypeName(), "solid");
    EXPECT_FALSE(solid.HasGrayscaleSetting());
    EXPECT_TRUE(gradient.HasGrayscaleSetting());
    EXPECT_EQ(&gradient.CastToFill().CastToGradientFill(), &gradient);
    try {
        solid.CastToGradientFill();
        ADD_FAILURE() << "no fault";
    } catch (const XkSystemException& fault) {
        EXPECT_EQ(fault.Message(), "XkGallery::Fill::CastToGradientFill: Invalid cast");
    }
    EXPECT_THROW(solid.GrayscaleSetting(), XkSystemException);
    EXPECT_EQ(gradient.Info(), "2 colours");
    // A gradient into a solid fill raises the cast fault and changes nothing.
    solid.m_Alpha = 0.3;
    EXPECT_THROW(gradient.CopyVisualSettingsFrom(solid), XkSystemException);
    EXPECT_DOUBLE_EQ(gradient.m_Alpha, 1.0);
}

TEST(GalleryFills, OpacityMultipliesThePaintersAndIsRestored)
{
    QImage image = GalleryImageAt96(10, 10);
    QPainter painter(&image);
    painter.setOpacity(0.8);
    OpacityProbe fill(QStringLiteral("S"));
    fill.m_Alpha = 0.25;
    XkGallery::PaletteCycle cycle(nullptr);
    cycle.m_Alpha = 0.5;
    fill.FillRect(QRectF(0, 0, 10, 10), Qt::black, Qt::red, painter, &cycle, false);
    EXPECT_DOUBLE_EQ(fill.m_Seen, 0.4);
    fill.FillRect(QRectF(0, 0, 10, 10), Qt::black, Qt::red, painter, nullptr, false);
    EXPECT_DOUBLE_EQ(fill.m_Seen, 0.2);
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.8);
}

TEST(GalleryFills, SolidFillPaintsTheBackgroundColour)
{
    QImage image = GalleryImageAt96(20, 20);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    XkGallery::SolidFill fill(QStringLiteral("S"));
    XkGallery::PaletteCycle cycle(nullptr);
    cycle.m_Alpha = 0.5;
    const QColor answer = fill.FillRect(QRectF(0, 0, 10, 20), Qt::black, Qt::blue, painter, nullptr, false);
    fill.FillPolygon(QPolygonF({ QPointF(10, 0), QPointF(20, 0), QPointF(20, 20), QPointF(10, 20) }), Qt::black,
        Qt::red, painter, &cycle, false);
    painter.end();
    EXPECT_EQ(answer, QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(5, 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(15, 10).red(), 255);
    EXPECT_NEAR(image.pixelColor(15, 10).alpha(), 128, 1);
    EXPECT_DOUBLE_EQ(fill.GetAlpha(QColor(), QColor(0, 0, 0, 51), nullptr), 0.2);
}

TEST(GalleryFills, TheDefaultGradientsColourAlongItsPositions)
{
    XkGallery::GradientFill gradient(false, QStringLiteral("G"));
    struct Case
    {
        const char* name;
        QGradient::Spread spread;
        double position;
        QColor color;
    };
    const QColor quarter(191, 191, 191, 255);
    const Case cases[] = {
        { "pad at 0.25", QGradient::PadSpread, 0.25, quarter },
        { "pad at 0.5", QGradient::PadSpread, 0.5, QColor(127, 127, 127) },
        { "repeat at 2.25", QGradient::RepeatSpread, 2.25, quarter },
        { "repeat at 1.5", QGradient::RepeatSpread, 1.5, QColor(127, 127, 127) },
        { "reflect at 1.75", QGradient::ReflectSpread, 1.75, quarter },
        { "pad before", QGradient::PadSpread, -0.5, QColor(Qt::white) },
        { "pad after", QGradient::PadSpread, 1.5, QColor(Qt::black) },
        { "not a number", QGradient::PadSpread, qQNaN(), QColor(Qt::white) },
        { "reflect far out", QGradient::ReflectSpread, 1e300, QColor(Qt::white) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gradient.m_Spread = c.spread;
        EXPECT_EQ(gradient.ColorAt(c.position), c.color);
    }
    gradient.m_Stops.clear();
    EXPECT_EQ(gradient.ColorAt(0.5), QColor(Qt::black));
}

TEST(GalleryFills, MapValuePlacesTheOriginValueAtTheOrigin)
{
    XkGallery::GradientFill gradient(false, QStringLiteral("G"));
    EXPECT_DOUBLE_EQ(gradient.MapValue(0, 1, 0.5, 0.25), 0);
    EXPECT_DOUBLE_EQ(gradient.MapValue(0, 1, 0.5, 0.75), 0.5);
    gradient.m_Origin = 0.5;
    for (double value : { 0.0, 0.2, 0.5, 0.9, 1.0 })
        EXPECT_DOUBLE_EQ(gradient.MapValue(0, 1, 0.5, value), value);
    // The maximum equals the origin value.
    EXPECT_DOUBLE_EQ(gradient.MapValue(0, 1, 1, 3), 1);
    EXPECT_DOUBLE_EQ(gradient.MapValue(0, 1, 1, 1), 0.5);
    EXPECT_DOUBLE_EQ(gradient.MapValue(1, 2, 1, 0), 0);
}

TEST(GalleryFills, GradientStopsAsPainted)
{
    XkGallery::GradientFill gradient(false, QStringLiteral("G"));
    gradient.m_Stops = { { 0.0, QColor(Qt::white) }, { 0.3, QColor(Qt::black) } };
    const QGradientStops reversed = gradient.PaintedStops(Qt::black, Qt::white, true);
    ASSERT_EQ(reversed.size(), 2);
    EXPECT_DOUBLE_EQ(reversed.at(0).first, 0.7);
    EXPECT_EQ(reversed.at(0).second, QColor(Qt::black));
    EXPECT_DOUBLE_EQ(reversed.at(1).first, 1.0);
    EXPECT_EQ(reversed.at(1).second, QColor(Qt::white));

    // A grey-scale gradient runs from the background to the foreground.
    gradient.Init();
    gradient.m_Stops = { { 0.0, QColor(Qt::white) }, { 1.0, QColor(Qt::black) } };
    gradient.m_GrayscaleGradient = true;
    const QGradientStops blended = gradient.PaintedStops(Qt::blue, Qt::yellow, false);
    EXPECT_EQ(blended.at(0).second, QColor(Qt::yellow));
    EXPECT_EQ(blended.at(1).second, QColor(Qt::blue));
    XkScopedSetting<bool> grey(XkGallery::c_PaintingGrayscale, true);
    EXPECT_EQ(gradient.PaintedStops(Qt::blue, Qt::yellow, false).at(1).second, XkGallery::ToGrayscale(Qt::blue));
}

TEST(GalleryFills, GradientPointsInAStretchedTarget)
{
    XkGallery::GradientFill gradient(false, QStringLiteral("G"));
    QImage image = GalleryImageAt96(10, 10);
    QPainter painter(&image);
    XkGallery::GradientFill::Points points = gradient.GetPoints(QRectF(10, 20, 100, 50), painter);
    EXPECT_EQ(points.start, QPointF(10, 20));
    EXPECT_EQ(points.end, QPointF(110, 20));
    EXPECT_DOUBLE_EQ(points.radius, 50);
    gradient.m_Angle = 90;
    gradient.m_Anchor = QPointF(0.5, 0);
    gradient.m_GradientType = XkGallery::GradientFill::Radial;
    gradient.m_FocalPoint = 0.5;
    points = gradient.GetPoints(QRectF(10, 20, 100, 50), painter);
    EXPECT_NEAR(points.start.x(), 60, 1e-9);
    EXPECT_NEAR(points.end.y(), 45, 1e-9);
}

TEST(GalleryFills, GradientPointsOfAFixedSizeFollowTheDeviceResolution)
{
    XkGallery::GradientFill gradient(false, QStringLiteral("G"));
    gradient.m_Stretch = false;
    gradient.m_Size = 72;
    gradient.m_Offset = QPointF(36, 0);
    QImage image = GalleryImageAt96(10, 10);
    QPainter painter(&image);
    const double perPoint = image.physicalDpiX() / 72.0;
    const XkGallery::GradientFill::Points points = gradient.GetPoints(QRectF(10, 20, 100, 50), painter);
    EXPECT_EQ(points.anchor, QPointF(10, 20));
    EXPECT_NEAR(points.start.x(), 10 + 36 * perPoint, 1e-9);
    EXPECT_NEAR(points.end.x() - points.start.x(), 72 * perPoint, 1e-9);
    EXPECT_NEAR(points.radius, 36 * perPoint, 1e-9);
}

TEST(GalleryFills, GradientsPaintTheirStopsInEveryType)
{
    XkGallery::GradientFill gradient(false, QStringLiteral("G"));
    gradient.m_Stops = { { 0.0, QColor(Qt::red) }, { 1.0, QColor(Qt::red) } };
    for (qint32 type : { 0, 1, 2, 7 }) {
        SCOPED_TRACE(type);
        gradient.m_GradientType = type;
        gradient.m_Spread = type == 7 ? 99 : QGradient::PadSpread;
        QImage image = GalleryImageAt96(10, 10);
        QPainter painter(&image);
        painter.setPen(Qt::NoPen);
        EXPECT_EQ(gradient.FillPolygon(QPolygonF(QRectF(0, 0, 10, 10)), Qt::black, Qt::white, painter, nullptr, false),
            QColor(Qt::white));
        painter.end();
        EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    }
}

TEST(GalleryFills, GradientValueFillsPaintOneColour)
{
    XkGallery::GradientFill gradient(false, QStringLiteral("G"));
    QImage image = GalleryImageAt96(10, 10);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    const QColor painted
        = gradient.ValueFillRect(QRectF(0, 0, 10, 10), Qt::black, Qt::white, painter, 0, 1, 0, 0.25, nullptr, false);
    EXPECT_EQ(painted, QColor(191, 191, 191));
    EXPECT_EQ(gradient.ValueFillRect(QRectF(0, 0, 10, 10), Qt::black, Qt::white, painter, 0, 1, 0, 0.25, nullptr,
                  true),
        gradient.ValueFillColor(-1, 0, 0, -0.25));
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 5), gradient.ValueFillColor(-1, 0, 0, -0.25));
    XkGallery::SolidFill solid(QStringLiteral("S"));
    EXPECT_EQ(solid.ValueFillColor(0, 1, 0, 0.5), QColor(Qt::white));
}

TEST(GalleryFills, FillOrigoRelativeOnTheNegativeSideOfAZeroOriginPaintsTheFirstStop)
{
    XkGallery::GradientFill gradient(false, QStringLiteral("G"));
    gradient.m_Stops = { { 0.0, QColor(Qt::red) }, { 1.0, QColor(Qt::blue) } };
    QImage image = GalleryImageAt96(20, 20);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    const QColor color = gradient.FillOrigoRelative(
        QRectF(0, 0, 20, 20), Qt::black, Qt::white, painter, nullptr, Qt::Vertical, false, 1, false);
    EXPECT_EQ(color, QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::red));
    // Reversed, the origin lies at the other end: the positive side is the
    // one of a single colour, the first stop's.
    EXPECT_EQ(gradient.FillOrigoRelative(
                  QRectF(0, 0, 20, 20), Qt::black, Qt::white, painter, nullptr, Qt::Vertical, true, 0, true),
        QColor(Qt::red));
    EXPECT_EQ(gradient.FillOrigoRelative(
                  QRectF(0, 0, 20, 20), Qt::black, Qt::white, painter, nullptr, Qt::Vertical, false, 1, true),
        QColor(Qt::white));
    // The fill's own direction is left as it was.
    gradient.m_Origin = 0.5;
    gradient.FillOrigoRelative(
        QRectF(0, 0, 20, 20), Qt::black, Qt::white, painter, nullptr, Qt::Horizontal, true, 0, false);
    EXPECT_EQ(gradient.m_Angle, 0);
    EXPECT_EQ(gradient.m_Anchor, QPointF(0, 0));
    EXPECT_FALSE(painter.hasClipping());
}

TEST(GalleryFills, PictureFillsPaintTheirPictureOrTheDefault)
{
    GalleryTestOwner owner;
    XkGallery gallery(owner);
    QPixmap defaultPicture(4, 4);
    defaultPicture.fill(Qt::green);
    gallery.SetDefaultPicture(defaultPicture);
    XkGallery::PictureFill fill(gallery, QStringLiteral("P"));
    EXPECT_EQ(fill.Picture().toImage().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(fill.Info(), "4x4");

    QImage image = GalleryImageAt96(20, 20);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    fill.FillRect(QRectF(0, 0, 20, 20), Qt::black, Qt::white, painter, nullptr, false);
    EXPECT_FALSE(painter.hasClipping());
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::green));

    QPixmap named(2, 2);
    named.fill(Qt::magenta);
    gallery.Pictures().AddPicture(QStringLiteral("Logo"), named);
    fill.SetPicture(QStringLiteral("Logo"));
    EXPECT_EQ(fill.Picture().toImage().pixelColor(0, 0), QColor(Qt::magenta));
    {
        XkScopedSetting<bool> grey(XkGallery::c_PaintingGrayscale, true);
        EXPECT_EQ(fill.Picture().toImage().pixelColor(0, 0), XkGallery::ToGrayscale(Qt::magenta));
    }
    fill.SetPicture(QStringLiteral("Missing"));
    EXPECT_EQ(fill.Picture().toImage().pixelColor(0, 0), QColor(Qt::green));
}

TEST(GalleryFills, ABitmapPaintsInTheForegroundOverTheBackground)
{
    GalleryTestOwner owner;
    XkGallery gallery(owner);
    QBitmap bitmap(2, 1);
    bitmap.clear();
    {
        QPainter bits(&bitmap);
        bits.setPen(Qt::color1);
        bits.drawPoint(0, 0);
    }
    gallery.Pictures().AddPicture(QStringLiteral("Dots"), bitmap);
    XkGallery::PictureFill fill(gallery, QStringLiteral("P"));
    fill.SetPicture(QStringLiteral("Dots"));
    QImage image = GalleryImageAt96(20, 10);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    fill.FillRect(QRectF(0, 0, 20, 10), Qt::red, Qt::white, painter, nullptr, false);
    painter.end();
    EXPECT_EQ(image.pixelColor(2, 5), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(17, 5), QColor(Qt::white));

    // Tiled, the bitmap repeats in red over the white background.
    fill.m_Transformation = XkGallery::PictureFill::Tile;
    QImage tiled = GalleryImageAt96(20, 10);
    QPainter tilePainter(&tiled);
    tilePainter.setPen(Qt::NoPen);
    fill.FillRect(QRectF(0, 0, 20, 10), Qt::red, Qt::white, tilePainter, nullptr, false);
    tilePainter.end();
    EXPECT_EQ(tiled.pixelColor(0, 3), QColor(Qt::red));
    EXPECT_EQ(tiled.pixelColor(1, 3), QColor(Qt::white));
    EXPECT_EQ(tiled.pixelColor(10, 3), QColor(Qt::red));
    fill.m_Transformation = XkGallery::PictureFill::Stretch;

    // Mapped solid in grey-scale: the plain background.
    fill.m_GrayscaleSetting = XkGallery::PatternMapToSolidInGrayscale;
    XkScopedSetting<bool> grey(XkGallery::c_PaintingGrayscale, true);
    QImage solid = GalleryImageAt96(20, 10);
    QPainter solidPainter(&solid);
    solidPainter.setPen(Qt::NoPen);
    fill.FillRect(QRectF(0, 0, 20, 10), Qt::red, Qt::white, solidPainter, nullptr, false);
    solidPainter.end();
    EXPECT_EQ(solid.pixelColor(2, 5), QColor(Qt::white));
}

