#include "XkGalleryTestSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

class GalleryCommandsTest : public ::testing::Test
{
protected:
    GalleryCommandsTest()
    {
        // User entries 255 to 299 are colours.
        m_Owner.Edit([&] {
            while (m_Gallery.Count() < 300)
                m_Gallery.AddWithUndo(std::make_unique<XkGallery::PaletteColor>(
                    QStringLiteral("User %1").arg(m_Gallery.Count())));
        });
        m_Owner.m_Manager.DiscardFrom(nullptr);
        m_Owner.m_Log.clear();
    }

    // Appends a cycle of the given number of new colour members.
    int AddColorCycle(int memberCount)
    {
        int cycleIndex = -1;
        m_Owner.Edit([&] {
            auto cycle = std::make_unique<XkGallery::PaletteCycle>(
                m_Gallery, XkGallery::TypeColor, QStringLiteral("Cycle"));
            for (int i = 0; i < memberCount; ++i) {
                auto member = std::make_unique<XkGallery::PaletteColor>(QStringLiteral("Member %1").arg(i));
                member->m_InCycle = true;
                cycle->m_Members.append(member->m_Id);
                m_Gallery.AddWithUndo(std::move(member));
            }
            cycleIndex = m_Gallery.AddWithUndo(std::move(cycle));
        });
        m_Owner.m_Manager.DiscardFrom(nullptr);
        return cycleIndex;
    }

    // The ids of every entry, in order.
    QVector<QUuid> Ids() const
    {
        QVector<QUuid> ids;
        for (int i = 0; i < m_Gallery.Count(); ++i)
            ids.append(m_Gallery.Entry(i)->m_Id);
        return ids;
    }

    GalleryTestOwner m_Owner;
    XkGallery m_Gallery { m_Owner };
};

} // namespace

TEST_F(GalleryCommandsTest, AddingAppendsWithoutTellingTheOwnerAndUndoRemoves)
{
    const QVector<QUuid> before = Ids();
    int index = -1;
    ASSERT_TRUE(m_Owner.Edit(
        [&] { index = m_Gallery.AddWithUndo(std::make_unique<XkGallery::PaletteColor>(QStringLiteral("New"))); }));
    EXPECT_EQ(index, 300);
    EXPECT_EQ(m_Gallery.Entry(300)->m_Name, "New");
    EXPECT_TRUE(m_Owner.m_Log.isEmpty());
    m_Owner.Undo();
    EXPECT_EQ(Ids(), before);
    m_Owner.Redo();
    EXPECT_EQ(m_Gallery.Entry(300)->m_Name, "New");
}

TEST_F(GalleryCommandsTest, RemovingShiftsReferencesAndUndoRestoresThem)
{
    GalleryTestElement above(300 - 1, 0x10007);
    GalleryTestElement automatic(0x10000 | 290, 0x10007);
    GalleryTestElement removed(280, 0x10007);
    GalleryTestElement literal(0xFF123456, 0x10007);
    m_Owner.m_Elements = { &above, &automatic, &removed, &literal };
    const QVector<QUuid> before = Ids();

    ASSERT_TRUE(m_Owner.Edit([&] { m_Gallery.RemoveWithUndo(280); }));
    EXPECT_EQ(m_Gallery.Count(), 299);
    EXPECT_EQ(above.m_Ref.Word(), 298u);
    EXPECT_EQ(automatic.m_Ref.Word(), 0x10000u | 289);
    EXPECT_EQ(removed.m_Ref.Word(), 0x10007u);
    EXPECT_EQ(literal.m_Ref.Word(), 0xFF123456u);
    EXPECT_EQ(m_Owner.m_Log, QStringList({ "Removed(280)", "Changed(-1)" }));

    m_Owner.m_Log.clear();
    m_Owner.Undo();
    EXPECT_EQ(Ids(), before);
    EXPECT_EQ(m_Gallery.Entry(280)->m_Name, "User 280");
    EXPECT_EQ(above.m_Ref.Word(), 299u);
    EXPECT_EQ(automatic.m_Ref.Word(), 0x10000u | 290);
    EXPECT_EQ(removed.m_Ref.Word(), 280u);
    EXPECT_TRUE(m_Owner.m_Log.contains("Inserted(280)"));
    EXPECT_TRUE(m_Owner.m_Log.contains("Changed(-1)"));

    m_Owner.Redo();
    EXPECT_EQ(m_Gallery.Count(), 299);
    EXPECT_EQ(removed.m_Ref.Word(), 0x10007u);
    EXPECT_EQ(above.m_Ref.Word(), 298u);
}

