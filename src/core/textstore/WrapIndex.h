#pragma once
// Where the text's lines are broken into display lines when words wrap, and
// where characters stand across long lines when they do not; both computed
// from an advance table the view gives (the core knows no fonts).
//
// Widths are pixels as doubles in the table and in every answer. Inside they
// are whole 64ths of a pixel, the unit Qt's text layout measures in (a width
// from it is one already; others are rounded to it): sums then come out the
// same in whatever order they are made, so a line re-wrapped after an edit
// is exactly the line wrapped anew.
//
// Wrapping is greedy, as Qt's word wrap: a display line takes words while
// they fit in the window's width; blanks (space and tab) after a word hang
// past the edge and never break a line themselves; a line may break after
// blanks, before a word; a word wider than the window is broken before the
// first character that does not fit, and every display line holds at least
// one character. A tab advances to the next tab stop counted from the start
// of its display line. The line break (CR LF) is no part of any display line.
//
// The display lines of a large text are computed in parts: those asked for
// (the visible ones) first, the rest in slices while the program is idle.
// Until a line is computed it counts as one display line; Unknown() tells
// which lines are still so. An edit re-wraps its own line from the display
// line before the one it touches (a shorter word may go back up) and stops
// where the breaks are again those of before.
//
// Without word wrap a display line is a line. A line longer than 4 KB keeps
// the x of a character every 4 KB (computed as far as asked), so that a
// character's place in a line of megabytes is found by measuring at most
// 4 KB; an edit measures its own stretch and moves the places behind it.
//
// A text of one byte a character is measured by the table alone (it has an
// advance for every byte). In a text of two bytes a character the table
// measures every unit whose character the code page has; a word holding a
// character it lacks (Greek, CJK, a surrogate pair, a combining mark, a C1
// control) is measured whole by the view's run measurer, which lays it out
// as the view does, shaping included. A word here is a stretch without
// blank, CR or LF; a long one is cut into pieces of kFirstRunUnits units,
// then twice as many each time up to kRunUnits (a narrow window on a text
// without blanks needs only a few units a display line, a wide one many).
// The measurer is asked for the words from where a measure starts (a
// display line's start, a checkpoint), so a fresh wrap and a re-wrap ask
// the same. Both
// units of a surrogate pair are measured together and their width counted
// at the first; a line is never broken between them, and an edit beside a
// half measures the pair again. Shaping that reaches further inside a word
// (letters joined, as in Arabic) is taken as the measurer gives it where
// the word is measured; an edit inside a word wider than the window, or
// behind a checkpoint inside the same word, leaves the advances before it
// as they were measured.
#include "GapBuffer.h"
#include "LineIndex.h"
#include "PositionIndex.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

struct TAdvanceTable {
    double Width[256] = {};
    // The distance between tab stops.
    double TabDistance = 64;
};

// Fills advances[k] with the width in pixels that units[k] adds, for the
// `count` units of a word (no blank, CR or LF in it): the x of the place
// after it less the x of the place before it, laid out as one run. A
// character of several units (a letter with its accents) has its width on
// its first unit and 0 on the rest, so that a line breaks inside it only
// where the character alone is wider than the window; the two halves of a
// surrogate pair are kept together whatever widths they are given.
using TRunMeasurer = std::function<void(const char16_t* units, std::int32_t count, double* advances)>;

class TWrapIndex {
public:
    // Bytes between two x checkpoints of a long unwrapped line (and the
    // length from which a line has them).
    static constexpr std::int32_t kCheckpointBytes = 4096;
    // The units the run measurer is given at once: a long word's first
    // piece, and the most.
    static constexpr std::int32_t kFirstRunUnits = 32;
    static constexpr std::int32_t kRunUnits = 256;

    TWrapIndex(const TGapBuffer<char>& bytes, const TGapBuffer<char16_t>& units, const TLineIndex& lines)
        : FText(bytes), FUnits(units), FLines(lines)
    {
    }

    // Which of the two buffers holds the text. The table measures a unit
    // and its byte alike, so a text that goes from bytes to units keeps its
    // display lines (it holds no unit the table lacks yet).
    void SetTwoBytes(bool on) { FTwoBytes = on; }
    bool TwoBytes() const { return FTwoBytes; }

    // Each of these forgets every display line: all lines are unknown again.
    void SetAdvances(const TAdvanceTable& table);
    // Without a measurer a character the table lacks is as wide as '?' (the
    // code page's stand-in for it). Forgets the display lines of a text of
    // two bytes a character.
    void SetMeasurer(TRunMeasurer measurer);
    void SetWrap(bool on, double width);
    // Checkpoints closer together, so that the tests and the fuzzer reach
    // them with short texts.
    void SetCheckpointSpacing(std::int32_t bytes);
    std::int32_t CheckpointSpacing() const { return FSpacing; }
    // After the whole text was replaced (the line index built anew).
    void Reset();

    bool Wrap() const { return FWrap; }

    // --- display lines ---
    // Lines not yet computed count as one display line each.
    std::int32_t DisplayLineCount() const { return FWrap ? FDisplay.Count() : FLines.LineCount(); }
    std::int32_t DisplayLineStart(std::int32_t d) const { return FWrap ? FDisplay.At(d) : FLines.LineStart(d); }
    // Where its text ends: the next display line's start, or the end of its
    // line's text (before the CR LF).
    std::int32_t DisplayLineEnd(std::int32_t d) const;
    // The display line holding `pos`; a position where a line is broken is
    // at the start of the later display line.
    std::int32_t DisplayLineOf(std::int32_t pos) const { return FWrap ? FDisplay.Find(pos) : FLines.LineOf(pos); }
    // The x of the character at `pos` in its display line.
    double XOf(std::int32_t pos);
    // From `from` at `x` (64ths of a pixel), over whole characters (a
    // surrogate pair as one, a word's characters as the measurer gives
    // them) while the x behind the next one stays at or left of `limit`:
    // the place it stops at, before `end` or at it; `x` becomes its x. A
    // view finds the stretch of a line that shows with it.
    std::int32_t Walk(std::int32_t from, std::int32_t end, std::int64_t& x, std::int64_t limit) const;

