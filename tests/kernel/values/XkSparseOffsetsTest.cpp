// Sparse offsets: the ordered map of stored key tuples, its numbering,
// selections, equality, sharing and how it follows list edits and shifts.
#include "kernel/values/XkSparseOffsets.h"

#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkStringType.h"
#include "kernel/values/XkDimensionsTestSupport.h"
#include "kernel/values/XkValueElement.h"
#include "kernel/values/XkValueElements.h"

#include <gtest/gtest.h>

using namespace XkDimensionsTest;
using RSparseOffsets = XkDimensions::SparseOffsets::RSparseOffsets;

namespace {
// Tuples in key order with their offsets.
QVector<QPair<QVector<int>, int>> Contents(const RSparseOffsets& offsets)
{
    QVector<QPair<QVector<int>, int>> contents;
    for (const auto& [tuple, offset] : offsets.Tuples())
        contents.append(qMakePair(PositionsOf(tuple), offset));
    return contents;
}

XkPtr<RSparseOffsets> Numbered(std::initializer_list<std::initializer_list<int>> tuples)
{
    XkPtr<RSparseOffsets> offsets(new RSparseOffsets);
    for (auto tuple : tuples)
        offsets->Insert(Tuple(tuple));
    offsets->UpdateOffsets();
    return offsets;
}

// A bound whose positions without a number set no limit (-1).
XkValueElements Bound(std::initializer_list<int> positions)
{
    XkValueElements bound = XkKeyTuple::Sized(int(positions.size()));
    int i = 0;
    for (int position : positions) {
        if (position >= 0)
            XkKeyTuple::Put(bound, i, Key(position));
        ++i;
    }
    return bound;
}

using Contents_t = QVector<QPair<QVector<int>, int>>;
} // namespace

TEST(XkSparseOffsets, EmptyMapSelectsNothing)
{
    const XkPtr<RSparseOffsets> empty(new RSparseOffsets);
    QVector<int> offsets { 7 };
    empty->Offsets(offsets);
    EXPECT_TRUE(offsets.isEmpty());
    EXPECT_EQ(empty->Select(Bound({ -1 }), Bound({ -1 }))->Count(), 0);
    const XkPtr<RSparseOffsets> rest = empty->WithoutFirstKey(2);
    ASSERT_FALSE(rest.IsNull());
    EXPECT_EQ(rest->Count(), 0);
    EXPECT_TRUE(*empty == *XkPtr<RSparseOffsets>(new RSparseOffsets));
    EXPECT_TRUE(empty->WithoutFirstKey(1).IsNull());
}

TEST(XkSparseOffsets, NumberingFollowsKeyOrder)
{
    XkPtr<RSparseOffsets> offsets(new RSparseOffsets);
    const auto [entry, added] = offsets->Insert(Tuple({ 5, 1 }));
    EXPECT_TRUE(added);
    EXPECT_EQ(entry->second, 0);
    offsets->Insert(Tuple({ 2, 9 }));
    offsets->Insert(Tuple({ 5, 0 }));
    offsets->UpdateOffsets();
    EXPECT_EQ(Contents(*offsets), (Contents_t { { { 2, 9 }, 0 }, { { 5, 0 }, 1 }, { { 5, 1 }, 2 } }));
    EXPECT_EQ(PositionsOf(offsets->TupleAt(1)), QVector<int>({ 5, 0 }));

    // A stored tuple keeps its offset and comes back with false.
    const auto again = offsets->Insert(Tuple({ 5, 0 }));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(again.first->second, 1);
    offsets->Insert(Tuple({ 5, 0 }), 9);
    EXPECT_EQ(offsets->Offset(Tuple({ 5, 0 })), 1);
    EXPECT_EQ(offsets->Offset(Tuple({ 4, 4 })), -1);

    offsets->Erase(offsets->Find(Tuple({ 2, 9 })));
    offsets->UpdateOffsets();
    EXPECT_EQ(PositionsOf(offsets->TupleAt(0)), QVector<int>({ 5, 0 }));
}

TEST(XkSparseOffsets, SelectionsByBounds)
{
    // a = 0, b = 1, x = 5, y = 6.
    const XkPtr<RSparseOffsets> offsets = Numbered({ { 0, 5 }, { 0, 6 }, { 1, 5 } });
    EXPECT_EQ(Contents(*offsets->Select(Bound({ 0, -1 }), Bound({ 0, -1 }))),
        (Contents_t { { { 0, 5 }, 0 }, { { 0, 6 }, 1 } }));
    EXPECT_EQ(Contents(*offsets->Select(Bound({ -1, 6 }), XkValueElements())), (Contents_t { { { 0, 6 }, 1 } }));
    QVector<int> selected;
    offsets->Offsets(Bound({ 1, -1 }), Bound({ -1, -1 }), selected);
    EXPECT_EQ(selected, QVector<int>({ 2 }));

    const XkConstPtr<XkType> keys = Positions(10);
    EXPECT_EQ(Contents(*offsets->Select(*keys, 1, 6, 9)), (Contents_t { { { 0, 6 }, 1 } }));
    EXPECT_EQ(Contents(*offsets->Select(*keys, 0, 0, 1)).size(), 3);

    const XkPtr<RSparseOffsets> rest = offsets->WithoutFirstKey(2);
    EXPECT_EQ(Contents(*rest), (Contents_t { { { 5 }, 0 }, { { 6 }, 1 } }));
}

