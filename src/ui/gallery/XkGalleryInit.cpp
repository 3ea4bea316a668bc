// The predefined entries and pictures of every new gallery: the house style
// of diagrams, spreadsheets, charts, texts and drawings and the standard
// palettes. Stored documents refer to these entries by index and id, so
// neither ever changes.
#include "ui/gallery/XkGallery.h"

#include "ui/gallery/XkGalleryEntries.h"
#include "ui/gallery/XkGalleryFills.h"
#include "ui/gallery/XkNcsColour.h"
#include "ui/gallery/XkPicture.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <initializer_list>

namespace {

QString GalleryInitName(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

QString GalleryInitNumbered(const char* pattern, int number)
{
    return QCoreApplication::translate("QObject", pattern).arg(number);
}

// Pixmaps need the windowing system; a gallery built by a reader without
// one (a command-line tool) keeps the names with empty pictures.
bool GalleryInitCanPaint()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// An 8 × 8 one-bit pattern, rows top first, the leftmost pixel in the
// highest bit, 1 white and 0 black.
QPixmap GalleryInitPattern(const std::array<uchar, 8>& rows)
{
    if (!GalleryInitCanPaint())
        return {};
    QImage image(8, 8, QImage::Format_Mono);
    image.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    for (int y = 0; y < 8; ++y)
        *image.scanLine(y) = rows[size_t(y)];
    return QPixmap::fromImage(image);
}

// A small colour icon of a feedback loop: a circular arrow and its mark.
QPixmap GalleryInitLoopIcon(const QString& mark, const QColor& color)
{
    if (!GalleryInitCanPaint())
        return {};
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2));
    painter.drawArc(QRectF(3, 3, 18, 18), 60 * 16, 300 * 16);
    painter.setBrush(color);
    painter.drawPolygon(QPolygonF({ QPointF(16, 2), QPointF(21, 5), QPointF(15, 8) }));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, mark);
    painter.end();
    return QPixmap::fromImage(image);
}

QFont GalleryInitDefaultFont()
{
    QFont font(QStringLiteral("Arial"), 10);
    XkGallery::SetFontSettings(font);
    return font;
}

struct GalleryInitPoint
{
    double x;
    double y;
};

} // namespace

