// The model's statistics: object counts by kind, code totals of the valid
// variables and their flows, phase times and objects by execution time.
#include "kernel/simulation/XkModelStatistics.h"

#include "kernel/archive/XkArchiveVariable.h"
#include "kernel/compiler/XkFunction.h"
#include "kernel/compiler/XkFunctionChunk.h"
#include "kernel/model/XkModel.h"
#include "kernel/model/XkNamedObject.h"
#include "kernel/model/XkSymbolTable.h"
#include "kernel/variables/XkNamedVariable.h"
#include "kernel/variables/XkVariableDefinition.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMutexLocker>
#include <array>

namespace {

QString StatisticsTr(const char* text)
{
    return QCoreApplication::translate("XkModel", text);
}

// A row's name: the translated text with ":" appended.
QString StatisticsName(const char* text)
{
    return StatisticsTr(text) + QLatin1Char(':');
}

QString StatisticsCount(quint64 count)
{
    return QLocale().toString(count);
}

QString StatisticsCountWithInvalid(quint64 count, quint64 invalid)
{
    if (invalid == 0)
        return StatisticsCount(count);
    return StatisticsTr("%L1 (%L2 invalid)").arg(count).arg(invalid);
}

QString StatisticsPhaseTime(double seconds)
{
    return QLocale().toString(seconds, 'f', 2) + QLatin1Char('s');
}

XkStatisticsRow StatisticsRow(const char* name, const QString& value)
{
    XkStatisticsRow row;
    row.name = StatisticsName(name);
    row.value = value;
    return row;
}

// Adds the row under the parent when the count is not 0.
void StatisticsAddCount(XkStatisticsRow& parent, const char* name, quint64 count)
{
    if (count != 0)
        parent.children.append(StatisticsRow(name, StatisticsCount(count)));
}

struct StatisticsKindCount
{
    quint64 count = 0;
    quint64 invalid = 0;
};

StatisticsKindCount StatisticsCountKind(const XkSymbolTable& table, int kind)
{
    StatisticsKindCount result;
    for (const XkNamedObject* object = table.FirstOfKind(kind); object; object = object->NextOfKind()) {
        ++result.count;
        if (!object->WelldefinedStructure())
            ++result.invalid;
    }
    return result;
}

// The code totals of the chunks counted for the valid variables.
struct StatisticsCode
{
    quint64 chunks = 0;
    quint64 bytes = 0;
    quint64 elements = 0;

