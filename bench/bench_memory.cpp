// Where the memory goes when a 50 MB HTML file is open: resident memory
// (RSS) and the allocator's bytes in use, step by step, in the colour memo
// loaded as the document window loads it and in a plain QPlainTextEdit, and
// the base control's structures taken apart: the text, the per-line
// structures of the document, the layout object every line gets.
//
// Not a timing benchmark: it prints one table. Each figure is measured in a
// process of its own (the allocator keeps what an earlier step freed), by
// running this program again with the step's name.
#include "paint_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>

#include <cstdio>
#include <memory>
#include <malloc.h>

using namespace PaintBench;

namespace {

double Mb(qint64 bytes)
{
    return double(bytes) / 1e6;
}

qint64 Rss()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
}

qint64 InUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks) + qint64(info.hblkhd);
}

// Lets the program settle: events handled, repaints done.
void Settle()
{
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
}

// Prints one measured step: RSS and bytes in use above the start, per byte
// of the file.
struct TMeter {
    qint64 FileSize;
    qint64 Rss0 = Rss();
    qint64 InUse0 = InUse();

    void Print(const char* step) const
    {
        const qint64 rss = Rss() - Rss0;
        const qint64 used = InUse() - InUse0;
        std::printf("%-44s RSS %8.1f MB (%5.2f x)   in use %8.1f MB (%5.2f x)\n", step, Mb(rss),
                    double(rss) / double(FileSize), Mb(used), double(used) / double(FileSize));
    }
};

// The document window's way: a shown colour memo with the three HTML
// rules, the file loaded through LoadFromFile.
void Memo(const QString& file, qint64 size)
{
    auto w = std::make_unique<TMemoWindow>();
    Expose(w->Window);
    Settle();
    TMeter meter{size};
    w->Memo->LoadFromFile(file);
    w->Memo->ClearUndo();
    w->Memo->SetModified(false);
    Settle();
    meter.Print("memo: loaded and painted");
    malloc_trim(0);
    meter.Print("memo: freed memory returned (malloc_trim)");
    std::printf("  lines %d, length %lld (a line break counted two)\n", w->Memo->LineCount(),
                qint64(w->Memo->TextLength()));
    w->Window.resize(700, 600);
    w->Memo->resize(700, 600);
    Settle();
    meter.Print("memo: after the window's width changed");
    w.reset();
    meter.Print("memo: window closed");
    Settle();
    meter.Print("memo: window closed, events handled");
    malloc_trim(0);
    meter.Print("memo: window closed, malloc_trim");
}

// A plain QPlainTextEdit given the same text.
void Plain(const QString& file, qint64 size)
{
    TPlainWindow w;
    Expose(w.Window);
    Settle();
    TMeter meter{size};
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        w.Edit->setPlainText(TMemo::ToDocumentText(f.readAll()));
    }
    Settle();
    meter.Print("plain: loaded and painted");
    malloc_trim(0);
    meter.Print("plain: freed memory returned (malloc_trim)");
}

// The base control's structures one by one: a document of the text with no
// layout, then the layout every block gets once the view has a width.
void Parts(const QString& file, qint64 size)
{
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    TMeter meter{size};
    qint64 characters = 0;
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        const QString text = TMemo::ToDocumentText(f.readAll());
        characters = text.size();
        QTextCursor cursor(&doc);
        cursor.insertText(text);
    }
    malloc_trim(0);
    meter.Print("document: text and per-line structures");
    const qint64 lines = doc.blockCount();
    const qint64 afterText = Rss() - meter.Rss0;
    std::printf("  text as UTF-16: %.1f MB (%.2f x); lines %lld, %.0f bytes resident each beyond the text\n",
                Mb(2 * characters), 2.0 * double(characters) / double(size), lines,
                double(afterText - 2 * characters) / double(lines));

    // What the plain text layout does to every block when the view's width
    // is set or changes (QPlainTextDocumentLayout's relayout): the block's
    // layout object is made, and kept for the block's life.
    for (QTextBlock block = doc.firstBlock(); block.isValid(); block = block.next())
        block.layout()->clearLayout();
    malloc_trim(0);
    meter.Print("document + a layout object per line");
    std::printf("  per line for its layout object: %.0f bytes resident\n",
                double(Rss() - meter.Rss0 - afterText) / double(lines));
}

// The program itself, as the user starts it: resident memory once it has
// settled, with the file named on the command line and without.
qint64 SettledRss(const QStringList& args)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QApplication::applicationDirPath() + QStringLiteral("/Zentaril"), args);
    if (!program.waitForStarted())
        qFatal("cannot start the program");
    const QString statm = QStringLiteral("/proc/%1/statm").arg(program.processId());
    auto rss = [&] {
        QFile f(statm);
        f.open(QIODevice::ReadOnly);
        const QList<QByteArray> fields = f.readAll().split(' ');
        return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
    };
    // Settled: unchanged within 1 MB for two seconds.
    qint64 last = -1;
    QElapsedTimer stable;
    QElapsedTimer total;
    total.start();
    while (total.elapsed() < 300000) {
        QThread::msleep(250);
        const qint64 now = rss();
        if (last < 0 || qAbs(now - last) > 1000000) {
            last = now;
            stable.start();
        } else if (stable.elapsed() >= 2000) {
            break;
        }
    }
    program.kill();
    program.waitForFinished();
    return last;
}

void Program(const QString& file, qint64 size)
{
    const qint64 empty = SettledRss({});
    const qint64 loaded = SettledRss({file});
    std::printf("%-44s RSS %8.1f MB above the empty program's %.1f MB (%5.2f x)\n",
                "program: the file on the command line", Mb(loaded - empty), Mb(empty),
                double(loaded - empty) / double(size));
}

QString FileName(QTemporaryDir& dir)
{
    const QString name = dir.filePath(QStringLiteral("seite.htm"));
    WriteLargeHtmlFile(name);
    return name;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() == 3) {
        const QString file = args[2];
        const qint64 size = QFileInfo(file).size();
        if (args[1] == QLatin1String("memo"))
            Memo(file, size);
        else if (args[1] == QLatin1String("plain"))
            Plain(file, size);
        else if (args[1] == QLatin1String("parts"))
            Parts(file, size);
        else if (args[1] == QLatin1String("program"))
            Program(file, size);
        std::fflush(stdout);
        return 0;
    }
    QTemporaryDir dir;
    const QString file = FileName(dir);
    std::printf("file: %.1f MB, generated HTML, CR LF line breaks\n", Mb(QFileInfo(file).size()));
    std::fflush(stdout);
    for (const char* step : {"program", "memo", "plain", "parts"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QApplication::applicationFilePath(), {QString::fromLatin1(step), file});
        child.waitForFinished(-1);
    }
    return 0;
}
