// XkDimensions::SparseOffsets: the stored key tuples of a sparse value, their
// offsets, selections and how they follow the edits of a list type.
#include "kernel/values/XkSparseOffsets.h"

#include "foundation/XkException.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkScalarValue.h"

using RSparseOffsets = XkDimensions::SparseOffsets::RSparseOffsets;

namespace {
// A scalar that carries a key element of any kind into a tuple; its type
// matters only as the carrier of the kind (enumerations have no built-in
// list, and only the element is kept).
XkValue KeyScalar(const XkValueElement& key)
{
    switch (key->Family()) {
    case ErrorFamily:
        return XkValue(new XkScalarValue<XkError>(*XkErrorType::NativeBase(), key->Error()));
    case MixedFamily:
        return XkValue(new XkScalarValue<XkValue>(*XkMixedType::NativeBase(), key->Value()));
    case IntegerFamily:
        return XkValue(new XkScalarValue<XkInteger>(*XkIntegerType::NativeBase(), key->Integer()));
    case RealFamily:
        return XkValue(new XkScalarValue<XkReal>(*XkRealType::NativeBase(), key->Real()));
    case StringFamily:
        return XkValue(new XkScalarValue<QString>(*XkStringType::NativeBase(), key->String()));
    case LogicalFamily:
        return XkValue(new XkScalarValue<XkLogical>(*XkLogicalType::NativeBase(), key->Logical()));
    case EnumerationFamily:
        return XkValue(new XkScalarValue<XkEnumeration>(*XkIntegerType::NativeBase(), key->Enumeration()));
    }
    XK_INVALID_CASE(QStringLiteral("XkKeyTuple"));
}

// Every component at or above the lower bound's and at or below the upper
// bound's; a bound position without element sets no limit.
bool WithinBounds(const XkValueElements& tuple, const XkValueElements& lower, const XkValueElements& upper)
{
    for (int i = 0, n = XkKeyTuple::Length(tuple); i < n; ++i) {
        const XkValueElement& key = XkKeyTuple::At(tuple, i);
        if (i < XkKeyTuple::Length(lower)) {
            const XkValueElement& bound = XkKeyTuple::At(lower, i);
            if (!bound.IsNull() && *key < *bound)
                return false;
        }
        if (i < XkKeyTuple::Length(upper)) {
            const XkValueElement& bound = XkKeyTuple::At(upper, i);
            if (!bound.IsNull() && *bound < *key)
                return false;
        }
    }
    return true;
}

// The tuple with component k replaced by the element of the type at a
// position.
XkValueElements WithComponent(const XkValueElements& tuple, int k, const XkType& type, int position)
{
    XkValueElements changed = tuple;
    changed.Set(unsigned(k), type[unsigned(position)]);
    return changed;
}
} // namespace

// ---- Key tuples -----------------------------------------------------------------

void XkKeyTuple::Put(XkValueElements& tuple, int i, const XkValueElement& key)
{
    tuple.Set(unsigned(i), key);
}

void XkKeyTuple::Append(XkValueElements& tuple, const XkValueElement& key)
{
    tuple.Append(KeyScalar(key));
}

// ---- Handle ---------------------------------------------------------------------

XkDimensions::SparseOffsets::SparseOffsets(bool make)
    : m_Rep(make ? new RSparseOffsets : nullptr)
{ }

XkDimensions::SparseOffsets::SparseOffsets(RSparseOffsets* offsets)
    : m_Rep(offsets)
{ }

XkDimensions::SparseOffsets::SparseOffsets(const SparseOffsets& other) = default;
XkDimensions::SparseOffsets& XkDimensions::SparseOffsets::operator=(const SparseOffsets& other) = default;
XkDimensions::SparseOffsets::~SparseOffsets() = default;

RSparseOffsets* XkDimensions::SparseOffsets::Unshared()
{
    if (m_Rep->RefCount() >= 2)
        m_Rep = m_Rep->Clone();
    return m_Rep.Get();
}

