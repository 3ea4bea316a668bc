// XkDimensions: storage order, counts, key lookups, sparse bookkeeping,
// stage masks and texts of dimension lists.
#include "kernel/values/XkDimensions.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkType.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElements.h"

#include <limits>

using RDimensions = XkDimensions::RDimensions;
using RSparseOffsets = XkDimensions::SparseOffsets::RSparseOffsets;

namespace {
constexpr quint64 c_CountLimit = 0xFFFFFFFFu;
constexpr quint64 c_LongCountLimit = quint64(std::numeric_limits<qint64>::max());
// The 32-bit masks name the first 32 dimensions only.
constexpr int c_MaskDimensions = 32;

XkTypeCategory CategoryOf(const XkDimension& dimension)
{
    return dimension.TypePtr() ? dimension.Type().TypeCategory() : OwnCategory;
}
} // namespace

// ---- Handle ---------------------------------------------------------------------

namespace {
// The one empty list that default handles share: scalars and fresh handles
// need no allocation, and a holder that changes it takes a copy first.
RDimensions* SharedEmptyList()
{
    static RDimensions* const empty = [] {
        auto* list = new RDimensions;
        list->AddRef(); // never released: it lives until the program ends
        return list;
    }();
    return empty;
}
} // namespace

const XkDimensions XkDimensions::c_ScalarDimensions;

XkDimensions::XkDimensions()
    : m_Rep(SharedEmptyList())
{ }

XkDimensions::XkDimensions(int count, const QVector<int>& sparsePositions)
    : m_Rep(new RDimensions)
{
    m_Rep->m_Dimensions.resize(count);
    for (int position : sparsePositions)
        m_Rep->m_Dimensions[position].SetSparse();
    m_Rep->m_SparsePositions = sparsePositions;
    m_Rep->m_SparseOffsets = SparseOffsets(true);
}

XkDimensions::XkDimensions(const QVector<XkDimension>& dimensions)
    : m_Rep(new RDimensions)
{
    for (const XkDimension& dimension : dimensions)
        m_Rep->AppendDimension(dimension);
}

XkDimensions::XkDimensions(const XkDimensions& other) = default;
XkDimensions& XkDimensions::operator=(const XkDimensions& other) = default;
XkDimensions::~XkDimensions() = default;

void XkDimensions::Create()
{
    m_Rep = new RDimensions;
}

RDimensions& XkDimensions::Unshared()
{
    m_Rep = m_Rep->Unshared();
    return *m_Rep;
}

XkDimensions XkDimensions::WithModifiedDimension(unsigned position, const XkType& type) const
{
    XkDimensions result;
    for (int i = 0; i < m_Rep->Count(); ++i)
        result.Unshared().AppendDimension(i == int(position) ? XkDimension(type) : m_Rep->At(i));
    return result;
}

void XkDimensions::ClearIndices()
{
    if (m_Rep->HasIndices())
        Unshared().ClearIndices();
}

void XkDimensions::ClearIndicesEx()
{
    if (m_Rep->HasIndicesEx())
        Unshared().ClearIndicesEx();
}

bool XkDimensions::IsEmpty() const
{
    return m_Rep->Count() == 0;
}

int XkDimensions::Count() const
{
    return m_Rep->Count();
}

// ---- Representation: construction and counts ---------------------------------------

RDimensions::RDimensions() = default;

RDimensions::RDimensions(const RDimensions& other)
    : XkShared<RDimensions>(other)
    , m_SparseOffsets(other.m_SparseOffsets)
    , m_Dimensions(other.m_Dimensions)
    , m_SparsePositions(other.m_SparsePositions)
{ }

RDimensions::~RDimensions() = default;

XkPtr<RDimensions> RDimensions::Unshared()
{
    if (RefCount() <= 1)
        return XkPtr<RDimensions>(this);
    return XkPtr<RDimensions>(new RDimensions(*this));
}

