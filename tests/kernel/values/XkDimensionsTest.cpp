// Dimension lists: storage order, counts and their overflow, key lookups,
// stored tuples and their renumbering, stage masks, indices and list edits.
#include "kernel/values/XkDimensions.h"

#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/values/XkDimensionsTestSupport.h"
#include "kernel/values/XkSparseOffsets.h"
#include "kernel/values/XkValueElements.h"

#include <gtest/gtest.h>

using namespace XkDimensionsTest;

namespace {
XkDimensions DenseDimensions(std::initializer_list<int> counts)
{
    QVector<XkDimension> dimensions;
    for (int count : counts)
        dimensions.append(XkDimension(*Positions(count)));
    return XkDimensions(dimensions);
}

QVector<int> Strides(const XkDimensions& list)
{
    QVector<int> strides;
    for (int i = 0; i < list.Count(); ++i)
        strides.append(list->At(i).Stride());
    return strides;
}

// Dense 3, sparse, dense 4, sparse: the two sparse dimensions share one axis
// at the place of the first.
XkDimensions MixedList()
{
    const XkConstPtr<XkType> three = Positions(3);
    const XkConstPtr<XkType> four = Positions(4);
    const XkConstPtr<XkType> keys = Positions(100);
    return XkDimensions(QVector<XkDimension> { XkDimension(*three), XkDimension(*keys, nullptr, true),
        XkDimension(*four), XkDimension(*keys, nullptr, true) });
}

void AddTuples(XkDimensions& list, std::initializer_list<std::pair<int, int>> tuples)
{
    int offset = -1;
    for (auto [a, b] : tuples)
        list.Unshared().AddUsedSparseKeys(Tuple({ a, b }), offset);
}

class NamedObject : public XkNamedObject
{
public:
    explicit NamedObject(int kind)
        : m_Kind(kind)
    { }
    QString Name() const override { return QStringLiteral("i"); }
    int ObjectType() const override { return m_Kind; }

private:
    int m_Kind;
};

// A visitor of the value form, as the array text writer is.
class ValueVisitor : public XkDimensions::KeyVisitor
{
public:
    using KeyVisitor::operator();
    void operator()(const QVector<XkValue>& keys, int position) override
    {
        QVector<int> integers;
        for (const XkValue& key : keys)
            integers.append(int(key->Integer()));
        visits.append(qMakePair(integers, position));
    }
    QVector<QPair<QVector<int>, int>> visits;
};

class RecordingVisitor : public XkDimensions::KeyVisitor
{
public:
    void operator()(const XkValueElements& keys, int position) override
    {
        visits.append(qMakePair(PositionsOf(keys), position));
    }
    QVector<QPair<QVector<int>, int>> visits;
};
} // namespace

TEST(XkDimensions, WithoutDimensionsDescribesAScalar)
{
    const XkDimensions& scalar = XkDimensions::c_ScalarDimensions;
    EXPECT_TRUE(scalar.IsEmpty());
    EXPECT_EQ(scalar->CompactElementCount(), 1u);
    EXPECT_EQ(scalar->ElementCount(), 1u);
    EXPECT_EQ(scalar->OffsetKeys(XkValueElements()), 0);
    EXPECT_FALSE(scalar->IsStandardVector());
    EXPECT_EQ(scalar->GetStagesBits(), 0u);
    EXPECT_EQ(scalar->StagedDims(), 0u);

    // Empty lists share one representation until a holder changes theirs.
    XkDimensions built;
    const XkConstPtr<XkType> two = Positions(2);
    built.Unshared().AppendDimension(XkDimension(*two));
    EXPECT_EQ(built.Count(), 1);
    EXPECT_TRUE(XkDimensions().IsEmpty());
    EXPECT_TRUE(scalar.IsEmpty());
}

