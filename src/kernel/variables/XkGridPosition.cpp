// Positions of grid elements on the sheet.
#include "kernel/variables/XkGridPosition.h"

void XkGridLayout::Place(qint64 offset, int& row, int& column) const
{
    const bool sparseRows = bool(m_RowOfKey);
    const bool sparseColumns = bool(m_ColumnOfKey);
    if (sparseRows && sparseColumns) {
        // One key tuple per element carries both keys.
        row = m_RowOfKey(offset);
        column = m_ColumnOfKey(offset);
    } else if (m_ColumnCount <= 0) {
        row = column = -1;
    } else if (sparseRows) {
        // A block of dense columns per stored row key.
        row = m_RowOfKey(offset / m_ColumnCount);
        column = int(offset % m_ColumnCount);
    } else if (sparseColumns) {
        row = int(offset / m_ColumnCount);
        column = m_ColumnOfKey(offset % m_ColumnCount);
    } else {
        row = int(offset / m_ColumnCount);
        column = int(offset % m_ColumnCount);
    }
}

XkGridPosition XkGridLayout::PositionAt(qint64 offset) const
{
    XkGridPosition position;
    const qint64 count = m_ElementCount >= 0 ? m_ElementCount : qint64(m_RowCount) * m_ColumnCount;
    if (count <= 0 || offset < 0)
        return position;
    Place(offset, position.Row, position.Column);
    if (!m_RowOfKey && !m_ColumnOfKey) {
        position.LastRow = m_RowCount - 1;
        position.LastColumn = m_ColumnCount - 1;
    } else {
        // The last stored element stands at the last row and column.
        Place(count - 1, position.LastRow, position.LastColumn);
        if (!m_RowOfKey)
            position.LastRow = m_RowCount - 1;
        if (!m_ColumnOfKey)
            position.LastColumn = m_ColumnCount - 1;
    }
    return position;
}
