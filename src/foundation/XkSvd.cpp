#include "foundation/XkSvd.h"

#include "foundation/XkException.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr double c_SvdEps = 2.220446049250313e-16; // 2^-52

// sqrt(a^2 + b^2) without overflow.
double Pythag(double a, double b)
{
    const double absA = std::fabs(a);
    const double absB = std::fabs(b);
    if (absA > absB)
        return absA * std::sqrt(1.0 + (absB / absA) * (absB / absA));
    return absB == 0.0 ? 0.0 : absB * std::sqrt(1.0 + (absA / absB) * (absA / absB));
}

// Below zero: negative numbers and zero, both infinities and every NaN.
bool IsBelowZero(double x)
{
    return (XkReal::BitsOf(x) >> 32) > 0x7FEFFFFFull;
}

// |a| with the sign of b.
double Sign(double a, double b)
{
    return IsBelowZero(a) == IsBelowZero(b) ? a : -a;
}
} // namespace

XkSvd::XkSvd(const XkMatrix<XkReal>& a, XkMatrix<XkReal> u, XkVector<XkReal> w, XkMatrix<XkReal> v)
    : m_M(a.N1())
    , m_N(a.N2())
    , m_U(u)
    , m_V(v)
    , m_W(w)
{
    for (int i = 0; i < m_M; ++i)
        for (int j = 0; j < m_N; ++j)
            m_U(i, j) = XkReal::IsEmptyCoded(a(i, j)) ? 0.0 : double(a(i, j));
    Decompose();
    Reorder();
}

double XkSvd::DefaultThreshold() const
{
    return m_N == 0 ? 0.0 : 0.5 * std::sqrt(double(m_M + m_N + 1)) * double(m_W[0]) * c_SvdEps;
}

