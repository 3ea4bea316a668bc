// Dimensions: dense and sparse keys and counts, the used keys with their use
// counts, ordinals and caches, key iterators, renumbering after list edits,
// names and tokens.
#include "kernel/values/XkDimension.h"

#include "kernel/language/XkTokenlist.h"
#include "kernel/model/XkNameFormat.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/units/XkLocale.h"
#include "kernel/units/XkLocaleInfo.h"
#include "kernel/units/XkNumberTemplate.h"
#include "kernel/values/XkDimensionsTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace XkDimensionsTest;
using RUsedSparseKeys = XkDimension::UsedSparseKeys::RUsedSparseKeys;

namespace {
class DimensionContext : public XkNamedObject
{
public:
    QString Name() const override { return QStringLiteral("x"); }
    int ObjectType() const override { return TypeObject; }
};

// The keys of a used-key set with their use counts, in key order.
QVector<QPair<int, int>> KeysAndCounts(const RUsedSparseKeys& keys)
{
    QVector<QPair<int, int>> result;
    for (const auto& [key, info] : keys.Keys())
        result.append(qMakePair(int(key->Integer()), info.useCount));
    return result;
}

// Key o used o + 1 times, so that each key's count tells where it came from.
XkPtr<RUsedSparseKeys> KeysAt(std::initializer_list<int> positions)
{
    XkPtr<RUsedSparseKeys> keys(new RUsedSparseKeys);
    for (int position : positions) {
        for (int use = 0; use <= position; ++use)
            keys->Insert(Key(position));
    }
    return keys;
}

int CountKeys(XkDimension::KeyIterator key)
{
    int count = 0;
    for (; !key.AtEnd(); ++key)
        ++count;
    return count;
}
} // namespace

TEST(XkDimension, DenseDimensionAnswersFromItsType)
{
    const XkConstPtr<XkType> five = Positions(5);
    const XkDimension dense(*five);
    EXPECT_FALSE(dense.IsSparse());
    EXPECT_EQ(&dense.UsedKeysAsType(), five.Get());
    EXPECT_EQ(dense.KeyCount(), 5);
    EXPECT_EQ(dense.KeyCountEx(false), 5);
    EXPECT_EQ(dense.KeyCountEx(true), 5);
    EXPECT_EQ(dense.CompactElementCount(), 5);
    EXPECT_EQ(dense.Stride(), 1);
    EXPECT_EQ(int(dense[3]->Integer()), 3);
    EXPECT_EQ(dense.Ordinal(Key(4), true), 4);
    EXPECT_EQ(CountKeys(dense.FirstKey(true)), 5);
}

TEST(XkDimension, NewSparseDimensionHasNoUsedKeys)
{
    const XkConstPtr<XkType> five = Positions(5);
    const XkDimension sparse(*five, nullptr, true);
    EXPECT_TRUE(sparse.IsSparse());
    EXPECT_EQ(sparse.KeyCount(), 0);
    EXPECT_EQ(sparse.CompactElementCount(), 1);
    EXPECT_EQ(sparse.UsedKeysAsType().Cardinality(), 0);
    EXPECT_TRUE(sparse.UsedKeysAsType().IsSubset());
}

TEST(XkDimension, UsedKeysFlagChoosesBetweenKeysAndType)
{
    const XkConstPtr<XkType> five = Positions(5);
    XkDimension sparse(*five, nullptr, true);
    sparse.UsedKeys().Unshared().Insert(Key(3));
    sparse.UsedKeys().Unshared().Insert(Key(1));
    EXPECT_EQ(sparse.KeyCount(), 2);
    EXPECT_EQ(sparse.KeyCountEx(false), 5);
    EXPECT_EQ(sparse.KeyCountEx(true), 2);
    EXPECT_EQ(CountKeys(sparse.FirstKey(false)), 5);
    EXPECT_EQ(CountKeys(sparse.FirstKey(true)), 2);
    EXPECT_EQ(int(sparse[1]->Integer()), 3);
    EXPECT_EQ(int(sparse.AtEx(1, false)->Integer()), 1);
    EXPECT_EQ(sparse.Ordinal(Key(3), true), 1);
    EXPECT_EQ(sparse.Ordinal(Key(3), false), 3);
    const XkValue three = (*five)[3];
    EXPECT_EQ(sparse.Ordinal(three, true), 1);
    EXPECT_EQ(double(sparse.RealOrdinal(Key(3), 0, true)), 1.0);
    EXPECT_EQ(sparse.UsedKeysAsType().Cardinality(), 2);

    XkDimension::KeyIterator key = sparse.FirstKey(true);
    EXPECT_EQ(double(key.Real()), 1.0);
    EXPECT_EQ(int(key->Integer()), 1);
    ++key;
    EXPECT_EQ(int((*key)->Integer()), 3);
}

