#include "foundation/XkSimpleType.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {
constexpr int E = XkElementCode::Empty;
constexpr int I = XkElementCode::Indefinite;
constexpr int PInf = XkElementCode::PlusInfinity;
constexpr int MInf = XkElementCode::MinusInfinity;
constexpr int Bad = XkElementCode::Invalid;
constexpr int F = XkLogical::False;
constexpr int T = XkLogical::True;

quint64 BitsOf(double x)
{
    return std::bit_cast<quint64>(x);
}
double FromBits(quint64 bits)
{
    return std::bit_cast<double>(bits);
}

struct IntegerCase
{
    const char* name;
    int a;
    int b;
    int expected;
};

void CheckIntegerTable(XkInteger (*operation)(int, int), std::initializer_list<IntegerCase> cases)
{
    for (const IntegerCase& row : cases)
        EXPECT_EQ(int(operation(row.a, row.b)), row.expected) << row.name;
}
} // namespace

// --- Codes and constants

TEST(XkReal, SpecialValuesAreDistinctNaNPayloads)
{
    EXPECT_EQ(BitsOf(XkReal::NativeEmpty), 0x7FF8000000000000ull);
    EXPECT_EQ(BitsOf(XkReal::NativeDefault), 0x7FF8000100000000ull);
    EXPECT_EQ(BitsOf(XkReal::NativeIndefinite), 0xFFF8000000000000ull);
    EXPECT_EQ(XkReal::Empty.Bits(), 0x7FF8000000000000ull);
    EXPECT_EQ(XkReal::Indefinite.Bits(), 0xFFF8000000000000ull);
    EXPECT_EQ(XkReal::Default.Bits(), 0x7FF8000100000000ull);
    EXPECT_EQ(XkReal().Bits(), XkReal::Default.Bits());

    // The library's quiet NaN is this system's empty, not indefinite.
    EXPECT_TRUE(XkReal::IsEmptyCoded(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(XkReal::IsEmptyCoded(XkReal::Default));
    EXPECT_FALSE(XkReal::IsEmptyCoded(XkReal::Indefinite));
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(XkReal::Indefinite));
    EXPECT_TRUE(XkReal::IsDefaultCoded(XkReal::Default));
    EXPECT_FALSE(XkReal::IsDefaultCoded(XkReal::Empty));

    // The processor's own invalid results are indefinite.
    volatile double zero = 0.0;
    volatile double infinity = XkReal::NativePlusInfinity;
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(zero / zero));
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(infinity - infinity));
}

TEST(XkReal, NamedConstants)
{
    EXPECT_EQ(double(XkReal::Maximum), std::numeric_limits<double>::max());
    EXPECT_EQ(double(XkReal::Minimum), -std::numeric_limits<double>::max());
    EXPECT_EQ(double(XkReal::InchesPerMeter), 0.0254);
    EXPECT_DOUBLE_EQ(XkReal::NativeEpsilon, 10 * std::numeric_limits<double>::epsilon());
    EXPECT_EQ(XkReal::NativeInvEpsilon, 4.503599627370496e16);
    EXPECT_EQ(int(XkInteger::Maximum), 0x7FFFFFFD);
    EXPECT_EQ(int(XkEnumeration::Minimum), 0);
    EXPECT_EQ(int(XkError::DimError), 8);
}

TEST(XkReal, ClassificationTreatsTinyMagnitudesAsZero)
{
    const double tiny = FromBits(0x0000000000000001ull); // below 2^-1023
    struct Case
    {
        const char* name;
        double x;
        bool positiveFinite, positiveNormal, negativeFinite, negativeNormal, nonPositiveFinite;
    } cases[] = {
        { "one", 1.0, true, true, false, false, false },
        { "minus one", -1.0, false, false, true, true, true },
        { "zero", 0.0, false, false, false, false, true },
        { "minus zero", -0.0, false, false, false, false, true },
        { "tiny", tiny, false, false, false, false, true },
        { "minus tiny", -tiny, false, false, false, false, true },
        { "plus infinity", XkReal::NativePlusInfinity, false, true, false, false, false },
        { "minus infinity", XkReal::NativeMinusInfinity, false, false, false, true, false },
        { "empty", XkReal::NativeEmpty, false, false, false, false, false },
        { "indefinite", XkReal::NativeIndefinite, false, false, false, false, false },
    };
    for (const Case& row : cases) {
        EXPECT_EQ(XkReal::IsPositiveFinite(row.x), row.positiveFinite) << row.name;
        EXPECT_EQ(XkReal::IsPositiveNormal(row.x), row.positiveNormal) << row.name;
        EXPECT_EQ(XkReal::IsNegativeFinite(row.x), row.negativeFinite) << row.name;
        EXPECT_EQ(XkReal::IsNegativeNormal(row.x), row.negativeNormal) << row.name;
        EXPECT_EQ(XkReal::IsNonPositiveFinite(row.x), row.nonPositiveFinite) << row.name;
    }
}

