// What keeping a file's own format costs: a 50 MB document saved with LF
// line breaks against the same saved with CR LF, both from one memo, timed
// in the same iteration.
#include "Memo.h"
#include "paint_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace PaintBench;

void BM_SaveLineBreaks(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("gross.htm");
    WriteLargeHtmlFile(source);
    TMemo memo;
    memo.LoadFromFile(source);
    TFileFormat lf = memo.FileFormat();
    lf.LineBreaks = lbLf;
    TFileFormat crlf = lf;
    crlf.LineBreaks = lbCrLf;

    double lfMs = 0, crlfMs = 0, lfMakeMs = 0, crlfMakeMs = 0;
    int n = 0;
    for (auto _ : state) {
        // Each style saved with and without the writing, in turn first.
        for (int k = 0; k < 2; ++k) {
            const bool lfNow = (n + k) % 2 == 0;
            memo.SetFileFormat(lfNow ? lf : crlf);
            QElapsedTimer t;
            t.start();
            memo.SaveToFile(dir.filePath(lfNow ? "lf.htm" : "crlf.htm"));
            (lfNow ? lfMs : crlfMs) += t.nsecsElapsed() / 1e6;
            t.restart();
            benchmark::DoNotOptimize(memo.FileBytes());
            (lfNow ? lfMakeMs : crlfMakeMs) += t.nsecsElapsed() / 1e6;
        }
        ++n;
    }
    state.counters["lf_ms"] = lfMs / n;
    state.counters["crlf_ms"] = crlfMs / n;
    state.counters["lf/crlf"] = lfMs / crlfMs;
    state.counters["lf_make_ms"] = lfMakeMs / n;
    state.counters["crlf_make_ms"] = crlfMakeMs / n;
    state.counters["make lf/crlf"] = lfMakeMs / crlfMakeMs;
}
BENCHMARK(BM_SaveLineBreaks)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
