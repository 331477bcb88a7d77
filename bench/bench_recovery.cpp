// What a recovery copy costs the window thread: taking the document's text
// (TMemo::RawText) for a 5 MB and a 50 MB document, loaded from a file and
// then edited in a thousand places spread over the text, so that the
// document's pieces are as scattered as after real work. And, for the
// record, what the writing thread then spends on the same text: the file's
// bytes (EncodeRawText), the header, and the write through a temporary file
// with fsync and rename.
#include "Memo.h"
#include "RecoveryCopy.h"
#include "RecoveryStore.h"
#include "paint_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace PaintBench;

std::unique_ptr<TMemo> EditedMemo(qint64 bytes, QTemporaryDir& dir)
{
    const QString name = dir.filePath(QStringLiteral("seite.htm"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    QString text = Html(bytes).left(bytes);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    file.write(text.toLatin1());
    file.close();
    auto memo = std::make_unique<TMemo>();
    memo->LoadFromFile(name);
    const qint64 length = memo->TextLength();
    for (int i = 0; i < 1000; ++i) {
        memo->SetSelStart(int(length * i / 1000));
        memo->SetSelText(QStringLiteral("x"));
    }
    return memo;
}

void BM_Snapshot(benchmark::State& state)
{
    QTemporaryDir dir;
    const qint64 bytes = state.range(0) * 1000 * 1000;
    std::unique_ptr<TMemo> memo = EditedMemo(bytes, dir);
    for (auto _ : state) {
        QString raw = memo->RawText();
        benchmark::DoNotOptimize(raw.constData());
        // Freed outside the window thread in the program (with the job).
        state.PauseTiming();
        raw = QString();
        state.ResumeTiming();
    }
    state.counters["limit_ms"] = state.range(0) == 5 ? 20 : 100;
}
BENCHMARK(BM_Snapshot)->ArgName("MB")->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteCopy(benchmark::State& state)
{
    QTemporaryDir dir;
    const qint64 bytes = state.range(0) * 1000 * 1000;
    std::unique_ptr<TMemo> memo = EditedMemo(bytes, dir);
    const QString raw = memo->RawText();
    TRecoveryStore store(dir.filePath(QStringLiteral("state/zentaril/recovery")));
    if (store.Open() != 0)
        state.SkipWithError("no store");
    double encodeMs = 0, writeMs = 0;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QByteArray text = TMemo::EncodeRawText(raw, memo->FileFormat());
        TRecoveryHeader header;
        header.Name = "/tmp/seite.htm";
        header.Format = memo->FileFormat();
        const std::string head = RecoveryCopy::Header(header, size_t(text.size()));
        encodeMs += t.nsecsElapsed() / 1e6;
        t.restart();
        if (store.Write(1, QByteArray::fromStdString(head), text) != 0)
            state.SkipWithError("write failed");
        writeMs += t.nsecsElapsed() / 1e6;
        ++n;
    }
    state.counters["encode_ms"] = encodeMs / n;
    state.counters["write_ms"] = writeMs / n;
}
BENCHMARK(BM_WriteCopy)->ArgName("MB")->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

namespace {

// The alternative: a copy of the flat text the search keeps (FlatText),
// made once (build_ms) and then kept up to date by every change.
void BM_SnapshotMirror(benchmark::State& state)
{
    QTemporaryDir dir;
    const qint64 bytes = state.range(0) * 1000 * 1000;
    std::unique_ptr<TMemo> memo = EditedMemo(bytes, dir);
    QElapsedTimer t;
    t.start();
    memo->FlatText();
    state.counters["build_ms"] = t.nsecsElapsed() / 1e6;
    for (auto _ : state) {
        QString raw = memo->FlatText().toString();
        benchmark::DoNotOptimize(raw.constData());
        state.PauseTiming();
        raw = QString();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SnapshotMirror)->ArgName("MB")->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
