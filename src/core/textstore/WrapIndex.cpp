/*
 * Computes where word wrap breaks each line into display lines, and the x of characters in long
 * unwrapped lines. Text is measured from FText (one byte a character) or FUnits (UTF-16), using an
 * advance table in 64ths of a pixel and, for words the table cannot measure, the run measurer.
 * With wrap on, FDisplay holds every display-line start; a line listed in FUnknown holds only its
 * own start until Compute or ComputeSome inserts its breaks. Without wrap, FLongLines keeps x
 * checkpoints of long lines, which XOf extends as far as it is asked. An edit must be bracketed by
 * BeforeEdit, which records the lines it touches, and then AfterEdit, which patches FDisplay,
 * FUnknown or FLongLines from that record.
 */
#include "WrapIndex.h"

#include "TextUnits.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest 64th; zero, negative and NaN widths all become 0. For example, 7.3 px is
// 467.2 units, which becomes 467.
std::int64_t ToUnits(double px)
{
    return px > 0 ? std::llround(px * 64) : 0;
}

double ToPixels(std::int64_t units)
{
    return double(units) / 64;
}

// The same for the measurer's widths, one a unit: rounding half up, without
// a call (the layout's widths are whole 64ths already).
std::int64_t MeasuredUnits(double px)
{
    // Truncating after adding 0.5 rounds a half up: 10.0078125 px is 640.5 units, which becomes
    // 641.
    return px > 0 ? std::int64_t(px * 64 + 0.5) : 0;
}

} // namespace

void TWrapIndex::SetAdvances(const TAdvanceTable& table)
{
    for (int i = 0; i < 256; ++i)
        FAdvance[i] = ToUnits(table.Width[i]);
    // A tab distance that rounds to 0 is raised to one unit, so the tab step (x / FTab + 1) * FTab
    // never divides by zero.
    FTab = std::max<TUnits>(1, ToUnits(table.TabDistance));
    ForgetAll();
}

void TWrapIndex::SetMeasurer(TRunMeasurer measurer)
{
    FMeasurer = std::move(measurer);
    // Only a text of two bytes a character ever calls the measurer, so display lines of a one-byte
    // text stay valid.
    if (FTwoBytes)
        ForgetAll();
}

void TWrapIndex::SetWrap(bool on, double width)
{
    FWrap = on;
    FWidth = ToUnits(width);
    ForgetAll();
}

void TWrapIndex::SetCheckpointSpacing(std::int32_t bytes)
{
    // A spacing of zero or less becomes 1, so ExtendCheckpoints always moves forward.
    FSpacing = bytes > 0 ? bytes : 1;
    ForgetAll();
}

void TWrapIndex::Reset()
{
    ForgetAll();
}

void TWrapIndex::ForgetAll()
{
    FLongLines.clear();
    FUnknown.clear();
    // Without wrap, FDisplay is left empty, because the display-line accessors then answer from
    // FLines directly.
    if (!FWrap) {
        FDisplay.Assign({});
        return;
    }
    const std::int32_t n = FLines.LineCount();
    std::vector<std::int32_t> starts(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i)
        starts[std::size_t(i)] = FLines.LineStart(i);
    // Each line gets exactly one display line, its own start, and the whole range [0, n) is marked
    // unknown until Compute fills in the breaks.
    FDisplay.Assign(starts);
    FUnknown.push_back({0, n});
}

std::int32_t TWrapIndex::DisplayLineEnd(std::int32_t d) const
{
    if (!FWrap)
        return FLines.LineEnd(d);
    const std::int32_t lineEnd = FLines.LineEnd(FLines.LineOf(FDisplay.At(d)));
    // The next display line's start may belong to the next line, so the min keeps the end before
    // the line break. For example, the last display line of a line ends at LineEnd, not at the
    // following line's start.
    return d + 1 < FDisplay.Count() ? std::min(FDisplay.At(d + 1), lineEnd) : lineEnd;
}

