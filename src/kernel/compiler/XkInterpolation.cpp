// Interpolation and balances over the dimensions of a block of reals.
#include "kernel/compiler/XkInterpolation.h"

#include "foundation/XkException.h"
#include "kernel/language/XkCompilerException.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkDimension.h"
#include "kernel/values/XkValue.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {
namespace InterpolationWord = XkInterpolationWord;

constexpr int64_t c_InterpolationMissing = -1;

int InterpolationRule(uint16_t word)
{
    return word & InterpolationWord::c_RuleMask;
}
int InterpolationBelow(uint16_t word)
{
    return (word >> InterpolationWord::c_BelowShift) & 3;
}
int InterpolationAbove(uint16_t word)
{
    return (word >> InterpolationWord::c_AboveShift) & 3;
}
bool InterpolationKept(uint16_t word)
{
    return (word & InterpolationWord::c_Kept) != 0;
}

// The offset one step further along a dimension: missing stays missing, and
// an ordinal outside the dimension makes it missing.
int64_t InterpolationStep(int64_t offset, int64_t ordinal, int count, int stride)
{
    if (offset < 0 || ordinal < 0 || ordinal >= count)
        return c_InterpolationMissing;
    return offset + ordinal * stride;
}

// The integer part of a real ordinal; missing for a non-number.
int64_t InterpolationWhole(double r)
{
    if (XkReal::IsAbnormal(r) || r < -1e15 || r > 1e15)
        return c_InterpolationMissing;
    return int64_t(std::trunc(r));
}

void InterpolationCheckCount(int n)
{
    if (n > c_XkInterpolationMaxDimensions)
        XK_INVALID_CASE(QStringLiteral("InterpolateArray"));
}

// Reads the n words of an entry starting at the offset.
void InterpolationReadWords(const XkFunction::RuntimeContext& context, int at, int n, uint16_t* words)
{
    std::memcpy(words, context.code + at, sizeof(uint16_t) * size_t(n));
}

// Cumulates the block along every dimension whose word asks for it; returns
// the source to read (the block itself when nothing cumulates).
const XkReal* InterpolationCumulateBlock(
    const XkReal* block, const XkDimensions::RDimensions& dimensions, const uint16_t* words, std::vector<XkReal>& work)
{
    const XkReal* source = block;
    const int n = dimensions.Count();
    int64_t outer = 1;
    for (int j = 0; j < n; ++j) {
        const XkDimension& dimension = dimensions.At(j);
        const int count = dimension.CompactElementCount();
        if (words[j] & InterpolationWord::c_Cumulate) {
            if (work.empty())
                work.assign(size_t(dimensions.CompactElementCount()), XkReal::Empty);
            Cumulate<XkReal>(source, work.data(), int(outer), count, dimension.Stride());
            source = work.data();
        }
        outer *= count;
    }
    return source;
}

bool InterpolationBadPosition(double x)
{
    return XkReal::IsAbnormal(x);
}
} // namespace

// ---------------------------------------------------------------------------
// Balances
// ---------------------------------------------------------------------------
template <class T> void Cumulate(const T* source, T* target, int outer, int count, int stride)
{
    const int64_t block = int64_t(count) * stride;
    for (int64_t b = 0; b < outer; ++b) {
        const T* from = source + b * block;
        T* to = target + b * block;
        if (from != to && count > 0)
            std::copy(from, from + stride, to);
        for (int r = 1; r < count; ++r) {
            for (int k = 0; k < stride; ++k) {
                T running = to[int64_t(r - 1) * stride + k];
                running += from[int64_t(r) * stride + k];
                to[int64_t(r) * stride + k] = running;
            }
        }
    }
}

template <class T> void DecumulateClosingBalance(T* data, int outer, int count, int stride)
{
    const int64_t block = int64_t(count) * stride;
    for (int64_t b = 0; b < outer; ++b) {
        T* rows = data + b * block;
        for (int r = count - 1; r >= 1; --r)
            for (int k = 0; k < stride; ++k)
                rows[int64_t(r) * stride + k] -= rows[int64_t(r - 1) * stride + k];
    }
}

