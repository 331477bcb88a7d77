// The file panel on a directory of 10,000 files: reading the file list
// again (as after a change of mask or of the directory's entries), and moving
// the directory list into the directory with its linked file list, both up to
// the painted list. The file list is compared, in the same iteration, with
// what Qt's own means give: QDir::entryList with name filters, sorted by
// name, into a plain QListWidget.
#include "DirectoryEntries.h"
#include "DirectoryListBox.h"
#include "FileListBox.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWindow>

#include <memory>

namespace {

constexpr int kFiles = 10000;
const char* const kMasks[] = {"*.htm;*.html;*.txt", "*.*"};

// 10,000 files of five kinds, some names with umlauts, and a few
// subdirectories; built once per process.
const QString& BigDirectory()
{
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const char* const extensions[] = {".htm", ".html", ".txt", ".css", ".png"};
        for (int i = 0; i < kFiles; ++i) {
            const QString stem = i % 7 == 0 ? QStringLiteral("Übersicht-%1").arg(i, 5, 10, QLatin1Char('0'))
                                            : QStringLiteral("seite-%1").arg(i, 5, 10, QLatin1Char('0'));
            QFile f(dir->filePath(stem + QLatin1String(extensions[i % 5])));
            f.open(QIODevice::WriteOnly);
        }
        for (int i = 0; i < 20; ++i)
            QDir(dir->path()).mkdir(QStringLiteral("ordner-%1").arg(i));
    }
    static const QString path = QDir(dir->path()).canonicalPath();
    return path;
}

void Paint(QWidget& w)
{
    w.show();
    for (int i = 0; i < 1000 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
        QApplication::processEvents();
    w.repaint();
}

double Ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Per iteration: the file list read again with the mask, and Qt's means
// for the same list; each up to the painted list.
void BM_FileListUpdate(benchmark::State& state)
{
    const QString dir = BigDirectory();
    const QString mask = QLatin1String(kMasks[state.range(0)]);
    TFileListBox list;
    list.resize(140, 400);
    list.SetDirectory(dir);
    list.SetMask(mask);
    Paint(list);
    QListWidget plain;
    plain.resize(140, 400);
    plain.setUniformItemSizes(true);
    Paint(plain);
    const QStringList filters = mask.split(QLatin1Char(';'));

    double listMs = 0, qtMs = 0, readMs = 0, sortMs = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        list.Update();
        list.repaint();
        listMs += Ms(t);
        shown = list.count();

        t.restart();
        const QStringList names =
            QDir(dir).entryList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase);
        plain.clear();
        plain.addItems(names);
        plain.repaint();
        qtMs += Ms(t);

        // The parts of the file list's own reading.
        t.restart();
        QStringList read;
        int error = 0;
        ReadDirectoryNames(dir, TEntryKind::Files, read, error);
        readMs += Ms(t);
        t.restart();
        SortFileNames(read);
        sortMs += Ms(t);
        benchmark::DoNotOptimize(read);
    }
    const double n = double(state.iterations());
    state.counters["listed"] = double(shown);
    state.counters["list_ms"] = listMs / n;
    state.counters["qt_ms"] = qtMs / n;
    state.counters["list/qt"] = listMs / qtMs;
    state.counters["read_ms"] = readMs / n;
    state.counters["sort_ms"] = sortMs / n;
}
BENCHMARK(BM_FileListUpdate)->Arg(0)->Arg(1)->ArgName("mask")->Unit(benchmark::kMillisecond);

// The directory list moves into the big directory (the working directory,
// its entries, the linked file list with the panel's mask) and back out to
// an empty one; the move in is timed up to the painted lists.
void BM_EnterDirectory(benchmark::State& state)
{
    const QString dir = BigDirectory();
    QTemporaryDir empty;
    QWidget panel;
    panel.resize(140, 500);
    auto* dirs = new TDirectoryListBox(&panel);
    dirs->setGeometry(0, 21, 140, 200);
    auto* files = new TFileListBox(&panel);
    files->setGeometry(0, 223, 140, 278);
    files->SetMask(QLatin1String(kMasks[0]));
    dirs->SetFileList(files);
    Paint(panel);
    const QString saved = QDir::currentPath();

    double enterMs = 0;
    for (auto _ : state) {
        dirs->SetDirectory(empty.path());
        panel.repaint();
        QElapsedTimer t;
        t.start();
        dirs->SetDirectory(dir);
        panel.repaint();
        enterMs += Ms(t);
    }
    state.counters["enter_ms"] = enterMs / double(state.iterations());
    state.counters["listed"] = double(files->count());
    QDir::setCurrent(saved);
}
BENCHMARK(BM_EnterDirectory)->Unit(benchmark::kMillisecond);

} // namespace
