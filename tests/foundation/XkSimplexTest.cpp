#include "foundation/XkSimplex.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// A tableau of rows x columns with its result vectors.
struct SimplexProblem
{
    SimplexProblem(int rows, int columns, std::initializer_list<double> values)
        : elements(values.begin(), values.end())
        , nonbasicStorage(size_t(columns - 1), -7)
        , basicStorage(size_t(rows - 2), -7)
        , tableau(elements.data(), rows, columns)
    { }

    int Solve(int m1, int m2, int maxPivots = -1)
    {
        XkVector<int> nonbasic(nonbasicStorage.data(), int(nonbasicStorage.size()));
        XkVector<int> basic(basicStorage.data(), int(basicStorage.size()));
        return XkSimplex(tableau, m1, m2, nonbasic, basic, maxPivots);
    }

    // The value of variable x (0-based) in the solution.
    double X(int variable) const
    {
        for (size_t i = 0; i < basicStorage.size(); ++i)
            if (basicStorage[i] == variable)
                return tableau(int(i) + 1, 0);
        return 0.0;
    }

    std::vector<XkReal> elements;
    std::vector<int> nonbasicStorage;
    std::vector<int> basicStorage;
    XkMatrix<XkReal> tableau;
};

TEST(XkSimplexTest, LessOrEqualRowsOnly)
{
    // Maximise x1 + x2 with x1 + 2 x2 <= 4 and 3 x1 + x2 <= 6.
    SimplexProblem p(4, 3, { 0, 1, 1, 4, -1, -2, 6, -3, -1, 0, 0, 0 });
    ASSERT_EQ(p.Solve(2, 0), XkSimplexOptimum);
    EXPECT_NEAR(double(p.tableau(0, 0)), 2.8, 1e-14);
    EXPECT_EQ(p.basicStorage, (std::vector<int> { 1, 0 }));
    EXPECT_EQ(p.nonbasicStorage, (std::vector<int> { 3, 2 }));
    EXPECT_NEAR(double(p.tableau(1, 0)), 1.2, 1e-14);
    EXPECT_NEAR(double(p.tableau(2, 0)), 1.6, 1e-14);
}

TEST(XkSimplexTest, AllRowKinds)
{
    // Maximise x1 + x2 + 3 x3 - 0.5 x4 with x1 + 2 x3 <= 740,
    // 2 x2 - 7 x4 <= 0, x2 - x3 + 2 x4 >= 0.5, x1 + x2 + x3 + x4 = 9.
    const std::initializer_list<double> values = {
        0, 1, 1, 3, -0.5, //
        740, -1, 0, -2, 0, //
        0, 0, -2, 0, 7, //
        0.5, 0, -1, 1, -2, //
        9, -1, -1, -1, -1, //
        0, 0, 0, 0, 0,
    };
    SimplexProblem p(6, 5, values);
    ASSERT_EQ(p.Solve(2, 1), XkSimplexOptimum);
    EXPECT_NEAR(double(p.tableau(0, 0)), 17.025, 1e-12);
    EXPECT_NEAR(p.X(0), 0.0, 1e-12);
    EXPECT_NEAR(p.X(1), 3.325, 1e-12);
    EXPECT_NEAR(p.X(2), 4.725, 1e-12);
    EXPECT_NEAR(p.X(3), 0.95, 1e-12);

    // The same program stopped after one pivot: the limit is reported.
    SimplexProblem limited(6, 5, values);
    EXPECT_EQ(limited.Solve(2, 1, 1), XkSimplexNoEnd);
}

TEST(XkSimplexTest, ResultCodes)
{
    struct Case
    {
        const char* name;
        int rows;
        int columns;
        std::initializer_list<double> values;
        int m1;
        int m2;
        int code;
    };
    const Case cases[] = {
        { "zero coefficient", 3, 2, { 0, 1, 5, 0, 0, 0 }, 1, 0, XkSimplexUnbounded },
        { "no constraints", 2, 2, { 0, 1, 0, 0 }, 0, 0, XkSimplexUnbounded },
        { "x1 <= 1 and x1 >= 2", 4, 2, { 0, 1, 1, -1, 2, -1, 0, 0 }, 1, 1, XkSimplexInfeasible },
        { "negative m1", 3, 2, { 0, 1, 2, -1, 0, 0 }, -1, 0, XkSimplexBadCounts },
        { "too many rows counted", 3, 2, { 0, 1, 2, -1, 0, 0 }, 1, 1, XkSimplexBadCounts },
    };
    for (const Case& c : cases) {
        SimplexProblem p(c.rows, c.columns, c.values);
        const std::vector<XkReal> before = p.elements;
        EXPECT_EQ(p.Solve(c.m1, c.m2), c.code) << c.name;
        if (c.code == XkSimplexBadCounts) {
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_EQ(double(p.elements[i]), double(before[i])) << c.name;
        }
    }
}

TEST(XkSimplexTest, EqualityAndNegativeRightSide)
{
    SimplexProblem equality(3, 2, { 0, 1, 2, -1, 0, 0 });
    ASSERT_EQ(equality.Solve(0, 0), XkSimplexOptimum);
    EXPECT_NEAR(equality.X(0), 2.0, 1e-14);
    EXPECT_NEAR(double(equality.tableau(0, 0)), 2.0, 1e-14);

    SimplexProblem negative(4, 2, { 0, 1, 1, -1, -0.5, -1, 0, 0 });
    EXPECT_EQ(negative.Solve(2, 0), XkSimplexNegativeRightSide);
    EXPECT_EQ(negative.basicStorage, (std::vector<int> { 1, -7 }));
    EXPECT_EQ(double(negative.tableau(2, 0)), -0.5);
}

TEST(XkSimplexTest, DegenerateProgramEnds)
{
    // Beale's program, which cycles under the largest-coefficient rule
    // without the tie-break of the ratio test: maximise 0.75 x1 - 20 x2 + 0.5 x3 - 6 x4 with
    // 0.25 x1 - 8 x2 - x3 + 9 x4 <= 0, 0.5 x1 - 12 x2 - 0.5 x3 + 3 x4 <= 0,
    // x3 <= 1.
    SimplexProblem p(5, 5,
        {
            0, 0.75, -20, 0.5, -6, //
            0, -0.25, 8, 1, -9, //
            0, -0.5, 12, 0.5, -3, //
            1, 0, 0, -1, 0, //
            0, 0, 0, 0, 0,
        });
    ASSERT_EQ(p.Solve(3, 0), XkSimplexOptimum);
    EXPECT_NEAR(double(p.tableau(0, 0)), 1.25, 1e-12);
}
} // namespace
