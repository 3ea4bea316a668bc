#include "foundation/XkException.h"
#include "foundation/XkSvd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
std::vector<XkReal> SvdReals(std::initializer_list<double> values)
{
    return std::vector<XkReal>(values.begin(), values.end());
}

std::vector<XkReal> PseudoInverse(int rows, int columns, const std::vector<XkReal>& a, double threshold = -1)
{
    std::vector<XkReal> result(a.size(), XkReal::NativeIndefinite);
    const int count = int(a.size()) / (rows * columns);
    XkInverseSvd(rows, columns, a.data(), result.data(), count, threshold);
    return result;
}

void ExpectSvdNear(const std::vector<XkReal>& actual, const std::vector<XkReal>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(double(actual[i]), double(expected[i]), 1e-12) << "element " << i;
}

TEST(XkSvdTest, SquareMatrices)
{
    struct Case
    {
        const char* name;
        std::vector<XkReal> a;
        std::vector<XkReal> inverse;
    };
    const Case cases[] = {
        { "identity", SvdReals({ 1, 0, 0, 1 }), SvdReals({ 1, 0, 0, 1 }) },
        { "diagonal", SvdReals({ 2, 0, 0, 4 }), SvdReals({ 0.5, 0, 0, 0.25 }) },
        { "singular", SvdReals({ 1, 2, 2, 4 }), SvdReals({ 0.04, 0.08, 0.08, 0.16 }) },
        { "general", SvdReals({ 1, 2, 3, 4 }), SvdReals({ -2, 1, 1.5, -0.5 }) },
        { "zero", SvdReals({ 0, 0, 0, 0 }), SvdReals({ 0, 0, 0, 0 }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSvdNear(PseudoInverse(2, 2, c.a), c.inverse);
    }
}

// The four conditions of the pseudo-inverse hold for tall and wide
// matrices; we check a x a = a and x a x = x.
void ExpectPseudoInverse(int rows, int columns, const std::vector<XkReal>& a, const std::vector<XkReal>& x)
{
    XkMatrix<XkReal> am(const_cast<XkReal*>(a.data()), rows, columns);
    XkMatrix<XkReal> xm(const_cast<XkReal*>(x.data()), columns, rows);
    std::vector<XkReal> ax(size_t(rows * rows));
    std::vector<XkReal> axa(a.size());
    std::vector<XkReal> xa(size_t(columns * columns));
    std::vector<XkReal> xax(x.size());
    XkMatrix<XkReal>(ax.data(), rows, rows).Mult(am, xm);
    XkMatrix<XkReal>(axa.data(), rows, columns).Mult(XkMatrix<XkReal>(ax.data(), rows, rows), am);
    XkMatrix<XkReal>(xa.data(), columns, columns).Mult(xm, am);
    XkMatrix<XkReal>(xax.data(), columns, rows).Mult(XkMatrix<XkReal>(xa.data(), columns, columns), xm);
    ExpectSvdNear(axa, a);
    ExpectSvdNear(xax, x);
}

TEST(XkSvdTest, RectangularAndStackedMatrices)
{
    const auto tall = SvdReals({ 1, 2, 3, 4, 5, 6 }); // 3 x 2
    const auto tallInverse = PseudoInverse(3, 2, tall);
    ExpectPseudoInverse(3, 2, tall, tallInverse);

    const auto wide = SvdReals({ 1, 2, 3, 4, 5, 6 }); // 2 x 3, padded inside
    const auto wideInverse = PseudoInverse(2, 3, wide);
    ExpectPseudoInverse(2, 3, wide, wideInverse);

    // Two matrices stacked: each is inverted on its own.
    auto stacked = SvdReals({ 2, 0, 0, 4, 1, 2, 2, 4 });
    ExpectSvdNear(PseudoInverse(2, 2, stacked), SvdReals({ 0.5, 0, 0, 0.25, 0.04, 0.08, 0.08, 0.16 }));
}

TEST(XkSvdTest, Thresholds)
{
    const auto a = SvdReals({ 2, 0, 0, 4 });
    // Above every singular value: all zeros; between them: the small one dropped.
    ExpectSvdNear(PseudoInverse(2, 2, a, 10), SvdReals({ 0, 0, 0, 0 }));
    ExpectSvdNear(PseudoInverse(2, 2, a, 3), SvdReals({ 0, 0, 0, 0.25 }));
    ExpectSvdNear(PseudoInverse(2, 2, a, XkReal::NativeIndefinite), SvdReals({ 0.5, 0, 0, 0.25 }));
}

TEST(XkSvdTest, IndefiniteElementDoesNotConverge)
{
    const auto a = SvdReals({ 1, XkReal::NativeIndefinite, 3, 4 });
    try {
        PseudoInverse(2, 2, a);
        FAIL() << "no exception";
    } catch (const XkUserException& e) {
        EXPECT_EQ(e.Message(), "Algorithm does not converge in 30 iterations.");
    }
}
} // namespace
