// Non-owning matrix and vector views with the small linear-algebra kernel
// behind the matrix functions: product, LU decomposition, inverse,
// determinant and integer power. A view points at storage that belongs to
// someone else (the element storage of an array value, a scratch buffer);
// every kernel writes its result into the storage of the view it is called
// on, which the caller has sized. No kernel checks sizes.
//
// The element arithmetic comes from XkMatrixElement<T>, so that one set of
// algorithms serves every element kind. For reals it is the arithmetic of
// the real operators: an empty operand adds as zero and indefinite wins; a
// product with an empty factor is empty; an empty divisor divides as zero;
// a comparison counts only when it is true. Singular matrices raise
// nothing: their inverses hold infinities and indefinite elements.
#pragma once

#include "foundation/XkSimpleType.h"

#include <cstdint>
#include <type_traits>
#include <vector>

// The element rules of one element kind; specialised per kind.
template<typename T>
struct XkMatrixElement;

template<>
struct XkMatrixElement<XkReal>
{
    static XkReal Empty() noexcept { return XkReal::NativeEmpty; }
    static XkReal EmptyNumber() noexcept { return XkReal::NativeEmpty; }
    static XkReal Indefinite() noexcept { return XkReal::NativeIndefinite; }
    static XkReal Number(double x) noexcept { return x; }
    static void AddTo(XkReal& sum, const XkReal& x) noexcept { sum += x; }
    static void SubtractFrom(XkReal& sum, const XkReal& x) noexcept { sum -= x; }
    static XkReal Mul(const XkReal& a, const XkReal& b) noexcept
    {
        if (XkReal::IsEmptyCoded(a) || XkReal::IsEmptyCoded(b))
            return XkReal::NativeEmpty;
        const double p = double(a) * double(b);
        return XkReal::IsNaN(p) ? XkReal::NativeIndefinite : p;
    }
    static XkReal Div(const XkReal& a, const XkReal& b) noexcept
    {
        if (XkReal::IsNaN(a))
            return a;
        const double q = double(a) / (XkReal::IsEmptyCoded(b) ? 0.0 : double(b));
        return XkReal::IsNaN(q) ? XkReal::NativeIndefinite : q;
    }
    // 1 / x; an empty x gives plus infinity.
    static XkReal OneOver(const XkReal& x) noexcept { return Div(1.0, x); }
    static XkReal Abs(const XkReal& x) noexcept { return double(x) < 0 ? -double(x) : double(x); }
    static bool IsGt(const XkReal& a, const XkReal& b) noexcept
    {
        return XkReal::IsGt(a, b) == XkLogical::True;
    }
    static bool IsGtEq(const XkReal& a, const XkReal& b) noexcept
    {
        return XkReal::IsGtEq(a, b) == XkLogical::True;
    }
    // Neither zero (nor below 2^-1023) nor empty.
    static bool IsNonZero(const XkReal& x) noexcept { return !XkReal::IsZeroLike(x) && !XkReal::IsEmptyCoded(x); }
    static double CastToDouble(const XkReal& x) noexcept { return x; }
};

template<typename T>
class XkVector
{
public:
    XkVector(T* data, int count) noexcept
        : m_Data(data)
        , m_Count(count)
    { }
    XkVector(const XkVector&) = default;
    // Copies the first N() elements of other into this storage.
    XkVector& operator=(const XkVector& other)
    {
        if (m_Data != other.m_Data)
            for (int i = 0; i < m_Count; ++i)
                m_Data[i] = other.m_Data[i];
        return *this;
    }

    bool HasValue() const noexcept { return m_Data != nullptr; }
    T& operator[](int i) noexcept { return m_Data[i]; }
    const T& operator[](int i) const noexcept { return m_Data[i]; }
    int N() const noexcept { return m_Count; }
    int size() const noexcept { return m_Count; }
    operator T*() noexcept { return m_Data; }
    operator const T*() const noexcept { return m_Data; }
    void Fill(const T& x)
    {
        for (int i = 0; i < m_Count; ++i)
            m_Data[i] = x;
    }

private:
    T* m_Data;
    int m_Count;
};

template<typename T>
class XkMatrix
{
    using E = XkMatrixElement<T>;

public:
    // An n x n view.
    XkMatrix(T* data, int n) noexcept
        : XkMatrix(data, n, n)
    { }
    XkMatrix(T* data, int rows, int columns) noexcept
        : m_Data(data)
        , m_Rows(rows)
        , m_Columns(columns)
    { }
    XkMatrix(const XkMatrix&) = default;
    // Copies the first N1() x N2() elements of other into this storage.
    XkMatrix& operator=(const XkMatrix& other)
    {
        if (m_Data != other.m_Data)
            for (int i = 0, count = m_Rows * m_Columns; i < count; ++i)
                m_Data[i] = other.m_Data[i];
        return *this;
    }

