// Repainting the colour memo: a full repaint of the visible area and the
// repaint after one typed character, in documents of 50 KB and 50 MB; and a
// document of one 1 MB line against the base control's own repaint of it.
#include "paint_support.h"

#include <benchmark/benchmark.h>

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

using namespace PaintBench;

namespace {

// One window per document and kind, built once per process: the colour
// memo with the document window's rules, or the plain base control.
QPlainTextEdit* EditWith(qint64 bytes, bool memo)
{
    static std::map<std::pair<qint64, bool>, std::unique_ptr<QWidget>> windows;
    std::unique_ptr<QWidget>& window = windows[{bytes, memo}];
    QPlainTextEdit* edit = nullptr;
    if (!window) {
        if (memo) {
            auto* w = new TMemoWindow;
            window.reset(&w->Window);
            edit = w->Memo;
        } else {
            auto* w = new TPlainWindow;
            window.reset(&w->Window);
            edit = w->Edit;
        }
        edit->setPlainText(Html(bytes));
        Expose(*window);
    }
    return window->findChild<QPlainTextEdit*>();
}

// Word wrap as asked, the view in the middle of the document.
void Prepare(QPlainTextEdit* edit, bool wrap)
{
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QApplication::processEvents();
    QScrollBar* bar = edit->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
}

void SendKey(QWidget* widget, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Arguments: 50 KB or 50 MB, word wrap, plain control or colour memo.
void Arguments(benchmark::internal::Benchmark* b)
{
    b->ArgsProduct({{0, 1}, {1, 0}, {1, 0}})->ArgNames({"50MB", "wrap", "memo"})->Unit(benchmark::kMicrosecond);
}

void BM_FullRepaint(benchmark::State& state)
{
    QPlainTextEdit* edit = EditWith(state.range(0) ? kLarge : kSmall, state.range(2) != 0);
    Prepare(edit, state.range(1) != 0);
    for (auto _ : state)
        edit->viewport()->repaint();
}
BENCHMARK(BM_FullRepaint)->Apply(Arguments);

// The keystroke, the change test and the repaint it asks for; the
// Backspace that undoes it is not timed.
void BM_TypeOneCharacter(benchmark::State& state)
{
    QPlainTextEdit* edit = EditWith(state.range(0) ? kLarge : kSmall, state.range(2) != 0);
    Prepare(edit, state.range(1) != 0);
    // Inside the text of a comment a few lines down: the line is short, so
    // the character never makes it wrap.
    QTextBlock block = edit->cursorForPosition(QPoint(0, 0)).block();
    for (int i = 0; i < 5 || !block.text().startsWith("<!--"); ++i)
        block = block.next();
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(block.position() + 8);
    edit->setTextCursor(cursor);
    QApplication::processEvents();
    for (auto _ : state) {
        SendKey(edit, Qt::Key_X, QStringLiteral("x"));
        QApplication::processEvents();
        state.PauseTiming();
        SendKey(edit, Qt::Key_Backspace, QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TypeOneCharacter)->Apply(Arguments);

// The same 1 MB line in the colour memo and in a plain QPlainTextEdit.
void BM_OneLongLine(benchmark::State& state)
{
    static const QString line = OneLine(1000 * 1000);
    static TMemoWindow memo;
    static TPlainWindow plain;
    static bool built = false;
    if (!built) {
        memo.Memo->setPlainText(line);
        plain.Edit->setPlainText(line);
        Expose(memo.Window);
        Expose(plain.Window);
        built = true;
    }
    const bool wrap = state.range(1) != 0;
    QPlainTextEdit* edit = state.range(0) ? static_cast<QPlainTextEdit*>(memo.Memo) : plain.Edit;
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QApplication::processEvents();
    for (auto _ : state)
        edit->viewport()->repaint();
}
BENCHMARK(BM_OneLongLine)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"memo", "wrap"})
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
