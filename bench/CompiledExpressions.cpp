// Compiled expressions as users run them: each expression is a variable's
// definition text, read by the lexer and compiled by the same call a
// variable's definition makes (CompileSimple), and its main chunk runs in a
// runtime context. Next to it, in the same iteration, plain C++ computes the
// same expression over the same operand memory; the benchmark checks that
// both give the same bits and reports nanoseconds per evaluation (scalars)
// or per element (arrays) of both, their ratio, and the heap allocations the
// compiled runs made.
#include "kernel/compiler/XkCompilerTestSupport.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/language/XkTokens.h"
#include "kernel/variables/XkVariableDefinition.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using CompiledExpressionsClock = std::chrono::steady_clock;

// Scalars a..e and real arrays x, y of n elements over one list of keys;
// every operand finite and every divisor non-zero, so that plain IEEE
// arithmetic is the system's rule for them.
class CompiledExpressionsModel
{
public:
    explicit CompiledExpressionsModel(int n)
        : elements(n)
    {
        const struct
        {
            const char* name;
            double value;
        } scalars[] = { { "a", 1.5 }, { "b", 2.5 }, { "c", 7.25 }, { "d", 3.0 }, { "e", 0.125 } };
        for (const auto& scalar : scalars)
            Keep(scalar.name, t.Real(QString::fromLatin1(scalar.name), scalar.value));
        const XkConstPtr<XkType> keys(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(n)));
        const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*keys) });
        for (const char* name : { "x", "y" }) {
            const XkValue array(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), dimensions));
            double* values = XkCompilerTestReals(array);
            for (int i = 0; i < n; ++i)
                values[i] = name[0] == 'x' ? 0.5 + (i * 7 % 13) : 2.0 - (i * 5 % 11) * 0.25;
            Keep(name, t.Variable(QString::fromLatin1(name), array));
        }
    }
    ~CompiledExpressionsModel()
    {
        // Element definitions name the other variables: their tokens go
        // before any variable does.
        for (const auto& variable : t.variables)
            for (const auto& element : variable->VariableDefinition().ElementPart().Definitions())
                element->ClearTokensAndSources();
    }

    // A new variable defined by the text, compiled as the model compiles a
    // definition.
    XkNamedVariable& Define(const QString& text)
    {
        t.variables.push_back(std::make_unique<XkNamedVariable>(t.m.model, t.m.root));
        XkNamedVariable& variable = *t.variables.back();
        variable.SetName(t.m.english, QStringLiteral("r%1").arg(t.variables.size()));
        auto& element = variable.VariableDefinition().ElementPart().Insert(0);
        t.Tokens(text);
        const QList<XkToken> tokens = t.Definition().GetTokens().List();
        element.SetTokens(XkTokens(element, tokens.cbegin(), tokens.cend(), false));
        t.Tokens(QStringLiteral("0"));
        element.CompileSimple(variable.VariableDefinition(), {});
        return variable;
    }
    // The elements of an operand.
    const double* Reals(const char* name) const { return m_Operands.at(name); }

    const int elements;
    XkExpressionTestModel t;
    XkFunction::RuntimeContext context { t.m.model };

private:
    void Keep(const char* name, const XkNamedVariable& variable)
    {
        m_Operands[name] = static_cast<const double*>(variable.FirstValue()->AddressCompact());
    }

    std::map<std::string, const double*> m_Operands;
};

CompiledExpressionsModel& CompiledExpressionsShared(int n)
{
    static std::map<int, std::unique_ptr<CompiledExpressionsModel>> models;
    auto& model = models[n];
    if (!model)
        model = std::make_unique<CompiledExpressionsModel>(n);
    return *model;
}

// One compiled expression and the address its chunk stores the result at.
struct CompiledExpressionsChunk
{
    const XkFunction::Chunk* chunk = nullptr;
    void* result = nullptr;
};

