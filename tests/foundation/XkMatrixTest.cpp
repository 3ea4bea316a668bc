#include "foundation/XkMatrix.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {
using RealMatrix = XkMatrix<XkReal>;

constexpr double c_MatrixEmpty = XkReal::NativeEmpty;
constexpr double c_MatrixInf = XkReal::NativePlusInfinity;

bool IsEmptyReal(double x)
{
    return XkReal::IsEmptyCoded(x);
}

bool IsIndefiniteReal(double x)
{
    return std::bit_cast<uint64_t>(x) == XkReal::c_IndefiniteBits;
}

std::vector<XkReal> Reals(std::initializer_list<double> values)
{
    return std::vector<XkReal>(values.begin(), values.end());
}

void ExpectNear(const std::vector<XkReal>& actual, const std::vector<XkReal>& expected, double tolerance = 1e-12)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(double(actual[i]), double(expected[i]), tolerance) << "element " << i;
}

TEST(XkMatrixTest, ProductOfRectangularMatrices)
{
    auto a = Reals({ 1, 2, 3, 4, 5, 6 });
    auto b = Reals({ 7, 8, 9, 10, 11, 12 });
    std::vector<XkReal> c(4);
    RealMatrix(c.data(), 2, 2).Mult(RealMatrix(a.data(), 2, 3), RealMatrix(b.data(), 3, 2));
    ExpectNear(c, Reals({ 58, 64, 139, 154 }));

    // A row by a column is the dot product; all products empty leave it empty.
    std::vector<XkReal> dot(1);
    auto row = Reals({ 1, c_MatrixEmpty });
    auto column = Reals({ c_MatrixEmpty, 5 });
    RealMatrix(dot.data(), 1, 1).Mult(RealMatrix(row.data(), 1, 2), RealMatrix(column.data(), 2, 1));
    EXPECT_TRUE(IsEmptyReal(dot[0]));
}

TEST(XkMatrixTest, EmptyElementIsSkippedInProducts)
{
    auto a = Reals({ 1, c_MatrixEmpty, 3, 4 });
    auto identity = Reals({ 1, 0, 0, 1 });
    std::vector<XkReal> c(4);
    RealMatrix(c.data(), 2).Mult(RealMatrix(a.data(), 2), RealMatrix(identity.data(), 2));
    // The element (0,1) is made of empty and zero products only: 0.
    EXPECT_EQ(std::bit_cast<uint64_t>(double(c[1])), 0u);
    ExpectNear(c, Reals({ 1, 0, 3, 4 }));
}

TEST(XkMatrixTest, SingularMatrixExchangesRowsAndRaisesNothing)
{
    auto a = Reals({ 1, 2, 2, 4 });
    auto lu = a;
    int indx[2] = {};
    double d = 0;
    RealMatrix(lu.data(), 2).LUDecomp(indx, d);
    // Both figures of merit are 0.5: the later row wins.
    EXPECT_EQ(d, -1.0);
    EXPECT_EQ(indx[0], 1);
    EXPECT_EQ(double(RealMatrix(a.data(), 2).Determinant()), 0.0);

    std::vector<XkReal> inverse(4);
    RealMatrix(inverse.data(), 2).Inverse(RealMatrix(a.data(), 2));
    bool nonFinite = false;
    for (const XkReal& x : inverse) {
        EXPECT_FALSE(IsEmptyReal(x));
        nonFinite = nonFinite || !std::isfinite(double(x));
    }
    EXPECT_TRUE(nonFinite);
}

