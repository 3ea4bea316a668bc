#include "ui/gallery/XkGalleryEntries.h"

#include "XkGalleryTestSupport.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The message of the XkSystemException the call raises, or "no fault".
QString EntryFault(const std::function<void()>& call)
{
    try {
        call();
    } catch (const XkSystemException& fault) {
        return fault.Message();
    }
    return QStringLiteral("no fault");
}

class GalleryEntriesTest : public ::testing::Test
{
protected:
    // A user cycle of the type with members appended to the gallery.
    XkGallery::PaletteCycle& AddCycle(XkGallery::PaletteType type, QList<XkGallery::PaletteEntry*> members)
    {
        auto cycle = std::make_unique<XkGallery::PaletteCycle>(m_Gallery, type, QStringLiteral("Cycle"));
        m_Owner.Edit([&] {
            for (XkGallery::PaletteEntry* member : members) {
                member->SetInCycle(true);
                cycle->m_Members.append(member->m_Id);
                m_Gallery.AddWithUndo(std::unique_ptr<XkGallery::PaletteEntry>(member));
            }
            m_Gallery.AddWithUndo(std::move(cycle));
        });
        return m_Gallery.Entry(m_Gallery.Count() - 1)->CastToCycle();
    }

    GalleryTestOwner m_Owner;
    XkGallery m_Gallery { m_Owner };
};

} // namespace

TEST(GalleryEntries, ANamedEntryHasAFreshIdAndADefaultOneNone)
{
    const XkGallery::PaletteColor named(QStringLiteral("Red"));
    const XkGallery::PaletteColor other(QStringLiteral("Red"));
    EXPECT_FALSE(named.m_Id.isNull());
    EXPECT_NE(named.m_Id, other.m_Id);
    EXPECT_TRUE(XkGallery::PaletteColor().m_Id.isNull());
    EXPECT_EQ(named.m_Context, XkGallery::ContextGeneral);
    EXPECT_EQ(named.m_Usage, XkGallery::UsageGeneral);
}

TEST(GalleryEntries, ClonesKeepTheIdAndEveryField)
{
    XkGallery::PaletteLine line(true, QStringLiteral("Dashed"));
    line.m_Style = Qt::CustomDashLine;
    line.m_Pattern = { 3, 1 };
    line.m_Context = XkGallery::ContextChart;
    std::unique_ptr<XkGallery::PaletteEntry> clone(line.Clone());
    ASSERT_TRUE(clone->IsLine());
    EXPECT_EQ(clone->m_Id, line.m_Id);
    EXPECT_EQ(clone->m_Context, XkGallery::ContextChart);
    EXPECT_EQ(clone->CastToLine().m_Pattern, line.m_Pattern);
    EXPECT_TRUE(clone->IsInCycle());
}

TEST(GalleryEntries, MisuseRaisesTheFixedFaults)
{
    XkGallery::PaletteEntry plain(QStringLiteral("None"));
    XkGallery::PaletteFont font(QStringLiteral("Font"));
    XkGallery::PaletteShape shape(QStringLiteral("Shape"));
    XkGallery::PaletteColor color(QStringLiteral("Colour"));
    const XkGallery::PaletteLine line(false, QStringLiteral("Line"));
    struct Case
    {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        { "alpha of a plain entry", [&] { plain.GetAlpha(); },
            "PaletteEntry::GetAlpha(): Palette does not support alpha." },
        { "set alpha of a plain entry", [&] { plain.SetAlpha(0.5); },
            "PaletteEntry::SetAlpha(): Palette does not support alpha." },
        { "alpha of a shape", [&] { shape.GetAlpha(); }, "PaletteEntry::GetAlpha(): Palette does not support alpha." },
        { "member of a non-cycle", [&] { plain[0]; }, "PaletteEntry::operator[]: Palette not cyclic. " },
        { "grayscale of a plain entry", [&] { plain.GrayscaleSetting(); },
            "PaletteEntry::GrayscaleSetting(): Palette does not support grayscale setting." },
        { "set grayscale of a font", [&] { font.SetGrayscaleSetting(XkGallery::ColourMapToBlack); },
            "PaletteEntry::SetGrayscaleSetting(): Palette does not support grayscale setting." },
        { "font in a cycle", [&] { font.SetInCycle(true); },
            "PaletteEntry::SetInCycle(): Palette does not support cycles." },
        { "plain entry as a colour", [&] { plain.CastToColor(); },
            "XkGallery::PaletteEntry::CastToColor: Invalid cast" },
        { "colour as a cycle", [&] { std::as_const(color).CastToCycle(); },
            "XkGallery::PaletteEntry::CastToCycle: Invalid cast" },
        { "font as a shape", [&] { font.CastToShape(); }, "XkGallery::PaletteEntry::CastToShape: Invalid cast" },
        { "line as a fill", [&] { line.CastToFill(); }, "XkGallery::PaletteEntry::CastToFill: Invalid cast" },
        { "line into a colour", [&] { color.CopyVisualSettingsFrom(line); },
            "XkGallery::PaletteEntry::CastToColor: Invalid cast" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EntryFault(c.call), c.message);
    }
    // The colour is unchanged by the failed copy; a shape takes the flag.
    EXPECT_EQ(color.m_Color, QColor(Qt::black));
    shape.SetInCycle(true);
    EXPECT_TRUE(shape.IsInCycle());
}