template <class T> void DecumulateOpeningBalance(T* data, int outer, int count, int stride)
{
    const int64_t block = int64_t(count) * stride;
    for (int64_t b = 0; b < outer; ++b) {
        T* rows = data + b * block;
        // From the last row down, so that rows r - 1 and r - 2 still hold
        // their balances when row r is computed.
        for (int r = count - 1; r >= 2; --r) {
            for (int k = 0; k < stride; ++k) {
                T change = rows[int64_t(r - 1) * stride + k];
                change -= rows[int64_t(r - 2) * stride + k];
                rows[int64_t(r) * stride + k] = change;
            }
        }
        if (count > 1)
            for (int k = 0; k < stride; ++k)
                rows[stride + k] = rows[k];
        if (count > 0)
            for (int k = 0; k < stride; ++k)
                rows[k] = T(0.0);
    }
}

// ---------------------------------------------------------------------------
// The walker
// ---------------------------------------------------------------------------
template <class T>
InterpolateArray<T>::InterpolateArray(const T* source, T* output, const uint16_t* words, const double* positions,
    const XkType* const* types, const XkDimensions::RDimensions& dimensions)
    : m_Source(source)
    , m_Cursor(output)
    , m_Words(words)
    , m_Positions(positions)
    , m_Types(types)
    , m_Dimensions(dimensions)
    , m_DimensionCount(dimensions.Count())
    , m_ElementCount(int(dimensions.CompactElementCount()))
{
    InterpolationCheckCount(m_DimensionCount);
    for (int d = 0; d < m_DimensionCount; ++d) {
        m_Counts[d] = dimensions.At(d).CompactElementCount();
        m_Strides[d] = dimensions.At(d).Stride();
        if (InterpolationKept(words[d]) && (!types || !types[d]))
            XK_INVALID_CASE(QStringLiteral("InterpolateArray"));
        if (InterpolationRule(words[d]) == InterpolationWord::c_Interpolate)
            m_Interpolated[m_InterpolatedCount++] = d;
    }
    for (double& x : m_RealPositions)
        x = XkReal::NativeEmpty;
    if (m_InterpolatedCount > 0)
        Difficult(0, 0, 0);
    else
        Simple(0, 0);
}

template <class T> T InterpolateArray<T>::Read(int64_t offset) const
{
    if (offset < 0 || offset >= m_ElementCount)
        return T(XkReal::NativeEmpty);
    return m_Source[offset];
}

template <class T> void InterpolateArray<T>::Assign(int64_t offset)
{
    *m_Cursor++ = Read(offset);
}

template <class T> void InterpolateArray<T>::Simple(int d, int64_t offset)
{
    if (d == m_DimensionCount) {
        Assign(offset);
        return;
    }
    const uint16_t word = m_Words[d];
    const int count = Count(d);
    const int stride = m_Strides[d];
    if (!InterpolationKept(word)) {
        const double x = m_Positions[d];
        const int64_t ordinal = InterpolationBadPosition(x) ? c_InterpolationMissing : InterpolationWhole(x / stride);
        Simple(d + 1, InterpolationStep(offset, ordinal, count, stride));
        return;
    }
    const XkType& keys = m_Dimensions.At(d).UsedKeysAsType();
    const XkType& type = *m_Types[d];
    const int cardinality = keys.Cardinality();
    const int elements = type.Cardinality();
    const bool last = d + 1 == m_DimensionCount;
    for (int i = 0; i < elements; ++i) {
        if (!(word & InterpolationWord::c_Balance)) {
            const double r = keys.RealOrdinalEx(type[unsigned(i)], word, cardinality);
            Simple(d + 1, InterpolationStep(offset, InterpolationWhole(r), count, stride));
            continue;
        }
        // The source holds running sums: the value at the end of element i is
        // the sum up to the element before that end.
        const double r = keys.RealOrdinalEx(type.EndValueAt(i), word, cardinality);
        if (!XkReal::IsAbnormal(r) && r >= 1)
            Simple(d + 1, InterpolationStep(offset, InterpolationWhole(r) - 1, count, stride));
        else if (last && !XkReal::IsAbnormal(r))
            *m_Cursor++ = T(0.0);
        else
            Simple(d + 1, c_InterpolationMissing);
    }
}

