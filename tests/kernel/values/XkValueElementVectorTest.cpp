// Element vectors: construction by kind, assignment from variants, growing
// and shrinking, equality and the packed byte form.
#include "kernel/values/XkValueElementVector.h"

#include "XkValueTestSupport.h"
#include "foundation/XkException.h"
#include "kernel/compiler/XkExpressionTestSupport.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/types/XkTypeTestSupport.h"
#include "kernel/units/XkUnitTestUnits.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {
template <class T> const T& At(const XkValueElementVector& vector, unsigned int i)
{
    return *static_cast<const T*>((*vector)[i]);
}

QByteArray Bytes(std::initializer_list<int> bytes)
{
    QByteArray result;
    for (int b : bytes)
        result.append(char(b));
    return result;
}
} // namespace

TEST(XkValueElementVectorPacking, NumbersPackLittleEndianWithTheirCodes)
{
    const XkTestContext context;
    const XkReal reals[] = { 1.0, XkReal::Empty };
    EXPECT_EQ(XkValueElementVector(reals, 2)->Pack(context),
        Bytes({ 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F }));
    const XkInteger integers[] = { 1, XkInteger::Empty };
    EXPECT_EQ(XkValueElementVector(integers, 2)->Pack(context), Bytes({ 0x01, 0, 0, 0, 0x01, 0, 0, 0x80 }));
    const XkInteger none[1] = {};
    EXPECT_TRUE(XkValueElementVector(none, 0)->Pack(context).isEmpty());
}

TEST(XkValueElementVectorPacking, NumbersUnpackToWhatWasPacked)
{
    const XkTestContext context;
    const XkReal reals[] = { XkReal::Indefinite, XkReal::MinusInfinity, -0.5 };
    const QByteArray packed = XkValueElementVector(reals, 3)->Pack(context);
    XkValueElementVector back(*XkRealType::NativeBase(), 0);
    back->Unpack(context, packed);
    ASSERT_EQ(back.Count(), 3u);
    EXPECT_EQ(At<XkReal>(back, 0).Bits(), XkReal::c_IndefiniteBits);
    EXPECT_EQ(double(At<XkReal>(back, 2)), -0.5);
    // A trailing partial element is ignored.
    XkValueElementVector codes(*XkLogicalType::NativeBase(), 0);
    codes->Unpack(context, Bytes({ 1, 0, 0, 0, 9, 9 }));
    ASSERT_EQ(codes.Count(), 1u);
    EXPECT_EQ(int(At<XkLogical>(codes, 0)), 1);
    codes->Unpack(context, QByteArray());
    EXPECT_EQ(codes.Count(), 0u);
}

TEST(XkValueElementVectorPacking, UnpackingTheSameCountKeepsTheBlock)
{
    const XkTestContext context;
    const XkEnumeration codes[] = { 1, 2 };
    XkValueElementVector vector(codes, 2);
    const void* block = vector->Data();
    const XkEnumeration others[] = { 7, 8 };
    vector->Unpack(context, XkValueElementVector(others, 2)->Pack(context));
    EXPECT_EQ(vector->Data(), block);
    EXPECT_EQ(int(At<XkEnumeration>(vector, 1)), 8);
    vector->Unpack(context, XkValueElementVector(others, 1)->Pack(context));
    EXPECT_EQ(vector.Count(), 1u);
}

TEST(XkValueElementVectorPacking, TextsEndWithAZeroByte)
{
    const XkTestContext context;
    const QString texts[] = { QStringLiteral("a"), QString(), QString(QChar(0xE9)) };
    const QByteArray packed = XkValueElementVector(texts, 3)->Pack(context);
    EXPECT_EQ(packed, Bytes({ 0x61, 0, 0, 0xC3, 0xA9, 0 }));
    XkValueElementVector back(*XkStringType::NativeBase(), 0);
    back->Unpack(context, packed + QByteArray("tail"));
    ASSERT_EQ(back.Count(), 3u);
    EXPECT_EQ(At<QString>(back, 2), QString(QChar(0xE9)));
    EXPECT_TRUE(At<QString>(back, 1).isEmpty());
}

