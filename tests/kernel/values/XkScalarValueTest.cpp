// Scalar values of every element kind: assignment, conversions, predicates,
// piling, ordering, compile-time conversion and the mixed kind.
#include "kernel/values/XkScalarValue.h"

#include "XkValueTestSupport.h"
#include "kernel/types/XkErrorType.h"
#include "kernel/types/XkMixedType.h"
#include "kernel/units/XkTime.h"
#include "kernel/units/XkUnitSet.h"
#include "kernel/units/XkUnitTestUnits.h"
#include "kernel/values/XkValueArithmeticFakes.h"
#include "kernel/values/XkValueElementVector.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using namespace XkTestCodes;

XkValue Mixed(const XkValue& element)
{
    return XkValue(new XkScalarValue<XkValue>(*XkMixedType::NativeBase(), element));
}

XkValue Enumeration(const XkType& list, int code)
{
    return XkValue(new XkScalarValue<XkEnumeration>(list, code));
}
} // namespace

TEST(XkScalarAssignment, EnumerationsStayWithinTheirList)
{
    XkTestList list(5);
    XkValue value = Enumeration(list, XkElementCode::Empty);
    *value = XkEnumeration(4);
    EXPECT_EQ(int(value->Enumeration()), 4);
    *value = XkEnumeration(5);
    EXPECT_EQ(int(value->Enumeration()), XkElementCode::Indefinite);
    *value = XkEnumeration(-1);
    EXPECT_EQ(int(value->Enumeration()), XkElementCode::Indefinite);
    // The reserved codes pass as enumerations, never as plain numbers.
    *value = XkEnumeration(XkElementCode::Empty);
    EXPECT_EQ(int(value->Enumeration()), XkElementCode::Empty);
    *value = int(XkElementCode::Empty);
    EXPECT_EQ(int(value->Enumeration()), XkElementCode::Indefinite);
    *value = 3;
    EXPECT_EQ(int(value->Enumeration()), 3);
}

TEST(XkScalarAssignment, ARealTakesIntegerCodesAsSpecialReals)
{
    struct Case
    {
        const char* name;
        int code;
        quint64 bits;
    };
    const Case cases[] = {
        { "finite", 7, XkReal(7.0).Bits() },
        { "empty", XkElementCode::Empty, XkReal::c_EmptyBits },
        { "minus infinity", XkElementCode::MinusInfinity, XkReal::c_MinusInfinityBits },
        { "plus infinity", XkElementCode::PlusInfinity, XkReal::c_PlusInfinityBits },
        { "indefinite", XkElementCode::Indefinite, c_IndefiniteBits },
        { "0x80000000", XkElementCode::Invalid, c_IndefiniteBits },
    };
    for (const Case& c : cases) {
        XkValue value = XkTestReal(0.0);
        *value = XkInteger(c.code);
        EXPECT_EQ(XkTestBits(value), c.bits) << c.name;
    }
    // A plain number is no code.
    XkValue value = XkTestReal(0.0);
    *value = int(XkElementCode::Empty);
    EXPECT_EQ(double(value->Real()), -2147483647.0);
}

TEST(XkScalarAssignment, OtherKindsAreIgnored)
{
    XkValue integer = XkTestInteger(1);
    *integer = XkReal(2.0);
    *integer = QStringLiteral("3");
    EXPECT_EQ(int(integer->Integer()), 1);
    XkValue text = XkTestText(QStringLiteral("a"));
    *text = 4;
    EXPECT_EQ(text->String(), QStringLiteral("a"));
    XkValue mixed = Mixed(XkValue());
    *mixed = XkReal(1.0);
    EXPECT_TRUE(mixed->Specific().IsNull());
    static_cast<XkScalarStorage<XkValue>&>(*mixed) = XkTestInteger(6);
    EXPECT_EQ(int(mixed->Integer()), 6);
}

