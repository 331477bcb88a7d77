// The redraw's resolution into runs, under random records, selections,
// scroll positions and clipping.
//
// A character-grid edit control (lines wrapped or not, scrolled down and
// sideways, cut off at the bottom) holds the text; the records come from the
// document window's HTML rules, hot spots, tabs, the caret's RedrawAlways
// record, the selection and an OnDraw rule that reports random records (also
// outside the range and inverted ones, as a faulty handler might). After
// each redraw:
// - the runs are ascending, do not overlap and lie inside the repainted
//   range;
// - every run holds exactly the characters whose highest record (the latest
//   among equals) has the run's colour, ZOrder and IsKeyword, no covered
//   character that can show is left out, and neighbouring runs differ;
// - every piece drawn is the text at its index, drawn where the control
//   shows that index, inside a run and in its colour.
// Two redraws run on one painter, so the second reuses the first one's
// records and cells. Each is drawn again for a canvas that takes runs by
// index, which must show the same.
//
// Input: two settings bytes, the geometry (wrap width, first line, bottom,
// first column, columns), the selection (two words), KeyMaxHeight, the
// OnDraw buffer size, the hot-spot markers; then the OnDraw records, four
// bytes each (start and length as signed bytes from the range's start,
// ZOrder, colour), up to byte 1; then the text.
#include "ColorRules.h"
#include "FuzzInput.h"
#include "KeyPainter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kCellW = 10;
constexpr int kCellH = 20;
constexpr TColor kBackground = clWindow;
constexpr TColor kFontColor = clWindowText;

// One display line per grid row; logical lines end at CR LF and are wrapped
// every WrapWidth characters when that is set.
class TGridControl : public TPaintControl {
public:
    std::string Text;
    int WrapWidth = 0;
    int FirstLine = 0;
    int Bottom = 0;
    int FirstColumn = 0;
    int Columns = 0; // 0: every column shows
    int Sel = 0;
    int SelLen = 0;
    bool Tabs = false;

    struct TLine {
        int Start;
        int Length;
    };
    std::vector<TLine> Lines;

    void SetText(const std::string& text)
    {
        Text = text;
        Lines.clear();
        int start = 0;
        for (;;) {
            const std::size_t brk = Text.find("\r\n", std::size_t(start));
            const int end = brk == std::string::npos ? int(Text.size()) : int(brk);
            int s = start;
            do {
                const int len = WrapWidth > 0 ? std::min(WrapWidth, end - s) : end - s;
                Lines.push_back({s, len});
                s += len;
            } while (s < end);
            if (brk == std::string::npos)
                break;
            start = int(brk) + 2;
        }
    }

    bool CanPaint() override { return true; }
    std::int32_t FirstVisibleLine() override { return FirstLine; }
    std::int32_t LineIndex(std::int32_t line) override
    {
        return line >= 0 && line < int(Lines.size()) ? Lines[std::size_t(line)].Start : -1;
    }
    std::int32_t LineLength(std::int32_t index) override { return Lines[std::size_t(LineFromChar(index))].Length; }
    std::int32_t LineFromChar(std::int32_t index) override
    {
        const auto it = std::upper_bound(Lines.begin(), Lines.end(), index,
                                         [](std::int32_t i, const TLine& l) { return i < l.Start; });
        return it == Lines.begin() ? 0 : int(it - Lines.begin()) - 1;
    }
    std::int32_t LineCount() override
    {
        const int n = int(Lines.size());
        return n > 1 && Lines.back().Length == 0 ? n - 1 : n;
    }
    TPaintPoint PosFromChar(std::int32_t index) override
    {
        if (index < 0 || index >= std::int32_t(Text.size()))
            return {-1, -1};
        const int l = LineFromChar(index);
        const int col = std::min(index - Lines[std::size_t(l)].Start, Lines[std::size_t(l)].Length);
        return {(col - FirstColumn) * kCellW, (l - FirstLine) * kCellH};
    }
    std::int32_t ClientBottom() override { return Bottom; }
    std::int32_t LineHeight() override { return kCellH; }
    std::int32_t SelStart() override { return Sel; }
    std::int32_t SelLength() override { return SelLen; }
    bool WantTabs() override { return Tabs; }
    TColor Color() override { return kBackground; }
    TColor FontColor() override { return kFontColor; }
    void GetTextRange(std::int32_t from, std::int32_t to, char* dest) override
    {
        FUZZ_CHECK(from >= 0 && to <= std::int32_t(Text.size()) && from <= to, "text range %d..%d of %zu", from,
                   to, Text.size());
        std::memcpy(dest, Text.data() + from, std::size_t(to - from));
    }
    void HideCaret() override { ++Hidden; }
    void ShowCaret() override { --Hidden; }
    void VisibleColumns(std::int32_t line, std::int32_t& from, std::int32_t& to) override
    {
        TPaintControl::VisibleColumns(line, from, to);
        if (Columns > 0) {
            const int start = Lines[std::size_t(line)].Start;
            from = std::max(from, start + FirstColumn);
            to = std::min(to, start + FirstColumn + Columns);
        }
    }

