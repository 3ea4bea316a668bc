// The symbol table's name lookups and insertions in large models: every name
// the lexer reads is looked up here.
#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "support/XkBenchAllocations.h"

#include <QHash>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace {

// A model with 1,000 submodels under "model" and the given number of
// variables spread evenly over them, each with a name of its own.
class LargeModel
{
public:
    explicit LargeModel(int variableCount)
        : model(owner, directory, true)
        , table(model.SymbolTable())
        , english(*table.Locales().English())
    {
        objects.push_back(std::make_unique<XkTestObject>(model, XkNamedObject::SubmodelObject, nullptr));
        XkNamedObject* root = objects.back().get();
        table.PredefinedSubmodel(XkSymbolTable::c_ModelSubmodel) = root;
        std::vector<XkNamedObject*> submodels;
        for (int i = 0; i < c_Submodels; ++i) {
            objects.push_back(std::make_unique<XkTestObject>(model, XkNamedObject::SubmodelObject, root));
            objects.back()->SetName(english, QStringLiteral("Sector %1").arg(i));
            submodels.push_back(objects.back().get());
        }
        for (int i = 0; i < variableCount; ++i) {
            objects.push_back(
                std::make_unique<XkTestObject>(model, XkNamedObject::VariableObject, submodels[i % c_Submodels]));
            objects.back()->SetName(english, QStringLiteral("Stock of goods %1").arg(i));
        }
        scope = submodels[7];
    }
    ~LargeModel()
    {
        while (!objects.empty())
            objects.pop_back();
    }

    static constexpr int c_Submodels = 1000;
    XkTestModelOwner owner { false };
    XkElementDirectory directory;
    XkModel model;
    XkSymbolTable& table;
    const XkLocaleInfo& english;
    XkNamedObject* scope = nullptr;
    std::vector<std::unique_ptr<XkTestObject>> objects;
};

LargeModel& ModelOf(int variableCount)
{
    static std::map<int, std::unique_ptr<LargeModel>> models;
    auto& model = models[variableCount];
    if (!model)
        model = std::make_unique<LargeModel>(variableCount);
    return *model;
}

// Names as the lexer meets them: other case and spacing than stored; the
// numbers from offset on.
std::vector<XkObjectName> Names(const XkLocaleInfo& language, const char* pattern, int count, int offset = 0)
{
    std::vector<XkObjectName> names;
    for (int i = 0; i < 1000; ++i)
        names.emplace_back(language, QString::fromLatin1(pattern).arg((i * 7919) % count + offset));
    return names;
}

// Looks the names up in turn; every one must be found or missed as
// expected, and nothing may be allocated.
void RunFind(benchmark::State& state, const char* pattern, int offset, bool hits)
{
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("the allocation counter misses a route to the heap");
        return;
    }
    LargeModel& m = ModelOf(int(state.range(0)));
    const std::vector<XkObjectName> names = Names(m.english, pattern, int(state.range(0)), offset);
    for (const XkObjectName& name : names) {
        if ((m.table.Find(name, m.scope, false) != nullptr) != hits) {
            state.SkipWithError("wrong answer");
            return;
        }
    }
    std::size_t i = 0;
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        XkNamedObject* found = m.table.Find(names[i++ % names.size()], m.scope, false);
        benchmark::DoNotOptimize(found);
    }
    state.counters["allocs_per_lookup"] = double(XkBenchAllocations() - before) / double(state.iterations());
}

void FindHit(benchmark::State& state)
{
    RunFind(state, "stock_of_GOODS %1", 0, true);
}
BENCHMARK(FindHit)->Arg(10000)->Arg(100000);

// A miss also tries the neutral language.
void FindMiss(benchmark::State& state)
{
    RunFind(state, "Flow of goods %1", 0, false);
}
BENCHMARK(FindMiss)->Arg(10000)->Arg(100000);

// A miss that shares the stored names' whole prefix: "stock of goods" and a
// number no variable has.
void FindMissSharedPrefix(benchmark::State& state)
{
    RunFind(state, "stock_of_GOODS %1", int(state.range(0)), false);
}
BENCHMARK(FindMissSharedPrefix)->Arg(10000)->Arg(100000);

// The same lookups in a QHash of as many texts, keyed by the texts looked up
// (so that the hits hit): what a plain hash lookup of the key costs.
void QHashLookup(benchmark::State& state, const char* pattern, int offset)
{
    const int count = int(state.range(0));
    QHash<QString, int> hash;
    hash.reserve(count);
    for (int i = 0; i < count; ++i)
        hash.insert(QStringLiteral("stock_of_GOODS %1").arg(i), i);
    std::vector<QString> keys;
    for (int i = 0; i < 1000; ++i)
        keys.push_back(QString::fromLatin1(pattern).arg((i * 7919) % count + offset));
    std::size_t i = 0;
    for (auto _ : state) {
        auto found = hash.constFind(keys[i++ % keys.size()]);
        benchmark::DoNotOptimize(found);
    }
}
void QHashHit(benchmark::State& state)
{
    QHashLookup(state, "stock_of_GOODS %1", 0);
}
BENCHMARK(QHashHit)->Arg(10000)->Arg(100000);
void QHashMissSharedPrefix(benchmark::State& state)
{
    QHashLookup(state, "stock_of_GOODS %1", int(state.range(0)));
}
BENCHMARK(QHashMissSharedPrefix)->Arg(10000)->Arg(100000);

// One name entered into and taken out of the name index.
void InsertAndRemoveName(benchmark::State& state)
{
    LargeModel& m = ModelOf(int(state.range(0)));
    XkNamedObject& object = *m.objects.back();
    const std::vector<XkObjectName> names = Names(m.english, "New stock %1", int(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        const XkObjectNameAndForm name(names[i++ % names.size()], ShortNameForm);
        m.table.NameIndex().Insert(name, object);
        m.table.NameIndex().Remove(name, object);
    }
}
BENCHMARK(InsertAndRemoveName)->Arg(10000)->Arg(100000);

} // namespace
