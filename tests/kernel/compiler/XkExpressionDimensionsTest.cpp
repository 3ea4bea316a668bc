// The dimension context of an expression: how it starts over given
// dimensions, acquiring and widening dimensions, loop dimensions, the
// numbering of index registers of nested contexts and their limit.
#include "kernel/compiler/XkExpressionDimensions.h"

#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkDimension.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
using Dims = XkFunction::ExpressionDimensions;

XkDimensions ExpressionDimensionsTestOver(const QVector<const XkType*>& types)
{
    QVector<XkDimension> list;
    for (const XkType* type : types)
        list.append(XkDimension(*type));
    return XkDimensions(list);
}

void ExpressionDimensionsTestExpectError(const std::function<void()>& action, const QString& message)
{
    try {
        action();
        ADD_FAILURE() << "no compile error, expected " << message.toStdString();
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), message);
    }
}

class XkExpressionDimensionsTest : public ::testing::Test
{
protected:
    XkConstPtr<XkType> one = XkIntegerType::Create(1, 1, 1);
    XkConstPtr<XkType> three = XkIntegerType::Create(1, 1, 3);
    XkConstPtr<XkType> twoToThree = XkIntegerType::Create(2, 1, 2);
    XkConstPtr<XkType> five = XkIntegerType::Create(1, 1, 5);
    XkSourceLocation here;
};
} // namespace

TEST_F(XkExpressionDimensionsTest, DimensionsOfOneDenseElementAreFixedAtZero)
{
    const Dims single(ExpressionDimensionsTestOver({ one.Get(), one.Get() }), false, true, true);
    EXPECT_TRUE(single.SingleEvaluation);
    EXPECT_EQ(single.SubscriptCodes, (QVector<int32_t> { 0, 0 }));
    EXPECT_EQ(single.KeyValues.size(), 2);

    const Dims loop(ExpressionDimensionsTestOver({ one.Get(), three.Get() }), false, true, true);
    EXPECT_FALSE(loop.SingleEvaluation);
    EXPECT_EQ(loop.SubscriptCodes, (QVector<int32_t> { -1, -1 }));
    EXPECT_TRUE(loop.MayAddDimensions);
    EXPECT_TRUE(loop.VectorOperationAllowed);
}

TEST_F(XkExpressionDimensionsTest, NestedContextsNumberTheirRegistersBehindTheOuterOnes)
{
    Dims outer(ExpressionDimensionsTestOver({ three.Get(), three.Get() }), false, true, true);
    outer.FirstIndexRegister = 1;
    {
        Dims first(outer, true);
        first.AcquireDimension(0, XkDimension(*five), here);
        first.AcquireDimension(1, XkDimension(*five), here);
        EXPECT_EQ(first.FirstIndexRegister, 3);
        EXPECT_EQ(first.IndexRegister(1, here), 4);
    }
    EXPECT_EQ(outer.IndexRegisterHighWater, 5);
    {
        // A later, shallower nested context starts at the same register and
        // leaves the high water where the deeper one put it.
        Dims second(outer, ExpressionDimensionsTestOver({ three.Get() }));
        EXPECT_EQ(second.FirstIndexRegister, 3);
        EXPECT_FALSE(second.MayAddDimensions);
        EXPECT_FALSE(second.VectorOperationAllowed);
    }
    EXPECT_EQ(outer.IndexRegisterHighWater, 5);
}

TEST_F(XkExpressionDimensionsTest, AcquiringAppendsOnlyTheNextDimension)
{
    Dims dims(true, false);
    dims.AcquireDimension(0, XkDimension(*three), here);
    EXPECT_EQ(dims.DimensionCount(), 1);
    EXPECT_EQ(dims.SubscriptCodes, (QVector<int32_t> { -1 }));
    EXPECT_TRUE(dims.KeyValues.at(0).IsNull());
    ExpressionDimensionsTestExpectError(
        [&] { dims.AcquireDimension(2, XkDimension(*three), here); }, QStringLiteral("Too many dimensions."));
    dims.MayAddDimensions = false;
    ExpressionDimensionsTestExpectError(
        [&] { dims.AcquireDimension(1, XkDimension(*three), here); }, QStringLiteral("Too many dimensions."));
    ExpressionDimensionsTestExpectError([&] { dims.AcquireDimension(0, XkDimension(*XkRealType::NativeBase()), here); },
        QStringLiteral("Subscripts do not match."));
    EXPECT_EQ(dims.DimensionCount(), 1);
}

