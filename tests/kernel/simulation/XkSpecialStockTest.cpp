// Special stocks: registration in the model's set, the defaults of the
// base, the chunk hand-over, and forwarding over a snapshot of the set.
#include "kernel/compiler/XkSpecialStock.h"

#include "kernel/compiler/XkBasicOps.h"
#include "kernel/model/XkModelTestSupport.h"
#include "kernel/simulation/XkIntegrator.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace {

using XkModelTest::ModelFixture;
using XkModelTest::TestObject;
using Chunk = XkFunction::Chunk;

// A stock that logs what it is asked, and may run an action when it
// advances.
class LoggingStock : public XkModel::SpecialStock
{
public:
    LoggingStock(XkDefinition& definition, QStringList& log, QString name)
        : SpecialStock(definition, ContentValue)
        , m_Log(log)
        , m_Name(std::move(name))
    { }
    void AdjustStepCount(unsigned int steps) override { Note(QStringLiteral("steps %1").arg(steps)); }
    void WipeValues() override { Note(QStringLiteral("wipe")); }
    void WipeValues(int first, int count) override { Note(QStringLiteral("wipe %1 %2").arg(first).arg(count)); }
    void Advance(RuntimeContext&) override
    {
        Note(QStringLiteral("advance"));
        if (OnAdvance)
            OnAdvance();
    }
    void AllocateTempIntegrData(int slotCount, bool first) override
    {
        Note(QStringLiteral("allocate %1 %2").arg(slotCount).arg(first));
    }
    void FreeTempIntegrData() override { Note(QStringLiteral("free")); }
    void Integrate(const XkReal& span) override { Note(QStringLiteral("integrate %1").arg(double(span))); }
    void SaveLevels(int slot) override { Note(QStringLiteral("save %1").arg(slot)); }
    void RestoreLevels(int slot) override { Note(QStringLiteral("restore %1").arg(slot)); }
    void SetNetFlows(int slot, int from) override { Note(QStringLiteral("set %1 %2").arg(slot).arg(from)); }
    void SetNetFlows(int slot, int from, const XkReal& factor) override
    {
        Note(QStringLiteral("set %1 %2 %3").arg(slot).arg(from).arg(double(factor)));
    }
    void IncNetFlows(int slot, int from) override { Note(QStringLiteral("inc %1 %2").arg(slot).arg(from)); }
    void IncNetFlows(int slot, int from, const XkReal& factor) override
    {
        Note(QStringLiteral("inc %1 %2 %3").arg(slot).arg(from).arg(double(factor)));
    }
    void IncLevels(int slot) override { Note(QStringLiteral("levels %1").arg(slot)); }
    void IncLevels(int slot, const XkReal& factor) override
    {
        Note(QStringLiteral("levels %1 %2").arg(slot).arg(double(factor)));
    }

    std::function<void()> OnAdvance;

private:
    void Note(const QString& what) { m_Log.append(m_Name + QLatin1Char(' ') + what); }
    QStringList& m_Log;
    QString m_Name;
};

// Gives a chunk code that stores at a result, so that it is filed.
void SpecialStockTestGiveCode(Chunk& chunk, double& result, uint32_t flags)
{
    XkFunction::OpCodes& code = chunk.Code();
    code.AddEmpty(RealFamily);
    code += &RetScalarOp<XkReal>;
    code.End();
    chunk.Result = &result;
    chunk.Flags = flags;
}

} // namespace

TEST(XkSpecialStock, JoinsTheSetOfItsModelAndLeavesItOnDestruction)
{
    ModelFixture f;
    TestObject owner(*f.Model, QStringLiteral("x"));
    XkModel::SpecialStocks& set = f.Model->Integrator().GetSpecialStocks();
    QStringList log;
    EXPECT_EQ(set.Count(), 0);
    {
        XkPtr<LoggingStock> stock(new LoggingStock(owner.Def, log, QStringLiteral("a")));
        EXPECT_TRUE(set.Contains(*stock));
        EXPECT_EQ(stock->Options(), unsigned(ContentValue));
        EXPECT_FALSE(stock->CanShare());
        EXPECT_EQ(stock->InitialValueChunk().Definition(), &owner.Def);
        EXPECT_EQ(stock->InputChunk().Definition(), &owner.Def);
    }
    EXPECT_EQ(set.Count(), 0);
    // With no stock every forwarding is a no-op.
    set.WipeValues();
    set.Integrate(XkReal(1.0));
    EXPECT_TRUE(log.isEmpty());
}

