// The print layout's cost against the size of the document: a printout of
// generated HTML of 0.5, 5 and 50 MB laid out page by page, as a print job
// does it. Linear means the same time per byte at every size.
#include "PrintLayout.h"
#include "generated_html.h"

#include <benchmark/benchmark.h>


namespace {

// Widths that differ from character to character, in printer units
// (1200 dpi, about 10 points); an A4 page's printable area.
class TBenchMetrics : public TPrintMetrics {
public:
    int CharWidth(char32_t c) const override { return 80 + int(c % 7) * 10; }
    int Height() const override { return 190; }
    int AveCharWidth() const override { return 100; }
};

constexpr int kPageWidth = 9317;
constexpr int kPageHeight = 12833;

void BM_LayoutPageByPage(benchmark::State& state)
{
    const std::size_t size = std::size_t(state.range(0)) * 1000;
    const std::u16string printout = PrintoutText(u"C:\\Seiten\\seite.htm", GeneratedHtml(size));
    const TBenchMetrics metrics;
    int pages = 0;
    for (auto _ : state) {
        TPrintLayout layout(printout, metrics, kPageWidth, kPageHeight);
        TPrintPage page;
        while (layout.NextPage(page))
            benchmark::DoNotOptimize(page.Pieces.data());
        pages = layout.PageCount();
    }
    state.counters["pages"] = pages;
    // Time per character and per page (seconds, printed with their prefix).
    const auto per = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["per_char"] = benchmark::Counter(double(printout.size()), per);
    state.counters["per_page"] = benchmark::Counter(double(pages), per);
}

BENCHMARK(BM_LayoutPageByPage)->Arg(500)->Arg(5000)->Arg(50000)->ArgName("KB")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