template <class T> void InterpolateArray<T>::Difficult(int d, int64_t offset, int b)
{
    if (d == m_DimensionCount) {
        Corners(offset);
        return;
    }
    const uint16_t word = m_Words[d];
    const int count = Count(d);
    const int stride = m_Strides[d];
    const int rule = InterpolationRule(word);
    if (!InterpolationKept(word)) {
        const double x = m_Positions[d];
        if (rule == InterpolationWord::c_Interpolate) {
            m_RealPositions[b] = InterpolationBadPosition(x) ? XkReal::NativeEmpty : x / stride;
            Difficult(d + 1, offset, b + 1);
        } else {
            const int64_t ordinal
                = InterpolationBadPosition(x) ? c_InterpolationMissing : InterpolationWhole(x / stride);
            Difficult(d + 1, InterpolationStep(offset, ordinal, count, stride), b);
        }
        return;
    }
    const XkType& keys = m_Dimensions.At(d).UsedKeysAsType();
    const XkType& type = *m_Types[d];
    const int elements = type.Cardinality();
    if (rule == InterpolationWord::c_Interpolate) {
        const bool ends
            = ((word & InterpolationWord::c_Balance) && keys.IsInterval()) || (!keys.IsInterval() && type.IsInterval());
        for (int i = 0; i < elements; ++i) {
            m_RealPositions[b] = ends ? double(keys.RealOrdinalEx(type.EndValueAt(i),
                                     InterpolationWord::c_ClampedInterpolation, keys.PointCardinality()))
                                      : double(keys.RealOrdinalEx(type[unsigned(i)],
                                          InterpolationWord::c_ClampedInterpolation, keys.Cardinality()));
            Difficult(d + 1, offset, b + 1);
        }
        return;
    }
    if (!(word & InterpolationWord::c_Lookup)) {
        if (elements == 0)
            return;
        const int first = keys.Ordinal(type[0u]);
        for (int i = 0; i < elements; ++i)
            Difficult(
                d + 1, first < 0 ? c_InterpolationMissing : InterpolationStep(offset, first + i, count, stride), b);
        return;
    }
    const int cardinality = keys.Cardinality();
    for (int i = 0; i < elements; ++i) {
        const double r = keys.RealOrdinalEx(type[unsigned(i)], word, cardinality);
        Difficult(d + 1, InterpolationStep(offset, InterpolationWhole(r), count, stride), b);
    }
}

