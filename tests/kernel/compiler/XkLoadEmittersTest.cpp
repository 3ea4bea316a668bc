// The load and lookup emitters: the operation each writes for an element
// kind, the layout of their entries, their refusals, and what the lookups do
// at run time with missing positions and keys.
#include "XkCompilerTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/compiler/XkFunctionParameter.h"
#include "kernel/compiler/XkLookupOps.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/values/XkDimension.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {
using EmitterNode = XkFunction::Parameter::RParameter;

XkFunction::Operation LoadEmittersTestOperationAt(const XkFunction::OpCodes& code, int offset)
{
    XkFunction::Operation operation;
    std::memcpy(&operation, code.Data() + offset, sizeof operation);
    return operation;
}

template <class T> T LoadEmittersTestOperandAt(const XkFunction::OpCodes& code, int offset)
{
    T value;
    std::memcpy(&value, code.Data() + offset, sizeof value);
    return value;
}

class XkLoadEmittersTest : public ::testing::Test
{
protected:
    // A fresh node holding a real scalar placeholder.
    XkFunction::Parameter RealNode()
    {
        XkFunction::Parameter node(here, XkRealType::NativeBase()->CreateValue());
        node->Code().Clear();
        return node;
    }

    XkModel model;
    XkSourceLocation here;
    XkConstPtr<XkType> three = XkIntegerType::Create(1, 1, 3);
};
} // namespace