TEST(XkDimensions, DenseStorageOrderVariesTheLastDimensionFastest)
{
    const XkDimensions list = DenseDimensions({ 2, 3, 4 });
    EXPECT_EQ(Strides(list), QVector<int>({ 12, 4, 1 }));
    EXPECT_EQ(list->CompactElementCount(), 24u);
    EXPECT_EQ(list->OffsetKeys(Tuple({ 1, 2, 3 })), 23);
    QVector<int> subscripts;
    list->ValueIndexToSubscripts(23, subscripts);
    EXPECT_EQ(subscripts, QVector<int>({ 1, 2, 3 }));
    const QVector<XkValueElement> keys = list->KeysAt(23);
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(int(keys[0]->Integer()), 1);
    EXPECT_EQ(int(keys[1]->Integer()), 2);
    EXPECT_EQ(int(keys[2]->Integer()), 3);
}

TEST(XkDimensions, KeysOutsideTheirTypeAddressNothing)
{
    const XkDimensions list = DenseDimensions({ 2, 3, 4 });
    EXPECT_EQ(list->OffsetKeys(Tuple({ 1, 3, 0 })), -1);
    EXPECT_EQ(list->OffsetKeys(Tuple({ -1, 0, 0 })), -1);
    EXPECT_EQ(list->OffsetLowerBound(Tuple({ 1, 2, 3 })), 23);
    EXPECT_EQ(MixedList()->OffsetLowerBound(Tuple({ 0, 0, 0, 0 })), -1);
}

TEST(XkDimensions, CountsBeyond32BitsReportTheSentinel)
{
    // 100000 ^ 3 = 10^15 elements.
    const XkDimensions list = DenseDimensions({ 100000, 100000, 100000 });
    EXPECT_EQ(list->CompactElementCount(), 0xFFFFFFFFu);
    EXPECT_EQ(list->ElementCount(), 0xFFFFFFFFu);
    EXPECT_EQ(list->LongCompactElementCount(), Q_INT64_C(1000000000000000));
    // A count of 0 after the overflow still reports the overflow.
    EXPECT_EQ(DenseDimensions({ 100000, 100000, 100000, 0 })->CompactElementCount(), 0xFFFFFFFFu);
    EXPECT_EQ(DenseDimensions({ 2, 0, 100000, 100000, 100000 })->CompactElementCount(), 0u);
}

TEST(XkDimensions, SparseDimensionsShareOneAxis)
{
    XkDimensions list = MixedList();
    // The first sparse dimension has no tuples yet: nothing to address.
    EXPECT_EQ(list->CompactElementCount(), 0u);
    AddTuples(list, { { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 4 }, { 5, 5 } });
    EXPECT_EQ(Strides(list), QVector<int>({ 20, 4, 1, 1 }));
    EXPECT_EQ(list->CompactElementCount(), 60u);
    QVector<int> subscripts;
    list->ValueIndexToSubscripts(53, subscripts);
    EXPECT_EQ(subscripts, QVector<int>({ 2, 3, 1, 0 }));
    // The tuple with offset 3 is (4, 4).
    const QVector<XkValueElement> keys = list->KeysAt(53);
    EXPECT_EQ(int(keys[0]->Integer()), 2);
    EXPECT_EQ(int(keys[1]->Integer()), 4);
    EXPECT_EQ(int(keys[2]->Integer()), 1);
    EXPECT_EQ(int(keys[3]->Integer()), 4);
    EXPECT_EQ(list->OffsetKeys(Tuple({ 2, 4, 1, 4 })), 53);
    EXPECT_EQ(list->OffsetKeys(Tuple({ 2, 4, 1, 5 })), -1);
    EXPECT_TRUE(list->IsEmptyKeys(Tuple({ 0, 4, 0, 5 })));
    EXPECT_FALSE(list->IsEmptyKeys(Tuple({ 0, 4, 0, 4 })));
}

