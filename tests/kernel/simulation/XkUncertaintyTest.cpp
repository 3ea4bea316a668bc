// Random values and the model's generator; uncertainty runs (sample counts,
// the visiting order, processes) and sensitivity runs over the parameter
// variables, in a model built by the start-up and run on its evaluator
// thread.
#include "kernel/model/XkNameFormat.h"
#include "kernel/simulation/XkParameterValue.h"
#include "kernel/simulation/XkRandomValue.h"
#include "kernel/simulation/XkSimulationTestSupport.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/variables/XkBuiltInVariables.h"

#include <gtest/gtest.h>
#include <cmath>
#include <map>

namespace {

using XkSimulationTest::SimulationModel;

// A three-step model with variables to own parameter values; the random
// and parameter values the tests make are released inside a change before
// the model closes.
struct AnalysisModel : SimulationModel
{
    AnalysisModel()
    {
        SetHorizon(QStringLiteral("0.0 to 2.0 step 1.0"));
        SetPredefined(XkBuiltInVariables::StartFutureId, QStringLiteral("0.0"));
        Load(QStringLiteral("A = 1.0\nB = 2.0\nC = 3.0\nRate = 2.0\nS = stock 10.0 inflow Rate\n"));
    }
    ~AnalysisModel()
    {
        XkModel::LocalChange change(*Model);
        random.clear();
        parameters.clear();
    }
    XkEvaluator& Evaluator() { return Model->Evaluator(); }
    XkEvaluator::Uncertainty& Uncertainty() { return Evaluator().GetUncertainty(); }
    // Runs the body in a change that rebuilds the implicit dimensions.
    void Change(const std::function<void()>& body)
    {
        XkModel::LocalChange change(*Model);
        body();
        Model->SetChangeFlag(XkModel::EvaluationStructureChanged);
    }
    XkRandomValue& Uniform(bool process = false)
    {
        random.push_back(XkPtr<XkRandomValue>(new XkUniformRandomValue(*Model, process, XkReal(0.0), XkReal(1.0))));
        return *random.back();
    }
    XkParameterValue& Parameter(const QString& variable, int elements)
    {
        const XkConstPtr<XkType> type(new XkIntegerType(XkInteger(1), XkInteger(1), XkInteger(elements)));
        parameters.push_back(XkPtr<XkParameterValue>(new XkParameterValue(*Find(variable), *type)));
        return *parameters.back();
    }

    std::vector<XkPtr<XkRandomValue>> random;
    std::vector<XkPtr<XkParameterValue>> parameters;
};

// Declared after what a hook captures, it takes the hooks away before that
// ends: a run that an earlier change queued may still start after the one
// the test waited for, and the evaluator calls the hooks holding the
// model's mutex.
struct HooksEnd
{
    explicit HooksEnd(AnalysisModel& model)
        : m(model)
    { }
    ~HooksEnd()
    {
        QMutexLocker lock(&m.Model->Mutex());
        m.Owner.UncertaintyHook = nullptr;
        m.Owner.SensitivityHook = nullptr;
    }
    AnalysisModel& m;
};

} // namespace