TEST_F(XkLoadEmittersTest, EntriesHaveTheirFixedLayouts)
{
    const int32_t counts[] = { 2, 3 };
    const int32_t distances[] = { 10, 1 };
    const XkDimensions noDimensions;
    const double storage[4] = {};
    struct Row
    {
        const char* name;
        std::function<void(EmitterNode&)> write;
        XkFunction::Operation operation;
        int size;
    };
    const Row rows[] = {
        { "index, distance 1", [](EmitterNode& n) { n.AddIndexToOffsetOp(3, 1); }, &IndexOpOffset1, 12 },
        { "index, distance 0", [](EmitterNode& n) { n.AddIndexToOffsetOp(3, 0); }, &IndexOpOffsetN, 16 },
        { "key", [](EmitterNode& n) { n.AddKeyOp(2, IntegerFamily); }, &KeyOp<XkInteger>, 12 },
        { "scalar by value", [](EmitterNode& n) { n.AddScalarByValOp(4); }, &ScalarByValOp<XkReal>, 12 },
        { "scalar by reference", [&](EmitterNode& n) { n.AddScalarByRefOp(storage); }, &ScalarByRefOp<XkReal>, 16 },
        { "lookup by value", [](EmitterNode& n) { n.AddLookupScalarByValOp(0, 2); }, &LookupScalarByValOp<XkReal>, 16 },
        { "lookup by reference", [&](EmitterNode& n) { n.AddLookupScalarByRefOp(storage, 1, -1); },
            &LookupScalarByRefOp<XkReal>, 20 },
        { "lookup by key", [&](EmitterNode& n) { n.AddLookupScalarByKeyOp(storage, 0, noDimensions); },
            &LookupScalarByKeyOp<XkReal>, 28 },
        { "array lookup by reference", [&](EmitterNode& n) { n.AddLookupArrayByRefOp(storage, 2); },
            &LookupArrayByRefOp<XkReal>, 20 },
        { "array by value, no pairs",
            [&](EmitterNode& n) { n.AddArrayByValOp(storage, nullptr, 0, counts, distances); }, &ArrayByValOp<XkReal>,
            36 },
        { "array by value, two pairs",
            [&](EmitterNode& n) { n.AddArrayByValOp(storage, nullptr, 2, counts, distances); }, &ArrayByValOp<XkReal>,
            52 },
        { "array lookup by value, two pairs",
            [&](EmitterNode& n) {
                n.ConstValue = XkCompilerTestRealArray(6);
                n.AddLookupArrayByValOp(storage, 1, 2, counts, distances);
            },
            &LookupArrayByValOp<XkReal>, 56 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkFunction::Parameter node = RealNode();
        row.write(*node);
        EXPECT_EQ(node->Code().Size(), row.size);
        EXPECT_EQ(LoadEmittersTestOperationAt(node->Code(), 0), row.operation);
    }
}

TEST_F(XkLoadEmittersTest, NullAddressesWriteTheEmptyForms)
{
    XkFunction::Parameter scalar = RealNode();
    scalar->AddScalarByRefOp(nullptr);
    XkFunction::RuntimeContext context(model);
    XkFunction::OpCodes code = scalar->Code();
    XkCompilerTestRun(context, code);
    EXPECT_TRUE(XkReal::IsEmptyCoded(context.realStack.Pop()));

    XkFunction::Parameter array(here, XkCompilerTestRealArray(3));
    array->Code().Clear();
    array->AddArrayByRefOp(nullptr);
    EXPECT_EQ(array->Code().Size(), 8);
    EXPECT_EQ(LoadEmittersTestOperationAt(array->Code(), 0), &NullArrOp);
}

TEST_F(XkLoadEmittersTest, SubscriptsBecomeOffsetsOfTheirDimension)
{
    // A subscript of 2 over keys 1..3 is position 1; the general form
    // multiplies it by the distance.
    struct Row
    {
        const char* name;
        int32_t stride;
        int size;
        int32_t offset;
    };
    const Row rows[] = { { "distance 1", 1, 12 + 16, 1 }, { "distance 4", 4, 12 + 20, 4 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        XkDimension dimension(*three);
        dimension.SetStride(row.stride);
        XkFunction::Parameter node = RealNode();
        XkFunction::Parameter subscript(here, XkInteger(2));
        node->AddSubscriptToOffsetOp(*subscript, dimension);
        EXPECT_EQ(node->Code().Size(), row.size);
        XkFunction::RuntimeContext context(model);
        XkFunction::OpCodes code = node->Code();
        XkCompilerTestRun(context, code);
        EXPECT_EQ(context.integerStack.Pop(), row.offset);
    }

    XkFunction::Parameter node = RealNode();
    XkFunction::Parameter absent(here, XkInteger(9));
    node->AddSubscriptToOffsetOp(*absent, XkDimension(*three));
    XkFunction::RuntimeContext context(model);
    XkFunction::OpCodes code = node->Code();
    XkCompilerTestRun(context, code);
    EXPECT_EQ(context.integerStack.Pop(), -1);

    XkFunction::Parameter text(here, QStringLiteral("a"));
    const XkDimension textDimension(*XkStringType::NativeBase());
    EXPECT_THROW(RealNode()->AddSubscriptToOffset_LookupBackwardOp(*text, textDimension), XkSystemException);
    XkFunction::Parameter mismatch(here, QStringLiteral("a"));
    EXPECT_THROW(RealNode()->AddSubscriptToOffsetOp(*mismatch, XkDimension(*three)), XkCompilerException);
}

TEST_F(XkLoadEmittersTest, RegistersBeyondTheRuntimeContextAreRefused)
{
    EXPECT_THROW(RealNode()->AddIndexToOffsetOp(XkFunction::c_IndexRegisterCount, 1), XkCompilerException);
    EXPECT_THROW(RealNode()->AddKeyOp(XkFunction::c_IndexRegisterCount, RealFamily), XkCompilerException);
    EXPECT_THROW(RealNode()->AddKeyOp(0, MixedFamily), XkSystemException);
}

TEST_F(XkLoadEmittersTest, AByValueBlockBeyondItsSourceIsRefused)
{
    const double storage[4] = {};
    const int32_t counts[] = { 2, 3 };
    const int32_t distances[] = { 10, 1 };
    XkFunction::Parameter node(here, XkCompilerTestRealArray(6));
    EXPECT_THROW(node->AddArrayByValOp(storage, storage + 4, 2, counts, distances), XkCompilerException);
}

TEST_F(XkLoadEmittersTest, ABlockLookupMustFitItsTarget)
{
    // The lookups write their block into the node's value without a check
    // at run time: every count is checked when the entry is written.
    const double storage[12] = {};
    const XkDimensions noDimensions;
    const int32_t distances[XkFunction::c_IndexRegisterCount + 1] = {};
    struct Row
    {
        const char* name;
        std::vector<int32_t> counts;
        bool fits;
    };
    const Row rows[] = {
        { "the whole target", { 2, 3 }, true },
        { "part of it", { 1, 3 }, true },
        { "one row too many", { 3, 3 }, false },
        { "a negative count", { -1, 3 }, false },
        { "no level", {}, false },
        { "deeper than the registers", std::vector<int32_t>(XkFunction::c_IndexRegisterCount + 1, 1), false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int32_t depth = int32_t(row.counts.size());
        XkFunction::Parameter plain(here, XkCompilerTestRealArray(6));
        XkFunction::Parameter keyed(here, XkCompilerTestRealArray(6));
        if (row.fits) {
            EXPECT_NO_THROW(plain->AddLookupArrayByValOp(storage, 1, depth, row.counts.data(), distances));
            EXPECT_NO_THROW(
                keyed->AddLookupArrayByValKeyOp(storage, 1, noDimensions, depth, row.counts.data(), distances));
        } else {
            EXPECT_THROW(plain->AddLookupArrayByValOp(storage, 1, depth, row.counts.data(), distances),
                XkSystemException);
            EXPECT_THROW(
                keyed->AddLookupArrayByValKeyOp(storage, 1, noDimensions, depth, row.counts.data(), distances),
                XkSystemException);
        }
    }
}

TEST_F(XkLoadEmittersTest, LookupsOfMissingPositionsPushEmpty)
{
    const double storage[3] = { 1.5, 2.5, 3.5 };
    XkFunction::RuntimeContext context(model);
    for (const int32_t offset : { 2, -1 }) {
        SCOPED_TRACE(offset);
        XkFunction::Parameter node = RealNode();
        node->Code() += LiteralValOp<XkInteger>;
        node->Code() += offset;
        node->AddLookupScalarByRefOp(storage, 1, -1);
        XkFunction::OpCodes code = node->Code();
        XkCompilerTestRun(context, code);
        const double result = context.realStack.Pop();
        if (offset < 0) {
            EXPECT_TRUE(XkReal::IsEmptyCoded(result));
            EXPECT_EQ(context.lastElement, nullptr);
        } else {
            EXPECT_EQ(result, 3.5);
            EXPECT_EQ(context.lastElement, &storage[2]);
        }
    }
}

TEST_F(XkLoadEmittersTest, AKnownIndexSnapshotsTheElement)
{
    const double storage[3] = { 1.5, 2.5, 3.5 };
    XkFunction::Parameter node = RealNode();
    node->AddLookupScalarByRefOp(storage, 0, 1);
    EXPECT_EQ(double(node->ConstValue->Real()), 2.5);
}
