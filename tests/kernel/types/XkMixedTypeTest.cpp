// The mixed type: its shared special values (and the order in which the
// native types come into being), wrapping, conversion and tokens.
#include "kernel/types/XkMixedType.h"

#include "XkTypeTestSupport.h"
#include "kernel/language/XkTokenlist.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkIntegerType.h"
#include "kernel/types/XkLogicalType.h"
#include "kernel/types/XkRealType.h"
#include "kernel/types/XkStringType.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {
// The indefinite mixed value holds the very indefinite value of the error
// type.
bool IndefiniteWrapsTheErrorTypes()
{
    const XkValue held = XkMixedType::IndefiniteValue()->Specific();
    return !held.IsNull() && held.Get() == XkErrorType::IndefiniteValue().Get();
}

QString MixedWritten(const XkValue& value, bool parseable)
{
    FakeNamedObject context(QStringLiteral("x"));
    XkTokenlist tokens(context, parseable, false);
    XkMixedType::NativeBase()->ValueAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), value);
    return tokens.PlainText();
}
} // namespace

// Each order of first use runs in a fresh process, where no native type
// exists yet.
TEST(XkMixedTypeCreation, IndefiniteHoldsTheErrorValueWhenTheMixedTypeComesFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool wraps = XkMixedType::NativeBase() && IndefiniteWrapsTheErrorTypes();
            std::exit(wraps ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(XkMixedTypeCreation, IndefiniteHoldsTheErrorValueWhenTheErrorTypeComesFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const bool wraps = XkErrorType::NativeBase() && IndefiniteWrapsTheErrorTypes();
            std::exit(wraps ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(XkMixedTypeCreation, InfinitiesHoldTheIntegerValues)
{
    EXPECT_TRUE(IndefiniteWrapsTheErrorTypes());
    EXPECT_EQ(XkPlusInfinityMixedValue()->Specific().Get(), XkIntegerType::PlusInfinityValue().Get());
    EXPECT_EQ(XkMinusInfinityMixedValue()->Specific().Get(), XkIntegerType::MinusInfinityValue().Get());
    EXPECT_TRUE(XkEmptyMixedValue()->Specific().IsNull());
    EXPECT_EQ(&XkEmptyMixedValue()->Type(), XkMixedType::NativeBase());
}

TEST(XkMixedTypeValues, ValuesAreWrappedAndUnwrapped)
{
    const XkMixedType& mixed = *XkMixedType::NativeBase();
    EXPECT_EQ(mixed.CreateValue(mixed, XkValue()).Get(), XkMixedType::EmptyValue().Get());
    const XkValue wrapped = mixed.CreateValue(XkIntegerType::One());
    EXPECT_EQ(mixed.CreateValue(mixed, wrapped).Get(), wrapped.Get());

    const XkValue fromReal = mixed.CreateValueFromReal(2.5);
    const XkValue held = fromReal->Specific();
    ASSERT_FALSE(held.IsNull());
    EXPECT_EQ(&held->Type(), XkRealType::NativeBase());
    EXPECT_EQ(double(held->Real()), 2.5);

    // Nested wrappers are unwrapped to the most specific value.
    const XkValue nested = mixed.CreateValue(wrapped);
    EXPECT_EQ(mixed.CreateValue(*XkMixedType::NativeBase()->CreateSubset(), nested)->Specific().Get(),
        XkIntegerType::One().Get());
}

TEST(XkMixedTypeValues, EmptyingASharedValueLeavesTheOriginal)
{
    const XkMixedType& mixed = *XkMixedType::NativeBase();
    XkValue value = XkMixedType::PlusInfinityValue();
    mixed.ValueAt(0, value);
    EXPECT_NE(value.Get(), XkMixedType::PlusInfinityValue().Get());
    // Wiping a mixed scalar passes on to the value it holds.
    EXPECT_TRUE(value->IsEmpty());
    EXPECT_FALSE(XkMixedType::PlusInfinityValue()->Specific().IsNull());
    EXPECT_FALSE(XkMixedType::PlusInfinityValue()->IsEmpty());
}

TEST(XkMixedTypeValues, CompatibleNormalAcceptsEveryType)
{
    const XkMixedType& mixed = *XkMixedType::NativeBase();
    EXPECT_TRUE(mixed.CompatibleNormal(*XkStringType::NativeBase()));
    EXPECT_FALSE(mixed.Compatible(*XkStringType::NativeBase()));
    EXPECT_TRUE(mixed[0].IsNull());
    EXPECT_TRUE(mixed.First().IsNull());
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(mixed.RealOrdinalEx(XkIntegerType::One(), 0, 0)));
    EXPECT_TRUE((mixed | mixed).IsNull());
}

// ---- Sorting ------------------------------------------------------------------------

TEST(XkMixedTypeSort, NullFirstThenByKindThenByElement)
{
    const XkMixedType& mixed = *XkMixedType::NativeBase();
    const XkRealType& reals = *XkRealType::NativeBase();
    const XkValue one = XkIntegerType::One();
    const XkValue wrappedHalf = mixed.CreateValueFromReal(0.5);
    const XkValue two = reals.CreateValueFromReal(2);
    const XkValue indefinite = reals.CreateValueFromReal(XkReal::Indefinite);
    const XkValue divZero = XkErrorType::DivZeroValue();
    const XkValue text = XkStringType::NativeBase()->CreateValue(QStringLiteral("a"));
    const XkValue elements[] = { indefinite, one, XkValue(), text, two, XkEmptyMixedValue(), wrappedHalf, divZero };
    QVector<int> positions { 0, 1, 2, 3, 4, 5, 6, 7 };
    mixed.SortPositions(positions, elements, false);
    // Null and the mixed value holding nothing, then error, integer, real
    // (the wrapped one by the real it holds, indefinite last) and text.
    EXPECT_EQ(positions, (QVector<int> { 2, 5, 7, 1, 6, 4, 0, 3 }));
    mixed.SortPositions(positions, elements, true);
    EXPECT_EQ(positions, (QVector<int> { 3, 0, 4, 6, 1, 7, 2, 5 }));
}

// Nulls, values of every kind and indefinite reals among each other: the
// sort must still see a strict weak order, or it may run past the block.
TEST(XkMixedTypeSort, ManyElementsOfEveryKindSortAndKeepEveryElement)
{
    const XkMixedType& mixed = *XkMixedType::NativeBase();
    const XkRealType& reals = *XkRealType::NativeBase();
    std::vector<XkValue> pool { XkValue(), XkEmptyMixedValue(), XkMixedType::IndefiniteValue(), XkIntegerType::One(),
        XkIntegerType::PlusInfinityValue(), XkLogicalType::SharedValue(1), XkErrorType::DivZeroValue(),
        XkStringType::NativeBase()->CreateValue(QStringLiteral("b")), reals.CreateValueFromReal(XkReal::Indefinite),
        reals.CreateValueFromReal(XkReal::Empty), reals.CreateValueFromReal(XkReal::PlusInfinity),
        mixed.CreateValueFromReal(XkReal(std::bit_cast<double>(0xFFF8000000004321ull))) };
    for (int i = -10; i <= 10; ++i) {
        pool.push_back(reals.CreateValueFromReal(i));
        pool.push_back(mixed.CreateValueFromReal(i + 0.5));
    }
    std::mt19937 random(5);
    std::vector<XkValue> elements;
    for (int i = 0; i < 3000; ++i)
        elements.push_back(pool[random() % pool.size()]);
    EXPECT_TRUE(SortsInElementOrder(mixed, elements, [](const XkValue& v) { return quintptr(v.Get()); }));
}

TEST(XkMixedTypeText, EachValueIsWrittenByItsOwnType)
{
    const XkMixedType& mixed = *XkMixedType::NativeBase();
    EXPECT_EQ(MixedWritten(XkMixedType::EmptyValue(), true), QStringLiteral("empty(mixed)"));
    EXPECT_EQ(MixedWritten(XkMixedType::EmptyValue(), false), QString());
    EXPECT_EQ(MixedWritten(XkValue(), true), QStringLiteral("empty(mixed)"));
    EXPECT_EQ(MixedWritten(XkMixedType::IndefiniteValue(), true), QStringLiteral("indefinite(error)"));
    EXPECT_EQ(MixedWritten(mixed.CreateValue(XkLogicalType::SharedValue(1)), true), QStringLiteral("true"));
    EXPECT_EQ(MixedWritten(XkIntegerType::One(), true), QStringLiteral("1"));
    // The mixed note is written even where other notes are left out.
    FakeNamedObject context(QStringLiteral("x"));
    XkTokenlist tokens(context, true, false);
    tokens.SetOmitSpecialCast(true);
    mixed.ValueAsTokens(tokens, XkToken::WhiteSpaceAndAttrib::NoSpace(), XkValue());
    EXPECT_EQ(tokens.PlainText(), QStringLiteral("empty(mixed)"));
}
