// Writing the model part of a generated model of 10,000 variables with
// definitions (read from equations text), as XML and as binary tokens, into
// a package in memory; against zlib deflating the same part bytes at level 6
// in the same run. Also reports the bytes per variable of both forms.
#include "kernel/model/XkModelTags.h"
#include "kernel/model/XkSerializeContext.h"
#include "kernel/simulation/XkSimulationTestSupport.h"
#include "kernel/storage/XkBinOutputStorage.h"
#include "kernel/storage/XkXmlOutputStorage.h"
#include "kernel/storage/XkZip.h"
#include "support/XkBenchZlib.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>

namespace {
constexpr int c_Variables = 10000;

struct ModelTags : XkTags
{
    ModelTags()
    {
        XkModel::Register(*this);
        Register(XkModelTags::c_TextFormat, "Format", XkModelTags::c_TextDocument, c_NoTag);
    }
};

// Each variable adds to the one before it, so that every definition names
// another object.
struct GeneratedModel
{
    GeneratedModel()
    {
        QString text = QStringLiteral("v0 = 1\n");
        for (int i = 1; i < c_Variables; ++i)
            text += QStringLiteral("v%1 = v%2 * 1.01 + %1\n").arg(i).arg(i - 1);
        if (model.Load(text).size() != c_Variables)
            throw std::runtime_error("the generated model did not load");
    }
    XkSimulationTest::SimulationModel model;
};

GeneratedModel& Model()
{
    static GeneratedModel generated;
    return generated;
}

// The model's root submodel under a root element, as a save writes it.
template <class Storage> void WritePart(Storage& storage, const XkNamedObject& root)
{
    storage.WriteBeginDocument(QString(), true, true);
    storage.WriteBeginElement(XkModelTags::c_Model);
    storage.WritePartHeader(true);
    root.Store(storage);
    storage.WriteEndElement();
    storage.WriteEndDocument();
}

// The part as a save writes it, through a storage made over the buffer.
template <class MakeStorage> QByteArray Part(XkZip& zip, MakeStorage makeStorage)
{
    static ModelTags tags;
    XkOutputStorage::StorePartInZip parts(zip);
    XkSerializeContext context(Model().model.Model.get(), 0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    XkScopedSetting<bool> saving(XkSerializable::c_NondiscardingDelete, false);
    makeStorage(buffer, tags, context, parts);
    return buffer.data();
}

QByteArray XmlPart(XkZip& zip)
{
    return Part(zip, [](QBuffer& buffer, const XkTags& tags, XkSerializeContext& context,
                         XkOutputStorage::StorePart& parts) {
        QXmlStreamWriter writer(&buffer);
        XkXmlOutputStorage storage(&context, tags, parts, writer);
        WritePart(storage, Model().model.Root());
    });
}

QByteArray BinaryPart(XkZip& zip)
{
    return Part(zip, [](QBuffer& buffer, const XkTags& tags, XkSerializeContext& context,
                         XkOutputStorage::StorePart& parts) {
        XkStorageWriter writer(buffer);
        XkBinOutputStorage storage(&context, tags, parts, writer);
        WritePart(storage, Model().model.Root());
    });
}

template <QByteArray (*Write)(XkZip&)> void BM_WriteModelPart(benchmark::State& state)
{
    Model(); // built before the timing starts
    XkZip zip;
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray part = Write(zip);
        size = part.size();
        benchmark::DoNotOptimize(part.constData());
    }
    if (size < c_Variables * 10)
        state.SkipWithError("the part holds less than 10 bytes per variable");
    state.counters["bytes/variable"] = double(size) / c_Variables;
    state.SetBytesProcessed(state.iterations() * size);
}

template <QByteArray (*Write)(XkZip&)> void BM_ZlibDeflatePart(benchmark::State& state)
{
    XkZip zip;
    const QByteArray part = Write(zip);
    for (auto _ : state) {
        const QByteArray deflated = XkBenchZlibDeflate(part);
        benchmark::DoNotOptimize(deflated.constData());
    }
    state.SetBytesProcessed(state.iterations() * part.size());
}
} // namespace

BENCHMARK(BM_WriteModelPart<XmlPart>)->Name("WriteModelPart/xml")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflatePart<XmlPart>)->Name("ZlibDeflate/xml")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteModelPart<BinaryPart>)->Name("WriteModelPart/binary")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflatePart<BinaryPart>)->Name("ZlibDeflate/binary")->Unit(benchmark::kMillisecond);
