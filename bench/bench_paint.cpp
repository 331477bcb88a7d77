// Repainting the colour memo: a full repaint of the visible area and the
// repaint after one typed character, in documents of 50 KB and 50 MB; and a
// document of one 1 MB line against the base control's own repaint of it.
//
// Every figure that goes into a ratio is measured in the same iteration as
// the figure it is compared with (the machine is shared, and its speed
// drifts): each iteration repaints every window once, timing each, and the
// averages and their ratios are reported as counters.
#include "paint_support.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextLayout>

#include <algorithm>
#include <functional>
#include <vector>

using namespace PaintBench;

namespace {

// The four windows of the size benchmarks, built once per process: the
// colour memo with the document window's rules and the plain base control,
// each with the 50 KB and the 50 MB document.
struct TWindows {
    TMemoWindow MemoSmall;
    TMemoWindow MemoLarge;
    TPlainWindow PlainSmall;
    TPlainWindow PlainLarge;

    TWindows()
    {
        SetText(MemoSmall.Memo, Html(kSmall));
        SetText(MemoLarge.Memo, Html(kLarge));
        SetText(PlainSmall.Edit, Html(kSmall));
        SetText(PlainLarge.Edit, Html(kLarge));
        for (QWidget* w : {&MemoSmall.Window, &MemoLarge.Window, &PlainSmall.Window, &PlainLarge.Window})
            Expose(*w);
    }
    // Memo 50 KB, memo 50 MB, plain 50 KB, plain 50 MB.
    std::vector<QAbstractScrollArea*> Edits()
    {
        return {MemoSmall.Memo, MemoLarge.Memo, PlainSmall.Edit, PlainLarge.Edit};
    }
};

TWindows& Windows()
{
    static TWindows windows;
    return windows;
}

// Word wrap as asked, the view in the middle of the document.
void Prepare(QAbstractScrollArea* edit, bool wrap)
{
    SetWordWrap(edit, wrap);
    QApplication::processEvents();
    ScrollToPart(edit, 1, 2);
    QApplication::processEvents();
}

struct TRatio {
    const char* Name;
    size_t Numerator;
    size_t Denominator;
};

// Runs `step` on every edit once per iteration, timing each apart; reports
// the average milliseconds per edit and the ratios asked for.
void TimeEach(benchmark::State& state, const std::vector<QAbstractScrollArea*>& edits,
              const std::vector<const char*>& names, const std::vector<TRatio>& ratios,
              const std::function<void(QAbstractScrollArea*)>& step,
              const std::function<void(QAbstractScrollArea*)>& untimed = nullptr,
              const std::function<void(QAbstractScrollArea*)>& before = nullptr)
{
    std::vector<double> total(edits.size(), 0.0);
    QElapsedTimer timer;
    for (auto _ : state) {
        for (size_t i = 0; i < edits.size(); ++i) {
            if (before) {
                state.PauseTiming();
                before(edits[i]);
                state.ResumeTiming();
            }
            timer.start();
            step(edits[i]);
            total[i] += double(timer.nsecsElapsed()) / 1e6;
            if (untimed) {
                state.PauseTiming();
                untimed(edits[i]);
                state.ResumeTiming();
            }
        }
    }
    const double n = double(state.iterations());
    for (size_t i = 0; i < edits.size(); ++i)
        state.counters[names[i]] = total[i] / n;
    for (const TRatio& ratio : ratios)
        state.counters[ratio.Name] = total[ratio.Numerator] / total[ratio.Denominator];
}

const std::vector<const char*> kSizeNames{"memo_50KB_ms", "memo_50MB_ms", "plain_50KB_ms", "plain_50MB_ms"};
const std::vector<TRatio> kSizeRatios{{"memo_50MB/50KB", 1, 0}, {"plain_50MB/50KB", 3, 2}, {"memo/plain_50MB", 1, 3}};

void BM_FullRepaint(benchmark::State& state)
{
    const std::vector<QAbstractScrollArea*> edits = Windows().Edits();
    for (QAbstractScrollArea* edit : edits)
        Prepare(edit, state.range(0) != 0);
    TimeEach(state, edits, kSizeNames, kSizeRatios, [](QAbstractScrollArea* edit) { edit->viewport()->repaint(); });
}
BENCHMARK(BM_FullRepaint)->Arg(1)->Arg(0)->ArgName("wrap")->Unit(benchmark::kMillisecond);

// The keystroke, the change test and the repaint it asks for; the
// Backspace that undoes it is not timed.
void BM_TypeOneCharacter(benchmark::State& state)
{
    const std::vector<QAbstractScrollArea*> edits = Windows().Edits();
    for (QAbstractScrollArea* edit : edits) {
        Prepare(edit, state.range(0) != 0);
        // Inside the text of a comment a few lines down: the line is short,
        // so the character never makes it wrap.
        int line = LineOf(edit, PositionAt(edit, QPoint(0, 0)));
        for (int i = 0; i < 5 || !LineText(edit, line).startsWith("<!--"); ++i)
            ++line;
        PutCaret(edit, LineStart(edit, line) + 8);
        QApplication::processEvents();
    }
    TimeEach(
        state, edits, kSizeNames, kSizeRatios,
        [](QAbstractScrollArea* edit) {
            SendKey(edit, Qt::Key_X, QStringLiteral("x"));
            QApplication::processEvents();
        },
        [](QAbstractScrollArea* edit) {
            SendKey(edit, Qt::Key_Backspace, QString());
            QApplication::processEvents();
        });
}
BENCHMARK(BM_TypeOneCharacter)->Arg(1)->Arg(0)->ArgName("wrap")->Unit(benchmark::kMillisecond);

// The caret on the last whole row, Down: the view scrolls by one row and
// the memo paints the whole view anew (the rows that were cut off at the
// bottom, drawn plain, must take their colours), where a plain edit moves
// its pixels and paints the one row. Putting the view back is not timed.
void BM_ScrollOneRow(benchmark::State& state)
{
    const std::vector<QAbstractScrollArea*> edits = Windows().Edits();
    for (QAbstractScrollArea* edit : edits)
        Prepare(edit, state.range(0) != 0);
    TimeEach(
        state, edits, kSizeNames, kSizeRatios,
        [](QAbstractScrollArea* edit) {
            SendKey(edit, Qt::Key_Down, QString());
            QApplication::processEvents();
        },
        nullptr,
        [](QAbstractScrollArea* edit) {
            ScrollToPart(edit, 1, 2);
            QApplication::processEvents();
            const int row = QFontMetrics(edit->font()).height();
            PutCaret(edit, PositionAt(edit, QPoint(2, edit->viewport()->height() - 1 - row)));
            QApplication::processEvents();
        });
}
BENCHMARK(BM_ScrollOneRow)->Arg(1)->Arg(0)->ArgName("wrap")->Unit(benchmark::kMillisecond);

// The same 1 MB line in a plain QPlainTextEdit, in one whose block keeps its
// layout between paints (as the colour memo keeps the layouts of the long
// blocks in view), and in the colour memo; each repainted with the keyboard
// focus (its caret showing in the line) or without it. The focus moves
// between the repaints, untimed.
void BM_OneLongLine(benchmark::State& state)
{
    static const QString line = OneLine(1000 * 1000);
    static TPlainWindow plain;
    static TPlainWindow kept;
    static TMemoWindow memo;
    static QWidget elsewhere;
    static bool built = false;
    if (!built) {
        plain.Edit->setPlainText(line);
        kept.Edit->setPlainText(line);
        kept.Edit->document()->firstBlock().layout()->setCacheEnabled(true);
        SetText(memo.Memo, line);
        for (QWidget* w : {&plain.Window, &kept.Window, &memo.Window, &elsewhere})
            Expose(*w);
        built = true;
    }
    const std::vector<QAbstractScrollArea*> edits{plain.Edit, kept.Edit, memo.Memo};
    for (QAbstractScrollArea* edit : edits) {
        SetWordWrap(edit, state.range(0) != 0);
        QApplication::processEvents();
    }
    const bool focus = state.range(1) != 0;
    TimeEach(
        state, edits, {"plain_ms", "plain_kept_ms", "memo_ms"}, {{"memo/plain", 2, 0}, {"memo/plain_kept", 2, 1}},
        [](QAbstractScrollArea* edit) { edit->viewport()->repaint(); }, nullptr,
        [focus](QAbstractScrollArea* edit) {
            QWidget* target = focus ? static_cast<QWidget*>(edit) : &elsewhere;
            target->window()->activateWindow();
            target->setFocus();
            QApplication::processEvents();
        });
}
BENCHMARK(BM_OneLongLine)
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->ArgNames({"wrap", "focus"})
    ->Unit(benchmark::kMillisecond);

// The same 1 MB line, word wrap on, its view scrolled inside the line: kept
// in the middle (`jump:0`), or moved to another row far away before every
// repaint (`jump:1`, the rows in an order that jumps back and forth over
// the whole line; the scroll is timed with the repaint). The memo colours
// the top row by the scan of its line from the line's beginning, going on
// from the scanner's state remembered nearest above it.
void BM_LongLineScrolled(benchmark::State& state)
{
    static const QString line = OneLine(1000 * 1000);
    static TPlainWindow plain;
    static TPlainWindow kept;
    static TMemoWindow memo;
    static bool built = false;
    if (!built) {
        for (QAbstractScrollArea* edit : {static_cast<QAbstractScrollArea*>(plain.Edit),
                                          static_cast<QAbstractScrollArea*>(kept.Edit),
                                          static_cast<QAbstractScrollArea*>(memo.Memo)}) {
            SetText(edit, line);
            SetWordWrap(edit, true);
        }
        kept.Edit->document()->firstBlock().layout()->setCacheEnabled(true);
        for (QWidget* w : {&plain.Window, &kept.Window, &memo.Window})
            Expose(*w);
        built = true;
    }
    const std::vector<QAbstractScrollArea*> edits{plain.Edit, kept.Edit, memo.Memo};
    for (QAbstractScrollArea* edit : edits) {
        ScrollToPart(edit, 1, 2);
        QApplication::processEvents();
    }
    const bool jump = state.range(0) != 0;
    std::vector<int> place(edits.size(), 0);
    TimeEach(
        state, edits, {"plain_ms", "plain_kept_ms", "memo_ms"}, {{"memo/plain", 2, 0}, {"memo/plain_kept", 2, 1}},
        [&](QAbstractScrollArea* edit) {
            if (jump) {
                const size_t i = size_t(std::find(edits.begin(), edits.end(), edit) - edits.begin());
                place[i] = (place[i] + 7919) % 10007;
                ScrollToPart(edit, place[i], 10007);
            }
            edit->viewport()->repaint();
        },
        [](QAbstractScrollArea*) { QApplication::processEvents(); });
}
BENCHMARK(BM_LongLineScrolled)->Arg(0)->Arg(1)->ArgName("jump")->Unit(benchmark::kMillisecond);

} // namespace
