// Interpolation over the dimensions of a block of reals: positions between,
// below and above the elements, the corners of several interpolated
// dimensions, kept dimensions, running sums and balance differences.
#include "kernel/compiler/XkInterpolation.h"

#include "XkCompilerTestSupport.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/model/XkModel.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/values/XkArrayValue.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// An integer point type first, first + 1, ... of n elements.
XkConstPtr<XkType> InterpolationTestKeys(int first, int n)
{
    return XkConstPtr<XkType>(new XkIntegerType(XkInteger(first), XkInteger(1), XkInteger(n)));
}

XkDimensions InterpolationTestBlock(const QVector<int>& counts)
{
    QVector<XkDimension> dimensions;
    for (int n : counts)
        dimensions.append(XkDimension(*InterpolationTestKeys(1, n)));
    return XkDimensions(dimensions);
}

class XkInterpolationTest : public ::testing::Test
{
protected:
    // Runs the scalar operation on the block with one position per
    // dimension (real offsets) and returns the pushed real.
    double Scalar(const XkDimensions& block, const QVector<uint16_t>& words, const std::vector<double>& reals,
        const QVector<double>& positions, bool nullBlock = false)
    {
        XkFunction::OpCodes code;
        XkAppendInterpolateArrayRetScalarOp(code, block, words, at);
        EXPECT_EQ(code.Size(), XkInterpolateScalarOpSize(block.Count()));
        context.pointerStack.Push(nullBlock ? 0ull : reinterpret_cast<unsigned long long>(reals.data()));
        for (double x : positions)
            context.realStack.Push(x);
        XkCompilerTestRun(context, code);
        EXPECT_EQ(context.realStack.Count(), 1);
        EXPECT_EQ(context.pointerStack.Count(), 0);
        return context.realStack.Pop();
    }

    // Runs the array operation into a result of one dimension per type.
    std::vector<double> Array(const XkDimensions& block, const QVector<uint16_t>& words,
        const std::vector<double>& reals, const QVector<const XkType*>& kept, const QVector<double>& positions,
        bool nullBlock = false)
    {
        QVector<XkDimension> dimensions;
        for (const XkType* type : kept)
            dimensions.append(XkDimension(*type));
        const XkValue result(new XkArrayValue<XkReal>(*XkRealType::NativeBase(), XkDimensions(dimensions)));
        XkFunction::OpCodes code;
        XkAppendInterpolateArrayRetArrayOp(code, block, result, words, at);
        EXPECT_EQ(code.Size(), XkInterpolateArrayOpSize(block.Count()));
        context.pointerStack.Push(nullBlock ? 0ull : reinterpret_cast<unsigned long long>(reals.data()));
        for (double x : positions)
            context.realStack.Push(x);
        XkCompilerTestRun(context, code);
        EXPECT_EQ(context.realStack.Count(), 0);
        const auto* output = reinterpret_cast<const double*>(context.pointerStack.Pop());
        EXPECT_EQ(output, XkCompilerTestReals(result));
        const int n = int(result->Dimensions()->CompactElementCount());
        return std::vector<double>(output, output + n);
    }

    XkModel model;
    XkFunction::RuntimeContext context { model };
    const XkSourceLocation at;
    const double empty = XkReal::NativeEmpty;
};

// The bits of the written forms (in-range rule, below rule, above rule).
constexpr uint16_t c_InterpolationTestTilde = 0x1A1; // ~
constexpr uint16_t c_InterpolationTestExtrapolate = 0x151; // /~/
constexpr uint16_t c_InterpolationTestMissing = 0x101; // |~|
} // namespace

TEST_F(XkInterpolationTest, OneDimensionBetweenBelowAndAboveTheElements)
{
    const XkDimensions block = InterpolationTestBlock({ 5 });
    const std::vector<double> reals { 10, 14, 40, 80, 160 };
    struct Row
    {
        const char* name;
        uint16_t word;
        double position;
        double expected; // NaN: empty
    };
    const Row rows[] = {
        { "halfway between 2 and 3", c_InterpolationTestTilde, 2.5, 60 },
        { "on an element", c_InterpolationTestTilde, 3, 80 },
        { "below, clamped", c_InterpolationTestTilde, -1, 10 },
        { "below, extrapolated", c_InterpolationTestExtrapolate, -1, 2 * 10 - 14 },
        { "below, missing", c_InterpolationTestMissing, -1, XkReal::NativeEmpty },
        { "above, clamped", c_InterpolationTestTilde, 7, 160 },
        { "above, extrapolated", c_InterpolationTestExtrapolate, 5, 2 * 160 - 80 },
        // Only the lower corner lies inside: half the last element.
        { "above, as inside", c_InterpolationTestMissing, 4.5, 80 },
        { "far above, as inside", c_InterpolationTestMissing, 9, XkReal::NativeEmpty },
        { "exact rule truncates", 0, 3, 80 },
        { "exact rule outside", 0, 5, XkReal::NativeEmpty },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const double got = Scalar(block, { row.word }, reals, { row.position });
        if (XkReal::IsNaN(row.expected))
            EXPECT_TRUE(XkReal::IsEmptyCoded(got)) << got;
        else
            EXPECT_DOUBLE_EQ(got, row.expected);
    }
}