void XkGallery::Init()
{
    m_Entries.fill(nullptr, c_PredefinedCount);
    auto put = [this](int index, PaletteEntry* entry, GalleryContext context,
                   GalleryUsage usage = UsageGeneral) -> PaletteEntry* {
        entry->m_Context = context;
        entry->m_Usage = usage;
        m_Entries[index] = entry;
        return entry;
    };
    auto color = [&](int index, const char* name, GalleryContext context, GalleryUsage usage, QRgb argb,
                     bool contrast = false, bool inCycle = false) {
        auto* entry = new PaletteColor(GalleryInitName(name));
        entry->m_Color = QColor::fromRgba(argb);
        entry->m_Contrast = contrast;
        entry->m_InCycle = inCycle;
        put(index, entry, context, usage);
        return entry;
    };
    // Eight numbered chart colours, members of the cycle before them.
    auto graphColours = [&](int first, const char* pattern, const QRgb (&colours)[8], GalleryUsage usage) {
        for (int i = 0; i < 8; ++i) {
            auto* entry = new PaletteColor(GalleryInitNumbered(pattern, i + 1));
            entry->m_Color = QColor::fromRgba(colours[i]);
            entry->m_InCycle = true;
            put(first + i, entry, ContextChart, usage);
        }
    };
    auto solid = [&](int index, const char* name, GalleryContext context, double alpha = 1.0) {
        auto* entry = new SolidFill(GalleryInitName(name));
        entry->SetAlpha(alpha);
        put(index, entry, context);
    };
    auto line = [&](int index, const QString& name, GalleryContext context, double width = 1.0,
                    Qt::PenStyle style = Qt::SolidLine, Qt::PenCapStyle cap = Qt::SquareCap, bool inCycle = false) {
        auto* entry = new PaletteLine(inCycle, name);
        entry->m_Width = width;
        entry->m_Style = style;
        entry->m_Cap = cap;
        put(index, entry, context);
        return entry;
    };
    auto font = [&](int index, const char* name, GalleryContext context, const QFont& value) {
        auto* entry = new PaletteFont(GalleryInitName(name));
        entry->m_Font = value;
        XkGallery::SetFontSettings(entry->m_Font);
        put(index, entry, context);
    };
    auto cycle = [&](int index, const char* name, PaletteType memberType, GalleryContext context,
                     GalleryUsage usage = UsageGeneral) {
        auto* entry = new PaletteCycle(*this, memberType, GalleryInitName(name));
        put(index, entry, context, usage);
        return entry;
    };
    auto gradient = [&](int index, const QString& name, GalleryContext context, GradientFill::GradientType type,
                        std::initializer_list<std::pair<double, QRgb>> stops, bool grey = false,
                        bool inCycle = false) {
        auto* entry = new GradientFill(inCycle, name);
        entry->m_GradientType = type;
        entry->m_Stops.clear();
        for (const auto& [position, argb] : stops)
            entry->m_Stops.append({ position, QColor::fromRgba(argb) });
        entry->m_GrayscaleGradient = grey;
        put(index, entry, context);
        return entry;
    };
    auto shape = [&](int index, const QString& name, GalleryContext context, QSizeF size,
                     std::initializer_list<std::pair<XkDrawingShape::ShapeCommand,
                         std::initializer_list<GalleryInitPoint>>> parts,
                     double marginX = 0, double marginY = 0, bool inCycle = false) {
        auto* entry = new PaletteShape(name);
        entry->m_Size = size;
        entry->m_ScaleRect = QRectF(QPointF(marginX, marginY), QPointF(marginX, marginY));
        entry->m_InCycle = inCycle;
        for (const auto& [command, points] : parts) {
            XkDrawingShape::ShapePart part(command);
            part.points.clear();
            for (const GalleryInitPoint& point : points)
                part.points.append(QPointF(point.x, point.y));
            entry->m_Shape.Parts().append(part);
        }
        put(index, entry, context);
    };
    using S = XkDrawingShape;
    const QFont defaultFont = GalleryInitDefaultFont();

    // The pattern pictures of the picture fills.
    struct Pattern
    {
        const char* name;
        std::array<uchar, 8> rows;
    };
    static const Pattern patterns[] = {
        { "Indefinite", { 0xFF, 0xC3, 0xBD, 0xFD, 0xF3, 0xEF, 0xFF, 0xEF } },
        { "Black", { 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 } },
        { "White", { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF } },
        { "Gray", { 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA } },
        { "Diagonal up", { 0x77, 0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB } },
        { "Diagonal down", { 0xEE, 0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD } },
        { "Diagonal crossing", { 0xD7, 0xBB, 0x7D, 0xFE, 0x7D, 0xBB, 0xD7, 0xEF } },
        { "Horizontal line", { 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF } },
        { "Vertical line", { 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE } },
        { "Crossing line", { 0x00, 0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77 } },
        { "Diagonal dash up", { 0xEE, 0xDD, 0xBB, 0x77, 0xFF, 0xFF, 0xFF, 0xFF } },
        { "Diagonal dash down", { 0x77, 0xBB, 0xDD, 0xEE, 0xFF, 0xFF, 0xFF, 0xFF } },
        { "Horizontal dash", { 0x0F, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF } },
        { "Vertical dash", { 0xFE, 0xFE, 0xFE, 0xFE, 0xEF, 0xEF, 0xEF, 0xEF } },
        { "Wave", { 0xF3, 0x6D, 0x9F, 0xFF, 0xF3, 0x6D, 0x9F, 0xFF } },
        { "Random", { 0x93, 0x9F, 0xF9, 0x39, 0x27, 0xE7, 0x7E, 0x72 } },
        { "Tile", { 0x0F, 0x0F, 0x0F, 0x0F, 0xF0, 0xF0, 0xF0, 0xF0 } },
        { "Diagonal tile", { 0xEF, 0xC7, 0x83, 0x01, 0x83, 0xC7, 0xEF, 0xFF } },
        { "Brick", { 0x00, 0x7F, 0x7F, 0x7F, 0x00, 0xF7, 0xF7, 0xF7 } },
    };
    for (const Pattern& pattern : patterns)
        m_Pictures->AddPredefined(QLatin1StringView(pattern.name), GalleryInitPattern(pattern.rows));
    auto picture = [&](int index, const QString& name, const char* pictureName, bool inCycle) {
        auto* entry = new PictureFill(*this, name);
        entry->m_InCycle = inCycle;
        entry->m_Transformation = PictureFill::Tile;
        entry->SetPicture(QLatin1StringView(pictureName));
        put(index, entry, ContextChart);
    };

    put(0, new PaletteEntry(GalleryInitName("None")), ContextGeneral);
    solid(1, "Diagram", ContextDiagram);
    solid(2, "Symbol", ContextDiagram);
    solid(3, "Spreadsheet", ContextSpreadsheet);
    gradient(4, GalleryInitName("Uncertainty graph"), ContextChart, GradientFill::Linear,
        { { 0, 0xFF00FF00 }, { 0.5, 0xFFFFFF00 }, { 1, 0xFFFF0000 } });
    PaletteCycle* graphArea = cycle(5, "Graph area", TypeFill, ContextChart);
    graphArea->m_Alpha = 0.85;
    graphArea->m_GrayscaleSetting = PatternMapToSolidInColor;
    for (int i = 0; i < 18; ++i)
        picture(6 + i, GalleryInitNumbered("Graph area %1", i + 1), patterns[i + 1].name, true);
    solid(24, "Chart core", ContextChart);
    gradient(25, GalleryInitName("Value"), ContextGeneral, GradientFill::Linear,
        { { 0, 0xFFFF0000 }, { 0.25, 0xFFFFFF00 }, { 0.5, 0xFF00FF00 }, { 0.75, 0xFF00FFFF }, { 1, 0xFF0000FF } })
        ->m_Origin = 0.5;
    solid(26, "Table", ContextSpreadsheet);
    solid(27, "Name cell", ContextSpreadsheet);
    solid(28, "Dimension cell", ContextSpreadsheet);
    color(29, "Diagram foreground", ContextDiagram, UsageForeground, 0xFF000000);
    color(30, "Diagram background", ContextDiagram, UsageBackground, 0x00FFFFFF);
    color(31, "Symbol foreground", ContextDiagram, UsageForeground, 0xFF000000);
    color(32, "Symbol background", ContextDiagram, UsageBackground, 0xFFFFC489);
    color(33, "Symbol border", ContextDiagram, UsageLine, 0xFF000000);
    color(34, "Symbol text", ContextDiagram, UsageText, 0xFF000000, true);
    color(35, "Spreadsheet foreground", ContextSpreadsheet, UsageForeground, 0xFF000000);
    color(36, "Spreadsheet background", ContextSpreadsheet, UsageBackground, 0xFFFFFFFF);
    color(37, "Spreadsheet border", ContextSpreadsheet, UsageLine, 0xFF000000);
    cycle(38, "Graph area colours", TypeColor, ContextChart, UsageBackground)->m_GrayscaleSetting = ColourMapToWhite;
    static const QRgb areaColours[] = { 0xFF5454FF, 0xFFFF4D4D, 0xFF54FE54, 0xFFFF59FF, 0xFF33FFFF, 0xFFFFBA31,
        0xFF353535, 0xFF999999 };
    graphColours(39, "Graph area colour %1", areaColours, UsageBackground);
    color(47, "Graph area foreground", ContextChart, UsageForeground, 0xFF000000);
    color(48, "Graph area border", ContextChart, UsageLine, 0xFF000000);
    color(49, "Chart core foreground", ContextChart, UsageForeground, 0xFF000000);
    color(50, "Chart core background", ContextChart, UsageBackground, 0xFFFFFFFF);
    color(51, "Value cell border", ContextSpreadsheet, UsageLine, 0xFF000000);
    color(52, "Value cell text", ContextSpreadsheet, UsageText, 0xFF000000, true);
    color(53, "Table foreground", ContextSpreadsheet, UsageForeground, 0xFF000000);
    color(54, "Table background", ContextSpreadsheet, UsageBackground, 0xFFDEDEDE);
    color(55, "Table border", ContextSpreadsheet, UsageLine, 0xFF000000);
    color(56, "Name cell foreground", ContextSpreadsheet, UsageForeground, 0xFF000000);
    color(57, "Variable name cell background", ContextSpreadsheet, UsageBackground, 0xFF2B2B80);
    color(58, "Unit name cell background", ContextSpreadsheet, UsageBackground, 0xFF2B802B);
    color(59, "Type name cell background", ContextSpreadsheet, UsageBackground, 0xFF802B2B);
    color(60, "Name cell text", ContextSpreadsheet, UsageText, 0xFF000000, true);
    color(61, "Name cell border", ContextSpreadsheet, UsageLine, 0xFF000000);
    color(62, "Value cell horizontal lines", ContextSpreadsheet, UsageLine, 0xFF000000);
    color(63, "Value cell vertical lines", ContextSpreadsheet, UsageLine, 0xFF000000);
    color(64, "Dimension cell foreground", ContextSpreadsheet, UsageForeground, 0xFF000000);
    color(65, "Z dimension cell background", ContextSpreadsheet, UsageBackground, 0xFFF2DBC2);
    color(66, "Statistics Z dimension cell background", ContextSpreadsheet, UsageBackground, 0xFFC2E3F2);
    color(67, "Uncertainty Z dimension cell background", ContextSpreadsheet, UsageBackground, 0xFFC2F2C2);
    color(68, "X/Y dimension cell background", ContextSpreadsheet, UsageBackground, 0xFFCCCCFF);
    color(69, "X/Y dimension cell internal lines", ContextSpreadsheet, UsageLine, 0xFF000000);
    color(70, "Dimension cell text", ContextSpreadsheet, UsageText, 0xFF000000, true);
    color(71, "Dimension cell border", ContextSpreadsheet, UsageLine, 0xFF000000);
    color(72, "Link", ContextDiagram, UsageLine, 0xFF000000);
    color(73, "Chart legend text", ContextChart, UsageText, 0xFF000000, true);
    color(74, "Chart title text", ContextChart, UsageText, 0xFF000000, true);
    line(75, GalleryInitName("Symbol"), ContextDiagram, 1, Qt::NoPen);
    line(76, GalleryInitName("Spreadsheet"), ContextSpreadsheet);
    line(77, GalleryInitName("Graph area border"), ContextChart);
    cycle(78, "Graph lines", TypeLine, ContextChart)->m_GrayscaleSetting = PatternMapToSolidInColor;
    static const Qt::PenStyle graphStyles[] = { Qt::SolidLine, Qt::DotLine, Qt::DashLine, Qt::DashDotLine,
        Qt::DashDotDotLine };
    for (int i = 0; i < 5; ++i)
        line(79 + i, GalleryInitNumbered("Graph line %1", i + 1), ContextChart, 2.25, graphStyles[i], Qt::FlatCap,
            true);
    line(84, GalleryInitName("Value cell"), ContextSpreadsheet);
    line(85, GalleryInitName("Axis"), ContextChart);
    line(86, GalleryInitName("Table"), ContextSpreadsheet);
    line(87, GalleryInitName("Name cell"), ContextSpreadsheet);
    line(88, GalleryInitName("Value cell horizontal lines"), ContextSpreadsheet, 1, Qt::NoPen);
    line(89, GalleryInitName("Value cell vertical lines"), ContextSpreadsheet, 1, Qt::NoPen);
    line(90, GalleryInitName("X/Y dimension cell internal lines"), ContextSpreadsheet, 1, Qt::NoPen);
    line(91, GalleryInitName("Dimension cell border"), ContextSpreadsheet);
    line(92, GalleryInitName("Link"), ContextDiagram, 2);
    line(93, GalleryInitName("Initial link"), ContextDiagram, 2, Qt::DotLine);
    font(94, "Symbol", ContextDiagram, defaultFont);
    font(95, "Value cell", ContextSpreadsheet, defaultFont);
    font(96, "Name cell", ContextSpreadsheet, defaultFont);
    QFont dimensionFont(QStringLiteral("Arial"), 8);
    dimensionFont.setItalic(true);
    font(97, "Dimension cell", ContextSpreadsheet, dimensionFont);
    font(98, "Axis name", ContextChart, defaultFont);
    QFont smaller = defaultFont;
    smaller.setPointSize(defaultFont.pointSize() - 2);
    font(99, "Axis label", ContextChart, smaller);
    font(100, "Chart legend", ContextChart, defaultFont);
    QFont title = defaultFont;
    title.setPointSize(defaultFont.pointSize() + 2);
    title.setWeight(QFont::Bold);
    font(101, "Chart title", ContextChart, title);
    cycle(102, "Graph line colours", TypeColor, ContextChart, UsageLine)->m_GrayscaleSetting = ColourMapToBlack;
    static const QRgb lineColours[] = { 0xFF0000FF, 0xFFFF0000, 0xFF00D200, 0xFFDB00DB, 0xFF00CCCC, 0xFFFFAA00,
        0xFF000000, 0xFFB9B9B9 };
    graphColours(103, "Graph line colour %1", lineColours, UsageLine);
    line(111, GalleryInitName("Discrete stock or flow"), ContextDiagram, 2, Qt::DotLine);
    line(112, GalleryInitName("Both discrete and continous stock or flow"), ContextDiagram, 2, Qt::DashDotLine);
    color(113, "Control selection", ContextGeneral, UsageGeneral, 0x806A8ED5);
    solid(114, "Cluster", ContextDiagram);
    color(115, "Cluster foreground", ContextDiagram, UsageForeground, 0xFF000000);
    color(116, "Cluster background", ContextDiagram, UsageBackground, 0xFFE2EAFD);
    line(117, GalleryInitName("Cluster"), ContextDiagram, 0.5);
    color(118, "Cluster border", ContextDiagram, UsageLine, 0xFF000000);
    color(119, "Shadow", ContextDiagram, UsageBackground, 0x80000000);
    picture(120, GalleryInitName("Indefinite graph area"), "Indefinite", false);
    QFont bold = defaultFont;
    bold.setWeight(QFont::Bold);
    font(121, "Cluster", ContextDiagram, bold);
    // The rich-text entries named background carry the usage Foreground and
    // those named foreground the usage Background; elements pick them by
    // index, and the usage only sorts the picker lists.
    solid(122, "Documentation", ContextRichText);
    color(123, "Comment background", ContextRichText, UsageForeground, 0xFFFBFCC6);
    color(124, "Comment foreground", ContextRichText, UsageBackground, 0xFF000000);
    line(125, GalleryInitName("Documentation"), ContextRichText);
    color(126, "Comment border", ContextRichText, UsageLine, 0xFF000000);
    solid(127, "Embedded description", ContextRichText, 0);
    color(128, "Embedded comment background", ContextRichText, UsageForeground, 0xFFFFFFFF);
    color(129, "Embedded comment foreground", ContextRichText, UsageBackground, 0xFF000000);
    line(130, GalleryInitName("Embedded description"), ContextRichText, 1, Qt::NoPen);
    color(131, "Embedded comment border", ContextRichText, UsageLine, 0xFF000000);
    solid(132, "Label", ContextRichText);
    color(133, "Label background", ContextRichText, UsageForeground, 0xFFFFFFFF);
    color(134, "Label foreground", ContextRichText, UsageBackground, 0xFF000000);
    line(135, GalleryInitName("Label"), ContextRichText);
    color(136, "Label border", ContextRichText, UsageLine, 0xFF000000);
    line(137, GalleryInitName("Chart core"), ContextChart);
    line(138, GalleryInitName("Chart"), ContextChart, 1, Qt::NoPen);
    cycle(139, "Graph markers", TypeShape, ContextChart);
    const double e = 8.0 / 3;
    const QSizeF marker(8, 8);
    auto markerName = [](int number) { return GalleryInitNumbered("Graph marker %1", number); };
    shape(140, markerName(1), ContextChart, marker,
        { { S::MoveTo, { { 0, 0 } } }, { S::LineTo, { { 8, 0 } } }, { S::LineTo, { { 8, 8 } } },
            { S::LineTo, { { 0, 8 } } }, { S::Close, {} } },
        0, 0, true);
    shape(141, markerName(2), ContextChart, marker,
        { { S::MoveTo, { { 4, 0 } } }, { S::LineTo, { { 8, 8 } } }, { S::LineTo, { { 0, 8 } } }, { S::Close, {} } },
        0, 0, true);
    shape(142, markerName(3), ContextChart, marker,
        { { S::MoveTo, { { 4, 0 } } }, { S::LineTo, { { 8, 4 } } }, { S::LineTo, { { 4, 8 } } },
            { S::LineTo, { { 0, 4 } } }, { S::Close, {} } },
        0, 0, true);
    shape(143, markerName(4), ContextChart, marker,
        { { S::MoveTo, { { 4, 0 } } }, { S::ArcTo, { { 4, 4 }, { 8, 4 } } }, { S::ArcTo, { { 4, 4 }, { 4, 8 } } },
            { S::ArcTo, { { 4, 4 }, { 0, 4 } } }, { S::ArcTo, { { 4, 4 }, { 4, 0 } } }, { S::Close, {} } },
        0, 0, true);
    shape(144, markerName(5), ContextChart, marker,
        { { S::MoveTo, { { e, 0 } } }, { S::LineTo, { { 2 * e, 0 } } }, { S::LineTo, { { 8, 4 } } },
            { S::LineTo, { { 2 * e, 8 } } }, { S::LineTo, { { e, 8 } } }, { S::LineTo, { { 0, 4 } } },
            { S::Close, {} } },
        0, 0, true);
    shape(145, markerName(6), ContextChart, marker,
        { { S::MoveTo, { { 4, 0 } } }, { S::LineTo, { { 4, 8 } } }, { S::MoveTo, { { 0, 4 } } },
            { S::LineTo, { { 8, 4 } } } },
        0, 0, true);
    shape(146, markerName(7), ContextChart, marker,
        { { S::MoveTo, { { 0, 0 } } }, { S::LineTo, { { 8, 8 } } }, { S::MoveTo, { { 0, 8 } } },
            { S::LineTo, { { 8, 0 } } } },
        0, 0, true);
    QFont markerFont(defaultFont.family(), 8);
    font(147, "Graph marker", ContextChart, markerFont);
    solid(148, "Graph marker", ContextChart);
    color(149, "Axis", ContextChart, UsageGeneral, 0xFF000000);
    line(150, GalleryInitName("Drawing line"), ContextDrawing, 2.25, Qt::SolidLine, Qt::FlatCap);
    line(151, GalleryInitName("Felttip pen line"), ContextDrawing, 4, Qt::SolidLine, Qt::RoundCap);
    line(152, GalleryInitName("Highlight line"), ContextDrawing, 20, Qt::SolidLine, Qt::FlatCap)->m_Alpha = 0.7;
    color(153, "Highlight colour", ContextDrawing, UsageLine, 0xFFFFFF00);
    color(154, "Drawing foreground colour", ContextDrawing, UsageForeground, 0xFF000000);
    color(155, "Drawing background colour", ContextDrawing, UsageBackground, 0xFF000000);
    color(156, "Drawing border colour", ContextDrawing, UsageLine, 0xFF000000);
    color(157, "Drawing area fill", ContextDrawing, UsageGeneral, 0xFF000000);
    line(158, GalleryInitName("Cell grid line"), ContextSpreadsheet, 0);
    color(159, "Cell grid line", ContextSpreadsheet, UsageLine, 0xFFC0C0C0);
    static const char* const symbolNames[] = { "Unit symbol", "Type symbol", "Constant symbol", "Auxiliary symbol",
        "Stock symbol", "Submodel symbol", "Component symbol", "Script symbol", "Default symbol" };
    for (int i = 0; i < 9; ++i) {
        const int index = 160 + i;
        const QString name = GalleryInitName(symbolNames[i]);
        if (index == 162) {
            shape(index, name, ContextDiagram, QSizeF(100, 40),
                { { S::MoveTo, { { 10, 0 } } }, { S::LineTo, { { 90, 0 } } }, { S::LineTo, { { 100, 20 } } },
                    { S::LineTo, { { 90, 40 } } }, { S::LineTo, { { 10, 40 } } }, { S::LineTo, { { 0, 20 } } },
                    { S::Close, {} } },
                10);
        } else if (index == 163) {
            shape(index, name, ContextDiagram, QSizeF(100, 40),
                { { S::MoveTo, { { 80, 0 } } }, { S::CurveTo, { { 90, 0 }, { 100, 10 }, { 100, 20 } } },
                    { S::LineTo, { { 100, 20 } } }, { S::CurveTo, { { 100, 30 }, { 90, 40 }, { 80, 40 } } },
                    { S::LineTo, { { 20, 40 } } }, { S::CurveTo, { { 10, 40 }, { 0, 30 }, { 0, 20 } } },
                    { S::LineTo, { { 0, 20 } } }, { S::CurveTo, { { 0, 10 }, { 10, 0 }, { 20, 0 } } },
                    { S::Close, {} } },
                20);
        } else {
            const double w = index == 164 ? 130 : 100;
            const double h = index == 164 ? 60 : 40;
            shape(index, name, ContextDiagram, QSizeF(w, h),
                { { S::MoveTo, { { 0, 0 } } }, { S::LineTo, { { w, 0 } } }, { S::LineTo, { { w, h } } },
                    { S::LineTo, { { 0, h } } }, { S::Close, {} } });
        }
    }
    cycle(169, "Standard shapes", TypeShape, ContextGeneral);
    const double t = 100.0 / 3;
    const QSizeF standard(100, 100);
    shape(170, GalleryInitName("Rectangle"), ContextGeneral, standard,
        { { S::MoveTo, { { 0, 0 } } }, { S::LineTo, { { 100, 0 } } }, { S::LineTo, { { 100, 100 } } },
            { S::LineTo, { { 0, 100 } } }, { S::Close, {} } },
        0, 0, true);
    shape(171, GalleryInitName("Triangle"), ContextGeneral, standard,
        { { S::MoveTo, { { 50, 0 } } }, { S::LineTo, { { 100, 100 } } }, { S::LineTo, { { 0, 100 } } },
            { S::Close, {} } },
        0, 0, true);
    shape(172, GalleryInitName("Rhomb"), ContextGeneral, standard,
        { { S::MoveTo, { { 50, 0 } } }, { S::LineTo, { { 100, 50 } } }, { S::LineTo, { { 50, 100 } } },
            { S::LineTo, { { 0, 50 } } }, { S::Close, {} } },
        0, 0, true);
    shape(173, GalleryInitName("Hexagon"), ContextGeneral, standard,
        { { S::MoveTo, { { t, 0 } } }, { S::LineTo, { { 2 * t, 0 } } }, { S::LineTo, { { 100, 50 } } },
            { S::LineTo, { { 2 * t, 100 } } }, { S::LineTo, { { t, 100 } } }, { S::LineTo, { { 0, 50 } } },
            { S::Close, {} } },
        0, 0, true);
    shape(174, GalleryInitName("Octagon"), ContextGeneral, standard,
        { { S::MoveTo, { { t, 0 } } }, { S::LineTo, { { 2 * t, 0 } } }, { S::LineTo, { { 100, t } } },
            { S::LineTo, { { 100, 2 * t } } }, { S::LineTo, { { 2 * t, 100 } } }, { S::LineTo, { { t, 100 } } },
            { S::LineTo, { { 0, 2 * t } } }, { S::LineTo, { { 0, t } } }, { S::Close, {} } },
        0, 0, true);
    shape(175, GalleryInitName("Ellipse"), ContextGeneral, standard,
        { { S::MoveTo, { { 50, 0 } } }, { S::ArcTo, { { 50, 50 }, { 100, 50 } } },
            { S::ArcTo, { { 50, 50 }, { 50, 100 } } }, { S::ArcTo, { { 50, 50 }, { 0, 50 } } },
            { S::ArcTo, { { 50, 50 }, { 50, 0 } } }, { S::Close, {} } },
        0, 0, true);
    shape(176, GalleryInitName("Rounded rectangle"), ContextGeneral, standard,
        { { S::MoveTo, { { 10, 0 } } }, { S::LineTo, { { 90, 0 } } }, { S::ArcTo, { { 90, 10 }, { 100, 10 } } },
            { S::LineTo, { { 100, 90 } } }, { S::ArcTo, { { 90, 90 }, { 90, 100 } } }, { S::LineTo, { { 10, 100 } } },
            { S::ArcTo, { { 10, 90 }, { 0, 90 } } }, { S::LineTo, { { 0, 10 } } },
            { S::ArcTo, { { 10, 10 }, { 10, 0 } } }, { S::Close, {} } },
        10, 10, true);
    gradient(177, GalleryInitName("Shaded bar chart"), ContextChart, GradientFill::Linear,
        { { 0, 0xFF808080 }, { 0.5, 0xFFFFFFFF }, { 1, 0xFF808080 } }, true);
    static const char* const cellStates[] = { "Normal", "History", "Future" };
    cycle(178, "Value cell foreground", TypeColor, ContextSpreadsheet, UsageForeground);
    for (int i = 0; i < 3; ++i)
        color(179 + i, cellStates[i], ContextSpreadsheet, UsageForeground, 0xFF000000, false, true);
    cycle(182, "Value cell background", TypeColor, ContextSpreadsheet, UsageBackground);
    color(183, "Normal", ContextSpreadsheet, UsageBackground, 0xFFFFFFFF, false, true);
    color(184, "History", ContextSpreadsheet, UsageBackground, QColor(0xA0, 0xA0, 0xA4).lighter(150).rgba(), false,
        true);
    color(185, "Future", ContextSpreadsheet, UsageBackground, QColor(0x89, 0xE5, 0xE4).lighter(150).rgba(), false,
        true);
    cycle(186, "Value cell", TypeFill, ContextSpreadsheet);
    for (int i = 0; i < 3; ++i) {
        auto* entry = new SolidFill(GalleryInitName(cellStates[i]));
        entry->SetInCycle(true);
        put(187 + i, entry, ContextSpreadsheet);
    }
    line(190, GalleryInitName("Chart horizon divider"), ContextChart, 2);
    color(191, "Chart horizon divider", ContextChart, UsageLine, 0xFFFF0000);
    font(192, "Chart value labels", ContextChart,
        GalleryInitCanPaint() ? QGuiApplication::font() : QFont(QStringLiteral("Arial"), 10));
    color(193, "Chart value labels text", ContextChart, UsageText, 0xFF000000, true);
    gradient(194, GalleryInitName("Conditional format bar"), ContextSpreadsheet, GradientFill::Linear,
        { { 0, 0xFFFFFFFF }, { 1, 0x3FFFFFFF } }, true);
    gradient(195, GalleryInitName("Traffic light icon"), ContextSpreadsheet, GradientFill::Radial,
        { { 0, 0xFF000000 }, { 0.8, 0xFFFAFAFA }, { 1, 0xFFFFFFFF } }, true)
        ->m_Offset = QPointF(36, 36);
    static const char* const lights[] = { "Green", "Yellow", "Red" };
    static const char* const lightFills[] = { "1565-G", "0585-Y50R", "1080-R" };
    static const char* const lightBorders[] = { "3040-G", "2060-Y50R", "2060-R" };
    cycle(196, "Traffic light fill", TypeColor, ContextSpreadsheet, UsageBackground);
    for (int i = 0; i < 3; ++i)
        color(197 + i, lights[i], ContextSpreadsheet, UsageBackground,
            XkNcsColour(QLatin1StringView(lightFills[i])).rgba(), false, true);
    cycle(200, "Traffic light border", TypeColor, ContextSpreadsheet, UsageLine);
    for (int i = 0; i < 3; ++i)
        color(201 + i, lights[i], ContextSpreadsheet, UsageLine,
            XkNcsColour(QLatin1StringView(lightBorders[i])).rgba(), false, true);
    line(204, GalleryInitName("Icon"), ContextSpreadsheet);
    cycle(205, "Standard colours", TypeColor, ContextGeneral);
    static const char* const colourNames[] = { "Red", "Orange", "Yellow", "Light green", "Green", "Cyan", "Blue",
        "Violet" };
    static const QRgb standardColours[] = { 0xFFE62E2E, 0xFFF39130, 0xFFF3F330, 0xFFA4F355, 0xFF4CD94C, 0xFF51CCCC,
        0xFF4C4CD9, 0xFFB350B3 };
    for (int i = 0; i < 8; ++i)
        color(206 + i, colourNames[i], ContextGeneral, UsageGeneral, standardColours[i], true, true);
    cycle(214, "Standard grayscales", TypeColor, ContextGeneral);
    static const QRgb greys[] = { 0xFFFFFFFF, 0xFFDADADA, 0xFFB6B6B6, 0xFF919191, 0xFF6D6D6D, 0xFF484848, 0xFF242424,
        0xFF000000 };
    static const int greyShades[] = { 14, 28, 42, 57, 71, 85 };
    for (int i = 0; i < 8; ++i) {
        PaletteColor* entry = color(215 + i, i == 0 ? "White" : "Black", ContextGeneral, UsageGeneral, greys[i], true,
            true);
        if (i > 0 && i < 7)
            entry->m_Name = GalleryInitNumbered("Gray shade %1%", greyShades[i - 1]);
    }
    cycle(223, "Standard radial gradients", TypeFill, ContextGeneral);
    static const char* const radialNames[] = { "Center radial", "Top left radial", "Top right radial",
        "Bottom left radial", "Bottom right radial" };
    static const QPointF radialOffsets[] = { { 36, 36 }, { 0, 0 }, { 72, 0 }, { 0, 72 }, { 72, 72 } };
    for (int i = 0; i < 5; ++i)
        gradient(224 + i, GalleryInitName(radialNames[i]), ContextGeneral, GradientFill::Radial,
            { { 0, 0xFF000000 }, { 1, 0xFFFFFFFF } }, true, true)
            ->m_Offset = radialOffsets[i];
    cycle(229, "Standard linear gradients", TypeFill, ContextGeneral);
    static const char* const linearNames[] = { "Top linear", "Bottom linear", "Left linear", "Right linear",
        "Top left linear", "Top right linear", "Bottom left linear", "Bottom right linear" };
    static const QPointF linearOffsets[] = { { 36, 0 }, { 36, 72 }, { 0, 36 }, { 72, 36 }, { 0, 0 }, { 72, 0 },
        { 0, 72 }, { 72, 72 } };
    static const double linearAngles[] = { 90, 270, 0, 180, 45, 135, 315, 225 };
    for (int i = 0; i < 8; ++i) {
        GradientFill* entry = gradient(230 + i, GalleryInitName(linearNames[i]), ContextGeneral, GradientFill::Linear,
            { { 0, 0xFF000000 }, { 1, 0xFFFFFFFF } }, true, true);
        entry->m_Offset = linearOffsets[i];
        entry->m_Angle = linearAngles[i];
    }
    cycle(238, "Standard lines", TypeLine, ContextGeneral);
    line(239, GalleryInitName("Solid"), ContextGeneral, 1, Qt::SolidLine, Qt::SquareCap, true);
    line(240, GalleryInitName("Dotted"), ContextGeneral, 1, Qt::DotLine, Qt::SquareCap, true);
    line(241, GalleryInitName("Dashed"), ContextGeneral, 1, Qt::DashLine, Qt::SquareCap, true);
    solid(242, "Standard solid fill", ContextGeneral);
    cycle(243, "Conditional format bar", TypeColor, ContextSpreadsheet, UsageBackground);
    color(244, "Positive", ContextSpreadsheet, UsageBackground, 0xFF0000FF, false, true);
    color(245, "Negative", ContextSpreadsheet, UsageBackground, 0xFFFF0000, false, true);
    solid(246, "Chart", ContextChart);
    color(247, "Chart foreground", ContextChart, UsageForeground, 0xFF000000);
    color(248, "Chart background", ContextChart, UsageBackground, 0xFFFFFFFF);
    color(249, "Chart border", ContextChart, UsageLine, 0xFF000000);
    color(250, "Chart core border", ContextChart, UsageLine, 0xFF000000);
    line(251, GalleryInitName("Spreadsheet splitter"), ContextSpreadsheet);
    color(252, "Spreadsheet splitter line", ContextSpreadsheet, UsageGeneral, 0xFF000000);
    color(253, "Spreadsheet splitter shadow", ContextSpreadsheet, UsageGeneral, 0x40808080);
    solid(254, "Table window comparison", ContextSpreadsheet, 0);

    // The fixed ids, then each cycle's members by id in index order.
    for (int i = 0; i < c_PredefinedCount; ++i)
        m_Entries[i]->m_Id = QUuid(uint(i), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < c_PredefinedCount; ++i) {
        if (!m_Entries[i]->IsCyclic())
            continue;
        auto& members = m_Entries[i]->CastToCycle().m_Members;
        for (int member = i + 1; member < c_PredefinedCount && m_Entries[member]->IsInCycle(); ++member)
            members.append(m_Entries[member]->m_Id);
    }

    m_Pictures->AddPredefined(QStringLiteral("Balancing loop"), GalleryInitLoopIcon(QStringLiteral("B"), Qt::blue));
    m_Pictures->AddPredefined(
        QStringLiteral("Reinforcing loop"), GalleryInitLoopIcon(QStringLiteral("R"), QColor(0xC0, 0, 0)));
    m_Pictures->AddPredefined(
        QStringLiteral("Ambiguous loop"), GalleryInitLoopIcon(QStringLiteral("?"), QColor(0x80, 0x60, 0)));
    m_Pictures->AddPredefined(
        QStringLiteral("Loop with no polarity"), GalleryInitLoopIcon(QString(), QColor(0x60, 0x60, 0x60)));
    QPixmap logo;
    if (GalleryInitCanPaint()) {
        logo = QPixmap(XkPictureCache::c_DefaultOrganisationLogoSize);
        logo.fill(Qt::transparent);
    }
    m_Pictures->AddPicture(XkPictureCache::c_OrganisationLogoName, logo);
}
