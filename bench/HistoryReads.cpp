// Reads of a variable's stored history against the same reads of its
// current value: one element at a fixed position, and one element at two
// offsets computed at run time, each stored into the result. The history
// reads look the stored value up through the archive variable at every
// execution and check the step they read. Every benchmark also counts the
// heap allocations made while the code runs.
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/compiler/XkBasicOps.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionReturn.h"
#include "kernel/compiler/XkHistoryOps.h"
#include "kernel/compiler/XkLoadOps.h"
#include "kernel/compiler/XkLookupOps.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/variables/XkNamedVariable.h"
#include "support/XkBenchAllocations.h"

#include <benchmark/benchmark.h>

namespace {
using Code = XkFunction::OpCodes;

// A real variable over 8 positions stored over 64 steps; element i of the
// stored value holds i, and so does element i of the current value.
class HistoryReadsModel
{
public:
    HistoryReadsModel()
    {
        const XkDimensions own(QVector<XkDimension> { XkDimension(*m_Own) });
        XkValue value = XkRealType::NativeBase()->CreateValue(own);
        value.MakeUnshared();
        for (int i = 0; i < 8; ++i)
            static_cast<double*>(value->AddressCompact())[i] = i;
        m_Variable.SetValue(value);
        XkArchiveVariable::OuterDimension steps;
        steps.dimension = XkDimension(*m_Steps);
        XkArchiveVariable& archive = m_Variable.AcquireArchiveVariable();
        archive.MakeConsistant({ steps });
        double* stored = static_cast<double*>(archive.StoredValue()->AddressCompact());
        for (int i = 0; i < 8 * 64; ++i)
            stored[i] = i;
    }
    XkNamedVariable& Variable() { return m_Variable; }
    double* Current() { return static_cast<double*>(m_Variable.CurrentValue()->AddressCompact()); }

    XkModel model;

private:
    XkConstPtr<XkType> m_Own { new XkIntegerType(XkInteger(0), XkInteger(1), XkInteger(8)) };
    XkConstPtr<XkType> m_Steps { new XkIntegerType(XkInteger(0), XkInteger(1), XkInteger(64)) };
    XkNamedVariable m_Variable { model, nullptr };
};

void HistoryReadsRun(benchmark::State& state, HistoryReadsModel& m, const Code& code, double expected)
{
    XkFunction::RuntimeContext context { m.model };
    // The step check runs in full: a later step than every one read.
    context.checkIntrospection = true;
    context.step = 64;
    double y = 0;
    context.Execute(nullptr, &y, code); // warm the stacks
    if (y != expected)
        state.SkipWithError("wrong result");
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        context.Execute(nullptr, &y, code);
        benchmark::DoNotOptimize(y);
    }
    state.counters["allocs_per_run"] = double(XkBenchAllocations() - before) / double(state.iterations());
}

void HistoryReadsOffsets(Code& code)
{
    code += &LiteralValOp<XkInteger>;
    code += int32_t(16);
    code += &LiteralValOp<XkInteger>;
    code += int32_t(5);
}

// y = x (its element 5 now).
void CurrentScalar(benchmark::State& state)
{
    HistoryReadsModel m;
    Code code;
    code += &ScalarByRefOp<XkReal>;
    code.AddPointer(m.Current() + 5);
    code += &RetScalarOp<XkReal>;
    code.End();
    HistoryReadsRun(state, m, code, 5);
}
BENCHMARK(CurrentScalar);

// y = x~ at step 2, element 5.
void HistoryScalar(benchmark::State& state)
{
    HistoryReadsModel m;
    Code code;
    code += &ArchiveScalarByRefOp<XkReal>;
    code += new XkOwnedArchVarObject(m.Variable());
    code += int32_t(21);
    code += &RetScalarOp<XkReal>;
    code.End();
    HistoryReadsRun(state, m, code, 21);
}
BENCHMARK(HistoryScalar);

// y = x[...] of the current value at two run-time offsets.
void CurrentLookup(benchmark::State& state)
{
    HistoryReadsModel m;
    Code code;
    code += &LiteralValOp<XkInteger>;
    code += int32_t(0);
    code += &LiteralValOp<XkInteger>;
    code += int32_t(5);
    code += &LookupScalarByRefOp<XkReal>;
    code.AddPointer(m.Current());
    code += int32_t(2);
    code += &RetScalarOp<XkReal>;
    code.End();
    HistoryReadsRun(state, m, code, 5);
}
BENCHMARK(CurrentLookup);

// y = x~[...] at two run-time offsets (step 2, element 5).
void HistoryLookup(benchmark::State& state)
{
    HistoryReadsModel m;
    Code code;
    HistoryReadsOffsets(code);
    code += &ArchiveLookupScalarByRefOp<XkReal>;
    code += new XkOwnedArchVarObject(m.Variable());
    code += int32_t(0);
    code += int32_t(2);
    code += &RetScalarOp<XkReal>;
    code.End();
    HistoryReadsRun(state, m, code, 21);
}
BENCHMARK(HistoryLookup);
} // namespace
