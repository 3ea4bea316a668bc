#include "ui/gallery/XkGallery.h"

#include "XkGalleryTestSupport.h"
#include "foundation/XkCommands.h"
#include "ui/gallery/XkPicture.h"

#include <QFont>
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

TEST_F(GalleryTest, StartsWithThePredefinedEntriesAtFixedIndexesAndIds)
{
    ASSERT_EQ(m_Gallery.Count(), 255);
    for (int i = 0; i < m_Gallery.Count(); ++i) {
        ASSERT_NE(m_Gallery.Entry(i), nullptr) << i;
        EXPECT_EQ(m_Gallery.Entry(i)->m_Id, QUuid(uint(i), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)) << i;
        EXPECT_FALSE(m_Gallery.Entry(i)->m_Name.isEmpty()) << i;
    }
    EXPECT_EQ(m_Gallery.Entry(0)->m_Name, "None");
    EXPECT_EQ(m_Gallery.Entry(0)->Type(), XkGallery::TypeNone);
    EXPECT_TRUE(m_Gallery.Entry(242)->IsFill());
    EXPECT_TRUE(m_Gallery.Entry(242)->CastToFill().IsSolid());
    EXPECT_EQ(m_Gallery.Entry(57)->m_Id.toString(), "{00000039-0000-0000-0000-000000000000}");
    EXPECT_TRUE(XkGallery::Unremovable(254));
    EXPECT_FALSE(XkGallery::Unremovable(255));
    for (int type = 0; type < XkGallery::c_PaletteTypeCount; ++type)
        EXPECT_TRUE(m_Gallery.RecentlyUsed(XkGallery::PaletteType(type)).isEmpty());
}

TEST_F(GalleryTest, PredefinedCyclesListTheirMembersByIdInIndexOrder)
{
    // Every cycle with its member type, first member and member count.
    struct Case
    {
        int index;
        XkGallery::PaletteType type;
        int count;
    };
    const Case cases[] = { { 5, XkGallery::TypeFill, 18 }, { 38, XkGallery::TypeColor, 8 },
        { 78, XkGallery::TypeLine, 5 }, { 102, XkGallery::TypeColor, 8 }, { 139, XkGallery::TypeShape, 7 },
        { 169, XkGallery::TypeShape, 7 }, { 178, XkGallery::TypeColor, 3 }, { 182, XkGallery::TypeColor, 3 },
        { 186, XkGallery::TypeFill, 3 }, { 196, XkGallery::TypeColor, 3 }, { 200, XkGallery::TypeColor, 3 },
        { 205, XkGallery::TypeColor, 8 }, { 214, XkGallery::TypeColor, 8 }, { 223, XkGallery::TypeFill, 5 },
        { 229, XkGallery::TypeFill, 8 }, { 238, XkGallery::TypeLine, 3 }, { 243, XkGallery::TypeColor, 2 } };
    int cycles = 0;
    for (int i = 0; i < m_Gallery.Count(); ++i)
        cycles += m_Gallery.Entry(i)->IsCyclic() ? 1 : 0;
    EXPECT_EQ(cycles, int(std::size(cases)));
    for (const Case& c : cases) {
        const XkGallery::PaletteEntry* entry = m_Gallery.Entry(c.index);
        ASSERT_TRUE(entry->IsCyclic()) << c.index;
        EXPECT_EQ(entry->Type(), c.type) << c.index;
        ASSERT_EQ(entry->Count(), c.count) << c.index;
        for (int m = 0; m < c.count; ++m) {
            EXPECT_EQ(entry->CastToCycle().m_Members.at(m), m_Gallery.Entry(c.index + 1 + m)->m_Id) << c.index;
            EXPECT_EQ((*entry)[m], m_Gallery.Entry(c.index + 1 + m)) << c.index;
            EXPECT_TRUE((*entry)[m]->IsInCycle()) << c.index;
            EXPECT_EQ((*entry)[m]->Type(), c.type) << c.index;
        }
    }
}

