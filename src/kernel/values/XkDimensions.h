// XkDimensions: the shared dimension list of an array value, which defines
// the storage order of its elements and keeps the stored key tuples of a
// sparse value.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/language/XkToken.h"
#include "kernel/values/XkDimension.h"

#include <QString>
#include <QVector>

class XkLocaleInfo;
class XkNameFormat;
class XkNamedObject;
class XkNumberTemplate;
class XkTokenlist;
class XkType;
class XkValueElements;
class XkValueTermVisitor;

// A handle that always holds a representation; copies share it, and a
// holder that changes the list first takes Unshared().
//
// Storage order: the last dimension varies fastest; a dense dimension
// contributes its type's cardinality, the first sparse dimension the number
// of stored key tuples (the tuples' offsets are its positions) and every
// other sparse dimension 1. Dense dimensions of 2, 3 and 4 keys have strides
// 12, 4 and 1, and the keys at positions (1, 2, 3) lie at 23.
class XkDimensions
{
public:
    class RDimensions;
    class SparseOffsets;

    // Called once per stored element with its full key tuple (one key per
    // dimension) and its compact position.
    class KeyVisitor
    {
    public:
        virtual ~KeyVisitor() = default;
        // Unless overridden: the keys as values of their dimensions' types,
        // to the form below.
        virtual void operator()(const XkValueElements& keys, int position);
        // For visitors that write the keys as values (the array text form).
        virtual void operator()(const QVector<XkValue>& keys, int position);

    private:
        friend class RDimensions;
        const RDimensions* m_List = nullptr;
    };

    // The list of every scalar: no dimensions.
    static const XkDimensions c_ScalarDimensions;

    // An empty list (shared by all empty handles until one is changed).
    XkDimensions();
    // A skeleton of n anonymous dimensions without types, those at the given
    // positions sparse over the built-in mixed type; the user of the
    // skeleton supplies the types.
    XkDimensions(int count, const QVector<int>& sparsePositions);
    // The dimensions appended in order.
    explicit XkDimensions(const QVector<XkDimension>& dimensions);
    XkDimensions(const XkDimensions& other);
    XkDimensions& operator=(const XkDimensions& other);
    ~XkDimensions();

    // Replaces the representation by a new empty one.
    void Create();
    // The representation, copied first when it is shared.
    RDimensions& Unshared();
    // A new list with a dense anonymous dimension of the type at the
    // position; a sparse result keeps its used keys but no stored tuple.
    XkDimensions WithModifiedDimension(unsigned position, const XkType& type) const;
    // Drop the named objects (only the indices) of the dimensions, on a
    // private copy when there is something to drop.
    void ClearIndices();
    void ClearIndicesEx();

    bool IsEmpty() const;
    int Count() const;
    const RDimensions* Get() const { return m_Rep.Get(); }
    const RDimensions* operator->() const { return m_Rep.Get(); }
    const RDimensions& operator*() const { return *m_Rep; }

private:
    XkPtr<RDimensions> m_Rep;
};

// The stored key tuples of a sparse list (XkSparseOffsets.h holds the
// representation); null for a list that never had a sparse dimension.
class XkDimensions::SparseOffsets
{
public:
    class RSparseOffsets;

    // With the make flag, a new empty map; without, none.
    explicit SparseOffsets(bool make = false);
    explicit SparseOffsets(RSparseOffsets* offsets);
    SparseOffsets(const SparseOffsets& other);
    SparseOffsets& operator=(const SparseOffsets& other);
    ~SparseOffsets();

    // The map, made private to this handle first when it is shared.
    RSparseOffsets* Unshared();
    // The same representation (both null too), or equal maps.
    bool operator==(const SparseOffsets& other) const;

    bool IsNull() const { return m_Rep.IsNull(); }
    const RSparseOffsets* Get() const { return m_Rep.Get(); }
    const RSparseOffsets* operator->() const { return m_Rep.Get(); }
    const RSparseOffsets& operator*() const { return *m_Rep; }

private:
    XkPtr<RSparseOffsets> m_Rep;
};

class XkDimensions::RDimensions : public XkShared<XkDimensions::RDimensions>
{
    friend class XkDimensions;

public:
    using Space = XkToken::WhiteSpaceAndAttrib;

    RDimensions();
    // Shares the sparse offsets and, through the dimensions, the used keys.
    RDimensions(const RDimensions& other);
    RDimensions& operator=(const RDimensions&) = delete;
    ~RDimensions();

    // This list when nobody else holds it, else a copy for the caller.
    XkPtr<RDimensions> Unshared();

    // ---- Shape and counts ---------------------------------------------------
    int Count() const { return int(m_Dimensions.size()); }
    const XkDimension& At(int position) const { return m_Dimensions.at(position); }
    const XkDimension& operator[](int position) const { return m_Dimensions.at(position); }
    // For building and skeleton lists: the dimension itself.
    XkDimension& DimensionForChange(int position) { return m_Dimensions[position]; }
    const QVector<int>& SparsePositions() const { return m_SparsePositions; }
    int SparseDimensionCount() const { return int(m_SparsePositions.size()); }
    const SparseOffsets& Offsets() const { return m_SparseOffsets; }
    // The list has sparse offsets.
    bool IsSparse() const { return !m_SparseOffsets.IsNull(); }

