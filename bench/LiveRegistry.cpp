// The live-object registry: resolving ids against a plain unlocked hash
// lookup, and the cost of ids for objects that are made and destroyed.
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "foundation/XkLiveRegistry.h"
#include "support/XkBenchAllocations.h"

#include <QHash>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int c_Objects = 100000;

class Target : public XkLiveObject
{ };

// 100,000 registered objects, their ids in a scattered order, and the same
// keys in an unlocked hash.
struct Registered
{
    Registered()
    {
        for (int i = 0; i < c_Objects; ++i) {
            objects.push_back(std::make_unique<Target>());
            plain.insert(objects.back()->LiveId(), objects.back().get());
        }
        for (int i = 0; i < c_Objects; ++i)
            order.push_back(objects[std::size_t((i * 7919) % c_Objects)]->LiveId());
    }
    std::vector<std::unique_ptr<Target>> objects;
    std::vector<XkLiveId> order;
    QHash<quint64, void*> plain;
};

Registered& Shared()
{
    static Registered registered;
    return registered;
}

void Resolve(benchmark::State& state)
{
    Registered& r = Shared();
    XkLiveRegistry& registry = XkLiveRegistry::Instance();
    if (registry.Resolve(r.order[5]) != r.plain.value(r.order[5]))
        state.SkipWithError("wrong object");
    const long long before = XkBenchAllocations();
    std::size_t i = 0;
    for (auto _ : state) {
        XkLiveObject* found = registry.Resolve(r.order[i++ % r.order.size()]);
        benchmark::DoNotOptimize(found);
    }
    state.counters["allocs_per_run"] = double(XkBenchAllocations() - before) / double(state.iterations());
}
BENCHMARK(Resolve);

// The baseline: the same keys in an unlocked hash.
void PlainHashLookup(benchmark::State& state)
{
    Registered& r = Shared();
    std::size_t i = 0;
    for (auto _ : state) {
        void* found = r.plain.value(r.order[i++ % r.order.size()]);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(PlainHashLookup);

// 100,000 named objects made and destroyed; every askEvery-th is asked for
// its id (0: none is).
void MakeAndDestroyNamedObjects(benchmark::State& state)
{
    const int askEvery = int(state.range(0));
    XkTestModelOwner owner { false };
    XkElementDirectory directory;
    XkModel model(owner, directory, true);
    const int before = XkLiveRegistry::Instance().Size();
    for (auto _ : state) {
        std::vector<std::unique_ptr<XkTestObject>> objects;
        objects.reserve(c_Objects);
        XkLiveId asked = 0;
        for (int i = 0; i < c_Objects; ++i) {
            objects.push_back(std::make_unique<XkTestObject>(model, XkNamedObject::VariableObject, nullptr));
            if (askEvery && i % askEvery == 0)
                asked = objects.back()->LiveId();
        }
        if (askEvery && XkLiveRegistry::Instance().Resolve(asked) == nullptr)
            state.SkipWithError("id not registered");
        objects.clear();
    }
    if (XkLiveRegistry::Instance().Size() != before)
        state.SkipWithError("registry kept dead objects");
}
BENCHMARK(MakeAndDestroyNamedObjects)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