TEST(XkRandomValue, PercentilesBecomeValuesOfTheirDistributions)
{
    AnalysisModel m;
    XkModel& model = *m.Model;
    XkUniformRandomValue uniform(model, false, XkReal(2.0), XkReal(6.0));
    uniform.SetPercentile(XkReal(0.25), false);
    EXPECT_EQ(double(uniform.Value()), 3.0);
    uniform.SetMean();
    EXPECT_EQ(double(uniform.Value()), 4.0);

    XkNormalRandomValue normal(model, false, XkReal(10.0), XkReal(2.0));
    EXPECT_EQ(double(normal.Value()), 10.0);
    normal.SetPercentile(XkReal(0.975), false);
    EXPECT_NEAR(double(normal.Value()), 13.92, 0.005);

    // Truncated at 0 from below: the percentiles cover the upper half.
    XkTruncatedNormalRandomValue upper(
        model, false, XkReal(0.0), XkReal(1.0), XkReal(0.0), XkReal(XkReal::NativePlusInfinity));
    upper.SetPercentile(XkReal(0.0), false);
    EXPECT_NEAR(double(upper.Value()), 0.0, 1e-12);
    upper.SetPercentile(XkReal(0.5), false);
    EXPECT_NEAR(double(upper.Value()), 0.6745, 1e-4);
    // Its mean is the half-normal mean, sqrt(2 / pi).
    upper.SetMean();
    EXPECT_NEAR(double(upper.Value()), std::sqrt(2.0 / M_PI), 0.02);

    // Inverted bounds give the indefinite real.
    XkTruncatedNormalRandomValue inverted(model, false, XkReal(0.0), XkReal(1.0), XkReal(2.0), XkReal(1.0));
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(double(inverted.TruncatedPercentile(XkReal(0.5)))));

    XkBetaRandomValue beta(model, false, XkReal(2.0), XkReal(2.0), XkReal(0.0), XkReal(1.0));
    beta.SetMean();
    EXPECT_NEAR(double(beta.Value()), 0.5, 1e-12);
    XkTruncatedBetaRandomValue truncatedBeta(
        model, false, XkReal(2.0), XkReal(0.0), XkReal(1.0), XkReal(2.0), XkReal(0.5), XkReal(1.0));
    truncatedBeta.SetPercentile(XkReal(0.0), false);
    EXPECT_NEAR(double(truncatedBeta.Value()), 0.5, 1e-9);
    truncatedBeta.SetPercentile(XkReal(1.0), false);
    EXPECT_NEAR(double(truncatedBeta.Value()), 1.0, 1e-9);

    // A special scale makes the product empty: the offset alone.
    uniform.SetScale(XkReal::Indefinite);
    EXPECT_EQ(double(uniform.Value()), 2.0);
}

TEST(XkRandomValue, TheGeneratorIsSixteenBitsAndFillsStepsFromTheLast)
{
    AnalysisModel m;
    XkEvaluator::Uncertainty& uncertainty = m.Uncertainty();
    // Seeds are brought into 0 to 65535.
    uncertainty.SetCurrentSeed(-1);
    EXPECT_EQ(uncertainty.CurrentSeed(), 65535);
    uncertainty.SetCurrentSeed(70000);
    EXPECT_EQ(uncertainty.CurrentSeed(), 70000 - 65536);
    uncertainty.SetInitialSeed(std::numeric_limits<qint64>::max());
    EXPECT_GE(uncertainty.InitialSeed(), 0);
    EXPECT_LT(uncertainty.InitialSeed(), 65536);

    uncertainty.SetCurrentSeed(0);
    const double first = uncertainty.DrawPercentile();
    EXPECT_EQ(uncertainty.CurrentSeed(), 13849);
    EXPECT_EQ(first, 13850.0 / 65537.0);
    for (int i = 0; i < 70000; ++i) {
        const double p = uncertainty.DrawPercentile();
        ASSERT_GT(p, 0.0);
        ASSERT_LT(p, 1.0);
    }

    XkUniformRandomValue process(*m.Model, true, XkReal(0.0), XkReal(1.0));
    uncertainty.SetCurrentSeed(0);
    process.UpdatePercentiles(3);
    uncertainty.SetCurrentSeed(0);
    const double d1 = uncertainty.DrawPercentile();
    const double d2 = uncertainty.DrawPercentile();
    const double d3 = uncertainty.DrawPercentile();
    EXPECT_EQ(double(process.Value(2u)), d1);
    EXPECT_EQ(double(process.Value(1u)), d2);
    EXPECT_EQ(double(process.Value(0u)), d3);
}