TEST(XkDimensions, SparseKeysAreTheFullTuplesOwnElements)
{
    const XkDimensions list = MixedList();
    const XkValueElements full = Tuple({ 0, 4, 2, 5 });
    // Appended behind what the tuple already holds, sharing the elements.
    XkValueElements sparse = Tuple({ 9 });
    list->KeysToSparseKeys(full, sparse);
    EXPECT_EQ(PositionsOf(sparse), QVector<int>({ 9, 4, 5 }));
    EXPECT_EQ(sparse.At(1).Get(), full.At(1).Get());
    EXPECT_EQ(sparse.At(2).Get(), full.At(3).Get());

    // A position takes an element as it is; a null element clears it.
    const XkValueElement key = Key(7);
    sparse.Set(0, key);
    EXPECT_EQ(sparse.At(0).Get(), key.Get());
    sparse.Set(0, XkValueElement());
    EXPECT_TRUE(sparse.At(0).IsNull());
}

TEST(XkDimensions, AddingATupleRenumbersTheTuplesBehindIt)
{
    XkDimensions list = MixedList();
    AddTuples(list, { { 5, 0 }, { 7, 0 } });
    ASSERT_EQ(list->OffsetSparseKeys(Tuple({ 5, 0 })), 0);
    int offset = -1;
    EXPECT_TRUE(list.Unshared().AddUsedSparseKeys(Tuple({ 1, 9 }), offset));
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 5, 0 })), 1);
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 7, 0 })), 2);
    EXPECT_EQ(list->FirstSparseDimension().CompactElementCount(), 3);
    EXPECT_EQ(list->At(1).KeyCount(), 3);
    EXPECT_EQ(list->At(3).KeyCount(), 2);

    EXPECT_FALSE(list.Unshared().AddUsedSparseKeys(Tuple({ 1, 9 }), offset));
    EXPECT_EQ(offset, 0);
    EXPECT_FALSE(list.Unshared().RemoveUsedSparseKeys(Tuple({ 2, 2 }), offset));
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 7, 0 })), 2);

    EXPECT_TRUE(list.Unshared().RemoveUsedSparseKeys(Tuple({ 5, 0 }), offset));
    EXPECT_EQ(offset, 1);
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 7, 0 })), 1);
    // Key 0 is still used by (7, 0); key 5 is gone.
    EXPECT_EQ(list->At(3).KeyCount(), 2);
    EXPECT_EQ(list->At(1).Ordinal(Key(5), true), -1);
    EXPECT_EQ(list->At(1).Ordinal(Key(7), true), 1);
}

TEST(XkDimensions, ChangingASharedListLeavesTheOtherHolderAlone)
{
    XkDimensions list = MixedList();
    AddTuples(list, { { 1, 1 } });
    const XkDimensions other = list;
    AddTuples(list, { { 0, 0 } });
    EXPECT_EQ(other->Offsets()->Count(), 1);
    EXPECT_EQ(other->At(1).KeyCount(), 1);
    EXPECT_EQ(list->Offsets()->Count(), 2);
}

TEST(XkDimensions, EqualityComparesDimensionsNotTuples)
{
    XkDimensions a = MixedList();
    XkDimensions b = MixedList();
    AddTuples(a, { { 1, 2 }, { 2, 1 } });
    AddTuples(b, { { 1, 1 }, { 2, 2 } });
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a->Offsets() == *b->Offsets());
    AddTuples(b, { { 3, 3 } });
    EXPECT_FALSE(*a == *b); // strides and used keys differ
    EXPECT_TRUE(a->HasCompatibleSparseDims(*b));
    EXPECT_FALSE(DenseDimensions({ 2 })->HasCompatibleSparseDims(*DenseDimensions({ 2 })));
}