bool XkDimensions::SparseOffsets::operator==(const SparseOffsets& other) const
{
    if (m_Rep.Get() == other.m_Rep.Get())
        return true;
    if (m_Rep.IsNull() || other.m_Rep.IsNull())
        return false;
    return *m_Rep == *other.m_Rep;
}

// ---- Representation -------------------------------------------------------------

RSparseOffsets::RSparseOffsets() = default;

RSparseOffsets::RSparseOffsets(const RSparseOffsets& other)
    : XkShared<RSparseOffsets>(other)
    , m_Tuples(other.m_Tuples)
{ }

RSparseOffsets::~RSparseOffsets() = default;

XkPtr<RSparseOffsets> RSparseOffsets::Clone() const
{
    return XkPtr<RSparseOffsets>(new RSparseOffsets(*this));
}

int RSparseOffsets::Offset(const XkValueElements& tuple) const
{
    const auto found = m_Tuples.find(tuple);
    return found == m_Tuples.end() ? -1 : found->second;
}

const XkValueElements& RSparseOffsets::TupleAt(int offset) const
{
    CreateKeysAsVector();
    return m_KeysAsVector[size_t(offset)]->first;
}

std::pair<RSparseOffsets::Entry, bool> RSparseOffsets::Insert(const XkValueElements& tuple)
{
    const auto result = m_Tuples.try_emplace(tuple, 0);
    if (result.second)
        Changed();
    return result;
}

void RSparseOffsets::Insert(const XkValueElements& tuple, int offset)
{
    Changed();
    m_Tuples.try_emplace(tuple, offset);
}

void RSparseOffsets::Erase(Entry entry)
{
    Changed();
    m_Tuples.erase(entry);
}

void RSparseOffsets::Clear()
{
    Changed();
    m_Tuples.clear();
}

void RSparseOffsets::UpdateOffsets()
{
    Changed();
    int offset = 0;
    for (auto& entry : m_Tuples)
        entry.second = offset++;
}

void RSparseOffsets::CreateKeysAsVector() const
{
    if (m_KeysAsVector.size() == m_Tuples.size())
        return;
    m_KeysAsVector.assign(m_Tuples.size(), m_Tuples.cend());
    // Offsets outside 0 to n - 1 (a map not renumbered) find no place.
    for (auto entry = m_Tuples.cbegin(); entry != m_Tuples.cend(); ++entry) {
        if (size_t(unsigned(entry->second)) < m_KeysAsVector.size())
            m_KeysAsVector[size_t(entry->second)] = entry;
    }
}

void RSparseOffsets::Offsets(QVector<int>& offsets) const
{
    offsets.clear();
    offsets.reserve(Count());
    for (const auto& entry : m_Tuples)
        offsets.append(entry.second);
}

void RSparseOffsets::Offsets(const XkValueElements& lower, const XkValueElements& upper, QVector<int>& offsets) const
{
    offsets.clear();
    for (const auto& [tuple, offset] : m_Tuples) {
        if (WithinBounds(tuple, lower, upper))
            offsets.append(offset);
    }
}

XkPtr<RSparseOffsets> RSparseOffsets::Select(const XkValueElements& lower, const XkValueElements& upper) const
{
    XkPtr<RSparseOffsets> selection(new RSparseOffsets);
    for (const auto& [tuple, offset] : m_Tuples) {
        if (WithinBounds(tuple, lower, upper))
            selection->m_Tuples.emplace_hint(selection->m_Tuples.end(), tuple, offset);
    }
    return selection;
}

XkPtr<RSparseOffsets> RSparseOffsets::Select(const XkType& type, int k, int first, int last) const
{
    const XkValueElement lowest = type.CreateElement(first);
    const XkValueElement highest = type.CreateElement(last);
    XkPtr<RSparseOffsets> selection(new RSparseOffsets);
    for (const auto& [tuple, offset] : m_Tuples) {
        const XkValueElement& key = XkKeyTuple::At(tuple, k);
        if (!(*key < *lowest) && !(*highest < *key))
            selection->m_Tuples.emplace_hint(selection->m_Tuples.end(), tuple, offset);
    }
    return selection;
}

