// XkGridPosition: where an element definition of a grid variable stands on
// the sheet - its row and column, and the last row and column of the grid -
// so that cell references in its expression are taken relative to it.
#pragma once

#include <QtGlobal>
#include <functional>

struct XkGridPosition
{
    // The sheet: columns 0 to 255, rows 0 to 65,535.
    static constexpr int c_ColumnCount = 256;
    static constexpr int c_RowCount = 65536;

    int Row = -1;
    int Column = -1;
    int LastRow = -1;
    int LastColumn = -1;

    bool InsideSheet() const { return Row >= 0 && Column >= 0 && Row < c_RowCount && Column < c_ColumnCount; }
};

// The layout of a grid variable's elements: rows come from its first
// dimension, columns from its second. A dense dimension counts its elements;
// a sparse one gives, for the index of a stored key, the position of that
// key in the dimension's standard vector (its ordinal minus 1).
class XkGridLayout
{
public:
    using KeyPosition = std::function<int(qint64 keyIndex)>;

    XkGridLayout(int rowCount, int columnCount)
        : m_RowCount(rowCount)
        , m_ColumnCount(columnCount)
    { }

    // Sparse rows or columns, with the number of key tuples stored.
    void SetSparseRows(KeyPosition rowOfKey) { m_RowOfKey = std::move(rowOfKey); }
    void SetSparseColumns(KeyPosition columnOfKey) { m_ColumnOfKey = std::move(columnOfKey); }
    void SetElementCount(qint64 count) { m_ElementCount = count; }

    // The position of the element at a compact offset, with the last row
    // and column of the grid; every field -1 for an empty grid.
    XkGridPosition PositionAt(qint64 offset) const;

private:
    // Row and column of one offset only.
    void Place(qint64 offset, int& row, int& column) const;

    int m_RowCount;
    int m_ColumnCount;
    qint64 m_ElementCount = -1;
    KeyPosition m_RowOfKey;
    KeyPosition m_ColumnOfKey;
};