void RDimensions::AppendDimension(const XkDimension& dimension)
{
    int compactCount = 1;
    if (dimension.IsSparse()) {
        if (m_SparsePositions.isEmpty()) {
            if (m_SparseOffsets.IsNull())
                m_SparseOffsets = SparseOffsets(true);
            compactCount = m_SparseOffsets->Count();
        }
        m_SparsePositions.append(Count());
    } else {
        compactCount = dimension.Type().Cardinality();
    }
    // Unsigned arithmetic: the strides of a list beyond 32 bits wrap, and
    // such a list is never allocated.
    for (XkDimension& earlier : m_Dimensions)
        earlier.SetStride(int(unsigned(earlier.Stride()) * unsigned(compactCount)));
    m_Dimensions.append(dimension);
    XkDimension& appended = m_Dimensions.last();
    appended.SetStride(1);
    if (appended.IsSparse())
        appended.UsedKeys().Unshared().SetCompactCount(compactCount);
}

template <class CountOf> quint64 RDimensions::CountProduct(CountOf countOf, quint64 limit, quint64 overflow) const
{
    quint64 product = 1;
    for (const XkDimension& dimension : m_Dimensions) {
        const quint64 count = unsigned(countOf(dimension));
        if (count == 0)
            return 0;
        if (count > limit / product)
            return overflow;
        product *= count;
    }
    return product;
}

unsigned RDimensions::CompactElementCount() const
{
    return unsigned(
        CountProduct([](const XkDimension& d) { return d.CompactElementCount(); }, c_CountLimit, c_CountLimit));
}

qint64 RDimensions::LongCompactElementCount() const
{
    return qint64(
        CountProduct([](const XkDimension& d) { return d.CompactElementCount(); }, c_LongCountLimit, quint64(-1)));
}

unsigned RDimensions::ElementCount() const
{
    return unsigned(CountProduct([](const XkDimension& d) { return d.KeyCount(); }, c_CountLimit, c_CountLimit));
}

int RDimensions::Size() const
{
    int size = IsSparse() ? 48 + 4 * m_SparseOffsets->Count() : 16;
    size += Count() + 4 * SparseDimensionCount();
    for (const XkDimension& dimension : m_Dimensions)
        size += dimension.Size();
    return size;
}

XkDimension& RDimensions::FirstSparseDimension()
{
    return m_Dimensions[m_SparsePositions.first()];
}

const XkDimension& RDimensions::FirstSparseDimension() const
{
    return m_Dimensions.at(m_SparsePositions.first());
}

int RDimensions::DimIdxToSparse(int position) const
{
    return int(m_SparsePositions.indexOf(position));
}

bool RDimensions::IsStandardVector() const
{
    return Count() == 1 && At(0).IsStandardVector();
}

bool RDimensions::IsStandardMatrix() const
{
    return Count() == 2 && At(0).IsStandardVector() && At(1).IsStandardVector();
}

// ---- Positions and keys ----------------------------------------------------------

int RDimensions::OffsetKeys(const XkValueElements& keys) const
{
    if (XkKeyTuple::Length(keys) < Count())
        return -1;
    XkValueElements sparseKeys = XkKeyTuple::Sized(SparseDimensionCount());
    int sparseIndex = 0;
    unsigned position = 0;
    for (int i = 0; i < Count(); ++i) {
        const XkDimension& dimension = At(i);
        const XkValueElement& key = XkKeyTuple::At(keys, i);
        if (dimension.IsSparse()) {
            sparseKeys.Set(unsigned(sparseIndex++), key);
            continue;
        }
        const int ordinal = dimension.Type().Ordinal(key);
        if (unsigned(ordinal) >= unsigned(dimension.Type().Cardinality()))
            return -1;
        position += unsigned(ordinal) * unsigned(dimension.Stride());
    }
    if (IsSparse()) {
        const int sparsePart = ValueOffsetSparseKeys(sparseKeys);
        if (sparsePart < 0)
            return -1;
        position += unsigned(sparsePart);
    }
    return int(position);
}

int RDimensions::ValueOffsetSparseKeys(const XkValueElements& sparseKeys) const
{
    const int offset = OffsetSparseKeys(sparseKeys);
    if (offset < 0)
        return -1;
    return m_SparsePositions.isEmpty() ? offset : offset * FirstSparseDimension().Stride();
}

int RDimensions::OffsetSparseKeys(const XkValueElements& sparseKeys) const
{
    return m_SparseOffsets->Offset(sparseKeys);
}

