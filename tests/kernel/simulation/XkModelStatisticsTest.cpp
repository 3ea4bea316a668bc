// The model's statistics rows: which rows a model shows, the counts of
// valid and invalid variables, the code totals, the execution-time buckets
// and the duration texts.
#include "kernel/simulation/XkModelStatistics.h"

#include "kernel/simulation/XkSimulationTestSupport.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using XkSimulationTest::SimulationModel;

const XkStatisticsRow* StatisticsFind(const QVector<XkStatisticsRow>& rows, const QString& name)
{
    for (const XkStatisticsRow& row : rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

QStringList StatisticsNames(const QVector<XkStatisticsRow>& rows)
{
    QStringList names;
    for (const XkStatisticsRow& row : rows)
        names.append(row.name);
    return names;
}

} // namespace

TEST(XkModelStatistics, TimeTextsByMagnitude)
{
    const struct
    {
        double seconds;
        const char16_t* text;
    } cases[] = {
        { -1, u"0" },
        { 0, u"0" },
        { 0.0005, u"500.0\u03BCs" },
        { 0.01, u"10.00ms" },
        { 0.5, u"500.00ms" },
        { 1, u"1.00s" },
        { 59.5, u"59.50s" },
        { 90, u"1.5min" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TimeAsArg(c.seconds), QString::fromUtf16(c.text));
    }
}

TEST(XkModelStatistics, ANewModelShowsTheRowsThatAlwaysAppear)
{
    SimulationModel m;
    const QVector<XkStatisticsRow> rows = XkModelStatistics::Get(*m.Model);
    // The predefined submodels count; a new model has no component,
    // unknown, probe or label.
    EXPECT_EQ(
        StatisticsNames(rows), QStringList({ "Submodels:", "Variables:", "Types:", "Units:", "Diagrams:", "Timing:" }));
    const XkStatisticsRow* timing = StatisticsFind(rows, QStringLiteral("Timing:"));
    ASSERT_TRUE(timing);
    EXPECT_FALSE(timing->hasValue);
    EXPECT_EQ(StatisticsNames(timing->children),
        QStringList({ "Load:", "Save:", "Parse:", "Compile:", "Build code:", "Get flow's levels:", "Determine links:",
            "Execution times:" }));
    EXPECT_EQ(timing->children.first().value, QStringLiteral("0.00s"));
    EXPECT_EQ(StatisticsNames(timing->children[3].children), QStringList({ "Compile elements:" }));
    EXPECT_TRUE(timing->children.last().children.isEmpty());
    const XkStatisticsRow* variables = StatisticsFind(rows, QStringLiteral("Variables:"));
    ASSERT_TRUE(variables);
    for (const char* always : { "Elements:", "Analysis elements:", "Element definitions:", "Code chunks:" })
        EXPECT_TRUE(StatisticsFind(variables->children, QString::fromLatin1(always))) << always;
    const XkStatisticsRow* types = StatisticsFind(rows, QStringLiteral("Types:"));
    ASSERT_TRUE(types);
    EXPECT_EQ(StatisticsNames(types->children), QStringList({ "List elements:" }));
}

TEST(XkModelStatistics, InvalidVariablesCountOnlyTowardsTheVariables)
{
    SimulationModel m;
    const auto counts = [&](const QString& name) {
        const QVector<XkStatisticsRow> rows = XkModelStatistics::Get(*m.Model);
        const XkStatisticsRow* variables = StatisticsFind(rows, QStringLiteral("Variables:"));
        const XkStatisticsRow* row = variables ? StatisticsFind(variables->children, name) : nullptr;
        return std::make_pair(variables ? variables->value : QString(), row ? row->value : QString());
    };
    const auto tally = [&](bool invalidOnly) {
        int count = 0;
        for (XkNamedObject* object = m.Model->SymbolTable().FirstOfKind(XkNamedObject::VariableObject); object;
             object = object->NextOfKind())
            count += !invalidOnly || !object->WelldefinedStructure() ? 1 : 0;
        return count;
    };
    const int invalidBefore = tally(true);
    const QString chunksBefore = counts(QStringLiteral("Code chunks:")).second;
    const QString elementsBefore = counts(QStringLiteral("Elements:")).second;

    // Seven new variables, two of which do not compile.
    m.Load(QStringLiteral("A = 1\nB = 2\nC = A + B\nD = 4\nE = 5\nBad1 = Nowhere + 1\nBad2 = 1 +\n"));
    const auto [total, chunks] = counts(QStringLiteral("Code chunks:"));
    EXPECT_EQ(total, QStringLiteral("%L1 (%L2 invalid)").arg(tally(false)).arg(invalidBefore + 2));
    // Each valid scalar variable adds its main chunk.
    const int chunksThen = QLocale().toInt(chunksBefore.section(QLatin1Char(' '), 0, 0));
    EXPECT_EQ(QLocale().toInt(chunks.section(QLatin1Char(' '), 0, 0)), chunksThen + 5) << qPrintable(chunks);
    // The two add nothing to the elements: five scalars.
    EXPECT_EQ(QLocale().toInt(counts(QStringLiteral("Elements:")).second), QLocale().toInt(elementsBefore) + 5);
}

TEST(XkModelStatistics, ObjectsWithExecutionTimesFallIntoBuckets)
{
    SimulationModel m;
    m.Load(QStringLiteral("Fast = 1\nMiddle = 2\nSlow = 3\n"));
    {
        QMutexLocker lock(&m.Model->Mutex());
        m.Find(QStringLiteral("Fast"))->SetExecutionTime(1);
        m.Find(QStringLiteral("Middle"))->SetExecutionTime(3);
        m.Find(QStringLiteral("Slow"))->SetExecutionTime(100);
    }
    const QVector<XkStatisticsRow> rows = XkModelStatistics::Get(*m.Model);
    const XkStatisticsRow* timing = StatisticsFind(rows, QStringLiteral("Timing:"));
    ASSERT_TRUE(timing);
    const XkStatisticsRow& execution = timing->children.last();
    ASSERT_EQ(StatisticsNames(execution.children),
        QStringList(
            { "Execution time: 1.00s to 2.00s:", "Execution time: 2.00s to 5.00s:", "Execution time: > 1.0min:" }));
    EXPECT_EQ(execution.children[0].value, QStringLiteral("1.00s"));
    EXPECT_EQ(execution.children[2].value, QStringLiteral("1.7min"));
    ASSERT_EQ(execution.children[1].children.size(), 1);
    EXPECT_EQ(execution.children[1].children[0].name, QStringLiteral("Middle"));
    EXPECT_EQ(execution.children[1].children[0].value, QStringLiteral("3.00s"));
}