    bool HasValue() const noexcept { return m_Data != nullptr; }
    T& operator()(int i, int j) noexcept { return m_Data[i * m_Columns + j]; }
    const T& operator()(int i, int j) const noexcept { return m_Data[i * m_Columns + j]; }
    T* operator[](int i) noexcept { return m_Data + i * m_Columns; }
    const T* operator[](int i) const noexcept { return m_Data + i * m_Columns; }
    int N1() const noexcept { return m_Rows; }
    int N2() const noexcept { return m_Columns; }
    operator T*() noexcept { return m_Data; }
    operator const T*() const noexcept { return m_Data; }
    void Fill(const T& x)
    {
        for (int i = 0, count = m_Rows * m_Columns; i < count; ++i)
            m_Data[i] = x;
    }

    static T OneOver(const T& x) { return E::OneOver(x); }
    static double CastToDouble(const T& x) { return E::CastToDouble(x); }

    // this (r x q) = a (r x m) * b (m x q). Products with an empty factor
    // are skipped; an element whose products are all empty stays empty.
    // This storage must not overlap a's or b's.
    void Mult(const XkMatrix& a, const XkMatrix& b)
    {
        const int r = a.m_Rows;
        const int m = a.m_Columns;
        const int q = b.m_Columns;
        for (int i = 0; i < r; ++i) {
            const T* aRow = a[i];
            T* row = (*this)[i];
            for (int j = 0; j < q; ++j) {
                if constexpr (std::is_same_v<T, XkReal>) {
                    // Plain arithmetic first: without a NaN operand the
                    // rules give the IEEE sum; a NaN sum is worked out again.
                    if (m > 0) {
                        double plain = double(aRow[0]) * double(b.m_Data[j]);
                        for (int k = 1; k < m; ++k)
                            plain += double(aRow[k]) * double(b.m_Data[k * q + j]);
                        if (!XkReal::IsNaN(plain)) {
                            row[j] = plain;
                            continue;
                        }
                    }
                }
                T sum = E::Empty();
                for (int k = 0; k < m; ++k)
                    E::AddTo(sum, E::Mul(aRow[k], b.m_Data[k * q + j]));
                row[j] = sum;
            }
        }
    }