    void Add(const XkFunction::Chunk& chunk)
    {
        ++chunks;
        if (!chunk.HasCodeBytes())
            return;
        elements += quint64(std::max(0, chunk.CodePtr()->OwnedElementCount()));
        bytes += quint64(std::max(0, chunk.CodePtr()->Size()));
    }
    // The sub-chunks when there are any, else the main chunk.
    void AddSet(const XkFunction::Chunks& chunks, bool subChunks)
    {
        if (!subChunks) {
            Add(chunks.Main());
            return;
        }
        for (int i = 0; i < chunks.SubChunkCount(); ++i)
            Add(chunks.SubChunk(i));
    }
};

XkStatisticsRow StatisticsVariables(const XkSymbolTable& table)
{
    StatisticsKindCount variables;
    quint64 stocks = 0;
    quint64 flows = 0;
    quint64 elements = 0;
    quint64 analysisElements = 0;
    quint64 elementDefinitions = 0;
    StatisticsCode code;
    for (XkNamedObject* object = table.FirstOfKind(XkNamedObject::VariableObject); object;
         object = object->NextOfKind()) {
        ++variables.count;
        const auto* variable = dynamic_cast<const XkNamedVariable*>(object);
        if (!variable)
            continue;
        const XkVariableDefinition& definition = variable->VariableDefinition();
        const XkVariableDefinition::FlowDefinitions::RFlowDefinitions* flowList = definition.Flows();
        if ((flowList && flowList->Count() > 0) || definition.TestFlag(XkVariableDefinition::c_SpecialStock))
            ++stocks;
        elementDefinitions += quint64(definition.ElementPart().Count());
        if (!object->WelldefinedStructure()) {
            ++variables.invalid;
            continue;
        }
        const XkValue& value = variable->CurrentValue();
        if (!value.IsNull())
            elements += quint64(std::max(0, value->CompactElementCount()));
        if (const XkArchiveVariable* archive = variable->ArchiveVariable(); archive && !archive->StoredValue().IsNull())
            analysisElements += quint64(std::max(0, archive->StoredValue()->CompactElementCount()));
        const XkFunction::Chunks& chunks = definition.Chunks();
        code.AddSet(chunks, chunks.SubChunkCount() > 0);
        if (!flowList)
            continue;
        for (int i = 0; i < flowList->Count(); ++i) {
            const XkFunction::Chunks& flowChunks = flowList->At(i).Chunks();
            const bool shared = (flowChunks.Main().Flags & XkFunction::Chunk::SharedSimpleArrayCode) != 0;
            code.AddSet(flowChunks, flowChunks.SubChunkCount() > 0 && !shared);
            ++flows;
        }
    }
    XkStatisticsRow row = StatisticsRow("Variables", StatisticsCountWithInvalid(variables.count, variables.invalid));
    StatisticsAddCount(row, "Stocks", stocks);
    StatisticsAddCount(row, "Flows", flows);
    row.children.append(StatisticsRow("Elements", StatisticsCount(elements)));
    StatisticsAddCount(row, "Code elements", code.elements);
    row.children.append(StatisticsRow("Analysis elements", StatisticsCount(analysisElements)));
    row.children.append(StatisticsRow("Element definitions", StatisticsCount(elementDefinitions)));
    row.children.append(StatisticsRow("Code chunks", StatisticsTr("%L1 (%L2 bytes)").arg(code.chunks).arg(code.bytes)));
    return row;
}

XkStatisticsRow StatisticsComponents(const XkSymbolTable& table, StatisticsKindCount& total)
{
    // Templates, functions, clones, originals: each with its invalid count.
    std::array<StatisticsKindCount, 4> groups {};
    for (const XkNamedObject* object = table.FirstOfKind(XkNamedObject::ComponentObject); object;
         object = object->NextOfKind()) {
        std::size_t group = 3;
        if (object->ObjectType() == XkNamedObject::ComponentObject && object->TestFlag(XkNamedObject::c_Template))
            group = 0;
        else if (object->TestFlag(XkNamedObject::c_ComponentFunction))
            group = 1;
        else if (object->IsClone())
            group = 2;
        const bool invalid = !object->WelldefinedStructure();
        ++groups[group].count;
        ++total.count;
        if (invalid) {
            ++groups[group].invalid;
            ++total.invalid;
        }
    }
    XkStatisticsRow row = StatisticsRow("Components", StatisticsCountWithInvalid(total.count, total.invalid));
    const char* const names[] = { "Templates", "Functions", "Clones", "Originals" };
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i].count != 0)
            row.children.append(
                StatisticsRow(names[i], StatisticsCountWithInvalid(groups[i].count, groups[i].invalid)));
    return row;
}

// The objects with an execution time, in buckets by the bounds; a bucket
// row only where it has objects.
void StatisticsExecutionTimes(const XkSymbolTable& table, XkStatisticsRow& parent)
{
    static constexpr std::array<double, 8> c_Bounds = { 0.01, 0.1, 1, 2, 5, 10, 30, 60 };
    const QVector<XkNamedObject*> objects = [&] {
        long long total = 0;
        return table.GetObjectsByExecutionTime(total);
    }();
    const XkLocaleInfo* language = table.Locales().Current();
    std::size_t bucket = 0;
    double lower = 0;
    XkStatisticsRow* open = nullptr;
    double sum = 0;
    const auto close = [&] {
        if (open)
            open->value = TimeAsArg(sum);
        open = nullptr;
        sum = 0;
    };
    for (const XkNamedObject* object : objects) {
        const double time = double(object->ExecutionTime());
        while (bucket < c_Bounds.size() && time >= c_Bounds[bucket]) {
            close();
            lower = c_Bounds[bucket];
            ++bucket;
        }
        if (!open) {
            XkStatisticsRow row;
            row.name = bucket < c_Bounds.size()
                ? StatisticsTr("Execution time: %1 to %2:").arg(TimeAsArg(lower), TimeAsArg(c_Bounds[bucket]))
                : StatisticsTr("Execution time: > %1:").arg(TimeAsArg(c_Bounds.back()));
            parent.children.append(row);
            open = &parent.children.last();
        }
        XkStatisticsRow entry;
        entry.name = language ? table.PreferredName(object->Names(), *language, NameForm).Text() : object->Name();
        entry.value = QStringLiteral("%1").arg(TimeAsArg(time));
        open->children.append(entry);
        sum += time;
    }
    close();
}

