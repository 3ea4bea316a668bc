#include "kernel/types/XkFactorial.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
constexpr int E = XkElementCode::Empty;
constexpr int I = XkElementCode::Indefinite;
constexpr int PInf = XkElementCode::PlusInfinity;
constexpr int MInf = XkElementCode::MinusInfinity;

bool IsEmptyReal(const XkReal& x)
{
    return x.Bits() == XkReal::c_EmptyBits;
}
bool IsIndefiniteReal(const XkReal& x)
{
    return x.Bits() == XkReal::c_IndefiniteBits;
}
} // namespace

TEST(XkFactorial, FactorialOfIntegers)
{
    EXPECT_EQ(double(XkInteger(0).Factorial()), 1.0);
    EXPECT_EQ(double(XkInteger(5).Factorial()), 120.0);
    EXPECT_NEAR(double(XkInteger(170).Factorial()) / 7.257415615307994e306, 1.0, 1e-14);
    EXPECT_EQ(double(XkInteger(171).Factorial()), XkReal::NativePlusInfinity);
    EXPECT_EQ(double(XkInteger(PInf).Factorial()), XkReal::NativePlusInfinity);
    EXPECT_TRUE(IsIndefiniteReal(XkInteger(-1).Factorial()));
    EXPECT_TRUE(IsIndefiniteReal(XkInteger(MInf).Factorial()));
    EXPECT_TRUE(IsIndefiniteReal(XkInteger(I).Factorial()));
    EXPECT_TRUE(IsEmptyReal(XkInteger(E).Factorial()));
    EXPECT_EQ(Factorial(10), 3628800.0);
    EXPECT_EQ(Factorial(171), XkReal::NativePlusInfinity);
    EXPECT_TRUE(XkReal::IsIndefiniteCoded(Factorial(-3)));
}

TEST(XkFactorial, DoubleFactorial)
{
    EXPECT_EQ(double(XkInteger(0).FactorialDouble()), 1.0);
    EXPECT_EQ(double(XkInteger(1).FactorialDouble()), 1.0);
    EXPECT_EQ(double(XkInteger(4).FactorialDouble()), 8.0);
    EXPECT_EQ(double(XkInteger(5).FactorialDouble()), 15.0);
    EXPECT_EQ(double(XkInteger(29).FactorialDouble()), 6190283353629375.0);
    EXPECT_EQ(double(XkInteger(30).FactorialDouble()), std::ldexp(1307674368000.0, 15)); // 2^15 * 15!
    EXPECT_NEAR(double(XkInteger(31).FactorialDouble()) / (31 * 6190283353629375.0), 1.0, 1e-14);
    EXPECT_EQ(double(XkInteger(400).FactorialDouble()), XkReal::NativePlusInfinity);
    EXPECT_EQ(double(XkInteger(401).FactorialDouble()), XkReal::NativePlusInfinity);
    EXPECT_EQ(double(XkInteger(XkInteger::Maximum).FactorialDouble()), XkReal::NativePlusInfinity);
    EXPECT_TRUE(IsIndefiniteReal(XkInteger(-3).FactorialDouble()));
    EXPECT_TRUE(IsEmptyReal(XkInteger(E).FactorialDouble()));
}

TEST(XkFactorial, CombinationsAndPermutations)
{
    EXPECT_EQ(double(Combin(5, 2)), 10.0);
    EXPECT_EQ(double(Combin(5, 0)), 1.0);
    EXPECT_EQ(double(Permut(5, 2)), 20.0);
    EXPECT_TRUE(IsIndefiniteReal(Combin(2, 5)));
    EXPECT_TRUE(IsIndefiniteReal(Combin(5, -1)));
    EXPECT_TRUE(IsIndefiniteReal(Combin(5, I)));
    EXPECT_TRUE(IsEmptyReal(Combin(E, 2)));
    EXPECT_TRUE(IsEmptyReal(Combin(5, E)));
    EXPECT_TRUE(IsEmptyReal(Permut(E, E)));
    // Both factorials overflow, and infinity over infinity is indefinite.
    EXPECT_TRUE(IsIndefiniteReal(Combin(200, 2)));
    EXPECT_TRUE(IsIndefiniteReal(Permut(PInf, 2)));
    EXPECT_TRUE(IsIndefiniteReal(Permut(PInf, PInf)));
}

TEST(XkFactorial, RomanNumeralsToNumbers)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {
        { "mcmxcix", 1999 },
        { "IIX", 10 },
        { "IIII", 4 },
        { "IM", 999 },
        { "VX", 5 },
        { "MMMCMXCIX", 3999 },
        { "12", -1 },
        { "", -1 },
        { "XIV ", -1 },
        { "Xa", -1 },
    };
    for (const auto& row : cases)
        EXPECT_EQ(XkInteger::Roman2Arabic(QString::fromLatin1(row.text)), row.value) << row.text;

    EXPECT_EQ(int(XkInteger::Roman(QStringLiteral("xiv"))), 14);
    EXPECT_EQ(int(XkInteger::Roman(QStringLiteral("12"))), I);
    EXPECT_EQ(int(XkInteger::Roman(QString())), I);
}

TEST(XkFactorial, LongNumeralsNeitherOverflowNorWrap)
{
    const QString millions(3000000, QLatin1Char('M'));
    EXPECT_EQ(XkInteger::Roman2Arabic(millions), -1);
    EXPECT_EQ(int(XkInteger::Roman(millions)), PInf);
}

TEST(XkFactorial, NumbersToRomanNumerals)
{
    EXPECT_EQ(XkInteger(4).Roman(), QStringLiteral("IV"));
    EXPECT_EQ(XkInteger(1994).Roman(), QStringLiteral("MCMXCIV"));
    EXPECT_EQ(XkInteger(3999).Roman(), QStringLiteral("MMMCMXCIX"));
    EXPECT_EQ(XkInteger(0).Roman(), QStringLiteral("?"));
    EXPECT_EQ(XkInteger(4000).Roman(), QStringLiteral("?"));
    EXPECT_EQ(XkInteger(E).Roman(), QStringLiteral("?"));
    EXPECT_EQ(XkInteger::Arabic2Roman(4000), QStringLiteral("M "));
    EXPECT_EQ(XkInteger::Arabic2Roman(12345), QStringLiteral("CCCXLV"));
    EXPECT_EQ(XkInteger::Arabic2Roman(0), QString());
}

TEST(XkFactorial, FirstToUpper)
{
    EXPECT_EQ(FirstToUpper(QString()), QString());
    EXPECT_EQ(FirstToUpper(QStringLiteral("élan vital")), QStringLiteral("Élan vital"));
    EXPECT_EQ(FirstToUpper(QStringLiteral("Already")), QStringLiteral("Already"));
}