TEST(XkMatrixTest, InverseAndDeterminant)
{
    auto a = Reals({ 2, 1, 1, 1, 3, 2, 1, 0, 0 });
    std::vector<XkReal> inverse(9);
    std::vector<XkReal> product(9);
    RealMatrix(inverse.data(), 3).Inverse(RealMatrix(a.data(), 3));
    RealMatrix(product.data(), 3).Mult(RealMatrix(a.data(), 3), RealMatrix(inverse.data(), 3));
    ExpectNear(product, Reals({ 1, 0, 0, 0, 1, 0, 0, 0, 1 }));
    EXPECT_NEAR(double(RealMatrix(a.data(), 3).Determinant()), -1.0, 1e-12);
    // The operand is left unchanged.
    ExpectNear(a, Reals({ 2, 1, 1, 1, 3, 2, 1, 0, 0 }), 0);

    // Exchanging two rows flips the determinant's sign.
    auto swapped = Reals({ 1, 3, 2, 2, 1, 1, 1, 0, 0 });
    EXPECT_NEAR(double(RealMatrix(swapped.data(), 3).Determinant()), 1.0, 1e-12);

    struct Case
    {
        double element;
        double inverse;
    };
    for (const Case& c : { Case { 4, 0.25 }, Case { 0, c_MatrixInf }, Case { c_MatrixEmpty, c_MatrixInf } }) {
        XkReal one = c.element;
        XkReal result;
        RealMatrix(&result, 1).Inverse(RealMatrix(&one, 1));
        EXPECT_EQ(double(result), c.inverse) << c.element;
    }

    XkReal emptyElement = c_MatrixEmpty;
    EXPECT_TRUE(IsEmptyReal(RealMatrix(&emptyElement, 1).Determinant()));
    EXPECT_EQ(double(RealMatrix(nullptr, 0).Determinant()), 1.0);
    auto identity = Reals({ 1, 0, 0, 1 });
    EXPECT_EQ(double(RealMatrix(identity.data(), 2).Determinant()), 1.0);
}

TEST(XkMatrixTest, IntegerPowers)
{
    auto a = Reals({ 1, 2, 3, 4 });
    auto inverse = Reals({ -2, 1, 1.5, -0.5 });
    auto square = Reals({ 7, 10, 15, 22 });
    auto cube = Reals({ 37, 54, 81, 118 });
    auto inverseCube = Reals({ -14.75, 6.75, 10.125, -4.625 });
    struct Case
    {
        int k;
        std::vector<XkReal> expected;
    };
    const Case cases[] = {
        { 0, Reals({ 1, 0, 0, 1 }) },
        { 1, a },
        { 2, square },
        { 3, cube },
        { -1, inverse },
        { -3, inverseCube },
    };
    for (const Case& c : cases) {
        std::vector<XkReal> result(4);
        RealMatrix(result.data(), 2).Power(RealMatrix(a.data(), 2), c.k);
        SCOPED_TRACE(c.k);
        ExpectNear(result, c.expected, 1e-9);
    }

    std::vector<XkReal> result(4);
    RealMatrix power(result.data(), 2);
    power.Power(RealMatrix(a.data(), 2), XkElementCode::Empty);
    for (const XkReal& x : result)
        EXPECT_TRUE(IsEmptyReal(x));
    for (int code : { XkElementCode::Indefinite, XkElementCode::PlusInfinity, int(0x80000002u), int(0x80000000u) }) {
        power.Power(RealMatrix(a.data(), 2), code);
        for (const XkReal& x : result)
            EXPECT_TRUE(IsIndefiniteReal(x)) << code;
    }
}

TEST(XkMatrixTest, LargestPowersReturnAtOnce)
{
    // A cyclic permutation of order 3: its powers repeat every third step.
    auto cycle = Reals({ 0, 1, 0, 0, 0, 1, 1, 0, 0 });
    std::vector<XkReal> squared(9);
    RealMatrix(squared.data(), 3).Mult(RealMatrix(cycle.data(), 3), RealMatrix(cycle.data(), 3));
    std::vector<XkReal> result(9);
    RealMatrix power(result.data(), 3);
    power.Power(RealMatrix(cycle.data(), 3), RealMatrix::c_LargestPower); // 3 * 715827881 + 2
    ExpectNear(result, squared, 0);
    power.Power(RealMatrix(cycle.data(), 3), -RealMatrix::c_LargestPower);
    ExpectNear(result, cycle, 1e-12);
}
} // namespace
