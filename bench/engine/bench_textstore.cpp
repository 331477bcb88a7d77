// The memo's text store alone: what a key costs its indexes at the top, in
// the middle and at the end of a small and of a large text (it must not grow
// with the text), what a jump of the caret across the text costs the next
// key, wrapping a large text whole, re-wrapping per key inside one long
// line, and the memory of text and indexes against the text's size.
#include "TextCore.h"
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

std::unique_ptr<TTextCore> Loaded(const std::string& text, bool wrap)
{
    auto core = std::make_unique<TTextCore>();
    core->SetText(text.data(), std::int32_t(text.size()));
    core->Wrap().SetAdvances(Table());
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

} // namespace

BENCHMARK_MAIN();