TEST(XkScalarConversion, OnlyEmptinessCrossesKinds)
{
    XkTestUnits units;
    EXPECT_EQ(int(XkTestReal(1.0)->Logical()), XkElementCode::Indefinite);
    EXPECT_EQ(int(XkTestReal(XkReal::NativeEmpty)->Logical()), XkElementCode::Empty);
    EXPECT_EQ(XkTestReal(1.0)->String(), QStringLiteral("?"));
    EXPECT_TRUE(XkTestReal(XkReal::NativeEmpty)->String().isNull());
    EXPECT_EQ(int(XkTestText(QStringLiteral("  "))->Integer()), XkElementCode::Empty);
    EXPECT_EQ(int(XkTestText(QStringLiteral("12"))->Integer()), XkElementCode::Indefinite);
    EXPECT_EQ(XkTestBits(XkTestInteger(XkElementCode::Empty)), XkReal::c_EmptyBits);
    EXPECT_EQ(int(XkTestLogical(XkLogical::True)->Integer()), XkElementCode::Indefinite);
    // A real reads as an integer through its unit, unless the unit has
    // factors.
    EXPECT_EQ(int(XkTestReal(7.9)->Integer()), 7);
    const XkConstPtr<XkType> percent = XkTestRealType(units.percent);
    EXPECT_EQ(int(XkTestReal(0.25, *percent)->Integer()), 25);
    const XkConstPtr<XkType> metres = XkTestRealType(units.metre);
    EXPECT_EQ(int(XkTestReal(3.0, *metres)->Integer()), XkElementCode::Indefinite);
    EXPECT_EQ(double(XkTestLogical(XkLogical::True)->CastToReal()), 1.0);
}

TEST(XkScalarConversion, AMixedScalarReadsItsElement)
{
    const XkValue empty = Mixed(XkValue());
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_TRUE(empty->IsAbnormal());
    EXPECT_FALSE(empty->IsFinite());
    EXPECT_FALSE(empty->BinaryIsZeroOrEmpty());
    EXPECT_EQ(int(empty->IsZeroOrEmpty()), int(XkLogical::True));
    EXPECT_EQ(XkTestBits(empty), XkReal::c_EmptyBits);
    EXPECT_FALSE(empty->HasValueEx());
    const XkValue nested = Mixed(Mixed(XkTestInteger(4)));
    EXPECT_EQ(int(nested->Integer()), 4);
    EXPECT_TRUE(nested->Specific()->IsMixed());
    EXPECT_FALSE(nested->SpecificEx()->IsMixed());
    EXPECT_EQ(nested->Mixed().Get(), nested.Get());
}

TEST(XkScalarPredicates, EachKindAnswersByItsOwnRules)
{
    EXPECT_TRUE(XkTestReal(XkReal::NativeDefault)->IsEmpty());
    EXPECT_TRUE(XkTestReal(XkReal::NativeIndefinite)->IsIndefinite());
    EXPECT_TRUE(XkTestReal(XkReal::NativePlusInfinity)->IsNormal());
    EXPECT_FALSE(XkTestReal(XkReal::NativePlusInfinity)->IsFinite());
    EXPECT_TRUE(XkTestReal(-0.0)->IsExactZero());
    EXPECT_EQ(int(XkTestReal(XkReal::NativeIndefinite)->IsZeroOrEmpty()), XkElementCode::Indefinite);
    EXPECT_TRUE(XkTestInteger(0)->BinaryIsZeroOrEmpty());
    EXPECT_EQ(int(XkTestInteger(XkElementCode::Indefinite)->IsZeroOrEmpty()), XkElementCode::Indefinite);
    EXPECT_FALSE(XkTestLogical(XkLogical::False)->BinaryIsZeroOrEmpty());
    EXPECT_FALSE(XkErrorType::DivZeroValue()->IsNormal());
    EXPECT_TRUE(XkTestText(QString())->IsNormal());
    EXPECT_FALSE(XkTestText(QString())->IsIndefinite());
}

TEST(XkScalarWiping, TextsBecomeTheEmptyTextAndPositionsTheNullText)
{
    XkValue text = XkTestText(QStringLiteral("a"));
    text->Wipe();
    EXPECT_TRUE(text->IsEmpty());
    EXPECT_FALSE(text->String().isNull());
    text->WipeElement(0u);
    EXPECT_TRUE(text->String().isNull());
    XkValue real = XkTestReal(1.0);
    real->AssignIndefiniteGently();
    EXPECT_EQ(XkTestBits(real), c_IndefiniteBits);
    real->AssignZero();
    EXPECT_EQ(double(real->Real()), 0.0);
    XkValue logical = XkTestLogical(XkLogical::True);
    logical->AssignZero();
    EXPECT_EQ(int(logical->Logical()), 1);
}

