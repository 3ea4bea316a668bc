#include "ui/gallery/XkPicture.h"

#include "XkGalleryTestSupport.h"
#include "foundation/XkPropertyXml.h"

#include <QBitmap>
#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

QPixmap PictureFilled(const QColor& color, int side = 4)
{
    QPixmap pixmap(side, side);
    pixmap.fill(color);
    return pixmap;
}

QByteArray PictureSerial(const XkConstPtr<XkPicture>& picture)
{
    return XkGallery::GetSerial(picture->Picture(false));
}

// A library document as the import flag needs one; never dereferenced.
XkExternalDocument* PictureLibrary()
{
    static int library = 0;
    return reinterpret_cast<XkExternalDocument*>(&library);
}

class PictureCacheTest : public ::testing::Test
{
protected:
    XkPictureCache& Cache() { return m_Gallery.Pictures(); }
    // The cache's stream form.
    QByteArray Stream() const { return ObjectToByte(m_Gallery.Pictures()); }
    // Reads a stream as a loader does: prepared, then the records merged,
    // in an edit of the cache's document (loads with undo record inserts).
    static void Read(XkPictureCache& cache, const QByteArray& bytes)
    {
        auto& owner = static_cast<GalleryTestOwner&>(cache.Gallery().GetOwner());
        const bool succeeded = owner.Edit([&] {
            cache.PrepareForLoad();
            QDataStream stream(bytes);
            XkPreparePropertyStream(stream);
            stream >> cache;
        });
        ASSERT_TRUE(succeeded);
    }

    GalleryTestOwner m_Owner;
    XkGallery m_Gallery { m_Owner };
};

} // namespace

TEST(PictureNames, UntitledNames)
{
    for (const char* name : { "untitled", "untitled(3)", "untitled(-2)", "untitled(1000)" })
        EXPECT_TRUE(XkPictureCache::IsUntitledName(QLatin1StringView(name))) << name;
    for (const char* name : { "untitled(0)", "untitled(x)", "untitledA", "Untitled", "untitled()", "untitled(3", "" })
        EXPECT_FALSE(XkPictureCache::IsUntitledName(QLatin1StringView(name))) << name;
}

TEST(PictureSerials, DigestsOfTheImageBytes)
{
    EXPECT_EQ(XkGallery::ToGrayscale(QColor::fromRgba(0xFF102030)).rgba(), 0xFF1D1D1Du);
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(QColor(10, 20, 30));
    const QPixmap pixmap = QPixmap::fromImage(opaque);
    const QImage stored = pixmap.toImage();
    EXPECT_EQ(XkGallery::GetSerial(pixmap),
        QCryptographicHash::hash(QByteArrayView(reinterpret_cast<const char*>(stored.constBits()), stored.sizeInBytes()),
            QCryptographicHash::Md5));
    EXPECT_EQ(XkGallery::GetSerial(pixmap).size(), 16);
    // 8-bit images of width 3 whose padding bytes differ.
    QImage first(3, 2, QImage::Format_Indexed8);
    first.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    first.fill(1);
    QImage second = first.copy();
    first.scanLine(0)[3] = 0;
    second.scanLine(0)[3] = 1;
    EXPECT_EQ(XkGallery::GetSerial(QPixmap::fromImage(first)), XkGallery::GetSerial(QPixmap::fromImage(second)));
    // The spare bits of a bitmap's rows do not count either.
    QImage mono(3, 2, QImage::Format_MonoLSB);
    mono.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
    mono.fill(0);
    const QByteArray blank = XkGallery::GetSerial(QBitmap::fromImage(mono));
    mono.setPixel(1, 1, 1);
    EXPECT_NE(XkGallery::GetSerial(QBitmap::fromImage(mono)), blank);
}

TEST_F(PictureCacheTest, AddedPicturesTakeTheFirstFreeNumberedName)
{
    EXPECT_EQ(Cache().AddPicture(QStringLiteral("untitled"), PictureFilled(Qt::red))->Name(), "untitled");
    EXPECT_EQ(Cache().AddPicture(QStringLiteral("untitled"), PictureFilled(Qt::red))->Name(), "untitled(1)");
    EXPECT_EQ(Cache().AddPicture(QStringLiteral("untitled"), PictureFilled(Qt::red))->Name(), "untitled(2)");
    EXPECT_TRUE(Cache().GetPicture(QStringLiteral("untitled(1)")));
}