TWrapIndex::TUnits TWrapIndex::MeasureBytes(std::int32_t from, std::int32_t to, TUnits x, bool* tab) const
{
    // This adds up the bytes measured since BeforeEdit reset it, which LastEditMeasured reports.
    FMeasured += to > from ? to - from : 0;
    for (std::int32_t i = from; i < to;) {
        const auto piece = FText.PieceAt(i);
        const std::int32_t n = std::int32_t(std::min<std::ptrdiff_t>(piece.Size, to - i));
        const auto* p = reinterpret_cast<const unsigned char*>(piece.Data);
        for (std::int32_t k = 0; k < n; ++k) {
            if (p[k] == '\t') {
                // This moves to the next stop even from a stop: with FTab 4096, an x of 5000 goes
                // to 8192, and an x of exactly 4096 also goes to 8192.
                x = (x / FTab + 1) * FTab;
                if (tab)
                    *tab = true;
            } else {
                x += FAdvance[p[k]];
            }
        }
        i += n;
    }
    return x;
}

// Greedy scan. Blanks add to x without any width check, so they hang past the edge. `opening`
// marks the first character after a run of blanks. The first non-blank character that would pass
// FWidth ends the display line.
std::int32_t TWrapIndex::NextBreakBytes(std::int32_t from, std::int32_t end) const
{
    TUnits x = 0;
    std::int32_t opening = -1; // the last place after blanks, before a word
    bool afterBlank = false;
    for (std::int32_t i = from; i < end;) {
        const auto piece = FText.PieceAt(i);
        const std::int32_t n = std::int32_t(std::min<std::ptrdiff_t>(piece.Size, end - i));
        const auto* p = reinterpret_cast<const unsigned char*>(piece.Data);
        for (std::int32_t k = 0; k < n; ++k) {
            const unsigned char c = p[k];
            if (c == ' ' || c == '\t') {
                x = Advance(c, x);
                afterBlank = true;
                continue;
            }
            const std::int32_t pos = i + k;
            if (afterBlank) {
                opening = pos;
                afterBlank = false;
            }
            const TUnits next = x + FAdvance[c];
            // `pos > from` keeps at least one character per display line. With width 100 and 30 a
            // character, "ab cd" gives 30, 60, then 90 after the space. 'c' at 3 would reach 120,
            // so the break is at `opening`, which is 3.
            if (next > FWidth && pos > from) {
                FMeasured += pos - from;
                // If `opening` is -1 or at `from`, the word is wider than the window and is cut at
                // the character that does not fit.
                return opening > from ? opening : pos;
            }
            x = next;
        }
        i += n;
    }
    FMeasured += end - from;
    return end;
}

