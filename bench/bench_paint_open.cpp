// Opening a 50 MB HTML file to its first painted screen: in the colour memo
// (loaded as the document window loads, coloured by the three HTML rules),
// in a plain QPlainTextEdit, and in a QPlainTextEdit coloured the usual Qt
// way, by a QSyntaxHighlighter with the same three kinds of keys.
#include "paint_support.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTemporaryDir>

using namespace PaintBench;

namespace {

// The generated document as a file, CR LF line breaks, written once.
QString FileName()
{
    static QTemporaryDir dir;
    static QString name;
    if (name.isEmpty()) {
        name = dir.filePath(QStringLiteral("seite.htm"));
        WriteLargeHtmlFile(name);
    }
    return name;
}

// Tags blue, quoted values red over them, comments black over both, the
// way a QSyntaxHighlighter does it: every block of the document, with a
// block state for comments that go on.
class THtmlHighlighter : public QSyntaxHighlighter {
public:
    explicit THtmlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document)
    {
        FTag.setForeground(Qt::blue);
        FValue.setForeground(Qt::red);
        FComment.setForeground(Qt::black);
    }

protected:
    void highlightBlock(const QString& text) override
    {
        static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
        static const QRegularExpression value(QStringLiteral("\"[^\"]*\""));
        for (auto it = tag.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), FTag);
        }
        for (auto it = value.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), FValue);
        }
        setCurrentBlockState(0);
        int start = previousBlockState() == 1 ? 0 : int(text.indexOf(QLatin1String("<!--")));
        while (start >= 0) {
            const int end = int(text.indexOf(QLatin1String("-->"), start));
            const int length = end < 0 ? int(text.size()) - start : end - start + 3;
            setFormat(start, length, FComment);
            if (end < 0) {
                setCurrentBlockState(1);
                break;
            }
            start = int(text.indexOf(QLatin1String("<!--"), start + length));
        }
    }

private:
    QTextCharFormat FTag;
    QTextCharFormat FValue;
    QTextCharFormat FComment;
};

void ShowAndPaint(QWidget& window, QWidget* viewport)
{
    TPaintCounter counter;
    viewport->installEventFilter(&counter);
    Expose(window);
    while (counter.Paints == 0)
        QApplication::processEvents();
    viewport->removeEventFilter(&counter);
}

// One open: a new window, the file loaded, shown, painted once. Returns
// the milliseconds up to the end of the first paint; closing the window is
// not counted.
double OpenPlain(const QString& name, bool highlighter)
{
    QElapsedTimer timer;
    timer.start();
    auto w = std::make_unique<TPlainWindow>();
    if (highlighter)
        new THtmlHighlighter(w->Edit->document());
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    // The memo's own decoding (Windows-1252, line breaks), so that both
    // load the same text the same way.
    w->Edit->setPlainText(TMemo::ToDocumentText(file.readAll()));
    ShowAndPaint(w->Window, w->Edit->viewport());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    w.reset();
    QApplication::processEvents();
    return ms;
}

double OpenColorMemo(const QString& name)
{
    QElapsedTimer timer;
    timer.start();
    auto w = std::make_unique<TMemoWindow>();
    // As the document window loads an ".htm" file.
    w->Memo->LoadFromFile(name);
    w->Memo->ClearUndo();
    w->Memo->SetModified(false);
    ShowAndPaint(w->Window, w->Memo->viewport());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    w.reset();
    QApplication::processEvents();
    return ms;
}

// Each iteration opens the file in all three, one after the other.
void BM_OpenToFirstPaint(benchmark::State& state)
{
    const QString name = FileName();
    double plain = 0;
    double memo = 0;
    double highlighter = 0;
    for (auto _ : state) {
        plain += OpenPlain(name, false);
        memo += OpenColorMemo(name);
        highlighter += OpenPlain(name, true);
    }
    const double n = double(state.iterations());
    state.counters["plain_ms"] = plain / n;
    state.counters["memo_ms"] = memo / n;
    state.counters["highlighter_ms"] = highlighter / n;
    state.counters["memo/plain"] = memo / plain;
    state.counters["highlighter/memo"] = highlighter / memo;
}
BENCHMARK(BM_OpenToFirstPaint)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
