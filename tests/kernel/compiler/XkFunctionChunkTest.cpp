// Chunks of compiled code: lazily made code streams, shared source lists,
// clearing, and the release of sub-chunks.
#include "kernel/compiler/XkFunctionChunk.h"

#include "../model/XkModelTestSupport.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/model/XkErrorStatus.h"

#include <gtest/gtest.h>

namespace {
QList<const XkFunction::Chunk*> ChunkTestSources(const XkFunction::Chunk& chunk)
{
    QList<const XkFunction::Chunk*> sources;
    for (const XkFunction::Chunk::ChunkListNode* node = chunk.Sources(); node; node = node->Next())
        sources.append(&node->Source());
    return sources;
}

// Records what the walk hands over, in order.
class ChunkTestCollector : public XkChunkCollector
{
public:
    void AddDependant(XkFunction::Chunk& chunk) override { Log.append({ 'd', &chunk }); }
    void AddIndependant(XkFunction::Chunk& chunk) override { Log.append({ 'i', &chunk }); }
    void AddConstant(XkFunction::Chunk& chunk) override { Log.append({ 'c', &chunk }); }
    void AddDependantFlow(XkFunction::Chunk& chunk) override { Log.append({ 'f', &chunk }); }
    void AddProbe(XkFunction::Chunk& chunk) override { Log.append({ 'p', &chunk }); }
    void SetDynamic() override { Dynamic = true; }
    void AddDefinitionToUnshare(XkDefinition& definition) override { Unshare.append(&definition); }
    void AddDefinitionToRemoveVectorOp(XkDefinition& definition) override { RemoveVectorOp.append(&definition); }
    bool CompiledWithVectorOp(const XkDefinition& definition) const override
    {
        return VectorOpDefinitions.contains(&definition);
    }

    QList<QPair<char, const XkFunction::Chunk*>> Log;
    QList<XkDefinition*> Unshare;
    QList<XkDefinition*> RemoveVectorOp;
    QList<const XkDefinition*> VectorOpDefinitions;
    bool Dynamic = false;
};

// Two variables with chunk collections, and a place for their results.
struct ChunkTestModel
{
    XkModelTest::ModelFixture Fixture;
    XkModelTest::TestObject X { *Fixture.Model, QStringLiteral("x") };
    XkModelTest::TestObject Y { *Fixture.Model, QStringLiteral("y") };
    XkFunction::Chunks XChunks { X.Def };
    XkFunction::Chunks YChunks { Y.Def };
    double Results[4] = {};
    ChunkTestCollector Collector;

    // Error records name the objects below, which go before the model.
    ~ChunkTestModel() { Fixture.Model->ErrorInfo().Clear(); }

