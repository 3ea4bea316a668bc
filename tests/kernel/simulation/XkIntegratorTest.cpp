// The integrator: its methods, where collected chunks are filed, which
// chunks each pass runs, the time state of a reset and the seconds per month.
#include "kernel/simulation/XkIntegrator.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/model/XkErrorStatus.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkModelTestSupport.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkRealType.h"
#include "kernel/units/XkTime.h"
#include "kernel/variables/XkBuiltInVariables.h"
#include "kernel/variables/XkNamedVariable.h"

#include <QDate>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>

namespace {

using Chunk = XkFunction::Chunk;
using XkModelTest::ModelFixture;
using XkModelTest::TestObject;

// A chunk with code that stores the empty real at its result, so that a
// pass shows which chunks it ran by the results it emptied.
struct RunnableChunk
{
    explicit RunnableChunk(XkDefinition& definition, uint32_t flags = 0)
        : Set(definition)
    {
        XkFunction::OpCodes& code = Set.Main().Code();
        code.AddEmpty(RealFamily);
        code += &RetScalarOp<XkReal>;
        code.End();
        Set.SetData(&Result);
        Set.Main().Flags = flags;
    }
    Chunk& Main() { return Set.Main(); }
    bool Ran() const { return XkReal::IsEmptyCoded(Result); }
    void Rearm() { Result = 1.0; }

    XkFunction::Chunks Set;
    double Result = 1.0;
};

// Which list holds the chunk, or -1.
int IntegratorTestListOf(const XkIntegrator& integrator, const Chunk& chunk)
{
    int found = -1;
    for (int list = 0; list < XkIntegrator::ChunkListCount; ++list) {
        const QList<Chunk*> chunks = integrator.ChunksOf(XkIntegrator::ChunkListId(list));
        const int count = int(chunks.count(const_cast<Chunk*>(&chunk)));
        if (count > 1 || (count == 1 && found >= 0))
            return -2; // filed twice
        if (count == 1)
            found = list;
    }
    return found;
}

} // namespace

TEST(XkIntegratorMethods, NamesIndicesAndTheDefaultMethod)
{
    ModelFixture f;
    XkIntegrator integrator(*f.Model);
    EXPECT_EQ(integrator.IntegratorIndex(), 2);
    EXPECT_EQ(XkIntegrator::IntegratorCount(), 3);
    const char* names[] = { "RK-2", "RK-3", "RK-4", "Euler" };
    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(XkIntegrator::IntegratorName(index), QString::fromLatin1(names[index])) << index;
    EXPECT_EQ(XkIntegrator::IntegratorName(-1), QStringLiteral("Euler"));
    const struct
    {
        int given;
        int stored;
    } indices[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, -1 }, { -7, -1 } };
    for (const auto& row : indices) {
        integrator.SetIntegratorIndex(row.given);
        EXPECT_EQ(integrator.IntegratorIndex(), row.stored) << row.given;
    }
}

