// The stored values of a variable: the layout of blocks over the run's
// outer dimensions, the steps that stored offsets belong to, and the raw
// access of history reads.
#include "kernel/archive/XkArchiveVariable.h"

#include "foundation/XkException.h"
#include "kernel/archive/XkBasicVariableAccessor.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimensionsTestSupport.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
using ArchiveVariableTestOuter = XkArchiveVariable::OuterDimension;

class XkArchiveVariableTest : public ::testing::Test
{
protected:
    // A real variable over `width` positions whose element j holds base + j.
    void SetValue(int width, double base)
    {
        own = XkDimensionsTest::Positions(width);
        XkValue value = XkRealType::NativeBase()->CreateValue(XkDimensions(QVector<XkDimension> { XkDimension(*own) }));
        value.MakeUnshared();
        double* elements = static_cast<double*>(value->AddressCompact());
        for (int j = 0; j < width; ++j)
            elements[j] = base + j;
        variable->SetValue(value);
    }
    ArchiveVariableTestOuter Outer(XkArchiveVariable::OuterKind kind, int count, bool carried = true)
    {
        types.push_back(XkDimensionsTest::Positions(count));
        ArchiveVariableTestOuter outer;
        outer.kind = kind;
        outer.dimension = XkDimension(*types.back());
        outer.carried = carried;
        return outer;
    }
    const double* Stored() const { return static_cast<const double*>(archive->StoredValue()->AddressCompact()); }

    XkModel model;
    std::unique_ptr<XkNamedVariable> variable = std::make_unique<XkNamedVariable>(model, nullptr);
    XkArchiveVariable* archive = &variable->AcquireArchiveVariable();
    XkConstPtr<XkType> own;
    QVector<XkConstPtr<XkType>> types;
};
} // namespace

TEST_F(XkArchiveVariableTest, BlocksFollowTheCarriedOuterDimensions)
{
    SetValue(2, 100);
    EXPECT_EQ(&variable->AcquireArchiveVariable(), archive);
    // Samples 3 x steps 5 x two own elements.
    ASSERT_TRUE(archive->MakeConsistant(
        { Outer(XkArchiveVariable::SamplesDimension, 3), Outer(XkArchiveVariable::SimulationDimension, 5) }));
    EXPECT_EQ(archive->StoredValue()->CompactElementCount(), 30);
    EXPECT_EQ(archive->StaticElementCount(), 2u);
    EXPECT_EQ(archive->SimulationDimIndex(), 1);
    EXPECT_EQ(archive->Strides(), (QVector<uint32_t> { 5, 1 }));
    const int position[] = { 1, 4 };
    archive->UpdateValue(2, position);
    EXPECT_EQ(Stored()[18], 100.0);
    EXPECT_EQ(Stored()[19], 101.0);
    EXPECT_EQ(archive->SimStepIdxAtOffset(19), 4u);
    EXPECT_EQ(archive->SimStepIdxAtOffset(20), 0u);
    // The same shape again keeps what is stored.
    EXPECT_FALSE(archive->MakeConsistant(
        { Outer(XkArchiveVariable::SamplesDimension, 3), Outer(XkArchiveVariable::SimulationDimension, 5) }));
    EXPECT_EQ(Stored()[19], 101.0);
}

TEST_F(XkArchiveVariableTest, WithoutASimulationDimensionEveryOffsetIsStepZero)
{
    SetValue(2, 0);
    archive->MakeConsistant({ Outer(XkArchiveVariable::SimulationDimension, 5, false) });
    EXPECT_EQ(archive->SimulationDimIndex(), -1);
    EXPECT_EQ(archive->StoredValue()->CompactElementCount(), 2);
    for (uint32_t offset : { 0u, 1u, 7u })
        EXPECT_EQ(archive->SimStepIdxAtOffset(offset), 0u);
}

