// The two-phase tableau simplex method: maximise z = c.x over x >= 0
// subject to m1 rows row.x <= b, then m2 rows row.x >= b, then the rest
// row.x = b, every b non-negative.
//
// The tableau a has m + 2 rows and n + 1 columns: row 0 holds the
// objective (column 0 the constant, then c1..cn), row i (1..m) the right-hand
// side b_i and the constraint's coefficients negated, and row m + 1 is
// working space. Variables are numbered from 0: x1..xn are 0..n-1, the
// slack, surplus or artificial variable of row i is n + i - 1. On return
// nonbasic (n entries) holds the variable standing at 0 in each column 1..n
// and basic (m entries) the variable basic in each row 1..m, whose value is
// a(i, 0); a(0, 0) is the optimum. Empty coefficients count as zero.
#pragma once

#include "foundation/XkMatrix.h"

enum XkSimplexResult : int {
    XkSimplexOptimum = 0,
    XkSimplexUnbounded = 1,
    XkSimplexInfeasible = -1,
    XkSimplexBadCounts = 2, // m1 < 0, m2 < 0 or m1 + m2 > m; nothing changed
    XkSimplexNegativeRightSide = 3, // a(i, 0) < 0; the tableau unchanged
    // No end within the pivot limit: a degenerate program that cycles.
    XkSimplexNoEnd = 4,
};

// The default pivot limit grows with the tableau: far beyond what a
// program that does not cycle needs.
int XkSimplexPivotLimit(int m, int n);

// A negative maxPivots selects XkSimplexPivotLimit.
int XkSimplex(XkMatrix<XkReal>& a, int m1, int m2, XkVector<int>& nonbasic, XkVector<int>& basic,
    int maxPivots = -1);