TEST(XkIntegratorFiling, EachChunkLandsInExactlyOneListByItsBits)
{
    struct Row
    {
        const char* name;
        char how; // c constant, i independent, d dependent, f flow, p probe
        bool history;
        uint32_t flags;
        int list;
        bool dynamic;
    };
    const Row rows[] = {
        { "a constant", 'c', false, 0, XkIntegrator::ConstantList, false },
        { "a constant with the history bit is dynamic", 'c', false, 0x1000000, XkIntegrator::ConstantList, true },
        { "after the run wins over the plain lists", 'c', false, 0x8000, XkIntegrator::AfterSimulationList, false },
        { "after uncertainty wins over after simulation", 'i', false, 0x8000 | 0x10000,
            XkIntegrator::AfterUncertaintyList, false },
        { "an independent chunk of every step", 'i', false, 0x200, XkIntegrator::IndependentList, true },
        { "an independent chunk of the sub-phases", 'i', false, 0x400, XkIntegrator::IndependentList, true },
        { "an independent chunk that changes by itself", 'i', false, 0x1, XkIntegrator::IndependentList, false },
        { "a dependent chunk", 'd', false, 0, XkIntegrator::DynamicDependentList, false },
        { "a dependent chunk of every step", 'd', false, 0x200, XkIntegrator::DynamicDependentList, true },
        { "a dependent chunk after the run", 'd', false, 0x10000, XkIntegrator::AfterUncertaintyList, false },
        { "a dependent chunk of an explicit history", 'd', true, 0, XkIntegrator::StaticDependentList, true },
        { "an explicit history ignores the after-run bits", 'd', true, 0x8000, XkIntegrator::StaticDependentList,
            true },
        { "a flow chunk", 'f', false, 0x1, XkIntegrator::DependentFlowList, false },
        { "a probe chunk", 'p', false, 0x200, XkIntegrator::ProbeList, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ModelFixture f;
        TestObject owner(*f.Model, QStringLiteral("x"));
        XkIntegrator integrator(*f.Model);
        integrator.Initialize();
        integrator.SetCurrentObject(&owner);
        integrator.SetExplicitHistoryPhase(row.history);
        RunnableChunk chunk(owner.Def, row.flags);
        switch (row.how) {
        case 'c':
            integrator.AddConstant(chunk.Main());
            break;
        case 'i':
            integrator.AddIndependant(chunk.Main());
            break;
        case 'd':
            integrator.AddDependant(chunk.Main());
            break;
        case 'f':
            integrator.AddDependantFlow(chunk.Main());
            break;
        default:
            integrator.AddProbe(chunk.Main());
            break;
        }
        integrator.Finalize();
        EXPECT_EQ(IntegratorTestListOf(integrator, chunk.Main()), row.list);
        EXPECT_EQ(integrator.IsDynamic(), row.dynamic);
    }
}

TEST(XkIntegratorFiling, RandomAndGameBitsAreNotedAndInitializeForgetsThem)
{
    ModelFixture f;
    TestObject owner(*f.Model, QStringLiteral("x"));
    XkIntegrator integrator(*f.Model);
    integrator.Initialize();
    RunnableChunk random(owner.Def, 0x800);
    RunnableChunk game(owner.Def, 0x1000);
    integrator.AddIndependant(random.Main());
    integrator.AddDependantFlow(game.Main());
    integrator.Finalize();
    EXPECT_TRUE(integrator.HasStochasticCode());
    EXPECT_TRUE(integrator.ReadsGameDecisions());
    EXPECT_FALSE(integrator.IsDynamic());

    integrator.Initialize();
    EXPECT_FALSE(integrator.HasStochasticCode());
    EXPECT_FALSE(integrator.ReadsGameDecisions());
    for (int list = 0; list < XkIntegrator::ChunkListCount; ++list)
        EXPECT_TRUE(integrator.ChunksOf(XkIntegrator::ChunkListId(list)).isEmpty()) << list;
}

TEST(XkIntegratorFiling, AnExplicitHistoryReadingAChangingValueGetsANoteAndStillRuns)
{
    ModelFixture f;
    TestObject history(*f.Model, QStringLiteral("history"));
    TestObject source(*f.Model, QStringLiteral("source"));
    XkIntegrator integrator(*f.Model);
    integrator.Initialize();
    integrator.SetCurrentObject(&history);
    integrator.SetExplicitHistoryPhase(true);
    RunnableChunk stepwise(source.Def, 0x200);
    integrator.AddDependant(stepwise.Main());
    integrator.Finalize();

    EXPECT_EQ(IntegratorTestListOf(integrator, stepwise.Main()), XkIntegrator::StaticDependentList);
    XkNamedObjectErrorInfo* records = f.Model->ErrorInfo().Find(&history);
    ASSERT_NE(records, nullptr);
    const XkDefinitionErrorInfo* note = records->Find(&history.Def);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->Message().startsWith(QStringLiteral("Explicit time series depends on non-static variable")))
        << qPrintable(note->Message());
    EXPECT_EQ(note->Category(), XkIntegrator::c_NoteCategory);

    // The first pass runs it like every static dependent chunk.
    integrator.Execute(true, false);
    EXPECT_TRUE(stepwise.Ran());
}