TEST(XkScalarPiling, EmptyIsNeutral)
{
    XkValue real = XkTestReal(XkReal::NativeEmpty);
    real->PileElement(0, XkReal(2.5));
    EXPECT_EQ(double(real->Real()), 2.5);
    real->PileElement(0, XkReal::Empty);
    EXPECT_EQ(double(real->Real()), 2.5);
    XkValue infinite = XkTestReal(XkReal::NativeMinusInfinity);
    infinite->PileElement(0, XkReal::PlusInfinity);
    EXPECT_EQ(XkTestBits(infinite), c_IndefiniteBits);
    XkValue logical = XkTestLogical(XkLogical::False);
    logical->PileElement(0, XkLogical::True);
    EXPECT_EQ(int(logical->Logical()), 1);
    XkValue text = XkTestText(QStringLiteral("a"));
    text->PileElement(0, QStringLiteral("b"));
    EXPECT_EQ(text->String(), QStringLiteral("b"));
    XkValue integer = XkTestInteger(2147483640);
    integer->PileElement(0, XkInteger(10));
    EXPECT_EQ(int(integer->Integer()), XkElementCode::PlusInfinity);
    integer->PileElement(0, XkReal(1.0)); // another kind: no action
    EXPECT_EQ(int(integer->Integer()), XkElementCode::PlusInfinity);
}

TEST(XkScalarElements, PositionalAssignmentTakesTheOwnKindOnly)
{
    XkValue integer = XkTestInteger(1);
    integer->AssignElement(0, XkReal(5.0));
    EXPECT_EQ(int(integer->Integer()), 1);
    integer->AssignElement(0, XkInteger(5));
    EXPECT_EQ(int(integer->Integer()), 5);
    integer->AssignElement(0, XkTestText(QString()));
    EXPECT_EQ(int(integer->Integer()), XkElementCode::Empty);
    integer->AssignElement(0, XkValue());
    EXPECT_EQ(int(integer->Integer()), XkElementCode::Empty);
    XkValue mixed = Mixed(XkValue());
    mixed->AssignElement(0, XkTestInteger(3));
    EXPECT_TRUE(mixed->Specific().IsNull());
    mixed->AssignIndefiniteElement(0u);
    EXPECT_EQ(mixed->Specific().Get(), XkErrorType::IndefiniteValue().Get());
    XkValue fromVector = XkTestReal(1.0);
    const XkReal elements[] = { 8.0, 9.0 };
    *fromVector = XkValueElementVector(elements, 2);
    EXPECT_EQ(double(fromVector->Real()), 8.0);
}

TEST(XkScalarOrder, RealsSortEmptyFirstAndLeaveIndefiniteUnordered)
{
    const XkValue empty = XkTestReal(XkReal::NativeEmpty);
    const XkValue indefinite = XkTestReal(XkReal::NativeIndefinite);
    const XkValue minusOne = XkTestReal(-1.0);
    const XkValue one = XkTestReal(1.0);
    EXPECT_TRUE(empty->CmpLt(*minusOne));
    EXPECT_FALSE(minusOne->CmpLt(*empty));
    EXPECT_FALSE(indefinite->CmpLt(*one));
    EXPECT_TRUE(indefinite->CmpLtEq(*one));
    EXPECT_FALSE(indefinite->CmpLtEq(*empty));
    EXPECT_FALSE(empty->CmpEq(*indefinite));
    EXPECT_TRUE(empty->CmpEq(*XkTestReal(XkReal::NativeDefault)));
    EXPECT_TRUE(XkTestReal(0.0)->CmpEq(*XkTestReal(-0.0)));
}

TEST(XkScalarOrder, MixedScalarsPutNullFirstAndCompareCompatibleElements)
{
    const XkValue none = Mixed(XkValue());
    const XkValue two = Mixed(XkTestReal(2.0));
    const XkValue three = Mixed(XkTestReal(3.0));
    const XkValue text = Mixed(XkTestText(QStringLiteral("a")));
    EXPECT_TRUE(none->CmpLt(*two));
    EXPECT_FALSE(two->CmpLt(*none));
    EXPECT_TRUE(none->CmpEq(*Mixed(XkValue())));
    EXPECT_TRUE(two->CmpLt(*three));
    EXPECT_FALSE(two->CmpLt(*text));
    EXPECT_FALSE(text->CmpLtEq(*two));
    EXPECT_TRUE(none->CmpLtEq(*two));
}