TEST(XkUncertaintyRun, SampleCountsFollowTheCountedValues)
{
    AnalysisModel m;
    EXPECT_FALSE(m.Uncertainty().Enabled());
    EXPECT_TRUE(m.Uncertainty().Valid());
    EXPECT_EQ(m.Uncertainty().SampleCount(), 1);
    EXPECT_FALSE(m.Uncertainty().HasDimensionType());
    const struct
    {
        int values;
        int perValue;
        int samples;
    } rows[] = { { 1, 19, 19 }, { 2, 19, 361 }, { 3, 9, 729 }, { 4, 5, 625 }, { 5, 3, 243 }, { 6, 3, 729 },
        { 7, 2, 128 }, { 9, 2, 512 }, { 10, 1, 1 } };
    for (const auto& row : rows) {
        m.Change([&] {
            while (int(m.random.size()) < row.values)
                m.Uniform();
        });
        QMutexLocker lock(&m.Model->Mutex());
        EXPECT_EQ(m.Uncertainty().PercentilesPerValue(), row.perValue) << row.values;
        EXPECT_EQ(m.Uncertainty().SampleCount(), row.samples) << row.values;
        EXPECT_TRUE(m.Uncertainty().Valid());
        ASSERT_TRUE(m.Uncertainty().HasDimensionType());
        EXPECT_EQ(m.Uncertainty().DimensionType()->Cardinality(), row.samples);
        if (row.values == 1) {
            // The samples type is defined as "1 #to 19".
            const XkNamedObject* samples = m.Model->SymbolTable().PredefinedType(XkNamedType::SamplesId);
            EXPECT_EQ(samples->DefinitionPtr()->Text(
                          m.English(), XkNameFormat::InputDefinitionFormat(), XkNumberTemplate(), true),
                QStringLiteral("1 to 19"));
        }
    }
    // The mean and random modes run one sample without a dimension.
    m.Change([&] { m.Uncertainty().RawSetMode(RandomValueMode); });
    EXPECT_EQ(m.Uncertainty().SampleCount(), 1);
    EXPECT_FALSE(m.Uncertainty().HasDimensionType());
    EXPECT_EQ(XkEvaluator::Uncertainty::ModeName(XkUncertaintyMode(7)), QStringLiteral("?"));
}

TEST(XkUncertaintyRun, TheIdealDistributionVisitsPercentilesFromTheOutsideIn)
{
    AnalysisModel m;
    XkRandomValue* value = nullptr;
    m.Change([&] {
        m.Uncertainty().SetMaxSamplesPerVariable(5);
        value = &m.Uniform();
    });
    // Keyed by the run: the runs that the changes queued are overwritten by
    // the last one.
    std::map<int, double> percentiles;
    std::map<int, int> indices;
    const HooksEnd hooksEnd(m);
    m.Owner.UncertaintyHook = [&](int run, int) {
        percentiles[run] = double(value->Percentile());
        indices[run] = m.Evaluator().ImplicitDimensions().Counters().at(0);
    };
    ASSERT_TRUE(m.Run());
    QMutexLocker lock(&m.Model->Mutex());
    ASSERT_EQ(percentiles.size(), 5u);
    const double expected[] = { 1, 5, 2, 4, 3 };
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(percentiles[i], expected[i] / 6, 1e-15) << i;
        EXPECT_EQ(indices[i], i);
    }
    EXPECT_EQ(m.Evaluator().ImplicitDimensions().ElementCounts(), (std::vector<int> { 5, 3 }));
}

