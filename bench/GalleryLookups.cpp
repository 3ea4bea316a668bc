// The gallery's paint-time lookups as every element makes them at every
// repaint: colours, pens and fills of index references and of cycle members,
// against the same number of literal-colour references, which only unpack
// their ARGB word, in the same run. Every benchmark checks what its lookups
// answer and counts the heap allocations made while they run.
#include "support/XkBenchAllocations.h"
#include "ui/gallery/XkGallery.h"
#include "ui/gallery/XkGalleryEntries.h"
#include "ui/gallery/XkGalleryFills.h"

#include <QGuiApplication>
#include <QPen>
#include <benchmark/benchmark.h>

namespace {

constexpr int c_Lookups = 1'000'000;

// Entries of the predefined gallery: a colour, a line and a solid fill, and
// the standard colour, line and fill cycles.
constexpr quint32 c_Colour = 206;
constexpr quint32 c_ColourCycle = 205;
constexpr int c_Line = 80;
constexpr int c_LineCycle = 238;
constexpr int c_Fill = 242;
constexpr int c_FillCycle = 223;

XkGallery::DummyOwner g_Owner;

// The predefined pictures are pixmaps, which need a windowing system.
XkGallery& Gallery()
{
    static int argc = 1;
    static char name[] = "bench_GalleryLookups";
    static char* argv[] = { name, nullptr };
    static const bool platform = qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
    static XkGallery gallery(g_Owner);
    Q_UNUSED(platform);
    return gallery;
}

// One pass of lookups; answers a sum over what they gave, so that the
// compiler keeps them and the runs can be compared.
quint64 IndexLookups(const XkGallery& gallery)
{
    quint64 sum = 0;
    const QColor background(Qt::white);
    for (int i = 0; i < c_Lookups; ++i) {
        const bool member = (i & 1) != 0;
        switch (i % 3) {
        case 0:
            sum += gallery.GetColor(XkGalleryRef(member ? c_ColourCycle : c_Colour), i, background).rgba();
            break;
        case 1:
            sum += quint64(gallery.GetPen(member ? c_LineCycle : c_Line, Qt::black, i).style());
            break;
        default: {
            const XkGallery::PaletteCycle* cycle = nullptr;
            sum += quint64(gallery.GetFill(member ? c_FillCycle : c_Fill, cycle, i) != nullptr) + (cycle ? 1 : 0);
            break;
        }
        }
    }
    return sum;
}

quint64 LiteralLookups(const XkGallery& gallery)
{
    quint64 sum = 0;
    const QColor background(Qt::white);
    for (int i = 0; i < c_Lookups; ++i)
        sum += gallery.GetColor(XkGalleryRef(0xFF000000u | quint32(i)), i, background).rgba();
    return sum;
}

bool AnswersAreRight(const XkGallery& gallery)
{
    const XkGallery::PaletteCycle* cycle = nullptr;
    return gallery.GetColor(XkGalleryRef(c_Colour), 0, QColor()) == QColor(0xE6, 0x2E, 0x2E)
        && gallery.GetColor(XkGalleryRef(c_ColourCycle), 9, QColor())
        == gallery.GetColor(XkGalleryRef(c_Colour + 1), 0, QColor())
        && gallery.GetColor(XkGalleryRef(0xFF112233), 0, QColor()) == QColor(0x11, 0x22, 0x33)
        && gallery.GetPen(c_LineCycle, Qt::black, 4).style() == Qt::DotLine
        && gallery.GetFill(c_FillCycle, cycle, 1) == gallery.Entry(c_FillCycle + 2) && cycle == gallery.Entry(c_FillCycle)
        && gallery.GetFill(c_Fill, cycle, 1) == gallery.Entry(c_Fill) && cycle == nullptr;
}

void Run(benchmark::State& state, quint64 (*lookups)(const XkGallery&))
{
    const XkGallery& gallery = Gallery();
    if (!AnswersAreRight(gallery)) {
        state.SkipWithError("wrong lookup");
        return;
    }
    const quint64 expected = lookups(gallery); // warms every cache
    const long long before = XkBenchAllocations();
    for (auto _ : state) {
        const quint64 sum = lookups(gallery);
        if (sum != expected)
            state.SkipWithError("lookups changed their answers");
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs_per_lookup"]
        = double(XkBenchAllocations() - before) / (double(state.iterations()) * c_Lookups);
    state.counters["ns_per_lookup"] = benchmark::Counter(double(state.iterations()) * c_Lookups,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A third each of colours, pens and fills; half of each through a cycle.
void IndexReferences(benchmark::State& state)
{
    Run(state, IndexLookups);
}
BENCHMARK(IndexReferences)->Unit(benchmark::kMillisecond);

void LiteralColours(benchmark::State& state)
{
    Run(state, LiteralLookups);
}
BENCHMARK(LiteralColours)->Unit(benchmark::kMillisecond);

} // namespace
