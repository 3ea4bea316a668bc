// The run-time call of script and plug-in functions against calling the
// same function directly from C++, measured in the same run: ScriptOp
// against QJSValue::call of the same evaluator with the same numbers, and
// PluginOp against the plug-in op's Evaluate on the same stacks. Each
// benchmark makes 1,000,000 calls and counts the heap allocations per call.
// The ScriptOp and PluginOp figures include the load of the argument and
// the store of the result that the compiled code around the call does.
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/scripting/XkPluginFun.h"
#include "kernel/scripting/XkPluginObjects.h"
#include "kernel/scripting/XkScriptEngine.h"
#include "kernel/scripting/XkScriptFun.h"
#include "support/XkBenchAllocations.h"
#include "support/XkTestPluginOps.h"

#include <QCoreApplication>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

constexpr int c_ScriptCalls = 1000000;

class ScriptCallsPlugin final : public Xkx::AFunction
{
public:
    XkxText Name(XkxText, XkxText) const override { return c_Name; }
    bool IsFunction() const override { return true; }
    bool IsInfix() const override { return false; }
    bool IsPrefix() const override { return false; }
    bool IsPostfix() const override { return false; }
    int Associativity() const override { return 0; }
    int Precedence(int) const override { return 11; }
    unsigned MinParCount() const override { return 1; }
    unsigned MaxParCount() const override { return 1; }
    void Reserved1() const override { }
    void Reserved2() const override { }
    XkConstPtr<Xkx::AOpCode> Compile(Xkx::ACompilerContext&, Xkx::AArguments& arguments, Xkx::AArgument& result) const override
    {
        const XkConstPtr<Xkx::AType::AValue> made = arguments[0]->Value()->Type()->Create();
        result.SetValue(const_cast<Xkx::AType::AValue&>(*made));
        return new XkTestPluginDoubleOp();
    }

private:
    static constexpr unsigned short c_Name[] = { 'p', 't', 'w', 'i', 'c', 'e', 0 };
};

const ScriptCallsPlugin c_ScriptCallsPlugin;

// The script engine wants an application object; the benchmark's main
// makes none.
void ScriptCallsApplication()
{
    static int argc = 1;
    static char name[] = "bench_ScriptCalls";
    static char* argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
}

// A model with the variable x, the two functions, and a compiled call
// closed for storing its real result.
struct ScriptCallsModel
{
    explicit ScriptCallsModel(const char* call)
    {
        ScriptCallsApplication();
        t.Real(QStringLiteral("x"), 1.5);
        script = new XkScriptFun(t.m.model, t.m.root, 0);
        script->SetName(t.m.english, QStringLiteral("twice"));
        script->Definition().SetText(QStringLiteral("signatures = \"_ ( x : scalar ) : scalar\";\n"
                                                    "(function (args, result) {\n"
                                                    "  result.value = args.at(0).type.createValue();\n"
                                                    "  return function (x) { return x * 2; }; })"),
            t.m.english, ParseInput);
        plugin = new XkPluginFun(t.m.model, const_cast<ScriptCallsPlugin&>(c_ScriptCallsPlugin));
        plugin->SetName(t.m.english);
        XkFunction::ExpressionDimensions dims;
        const XkToken* cursor = t.Tokens(QString::fromUtf8(call));
        node = XkFunction::GetExpr(dims, t.Definition(), cursor, 0);
        node->AddReturn();
    }
    ~ScriptCallsModel()
    {
        node = XkFunction::Parameter();
        delete plugin;
        delete script;
    }
    bool Run(int count)
    {
        double result = 0;
        for (int k = 0; k < count; ++k)
            context.Execute(&t.Definition(), &result, node->Code());
        return result == 3.0;
    }

    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };
    XkScriptFun* script = nullptr;
    XkPluginFun* plugin = nullptr;
    XkFunction::Parameter node;
};

// Runs body (which makes c_ScriptCalls calls and says whether the last
// result was right) and reports calls and allocations per call.
template <class Body> void ScriptCallsMeasure(benchmark::State& state, Body body)
{
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("allocation counter incomplete");
        return;
    }
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = XkBenchAllocations();
        if (!body())
            state.SkipWithError("wrong result");
        allocations += XkBenchAllocations() - before;
    }
    state.counters["allocs/call"] = double(allocations) / double(state.iterations() * c_ScriptCalls);
    state.SetItemsProcessed(state.iterations() * c_ScriptCalls);
}

void ScriptCallsScriptOp(benchmark::State& state)
{
    ScriptCallsModel model("twice(x)");
    ScriptCallsMeasure(state, [&] { return model.Run(c_ScriptCalls); });
}

void ScriptCallsDirectScript(benchmark::State& state)
{
    ScriptCallsModel model("twice(x)");
    auto& engine = static_cast<XkScriptEngine&>(model.t.m.model.ScriptEngine());
    const QJSValue evaluator = engine.evaluate(QStringLiteral("(function (x) { return x * 2; })"));
    ScriptCallsMeasure(state, [&] {
        double result = 0;
        for (int k = 0; k < c_ScriptCalls; ++k)
            result = evaluator.call({ QJSValue(1.5) }).toNumber();
        return result == 3.0;
    });
}

void ScriptCallsPluginOp(benchmark::State& state)
{
    ScriptCallsModel model("ptwice(x)");
    ScriptCallsMeasure(state, [&] { return model.Run(c_ScriptCalls); });
}

void ScriptCallsDirectPlugin(benchmark::State& state)
{
    ScriptCallsModel model("ptwice(x)");
    const XkConstPtr<Xkx::AOpCode> op(new XkTestPluginDoubleOp());
    XkiEvaluatorContext stacks(model.context);
    ScriptCallsMeasure(state, [&] {
        double result = 0;
        for (int k = 0; k < c_ScriptCalls; ++k) {
            model.context.realStack.Push(1.5);
            op->Evaluate(stacks);
            result = model.context.realStack.Pop();
        }
        return result == 3.0;
    });
}

} // namespace

BENCHMARK(ScriptCallsScriptOp)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptCallsDirectScript)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptCallsPluginOp)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptCallsDirectPlugin)->Unit(benchmark::kMillisecond);
