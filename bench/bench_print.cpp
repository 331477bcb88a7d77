// A document's printout laid out and drawn into Qt's PDF output, as a print
// job does it page by page (the editor's "Courier New" 10 points, A4,
// 1200 dpi), then written out: time per page, and how it splits into layout,
// drawing and writing the file. Documents of 0.5 and 5 MB: the cost per page
// must not grow with the document.
#include "PrintLayout.h"
#include "Printing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Generated HTML in Windows-1252 with CR LF line breaks, as in the layout
// benchmark.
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

void BM_PrintToPdf(benchmark::State& state)
{
    const std::size_t size = std::size_t(state.range(0)) * 1000;
    const std::u16string printout = PrintoutText(u"/home/anna/seite.htm", Document(size));
    QFont editorFont(QStringLiteral("Courier New"), 10);
    editorFont.setStyleHint(QFont::TypeWriter);
    const QFont font = PrinterFont(editorFont);
    QTemporaryDir dir;

    double layout = 0, draw = 0, write = 0;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("ausdruck.pdf")));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(18, 36, 18, 36), QPageLayout::Point);
        QPainter painter(&printer);
        const TQtPrintMetrics metrics(font, &printer);
        TPrintLayout pageLayout(printout, metrics, printer.width(), printer.height());
        TPageRenderer renderer(painter, printout, font, Qt::black, metrics.Ascent());
        TPrintPage page;
        QElapsedTimer clock;
        pages = 0;
        for (;;) {
            clock.start();
            const bool more = pageLayout.NextPage(page);
            layout += double(clock.nsecsElapsed());
            if (!more)
                break;
            clock.start();
            if (pages++ > 0)
                printer.newPage();
            renderer.Draw(page);
            draw += double(clock.nsecsElapsed());
        }
        clock.start();
        painter.end();
        write += double(clock.nsecsElapsed());
    }
    const double n = double(state.iterations()) * pages * 1e6; // ns to ms, per page
    state.counters["pages"] = pages;
    state.counters["ms_per_page"] = (layout + draw + write) / n;
    state.counters["layout_ms_per_page"] = layout / n;
    state.counters["draw_ms_per_page"] = draw / n;
    state.counters["write_ms_per_page"] = write / n;
}

BENCHMARK(BM_PrintToPdf)
    ->Arg(500)
    ->Arg(5000)
    ->ArgName("KB")
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