    // --- computing in parts ---
    // Ranges [first, last) of lines whose display lines are not computed.
    const std::vector<std::pair<std::int32_t, std::int32_t>>& Unknown() const { return FUnknown; }
    bool AllKnown() const { return FUnknown.empty(); }
    bool Known(std::int32_t line) const;
    // Computes the display lines of the lines [first, last) that are unknown.
    void Compute(std::int32_t first, std::int32_t last);
    // Computes unknown lines from the first on until about `bytes` bytes are
    // wrapped (at least one line); returns whether any line is still unknown.
    bool ComputeSome(std::int64_t bytes);

    // --- edits ---
    // Before the text's [pos, pos + removed) is replaced (the text and the
    // line index still as they were), then after (both up to date).
    void BeforeEdit(std::int32_t pos, std::int32_t removed);
    void AfterEdit(std::int32_t pos, std::int32_t removed, std::int32_t inserted);

    // --- looking inside ---
    // The display-line starts a fresh wrap of the line gives (for tests and
    // the fuzzer's oracle); the line's start first.
    std::vector<std::int32_t> WrapLine(std::int32_t line) const;
    // How many bytes the last edit measured again (for benchmarks).
    std::int64_t LastEditMeasured() const { return FMeasured; }
    std::size_t MemoryBytes() const;
    // The checkpoints of a long unwrapped line as they stand (offset, x):
    // for the fuzzer's check against a fresh measure.
    std::vector<std::pair<std::int32_t, double>> Checkpoints(std::int32_t line) const;

private:
    using TUnits = std::int64_t; // 64ths of a pixel

    struct TCheckpoint {
        std::int32_t Offset; // from the line's start
        bool Tab;            // a tab lies between it and the next checkpoint
        TUnits X;
    };
    struct TLongLine {
        std::int32_t Line;
        std::vector<TCheckpoint> Points; // from offset 0, every 4 KB as far as computed
    };

    TUnits Advance(unsigned char c, TUnits x) const
    {
        return c == '\t' ? (x / FTab + 1) * FTab : x + FAdvance[c];
    }
    // The start of the display line after the one that starts at `from`, in
    // a line whose text ends at `end`; `end` when the rest fits.
    std::int32_t NextBreak(std::int32_t from, std::int32_t end) const
    {
        return FTwoBytes ? NextBreakUnits(from, end) : NextBreakBytes(from, end);
    }
    // Measures [from, to) from x; reports whether a tab was met.
    TUnits Measure(std::int32_t from, std::int32_t to, TUnits x, bool* tab = nullptr) const
    {
        return FTwoBytes ? MeasureUnits(from, to, x, tab) : MeasureBytes(from, to, x, tab);
    }
    std::int32_t NextBreakBytes(std::int32_t from, std::int32_t end) const;
    TUnits MeasureBytes(std::int32_t from, std::int32_t to, TUnits x, bool* tab) const;
    std::int32_t NextBreakUnits(std::int32_t from, std::int32_t end) const;
    TUnits MeasureUnits(std::int32_t from, std::int32_t to, TUnits x, bool* tab) const;
    // Two bytes a character: the advances of the word that starts at `from`
    // (not a blank, CR or LF), at most `limit` units of it, into
    // FRunAdvance, a unit that ends a surrogate pair as kJoined; returns the
    // length of the piece. `limit` becomes that of the next piece.
    std::int32_t MeasureWord(std::int32_t from, std::int32_t& limit) const;
    // Where the edit's change to x starts: before a CR or the first half of
    // a surrogate pair that stands just before it (what stands behind them
    // changes their width).
    std::int32_t ChangeStart(std::int32_t pos) const;
    void AppendBreaks(std::int32_t from, std::int32_t end, std::vector<std::int32_t>& out) const;
    void ForgetAll();
    void MarkKnown(std::int32_t first, std::int32_t last);
    // Unwrapped long lines: the record of a line, made when asked for.
    TLongLine* LongLine(std::int32_t line, bool make);
    void ExtendCheckpoints(TLongLine& record, std::int32_t offset);
    void EditLongLine(TLongLine& record, std::int32_t offset, std::int32_t removed, std::int32_t inserted);

    static constexpr TUnits kJoined = -1;

    const TGapBuffer<char>& FText;
    const TGapBuffer<char16_t>& FUnits;
    const TLineIndex& FLines;
    bool FTwoBytes = false;
    TRunMeasurer FMeasurer;
    // A word's units, its advances from the measurer and in 64ths.
    mutable char16_t FRun[kRunUnits] = {};
    mutable double FRunPixels[kRunUnits] = {};
    mutable TUnits FRunAdvance[kRunUnits] = {};
    TUnits FAdvance[256] = {};
    TUnits FTab = 64 * 64;
    std::int32_t FSpacing = kCheckpointBytes;
    bool FWrap = false;
    TUnits FWidth = 0;
    TPositionIndex FDisplay;
    std::vector<std::pair<std::int32_t, std::int32_t>> FUnknown;
    std::vector<TLongLine> FLongLines; // by line
    mutable std::int64_t FMeasured = 0;
    // What BeforeEdit saw.
    std::int32_t FEditFirstLine = 0;
    std::int32_t FEditLastLine = 0;
    std::int32_t FEditLineCount = 0;
    std::int32_t FEditNextStart = 0; // the start of the line behind the edit's last, before it
};