    void AppendDimension(const XkDimension& dimension);
    // Products of the compact counts: 1 without dimensions, 0 when a count
    // is 0, 0xFFFFFFFF when the product needs more than 32 bits (a sentinel,
    // never a size).
    unsigned CompactElementCount() const;
    // The same product limited to 63 bits; -1 beyond.
    qint64 LongCompactElementCount() const;
    // The product of the key counts (the full cross product of the keys).
    unsigned ElementCount() const;
    int Size() const;
    XkDimension& FirstSparseDimension();
    const XkDimension& FirstSparseDimension() const;
    // The index among the sparse dimensions of the sparse dimension at a
    // position.
    int DimIdxToSparse(int position) const;
    bool IsStandardVector() const;
    bool IsStandardMatrix() const;

    // ---- Positions and keys -------------------------------------------------
    // Compact positions of a full key tuple (one key per dimension) or of a
    // sparse tuple; -1 when it addresses no stored element.
    int OffsetKeys(const XkValueElements& keys) const;
    int ValueOffsetSparseKeys(const XkValueElements& sparseKeys) const;
    int OffsetSparseKeys(const XkValueElements& sparseKeys) const;
    int OffsetLowerBound(const XkValueElements& keys) const;
    // The full key tuple of a compact position below CompactElementCount().
    QVector<XkValueElement> KeysAt(unsigned position) const;
    void ValueIndexToSubscripts(int position, QVector<int>& subscripts) const;
    void KeysToSparseKeys(const XkValueElements& keys, XkValueElements& sparseKeys) const;
    bool IsEmptyKeys(const XkValueElements& keys) const;
    bool IsEmptySparseKeys(const XkValueElements& sparseKeys) const;
    void VisitKeys(KeyVisitor& visitor) const;
    SparseOffsets SparseKeysExceptFirst() const;
    SparseOffsets Select(int position, int first, int last) const;

    // ---- Stored tuples --------------------------------------------------------
    // Adding or removing a tuple renumbers the tuples in key order, so every
    // tuple behind it moves by one; the caller moves the stored elements.
    bool AddUsedSparseKeys(const XkValueElements& sparseKeys, int& offset);
    bool AddUsedKeys(const XkValueElements& keys, int& offset);
    bool RemoveUsedSparseKeys(const XkValueElements& sparseKeys, int& offset);
    bool RemoveUsedKeys(const XkValueElements& keys, int& offset);
    void AddUsedSparseKeys(const SparseOffsets& offsets);
    void ClearKeys();
    void SetKeys(const SparseOffsets& offsets);
    void UpdateSparseOffsets();

    // ---- Comparison -------------------------------------------------------------
    // Pairwise equal dimensions; the stored tuples are not compared.
    bool operator==(const RDimensions& other) const;
    bool Compatible(const RDimensions& other) const { return *this == other; }
    bool HasSameElements(const RDimensions& other) const;
    bool HasCompatibleSparseDims(const RDimensions& other) const;

    // ---- Stages: bit i stands for the dimension at position i -------------------
    bool IsStaged() const;
    unsigned StagedDims() const;
    unsigned UnlockedStagedDims() const;
    unsigned GetStagesBits() const;
    void GetStagesBits(unsigned& stages, unsigned& lockedStages) const;
    unsigned GetLockedStagesBits() const;
    void UnlockStages();

    // ---- Named objects ------------------------------------------------------------
    bool HasIndices() const;
    void ClearIndices();
    bool HasIndicesEx() const;
    void ClearIndicesEx();
    void VisitTerms(XkValueTermVisitor& visitor) const;

    // ---- Edits of a sparse dimension's list type ------------------------------------
    // The stored tuples and the used keys of the sparse dimension at the
    // position follow its elements; strides and counts stay.
    void AdjustInsert(int position, int elementPosition, int count);
    void AdjustDelete(int position, int elementPosition, int count);
    void AdjustMove(int position, int elementPosition, int fromPosition, int count);
    // Moves the stored tuples between the bounds (inclusive; a bound
    // position without element is no limit) by a shift along the dimension;
    // they keep their offsets.
    void AdjustShift(int position, int shift, const XkValueElements& lower, const XkValueElements& upper);
    // A bound of such a shift moved by the shift, so that the shifted keys
    // lie between the moved bounds (an open or unknown component stays).
    XkValueElements ShiftedBound(int position, const XkValueElements& bound, int shift) const;

    // Only the dimension's type changes; strides and counts are not
    // recomputed.
    void ContractDimension(unsigned position, unsigned elementPosition, unsigned count);
    void ExpandDimension(unsigned position, unsigned elementPosition, unsigned count);

    // ---- Text -------------------------------------------------------------------------
    void GetTokensDeep(XkTokenlist& tokens, const Space& space, bool omitIdentity) const;
    QString Text(const XkLocaleInfo& locale, const XkNameFormat& nameFormat, const XkNumberTemplate& numberTemplate,
        const XkNamedObject& context) const;

private:
    class KeyVisitorClass;
    template <class Adjust> void AdjustSparseDimension(int position, Adjust adjust);
    void RecordUses(const XkValueElements& sparseKeys, bool add);
    // The product of the counts (compact or key counts) limited to `limit`;
    // `overflow` beyond it.
    template <class CountOf> quint64 CountProduct(CountOf countOf, quint64 limit, quint64 overflow) const;
    template <class Test> unsigned StageMask(Test test) const;

    SparseOffsets m_SparseOffsets;
    QVector<XkDimension> m_Dimensions;
    QVector<int> m_SparsePositions;
};