std::int32_t TWrapIndex::MeasureWord(std::int32_t from, std::int32_t& limit) const
{
    using namespace TextUnits;
    const std::int32_t size = std::int32_t(FUnits.Size());
    std::int32_t count = 0;
    bool known = true;
    // Copies the word into FRun, stopping at a blank, CR or LF, at the text's end, or after
    // `limit` units. A unit the code page has gets its table advance right away; any other unit
    // clears `known`.
    for (std::int32_t i = from; i < size && count < limit;) {
        const auto piece = FUnits.PieceAt(i);
        const std::int32_t n = std::int32_t(std::min<std::ptrdiff_t>(piece.Size, limit - count));
        std::int32_t k = 0;
        for (; k < n; ++k) {
            const char16_t u = piece.Data[k];
            if (u <= ' ' && (u == ' ' || u == '\t' || u == '\r' || u == '\n'))
                break;
            FRun[count + k] = u;
            const int b = ByteOf(u);
            if (b >= 0)
                FRunAdvance[count + k] = FAdvance[b];
            else
                known = false;
        }
        count += k;
        if (k < n)
            break;
        i += n;
    }
    const bool cut = count == limit;
    // A piece that used up its limit makes the next piece of the same word twice as long, so 32,
    // 64, 128, 256, then 256 again. A word that ended resets the limit to the first size.
    limit = cut ? std::min(2 * limit, kRunUnits) : kFirstRunUnits;
    // A piece cut short of its word ends before a pair, not inside it.
    if (cut && count > 1 && IsHighSurrogate(FRun[count - 1]) && from + count < size
        && IsLowSurrogate(FUnits.At(from + count))) {
        // The high half is dropped so the pair starts the next piece. `known` is then checked
        // again, because the dropped unit may have been the only one the table lacked.
        --count;
        if (!known) {
            known = true;
            for (std::int32_t k = 0; k < count && known; ++k)
                known = ByteOf(FRun[k]) >= 0;
        }
    }
    if (known)
        return count;
    if (FMeasurer) {
        // The advances are zeroed first, so any unit the measurer leaves unset counts as 0.
        std::fill(FRunPixels, FRunPixels + count, 0.0);
        FMeasurer(FRun, count, FRunPixels);
    } else {
        for (std::int32_t k = 0; k < count; ++k) {
            const int b = ByteOf(FRun[k]);
            // Without a measurer, a unit the table lacks takes the advance of '?'.
            FRunPixels[k] = double(FAdvance[b >= 0 ? b : int('?')]) / 64;
        }
    }
    for (std::int32_t k = 0; k < count; ++k) {
        if (k + 1 < count && IsHighSurrogate(FRun[k]) && IsLowSurrogate(FRun[k + 1])) {
            if (!FMeasurer) // one stand-in for the pair
                FRunPixels[k + 1] = 0;
            // A pair's combined width goes on its high half, and the low half is marked kJoined.
            // Every loop that reads FRunAdvance skips kJoined, so the pair is counted once and
            // never split.
            FRunAdvance[k] = MeasuredUnits(FRunPixels[k] + FRunPixels[k + 1]);
            FRunAdvance[++k] = kJoined;
        } else {
            FRunAdvance[k] = MeasuredUnits(FRunPixels[k]);
        }
    }
    return count;
}

// This is the same greedy rule as NextBreakBytes, except that a word's advances come from
// MeasureWord piece by piece. `limit` resets after every blank, CR or LF, so a measure starting at
// any word asks the same pieces.
std::int32_t TWrapIndex::NextBreakUnits(std::int32_t from, std::int32_t end) const
{
    TUnits x = 0;
    std::int32_t opening = -1; // the last place after blanks, before a word
    bool afterBlank = false;
    std::int32_t limit = kFirstRunUnits;
    for (std::int32_t i = from; i < end;) {
        const char16_t c = FUnits.At(i);
        if (c == ' ' || c == '\t') {
            x = Advance(static_cast<unsigned char>(c), x);
            afterBlank = true;
            limit = kFirstRunUnits;
            ++i;
            continue;
        }
        if (afterBlank) {
            opening = i;
            afterBlank = false;
        }
        TUnits single = 0;
        const TUnits* advance = &single;
        std::int32_t n = 1;
        if (c == '\r' || c == '\n') {
            single = FAdvance[c];
            limit = kFirstRunUnits;
        } else {
            // MeasureWord may read past `end`, up to the text's size, so its count is clipped to
            // this line.
            n = std::min(MeasureWord(i, limit), end - i);
            advance = FRunAdvance;
        }
        for (std::int32_t k = 0; k < n; ++k) {
            if (advance[k] == kJoined)
                continue; // no break inside a pair
            const std::int32_t pos = i + k;
            const TUnits next = x + advance[k];
            if (next > FWidth && pos > from) {
                FMeasured += pos - from;
                return opening > from ? opening : pos;
            }
            x = next;
        }
        i += n;
    }
    FMeasured += end - from;
    return end;
}

TWrapIndex::TUnits TWrapIndex::MeasureUnits(std::int32_t from, std::int32_t to, TUnits x, bool* tab) const
{
    FMeasured += to > from ? to - from : 0;
    // A measure that starts on the low half of a pair skips that unit, because the pair's width
    // was counted at the high half before `from`.
    std::int32_t i = from;
    // The second half of a pair: its width went with the first.
    if (i < to && i > 0 && TextUnits::IsLowSurrogate(FUnits.At(i)) && TextUnits::IsHighSurrogate(FUnits.At(i - 1)))
        ++i;
    std::int32_t limit = kFirstRunUnits;
    while (i < to) {
        const char16_t c = FUnits.At(i);
        if (c == '\t') {
            x = (x / FTab + 1) * FTab;
            if (tab)
                *tab = true;
            limit = kFirstRunUnits;
            ++i;
        } else if (c == ' ' || c == '\r' || c == '\n') {
            x += FAdvance[c];
            limit = kFirstRunUnits;
            ++i;
        } else {
            const std::int32_t n = std::min(MeasureWord(i, limit), to - i);
            for (std::int32_t k = 0; k < n; ++k)
                if (FRunAdvance[k] != kJoined)
                    x += FRunAdvance[k];
            i += n;
        }
    }
    return x;
}

