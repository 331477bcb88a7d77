// Searching and replacing in a 50 MB HTML document loaded into the colour
// memo as the document window loads it: a search that finds nothing (plain,
// ignoring case, a regular expression), the copy of the whole text that a
// search would need without the memo's flat copy, and replacing 100,000
// matches followed by a typed key and the undo step.
#include "paint_support.h"

#include "TextSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <ctime>

#include <benchmark/benchmark.h>

using namespace PaintBench;

namespace {

TMemoWindow& Window()
{
    static TMemoWindow window;
    static bool loaded = false;
    if (!loaded) {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("gross.htm"));
        WriteLargeHtmlFile(name);
        window.Memo->LoadFromFile(name);
        window.Memo->ClearUndo();
        Expose(window.Window);
        loaded = true;
    }
    return window;
}

// The processor time of this thread: the machine is shared, and the wall
// clock counts the other programs' time as well.
struct TCpuTimer {
    double Start = 0;
    static double Now()
    {
        timespec t;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    void start() { Start = Now(); }
    void restart() { Start = Now(); }
};

double Ms(TCpuTimer& timer)
{
    return TCpuTimer::Now() - timer.Start;
}

// Each iteration runs every kind of search once from the text's start; none
// finds anything, so each reads the whole text (and wraps).
void BM_FindNothing(benchmark::State& state)
{
    TColorMemo* memo = Window().Memo;
    TCpuTimer timer;
    timer.start();
    memo->FlatText();
    state.counters["first_copy_ms"] = Ms(timer);

    const TTextSearch plain(QStringLiteral("nirgends-zu-finden"), {true, false, false});
    const TTextSearch nocase(QStringLiteral("Nirgends-zu-Finden"), {false, false, false});
    const TTextSearch regex(QStringLiteral("nirgends-[a-z]+-finden"), {true, false, true});
    const TTextSearch regexNocase(QStringLiteral("Nirgends-[a-z]+-Finden"), {false, false, true});
    const TTextSearch* searches[] = {&plain, &nocase, &regex, &regexNocase};
    const char* names[] = {"plain_ms", "nocase_ms", "regex_ms", "regex_nocase_ms"};
    double total[5] = {};
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i) {
            timer.restart();
            const TFindResult r = FindNext(*searches[i], memo->FlatText(), 0, 0);
            total[i] += Ms(timer);
            if (r.Match.Found())
                state.SkipWithError("found");
        }
        timer.restart();
        const QString raw = memo->RawText();
        total[4] += Ms(timer);
        benchmark::DoNotOptimize(raw.size());
    }
    const double n = double(state.iterations());
    for (int i = 0; i < 4; ++i)
        state.counters[names[i]] = total[i] / n;
    state.counters["whole_text_copy_ms"] = total[4] / n;
    state.counters["regex/plain"] = total[2] / total[0];
    state.counters["regex_nocase/nocase"] = total[3] / total[1];
}
BENCHMARK(BM_FindNothing)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Alle ersetzen" as the dialog makes it: the matches found in the flat
// copy, the replacements made as one edit block, the window updated; then a
// the single undo step (the old text back); the step again (and the flat
// copy read again, untimed), then a key typed in the middle of the text and
// the copy brought up to date for the next search. The text is put back between iterations, untimed.
void BM_ReplaceAll(benchmark::State& state)
{
    TColorMemo* memo = Window().Memo;
    const TTextSearch search(QStringLiteral("Zelle"), {true, false, false});
    TCpuTimer timer;
    double keyBefore = 0, replaceWall = 0;
    double find = 0, edit = 0, replace = 0, key = 0, copy = 0, undo = 0;
    std::size_t count = 0;
    const QByteArray original = memo->Text();
    memo->FlatText();
    QElapsedTimer wall;
    for (auto _ : state) {
        // The same key before replacing, for comparison.
        memo->SelectRange((memo->FlatText().size() + 1) / 2, 0);
        QApplication::processEvents();
        timer.restart();
        SendKey(memo, Qt::Key_X, QStringLiteral("x"));
        QApplication::processEvents();
        keyBefore += Ms(timer);
        SendKey(memo, Qt::Key_Backspace, QString());
        memo->ClearUndo();
        QApplication::processEvents();

        wall.start();
        timer.start();
        const std::vector<TReplacement> all =
            ReplaceAll(search, memo->FlatText(), 0, memo->FlatText().size(), QStringLiteral("Feld"));
        find += Ms(timer);
        memo->Replace(all);
        edit += Ms(timer);
        QApplication::processEvents();
        replace += Ms(timer);
        replaceWall += double(wall.nsecsElapsed()) / 1e6;
        count = all.size();

        timer.restart();
        memo->Undo();
        QApplication::processEvents();
        undo += Ms(timer);
        memo->Undo(); // the single step again: replaced once more
        QApplication::processEvents();
        memo->FlatText(); // an undone or redone step is read again whole

        memo->SelectRange((memo->FlatText().size() + 1) / 2, 0);
        QApplication::processEvents();
        timer.restart();
        SendKey(memo, Qt::Key_X, QStringLiteral("x"));
        QApplication::processEvents();
        key += Ms(timer);

        timer.restart();
        memo->FlatText();
        copy += Ms(timer);

        state.PauseTiming();
        memo->SetText(original);
        memo->ClearUndo();
        QApplication::processEvents();
        memo->FlatText();
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["matches"] = double(count);
    state.counters["replace_all_ms"] = replace / n;
    state.counters["of_it_finding_ms"] = find / n;
    state.counters["of_it_finding_editing_ms"] = edit / n;
    state.counters["key_after_ms"] = key / n;
    state.counters["key_before_ms"] = keyBefore / n;
    state.counters["replace_all_wall_ms"] = replaceWall / n;
    state.counters["copy_after_key_ms"] = copy / n;
    state.counters["undo_ms"] = undo / n;
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