TEST_F(GalleryTest, PredefinedValuesOfFillsShapesAndFonts)
{
    const XkGallery::PaletteCycle& graphArea = m_Gallery.Entry(5)->CastToCycle();
    EXPECT_DOUBLE_EQ(graphArea.GetAlpha(), 0.85);
    EXPECT_EQ(graphArea.GrayscaleSetting(), XkGallery::PatternMapToSolidInColor);
    for (int i = 6; i <= 23; ++i) {
        ASSERT_TRUE(m_Gallery.Entry(i)->CastToFill().IsPicture()) << i;
        const XkGallery::PictureFill& fill = m_Gallery.Entry(i)->CastToFill().CastToPictureFill();
        EXPECT_EQ(fill.m_Transformation, XkGallery::PictureFill::Tile) << i;
        EXPECT_FALSE(fill.Picture().isNull()) << i;
        EXPECT_EQ(fill.Picture().size(), QSize(8, 8)) << i;
    }
    for (int i = 160; i <= 168; ++i)
        EXPECT_EQ(m_Gallery.Entry(i)->CastToShape().m_Size, i == 164 ? QSizeF(130, 60) : QSizeF(100, 40)) << i;
    // The hexagon keeps the exact thirds.
    EXPECT_EQ(m_Gallery.Entry(173)->CastToShape().m_Shape.Parts().at(0).points.at(0), QPointF(100.0 / 3, 0));
    EXPECT_EQ(m_Gallery.Entry(176)->CastToShape().m_ScaleRect.right(), 10);
    for (int i : { 127, 254 }) {
        ASSERT_TRUE(m_Gallery.Entry(i)->IsFill()) << i;
        EXPECT_TRUE(m_Gallery.Entry(i)->CastToFill().IsSolid()) << i;
        EXPECT_EQ(m_Gallery.Entry(i)->GetAlpha(), 0.0) << i;
    }
    const QFont& text = m_Gallery.Entry(94)->CastToFont().m_Font;
    EXPECT_EQ(text.family(), "Arial");
    EXPECT_EQ(text.pointSize(), 10);
    EXPECT_EQ(text.hintingPreference(), QFont::PreferNoHinting);
    EXPECT_EQ(m_Gallery.Entry(99)->CastToFont().m_Font.pointSize(), 8);
    EXPECT_EQ(m_Gallery.Entry(101)->CastToFont().m_Font.pointSize(), 12);
    EXPECT_TRUE(m_Gallery.Entry(101)->CastToFont().m_Font.bold());
    EXPECT_EQ(m_Gallery.Entry(184)->CastToColor().m_Color.rgba(), 0xFFF0F0F6u);
    EXPECT_EQ(m_Gallery.Entry(185)->CastToColor().m_Color.rgba(), 0xFFF1FFFFu);
    // Rich-text backgrounds carry the usage Foreground and the reverse.
    EXPECT_EQ(m_Gallery.Entry(123)->m_Usage, XkGallery::UsageForeground);
    EXPECT_EQ(m_Gallery.Entry(124)->m_Usage, XkGallery::UsageBackground);
    EXPECT_EQ(m_Gallery.Entry(216)->m_Name, "Gray shade 14%");
}