// This returns the first place whose character would push x past `limit`, leaving x at the place
// before it. For example, with limit 100 and 30 a character, x goes 30, 60, 90, and the walk stops
// at from + 3 with x at 90.
std::int32_t TWrapIndex::Walk(std::int32_t from, std::int32_t end, std::int64_t& x, std::int64_t limit) const
{
    if (!FTwoBytes) {
        for (; from < end; ++from) {
            const TUnits next = Advance(static_cast<unsigned char>(FText.At(from)), x);
            if (next > limit)
                break;
            x = next;
        }
        return from;
    }
    std::int32_t i = from;
    // The second half of a pair: its width went with the first.
    if (i < end && i > 0 && TextUnits::IsLowSurrogate(FUnits.At(i)) && TextUnits::IsHighSurrogate(FUnits.At(i - 1)))
        ++i;
    std::int32_t wordLimit = kFirstRunUnits;
    while (i < end) {
        const char16_t c = FUnits.At(i);
        if (c == '\t' || c == ' ' || c == '\r' || c == '\n') {
            const TUnits next = Advance(static_cast<unsigned char>(c), x);
            if (next > limit)
                return i;
            x = next;
            wordLimit = kFirstRunUnits;
            ++i;
            continue;
        }
        const std::int32_t n = std::min(MeasureWord(i, wordLimit), end - i);
        for (std::int32_t k = 0; k < n; ++k) {
            if (FRunAdvance[k] == kJoined)
                continue;
            const TUnits next = x + FRunAdvance[k];
            // Since kJoined units are skipped, a stop inside a pair is always at its high half, so
            // the pair is kept whole.
            if (next > limit)
                return i + k;
            x = next;
        }
        i += n;
    }
    return std::min(i, end);
}

std::int32_t TWrapIndex::ChangeStart(std::int32_t pos) const
{
    // Stepping back one place includes a CR whose meaning an edit behind it may change. In "a\r"
    // with "\n" inserted at 2, the CR becomes part of a line break, so the change starts at 1. A
    // high surrogate before `pos` is stepped back over for the same reason.
    if (pos == 0)
        return pos;
    if (!FTwoBytes)
        return FText.At(pos - 1) == '\r' ? pos - 1 : pos;
    const char16_t c = FUnits.At(pos - 1);
    return c == '\r' || TextUnits::IsHighSurrogate(c) ? pos - 1 : pos;
}

void TWrapIndex::AppendBreaks(std::int32_t from, std::int32_t end, std::vector<std::int32_t>& out) const
{
    // Each NextBreak result lies beyond the place it started from, so the loop always reaches
    // `end`. Only the breaks inside the line are appended, not `end` itself.
    for (std::int32_t b = from;;) {
        b = NextBreak(b, end);
        if (b >= end)
            return;
        out.push_back(b);
    }
}

std::vector<std::int32_t> TWrapIndex::WrapLine(std::int32_t line) const
{
    std::vector<std::int32_t> out{FLines.LineStart(line)};
    AppendBreaks(out.front(), FLines.LineEnd(line), out);
    return out;
}

bool TWrapIndex::Known(std::int32_t line) const
{
    // FUnknown is sorted and its ranges are disjoint, so only the last range starting at or before
    // `line` can hold it. The line is known if there is no such range, or if that range ends at or
    // before `line`.
    auto it = std::upper_bound(FUnknown.begin(), FUnknown.end(), line,
                               [](std::int32_t l, const std::pair<std::int32_t, std::int32_t>& r) { return l < r.first; });
    return it == FUnknown.begin() || std::prev(it)->second <= line;
}