TEST_F(XkInterpolationTest, BadPositionsGiveEmptyAndAMissingBlockIndefinite)
{
    const XkDimensions block = InterpolationTestBlock({ 5 });
    const std::vector<double> reals { 1, 2, 3, 4, 5 };
    for (double bad : { XkReal::NativeEmpty, XkReal::NativeIndefinite, XkReal::NativePlusInfinity }) {
        EXPECT_TRUE(XkReal::IsEmptyCoded(Scalar(block, { c_InterpolationTestTilde }, reals, { bad })));
        // Kept rows, a bad column: every element of the result is empty.
        const XkDimensions rows = InterpolationTestBlock({ 2, 5 });
        const std::vector<double> twice { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
        const XkConstPtr<XkType> both = InterpolationTestKeys(1, 2);
        for (double x :
            Array(rows, { XkInterpolationWord::c_Kept, c_InterpolationTestTilde }, twice, { both.Get() }, { bad }))
            EXPECT_TRUE(XkReal::IsEmptyCoded(x)) << x;
    }
    const double none = Scalar(block, { c_InterpolationTestTilde }, reals, { 2.0 }, true);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(none)) << none;
}

TEST_F(XkInterpolationTest, SeveralDimensionsCombineTheirCornersWithinTheirRows)
{
    // Two rows of three: positions are real offsets (ordinal times stride).
    const XkDimensions block = InterpolationTestBlock({ 2, 3 });
    const std::vector<double> reals { 1, 2, 3, 100, 200, 300 };
    // The centre of four elements: each corner weighs a quarter.
    EXPECT_DOUBLE_EQ(Scalar(block, { c_InterpolationTestTilde, c_InterpolationTestTilde }, reals, { 0.5 * 3, 0.5 }),
        (1 + 2 + 100 + 200) / 4.0);
    // Past the last column of row 0 the upper corner is missing; it never
    // reaches into row 1.
    EXPECT_DOUBLE_EQ(Scalar(block, { 0, c_InterpolationTestMissing }, reals, { 0, 2.5 }), 1.5);
    EXPECT_TRUE(XkReal::IsEmptyCoded(Scalar(block, { 0, c_InterpolationTestMissing }, reals, { 0, 3.5 })));
    // A row outside the block makes every corner missing.
    EXPECT_TRUE(XkReal::IsEmptyCoded(Scalar(block, { 0, c_InterpolationTestTilde }, reals, { 2 * 3, 1.5 })));
}

TEST_F(XkInterpolationTest, EmptyElementsAreSkippedBetweenNeighbours)
{
    const XkDimensions block = InterpolationTestBlock({ 3 });
    const std::vector<double> reals { 4, XkReal::NativeEmpty, 8 };
    EXPECT_DOUBLE_EQ(Scalar(block, { c_InterpolationTestTilde }, reals, { 0.5 }), 2);
    EXPECT_TRUE(XkReal::IsEmptyCoded(Scalar(block, { c_InterpolationTestTilde }, reals, { 1 })));
}

TEST_F(XkInterpolationTest, KeptDimensionsGiveOneElementPerElementOfTheirType)
{
    // Rows 1..3 kept as the type 2..3, columns interpolated.
    const XkDimensions block = InterpolationTestBlock({ 3, 2 });
    const std::vector<double> reals { 1, 2, 3, 4, 5, 6 };
    const XkConstPtr<XkType> rows = InterpolationTestKeys(2, 2);
    const std::vector<double> interpolated
        = Array(block, { XkInterpolationWord::c_Kept, c_InterpolationTestTilde }, reals, { rows.Get() }, { 0.5 });
    EXPECT_EQ(interpolated, (std::vector<double> { 3.5, 5.5 }));
    // Without interpolation the rows are read at their ordinals.
    const std::vector<double> exact = Array(block, { XkInterpolationWord::c_Kept, 0 }, reals, { rows.Get() }, { 1 });
    EXPECT_EQ(exact, (std::vector<double> { 4, 6 }));
    // A kept type without elements writes nothing.
    const XkConstPtr<XkType> none = InterpolationTestKeys(1, 0);
    EXPECT_TRUE(Array(block, { XkInterpolationWord::c_Kept, c_InterpolationTestTilde }, reals, { none.Get() }, { 0.5 })
                    .empty());
    // A missing block fills the result with indefinite values.
    for (double x : Array(block, { XkInterpolationWord::c_Kept, 0 }, reals, { rows.Get() }, { 1 }, true))
        EXPECT_TRUE(XkReal::IsIndefiniteCoded(x)) << x;
}

