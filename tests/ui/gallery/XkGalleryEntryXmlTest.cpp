#include "XkGalleryTestSupport.h"
#include "ui/gallery/XkPicture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString EntryElement(const QString& tag, const QString& name, const QString& value)
{
    return QStringLiteral("<%1 %2=\"%3\"/>").arg(tag, name, value);
}

// The property names of an element in the order they are written.
QStringList WrittenNames(const QString& text)
{
    QStringList names;
    static const QRegularExpression attribute(QStringLiteral(" (\\w+)=\""));
    for (const QRegularExpressionMatch& match : attribute.globalMatch(text))
        names.append(match.captured(1));
    return names;
}

class GalleryEntryXmlTest : public ::testing::Test
{
protected:
    // Writes the entry and reads it back through the gallery's reader.
    template <class Entry> std::unique_ptr<Entry> RoundTrip(const Entry& entry)
    {
        std::unique_ptr<XkGallery::PaletteEntry> read = m_Gallery.ReadEntry(entry.SerializeToString());
        auto* typed = dynamic_cast<Entry*>(read.get());
        EXPECT_NE(typed, nullptr) << qPrintable(entry.SerializeToString());
        read.release();
        return std::unique_ptr<Entry>(typed);
    }
    // The message of the user error that reading the text raises.
    QString ReadFault(const QString& text)
    {
        try {
            m_Gallery.ReadEntry(text);
        } catch (const XkUserException& error) {
            return error.Message();
        }
        return QStringLiteral("no error");
    }

    GalleryTestOwner m_Owner;
    XkGallery m_Gallery { m_Owner };
};

} // namespace

