// What keeping a file's own format costs: a 50 MB document saved with LF
// line breaks against the same saved with CR LF; a 50 MB page opened from
// UTF-8 against the same page in Windows-1252 (time and memory); and the
// encoding's detection alone. Figures that enter a ratio are measured in the
// same iteration.
#include "AnsiText.h"
#include "FileFormat.h"
#include "Memo.h"
#include "paint_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

using namespace PaintBench;

// The generated page of kLarge characters with every hundredth letter an
// umlaut, "ß" or "€": about 1 % of its characters outside ASCII.
const QString& GermanHtml()
{
    static QString text;
    if (text.isEmpty()) {
        text = Html(kLarge);
        const char16_t german[] = {u'ä', u'ö', u'ü', u'ß', u'Ä', u'€'};
        int k = 0;
        for (qsizetype i = 0; i < text.size(); i += 100) {
            while (i < text.size() && !text.at(i).isLetter())
                ++i;
            if (i < text.size())
                text[i] = QChar(german[k++ % 6]);
        }
    }
    return text;
}

qint64 ResidentBytes()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

void WriteBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

void BM_OpenEncodings(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString utf8 = dir.filePath("utf8.htm");
    const QString ansi = dir.filePath("ansi.htm");
    WriteBytes(utf8, GermanHtml().toUtf8());
    WriteBytes(ansi, Ansi::Encode(GermanHtml()));

    double utf8Ms = 0, ansiMs = 0, utf8Mb = 0, ansiMb = 0;
    int n = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool utf8Now = (n + k) % 2 == 0;
            const qint64 before = ResidentBytes();
            auto memo = std::make_unique<TMemo>();
            QElapsedTimer t;
            t.start();
            memo->LoadFromFile(utf8Now ? utf8 : ansi);
            (utf8Now ? utf8Ms : ansiMs) += t.nsecsElapsed() / 1e6;
            if (memo->FileFormat().Encoding != (utf8Now ? teUtf8 : teWindows1252))
                state.SkipWithError("wrong encoding detected");
            (utf8Now ? utf8Mb : ansiMb) += (ResidentBytes() - before) / 1e6;
            memo.reset();
        }
        ++n;
    }
    state.counters["utf8_ms"] = utf8Ms / n;
    state.counters["ansi_ms"] = ansiMs / n;
    state.counters["time utf8/ansi"] = utf8Ms / ansiMs;
    state.counters["utf8_MB"] = utf8Mb / n;
    state.counters["ansi_MB"] = ansiMb / n;
    state.counters["memory utf8/ansi"] = utf8Mb / ansiMb;
}
BENCHMARK(BM_OpenEncodings)->Unit(benchmark::kMillisecond)->Iterations(3);

// The whole 50 MB UTF-8 page is read to its end: valid UTF-8 is known only
// then.
void BM_DetectEncoding(benchmark::State& state)
{
    const QByteArray bytes = GermanHtml().toUtf8();
    for (auto _ : state) {
        const TFileFormat format = FileFormat::Detect(bytes.constData(), size_t(bytes.size()));
        if (format.Encoding != teUtf8)
            state.SkipWithError("wrong encoding detected");
        benchmark::DoNotOptimize(format);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_DetectEncoding)->Unit(benchmark::kMillisecond);

// The parts of the detection apart: the encoding, the line breaks.
void BM_DetectParts(benchmark::State& state)
{
    const QByteArray bytes = GermanHtml().toUtf8();
    for (auto _ : state) {
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(FileFormat::DetectEncoding(bytes.constData(), size_t(bytes.size())));
        else
            benchmark::DoNotOptimize(FileFormat::DetectLineBreaks(bytes.constData(), size_t(bytes.size())));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
}
BENCHMARK(BM_DetectParts)->ArgName("breaks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
