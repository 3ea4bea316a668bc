// Chunks of compiled code: lazily made code streams, shared source lists,
// clearing, and the release of sub-chunks.
#include "kernel/compiler/XkFunctionChunk.h"

#include "../model/XkModelTestSupport.h"
#include "kernel/compiler/XkBasicOps.h"

#include <gtest/gtest.h>

namespace {
QList<const XkFunction::Chunk*> ChunkTestSources(const XkFunction::Chunk& chunk)
{
    QList<const XkFunction::Chunk*> sources;
    for (const XkFunction::Chunk::ChunkListNode* node = chunk.Sources(); node; node = node->Next())
        sources.append(&node->Source());
    return sources;
}
} // namespace

TEST(XkFunctionChunk, CodeIsMadeOnFirstUseAndDroppedByClear)
{
    XkFunction::Chunk chunk;
    EXPECT_FALSE(chunk.HasCode());
    XkFunction::OpCodes& first = chunk.Code();
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(&chunk.Code(), &first);

    first += NullArrOp;
    chunk.Flags = XkFunction::Chunk::Stochastic | XkFunction::Chunk::StockInitialValue;
    double result = 0;
    chunk.Result = &result;
    chunk.Clear();
    EXPECT_FALSE(chunk.HasCode());
    EXPECT_EQ(chunk.Flags, 0u);
    EXPECT_EQ(chunk.Result, nullptr);
    EXPECT_TRUE(chunk.Code().IsEmpty());
}

TEST(XkFunctionChunk, ClearKeepStatusKeepsTheWholeFlagWord)
{
    XkModelTest::ModelFixture fixture;
    XkModelTest::TestObject owner(*fixture.Model, QStringLiteral("x"));
    XkModelTest::TestObject other(*fixture.Model, QStringLiteral("y"));
    XkFunction::Chunk source;
    XkFunction::Chunk chunk(owner.Def);
    chunk.Code() += NullArrOp;
    chunk.AddSource(source);
    chunk.Flags = XkFunction::Chunk::Dynamic | XkFunction::Chunk::ExplicitHistory;
    double result = 0;
    chunk.Result = &result;

    chunk.ClearKeepStatus();
    EXPECT_EQ(chunk.Flags, uint32_t(XkFunction::Chunk::Dynamic | XkFunction::Chunk::ExplicitHistory));
    EXPECT_FALSE(chunk.HasCode());
    EXPECT_EQ(chunk.Sources(), nullptr);
    EXPECT_EQ(chunk.Result, nullptr);
    EXPECT_EQ(chunk.Definition(), &owner.Def);

    chunk.Clear(other.Def);
    EXPECT_EQ(chunk.Flags, 0u);
    EXPECT_EQ(chunk.Definition(), &other.Def);
}

TEST(XkFunctionChunk, ConstantAndStaticFollowThePropertyBits)
{
    struct Row
    {
        uint32_t flags;
        bool constant;
        bool isStatic;
    };
    const Row rows[] = {
        { 0, true, true },
        { 0x100, false, true }, // model data: fixed during a run
        { XkFunction::Chunk::Dynamic, false, false },
        { XkFunction::Chunk::DependsOnSeed, false, false },
        { 0x2000, true, true },
        { 0x10000, true, false },
        { XkFunction::Chunk::SharedSimpleArrayCode | XkFunction::Chunk::StockInitialValue, true, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        XkFunction::Chunk chunk;
        chunk.Flags = row.flags;
        EXPECT_EQ(chunk.IsConstant(), row.constant);
        EXPECT_EQ(chunk.IsStatic(), row.isStatic);
    }
}

TEST(XkFunctionChunk, SourceListsAreSharedButEditedApart)
{
    XkFunction::Chunk a;
    XkFunction::Chunk b;
    XkFunction::Chunk c;
    XkFunction::Chunks set;
    set.Main().AddSource(a);
    set.Main().AddSource(b);
    set.SetSubChunkCount(2);
    set.SubChunk(0).ShareSources(set.Main());
    set.SubChunk(1).ShareSources(set.Main());
    set.SubChunk(1).AddSource(c);
    EXPECT_EQ(ChunkTestSources(set.Main()), (QList<const XkFunction::Chunk*> { &b, &a }));
    EXPECT_EQ(ChunkTestSources(set.SubChunk(1)), (QList<const XkFunction::Chunk*> { &c, &b, &a }));
    EXPECT_EQ(set.Main().Sources()->RefCount(), 3);

    set.SubChunk(0).Clear();
    EXPECT_EQ(ChunkTestSources(set.Main()), (QList<const XkFunction::Chunk*> { &b, &a }));
    set.ClearSubChunks();
    EXPECT_EQ(set.SubChunkCount(), 0);
    EXPECT_EQ(set.Main().SourceCount(), 2);
    EXPECT_EQ(set.Main().Sources()->RefCount(), 1);
}

TEST(XkFunctionChunk, SubChunksBelongToTheMainChunkAndShareCodeSafely)
{
    XkModelTest::ModelFixture fixture;
    XkModelTest::TestObject owner(*fixture.Model, QStringLiteral("x"));
    XkFunction::Chunks set(owner.Def);
    EXPECT_EQ(set.Main().Owner, &set.Main());
    set.SetSubChunkCount(3);
    ASSERT_EQ(set.SubChunkCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(set.SubChunk(i).Owner, &set.Main());
        EXPECT_EQ(set.SubChunk(i).Definition(), &owner.Def);
    }

    set.Main().Code() += NullArrOp;
    set.SubChunk(2).SetCode(set.Main().CodePtr());
    const XkPtr<XkFunction::OpCodes> watch = set.Main().CodePtr();
    EXPECT_EQ(watch->RefCount(), 3);
    set.ClearSubChunks();
    EXPECT_EQ(watch->RefCount(), 2);
    EXPECT_EQ(set.Main().Code().Size(), 8);
}

TEST(XkFunctionChunk, AssigningTheHeldStreamKeepsItAlive)
{
    XkFunction::Chunk chunk;
    chunk.Code() += NullArrOp;
    XkFunction::OpCodes* stream = chunk.CodePtr().Get();
    EXPECT_EQ(stream->RefCount(), 1);
    chunk.SetCode(chunk.CodePtr());
    EXPECT_EQ(chunk.CodePtr().Get(), stream);
    EXPECT_EQ(stream->RefCount(), 1);
    EXPECT_EQ(stream->Size(), 8);
}

TEST(XkFunctionChunk, ALongSourceListIsReleasedWithoutRecursion)
{
    XkFunction::Chunk source;
    XkFunction::Chunk chunk;
    for (int i = 0; i < 1000000; ++i)
        chunk.AddSource(source);
    EXPECT_EQ(chunk.SourceCount(), 1000000);
    chunk.Clear();
    EXPECT_EQ(chunk.Sources(), nullptr);
}
