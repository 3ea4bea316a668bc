// Simulation runs of small models read from equations text: the flows'
// compile notes, the integration methods and the order of discrete and
// continuous flows, the horizon's limits, periods, going back, and the
// historical steps; and the element bounds of a braced flow.
#include "kernel/simulation/XkSimulationTestSupport.h"
#include "kernel/variables/XkBuiltInVariables.h"

#include <gtest/gtest.h>
#include <bit>
#include <cmath>

namespace {

using XkSimulationTest::SimulationModel;
using VD = XkVariableDefinition;

// A model with the horizon given (start future at its first point) and the
// equations loaded; fails the test on any compile note.
void SimulationRunLoad(SimulationModel& m, const QString& horizon, const char* equations, bool clean = true)
{
    m.SetHorizon(horizon);
    m.SetPredefined(XkBuiltInVariables::StartFutureId, QStringLiteral("0.0"));
    const QVector<XkNamedObject*> created = m.Load(QString::fromUtf8(equations));
    ASSERT_FALSE(created.isEmpty());
    if (clean) {
        EXPECT_EQ(m.Errors(created), QStringList()) << qPrintable(m.Errors(created).join(QLatin1Char('\n')));
    }
}

// The stock's values at every step of a run under the method.
std::vector<double> SimulationRunValues(SimulationModel& m, const char* stock, int method)
{
    m.SetMethod(method);
    XkNamedObject* variable = m.Find(QString::fromUtf8(stock));
    if (!variable)
        return {};
    m.Recorder->Watch(*variable);
    if (!m.Run())
        return {};
    QMutexLocker lock(&m.Model->Mutex());
    std::vector<double> values;
    for (int step = 0; step < m.Recorder->Steps(*variable); ++step)
        values.push_back(m.Recorder->At(*variable, step));
    return values;
}

} // namespace

TEST(XkFlowElementBounds, AnElementIndexIsAMixedRadixNumberOverTheOperators)
{
    const auto bounds = [](QVector<int> operators, QVector<int> counts, int index) {
        VD::FlowDimensionDefinitions dimensions;
        for (int op : operators)
            dimensions.append(VD::FlowDimensionDefinition { op, {} });
        VD::ElementBounds result;
        VD::FlowDefinition::ElementBoundsOf(counts, dimensions, index, result);
        QStringList text;
        for (const VD::ElementBounds::Bound& bound : result.Bounds())
            text.append(QStringLiteral("%1..%2").arg(bound.Lower).arg(bound.Upper));
        return text.join(QLatin1Char(' '));
    };
    const struct
    {
        const char* name;
        QVector<int> operators;
        QVector<int> counts;
        int index;
        const char* bounds;
    } rows[] = {
        { "first alone", { VD::DimFirstAndFollowing }, { 4 }, 0, "0..0" },
        { "the ones following the first", { VD::DimFirstAndFollowing }, { 4 }, 1, "1..3" },
        { "the ones leading to the last", { VD::DimLeadingAndLast }, { 4 }, 0, "0..2" },
        { "last alone", { VD::DimLeadingAndLast }, { 4 }, 1, "3..3" },
        { "all elements take no digit", { VD::DimAllElements, VD::DimEachElement }, { 4, 3 }, 2, "0..3 2..2" },
        // 6 = 1 * 4 + 2: position 2 of the last dimension, 1 carried.
        { "each element carries to the next dimension", { VD::DimEachElement, VD::DimEachElement }, { 3, 4 }, 6,
            "1..1 2..2" },
        { "an empty dimension covers nothing and carries the index on", { VD::DimEachElement, VD::DimEachElement },
            { 3, 0 }, 2, "2..2 0..-1" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bounds(row.operators, row.counts, row.index), QString::fromUtf8(row.bounds));
    }
    // Without flow dimensions every element covers the whole stock.
    VD::ElementBounds whole;
    VD::FlowDefinition::ElementBoundsOf({ 2, 3 }, {}, 5, whole);
    EXPECT_EQ(whole.Size(), 6);
}

TEST(XkSimulationFlows, AFlowWithoutRateVariableOrOfTheWrongKindIsReported)
{
    SimulationModel m;
    SimulationRunLoad(m, QStringLiteral("0.0 to 2.0 step 1.0"),
        "Rate = 1.5\n"
        "Fixed = stock 0.0 inflow 0\n"
        "Count = stock 0 inflow Rate\n",
        false);
    const QStringList errors = m.Errors({ m.Find(QStringLiteral("Fixed")), m.Find(QStringLiteral("Count")) });
    EXPECT_EQ(errors,
        (QStringList { "Fixed: Flow must have controlling rate variable.",
            "Count: An integer stock requires integer flows.\nIf you want to make the stock into a real, just "
            "initialise it using a real number." }));
}