TEST(XkIntegratorExecution, EachPassRunsTheChunksItsListsAndBitsSelect)
{
    ModelFixture f;
    TestObject owner(*f.Model, QStringLiteral("x"));
    XkIntegrator integrator(*f.Model);
    RunnableChunk constant(owner.Def);
    RunnableChunk independent(owner.Def, 0x1);
    RunnableChunk independentEveryStep(owner.Def, 0x200);
    RunnableChunk independentSubPhase(owner.Def, 0x400);
    RunnableChunk staticEveryStep(owner.Def, 0x200);
    RunnableChunk staticFirstPassOnly(owner.Def, 0x200 | 0x1000000);
    RunnableChunk dependent(owner.Def);
    RunnableChunk stockInitial(owner.Def, 0x80000000);
    RunnableChunk flow(owner.Def, 0x200);
    RunnableChunk afterSimulation(owner.Def, 0x8000);
    RunnableChunk probe(owner.Def);
    RunnableChunk* all[] = { &constant, &independent, &independentEveryStep, &independentSubPhase, &staticEveryStep,
        &staticFirstPassOnly, &dependent, &stockInitial, &flow, &afterSimulation, &probe };

    integrator.Initialize();
    integrator.AddConstant(constant.Main());
    integrator.AddConstant(afterSimulation.Main());
    integrator.AddIndependant(independent.Main());
    integrator.AddIndependant(independentEveryStep.Main());
    integrator.AddIndependant(independentSubPhase.Main());
    integrator.SetExplicitHistoryPhase(true);
    integrator.AddDependant(staticEveryStep.Main());
    integrator.AddDependant(staticFirstPassOnly.Main());
    integrator.SetExplicitHistoryPhase(false);
    integrator.AddDependant(dependent.Main());
    integrator.AddDependant(stockInitial.Main());
    integrator.AddDependantFlow(flow.Main());
    integrator.AddProbe(probe.Main());
    integrator.Finalize();

    const auto ran = [&] {
        QList<RunnableChunk*> result;
        for (RunnableChunk* chunk : all) {
            if (chunk->Ran())
                result.append(chunk);
            chunk->Rearm();
        }
        return result;
    };
    const struct
    {
        const char* name;
        std::function<void()> pass;
        QList<RunnableChunk*> expected;
    } passes[] = {
        { "first pass", [&] { integrator.Execute(true, false); },
            { &constant, &independent, &independentEveryStep, &independentSubPhase, &staticEveryStep,
                &staticFirstPassOnly, &dependent, &stockInitial, &flow } },
        { "later step", [&] { integrator.Execute(false, false); },
            { &independentEveryStep, &staticEveryStep, &flow } },
        { "later historical step", [&] { integrator.Execute(false, true); },
            { &independentEveryStep, &staticEveryStep, &stockInitial, &flow } },
        { "sub-phase", [&] { integrator.ExecuteSubstep(XkReal(0.5)); }, { &independentSubPhase } },
        { "constants", [&] { integrator.ExecuteConstants(); }, { &constant } },
        { "initial code", [&] { integrator.ExecuteInitialCode(); },
            { &constant, &independent, &independentEveryStep, &independentSubPhase, &staticEveryStep,
                &staticFirstPassOnly, &dependent, &stockInitial } },
        { "probes", [&] { integrator.ExecuteProbes(); }, { &probe } },
        { "after the simulation", [&] { EXPECT_TRUE(integrator.ExecuteAfterSimulation()); }, { &afterSimulation } },
        { "after uncertainty, an empty list", [&] { EXPECT_FALSE(integrator.ExecuteAfterUncertainty()); }, {} },
    };
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.name);
        pass.pass();
        EXPECT_EQ(ran(), pass.expected);
    }
    EXPECT_TRUE(integrator.Historical());
}

TEST(XkIntegratorGameInput, MarksComeOffEveryListedChunk)
{
    ModelFixture f;
    TestObject owner(*f.Model, QStringLiteral("x"));
    XkIntegrator integrator(*f.Model);
    RunnableChunk decision(owner.Def, 0x200);
    RunnableChunk reader(owner.Def, 0x1);
    reader.Main().AddSource(decision.Main());
    integrator.Initialize();
    integrator.AddIndependant(decision.Main());
    integrator.AddDependant(reader.Main());
    integrator.Finalize();

    decision.Main().Flags |= Chunk::DependsOnGameInput | Chunk::Collected;
    reader.Main().Flags &= ~uint32_t(Chunk::Collected);
    EXPECT_TRUE(reader.Main().ComputeDependsOnGameInput());
    integrator.ClearDependsOnGameInput();
    for (RunnableChunk* chunk : { &decision, &reader }) {
        EXPECT_EQ(chunk->Main().Flags & XkIntegrator::c_GameInputMarks, 0u);
        EXPECT_NE(chunk->Main().Flags & 0x3FF, 0u);
    }
}

