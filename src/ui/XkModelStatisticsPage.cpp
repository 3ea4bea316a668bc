// The model's statistics rows as items of the properties page.
#include "ui/XkModelStatisticsPage.h"

#include "kernel/simulation/XkModelStatistics.h"

#include <QStandardItem>
#include <QStandardItemModel>

namespace {

void StatisticsAppendRows(QStandardItem& parent, const QVector<XkStatisticsRow>& rows)
{
    for (const XkStatisticsRow& row : rows) {
        QList<QStandardItem*> cells { new QStandardItem(row.name) };
        if (row.hasValue)
            cells.append(new QStandardItem(row.value));
        StatisticsAppendRows(*cells.first(), row.children);
        parent.appendRow(cells);
    }
}

} // namespace

void XkFillModelStatistics(QStandardItemModel& items, XkModel& model)
{
    const QVector<XkStatisticsRow> rows = XkModelStatistics::Get(model);
    if (items.columnCount() < 2)
        items.setColumnCount(2);
    StatisticsAppendRows(*items.invisibleRootItem(), rows);
    items.setHorizontalHeaderLabels(XkModelStatistics::Headers());
}