    QString ErrorOf(const XkModelTest::TestObject& object) const
    {
        const XkNamedObjectErrorInfo* records = Fixture.Model->ErrorInfo().Find(&object);
        const XkDefinitionErrorInfo* record = records ? records->Find(&object.Def) : nullptr;
        return record ? record->Message() : QString();
    }
};

// Gives a chunk one operation of code and a target.
void ChunkTestProgram(XkFunction::Chunk& chunk, void* target, uint32_t flags)
{
    chunk.Code() += NullArrOp;
    chunk.Result = target;
    chunk.Flags = flags;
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
    EXPECT_EQ(set.Main().Owner, &set);
    set.SetSubChunkCount(3);
    ASSERT_EQ(set.SubChunkCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(set.SubChunk(i).Owner, &set);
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

TEST(XkFunctionChunk, WalkHandsSourcesOverFirstAndSortsByKind)
{
    ChunkTestModel m;
    // y reads x; x varies by itself; a third chunk is constant.
    ChunkTestProgram(m.XChunks.Main(), &m.Results[0], XkFunction::Chunk::Dynamic);
    ChunkTestProgram(m.YChunks.Main(), &m.Results[1], 0);
    m.YChunks.Main().SetSources({ &m.XChunks.Main() });
    XkFunction::Chunks constant(m.X.Def);
    ChunkTestProgram(constant.Main(), &m.Results[2], 0);

    m.YChunks.CollectChunks(m.Collector);
    // x was met from y's path already: no circle, nothing handed twice.
    m.XChunks.CollectChunks(m.Collector);
    constant.CollectChunks(m.Collector);
    using Entry = QPair<char, const XkFunction::Chunk*>;
    EXPECT_EQ(m.Collector.Log,
        (QList<Entry> { { 'i', &m.XChunks.Main() }, { 'd', &m.YChunks.Main() }, { 'c', &constant.Main() } }));
    EXPECT_TRUE(m.ErrorOf(m.X).isEmpty());
    EXPECT_TRUE(m.ErrorOf(m.Y).isEmpty());

    // InitSort makes the chunks collectable again.
    m.Collector.Log.clear();
    m.XChunks.CollectChunks(m.Collector);
    EXPECT_TRUE(m.Collector.Log.isEmpty());
    m.XChunks.InitSort();
    m.XChunks.CollectChunks(m.Collector);
    EXPECT_EQ(m.Collector.Log.size(), 1);
}

TEST(XkFunctionChunk, ASelfReadIsACircleUnlessItsCodeCanBeRecompiled)
{
    enum Shape
    {
        OwnCode,
        SharedSimpleArray,
        SubChunkCodeShared,
        VectorOperation,
    };
    struct Row
    {
        Shape shape;
        bool reported;
    };
    const Row rows[] = { { OwnCode, true }, { SharedSimpleArray, false }, { SubChunkCodeShared, false },
        { VectorOperation, false } };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.shape));
        ChunkTestModel m;
        XkFunction::Chunk* reader = &m.XChunks.Main();
        XkPtr<XkFunction::OpCodes> sharedCode;
        switch (row.shape) {
        case OwnCode:
            break;
        case SharedSimpleArray:
            m.XChunks.Main().Flags = XkFunction::Chunk::SharedSimpleArrayCode;
            break;
        case SubChunkCodeShared:
            m.XChunks.CreateSubChunks(1);
            reader = &m.XChunks.SubChunk(0);
            sharedCode = new XkFunction::OpCodes;
            *sharedCode += NullArrOp;
            reader->SetCode(sharedCode);
            break;
        case VectorOperation:
            m.Collector.VectorOpDefinitions.append(&m.X.Def);
            break;
        }
        if (!reader->HasCode())
            reader->Code() += NullArrOp;
        reader->Result = &m.Results[0];
        reader->Flags |= XkFunction::Chunk::Dynamic;
        reader->SetSources({ reader });

        m.XChunks.InitSort();
        m.XChunks.CollectChunks(m.Collector);
        EXPECT_EQ(m.ErrorOf(m.X), row.reported ? QStringLiteral("Circular definition.") : QString());
        // Shared code marks its main chunk, which is the reader here.
        EXPECT_EQ(bool(reader->Flags & XkFunction::Chunk::CircleMark), row.reported || row.shape == SharedSimpleArray);
        const bool unshared = row.shape == SharedSimpleArray || row.shape == SubChunkCodeShared;
        EXPECT_EQ(m.Collector.Unshare, unshared ? QList<XkDefinition*> { &m.X.Def } : QList<XkDefinition*> {});
        EXPECT_EQ(m.Collector.RemoveVectorOp.size(), row.shape == VectorOperation ? 1 : 0);
        // The walk goes on: the chunk is still handed over.
        EXPECT_EQ(m.Collector.Log.size(), 1);
    }
}

TEST(XkFunctionChunk, ACircleReportsEveryDefinitionOnThePath)
{
    ChunkTestModel m;
    ChunkTestProgram(m.XChunks.Main(), &m.Results[0], XkFunction::Chunk::Dynamic);
    ChunkTestProgram(m.YChunks.Main(), &m.Results[1], XkFunction::Chunk::Dynamic);
    m.XChunks.Main().SetSources({ &m.YChunks.Main() });
    m.YChunks.Main().SetSources({ &m.XChunks.Main() });
    m.XChunks.CollectChunks(m.Collector);
    EXPECT_EQ(m.ErrorOf(m.X), QStringLiteral("Circular definition."));
    EXPECT_EQ(m.ErrorOf(m.Y), QStringLiteral("Circular definition."));
    EXPECT_EQ(m.Collector.Log.size(), 2);
}