int RDimensions::OffsetLowerBound(const XkValueElements& keys) const
{
    if (XkKeyTuple::Length(keys) < Count())
        return -1;
    int position = 0;
    for (int i = 0; i < Count(); ++i) {
        const XkDimension& dimension = At(i);
        if (dimension.IsSparse())
            return -1;
        const int ordinal = dimension.Type().OrdinalLowerBound(XkKeyTuple::At(keys, i));
        if (ordinal < 0)
            return -1;
        position += ordinal * dimension.Stride();
    }
    return position;
}

QVector<XkValueElement> RDimensions::KeysAt(unsigned position) const
{
    QVector<XkValueElement> keys(Count());
    unsigned remaining = position;
    int tupleOffset = 0;
    for (int i = Count() - 1; i >= 0; --i) {
        const XkDimension& dimension = At(i);
        const unsigned count = unsigned(dimension.CompactElementCount());
        const int component = int(remaining % count);
        remaining /= count;
        if (!dimension.IsSparse())
            keys[i] = dimension.Type().CreateElement(component);
        else if (i == m_SparsePositions.first())
            tupleOffset = component;
    }
    if (!m_SparsePositions.isEmpty()) {
        const XkValueElements& tuple = m_SparseOffsets->TupleAt(tupleOffset);
        for (int k = 0; k < SparseDimensionCount(); ++k)
            keys[m_SparsePositions.at(k)] = XkKeyTuple::At(tuple, k);
    }
    return keys;
}

void RDimensions::ValueIndexToSubscripts(int position, QVector<int>& subscripts) const
{
    subscripts.resize(Count());
    for (int i = Count() - 1; i >= 0; --i) {
        const int count = At(i).CompactElementCount();
        subscripts[i] = position % count;
        position /= count;
    }
}

void RDimensions::KeysToSparseKeys(const XkValueElements& keys, XkValueElements& sparseKeys) const
{
    const int start = XkKeyTuple::Length(sparseKeys);
    XkValueElements extended = XkKeyTuple::Sized(start + SparseDimensionCount());
    for (int k = 0; k < start; ++k)
        extended.Set(unsigned(k), XkKeyTuple::At(sparseKeys, k));
    for (int k = 0; k < SparseDimensionCount(); ++k)
        extended.Set(unsigned(start + k), XkKeyTuple::At(keys, m_SparsePositions.at(k)));
    sparseKeys = extended;
}

bool RDimensions::IsEmptyKeys(const XkValueElements& keys) const
{
    if (!IsSparse())
        return false;
    XkValueElements sparseKeys = XkKeyTuple::Sized(SparseDimensionCount());
    for (int k = 0; k < SparseDimensionCount(); ++k)
        sparseKeys.Set(unsigned(k), XkKeyTuple::At(keys, m_SparsePositions.at(k)));
    return IsEmptySparseKeys(sparseKeys);
}

bool RDimensions::IsEmptySparseKeys(const XkValueElements& sparseKeys) const
{
    return m_SparseOffsets->Offset(sparseKeys) < 0;
}

// Walks the dimensions, filling one key per dimension, and calls the visitor
// after the last one.
class RDimensions::KeyVisitorClass
{
public:
    KeyVisitorClass(KeyVisitor& visitor, const RDimensions& list)
        : m_Visitor(visitor)
        , m_List(list)
        , m_Keys(XkKeyTuple::Sized(list.Count()))
    { }

    void Visit()
    {
        if (!m_List.IsSparse()) {
            Walk(0, 0);
            return;
        }
        const int stride = m_List.m_SparsePositions.isEmpty() ? 1 : m_List.FirstSparseDimension().Stride();
        int tupleNumber = 0;
        for (const auto& entry : m_List.m_SparseOffsets->Tuples()) {
            m_Tuple = &entry.first;
            Walk(0, tupleNumber++ * stride);
        }
    }

private:
    void Walk(int d, int position)
    {
        if (d == m_List.Count()) {
            m_Visitor(m_Keys, position);
            return;
        }
        const XkDimension& dimension = m_List.At(d);
        if (dimension.IsSparse()) {
            m_Keys.Set(unsigned(d), XkKeyTuple::At(*m_Tuple, m_List.DimIdxToSparse(d)));
            Walk(d + 1, position);
            return;
        }
        const XkType& type = dimension.Type();
        for (int e = 0, n = type.Cardinality(); e < n; ++e) {
            m_Keys.Set(unsigned(d), type[unsigned(e)]);
            Walk(d + 1, position);
            position += dimension.Stride();
        }
    }

