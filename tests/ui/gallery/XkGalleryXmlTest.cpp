#include "ui/gallery/XkGallery.h"

#include "XkGalleryTestSupport.h"
#include "foundation/XkPropertyXml.h"
#include "ui/gallery/XkPicture.h"

#include <QPixmap>
#include <gtest/gtest.h>

namespace {

QPixmap GalleryXmlPixmap(const QColor& color)
{
    QPixmap pixmap(4, 4);
    pixmap.fill(color);
    return pixmap;
}

// Reads a gallery element as a paste or an import does: the reader hands out
// the gallery and records where stored indexes went.
class GalleryXmlPasteReader : public XkRootDeserializer
{
public:
    explicit GalleryXmlPasteReader(XkGallery& gallery)
        : m_Gallery(gallery)
    { }
    XkDeserializer* CreateElement(const QString&, XkDeserializeContext&, const QXmlStreamAttributes&) override
    {
        return &m_Gallery;
    }
    void RegisterGalleryIndex(int stored, int live) override { m_Indexes.insert(stored, live); }

    QHash<int, int> m_Indexes;

private:
    XkGallery& m_Gallery;
};

class GalleryXmlTest : public ::testing::Test
{
protected:
    // A gallery of the same program: the legacy upgrades stay off.
    XkScopedSetting<qint32> m_Build { XkDeserializeContext::c_RunningBuild, 5000 };
    GalleryTestOwner m_Owner;
    XkGallery m_Gallery { m_Owner };
    GalleryTestOwner m_SourceOwner;
    XkGallery m_Source { m_SourceOwner };
};

} // namespace

TEST_F(GalleryXmlTest, WrittenGalleriesReadBackWithPredefinedEntriesInPlaceAndUserEntriesAppended)
{
    ASSERT_TRUE(m_SourceOwner.Edit([&] {
        for (const char* name : { "First", "Second" })
            m_Source.AddWithUndo(std::make_unique<XkGallery::PaletteColor>(QLatin1StringView(name)));
    }));
    m_Source.Entry(206)->CastToColor().m_Color = QColor(1, 2, 3);
    m_Source.Entry(206)->m_Name = QStringLiteral("Renamed");
    m_Source.AddRecentlyUsed(*m_Source.Entry(206));
    m_Source.Pictures().AddPicture(QStringLiteral("Logo"), GalleryXmlPixmap(Qt::red));
    const QString text = m_Source.SerializeToString();
    ASSERT_TRUE(text.startsWith(QStringLiteral("<XkGallery PicCache=\"")));

    const QString builtInName = m_Gallery.Entry(206)->m_Name;
    const QHash<int, int> indexes = m_Gallery.LoadXml(text);
    ASSERT_EQ(m_Gallery.Count(), 257);
    EXPECT_EQ(m_Gallery.Entry(206)->CastToColor().m_Color, QColor(1, 2, 3));
    EXPECT_EQ(m_Gallery.Entry(206)->m_Name, builtInName);
    EXPECT_EQ(m_Gallery.Entry(255)->m_Name, "First");
    EXPECT_EQ(m_Gallery.Entry(256)->m_Name, "Second");
    EXPECT_EQ(m_Gallery.Entry(256)->m_Id, m_Source.Entry(256)->m_Id);
    EXPECT_EQ(indexes.value(256), 256);
    EXPECT_EQ(m_Gallery.RecentlyUsed(XkGallery::TypeColor), m_Source.RecentlyUsed(XkGallery::TypeColor));
    EXPECT_TRUE(m_Gallery.Pictures().GetPicture(QStringLiteral("Logo")));
    EXPECT_FALSE(m_Gallery.TypeMismatchOnLoad());
}

TEST_F(GalleryXmlTest, StoredEntriesThatDoNotFitTheirPlaceAreAppendedAndMapped)
{
    // Position 40 holds an entry of another id; 242 a gradient where the
    // built-in entry is a solid fill.
    const QUuid stranger = QUuid::createUuid();
    m_Source.Entry(40)->m_Id = stranger;
    auto gradient = std::make_unique<XkGallery::GradientFill>(false, QStringLiteral("Stored name"));
    gradient->m_Id = m_Source.Entry(242)->m_Id;
    gradient->m_Context = m_Source.Entry(242)->m_Context;
    ASSERT_TRUE(m_SourceOwner.Edit([&] { m_Source.ChangeWithUndo(242, std::move(gradient)); }));
    const QString solidName = m_Gallery.Entry(242)->m_Name;

    const QHash<int, int> indexes = m_Gallery.LoadXml(m_Source.SerializeToString());
    ASSERT_EQ(m_Gallery.Count(), 256);
    EXPECT_EQ(m_Gallery.Entry(255)->m_Id, stranger);
    EXPECT_EQ(indexes.value(40), 255);
    EXPECT_NE(m_Gallery.Entry(40)->m_Id, stranger);
    ASSERT_TRUE(m_Gallery.Entry(242)->IsFill());
    EXPECT_TRUE(m_Gallery.Entry(242)->CastToFill().IsGradient());
    EXPECT_EQ(m_Gallery.Entry(242)->m_Name, solidName);
}