TEST_F(PictureCacheTest, EditsWithUndo)
{
    const QPixmap red = PictureFilled(Qt::red);
    ASSERT_TRUE(m_Owner.Edit([&] { Cache().AddPicture(QStringLiteral("Logo"), red, &m_Owner.m_Manager); }));
    const XkConstPtr<XkPicture> logo = Cache().GetPicture(QStringLiteral("Logo"));
    ASSERT_TRUE(logo);
    ASSERT_TRUE(m_Owner.Edit([&] {
        Cache().ChangePicture(QStringLiteral("Logo"), PictureFilled(Qt::blue), &m_Owner.m_Manager);
        Cache().ChangeName(QStringLiteral("Logo"), QStringLiteral("Mark"), &m_Owner.m_Manager);
    }));
    EXPECT_EQ(m_Owner.m_Log, QStringList({ "PictureChanged", "PictureRenamed" }));
    EXPECT_FALSE(Cache().GetPicture(QStringLiteral("Logo")));
    EXPECT_EQ(Cache().GetPicture(QStringLiteral("Mark")), logo);
    EXPECT_EQ(logo->Picture(false).toImage().pixelColor(0, 0), QColor(Qt::blue));
    m_Owner.Undo();
    EXPECT_EQ(Cache().GetPicture(QStringLiteral("Logo")), logo);
    EXPECT_EQ(logo->Picture(false).toImage().pixelColor(0, 0), QColor(Qt::red));
    m_Owner.Undo();
    EXPECT_FALSE(Cache().GetPicture(QStringLiteral("Logo")));
    m_Owner.Redo();
    EXPECT_EQ(Cache().GetPicture(QStringLiteral("Logo")), logo);

    // Removing an absent name records nothing.
    const QString before = m_Owner.m_Manager.GetLastUndoDescription();
    m_Owner.Edit([&] { Cache().RemovePicture(QStringLiteral("Gone"), &m_Owner.m_Manager); });
    EXPECT_EQ(m_Owner.m_Manager.GetLastUndoDescription(), before);
    ASSERT_TRUE(m_Owner.Edit([&] { Cache().RemovePicture(QStringLiteral("Logo"), &m_Owner.m_Manager); }));
    EXPECT_FALSE(Cache().GetPicture(QStringLiteral("Logo")));
    m_Owner.Undo();
    EXPECT_EQ(Cache().GetPicture(QStringLiteral("Logo")), logo);

    // Misuse is an internal fault, not a lost picture.
    EXPECT_THROW(Cache().ChangeName(QStringLiteral("Logo"), XkPictureCache::c_OrganisationLogoName, nullptr),
        XkSystemException);
    EXPECT_THROW(Cache().ChangePicture(QStringLiteral("Gone"), red, nullptr), XkSystemException);
    EXPECT_EQ(Cache().GetPicture(QStringLiteral("Logo")), logo);
}

TEST_F(PictureCacheTest, RemoveAllUnusedKeepsPredefinedAndUsedPicturesAndUndoes)
{
    const int predefinedAndLogo = Cache().Count();
    XkConstPtr<XkPicture> used = Cache().AddPicture(QStringLiteral("Used"), PictureFilled(Qt::green));
    Cache().AddPicture(QStringLiteral("Spare"), PictureFilled(Qt::yellow));
    ASSERT_TRUE(m_Owner.Edit([&] { Cache().RemoveAllUnused(m_Owner.m_Manager); }));
    EXPECT_TRUE(Cache().GetPicture(QStringLiteral("Used")));
    EXPECT_FALSE(Cache().GetPicture(QStringLiteral("Spare")));
    EXPECT_TRUE(Cache().GetPicture(QStringLiteral("Brick")));
    // The logo is unused too.
    EXPECT_EQ(Cache().Count(), predefinedAndLogo);
    m_Owner.Undo();
    EXPECT_TRUE(Cache().GetPicture(QStringLiteral("Spare")));
    EXPECT_TRUE(Cache().GetPicture(XkPictureCache::c_OrganisationLogoName));
}

TEST_F(PictureCacheTest, GrayscaleCopiesKeepTheBitmapClass)
{
    QImage mono(8, 8, QImage::Format_MonoLSB);
    mono.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
    mono.fill(1);
    const XkConstPtr<XkPicture> bitmap = Cache().AddPicture(QStringLiteral("Bits"), QBitmap::fromImage(mono));
    EXPECT_TRUE(bitmap->IsBitmap());
    EXPECT_EQ(bitmap->Picture(true).depth(), 1);
    const XkConstPtr<XkPicture> colour = Cache().AddPicture(QStringLiteral("Green"), PictureFilled(QColor(0, 255, 0)));
    EXPECT_EQ(colour->Picture(true).toImage().pixelColor(1, 1), QColor(150, 150, 150));
    EXPECT_EQ(colour->Picture(false).toImage().pixelColor(1, 1), QColor(0, 255, 0));
}

