// The singular value decomposition of a real matrix and the pseudo-inverse
// built on it: singular values at or below a threshold count as zero, so
// rectangular and singular matrices have an inverse too.
#pragma once

#include "foundation/XkMatrix.h"

class XkSvd
{
public:
    // Decomposes the m x n matrix a (m >= n) at once into a = u diag(w) vT,
    // the singular values w in descending order; u (m x n), w (n) and v
    // (n x n) are views over the caller's storage. An empty element counts
    // as zero. Raises XkUserException when a singular value does not
    // converge in 30 sweeps.
    XkSvd(const XkMatrix<XkReal>& a, XkMatrix<XkReal> u, XkVector<XkReal> w, XkMatrix<XkReal> v);

    // The pseudo-inverse v diag(1/w) uT into the n x m view destination,
    // singular values not above the threshold dropped; a negative or NaN
    // threshold selects the default.
    void Inverse(XkMatrix<XkReal> destination, double threshold) const;

    // 0.5 sqrt(m + n + 1) w[0] eps.
    double DefaultThreshold() const;

    static constexpr int c_MaxIterations = 30;

private:
    void Decompose();
    void Reorder();

    int m_M;
    int m_N;
    XkMatrix<XkReal> m_U;
    XkMatrix<XkReal> m_V;
    XkVector<XkReal> m_W;
};

// The pseudo-inverses of count matrices of rows x columns reals stored one
// after the other at source, written as columns x rows matrices at
// destination; a negative or NaN threshold selects the default.
void XkInverseSvd(int rows, int columns, const XkReal* source, XkReal* destination, int count, double threshold);