XkPtr<RSparseOffsets> RSparseOffsets::WithoutFirstKey(unsigned sparseDimensionCount) const
{
    if (sparseDimensionCount < 2)
        return {};
    XkPtr<RSparseOffsets> rest(new RSparseOffsets);
    const int restLength = int(sparseDimensionCount) - 1;
    for (const auto& entry : m_Tuples) {
        XkValueElements tail = XkKeyTuple::Sized(restLength);
        for (int i = 0; i < restLength; ++i)
            XkKeyTuple::Put(tail, i, XkKeyTuple::At(entry.first, i + 1));
        rest->m_Tuples.try_emplace(tail, 0);
    }
    rest->UpdateOffsets();
    return rest;
}

void RSparseOffsets::FillSubsets(QVector<XkType*>& subsets) const
{
    for (const auto& entry : m_Tuples) {
        for (int i = XkKeyTuple::Length(entry.first) - 1; i >= 0; --i) {
            if (i < subsets.size() && subsets.at(i))
                subsets.at(i)->Insert(XkKeyTuple::At(entry.first, i));
        }
    }
}

bool RSparseOffsets::operator==(const RSparseOffsets& other) const
{
    if (m_Tuples.size() != other.m_Tuples.size())
        return false;
    if (m_Tuples.empty())
        return true;
    if (!m_Tuples.cbegin()->first.Comparable(other.m_Tuples.cbegin()->first))
        return false;
    for (auto a = m_Tuples.cbegin(), b = other.m_Tuples.cbegin(); a != m_Tuples.cend(); ++a, ++b) {
        if (a->second != b->second || !(a->first == b->first))
            return false;
    }
    return true;
}

template <class NewPosition>
void RSparseOffsets::Renumber(const XkType& type, int k, NewPosition newPosition, bool renumberOffsets)
{
    TupleMap renumbered;
    for (const auto& [tuple, offset] : m_Tuples) {
        const int oldPosition = type.Ordinal(XkKeyTuple::At(tuple, k));
        const int position = newPosition(oldPosition);
        renumbered.try_emplace(position == oldPosition ? tuple : WithComponent(tuple, k, type, position), offset);
    }
    m_Tuples.swap(renumbered);
    Changed();
    if (renumberOffsets)
        UpdateOffsets();
}

void RSparseOffsets::AdjustInsert(const XkType& type, int k, int position, int count)
{
    Renumber(
        type, k, [=](int o) { return o < position ? o : o + count; }, false);
}

void RSparseOffsets::AdjustDelete(const XkType& type, int k, int position, int count)
{
    Renumber(
        type, k, [=](int o) { return o >= position + count ? o - count : o; }, false);
}

void RSparseOffsets::AdjustMove(const XkType& type, int k, int position, int fromPosition, int count)
{
    const auto moved = [=](int o) {
        if (o < position || o >= fromPosition + count)
            return o;
        if (o < fromPosition)
            return o + count;
        return o + (position - fromPosition);
    };
    Renumber(type, k, moved, true);
}

void RSparseOffsets::AdjustShift(XkDimensions::SparseOffsets& selection, const XkType& type, int k, int shift)
{
    const TupleMap& selected = selection.Unshared()->m_Tuples;
    XkPtr<RSparseOffsets> shiftedSelection(new RSparseOffsets);
    TupleMap shiftedTuples;
    auto next = selected.cbegin();
    int number = 0;
    for (const auto& entry : m_Tuples) {
        if (next != selected.cend() && entry.first == next->first) {
            const int position = type.Ordinal(XkKeyTuple::At(entry.first, k)) + shift;
            const XkValueElements shifted = WithComponent(entry.first, k, type, position);
            shiftedSelection->m_Tuples.try_emplace(shifted, next->second);
            shiftedTuples.try_emplace(shifted, number);
            ++next;
        } else {
            shiftedTuples.try_emplace(entry.first, number);
        }
        ++number;
    }
    m_Tuples.swap(shiftedTuples);
    Changed();
    selection = XkDimensions::SparseOffsets(shiftedSelection.Get());
}
