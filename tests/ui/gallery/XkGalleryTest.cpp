#include "ui/gallery/XkGallery.h"

#include "XkGalleryTestSupport.h"
#include "foundation/XkCommands.h"
#include "ui/gallery/XkPicture.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// Records the replacement it is asked to set.
class RecordingUndoCreator : public XkGallery::MapUndoCreator
{
public:
    void SetWithUndo(XkGalleryRef replacement, XkUndoManager&) override { m_Calls.append(replacement.Word()); }
    QList<quint32> m_Calls;
};

class GalleryTest : public ::testing::Test
{
protected:
    // Grows the gallery to the count with plain user entries.
    void GrowTo(int count)
    {
        m_Owner.Edit([&] {
            while (m_Gallery.Count() < count)
                m_Gallery.AddWithUndo(std::make_unique<XkGallery::PaletteColor>(QStringLiteral("User")));
        });
    }

    GalleryTestOwner m_Owner;
    XkGallery m_Gallery { m_Owner };
};

} // namespace

TEST_F(GalleryTest, StartsWithTheNoneEntryAndPlainEntriesUpTo254)
{
    ASSERT_EQ(m_Gallery.Count(), 255);
    EXPECT_EQ(m_Gallery.Entry(0)->m_Name, "None");
    EXPECT_EQ(m_Gallery.Entry(0)->Type(), XkGallery::TypeNone);
    EXPECT_EQ(m_Gallery.Entry(254)->Type(), XkGallery::TypeNone);
    EXPECT_FALSE(m_Gallery.Entry(17)->m_Id.isNull());
    EXPECT_TRUE(XkGallery::Unremovable(254));
    EXPECT_FALSE(XkGallery::Unremovable(255));
    for (int type = 0; type < XkGallery::c_PaletteTypeCount; ++type)
        EXPECT_TRUE(m_Gallery.RecentlyUsed(XkGallery::PaletteType(type)).isEmpty());
}

TEST_F(GalleryTest, IndexFindsEntriesByObjectAndById)
{
    const XkGallery::PaletteEntry* entry = m_Gallery.Entry(40);
    EXPECT_EQ(m_Gallery.Index(entry), 40);
    EXPECT_EQ(m_Gallery.Index(entry->m_Id), 40);
    EXPECT_EQ(m_Gallery[entry->m_Id], entry);
    XkGallery::PaletteEntry stranger(QStringLiteral("Elsewhere"));
    EXPECT_EQ(m_Gallery.Index(&stranger), m_Gallery.Count());
    EXPECT_EQ(m_Gallery.Index(stranger.m_Id), m_Gallery.Count());
    EXPECT_EQ(m_Gallery[stranger.m_Id], nullptr);
}

TEST_F(GalleryTest, RecentlyUsedListsHoldTheNewestEightOfEachType)
{
    std::vector<std::unique_ptr<XkGallery::PaletteColor>> colors;
    for (int i = 0; i < 10; ++i) {
        colors.push_back(std::make_unique<XkGallery::PaletteColor>(QString::number(i)));
        m_Gallery.AddRecentlyUsed(*colors.back());
    }
    m_Gallery.AddRecentlyUsed(*colors[5]);
    const QVector<QUuid>& list = m_Gallery.RecentlyUsed(XkGallery::TypeColor);
    ASSERT_EQ(list.size(), 8);
    EXPECT_EQ(list.first(), colors[5]->m_Id);
    EXPECT_EQ(list.at(1), colors[9]->m_Id);
    EXPECT_EQ(list.count(colors[5]->m_Id), 1);
    EXPECT_TRUE(m_Gallery.RecentlyUsed(XkGallery::TypeLine).isEmpty());
}

