#include "foundation/XkPtr.h"

#include <gtest/gtest.h>

namespace {
struct Counted : XkShared<Counted>
{
    explicit Counted(int* destroyed)
        : destroyed(destroyed)
    { }
    ~Counted() { ++*destroyed; }
    int* destroyed;
};
} // namespace

TEST(XkPtr, LastReferenceDestroysOnce)
{
    int destroyed = 0;
    {
        XkPtr<Counted> holder(new Counted(&destroyed));
        EXPECT_EQ(holder->RefCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(XkPtr, SelfAssignmentKeepsPointee)
{
    int destroyed = 0;
    XkPtr<Counted> holder(new Counted(&destroyed));
    Counted* raw = holder.Get();
    holder = raw;
    auto& alias = holder;
    holder = alias;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(holder->RefCount(), 1);
}

TEST(XkPtr, AssignmentDestroysOldAfterAcquiringNew)
{
    int destroyedA = 0;
    int destroyedB = 0;
    XkPtr<Counted> holder(new Counted(&destroyedA));
    Counted* b = new Counted(&destroyedB);
    holder = b;
    EXPECT_EQ(destroyedA, 1);
    EXPECT_EQ(destroyedB, 0);
    EXPECT_EQ(b->RefCount(), 1);
}

TEST(XkPtr, ConstPointerSharesTheCount)
{
    int destroyed = 0;
    XkConstPtr<Counted> reader;
    {
        XkPtr<Counted> writer(new Counted(&destroyed));
        reader = writer;
        EXPECT_EQ(writer->RefCount(), 2);
    }
    EXPECT_EQ(destroyed, 0);
    reader = nullptr;
    EXPECT_EQ(destroyed, 1);
}
