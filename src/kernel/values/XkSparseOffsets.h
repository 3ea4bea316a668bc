// XkDimensions::SparseOffsets::RSparseOffsets: the ordered map from the
// stored sparse key tuples of a value to their offsets along the one axis
// that all sparse dimensions share.
#pragma once

#include "foundation/XkPtr.h"
#include "kernel/values/XkDimensions.h"
#include "kernel/values/XkValueElements.h"

#include <QVector>
#include <map>
#include <utility>
#include <vector>

class XkType;

// Positions of a key tuple, as the sparse bookkeeping reads and builds them.
// A key put at a position is shared as it is; an appended key goes in as a
// scalar of its own kind, the only form a tuple appends.
namespace XkKeyTuple {
inline int Length(const XkValueElements& tuple)
{
    return tuple.Count();
}
inline const XkValueElement& At(const XkValueElements& tuple, int i)
{
    return tuple.At(i);
}
void Put(XkValueElements& tuple, int i, const XkValueElement& key);
void Append(XkValueElements& tuple, const XkValueElement& key);
inline XkValueElements Sized(int length)
{
    return XkValueElements(length);
}
} // namespace XkKeyTuple

// Offsets are 0, 1, 2 ... in key order after every renumbering
// (UpdateOffsets), so a tuple's offset is the number of stored tuples that
// sort before it. The keys-by-offset cache relies on that; a selection keeps
// the offsets of the map it was taken from and has no such cache.
class XkDimensions::SparseOffsets::RSparseOffsets : public XkShared<RSparseOffsets>
{
public:
    using TupleMap = std::map<XkValueElements, int>;
    using Entry = TupleMap::iterator;

    RSparseOffsets();
    // The same tuples and offsets; no cache.
    RSparseOffsets(const RSparseOffsets& other);
    RSparseOffsets& operator=(const RSparseOffsets&) = delete;
    ~RSparseOffsets();

    XkPtr<RSparseOffsets> Clone() const;

    int Count() const { return int(m_Tuples.size()); }
    const TupleMap& Tuples() const { return m_Tuples; }
    // The offset of a stored tuple, or -1.
    int Offset(const XkValueElements& tuple) const;
    Entry Find(const XkValueElements& tuple) { return m_Tuples.find(tuple); }
    // The tuple with an offset, through the keys-by-offset cache.
    const XkValueElements& TupleAt(int offset) const;

    // A stored tuple comes back unchanged with false; a new one is added
    // with offset 0 (until the next renumbering) and comes back with true.
    std::pair<Entry, bool> Insert(const XkValueElements& tuple);
    // Adds a tuple with an offset; a stored tuple keeps its own.
    void Insert(const XkValueElements& tuple, int offset);
    void Erase(Entry entry);
    void Clear();
    void UpdateOffsets();
    void CreateKeysAsVector() const;

    // The offsets in key order: of all tuples, or of those within bounds.
    void Offsets(QVector<int>& offsets) const;
    void Offsets(const XkValueElements& lower, const XkValueElements& upper, QVector<int>& offsets) const;
    // New maps of the tuples within bounds, or whose component k lies
    // between the type's elements at two positions, with their offsets.
    XkPtr<RSparseOffsets> Select(const XkValueElements& lower, const XkValueElements& upper) const;
    XkPtr<RSparseOffsets> Select(const XkType& type, int k, int first, int last) const;
    // The tuples without their first component, once each, renumbered;
    // null for fewer than two sparse dimensions.
    XkPtr<RSparseOffsets> WithoutFirstKey(unsigned sparseDimensionCount) const;
    // Inserts every component into the subset type given for its place.
    void FillSubsets(QVector<XkType*>& subsets) const;

    // Same tuples with the same offsets; tuples whose first keys cannot be
    // compared make the maps unequal.
    bool operator==(const RSparseOffsets& other) const;

    // Component k follows the elements of its list type after an edit.
    // Insertions and deletions keep the order and the offsets; a move
    // renumbers in the new order.
    void AdjustInsert(const XkType& type, int k, int position, int count);
    void AdjustDelete(const XkType& type, int k, int position, int count);
    void AdjustMove(const XkType& type, int k, int position, int fromPosition, int count);
    // Shifts component k of the selected tuples (a selection of this map)
    // by a number of element positions; every tuple keeps its place number
    // as offset, and the selection receives the shifted tuples.
    void AdjustShift(XkDimensions::SparseOffsets& selection, const XkType& type, int k, int shift);

private:
    template <class NewPosition>
    void Renumber(const XkType& type, int k, NewPosition newPosition, bool renumberOffsets);
    void Changed() { m_KeysAsVector.clear(); }

    TupleMap m_Tuples;
    mutable std::vector<TupleMap::const_iterator> m_KeysAsVector;
};