TEST(XkSparseOffsets, EqualityNeedsTheSameTuplesAndOffsets)
{
    const XkPtr<RSparseOffsets> a = Numbered({ { 1 }, { 2 } });
    EXPECT_TRUE(*a == *Numbered({ { 2 }, { 1 } }));
    XkPtr<RSparseOffsets> renumbered(new RSparseOffsets);
    renumbered->Insert(Tuple({ 1 }), 0);
    renumbered->Insert(Tuple({ 2 }), 5);
    EXPECT_FALSE(*a == *renumbered);
    EXPECT_FALSE(*a == *Numbered({ { 1 } }));

    // Keys of kinds that cannot be compared make the maps unequal.
    XkPtr<RSparseOffsets> texts(new RSparseOffsets);
    XkValueElements one = XkKeyTuple::Sized(1);
    XkKeyTuple::Put(one, 0, XkValueElement(new XkElement<QString>(QStringLiteral("a"))));
    XkValueElements two = XkKeyTuple::Sized(1);
    XkKeyTuple::Put(two, 0, XkValueElement(new XkElement<QString>(QStringLiteral("b"))));
    texts->Insert(one);
    texts->Insert(two);
    texts->UpdateOffsets();
    EXPECT_FALSE(*a == *texts);

    XkDimensions::SparseOffsets handle(a.Get());
    EXPECT_TRUE(handle == XkDimensions::SparseOffsets(a.Get()));
    EXPECT_FALSE(handle == XkDimensions::SparseOffsets());
    EXPECT_TRUE(XkDimensions::SparseOffsets() == XkDimensions::SparseOffsets());
}

TEST(XkSparseOffsets, UnsharedCopiesASharedMap)
{
    XkDimensions::SparseOffsets first(true);
    first.Unshared()->Insert(Tuple({ 1 }));
    XkDimensions::SparseOffsets second = first;
    second.Unshared()->Insert(Tuple({ 2 }));
    EXPECT_EQ(first->Count(), 1);
    EXPECT_EQ(second->Count(), 2);
    RSparseOffsets* own = second.Unshared();
    EXPECT_EQ(own, second.Get());
}

TEST(XkSparseOffsets, ListEditsMoveComponents)
{
    const XkConstPtr<XkType> list = Positions(20);
    const XkPtr<RSparseOffsets> offsets = Numbered({ { 0, 9 }, { 2, 9 }, { 5, 9 } });
    offsets->AdjustInsert(*list, 0, 2, 3);
    EXPECT_EQ(Contents(*offsets), (Contents_t { { { 0, 9 }, 0 }, { { 5, 9 }, 1 }, { { 8, 9 }, 2 } }));
    offsets->AdjustDelete(*list, 0, 2, 3);
    EXPECT_EQ(Contents(*offsets), (Contents_t { { { 0, 9 }, 0 }, { { 2, 9 }, 1 }, { { 5, 9 }, 2 } }));

    const XkPtr<RSparseOffsets> moved = Numbered({ { 0 }, { 1 }, { 2 } });
    moved->AdjustMove(*list, 0, 0, 2, 1);
    EXPECT_EQ(Contents(*moved), (Contents_t { { { 0 }, 0 }, { { 1 }, 1 }, { { 2 }, 2 } }));
    // The tuple that was at 2 is now at 0 and first in key order.
    const XkPtr<RSparseOffsets> tagged = Numbered({ { 0, 10 }, { 1, 11 }, { 2, 12 } });
    tagged->AdjustMove(*list, 0, 0, 2, 1);
    EXPECT_EQ(Contents(*tagged), (Contents_t { { { 0, 12 }, 0 }, { { 1, 10 }, 1 }, { { 2, 11 }, 2 } }));
}

TEST(XkSparseOffsets, ShiftMovesTheSelectionAndKeepsOffsets)
{
    // The list a, b, c, d as positions 0 to 3.
    const XkConstPtr<XkType> list = Positions(4);
    const XkPtr<RSparseOffsets> offsets = Numbered({ { 0 }, { 1 }, { 3 } });
    XkDimensions::SparseOffsets selection(offsets->Select(Bound({ 1 }), Bound({ 1 })).Get());
    offsets->AdjustShift(selection, *list, 0, 1);
    EXPECT_EQ(Contents(*offsets), (Contents_t { { { 0 }, 0 }, { { 2 }, 1 }, { { 3 }, 2 } }));
    EXPECT_EQ(Contents(*selection), (Contents_t { { { 2 }, 1 } }));
}

TEST(XkSparseOffsets, FillSubsetsInsertsEveryComponent)
{
    const XkPtr<RSparseOffsets> offsets = Numbered({ { 1, 5 }, { 2, 5 }, { 2, 7 } });
    const XkConstPtr<XkType> second = Positions(10)->CreateSubset();
    QVector<XkType*> subsets { nullptr, const_cast<XkType*>(second.Get()) };
    offsets->FillSubsets(subsets);
    EXPECT_EQ(second->Cardinality(), 2);
}
