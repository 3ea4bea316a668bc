#include "foundation/XkDeserializeContext.h"

#include "XkSerializableFakes.h"
#include "XkUndoFakes.h"
#include "foundation/XkException.h"
#include "foundation/XkGalleryRef.h"

#include <gtest/gtest.h>

namespace {

// Maps every gallery index to 100 more.
class ShiftingContext : public XkDeserializeContext
{
public:
    int MapGalleryIndex(int stored) override { return stored + 100; }
};

} // namespace

TEST(XkDeserializeContext, ContextsRestoreTheLoadVersionStrictlyNested)
{
    const qint32 before = XkSerializable::c_LoadVersion;
    {
        XkDeserializeContext outer(99);
        {
            XkDeserializeContext inner(12);
            EXPECT_EQ(XkSerializable::c_LoadVersion, 12);
        }
        EXPECT_EQ(XkSerializable::c_LoadVersion, 99);
        XkSerializable::c_LoadVersion = 50;
    }
    EXPECT_EQ(XkSerializable::c_LoadVersion, before);

    try {
        XkDeserializeContext failing(7);
        throw XkUserException("load failed");
    } catch (const XkUserException&) { }
    EXPECT_EQ(XkSerializable::c_LoadVersion, before);
}

TEST(XkDeserializeContext, GalleryReferencesKeepTheirFlagsAndLiteralWords)
{
    ShiftingContext context;
    XkGalleryRef literal(0x01000005);
    context.MapGalleryRef(literal);
    EXPECT_EQ(literal.Word(), 0x01000005u);

    XkGalleryRef flagged(0x00020005);
    context.MapGalleryRef(flagged);
    EXPECT_EQ(flagged.Word(), 0x00020000u | 105u);

    XkDeserializeContext plain;
    XkGalleryRef unchanged(0x00FF1234);
    plain.MapGalleryRef(unchanged);
    EXPECT_EQ(unchanged.Word(), 0x00FF1234u);
}

TEST(XkDeserializeContext, IdMapHoldsOnlyTheIdsEntered)
{
    XkDeserializeContext::IdMap map;
    map.Enter(7, 42);
    quint32 id = 7;
    EXPECT_TRUE(map.Map(id));
    EXPECT_EQ(id, 42u);
    id = 3;
    EXPECT_FALSE(map.Map(id));
    EXPECT_EQ(id, 3u);

    // A stored id from outside costs one entry, whatever its size.
    map.Enter(0xFFFFFFFF, 5);
    EXPECT_EQ(map.Size(), 2);
    id = 0xFFFFFFFF;
    EXPECT_TRUE(map.Map(id));
    EXPECT_EQ(id, 5u);

    FakeShape withoutId;
    map.Enter(9, withoutId);
    id = 9;
    EXPECT_FALSE(map.Map(id));
    FakeShape withId;
    withId.m_Id = 77;
    map.Enter(9, withId);
    EXPECT_TRUE(map.Map(id));
    EXPECT_EQ(id, 77u);
}

TEST(XkDeserializeContext, BaseContextMapsNothingItDoesNotKnow)
{
    XkDeserializeContext context;
    FakeShape shape;
    EXPECT_EQ(context.Map(shape.LiveId()), nullptr);
    quint32 id = 5;
    context.MapId(id);
    EXPECT_EQ(id, 5u);
    EXPECT_TRUE(context.NameOfDiscarded(3).isNull());
    EXPECT_EQ(context.MapGalleryIndex(4), 4);
    EXPECT_TRUE(context.Contents().isEmpty());
    EXPECT_EQ(context.UndoManager(), nullptr);
    EXPECT_EQ(context.Model(), nullptr);
}

TEST(XkDeserializeContext, LinkedInputsAreMadeNewestFirstWhenTheLoadEnds)
{
    FakeModel model;
    FakeWindow window;
    RecordingOwner modelless;
    RecordingOwner owner(nullptr, &model);
    XkUndoManager manager(window, &modelless);
    manager.AddOwner(&owner);
    {
        XkDeserializeContext context(manager, 30);
        EXPECT_EQ(context.Model(), &model);
        EXPECT_EQ(context.UndoManager(), &manager);
        context.AddLinkedInput({ 1, 2 });
        context.AddLinkedInput({ 3, 4 });
        EXPECT_TRUE(model.m_Log.isEmpty());
    }
    EXPECT_EQ(model.m_Log, QStringList({ "LinkInput(3,4)", "LinkInput(1,2)" }));
}

TEST(XkDeserializeContext, WithoutAModelLinkedInputsAreDropped)
{
    FakeWindow window;
    RecordingOwner owner;
    XkUndoManager manager(window, &owner);
    XkDeserializeContext context(manager);
    EXPECT_EQ(context.Model(), nullptr);
    context.AddLinkedInput({ 1, 2 });
    context.ProcessLinkedInputs();
    EXPECT_TRUE(context.LinkedInputs().isEmpty());
}

TEST(XkDeserializeContext, ReadsKeepTheOwnersProgressAlive)
{
    class ProgressOwner : public RecordingOwner
    {
    public:
        void UpdateProgress() const override { ++m_Updates; }
        mutable int m_Updates = 0;
    };
    FakeWindow window;
    ProgressOwner owner;
    XkUndoManager manager(window, &owner);
    FakeShape shape;
    class ManagedRoot : public SingleRoot
    {
    public:
        ManagedRoot(XkDeserializer& object, XkUndoManager& manager)
            : SingleRoot(object)
        {
            SetUndoManager(manager);
        }
    } root(shape, manager);
    root.DeserializeFromString("<Shape><Shape/><Shape/></Shape>");
    EXPECT_EQ(owner.m_Updates, 3);
}

TEST(XkDeserializeContext, BuildNumberComesFromTheRunningProgram)
{
    XkScopedSetting<qint32> build(XkDeserializeContext::c_RunningBuild, 4711);
    XkDeserializeContext context;
    EXPECT_EQ(context.Build(), 4711);
}