TEST(GalleryEntries, KindsAnswerTheirOwnQuestions)
{
    XkGallery::PaletteEntry plain(QStringLiteral("None"));
    XkGallery::PaletteColor color(QStringLiteral("C"));
    XkGallery::PaletteFont font(QStringLiteral("F"));
    EXPECT_EQ(plain.Type(), XkGallery::TypeNone);
    EXPECT_EQ(color.Type(), XkGallery::TypeColor);
    EXPECT_EQ(font.Type(), XkGallery::TypeFont);
    EXPECT_TRUE(color.HasAlpha() && color.HasGrayscaleSetting() && color.GrayscaleMapAsColor());
    EXPECT_FALSE(font.HasAlpha() || font.HasGrayscaleSetting() || font.IsInCycle());
    EXPECT_EQ(&color.CastToColor(), &color);
    EXPECT_EQ(plain.SubType(), 0);
    EXPECT_TRUE(plain.SubTypeName().isEmpty());
}

TEST(GalleryEntries, ColourInfoShowsTheTransparency)
{
    struct Case
    {
        int alpha;
        const char* info;
    };
    const Case cases[] = {
        { 255, "R: 10 G: 20 B: 30 T: 0%" },
        { 128, "R: 10 G: 20 B: 30 T: 49%" },
        { 0, "R: 10 G: 20 B: 30 T: 100%" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        XkGallery::PaletteColor color(QStringLiteral("C"));
        color.m_Color = QColor(10, 20, 30, c.alpha);
        EXPECT_EQ(color.Info(), c.info);
        EXPECT_DOUBLE_EQ(color.GetAlpha(), c.alpha / 255.0);
    }
}

TEST(GalleryEntries, ColourPaintsWithContrastCycleOpacityAndGreyScale)
{
    XkGallery::PaletteColor color(QStringLiteral("C"));
    color.m_Color = QColor(250, 250, 0);
    EXPECT_EQ(color.Color(QColor(Qt::white), nullptr), QColor(250, 250, 0));
    color.m_Contrast = true;
    // Light on light paints the inverse; light on dark stays.
    EXPECT_EQ(color.Color(QColor(Qt::white), nullptr), QColor(5, 5, 255));
    EXPECT_EQ(color.Color(QColor(Qt::black), nullptr), QColor(250, 250, 0));
    EXPECT_EQ(color.Color(QColor(), nullptr), QColor(250, 250, 0));

    XkGallery::PaletteCycle cycle(nullptr);
    cycle.m_Alpha = 0.5;
    cycle.m_GrayscaleSetting = XkGallery::ColourMapToBlack;
    EXPECT_EQ(color.Color(QColor(), &cycle).alpha(), 128);
    {
        XkScopedSetting<bool> grey(XkGallery::c_PaintingGrayscale, true);
        EXPECT_EQ(color.Color(QColor(), &cycle), QColor(0, 0, 0, 128));
        EXPECT_EQ(color.Color(QColor(), nullptr), XkGallery::ToGrayscale(QColor(250, 250, 0)));
        color.m_GrayscaleSetting = XkGallery::ColourMapToWhite;
        EXPECT_EQ(color.Color(QColor(), nullptr), QColor(Qt::white));
        // A value read from outside that names no mapping leaves the colour.
        color.m_GrayscaleSetting = XkGallery::ColorGrayscaleMapping(-1);
        EXPECT_EQ(color.Color(QColor(), nullptr), QColor(250, 250, 0));
    }
}

TEST_F(GalleryEntriesTest, CyclesResolveTheirMembersThroughTheGallery)
{
    auto* red = new XkGallery::PaletteColor(QStringLiteral("Red"));
    auto* blue = new XkGallery::PaletteColor(QStringLiteral("Blue"));
    XkGallery::PaletteCycle& cycle = AddCycle(XkGallery::TypeColor, { red, blue });
    EXPECT_EQ(cycle.Type(), XkGallery::TypeColor);
    EXPECT_EQ(cycle.Count(), 2);
    EXPECT_EQ(cycle[1], blue);
    EXPECT_EQ(cycle.Info(), "2 elements");
    EXPECT_EQ(cycle.SubTypeName(), "cycle");
    EXPECT_TRUE(cycle.HasAlpha() && cycle.GrayscaleMapAsColor() && cycle.IsCyclic());
    EXPECT_THROW(cycle[2], XkSystemException);
    std::unique_ptr<XkGallery::PaletteEntry> clone(cycle.Clone());
    EXPECT_EQ(clone->CastToCycle().m_Members, cycle.m_Members);
    EXPECT_EQ((*clone)[0], red);
}

TEST(GalleryEntries, AnEmptyCycleHasNoSubTypeAndPreviewsAsACrossedBox)
{
    XkGallery::PaletteCycle cycle(nullptr);
    EXPECT_EQ(cycle.Count(), 0);
    EXPECT_EQ(cycle.SubType(), -1);
    QImage image = GalleryImageAt96(40, 40);
    QPainter painter(&image);
    cycle.Preview(QRectF(0, 0, 40, 40), painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(20, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::red));
    // The cycle mark in the bottom-right corner.
    EXPECT_EQ(image.pixelColor(36, 36), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(35, 35), QColor(Qt::black));
}

TEST(GalleryEntries, PreviewSizesAt96DotsPerInch)
{
    const QImage device = GalleryImageAt96(1, 1);
    XkGallery::PaletteCycle lineCycle(nullptr);
    lineCycle.m_CycleType = XkGallery::TypeLine;
    XkGallery::PaletteCycle colorCycle(nullptr);
    colorCycle.m_CycleType = XkGallery::TypeColor;
    const XkGallery::PaletteLine line(false, QStringLiteral("L"));
    const XkGallery::PaletteEntry plain(QStringLiteral("P"));
    EXPECT_EQ(line.DesiredPreviewSize(device, false), QSize(50, 5));
    EXPECT_EQ(line.DesiredPreviewSize(device, true), QSize(16, 16));
    EXPECT_EQ(lineCycle.DesiredPreviewSize(device, false), QSize(50, 5));
    EXPECT_EQ(lineCycle.DesiredPreviewSize(device, true), QSize(16, 16));
    EXPECT_EQ(colorCycle.DesiredPreviewSize(device, false), QSize(16, 16));
    EXPECT_EQ(plain.DesiredPreviewSize(device, false), QSize(16, 16));
    EXPECT_EQ(line.Icon(device, true).size(), QSize(16, 16));

    QImage at144 = GalleryImageAt96(1, 1);
    at144.setDotsPerMeterX(5669); // 144 dots per inch
    EXPECT_EQ(line.DesiredPreviewSize(at144, false), QSize(75, 8));
}

TEST(GalleryEntries, PlainAndColourPreviews)
{
    QImage image = GalleryImageAt96(16, 16);
    QPainter painter(&image);
    XkGallery::PaletteEntry(QStringLiteral("P")).Preview(QRectF(0, 0, 8, 16), painter);
    XkGallery::PaletteColor color(QStringLiteral("C"));
    color.m_Color = QColor(0, 200, 0);
    painter.setPen(Qt::NoPen);
    color.Preview(QRectF(8, 0, 8, 16), painter);
    painter.end();
    EXPECT_EQ(image.pixelColor(4, 8), QColor(128, 128, 128));
    EXPECT_EQ(image.pixelColor(12, 8), QColor(0, 200, 0));
}

TEST(GalleryEntries, LinePens)
{
    XkGallery::PaletteLine line(false, QStringLiteral("L"));
    line.m_Alpha = 0.5;
    line.m_Width = 2;
    const QPen pen = line.Pen(QColor(0, 0, 255, 128), nullptr);
    EXPECT_EQ(pen.color().alpha(), 64);
    EXPECT_EQ(pen.widthF(), 2.0);
    EXPECT_EQ(pen.capStyle(), Qt::SquareCap);
    EXPECT_EQ(pen.joinStyle(), Qt::BevelJoin);
    EXPECT_DOUBLE_EQ(line.GetAlpha(QColor(), QColor(), nullptr), 0.5);

    line.m_Style = Qt::CustomDashLine;
    EXPECT_TRUE(line.Pen(Qt::black, nullptr).dashPattern().isEmpty());
    line.m_Pattern = { 4, 2 };
    EXPECT_EQ(line.Pen(Qt::black, nullptr).dashPattern(), QList<qreal>({ 4, 2 }));

    line.m_Style = Qt::DashLine;
    line.m_GrayscaleSetting = XkGallery::PatternMapToSolidInGrayscale;
    EXPECT_EQ(line.Pen(Qt::black, nullptr).style(), Qt::DashLine);
    {
        XkScopedSetting<bool> grey(XkGallery::c_PaintingGrayscale, true);
        EXPECT_EQ(line.Pen(Qt::black, nullptr).style(), Qt::SolidLine);
    }
    // The cycle's mapping replaces the line's.
    XkGallery::PaletteCycle cycle(nullptr);
    cycle.m_GrayscaleSetting = XkGallery::PatternMapToSolidInColor;
    EXPECT_EQ(line.Pen(Qt::black, &cycle).style(), Qt::SolidLine);
    // Styles from outside that Qt does not know paint solid.
    line.m_Style = 77;
    line.m_Cap = 3;
    EXPECT_EQ(line.Pen(Qt::black, nullptr).style(), Qt::SolidLine);
    EXPECT_EQ(line.Pen(Qt::black, nullptr).capStyle(), Qt::SquareCap);
}

TEST(GalleryEntries, FontsPreviewTheirNameOrText)
{
    XkGallery::PaletteFont font(QString {});
    font.m_Font = QFont(QStringLiteral("Helvetica"), 12);
    EXPECT_TRUE(font.Info().endsWith(QStringLiteral(" 12")));
    const QImage device = GalleryImageAt96(1, 1);
    const QSize textSize = font.DesiredPreviewSize(device, false);
    EXPECT_EQ(textSize, QFontMetrics(font.m_Font, &device).boundingRect(QStringLiteral("Text")).size());
    EXPECT_EQ(font.Icon(device, true).size(), QSize(16, 16));
    XkGallery::PaletteFont other(QStringLiteral("Other"));
    other.CopyVisualSettingsFrom(font);
    EXPECT_EQ(other.m_Font, font.m_Font);
    EXPECT_EQ(other.m_Name, "Other");
}

TEST(GalleryEntries, ShapesPreviewTheirPartsScaledIntoTheRectangle)
{
    XkGallery::PaletteShape shape(QStringLiteral("Box"));
    QImage image = GalleryImageAt96(40, 20);
    QPainter painter(&image);
    // No parts: an empty white box.
    shape.Preview(QRectF(0, 0, 40, 20), painter);
    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::white));
    shape.m_Shape.AddPart(XkDrawingShape::MoveTo, QPointF(0, 0));
    shape.m_Shape.AddPart(XkDrawingShape::LineTo, QPointF(10, 10));
    shape.m_Shape.AddPart(XkDrawingShape::LineTo, QPointF(0, 10));
    shape.m_Shape.AddPart(XkDrawingShape::Close);
    shape.Preview(QRectF(0, 0, 40, 20), painter);
    painter.end();
    // Scaled by 2 and centred: the hypotenuse runs from (10, 0) to (30, 20).
    EXPECT_NE(image.pixelColor(20, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(35, 10), QColor(Qt::white));

    XkGallery::PaletteShape copy(QStringLiteral("Copy"));
    copy.CopyVisualSettingsFrom(shape);
    EXPECT_EQ(copy.m_Shape, shape.m_Shape);
    EXPECT_EQ(copy.m_Name, "Copy");
}
