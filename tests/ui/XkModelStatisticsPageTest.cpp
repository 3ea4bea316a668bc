// The statistics page's item model: rows after the caller's own, two
// columns with their headings, groups at the root and details under them.
#include "ui/XkModelStatisticsPage.h"

#include "kernel/simulation/XkSimulationTestSupport.h"

#include <QStandardItemModel>
#include <gtest/gtest.h>

TEST(XkModelStatisticsPage, AppendsTheRowsAfterTheCallersOwn)
{
    XkSimulationTest::SimulationModel m;
    QStandardItemModel items;
    items.appendRow({ new QStandardItem(QStringLiteral("File:")), new QStandardItem(QStringLiteral("a.xkm")) });
    XkFillModelStatistics(items, *m.Model);

    EXPECT_EQ(items.columnCount(), 2);
    EXPECT_EQ(items.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(items.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Value"));
    EXPECT_EQ(items.item(0, 0)->text(), QStringLiteral("File:"));
    const QList<QStandardItem*> variables = items.findItems(QStringLiteral("Variables:"));
    ASSERT_EQ(variables.size(), 1);
    EXPECT_FALSE(items.item(variables.first()->row(), 1)->text().isEmpty());
    ASSERT_GT(variables.first()->rowCount(), 0);
    QStringList details;
    for (int row = 0; row < variables.first()->rowCount(); ++row)
        details.append(variables.first()->child(row, 0)->text());
    EXPECT_TRUE(details.contains(QStringLiteral("Elements:"))) << qPrintable(details.join(QLatin1Char('/')));

    const QList<QStandardItem*> timing = items.findItems(QStringLiteral("Timing:"));
    ASSERT_EQ(timing.size(), 1);
    EXPECT_EQ(items.item(timing.first()->row(), 1), nullptr);
    EXPECT_EQ(timing.first()->child(0, 1)->text(), QStringLiteral("0.00s"));
}