TEST(XkDimensions, ClearKeysAndSetKeysRebuildTheUsedKeys)
{
    XkDimensions list = MixedList();
    AddTuples(list, { { 1, 2 }, { 3, 4 } });
    XkDimensions copy = MixedList();
    copy.Unshared().SetKeys(list->Offsets());
    EXPECT_EQ(copy->Offsets()->Count(), 2);
    EXPECT_EQ(copy->At(3).Ordinal(Key(4), true), 1);
    EXPECT_EQ(copy->CompactElementCount(), 2u * 3u * 4u);

    // Setting a list's own tuples keeps them.
    copy.Unshared().SetKeys(copy->Offsets());
    EXPECT_EQ(copy->Offsets()->Count(), 2);

    copy.Unshared().ClearKeys();
    EXPECT_EQ(copy->Offsets()->Count(), 0);
    EXPECT_EQ(copy->At(1).KeyCount(), 0);
    EXPECT_EQ(copy->CompactElementCount(), 0u);
    EXPECT_EQ(list->Offsets()->Count(), 2);
}

TEST(XkDimensions, VisitKeysWalksEveryStoredElement)
{
    RecordingVisitor dense;
    DenseDimensions({ 2, 2 })->VisitKeys(dense);
    ASSERT_EQ(dense.visits.size(), 4);
    EXPECT_EQ(dense.visits[2].first, QVector<int>({ 1, 0 }));
    EXPECT_EQ(dense.visits[2].second, 2);

    XkDimensions list = MixedList();
    RecordingVisitor none;
    list->VisitKeys(none);
    EXPECT_TRUE(none.visits.isEmpty());
    AddTuples(list, { { 8, 9 }, { 1, 2 } });
    RecordingVisitor sparse;
    list->VisitKeys(sparse);
    ASSERT_EQ(sparse.visits.size(), 2 * 3 * 4);
    for (const auto& [keys, position] : sparse.visits)
        EXPECT_EQ(list->OffsetKeys(Tuple({ keys[0], keys[1], keys[2], keys[3] })), position);
    EXPECT_EQ(sparse.visits.first().first, QVector<int>({ 0, 1, 0, 2 }));

    // Visitors of the value form receive the keys as values of the
    // dimensions' types.
    ValueVisitor values;
    list->VisitKeys(values);
    EXPECT_EQ(values.visits, sparse.visits);
}

TEST(XkDimensions, StageMasksNameStageDimensions)
{
    const XkConstPtr<XkType> points = Positions(3);
    const XkConstPtr<XkType> locked = points->AsLockedStages();
    ASSERT_EQ(locked->TypeCategory(), LockedStages);
    XkDimensions list(QVector<XkDimension> { XkDimension(*points), XkDimension(*locked) });
    EXPECT_TRUE(list->IsStaged());
    EXPECT_EQ(list->GetStagesBits(), 2u);
    EXPECT_EQ(list->StagedDims(), 2u);
    EXPECT_EQ(list->GetLockedStagesBits(), 2u);
    EXPECT_EQ(list->UnlockedStagedDims(), 0u);
    unsigned stages = 9, lockedStages = 9;
    list->GetStagesBits(stages, lockedStages);
    EXPECT_EQ(stages, 0u);
    EXPECT_EQ(lockedStages, 2u);

    list.Unshared().UnlockStages();
    EXPECT_EQ(list->UnlockedStagedDims(), 2u);
    EXPECT_EQ(list->GetLockedStagesBits(), 0u);
    list->GetStagesBits(stages, lockedStages);
    EXPECT_EQ(stages, 2u);
    EXPECT_EQ(lockedStages, 0u);

    // A sparse stage dimension is in the masks but does not stage the list.
    const XkDimensions sparse(QVector<XkDimension> { XkDimension(*locked, nullptr, true) });
    EXPECT_FALSE(sparse->IsStaged());
    EXPECT_EQ(sparse->StagedDims(), 1u);
}

TEST(XkDimensions, ClearIndicesCopiesASharedListFirst)
{
    const NamedObject index(9);
    const NamedObject other(8);
    const XkConstPtr<XkType> three = Positions(3);
    const XkDimensions original(QVector<XkDimension> { XkDimension(*three, &index), XkDimension(*three, &other) });
    XkDimensions list = original;
    list.ClearIndicesEx();
    EXPECT_EQ(list->At(0).NamedObject(), nullptr);
    EXPECT_EQ(list->At(1).NamedObject(), &other);
    EXPECT_EQ(original->At(0).NamedObject(), &index);
    EXPECT_FALSE(list->HasIndicesEx());
    EXPECT_TRUE(list->HasIndices());
    list.ClearIndices();
    EXPECT_FALSE(list->HasIndices());
    EXPECT_TRUE(original->HasIndices());
}