TEST_F(PictureCacheTest, TheStreamHoldsTheDocumentsPicturesAndReadsBack)
{
    // Only predefined pictures (and an empty logo slot removed): nothing.
    Cache().RemovePicture(XkPictureCache::c_OrganisationLogoName, nullptr);
    EXPECT_TRUE(Stream().isEmpty());
    const int predefined = Cache().Count();
    Read(Cache(), QByteArray());
    EXPECT_EQ(Cache().Count(), predefined);

    QImage mono(5, 3, QImage::Format_MonoLSB);
    mono.setColorTable({ qRgb(255, 255, 255), qRgb(0, 0, 0) });
    mono.fill(0);
    mono.setPixel(2, 1, 1);
    Cache().AddPicture(QStringLiteral("Bits"), QBitmap::fromImage(mono));
    Cache().AddPicture(QStringLiteral("Red"), PictureFilled(Qt::red, 6));
    const QByteArray bytes = Stream();
    const QByteArray redSerial = PictureSerial(Cache().GetPicture(QStringLiteral("Red")));
    const QByteArray bitsSerial = PictureSerial(Cache().GetPicture(QStringLiteral("Bits")));

    GalleryTestOwner owner;
    XkGallery other(owner);
    other.Pictures().AddPicture(QStringLiteral("Stale"), PictureFilled(Qt::gray));
    Read(other.Pictures(), bytes);
    EXPECT_TRUE(other.Pictures().TakeLoadWarnings().isEmpty());
    EXPECT_FALSE(other.Pictures().GetPicture(QStringLiteral("Stale")));
    ASSERT_TRUE(other.Pictures().GetPicture(QStringLiteral("Red")));
    EXPECT_EQ(PictureSerial(other.Pictures().GetPicture(QStringLiteral("Red"))), redSerial);
    const XkConstPtr<XkPicture> bits = other.Pictures().GetPicture(QStringLiteral("Bits"));
    ASSERT_TRUE(bits);
    EXPECT_TRUE(bits->IsBitmap());
    EXPECT_EQ(PictureSerial(bits), bitsSerial);
}