TEST(XkDimension, SparseDimensionOverAnUncountableTypeAlwaysUsesItsKeys)
{
    XkDimension sparse;
    sparse.SetSparse();
    EXPECT_EQ(&sparse.Type(), XkMixedType::NativeBase());
    sparse.UsedKeys().Unshared().Insert(Key(7));
    EXPECT_EQ(sparse.KeyCountEx(false), 1);
    EXPECT_EQ(sparse.Ordinal(Key(7), false), 0);
    EXPECT_EQ(CountKeys(sparse.FirstKey(false)), 1);
}

TEST(XkDimension, KeysThatAreNotUsedHaveNoOrdinal)
{
    const XkConstPtr<XkType> five = Positions(5);
    XkDimension sparse(*five, nullptr, true);
    sparse.UsedKeys().Unshared().Insert(Key(2));
    EXPECT_EQ(sparse.Ordinal(Key(4), true), -1);
    EXPECT_EQ(sparse.RealOrdinal(Key(4), 0, true).Bits(), 0xFFF8000000000000ull);
    EXPECT_EQ(sparse.RealOrdinalPoints(Key(4), 0, true).Bits(), 0xFFF8000000000000ull);
}

TEST(XkDimension, RepeatedUsesKeepTheKeyAndItsCaches)
{
    const XkConstPtr<XkType> five = Positions(5);
    XkDimension sparse(*five, nullptr, true);
    RUsedSparseKeys& keys = sparse.UsedKeys().Unshared();
    keys.Insert(Key(2));
    const XkType* cached = &sparse.UsedKeysAsType();
    keys.Insert(Key(2));
    keys.Remove(Key(2));
    EXPECT_EQ(&sparse.UsedKeysAsType(), cached);
    EXPECT_EQ(KeysAndCounts(keys), (QVector<QPair<int, int>> { { 2, 1 } }));
    keys.Remove(Key(2));
    EXPECT_EQ(sparse.KeyCount(), 0);
    keys.Remove(Key(2)); // not used: nothing changes
    EXPECT_EQ(sparse.KeyCount(), 0);
}

TEST(XkDimension, CopiesShareUsedKeysUntilOneChanges)
{
    const XkConstPtr<XkType> five = Positions(5);
    XkDimension a(*five, nullptr, true);
    a.UsedKeys().Unshared().Insert(Key(1));
    XkDimension b = a;
    EXPECT_EQ(a.UsedKeys().Get(), b.UsedKeys().Get());
    EXPECT_TRUE(a == b);
    b.UsedKeys().Unshared().Insert(Key(2));
    EXPECT_EQ(a.KeyCount(), 1);
    EXPECT_EQ(b.KeyCount(), 2);
    EXPECT_FALSE(a == b);
}

TEST(XkDimension, StrideTakesPartInEqualityButNotInSameElements)
{
    const XkConstPtr<XkType> five = Positions(5);
    XkDimension a(*five);
    XkDimension b(*five);
    b.SetStride(4);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.HasSameElements(b, false));
    EXPECT_TRUE(a.HasSameElementsAndType(b));
    EXPECT_FALSE(a == XkDimension(*five, nullptr, true));
}