void TWrapIndex::MarkKnown(std::int32_t first, std::int32_t last)
{
    // Every range that overlaps [first, last) keeps only its parts outside it. For example, {0,
    // 10} with 3..5 marked known becomes {0, 3} and {5, 10}; the order stays sorted.
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    out.reserve(FUnknown.size() + 1);
    for (const auto& r : FUnknown) {
        if (r.second <= first || r.first >= last) {
            out.push_back(r);
            continue;
        }
        if (r.first < first)
            out.push_back({r.first, first});
        if (r.second > last)
            out.push_back({last, r.second});
    }
    FUnknown.swap(out);
}

void TWrapIndex::Compute(std::int32_t first, std::int32_t last)
{
    if (!FWrap)
        return;
    first = std::max(first, 0);
    last = std::min(last, FLines.LineCount());
    if (first >= last)
        return;
    std::vector<std::int32_t> breaks;
    // The ranges to do are taken first: computing changes the list.
    std::vector<std::pair<std::int32_t, std::int32_t>> todo;
    // The ranges are clipped to [first, last) before they are processed.
    for (const auto& r : FUnknown)
        if (r.first < last && r.second > first)
            todo.push_back({std::max(r.first, first), std::min(r.second, last)});
    for (const auto& r : todo) {
        for (std::int32_t line = r.first; line < r.second; ++line) {
            const std::int32_t start = FLines.LineStart(line);
            breaks.clear();
            AppendBreaks(start, FLines.LineEnd(line), breaks);
            if (breaks.empty())
                continue;
            // FDisplay already holds this line's start, from ForgetAll or AfterEdit, so only the
            // breaks are inserted after it, with no shift.
            const std::int32_t at = FDisplay.Find(start) + 1;
            FDisplay.Replace(at, at, breaks.data(), std::int32_t(breaks.size()), 0);
        }
        MarkKnown(r.first, r.second);
    }
}

bool TWrapIndex::ComputeSome(std::int64_t bytes)
{
    if (!FWrap || FUnknown.empty())
        return false;
    const std::int32_t first = FUnknown.front().first;
    std::int32_t last = first;
    std::int64_t taken = 0;
    const std::int32_t end = FUnknown.front().second;
    while (last < end && (last == first || taken < bytes)) {
        // Each line counts its text plus 2, so even empty lines add to `taken`. With `bytes` 100
        // and lines of 40 bytes, `taken` goes 42, 84, 126, and three lines are computed. The work
        // stays inside the first unknown range.
        taken += FLines.LineEnd(last) - FLines.LineStart(last) + 2;
        ++last;
    }
    Compute(first, last);
    return !FUnknown.empty();
}

double TWrapIndex::XOf(std::int32_t pos)
{
    // With wrap on, the x is measured from the start of the position's display line.
    if (FWrap)
        return ToPixels(Measure(DisplayLineStart(DisplayLineOf(pos)), pos, 0));
    const std::int32_t line = FLines.LineOf(pos);
    const std::int32_t start = FLines.LineStart(line);
    // A line no longer than FSpacing is measured whole, with no record kept.
    if (FLines.LineEnd(line) - start <= FSpacing)
        return ToPixels(Measure(start, pos, 0));
    TLongLine* record = LongLine(line, true);
    const std::int32_t offset = pos - start;
    ExtendCheckpoints(*record, offset);
    // The first checkpoint is at offset 0, so there is always a point at or before `offset`, and
    // std::prev never leaves the vector.
    auto it = std::upper_bound(record->Points.begin(), record->Points.end(), offset,
                               [](std::int32_t o, const TCheckpoint& p) { return o < p.Offset; });
    const TCheckpoint& point = *std::prev(it);
    return ToPixels(Measure(start + point.Offset, pos, point.X));
}