TEST_F(XkInterpolationTest, BalancesAlongOneDimension)
{
    const std::vector<double> balances { 10, 15, 15, 30 };
    std::vector<XkReal> closing(balances.begin(), balances.end());
    DecumulateClosingBalance<XkReal>(closing.data(), 1, 4, 1);
    EXPECT_EQ(std::vector<double>(closing.begin(), closing.end()), (std::vector<double> { 10, 5, 0, 15 }));
    std::vector<XkReal> opening(balances.begin(), balances.end());
    DecumulateOpeningBalance<XkReal>(opening.data(), 1, 4, 1);
    EXPECT_EQ(std::vector<double>(opening.begin(), opening.end()), (std::vector<double> { 0, 10, 5, 0 }));

    // Two blocks of two rows of two: the sums run down each column of each
    // block; an empty element keeps the running sum, indefinite propagates.
    const XkReal e = XkReal::Empty;
    const XkReal u = XkReal::Indefinite;
    const std::vector<XkReal> source { 1, 2, e, 3, 10, u, 5, 7 };
    std::vector<XkReal> sums(source.size(), XkReal::Empty);
    Cumulate<XkReal>(source.data(), sums.data(), 2, 2, 2);
    EXPECT_EQ(double(sums[2]), 1);
    EXPECT_EQ(double(sums[3]), 5);
    EXPECT_EQ(double(sums[6]), 15);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(sums[7]));
    // In place the first rows stay as they are.
    std::vector<XkReal> inPlace { 1, 2, 3 };
    Cumulate<XkReal>(inPlace.data(), inPlace.data(), 1, 3, 1);
    EXPECT_EQ(std::vector<double>(inPlace.begin(), inPlace.end()), (std::vector<double> { 1, 3, 6 }));
    // Opening differences skip empties.
    std::vector<XkReal> gaps { 5, e, 9 };
    DecumulateOpeningBalance<XkReal>(gaps.data(), 1, 3, 1);
    EXPECT_EQ(double(gaps[0]), 0);
    EXPECT_EQ(double(gaps[1]), 5);
    EXPECT_EQ(double(gaps[2]), -5);
}

TEST_F(XkInterpolationTest, OperationsCumulateBeforeAndDecumulateAfter)
{
    const XkDimensions block = InterpolationTestBlock({ 4 });
    // Running sums 1, 3, 3, 7 read between elements 2 and 3.
    const std::vector<double> flows { 1, 2, XkReal::NativeEmpty, 4 };
    const uint16_t cumulate = XkInterpolationWord::c_Cumulate | c_InterpolationTestTilde;
    EXPECT_DOUBLE_EQ(Scalar(block, { cumulate }, flows, { 2 }), 3);
    EXPECT_DOUBLE_EQ(Scalar(block, { cumulate }, flows, { 2.5 }), 5);
    // The source itself is left alone.
    EXPECT_TRUE(XkReal::IsEmptyCoded(flows[2]));

    // Balances read at every element and turned into changes.
    const std::vector<double> balances { 10, 15, 15, 30 };
    const XkConstPtr<XkType> all = InterpolationTestKeys(1, 4);
    const uint16_t closing = XkInterpolationWord::c_Kept | XkInterpolationWord::c_Decumulate | c_InterpolationTestTilde;
    EXPECT_EQ(Array(block, { closing }, balances, { all.Get() }, {}), (std::vector<double> { 10, 5, 0, 15 }));
    // Conserving: cumulate, read, take differences again.
    const uint16_t conserve = closing | XkInterpolationWord::c_Cumulate;
    EXPECT_EQ(Array(block, { conserve }, balances, { all.Get() }, {}), balances);
}

TEST_F(XkInterpolationTest, MoreDimensionsThanRegistersAreACompileError)
{
    QVector<int> counts(c_XkInterpolationMaxDimensions + 1, 1);
    const XkDimensions block = InterpolationTestBlock(counts);
    const QVector<uint16_t> words(block.Count(), c_InterpolationTestTilde);
    XkFunction::OpCodes code;
    try {
        XkAppendInterpolateArrayRetScalarOp(code, block, words, at);
        FAIL() << "no error";
    } catch (const XkCompilerException& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Too many dimensions."));
    }
    EXPECT_TRUE(code.IsEmpty());
    // The most the registers hold still compiles and runs.
    counts.removeLast();
    const XkDimensions widest = InterpolationTestBlock(counts);
    const std::vector<double> one { 42 };
    const QVector<double> zeros(widest.Count(), 0.0);
    EXPECT_DOUBLE_EQ(Scalar(widest, QVector<uint16_t>(widest.Count(), 0), one, zeros), 42);
}