TEST(XkSimulationMethods, AConstantInflowGrowsTheStockLinearlyUnderEveryMethod)
{
    for (const int method : { -1, 0, 1, 2 }) {
        SCOPED_TRACE(method);
        SimulationModel m;
        SimulationRunLoad(m, QStringLiteral("0.0 to 2.0 step 0.5"), "Rate = 2.0\nS = stock 10.0 inflow Rate\n");
        EXPECT_EQ(SimulationRunValues(m, "S", method), (std::vector<double> { 10, 11, 12, 13, 14 }));
    }
}

TEST(XkSimulationMethods, AStockFeedingItselfGrowsByEachMethodsFactor)
{
    const struct
    {
        int method;
        double factor;
    } rows[] = { { -1, 2.0 }, { 0, 2.5 }, { 1, 8.0 / 3.0 }, { 2, 65.0 / 24.0 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.method);
        SimulationModel m;
        SimulationRunLoad(m, QStringLiteral("0.0 to 1.0 step 1.0"), "Growth = S\nS = stock 3.0 inflow Growth\n");
        const std::vector<double> values = SimulationRunValues(m, "S", row.method);
        ASSERT_EQ(values.size(), 2u);
        EXPECT_NEAR(values[1], 3.0 * row.factor, 1e-12);
    }
}

// A stock over a list integrates element by element, reading its rate
// variables' arrays as they lie.
TEST(XkSimulationMethods, AListStockMovesEachElementByItsOwnRates)
{
    const char* const model = "Keys = [north, south]\n"
                              "Supply = {Keys | 5.0, 2.0}\n"
                              "Out = S / 4.0\n"
                              "S = stock {Keys | 100.0, 10.0} inflow Supply outflow Out\n";
    SimulationModel m;
    SimulationRunLoad(m, QStringLiteral("0.0 to 2.0 step 0.5"), model);
    m.SetMethod(2);
    XkNamedObject* s = m.Find(QStringLiteral("S"));
    ASSERT_TRUE(s);
    m.Recorder->Watch(*s);
    ASSERT_TRUE(m.Run());
    QMutexLocker lock(&m.Model->Mutex());
    const double h = 0.5;
    const double supply[] = { 5.0, 2.0 };
    const double start[] = { 100.0, 10.0 };
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(e);
        // RK-4 of dS/dt = supply - S / 4.
        double y = start[e];
        const auto slope = [&](double level) { return supply[e] - level / 4.0; };
        for (int step = 1; step <= 4; ++step) {
            const double k1 = slope(y);
            const double k2 = slope(y + k1 * h / 2);
            const double k3 = slope(y + k2 * h / 2);
            const double k4 = slope(y + k3 * h);
            y += (k1 + 2 * k2 + 2 * k3 + k4) * h / 6;
            EXPECT_NEAR(m.Recorder->At(*s, step, e), y, 1e-9 * std::fabs(y)) << step;
        }
    }
}

// Discrete outflows apply before the continuous flows' sub-phases and
// discrete inflows after them: under RK-4 the sub-steps see the stock less
// the outflow, and not yet the inflow.
TEST(XkSimulationMethods, DiscreteOutflowsComeBeforeTheContinuousFlowsAndDiscreteInflowsAfter)
{
    const char* const model = "Take = 20.0\nGive = 8.0\nOut = S / 4.0\n"
                              "S = stock 100.0 additive outflow Take outflow Out additive inflow Give\n";
    SimulationModel euler;
    SimulationRunLoad(euler, QStringLiteral("0.0 to 1.0 step 1.0"), model);
    const std::vector<double> eulerValues = SimulationRunValues(euler, "S", -1);
    ASSERT_EQ(eulerValues.size(), 2u);
    EXPECT_DOUBLE_EQ(eulerValues[1], 100.0 - 20.0 - 25.0 + 8.0);

    SimulationModel rk4;
    SimulationRunLoad(rk4, QStringLiteral("0.0 to 1.0 step 1.0"), model);
    const std::vector<double> values = SimulationRunValues(rk4, "S", 2);
    ASSERT_EQ(values.size(), 2u);
    // The first slope is the rate of the step before; the others are taken
    // from the stock after the discrete outflow.
    const double y0 = 100.0 - 20.0;
    const double k1 = -100.0 / 4.0;
    const double k2 = -(y0 + k1 / 2) / 4.0;
    const double k3 = -(y0 + k2 / 2) / 4.0;
    const double k4 = -(y0 + k3) / 4.0;
    EXPECT_NEAR(values[1], y0 + (k1 + 2 * k2 + 2 * k3 + k4) / 6 + 8.0, 1e-12);
}