TEST_F(GalleryXmlTest, OlderBuildsSkipTheStoredShadedBarChart)
{
    m_Source.Entry(177)->CastToFill().CastToGradientFill().m_Size = 10;
    const QString text = m_Source.SerializeToString();
    {
        GalleryTestOwner owner;
        XkGallery gallery(owner);
        XkScopedSetting<qint32> build(XkDeserializeContext::c_RunningBuild, 3630);
        gallery.LoadXml(text);
        EXPECT_EQ(gallery.Entry(177)->CastToFill().CastToGradientFill().m_Size, 72);
    }
    m_Gallery.LoadXml(text);
    EXPECT_EQ(m_Gallery.Entry(177)->CastToFill().CastToGradientFill().m_Size, 10);
}

TEST_F(GalleryXmlTest, OldBuildsMoveThreeEntriesIntoTheValueCellCycles)
{
    m_Source.Entry(49)->CastToColor().m_Color = QColor(9, 9, 9);
    const QUuid oldId = m_Gallery.Entry(49)->m_Id;
    const QUuid memberId = m_Gallery.Entry(179)->m_Id;
    XkScopedSetting<qint32> build(XkDeserializeContext::c_RunningBuild, 3621);
    const QHash<int, int> indexes = m_Gallery.LoadXml(m_Source.SerializeToString());
    EXPECT_EQ(indexes.value(49), 178);
    EXPECT_EQ(indexes.value(24), 186);
    EXPECT_EQ(m_Gallery.Entry(179)->CastToColor().m_Color, QColor(9, 9, 9));
    EXPECT_EQ(m_Gallery.Entry(179)->m_Id, memberId);
    EXPECT_TRUE(m_Gallery.Entry(179)->IsInCycle());
    EXPECT_EQ(m_Gallery.Entry(49)->m_Id, oldId);
    EXPECT_EQ(m_Gallery.Entry(49)->CastToColor().m_Color, m_Gallery.Entry(35)->CastToColor().m_Color);
    EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(178), 0, QColor()), QColor(9, 9, 9));
}

TEST_F(GalleryXmlTest, UnknownTagsAreDamagedDataAndLeaveTheGalleryAsItWas)
{
    try {
        m_Gallery.CreateEntry(QStringLiteral("Foo"));
        ADD_FAILURE() << "no fault";
    } catch (const XkSystemException& fault) {
        EXPECT_EQ(fault.Message(), "XkGallery::CreateEntry: Unknown tag: Foo");
    }
    try {
        XkGallery::GetType(QStringLiteral("Foo"), {});
        ADD_FAILURE() << "no fault";
    } catch (const XkSystemException& fault) {
        EXPECT_EQ(fault.Message(), "XkGallery::GetType: Unknown tag: Foo");
    }
    QXmlStreamAttributes cycle;
    cycle.append(QStringLiteral("PalCType"), ObjectToString(qint32(XkGallery::TypeLine)));
    EXPECT_EQ(XkGallery::GetType(QStringLiteral("PalCycle"), cycle), XkGallery::TypeLine);
    EXPECT_EQ(XkGallery::GetType(QStringLiteral("PalGrad"), {}), XkGallery::TypeFill);

    m_Owner.Edit([&] { m_Gallery.AddWithUndo(std::make_unique<XkGallery::PaletteColor>(QStringLiteral("Mine"))); });
    m_Gallery.Pictures().AddPicture(QStringLiteral("Mine"), GalleryXmlPixmap(Qt::blue));
    const QString before = m_Gallery.SerializeToString();
    m_Source.Entry(206)->CastToColor().m_Color = QColor(1, 2, 3);
    QString damaged = m_Source.SerializeToString();
    damaged.insert(damaged.lastIndexOf(QStringLiteral("</XkGallery>")), QStringLiteral("<Foo/>"));
    try {
        m_Gallery.LoadXml(damaged);
        ADD_FAILURE() << "no fault";
    } catch (const XkUserException& fault) {
        EXPECT_TRUE(fault.Message().startsWith(QStringLiteral("Damaged gallery data: "))) << fault.Message().toStdString();
    }
    EXPECT_EQ(m_Gallery.SerializeToString(), before);
    EXPECT_EQ(m_Gallery.Count(), 256);
    EXPECT_TRUE(m_Gallery.Pictures().GetPicture(QStringLiteral("Mine")));
    // Text that is no gallery at all.
    EXPECT_THROW(m_Gallery.LoadXml(QStringLiteral("<XkGallery")), XkUserException);
    EXPECT_THROW(m_Gallery.LoadXml(QStringLiteral("<Other/>")), XkUserException);
    EXPECT_THROW(m_Gallery.LoadXml(QStringLiteral("<XkGallery RecUsed=\"ffffffff\"/>")), XkUserException);
    EXPECT_EQ(m_Gallery.SerializeToString(), before);
}