// Householder reduction to bidiagonal form, then implicit-shift QR sweeps
// on the bidiagonal, one singular value at a time from the last.
void XkSvd::Decompose()
{
    const int m = m_M;
    const int n = m_N;
    XkMatrix<XkReal>& u = m_U;
    XkMatrix<XkReal>& v = m_V;
    auto w = [this](int i) -> XkReal& { return m_W[i]; };
    std::vector<double> rv1(static_cast<size_t>(n));
    double g = 0.0;
    double scale = 0.0;
    double anorm = 0.0;
    int l = 0;
    for (int i = 0; i < n; ++i) {
        l = i + 1;
        rv1[size_t(i)] = scale * g;
        g = 0.0;
        double s = 0.0;
        scale = 0.0;
        if (i < m) {
            for (int k = i; k < m; ++k)
                scale += std::fabs(u(k, i));
            if (scale != 0.0) {
                for (int k = i; k < m; ++k) {
                    u(k, i) = u(k, i) / scale;
                    s += u(k, i) * u(k, i);
                }
                const double f = u(i, i);
                g = -Sign(std::sqrt(s), f);
                const double h = f * g - s;
                u(i, i) = f - g;
                for (int j = l; j < n; ++j) {
                    double sum = 0.0;
                    for (int k = i; k < m; ++k)
                        sum += u(k, i) * u(k, j);
                    const double factor = sum / h;
                    for (int k = i; k < m; ++k)
                        u(k, j) = u(k, j) + factor * u(k, i);
                }
                for (int k = i; k < m; ++k)
                    u(k, i) = u(k, i) * scale;
            }
        }
        w(i) = scale * g;
        g = 0.0;
        s = 0.0;
        scale = 0.0;
        if (i < m && i + 1 != n) {
            for (int k = l; k < n; ++k)
                scale += std::fabs(u(i, k));
            if (scale != 0.0) {
                for (int k = l; k < n; ++k) {
                    u(i, k) = u(i, k) / scale;
                    s += u(i, k) * u(i, k);
                }
                const double f = u(i, l);
                g = -Sign(std::sqrt(s), f);
                const double h = f * g - s;
                u(i, l) = f - g;
                for (int k = l; k < n; ++k)
                    rv1[size_t(k)] = u(i, k) / h;
                for (int j = l; j < m; ++j) {
                    double sum = 0.0;
                    for (int k = l; k < n; ++k)
                        sum += u(j, k) * u(i, k);
                    for (int k = l; k < n; ++k)
                        u(j, k) = u(j, k) + sum * rv1[size_t(k)];
                }
                for (int k = l; k < n; ++k)
                    u(i, k) = u(i, k) * scale;
            }
        }
        anorm = std::max(anorm, std::fabs(w(i)) + std::fabs(rv1[size_t(i)]));
    }
    // The right-hand transformations.
    for (int i = n - 1; i >= 0; --i) {
        if (i < n - 1) {
            if (g != 0.0) {
                for (int j = l; j < n; ++j)
                    v(j, i) = (u(i, j) / u(i, l)) / g;
                for (int j = l; j < n; ++j) {
                    double sum = 0.0;
                    for (int k = l; k < n; ++k)
                        sum += u(i, k) * v(k, j);
                    for (int k = l; k < n; ++k)
                        v(k, j) = v(k, j) + sum * v(k, i);
                }
            }
            for (int j = l; j < n; ++j) {
                v(i, j) = 0.0;
                v(j, i) = 0.0;
            }
        }
        v(i, i) = 1.0;
        g = rv1[size_t(i)];
        l = i;
    }
    // The left-hand transformations.
    for (int i = std::min(m, n) - 1; i >= 0; --i) {
        l = i + 1;
        g = w(i);
        for (int j = l; j < n; ++j)
            u(i, j) = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            for (int j = l; j < n; ++j) {
                double sum = 0.0;
                for (int k = l; k < m; ++k)
                    sum += u(k, i) * u(k, j);
                const double factor = (sum / u(i, i)) * g;
                for (int k = i; k < m; ++k)
                    u(k, j) = u(k, j) + factor * u(k, i);
            }
            for (int j = i; j < m; ++j)
                u(j, i) = u(j, i) * g;
        } else {
            for (int j = i; j < m; ++j)
                u(j, i) = 0.0;
        }
        u(i, i) = u(i, i) + 1.0;
    }
    // Diagonalisation of the bidiagonal form.
    for (int k = n - 1; k >= 0; --k) {
        for (int its = 0; its < c_MaxIterations; ++its) {
            bool split = true;
            int nm = 0;
            for (l = k; l >= 0; --l) {
                nm = l - 1;
                if (l == 0 || std::fabs(rv1[size_t(l)]) <= c_SvdEps * anorm) {
                    split = false;
                    break;
                }
                if (std::fabs(w(nm)) <= c_SvdEps * anorm)
                    break;
            }
            if (split) {
                double c = 0.0;
                double s = 1.0;
                for (int i = l; i <= k; ++i) {
                    const double f = s * rv1[size_t(i)];
                    rv1[size_t(i)] = c * rv1[size_t(i)];
                    if (std::fabs(f) <= c_SvdEps * anorm)
                        break;
                    g = w(i);
                    double h = Pythag(f, g);
                    w(i) = h;
                    h = 1.0 / h;
                    c = g * h;
                    s = -f * h;
                    for (int j = 0; j < m; ++j) {
                        const double y = u(j, nm);
                        const double z = u(j, i);
                        u(j, nm) = y * c + z * s;
                        u(j, i) = z * c - y * s;
                    }
                }
            }
            double z = w(k);
            if (l == k) {
                if (z < 0.0) {
                    w(k) = -z;
                    for (int j = 0; j < n; ++j)
                        v(j, k) = -double(v(j, k));
                }
                break;
            }
            if (its == c_MaxIterations - 1 || std::isnan(z))
                throw XkUserException(
                    QCoreApplication::translate("exception", "Algorithm does not converge in %1 iterations.")
                        .arg(c_MaxIterations));
            double x = w(l);
            nm = k - 1;
            double y = w(nm);
            g = rv1[size_t(nm)];
            double h = rv1[size_t(k)];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = Pythag(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + Sign(g, f))) - h)) / x;
            double c = 1.0;
            double s = 1.0;
            for (int j = l; j <= nm; ++j) {
                const int i = j + 1;
                g = rv1[size_t(i)];
                y = w(i);
                h = s * g;
                g = c * g;
                z = Pythag(f, h);
                rv1[size_t(j)] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                for (int jj = 0; jj < n; ++jj) {
                    x = v(jj, j);
                    z = v(jj, i);
                    v(jj, j) = x * c + z * s;
                    v(jj, i) = z * c - x * s;
                }
                z = Pythag(f, h);
                w(j) = z;
                if (z != 0.0) {
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (int jj = 0; jj < m; ++jj) {
                    y = u(jj, j);
                    z = u(jj, i);
                    u(jj, j) = y * c + z * s;
                    u(jj, i) = z * c - y * s;
                }
            }
            rv1[size_t(l)] = 0.0;
            rv1[size_t(k)] = f;
            w(k) = x;
        }
    }
}