TEST_F(XkArchiveVariableTest, HistoryReadsAddressTheCurrentSensitivityRun)
{
    SetValue(1, 0);
    // Two sensitivity parameters, of which only the second moves the
    // variable, then four steps.
    archive->MakeConsistant({ Outer(XkArchiveVariable::SensitivityDimension, 2, false),
        Outer(XkArchiveVariable::SensitivityDimension, 3), Outer(XkArchiveVariable::SimulationDimension, 4) });
    EXPECT_EQ(archive->Strides(), (QVector<uint32_t> { 0, 4, 1 }));
    EXPECT_EQ(archive->SensitivityDimensionCount(), 1);
    const int run[] = { 1, 2, 0 };
    archive->SetRunPosition(3, run);
    const void* end = nullptr;
    // Offset 3 (step 3) of the third run: element 2 x 4 + 3.
    EXPECT_EQ(archive->IntrospectiveValue(3, end), Stored() + 11);
    EXPECT_EQ(end, Stored() + 12);
    EXPECT_EQ(archive->SimStepIdxAtOffset(3), 3u);
    // Nothing before the first stored element, and an answer past the end
    // that callers compare with the end.
    EXPECT_EQ(archive->IntrospectiveValue(-9, end), nullptr);
    EXPECT_EQ(archive->IntrospectiveValue(4, end), end);
}

TEST_F(XkArchiveVariableTest, AVariableWithoutValueOrGoneKeepsNothing)
{
    const void* end = &end;
    EXPECT_FALSE(archive->MakeConsistant({ Outer(XkArchiveVariable::SimulationDimension, 4) }));
    EXPECT_EQ(archive->IntrospectiveValue(0, end), nullptr);
    EXPECT_EQ(end, nullptr);

    SetValue(1, 0);
    EXPECT_TRUE(archive->MakeConsistant({ Outer(XkArchiveVariable::SimulationDimension, 4) }));
    variable->SetValue(XkValue());
    EXPECT_TRUE(archive->MakeConsistant({ Outer(XkArchiveVariable::SimulationDimension, 4) }));
    EXPECT_TRUE(archive->StoredValue().IsNull());

    // Code may hold the record longer than the variable lives.
    SetValue(1, 0);
    archive->MakeConsistant({ Outer(XkArchiveVariable::SimulationDimension, 4) });
    const XkPtr<XkArchiveVariable> held(archive);
    variable.reset();
    EXPECT_EQ(held->Variable(), nullptr);
    EXPECT_EQ(held->IntrospectiveValue(0, end), nullptr);
    EXPECT_EQ(held->SimStepIdxAtOffset(3), 0u);
}

namespace {
// Hears the change notifications of its archive variable.
class ArchiveVariableTestClient : public XkBasicVariableAccessor
{
public:
    int Fill(bool) override { return 0; }
    XkMultiAccessor& MultiAccessor() const override { throw XkException(QStringLiteral("not shown")); }
    void OnSourceDefinitionChange(bool rebuild) override { Notifications.append(rebuild); }
    QVector<bool> Notifications;
};
} // namespace

TEST_F(XkArchiveVariableTest, BlocksOfTwoSensitivityParametersAndTheSteps)
{
    SetValue(1, 7);
    archive->MakeConsistant({ Outer(XkArchiveVariable::SensitivityDimension, 2),
        Outer(XkArchiveVariable::SensitivityDimension, 4), Outer(XkArchiveVariable::SimulationDimension, 3) });
    EXPECT_EQ(archive->SimulationDimIndex(), 2);
    EXPECT_EQ(archive->Strides(), (QVector<uint32_t> { 12, 3, 1 }));
    const int position[] = { 1, 2, 1 };
    archive->UpdateValue(3, position);
    EXPECT_EQ(Stored()[19], 7.0);
    EXPECT_EQ(archive->StoredValue()->CompactElementCount(), 24);
    EXPECT_EQ(archive->CurrentIntrospectiveValue(0), Stored() + 19);
    EXPECT_EQ(archive->PreviousIntrospectiveValue(0), Stored() + 18);
}