template <class T> void InterpolateArray<T>::Corners(int64_t base)
{
    const int m = m_InterpolatedCount;
    const uint32_t corners = 1u << m;
    XkReal sum = XkReal::Empty;
    for (uint32_t z = 0; z < corners; ++z) {
        double weight = 1;
        int64_t offset = base;
        for (int j = 0; j < m; ++j) {
            const int d = m_Interpolated[j];
            const uint16_t word = m_Words[d];
            const int n = Count(d);
            const bool upper = (z >> j) & 1u;
            const double x = m_RealPositions[j];
            const double e = std::floor(x);
            if (!std::isfinite(e) || std::fabs(e) > 1e15) {
                offset = c_InterpolationMissing;
                continue;
            }
            const double f = x - e;
            int64_t i = int64_t(e);
            if (InterpolationKept(word)) {
                const XkType& keys = m_Dimensions.At(d).UsedKeysAsType();
                if (keys.IsInterval() && ((word & InterpolationWord::c_Balance) || !m_Types[d]->IsInterval()))
                    i -= 1;
            }
            int64_t element = c_InterpolationMissing;
            double w = 0;
            const int below = InterpolationBelow(word);
            const int above = InterpolationAbove(word);
            if (i < 0) {
                if (below == 2 || (below == 1 && n < 2)) {
                    element = n > 0 ? 0 : c_InterpolationMissing;
                    w = 0.5;
                } else if (below == 1) {
                    element = upper ? 1 : 0;
                    w = upper ? double(i) + f : 1 - double(i) - f;
                }
            } else if (i >= n - 1 && (above == 1 || above == 2)) {
                if (above == 2 || n < 2) {
                    element = n - 1;
                    w = 0.5;
                } else {
                    element = upper ? n - 1 : n - 2;
                    w = upper ? double(i) - n + 2 + f : double(n) - double(i) - 1 - f;
                }
            } else {
                element = upper ? i + 1 : i;
                w = upper ? f : 1 - f;
            }
            offset = InterpolationStep(offset, element, n, m_Strides[d]);
            weight *= w;
        }
        // A corner of weight 0 adds nothing: on an element itself, an empty
        // element stays empty rather than becoming 0 from its neighbour.
        if (XkReal::IsAbnormal(weight) || weight == 0)
            continue;
        const double value = Read(offset);
        if (XkReal::IsNaN(value))
            continue;
        const double product = value * weight;
        if (XkReal::IsNaN(product))
            continue;
        sum += XkReal(product);
    }
    *m_Cursor++ = T(double(sum));
}

// ---------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------
template <class T> int32_t InterpolateArrayRetScalarOp(XkFunction::RuntimeContext& context)
{
    const auto* owned = context.Owned<XkFunction::OpCodes::OwnedDimensionsObject>(8);
    const XkDimensions::RDimensions& dimensions = *owned->Dimensions();
    const int n = dimensions.Count();
    InterpolationCheckCount(n);
    uint16_t words[c_XkInterpolationMaxDimensions];
    InterpolationReadWords(context, 24, n, words);
    double positions[c_XkInterpolationMaxDimensions];
    bool bad = false;
    bool balancing = false;
    for (int i = n - 1; i >= 0; --i) {
        positions[i] = context.realStack.Pop();
        bad = bad || InterpolationBadPosition(positions[i]);
        balancing = balancing || (words[i] & InterpolationWord::c_Cumulate);
    }
    const auto* block = reinterpret_cast<const T*>(context.pointerStack.Pop());
    if (bad) {
        context.realStack.Push(XkReal::NativeEmpty);
    } else if (!block) {
        context.realStack.Push(XkReal::NativeIndefinite);
    } else {
        std::vector<T> work;
        const T* source = balancing ? InterpolationCumulateBlock(block, dimensions, words, work) : block;
        T output = T(XkReal::NativeEmpty);
        InterpolateArray<T>(source, &output, words, positions, nullptr, dimensions);
        context.realStack.Push(double(output));
    }
    return XkInterpolateScalarOpSize(n);
}

