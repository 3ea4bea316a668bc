#include "foundation/XkFastHeap.h"

#include "foundation/XkException.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {
int BlockCount(const XkFastHeap& pool)
{
    int count = 0;
    for (const XkFastHeap::HeapBlock* block = pool.FirstBlock(); block; block = block->Next())
        ++count;
    return count;
}

std::vector<void*> AllocMany(XkFastHeap& pool, unsigned int size, unsigned int count)
{
    std::vector<void*> entries;
    for (unsigned int index = 0; index < count; ++index)
        entries.push_back(pool.Alloc(size));
    return entries;
}

void FreeAll(const std::vector<void*>& entries)
{
    for (void* entry : entries)
        XkFastHeap::Free(entry);
}
} // namespace

struct BlockCapacityCase
{
    unsigned int entrySize;
    unsigned int entriesPerBlock;
};

class XkFastHeapCapacity : public ::testing::TestWithParam<BlockCapacityCase>
{
};

TEST_P(XkFastHeapCapacity, BlockHoldsItsEntriesAndOneMoreMakesANewFirstBlock)
{
    const BlockCapacityCase& sample = GetParam();
    EXPECT_EQ(XkFastHeap::EntriesPerBlock(sample.entrySize), sample.entriesPerBlock);

    XkFastHeap pool;
    std::vector<void*> entries = AllocMany(pool, sample.entrySize, sample.entriesPerBlock);
    const XkFastHeap::HeapBlock* firstBlock = XkFastHeap::BlockOf(entries.front());
    for (void* entry : entries)
        ASSERT_EQ(XkFastHeap::BlockOf(entry), firstBlock);
    EXPECT_EQ(BlockCount(pool), 1);
    EXPECT_EQ(firstBlock->Used(), sample.entriesPerBlock);

    entries.push_back(pool.Alloc(sample.entrySize));
    EXPECT_NE(XkFastHeap::BlockOf(entries.back()), firstBlock);
    EXPECT_EQ(pool.FirstBlock(), XkFastHeap::BlockOf(entries.back()));
    EXPECT_EQ(pool.LastBlock(), firstBlock);
    FreeAll(entries);
    EXPECT_EQ(pool.FirstBlock(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EntrySizes, XkFastHeapCapacity,
    ::testing::Values(BlockCapacityCase { 8, 252 }, BlockCapacityCase { 32, 101 }, BlockCapacityCase { 100, 37 }));

TEST(XkFastHeap, FreeingAnEntryOfAFullBlockMovesItToTheFront)
{
    XkFastHeap pool;
    std::vector<void*> entries = AllocMany(pool, 32, 101 + 1);
    const XkFastHeap::HeapBlock* fullBlock = XkFastHeap::BlockOf(entries.front());
    ASSERT_EQ(pool.LastBlock(), fullBlock);

    XkFastHeap::Free(entries[50]);
    EXPECT_EQ(pool.FirstBlock(), fullBlock);
    EXPECT_EQ(pool.LastBlock(), XkFastHeap::BlockOf(entries.back()));
    // The freed slot is the next one handed out.
    void* reused = pool.Alloc(32);
    EXPECT_EQ(reused, entries[50]);
    EXPECT_EQ(pool.LastBlock(), fullBlock);
    entries[50] = reused;
    FreeAll(entries);
}

TEST(XkFastHeap, FreeingTheLastEntryReturnsTheBlockAndTheNextAllocMakesANewOne)
{
    XkFastHeap pool;
    void* entry = pool.Alloc(16);
    XkFastHeap::Free(entry);
    EXPECT_EQ(pool.FirstBlock(), nullptr);
    EXPECT_EQ(pool.LastBlock(), nullptr);

    void* next = pool.Alloc(16);
    ASSERT_NE(pool.FirstBlock(), nullptr);
    EXPECT_EQ(pool.FirstBlock(), pool.LastBlock());
    XkFastHeap::Free(next);
}

TEST(XkFastHeap, EmptiedMiddleBlockIsUnlinkedAndTheOthersStayLinked)
{
    XkFastHeap pool;
    std::vector<void*> entries = AllocMany(pool, 8, 3 * 252);
    ASSERT_EQ(BlockCount(pool), 3);
    // Entries 252..503 share the second block made.
    std::vector<void*> middle(entries.begin() + 252, entries.begin() + 504);
    FreeAll(middle);
    EXPECT_EQ(BlockCount(pool), 2);
    FreeAll(std::vector<void*>(entries.begin(), entries.begin() + 252));
    FreeAll(std::vector<void*>(entries.begin() + 504, entries.end()));
    EXPECT_EQ(pool.FirstBlock(), nullptr);
}

TEST(XkFastHeap, EntriesAreAlignedAndDoNotOverlap)
{
    XkFastHeap pool;
    std::vector<void*> entries = AllocMany(pool, 24, 300);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(entries[index]) % 8, 0u);
        std::memset(entries[index], int(index & 0xFF), 24);
    }
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto* bytes = static_cast<const unsigned char*>(entries[index]);
        EXPECT_EQ(bytes[0], index & 0xFF);
        EXPECT_EQ(bytes[23], index & 0xFF);
    }
    FreeAll(entries);
}

TEST(XkFastHeap, EntryLargerThanThePoolsSlotsIsRefused)
{
    XkFastHeap pool;
    void* entry = pool.Alloc(16);
    EXPECT_THROW(pool.Alloc(17), XkSystemException);
    EXPECT_NO_THROW(XkFastHeap::Free(pool.Alloc(12)));
    XkFastHeap::Free(entry);

    XkFastHeap tooLarge;
    EXPECT_THROW(tooLarge.Alloc(XkFastHeap::c_MaxEntrySize + 1), XkSystemException);
}

TEST(XkFastHeap, ThreadsShareAPool)
{
    XkFastHeap pool;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&pool, thread] {
            std::vector<void*> entries;
            for (int round = 0; round < 20; ++round) {
                for (int index = 0; index < 300; ++index) {
                    auto* entry = static_cast<int*>(pool.Alloc(sizeof(int) * 4));
                    entry[0] = thread;
                    entries.push_back(entry);
                }
                for (void* entry : entries) {
                    if (static_cast<int*>(entry)[0] != thread)
                        ADD_FAILURE() << "entry handed out twice";
                    XkFastHeap::Free(entry);
                }
                entries.clear();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(pool.FirstBlock(), nullptr);
}

namespace {
struct PooledPoint : XkFastHeapObject<PooledPoint>
{
    double x = 1;
    double y = 2;
};
} // namespace

TEST(XkFastHeap, PooledClassTakesItsStorageFromItsPool)
{
    auto* first = new PooledPoint;
    auto* second = new PooledPoint;
    EXPECT_EQ(XkFastHeap::BlockOf(first), XkFastHeap::BlockOf(second));
    EXPECT_EQ(second->y, 2);
    delete first;
    delete second;
    PooledPoint* none = nullptr;
    delete none;
}
