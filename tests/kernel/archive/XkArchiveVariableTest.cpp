// The stored values of a variable: the layout of blocks over the run's
// outer dimensions, the steps that stored offsets belong to, and the raw
// access of history reads.
#include "kernel/archive/XkArchiveVariable.h"

#include "kernel/model/XkModel.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimensionsTestSupport.h"
#include "kernel/variables/XkNamedVariable.h"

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