template <class T> int32_t InterpolateArrayRetArrayOp(XkFunction::RuntimeContext& context)
{
    const auto* owned = context.Owned<XkFunction::OpCodes::OwnedDimensionsObject>(8);
    auto* result = context.Owned<XkFunction::OpCodes::OwnedValueObject>(24);
    const XkDimensions::RDimensions& dimensions = *owned->Dimensions();
    const int n = dimensions.Count();
    InterpolationCheckCount(n);
    uint16_t words[c_XkInterpolationMaxDimensions];
    InterpolationReadWords(context, 40, n, words);
    const XkDimensions resultDimensions = result->Value()->Dimensions();
    const int nr = resultDimensions.Count();
    double positions[c_XkInterpolationMaxDimensions];
    const XkType* types[c_XkInterpolationMaxDimensions] = {};
    bool bad = false;
    bool balancing = false;
    int k = nr;
    for (int i = n - 1; i >= 0; --i) {
        balancing = balancing || (words[i] & InterpolationWord::c_Cumulate);
        if (InterpolationKept(words[i])) {
            if (--k < 0)
                XK_INVALID_CASE(QStringLiteral("InterpolateArrayRetArrayOp"));
            types[i] = &resultDimensions->At(k).UsedKeysAsType();
            positions[i] = XkReal::NativeIndefinite;
        } else {
            positions[i] = context.realStack.Pop();
            bad = bad || InterpolationBadPosition(positions[i]);
        }
    }
    const auto* block = reinterpret_cast<const T*>(context.pointerStack.Pop());
    T* output = static_cast<T*>(result->Elements());
    if (bad) {
        result->Value()->WipeGently();
    } else if (!block) {
        result->Value()->AssignIndefiniteGently();
    } else {
        std::vector<T> work;
        const T* source = balancing ? InterpolationCumulateBlock(block, dimensions, words, work) : block;
        InterpolateArray<T>(source, output, words, positions, types, dimensions);
        int64_t h = 1;
        int r = 0;
        for (int i = 0; i < n; ++i) {
            if (!InterpolationKept(words[i]))
                continue;
            const XkDimension& dimension = resultDimensions->At(r);
            const int count = dimension.CompactElementCount();
            if (words[i] & InterpolationWord::c_Decumulate) {
                if (InterpolationRule(words[i]) == InterpolationWord::c_Backward)
                    DecumulateOpeningBalance<T>(output, int(h), count, dimension.Stride());
                else
                    DecumulateClosingBalance<T>(output, int(h), count, dimension.Stride());
            }
            ++r;
            h *= count;
        }
    }
    context.pointerStack.Push(reinterpret_cast<unsigned long long>(output));
    return XkInterpolateArrayOpSize(n);
}

// ---------------------------------------------------------------------------
// Appenders
// ---------------------------------------------------------------------------
namespace {
void InterpolationAppendHeader(XkFunction::OpCodes& code, XkFunction::Operation operation, const XkDimensions& block,
    const QVector<uint16_t>& words, const XkSourceLocation& location)
{
    if (block.Count() > c_XkInterpolationMaxDimensions)
        ThrowTooManyDimensions(location);
    if (words.size() != block.Count())
        XK_INVALID_CASE(QStringLiteral("InterpolateArray"));
    code += operation;
    code += new XkFunction::OpCodes::OwnedDimensionsObject(block);
}
} // namespace

void XkAppendInterpolateArrayRetScalarOp(XkFunction::OpCodes& code, const XkDimensions& block,
    const QVector<uint16_t>& words, const XkSourceLocation& location)
{
    for (uint16_t word : words)
        if (InterpolationKept(word))
            XK_INVALID_CASE(QStringLiteral("InterpolateArrayRetScalarOp"));
    InterpolationAppendHeader(code, &InterpolateArrayRetScalarOp<XkReal>, block, words, location);
    code.Append(words.constData(), int32_t(sizeof(uint16_t)) * int32_t(words.size()));
}

void XkAppendInterpolateArrayRetArrayOp(XkFunction::OpCodes& code, const XkDimensions& block, const XkValue& result,
    const QVector<uint16_t>& words, const XkSourceLocation& location)
{
    int kept = 0;
    for (uint16_t word : words)
        kept += InterpolationKept(word) ? 1 : 0;
    if (result.IsNull() || result->Dimensions().Count() != kept)
        XK_INVALID_CASE(QStringLiteral("InterpolateArrayRetArrayOp"));
    InterpolationAppendHeader(code, &InterpolateArrayRetArrayOp<XkReal>, block, words, location);
    code += new XkFunction::OpCodes::OwnedValueObject(result);
    code.Append(words.constData(), int32_t(sizeof(uint16_t)) * int32_t(words.size()));
}

template class InterpolateArray<XkReal>;
template void Cumulate<XkReal>(const XkReal*, XkReal*, int, int, int);
template void DecumulateClosingBalance<XkReal>(XkReal*, int, int, int);
template void DecumulateOpeningBalance<XkReal>(XkReal*, int, int, int);
template int32_t InterpolateArrayRetScalarOp<XkReal>(XkFunction::RuntimeContext&);
template int32_t InterpolateArrayRetArrayOp<XkReal>(XkFunction::RuntimeContext&);
