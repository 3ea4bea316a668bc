// The end of a change that touched many objects: each object is renamed,
// registered for parsing and for compilation; the change's end parses and
// compiles them all. The queues are intrusive, so the cost per object stays
// flat as the count grows.
#include "foundation/XkUndo.h"
#include "foundation/XkUndoServices.h"
#include "kernel/language/XkDefinition.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObjectTestSupport.h"
#include "kernel/model/XkNamedObject.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {
class Object : public XkNamedObject
{
public:
    explicit Object(XkModel& model)
        : XkNamedObject(model, 0, -1, 0)
        , m_Definition(*this)
    { }
    ~Object() override { WhenDestroyed(); }
    int ObjectType() const override { return VariableObject; }
    bool HasDefinitionText() const override { return true; }
    XkDefinition* DefinitionPtr() override { return &m_Definition; }
    const XkDefinition* DefinitionPtr() const override { return &m_Definition; }
    QString Tag() const override { return QStringLiteral("Object"); }

private:
    XkDefinition m_Definition;
};

void EndOfChange(benchmark::State& state)
{
    XkTestModelOwner owner { false };
    XkElementDirectory directory;
    XkModel model(owner, directory, false);
    model.EndChange(true);
    std::vector<std::unique_ptr<Object>> objects;
    for (int i = 0; i < state.range(0); ++i)
        objects.push_back(std::make_unique<Object>(model));
    for (auto _ : state) {
        model.BeginChange();
        for (const auto& object : objects) {
            model.SetChangeFlag(XkModel::NameChanged);
            model.RegisterForParsing(*object);
            model.RegisterForCompilation(*object);
        }
        model.EndChange(true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["ns/object"] = benchmark::Counter(
        double(state.iterations() * state.range(0)), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(EndOfChange)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