    // Crout's decomposition with implicit partial pivoting, in place: the
    // strict lower triangle holds L (unit diagonal), the rest U, of the
    // row-permuted matrix. indx (n entries) gets the row exchanges, d +1 or
    // -1 by their parity. A zero or empty pivot gives infinite multipliers.
    void LUDecomp(int* indx, double& d)
    {
        const int n = m_Rows;
        XkMatrix& a = *this;
        d = 1.0;
        std::vector<T> vv(static_cast<size_t>(n), E::Empty());
        for (int i = 0; i < n; ++i) {
            T big = E::Empty();
            for (int j = 0; j < n; ++j) {
                const T magnitude = E::Abs(a(i, j));
                if (E::IsGt(magnitude, big))
                    big = magnitude;
            }
            vv[size_t(i)] = E::OneOver(big);
        }
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < j; ++i)
                a(i, j) = ColumnResidue(i, j, i);
            T big = E::Empty();
            int imax = j;
            for (int i = j; i < n; ++i) {
                const T sum = ColumnResidue(i, j, j);
                a(i, j) = sum;
                // Ties go to the later row; an undecidable figure never wins.
                const T figure = E::Mul(vv[size_t(i)], E::Abs(sum));
                if (E::IsGtEq(figure, big)) {
                    big = figure;
                    imax = i;
                }
            }
            if (imax != j) {
                for (int k = 0; k < n; ++k)
                    std::swap(a(imax, k), a(j, k));
                d = -d;
                vv[size_t(imax)] = vv[size_t(j)];
            }
            indx[j] = imax;
            const T dum = E::OneOver(a(j, j));
            for (int i = j + 1; i < n; ++i)
                a(i, j) = E::Mul(a(i, j), dum);
        }
    }

    // Solves (this LU decomposition) x = b in place on b (n elements), with
    // the indx that LUDecomp produced.
    void LUBackSubst(const int* indx, T* b) const
    {
        const int n = m_Rows;
        const XkMatrix& a = *this;
        int ii = 0;
        for (int i = 0; i < n; ++i) {
            const int ip = indx[i];
            T sum = b[ip];
            b[ip] = b[i];
            if (ii != 0) {
                for (int k = ii - 1; k < i; ++k)
                    E::SubtractFrom(sum, E::Mul(a(i, k), b[k]));
            } else if (E::IsNonZero(sum)) {
                ii = i + 1;
            }
            b[i] = sum;
        }
        for (int i = n - 1; i >= 0; --i) {
            T sum = b[i];
            for (int k = i + 1; k < n; ++k)
                E::SubtractFrom(sum, E::Mul(a(i, k), b[k]));
            b[i] = E::Div(sum, a(i, i));
        }
    }

    // this = the inverse of the n x n matrix a (n the row count of a).
    void Inverse(const XkMatrix& a)
    {
        const int n = a.m_Rows;
        std::vector<T> lu(a.m_Data, a.m_Data + size_t(n) * size_t(n));
        std::vector<int> indx(static_cast<size_t>(n));
        std::vector<T> column(static_cast<size_t>(n));
        XkMatrix factors(lu.data(), n);
        double d = 0;
        factors.LUDecomp(indx.data(), d);
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i)
                column[size_t(i)] = E::Number(i == j ? 1.0 : 0.0);
            factors.LUBackSubst(indx.data(), column.data());
            for (int i = 0; i < n; ++i)
                (*this)(i, j) = column[size_t(i)];
        }
    }

    // The determinant of this n x n matrix, which is left unchanged; an
    // empty diagonal element of the factors makes it empty. n = 0 gives 1.
    T Determinant() const
    {
        const int n = m_Rows;
        std::vector<T> lu(m_Data, m_Data + size_t(n) * size_t(n));
        std::vector<int> indx(static_cast<size_t>(n));
        XkMatrix factors(lu.data(), n);
        double d = 0;
        factors.LUDecomp(indx.data(), d);
        T det = E::Number(d);
        for (int i = 0; i < n; ++i)
            det = E::Mul(det, factors(i, i));
        return det;
    }

    // The finite integer exponents; the codes beyond are the integer
    // special values.
    static constexpr int c_LargestPower = 2147483645;

    // this = a to the integer power k (both n x n, n the row count of this;
    // this storage must not overlap a's). Raised by repeated squaring, so
    // the largest exponent costs some sixty products. The empty integer
    // gives all-empty elements; the indefinite integer and the infinite
    // codes give all-indefinite elements.
    void Power(const XkMatrix& a, int k)
    {
        const int n = m_Rows;
        if (k == XkElementCode::Empty) {
            Fill(E::EmptyNumber());
            return;
        }
        if (k > c_LargestPower || k < -c_LargestPower) {
            Fill(E::Indefinite());
            return;
        }
        if (k == 0) {
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    (*this)(i, j) = E::Number(i == j ? 1.0 : 0.0);
            return;
        }
        if (k == 1) {
            *this = a;
            return;
        }
        if (k == -1) {
            Inverse(a);
            return;
        }
        const size_t count = size_t(n) * size_t(n);
        // base: a or its inverse, squared as the bits of |k| are read.
        std::vector<T> baseStorage(a.m_Data, a.m_Data + count);
        XkMatrix base(baseStorage.data(), n);
        if (k < 0)
            base.Inverse(a);
        std::vector<T> scratch(count);
        XkMatrix product(scratch.data(), n);
        unsigned int e = unsigned(k < 0 ? -k : k);
        bool started = false;
        for (;;) {
            if (e & 1u) {
                if (started) {
                    product = *this;
                    Mult(product, base);
                } else {
                    *this = base;
                    started = true;
                }
            }
            e >>= 1;
            if (e == 0)
                break;
            product = base;
            base.Mult(product, product);
        }
    }

private:
    // a(i, j) minus the products a(i, k) a(k, j) for k below count, term
    // by term.
    T ColumnResidue(int i, int j, int count) const
    {
        const XkMatrix& a = *this;
        if constexpr (std::is_same_v<T, XkReal>) {
            // Plain arithmetic first, as in Mult.
            double plain = a(i, j);
            for (int k = 0; k < count; ++k)
                plain -= double(a(i, k)) * double(a(k, j));
            if (!XkReal::IsNaN(plain))
                return plain;
        }
        T sum = a(i, j);
        for (int k = 0; k < count; ++k)
            E::SubtractFrom(sum, E::Mul(a(i, k), a(k, j)));
        return sum;
    }

    T* m_Data;
    int m_Rows;
    int m_Columns;
};
