// Reading document parts: the token loop of the XML storage reading every
// attribute of the shared benchmark part through the required getters,
// against a bare QXmlStreamReader loop that reads the same attributes as
// strings; and the same loop over the binary storage. Every benchmark checks
// what it read and reports operator-new allocations per iteration and per
// attribute once the first thousand elements are read.
#include "support/XkBenchAllocations.h"
#include "support/XkBenchPart.h"

#include "foundation/XkDeserializeContext.h"
#include "kernel/model/XkElementDirectory.h"
#include "kernel/storage/XkBinInputStorage.h"
#include "kernel/storage/XkXmlInputStorage.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace XkBenchPart;

constexpr int c_AttributesPerElement = 4;
// Allocations are counted from this element on: by then the node free lists
// and the reader's buffers have reached their working size.
constexpr int c_WarmElements = 1000;

// What a loop read: checked against the part as written (XML keeps doubles
// to 6 significant digits, so their sum is compared to within 1e-5).
struct ReadTotals
{
    int elements = 0;
    qint64 ids = 0;
    qint64 counts = 0;
    double values = 0;
    qint64 textLength = 0;
    long long allocationsAtWarm = 0;
};

const ReadTotals& Expected()
{
    static const ReadTotals totals = [] {
        ReadTotals t;
        for (int i = 0; i < c_Elements; ++i) {
            ++t.elements;
            t.ids += i;
            t.counts += CountOf(i);
            t.values += ValueOf(i);
            t.textLength += TextOf(i).size();
        }
        return t;
    }();
    return totals;
}

void Warm()
{
    XmlBytes();
    BinBytes();
    Expected();
}

// Checks the totals and reports the allocations.
void Finish(benchmark::State& state, const ReadTotals& read, long long before, long long afterWarm)
{
    const ReadTotals& expected = Expected();
    if (read.elements != expected.elements || read.ids != expected.ids || read.counts != expected.counts
        || std::abs(read.values - expected.values) > 1e-5 * expected.values || read.textLength != expected.textLength)
        state.SkipWithError("the part did not read back as written");
    const double iterations = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["allocations/iteration"] = double(XkBenchAllocations() - before) / iterations;
    state.counters["allocations/attribute"]
        = double(afterWarm) / iterations / double((c_Elements - c_WarmElements) * c_AttributesPerElement);
    state.SetItemsProcessed(state.iterations() * c_Elements * c_AttributesPerElement);
}

// The loop every loader runs: tokens until the end, the attributes of each
// variable through the required getters.
void ReadWithStorage(XkInputStorage& storage, ReadTotals& totals)
{
    for (;;) {
        const qint32 token = storage.ReadToken();
        if (token == XkInputStorage::EndDocument)
            return;
        if (token != XkInputStorage::BeginElement || storage.CurrentTag() != c_Variable)
            continue;
        if (totals.elements == c_WarmElements)
            totals.allocationsAtWarm = XkBenchAllocations();
        ++totals.elements;
        totals.ids += storage.GetIdAttribute(XkTags::c_IdTag);
        totals.values += storage.GetDoubleAttribute(c_Value);
        totals.counts += storage.GetInt32Attribute(c_Count);
        totals.textLength += storage.GetTextAttribute(c_Text).size();
    }
}

struct StorageLoad
{
    XkElementDirectory directory;
    XkDeserializeContext context;
    XkInputStorage::LoadPart parts;
    QStringList warnings;
};

// Runs the benchmark: readPart(totals) reads the whole part once.
template <class ReadPart> void RunReads(benchmark::State& state, ReadPart&& readPart)
{
    Warm();
    ReadTotals totals;
    long long afterWarm = 0;
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        totals = ReadTotals();
        readPart(totals);
        afterWarm += XkBenchAllocations() - totals.allocationsAtWarm;
    }
    Finish(state, totals, before, afterWarm);
}

void BM_XmlStorageRead(benchmark::State& state)
{
    RunReads(state, [](ReadTotals& totals) {
        QXmlStreamReader reader(XmlBytes());
        StorageLoad load;
        XkXmlInputStorage storage(Tags(), reader, load.directory, load.context, load.parts, load.warnings, 99);
        ReadWithStorage(storage, totals);
    });
}
BENCHMARK(BM_XmlStorageRead)->Unit(benchmark::kMillisecond);

void BM_XmlReaderBare(benchmark::State& state)
{
    RunReads(state, [](ReadTotals& totals) {
        QXmlStreamReader reader(XmlBytes());
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"Variable")
                continue;
            if (totals.elements == c_WarmElements)
                totals.allocationsAtWarm = XkBenchAllocations();
            ++totals.elements;
            const QXmlStreamAttributes attributes = reader.attributes();
            const QString id = attributes.value(QLatin1StringView("Id")).toString();
            const QString value = attributes.value(QLatin1StringView("Value")).toString();
            const QString count = attributes.value(QLatin1StringView("Count")).toString();
            const QString text = attributes.value(QLatin1StringView("Text")).toString();
            totals.ids += id.mid(id.indexOf(u'-') + 1).toUInt();
            totals.values += value.toDouble();
            totals.counts += count.toInt();
            totals.textLength += text.size();
        }
    });
}
BENCHMARK(BM_XmlReaderBare)->Unit(benchmark::kMillisecond);

void BM_BinStorageRead(benchmark::State& state)
{
    RunReads(state, [](ReadTotals& totals) {
        QBuffer buffer;
        buffer.setData(BinBytes());
        buffer.open(QIODevice::ReadOnly);
        XkStorageReader reader(buffer);
        StorageLoad load;
        XkBinInputStorage storage(Tags(), reader, load.directory, load.context, load.parts, load.warnings, 99);
        ReadWithStorage(storage, totals);
    });
}
BENCHMARK(BM_BinStorageRead)->Unit(benchmark::kMillisecond);

} // namespace
