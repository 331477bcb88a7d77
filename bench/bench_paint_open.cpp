// Opening a 50 MB HTML file to its first painted screen: in the colour memo
// (loaded as the document window loads, coloured by the three HTML rules),
// in a plain QPlainTextEdit, and in a QPlainTextEdit coloured the usual Qt
// way, by a QSyntaxHighlighter with the same three kinds of keys.
#include "paint_support.h"

#include <benchmark/benchmark.h>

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
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(name));
        QString text = Html(kLarge);
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        file.write(text.toLatin1());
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

// Counts the viewport's paint events.
class TPaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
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

enum TKind { kPlain, kColorMemo, kHighlighter };

void BM_OpenToFirstPaint(benchmark::State& state)
{
    const QString name = FileName();
    for (auto _ : state) {
        std::unique_ptr<QWidget> window;
        switch (state.range(0)) {
        case kPlain:
        case kHighlighter: {
            auto* w = new TPlainWindow;
            window.reset(&w->Window);
            if (state.range(0) == kHighlighter)
                new THtmlHighlighter(w->Edit->document());
            QFile file(name);
            file.open(QIODevice::ReadOnly);
            // The memo's own decoding (Windows-1252, line breaks), so that
            // both load the same text the same way.
            w->Edit->setPlainText(TMemo::ToDocumentText(file.readAll()));
            ShowAndPaint(w->Window, w->Edit->viewport());
            break;
        }
        case kColorMemo: {
            auto* w = new TMemoWindow;
            window.reset(&w->Window);
            // As the document window loads an ".htm" file.
            w->Memo->LoadFromFile(name);
            w->Memo->ClearUndo();
            w->Memo->SetModified(false);
            ShowAndPaint(w->Window, w->Memo->viewport());
            break;
        }
        }
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToFirstPaint)
    ->Arg(kPlain)
    ->Arg(kColorMemo)
    ->Arg(kHighlighter)
    ->ArgName("plain0_memo1_highlighter2")
    ->Iterations(3)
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
