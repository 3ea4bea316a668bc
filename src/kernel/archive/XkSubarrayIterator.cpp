// The states of the sub-array iterator.
#include "kernel/archive/XkSubarrayIterator.h"

#include "kernel/archive/XkKeyEx.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElements.h"

#include <climits>

namespace {
// A selected element's address, or null where the value stores none.
const void* SubarrayAddress(const XkValue::RValue& source, const XkValueElements& keySlots)
{
    return const_cast<XkValue::RValue&>(source).AddressCompact(keySlots);
}

int SubarrayClampedProduct(int64_t product)
{
    return product > INT_MAX ? INT_MAX : int(product);
}
} // namespace

class XkSubarrayIterator::ScalarIteratorState final : public IteratorState
{
public:
    bool IsSparse() const override { return false; }
    int MaxCount() const override { return 1; }
    void ForAll(XkSubarrayIteratorFun& fun, const XkValue::RValue& source) const override
    {
        if (source.CompactElementCount() > 0)
            fun(source.AddressCompact());
    }
};

class XkSubarrayIterator::DefaultIteratorState : public IteratorState
{
public:
    DefaultIteratorState(const XkKeysEx& keys, const XkDimensions& dimensions)
        : m_Keys(keys)
        , m_Dimensions(dimensions)
    { }
    bool IsSparse() const override { return m_Dimensions->IsSparse(); }
    int MaxCount() const override
    {
        int64_t product = 1;
        for (int i = 0; i < m_Keys.Count(); ++i)
            product *= m_Keys[i].Count();
        return SubarrayClampedProduct(product);
    }
    void ForAll(XkSubarrayIteratorFun& fun, const XkValue::RValue& source) const override
    {
        XkValueElements keySlots = XkKeyTuple::Sized(m_Keys.Count());
        Walk(0, fun, source, keySlots, nullptr);
    }

protected:
    // Walks dimension d and those after it; skip marks the dimensions whose
    // keySlots are set already.
    void Walk(int d, XkSubarrayIteratorFun& fun, const XkValue::RValue& source, XkValueElements& keySlots,
        const QVector<bool>* skip) const
    {
        if (d == m_Keys.Count()) {
            if (const void* address = SubarrayAddress(source, keySlots))
                fun(address);
            return;
        }
        if (skip && skip->at(d)) {
            Walk(d + 1, fun, source, keySlots, skip);
            return;
        }
        const XkKeyEx& key = m_Keys[d];
        const unsigned count = key.Count();
        for (unsigned i = 0; i < count; ++i) {
            const XkValue value = key[i];
            if (value.IsNull())
                continue;
            XkKeyTuple::Put(keySlots, d, value->ValueElement());
            Walk(d + 1, fun, source, keySlots, skip);
        }
    }

    const XkKeysEx& m_Keys;
    const XkDimensions& m_Dimensions;
};

class XkSubarrayIterator::SparseStatisticsIteratorState final : public DefaultIteratorState
{
public:
    SparseStatisticsIteratorState(const XkKeysEx& keys, const XkDimensions& dimensions)
        : DefaultIteratorState(keys, dimensions)
    {
        m_Sparse.fill(false, dimensions.Count());
        for (int position : dimensions->SparsePositions())
            m_Sparse[position] = true;
    }
    bool IsSparse() const override { return true; }
    int MaxCount() const override
    {
        const auto& offsets = m_Dimensions->Offsets();
        int64_t product = offsets.IsNull() ? 0 : offsets->Count();
        for (int i = 0; i < m_Keys.Count(); ++i) {
            if (!m_Sparse.at(i))
                product *= m_Keys[i].Count();
        }
        return SubarrayClampedProduct(product);
    }
    void ForAll(XkSubarrayIteratorFun& fun, const XkValue::RValue& source) const override
    {
        const auto& offsets = m_Dimensions->Offsets();
        if (offsets.IsNull())
            return;
        const QVector<int>& sparse = m_Dimensions->SparsePositions();
        XkValueElements keySlots = XkKeyTuple::Sized(m_Keys.Count());
        // Stored entries in offset order, which is their key order.
        for (const auto& entry : offsets->Tuples()) {
            for (int k = 0; k < sparse.size() && k < XkKeyTuple::Length(entry.first); ++k)
                XkKeyTuple::Put(keySlots, sparse.at(k), XkKeyTuple::At(entry.first, k));
            Walk(0, fun, source, keySlots, &m_Sparse);
        }
    }

private:
    QVector<bool> m_Sparse;
};

class XkSubarrayIterator::FromStepCountIteratorState final : public IteratorState
{
public:
    FromStepCountIteratorState(const int& offset, int stride, int count)
        : m_Offset(offset)
        , m_Stride(stride)
        , m_Count(count)
    { }
    bool IsSparse() const override { return false; }
    int MaxCount() const override { return m_Count; }
    void ForAll(XkSubarrayIteratorFun& fun, const XkValue::RValue& source) const override
    {
        const int64_t elements = source.CompactElementCount();
        for (int i = 0; i < m_Count; ++i) {
            const int64_t position = int64_t(m_Offset) + int64_t(i) * m_Stride;
            // Positions outside the value are never read.
            if (position >= 0 && position < elements)
                fun(source.AddressCompact(unsigned(position)));
        }
    }

private:
    const int& m_Offset;
    int m_Stride;
    int m_Count;
};

XkSubarrayIterator::XkSubarrayIterator() = default;
XkSubarrayIterator::~XkSubarrayIterator() = default;

void XkSubarrayIterator::Init(const XkKeysEx& keys, const XkDimensions& dimensions)
{
    if (keys.IsEmpty()) {
        m_State = std::make_unique<ScalarIteratorState>();
        return;
    }
    if (!dimensions->IsSparse()) {
        m_State = std::make_unique<DefaultIteratorState>(keys, dimensions);
        return;
    }
    // Walking the stored entries is cheaper than every combination of whole
    // types, but only when every sparse dimension is selected whole.
    const QVector<int>& sparse = dimensions->SparsePositions();
    for (int k = int(sparse.size()) - 1; k >= 0; --k) {
        const int position = sparse.at(k);
        if (position >= keys.Count() || !keys[position].IsType()) {
            m_State = std::make_unique<DefaultIteratorState>(keys, dimensions);
            return;
        }
    }
    m_State = std::make_unique<SparseStatisticsIteratorState>(keys, dimensions);
}

void XkSubarrayIterator::Init(const int& offset, int stride, int count)
{
    m_State = std::make_unique<FromStepCountIteratorState>(offset, stride, count);
}

bool XkSubarrayIterator::IsSparse() const
{
    return m_State && m_State->IsSparse();
}

int XkSubarrayIterator::MaxCount() const
{
    return m_State ? m_State->MaxCount() : 0;
}

void XkSubarrayIterator::ForAll(XkSubarrayIteratorFun& fun, const XkValue::RValue& source) const
{
    if (m_State)
        m_State->ForAll(fun, source);
}