TEST_F(GalleryCommandsTest, RemovingACycleRemovesItsMembersFirst)
{
    const int cycleIndex = AddColorCycle(3);
    ASSERT_EQ(cycleIndex, 303);
    GalleryTestElement element(cycleIndex, 0x10007);
    GalleryTestElement member(301, 0x10008);
    m_Owner.m_Elements = { &element, &member };
    const QVector<QUuid> before = Ids();
    const QVector<QUuid> members = m_Gallery.Entry(cycleIndex)->CastToCycle().m_Members;

    ASSERT_TRUE(m_Owner.Edit([&] { m_Gallery.RemoveWithUndo(cycleIndex); }));
    EXPECT_EQ(m_Gallery.Count(), 300);
    EXPECT_EQ(m_Owner.m_Log, QStringList({ "Removed(300)", "Removed(300)", "Removed(300)", "Removed(300)", "Changed(-1)" }));
    EXPECT_EQ(element.m_Ref.Word(), 0x10007u);
    EXPECT_EQ(member.m_Ref.Word(), 0x10008u);

    m_Owner.Undo();
    EXPECT_EQ(Ids(), before);
    EXPECT_EQ(m_Gallery.Entry(cycleIndex)->CastToCycle().m_Members, members);
    EXPECT_TRUE(m_Gallery.Entry(301)->IsInCycle());
    EXPECT_EQ(element.m_Ref.Word(), quint32(cycleIndex));
    EXPECT_EQ(member.m_Ref.Word(), 301u);
}

TEST_F(GalleryCommandsTest, RemovingACycleMemberDropsItFromItsCycle)
{
    const int cycleIndex = AddColorCycle(3);
    const QVector<QUuid> members = m_Gallery.Entry(cycleIndex)->CastToCycle().m_Members;
    m_Gallery.AddRecentlyUsed(*m_Gallery.Entry(301));
    ASSERT_TRUE(m_Owner.Edit([&] { m_Gallery.RemoveWithUndo(301); }));
    EXPECT_EQ(m_Gallery.Entry(cycleIndex - 1)->CastToCycle().m_Members,
        QVector<QUuid>({ members.at(0), members.at(2) }));
    EXPECT_EQ(m_Owner.m_Log, QStringList({ "Removed(301)", "Changed(-1)" }));
    EXPECT_TRUE(m_Gallery.RecentlyUsed(XkGallery::TypeColor).isEmpty());

    m_Owner.Undo();
    EXPECT_EQ(m_Gallery.Entry(301)->m_Id, members.at(1));
    EXPECT_EQ(m_Gallery.Entry(cycleIndex)->CastToCycle().m_Members, members);
    // The recently used mark is not brought back.
    EXPECT_TRUE(m_Gallery.RecentlyUsed(XkGallery::TypeColor).isEmpty());
}

TEST_F(GalleryCommandsTest, ACycleWhoseMemberIsGonePreviewsAndRemovesTheOthers)
{
    const int cycleIndex = AddColorCycle(2);
    XkGallery::PaletteCycle& cycle = m_Gallery.Entry(cycleIndex)->CastToCycle();
    cycle.m_Members.prepend(QUuid::createUuid());
    EXPECT_EQ(cycle[0], nullptr);
    EXPECT_EQ(cycle.SubType(), -1);
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        cycle.Preview(QRectF(0, 0, 16, 16), painter);
        XkGallery::SolidFill fill(QStringLiteral("S"));
        fill.FillRect(QRectF(0, 0, 4, 4), Qt::black, Qt::red, painter, &cycle, false);
    }
    // The first member that resolves paints the preview: black.
    EXPECT_EQ(image.pixelColor(8, 8), QColor(Qt::black));
    ASSERT_TRUE(m_Owner.Edit([&] { m_Gallery.RemoveWithUndo(cycleIndex); }));
    EXPECT_EQ(m_Gallery.Count(), 300);
}

TEST_F(GalleryCommandsTest, ARemovalDuringACopyUndoesOutsideIt)
{
    const QVector<QUuid> before = Ids();
    {
        XkScopedSetting<bool> copy(XkSerializable::c_CopyOperation, true);
        ASSERT_TRUE(m_Owner.Edit([&] { m_Gallery.RemoveWithUndo(270); }));
    }
    m_Owner.Undo();
    EXPECT_EQ(Ids(), before);
    EXPECT_TRUE(m_Owner.m_Warnings.isEmpty());
}

TEST_F(GalleryCommandsTest, ACycleThatNamesItselfIsRemovedOnce)
{
    const int cycleIndex = AddColorCycle(1);
    XkGallery::PaletteCycle& cycle = m_Gallery.Entry(cycleIndex)->CastToCycle();
    cycle.m_Members.prepend(cycle.m_Id);
    ASSERT_TRUE(m_Owner.Edit([&] { m_Gallery.RemoveWithUndo(cycleIndex); }));
    EXPECT_EQ(m_Gallery.Count(), 300);
    m_Owner.Undo();
    EXPECT_EQ(m_Gallery.Count(), 302);
}