TEST(XkSpecialStock, TheBaseAnswersTheDefaultReadOuts)
{
    ModelFixture f;
    TestObject owner(*f.Model, QStringLiteral("x"));
    QStringList log;
    XkPtr<LoggingStock> stock(new LoggingStock(owner.Def, log, QStringLiteral("a")));
    XkFunction::RuntimeContext& context = f.Model->Integrator().Context();
    EXPECT_TRUE(XkReal::IsEmptyCoded(double(stock->GetLeakage(context))));
    for (const XkReal& value : { stock->GetOutflow(context), stock->GetQuantity(context, 0),
             stock->GetAverageWaitingTime(context), stock->GetAverageWaitingTime(context, XkReal(1.0)),
             stock->GetMaxWaitingTime(context), stock->GetQuantityInWaitingTimeRange(context, 0, 1) })
        EXPECT_TRUE(XkReal::IsIndefiniteCoded(double(value)));
    EXPECT_EQ(stock->GetOrder(context), 0);
    EXPECT_EQ(stock->StagedStockCount(), 0u);
    stock->SetStagedStock(0, XkReal(5.0));
    EXPECT_TRUE(XkReal::IsEmptyCoded(double(stock->GetStagedStock(0))));
    EXPECT_TRUE(XkReal::IsEmptyCoded(double(stock->GetStagedInput())));
}

TEST(XkSpecialStock, TheInitialValueNeverRunsPerStepAndAnEmptyChunkIsNotFiled)
{
    ModelFixture f;
    TestObject owner(*f.Model, QStringLiteral("x"));
    QStringList log;
    XkPtr<LoggingStock> stock(new LoggingStock(owner.Def, log, QStringLiteral("a")));
    double input = 0.0;
    SpecialStockTestGiveCode(stock->InputChunk(), input, 0x200 | 0x400 | Chunk::Collected);
    stock->InitialValueChunk().Flags = 0x200 | 0x400 | 0x1 | Chunk::Collected | Chunk::OnWalkPath;

    XkIntegrator& integrator = f.Model->Integrator();
    integrator.Initialize();
    integrator.PrepareSpecialStocks();
    EXPECT_EQ(stock->InitialValueChunk().Flags, 0x1u);
    EXPECT_EQ(stock->InputChunk().Flags, 0x200u | 0x400u);
    integrator.CollectSpecialStocks();
    integrator.Finalize();
    EXPECT_EQ(integrator.ChunksOf(XkIntegrator::IndependentList), QList<Chunk*> { &stock->InputChunk() });
    EXPECT_EQ(integrator.ChunksOf(XkIntegrator::ConstantList), QList<Chunk*> {});
    EXPECT_EQ(integrator.CurrentObject(), nullptr);
}

TEST(XkSpecialStock, TheSetForwardsToEveryStockAndSkipsOneDestroyedDuringTheWalk)
{
    ModelFixture f;
    TestObject owner(*f.Model, QStringLiteral("x"));
    XkModel::SpecialStocks& set = f.Model->Integrator().GetSpecialStocks();
    QStringList log;
    XkPtr<LoggingStock> first(new LoggingStock(owner.Def, log, QStringLiteral("a")));
    XkPtr<LoggingStock> second(new LoggingStock(owner.Def, log, QStringLiteral("b")));

    set.SetNetFlows(1, 2, XkReal(0.5));
    set.IncLevels(1);
    log.sort();
    EXPECT_EQ(log, (QStringList { "a levels 1", "a set 1 2 0.5", "b levels 1", "b set 1 2 0.5" }));

    // Whichever stock advances first destroys the other: the other is not
    // called, and a stock made during the walk waits for the next one.
    log.clear();
    XkPtr<LoggingStock> made;
    const auto dropOther = [&](XkPtr<LoggingStock>& other) {
        return [&] {
            other = nullptr;
            if (!made)
                made = new LoggingStock(owner.Def, log, QStringLiteral("c"));
        };
    };
    first->OnAdvance = dropOther(second);
    second->OnAdvance = dropOther(first);
    set.Advance(f.Model->Integrator().Context());
    EXPECT_EQ(log.size(), 1) << qPrintable(log.join(QLatin1Char('|')));
    EXPECT_EQ(set.Count(), 2);
}