// --- Integer arithmetic

// The element operations are usable in constant expressions.
static_assert(int(XkInteger::Add(2147483645, 1)) == 0x7FFFFFFE);
static_assert(XkReal::IsEmptyCoded(XkReal::Default) && !XkReal::IsEmptyCoded(XkReal::Indefinite));

TEST(XkInteger, AddSaturatesOnTheExactSum)
{
    CheckIntegerTable(XkInteger::Add,
        {
            { "max plus one", 2147483645, 1, 0x7FFFFFFE },
            { "max plus max", 2147483645, 2147483645, PInf },
            { "min minus one", -2147483645, -1, MInf },
            { "in range", 5, -2147483645, -2147483640 },
            { "empty is neutral", E, 7, 7 },
            { "empty and empty", E, E, E },
            { "empty and indefinite", E, I, I },
            { "finite and plus infinity", 3, PInf, PInf },
            { "opposite infinities", PInf, MInf, I },
            { "equal infinities", MInf, MInf, MInf },
            { "infinity and empty", PInf, E, PInf },
            { "invalid code", Bad, 1, I },
            { "invalid code and empty", E, Bad, I },
        });
}

TEST(XkInteger, Sub)
{
    CheckIntegerTable(XkInteger::Sub,
        {
            { "zero minus plus infinity", 0, PInf, MInf },
            { "empty minus five", E, 5, -5 },
            { "empty minus empty", E, E, E },
            { "plus infinity minus plus infinity", PInf, PInf, I },
            { "plus infinity minus minus infinity", PInf, MInf, PInf },
            { "five minus empty", 5, E, 5 },
            { "indefinite minus empty", I, E, I },
            { "underflow", -2147483645, 1, MInf },
            { "empty minus minus infinity", E, MInf, PInf },
            { "empty minus invalid", E, Bad, I },
        });
}

TEST(XkInteger, MulLetsEmptyWinOverEverything)
{
    CheckIntegerTable(XkInteger::Mul,
        {
            { "empty times indefinite", E, I, E },
            { "indefinite times empty", I, E, E },
            { "zero times plus infinity", 0, PInf, I },
            { "minus three times plus infinity", -3, PInf, MInf },
            { "minus infinity squared", MInf, MInf, PInf },
            { "overflow", 100000, 100000, PInf },
            { "negative overflow", -100000, 100000, MInf },
            { "plus infinity times minus two", PInf, -2, MInf },
            { "finite", -6, 7, -42 },
            { "indefinite times two", I, 2, I },
        });
}

TEST(XkInteger, DivNeverTrapsOnZero)
{
    CheckIntegerTable(XkInteger::Div,
        {
            { "seven by zero", 7, 0, PInf },
            { "minus seven by empty", -7, E, MInf },
            { "zero by zero", 0, 0, I },
            { "zero by empty", 0, E, I },
            { "seven by plus infinity", 7, PInf, 0 },
            { "zero by minus infinity", 0, MInf, 0 },
            { "plus infinity by minus two", PInf, -2, MInf },
            { "minus infinity by zero", MInf, 0, MInf },
            { "infinity by infinity", PInf, MInf, I },
            { "truncates toward zero", -7, 2, -3 },
            { "empty dividend wins", E, I, E },
            { "indefinite divisor", 7, I, I },
            { "invalid divisor", 7, Bad, I },
        });
}