TEST(GalleryNames, TypeContextAndUsageNames)
{
    EXPECT_EQ(XkGallery::PaletteTypeName(XkGallery::TypeColor), "Colours");
    EXPECT_EQ(XkGallery::PaletteTypeName(XkGallery::TypeShape), "Shapes");
    try {
        XkGallery::PaletteTypeName(XkGallery::TypeNone);
        ADD_FAILURE() << "no fault";
    } catch (const XkSystemException& fault) {
        EXPECT_EQ(fault.Message(), "XkGallery::PaletteTypeName: Undefined palette type");
    }
    EXPECT_EQ(XkGallery::ContextName(XkGallery::ContextRichText), "Rich text");
    EXPECT_EQ(XkGallery::ContextName(XkGallery::GalleryContext(6)), "");
    EXPECT_EQ(XkGallery::UsageName(XkGallery::UsageLine), "Line");
    EXPECT_EQ(XkGallery::UsageName(XkGallery::GalleryUsage(-1)), "");
    EXPECT_FALSE(XkGallery::AllowsCyclic(XkGallery::TypeFont));
    EXPECT_FALSE(XkGallery::AllowsCyclic(XkGallery::TypeShape));
    EXPECT_TRUE(XkGallery::AllowsCyclic(XkGallery::TypeFill));
}

TEST(GalleryDummyOwner, RefusesToGiveAnUndoManager)
{
    XkGallery::DummyOwner owner;
    XkGallery gallery(owner);
    try {
        owner.UndoManager();
        ADD_FAILURE() << "no fault";
    } catch (const XkSystemException& fault) {
        EXPECT_EQ(fault.Message(), "XkGalleryPage::Load::DummyOwner::UndoManager: Should never be called. ");
    }
    // A gallery without a document cannot be edited.
    EXPECT_THROW(gallery.AddWithUndo(std::make_unique<XkGallery::PaletteColor>(QStringLiteral("C"))),
        XkSystemException);
    EXPECT_EQ(gallery.Count(), 255);
}

TEST(GalleryColours, GreyAndLightness)
{
    EXPECT_EQ(XkGallery::ToGrayscale(QColor(255, 0, 0, 100)), QColor(77, 77, 77, 100));
    EXPECT_EQ(XkGallery::ToGrayscale(QColor(0, 0, 255)), QColor(28, 28, 28));
    EXPECT_TRUE(XkGallery::Light(QColor(Qt::yellow)));
    EXPECT_FALSE(XkGallery::Light(QColor(Qt::blue)));
}

TEST(GallerySerial, EqualImagesGiveEqualDigestsWhateverTheirRowPadding)
{
    QImage first(3, 2, QImage::Format_Mono);
    first.fill(0);
    QImage second = first.copy();
    // The spare bits at the end of each row differ.
    first.scanLine(0)[0] = char(0x1F);
    second.scanLine(0)[0] = char(0x00);
    EXPECT_EQ(XkGallery::GetSerial(QPixmap::fromImage(first)), XkGallery::GetSerial(QPixmap::fromImage(second)));
    second.setPixel(1, 1, 1);
    EXPECT_NE(XkGallery::GetSerial(QPixmap::fromImage(first)), XkGallery::GetSerial(QPixmap::fromImage(second)));
}

// --- Reference remapping --------------------------------------------------------

