// The memo's text store under random edits, undo steps, wraps computed in
// parts and window widths.
//
// - The text is always the model's (a string edited alike), the undo
//   step takes it back to what it was before the step and a second Undo to
//   what it was after, the caret it gives inside the text.
// - The line starts are those of a count of the text's CR LFs.
// - Every line the wrap has computed has the display lines a fresh wrap of
//   it gives (an edit's re-wrap equals a full one); every other line is one
//   display line; the unknown ranges are ascending and apart.
// - Without wrap, each checkpoint of a long line holds the x a plain sum
//   from the line's start gives, the checkpoints stand at most the spacing
//   apart, and so does XOf at random places; with wrap, XOf is the sum from
//   the start of the display line.
// - With characters outside the code page (flag bit 1): the same on a text
//   typed as UTF-16, the text two bytes a character exactly when one came
//   in since it was last set, read back as bytes with '?' for each unit
//   the code page lacks; the run measurer is a stand-in (a width for each
//   unit the table lacks, the table's for the rest) that checks it gets
//   words: no blank, CR or LF, at most kRunUnits, a unit the table lacks
//   in each. x sums count a surrogate pair's width at its first half.
//
// Input: flags (bit 0 wrap, bit 1 UTF-16), the window's width, the tab
// distance, eight widths (a byte's width is that of its class, in quarter
// pixels), the checkpoint spacing, with UTF-16 four more widths (for the
// units the table lacks), then the text up to a 0xFF byte and the
// operations to the end, each a byte saying which and the bytes it reads.
// Text bytes map onto a small alphabet with blanks, tabs, CR, LF, CR LF, a
// zero width control, the soft hyphen and a wide letter; with UTF-16 also
// Greek, CJK, the euro sign, a C1 control, a surrogate pair, lone halves, a
// combining accent and a word longer than kRunUnits.
#include "FuzzInput.h"
#include "TextCore.h"
#include "TextUnits.h"
#include "UndoRecord.h"

#include <cmath>