TEST(XkInteger, RemAndModDifferInTheirSign)
{
    CheckIntegerTable(XkInteger::Mod,
        {
            { "one mod minus seven", 1, -7, -6 },
            { "minus one mod seven", -1, 7, 6 },
            { "exact", 14, 7, 0 },
            { "zero mod plus infinity", 0, PInf, 0 },
            { "three mod plus infinity", 3, PInf, I },
            { "three mod zero", 3, 0, PInf },
            { "minus three mod zero", -3, 0, MInf },
            { "zero mod zero", 0, 0, I },
            { "empty divisor", 3, E, E },
            { "indefinite and empty", I, E, E },
            { "infinity mod five", PInf, 5, I },
        });
    CheckIntegerTable(XkInteger::Rem,
        {
            { "one rem minus seven", 1, -7, 1 },
            { "minus one rem seven", -1, 7, -1 },
            { "minus seven rem two", -7, 2, -1 },
            { "three rem zero", 3, 0, PInf },
            { "empty dividend", E, 3, E },
        });
}

TEST(XkInteger, MinMaxIgnoreEmptyAndLetIndefiniteWin)
{
    EXPECT_EQ(int(XkInteger::Min(E, 5)), 5);
    EXPECT_EQ(int(XkInteger::Min(5, E)), 5);
    EXPECT_EQ(int(XkInteger::Min(E, E)), E);
    EXPECT_EQ(int(XkInteger::Min(I, 5)), I);
    EXPECT_EQ(int(XkInteger::Min(5, I)), I);
    EXPECT_EQ(int(XkInteger::Min(MInf, 5)), MInf);
    EXPECT_EQ(int(XkInteger::Max(E, -5)), -5);
    EXPECT_EQ(int(XkInteger::Max(I, PInf)), I);
    EXPECT_EQ(int(XkInteger::Max(PInf, 5)), PInf);
    EXPECT_EQ(int(XkInteger::MinZ(E, 5)), 0);
    EXPECT_EQ(int(XkInteger::MaxZ(E, -5)), 0);
    EXPECT_EQ(int(XkInteger::MinZ(E, E)), 0);
    EXPECT_EQ(int(XkInteger::MaxZ(E, I)), I);
}

TEST(XkInteger, HardComparisonsCountEmptyAsZero)
{
    EXPECT_EQ(int(XkInteger::HardIsEq(E, 0)), T);
    EXPECT_EQ(int(XkInteger::HardIsLt(E, 1)), T);
    EXPECT_EQ(int(XkInteger::HardIsGt(PInf, 5)), T);
    EXPECT_EQ(int(XkInteger::HardIsEq(MInf, MInf)), I);
    EXPECT_EQ(int(XkInteger::HardIsLtEq(PInf, PInf)), I);
    EXPECT_EQ(int(XkInteger::HardIsLt(3, I)), I);
    EXPECT_EQ(int(XkInteger::HardIsGtEq(I, 3)), I);
    EXPECT_EQ(int(XkInteger::HardIsNEq(3, 4)), T);
    EXPECT_EQ(int(XkInteger::HardIsNEq(3, I)), I);
    EXPECT_EQ(int(XkInteger::HardIsGtEq(3, 3)), T);
    EXPECT_EQ(int(XkInteger::HardIsLt(Bad, 3)), I);
    EXPECT_TRUE(XkInteger::CmpLt(-1, 0));
    EXPECT_FALSE(XkInteger::CmpLt(3, 3));
}

// --- Real comparisons and arithmetic

TEST(XkReal, ExactComparisonsAreThreeValued)
{
    const double inf = XkReal::NativePlusInfinity;
    EXPECT_EQ(int(XkReal::IsEq(XkReal::Empty, 0.0)), T);
    EXPECT_EQ(int(XkReal::IsEq(XkReal::Default, 0.0)), T);
    EXPECT_EQ(int(XkReal::IsEq(inf, inf)), I);
    EXPECT_EQ(int(XkReal::IsLt(-inf, inf)), T);
    EXPECT_EQ(int(XkReal::IsLt(1.0, XkReal::Indefinite)), I);
    EXPECT_EQ(int(XkReal::IsNEq(1.0, 2.0)), T);
    EXPECT_EQ(int(XkReal::IsGtEq(2.0, 2.0)), T);
    EXPECT_EQ(int(XkReal::IsGt(2.0, 2.0)), F);
    EXPECT_EQ(int(XkReal::IsLtEq(XkReal::Empty, -1.0)), F);
}