TWrapIndex::TLongLine* TWrapIndex::LongLine(std::int32_t line, bool make)
{
    auto it = std::lower_bound(FLongLines.begin(), FLongLines.end(), line,
                               [](const TLongLine& r, std::int32_t l) { return r.Line < l; });
    if (it != FLongLines.end() && it->Line == line)
        return &*it;
    if (!make)
        return nullptr;
    // FLongLines stays sorted by Line. A new record starts with one point at offset 0 and x 0,
    // with no tab noted.
    it = FLongLines.insert(it, TLongLine{line, {TCheckpoint{0, false, 0}}});
    return &*it;
}

void TWrapIndex::ExtendCheckpoints(TLongLine& record, std::int32_t offset)
{
    const std::int32_t start = FLines.LineStart(record.Line);
    const std::int32_t length = FLines.LineEnd(record.Line) - start;
    offset = std::min(offset, length);
    // Points are added until the last one lies within FSpacing of `offset`. With spacing 4096 and
    // offset 10000, points 0, 4096 and 8192 exist afterwards. Each measured stretch notes on its
    // starting point whether it held a tab.
    while (offset - record.Points.back().Offset > FSpacing) {
        TCheckpoint& last = record.Points.back();
        const std::int32_t next = last.Offset + FSpacing;
        bool tab = false;
        const TUnits x = Measure(start + last.Offset, start + next, last.X, &tab);
        last.Tab = tab;
        record.Points.push_back({next, false, x});
    }
}

std::vector<std::pair<std::int32_t, double>> TWrapIndex::Checkpoints(std::int32_t line) const
{
    std::vector<std::pair<std::int32_t, double>> out;
    auto it = std::lower_bound(FLongLines.begin(), FLongLines.end(), line,
                               [](const TLongLine& r, std::int32_t l) { return r.Line < l; });
    if (it != FLongLines.end() && it->Line == line)
        for (const TCheckpoint& p : it->Points)
            out.push_back({p.Offset, ToPixels(p.X)});
    return out;
}

void TWrapIndex::EditLongLine(TLongLine& record, std::int32_t offset, std::int32_t removed, std::int32_t inserted)
{
    std::vector<TCheckpoint>& points = record.Points;
    const std::int32_t start = FLines.LineStart(record.Line);
    const std::int32_t shift = inserted - removed;
    // The x of a character depends only on those before it: points up to
    // the edit stay.
    std::size_t kept = 0;
    // `kept` is the last point at or before the edit. Its x depends only on the text before it, so
    // it stays.
    while (kept + 1 < points.size() && points[kept + 1].Offset <= offset)
        ++kept;
    std::size_t survivor = kept + 1;
    // Points inside the removed stretch are dropped. `survivor` is the first point at or behind
    // its end. For example, with points 0, 4096, 8192 and 12288, removing 100 at 5000 keeps 0 and
    // 4096, and 8192 survives.
    while (survivor < points.size() && points[survivor].Offset < offset + removed)
        ++survivor;
    std::vector<TCheckpoint> behind(points.begin() + std::ptrdiff_t(survivor), points.end());
    points.resize(kept + 1);

    if (behind.empty())
        return; // the points behind are made when asked for
    // Measures the edited stretch again, with new points every 4 KB, up to
    // the first point behind it.
    const std::int32_t target = behind.front().Offset + shift;
    // The stretch from the kept point up to where the first surviving point now stands is measured
    // again, splitting at FSpacing. In the example, with 10 bytes inserted, that stretch runs from
    // 4096 to 8102.
    TUnits xAt = points.back().X;
    while (points.back().Offset < target) {
        TCheckpoint& last = points.back();
        const std::int32_t next = std::min(target, last.Offset + FSpacing);
        bool tab = false;
        xAt = Measure(start + last.Offset, start + next, last.X, &tab);
        last.Tab = tab;
        if (next == target)
            break;
        points.push_back({next, false, xAt});
    }
    // The points behind move by the edit's shift, and their x by the change
    // at the first of them, up to a tab: after one the change is a whole
    // number of tab stops, and stays that to the line's end.
    TUnits delta = xAt - behind.front().X;
    for (std::size_t j = 0; j < behind.size(); ++j) {
        TCheckpoint p = behind[j];
        p.Offset += shift;
        p.X += delta;
        if (points.back().Offset == p.Offset)
            points.back().Tab = p.Tab; // the edit removed all between a kept point and this one
        else
            points.push_back(p);
        // Behind a tab, a change that is not a whole number of tab stops can shrink or vanish. The
        // next stretch is then measured again to get the true change at the following point. A
        // change of 0 or of whole stops carries over unchanged.
        if (delta != 0 && delta % FTab != 0 && p.Tab && j + 1 < behind.size()) {
            const TUnits x = Measure(start + p.Offset, start + behind[j + 1].Offset + shift, p.X);
            delta = x - behind[j + 1].X;
        }
    }
}

