// Element list adjusters: one dimension's positions inserted, deleted, moved
// and refilled inside flat data laid out over several dimensions.
#include "kernel/variables/XkElementListAdjuster.h"

#include "foundation/XkException.h"
#include "foundation/XkSimpleType.h"
#include "kernel/language/XkToken.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using ElementListAdjusterTestAdjuster = XkElementListAdjuster<XkInteger>;
std::vector<XkInteger> ElementListAdjusterTestData(std::initializer_list<int> values)
{
    return std::vector<XkInteger>(values.begin(), values.end());
}

std::vector<int> ElementListAdjusterTestValues(const ElementListAdjusterTestAdjuster& adjuster)
{
    std::vector<int> values;
    for (const XkInteger& element : adjuster.Elements())
        values.push_back(int(element));
    return values;
}

// Sets the grow-by-copying switch for one scope.
struct ElementListAdjusterTestGrowByCopying
{
    explicit ElementListAdjusterTestGrowByCopying(bool on)
    {
        XkVariableDefinition::s_RollingForecastGrowByCopying = on;
    }
    ~ElementListAdjusterTestGrowByCopying() { XkVariableDefinition::s_RollingForecastGrowByCopying = false; }
};

} // namespace

TEST(XkElementListAdjuster, FollowsInsertionsDeletionsAndMovesOfOneDimension)
{
    constexpr int E = int(0x80000001); // the empty integer
    // Letters by digit: p q r s t are 1 2 3 4 5; over two dimensions the
    // first digit is the outer position (1x = p, 2x = q).
    struct Row
    {
        const char* name;
        int outer, count, inner;
        std::vector<int> data;
        bool grow;
        std::function<void(ElementListAdjusterTestAdjuster&)> change;
        std::vector<int> expected;
        int expectedCount;
    };
    const Row rows[] = {
        { "insert 2 before 0", 1, 5, 1, { 1, 2, 3, 4, 5 }, false,
            [](ElementListAdjusterTestAdjuster& a) { a.OnTypeElementInserted(nullptr, 0, 2, false, -1); },
            { E, E, 1, 2, 3, 4, 5 }, 7 },
        { "insert 2 before 0, copying", 1, 5, 1, { 1, 2, 3, 4, 5 }, true,
            [](ElementListAdjusterTestAdjuster& a) { a.OnTypeElementInserted(nullptr, 0, 2, false, -1); },
            { 1, 1, 1, 2, 3, 4, 5 }, 7 },
        { "insert 2 at the end, copying", 1, 5, 1, { 1, 2, 3, 4, 5 }, true,
            [](ElementListAdjusterTestAdjuster& a) { a.OnTypeElementInserted(nullptr, 5, 2, true, -1); },
            { 1, 2, 3, 4, 5, 5, 5 }, 7 },
        { "insert into an empty dimension, copying", 2, 0, 1, {}, true,
            [](ElementListAdjusterTestAdjuster& a) { a.OnTypeElementInserted(nullptr, 0, 2, false, -1); },
            { E, E, E, E }, 2 },
        { "insert inside the inner dimension of two", 2, 3, 1, { 11, 12, 13, 21, 22, 23 }, false,
            [](ElementListAdjusterTestAdjuster& a) { a.OnTypeElementInserted(nullptr, 1, 1, false, -1); },
            { 11, E, 12, 13, 21, E, 22, 23 }, 4 },
        { "delete the middle of the inner dimension", 2, 3, 1, { 11, 12, 13, 21, 22, 23 }, false,
            [](ElementListAdjusterTestAdjuster& a) { a.OnTypeElementDeleted(nullptr, 1, 1); }, { 11, 13, 21, 23 }, 2 },
        { "delete the first of the outer dimension", 1, 2, 3, { 11, 12, 13, 21, 22, 23 }, false,
            [](ElementListAdjusterTestAdjuster& a) { a.OnTypeElementDeleted(nullptr, 0, 1); }, { 21, 22, 23 }, 1 },
        { "move the outer position 1 before 0", 1, 2, 3, { 11, 12, 13, 21, 22, 23 }, false,
            [](ElementListAdjusterTestAdjuster& a) { a.OnTypeElementMoved(nullptr, 0, 1, 1); },
            { 21, 22, 23, 11, 12, 13 }, 2 },
        { "move 0 to before 3", 1, 4, 1, { 1, 2, 3, 4 }, false,
            [](ElementListAdjusterTestAdjuster& a) { a.OnTypeElementMoved(nullptr, 3, 0, 1); }, { 2, 3, 1, 4 }, 4 },
        { "move 3 to before 1", 1, 4, 1, { 1, 2, 3, 4 }, false,
            [](ElementListAdjusterTestAdjuster& a) { a.OnTypeElementMoved(nullptr, 1, 3, 1); }, { 1, 4, 2, 3 }, 4 },
        { "move a run of 2 in every outer block", 2, 4, 1, { 11, 12, 13, 14, 21, 22, 23, 24 }, false,
            [](ElementListAdjusterTestAdjuster& a) { a.OnTypeElementMoved(nullptr, 0, 2, 2); },
            { 13, 14, 11, 12, 23, 24, 21, 22 }, 4 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ElementListAdjusterTestGrowByCopying grow(row.grow);
        ElementListAdjusterTestAdjuster adjuster(
            row.outer, row.count, row.inner, std::vector<XkInteger>(row.data.begin(), row.data.end()));
        row.change(adjuster);
        EXPECT_EQ(ElementListAdjusterTestValues(adjuster), row.expected);
        EXPECT_EQ(adjuster.Count(), row.expectedCount);
        EXPECT_EQ(adjuster.ElementCount(), adjuster.ExpectedCount());
    }
}

TEST(XkElementListAdjuster, RefillsEitherEndWithCopiesOrEmptyElements)
{
    constexpr int E = int(0x80000001); // the empty integer
    struct Row
    {
        const char* name;
        std::function<void(ElementListAdjusterTestAdjuster&)> change;
        std::vector<int> expected;
    };
    const Row rows[] = {
        { "front 2 copying", [](ElementListAdjusterTestAdjuster& a) { a.ClearFront(2, true); }, { 3, 3, 3, 4 } },
        { "back 1 copying", [](ElementListAdjusterTestAdjuster& a) { a.ClearBack(1, true); }, { 1, 2, 3, 3 } },
        { "front 2 empty", [](ElementListAdjusterTestAdjuster& a) { a.ClearFront(2, false); }, { E, E, 3, 4 } },
        { "back 3 empty", [](ElementListAdjusterTestAdjuster& a) { a.ClearBack(3, false); }, { 1, E, E, E } },
        // Nothing is kept to copy from: every position is cleared.
        { "front 4 copying", [](ElementListAdjusterTestAdjuster& a) { a.ClearFront(4, true); }, { E, E, E, E } },
        // Counts beyond the dimension are cut to it, never written past it.
        { "front 9 copying", [](ElementListAdjusterTestAdjuster& a) { a.ClearFront(9, true); }, { E, E, E, E } },
        { "back 9", [](ElementListAdjusterTestAdjuster& a) { a.ClearBack(9, false); }, { E, E, E, E } },
        { "back -1", [](ElementListAdjusterTestAdjuster& a) { a.ClearBack(-1, true); }, { 1, 2, 3, 4 } },
        { "clear 3 + 5", [](ElementListAdjusterTestAdjuster& a) { a.Clear(3, 5); }, { 1, 2, 3, E } },
        { "clear -1 + 2", [](ElementListAdjusterTestAdjuster& a) { a.Clear(-1, 2); }, { E, 2, 3, 4 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ElementListAdjusterTestAdjuster adjuster(1, 4, 1, ElementListAdjusterTestData({ 1, 2, 3, 4 }));
        row.change(adjuster);
        EXPECT_EQ(ElementListAdjusterTestValues(adjuster), row.expected);
    }

    // Copies take every inner element of the kept position, in every outer
    // block.
    ElementListAdjusterTestAdjuster blocks(
        2, 3, 2, ElementListAdjusterTestData({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }));
    blocks.ClearBack(1, true);
    EXPECT_EQ(ElementListAdjusterTestValues(blocks), (std::vector<int> { 1, 2, 3, 4, 3, 4, 7, 8, 9, 10, 9, 10 }));
}

TEST(XkElementListAdjuster, DataThatDoNotFitTheirDimensionsAreRefused)
{
    // One element short: never padded on a guess.
    EXPECT_THROW(
        ElementListAdjusterTestAdjuster(2, 3, 1, ElementListAdjusterTestData({ 1, 2, 3, 4, 5 })), XkSystemException);
    EXPECT_THROW(ElementListAdjusterTestAdjuster(1, 2, 1, ElementListAdjusterTestData({ 1, 2, 3 })), XkSystemException);

    // Changes that reach outside the dimension leave the data alone.
    ElementListAdjusterTestAdjuster adjuster(1, 3, 1, ElementListAdjusterTestData({ 1, 2, 3 }));
    EXPECT_THROW(adjuster.OnTypeElementInserted(nullptr, 4, 1, false, -1), XkSystemException);
    EXPECT_THROW(adjuster.OnTypeElementDeleted(nullptr, 2, 2), XkSystemException);
    EXPECT_THROW(adjuster.OnTypeElementMoved(nullptr, 0, 2, 2), XkSystemException);
    EXPECT_EQ(ElementListAdjusterTestValues(adjuster), (std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(adjuster.Count(), 3);
}

TEST(XkElementListAdjuster, ClearedElementDefinitionsShowPlaceholders)
{
    using Entry = XkScenarioVariableDefinition::ElementDefinition;
    std::vector<Entry> entries(6);
    for (int k = 0; k < 6; ++k)
        entries[size_t(k)].Tokens().append(XkToken(XkToken::WhiteSpaceAndAttrib(), QString::number(k), XkInteger(k)));
    XkElementListAdjuster<Entry> adjuster(1, 6, 1, entries);
    adjuster.OnTypeElementInserted(nullptr, 6, 1, true, -1);
    adjuster.ClearFront(6, false);
    const std::vector<Entry>& cleared = adjuster.Elements();
    ASSERT_EQ(cleared.size(), 7U);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(cleared[size_t(k)].Tokens().size(), 1);
        const XkToken& placeholder = cleared[size_t(k)].Tokens().first();
        EXPECT_EQ(placeholder.Type(), XkToken::PlaceholderToken);
        // Every fifth entry starts a line of the list.
        EXPECT_EQ(placeholder.Space().Tabs(), k % 5 == 0 ? 1 : 0);
        EXPECT_EQ(placeholder.Space().Spaces(), k % 5 == 0 ? 0 : 1);
    }
    // The inserted position stays without tokens until the data are written
    // back.
    EXPECT_TRUE(cleared[6].Tokens().isEmpty());
    EXPECT_TRUE(cleared[6].Separator().IsNull());
}