TEST(XkReal, ApproximateComparisons)
{
    const double inf = XkReal::NativePlusInfinity;
    EXPECT_EQ(int(XkReal::IsApproxEq(1e9, 1e9 + 0.0005)), T);
    EXPECT_EQ(int(XkReal::IsApproxEq(0.0, 1.5e-6)), T);
    EXPECT_EQ(int(XkReal::IsApproxEq(0.0, 3e-6)), F);
    EXPECT_EQ(int(XkReal::IsApproxEq(inf, inf)), T);
    EXPECT_EQ(int(XkReal::IsApproxEq(1.0, XkReal::Indefinite)), I);
    EXPECT_EQ(int(XkReal::IsApproxNEq(0.0, 3e-6)), T);
    EXPECT_EQ(int(XkReal::IsApproxLt(0.0, 1e-6)), T);
    EXPECT_EQ(int(XkReal::IsApproxLt(1.0, 1.0)), F);
    EXPECT_EQ(int(XkReal::IsApproxLtEq(1.0 + 1e-13, 1.0)), T);
    EXPECT_EQ(int(XkReal::IsApproxGt(2.0, 1.0)), T);
    EXPECT_EQ(int(XkReal::IsApproxGtEq(1.0, 2.0)), F);
    EXPECT_EQ(int(XkReal::IsApproxLt(inf, inf)), I);
}

TEST(XkReal, InfinityIsApproximatelyEqualOnlyToItself)
{
    const double inf = XkReal::NativePlusInfinity;
    EXPECT_EQ(int(XkReal::IsApproxEq(inf, 5.0)), F);
    EXPECT_EQ(int(XkReal::IsApproxEq(5.0, inf)), F);
    EXPECT_EQ(int(XkReal::IsApproxEq(-inf, inf)), F);
    EXPECT_EQ(int(XkReal::IsApproxNEq(inf, 5.0)), T);
}

TEST(XkReal, SumAndDifferenceTreatEmptyAsNeutral)
{
    struct Case
    {
        const char* name;
        double a;
        double b;
        quint64 sum;
        quint64 difference;
    } cases[] = {
        { "empty and number", XkReal::NativeEmpty, 2.0, BitsOf(2.0), BitsOf(-2.0) },
        { "number and empty", 2.0, XkReal::NativeEmpty, BitsOf(2.0), BitsOf(2.0) },
        { "empty and zero", XkReal::NativeEmpty, 0.0, BitsOf(0.0), BitsOf(-0.0) },
        { "empty and indefinite", XkReal::NativeEmpty, XkReal::NativeIndefinite, XkReal::c_IndefiniteBits,
            XkReal::c_IndefiniteBits },
        { "indefinite and empty", XkReal::NativeIndefinite, XkReal::NativeEmpty, XkReal::c_IndefiniteBits,
            XkReal::c_IndefiniteBits },
        { "number and indefinite", 1.0, XkReal::NativeIndefinite, XkReal::c_IndefiniteBits, XkReal::c_IndefiniteBits },
        { "infinities", XkReal::NativePlusInfinity, XkReal::NativePlusInfinity, XkReal::c_PlusInfinityBits,
            XkReal::c_IndefiniteBits },
        { "opposite infinities", XkReal::NativePlusInfinity, XkReal::NativeMinusInfinity, XkReal::c_IndefiniteBits,
            XkReal::c_PlusInfinityBits },
        { "numbers", 1.5, 0.25, BitsOf(1.75), BitsOf(1.25) },
    };
    for (const Case& row : cases) {
        XkReal sum = row.a;
        sum += row.b;
        XkReal difference = row.a;
        difference -= row.b;
        EXPECT_EQ(sum.Bits(), row.sum) << row.name;
        EXPECT_EQ(difference.Bits(), row.difference) << row.name;
    }
}