    int Hidden = 0;
};

struct TPiece {
    std::int32_t Index, X, Y;
    std::string Text;
    TColor Font, Brush;
    bool Under;
};

class TRecordingCanvas : public TPaintCanvas {
public:
    std::vector<TPiece> Pieces;
    TColor Font = 0;
    TColor Brush = 0;
    bool Under = false;

    void SetFontColor(TColor color) override { Font = color; }
    void SetBrushColor(TColor color) override { Brush = color; }
    bool Underline() const override { return Under; }
    void SetUnderline(bool on) override { Under = on; }
    void TextOut(std::int32_t, std::int32_t, const char*, std::int32_t) override
    {
        FUZZ_CHECK(false, "a piece drawn without its index");
    }
    void TextOutAt(std::int32_t index, std::int32_t x, std::int32_t y, const char* text, std::int32_t length) override
    {
        FUZZ_CHECK(length > 0, "empty piece at %d", index);
        Pieces.push_back({index, x, y, std::string(text, std::size_t(length)), Font, Brush, Under});
    }
    std::int32_t TextWidth(const char*, std::int32_t length) override { return length * kCellW; }
    bool ByIndex() const override { return TakesRuns; }
    bool TakesRuns = false;
};

// The look of each character a canvas was given.
struct TLook {
    TColor Font, Brush;
    bool Under;
    bool operator==(const TLook& o) const { return Font == o.Font && Brush == o.Brush && Under == o.Under; }
};
std::vector<std::pair<std::int32_t, TLook>> Looks(const TRecordingCanvas& canvas)
{
    std::vector<std::pair<std::int32_t, TLook>> looks;
    for (const TPiece& piece : canvas.Pieces)
        for (std::size_t k = 0; k < piece.Text.size(); ++k)
            looks.push_back({piece.Index + std::int32_t(k), TLook{piece.Font, piece.Brush, piece.Under}});
    std::sort(looks.begin(), looks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return looks;
}

// A canvas that takes runs by index is given what the drawing by points
// shows, in the same looks, each character once; more only where nothing
// shows: line breaks and columns out of sight.
void CheckByIndex(TGridControl& control, const TRecordingCanvas& byPoints, const TRecordingCanvas& byIndex)
{
    const auto points = Looks(byPoints);
    const auto runs = Looks(byIndex);
    for (std::size_t k = 1; k < runs.size(); ++k)
        FUZZ_CHECK(runs[k - 1].first != runs[k].first, "%d given twice by index", runs[k].first);
    for (const auto& [index, look] : points) {
        const auto it = std::lower_bound(runs.begin(), runs.end(), index,
                                         [](const auto& a, std::int32_t i) { return a.first < i; });
        FUZZ_CHECK(it != runs.end() && it->first == index && it->second == look,
                   "%d drawn by points in %06x/%06x%s, not so by index", index, look.Font, look.Brush,
                   look.Under ? " underlined" : "");
    }
    for (const auto& [index, look] : runs) {
        const auto it = std::lower_bound(points.begin(), points.end(), index,
                                         [](const auto& a, std::int32_t i) { return a.first < i; });
        if (it != points.end() && it->first == index)
            continue;
        const char c = control.Text[std::size_t(index)];
        std::int32_t from = 0;
        std::int32_t to = 0;
        control.VisibleColumns(control.LineFromChar(index), from, to);
        FUZZ_CHECK(c == '\r' || c == '\n' || index < from || index >= to, "%d coloured by index only, in %d..%d",
                   index, from, to);
    }
}

struct TCell {
    TColor Color = 0;
    std::uint8_t ZOrder = 0;
    std::uint8_t IsKeyword = 0;
    bool Covered = false;
    bool SameLook(const TCell& o) const { return Color == o.Color && ZOrder == o.ZOrder && IsKeyword == o.IsKeyword; }
};

// Index of the first character of the text line (between CR LF) that holds
// index, or that lies `above` text lines above it.
std::int32_t TextLineStart(const std::string& text, std::int32_t index, int above)
{
    std::int32_t start = index;
    for (int k = 0; k <= above; ++k) {
        if (k > 0) {
            if (start == 0)
                break;
            start -= 2; // onto the CR of the line break before it
        }
        const std::size_t brk = start >= 2 ? text.rfind("\r\n", std::size_t(start - 2)) : std::string::npos;
        start = brk == std::string::npos ? 0 : std::int32_t(brk) + 2;
    }
    return start;
}

// The records of one redraw as the painter collects them, scanning the text
// from the scan start: hot spots, tabs, the RedrawAlways record, the rules'
// keys, the selection. Hot spots and the rules' keys that end before lo
// cannot show and are left out, tabs are taken from lo on.
std::vector<TKeyDescr> Collect(std::int32_t scanStart, std::int32_t lo, std::int32_t endPos, TDrawRules& rules,
                               const THotSpot& hotSpot, TGridControl& control, bool redrawAlways)
{
    std::vector<TKeyDescr> out;
    const std::string& text = control.Text;
    const auto key = [&out, lo](const TKeyDescr& rec) {
        if (rec.EndPos >= lo)
            out.push_back(rec);
    };
    if (hotSpot.Active && hotSpot.BeginChar != '\0') {
        std::int32_t p = scanStart;
        while (p < endPos) {
            const std::size_t b = text.find(hotSpot.BeginChar, std::size_t(p));
            if (b == std::string::npos || std::int32_t(b) >= endPos)
                break;
            const std::size_t e = hotSpot.EndChar == '\0' ? std::string::npos : text.find(hotSpot.EndChar, b + 1);
            if (e == std::string::npos || std::int32_t(e) >= endPos)
                break;
            key({std::int32_t(b), std::int32_t(b), hotSpot.MarkerColor, zoMarker, 0});
            key({std::int32_t(b) + 1, std::int32_t(e) - 1, hotSpot.Color, zoHotSpotText, 0});
            key({std::int32_t(e), std::int32_t(e), hotSpot.MarkerColor, zoMarker, 0});
            p = std::int32_t(e) + 1;
        }
    }
    if (control.Tabs)
        for (std::int32_t p = lo; p < endPos; ++p)
            if (text[std::size_t(p)] == '\t')
                out.push_back({p, p, kBackground, zoTab, 0});
    // The painter's own records are only made when not empty.
    const auto own = [&out](std::int32_t start, std::int32_t end, TColor color, std::uint8_t z) {
        if (end >= start)
            out.push_back({start, end, color, z, 0});
    };
    if (redrawAlways) {
        const std::int32_t lineStart = control.LineIndex(control.LineFromChar(control.Sel));
        own(std::max(lineStart, scanStart), std::min(control.Sel, endPos - 1), kFontColor, 0);
    }
    // The text up to the range's end, its NUL there.
    const std::string window = text.substr(0, std::size_t(endPos));
    TKeyDescrList keys;
    for (int r = 0; r < rules.Count(); ++r) {
        TColorRule* rule = rules.Items(r);
        if (!rule->Enabled)
            continue;
        const std::int32_t n = rule->ScanKeys(0, window.c_str(), 0, scanStart, endPos, keys);
        for (std::int32_t k = 0; k < n; ++k) {
            if (rule->KeyDrawingType == dtEventDraw)
                out.push_back(keys[k]);
            else
                key(keys[k]);
        }
        keys.MarkAllFree();
    }
    if (control.SelLen > 0)
        own(std::max(control.Sel, scanStart), std::min(control.Sel + control.SelLen - 1, endPos - 1), clRed,
            zoSelection);
    return out;
}

// What the OnDraw handler was given in the last redraw: the text from its
// pointer up to the first NUL; `Called` false when it was not called.
struct THandlerText {
    bool Called = false;
    std::string Text;
};

void CheckRedraw(const TKeyOwner& memo, TKeyPainter& painter, TDrawRules& rules, const THotSpot& hotSpot, TGridControl& control,
                 const TRecordingCanvas& canvas, bool redrawAlways, bool caretLineOnly, int redraw,
                 const THandlerText& handlerText)
{
    FUZZ_CHECK(control.Hidden == 0, "caret hidden %d times after the redraw", control.Hidden);
    // The scan starts at the beginning of the text line that holds the
    // first line, or KeyMaxHeight - 1 text lines above it.
    const int firstLine = caretLineOnly ? control.LineFromChar(control.Sel) : control.FirstLine;
    const int above = rules.Count() > 0 ? rules.Items(0)->KeyMaxHeight - 1 : 0;
    const std::int32_t rowStart = control.LineIndex(firstLine);
    const std::int32_t fromPos = firstLine > 0 ? TextLineStart(control.Text, rowStart, above) : 0;
    const std::int32_t endPos = painter.EndPos;
    FUZZ_CHECK(fromPos >= 0 && fromPos <= endPos && endPos <= std::int32_t(control.Text.size()),
               "range %d..%d of %zu", fromPos, endPos, control.Text.size());

    // What can show: the range without the rows of the first line's text
    // line above it (whole text lines above it stay in: a key that begins
    // there is drawn from its start) and without the columns left and right
    // of the client area on its first and last line.
    std::int32_t lo = fromPos;
    std::int32_t hi = endPos - 1;
    const bool linesAboveTop = rowStart > fromPos && above > 0 && TextLineStart(control.Text, rowStart, 0) == rowStart;
    if (endPos > fromPos && !linesAboveTop) {
        std::int32_t f = 0, t = 0;
        control.VisibleColumns(firstLine, f, t);
        lo = std::max(lo, f);
    }
    if (endPos > fromPos) {
        std::int32_t f = 0, t = 0;
        control.VisibleColumns(control.LineFromChar(endPos - 1), f, t);
        if (t != KeyPosNone)
            hi = std::min(hi, t - 1);
    }
    // The OnDraw handler is given the range from the scan's start (the range
    // ends with a NUL; the text may hold NULs of its own).
    if (handlerText.Called) {
        std::string range = control.Text.substr(std::size_t(fromPos), std::size_t(endPos - fromPos));
        range.resize(std::strlen(range.c_str()));
        FUZZ_CHECK(handlerText.Text == range, "redraw %d: the handler got %zu characters, not the %zu from %d",
                   redraw, handlerText.Text.size(), range.size(), fromPos);
    }
    // The painter holds the text from where its scan went on.
    FUZZ_CHECK(painter.FromPos >= fromPos && painter.FromPos <= std::max(lo, fromPos), "text held from %d, scan from %d",
               painter.FromPos, fromPos);

    // The runs: up to the first free record.
    std::vector<TKeyDescr> runs;
    for (int i = 0; i < painter.KeyList.Count() && painter.KeyList[i].StartPos != KeyPosNone; ++i)
        runs.push_back(painter.KeyList[i]);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TKeyDescr& r = runs[i];
        FUZZ_CHECK(r.StartPos >= fromPos && r.StartPos <= r.EndPos && r.EndPos < endPos,
                   "redraw %d run %zu [%d..%d] outside [%d, %d)", redraw, i, r.StartPos, r.EndPos, fromPos, endPos);
        if (i > 0)
            FUZZ_CHECK(runs[i - 1].EndPos < r.StartPos, "redraw %d runs %zu and %zu: [%d..%d] then [%d..%d]", redraw,
                       i - 1, i, runs[i - 1].StartPos, runs[i - 1].EndPos, r.StartPos, r.EndPos);
    }

    // The reference: one cell per character of the range, the highest record
    // wins, the latest among equals.
    const std::int32_t memoMin = memo.MinKeyPos; // the rules' scans below report to the memo too
    const std::int32_t memoMax = memo.MaxKeyPos;
    const std::vector<TKeyDescr> records = Collect(fromPos, lo, endPos, rules, hotSpot, control, redrawAlways);
    std::vector<TCell> cells(std::size_t(endPos - fromPos));
    for (const TKeyDescr& rec : records) {
        if (rec.StartPos == KeyPosNone || rec.EndPos == KeyPosNone || rec.EndPos < rec.StartPos)
            continue;
        for (std::int32_t p = std::max(rec.StartPos, fromPos); p <= std::min(rec.EndPos, endPos - 1); ++p) {
            TCell& c = cells[std::size_t(p - fromPos)];
            if (rec.ZOrder >= c.ZOrder)
                c = {rec.Color, rec.ZOrder, rec.IsKeyword, true};
        }
    }
    const auto cell = [&](std::int32_t p) -> const TCell& { return cells[std::size_t(p - fromPos)]; };
    std::vector<bool> inRun(cells.size(), false);
    for (const TKeyDescr& r : runs) {
        const TCell look{r.Color, r.ZOrder, r.IsKeyword, true};
        for (std::int32_t p = r.StartPos; p <= r.EndPos; ++p) {
            FUZZ_CHECK(cell(p).SameLook(look), "redraw %d: run [%d..%d] colour %06x z%d at %d, where %06x z%d wins",
                       redraw, r.StartPos, r.EndPos, r.Color, r.ZOrder, p, cell(p).Color, cell(p).ZOrder);
            inRun[std::size_t(p - fromPos)] = true;
        }
        FUZZ_CHECK(cell(r.EndPos).Covered, "redraw %d: run [%d..%d] ends on a plain character", redraw, r.StartPos,
                   r.EndPos);
    }
    for (std::size_t i = 1; i < runs.size(); ++i)
        if (runs[i - 1].EndPos + 1 == runs[i].StartPos)
            FUZZ_CHECK(!cell(runs[i].StartPos).SameLook(cell(runs[i - 1].EndPos)), "redraw %d: runs %zu and %zu not cut",
                       redraw, i - 1, i);

    // Every covered character that can show is in a run. A record that
    // looks like plain text (colour 0, ZOrder 0, no keyword) makes a run only
    // where a record follows it directly.
    // The key range as the memo keeps it (-1 stands for "none yet", so a
    // record before the text's start, which only a faulty OnDraw handler
    // writes, is forgotten by the next one and the characters before that
    // one's start stay plain).
    std::int32_t minKey = -1;
    std::int32_t maxKey = -1;
    bool beforeText = false;
    for (const TKeyDescr& rec : records) {
        if (minKey < 0 || rec.StartPos < minKey)
            minKey = rec.StartPos;
        if (maxKey < 0 || rec.EndPos > maxKey)
            maxKey = rec.EndPos;
        beforeText = beforeText || rec.StartPos < 0;
    }
    FUZZ_CHECK(memoMin == minKey && memoMax == maxKey, "redraw %d: key range %d..%d, records %d..%d", redraw,
               memoMin, memoMax, minKey, maxKey);
    for (std::int32_t p = lo; p <= hi && !beforeText; ++p) {
        const TCell& c = cell(p);
        if (c.Covered && !c.SameLook(TCell{}))
            FUZZ_CHECK(inRun[std::size_t(p - fromPos)], "redraw %d: %d (%06x z%d) in no run, shown %d..%d", redraw, p,
                       c.Color, c.ZOrder, lo, hi);
    }

    // Pieces: the text at their index, where it shows, in their run's colour.
    for (const TPiece& piece : canvas.Pieces) {
        const std::int32_t end = piece.Index + std::int32_t(piece.Text.size());
        FUZZ_CHECK(piece.Index >= lo && end <= endPos, "piece %d..%d outside [%d, %d)", piece.Index, end, lo, endPos);
        FUZZ_CHECK(control.Text.compare(std::size_t(piece.Index), piece.Text.size(), piece.Text) == 0,
                   "piece at %d is not the text there", piece.Index);
        const TPaintPoint at = control.PosFromChar(piece.Index);
        FUZZ_CHECK(at.X == piece.X && at.Y == piece.Y, "piece at %d drawn at %d,%d, shown at %d,%d", piece.Index,
                   piece.X, piece.Y, at.X, at.Y);
        const auto run = std::find_if(runs.begin(), runs.end(), [&](const TKeyDescr& r) {
            return r.StartPos <= piece.Index && end - 1 <= r.EndPos;
        });
        FUZZ_CHECK(run != runs.end(), "piece %d..%d in no run", piece.Index, end);
        FUZZ_CHECK(run->ZOrder < zoSelection, "piece %d..%d of a run never drawn (z%d)", piece.Index, end, run->ZOrder);
        FUZZ_CHECK(piece.Font == run->Color, "piece %d..%d in %06x, its run is %06x", piece.Index, end, piece.Font,
                   run->Color);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput in(data, size);
    const std::uint8_t flags = in.Byte();
    const std::uint8_t flags2 = in.Byte();
    const int wrap = in.Byte() % 41;
    const int firstLine = in.Byte();
    const std::uint8_t bottom = in.Byte();
    const int firstColumn = in.Byte() % 64;
    const int columns = in.Byte() % 64;
    const std::uint16_t sel = in.Word();
    const std::uint16_t selLen = in.Word();
    const int keyMaxHeight = 1 + in.Byte() % 4;
    const int colorLimMax = in.Byte() % 24;
    const std::uint8_t markers = in.Byte();
    struct TRecordInput {
        std::int8_t Start, Length;
        std::uint8_t ZOrder, Color;
    };
    std::vector<TRecordInput> records;
    const std::string recordBytes = in.Section('\x01');
    for (std::size_t i = 0; i + 4 <= recordBytes.size(); i += 4)
        records.push_back({std::int8_t(recordBytes[i]), std::int8_t(recordBytes[i + 1]),
                           std::uint8_t(recordBytes[i + 2]), std::uint8_t(recordBytes[i + 3])});
    const std::string text = in.Rest();
    if (text.size() > 20000)
        return 0;

    TKeyOwner memo;
    THandlerText handlerText;
    TDrawRules rules(&memo);
    THotSpot hotSpot;
    TKeyPainter painter(memo, rules, hotSpot);
    TGridControl control;
    control.WrapWidth = wrap;
    control.SetText(text);
    control.Tabs = in.Bit(0, flags);
    painter.RedrawAlways = in.Bit(1, flags);
    hotSpot.Active = in.Bit(2, flags);
    hotSpot.Underlined = in.Bit(7, flags);
    const char markerChars[] = {'[', ']', '|', '\x1e', '\x1f', '\0', '\r', '"'};
    hotSpot.BeginChar = markerChars[markers & 7];
    hotSpot.EndChar = markerChars[(markers >> 3) & 7];
    if (in.Bit(3, flags)) {
        const auto pair = [&](const char* line, std::uint8_t z, TColor color) {
            TColorRule* rule = rules.Add();
            rule->KeyBegEndLst = {line};
            rule->ZOrder = z;
            rule->DefKeyColor = color;
        };
        pair("<;>", 0, clBlue);
        pair("\";\"", 2, clRed);
        pair("<!--;-->", 1, clBlack);
    }
    if (in.Bit(6, flags) || rules.Count() == 0) {
        memo.SetColorLimMax(colorLimMax);
        rules.Add()->KeyDrawingType = dtEventDraw;
        memo.OnDraw = [&records, &handlerText](TColorRule*, const char* from, TKeyDescr* a, std::int32_t n,
                                               std::int32_t& count) {
            handlerText.Called = true;
            handlerText.Text = from;
            for (const TRecordInput& r : records) {
                if (count >= n)
                    break;
                a[count++] = {r.Start, r.Start + r.Length, TColor(r.Color) * 0x010101u, r.ZOrder, 0};
            }
        };
    }
    if (in.Bit(0, flags2) && rules.Count() > 0)
        rules.Items(0)->KeyMaxHeight = keyMaxHeight;

    const int lines = int(control.Lines.size());
    for (int redraw = 0; redraw < 2; ++redraw) {
        // The second redraw sees the view scrolled and the selection moved.
        const int shift = redraw * (flags2 >> 4);
        control.FirstLine = lines > 0 ? (firstLine + shift) % lines : 0;
        control.Bottom = (bottom % 32) * kCellH + (bottom >> 5);
        control.FirstColumn = firstColumn;
        control.Columns = columns;
        control.Sel = int((sel + shift) % (text.size() + 1));
        control.SelLen = int(selLen % (text.size() - std::size_t(control.Sel) + 1));
        const bool caretLineOnly = in.Bit(redraw == 0 ? 4 : 5, flags);
        TRecordingCanvas canvas;
        handlerText = THandlerText{};
        painter.RedrawKeys(control, canvas, caretLineOnly);
        CheckRedraw(memo, painter, rules, hotSpot, control, canvas, painter.RedrawAlways, caretLineOnly, redraw,
                    handlerText);
        // The same redraw again, for a canvas that takes runs by index.
        TRecordingCanvas runs;
        runs.TakesRuns = true;
        painter.RedrawKeys(control, runs, caretLineOnly);
        CheckByIndex(control, canvas, runs);
    }
    return 0;
}