TEST_F(XkExpressionDimensionsTest, ACompatibleTypeMarksTheCodeAndTheFirstTypeRestoresIt)
{
    struct Row
    {
        const char* name;
        int32_t code;
        int32_t marked;
    };
    const Row rows[] = {
        { "a loop", -1, int32_t(0xBFFFFFFF) },
        { "a fixed position", 2, int32_t(0x80000002) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Dims dims(ExpressionDimensionsTestOver({ three.Get() }), false, true, false);
        dims.SubscriptCodes[0] = row.code;
        dims.AcquireDimension(0, XkDimension(*twoToThree), here);
        EXPECT_EQ(dims.SubscriptCodes.at(0), row.marked);
        EXPECT_EQ(Dims::IsMappedFixedCode(row.marked), row.code >= 0);
        dims.AcquireDimension(0, XkDimension(*three), here);
        EXPECT_EQ(dims.SubscriptCodes.at(0), row.code);
        EXPECT_FALSE(dims.DimensionsWidened);
    }
}

TEST_F(XkExpressionDimensionsTest, WideningReplacesADimensionByTheUnionOfBothTypes)
{
    Dims dims(ExpressionDimensionsTestOver({ twoToThree.Get() }), false, true, true);
    dims.AcquireDimension(0, XkDimension(*three), here);
    EXPECT_TRUE(dims.DimensionsWidened);
    EXPECT_EQ(dims.Dimensions->At(0).Type().Cardinality(), 3);
    EXPECT_LT(dims.SubscriptCodes.at(0), 0);

    Dims subset(ExpressionDimensionsTestOver({ three.Get() }), false, true, true);
    subset.AcquireDimension(0, XkDimension(*twoToThree), here);
    EXPECT_FALSE(subset.DimensionsWidened);
    EXPECT_EQ(&subset.Dimensions->At(0).Type(), three.Get());
}

TEST_F(XkExpressionDimensionsTest, LoopDimensionsBindInOrderAndOnlyWhereArraysAreAllowed)
{
    Dims dims(ExpressionDimensionsTestOver({ three.Get() }), false, true, true);
    dims.SubscriptCodes[0] = 1;
    EXPECT_EQ(dims.AcquireLoopDimension(XkDimension(*three), here, 0), 1);
    EXPECT_EQ(dims.AcquireLoopDimension(XkDimension(*five), here, 1), -1);
    EXPECT_EQ(dims.DimensionCount(), 2);
    ExpressionDimensionsTestExpectError(
        [&] { dims.AcquireLoopDimension(XkDimension(*three), here, 1); }, QStringLiteral("Subscripts do not match."));
    ExpressionDimensionsTestExpectError(
        [&] { dims.AcquireLoopDimension(XkDimension(*three), here, 3); }, QStringLiteral("Too many dimensions."));

    Dims braces(false, false);
    ExpressionDimensionsTestExpectError([&] { braces.AcquireLoopDimension(XkDimension(*three), here, 0); },
        QStringLiteral("Index not allowed for explicit arrays using {}"));
}

TEST_F(XkExpressionDimensionsTest, NoDimensionGetsARegisterBeyondTheTwentieth)
{
    Dims outer(true, false);
    for (unsigned i = 0; i < 19; ++i)
        outer.AcquireDimension(i, XkDimension(*three), here);
    Dims nested(outer, true);
    nested.AcquireDimension(0, XkDimension(*three), here);
    EXPECT_EQ(nested.IndexRegister(0, here), 19);
    ExpressionDimensionsTestExpectError(
        [&] { nested.AcquireDimension(1, XkDimension(*three), here); }, QStringLiteral("Too many dimensions."));
    ExpressionDimensionsTestExpectError(
        [&] { nested.AcquireLoopDimension(XkDimension(*three), here, 1); }, QStringLiteral("Too many dimensions."));
    ExpressionDimensionsTestExpectError([&] { nested.IndexRegister(1, here); }, QStringLiteral("Too many dimensions."));
    EXPECT_EQ(nested.DimensionCount(), 1);
}

TEST_F(XkExpressionDimensionsTest, BreakingAVectorCircleSwitchesVectorOperationsOff)
{
    Dims::c_BreakingVectorOpCircle = true;
    const Dims plain(true, false, true);
    const Dims over(ExpressionDimensionsTestOver({ three.Get() }), false, true, true);
    Dims::c_BreakingVectorOpCircle = false;
    EXPECT_FALSE(plain.VectorOperationAllowed);
    EXPECT_FALSE(over.VectorOperationAllowed);
    EXPECT_TRUE(Dims(true, false, true).VectorOperationAllowed);
}

TEST_F(XkExpressionDimensionsTest, TheLoopShapeListsTheCardinalities)
{
    Dims dims(ExpressionDimensionsTestOver({ three.Get(), five.Get() }), false, true, true);
    dims.FirstIndexRegister = 2;
    const XkFunction::OpCodes::LoopShape shape = dims.LoopShapeOf(here);
    EXPECT_EQ(shape.firstRegister, 2);
    ASSERT_EQ(shape.sizes.size(), 2);
    EXPECT_EQ(shape.sizes.at(0).cardinality, 3);
    EXPECT_EQ(shape.sizes.at(1).cardinality, 5);
    EXPECT_FALSE(shape.HasSparse());
}