// A horizon of more points than the step limit is already refused as a
// type, so that the simulation names the horizon as not well defined.
TEST(XkSimulationRuns, TheHorizonMayHoldAtMostTheStepLimit)
{
    SimulationModel m;
    const auto error = [&m] {
        QMutexLocker lock(&m.Model->Mutex());
        return m.Model->Evaluator().GetSimulation().GetError().toStdString();
    };
    m.SetHorizon(QStringLiteral("0.0 to 4000000.0 step 1.0"));
    EXPECT_EQ(error(), "Simulation horizon type, horizon, must be welldefined.");
    EXPECT_EQ(m.Errors({ m.Model->SymbolTable().PredefinedType(XkNamedType::HorizonId) }),
        QStringList { "horizon: Too many elements." });
    m.SetHorizon(QStringLiteral("1.0 to 4000000.0 step 1.0"));
    EXPECT_EQ(error(), "");
}

TEST(XkSimulationRuns, TheDecisionStepMustBeAWholeNumberOfTimeSteps)
{
    SimulationModel m;
    m.SetHorizon(QStringLiteral("0.0 to 10.0 step 1.0"));
    m.SetPredefined(XkBuiltInVariables::DecisionStepId, QStringLiteral("2.5"));
    QMutexLocker lock(&m.Model->Mutex());
    EXPECT_EQ(m.Model->Evaluator().GetSimulation().GetError(),
        QStringLiteral("Decision step must be a positive multiple of time step."));
}

TEST(XkSimulationRuns, AReversePeriodGoesToTheStartOfThePeriodBefore)
{
    SimulationModel m;
    QMutexLocker lock(&m.Model->Mutex());
    XkEvaluator::Simulation& simulation = m.Model->Evaluator().GetSimulation();
    ASSERT_EQ(m.Model->Evaluator().State(), XkAnalysisState::Reset);
    simulation.SetStepCount(25);
    simulation.SetStepsPerPeriod(12);
    const struct
    {
        int from;
        int to;
    } rows[] = { { 24, 12 }, { 13, 12 }, { 12, 0 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from);
        simulation.SetStepIdx(row.from);
        simulation.SetPauseAtStep(-1);
        simulation.ReversePeriod();
        EXPECT_EQ(simulation.PauseAtStep(), row.to);
    }
}

TEST(XkSimulationRuns, GoingBackWipesTheStepsAfterTheTargetAndRestoresTheStocks)
{
    SimulationModel m;
    SimulationRunLoad(m, QStringLiteral("0.0 to 19.0 step 1.0"), "Rate = 2.0\nS = stock 10.0 inflow Rate\n");
    const std::vector<double> values = SimulationRunValues(m, "S", -1);
    ASSERT_EQ(values.size(), 20u);
    QMutexLocker lock(&m.Model->Mutex());
    XkEvaluator::Simulation& simulation = m.Model->Evaluator().GetSimulation();
    XkNamedObject& stock = *m.Find(QStringLiteral("S"));
    ASSERT_EQ(simulation.StepIdx(), 20) << "the run completed";
    const XkEvaluator& evaluator = m.Model->Evaluator();
    ASSERT_NE(evaluator.StartClock(), -1);
    ASSERT_NE(evaluator.StopClock(), -1);
    const qint64 elapsed = evaluator.StopClock() - evaluator.StartClock();
    simulation.GoToStepBackward(4);
    // The run's elapsed time shrinks with the steps left, and the pause
    // clock runs from now.
    EXPECT_EQ(evaluator.StopClock() - evaluator.StartClock(), qint64(double(elapsed) * 4 / 20));
    EXPECT_EQ(m.Recorder->Wipes, QStringList { "4 15" });
    EXPECT_EQ(simulation.StepIdx(), 4);
    EXPECT_EQ(double(stock.CastToVariable().CurrentValue()->Real()), values[4]);

    m.Recorder->Wipes.clear();
    simulation.SetStepIdx(10);
    simulation.GoToStepBackward(4);
    EXPECT_EQ(m.Recorder->Wipes, QStringList { "4 6" });
}

TEST(XkSimulationRuns, TheStepsUpToStartFutureAreHistorical)
{
    SimulationModel m;
    SimulationRunLoad(m, QStringLiteral("0.0 to 9.0 step 1.0"), "Rate = 2.0\nS = stock 10.0 inflow Rate\n");
    m.SetPredefined(XkBuiltInVariables::StartFutureId, QStringLiteral("2.0"));
    QMutexLocker lock(&m.Model->Mutex());
    XkEvaluator::Simulation& simulation = m.Model->Evaluator().GetSimulation();
    EXPECT_EQ(simulation.GetError(), QString());
    EXPECT_EQ(simulation.HistoricalSteps(), 3);
    EXPECT_EQ(simulation.StartFutureStep(), 2);
    for (int step = 0; step < 5; ++step) {
        simulation.SetStepIdx(step);
        EXPECT_EQ(simulation.CurrentStepHistorical(), step <= 2) << step;
    }
}