TEST_F(XkArchiveVariableTest, ClientsHearOfAChangeOnlyWhenSomethingWasStored)
{
    ArchiveVariableTestClient client;
    archive->AddClient(client);
    // Nothing stored yet and no value: made consistent, not changed.
    archive->MakeConsistant({ Outer(XkArchiveVariable::SimulationDimension, 4) });
    archive->ConditionalNotifyClients();
    EXPECT_EQ(client.Notifications, QVector<bool> { false });
    archive->ConditionalNotifyClients();
    EXPECT_EQ(client.Notifications.size(), 1);

    SetValue(2, 0);
    archive->MakeConsistant({ Outer(XkArchiveVariable::SimulationDimension, 4) });
    archive->ConditionalNotifyClients();
    // Losing the value loses what was stored, and the clients rebuild.
    variable->SetValue(XkValue());
    EXPECT_TRUE(archive->MakeConsistant({ Outer(XkArchiveVariable::SimulationDimension, 4) }));
    archive->ConditionalNotifyClients();
    EXPECT_EQ(client.Notifications, (QVector<bool> { false, true, true }));
    EXPECT_TRUE(archive->StoredValue().IsNull());
    archive->RemoveClient(client);
}

TEST_F(XkArchiveVariableTest, ABlockThatNoLongerFitsIsNeverWritten)
{
    // Stored for three elements over four steps, then the variable's list
    // shrinks to two elements during a paused run.
    SetValue(3, 10);
    archive->MakeConsistant({ Outer(XkArchiveVariable::SimulationDimension, 4) });
    const int last[] = { 3 };
    archive->UpdateValue(1, last);
    EXPECT_EQ(Stored()[11], 12.0);
    SetValue(2, 50);
    archive->UpdateValue(1, last);
    EXPECT_EQ(Stored()[9], 10.0);
    EXPECT_EQ(Stored()[11], 12.0);
    // A step past the stored steps is skipped as well.
    const int beyond[] = { 4 };
    SetValue(3, 20);
    archive->UpdateValue(1, beyond);
    EXPECT_EQ(archive->StoredValue()->CompactElementCount(), 12);
    // The next MakeConsistant takes the new shape and stores again.
    SetValue(2, 50);
    EXPECT_TRUE(archive->MakeConsistant({ Outer(XkArchiveVariable::SimulationDimension, 4) }));
    archive->UpdateValue(1, last);
    EXPECT_EQ(Stored()[7], 51.0);
}

TEST_F(XkArchiveVariableTest, AnAccumulatedSeriesAddsElementsThatFallOnOneStep)
{
    // Stored steps at 0, 1 and 2; the series has points every half step
    // from -0.5 to 3.
    SetValue(1, 0);
    variable->VariableDefinition().DimensionPart().AcquireAt(0).SetTimeMode(4);
    const XkUnit unit = XkUnit::DefaultUnit();
    const XkConstPtr<XkType> horizon(
        new XkRealType(unit, XkReal(0.0), unit.DeriveNormalUnit(XkReal(1.0)), XkInteger(3), Fixpoints));
    const XkConstPtr<XkType> halves(
        new XkRealType(unit, XkReal(-0.5), unit.DeriveNormalUnit(XkReal(0.5)), XkInteger(8), Fixpoints));
    ArchiveVariableTestOuter time;
    time.dimension = XkDimension(*horizon);
    archive->MakeConsistant({ time });
    XkValue series = XkRealType::NativeBase()->CreateValue(
        XkDimensions(QVector<XkDimension> { XkDimension(*halves), XkDimension(*own) }));
    series.MakeUnshared();
    for (int i = 0; i < 8; ++i)
        series->AssignElement(unsigned(i), XkReal(1.0));
    const int position[] = { 0 };
    archive->SetDynamicValue(series, 1, position);
    // -0.5 falls before the first step; 0 and 0.5 on step 0, 1 and 1.5 on
    // step 1, and 2, 2.5 and 3 (after the last) on step 2.
    EXPECT_EQ(Stored()[0], 2.0);
    EXPECT_EQ(Stored()[1], 2.0);
    EXPECT_EQ(Stored()[2], 3.0);
}