TEST(XkReal, DivZ)
{
    const XkReal zero = 0.0;
    // The default real as zero value means plain division.
    EXPECT_EQ(double(XkReal::DivZ(1.0, 0.0, XkReal::Default, 1e-6)), XkReal::NativePlusInfinity);
    EXPECT_EQ(double(XkReal::DivZ(-1.0, XkReal::Empty, XkReal::Default, 1e-6)), XkReal::NativeMinusInfinity);
    EXPECT_EQ(XkReal::DivZ(0.0, 0.0, XkReal::Default, 1e-6).Bits(), XkReal::c_IndefiniteBits);
    EXPECT_EQ(XkReal::DivZ(XkReal::Empty, 2.0, XkReal::Default, 1e-6).Bits(), XkReal::c_EmptyBits);
    EXPECT_EQ(XkReal::DivZ(1.0, XkReal::Indefinite, XkReal::Default, 1e-6).Bits(), XkReal::c_IndefiniteBits);
    // Any other zero value replaces a quotient by a (nearly) zero divisor.
    EXPECT_EQ(double(XkReal::DivZ(5.0, 1e-6, 7.0, 1e-6)), 7.0);
    EXPECT_EQ(double(XkReal::DivZ(5.0, 2e-6, 7.0, 1e-6)), 2.5e6);
    EXPECT_EQ(XkReal::DivZ(XkReal::Empty, 0.0, zero, 1e-6).Bits(), BitsOf(0.0));
    EXPECT_EQ(double(XkReal(5.0).DivZ(1e-13, zero)), 0.0);
    EXPECT_EQ(double(XkReal(6.0).DivZ(3.0, zero)), 2.0);
}

TEST(XkReal, SortingOrderPutsEmptyFirst)
{
    EXPECT_TRUE(XkReal::CmpLt(XkReal::Empty, -1e300));
    EXPECT_FALSE(XkReal::CmpLt(-1e300, XkReal::Empty));
    EXPECT_FALSE(XkReal::CmpLt(XkReal::Indefinite, 1.0));
    EXPECT_FALSE(XkReal::CmpLt(1.0, XkReal::Indefinite));
    EXPECT_TRUE(XkReal::CmpLt(XkReal::Empty, XkReal::Indefinite));
    EXPECT_TRUE(XkReal::CmpGtFun()(1.0, XkReal::Empty));
    EXPECT_FALSE(XkReal::CmpGtFun()(XkReal::Empty, 1.0));
    EXPECT_TRUE(XkReal::CmpGtFun()(2.0, 1.0));
}

TEST(XkReal, StepRoundingForgivesTinyShortfalls)
{
    EXPECT_EQ(XkReal::NativeApproxRoundDown(2.9999999999999, 1.0), 3.0);
    EXPECT_EQ(XkReal::NativeApproxRoundDown(2.5, 1.0), 2.0);
    EXPECT_EQ(XkReal::NativeApproxRoundDown(-2.5, 1.0), -2.0);
    EXPECT_EQ(XkReal::NativeApproxTrunc(7.5, 2.0), 6.0);
    EXPECT_EQ(XkReal::NativeApproxRoundDown(7.5, 0.0), 7.5);
    EXPECT_EQ(XkReal::NativeApproxRoundUp(2.5, 1.0), 3.0);
    EXPECT_EQ(XkReal::NativeApproxRoundUp(-2.5, 1.0), -3.0);
    EXPECT_EQ(XkReal::NativeApproxRoundUp(3.0000000000001, 1.0), 3.0);
}

// --- Logic

