// A document's printout laid out and drawn into Qt's PDF output, as a print
// job does it page by page (the editor's "Courier New" 10 points, A4,
// 1200 dpi), then written out: time per page, and how it splits into layout,
// drawing and writing the file. Documents of 0.5 and 5 MB: the cost per page
// must not grow with the document.
#include "engine/generated_html.h"
#include "PrintLayout.h"
#include "Printing.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>


namespace {

void BM_PrintToPdf(benchmark::State& state)
{
    const std::size_t size = std::size_t(state.range(0)) * 1000;
    const std::u16string printout = PrintoutText(u"/home/anna/seite.htm", GeneratedHtml(size));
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
