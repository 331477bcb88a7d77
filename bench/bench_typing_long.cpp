// From a key press to the end of the paint that shows the typed character,
// in a document that is one line of 100 characters, 100 KB, 1 MB or 5 MB
// (minified HTML: no line breaks), in the colour memo set up as the document
// window sets it up and in a plain QPlainTextEdit.
//
// Every figure that goes into a ratio is measured in the same iteration as
// the figure it is compared with (the machine is shared, and its speed
// drifts): each iteration types one character into every window, timing
// each, and the averages and their ratios are reported as counters.
#include "paint_support.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QKeyEvent>

#include <string>
#include <vector>

using namespace PaintBench;

namespace {

const std::vector<qint64> kLengths{100, 100 * 1000, 1000 * 1000, 5 * 1000 * 1000};
const std::vector<std::string> kLengthNames{"100B", "100KB", "1MB", "5MB"};

// The windows, built once per process: memo and plain control for each
// length, in the order of kLengths.
struct TWindows {
    std::vector<std::unique_ptr<TMemoWindow>> Memos;
    std::vector<std::unique_ptr<TPlainWindow>> Plains;

    TWindows()
    {
        for (const qint64 length : kLengths) {
            const QString line = OneLine(length);
            Memos.push_back(std::make_unique<TMemoWindow>());
            SetText(Memos.back()->Memo, line);
            Plains.push_back(std::make_unique<TPlainWindow>());
            SetText(Plains.back()->Edit, line);
            Expose(Memos.back()->Window);
            Expose(Plains.back()->Window);
        }
    }
};

TWindows& Windows()
{
    static TWindows windows;
    return windows;
}

// The key, and the events it causes up to and including the paint that
// shows it.
void KeyToPaint(QAbstractScrollArea* edit, int key, const QString& text)
{
    TPaintCounter counter;
    edit->viewport()->installEventFilter(&counter);
    SendKey(edit, key, text);
    QApplication::processEvents();
    while (counter.Paints == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    edit->viewport()->removeEventFilter(&counter);
}

// Gives the edit the keyboard focus and lets every window paint what the
// move of the focus asks for, so that the next key's events are its own.
void Focus(QAbstractScrollArea* edit)
{
    edit->window()->activateWindow();
    edit->setFocus();
    for (int i = 0; i < 100 && !(edit->hasFocus() && QApplication::activeWindow() == edit->window()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 30)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Types "x" in the middle of the line in every window, the view following
// the caret; the Backspace that restores the line is not timed.
void BM_KeyToPaint(benchmark::State& state)
{
    TWindows& windows = Windows();
    std::vector<QAbstractScrollArea*> edits;
    std::vector<std::string> names;
    for (size_t i = 0; i < kLengths.size(); ++i) {
        edits.push_back(windows.Memos[i]->Memo);
        names.push_back("memo_" + kLengthNames[i] + "_ms");
    }
    for (size_t i = 0; i < kLengths.size(); ++i) {
        edits.push_back(windows.Plains[i]->Edit);
        names.push_back("plain_" + kLengthNames[i] + "_ms");
    }
    const bool wrap = state.range(0) != 0;
    for (QAbstractScrollArea* edit : edits) {
        SetWordWrap(edit, wrap);
        edit->window()->activateWindow();
        edit->setFocus();
        PutCaret(edit, (LineText(edit, 0).size() + 1) / 2);
        QApplication::processEvents();
    }

    std::vector<double> total(edits.size(), 0.0);
    QElapsedTimer timer;
    for (auto _ : state) {
        for (size_t i = 0; i < edits.size(); ++i) {
            QAbstractScrollArea* edit = edits[i];
            state.PauseTiming();
            Focus(edit);
            state.ResumeTiming();
            timer.start();
            KeyToPaint(edit, Qt::Key_X, QStringLiteral("x"));
            total[i] += double(timer.nsecsElapsed()) / 1e6;
            state.PauseTiming();
            KeyToPaint(edit, Qt::Key_Backspace, QString());
            state.ResumeTiming();
        }
    }
    const double n = double(state.iterations());
    const size_t lengths = kLengths.size();
    for (size_t i = 0; i < edits.size(); ++i)
        state.counters[names[i]] = total[i] / n;
    for (size_t i = 1; i < lengths; ++i) {
        state.counters["memo_" + kLengthNames[i] + "/100B"] = total[i] / total[0];
        state.counters["plain_" + kLengthNames[i] + "/100B"] = total[lengths + i] / total[lengths];
    }
    for (size_t i = 0; i < lengths; ++i)
        state.counters["memo/plain_" + kLengthNames[i]] = total[i] / total[lengths + i];
}

// A repaint asked for waits for the platform's next frame (5 ms offscreen);
// the figures are the work from the key to the painted screen, without that
// wait. Set before the application starts.
const bool kNoFrameWait = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    return true;
}();

BENCHMARK(BM_KeyToPaint)->Arg(1)->Arg(0)->ArgName("wrap")->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