TEST(XkValueElementVectorPacking, AZeroCharacterCannotShiftLaterTexts)
{
    const XkTestContext context;
    const QString texts[] = { QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("c") };
    XkValueElementVector back(*XkStringType::NativeBase(), 0);
    back->Unpack(context, XkValueElementVector(texts, 2)->Pack(context));
    ASSERT_EQ(back.Count(), 2u);
    EXPECT_EQ(At<QString>(back, 0), QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b"));
    EXPECT_EQ(At<QString>(back, 1), QStringLiteral("c"));
}

// Mixed elements are read back as if typed in the context: the special
// texts, numbers of their own kind and whole expressions.
TEST(XkValueElementVectorPacking, MixedElementsTravelAsEnglishText)
{
    XkExpressionTestModel fixture;
    fixture.m.model.SetLanguage(&fixture.m.english);
    const XkNamedObject& context = *fixture.owner;
    const XkValue elements[] = { XkTestReal(2.5), XkValue(), XkTestInteger(-7) };
    const QByteArray packed = XkValueElementVector(elements, 3)->Pack(context);
    EXPECT_EQ(packed, QByteArray("2.5\0\0-7\0", 8));
    XkValueElementVector back(*XkMixedType::NativeBase(), 0);
    back->Unpack(context, packed);
    ASSERT_EQ(back.Count(), 3u);
    EXPECT_EQ(double(At<XkValue>(back, 0)->Real()), 2.5);
    // A missing value comes back as the empty real.
    EXPECT_TRUE(At<XkValue>(back, 1)->IsEmpty());
    EXPECT_EQ(&At<XkValue>(back, 1)->Type(), XkRealType::NativeBase());
    // An integer stays an integer.
    EXPECT_EQ(At<XkValue>(back, 2)->Type().Family(), IntegerFamily);
    EXPECT_EQ(int(At<XkValue>(back, 2)->Integer()), -7);
    // The language's texts of the infinities and "?" read as the special
    // reals; an expression reads as its value.
    back->Unpack(context, QByteArray("+?\0-?\0?\0(1 + 2) * 2\0", 20));
    ASSERT_EQ(back.Count(), 4u);
    EXPECT_EQ(double(At<XkValue>(back, 0)->Real()), XkReal::NativePlusInfinity);
    EXPECT_EQ(double(At<XkValue>(back, 1)->Real()), XkReal::NativeMinusInfinity);
    EXPECT_TRUE(At<XkValue>(back, 2)->IsIndefinite());
    EXPECT_EQ(int(At<XkValue>(back, 3)->Integer()), 6);
}

TEST(XkValueElementVectorPacking, AFailedMixedUnpackLeavesTheVectorAsItWas)
{
    XkExpressionTestModel fixture;
    fixture.m.model.SetLanguage(&fixture.m.english);
    const XkNamedObject& context = *fixture.owner;
    const XkValue elements[] = { XkTestReal(1.0) };
    XkValueElementVector mixed(elements, 1);
    EXPECT_THROW(mixed->Unpack(context, QByteArray("3", 2) + QByteArray("1 2", 4)), XkUserException);
    ASSERT_EQ(mixed.Count(), 1u);
    EXPECT_EQ(At<XkValue>(mixed, 0).Get(), elements[0].Get());
}

TEST(XkValueElementVectorAssignment, VariantsAreReadInTheUnit)
{
    XkTestUnits units;
    XkValueElementVector reals(*XkRealType::NativeBase(), 2);
    EXPECT_TRUE(reals->TryAssign(0, QVariant(QStringLiteral("12.5")), units.kilometre));
    EXPECT_EQ(double(At<XkReal>(reals, 0)), 12500.0);
    EXPECT_FALSE(reals->TryAssign(1, QVariant(QStringLiteral("abc")), units.kilometre));
    EXPECT_EQ(double(At<XkReal>(reals, 1)), 0.0);
    EXPECT_TRUE(reals->TryAssign(1, QVariant(XkReal::NativeEmpty), units.celsius));
    EXPECT_EQ(At<XkReal>(reals, 1).Bits(), XkReal::c_EmptyBits);
    XkValueElementVector logicals(*XkLogicalType::NativeBase(), 1);
    EXPECT_TRUE(logicals->TryAssign(0, QVariant(true), XkUnit()));
    EXPECT_EQ(int(At<XkLogical>(logicals, 0)), 1);
    XkValueElementVector integers(*XkIntegerType::NativeBase(), 1);
    EXPECT_FALSE(integers->TryAssign(0, QVariant(QStringLiteral("x")), XkUnit()));
    XkValueElementVector errors(*XkErrorType::NativeBase(), 1);
    EXPECT_FALSE(errors->TryAssign(0, QVariant(1), XkUnit()));
    EXPECT_EQ(int(At<XkError>(errors, 0)), XkElementCode::Empty);
}

TEST(XkValueElementVectorShape, ExpandAndContractMoveTheElements)
{
    const XkInteger seven[] = { 7 };
    XkValueElementVector vector(seven, 1);
    vector->Expand(0, 2, nullptr);
    ASSERT_EQ(vector.Count(), 3u);
    EXPECT_EQ(int(At<XkInteger>(vector, 0)), XkElementCode::Empty);
    EXPECT_EQ(int(At<XkInteger>(vector, 2)), 7);
    const XkInteger four = 4;
    vector->Expand(3, 1, &four);
    EXPECT_EQ(int(At<XkInteger>(vector, 3)), 4);
    const XkInteger oneTwoThree[] = { 1, 2, 3 };
    XkValueElementVector contracted(oneTwoThree, 3);
    contracted->Contract(1, 1);
    ASSERT_EQ(contracted.Count(), 2u);
    EXPECT_EQ(int(At<XkInteger>(contracted, 1)), 3);
}

TEST(XkValueElementVectorShape, ZerosAreEachKindsZero)
{
    XkTestList list(3);
    XkValueElementVector ordinals(list, 2);
    ordinals->FillZeros();
    EXPECT_EQ(int(At<XkEnumeration>(ordinals, 1)), 0);
    const XkValue elements[] = { XkTestReal(1.0) };
    XkValueElementVector mixed(elements, 1);
    mixed->FillZeros();
    EXPECT_TRUE(At<XkValue>(mixed, 0).IsNull());
    XkValueElementVector texts(*XkStringType::NativeBase(), 1);
    texts->FillZeros();
    EXPECT_FALSE(At<QString>(texts, 0).isNull());
}

TEST(XkValueElementVectorEquality, RealsCompareByTheElementEquality)
{
    const XkReal a[] = { XkReal::Indefinite, 1.0 };
    const XkReal b[] = { XkReal::Empty, 1.0 };
    const XkReal c[] = { XkReal::Empty, 1.0 };
    EXPECT_FALSE(XkValueElementVector(a, 2) == XkValueElementVector(b, 2));
    EXPECT_TRUE(XkValueElementVector(b, 2) == XkValueElementVector(c, 2));
    EXPECT_FALSE(XkValueElementVector(b, 2) == XkValueElementVector(c, 1));
    const XkValue m[] = { XkValue(), XkTestInteger(1) };
    const XkValue n[] = { XkValue(), XkTestInteger(1) };
    EXPECT_TRUE(XkValueElementVector(m, 2) == XkValueElementVector(n, 2));
}

TEST(XkValueElementVectorConstruction, TheKindFollowsTheTypesFamily)
{
    const XkValueElementVector fromValue(XkTestInteger(5));
    ASSERT_EQ(fromValue.Count(), 1u);
    EXPECT_EQ(fromValue->Family(), int(IntegerFamily));
    EXPECT_EQ(int(At<XkInteger>(fromValue, 0)), 5);
    const XkValueElementVector texts(*XkStringType::NativeBase(), 2);
    EXPECT_EQ(texts->Family(), int(StringFamily));
    const QString words[] = { QStringLiteral("x"), QStringLiteral("y") };
    const XkValueElementVector copied(*XkStringType::NativeBase(), 2, words);
    QString run[2];
    copied.AssignTo(run, 2);
    EXPECT_EQ(run[1], QStringLiteral("y"));
    FakeType strange({}, FakeTypeOptions { false, false, false, XkTypeFamily(7), nullptr });
    try {
        (void)XkValueElementVector(strange, 1);
        FAIL() << "no element kind has the family 7";
    } catch (const XkSystemException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Invalid case XkValueElementVector")));
    }
    // The element-vector factory of a type gives a vector of its kind.
    EXPECT_EQ(XkRealType::NativeBase()->CreateValueElementVector(3).Count(), 3u);
}