CompiledExpressionsChunk CompiledExpressionsCompile(CompiledExpressionsModel& m, const char* text)
{
    XkNamedVariable& variable = m.Define(QString::fromUtf8(text));
    XkVariableDefinition& definition = variable.VariableDefinition();
    CompiledExpressionsChunk compiled;
    compiled.chunk = &definition.Chunks().Main();
    compiled.result = compiled.chunk->Result;
    return compiled;
}

// Runs the compiled chunk `batch` times and the plain computation `batch`
// times per iteration, timing each; the iteration time is the compiled one.
// units: evaluations or elements per run. The results of both must agree
// bit for bit (plainResult: where plain writes, bytes long).
template <class Plain>
void CompiledExpressionsMeasure(benchmark::State& state, const char* text, int n, int batch, long long units,
    Plain plain, const void* plainResult, size_t bytes)
{
    if (!XkBenchAllocationsCountEveryRoute()) {
        state.SkipWithError("the allocation counter misses a route to the heap");
        return;
    }
    CompiledExpressionsModel& m = CompiledExpressionsShared(n);
    CompiledExpressionsChunk compiled;
    try {
        compiled = CompiledExpressionsCompile(m, text);
    } catch (const XkCompilerException& error) {
        static std::string message;
        message = error.Message().toStdString();
        state.SkipWithError(message.c_str());
        return;
    }
    if (!compiled.chunk->HasCodeBytes() || !compiled.result) {
        state.SkipWithError("no code");
        return;
    }
    compiled.chunk->Execute(m.context); // sizes the stacks
    plain();
    if (std::memcmp(compiled.result, plainResult, bytes) != 0) {
        state.SkipWithError("the compiled result differs from plain C++");
        return;
    }
    double compiledSeconds = 0;
    double plainSeconds = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = XkBenchAllocations();
        const auto start = CompiledExpressionsClock::now();
        for (int k = 0; k < batch; ++k)
            compiled.chunk->Execute(m.context);
        const auto middle = CompiledExpressionsClock::now();
        allocations += XkBenchAllocations() - before;
        for (int k = 0; k < batch; ++k)
            plain();
        const auto end = CompiledExpressionsClock::now();
        const double compiledTime = std::chrono::duration<double>(middle - start).count();
        compiledSeconds += compiledTime;
        plainSeconds += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(compiledTime);
    }
    if (std::memcmp(compiled.result, plainResult, bytes) != 0)
        state.SkipWithError("the compiled result differs from plain C++");
    const double runs = double(state.iterations()) * batch;
    state.counters["compiled_ns"] = compiledSeconds * 1e9 / (runs * double(units));
    state.counters["plain_ns"] = plainSeconds * 1e9 / (runs * double(units));
    state.counters["ratio"] = plainSeconds > 0 ? compiledSeconds / plainSeconds : 0.0;
    state.counters["allocs_per_run"] = double(allocations) / runs;
    state.counters["code_bytes"] = double(compiled.chunk->CodeSize());
}

// ---- Scalars -----------------------------------------------------------------------
void CompiledScalarArithmetic(benchmark::State& state)
{
    CompiledExpressionsModel& m = CompiledExpressionsShared(1);
    const double* a = m.Reals("a");
    const double* b = m.Reals("b");
    const double* c = m.Reals("c");
    const double* d = m.Reals("d");
    const double* e = m.Reals("e");
    double result = 0;
    double* target = &result;
    const auto plain = [&] {
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(target);
        *target = *a * *b + *c / *d - *e;
        benchmark::ClobberMemory();
    };
    CompiledExpressionsMeasure(state, "a*b + c/d - e", 1, 1000, 1, plain, &result, sizeof result);
}
BENCHMARK(CompiledScalarArithmetic)->UseManualTime();