TEST(XkDimensions, WithModifiedDimensionKeepsUsedKeysButNoTuples)
{
    XkDimensions list = MixedList();
    AddTuples(list, { { 1, 2 } });
    const XkConstPtr<XkType> five = Positions(5);
    const XkDimensions modified = list.WithModifiedDimension(0, *five);
    EXPECT_EQ(modified->At(0).KeyCount(), 5);
    EXPECT_EQ(modified->Offsets()->Count(), 0);
    EXPECT_EQ(modified->At(1).KeyCount(), 1);
    EXPECT_EQ(modified->CompactElementCount(), 0u);
}

TEST(XkDimensions, SkeletonRecordsCountAndSparsePositions)
{
    const XkDimensions skeleton(3, QVector<int> { 1 });
    EXPECT_EQ(skeleton.Count(), 3);
    EXPECT_TRUE(skeleton->IsSparse());
    EXPECT_TRUE(skeleton->At(1).IsSparse());
    EXPECT_EQ(&skeleton->At(1).Type(), XkMixedType::NativeBase());
    EXPECT_EQ(skeleton->At(0).TypePtr(), nullptr);
    EXPECT_EQ(skeleton->DimIdxToSparse(1), 0);
}

TEST(XkDimensions, ListEditsMoveTuplesAndUsedKeysTogether)
{
    XkDimensions list = MixedList();
    AddTuples(list, { { 0, 7 }, { 2, 7 }, { 5, 7 } });
    list.Unshared().AdjustInsert(1, 2, 3);
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 0, 7 })), 0);
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 5, 7 })), 1);
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 8, 7 })), 2);
    EXPECT_EQ(list->At(1).Ordinal(Key(8), true), 2);
    list.Unshared().AdjustDelete(1, 2, 3);
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 2, 7 })), 1);
    EXPECT_EQ(list->At(1).Ordinal(Key(2), true), 1);
    EXPECT_EQ(list->At(1).Ordinal(Key(5), true), 2);
}

TEST(XkDimensions, ShiftMovesSelectedTuplesAndKeepsTheirOffsets)
{
    XkDimensions list = MixedList();
    AddTuples(list, { { 0, 1 }, { 1, 1 }, { 3, 1 } });
    // Shift the tuples whose first component lies in 1..1 by one.
    XkValueElements lower = XkKeyTuple::Sized(2);
    XkKeyTuple::Put(lower, 0, Key(1));
    list.Unshared().AdjustShift(1, 1, lower, lower);
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 0, 1 })), 0);
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 2, 1 })), 1);
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 3, 1 })), 2);
    EXPECT_EQ(list->OffsetSparseKeys(Tuple({ 1, 1 })), -1);
    EXPECT_EQ(list->At(1).Ordinal(Key(1), true), -1);
    EXPECT_EQ(list->At(1).Ordinal(Key(2), true), 1);
    EXPECT_EQ(list->At(3).UsedKeys()->Keys().at(Key(1)).useCount, 3);
}

TEST(XkDimensions, SizeEstimateCountsDimensionsAndTuples)
{
    const XkDimensions list = DenseDimensions({ 3 });
    EXPECT_EQ(list->Size(), 16 + 1 + list->At(0).Size());
    XkDimensions sparse = MixedList();
    AddTuples(sparse, { { 1, 1 }, { 2, 2 } });
    int dimensions = 0;
    for (int i = 0; i < 4; ++i)
        dimensions += sparse->At(i).Size();
    EXPECT_EQ(sparse->Size(), 48 + 4 * 2 + 4 + 4 * 2 + dimensions);
}
