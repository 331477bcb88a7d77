// The clipbook in the real frame: picking a title (the page file read by the
// reading rules into the snippet list, up to the painted list), and painting
// the snippet list, for a page of the shipped size, a page of 10,000 snippets
// and a page whose one snippet is a line of 1 MB. The page change is compared,
// in the same iteration, with what Qt's own means give: QFile::readAll, Latin-1
// decoding, splitting at line ends, into a plain QListWidget.
#include "Application.h"
#include "ComboBox.h"
#include "DataDirectory.h"
#include "ListBox.h"
#include "Program.h"
#include "Unit1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>

namespace {

// Page 1: 25 snippets as shipped; page 2: 10,000 snippets; page 3: one line
// of 1 MB. Built once per process.
const QString& Pages()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const auto write = [&](const char* name, const QByteArray& bytes) {
            QFile f(dir->filePath(QLatin1String(name)));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        };
        const QByteArray snippet("<img src=\"bild.jpg\" alt=\"Beschreibung des Bildes\" width=\"400\" height=\"300\">\r\n");
        write("Index.txt", "Gewohnt\r\nViele\r\nLang\r\n");
        write("1.txt", snippet.repeated(25));
        write("2.txt", snippet.repeated(10000));
        write("3.txt", "<p title=\"" + QByteArray(1 << 20, 'x') + "\">\r\n");
    }
    static const QString path = dir->path() + QLatin1Char('/');
    return path;
}

double Ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The program's frame with the clipbook's tab in front.
struct TFrame {
    TFrame()
    {
        SetDataDirectory(Pages());
        App = std::make_unique<TApplication>();
        CreateForms(*App);
        Form1->resize(800, 600);
        Form1->PageControl1->setCurrentWidget(Form1->TabSheet2);
        Form1->show();
        for (int i = 0; i < 1000 && !(Form1->windowHandle() && Form1->windowHandle()->isExposed()); ++i)
            QApplication::processEvents();
    }
    ~TFrame()
    {
        App->DestroyForms();
        App.reset();
        SetDataDirectory(QString());
    }
    std::unique_ptr<TApplication> App;
};

void Pick(int index)
{
    Form1->Indexliste->SetItemIndex(index);
    Form1->IndexlisteChange(Form1->Indexliste);
}

// Per iteration: page k picked in the frame, and Qt's means for the same
// file, each up to the painted list.
void BM_PageChange(benchmark::State& state)
{
    TFrame frame;
    const int page = int(state.range(0));
    const QString file = Pages() + QString::number(page + 1) + QStringLiteral(".txt");
    QListWidget plain;
    plain.resize(140, 500);
    plain.setUniformItemSizes(true);
    plain.show();
    double clipbookMs = 0, qtMs = 0;
    for (auto _ : state) {
        Pick(page == 0 ? 2 : 0); // another, short page first, not timed
        QElapsedTimer t;
        t.start();
        Pick(page);
        Form1->Syntaxliste->repaint();
        clipbookMs += Ms(t);

        t.restart();
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        const QStringList lines =
            QString::fromLatin1(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts);
        plain.clear();
        plain.addItems(lines);
        plain.repaint();
        qtMs += Ms(t);
    }
    const double n = double(state.iterations());
    state.counters["snippets"] = double(Form1->Syntaxliste->count());
    state.counters["clipbook_ms"] = clipbookMs / n;
    state.counters["qt_ms"] = qtMs / n;
    state.counters["clipbook/qt"] = clipbookMs / qtMs;
}
BENCHMARK(BM_PageChange)->Arg(0)->Arg(1)->Arg(2)->ArgName("page")->Unit(benchmark::kMillisecond);

// Per iteration: the snippet list painted with the shipped-size page and with
// the page of the 1 MB line.
void BM_RepaintSnippets(benchmark::State& state)
{
    TFrame frame;
    double shortMs = 0, longMs = 0;
    for (auto _ : state) {
        Pick(0);
        QElapsedTimer t;
        t.start();
        Form1->Syntaxliste->repaint();
        shortMs += Ms(t);
        Pick(2);
        t.restart();
        Form1->Syntaxliste->repaint();
        longMs += Ms(t);
    }
    const double n = double(state.iterations());
    state.counters["page_ms"] = shortMs / n;
    state.counters["1MB_line_ms"] = longMs / n;
    state.counters["1MB/page"] = longMs / shortMs;
}
BENCHMARK(BM_RepaintSnippets)->Unit(benchmark::kMillisecond);

} // namespace