TEST_F(PictureCacheTest, ACutStreamKeepsTheWholeRecordsAndWarns)
{
    Cache().RemovePicture(XkPictureCache::c_OrganisationLogoName, nullptr);
    Cache().AddPicture(QStringLiteral("A"), PictureFilled(Qt::red));
    const int firstRecord = int(Stream().size());
    Cache().AddPicture(QStringLiteral("B"), PictureFilled(Qt::blue));
    const QByteArray bytes = Stream();
    for (int cut : { firstRecord + 3, firstRecord + 20, int(bytes.size()) - 5 }) {
        SCOPED_TRACE(cut);
        GalleryTestOwner owner;
        XkGallery other(owner);
        Read(other.Pictures(), bytes.left(cut));
        EXPECT_TRUE(other.Pictures().GetPicture(QStringLiteral("A")));
        EXPECT_FALSE(other.Pictures().GetPicture(QStringLiteral("B")));
        EXPECT_EQ(other.Pictures().TakeLoadWarnings().size(), 1);
    }

    // A PNG header that asks for a giant image is refused before reading.
    QImage small(1, 1, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    // IHDR width and height, big-endian, at bytes 16 to 23.
    png.replace(16, 8, QByteArray::fromHex("0001000000010000"));
    QByteArray giant;
    {
        QDataStream stream(&giant, QIODevice::WriteOnly);
        XkPreparePropertyStream(stream);
        stream << QStringLiteral("Giant") << qint8(0) << qint32(1);
        stream.writeRawData(png.constData(), int(png.size()));
    }
    GalleryTestOwner owner;
    XkGallery other(owner);
    Read(other.Pictures(), giant);
    EXPECT_FALSE(other.Pictures().GetPicture(QStringLiteral("Giant")));
    EXPECT_EQ(other.Pictures().TakeLoadWarnings().size(), 1);
}

TEST_F(PictureCacheTest, PastedPicturesMergeBySerial)
{
    Cache().AddPicture(QStringLiteral("Red"), PictureFilled(Qt::red));
    GalleryTestOwner sourceOwner;
    XkGallery source(sourceOwner);
    source.Pictures().RemovePicture(XkPictureCache::c_OrganisationLogoName, nullptr);
    source.Pictures().AddPicture(QStringLiteral("Crimson"), PictureFilled(Qt::red));
    source.Pictures().AddPicture(QStringLiteral("Red"), PictureFilled(Qt::blue));
    source.Pictures().AddPicture(QStringLiteral("Green"), PictureFilled(Qt::green));
    const QByteArray bytes = ObjectToByte(source.Pictures());

    const int before = Cache().Count();
    {
        XkScopedSetting<bool> copy(XkSerializable::c_CopyOperation, true);
        Read(Cache(), bytes);
    }
    // Crimson is the document's Red; the pasted Red (blue) comes in as
    // Red(1); Green keeps its name.
    EXPECT_EQ(Cache().Count(), before + 2);
    EXPECT_EQ(XkPictureCache::c_CopyResultsMap.value(QStringLiteral("Crimson")), Cache().GetPicture(QStringLiteral("Red")));
    EXPECT_EQ(XkPictureCache::c_CopyResultsMap.value(QStringLiteral("Red")), Cache().GetPicture(QStringLiteral("Red(1)")));
    EXPECT_FALSE(XkPictureCache::c_CopyResultsMap.contains(QStringLiteral("Green")));
    EXPECT_TRUE(Cache().GetPicture(QStringLiteral("Green")));
    XkPictureCache::c_CopyResultsMap.clear();
    m_Owner.Undo();
    EXPECT_EQ(Cache().Count(), before);
}

TEST_F(PictureCacheTest, ImportedLibraryPicturesMergeByNameAndUnusedOnesLeave)
{
    const XkConstPtr<XkPicture> logo = Cache().AddPicture(QStringLiteral("Logo"), PictureFilled(Qt::red));
    const XkConstPtr<XkPicture> untitled = Cache().AddPicture(QStringLiteral("untitled(2)"), PictureFilled(Qt::red));
    GalleryTestOwner sourceOwner;
    XkGallery source(sourceOwner);
    source.Pictures().RemovePicture(XkPictureCache::c_OrganisationLogoName, nullptr);
    source.Pictures().AddPicture(QStringLiteral("Logo"), PictureFilled(Qt::blue));
    source.Pictures().AddPicture(QStringLiteral("untitled(2)"), PictureFilled(Qt::blue));
    source.Pictures().AddPicture(QStringLiteral("Extra"), PictureFilled(Qt::green));
    const QByteArray bytes = ObjectToByte(source.Pictures());

    XkScopedSetting<XkExternalDocument*> importing(XkSerializable::c_LoadingExternal, PictureLibrary());
    Read(Cache(), bytes);
    // The document keeps its Logo; the library's untitled(2) comes in under
    // a free untitled name.
    EXPECT_EQ(Cache().GetPicture(QStringLiteral("Logo")), logo);
    EXPECT_EQ(Cache().GetPicture(QStringLiteral("untitled(2)")), untitled);
    XkConstPtr<XkPicture> incoming = XkPictureCache::c_CopyResultsMap.value(QStringLiteral("untitled(2)"));
    ASSERT_TRUE(incoming);
    EXPECT_EQ(incoming->Name(), "untitled");
    EXPECT_TRUE(Cache().GetPicture(QStringLiteral("Extra")));
    // An imported element uses Extra only.
    const XkConstPtr<XkPicture> extraUser = Cache().GetPicture(QStringLiteral("Extra"));
    const QString incomingName = incoming->Name();
    incoming = nullptr;
    Cache().FinishLibraryLoad();
    EXPECT_TRUE(XkPictureCache::c_CopyResultsMap.isEmpty());
    EXPECT_TRUE(Cache().GetPicture(QStringLiteral("Extra")));
    EXPECT_FALSE(Cache().GetPicture(incomingName));
    EXPECT_EQ(Cache().GetPicture(QStringLiteral("Logo")), logo);
}

TEST_F(PictureCacheTest, DuplicateUnusedUntitledPicturesGo)
{
    Cache().AddPicture(QStringLiteral("untitled"), PictureFilled(Qt::red));
    Cache().AddPicture(QStringLiteral("untitled"), PictureFilled(Qt::red));
    const XkConstPtr<XkPicture> used = Cache().AddPicture(QStringLiteral("untitled"), PictureFilled(Qt::red));
    Cache().AddPicture(QStringLiteral("Named"), PictureFilled(Qt::red));
    Cache().AddPicture(QStringLiteral("untitled"), PictureFilled(Qt::blue));
    Cache().RemoveDuplicateUnusedUntitleds();
    // Named comes first in the cache's order: its image counts as seen.
    EXPECT_FALSE(Cache().GetPicture(QStringLiteral("untitled")));
    EXPECT_FALSE(Cache().GetPicture(QStringLiteral("untitled(1)")));
    EXPECT_TRUE(Cache().GetPicture(QStringLiteral("untitled(2)")));
    EXPECT_TRUE(Cache().GetPicture(QStringLiteral("Named")));
    EXPECT_TRUE(Cache().GetPicture(QStringLiteral("untitled(3)")));
}