TEST_F(GalleryEntryXmlTest, EveryKindReadsBackAsWritten)
{
    XkGallery::PaletteColor color(QStringLiteral("Teal"));
    color.m_Color = QColor(0, 128, 128, 100);
    color.m_Contrast = true;
    color.m_GrayscaleSetting = XkGallery::ColourMapToWhite;
    color.m_Context = XkGallery::ContextSpreadsheet;
    color.m_Usage = XkGallery::UsageText;
    auto colorRead = RoundTrip(color);
    EXPECT_EQ(colorRead->m_Color.rgba(), color.m_Color.rgba());
    EXPECT_TRUE(colorRead->m_Contrast);
    EXPECT_EQ(colorRead->m_GrayscaleSetting, XkGallery::ColourMapToWhite);
    EXPECT_EQ(colorRead->m_Name, "Teal");
    EXPECT_EQ(colorRead->m_Id, color.m_Id);
    EXPECT_EQ(colorRead->m_Context, XkGallery::ContextSpreadsheet);
    EXPECT_EQ(colorRead->m_Usage, XkGallery::UsageText);

    XkGallery::PaletteCycle cycle(m_Gallery, XkGallery::TypeFill, QStringLiteral("Fills"));
    cycle.m_Members = { QUuid::createUuid(), QUuid::createUuid() };
    cycle.m_Alpha = 0.25;
    auto cycleRead = RoundTrip(cycle);
    EXPECT_EQ(cycleRead->m_Members, cycle.m_Members);
    EXPECT_EQ(cycleRead->m_CycleType, XkGallery::TypeFill);
    EXPECT_DOUBLE_EQ(cycleRead->m_Alpha, 0.25);
    EXPECT_EQ(cycleRead->m_Gallery, &m_Gallery);

    XkGallery::PaletteLine line(true, QStringLiteral("Dots"));
    line.m_Width = 2.5;
    line.m_Style = Qt::CustomDashLine;
    line.m_Cap = Qt::RoundCap;
    line.m_Join = Qt::MiterJoin;
    line.m_Pattern = { 1, 2, 3 };
    line.m_Alpha = 0.75;
    auto lineRead = RoundTrip(line);
    EXPECT_EQ(lineRead->m_Pattern, line.m_Pattern);
    EXPECT_EQ(lineRead->m_Style, Qt::CustomDashLine);
    EXPECT_EQ(lineRead->m_Cap, Qt::RoundCap);
    EXPECT_EQ(lineRead->m_Join, Qt::MiterJoin);
    EXPECT_DOUBLE_EQ(lineRead->m_Width, 2.5);
    EXPECT_DOUBLE_EQ(lineRead->m_Alpha, 0.75);
    EXPECT_TRUE(lineRead->m_InCycle);

    XkGallery::PaletteFont font(QStringLiteral("Title"));
    font.m_Font = QFont(QStringLiteral("Serif"), 14, QFont::Bold);
    auto fontRead = RoundTrip(font);
    EXPECT_EQ(fontRead->m_Font.family(), font.m_Font.family());
    EXPECT_EQ(fontRead->m_Font.pointSize(), 14);
    EXPECT_EQ(fontRead->m_Font.styleStrategy() & QFont::PreferAntialias, QFont::PreferAntialias);
    EXPECT_EQ(fontRead->m_Font.hintingPreference(), QFont::PreferNoHinting);

    XkGallery::PaletteShape shape(QStringLiteral("Arrow"));
    shape.m_Size = QSizeF(20, 10);
    shape.m_ScaleRect = QRectF(2, 2, 16, 6);
    shape.m_Shape.AddPart(XkDrawingShape::MoveTo, QPointF(1, 2));
    shape.m_Shape.AddPart(XkDrawingShape::CurveTo, QPointF(3, 4), QPointF(5, 6), QPointF(7, 8));
    shape.m_Shape.AddPart(XkDrawingShape::Close);
    auto shapeRead = RoundTrip(shape);
    EXPECT_EQ(shapeRead->m_Shape, shape.m_Shape);
    EXPECT_EQ(shapeRead->m_Size, shape.m_Size);
    EXPECT_EQ(shapeRead->m_ScaleRect, shape.m_ScaleRect);

    XkGallery::GradientFill gradient(true, QStringLiteral("Sky"));
    gradient.m_Stops = { { 0.0, QColor(Qt::blue) }, { 0.4, QColor(10, 20, 30, 40) }, { 1.0, QColor(Qt::white) } };
    gradient.m_GradientType = XkGallery::GradientFill::Conical;
    gradient.m_Spread = QGradient::ReflectSpread;
    gradient.m_Offset = QPointF(1.5, -2);
    gradient.m_Anchor = QPointF(0.5, 0.5);
    gradient.m_Angle = 45;
    gradient.m_Stretch = false;
    gradient.m_Origin = 0.3;
    gradient.m_GrayscaleGradient = true;
    gradient.m_Alpha = 0.6;
    auto gradientRead = RoundTrip(gradient);
    EXPECT_EQ(gradientRead->m_Stops, gradient.m_Stops);
    EXPECT_EQ(gradientRead->m_GradientType, XkGallery::GradientFill::Conical);
    EXPECT_EQ(gradientRead->m_Spread, QGradient::ReflectSpread);
    EXPECT_EQ(gradientRead->m_Offset, gradient.m_Offset);
    EXPECT_EQ(gradientRead->m_Anchor, gradient.m_Anchor);
    EXPECT_FALSE(gradientRead->m_Stretch);
    EXPECT_TRUE(gradientRead->m_GrayscaleGradient);
    EXPECT_DOUBLE_EQ(gradientRead->m_Origin, 0.3);
    EXPECT_DOUBLE_EQ(gradientRead->m_Alpha, 0.6);
    EXPECT_TRUE(gradientRead->m_InCycle);

    XkGallery::SolidFill solid(QStringLiteral("Plain"));
    solid.m_Alpha = 0.5;
    EXPECT_DOUBLE_EQ(RoundTrip(solid)->m_Alpha, 0.5);
    XkGallery::PaletteEntry plain(QStringLiteral("None"));
    EXPECT_EQ(m_Gallery.ReadEntry(plain.SerializeToString())->m_Id, plain.m_Id);
}

