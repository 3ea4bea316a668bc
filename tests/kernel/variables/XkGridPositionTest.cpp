// Positions of grid elements on the sheet.
#include "kernel/variables/XkGridPosition.h"

#include <gtest/gtest.h>

TEST(XkGridPosition, DenseCellsFillRowByRow)
{
    const XkGridLayout layout(3, 4);
    const XkGridPosition position = layout.PositionAt(6);
    EXPECT_EQ(position.Row, 1);
    EXPECT_EQ(position.Column, 2);
    EXPECT_EQ(position.LastRow, 2);
    EXPECT_EQ(position.LastColumn, 3);
    const XkGridPosition last = layout.PositionAt(11);
    EXPECT_EQ(last.Row, 2);
    EXPECT_EQ(last.Column, 3);
}

TEST(XkGridPosition, OnlyCellsInsideTheSheetAreAccepted)
{
    const XkGridLayout wide(2, 300);
    EXPECT_TRUE(wide.PositionAt(255).InsideSheet());
    EXPECT_FALSE(wide.PositionAt(256).InsideSheet());
    EXPECT_EQ(wide.PositionAt(256).Column, 256);
    const XkGridLayout tall(70000, 1);
    EXPECT_TRUE(tall.PositionAt(65535).InsideSheet());
    EXPECT_FALSE(tall.PositionAt(65536).InsideSheet());
    EXPECT_FALSE(XkGridLayout(0, 4).PositionAt(0).InsideSheet());
}

TEST(XkGridPosition, SparseDimensionsPlaceCellsAtTheirKeys)
{
    // Row keys 2 and 7 (positions in the row vector), dense columns of 3.
    XkGridLayout rows(10, 3);
    rows.SetSparseRows([](qint64 key) { return key == 0 ? 2 : 7; });
    rows.SetElementCount(6);
    XkGridPosition position = rows.PositionAt(4);
    EXPECT_EQ(position.Row, 7);
    EXPECT_EQ(position.Column, 1);
    EXPECT_EQ(position.LastRow, 7);
    EXPECT_EQ(position.LastColumn, 2);

    // Dense rows of 2 beside column keys 0 and 5.
    XkGridLayout columns(2, 2);
    columns.SetSparseColumns([](qint64 key) { return key == 0 ? 0 : 5; });
    position = columns.PositionAt(3);
    EXPECT_EQ(position.Row, 1);
    EXPECT_EQ(position.Column, 5);
    EXPECT_EQ(position.LastRow, 1);
    EXPECT_EQ(position.LastColumn, 5);

    // Both sparse: each key tuple names its row and column.
    XkGridLayout both(10, 10);
    both.SetSparseRows([](qint64 tuple) { return int(tuple) * 2; });
    both.SetSparseColumns([](qint64 tuple) { return 9 - int(tuple); });
    both.SetElementCount(3);
    position = both.PositionAt(1);
    EXPECT_EQ(position.Row, 2);
    EXPECT_EQ(position.Column, 8);
    EXPECT_EQ(position.LastRow, 4);
    EXPECT_EQ(position.LastColumn, 7);
}