TEST_F(GalleryCommandsTest, EditsRefuseAnIndexOutsideTheEntries)
{
    const QVector<QUuid> before = Ids();
    for (int index : { -1, 300 }) {
        SCOPED_TRACE(index);
        EXPECT_THROW(m_Gallery.RemoveWithUndo(index), XkSystemException);
        EXPECT_THROW(m_Gallery.ChangeWithUndo(index, std::make_unique<XkGallery::PaletteColor>()), XkSystemException);
        EXPECT_THROW(m_Gallery.SetNameWithUndo(index, QStringLiteral("X")), XkSystemException);
        EXPECT_THROW(m_Gallery.SetAlphaWithUndo(index, 0.5), XkSystemException);
        EXPECT_FALSE(m_Owner.Edit([&] { m_Gallery.RemoveWithUndo(index); }));
    }
    EXPECT_EQ(Ids(), before);
    EXPECT_TRUE(m_Owner.m_Manager.UndoList().isEmpty());
    EXPECT_TRUE(m_Owner.m_Log.isEmpty());
}

TEST_F(GalleryCommandsTest, ChangingAnnouncesTheIndexUnlessAGalleryIsLoading)
{
    auto replacement = std::make_unique<XkGallery::PaletteColor>(QStringLiteral("Replacement"));
    const QUuid oldId = m_Gallery.Entry(260)->m_Id;
    ASSERT_TRUE(m_Owner.Edit([&] { m_Gallery.ChangeWithUndo(260, std::move(replacement)); }));
    EXPECT_EQ(m_Gallery.Entry(260)->m_Name, "Replacement");
    EXPECT_EQ(m_Owner.m_Log, QStringList({ "Changed(260)" }));
    m_Owner.m_Log.clear();
    m_Owner.Undo();
    EXPECT_EQ(m_Gallery.Entry(260)->m_Id, oldId);
    EXPECT_EQ(m_Owner.m_Log, QStringList({ "Changed(-1)" }));

    m_Owner.m_Log.clear();
    XkScopedSetting<bool> loading(XkGallery::c_LoadingGallery, true);
    ASSERT_TRUE(m_Owner.Edit(
        [&] { m_Gallery.ChangeWithUndo(261, std::make_unique<XkGallery::PaletteColor>(QStringLiteral("Quiet"))); }));
    EXPECT_EQ(m_Gallery.Entry(261)->m_Name, "Quiet");
    EXPECT_TRUE(m_Owner.m_Log.isEmpty());
}

TEST_F(GalleryCommandsTest, PropertySettersAreUndoable)
{
    const int cycleIndex = AddColorCycle(2);
    ASSERT_TRUE(m_Owner.Edit([&] {
        m_Gallery.SetNameWithUndo(270, QStringLiteral("Renamed"));
        m_Gallery.SetContextWithUndo(cycleIndex, XkGallery::ContextChart);
        m_Gallery.SetUsageWithUndo(cycleIndex, XkGallery::UsageText);
    }));
    EXPECT_EQ(m_Gallery.Entry(270)->m_Name, "Renamed");
    for (int index : { 300, 301, cycleIndex }) {
        EXPECT_EQ(m_Gallery.Entry(index)->m_Context, XkGallery::ContextChart);
        EXPECT_EQ(m_Gallery.Entry(index)->m_Usage, XkGallery::UsageText);
    }
    EXPECT_TRUE(m_Owner.m_Log.isEmpty());

    ASSERT_TRUE(m_Owner.Edit([&] {
        m_Gallery.SetAlphaWithUndo(270, 0.5);
        m_Gallery.SetGrayscaleWithUndo(270, XkGallery::ColourMapToBlack);
    }));
    EXPECT_EQ(m_Gallery.Entry(270)->CastToColor().m_Color.alpha(), 128);
    EXPECT_EQ(m_Gallery.Entry(270)->GrayscaleSetting(), XkGallery::ColourMapToBlack);
    EXPECT_EQ(m_Owner.m_Log, QStringList({ "Changed(270)", "Changed(270)" }));

    m_Owner.Undo();
    m_Owner.Undo();
    EXPECT_EQ(m_Gallery.Entry(270)->m_Name, "User 270");
    EXPECT_EQ(m_Gallery.Entry(270)->CastToColor().m_Color.alpha(), 255);
    for (int index : { 300, 301, cycleIndex })
        EXPECT_EQ(m_Gallery.Entry(index)->m_Context, XkGallery::ContextGeneral);
}

TEST_F(GalleryCommandsTest, QuickChoiceMenus)
{
    const QStringList colors = m_Gallery.ColorMenu();
    ASSERT_EQ(colors.size(), 10);
    EXPECT_EQ(colors.at(8), "Gallery...");
    EXPECT_EQ(colors.at(9), "More...");
    EXPECT_EQ(m_Gallery.LineMenu().size(), 6);
    EXPECT_EQ(m_Gallery.ShapeMenu().size(), 8);
    EXPECT_EQ(m_Gallery.ShapeMenu().last(), "Gallery...");
}