TEST_F(GalleryEntryXmlTest, PropertiesAreWrittenKindFirstInAFixedOrder)
{
    const QStringList base = { "PalName", "PalId", "PalContext", "PalUsage" };
    XkGallery::PaletteColor color(QStringLiteral("C"));
    EXPECT_EQ(WrittenNames(color.SerializeToString()),
        QStringList({ "PalColCol", "PalColCon", "PalColBW", "PalInCycle" }) + base);
    XkGallery::PaletteCycle cycle(m_Gallery, XkGallery::TypeColor, QStringLiteral("Y"));
    EXPECT_EQ(WrittenNames(cycle.SerializeToString()),
        QStringList({ "PalAlpha", "PalCType", "PalCEntries", "PalColBW" }) + base);
    XkGallery::PaletteLine line(false, QStringLiteral("L"));
    EXPECT_EQ(WrittenNames(line.SerializeToString()),
        QStringList({ "PalColBW", "PalLW", "PalLS", "PalLC", "PalLJ", "PalAlpha", "PalInCycle" }) + base);
    XkGallery::PictureFill picture(m_Gallery, QStringLiteral("P"));
    EXPECT_EQ(WrittenNames(picture.SerializeToString()),
        QStringList({ "PalPicName", "PalColBW", "PalPicTrans", "PalAlpha", "PalInCycle" }) + base);
    XkGallery::SolidFill solid(QStringLiteral("S"));
    EXPECT_EQ(WrittenNames(solid.SerializeToString()), QStringList({ "PalAlpha", "PalInCycle" }) + base);
    XkGallery::GradientFill gradient(false, QStringLiteral("G"));
    EXPECT_EQ(WrittenNames(gradient.SerializeToString()).first(), "PalGradStops");
    EXPECT_EQ(WrittenNames(gradient.SerializeToString()).at(11), "PalColBW");
    EXPECT_TRUE(gradient.SerializeToString().startsWith("<PalGrad "));
    EXPECT_TRUE(gradient.SerializeToString().endsWith("/>"));

    // A copy writes the index it is given.
    XkGallery::PaletteEntry::c_StoreIndex = 300;
    XkScopedSetting<bool> copy(XkSerializable::c_CopyOperation, true);
    const QString copied = color.SerializeToString();
    EXPECT_EQ(WrittenNames(copied).mid(4), QStringList({ "PalName", "PalId", "PalIdx", "PalContext", "PalUsage" }));
    EXPECT_TRUE(copied.contains(QStringLiteral("PalIdx=\"%1\"").arg(ObjectToString(qint32(300)))));
}

TEST_F(GalleryEntryXmlTest, LineOpacityIsWrittenFromStoreVersion48)
{
    XkGallery::PaletteLine line(false, QStringLiteral("L"));
    line.m_Alpha = 0.5;
    QString text;
    {
        XkScopedSetting<qint32> version(XkSerializable::c_StoreVersion, 47);
        text = line.SerializeToString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("PalAlpha")));
    EXPECT_FALSE(text.contains(QStringLiteral("PalLP")));
    auto read = m_Gallery.ReadEntry(text);
    EXPECT_DOUBLE_EQ(read->GetAlpha(), 1.0);
    EXPECT_TRUE(read->CastToLine().m_Pattern.isEmpty());
}