namespace {

const std::u16string kAlphabet[] = {
    u"a", u"b", u"W", u" ", u" ", u"\t", u"\r", u"\n", u"\r\n", u"\r\n", u"\u00AD", u"\x01", u"xy",
    // Only with UTF-16.
    u"\u03B1", u"\u4E2D\u6587", u"\u20AC", u"\u0080", u"\U0001F600", u"\xD83D", u"\xDE00", u"e\u0301",
    std::u16string(std::size_t(TWrapIndex::kRunUnits - 1), u'\u03C9')};
constexpr std::size_t kByteLetters = 13;
constexpr std::size_t kLetters = sizeof kAlphabet / sizeof *kAlphabet;

std::u16string Text(TFuzzInput& in, std::size_t n, std::size_t letters)
{
    std::u16string out;
    for (std::size_t i = 0; i < n; ++i)
        out += kAlphabet[in.Byte() % letters];
    return out;
}

std::u16string Mapped(const std::string& raw, std::size_t letters)
{
    std::u16string out;
    for (const char c : raw)
        out += kAlphabet[std::uint8_t(c) % letters];
    return out;
}

std::string Bytes(const std::u16string& units)
{
    std::string out(units.size(), '\0');
    TextUnits::Narrow(units.data(), std::ptrdiff_t(units.size()), out.data());
    return out;
}

struct TSettings {
    TAdvanceTable Table;
    std::int64_t Units[256] = {}; // 64ths
    std::int64_t Tab = 64;
    std::int64_t Lacking[4] = {}; // 64ths, the units the table lacks by their value
};

std::int64_t Width(const TSettings& s, char16_t u)
{
    const int b = TextUnits::ByteOf(u);
    return b >= 0 ? s.Units[b] : s.Lacking[u % 4];
}

// The x behind the unit at `i` of `text`, from x before it.
std::int64_t Advance(const TSettings& s, const std::u16string& text, std::size_t i, std::int64_t x)
{
    using namespace TextUnits;
    const char16_t u = text[i];
    if (u == '\t')
        return (x / s.Tab + 1) * s.Tab;
    if (IsLowSurrogate(u) && i > 0 && IsHighSurrogate(text[i - 1]))
        return x;
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
        return x + Width(s, u) + Width(s, text[i + 1]);
    return x + Width(s, u);
}

void Measurer(const TSettings& s, const char16_t* units, std::int32_t count, double* advances)
{
    FUZZ_CHECK(count > 0 && count <= TWrapIndex::kRunUnits, "a run of %d units", count);
    bool lacking = false;
    for (std::int32_t k = 0; k < count; ++k) {
        const char16_t u = units[k];
        FUZZ_CHECK(u != ' ' && u != '\t' && u != '\r' && u != '\n', "unit %04x in a run", unsigned(u));
        lacking = lacking || TextUnits::ByteOf(u) < 0;
        advances[k] = double(Width(s, u)) / 64;
    }
    FUZZ_CHECK(lacking, "a run the table could measure");
}

void Check(TTextCore& core, const std::u16string& model, const TSettings& s)
{
    FUZZ_CHECK(core.Size() == std::int32_t(model.size()), "size %d, model %zu", core.Size(), model.size());
    FUZZ_CHECK(core.ReadUtf16(0, core.Size()) == model, "the text differs from the model");
    FUZZ_CHECK(core.Read(0, core.Size()) == Bytes(model), "the text's bytes differ from the model's");
    FUZZ_CHECK(core.TwoBytes() || TextUnits::FitOneByte(model.data(), std::ptrdiff_t(model.size())),
               "one byte a character for a text the code page lacks characters of");
    const TLineIndex& lines = core.Lines();
    std::vector<std::int32_t> starts{0};
    for (std::size_t i = 0; i + 1 < model.size(); ++i)
        if (model[i] == '\r' && model[i + 1] == '\n')
            starts.push_back(std::int32_t(i + 2));
    FUZZ_CHECK(lines.LineCount() == std::int32_t(starts.size()), "%d lines, counted %zu", lines.LineCount(),
               starts.size());
    for (std::size_t l = 0; l < starts.size(); ++l)
        FUZZ_CHECK(lines.LineStart(std::int32_t(l)) == starts[l], "line %zu starts at %d, counted %d", l,
                   lines.LineStart(std::int32_t(l)), starts[l]);

    TWrapIndex& wrap = core.Wrap();
    if (wrap.Wrap()) {
        const auto& unknown = wrap.Unknown();
        for (std::size_t k = 0; k < unknown.size(); ++k) {
            FUZZ_CHECK(unknown[k].first < unknown[k].second && unknown[k].second <= lines.LineCount(),
                       "unknown range %d..%d", unknown[k].first, unknown[k].second);
            FUZZ_CHECK(k == 0 || unknown[k - 1].second < unknown[k].first, "unknown ranges overlap or touch");
        }
        std::vector<std::int32_t> expected;
        for (std::int32_t l = 0; l < lines.LineCount(); ++l) {
            if (wrap.Known(l)) {
                for (std::int32_t b : wrap.WrapLine(l))
                    expected.push_back(b);
            } else {
                expected.push_back(lines.LineStart(l));
            }
        }
        FUZZ_CHECK(wrap.DisplayLineCount() == std::int32_t(expected.size()), "%d display lines, a fresh wrap %zu",
                   wrap.DisplayLineCount(), expected.size());
        for (std::size_t d = 0; d < expected.size(); ++d)
            FUZZ_CHECK(wrap.DisplayLineStart(std::int32_t(d)) == expected[d],
                       "display line %zu starts at %d, a fresh wrap at %d", d, wrap.DisplayLineStart(std::int32_t(d)),
                       expected[d]);
    } else {
        for (std::int32_t l = 0; l < lines.LineCount(); ++l) {
            const auto points = wrap.Checkpoints(l);
            if (points.empty())
                continue;
            FUZZ_CHECK(lines.LineEnd(l) - lines.LineStart(l) > wrap.CheckpointSpacing(),
                       "checkpoints in a short line %d", l);
            std::int64_t x = 0;
            std::int32_t at = 0;
            for (std::size_t k = 0; k < points.size(); ++k) {
                FUZZ_CHECK(k == 0 ? points[k].first == 0
                                  : points[k].first > points[k - 1].first
                                        && points[k].first - points[k - 1].first <= wrap.CheckpointSpacing(),
                           "checkpoint %zu of line %d at %d", k, l, points[k].first);
                FUZZ_CHECK(points[k].first <= lines.LineEnd(l) - lines.LineStart(l), "checkpoint past the line");
                for (; at < points[k].first; ++at)
                    x = Advance(s, model, std::size_t(lines.LineStart(l) + at), x);
                FUZZ_CHECK(points[k].second * 64 == double(x), "checkpoint %zu of line %d: x %g, summed %g", k, l,
                           points[k].second, double(x) / 64);
            }
        }
    }
}

void CheckX(TTextCore& core, const std::u16string& model, const TSettings& s, std::int32_t pos)
{
    TWrapIndex& wrap = core.Wrap();
    const std::int32_t from =
        wrap.Wrap() ? wrap.DisplayLineStart(wrap.DisplayLineOf(pos)) : core.Lines().LineStart(core.Lines().LineOf(pos));
    std::int64_t x = 0;
    for (std::int32_t i = from; i < pos; ++i)
        x = Advance(s, model, std::size_t(i), x);
    const double got = wrap.XOf(pos);
    FUZZ_CHECK(got * 64 == double(x), "x at %d: %g, summed %g", pos, got, double(x) / 64);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    const std::uint8_t flags = in.Byte();
    bool wrapOn = in.Bit(0, flags);
    double width = in.Byte() / 2.0;
    TSettings s;
    s.Table.TabDistance = 1 + in.Byte() % 64;
    s.Tab = std::int64_t(s.Table.TabDistance) * 64;
    std::uint8_t classes[8];
    for (std::uint8_t& c : classes)
        c = in.Byte();
    for (int c = 0; c < 256; ++c) {
        s.Units[c] = (classes[c % 8] % 64) * 16; // quarter pixels, zero too
        s.Table.Width[c] = double(s.Units[c]) / 64;
    }
    const std::int32_t spacing = 1 + in.Byte() % 64;
    const bool wide = in.Bit(1, flags);
    if (wide)
        for (std::int64_t& w : s.Lacking)
            w = (in.Byte() % 128) * 16;
    const std::size_t letters = wide ? kLetters : kByteLetters;
    std::u16string model = Mapped(in.Section('\xFF'), letters);

    TTextCore core;
    // Typed as the view would: bytes into a text of one byte a character.
    const auto replace = [&](std::int32_t pos, std::int32_t removed, const std::u16string& text) {
        if (wide)
            core.Replace(pos, removed, text.data(), std::int32_t(text.size()));
        else
            core.Replace(pos, removed, Bytes(text).data(), std::int32_t(text.size()));
    };
    if (wide) {
        core.SetText(model.data(), std::int32_t(model.size()));
        core.Wrap().SetMeasurer([&s](const char16_t* units, std::int32_t count, double* advances) {
            Measurer(s, units, count, advances);
        });
    } else {
        core.SetText(Bytes(model).data(), std::int32_t(model.size()));
    }
    core.Wrap().SetAdvances(s.Table);
    core.Wrap().SetCheckpointSpacing(spacing);
    core.Wrap().SetWrap(wrapOn, width);
    TUndoRecord undo;
    std::u16string before, after; // the text before and after the undo step
    Check(core, model, s);

    for (int ops = 0; ops < 256 && !in.AtEnd(); ++ops) {
        const std::uint8_t op = in.Byte();
        const auto size32 = std::int32_t(model.size());
        switch (op % (wide ? 10 : 9)) {
        case 0:
        case 1:
        case 2: { // an edit outside the undo step, which then is gone
            const std::int32_t pos = std::int32_t(in.Below(model.size() + 1));
            const std::int32_t removed = std::int32_t(in.Below(std::size_t(std::min(size32 - pos, 24)) + 1));
            const std::u16string text = Text(in, in.Byte() % 12, letters);
            model.replace(std::size_t(pos), std::size_t(removed), text);
            replace(pos, removed, text);
            undo.Clear();
            break;
        }
        case 3: { // a step of a few edits through the undo record
            before = model;
            undo.Begin(std::int32_t(in.Below(model.size() + 1)));
            for (int k = 1 + in.Byte() % 3; k > 0; --k) {
                const std::int32_t pos = std::int32_t(in.Below(model.size() + 1));
                const std::int32_t removed =
                    std::int32_t(in.Below(std::size_t(std::min(std::int32_t(model.size()) - pos, 8)) + 1));
                const std::u16string text = Text(in, in.Byte() % 4, letters);
                model.replace(std::size_t(pos), std::size_t(removed), text);
                if (wide)
                    undo.Replace(core, pos, removed, text.data(), std::int32_t(text.size()));
                else
                    undo.Replace(core, pos, removed, Bytes(text).data(), std::int32_t(text.size()));
            }
            after = model;
            break;
        }
        case 4: {
            const bool could = undo.CanUndo();
            const std::int32_t caret = undo.Undo(core);
            FUZZ_CHECK(could == (caret >= 0), "Undo answered %d where CanUndo was %d", caret, int(could));
            if (could) {
                model = undo.Undone() ? before : after;
                FUZZ_CHECK(caret <= std::int32_t(model.size()), "caret %d past the text", caret);
            }
            break;
        }
        case 5: {
            const std::int32_t first = std::int32_t(in.Below(std::size_t(core.Lines().LineCount()) + 1));
            core.Wrap().Compute(first, first + in.Byte() % 8);
            CheckX(core, model, s, std::int32_t(in.Below(model.size() + 1)));
            break;
        }
        case 6:
            core.Wrap().ComputeSome(in.Byte());
            break;
        case 7:
            wrapOn = !wrapOn;
            width = in.Byte() / 2.0;
            core.Wrap().SetWrap(wrapOn, width);
            break;
        case 8:
            CheckX(core, model, s, std::int32_t(in.Below(model.size() + 1)));
            break;
        default: // the text set anew: one byte a character again where it fits
            core.SetText(model.data(), std::int32_t(model.size()));
            undo.Clear();
            FUZZ_CHECK(core.TwoBytes() != TextUnits::FitOneByte(model.data(), std::ptrdiff_t(model.size())),
                       "set anew, the text is held %s", core.TwoBytes() ? "two bytes a character" : "one");
            break;
        }
        Check(core, model, s);
    }
    return 0;
}