XkStatisticsRow StatisticsTiming(const XkSymbolTable& table)
{
    XkStatisticsRow timing;
    timing.name = StatisticsName("Timing");
    timing.hasValue = false;
    // Nothing measures the phases: their counters stay 0 (seconds).
    const QString zero = StatisticsPhaseTime(0);
    for (const char* phase : { "Load", "Save", "Parse", "Compile" })
        timing.children.append(StatisticsRow(phase, zero));
    timing.children.last().children.append(StatisticsRow("Compile elements", zero));
    for (const char* phase : { "Build code", "Get flow's levels", "Determine links" })
        timing.children.append(StatisticsRow(phase, zero));
    XkStatisticsRow execution
        = StatisticsRow("Execution times", StatisticsPhaseTime(double(table.TotalExecutionTime())));
    StatisticsExecutionTimes(table, execution);
    timing.children.append(execution);
    return timing;
}

} // namespace

QString TimeAsArg(double seconds)
{
    if (!(seconds > 0))
        return QStringLiteral("0");
    if (seconds < 0.001)
        return QStringLiteral("%1\u03BCs").arg(seconds * 1000000, 1, 'f', 1);
    if (seconds < 1)
        return QStringLiteral("%1ms").arg(seconds * 1000, 1, 'f', 2);
    if (seconds < 60)
        return QStringLiteral("%1s").arg(seconds, 2, 'f', 2);
    return StatisticsTr("%1min").arg(seconds / 60, 2, 'f', 1);
}

QStringList XkModelStatistics::Headers()
{
    return { StatisticsTr("Name"), StatisticsTr("Value") };
}

QVector<XkStatisticsRow> XkModelStatistics::Get(XkModel& model)
{
    QMutexLocker lock(&model.Mutex());
    const XkSymbolTable& table = model.SymbolTable();
    QVector<XkStatisticsRow> rows;

    const StatisticsKindCount submodels = StatisticsCountKind(table, XkNamedObject::SubmodelObject);
    if (submodels.count != 0) {
        XkStatisticsRow row = StatisticsRow("Submodels", StatisticsCount(submodels.count));
        quint64 scenarios = 0;
        for (const XkNamedObject* object = table.FirstOfKind(XkNamedObject::SubmodelObject); object;
             object = object->NextOfKind())
            if (object->IsScenarioRoot())
                ++scenarios;
        StatisticsAddCount(row, "Scenarios", scenarios);
        rows.append(row);
    }

    StatisticsKindCount components;
    XkStatisticsRow componentRow = StatisticsComponents(table, components);
    if (components.count != 0)
        rows.append(componentRow);

    rows.append(StatisticsVariables(table));

    const StatisticsKindCount types = StatisticsCountKind(table, XkNamedObject::TypeObject);
    XkStatisticsRow typeRow = StatisticsRow("Types", StatisticsCountWithInvalid(types.count, types.invalid));
    typeRow.children.append(StatisticsRow(
        "List elements", StatisticsCount(StatisticsCountKind(table, XkNamedObject::ElementObject).count)));
    rows.append(typeRow);

    const StatisticsKindCount units = StatisticsCountKind(table, XkNamedObject::UnitObject);
    rows.append(StatisticsRow("Units", StatisticsCountWithInvalid(units.count, units.invalid)));

    const StatisticsKindCount unknowns = StatisticsCountKind(table, XkNamedObject::UnknownObject);
    if (unknowns.count != 0)
        rows.append(StatisticsRow("Unknowns", StatisticsCount(unknowns.count)));
    const StatisticsKindCount probes = StatisticsCountKind(table, XkNamedObject::ProbeObject);
    if (probes.count != 0)
        rows.append(StatisticsRow("Probes", StatisticsCountWithInvalid(probes.count, probes.invalid)));
    const StatisticsKindCount labels = StatisticsCountKind(table, XkNamedObject::LabelObject);
    if (labels.count != 0)
        rows.append(StatisticsRow("Labels", StatisticsCount(labels.count)));
    rows.append(
        StatisticsRow("Diagrams", StatisticsCount(StatisticsCountKind(table, XkNamedObject::DiagramObject).count)));

    rows.append(StatisticsTiming(table));
    return rows;
}