TEST_F(GalleryEntryXmlTest, ReadingRulesOfSingleProperties)
{
    const QString half = ObjectToString(0.5);
    const QString oneAndAHalf = ObjectToString(1.5);
    const QString minusOne = ObjectToString(qint32(-1));

    auto color = m_Gallery.ReadEntry(EntryElement("PalCol", "PalAlpha", half));
    EXPECT_EQ(color->CastToColor().m_Color.alpha(), 128);
    EXPECT_DOUBLE_EQ(m_Gallery.ReadEntry(EntryElement("PalSolid", "PalAlpha", oneAndAHalf))->GetAlpha(), 1.0);
    EXPECT_DOUBLE_EQ(m_Gallery.ReadEntry(EntryElement("PalLine", "PalAlpha", oneAndAHalf))->GetAlpha(), 1.0);
    EXPECT_DOUBLE_EQ(m_Gallery.ReadEntry(EntryElement("PalCycle", "PalAlpha", oneAndAHalf))
                         ->CastToCycle()
                         .m_Alpha,
        1.5);
    EXPECT_EQ(m_Gallery.ReadEntry(EntryElement("PalLine", "PalColBW", minusOne))->CastToLine().m_GrayscaleSetting,
        XkGallery::PatternNoMapping);
    EXPECT_EQ(int(m_Gallery.ReadEntry(EntryElement("PalCol", "PalColBW", minusOne))->CastToColor().m_GrayscaleSetting),
        -1);

    // The one-shot flag keeps the current name once.
    XkGallery::c_IgnoreName = true;
    auto named = m_Gallery.ReadEntry(EntryElement("PalCol", "PalName", ObjectToString(QStringLiteral("Stored"))));
    EXPECT_TRUE(named->m_Name.isEmpty());
    EXPECT_FALSE(XkGallery::c_IgnoreName);
}

TEST_F(GalleryEntryXmlTest, ValuesAnsweredByName)
{
    XkGallery::PaletteColor color(QStringLiteral("C"));
    color.m_Color.setAlpha(51);
    EXPECT_EQ(color.PropertyToString(QStringLiteral("PalAlpha")), ObjectToString(0.2));
    XkGallery::PictureFill picture(m_Gallery, QStringLiteral("P"));
    EXPECT_EQ(picture.PropertyToString(QStringLiteral("PalPic")), "");
    EXPECT_EQ(picture.PropertyToString(QStringLiteral("PalPicName")), ObjectToString(QString()));
    EXPECT_THROW(color.PropertyToString(QStringLiteral("PalIdx")), XkSystemException);
    EXPECT_THROW(color.PropertyToString(QStringLiteral("PalLW")), XkSystemException);
}

TEST_F(GalleryEntryXmlTest, TheIndexIsAFaultOutsideACopyAndIgnoredInOne)
{
    XkGallery::PaletteColor color(QStringLiteral("C"));
    XkDeserializeContext context;
    QByteArray index;
    XkStringToByte(ObjectToString(qint32(300)), index);
    try {
        color.SetProperty(QStringLiteral("PalIdx"), index, context);
        ADD_FAILURE() << "no fault";
    } catch (const XkSystemException& fault) {
        EXPECT_EQ(fault.Message(), "Tag PalIdx should never be used outside copy.");
    }
    XkScopedSetting<bool> copy(XkSerializable::c_CopyOperation, true);
    EXPECT_NO_THROW(color.SetProperty(QStringLiteral("PalIdx"), index, context));
}

TEST_F(GalleryEntryXmlTest, DamagedEntriesFromOutsideAreUserErrors)
{
    XkGallery::PaletteCycle cycle(m_Gallery, XkGallery::TypeColor, QStringLiteral("Y"));
    cycle.m_Members = { QUuid::createUuid() };
    const QString members = cycle.PropertyToString(QStringLiteral("PalCEntries"));
    struct Case
    {
        const char* name;
        QString text;
        const char* detail;
    };
    const Case cases[] = {
        { "index outside a copy", EntryElement("PalCol", "PalIdx", ObjectToString(qint32(3))),
            "Tag PalIdx should never be used outside copy." },
        { "unknown property", EntryElement("PalCol", "PalLW", ObjectToString(1.0)), "Unknown property" },
        { "cut value", EntryElement("PalLine", "PalLW", QStringLiteral("3ff0")), "" },
        { "cut member list", EntryElement("PalCycle", "PalCEntries", members.left(members.size() - 2)), "" },
        { "count beyond the bytes", EntryElement("PalCycle", "PalCEntries", QStringLiteral("7fffffff")), "" },
        { "stop count beyond the bytes", EntryElement("PalGrad", "PalGradStops", QStringLiteral("ffffffff00")), "" },
        { "dash count beyond the bytes", EntryElement("PalLine", "PalLP", QStringLiteral("10000000")), "" },
        { "part count beyond the bytes", EntryElement("PalShape", "PalShapeP", QStringLiteral("0fffffff")), "" },
        { "unknown tag", QStringLiteral("<PalWhat/>"), "XkGallery::CreateEntry: Unknown tag: PalWhat" },
        { "child element", QStringLiteral("<PalCol><PalCol/></PalCol>"), "" },
        { "no element", QString(), "" },
        { "not XML", QStringLiteral("<PalCol"), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = ReadFault(c.text);
        EXPECT_TRUE(message.startsWith(QStringLiteral("Damaged gallery data"))) << qPrintable(message);
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.detail))) << qPrintable(message);
    }
}