TEST(XkScalarStaticConversion, RealsBecomeIntegersOnlyWhenWhole)
{
    const XkType& integers = *XkIntegerType::NativeBase();
    struct Case
    {
        const char* name;
        double x;
        bool allowFraction;
        int expected; // the integer, or Empty for no conversion
    };
    const Case cases[] = {
        { "nearly whole", 3.0000000000001, false, 3 },
        { "a half", 2.5, false, XkElementCode::Empty },
        { "a half, rounded", 2.5, true, 3 },
        { "a negative half, rounded", -2.5, true, -3 },
        { "beyond the range", 3e9, false, XkElementCode::Empty },
        { "indefinite", XkReal::NativeIndefinite, false, XkElementCode::Empty },
    };
    for (const Case& c : cases) {
        const XkValue converted = XkTestReal(c.x)->TryStaticConvertTo(integers, false, c.allowFraction);
        if (c.expected == XkElementCode::Empty) {
            EXPECT_TRUE(converted.IsNull()) << c.name;
        } else {
            ASSERT_FALSE(converted.IsNull()) << c.name;
            EXPECT_EQ(&converted->Type(), &integers) << c.name;
            EXPECT_EQ(int(converted->Integer()), c.expected) << c.name;
        }
    }
    XkTestUnits units;
    const XkConstPtr<XkType> metres = XkTestRealType(units.metre);
    EXPECT_TRUE(XkTestReal(3.0, *metres)->TryStaticConvertTo(integers, false, true).IsNull());
}

TEST(XkScalarStaticConversion, IntegersBecomeRealsInAUnitOnlyWhenAllowed)
{
    XkTestUnits units;
    const XkConstPtr<XkType> kilometres = XkTestRealType(units.kilometre);
    const XkConstPtr<XkType> percent = XkTestRealType(units.percent);
    const XkValue two = XkTestInteger(2);
    EXPECT_TRUE(two->TryStaticConvertTo(*kilometres, false, false).IsNull());
    EXPECT_EQ(double(two->TryStaticConvertTo(*kilometres, true, false)->Real()), 2000.0);
    EXPECT_EQ(double(two->TryStaticConvertTo(*percent, false, false)->Real()), 2.0);
    EXPECT_EQ(XkTestBits(XkTestInteger(XkElementCode::Empty)->TryStaticConvertTo(*kilometres, true, false)),
        XkReal::c_EmptyBits);
    EXPECT_EQ(two->TryStaticConvertTo(*XkIntegerType::NativeBase(), false, false).Get(), two.Get());
    EXPECT_TRUE(two->TryStaticConvertTo(*XkStringType::NativeBase(), true, true).IsNull());
}

TEST(XkScalarStaticConversion, RealsFollowTheirUnits)
{
    XkTestUnits units;
    const XkConstPtr<XkType> kilometres = XkTestRealType(units.kilometre);
    const XkConstPtr<XkType> otherKilometres = XkTestRealType(units.kilometre);
    const XkConstPtr<XkType> grams = XkTestRealType(units.gram);
    const XkValue distance = XkTestReal(2000.0, *kilometres);
    EXPECT_EQ(distance->TryStaticConvertTo(*kilometres, false, false).Get(), distance.Get());
    EXPECT_EQ(double(distance->TryStaticConvertTo(*otherKilometres, false, false)->Real()), 2000.0);
    EXPECT_TRUE(distance->TryStaticConvertTo(*grams, false, false).IsNull());
    // A date in seconds becomes a month position.
    const XkConstPtr<XkType> dates = XkTestRealType(units.second);
    const XkConstPtr<XkType> months = XkTestRealType(units.month);
    const XkValue date = XkTestReal(XkTime(QDate(2000, 2, 1)).Value(), *dates);
    EXPECT_NEAR(double(date->TryStaticConvertTo(*months, false, false)->Real()), 1.0, 1e-12);
    EXPECT_TRUE(date->TryStaticConvertTo(*grams, false, false).IsNull());
}