TEST_F(GalleryXmlTest, PictureFillsWithoutTheirPictureAndLegacyPictureLists)
{
    // An older picture fill that names a picture by a serial nobody has.
    QString text = m_Source.SerializeToString();
    const QString fill = QStringLiteral("<PalPic PalId=\"%1\" PalPicPic=\"%2\"/>")
                             .arg(ObjectToString(QUuid::createUuid()), ObjectToString(QByteArray(16, 'x')));
    text.insert(text.lastIndexOf(QStringLiteral("</XkGallery>")), fill);
    m_Gallery.LoadXml(text);
    EXPECT_EQ(m_Gallery.Count(), 255);

    // The older picture list: the same image twice is one picture.
    QByteArray pictures;
    {
        QDataStream stream(&pictures, QIODevice::WriteOnly);
        XkPreparePropertyStream(stream);
        const QImage image = GalleryXmlPixmap(Qt::green).toImage();
        stream << qint8(0) << image << qint8(0) << image;
    }
    const int count = m_Gallery.Pictures().Count();
    m_Gallery.LoadXml(QStringLiteral("<XkGallery><PictureCache Pics=\"%1\"/></XkGallery>").arg(XkByteToString(pictures)));
    EXPECT_TRUE(m_Gallery.Pictures().GetPicture(QStringLiteral("untitled")));
    EXPECT_FALSE(m_Gallery.Pictures().GetPicture(QStringLiteral("untitled(1)")));
    EXPECT_EQ(m_Gallery.Pictures().Count(), count);
}

TEST_F(GalleryXmlTest, PastedEntriesUseExistingEntriesByIdAndAppendTheOthersWithUndo)
{
    ASSERT_TRUE(m_SourceOwner.Edit([&] {
        m_Source.AddWithUndo(std::make_unique<XkGallery::PaletteColor>(QStringLiteral("New")));
    }));
    // The copy of a selection writes the user entries and predefined ones
    // it uses, each with its stored index.
    QString text = QStringLiteral("<XkGallery>");
    {
        XkScopedSetting<bool> copy(XkSerializable::c_CopyOperation, true);
        for (int index : { 206, 255 }) {
            XkGallery::PaletteEntry::c_StoreIndex = index;
            text += m_Source.Entry(index)->SerializeToString();
        }
    }
    text += QStringLiteral("</XkGallery>");
    GalleryXmlPasteReader reader(m_Gallery);
    {
        XkScopedSetting<bool> copy(XkSerializable::c_CopyOperation, true);
        ASSERT_TRUE(m_Owner.Edit([&] { reader.DeserializeFromString(text); }));
    }
    ASSERT_EQ(m_Gallery.Count(), 256);
    EXPECT_EQ(m_Gallery.Entry(255)->m_Name, "New");
    EXPECT_EQ(reader.m_Indexes.value(206), 206);
    EXPECT_EQ(reader.m_Indexes.value(255), 255);
    m_Owner.Undo();
    EXPECT_EQ(m_Gallery.Count(), 255);
}