TEST(XkFunctionChunk, PropertyBitsComeFromTheMainChunkOrTheSubChunks)
{
    XkFunction::Chunks set;
    set.CreateSubChunks(2);
    set.SubChunk(0).Flags = 0x1;
    set.SubChunk(1).Flags = 0x100 | XkFunction::Chunk::ExplicitHistory;
    EXPECT_EQ(set.PropertyBits(), 0x101u);
    set.Main().Code() += NullArrOp;
    set.Main().Flags = 0x20;
    EXPECT_EQ(set.PropertyBits(), 0x20u);

    // Chunks without target keep only the bits that pass to readers.
    XkFunction::Chunks loose;
    loose.CreateSubChunks(2);
    double target = 0;
    loose.SubChunk(0).Flags = 0x4000 | 0x1 | XkFunction::Chunk::CircleMark;
    loose.SubChunk(1).Flags = 0x40000 | 0x2;
    loose.SubChunk(1).Result = &target;
    EXPECT_EQ(loose.FinalPropertyBits(), 0x40003u);
    EXPECT_EQ(loose.SubChunk(0).Flags, 0x1u);

    loose.SetPropertyBits(0xFFFFFFFF);
    EXPECT_EQ(loose.Main().Flags, XkFunction::Chunk::c_PropertyMask);
}

TEST(XkFunctionChunk, SubChunksAreRemadeOrShareTheMainCode)
{
    XkFunction::Chunks set;
    set.CreateSubChunks(2);
    double target = 0;
    ChunkTestProgram(set.SubChunk(1), &target, 0x800);
    set.SubChunk(1).AddSource(set.SubChunk(0));
    EXPECT_FALSE(set.NOOP());
    EXPECT_FALSE(set.Empty());

    // The same count keeps each sub-chunk's flags.
    set.CreateSubChunks(2);
    EXPECT_EQ(set.SubChunk(1).Flags, 0x800u);
    EXPECT_FALSE(set.SubChunk(1).HasCode());
    EXPECT_EQ(set.SubChunk(1).Result, nullptr);
    EXPECT_TRUE(set.Empty());

    // Code without targets computes nothing.
    set.SubChunk(0).Code() += NullArrOp;
    EXPECT_TRUE(set.NOOP());

    XkFunction::Chunk source;
    set.Main().Code() += NullArrOp;
    set.Main().AddSource(source);
    set.Main().Flags = 0x100;
    set.SubChunk(0).Result = &target;
    set.CreateSimpleArraySharedSubChunks(2);
    EXPECT_EQ(set.Main().Flags, 0x100u | XkFunction::Chunk::SharedSimpleArrayCode);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(set.SubChunk(i).HasCode());
        EXPECT_EQ(set.SubChunk(i).Result, nullptr);
        EXPECT_EQ(set.SubChunk(i).Flags, set.Main().Flags);
        EXPECT_EQ(set.SubChunk(i).Sources(), set.Main().Sources());
    }
    // Shared code is counted once: one entry, the code's end and the chunk's.
    EXPECT_EQ(set.CodeSize(), 24);
}

TEST(XkFunctionChunk, ASharedSubChunkIsCollectedThroughTheMainCode)
{
    ChunkTestModel m;
    ChunkTestProgram(m.XChunks.Main(), &m.Results[0], XkFunction::Chunk::Dynamic);
    m.XChunks.CreateSimpleArraySharedSubChunks(3);
    m.YChunks.CreateSubChunks(1);
    ChunkTestProgram(m.YChunks.SubChunk(0), &m.Results[1], 0);
    m.YChunks.SubChunk(0).SetSources({ &m.XChunks.SubChunk(2) });
    m.YChunks.CollectChunks(m.Collector);
    using Entry = QPair<char, const XkFunction::Chunk*>;
    EXPECT_EQ(m.Collector.Log, (QList<Entry> { { 'i', &m.XChunks.Main() }, { 'd', &m.YChunks.SubChunk(0) } }));
}

TEST(XkFunctionChunk, FlowAndProbeChunks)
{
    XkFunction::Chunks set;
    set.CreateSubChunks(3);
    double target = 0;
    ChunkTestProgram(set.SubChunk(0), &target, 0x200);
    ChunkTestProgram(set.SubChunk(1), &target, 0);
    ChunkTestProgram(set.SubChunk(2), nullptr, 0x200);
    ChunkTestCollector collector;
    set.CollectFlowChunks(collector);
    using Entry = QPair<char, const XkFunction::Chunk*>;
    EXPECT_EQ(collector.Log, (QList<Entry> { { 'c', &set.SubChunk(1) }, { 'f', &set.SubChunk(0) } }));
    EXPECT_TRUE(collector.Dynamic);

    collector.Log.clear();
    set.CollectProbeChunks(collector);
    EXPECT_TRUE(collector.Log.isEmpty());
    ChunkTestProgram(set.Main(), &target, 0);
    set.CollectProbeChunks(collector);
    EXPECT_EQ(collector.Log, (QList<Entry> { { 'p', &set.Main() } }));
}