    KeyVisitor& m_Visitor;
    const RDimensions& m_List;
    XkValueElements m_Keys;
    const XkValueElements* m_Tuple = nullptr;
};

void RDimensions::VisitKeys(KeyVisitor& visitor) const
{
    visitor.m_List = this;
    KeyVisitorClass(visitor, *this).Visit();
}

void XkDimensions::KeyVisitor::operator()(const XkValueElements& keys, int position)
{
    QVector<XkValue> values;
    values.reserve(m_List->Count());
    for (int i = 0; i < m_List->Count(); ++i)
        values.append(m_List->At(i).Type().CreateValue(XkKeyTuple::At(keys, i)));
    (*this)(values, position);
}

void XkDimensions::KeyVisitor::operator()(const QVector<XkValue>&, int)
{ }

XkDimensions::SparseOffsets RDimensions::SparseKeysExceptFirst() const
{
    return SparseOffsets(m_SparseOffsets->WithoutFirstKey(unsigned(SparseDimensionCount())).Get());
}

XkDimensions::SparseOffsets RDimensions::Select(int position, int first, int last) const
{
    return SparseOffsets(m_SparseOffsets->Select(At(position).Type(), DimIdxToSparse(position), first, last).Get());
}

// ---- Stored tuples -------------------------------------------------------------------

void RDimensions::RecordUses(const XkValueElements& sparseKeys, bool add)
{
    for (int k = SparseDimensionCount() - 1; k >= 0; --k) {
        auto& keys = m_Dimensions[m_SparsePositions.at(k)].UsedKeys().Unshared();
        if (add)
            keys.Insert(XkKeyTuple::At(sparseKeys, k));
        else
            keys.Remove(XkKeyTuple::At(sparseKeys, k));
    }
}

bool RDimensions::AddUsedSparseKeys(const XkValueElements& sparseKeys, int& offset)
{
    const auto [entry, added] = m_SparseOffsets.Unshared()->Insert(sparseKeys);
    if (added) {
        RecordUses(sparseKeys, true);
        UpdateSparseOffsets();
    }
    offset = entry->second;
    return added;
}

bool RDimensions::AddUsedKeys(const XkValueElements& keys, int& offset)
{
    if (!IsSparse())
        return false;
    XkValueElements sparseKeys;
    KeysToSparseKeys(keys, sparseKeys);
    return AddUsedSparseKeys(sparseKeys, offset);
}

bool RDimensions::RemoveUsedSparseKeys(const XkValueElements& sparseKeys, int& offset)
{
    if (m_SparseOffsets->Offset(sparseKeys) < 0)
        return false;
    RecordUses(sparseKeys, false);
    RSparseOffsets* offsets = m_SparseOffsets.Unshared();
    const auto entry = offsets->Find(sparseKeys);
    offset = entry->second;
    offsets->Erase(entry);
    UpdateSparseOffsets();
    return true;
}

bool RDimensions::RemoveUsedKeys(const XkValueElements& keys, int& offset)
{
    if (!IsSparse())
        return false;
    XkValueElements sparseKeys;
    KeysToSparseKeys(keys, sparseKeys);
    return RemoveUsedSparseKeys(sparseKeys, offset);
}

void RDimensions::AddUsedSparseKeys(const SparseOffsets& offsets)
{
    // Held here, so that adding a list's own tuples to itself reads a copy.
    const SparseOffsets source = offsets;
    bool anyAdded = false;
    for (const auto& entry : source->Tuples()) {
        if (m_SparseOffsets.Unshared()->Insert(entry.first).second) {
            RecordUses(entry.first, true);
            anyAdded = true;
        }
    }
    if (anyAdded)
        UpdateSparseOffsets();
}

void RDimensions::ClearKeys()
{
    if (!IsSparse())
        return;
    m_SparseOffsets.Unshared()->Clear();
    for (int k = 0; k < SparseDimensionCount(); ++k)
        m_Dimensions[m_SparsePositions.at(k)].UsedKeys().Unshared().Clear(k == 0 ? 0 : 1);
}

void RDimensions::SetKeys(const SparseOffsets& offsets)
{
    const SparseOffsets source = offsets;
    if (IsSparse())
        ClearKeys();
    else
        m_SparseOffsets = SparseOffsets(true);
    AddUsedSparseKeys(source);
}

