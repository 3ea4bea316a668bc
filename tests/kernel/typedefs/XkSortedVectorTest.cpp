// Searches in sorted vectors: exact match (with the wildcards of texts),
// bisection, fractional positions, and reading vectors and strided columns at
// fractional positions.
#include "kernel/typedefs/XkSortedVector.h"

#include "kernel/types/XkMixedType.h"
#include "kernel/values/XkValueTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {
const XkReal c_SortedVectorReals[] = { 0.0, 10.0, 20.0, 30.0 };

bool SortedVectorIsEmpty(XkReal x)
{
    return XkReal::IsEmptyCoded(x);
}
} // namespace

TEST(XkSortedVector, MatchExactFindsTheFirstEqualElement)
{
    const XkReal reals[] = { 1.0, XkReal::Empty, 2.0, 2.0, XkReal::Indefinite, XkReal::Default };
    EXPECT_EQ(MatchExact(XkReal(2.0), reals, 6), 2);
    EXPECT_EQ(MatchExact(XkReal::Empty, reals, 6), 1);
    EXPECT_EQ(MatchExact(XkReal::Indefinite, reals, 6), 4);
    EXPECT_EQ(MatchExact(XkReal::Default, reals, 6), 1); // the default real is empty-coded
    EXPECT_EQ(MatchExact(XkReal(3.0), reals, 6), -1);
    EXPECT_EQ(MatchExact(XkReal(1.0), reals, 0), -1);
    const XkInteger integers[] = { 5, XkInteger::Empty, 5 };
    EXPECT_EQ(MatchExact(XkInteger(5), integers, 3), 0);
    EXPECT_EQ(MatchExact(XkInteger::Empty, integers, 3), 1);
    EXPECT_EQ(MatchExact(XkInteger(5), integers, -1), -1);
}

struct SortedVectorTextMatchCase
{
    const char* name;
    QString key;
    std::vector<QString> entries;
    int expected;
};

