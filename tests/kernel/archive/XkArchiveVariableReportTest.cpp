// Reading stored values by report mode: the types of the views per kind of
// value, opening views during a run, deltas and rates, and re-sampling
// onto a horizon with longer steps.
#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/model/XkEvaluator.h"
#include "kernel/model/XkModel.h"
#include "kernel/simulation/XkAnalysis.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/units/XkUnitDefinition.h"
#include "kernel/variables/XkNamedVariable.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class XkArchiveVariableReportTest : public ::testing::Test
{
protected:
    XkArchiveVariableReportTest()
        : metre(XkUnit::c_MetreId)
        , month(XkUnit::c_MonthId)
        , u(metre, 1.0, 0.0, false)
        , months(month, 1.0, 0.0, false)
    { }
    ~XkArchiveVariableReportTest() override { variable.reset(); }

    // A horizon of count steps of length step months from 0.
    XkConstPtr<XkType> Horizon(int count, double step = 1.0)
    {
        return XkConstPtr<XkType>(
            new XkRealType(months, XkReal(0.0), months * XkReal(step), XkInteger(count), Fixpoints));
    }
    // A scalar variable of the type stored over the horizon, step i holding
    // i * i (reals).
    XkArchiveVariable& Stored(const XkConstPtr<XkType>& type, const XkConstPtr<XkType>& horizon)
    {
        variable->SetValue(type->CreateValue());
        XkArchiveVariable& archive = variable->AcquireArchiveVariable();
        XkArchiveVariable::OuterDimension time;
        time.dimension = XkDimension(*horizon);
        archive.MakeConsistant({ time });
        if (type->Family() == RealFamily) {
            double* elements = static_cast<double*>(const_cast<void*>(archive.StoredValue()->AddressCompact()));
            for (int i = 0; i < horizon->Cardinality(); ++i)
                elements[i] = double(i * i);
        }
        return archive;
    }
    XkConstPtr<XkType> RealIn(const XkUnit& unit)
    {
        return XkRealType::Create(
            unit, XkReal(XkReal::NativeMinusInfinity), XkUnit::ContinuousUnit(), XkInteger::PlusInfinity, Fixpoints);
    }
    // The evaluator stands at step of steps.
    void At(int step, int steps)
    {
        model.Evaluator().GetSimulation().SetStepCount(steps);
        model.Evaluator().GetSimulation().SetStepIdx(step);
    }
    static double Real(const XkValue& value, int i) { return double(value->ValueElement(unsigned(i))->Real()); }

    XkUnitDefinition metre;
    XkUnitDefinition month;
    XkUnit u;
    XkUnit months;
    XkModel model;
    std::unique_ptr<XkNamedVariable> variable = std::make_unique<XkNamedVariable>(model, nullptr);
};

} // namespace

TEST_F(XkArchiveVariableReportTest, RatesAndCumulatedViewsCarryTheirTimeUnits)
{
    XkArchiveVariable& archive = Stored(RealIn(u), Horizon(4));
    const XkUnit perMonth = (u.AsNormal() / months.AsNormal()).TrimTerms();
    const XkUnit timesMonth = (u * months.AsNormal()).TrimTerms();
    const XkConstPtr<XkType> rate = archive.ValueTypePtr(XkArchiveVariable::Rate, false);
    ASSERT_TRUE(rate);
    EXPECT_TRUE(rate->Unit()->CompatibleNormal(*perMonth));
    EXPECT_FALSE(rate->Unit()->CompatibleNormal(*u));
    const XkConstPtr<XkType> cumulated = archive.ValueTypePtr(XkArchiveVariable::Point, true);
    ASSERT_TRUE(cumulated);
    EXPECT_TRUE(cumulated->Unit()->CompatibleNormal(*timesMonth));
    const XkConstPtr<XkType> rateOfCumulated = archive.ValueTypePtr(XkArchiveVariable::Rate, true);
    EXPECT_EQ(rateOfCumulated.Get(), &archive.StoredValue()->Type());
    EXPECT_EQ(archive.ValueTypePtr(XkArchiveVariable::Opening, false).Get(), &archive.StoredValue()->Type());
}

