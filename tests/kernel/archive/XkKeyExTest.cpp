// Archive keys and the sub-array iterator: what each key selects and
// equals, the text of a value outside its type, the bound of a walk, and
// which elements dense and sparse selections visit.
#include "kernel/archive/XkKeyEx.h"

#include "kernel/archive/XkSubarrayIterator.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/values/XkDimensionsTestSupport.h"
#include "kernel/variables/XkNamedVariable.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using XkDimensionsTest::Positions;
using XkDimensionsTest::Tuple;

XkValue KeyTestInteger(const XkConstPtr<XkType>& type, int element)
{
    XkValue value = type->CreateValue();
    value.MakeUnshared();
    value->AssignElement(0u, XkInteger(element));
    return value;
}

// Collects the integers at the addresses it is given.
class KeyTestCollector final : public XkSubarrayIteratorFun
{
public:
    void operator()(const void* element) override { Seen.push_back(static_cast<const qint32*>(element)[0]); }
    std::vector<qint32> Seen;
};

XkPtr<XkKeyEx> KeyTestWhole(const XkConstPtr<XkType>& type)
{
    return XkPtr<XkKeyEx>(new XkKeysEx::TypeKey(type));
}

} // namespace

TEST(XkKeyEx, AValueKeyEqualsItsValueAndShowsAQuestionMarkOutsideItsType)
{
    XkModel model;
    const XkConstPtr<XkType> three = Positions(3);
    const XkPtr<XkKeysEx::ValueKey> key(new XkKeysEx::ValueKey(KeyTestInteger(three, 1)));
    EXPECT_TRUE(*key == KeyTestInteger(three, 1));
    EXPECT_FALSE(*key == KeyTestInteger(three, 2));
    EXPECT_EQ(key->Count(), 1u);
    EXPECT_FALSE(key->IsType());
    const XkPtr<XkKeysEx::ValueKey> outside(new XkKeysEx::ValueKey(KeyTestInteger(three, 5)));
    XkLocale::Init();
    const XkLocaleInfo& english = *model.SymbolTable().Locales().English();
    // A bare model has no predefined submodels: a variable of it is the
    // context the text is written in.
    const XkNamedVariable context(model, nullptr);
    EXPECT_EQ(outside->Text(english, XkNameFormat(), XkNumberTemplate(), context, Fixpoints), QStringLiteral("?"));
}

TEST(XkKeyEx, AValueSetEqualsAValueOnlyWhenItHoldsThatOneValue)
{
    const XkConstPtr<XkType> three = Positions(3);
    XkPtr<XkKeysEx::ValuesKey> two(new XkKeysEx::ValuesKey({ KeyTestInteger(three, 0), KeyTestInteger(three, 1) }));
    EXPECT_FALSE(*two == KeyTestInteger(three, 0));
    EXPECT_FALSE(*two == KeyTestInteger(three, 1));
    EXPECT_EQ(two->Count(), 2u);
    XkPtr<XkKeysEx::ValuesKey> one(new XkKeysEx::ValuesKey({ KeyTestInteger(three, 2) }));
    EXPECT_TRUE(*one == KeyTestInteger(three, 2));
    // A total of the same one value equals nothing.
    XkPtr<XkKeysEx::TotalKey> total(new XkKeysEx::TotalKey({ KeyTestInteger(three, 2) }));
    EXPECT_FALSE(*total == KeyTestInteger(three, 2));
    EXPECT_TRUE(total->IsTotal());
    EXPECT_FALSE(one->IsTotal());
}

TEST(XkSubarrayIterator, ADenseSelectionWalksEveryCombinationLastDimensionFastest)
{
    const XkConstPtr<XkType> three = Positions(3);
    const XkConstPtr<XkType> four = Positions(4);
    const XkDimensions dimensions(QVector<XkDimension> { XkDimension(*three), XkDimension(*four) });
    XkValue value = XkIntegerType::NativeBase()->CreateValue(dimensions);
    value.MakeUnshared();
    for (int i = 0; i < 12; ++i)
        value->AssignElement(unsigned(i), XkInteger(i));
    XkKeysEx keys;
    keys += KeyTestWhole(three);
    keys += KeyTestWhole(four);
    XkSubarrayIterator iterator;
    iterator.Init(keys, dimensions);
    EXPECT_EQ(iterator.MaxCount(), 12);
    EXPECT_FALSE(iterator.IsSparse());
    KeyTestCollector all;
    iterator.ForAll(all, *value);
    EXPECT_EQ(all.Seen, (std::vector<qint32> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));

    // Row 2, columns 1 and 3.
    XkKeysEx picked;
    picked += XkPtr<XkKeyEx>(new XkKeysEx::ValueKey(KeyTestInteger(three, 2)));
    picked += XkPtr<XkKeyEx>(new XkKeysEx::ValuesKey({ KeyTestInteger(four, 1), KeyTestInteger(four, 3) }));
    iterator.Init(picked, dimensions);
    EXPECT_EQ(iterator.MaxCount(), 2);
    KeyTestCollector some;
    iterator.ForAll(some, *value);
    EXPECT_EQ(some.Seen, (std::vector<qint32> { 9, 11 }));

    // No keys: the one element of a scalar; a run at a stride.
    iterator.Init(XkKeysEx(), dimensions);
    EXPECT_EQ(iterator.MaxCount(), 1);
    int offset = 1;
    iterator.Init(offset, 4, 3);
    KeyTestCollector column;
    iterator.ForAll(column, *value);
    offset = 2;
    iterator.ForAll(column, *value);
    EXPECT_EQ(column.Seen, (std::vector<qint32> { 1, 5, 9, 2, 6, 10 }));
}

TEST(XkSubarrayIterator, ASparseSelectionOfWholeTypesWalksOnlyStoredEntries)
{
    const XkConstPtr<XkType> two = Positions(2);
    const XkConstPtr<XkType> ten = Positions(10);
    XkDimensions dimensions(QVector<XkDimension> { XkDimension(*two), XkDimension(*ten, nullptr, true) });
    int offset = -1;
    dimensions.Unshared().AddUsedSparseKeys(Tuple({ 7 }), offset);
    dimensions.Unshared().AddUsedSparseKeys(Tuple({ 3 }), offset);
    XkValue value = XkIntegerType::NativeBase()->CreateValue(dimensions);
    value.MakeUnshared();
    for (int row = 0; row < 2; ++row) {
        for (int key : { 3, 7 })
            value->AssignElement(unsigned(value->OffsetCompact(Tuple({ row, key }))), XkInteger(row * 100 + key));
    }
    XkKeysEx keys;
    keys += KeyTestWhole(two);
    keys += KeyTestWhole(ten);
    XkSubarrayIterator iterator;
    iterator.Init(keys, dimensions);
    EXPECT_TRUE(iterator.IsSparse());
    EXPECT_EQ(iterator.MaxCount(), 4);
    KeyTestCollector stored;
    iterator.ForAll(stored, *value);
    EXPECT_EQ(stored.Seen, (std::vector<qint32> { 3, 103, 7, 107 }));

    // One element of the sparse dimension: every combination, missing ones
    // skipped.
    XkKeysEx one;
    one += KeyTestWhole(two);
    one += XkPtr<XkKeyEx>(new XkKeysEx::ValuesKey({ KeyTestInteger(ten, 5), KeyTestInteger(ten, 7) }));
    iterator.Init(one, dimensions);
    EXPECT_EQ(iterator.MaxCount(), 4);
    KeyTestCollector picked;
    iterator.ForAll(picked, *value);
    EXPECT_EQ(picked.Seen, (std::vector<qint32> { 7, 107 }));
}