TEST(XkLogical, ThreeValuedLogicTables)
{
    const int codes[] = { F, T, E, I };
    // Rows a, columns b, in the order false, true, empty, indefinite.
    const int andTable[4][4] = { { F, F, F, F }, { F, T, T, I }, { F, T, E, I }, { F, I, I, I } };
    const int orTable[4][4] = { { F, T, F, I }, { T, T, T, T }, { F, T, E, I }, { I, T, I, I } };
    const int xorTable[4][4] = { { F, T, F, I }, { T, F, T, I }, { F, T, E, I }, { I, I, I, I } };
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int a = codes[row];
            const int b = codes[column];
            EXPECT_EQ(int(XkLogical::And(a, b)), andTable[row][column]) << row << "," << column;
            EXPECT_EQ(int(XkLogical::Or(a, b)), orTable[row][column]) << row << "," << column;
            EXPECT_EQ(int(XkLogical::XOr(a, b)), xorTable[row][column]) << row << "," << column;
        }
    }
    EXPECT_EQ(int(XkLogical::Not(F)), T);
    EXPECT_EQ(int(XkLogical::Not(T)), F);
    EXPECT_EQ(int(XkLogical::Not(E)), E);
    EXPECT_EQ(int(XkLogical::Not(I)), I);
}

TEST(XkLogical, HardComparisonsKeepEmptyApart)
{
    EXPECT_EQ(int(XkLogical::HardIsEq(E, F)), F);
    EXPECT_EQ(int(XkLogical::HardIsEq(E, E)), T);
    EXPECT_EQ(int(XkLogical::HardIsLt(E, T)), I);
    EXPECT_EQ(int(XkLogical::HardIsGt(T, E)), I);
    EXPECT_EQ(int(XkLogical::HardIsLt(E, E)), F);
    EXPECT_EQ(int(XkLogical::HardIsLtEq(E, E)), T);
    EXPECT_EQ(int(XkLogical::HardIsLt(F, T)), T);
    EXPECT_EQ(int(XkLogical::HardIsEq(T, I)), I);
    EXPECT_EQ(int(XkLogical::HardIsNEq(E, T)), T);
}

TEST(XkLogical, MinIgnoresIndefiniteButMaxDoesNot)
{
    EXPECT_EQ(int(XkLogical::Min(T, I)), T);
    EXPECT_EQ(int(XkLogical::Min(I, F)), F);
    EXPECT_EQ(int(XkLogical::Min(E, I)), I); // of two non-booleans the second
    EXPECT_EQ(int(XkLogical::Min(T, F)), F);
    EXPECT_EQ(int(XkLogical::Max(T, I)), I);
    EXPECT_EQ(int(XkLogical::Max(E, F)), F);
    EXPECT_EQ(int(XkLogical::Max(E, E)), E);
    EXPECT_EQ(int(XkLogical::Max(F, T)), T);
}

// --- Enumerations and errors

TEST(XkEnumeration, ComparisonsAndExtremes)
{
    EXPECT_EQ(int(XkEnumeration::IsLt(2, 3)), T);
    EXPECT_EQ(int(XkEnumeration::IsLt(E, 3)), I);
    EXPECT_EQ(int(XkEnumeration::IsEq(E, 3)), F);
    EXPECT_EQ(int(XkEnumeration::IsGtEq(3, I)), I);
    EXPECT_EQ(int(XkEnumeration::Min(E, 4)), 4);
    EXPECT_EQ(int(XkEnumeration::Max(2, I)), I);
    EXPECT_EQ(int(XkEnumeration::Max(2, 7)), 7);
    EXPECT_EQ(int(XkError::Min(XkError::DimError, XkError::DivZero)), 1);
    EXPECT_EQ(int(XkError::Max(E, XkError::RefError)), 3);
    EXPECT_EQ(int(XkError::IsLt(1, 2)), T);

    const XkEnumeration five = 5;
    EXPECT_EQ(int(five--), 4);
    EXPECT_EQ(int(five), 5);
    EXPECT_EQ(int(XkEnumeration::Empty--), E);
}

// --- Casts

TEST(XkInteger, CastFromReal)
{
    struct Case
    {
        const char* name;
        double x;
        int expected;
    } cases[] = {
        { "largest finite part", 2147483645.9, 2147483645 },
        { "just beyond", 2147483646.0, PInf },
        { "far beyond", -1e300, MInf },
        { "truncates toward zero", -0.5, 0 },
        { "negative", -7.9, -7 },
        { "plus infinity", XkReal::NativePlusInfinity, PInf },
        { "minus infinity", XkReal::NativeMinusInfinity, MInf },
        { "indefinite", XkReal::NativeIndefinite, I },
        { "default", XkReal::NativeDefault, E },
        { "empty", XkReal::NativeEmpty, E },
    };
    for (const Case& row : cases) {
        EXPECT_EQ(int(XkInteger(XkReal(row.x))), row.expected) << row.name;
        EXPECT_EQ(int(XkEnumeration::CastFromReal(row.x)), row.expected) << row.name;
    }
}