void TWrapIndex::BeforeEdit(std::int32_t pos, std::int32_t removed)
{
    FMeasured = 0;
    // The lines the edit touches, a line whose start it breaks included.
    FEditFirstLine = FLines.LineOf(pos);
    // The `+ 1` takes in the line whose start the removed stretch reaches. In "ab\r\ncd", removing
    // the CR LF at 2 looks up LineOf(5), so both lines count.
    FEditLastLine = FLines.LineOf(std::max(pos + 1, pos + removed + 1));
    FEditLineCount = FLines.LineCount();
    // -1 marks an edit that reaches the last line, and AfterEdit then takes FDisplay's end
    // instead.
    FEditNextStart = FEditLastLine + 1 < FEditLineCount ? FLines.LineStart(FEditLastLine + 1) : -1;
}

void TWrapIndex::AfterEdit(std::int32_t pos, std::int32_t removed, std::int32_t inserted)
{
    if (removed == 0 && inserted == 0)
        return;
    const std::int32_t delta = inserted - removed;
    const std::int32_t lineDelta = FLines.LineCount() - FEditLineCount;
    const std::int32_t first = FEditFirstLine;
    const std::int32_t lastOld = FEditLastLine;
    const std::int32_t lastNew = lastOld + lineDelta;

    if (!FWrap) {
        // An edit within one line that adds or removes no line only updates that line's checkpoint
        // record. The record is dropped if the line is now short.
        if (first == lastOld && lineDelta == 0) {
            if (TLongLine* record = LongLine(first, false)) {
                if (FLines.LineEnd(first) - FLines.LineStart(first) <= FSpacing)
                    FLongLines.erase(FLongLines.begin() + (record - FLongLines.data()));
                else if (!FTwoBytes)
                    EditLongLine(*record, pos - FLines.LineStart(first), removed, inserted);
                else {
                    // A first half before the edit and a second half behind
                    // it are measured again with what now stands beside them.
                    const std::int32_t start = FLines.LineStart(first);
                    const std::int32_t from = std::max(ChangeStart(pos), start);
                    const std::int32_t end = pos + inserted;
                    const std::int32_t after =
                        end < FLines.LineEnd(first) && TextUnits::IsLowSurrogate(FUnits.At(end)) ? 1 : 0;
                    // The removed and inserted lengths both grow by the same amount, so the shift
                    // stays inserted - removed. Both halves of a pair next to the edit are then
                    // measured again. For example, with a high half at pos - 1 and a low half just
                    // behind the inserted text, both grow by 2.
                    EditLongLine(*record, from - start, removed + pos - from + after, inserted + pos - from + after);
                }
            }
            return;
        }
        // Otherwise, the records of the edited lines are dropped, and the records behind them are
        // renumbered by the change in line count.
        std::vector<TLongLine> kept;
        kept.reserve(FLongLines.size());
        for (TLongLine& r : FLongLines) {
            if (r.Line < first) {
                kept.push_back(std::move(r));
            } else if (r.Line > lastOld) {
                r.Line += lineDelta;
                kept.push_back(std::move(r));
            }
        }
        FLongLines.swap(kept);
        return;
    }

    // The unknown lines: those before the edit stay, those behind move, and
    // the edited ones stay unknown if one of them was.
    bool unknown = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
    for (const auto& r : FUnknown) {
        if (r.second <= first) {
            ranges.push_back(r);
        } else if (r.first > lastOld) {
            ranges.push_back({r.first + lineDelta, r.second + lineDelta});
        } else {
            unknown = true;
            if (r.first < first)
                ranges.push_back({r.first, first});
            if (r.second > lastOld + 1)
                ranges.push_back({lastOld + 1 + lineDelta, r.second + lineDelta});
        }
    }
    if (unknown)
        ranges.push_back({first, lastNew + 1});
    std::sort(ranges.begin(), ranges.end());
    FUnknown.clear();
    for (const auto& r : ranges) {
        if (!FUnknown.empty() && FUnknown.back().second >= r.first)
            FUnknown.back().second = std::max(FUnknown.back().second, r.second);
        else
            FUnknown.push_back(r);
    }

    const std::int32_t firstStart = FLines.LineStart(first);
    // `oldEnd` is the index in FDisplay of the first display line of the line after the edit, as
    // it stood before the edit.
    const std::int32_t oldEnd = FEditNextStart >= 0 ? FDisplay.LowerBound(FEditNextStart) : FDisplay.Count();
    std::vector<std::int32_t> made;
    if (unknown) {
        // Only the line starts, as for every line not yet computed.
        for (std::int32_t line = first + 1; line <= lastNew; ++line)
            made.push_back(FLines.LineStart(line));
        const std::int32_t from = FDisplay.Find(firstStart) + 1;
        // The edited lines' old display lines are replaced by their plain line starts, and every
        // start behind them moves by `delta`.
        FDisplay.Replace(from, oldEnd, made.data(), std::int32_t(made.size()), delta);
        return;
    }

    // A break depends on the text from the start of the display line before
    // it up to the character that did not fit there, which lies at most at
    // the next break: the first break that can move is the one before the
    // first display line starting at or behind the edit, and it is found
    // again from the display line before it (a word the edit made shorter
    // may go back up).
    // A CR before the edit is a character or a line's end depending on what
    // the edit put behind it, and the first half of a surrogate pair is
    // measured with its second: then the change starts there.
    const std::int32_t changed = ChangeStart(pos);
    const std::int32_t behind = FDisplay.LowerBound(changed);
    // `restart` is two display lines before the first one starting at or behind the change, but
    // never before the edited line's start.
    const std::int32_t restart = std::max(behind >= 2 ? FDisplay.At(behind - 2) : 0, firstStart);
    const std::int32_t newEnd = pos + inserted;
    std::int32_t matchOld = -1; // the old display-line start from which all are as they were
    std::int32_t line = first;
    for (std::int32_t b = restart;;) {
        const std::int32_t lineEnd = FLines.LineEnd(line);
        const std::int32_t next = NextBreak(b, lineEnd);
        if (next >= lineEnd) {
            if (line == lastNew)
                break; // the next line's start stands where it stood
            ++line;
            b = FLines.LineStart(line);
            made.push_back(b);
            continue;
        }
        // Only a break at or behind the inserted text can match an old one. Its old place is `next
        // - delta`. If FDisplay held exactly that start, every later break is unchanged and the
        // loop stops.
        if (next >= newEnd) {
            const std::int32_t old = next - delta;
            const std::int32_t at = FDisplay.LowerBound(old);
            // Not the restart itself: it stays where it is.
            if (at < FDisplay.Count() && FDisplay.At(at) == old && old > restart) {
                matchOld = at;
                break;
            }
        }
        made.push_back(next);
        b = next;
    }
    const std::int32_t from = FDisplay.Find(restart) + 1;
    // The new breaks and line starts replace the old entries from just after `restart` up to the
    // match, or up to `oldEnd`. Every entry kept behind them shifts by `delta`.
    FDisplay.Replace(from, matchOld >= 0 ? matchOld : oldEnd, made.data(), std::int32_t(made.size()), delta);
}

std::size_t TWrapIndex::MemoryBytes() const
{
    // Memory is counted by capacity, not size, so it includes reserved but unused space.
    std::size_t bytes = FDisplay.MemoryBytes() + FUnknown.capacity() * sizeof(FUnknown[0])
                        + FLongLines.capacity() * sizeof(TLongLine);
    for (const TLongLine& r : FLongLines)
        bytes += r.Points.capacity() * sizeof(TCheckpoint);
    return bytes;
}