TEST(XkUncertaintyRun, ProcessesTakeFreshPercentilesForEverySample)
{
    AnalysisModel m;
    XkRandomValue* process = nullptr;
    m.Change([&] {
        m.Uncertainty().RawSetMode(RandomDistributionMode);
        m.Uniform();
        m.Uniform();
        process = &m.Uniform(true);
    });
    {
        // Two random values and a process with the defaults: 9 percentiles
        // each, 81 combinations of 9 process samples.
        QMutexLocker lock(&m.Model->Mutex());
        EXPECT_EQ(m.Uncertainty().PercentilesPerValue(), 9);
        EXPECT_EQ(m.Uncertainty().SampleCount(), 729);
        EXPECT_EQ(m.Uncertainty().ProcessSamples(), 9);
    }
    m.Change([&] { m.Uncertainty().SetMaxRunCount(10); });
    std::map<int, double> firstSteps;
    const HooksEnd hooksEnd(m);
    m.Owner.UncertaintyHook = [&](int run, int) { firstSteps[run] = double(process->Value(0u)); };
    ASSERT_TRUE(m.Run());
    QMutexLocker lock(&m.Model->Mutex());
    ASSERT_EQ(firstSteps.size(), 8u);
    EXPECT_NE(firstSteps[0], firstSteps[1]);
}

TEST(XkUncertaintyRun, AFixedSeedRepeatsTheRandomValueRun)
{
    AnalysisModel m;
    XkRandomValue* value = nullptr;
    m.Change([&] {
        m.Uncertainty().RawSetMode(RandomValueMode);
        m.Uncertainty().SetFixedSeed(true);
        m.Uncertainty().SetInitialSeed(77);
        value = &m.Uniform();
    });
    ASSERT_TRUE(m.Run());
    double first = 0;
    {
        QMutexLocker lock(&m.Model->Mutex());
        first = double(value->Percentile());
    }
    ASSERT_TRUE(m.Run());
    QMutexLocker lock(&m.Model->Mutex());
    EXPECT_EQ(double(value->Percentile()), first);
}

TEST(XkUncertaintyRun, ModeSwitchesAreUndoable)
{
    AnalysisModel m;
    XkUndoManager& manager = m.Model->UndoManager();
    manager.Enable(true);
    ASSERT_EQ(m.Uncertainty().Mode(), IdealDistributionMode);
    m.Uncertainty().SetMode(MeanValueMode);
    m.Evaluator().SensOpt().SetMode(OptimizationMode);
    EXPECT_EQ(m.Uncertainty().Mode(), MeanValueMode);
    EXPECT_EQ(manager.UndoList().size(), 2);
    manager.UndoTo(nullptr);
    EXPECT_EQ(m.Evaluator().SensOpt().Mode(), SensitivityMode);
    EXPECT_EQ(m.Uncertainty().Mode(), MeanValueMode);
    manager.UndoTo(nullptr);
    EXPECT_EQ(m.Uncertainty().Mode(), IdealDistributionMode);
    manager.RedoTo(nullptr);
    EXPECT_EQ(m.Uncertainty().Mode(), MeanValueMode);
    manager.RedoTo(nullptr);
    EXPECT_EQ(m.Evaluator().SensOpt().Mode(), OptimizationMode);
    manager.Enable(false);
}

TEST(XkSensitivityRun, AllCombinationsWithTheFirstParameterSlowest)
{
    AnalysisModel m;
    XkParameterValue* a = nullptr;
    XkParameterValue* b = nullptr;
    m.Change([&] {
        a = &m.Parameter(QStringLiteral("A"), 3);
        b = &m.Parameter(QStringLiteral("B"), 4);
    });
    XkEvaluator::Sensitivity& sensitivity = m.Evaluator().GetSensitivity();
    {
        QMutexLocker lock(&m.Model->Mutex());
        EXPECT_EQ(m.Evaluator().GetParameterVariables().Count(), 2);
        EXPECT_TRUE(sensitivity.Enabled());
        EXPECT_TRUE(sensitivity.Valid());
        EXPECT_EQ(sensitivity.Combinations(), 12);
        EXPECT_EQ(sensitivity.DimCount(), 2);
        EXPECT_EQ(m.Evaluator().ImplicitDimensions().ElementCounts(), (std::vector<int> { 3, 4, 3 }));
    }
    std::map<int, QString> seen;
    const HooksEnd hooksEnd(m);
    m.Owner.SensitivityHook = [&](int run, int) {
        const std::vector<int>& counters = m.Evaluator().ImplicitDimensions().Counters();
        seen[run] = (QStringLiteral("%1%2/%3%4")
                        .arg(int(a->CurrentValue()->Integer()))
                        .arg(int(b->CurrentValue()->Integer()))
                        .arg(counters.at(0))
                        .arg(counters.at(1)));
    };
    ASSERT_TRUE(m.Run());
    QMutexLocker lock(&m.Model->Mutex());
    QStringList order;
    for (const auto& [run, entry] : seen)
        order.append(entry);
    EXPECT_EQ(order.join(QLatin1Char(' ')),
        QStringLiteral("11/00 12/01 13/02 14/03 21/10 22/11 23/12 24/13 31/20 32/21 33/22 34/23"));
}