TEST_F(GalleryTest, PredefinedPicturesAndTheLogo)
{
    const XkPictureCache& pictures = m_Gallery.Pictures();
    EXPECT_EQ(pictures.Count(), 24);
    for (const char* name : { "Indefinite", "Brick", "Balancing loop", "Loop with no polarity" }) {
        EXPECT_TRUE(pictures.IsPredefined(QLatin1StringView(name))) << name;
        EXPECT_TRUE(pictures.GetPicture(QLatin1StringView(name))) << name;
    }
    // Rows top first, leftmost pixel in the highest bit, 1 white.
    const QImage indefinite = pictures.GetPicture(QStringLiteral("Indefinite"))->Picture(false).toImage();
    EXPECT_EQ(QColor(indefinite.pixel(0, 1)), QColor(Qt::white));
    EXPECT_EQ(QColor(indefinite.pixel(2, 1)), QColor(Qt::black));
    EXPECT_EQ(QColor(indefinite.pixel(6, 1)), QColor(Qt::white));
    const XkConstPtr<XkPicture> logo = pictures.GetPicture(XkPictureCache::c_OrganisationLogoName);
    ASSERT_TRUE(logo);
    EXPECT_FALSE(pictures.IsPredefined(logo->Name()));
    EXPECT_EQ(logo->Picture(false).size(), QSize(200, 50));
    EXPECT_EQ(logo->Picture(false).toImage().pixelColor(10, 10).alpha(), 0);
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

TEST_F(GalleryTest, ANewEntryOnAFullRecentlyUsedListDropsTheOldest)
{
    std::vector<std::unique_ptr<XkGallery::PaletteLine>> lines;
    for (int i = 0; i < 9; ++i)
        lines.push_back(std::make_unique<XkGallery::PaletteLine>(false, QString::number(i)));
    for (int i = 0; i < 8; ++i)
        m_Gallery.AddRecentlyUsed(*lines[size_t(i)]);
    ASSERT_EQ(m_Gallery.RecentlyUsed(XkGallery::TypeLine).size(), 8);
    m_Gallery.AddRecentlyUsed(*lines[8]);
    const QVector<QUuid>& list = m_Gallery.RecentlyUsed(XkGallery::TypeLine);
    ASSERT_EQ(list.size(), 8);
    EXPECT_EQ(list.first(), lines[8]->m_Id);
    EXPECT_FALSE(list.contains(lines[0]->m_Id));
    EXPECT_EQ(list.last(), lines[1]->m_Id);
}

TEST_F(GalleryTest, PredefinedsAreTheStandardPalettesOfAType)
{
    const auto indexes = [&](XkGallery::PaletteType type) {
        QList<int> result;
        for (const XkGallery::PaletteCycle* cycle : m_Gallery.Predefineds(type))
            result.append(m_Gallery.Index(cycle));
        return result;
    };
    EXPECT_EQ(indexes(XkGallery::TypeFill), QList<int>({ 223, 229 }));
    EXPECT_EQ(indexes(XkGallery::TypeColor), QList<int>({ 205, 214 }));
    EXPECT_EQ(indexes(XkGallery::TypeLine), QList<int>({ 238 }));
    EXPECT_EQ(indexes(XkGallery::TypeShape), QList<int>({ 169 }));
    EXPECT_TRUE(indexes(XkGallery::TypeFont).isEmpty());
}

TEST_F(GalleryTest, SortedSelectionFiltersAndOrdersByContextUsageSubTypeRecencyAndName)
{
    // Unfiltered: no cycle members, General contexts first, then the asked
    // context, then the others by value; within one context and usage, by
    // sub type and then by name.
    const QVector<const XkGallery::PaletteEntry*> all = m_Gallery.SortedSelection(
        XkGallery::TypeFill, XkGallery::ContextChart, XkGallery::UsageBackground, false, -1);
    ASSERT_FALSE(all.isEmpty());
    const auto rank = [](int value, int asked) { return value == 0 ? -1 : value == asked ? 0 : value; };
    for (qsizetype i = 0; i < all.size(); ++i) {
        const XkGallery::PaletteEntry& entry = *all.at(i);
        EXPECT_EQ(entry.Type(), XkGallery::TypeFill);
        EXPECT_FALSE(entry.IsInCycle()) << entry.m_Name.toStdString();
        if (i == 0)
            continue;
        const XkGallery::PaletteEntry& before = *all.at(i - 1);
        const int contextBefore = rank(before.m_Context, XkGallery::ContextChart);
        const int contextNow = rank(entry.m_Context, XkGallery::ContextChart);
        ASSERT_LE(contextBefore, contextNow) << entry.m_Name.toStdString();
        if (contextBefore != contextNow)
            continue;
        const int usageBefore = rank(before.m_Usage, XkGallery::UsageBackground);
        const int usageNow = rank(entry.m_Usage, XkGallery::UsageBackground);
        ASSERT_LE(usageBefore, usageNow) << entry.m_Name.toStdString();
        if (usageBefore == usageNow && before.SubType() == entry.SubType()) {
            EXPECT_LE(before.m_Name.localeAwareCompare(entry.m_Name), 0) << entry.m_Name.toStdString();
        }
    }
    // The cycles stand for their members.
    EXPECT_TRUE(all.contains(m_Gallery.Entry(223)));
    EXPECT_FALSE(all.contains(m_Gallery.Entry(225)));

    // Filtered: only the context's entries of General or the asked usage.
    const QVector<const XkGallery::PaletteEntry*> chart = m_Gallery.SortedSelection(
        XkGallery::TypeFill, XkGallery::ContextChart, XkGallery::UsageBackground, true, -1);
    ASSERT_FALSE(chart.isEmpty());
    for (const XkGallery::PaletteEntry* entry : chart) {
        EXPECT_EQ(entry->m_Context, XkGallery::ContextChart);
        EXPECT_TRUE(entry->m_Usage == XkGallery::UsageGeneral || entry->m_Usage == XkGallery::UsageBackground);
    }

    // A sub type keeps the fills of that kind and the cycles of any kind.
    for (const XkGallery::PaletteEntry* entry :
        m_Gallery.SortedSelection(XkGallery::TypeFill, XkGallery::ContextGeneral, XkGallery::UsageGeneral, false, 1)) {
        EXPECT_TRUE(entry->SubType() == 1 || entry->SubType() == -1 || entry->IsCyclic()) << entry->m_Name.toStdString();
    }

    // Recently used entries come first within their group, the newest
    // first; a cycle counts by its first listed member.
    m_Owner.Edit([&] {
        for (const char* name : { "Beta", "Alpha", "Gamma" }) {
            auto fill = std::make_unique<XkGallery::SolidFill>(QLatin1StringView(name));
            fill->m_Context = XkGallery::ContextDrawing;
            m_Gallery.AddWithUndo(std::move(fill));
        }
    });
    const auto names = [&] {
        QStringList result;
        for (const XkGallery::PaletteEntry* entry : m_Gallery.SortedSelection(
                 XkGallery::TypeFill, XkGallery::ContextDrawing, XkGallery::UsageGeneral, true, 2))
            result.append(entry->m_Name);
        return result;
    };
    EXPECT_EQ(names(), QStringList({ "Alpha", "Beta", "Gamma" }));
    m_Gallery.AddRecentlyUsed(*m_Gallery.Entry(m_Gallery.Count() - 1));
    m_Gallery.AddRecentlyUsed(*m_Gallery.Entry(m_Gallery.Count() - 3));
    EXPECT_EQ(names(), QStringList({ "Beta", "Gamma", "Alpha" }));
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

TEST_F(GalleryTest, LookupsOfReferencesIndexesAndCycleMembers)
{
    const QColor none(255, 255, 255, 0);
    EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(0xFF112233), 0, QColor()), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(0x10000 + 206), 0, QColor()),
        m_Gallery.GetColor(XkGalleryRef(206), 0, QColor()));
    EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(206), 0, QColor()), QColor(0xE6, 0x2E, 0x2E));
    // Entry 0 and indexes past the entries paint nothing.
    for (quint32 word : { 0u, 60000u }) {
        EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(word), 0, QColor()), none) << word;
        EXPECT_EQ(m_Gallery.GetPen(int(word), Qt::black, 0).style(), Qt::NoPen) << word;
        EXPECT_EQ(m_Gallery.GetShape(int(word), 0), nullptr) << word;
        const XkGallery::PaletteCycle* cycle = nullptr;
        EXPECT_EQ(m_Gallery.GetFill(int(word), cycle, 0), nullptr) << word;
    }
    // A three-member cycle: n = 4 is member 1; a negative n is none.
    EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(196), 4, QColor()), m_Gallery.GetColor(XkGalleryRef(198), 0, QColor()));
    EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(196), -1, QColor()), none);
    EXPECT_EQ(m_Gallery.GetColorRelative(XkGalleryRef(205), 0.5, QColor()),
        m_Gallery.GetColor(XkGalleryRef(210), 0, QColor()));
    EXPECT_EQ(m_Gallery.GetPen(238, Qt::red, 4).style(), Qt::DotLine);
    // The graph lines turn solid while painting in colour.
    EXPECT_EQ(m_Gallery.GetPen(78, Qt::red, 6).style(), Qt::SolidLine);
    EXPECT_EQ(m_Gallery.GetShape(169, 8), m_Gallery.Entry(171));
    const XkGallery::PaletteCycle* cycle = nullptr;
    EXPECT_EQ(m_Gallery.GetFill(223, cycle, 1), m_Gallery.Entry(225));
    EXPECT_EQ(cycle, m_Gallery.Entry(223));
    EXPECT_EQ(m_Gallery.GetFill(242, cycle, 1), m_Gallery.Entry(242));
    EXPECT_EQ(cycle, nullptr);
    {
        XkScopedSetting<bool> grey(XkGallery::c_PaintingGrayscale, true);
        EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(0xFF00FF00), 0, QColor()), QColor(150, 150, 150));
        EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(209), 0, QColor()).alpha(), 255);
    }
}