TEST(XkIntegratorTime, SecondsPerMonthFollowTheMonthThatHoldsTheTime)
{
    ModelFixture f;
    XkIntegrator integrator(*f.Model);
    integrator.SetSecondsPerMonth_Dummy(XkReal(3.0));
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(integrator.Context().secondsPerMonth));
    // Month counts: January of a year has 31 days, February of 2001 has 28.
    integrator.SetSecondsPerMonth_XkMonth(XkReal(XkMonth(XkInteger(2001), XkEnumeration(0)).Value()));
    EXPECT_EQ(integrator.Context().secondsPerMonth, 2678400.0);
    integrator.SetSecondsPerMonth_XkTime(XkReal(XkTime(QDate(2001, 2, 10)).Value()));
    EXPECT_EQ(integrator.Context().secondsPerMonth, 28 * 86400.0);
    integrator.SetSecondsPerMonth_XkTime(XkReal(XkReal::NativeEmpty));
    EXPECT_TRUE(XkReal::IsEmptyCoded(integrator.Context().secondsPerMonth));
}

namespace {

// A model whose "time" and "time step" are plain real variables, on a real
// time axis of ten points from 0 with the step given.
struct IntegratorTimeFixture
{
    explicit IntegratorTimeFixture(XkUnit step)
        : Horizon(new XkRealType(XkUnit::DefaultUnit(), XkReal(0.0), step, XkInteger(10), Intervals))
    {
        XkSymbolTable& table = f.Model->SymbolTable();
        for (auto* variable : { &Time, &TimeStep })
            variable->VariableDefinition().SetValueObject(XkRealType::NativeBase()->CreateValue());
        table.PredefinedVariable(XkBuiltInVariables::TimeId) = &Time;
        table.PredefinedVariable(XkBuiltInVariables::TimeStepId) = &TimeStep;
        Integrator.Context().SetHorizon(Horizon.Get());
    }
    ~IntegratorTimeFixture()
    {
        XkSymbolTable& table = f.Model->SymbolTable();
        table.PredefinedVariable(XkBuiltInVariables::TimeId) = nullptr;
        table.PredefinedVariable(XkBuiltInVariables::TimeStepId) = nullptr;
    }

    ModelFixture f;
    XkConstPtr<XkType> Horizon;
    XkNamedVariable Time { *f.Model, nullptr };
    XkNamedVariable TimeStep { *f.Model, nullptr };
    XkIntegrator Integrator { *f.Model };
};

} // namespace

TEST(XkIntegratorTime, ResetPutsTheTimeStateAtStepZero)
{
    const struct
    {
        const char* name;
        XkUnit step;
        double start;
        double end;
    } rows[] = {
        { "a step of one", XkUnit(1, 0), -0.5, 0.5 },
        { "a step of zero is a continuous axis", XkUnit(0, 0), 0.0, 0.0 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        IntegratorTimeFixture t(row.step);
        t.Integrator.Context().step = 7;
        t.Integrator.Reset(3);
        const XkFunction::RuntimeContext& context = t.Integrator.Context();
        EXPECT_EQ(context.step, 0);
        EXPECT_EQ(context.eraStep, 3);
        EXPECT_EQ(context.time, 0.0);
        EXPECT_EQ(double(t.Time.FirstValue()->CastToReal()), 0.0);
        EXPECT_EQ(context.stepStart, row.start);
        EXPECT_EQ(context.stepEnd, row.end);
        EXPECT_TRUE(XkReal::IsIndefiniteCoded(context.secondsPerMonth));
    }
}

TEST(XkIntegratorTime, AnEmptyTimeStepGivesAnIntervalOfTheTimeAlone)
{
    IntegratorTimeFixture t(XkUnit(1, 0));
    t.Integrator.Context().SetHorizon(nullptr);
    *const_cast<XkValue::RValue*>(t.Time.FirstValue().Get()) = XkReal(4.0);
    t.Integrator.Reset(0);
    const XkFunction::RuntimeContext& context = t.Integrator.Context();
    EXPECT_EQ(context.time, 4.0);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.timeStep));
    EXPECT_EQ(context.stepStart, 4.0);
    EXPECT_EQ(context.stepEnd, 4.0);

    // Off the real family both ends of the interval are empty.
    t.Integrator.ResetDiscrete(2);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.stepStart));
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.stepEnd));
    EXPECT_EQ(context.eraStep, 2);
}