void RDimensions::UpdateSparseOffsets()
{
    RSparseOffsets* offsets = m_SparseOffsets.Unshared();
    offsets->UpdateOffsets();
    const int tupleCount = offsets->Count();
    quint64 elementCount = quint64(tupleCount);
    bool firstSparse = true;
    for (XkDimension& dimension : m_Dimensions) {
        if (dimension.IsSparse()) {
            dimension.UsedKeys().Unshared().SetCompactCount(firstSparse ? tupleCount : 1);
            firstSparse = false;
        } else {
            elementCount *= quint64(unsigned(dimension.Type().Cardinality()));
        }
    }
    if (elementCount == 0)
        return;
    for (XkDimension& dimension : m_Dimensions) {
        elementCount /= quint64(unsigned(dimension.CompactElementCount()));
        dimension.SetStride(int(unsigned(elementCount)));
    }
}

// ---- Comparison ---------------------------------------------------------------------------

bool RDimensions::operator==(const RDimensions& other) const
{
    if (this == &other)
        return true;
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        if (!(At(i) == other.At(i)))
            return false;
    }
    return true;
}

bool RDimensions::HasSameElements(const RDimensions& other) const
{
    if (this == &other)
        return true;
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        if (!At(i).HasSameElements(other.At(i), false))
            return false;
    }
    return true;
}

bool RDimensions::HasCompatibleSparseDims(const RDimensions& other) const
{
    if (m_SparsePositions.isEmpty() || SparseDimensionCount() != other.SparseDimensionCount())
        return false;
    for (int position : m_SparsePositions) {
        if (position >= other.Count() || !At(position).Type().Compatible(other.At(position).Type()))
            return false;
    }
    return true;
}

// ---- Stages -------------------------------------------------------------------------------

template <class Test> unsigned RDimensions::StageMask(Test test) const
{
    unsigned mask = 0;
    for (int i = 0; i < Count() && i < c_MaskDimensions; ++i) {
        if (test(CategoryOf(At(i))))
            mask |= 1u << i;
    }
    return mask;
}

bool RDimensions::IsStaged() const
{
    for (const XkDimension& dimension : m_Dimensions) {
        if (dimension.IsStaged())
            return true;
    }
    return false;
}

unsigned RDimensions::StagedDims() const
{
    return GetStagesBits();
}

unsigned RDimensions::UnlockedStagedDims() const
{
    return StageMask([](XkTypeCategory category) { return category == Stages; });
}

unsigned RDimensions::GetStagesBits() const
{
    return StageMask([](XkTypeCategory category) { return (int(category) & 2) != 0; });
}

void RDimensions::GetStagesBits(unsigned& stages, unsigned& lockedStages) const
{
    stages = UnlockedStagedDims();
    lockedStages = GetLockedStagesBits();
}

unsigned RDimensions::GetLockedStagesBits() const
{
    return StageMask([](XkTypeCategory category) { return category == LockedStages; });
}

void RDimensions::UnlockStages()
{
    for (XkDimension& dimension : m_Dimensions)
        dimension.UnlockStages();
}

// ---- Named objects --------------------------------------------------------------------------

bool RDimensions::HasIndices() const
{
    for (const XkDimension& dimension : m_Dimensions) {
        if (dimension.NamedObject())
            return true;
    }
    return false;
}

void RDimensions::ClearIndices()
{
    for (XkDimension& dimension : m_Dimensions)
        dimension.ClearIndex();
}

bool RDimensions::HasIndicesEx() const
{
    for (const XkDimension& dimension : m_Dimensions) {
        if (dimension.HasIndexEx())
            return true;
    }
    return false;
}

void RDimensions::ClearIndicesEx()
{
    for (XkDimension& dimension : m_Dimensions)
        dimension.ClearIndexEx();
}

void RDimensions::VisitTerms(XkValueTermVisitor& visitor) const
{
    for (const XkDimension& dimension : m_Dimensions)
        dimension.VisitTerms(visitor);
}

// ---- Edits of a sparse dimension's list type ----------------------------------------------------