TEST_F(GalleryEntryXmlTest, ADamagedPasteChangesNeitherTheGalleryNorItsHistory)
{
    const QStringList texts = {
        EntryElement("PalCol", "PalIdx", ObjectToString(qint32(3))),
        EntryElement("PalCol", "PalLW", ObjectToString(1.0)),
        EntryElement("PalCol", "PalColCol", QStringLiteral("01ffff")),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(qPrintable(text));
        EXPECT_FALSE(m_Owner.Edit([&] { m_Gallery.AddFromXmlWithUndo(text); }));
        EXPECT_EQ(m_Gallery.Count(), 255);
        EXPECT_TRUE(m_Owner.m_Manager.UndoList().isEmpty());
    }
    // A sound text is appended and can be undone.
    XkGallery::PaletteColor color(QStringLiteral("Pasted"));
    ASSERT_TRUE(m_Owner.Edit([&] { m_Gallery.AddFromXmlWithUndo(color.SerializeToString()); }));
    EXPECT_EQ(m_Gallery.Entry(255)->m_Id, color.m_Id);
    m_Owner.Undo();
    EXPECT_EQ(m_Gallery.Count(), 255);
}

TEST_F(GalleryEntryXmlTest, PictureFillsFindTheirPictureByNameOrDigest)
{
    QPixmap pixmap(3, 3);
    pixmap.fill(Qt::cyan);
    const XkConstPtr<XkPicture> logo = m_Gallery.Pictures().AddPicture(QStringLiteral("Logo"), pixmap);
    const QString named = EntryElement("PalPic", "PalPicName", ObjectToString(QStringLiteral("Logo")));
    EXPECT_EQ(m_Gallery.ReadEntry(named)->CastToFill().CastToPictureFill().m_Picture, logo);
    const QString missing = EntryElement("PalPic", "PalPicName", ObjectToString(QStringLiteral("Gone")));
    EXPECT_TRUE(m_Gallery.ReadEntry(missing)->CastToFill().CastToPictureFill().m_Picture.IsNull());
    const QString serial = EntryElement("PalPic", "PalPicPic", ObjectToString(XkGallery::GetSerial(pixmap)));
    EXPECT_EQ(m_Gallery.ReadEntry(serial)->CastToFill().CastToPictureFill().m_Picture, logo);

    // In a copy, a picture the copy brought in under another name is found.
    const XkConstPtr<XkPicture> renamed = m_Gallery.Pictures().AddPicture(QStringLiteral("Logo"), pixmap);
    XkPictureCache::c_CopyResultsMap.insert(QStringLiteral("Logo"), renamed);
    {
        XkScopedSetting<bool> copy(XkSerializable::c_CopyOperation, true);
        EXPECT_EQ(m_Gallery.ReadEntry(named)->CastToFill().CastToPictureFill().m_Picture, renamed);
    }
    XkPictureCache::c_CopyResultsMap.clear();
    EXPECT_EQ(renamed->Name(), "Logo(1)");
}