TEST(XkReal, CastsBetweenKinds)
{
    EXPECT_EQ(int(XkLogical::CastFromReal(1.99)), T);
    EXPECT_EQ(int(XkLogical::CastFromReal(0.7)), F);
    EXPECT_EQ(int(XkLogical::CastFromReal(-0.5)), F);
    EXPECT_EQ(int(XkLogical::CastFromReal(2.0)), I);
    EXPECT_EQ(int(XkLogical::CastFromReal(XkReal::Empty)), E);
    EXPECT_EQ(int(XkLogical::CastFromReal(XkReal::PlusInfinity)), I);
    EXPECT_EQ(int(XkError::CastFromReal(8.5)), int(XkError::DimError));
    EXPECT_EQ(int(XkError::CastFromReal(9.0)), I);
    EXPECT_EQ(int(XkError::CastFromReal(XkReal::Default)), E);

    EXPECT_EQ(double(XkLogical::Indefinite.CastToReal()), 2.0);
    EXPECT_EQ(double(XkLogical::True.CastToReal()), 1.0);
    EXPECT_EQ(XkLogical::Empty.CastToReal().Bits(), XkReal::c_EmptyBits);
    EXPECT_EQ(XkLogical(5).CastToReal().Bits(), XkReal::c_IndefiniteBits);

    EXPECT_EQ(XkReal(XkEnumeration(E)).Bits(), XkReal::c_EmptyBits);
    EXPECT_EQ(XkReal(XkEnumeration(Bad)).Bits(), XkReal::c_IndefiniteBits);
    EXPECT_EQ(double(XkReal(XkEnumeration(MInf))), XkReal::NativeMinusInfinity);
    EXPECT_EQ(double(XkReal(XkEnumeration(12))), 12.0);
    EXPECT_EQ(XkInteger::Indefinite.CastToReal().Bits(), XkReal::c_IndefiniteBits);
    EXPECT_EQ(double(XkInteger::PlusInfinity.CastToReal()), XkReal::NativePlusInfinity);

    EXPECT_EQ(BitsOf(XkReal::SelectAbnormal(XkReal::Empty, 1.0)), XkReal::c_EmptyBits);
    EXPECT_EQ(BitsOf(XkReal::SelectAbnormal(XkReal::Indefinite, XkReal::Empty)), XkReal::c_IndefiniteBits);
    EXPECT_EQ(BitsOf(XkReal::SelectAbnormal(1.0, XkReal::Default)), XkReal::c_EmptyBits);
    EXPECT_EQ(BitsOf(XkReal::SelectAbnormal(1.0, 2.0)), XkReal::c_IndefiniteBits);
}

TEST(XkLogical, SingleCharacterForms)
{
    const struct
    {
        int code;
        char character;
    } logicals[] = { { F, '0' }, { T, '1' }, { I, '2' }, { E, '3' } };
    for (const auto& row : logicals) {
        char written = 0;
        XkLogical(row.code).PutAsByte(written);
        EXPECT_EQ(written, row.character);
        XkLogical read;
        read.GetAsByte(QChar(QLatin1Char(row.character)));
        EXPECT_EQ(int(read), row.code);
    }

    const struct
    {
        int code;
        char character;
    } errors[] = { { 0, '0' }, { 8, '8' }, { I, '?' }, { E, '-' } };
    for (const auto& row : errors) {
        QChar written;
        XkError(row.code).PutAsByte(written);
        EXPECT_EQ(written, QLatin1Char(row.character));
        XkError read;
        read.GetAsByte(row.character);
        EXPECT_EQ(int(read), row.code);
    }
    XkError unknown;
    unknown.GetAsByte('x');
    EXPECT_FALSE(unknown.IsValid());
}

// --- Base-85