// ---- Arrays --------------------------------------------------------------------------
// x*2 + y.
void CompiledArrayTimesLiteralPlus(benchmark::State& state)
{
    const int n = int(state.range(0));
    CompiledExpressionsModel& m = CompiledExpressionsShared(n);
    const double* x = m.Reals("x");
    const double* y = m.Reals("y");
    std::vector<double> result(static_cast<size_t>(n));
    double* r = result.data();
    const auto plain = [&] {
        benchmark::DoNotOptimize(r);
        for (int i = 0; i < n; ++i)
            r[i] = x[i] * 2 + y[i];
        benchmark::ClobberMemory();
    };
    CompiledExpressionsMeasure(state, "x*2 + y", n, 1, n, plain, r, sizeof(double) * size_t(n));
}
BENCHMARK(CompiledArrayTimesLiteralPlus)->UseManualTime()->Arg(10000)->Arg(1000000);

// x*b + y/d - e: arrays and scalars.
void CompiledArraysAndScalars(benchmark::State& state)
{
    const int n = int(state.range(0));
    CompiledExpressionsModel& m = CompiledExpressionsShared(n);
    const double* x = m.Reals("x");
    const double* y = m.Reals("y");
    const double* b = m.Reals("b");
    const double* d = m.Reals("d");
    const double* e = m.Reals("e");
    std::vector<double> result(static_cast<size_t>(n));
    double* r = result.data();
    const auto plain = [&] {
        benchmark::DoNotOptimize(r);
        for (int i = 0; i < n; ++i)
            r[i] = x[i] * *b + y[i] / *d - *e;
        benchmark::ClobberMemory();
    };
    CompiledExpressionsMeasure(state, "x*b + y/d - e", n, 1, n, plain, r, sizeof(double) * size_t(n));
}
BENCHMARK(CompiledArraysAndScalars)->UseManualTime()->Arg(10000);

// x > y: a logical array.
void CompiledArrayComparison(benchmark::State& state)
{
    const int n = int(state.range(0));
    CompiledExpressionsModel& m = CompiledExpressionsShared(n);
    const double* x = m.Reals("x");
    const double* y = m.Reals("y");
    std::vector<qint32> result(static_cast<size_t>(n));
    qint32* r = result.data();
    const auto plain = [&] {
        benchmark::DoNotOptimize(r);
        for (int i = 0; i < n; ++i)
            r[i] = x[i] > y[i] ? 1 : 0;
        benchmark::ClobberMemory();
    };
    CompiledExpressionsMeasure(state, "x > y", n, 1, n, plain, r, sizeof(qint32) * size_t(n));
}
BENCHMARK(CompiledArrayComparison)->UseManualTime()->Arg(10000);

// if x > y then x else y.
void CompiledArrayIf(benchmark::State& state)
{
    const int n = int(state.range(0));
    CompiledExpressionsModel& m = CompiledExpressionsShared(n);
    const double* x = m.Reals("x");
    const double* y = m.Reals("y");
    std::vector<double> result(static_cast<size_t>(n));
    double* r = result.data();
    const auto plain = [&] {
        benchmark::DoNotOptimize(r);
        for (int i = 0; i < n; ++i)
            r[i] = x[i] > y[i] ? x[i] : y[i];
        benchmark::ClobberMemory();
    };
    CompiledExpressionsMeasure(state, "if x > y then x else y", n, 1, n, plain, r, sizeof(double) * size_t(n));
}
BENCHMARK(CompiledArrayIf)->UseManualTime()->Arg(10000);

// sum(x): a scalar from an array.
void CompiledArraySum(benchmark::State& state)
{
    const int n = int(state.range(0));
    CompiledExpressionsModel& m = CompiledExpressionsShared(n);
    const double* x = m.Reals("x");
    double result = 0;
    double* r = &result;
    const auto plain = [&] {
        benchmark::DoNotOptimize(r);
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += x[i];
        *r = sum;
        benchmark::ClobberMemory();
    };
    CompiledExpressionsMeasure(state, "sum(x)", n, 1, n, plain, r, sizeof result);
}
BENCHMARK(CompiledArraySum)->UseManualTime()->Arg(10000);

} // namespace
