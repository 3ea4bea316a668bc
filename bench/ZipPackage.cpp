// Storage of document parts: the zip package over 20 MB of XML part bytes
// (200,000 elements written by the XML storage) against zlib alone, the
// password package against the plain one, the part written through the
// background compressor against inline compression, the Deflate64 inflater
// against zlib's inflate, and the binary and XML storages against their
// plain baselines. Every benchmark checks its result
// and reports operator-new allocations per iteration.
#include "support/XkBenchAllocations.h"
#include "support/XkBenchPart.h"
#include "support/XkBenchZlib.h"

#include "kernel/storage/XkBinOutputStorage.h"
#include "kernel/storage/XkCircularBuffer.h"
#include "kernel/storage/XkCompress.h"
#include "kernel/storage/XkStorage.h"
#include "kernel/storage/XkXmlOutputStorage.h"
#include "kernel/storage/XkZip.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace {

constexpr int c_Attributes = 1000000;

using XkBenchPart::c_Count;
using XkBenchPart::c_Model;
using XkBenchPart::c_Value;
using XkBenchPart::c_Variable;
using XkBenchPart::Tags;

// Representative part bytes: the shared benchmark part in XML.
const QByteArray& PartBytes()
{
    return XkBenchPart::XmlBytes();
}

QByteArray ZlibInflate(const QByteArray& input, qsizetype size)
{
    QByteArray output(size, Qt::Uninitialized);
    z_stream stream {};
    inflateInit2(&stream, -15);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    inflate(&stream, Z_FINISH);
    output.resize(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return output;
}

// The shared inputs are made before any timing starts.
const QByteArray& StoredPackage();
const QByteArray& Deflated();
void Warm()
{
    static const bool warm = [] {
        PartBytes();
        StoredPackage();
        Deflated();
        return true;
    }();
    (void)warm;
}

void CountAllocations(benchmark::State& state, long long before)
{
    state.counters["allocations/iteration"]
        = double(XkBenchAllocations() - before) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// --- the package against zlib ----------------------------------------------------

void BM_ZipInsertAndStore(benchmark::State& state)
{
    const QByteArray& part = PartBytes();
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        XkZip zip;
        zip.Insert(QStringLiteral("xk/model.xml"), true, part);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        zip.StoreZip(buffer);
        if (buffer.size() < 1000 || zip.Find(QStringLiteral("xk/model.xml"))->Crc() != XkZip::ComputeCRC(part))
            state.SkipWithError("wrong package");
        benchmark::DoNotOptimize(buffer.data().data());
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(state.iterations() * part.size());
}
BENCHMARK(BM_ZipInsertAndStore)->Unit(benchmark::kMillisecond);

void BM_ZlibDeflateAndCrc(benchmark::State& state)
{
    const QByteArray& part = PartBytes();
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        const QByteArray deflated = XkBenchZlibDeflate(part);
        const quint32 crc = quint32(::crc32(0, reinterpret_cast<const Bytef*>(part.constData()), uInt(part.size())));
        if (deflated.size() < 1000 || crc == 0)
            state.SkipWithError("wrong deflate");
        benchmark::DoNotOptimize(deflated.data());
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(state.iterations() * part.size());
}
BENCHMARK(BM_ZlibDeflateAndCrc)->Unit(benchmark::kMillisecond);

const QByteArray& StoredPackage()
{
    static const QByteArray package = [] {
        XkZip zip;
        zip.Insert(QStringLiteral("xk/model.xml"), true, PartBytes());
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        zip.StoreZip(buffer);
        return buffer.data();
    }();
    return package;
}

void BM_ZipLoadAndDecode(benchmark::State& state)
{
    const QByteArray& package = StoredPackage();
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(package);
        buffer.open(QIODevice::ReadOnly);
        const XkZip zip(buffer);
        for (const auto& [name, entry] : zip.Entries()) {
            const QByteArray contents = zip[name];
            if (contents.size() != PartBytes().size())
                state.SkipWithError("wrong contents");
        }
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(state.iterations() * PartBytes().size());
}
BENCHMARK(BM_ZipLoadAndDecode)->Unit(benchmark::kMillisecond);

const QByteArray& Deflated()
{
    static const QByteArray deflated = XkBenchZlibDeflate(PartBytes());
    return deflated;
}

void BM_ZlibInflateAndCrc(benchmark::State& state)
{
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        const QByteArray inflated = ZlibInflate(Deflated(), PartBytes().size());
        const uLong crc = ::crc32(0, reinterpret_cast<const Bytef*>(inflated.constData()), uInt(inflated.size()));
        if (inflated.size() != PartBytes().size() || crc == 0)
            state.SkipWithError("wrong inflate");
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(state.iterations() * PartBytes().size());
}
BENCHMARK(BM_ZlibInflateAndCrc)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state)
{
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        const QByteArray inflated = ZlibInflate(Deflated(), PartBytes().size());
        if (inflated.size() != PartBytes().size())
            state.SkipWithError("wrong inflate");
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(state.iterations() * PartBytes().size());
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

void BM_OwnInflaterOnDeflate(benchmark::State& state)
{
    const QByteArray& deflated = Deflated();
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        QByteArray inflated;
        inflated.reserve(PartBytes().size());
        XkInflate(reinterpret_cast<const quint8*>(deflated.constData()), deflated.size(), true, inflated,
            PartBytes().size());
        if (inflated.size() != PartBytes().size())
            state.SkipWithError("wrong inflate");
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(state.iterations() * PartBytes().size());
}
BENCHMARK(BM_OwnInflaterOnDeflate)->Unit(benchmark::kMillisecond);

// --- the password package against the plain one -----------------------------------

// Saves the part as a package protected as the token says and opens it again.
void ZipSaveAndOpen(benchmark::State& state, const XkZip::EncryptionToken& token)
{
    const QByteArray& part = PartBytes();
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        XkZip zip(token);
        zip.Insert(QStringLiteral("xk/model.xml"), true, part);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        zip.Store(buffer);
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        XkZip read(buffer);
        read.SetPassword(token.password);
        if (read.IsEncrypted() != (token.kind == XkZip::PasswordEncryption)
            || read[QStringLiteral("xk/model.xml")].size() != part.size())
            state.SkipWithError("wrong package");
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(state.iterations() * part.size());
}

void BM_ZipPasswordSaveAndOpen(benchmark::State& state)
{
    XkZip::EncryptionToken token;
    token.kind = XkZip::PasswordEncryption;
    token.password = QStringLiteral("benchmark");
    ZipSaveAndOpen(state, token);
}
BENCHMARK(BM_ZipPasswordSaveAndOpen)->Unit(benchmark::kMillisecond);

void BM_ZipPlainSaveAndOpen(benchmark::State& state)
{
    ZipSaveAndOpen(state, XkZip::EncryptionToken());
}
BENCHMARK(BM_ZipPlainSaveAndOpen)->Unit(benchmark::kMillisecond);

// --- the background compressor against inline compression ----------------------------

// Serialises the part with the XML storage into the device.
void WriteXmlPart(QIODevice& device)
{
    QXmlStreamWriter writer(&device);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(3);
    XkOutputStorage::StorePart parts;
    XkXmlOutputStorage storage(nullptr, Tags(), parts, writer);
    XkBenchPart::Write(storage);
}

void CheckPartEntry(benchmark::State& state, const XkZip& zip)
{
    const XkZip::LocalFile* entry = zip.Find(QStringLiteral("xk/model.xml"));
    if (!entry || entry->UncompressedSize() != PartBytes().size() || entry->Crc() != XkZip::ComputeCRC(PartBytes()))
        state.SkipWithError("wrong entry");
}

// Wall-clock time: the compressor's thread works beside the timed one.
void BM_ZipPartInBackground(benchmark::State& state)
{
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        XkZip zip;
        XkInsertInBackground(zip, QStringLiteral("xk/model.xml"), true, WriteXmlPart);
        CheckPartEntry(state, zip);
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(state.iterations() * PartBytes().size());
}
BENCHMARK(BM_ZipPartInBackground)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ZipPartInline(benchmark::State& state)
{
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteXmlPart(buffer);
        XkZip zip;
        zip.Insert(QStringLiteral("xk/model.xml"), true, buffer.data());
        CheckPartEntry(state, zip);
    }
    CountAllocations(state, before);
    state.SetBytesProcessed(state.iterations() * PartBytes().size());
}
BENCHMARK(BM_ZipPartInline)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the binary storage against the pack functions ---------------------------------

void BM_BinStorageAttributes(benchmark::State& state)
{
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        XkStorageWriter writer(buffer);
        XkOutputStorage::StorePart parts;
        XkBinOutputStorage storage(nullptr, Tags(), parts, writer);
        for (int i = 0; i < c_Attributes / 2; ++i) {
            storage.WriteInt32Attribute(c_Count, i);
            storage.WriteDoubleAttribute(c_Value, i * 0.37);
        }
        writer.Flush();
        if (buffer.size() < c_Attributes * 3)
            state.SkipWithError("short stream");
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * c_Attributes);
}
BENCHMARK(BM_BinStorageAttributes)->Unit(benchmark::kMillisecond);