TEST_F(GalleryTest, CycleMembersAreFoundAgainAfterEntriesMove)
{
    int cycleIndex = 0;
    m_Owner.Edit([&] {
        m_Gallery.AddWithUndo(std::make_unique<XkGallery::PaletteColor>(QStringLiteral("Spare")));
        auto red = std::make_unique<XkGallery::PaletteColor>(QStringLiteral("Red"));
        red->m_Color = Qt::red;
        red->m_InCycle = true;
        auto cycle = std::make_unique<XkGallery::PaletteCycle>(m_Gallery, XkGallery::TypeColor, QStringLiteral("C"));
        cycle->m_Members.append(red->m_Id);
        m_Gallery.AddWithUndo(std::move(red));
        cycleIndex = m_Gallery.AddWithUndo(std::move(cycle));
    });
    EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(quint32(cycleIndex)), 0, QColor()), QColor(Qt::red));
    // The spare entry goes: the member and the cycle move down by one.
    ASSERT_TRUE(m_Owner.Edit([&] { m_Gallery.RemoveWithUndo(255); }));
    EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(quint32(cycleIndex - 1)), 0, QColor()), QColor(Qt::red));
    m_Owner.Undo();
    EXPECT_EQ(m_Gallery.GetColor(XkGalleryRef(quint32(cycleIndex)), 0, QColor()), QColor(Qt::red));
}