TEST(XkScalarStaticConversion, MixedWrapsAndUnwraps)
{
    const XkValue text = XkTestText(QStringLiteral("a"));
    const XkValue wrapped = text->TryStaticConvertTo(*XkMixedType::NativeBase(), false, false);
    ASSERT_TRUE(wrapped->IsMixed());
    EXPECT_EQ(wrapped->Specific().Get(), text.Get());
    EXPECT_EQ(text->TryStaticConvertTo(*XkStringType::NativeBase(), false, false).Get(), text.Get());
    EXPECT_TRUE(text->TryStaticConvertTo(*XkRealType::NativeBase(), true, true).IsNull());
    const XkValue unwrapped = wrapped->TryStaticConvertTo(*XkStringType::NativeBase(), false, false);
    EXPECT_EQ(unwrapped->String(), QStringLiteral("a"));
}

TEST(XkScalarMagnitude, AbsAndSignKeepTheSpecialValues)
{
    EXPECT_EQ(int(XkTestInteger(XkElementCode::MinusInfinity)->Abs()->Integer()), XkElementCode::PlusInfinity);
    EXPECT_EQ(int(XkTestInteger(XkElementCode::Empty)->Abs()->Integer()), XkElementCode::Empty);
    EXPECT_EQ(int(XkTestInteger(-4)->Abs()->Integer()), 4);
    EXPECT_EQ(double(XkTestReal(-2.0)->Abs()->Real()), 2.0);
    EXPECT_EQ(XkTestBits(XkTestReal(XkReal::NativeEmpty)->Abs()), XkReal::c_EmptyBits);
    EXPECT_EQ(XkTestReal(XkReal::NativeMinusInfinity)->Sign(), -1);
    EXPECT_EQ(XkTestReal(XkReal::NativeIndefinite)->Sign(), 0);
    EXPECT_EQ(XkTestInteger(XkElementCode::PlusInfinity)->Sign(), 1);
    EXPECT_EQ(XkTestInteger(XkElementCode::Empty)->Sign(), 0);
    EXPECT_EQ(Mixed(XkTestInteger(-3))->Sign(), -1);
    EXPECT_TRUE(Mixed(XkValue())->Abs().IsNull());
}

TEST(XkScalarSharing, AnUnsharedMixedScalarMakesItsElementPrivate)
{
    const XkValue inner = XkTestReal(1.0);
    XkValue outer = Mixed(inner);
    XkValue::RValue* own = outer.Get();
    outer.MakeUnshared();
    EXPECT_EQ(outer.Get(), own);
    EXPECT_NE(outer->Specific().Get(), inner.Get());
    outer->Wipe();
    EXPECT_EQ(double(inner->Real()), 1.0);
    EXPECT_TRUE(outer->IsEmpty());
}

TEST(XkScalarSharing, WipingAMixedScalarNeverReachesASharedInnerValue)
{
    const XkValue inner = XkTestInteger(2);
    XkValue outer = Mixed(inner);
    outer->WipeGently();
    EXPECT_EQ(int(inner->Integer()), 2);
    EXPECT_TRUE(outer->IsEmpty());
}

TEST(XkScalarValues, ValueAtAndContentsFollowTheKind)
{
    XkTestUnits units;
    const XkConstPtr<XkType> metres = XkTestRealType(units.metre);
    const XkValue distance = XkTestReal(1.0, *metres);
    const XkReal other = 4.0;
    const XkValue at = distance->ValueAt(&other, 0);
    EXPECT_EQ(&at->Type(), metres.Get());
    EXPECT_EQ(double(at->Real()), 4.0);
    XkUnitSet unitsSeen;
    EXPECT_EQ(distance->CompatibleContents(unitsSeen), int(RealFamily));
    EXPECT_EQ(Mixed(XkValue())->CompatibleContents(unitsSeen), int(MixedFamily));
    EXPECT_EQ(Mixed(XkTestReal(1.0, *metres))->CompatibleContents(unitsSeen), int(RealFamily));
    EXPECT_EQ(unitsSeen.Count(), 1);
    const XkValue mixedInner = Mixed(XkTestInteger(1));
    const XkValue outer = Mixed(XkValue());
    EXPECT_EQ(outer->ValueAt(&mixedInner, 0).Get(), mixedInner.Get());
    EXPECT_EQ(XkTestReal(1.0)->Size(), XkRealType::NativeBase()->Size() + 20);
    EXPECT_EQ(XkTestInteger(1)->Size(), XkIntegerType::NativeBase()->Size() + 16);
}