TEST(XkReal, Base85KnownTexts)
{
    struct Case
    {
        const char* name;
        quint64 bits;
        const char* text;
        bool fitsShort;
    } cases[] = {
        { "one", BitsOf(1.0), "Kkxtm", true },
        { "one long", BitsOf(1.0), "Kkxtm00000", true },
        { "tenth", BitsOf(0.1), "Ke?HinVFfI", false },
        { "empty", XkReal::c_EmptyBits, "fA|0Z", true },
        { "indefinite", XkReal::c_IndefiniteBits, "|M&m^", true },
    };
    for (const Case& row : cases) {
        const XkReal x = FromBits(row.bits);
        EXPECT_EQ(x.FitsBase85Short(), row.fitsShort) << row.name;
        char buffer[11] = {};
        if (std::strlen(row.text) == 5)
            x.PutBase85Short(buffer);
        else
            x.PutBase85Long(buffer);
        EXPECT_STREQ(buffer, row.text) << row.name;

        XkReal read = 0.0;
        const bool ok
            = std::strlen(row.text) == 5 ? read.GetBase85Short(row.text, 5) : read.GetBase85Long(row.text, 10);
        EXPECT_TRUE(ok) << row.name;
        EXPECT_EQ(read.Bits(), row.bits) << row.name;
    }
}

TEST(XkReal, Base85RoundTripsOverQChars)
{
    for (double x : { 0.1, -1234.5678e-200, XkReal::NativeMinusInfinity, XkReal::NativeDefault }) {
        QChar buffer[10];
        XkReal(x).PutBase85Long(buffer);
        XkReal read;
        ASSERT_TRUE(read.GetBase85Long(buffer, 10));
        EXPECT_EQ(read.Bits(), BitsOf(x));
    }
}

TEST(XkReal, Base85ShortFormDropsTheLowWordOfNaNs)
{
    const XkReal nan = FromBits(0xFFF8000000001234ull);
    EXPECT_TRUE(nan.FitsBase85Short());
    char buffer[5];
    nan.PutBase85Short(buffer);
    XkReal read;
    ASSERT_TRUE(read.GetBase85Short(buffer, 5));
    EXPECT_EQ(read.Bits(), 0xFFF8000000000000ull);
}

TEST(XkReal, Base85ReaderRefusesShortOrMalformedText)
{
    const XkReal unchanged = 3.0;
    struct Case
    {
        const char* name;
        std::string text;
        bool longForm;
    } cases[] = {
        { "short text for the short form", "Kkxt", false },
        { "short text for the long form", "Kkxtm0000", true },
        { "empty text", "", false },
        { "space", "Kk tm", false },
        { "control character", std::string("Kk\0tm", 5), false },
        { "non-ASCII", "Kk\xE9tm", false },
        { "bad character in the low word", "Kkxtm0000\x7F", true },
    };
    for (const Case& row : cases) {
        XkReal x = unchanged;
        const bool ok = row.longForm ? x.GetBase85Long(row.text.data(), qsizetype(row.text.size()))
                                     : x.GetBase85Short(row.text.data(), qsizetype(row.text.size()));
        EXPECT_FALSE(ok) << row.name;
        EXPECT_EQ(x.Bits(), unchanged.Bits()) << row.name;
    }
    quint32 word = 7;
    EXPECT_FALSE(XkGetBase85(static_cast<const char*>(nullptr), 5, word));
    EXPECT_EQ(word, 7u);
    const QChar wide[5] = { QChar(u'K'), QChar(u'k'), QChar(0x263A), QChar(u't'), QChar(u'm') };
    EXPECT_FALSE(XkGetBase85(wide, 5, word));
}

TEST(XkReal, Base85CharactersOutsideTheAlphabetCountAsZero)
{
    // "," and "0" both read as digit 0.
    quint32 comma = 1;
    quint32 zero = 2;
    ASSERT_TRUE(XkGetBase85("Kk,tm", 5, comma));
    ASSERT_TRUE(XkGetBase85("Kk0tm", 5, zero));
    EXPECT_EQ(comma, zero);
    quint32 word = 0;
    char text[5];
    XkPutBase85(text, 0xFFFFFFFFu);
    ASSERT_TRUE(XkGetBase85(text, 5, word));
    EXPECT_EQ(word, 0xFFFFFFFFu);
}