TEST_F(GalleryTest, ReadOnlySettingsAndScale)
{
    for (int index : { 169, 205, 207, 214, 223, 229, 238, 239, 242 })
        EXPECT_TRUE(m_Gallery.ReadOnly(index)) << index;
    for (int index : { 0, 5, 6, 168, 243, 244, 60000 })
        EXPECT_FALSE(m_Gallery.ReadOnly(index)) << index;
    EXPECT_EQ(m_Gallery.GetCycleIndex(*m_Gallery.Entry(210)), 205);
    EXPECT_EQ(m_Gallery.GetCycleIndex(*m_Gallery.Entry(1)), -1);
    EXPECT_TRUE(XkGallery::Unremovable(254));
    EXPECT_FALSE(XkGallery::Unremovable(255));
    EXPECT_EQ(XkGallery::EncodeSettings(false, 1), 0x20003);
    EXPECT_TRUE(XkGallery::SettingsAllowsNone(XkGallery::EncodeSettings(true, 0)));
    EXPECT_EQ(XkGallery::Scale(QPixmap(400, 100), QSize(200, 200)).size(), QSize(200, 50));
    EXPECT_EQ(XkGallery::Scale(QPixmap(100, 400), QSize(200, 200)).size(), QSize(50, 200));
    EXPECT_EQ(XkGallery::Scale(QPixmap(100, 100), QSize(200, 200)).size(), QSize(100, 100));
}