// Cases print as their names (the bytes of a case hold padding).
void PrintTo(const SortedVectorTextMatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class XkSortedVectorTextMatch : public testing::TestWithParam<SortedVectorTextMatchCase>
{
};

TEST_P(XkSortedVectorTextMatch, FindsTheFirstQualifyingEntry)
{
    const SortedVectorTextMatchCase& c = GetParam();
    EXPECT_EQ(MatchExact(c.key, c.entries.data(), int(c.entries.size())), c.expected);
}

INSTANTIATE_TEST_SUITE_P(XkSortedVector, XkSortedVectorTextMatch,
    testing::Values(
        // A key without wildcards compares whole texts, case included.
        SortedVectorTextMatchCase { "PlainIsWholeAndCaseSensitive", "a", { "Banana", "A", "a" }, 2 },
        SortedVectorTextMatchCase { "EmptyKeyFindsEmptyEntry", "", { "x", "" }, 1 },
        SortedVectorTextMatchCase { "NoEntries", "a*", {}, -1 },
        // A wildcard key searches inside the entries, ignoring case.
        SortedVectorTextMatchCase { "StarSearchesInsideIgnoringCase", "a*", { "xyz", "BANANA" }, 1 },
        SortedVectorTextMatchCase { "StarsBetween", "b*a", { "apple", "banana", "cherry" }, 1 },
        SortedVectorTextMatchCase { "CaseIgnoredBeyondAscii", "*é", { "CAFE", "CAFÉ" }, 1 },
        SortedVectorTextMatchCase { "QuestionMarkIsOneCharacter", "a?c", { "ac", "XXabcxx" }, 1 },
        SortedVectorTextMatchCase { "QuestionMarkNeedsACharacter", "ab?", { "xab" }, -1 },
        SortedVectorTextMatchCase { "NoMatch", "a*x", { "apple", "banana" }, -1 },
        // "~" takes the next character as itself.
        SortedVectorTextMatchCase { "TildeStarIsAStar", "~*", { "a", "bc", "b*c" }, 2 },
        SortedVectorTextMatchCase { "TildeStarNeedsAStar", "~*", { "a", "bc" }, -1 },
        SortedVectorTextMatchCase { "TildeQuestionMark", "y~?", { "why", "why?" }, 1 },
        SortedVectorTextMatchCase { "TildeTilde", "~~*", { "a", "x~y" }, 1 },
        SortedVectorTextMatchCase { "TildeLetterIsTheLetter", "~a", { "xyz", "cAt" }, 1 },
        SortedVectorTextMatchCase { "TrailingTildeAfterWildcard", "*~", { "a", "a~b" }, 1 },
        // A key whose only special character is a final "~" is plain text.
        SortedVectorTextMatchCase { "TrailingTildeAlone", "ab~", { "xAB~x", "ab~" }, 1 },
        // Every other character stands for itself.
        SortedVectorTextMatchCase { "DotIsADot", "*a.c", { "abc", "a.c" }, 1 },
        SortedVectorTextMatchCase { "DotNeverAnyCharacter", "a.c*", { "abc", "axc" }, -1 },
        SortedVectorTextMatchCase { "OpenParenthesis", "(*", { "f", "f(x)" }, 1 },
        SortedVectorTextMatchCase { "Brackets", "[ab]*", { "a", "b", "[ab]" }, 2 },
        SortedVectorTextMatchCase { "BackslashAndDollar", "\\d$*", { "7", "\\d$" }, 1 },
        SortedVectorTextMatchCase { "PlusAndBraces", "a+{2}?", { "aa", "a+{2}!" }, 1 },
        SortedVectorTextMatchCase { "Caret", "^b*", { "b", "a^b" }, 1 }),
    [](const testing::TestParamInfo<SortedVectorTextMatchCase>& info) { return std::string(info.param.name); });

TEST(XkSortedVector, WildcardMatchTimeStaysBoundedForHostileKeys)
{
    // Keys that make a backtracking regular expression run for ages: every
    // run of the key may start anywhere in a long text that almost matches.
    const QString text(20000, QLatin1Char('a'));
    const QString entries[] = { text, text + QLatin1Char('b') };
    EXPECT_EQ(MatchExact(QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*c"), entries, 2), -1);
    EXPECT_EQ(MatchExact(QStringLiteral("a*a*a*a*a*a*a*a*a*a*a*a*b"), entries, 2), 1);
    EXPECT_EQ(MatchExact(QStringLiteral("(a+)+$*"), entries, 2), -1);
    EXPECT_EQ(MatchExact(QStringLiteral("??????????????????????????????c"), entries, 2), -1);
}

TEST(XkSortedVector, BisectionInAscendingAndDescendingVectors)
{
    EXPECT_EQ(MatchLowerAscending(XkReal(15.0), c_SortedVectorReals, 4), 1);
    EXPECT_EQ(MatchLowerAscending(XkReal(30.0), c_SortedVectorReals, 4), 3);
    EXPECT_EQ(MatchLowerAscending(XkReal(-1.0), c_SortedVectorReals, 4), -1);
    EXPECT_EQ(MatchLowerAscending(XkReal(1.0), c_SortedVectorReals, 0), -1);
    const XkInteger descending[] = { 30, 20, 10, 0 };
    EXPECT_EQ(MatchUpperDescending(XkInteger(15), descending, 4), 1);
    EXPECT_EQ(MatchUpperDescending(XkInteger(40), descending, 4), -1);
    EXPECT_EQ(MatchUpperDescending(XkInteger(-5), descending, 4), 3);
}

TEST(XkSortedVector, BisectionFindsTheLastOfEqualEntries)
{
    const XkInteger ascending[] = { 10, 20, 20, 30 };
    EXPECT_EQ(MatchLowerAscending(XkInteger(20), ascending, 4), 2);
    EXPECT_EQ(MatchLowerAscending(XkInteger(5), ascending, 4), -1);
    const XkInteger descending[] = { 30, 20, 20, 10 };
    EXPECT_EQ(MatchUpperDescending(XkInteger(20), descending, 4), 2);
    const QString texts[] = { QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b") };
    EXPECT_EQ(MatchLowerAscending(QStringLiteral("a"), texts, 4), 2); // case-sensitive code-unit order
}

TEST(XkSortedVector, TypesMatchValuesWithTheSearchesOfTheirKind)
{
    const XkInteger integers[] = { 10, 20, 20, 30 };
    const XkType& integerType = *XkIntegerType::NativeBase();
    EXPECT_EQ(integerType.MatchExact(XkTestInteger(20), integers, 4), 1);
    EXPECT_EQ(integerType.MatchLowerAscending(XkTestInteger(25), integers, 4), 2);
    // A missing key is the kind's empty element.
    const XkReal reals[] = { XkReal::Empty, 1.0 };
    EXPECT_EQ(XkRealType::NativeBase()->MatchExact(XkValue(), reals, 2), 0);
    const QString texts[] = { QStringLiteral("x"), QStringLiteral("a.b") };
    EXPECT_EQ(XkStringType::NativeBase()->MatchExact(XkTestText(QStringLiteral("A.*")), texts, 2), 1);
    // Mixed values never match.
    EXPECT_EQ(XkMixedType::NativeBase()->MatchExact(XkTestInteger(20), integers, 4), -1);
    EXPECT_EQ(XkMixedType::NativeBase()->MatchUpperDescending(XkTestInteger(20), integers, 4), -1);
}

TEST(XkSortedVector, SpecialRealKeysHaveFixedPlaces)
{
    // The empty real sorts before every number; the indefinite one is
    // before nothing, so it lands after the last entry.
    EXPECT_EQ(MatchLowerAscending(XkReal::Empty, c_SortedVectorReals, 4), -1);
    EXPECT_EQ(MatchLowerAscending(XkReal::Indefinite, c_SortedVectorReals, 4), 3);
    const XkReal withEmpty[] = { XkReal::Empty, 1.0, 2.0 };
    EXPECT_EQ(MatchLowerAscending(XkReal::Empty, withEmpty, 3), 0);
    // Logicals sort by their codes: empty, false, true, indefinite.
    EXPECT_TRUE(SmallerValue(XkLogical::Empty, XkLogical::False));
    EXPECT_TRUE(SmallerValue(XkLogical::True, XkLogical::Indefinite));
    EXPECT_FALSE(SmallerValue(XkLogical::True, XkLogical::False));
}

struct SortedVectorPositionCase
{
    const char* name;
    double key;
    int option;
    double expected; // NaN: the empty real
};

void PrintTo(const SortedVectorPositionCase& c, std::ostream* os)
{
    *os << c.name;
}

class XkRealOrdinalSortedVector : public testing::TestWithParam<SortedVectorPositionCase>
{
};

TEST_P(XkRealOrdinalSortedVector, OnTheReals0To30)
{
    const SortedVectorPositionCase& c = GetParam();
    const XkReal result = RealOrdinalSortedVector(c_SortedVectorReals, 4, XkReal(c.key), c.option);
    if (std::isnan(c.expected))
        EXPECT_TRUE(SortedVectorIsEmpty(result)) << double(result);
    else
        EXPECT_DOUBLE_EQ(double(result), c.expected);
}

INSTANTIATE_TEST_SUITE_P(XkSortedVector, XkRealOrdinalSortedVector,
    testing::Values(SortedVectorPositionCase { "Exact", 20, 0, 2 },
        SortedVectorPositionCase { "ExactMiss", 25, 0, NAN }, SortedVectorPositionCase { "Interpolate", 25, 1, 2.5 },
        SortedVectorPositionCase { "Lower", 25, 2, 2 }, SortedVectorPositionCase { "Upper", 25, 3, 3 },
        SortedVectorPositionCase { "BelowClamp", -5, 0x20, 0 },
        SortedVectorPositionCase { "BelowExtrapolate", -5, 0x10, -0.5 },
        SortedVectorPositionCase { "BelowUpper", -5, 3, 0 }, SortedVectorPositionCase { "BelowNone", -5, 2, NAN },
        SortedVectorPositionCase { "AboveClamp", 45, 0x80, 3 },
        SortedVectorPositionCase { "AboveExtrapolate", 45, 0x40, 4.5 },
        SortedVectorPositionCase { "AboveLower", 45, 2, 3 }, SortedVectorPositionCase { "AboveNone", 45, 3, NAN },
        SortedVectorPositionCase { "AboveNoneInterpolating", 45, 1, NAN },
        SortedVectorPositionCase { "AboveRunTimeRuleLeftOver", 45, 0xC2, NAN },
        SortedVectorPositionCase { "LastExact", 30, 0xC0, 3 },
        SortedVectorPositionCase { "EqualKeyUnderExact", 10, 0, 1 },
        SortedVectorPositionCase { "EqualKeyUnderForward", 10, 3, 1 }),
    [](const testing::TestParamInfo<SortedVectorPositionCase>& info) { return std::string(info.param.name); });

TEST(XkSortedVector, AnEmptyVectorHasPositionZeroOnlyUnderSomeRules)
{
    EXPECT_DOUBLE_EQ(double(RealOrdinalSortedVector(c_SortedVectorReals, 0, XkReal(5.0), 0x20)), 0);
    EXPECT_DOUBLE_EQ(double(RealOrdinalSortedVector(c_SortedVectorReals, 0, XkReal(5.0), 0x10 | 1)), 0);
    EXPECT_DOUBLE_EQ(double(RealOrdinalSortedVector(c_SortedVectorReals, 0, XkReal(5.0), 3)), 0);
    EXPECT_TRUE(SortedVectorIsEmpty(RealOrdinalSortedVector(c_SortedVectorReals, 0, XkReal(5.0), 1)));
    EXPECT_TRUE(SortedVectorIsEmpty(RealOrdinalSortedVector(c_SortedVectorReals, 0, XkReal(5.0), 0x30 | 3)));
}

TEST(XkSortedVector, TextPositionsNeverFallBetweenEntries)
{
    const QString texts[] = { QStringLiteral("b"), QStringLiteral("d") };
    EXPECT_DOUBLE_EQ(double(RealOrdinalSortedVector(texts, 2, QStringLiteral("c"), 2)), 0);
    EXPECT_DOUBLE_EQ(double(RealOrdinalSortedVector(texts, 2, QStringLiteral("c"), 1)), 0);
    EXPECT_DOUBLE_EQ(double(RealOrdinalSortedVector(texts, 2, QStringLiteral("c"), 3)), 1);
    // Above the last entry the default rule gives no position for texts,
    // while numbers searched backward give the last position.
    EXPECT_TRUE(SortedVectorIsEmpty(RealOrdinalSortedVector(texts, 2, QStringLiteral("e"), 2)));
    const XkInteger numbers[] = { 2, 4 };
    EXPECT_DOUBLE_EQ(double(RealOrdinalSortedVector(numbers, 2, XkInteger(5), 2)), 1);
}

TEST(XkSortedVector, IntegerElementsAndTextsHavePositionsToo)
{
    const XkInteger integers[] = { 0, 10, 20 };
    EXPECT_DOUBLE_EQ(double(RealOrdinalSortedVector(integers, 3, XkReal(15.0), 1)), 1.5);
    const QString texts[] = { QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("e") };
    // Texts have no distances: interpolation stays at the lower element.
    EXPECT_DOUBLE_EQ(double(RealOrdinalSortedVector(texts, 3, QStringLiteral("d"), 1)), 1);
    EXPECT_TRUE(SortedVectorIsEmpty(RealOrdinalSortedVector(texts, 3, QStringLiteral("z"), 0x40 | 2)) == false);
    EXPECT_TRUE(SortedVectorIsEmpty(RealOrdinalSortedVector(texts, 0, QStringLiteral("a"), 2)));
}

// ---- Reading at fractional positions ---------------------------------------

struct SortedVectorRealReadCase
{
    const char* name;
    double position;
    int mode;
    double expected; // NaN: the empty real
};

void PrintTo(const SortedVectorRealReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class XkSortedVectorRealRead : public testing::TestWithParam<SortedVectorRealReadCase>
{
};

TEST_P(XkSortedVectorRealRead, OnTheReals10To30)
{
    const SortedVectorRealReadCase& c = GetParam();
    const XkReal reals[] = { 10.0, 20.0, 30.0 };
    XkReal out = 99.0;
    LookupVector(reals, 3, out, XkReal(c.position), c.mode);
    if (std::isnan(c.expected))
        EXPECT_TRUE(SortedVectorIsEmpty(out)) << double(out);
    else
        EXPECT_DOUBLE_EQ(double(out), c.expected);
}

INSTANTIATE_TEST_SUITE_P(XkSortedVector, XkSortedVectorRealRead,
    testing::Values(SortedVectorRealReadCase { "Interpolate", 0.25, 1, 12.5 },
        SortedVectorRealReadCase { "InterpolateAtLast", 2.0, 1, 30 },
        SortedVectorRealReadCase { "Backward", 1.5, 2, 20 }, SortedVectorRealReadCase { "Forward", 1.5, 3, 30 },
        SortedVectorRealReadCase { "ForwardWhole", 1.0, 3, 20 }, SortedVectorRealReadCase { "ExactWhole", 1.0, 0, 20 },
        SortedVectorRealReadCase { "ExactBetween", 1.5, 0, NAN },
        SortedVectorRealReadCase { "BelowExtrapolate", -1.0, 0x10 | 1, 0 },
        SortedVectorRealReadCase { "BelowClamp", -1.0, 0x20, 10 },
        SortedVectorRealReadCase { "BelowNone", -0.1, 1, NAN },
        SortedVectorRealReadCase { "BelowRunTime", -1.0, 0x30, NAN },
        SortedVectorRealReadCase { "AboveClamp", 3.0, 0x80, 30 },
        SortedVectorRealReadCase { "AboveExtrapolate", 3.5, 0x40, 45 },
        SortedVectorRealReadCase { "AboveNone", 2.1, 2, NAN },
        SortedVectorRealReadCase { "InfinitePosition", INFINITY, 0xA2, NAN },
        SortedVectorRealReadCase { "EmptyPosition", NAN, 0xA2, NAN }),
    [](const testing::TestParamInfo<SortedVectorRealReadCase>& info) { return std::string(info.param.name); });

TEST(XkSortedVector, RealReadingKeepsSpecialEntriesApart)
{
    XkReal out;
    // An empty entry is dropped from a blend; at a whole position no
    // neighbour takes part, not even an infinite one.
    const XkReal withEmpty[] = { 10.0, XkReal::Empty };
    LookupVector(withEmpty, 2, out, XkReal(0.5), 1);
    EXPECT_DOUBLE_EQ(double(out), 5.0);
    LookupVector(withEmpty, 2, out, XkReal(1.0), 1);
    EXPECT_TRUE(SortedVectorIsEmpty(out));
    const XkReal withInfinity[] = { 10.0, 20.0, XkReal::PlusInfinity };
    LookupVector(withInfinity, 3, out, XkReal(1.0), 1);
    EXPECT_DOUBLE_EQ(double(out), 20.0);
    const XkReal single[] = { 7.0 };
    LookupVector(single, 1, out, XkReal(0.0), 1);
    EXPECT_DOUBLE_EQ(double(out), 7.0);
    LookupVector(single, 1, out, XkReal(-2.0), 0x10);
    EXPECT_DOUBLE_EQ(double(out), 7.0);
    LookupVector(single, 0, out, XkReal(0.0), 0xA1);
    EXPECT_TRUE(SortedVectorIsEmpty(out));
}

TEST(XkSortedVector, IntegersAlwaysExtrapolateAndBlendOnlyWhenInterpolating)
{
    const XkInteger integers[] = { 10, 20 };
    const struct
    {
        double position;
        int mode;
        int expected;
    } cases[] = {
        { 1.0, 1, 20 }, // the last entry itself, nothing past it read
        { 2.0, 1, 30 }, // extrapolated whatever the end rules say
        { -1.0, 0x20, 0 },
        { 0.5, 1, 15 },
        { 0.25, 1, 12 }, // 12.5 converted as integers convert reals
        { 0.4, 2, 10 }, // the nearest entry
        { 0.5, 2, 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        XkInteger out;
        LookupVector(integers, 2, out, XkReal(c.position), c.mode);
        EXPECT_EQ(int(out), c.expected);
    }
    XkInteger out = 5;
    LookupVector(integers, 2, out, XkReal::PlusInfinity, 1);
    EXPECT_EQ(out, XkInteger::Empty);
    out = 5;
    LookupVector(integers, 0, out, XkReal(0.0), 1);
    EXPECT_EQ(out, XkInteger::Empty);
    const XkInteger single[] = { 7 };
    LookupVector(single, 1, out, XkReal(4.0), 1);
    EXPECT_EQ(int(out), 7);
    const XkInteger withEmpty[] = { XkInteger::Empty, 20 };
    LookupVector(withEmpty, 2, out, XkReal(0.5), 1); // the empty term is dropped
    EXPECT_EQ(int(out), 10);
}

TEST(XkSortedVector, TextsAndCodesReadTheNearestEntry)
{
    const QString texts[] = { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    const struct
    {
        double position;
        const char* expected;
    } cases[] = { { 1.5, "c" }, { -0.4, "a" }, { -0.6, "a" }, { -1.6, "" }, { 2.4, "c" }, { 2.6, "" },
        { double(XkReal::PlusInfinity), "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        QString out = QStringLiteral("unchanged");
        LookupVector(texts, 3, out, XkReal(c.position), 1);
        EXPECT_EQ(out, QString::fromUtf8(c.expected));
        EXPECT_FALSE(out.isNull());
    }
    const XkLogical logicals[] = { XkLogical::False, XkLogical::True };
    XkLogical logical;
    LookupVector(logicals, 2, logical, XkReal(0.5), 0);
    EXPECT_EQ(logical, XkLogical::True);
    LookupVector(logicals, 2, logical, XkReal(-1.6), 0x20);
    EXPECT_EQ(logical, XkLogical::Empty);
    const XkEnumeration ordinals[] = { 4, 7 };
    XkEnumeration ordinal;
    LookupVector(ordinals, 2, ordinal, XkReal(1.2), 1);
    EXPECT_EQ(int(ordinal), 7);
    LookupVector(ordinals, 2, ordinal, XkReal(2.0), 0x40);
    EXPECT_EQ(ordinal, XkEnumeration::Empty);
    const XkError errors[] = { XkError(3) };
    XkError error;
    LookupVector(errors, 1, error, XkReal::Empty, 0);
    EXPECT_EQ(error, XkError::Empty);
}

TEST(XkSortedVector, StridedColumnsReadEveryStrideThEntry)
{
    // Stride 3 over a total of 9 from the first element 1: entries 1, 4, 7.
    std::vector<XkInteger> integers;
    for (int k = 0; k < 12; ++k)
        integers.push_back(XkInteger(100 + 10 * k));
    XkInteger out;
    LookupVectorEx(integers.data(), 1, 3, 9, out, XkReal(2.6), 2);
    EXPECT_EQ(int(out), 170); // data[first + 6]
    LookupVectorEx(integers.data(), 1, 3, 9, out, XkReal(0.5), 1);
    EXPECT_EQ(int(out), 125); // between entries 110 and 140
    LookupVectorEx(integers.data(), 1, 3, 9, out, XkReal(1.4), 3);
    EXPECT_EQ(int(out), 140);
    LookupVectorEx(integers.data(), 1, 3, 9, out, XkReal(2.5), 1);
    EXPECT_EQ(int(out), 170); // past the last entry, still its cell
    LookupVectorEx(integers.data(), 1, 3, 9, out, XkReal(3.0), 0x80);
    EXPECT_EQ(int(out), 200); // extrapolated from 140 and 170
    LookupVectorEx(integers.data(), 1, 3, 9, out, XkReal(-1.0), 0x20);
    EXPECT_EQ(int(out), 80);
    LookupVectorEx(integers.data(), 1, 3, 2, out, XkReal(0.0), 0);
    EXPECT_EQ(out, XkInteger::Empty); // a total below the stride has no entries
    LookupVectorEx(integers.data(), 1, 0, 9, out, XkReal(0.0), 0);
    EXPECT_EQ(out, XkInteger::Empty);

    std::vector<XkReal> reals(integers.begin(), integers.end());
    XkReal real;
    LookupVectorEx(reals.data(), 1, 3, 9, real, XkReal(0.5), 1);
    EXPECT_DOUBLE_EQ(double(real), 125.0);
    LookupVectorEx(reals.data(), 1, 3, 9, real, XkReal(-0.5), 0x20); // the end rules are not consulted
    EXPECT_DOUBLE_EQ(double(real), 95.0);

    const QString texts[] = { QStringLiteral("x0"), QStringLiteral("a"), QStringLiteral("x2"), QStringLiteral("x3"),
        QStringLiteral("b"), QStringLiteral("x5"), QStringLiteral("x6"), QStringLiteral("c"), QStringLiteral("x8"),
        QStringLiteral("x9") };
    QString text;
    LookupVectorEx(texts, 1, 3, 9, text, XkReal(2.6), 0);
    EXPECT_EQ(text, QStringLiteral("c"));
    LookupVectorEx(texts, 1, 3, 9, text, XkReal(1.4), 0);
    EXPECT_EQ(text, QStringLiteral("b"));
    LookupVectorEx(texts, 1, 3, 9, text, XkReal(3.0), 0);
    EXPECT_EQ(text, QString());
}

TEST(XkSortedVector, MixedColumnsUseTheArithmeticOfValues)
{
    const XkValue values[] = { XkTestReal(10.0), XkTestInteger(99), XkTestReal(20.0), XkTestInteger(99) };
    XkValue out;
    LookupVectorEx(values, 0, 2, 4, out, XkReal(0.5), 1);
    ASSERT_FALSE(out.IsNull());
    EXPECT_DOUBLE_EQ(double(out->Real()), 15.0);
    LookupVectorEx(values, 0, 2, 4, out, XkReal(2.0), 1);
    ASSERT_FALSE(out.IsNull());
    EXPECT_DOUBLE_EQ(double(out->Real()), 30.0);
    LookupVectorEx(values, 0, 2, 4, out, XkReal(0.6), 2);
    EXPECT_DOUBLE_EQ(double(out->Real()), 20.0);
    LookupVectorEx(values, 0, 2, 0, out, XkReal(0.0), 1);
    EXPECT_TRUE(out.IsNull() || out->IsEmpty());
}