TEST(GalleryRefMapping, InsertionMovesIndexReferencesAtOrAboveTheIndex)
{
    struct Case
    {
        const char* name;
        quint32 before;
        quint32 after;
    };
    const Case cases[] = {
        { "at the index", 300, 301 },
        { "above", 310, 311 },
        { "below", 299, 299 },
        { "none", 0, 0 },
        { "literal colour", 0xFF000000, 0xFF000000 },
        { "code with the index's bits", 0x2012C, 0x2012C },
        { "automatic", 0x10190, 0x10191 },
        { "automatic at 305", 0x10131, 0x10132 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XkGalleryRef reference(c.before);
        XkGallery::MapRefOnIndexInserted(300, reference);
        EXPECT_EQ(reference.Word(), c.after);
    }
}

TEST(GalleryRefMapping, RemovalCallsTheCreatorOnlyInTheNormalState)
{
    FakeWindow window;
    RecordingOwner undoOwner;
    XkUndoManager manager(window, &undoOwner);
    struct Case
    {
        const char* name;
        quint32 before;
        quint32 after;
        bool creatorCalled;
    };
    const Case cases[] = {
        { "removed index", 300, 300, true },
        { "above", 301, 300, false },
        { "automatic above", 0x10190, 0x1018F, false },
        { "below", 299, 299, false },
        { "literal colour", 0x80FF0000, 0x80FF0000, false },
        { "code", 0x2012C, 0x2012C, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingUndoCreator creator;
        XkGalleryRef reference(c.before);
        XkGallery::MapRefOnIndexRemoved(300, reference, XkGalleryRef(0x10007), creator, manager);
        EXPECT_EQ(reference.Word(), c.after);
        EXPECT_EQ(creator.m_Calls, c.creatorCalled ? QList<quint32> { 0x10007 } : QList<quint32> {});
    }
}

TEST(GalleryRefMapping, WhileUndoingARemovedReferenceStaysAndHigherOnesStillMove)
{
    GalleryTestOwner owner;
    auto* element = new GalleryTestElement(300, 0x10007);
    std::unique_ptr<GalleryTestElement> keep(element);
    // An undo unit that remaps like a gallery removal does, while undoing.
    class RemapUnit : public XkCommand
    {
    public:
        RemapUnit(GalleryTestElement& element, XkGalleryRef& higher, RecordingUndoCreator& creator)
            : m_Element(element)
            , m_Higher(higher)
            , m_Creator(creator)
        { }
        void Do(XkUndoManager& manager) override
        {
            m_Mode = manager.Mode();
            XkGallery::MapRefOnIndexRemoved(300, m_Element.m_Ref, m_Element.m_Default, m_Creator, manager);
            XkGallery::MapRefOnIndexRemoved(300, m_Higher, m_Element.m_Default, m_Creator, manager);
        }
        GalleryTestElement& m_Element;
        XkGalleryRef& m_Higher;
        RecordingUndoCreator& m_Creator;
        XkUndoManager::ManagerState m_Mode = XkUndoManager::Normal;
    };
    RecordingUndoCreator creator;
    XkGalleryRef higher(301);
    XkPtr<RemapUnit> unit(new RemapUnit(*element, higher, creator));
    {
        XkTransactionCloser closer(owner.m_Manager);
        new XkUndoTransaction(owner.m_Manager);
        owner.m_Manager.Rollback(*unit);
    }
    EXPECT_EQ(unit->m_Mode, XkUndoManager::RollingBack);
    EXPECT_EQ(element->m_Ref.Word(), 300u);
    EXPECT_EQ(higher.Word(), 300u);
    EXPECT_TRUE(creator.m_Calls.isEmpty());
}

TEST(GalleryRefMapping, RemovalThroughAPropertySetsTheDefaultUndoably)
{
    GalleryTestOwner owner;
    GalleryTestElement element(300, 0x10007);
    ASSERT_TRUE(owner.Edit([&] {
        XkGallery::MapRefOnIndexRemoved(300, element.m_Ref, element.m_Default, element,
            GalleryTestElement::c_RefTag, owner.m_Manager);
    }));
    EXPECT_EQ(element.m_Ref.Word(), 0x10007u);
    owner.Undo();
    EXPECT_EQ(element.m_Ref.Word(), 300u);
}

TEST_F(GalleryTest, LoadMappingKeepsReferencesOfTheExpectedType)
{
    GrowTo(260);
    // 256 holds a line; the others from 255 on colours.
    m_Owner.Edit([&] {
        m_Gallery.ChangeWithUndo(256, std::make_unique<XkGallery::PaletteLine>(false, QStringLiteral("L")));
    });
    struct Case
    {
        const char* name;
        quint32 reference;
        quint32 replacement;
        XkGallery::PaletteType expected;
        quint32 after;
    };
    const Case cases[] = {
        { "beyond the entries", 300, 0x100FF, XkGallery::TypeNone, 0x100FF },
        { "another type than the default's", 256, 0x100FF, XkGallery::TypeNone, 0x100FF },
        { "same type as the default's", 257, 0x100FF, XkGallery::TypeNone, 257 },
        { "index 0", 0, 0x100FF, XkGallery::TypeLine, 0 },
        { "automatic index 0", 0x10000, 0x100FF, XkGallery::TypeLine, 0x10000 },
        { "default 0 accepts any entry", 256, 0x10000, XkGallery::TypeNone, 256 },
        { "default 0 checks the expected type", 257, 0x10000, XkGallery::TypeLine, 0x10000 },
        { "literal colour", 0xFF00FF00, 0x100FF, XkGallery::TypeLine, 0xFF00FF00 },
        { "code", 0x20003, 0x100FF, XkGallery::TypeLine, 0x20003 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XkGalleryRef reference(c.reference);
        XkGallery::MapRefOnLoad(m_Gallery, reference, XkGalleryRef(c.replacement), c.expected);
        EXPECT_EQ(reference.Word(), c.after);
    }
}