TEST_F(XkArchiveVariableReportTest, LogicalAndTextValuesHaveNoDeltaRateOrCumulatedView)
{
    const XkConstPtr<XkType> kinds[] = { XkLogicalType::NativeBase(), XkStringType::NativeBase() };
    for (const XkConstPtr<XkType>& kind : kinds) {
        XkArchiveVariable& archive = Stored(kind, Horizon(4));
        EXPECT_FALSE(archive.ValueTypePtr(XkArchiveVariable::Delta, false));
        EXPECT_FALSE(archive.ValueTypePtr(XkArchiveVariable::Rate, false));
        for (int mode = XkArchiveVariable::Point; mode <= XkArchiveVariable::Rate; ++mode)
            EXPECT_FALSE(archive.ValueTypePtr(XkArchiveVariable::ReportModeType(mode), true)) << mode;
        EXPECT_EQ(archive.ValueTypePtr(XkArchiveVariable::Point, false).Get(), kind.Get());
    }
}

TEST_F(XkArchiveVariableReportTest, ModesReadTheStepsComputedSoFar)
{
    const XkConstPtr<XkType> horizon = Horizon(10);
    XkArchiveVariable& archive = Stored(RealIn(u), horizon);
    At(3, 10);
    const XkDimensions dimensions = archive.StoredDimensions();
    const XkValue opening = archive.Value(dimensions, XkArchiveVariable::Opening, false);
    ASSERT_FALSE(opening.IsNull());
    for (int i = 0; i < 10; ++i) {
        if (i <= 3)
            EXPECT_DOUBLE_EQ(Real(opening, i), i * i) << i;
        else
            EXPECT_TRUE(opening->EmptyElement(unsigned(i))) << i;
    }
    At(9, 10);
    const XkValue delta = archive.Value(dimensions, XkArchiveVariable::Delta, false);
    const XkValue rate = archive.Value(dimensions, XkArchiveVariable::Rate, false);
    for (int i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(Real(delta, i), 2 * i + 1) << i;
        // Steps of one month: the rate is the delta.
        EXPECT_DOUBLE_EQ(Real(rate, i), 2 * i + 1) << i;
    }
    EXPECT_TRUE(delta->EmptyElement(9));
    // A variable without time returns what it stores, whatever the mode.
    variable->SetValue(RealIn(u)->CreateValue());
    XkArchiveVariable& still = variable->AcquireArchiveVariable();
    still.MakeConsistant({});
    EXPECT_EQ(still.Value(still.StoredDimensions(), XkArchiveVariable::Rate, true).Get(), still.StoredValue().Get());
}

TEST_F(XkArchiveVariableReportTest, AHorizonWithStepsTwiceAsLongReadsEverySecondStoredStep)
{
    XkArchiveVariable& archive = Stored(RealIn(u), Horizon(10));
    At(9, 10);
    const XkConstPtr<XkType> longSteps = Horizon(5, 2.0);
    const XkDimensions requested(QVector<XkDimension> { XkDimension(*longSteps) });
    const XkValue points = archive.Value(requested, XkArchiveVariable::Point, false);
    ASSERT_FALSE(points.IsNull());
    ASSERT_EQ(points->CompactElementCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(Real(points, i), (2 * i) * (2 * i)) << i;
    // Halfway through the run the later steps are empty.
    At(4, 10);
    const XkValue partial = archive.Value(requested, XkArchiveVariable::Point, false);
    EXPECT_DOUBLE_EQ(Real(partial, 2), 16);
    EXPECT_TRUE(partial->EmptyElement(3));
    EXPECT_TRUE(partial->EmptyElement(4));
}

TEST_F(XkArchiveVariableReportTest, AnIntegerHorizonCumulatesOverStepsOfOne)
{
    const XkConstPtr<XkType> steps(new XkIntegerType(XkInteger(0), XkInteger(1), XkInteger(4)));
    XkArchiveVariable& archive = Stored(RealIn(u), steps);
    At(3, 4);
    const XkValue cumulated = archive.Value(archive.StoredDimensions(), XkArchiveVariable::Point, true);
    ASSERT_FALSE(cumulated.IsNull());
    // 0, 0 + 0, 0 + 1, 1 + 4.
    const double expected[] = { 0, 0, 1, 5 };
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(Real(cumulated, i), expected[i]) << i;
}
