// The element directory: ids handed out, freed and set from stored documents.
#include "kernel/model/XkElementDirectory.h"

#include "foundation/XkException.h"
#include "foundation/XkSerializable.h"

#include <gtest/gtest.h>

namespace {

// An object that keeps its element id.
class DirectoryEntry : public XkSerializable
{
public:
    QString Tag() const override { return QStringLiteral("Entry"); }
    quint32 ElementId() const override { return m_Id; }
    void SetElementId(quint32 id) override { m_Id = id; }

private:
    quint32 m_Id = 0;
};

TEST(XkElementDirectoryTest, AllocHandsOutIdsFromTheHint)
{
    XkElementDirectory directory;
    DirectoryEntry a, b, c, d, e;
    directory.Set(a, 9);
    directory.Clear();
    EXPECT_EQ(directory.Alloc(a), 1u);
    EXPECT_EQ(directory.Alloc(b), 2u);
    EXPECT_EQ(directory.Alloc(c), 3u);
    // Entry 0 is never taken, so freeing 1 leaves the hint where it was.
    directory.Free(1);
    EXPECT_EQ(directory.At(1), nullptr);
    EXPECT_EQ(directory.Alloc(d), 4u);
    // Entry 2 is taken: the next id is the freed 3.
    directory.Free(3);
    EXPECT_EQ(directory.Alloc(e), 3u);
    EXPECT_EQ(directory.At(3), &e);
}

TEST(XkElementDirectoryTest, SetGivesTheIdAndRefusesALiveOccupant)
{
    XkElementDirectory directory;
    DirectoryEntry first, second, third;
    directory.Set(first, 5);
    EXPECT_EQ(first.ElementId(), 5u);
    EXPECT_EQ(directory.At(5), &first);
    directory.Set(first, 5);
    try {
        directory.Set(second, 5);
        FAIL() << "a second object took id 5";
    } catch (const XkUserException& e) {
        EXPECT_EQ(e.Message(), "Element id 5 already in use by another object");
    }
    EXPECT_EQ(directory.At(5), &first);
    EXPECT_EQ(second.ElementId(), 0u);
    // An occupant that answers another id no longer uses this one.
    first.SetElementId(6);
    directory.Set(third, 5);
    EXPECT_EQ(directory.At(5), &third);
    // Id 0 is given to the object but never entered.
    directory.Set(second, 0);
    EXPECT_EQ(directory.At(0), nullptr);
}

TEST(XkElementDirectoryTest, StoredIdsNearTheTopCostOneEntry)
{
    XkElementDirectory directory;
    DirectoryEntry top, next, last;
    directory.Set(top, 0xFFFFFFFEu);
    EXPECT_EQ(directory.At(0xFFFFFFFEu), &top);
    EXPECT_EQ(directory.Count(), 1);
    directory.Set(last, 0xFFFFFFFFu);
    EXPECT_EQ(directory.Alloc(next), 1u);
    EXPECT_EQ(directory.Count(), 3);
}

} // namespace
