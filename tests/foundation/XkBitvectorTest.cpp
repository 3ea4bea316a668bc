#include "foundation/XkBitvector.h"

#include "foundation/XkException.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
XkBitvector Bits(unsigned int length, const std::vector<unsigned int>& set)
{
    XkBitvector vector(length);
    for (unsigned int index : set)
        vector[index] = true;
    return vector;
}
} // namespace

TEST(XkBitvector, SeventyBitsSetToAllOnesKeepTheTailClear)
{
    XkBitvector vector(70);
    ASSERT_EQ(vector.Words().size(), 2);
    vector = true;
    EXPECT_EQ(vector.Words()[0], ~XkBitvector::Word(0));
    EXPECT_EQ(vector.Words()[1], XkBitvector::Word(0x3F));
    EXPECT_TRUE(vector == true);
    EXPECT_FALSE(vector == false);

    vector ^= true;
    EXPECT_EQ(vector.Words()[0], 0u);
    EXPECT_EQ(vector.Words()[1], 0u);
    EXPECT_TRUE(vector == false);
}

TEST(XkBitvector, AllOnesTestNeedsEveryBitUpToTheLength)
{
    XkBitvector vector(70);
    vector = true;
    vector[69] = false;
    EXPECT_FALSE(vector == true);
    vector[69] = true;
    vector[0] = false;
    EXPECT_FALSE(vector == true);
}

TEST(XkBitvector, SixtyFourBitsUseTheWholeWord)
{
    XkBitvector vector(64);
    ASSERT_EQ(vector.Words().size(), 1);
    vector = true;
    EXPECT_EQ(vector.Words()[0], ~XkBitvector::Word(0));
    EXPECT_TRUE(vector == true);
    vector ^= false;
    EXPECT_TRUE(vector == true);
}

TEST(XkBitvector, EmptyVectorIsBothAllSetAndAllClear)
{
    XkBitvector vector(0);
    EXPECT_TRUE(vector.Words().isEmpty());
    EXPECT_FALSE(bool(vector));
    EXPECT_TRUE(vector == true);
    EXPECT_TRUE(vector == false);
    vector = true;
    vector ^= true;
    EXPECT_TRUE(vector.Words().isEmpty());
}

TEST(XkBitvector, BitsAreReadAndWrittenByIndex)
{
    XkBitvector vector = Bits(130, { 0, 63, 64, 129 });
    EXPECT_EQ(vector.Words()[0], (XkBitvector::Word(1) << 63) | 1);
    EXPECT_EQ(vector.Words()[1], 1u);
    EXPECT_EQ(vector.Words()[2], 2u);
    const XkBitvector& reading = vector;
    EXPECT_TRUE(reading[129]);
    EXPECT_FALSE(reading[128]);
    vector[63] = false;
    EXPECT_FALSE(bool(vector[63]));
    vector[5] = vector[0];
    EXPECT_TRUE(reading[5]);
    EXPECT_TRUE(bool(vector));
}

TEST(XkBitvector, CopiesShareUntilOneChanges)
{
    XkBitvector original = Bits(10, { 1 });
    XkBitvector copy(original);
    EXPECT_EQ(copy.Words().constData(), original.Words().constData());
    copy[2] = true;
    EXPECT_FALSE(original[2]);
    EXPECT_TRUE(copy[2]);
    copy = original;
    copy ^= true;
    EXPECT_TRUE(original[1]);
    EXPECT_FALSE(copy[1]);
}

TEST(XkBitvector, CoverageRunsFromTheSupersetToTheSubset)
{
    const XkBitvector a = Bits(8, { 1, 2, 3 });
    const XkBitvector b = Bits(8, { 2 });
    EXPECT_TRUE(a <= b);
    EXPECT_FALSE(b <= a);
    EXPECT_TRUE(a <= a);
}

struct CompareCase
{
    const char* name;
    std::vector<unsigned int> here;
    std::vector<unsigned int> there;
    int result;
    bool comparable;
};

class XkBitvectorCompare : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(XkBitvectorCompare, GivesTheSetRelation)
{
    const CompareCase& sample = GetParam();
    bool comparable = !sample.comparable;
    EXPECT_EQ(Bits(100, sample.here).Compare(Bits(100, sample.there), comparable), sample.result);
    EXPECT_EQ(comparable, sample.comparable);
}

INSTANTIATE_TEST_SUITE_P(Relations, XkBitvectorCompare,
    ::testing::Values(CompareCase { "ProperSuperset", { 1, 2, 3 }, { 2 }, 1, true },
        CompareCase { "ProperSubset", { 2 }, { 1, 2, 3 }, -1, true },
        CompareCase { "Equal", { 4, 70 }, { 4, 70 }, 0, true }, CompareCase { "BothEmpty", {}, {}, 0, true },
        CompareCase { "Disjoint", { 1 }, { 2 }, 0, false },
        CompareCase { "OverlapInOtherWords", { 1, 99 }, { 1, 70 }, 0, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XkBitvector, SetOperationsWorkWordByWord)
{
    const XkBitvector a = Bits(70, { 1, 2, 65 });
    const XkBitvector b = Bits(70, { 2, 3, 65, 69 });
    EXPECT_TRUE((a & b) == Bits(70, { 2, 65 }));
    EXPECT_TRUE((a | b) == Bits(70, { 1, 2, 3, 65, 69 }));
    EXPECT_TRUE((a ^ b) == Bits(70, { 1, 3, 69 }));
    EXPECT_TRUE((a - b) == Bits(70, { 1 }));
    EXPECT_TRUE(a == Bits(70, { 1, 2, 65 })) << "the operands are unchanged";

    XkBitvector full(70);
    full = true;
    EXPECT_TRUE((full ^ a) == (full - a));
    EXPECT_EQ((full ^ a).Words()[1] & ~XkBitvector::Word(0x3F), 0u);
}

TEST(XkBitvector, EqualityComparesTheWords)
{
    EXPECT_TRUE(Bits(70, { 3 }) == Bits(100, { 3 })) << "same word count, same words";
    EXPECT_FALSE(Bits(64, { 3 }) == Bits(65, { 3 })) << "different word counts";
    EXPECT_FALSE(Bits(70, { 3 }) == Bits(70, { 4 }));
}

TEST(XkBitvector, OperationsOnVectorsOfDifferentWordCountsAreRefused)
{
    XkBitvector shortVector(10);
    const XkBitvector longVector(200);
    bool comparable = false;
    EXPECT_THROW(shortVector &= longVector, XkSystemException);
    EXPECT_THROW(shortVector.Compare(longVector, comparable), XkSystemException);
    EXPECT_THROW((void)(shortVector <= longVector), XkSystemException);
}
