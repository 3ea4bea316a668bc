#include "foundation/XkLiveRegistry.h"

#include <QSet>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

namespace {

class Thing : public XkLiveObject
{ };

class OtherThing : public XkLiveObject
{ };

class DerivedThing : public Thing
{ };

XkLiveRegistry& Registry()
{
    return XkLiveRegistry::Instance();
}

} // namespace

TEST(LiveRegistry, IdsAreUniqueStableAndIssuedOnlyOnRequest)
{
    const int before = Registry().Size();
    Thing a;
    Thing b;
    Thing silent;
    EXPECT_EQ(Registry().Size(), before);
    const XkLiveId first = a.LiveId();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(a.LiveId(), first);
    EXPECT_NE(b.LiveId(), first);
    EXPECT_EQ(silent.LiveIdIfAny(), 0u);
    EXPECT_EQ(Registry().Size(), before + 2);

    // A copy is a new object.
    Thing copy(a);
    EXPECT_EQ(copy.LiveIdIfAny(), 0u);
    EXPECT_NE(copy.LiveId(), first);
}

TEST(LiveRegistry, NoIdRepeatsOverAMillionObjects)
{
    const int before = Registry().Size();
    XkLiveId previous = 0;
    bool increasing = true;
    for (int i = 0; i < 1000000; ++i) {
        Thing thing;
        const XkLiveId id = thing.LiveId();
        increasing = increasing && id > previous;
        previous = id;
    }
    // The counter only moves forward, so strictly increasing ids never repeat.
    EXPECT_TRUE(increasing);
    EXPECT_EQ(Registry().Size(), before);
}

TEST(LiveRegistry, ResolvesLiveObjectsAndChecksTheKind)
{
    EXPECT_EQ(Registry().Resolve(0), nullptr);
    EXPECT_EQ(Registry().Resolve<Thing>(0), nullptr);
    XkLiveId dead = 0;
    {
        DerivedThing derived;
        dead = derived.LiveId();
        EXPECT_EQ(Registry().Resolve(dead), &derived);
        EXPECT_EQ(Registry().Resolve<Thing>(dead), &derived);
        EXPECT_EQ(Registry().Resolve<DerivedThing>(dead), &derived);
        EXPECT_EQ(Registry().Resolve<OtherThing>(dead), nullptr);
    }
    EXPECT_EQ(Registry().Resolve(dead), nullptr);
    EXPECT_EQ(Registry().Resolve<Thing>(dead), nullptr);
    EXPECT_FALSE(Registry().WasIssued(XkLiveId(1) << 62));
    EXPECT_TRUE(Registry().WasIssued(dead));
}

TEST(LiveRegistry, ReclaimOnlyTakesADeadIdThisProcessIssued)
{
    XkLiveId dead = 0;
    {
        Thing gone;
        dead = gone.LiveId();
    }
    Thing live;
    Thing recreated;
    EXPECT_FALSE(Registry().Reclaim(live.LiveId(), recreated));
    EXPECT_FALSE(Registry().Reclaim(0, recreated));
    EXPECT_FALSE(Registry().Reclaim(XkLiveId(1) << 62, recreated));
    EXPECT_EQ(recreated.LiveIdIfAny(), 0u);

    EXPECT_TRUE(Registry().Reclaim(dead, recreated));
    EXPECT_EQ(recreated.LiveId(), dead);
    EXPECT_EQ(Registry().Resolve(dead), &recreated);
    // Now it is live again.
    Thing another;
    EXPECT_FALSE(Registry().Reclaim(dead, another));
}

TEST(LiveRegistry, IdsAboveThirtyTwoBitsKeepTheirFullWidth)
{
    Registry().AdvanceCounterForTest(0x1'0000'0010ull);
    Thing wide;
    EXPECT_GT(wide.LiveId(), 0xFFFFFFFFull);
    EXPECT_EQ(Registry().Resolve<Thing>(wide.LiveId()), &wide);
    // The counter never goes back.
    Registry().AdvanceCounterForTest(5);
    Thing next;
    EXPECT_GT(next.LiveId(), wide.LiveId());
}

TEST(LiveRegistry, ProcessTokenIsDrawnOnce)
{
    EXPECT_NE(Registry().ProcessToken(), 0u);
    EXPECT_EQ(Registry().ProcessToken(), XkLiveRegistry::Instance().ProcessToken());
}

TEST(LiveRegistry, LiveRefResolvesOnEachUse)
{
    auto thing = std::make_unique<DerivedThing>();
    const XkLiveRef<Thing> ref(thing.get());
    EXPECT_EQ(ref.Get(), thing.get());
    const QVariant data = ref.ToVariant();
    EXPECT_EQ(data.metaType(), QMetaType::fromType<quint64>());
    EXPECT_EQ(XkLiveRef<Thing>::FromVariant(data), ref);
    EXPECT_EQ(XkLiveRef<OtherThing>(ref.Id()).Get(), nullptr);
    EXPECT_TRUE(XkLiveRef<Thing>::FromVariant(QVariant(int(ref.Id()))).IsNull());
    thing.reset();
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref);
}

// Objects register, resolve and die on several threads at once.
TEST(LiveRegistry, ThreadsShareTheRegistry)
{
    constexpr int c_Threads = 4;
    constexpr int c_PerThread = 5000;
    std::vector<std::vector<XkLiveId>> ids(c_Threads);
    std::vector<std::thread> threads;
    std::atomic<int> wrong { 0 };
    for (int t = 0; t < c_Threads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<std::unique_ptr<Thing>> kept;
            for (int i = 0; i < c_PerThread; ++i) {
                kept.push_back(std::make_unique<Thing>());
                const XkLiveId id = kept.back()->LiveId();
                ids[t].push_back(id);
                if (Registry().Resolve<Thing>(id) != kept.back().get())
                    ++wrong;
                if (i % 2)
                    kept.pop_back();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    QSet<XkLiveId> all;
    for (const auto& list : ids)
        for (XkLiveId id : list)
            all.insert(id);
    EXPECT_EQ(all.size(), c_Threads * c_PerThread);
}