TEST_F(GalleryXmlTest, TransferReplacesTheEntriesAndMergesThePicturesWithUndo)
{
    ASSERT_TRUE(m_Owner.Edit([&] {
        for (int i = 0; i < 45; ++i)
            m_Gallery.AddWithUndo(std::make_unique<XkGallery::PaletteColor>(QStringLiteral("Old %1").arg(i)));
    }));
    ASSERT_TRUE(m_SourceOwner.Edit([&] {
        for (int i = 0; i < 5; ++i)
            m_Source.AddWithUndo(std::make_unique<XkGallery::PaletteColor>(QStringLiteral("New %1").arg(i)));
    }));
    ASSERT_EQ(m_Gallery.Count(), 300);
    ASSERT_EQ(m_Source.Count(), 260);
    m_Gallery.Pictures().AddPicture(QStringLiteral("Logo"), GalleryXmlPixmap(Qt::red));
    m_Gallery.Pictures().AddPicture(QStringLiteral("untitled(3)"), GalleryXmlPixmap(Qt::red));
    m_Source.Pictures().AddPicture(QStringLiteral("Logo"), GalleryXmlPixmap(Qt::blue));
    m_Source.Pictures().AddPicture(QStringLiteral("untitled(3)"), GalleryXmlPixmap(Qt::blue));
    // Held by an element, so that the unused pictures' clean-up keeps them.
    const XkConstPtr<XkPicture> logo = m_Gallery.Pictures().GetPicture(QStringLiteral("Logo"));
    const XkConstPtr<XkPicture> untitled = m_Gallery.Pictures().GetPicture(QStringLiteral("untitled(3)"));
    const QUuid firstNew = m_Source.Entry(255)->m_Id;
    const QUuid lastOld = m_Gallery.Entry(299)->m_Id;
    m_Owner.m_Log.clear();

    ASSERT_TRUE(m_Owner.Edit([&] {
        XkScopedSetting<bool> loading(XkGallery::c_LoadingGallery, true);
        m_Gallery.Transfer(m_Source);
    }));
    EXPECT_EQ(m_Owner.m_Log.count(QStringLiteral("Removed(%1)").arg(299)), 1);
    EXPECT_EQ(m_Owner.m_Log.filter(QStringLiteral("Removed")).size(), 45);
    EXPECT_EQ(m_Owner.m_Log.last(), "Changed(-1)");
    EXPECT_EQ(m_Gallery.Count(), 260);
    EXPECT_EQ(m_Source.Count(), 0);
    EXPECT_EQ(m_Gallery.Entry(255)->m_Id, firstNew);
    EXPECT_EQ(m_Gallery.Entry(259)->m_Name, "New 4");
    EXPECT_EQ(m_Gallery.Pictures().GetPicture(QStringLiteral("Logo")), logo);
    EXPECT_EQ(logo->Picture(false).toImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(m_Gallery.Pictures().GetPicture(QStringLiteral("untitled(3)")), untitled);
    ASSERT_TRUE(m_Gallery.Pictures().GetPicture(QStringLiteral("untitled")));
    EXPECT_EQ(m_Gallery.Pictures().GetPicture(QStringLiteral("untitled"))->Picture(false).toImage().pixelColor(0, 0),
        QColor(Qt::blue));
    // The organisation logo no element used makes way for the other's.
    EXPECT_EQ(m_Gallery.Pictures().GetPicture(XkPictureCache::c_OrganisationLogoName),
        m_Source.Pictures().GetPicture(XkPictureCache::c_OrganisationLogoName));

    m_Owner.Undo();
    EXPECT_EQ(m_Gallery.Count(), 300);
    EXPECT_EQ(m_Gallery.Entry(299)->m_Id, lastOld);
    EXPECT_EQ(m_Gallery.Entry(255)->m_Name, "Old 0");
    EXPECT_EQ(logo->Picture(false).toImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_FALSE(m_Gallery.Pictures().GetPicture(QStringLiteral("untitled")));
    EXPECT_NE(m_Gallery.Pictures().GetPicture(XkPictureCache::c_OrganisationLogoName),
        m_Source.Pictures().GetPicture(XkPictureCache::c_OrganisationLogoName));
}

namespace {

// Reads pasted gallery data as a step of the paste's transaction.
class GalleryXmlPasteStep : public XkCommand
{
public:
    GalleryXmlPasteStep(XkGallery& gallery, QString text)
        : m_Gallery(gallery)
        , m_Text(std::move(text))
    { }
    void Do(XkUndoManager&) override
    {
        XkScopedSetting<bool> copy(XkSerializable::c_CopyOperation, true);
        GalleryXmlPasteReader reader(m_Gallery);
        reader.DeserializeFromString(m_Text);
    }

private:
    XkGallery& m_Gallery;
    QString m_Text;
};

} // namespace

TEST_F(GalleryXmlTest, APasteWithAnUnknownTagIsRolledBackWithAWarning)
{
    ASSERT_TRUE(m_SourceOwner.Edit([&] {
        m_Source.AddWithUndo(std::make_unique<XkGallery::PaletteColor>(QStringLiteral("New")));
    }));
    QString text = QStringLiteral("<XkGallery>");
    {
        XkScopedSetting<bool> copy(XkSerializable::c_CopyOperation, true);
        XkGallery::PaletteEntry::c_StoreIndex = 255;
        text += m_Source.Entry(255)->SerializeToString();
    }
    text += QStringLiteral("<Foo/></XkGallery>");
    EXPECT_FALSE(m_Owner.Edit(
        [&] { m_Owner.m_Manager.CurrentTransaction()->Execute(GalleryXmlPasteStep(m_Gallery, text)); }));
    EXPECT_EQ(m_Gallery.Count(), 255);
    // The owner made last shows the transactions' warnings.
    const QStringList warnings = m_Owner.m_Warnings + m_SourceOwner.m_Warnings;
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("Damaged gallery data: "))) << warnings.first().toStdString();
}