// Singular values in descending order (Shell's method, the columns of u
// and v moving with them); then each column pair whose elements are mostly
// below zero is negated.
void XkSvd::Reorder()
{
    const int m = m_M;
    const int n = m_N;
    int gap = 1;
    do {
        gap = gap * 3 + 1;
    } while (gap <= n);
    std::vector<double> su(static_cast<size_t>(m));
    std::vector<double> sv(static_cast<size_t>(n));
    do {
        gap /= 3;
        for (int i = gap; i < n; ++i) {
            const double sw = m_W[i];
            for (int k = 0; k < m; ++k)
                su[size_t(k)] = m_U(k, i);
            for (int k = 0; k < n; ++k)
                sv[size_t(k)] = m_V(k, i);
            int j = i;
            while (double(m_W[j - gap]) < sw) {
                m_W[j] = m_W[j - gap];
                for (int k = 0; k < m; ++k)
                    m_U(k, j) = m_U(k, j - gap);
                for (int k = 0; k < n; ++k)
                    m_V(k, j) = m_V(k, j - gap);
                j -= gap;
                if (j < gap)
                    break;
            }
            m_W[j] = sw;
            for (int k = 0; k < m; ++k)
                m_U(k, j) = su[size_t(k)];
            for (int k = 0; k < n; ++k)
                m_V(k, j) = sv[size_t(k)];
        }
    } while (gap > 1);
    for (int k = 0; k < n; ++k) {
        int negatives = 0;
        for (int i = 0; i < m; ++i)
            negatives += IsBelowZero(m_U(i, k)) ? 1 : 0;
        for (int j = 0; j < n; ++j)
            negatives += IsBelowZero(m_V(j, k)) ? 1 : 0;
        if (negatives > (m + n) / 2) {
            for (int i = 0; i < m; ++i)
                m_U(i, k) = -double(m_U(i, k));
            for (int j = 0; j < n; ++j)
                m_V(j, k) = -double(m_V(j, k));
        }
    }
}

void XkSvd::Inverse(XkMatrix<XkReal> destination, double threshold) const
{
    const int m = m_M;
    const int n = m_N;
    if (!(threshold >= 0))
        threshold = DefaultThreshold();
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < m; ++k) {
            double sum = 0.0;
            for (int i = 0; i < n; ++i)
                if (threshold < double(m_W[i]))
                    sum += double(m_V(j, i)) * (double(m_U(k, i)) / double(m_W[i]));
            destination(j, k) = sum;
        }
}

void XkInverseSvd(int rows, int columns, const XkReal* source, XkReal* destination, int count, double threshold)
{
    const int r = rows;
    const int k = columns;
    const int largest = std::max(r, k);
    const size_t kk = size_t(k) * size_t(k);
    std::vector<XkReal> u(size_t(largest) * size_t(k), XkReal::NativeEmpty);
    std::vector<XkReal> w(static_cast<size_t>(k), XkReal::NativeEmpty);
    std::vector<XkReal> v(kk, XkReal::NativeEmpty);
    std::vector<XkReal> padded;
    std::vector<XkReal> result;
    if (r < k) {
        padded.assign(kk, 0.0);
        result.assign(kk, 0.0);
    }
    for (int index = 0; index < count; ++index) {
        const XkReal* matrix = source + size_t(index) * size_t(r) * size_t(k);
        XkReal* inverse = destination + size_t(index) * size_t(r) * size_t(k);
        if (r >= k) {
            XkSvd svd(XkMatrix<XkReal>(const_cast<XkReal*>(matrix), r, k), XkMatrix<XkReal>(u.data(), r, k),
                XkVector<XkReal>(w.data(), k), XkMatrix<XkReal>(v.data(), k));
            svd.Inverse(XkMatrix<XkReal>(inverse, k, r), threshold);
        } else {
            // A wide matrix is padded with zero rows to a square one.
            std::copy(matrix, matrix + size_t(r) * size_t(k), padded.begin());
            std::fill(padded.begin() + std::ptrdiff_t(size_t(r) * size_t(k)), padded.end(), XkReal(0.0));
            XkSvd svd(XkMatrix<XkReal>(padded.data(), k), XkMatrix<XkReal>(u.data(), k, k),
                XkVector<XkReal>(w.data(), k), XkMatrix<XkReal>(v.data(), k));
            svd.Inverse(XkMatrix<XkReal>(result.data(), k), threshold);
            for (int row = 0; row < k; ++row)
                for (int column = 0; column < r; ++column)
                    inverse[size_t(row) * size_t(r) + size_t(column)] = result[size_t(row) * size_t(k) + size_t(column)];
        }
    }
}