TEST(XkDimension, ListEditsRenumberTheUsedKeys)
{
    const XkConstPtr<XkType> list = Positions(10);
    struct Case
    {
        const char* name;
        std::initializer_list<int> before;
        std::function<void(RUsedSparseKeys&)> edit;
        QVector<QPair<int, int>> after; // (new position, count of the old key)
    };
    const Case cases[] = {
        { "insert", { 1, 3, 4 }, [&](RUsedSparseKeys& k) { k.AdjustInsert(*list, 3, 2); },
            { { 1, 2 }, { 5, 4 }, { 6, 5 } } },
        { "delete", { 1, 5, 6 }, [&](RUsedSparseKeys& k) { k.AdjustDelete(*list, 3, 2); },
            { { 1, 2 }, { 3, 6 }, { 4, 7 } } },
        // 0, 1, 3, 4, 5, 6 go to 0, 3, 5, 1, 2, 6.
        { "move", { 0, 1, 3, 4, 5, 6 }, [&](RUsedSparseKeys& k) { k.AdjustMove(*list, 1, 4, 2); },
            { { 0, 1 }, { 1, 5 }, { 2, 6 }, { 3, 2 }, { 5, 4 }, { 6, 7 } } },
        // The inverse of a move (position, from, count) is the move
        // (position, position + count, from - position).
        { "move and back", { 0, 1, 3, 4, 5, 6 },
            [&](RUsedSparseKeys& k) {
                k.AdjustMove(*list, 1, 4, 2);
                k.AdjustMove(*list, 1, 3, 3);
            },
            { { 0, 1 }, { 1, 2 }, { 3, 4 }, { 4, 5 }, { 5, 6 }, { 6, 7 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XkPtr<RUsedSparseKeys> keys = KeysAt(c.before);
        keys->UpdateOrdinals();
        c.edit(*keys);
        EXPECT_TRUE(keys->OrdinalsDirty());
        EXPECT_EQ(KeysAndCounts(*keys), c.after);
        EXPECT_EQ(keys->Ordinal(Key(c.after.last().first)), int(c.after.size()) - 1);
    }
}

TEST(XkDimension, ContractAndExpandChangeTheTypeAndTrace)
{
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.append(message); });
    const XkConstPtr<XkType> ten = Positions(10);
    XkDimension dimension(*ten);
    dimension.ContractDimension(2, 3);
    dimension.ExpandDimension(0, 1);
    qInstallMessageHandler(previous);
    EXPECT_EQ(dimension.KeyCount(), 8);
    EXPECT_EQ(messages,
        QStringList({ QStringLiteral("ContractDimension(2,3) new count = 7"),
            QStringLiteral("ExpandDimension(0,1) new count = 8") }));
}

TEST(XkDimension, NamesAndTokens)
{
    XkLocale::Init();
    const XkLocaleInfo english(
        *XkLocale::Acquire(XkLocaleId(QStringLiteral("en"), QStringLiteral("GB"))), nullptr, false);
    const DimensionContext context;
    const XkConstPtr<XkType> five = Positions(5);
    const XkDimension dense(*five);
    const XkNameFormat& format = XkNameFormat::DisplayValueFormat();
    EXPECT_EQ(dense.Name(english, format, XkNumberTemplate::Standard(), context, false), QString());
    EXPECT_EQ(dense.Name(english, format, XkNumberTemplate::Standard(), context, true),
        five->Text(english, format, XkNumberTemplate::Standard(), context).simplified());
    EXPECT_EQ(XkDimension().Name(english, format, XkNumberTemplate::Standard(), context, true),
        QStringLiteral("(anonymous)"));

    XkTokenlist display(context, false, false);
    XkDimension(*five, nullptr, true).GetTokensDeep(display, XkToken::WhiteSpaceAndAttrib::NoSpace(), true);
    ASSERT_EQ(display.Count(), 1);
    EXPECT_EQ(display.At(0).TokenText(), QStringLiteral("*"));

    XkTokenlist denseTokens(context, false, false);
    dense.GetTokensDeep(denseTokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), true);
    XkTokenlist typeTokens(context, false, false);
    five->ValueDimTokens(typeTokens, XkToken::WhiteSpaceAndAttrib::NoSpace());
    EXPECT_EQ(denseTokens.PlainText(), typeTokens.PlainText());
}