TEST(XkSensitivityRun, LimitsAndSlots)
{
    AnalysisModel m;
    XkEvaluator::Sensitivity& sensitivity = m.Evaluator().GetSensitivity();
    EXPECT_EQ(sensitivity.GetError(), QStringLiteral("No independent parameter variables defined."));
    m.Change([&] {
        m.Parameter(QStringLiteral("A"), 15);
        m.Parameter(QStringLiteral("B"), 14);
    });
    EXPECT_FALSE(sensitivity.Valid());
    EXPECT_EQ(sensitivity.GetError(),
        QStringLiteral("Combinations of sensitivity variables exceeds 200. Increase limit or change definitions of "
                       "parameter variables."));
    EXPECT_EQ(m.Evaluator().TotalSteps(), 0);

    // Mode 0: every parameter at its default, no dimensions.
    m.Change([&] { m.Evaluator().SensOpt().RawSetMode(DefaultValueMode); });
    EXPECT_TRUE(sensitivity.Valid());
    EXPECT_EQ(sensitivity.DimCount(), 0);
    EXPECT_EQ(int(m.parameters[0]->CurrentValue()->Integer()), 8);

    // A redefined parameter returns to its slot; deleting the first moves
    // the others to the front.
    m.Change([&] {
        m.parameters.clear();
        m.Parameter(QStringLiteral("A"), 2);
        m.Parameter(QStringLiteral("B"), 2);
        m.Parameter(QStringLiteral("C"), 2);
    });
    XkEvaluator::ParameterVariables& parameterSlots = m.Evaluator().GetParameterVariables();
    EXPECT_EQ(parameterSlots.Count(), 3);
    EXPECT_EQ(parameterSlots.Index(*m.Find(QStringLiteral("A"))), 0);
    EXPECT_EQ(parameterSlots.Index(*m.Find(QStringLiteral("C"))), 2);
    m.Change([&] { m.parameters.erase(m.parameters.begin()); });
    EXPECT_EQ(parameterSlots.Count(), 2);
    EXPECT_EQ(parameterSlots.At(0).Variable(), m.Find(QStringLiteral("B")));
    EXPECT_EQ(parameterSlots.At(1).Variable(), m.Find(QStringLiteral("C")));
    EXPECT_EQ(parameterSlots.Index(*m.Find(QStringLiteral("A"))), -1);

    // Eight parameterSlots: a ninth value gets none.
    m.Change([&] {
        for (int i = 0; i < 7; ++i)
            m.Parameter(QStringLiteral("A"), 2);
    });
    EXPECT_EQ(m.parameters.back()->SlotNumber(), -1);
    EXPECT_EQ(m.parameters.at(m.parameters.size() - 2)->SlotNumber() >= 0, true);

    // A stored limit outside 1 to 100000 reads as 200.
    EXPECT_EQ(XkEvaluator::SensitivityOptimization::StoredLimit(0), 200);
    EXPECT_EQ(XkEvaluator::SensitivityOptimization::StoredLimit(100001), 200);
    EXPECT_EQ(XkEvaluator::SensitivityOptimization::StoredLimit(100000), 100000);
}