namespace {
// The type whose ordinals renumber the keys of a sparse dimension. Keys of
// an integer range move to values past its end and back (an insertion is
// adjusted before the dimension takes the longer type, and undone against
// it): they are counted on the same points without the range's end, so
// that every key keeps its position and comes back where it was.
XkConstPtr<XkType> DimensionsRenumberingType(const XkType& type)
{
    const auto* integers = dynamic_cast<const XkIntegerType*>(&type);
    if (!integers || integers->FirstValue().IsSpecial() || integers->Count().IsSpecial())
        return XkConstPtr<XkType>(&type);
    return XkIntegerType::Create(integers->FirstValue(), integers->StepValue(), XkInteger(XkElementCode::PlusInfinity));
}
} // namespace

template <class Adjust> void RDimensions::AdjustSparseDimension(int position, Adjust adjust)
{
    const XkConstPtr<XkType> type = DimensionsRenumberingType(At(position).Type());
    const int k = DimIdxToSparse(position);
    adjust(*m_SparseOffsets.Unshared(), m_Dimensions[position].UsedKeys().Unshared(), *type, k);
}

void RDimensions::AdjustInsert(int position, int elementPosition, int count)
{
    AdjustSparseDimension(position, [=](RSparseOffsets& offsets, auto& keys, const XkType& type, int k) {
        offsets.AdjustInsert(type, k, elementPosition, count);
        keys.AdjustInsert(type, elementPosition, count);
    });
}

void RDimensions::AdjustDelete(int position, int elementPosition, int count)
{
    AdjustSparseDimension(position, [=](RSparseOffsets& offsets, auto& keys, const XkType& type, int k) {
        offsets.AdjustDelete(type, k, elementPosition, count);
        keys.AdjustDelete(type, elementPosition, count);
    });
}

void RDimensions::AdjustMove(int position, int elementPosition, int fromPosition, int count)
{
    AdjustSparseDimension(position, [=](RSparseOffsets& offsets, auto& keys, const XkType& type, int k) {
        offsets.AdjustMove(type, k, elementPosition, fromPosition, count);
        keys.AdjustMove(type, elementPosition, fromPosition, count);
    });
}

void RDimensions::AdjustShift(int position, int shift, const XkValueElements& lower, const XkValueElements& upper)
{
    SparseOffsets selection(m_SparseOffsets->Select(lower, upper).Get());
    for (const auto& entry : selection->Tuples())
        RecordUses(entry.first, false);
    const XkConstPtr<XkType> type = DimensionsRenumberingType(At(position).Type());
    m_SparseOffsets.Unshared()->AdjustShift(selection, *type, DimIdxToSparse(position), shift);
    for (const auto& entry : selection->Tuples())
        RecordUses(entry.first, true);
}

XkValueElements RDimensions::ShiftedBound(int position, const XkValueElements& bound, int shift) const
{
    const int k = DimIdxToSparse(position);
    if (k < 0 || k >= bound.Count() || bound.At(k).IsNull())
        return bound;
    const XkConstPtr<XkType> type = DimensionsRenumberingType(At(position).Type());
    const int ordinal = type->Ordinal(bound.At(k));
    if (ordinal < 0 || ordinal + shift < 0)
        return bound;
    XkValueElements moved = bound;
    moved.Set(unsigned(k), (*type)[unsigned(ordinal + shift)]);
    return moved;
}

void RDimensions::ContractDimension(unsigned position, unsigned elementPosition, unsigned count)
{
    m_Dimensions[int(position)].ContractDimension(elementPosition, count);
}

void RDimensions::ExpandDimension(unsigned position, unsigned elementPosition, unsigned count)
{
    m_Dimensions[int(position)].ExpandDimension(elementPosition, count);
}

// ---- Text --------------------------------------------------------------------------------------

void RDimensions::GetTokensDeep(XkTokenlist& tokens, const Space& space, bool omitIdentity) const
{
    for (int i = 0; i < Count(); ++i) {
        if (i > 0)
            tokens.AddListSep(Space::NoSpace());
        At(i).GetTokensDeep(tokens, i == 0 ? space : Space::OneSpace(), omitIdentity);
    }
}

QString RDimensions::Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat,
    const XkNumberTemplate& numberTemplate, const XkNamedObject& context) const
{
    XkFormattingTokenlist tokens(context, locale, nameFormat, numberTemplate);
    GetTokensDeep(tokens, Space::NoSpace(), true);
    return tokens.AsText(&context, context.Parent());
}
