// The print layout's cost against the size of the document: a printout of
// generated HTML of 0.5, 5 and 50 MB laid out page by page, as a print job
// does it. Linear means the same time per byte at every size.
#include "PrintLayout.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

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

// HTML in Windows-1252 with CR LF line breaks: tags, quoted values,
// comments, tab-indented rows, umlauts, a few lines wider than the page.
const std::string& Document(std::size_t size)
{
    static std::map<std::size_t, std::string> cache;
    std::string& text = cache[size];
    if (!text.empty())
        return text;
    text.reserve(size + 512);
    text = "<html>\r\n<body>\r\n";
    for (unsigned n = 0; text.size() < size; ++n) {
        char k[16];
        std::snprintf(k, sizeof k, "%u", n);
        switch (n % 6) {
        case 0: text += std::string("<h2 id=\"a") + k + "\">Abschnitt " + k + "</h2>\r\n"; break;
        case 1: text += std::string("<p>Gr\xF6\xDF" "e und <b>Gewicht</b> der Teile, Nummer ") + k + ".</p>\r\n"; break;
        case 2: text += std::string("<!-- Kommentar ") + k + " -->\r\n"; break;
        case 3: text += std::string("\t<tr><td>Zelle ") + k + "</td>\t<td align=\"right\">1</td></tr>\r\n"; break;
        case 4:
            text += std::string("<p>Ein l\xE4ngerer Absatz ohne Umbruch, der \xFC" "ber die Breite der Seite hinaus geht und ")
                    + "darum auf der n\xE4" "chsten gedruckten Zeile weiter l\xE4uft, Nummer " + k + ".</p>\r\n";
            break;
        default: text += "\r\n"; break;
        }
    }
    text += "</body>\r\n</html>\r\n";
    return text;
}

void BM_LayoutPageByPage(benchmark::State& state)
{
    const std::size_t size = std::size_t(state.range(0)) * 1000;
    const std::u16string printout = PrintoutText(u"C:\\Seiten\\seite.htm", Document(size));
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
