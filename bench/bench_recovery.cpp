// What a recovery copy costs the window thread: taking the document's text
// (TMemo::Snapshot, one copy of the text store's buffer) for a 5 MB and a
// 50 MB document, loaded from a file and then edited in a thousand places
// spread over the text, so that the store's gap has moved as after real
// work; at 50 MB also for a text held two bytes a character. Beside it the
// copy the window thread took before (TMemo::RawText, the characters as a
// string with the line breaks replaced), in the same run. And, for the
// record, what the writing thread then spends: the file's bytes
// (EncodeSnapshot), the header, and the write through a temporary file with
// fsync and rename.
#include "Memo.h"
#include "RecoveryCopy.h"
#include "RecoveryStore.h"
#include "paint_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace PaintBench;

// `twoBytes`: a UTF-8 document with one character outside the code page,
// which makes the store hold the whole text two bytes a character.
std::unique_ptr<TMemo> EditedMemo(qint64 bytes, QTemporaryDir& dir, bool twoBytes = false)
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
    if (twoBytes) {
        memo->SetFileFormat({teUtf8, lbCrLf, -1});
        memo->SetSelStart(0);
        memo->SetSelText(QStringLiteral("\u03C9"));
        if (!memo->Core().TwoBytes())
            qFatal("the text is not held two bytes a character");
    }
    const qint64 length = memo->TextLength();
    for (int i = 0; i < 1000; ++i) {
        memo->SetSelStart(int(length * i / 1000));
        memo->SetSelText(QStringLiteral("x"));
    }
    return memo;
}

// The documents both snapshots are taken of: 5 and 50 MB, and 50 MB held
// two bytes a character.
void Documents(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"MB", "two_bytes"})
        ->Args({5, 0})
        ->Args({50, 0})
        ->Args({50, 1})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void BM_Snapshot(benchmark::State& state)
{
    QTemporaryDir dir;
    const qint64 bytes = state.range(0) * 1000 * 1000;
    std::unique_ptr<TMemo> memo = EditedMemo(bytes, dir, state.range(1) != 0);
    for (auto _ : state) {
        TMemo::TSnapshot snapshot = memo->Snapshot();
        benchmark::DoNotOptimize(snapshot.Bytes.constData());
        // Freed outside the window thread in the program (with the job).
        state.PauseTiming();
        snapshot = TMemo::TSnapshot();
        state.ResumeTiming();
    }
    state.counters["limit_ms"] = state.range(0) == 5 ? 20 : 100;
}
BENCHMARK(BM_Snapshot)->Apply(Documents);

// The copy taken before, for the ratio.
void BM_SnapshotRawText(benchmark::State& state)
{
    QTemporaryDir dir;
    const qint64 bytes = state.range(0) * 1000 * 1000;
    std::unique_ptr<TMemo> memo = EditedMemo(bytes, dir, state.range(1) != 0);
    for (auto _ : state) {
        QString raw = memo->RawText();
        benchmark::DoNotOptimize(raw.constData());
        state.PauseTiming();
        raw = QString();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SnapshotRawText)->Apply(Documents);

void BM_WriteCopy(benchmark::State& state)
{
    QTemporaryDir dir;
    const qint64 bytes = state.range(0) * 1000 * 1000;
    std::unique_ptr<TMemo> memo = EditedMemo(bytes, dir);
    // The document's own format (Windows-1252 with CR LF: the snapshot is
    // the file's bytes already), or UTF-8 with LF, made unit by unit.
    const TFileFormat format = state.range(1) ? TFileFormat{teUtf8, lbLf, -1} : memo->FileFormat();
    const TMemo::TSnapshot snapshot = memo->Snapshot();
    TRecoveryStore store(dir.filePath(QStringLiteral("state/zentaril/recovery")));
    if (store.Open() != 0)
        state.SkipWithError("no store");
    double encodeMs = 0, writeMs = 0;
    int n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const QByteArray text = TMemo::EncodeSnapshot(snapshot, format);
        TRecoveryHeader header;
        header.Name = "/tmp/seite.htm";
        header.Format = format;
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
BENCHMARK(BM_WriteCopy)
    ->ArgNames({"MB", "utf8_lf"})
    ->Args({5, 0})
    ->Args({50, 0})
    ->Args({50, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace
