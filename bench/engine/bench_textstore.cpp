// The memo's text store alone: what a key costs its indexes at the top, in
// the middle and at the end of a small and of a large text (it must not grow
// with the text), what a jump of the caret across the text costs the next
// key, wrapping a large text whole, re-wrapping per key inside one long
// line, and the memory of text and indexes against the text's size. The
// same for a text of two bytes a character beside the one-byte figures:
// opening, wrapping whole, a key, and the switch from one byte to two.
#include "TextCore.h"
#include "TextUnits.h"
#include "generated_html.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr std::size_t kSmall = 50 * 1000;
constexpr std::size_t kLarge = 50 * 1000 * 1000;

// A monospaced font's table: 8 px a byte, controls and the soft hyphen 0,
// tab stops every 64 px; a window 800 px wide (100 characters).
TAdvanceTable Table()
{
    TAdvanceTable t;
    for (int i = 0; i < 256; ++i)
        t.Width[i] = (i < 32 || i == 0x7F || i == 0xAD) ? 0 : 8;
    t.TabDistance = 64;
    return t;
}
constexpr double kWindow = 800;

// The generated HTML as UTF-16 with every "e" a Greek epsilon: most words
// hold a character the code page lacks, so the text is held two bytes a
// character and most words go to the measurer.
const std::u16string& GeneratedGreek(std::size_t size)
{
    static std::u16string text;
    if (text.empty()) {
        const std::string& bytes = GeneratedHtml(size);
        text.resize(bytes.size());
        TextUnits::Widen(bytes.data(), std::ptrdiff_t(bytes.size()), text.data());
        for (char16_t& c : text)
            if (c == u'e')
                c = u'\u03B5';
    }
    return text;
}

// A stand-in for the view's text layout, 8 px a unit: what the core costs
// around the measurer, not the layout's own cost.
void Measure8(const char16_t*, std::int32_t count, double* advances)
{
    for (std::int32_t k = 0; k < count; ++k)
        advances[k] = 8;
}

std::unique_ptr<TTextCore> Loaded(const std::string& text, bool wrap)
{
    auto core = std::make_unique<TTextCore>();
    core->SetText(text.data(), std::int32_t(text.size()));
    core->Wrap().SetAdvances(Table());
    core->Wrap().SetWrap(wrap, kWindow);
    core->Wrap().Compute(0, core->Lines().LineCount());
    return core;
}

std::unique_ptr<TTextCore> LoadedGreek(bool wrap)
{
    const std::u16string& text = GeneratedGreek(kLarge);
    auto core = std::make_unique<TTextCore>();
    core->SetText(text.data(), std::int32_t(text.size()));
    core->Wrap().SetAdvances(Table());
    core->Wrap().SetMeasurer(Measure8);
    core->Wrap().SetWrap(wrap, kWindow);
    core->Wrap().Compute(0, core->Lines().LineCount());
    return core;
}

TTextCore& Html(std::size_t size)
{
    static std::unique_ptr<TTextCore> small, large;
    std::unique_ptr<TTextCore>& core = size == kSmall ? small : large;
    if (!core)
        core = Loaded(GeneratedHtml(size), true);
    return *core;
}

// A key and its Backspace at the start of a line near the top, in the
// middle or near the end: the caret stays, as when typing.
void BM_TypeKey(benchmark::State& state)
{
    TTextCore& core = Html(state.range(0) ? kLarge : kSmall);
    const std::int32_t lines = core.Lines().LineCount();
    std::int32_t line = state.range(1) == 0 ? 10 : state.range(1) == 1 ? lines / 2 : lines - 20;
    // The same kind of line in both texts: the long paragraph, two display
    // lines (the generated lines come in a cycle of six after two).
    line += 6 - (line - 2) % 6 + 4 - 6;
    const std::int32_t pos = core.Lines().LineStart(line) + 3;
    for (auto _ : state) {
        core.Replace(pos, 0, "x", 1);
        core.Replace(pos, 1, nullptr, 0);
    }
    state.counters["per_key"] = benchmark::Counter(2 * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["line_length"] = core.Lines().LineEnd(line) - core.Lines().LineStart(line);
}
BENCHMARK(BM_TypeKey)->ArgsProduct({{0, 1}, {0, 1, 2}})->ArgNames({"large", "place"})->Unit(benchmark::kMicrosecond);

// A key at the top, then one at the end, and so on: each key pays for the
// gap and the indexes' pending shift moving across the whole text.
void BM_KeyAfterJump(benchmark::State& state)
{
    TTextCore& core = Html(state.range(0) ? kLarge : kSmall);
    const std::int32_t top = core.Lines().LineStart(10);
    bool atTop = false;
    for (auto _ : state) {
        const std::int32_t pos = atTop ? top : core.Lines().LineStart(core.Lines().LineCount() - 10);
        core.Replace(pos, 0, "x", 1);
        core.Replace(pos, 1, nullptr, 0);
        atTop = !atTop;
    }
}
BENCHMARK(BM_KeyAfterJump)->Arg(0)->Arg(1)->ArgName("large")->Unit(benchmark::kMicrosecond);

// Every display line of the large text, from a text with no line wrapped.
void BM_FullWrap(benchmark::State& state)
{
    const std::string& text = GeneratedHtml(kLarge);
    TTextCore core;
    core.SetText(text.data(), std::int32_t(text.size()));
    core.Wrap().SetAdvances(Table());
    for (auto _ : state) {
        core.Wrap().SetWrap(true, kWindow);
        core.Wrap().Compute(0, core.Lines().LineCount());
    }
    state.counters["display_lines"] = core.Wrap().DisplayLineCount();
    state.counters["lines"] = core.Lines().LineCount();
    state.counters["ms_per_MB"] =
        benchmark::Counter(double(state.iterations()) * double(text.size()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullWrap)->Unit(benchmark::kMillisecond)->Iterations(5);

// One line of words of 1 MB or 5 MB, wrapped; a key and its Backspace in its
// middle, with word wrap (re-wrap until the breaks match) and without it
// (the x checkpoints behind the key move).
void BM_KeyInLongLine(benchmark::State& state)
{
    const std::size_t size = std::size_t(state.range(0)) * 1000 * 1000;
    std::string text;
    const char* words[] = {"lorem ", "ipsum ", "dolor ", "sit ", "amet, ", "consectetur ", "adipiscing ", "elit "};
    for (unsigned n = 0; text.size() < size; ++n)
        text += words[(n * 7) % 8];
    auto core = Loaded(text, state.range(1) != 0);
    const std::int32_t pos = std::int32_t(text.size() / 2 + 1);
    core->Wrap().XOf(pos); // the checkpoints up to the caret, as a paint would make them
    std::int64_t measured = 0;
    for (auto _ : state) {
        core->Replace(pos, 0, "x", 1);
        measured += core->Wrap().LastEditMeasured();
        benchmark::DoNotOptimize(core->Wrap().XOf(pos + 1));
        core->Replace(pos, 1, nullptr, 0);
        measured += core->Wrap().LastEditMeasured();
    }
    state.counters["bytes_measured_per_key"] = double(measured) / (2 * double(state.iterations()));
}
BENCHMARK(BM_KeyInLongLine)->ArgsProduct({{1, 5}, {1, 0}})->ArgNames({"MB", "wrap"})->Unit(benchmark::kMicrosecond);

// Bytes of text and indexes per byte of the file: loaded (wrap computed or
// not), and after 100 keys spread over the text.
void BM_Memory(benchmark::State& state)
{
    const std::string& text = GeneratedHtml(kLarge);
    double loaded = 0, typed = 0;
    for (auto _ : state) {
        auto core = Loaded(text, state.range(0) != 0);
        loaded = double(core->MemoryBytes()) / double(text.size());
        for (int k = 0; k < 100; ++k)
            core->Replace(std::int32_t(std::size_t(k) * text.size() / 100), 0, "x", 1);
        typed = double(core->MemoryBytes()) / double(text.size());
    }
    state.counters["loaded_per_byte"] = loaded;
    state.counters["after_100_keys_per_byte"] = typed;
    state.counters["bytes_per_line"] = double(text.size()) / double(Loaded(text, false)->Lines().LineCount());
}
BENCHMARK(BM_Memory)->Arg(1)->Arg(0)->ArgName("wrap")->Unit(benchmark::kMillisecond)->Iterations(1);

// --- two bytes a character ---

// The 50 MB text set and every line wrapped, as opening a file does: the
// bytes (one byte a character), or the UTF-16 text with Greek (checked
// whether it fits the code page, held two bytes a character).
void BM_OpenAndWrap(benchmark::State& state)
{
    const bool twoBytes = state.range(0) != 0;
    const std::string& bytes = GeneratedHtml(kLarge);
    const std::u16string& units = GeneratedGreek(kLarge);
    for (auto _ : state) {
        TTextCore core;
        if (twoBytes)
            core.SetText(units.data(), std::int32_t(units.size()));
        else
            core.SetText(bytes.data(), std::int32_t(bytes.size()));
        core.Wrap().SetAdvances(Table());
        core.Wrap().SetMeasurer(Measure8);
        core.Wrap().SetWrap(true, kWindow);
        core.Wrap().Compute(0, core.Lines().LineCount());
        benchmark::DoNotOptimize(core.Wrap().DisplayLineCount());
        state.counters["display_lines"] = core.Wrap().DisplayLineCount();
        state.counters["memory_per_unit"] = double(core.MemoryBytes()) / double(bytes.size());
    }
}
BENCHMARK(BM_OpenAndWrap)->Arg(0)->Arg(1)->ArgName("two_bytes")->Unit(benchmark::kMillisecond)->Iterations(3);

// Every display line of the two-byte text, from no line wrapped (beside
// BM_FullWrap).
void BM_FullWrapTwoBytes(benchmark::State& state)
{
    auto core = LoadedGreek(false);
    for (auto _ : state) {
        core->Wrap().SetWrap(true, kWindow);
        core->Wrap().Compute(0, core->Lines().LineCount());
    }
    state.counters["display_lines"] = core->Wrap().DisplayLineCount();
    state.counters["ms_per_MB"] =
        benchmark::Counter(double(state.iterations()) * double(core->Size()) / 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FullWrapTwoBytes)->Unit(benchmark::kMillisecond)->Iterations(5);

// A key and its Backspace in the middle of the 50 MB two-byte text, in the
// same kind of line as BM_TypeKey's (a Greek letter, so both go through the
// measurer's words).
void BM_TypeKeyTwoBytes(benchmark::State& state)
{
    static std::unique_ptr<TTextCore> core = LoadedGreek(true);
    const std::int32_t lines = core->Lines().LineCount();
    std::int32_t line = lines / 2;
    line += 6 - (line - 2) % 6 + 4 - 6;
    const std::int32_t pos = core->Lines().LineStart(line) + 3;
    const char16_t key = u'\u03B1';
    for (auto _ : state) {
        core->Replace(pos, 0, &key, 1);
        core->Replace(pos, 1, nullptr, 0);
    }
    state.counters["per_key"] = benchmark::Counter(2 * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypeKeyTwoBytes)->Unit(benchmark::kMicrosecond);

// The first character outside the code page typed into the 50 MB text of
// one byte a character: the whole text converted once, display lines kept.
void BM_SwitchToTwoBytes(benchmark::State& state)
{
    const std::string& text = GeneratedHtml(kLarge);
    for (auto _ : state) {
        state.PauseTiming();
        auto core = Loaded(text, true);
        state.ResumeTiming();
        const char16_t key = u'\u03B1';
        core->Replace(core->Size() / 2, 0, &key, 1);
        state.PauseTiming();
        core.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchToTwoBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