void BM_PackIntoPreallocatedBuffer(benchmark::State& state)
{
    std::vector<quint8> buffer(size_t(c_Attributes) * 16);
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        size_t used = 0;
        for (int i = 0; i < c_Attributes / 2; ++i) {
            quint8 value[XkStorage::c_MaxPacked];
            int length = XkStorage::PackInt32Sized(i, value);
            used += size_t(XkStorage::PackUInt16Chained(c_Count, buffer.data() + used));
            used += size_t(XkStorage::PackUInt32Chained(quint32(length), buffer.data() + used));
            std::memcpy(buffer.data() + used, value, size_t(length));
            used += size_t(length);
            length = XkStorage::PackDoubleSized(i * 0.37, value);
            used += size_t(XkStorage::PackUInt16Chained(c_Value, buffer.data() + used));
            used += size_t(XkStorage::PackUInt32Chained(quint32(length), buffer.data() + used));
            std::memcpy(buffer.data() + used, value, size_t(length));
            used += size_t(length);
        }
        if (used < size_t(c_Attributes) * 3)
            state.SkipWithError("short stream");
        benchmark::DoNotOptimize(buffer.data());
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * c_Attributes);
}
BENCHMARK(BM_PackIntoPreallocatedBuffer)->Unit(benchmark::kMillisecond);