TEST(XkSimulationRuns, AnInteractiveRunSetsSeedToTheCurrentSeed)
{
    SimulationModel m;
    SimulationRunLoad(m, QStringLiteral("0.0 to 2.0 step 1.0"), "Rate = 2.0\nS = stock 10.0 inflow Rate\n");
    {
        QMutexLocker lock(&m.Model->Mutex());
        XkEvaluator::Uncertainty& uncertainty = m.Model->Evaluator().GetUncertainty();
        uncertainty.SetFixedSeed(true);
        uncertainty.SetInitialSeed(7);
    }
    ASSERT_FALSE(SimulationRunValues(m, "S", -1).empty());
    QMutexLocker lock(&m.Model->Mutex());
    ASSERT_TRUE(m.Model->Evaluator().GetSimulation().Stepwise());
    XkNamedObject* seed = m.Model->SymbolTable().PredefinedVariable(XkBuiltInVariables::SeedId);
    ASSERT_TRUE(seed);
    EXPECT_EQ(int(seed->CastToVariable().CurrentValue()->Integer()), 7);
}

// A run packs the scalar stocks, their flows and the chunks its steps run
// into arrays; each step then gives every stock, bit for bit, the values
// that the walk over the definitions gives: several flows into one stock in
// their order, a stock read as another's rate while both move, a list stock
// beside the scalars, a discrete flow, a rate that becomes indefinite (the
// special-value rule), and historical steps.
TEST(XkSimulationMethods, APackedRunGivesTheValuesOfTheWalkOverTheDefinitions)
{
    const char* const model = "Zero = 0.0\nBroken = Zero / Zero\nSupply = 5.0\nTake = 1.0\n"
                              "Drain = A / 4.0\nLeak = B / 8.0\n"
                              "A = stock 100.0 inflow Supply outflow Drain outflow Leak\n"
                              "B = stock 10.0 inflow Drain outflow Leak\n"
                              "C = stock 1.0 inflow Broken inflow Supply\n"
                              "E = stock 0.0 inflow A outflow B\n"
                              "D = stock 50.0 additive outflow Take inflow Supply\n"
                              "Keys = [k0, k1]\nOut = L / 2.0\n"
                              "L = stock {Keys | 3.0, 4.0} inflow Supply outflow Out\n";
    const char* const stocks[] = { "A", "B", "C", "D", "E", "L" };
    const auto run = [&](int method, bool packed) {
        SimulationModel m;
        m.SetHorizon(QStringLiteral("0.0 to 3.0 step 0.5"));
        m.SetPredefined(XkBuiltInVariables::StartFutureId, QStringLiteral("1.0"));
        const QVector<XkNamedObject*> created = m.Load(QString::fromUtf8(model));
        EXPECT_FALSE(created.isEmpty());
        m.SetMethod(method);
        {
            QMutexLocker lock(&m.Model->Mutex());
            m.Model->Integrator().SetPackedRuns(packed);
        }
        std::vector<XkNamedObject*> watched;
        for (const char* name : stocks) {
            XkNamedObject* stock = m.Find(QString::fromUtf8(name));
            EXPECT_TRUE(stock) << name;
            if (!stock)
                return std::vector<uint64_t>();
            m.Recorder->Watch(*stock);
            watched.push_back(stock);
        }
        EXPECT_TRUE(m.Run());
        QMutexLocker lock(&m.Model->Mutex());
        std::vector<uint64_t> bits;
        for (XkNamedObject* stock : watched)
            for (int step = 0; step < m.Recorder->Steps(*stock); ++step)
                for (int element = 0; element < (stock == watched.back() ? 2 : 1); ++element)
                    bits.push_back(std::bit_cast<uint64_t>(m.Recorder->At(*stock, step, element)));
        return bits;
    };
    for (const int method : { -1, 0, 1, 2 }) {
        SCOPED_TRACE(method);
        const std::vector<uint64_t> walked = run(method, false);
        ASSERT_EQ(walked.size(), size_t(7 * 7));
        // C took the indefinite rate at the first step after the history.
        EXPECT_TRUE(std::isnan(std::bit_cast<double>(walked[3 * 7 - 1])));
        EXPECT_FALSE(std::isnan(std::bit_cast<double>(walked[2 * 7])));
        EXPECT_EQ(run(method, true), walked);
    }
}