// --- the XML storage against the stream writer -------------------------------------

constexpr int c_XmlElements = 100000;

void BM_XmlStorageAttributes(benchmark::State& state)
{
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&buffer);
        XkOutputStorage::StorePart parts;
        XkXmlOutputStorage storage(nullptr, Tags(), parts, writer);
        storage.WriteBeginElement(c_Model);
        for (int i = 0; i < c_XmlElements; ++i) {
            storage.WriteBeginEmptyElement(c_Variable);
            storage.WriteInt32Attribute(c_Count, i);
            storage.WriteDoubleAttribute(c_Value, i * 0.37);
            storage.WriteEndEmptyElement();
        }
        storage.WriteEndElement();
        if (buffer.size() < c_XmlElements * 20)
            state.SkipWithError("short text");
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * c_XmlElements * 2);
}
BENCHMARK(BM_XmlStorageAttributes)->Unit(benchmark::kMillisecond);

void BM_XmlWriterLiteralNames(benchmark::State& state)
{
    Warm();
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QXmlStreamWriter writer(&buffer);
        writer.writeStartElement(QStringLiteral("Model"));
        for (int i = 0; i < c_XmlElements; ++i) {
            writer.writeEmptyElement(QStringLiteral("Variable"));
            writer.writeAttribute(QStringLiteral("Count"), QString::number(i));
            writer.writeAttribute(QStringLiteral("Value"), QString::number(i * 0.37, 'g', 6));
        }
        writer.writeEndElement();
        if (buffer.size() < c_XmlElements * 20)
            state.SkipWithError("short text");
    }
    CountAllocations(state, before);
    state.SetItemsProcessed(state.iterations() * c_XmlElements * 2);
}
BENCHMARK(BM_XmlWriterLiteralNames)->Unit(benchmark::kMillisecond);

} // namespace
