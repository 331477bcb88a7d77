#include "KeyPainter.h"

#include <algorithm>
#include <climits>
#include <cstring>

TPaintControl::~TPaintControl() = default;
TPaintCanvas::~TPaintCanvas() = default;

void TPaintCanvas::TextOutAt(std::int32_t, std::int32_t x, std::int32_t y, const char* text, std::int32_t length)
{
    TextOut(x, y, text, length);
}

void TPaintControl::VisibleColumns(std::int32_t line, std::int32_t& from, std::int32_t& to)
{
    from = LineIndex(line);
    const std::int32_t next = LineIndex(line + 1);
    to = next >= 0 ? next : KeyPosNone;
}

std::int32_t TPaintControl::TextLineStart(std::int32_t line, std::int32_t linesAbove)
{
    // A display line begins a text line when the two characters before it
    // are a line break (or when it is the first). A lone LF is a character
    // like any other: a wrapped row after it goes on the same text line.
    auto begins = [this](std::int32_t l) {
        const std::int32_t index = LineIndex(l);
        if (index <= 0)
            return true;
        if (index < 2)
            return false;
        char before[2] = {};
        GetTextRange(index - 2, index, before);
        return before[0] == '\r' && before[1] == '\n';
    };
    auto first = [&](std::int32_t l) {
        while (l > 0 && !begins(l))
            --l;
        return l;
    };
    line = first(std::max(line, 0));
    for (; linesAbove > 0 && line > 0; --linesAbove)
        line = first(line - 1);
    for (; linesAbove < 0; ++linesAbove) {
        do {
            ++line;
            if (LineIndex(line) < 0)
                return -1;
        } while (!begins(line));
    }
    return std::max(LineIndex(line), 0);
}

namespace {

// A row out of sight above the client area: wholly above it. A row cut off
// at the top still shows.
bool AboveClient(const TPaintPoint& rowStart, std::int32_t lineHeight)
{
    return std::int64_t(rowStart.Y) + lineHeight <= 0;
}

} // namespace

// What one redraw works on, fixed by its first steps.
struct TKeyPainter::TPass {
    TPaintControl& Control;
    TPaintCanvas& Canvas;
    TColor Background;
    std::int32_t LineHeight;
    // The first character of the first line coloured.
    std::int32_t RowStart = 0;
};

TKeyPainter::TKeyPainter(TKeyOwner& owner, TDrawRules& rules, THotSpot& hotSpot)
    : TextBuf(new char[2048]), FOwner(owner), FRules(rules), FHotSpot(hotSpot)
{
    TextBuf[0] = '\0';
}

void TKeyPainter::RedrawKeys(TPaintControl& control, TPaintCanvas& canvas, bool caretLineOnly,
                             std::int32_t caretLine)
{
    if (!ColoringSupported || !control.CanPaint() || (FRules.Count() == 0 && !FHotSpot.Active))
        return;

    // Set-up.
    const std::int32_t selStart = control.SelStart();
    const std::int32_t selLength = control.SelLength();
    control.HideCaret();
    struct TShowCaret {
        TPaintControl& Control;
        ~TShowCaret() { Control.ShowCaret(); }
    } showCaret{control};
    TPass pass{control, canvas, control.Color(), control.LineHeight()};
    canvas.SetFontColor(pass.Background);
    canvas.SetBrushColor(pass.Background);
    FRules.PrepareRules();

    // Lines: the first line to colour, how many may follow, and the line the
    // scan starts on, so that keys beginning a little above are still found.
    std::int32_t firstLine;
    std::int32_t lineCount;
    if (caretLineOnly) {
        firstLine = caretLine >= 0 ? caretLine : control.LineFromChar(selStart);
        lineCount = 1;
    } else {
        firstLine = control.FirstVisibleLine();
        lineCount = control.LineCount() - firstLine;
    }
    // The scan starts at the beginning of the text line (between line
    // breaks) that holds the first line, or KeyMaxHeight - 1 text lines
    // above it: where a wrapped line's top row falls must not decide what
    // its keys are (a quote that opened on the row above would otherwise
    // close on this one, and all its quotes turn inside out).
    std::int32_t linesAbove = 0;
    if (FRules.Count() > 0)
        linesAbove = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t(FRules.Items(0)->KeyMaxHeight) - 1, INT32_MIN, INT32_MAX));
    const std::int32_t fromPos = firstLine > 0 ? control.TextLineStart(firstLine, linesAbove) : control.LineIndex(0);
    if (fromPos < 0)
        return;
    const std::int32_t rowStart = control.LineIndex(firstLine);
    pass.RowStart = rowStart;

    // End of the range: the first line that is not wholly inside the client
    // area ends it, so a line cut off at the bottom stays plain. The first
    // line may be cut off at the top: only the part of a row that shows
    // tells, and its colours are those of the rows below.
    const std::int32_t bottom = control.ClientBottom();
    std::int32_t endPos = -1;
    std::int32_t lastWalked = -1;
    for (std::int32_t k = 0; k < lineCount; ++k) {
        const std::int32_t index = control.LineIndex(firstLine + k);
        if (index < 0)
            break;
        const TPaintPoint p = control.PosFromChar(index);
        if (AboveClient(p, pass.LineHeight) || p.Y + pass.LineHeight >= bottom) {
            endPos = index;
            break;
        }
        lastWalked = index;
    }
    if (endPos < 0) {
        const std::int32_t last = lastWalked >= 0 ? lastWalked : fromPos;
        endPos = last + control.LineLength(last);
    }
    endPos = std::max(endPos, fromPos);

    // The part of the range that can show, where the cells are resolved:
    // whole text lines above the first line stay in it (a key that begins
    // there is drawn from its start); the rows of the first line's own text
    // line above it and columns left and right of the client area do not.
    std::int32_t lo = fromPos;
    std::int32_t hi = endPos - 1;
    if (endPos > fromPos) {
        const bool linesAboveTop =
            rowStart > fromPos && linesAbove > 0 && control.TextLineStart(firstLine, 0) == rowStart;
        if (!linesAboveTop) {
            std::int32_t from = 0;
            std::int32_t to = 0;
            control.VisibleColumns(firstLine, from, to);
            lo = std::max(lo, from);
        }
        std::int32_t from = 0;
        std::int32_t to = 0;
        control.VisibleColumns(control.LineFromChar(endPos - 1), from, to);
        if (to != KeyPosNone)
            hi = std::min(hi, to - 1);
        // The last line, cut off at the right edge without word wrap, can
        // go on for megabytes: the scan reads past the edge only as far as
        // the keys that show there usually end.
        if (std::int64_t(hi) + 1 + kScanPastEdge < endPos)
            endPos = std::max(fromPos, hi + 1 + kScanPastEdge);
    }

    // Where the scan goes on: a state remembered inside a long line lets it
    // start near the first line instead of at the line's beginning. The
    // OnDraw handler is given the text from the line's beginning.
    bool resumable = true;
    std::int32_t lookahead = 2;
    for (int r = 0; r < FRules.Count(); ++r) {
        const TColorRule* rule = FRules.Items(r);
        if (rule->Enabled && rule->KeyDrawingType == dtEventDraw)
            resumable = false;
        lookahead = std::max(lookahead, rule->ScanLookahead());
    }
    const std::uint64_t rulesKey = RulesKey();
    if (rulesKey != FCheckpointRules || lookahead != FLookahead) {
        FCheckpoints.clear();
        FCheckpointRules = rulesKey;
        FLookahead = lookahead;
    }
    const std::size_t ruleCount = static_cast<std::size_t>(FRules.Count());
    THotSpotState hotSpotState{fromPos, -1};
    FRuleStates.resize(ruleCount);
    for (TKeyScanState& state : FRuleStates) {
        state = TKeyScanState{};
        state.Pos = fromPos;
    }
    std::int32_t resumeAt = fromPos;
    TLineCheckpoints* line = resumable ? Checkpoints(fromPos, false) : nullptr;
    if (line) {
        const auto after = std::upper_bound(line->Points.begin(), line->Points.end(), lo,
                                            [](std::int32_t pos, const TCheckpoint& c) { return pos < c.Pos; });
        if (after != line->Points.begin() && std::prev(after)->Pos <= endPos) {
            const TCheckpoint& point = *std::prev(after);
            resumeAt = point.Pos;
            hotSpotState = point.HotSpot;
            for (std::size_t r = 0; r < ruleCount && r < point.Rules.size(); ++r)
                FRuleStates[r] = point.Rules[r];
        }
    }
    std::int32_t scanFrom = std::min(resumeAt, hotSpotState.Pos);
    for (const TKeyScanState& state : FRuleStates)
        scanFrom = std::min(scanFrom, state.ReadFrom());
    scanFrom = std::max(scanFrom, fromPos);
    // States to remember, every kCheckpointStep characters from the line's
    // beginning, where the scan has read far enough past them.
    FMarks.clear();
    if (resumable) {
        const std::int64_t lastMark = std::int64_t(endPos) - lookahead;
        for (std::int64_t mark = fromPos + (std::int64_t(resumeAt - fromPos) / kCheckpointStep + 1) * kCheckpointStep;
             mark <= lastMark; mark += kCheckpointStep)
            FMarks.push_back(static_cast<std::int32_t>(mark));
    }
    FMarked.resize(FMarks.size());
    for (TCheckpoint& point : FMarked)
        point.Rules.resize(ruleCount);
    FRuleMarked.resize(FMarks.size());

    // Text: only what the scan reads, with the character before it for the
    // scanners' whole-word test.
    const std::int32_t textBase = scanFrom > 0 ? scanFrom - 1 : 0;
    const std::int32_t length = endPos - textBase;
    if (length >= TextBufSize - 2) {
        TextBufSize = length + 1024;
        TextBuf.reset(new char[static_cast<std::size_t>(TextBufSize)]);
    }
    control.GetTextRange(textBase, endPos, TextBuf.get());
    TextBuf[static_cast<std::size_t>(length)] = '\0';
    TextBase = textBase;
    FromPos = scanFrom;
    EndPos = endPos;

    // Reset.
    KeyList.MarkAllFree();
    std::int32_t item = 0;
    FOwner.MinKeyPos = -1;
    FOwner.MaxKeyPos = -1;

    // Collect; keys that end before the part that can show are left out.
    CollectHotSpots(pass, item, hotSpotState, lo, FMarks, FMarked);
    if (control.WantTabs())
        CollectTabs(pass, item, lo);
    if (RedrawAlways) {
        // Under every key: the caret's line up to and including the character
        // at the caret, in the plain text colour. Only the part inside the
        // range can show.
        const std::int32_t lineStart = control.LineIndex(control.LineFromChar(selStart));
        AddRecord(item, std::max(lineStart, fromPos), std::min(selStart, endPos - 1), control.FontColor(), 0);
    }
    for (std::size_t r = 0; r < ruleCount; ++r) {
        TColorRule* rule = FRules.Items(static_cast<int>(r));
        if (!rule->Enabled)
            continue;
        item = rule->ScanKeysFrom(item, TextBuf.get(), textBase, FRuleStates[r], endPos, lo, FMarks.data(),
                                  FMarks.size(), FRuleMarked.data(), KeyList);
        for (std::size_t m = 0; m < FMarks.size(); ++m)
            FMarked[m].Rules[r] = FRuleMarked[m];
    }
    if (selLength > 0) {
        // Keeps every key out of the selection; only its part inside the
        // range matters, and a selection of the whole text must not make the
        // cells as large as the text.
        AddRecord(item, std::max(selStart, fromPos), std::min(selStart + selLength - 1, endPos - 1), clRed,
                  zoSelection);
    }
    if (!FMarks.empty()) {
        TLineCheckpoints* points = Checkpoints(fromPos, true);
        for (std::size_t m = 0; m < FMarks.size(); ++m) {
            FMarked[m].Pos = FMarks[m];
            const auto at = std::lower_bound(points->Points.begin(), points->Points.end(), FMarks[m],
                                             [](const TCheckpoint& c, std::int32_t pos) { return c.Pos < pos; });
            if (at == points->Points.end() || at->Pos != FMarks[m])
                points->Points.insert(at, FMarked[m]);
        }
    }

    // Resolve and cut into runs, over the part of the range that can show.
    if (!Resolve(lo, hi) && KeyList.Count() > 0)
        KeyList[0].StartPos = KeyPosNone;

    // Draw.
    for (int i = 0; i < KeyList.Count() && KeyList[i].StartPos != KeyPosNone; ++i) {
        const TKeyDescr rec = KeyList[i];
        if (rec.StartPos >= 0)
            DrawRecord(pass, rec);
    }
}

void TKeyPainter::AddRecord(std::int32_t& item, std::int32_t startPos, std::int32_t endPos, TColor color,
                            std::uint8_t zOrder)
{
    if (endPos < startPos)
        return;
    TKeyDescr& rec = KeyList.ReserveKey(item);
    rec.StartPos = startPos;
    rec.EndPos = endPos;
    rec.Color = color;
    rec.ZOrder = zOrder;
    rec.IsKeyword = 0;
    FOwner.TakeKeyRange(rec);
    ++item;
}

void TKeyPainter::CollectHotSpots(TPass&, std::int32_t& item, const THotSpotState& state, std::int32_t emitFrom,
                                  const std::vector<std::int32_t>& marks, std::vector<TCheckpoint>& marked)
{
    // Where the search stands at the places asked for, as the key scanner
    // writes it: between hot spots, or inside one whose end marker follows.
    std::size_t next = 0;
    auto between = [&](std::int32_t upTo) {
        for (; next < marks.size() && marks[next] < upTo; ++next)
            marked[next].HotSpot = THotSpotState{marks[next], -1};
    };
    auto inside = [&](std::int32_t begin, std::int32_t through) {
        for (; next < marks.size() && marks[next] <= through; ++next)
            marked[next].HotSpot = THotSpotState{marks[next], begin};
    };
    if (!FHotSpot.Active || FHotSpot.BeginChar == '\0') {
        between(INT32_MAX);
        return;
    }
    // A marker search never matches the NUL that ends the range, so an
    // EndChar of 0 completes no hot spot.
    auto find = [this](char c, std::int32_t from) -> std::int32_t {
        if (c == '\0' || from >= EndPos)
            return -1;
        const void* at = std::memchr(Text(from), c, static_cast<std::size_t>(EndPos - from));
        return at ? TextBase + static_cast<std::int32_t>(static_cast<const char*>(at) - TextBuf.get()) : -1;
    };
    std::int32_t p = state.Pos;
    std::int32_t open = state.OpenBegin;
    for (;;) {
        std::int32_t begin = 0;
        std::int32_t endFrom = 0;
        if (open >= 0) {
            begin = open;
            endFrom = p;
            open = -1;
        } else {
            if (p > EndPos)
                break;
            begin = find(FHotSpot.BeginChar, p);
            if (begin < 0)
                break;
            between(begin + 1);
            endFrom = begin + 1;
        }
        const std::int32_t end = find(FHotSpot.EndChar, endFrom);
        if (end < 0) {
            // The open marker is withdrawn; its record is the next free one.
            inside(begin, INT32_MAX);
            KeyList.ReserveKey(item).StartPos = KeyPosNone;
            return;
        }
        inside(begin, end);
        if (begin >= emitFrom)
            AddRecord(item, begin, begin, FHotSpot.MarkerColor, zoMarker);
        if (end - 1 >= emitFrom) {
            // Adjacent markers give an empty text record, which no cell takes.
            TKeyDescr& text = KeyList.ReserveKey(item);
            text = TKeyDescr{begin + 1, end - 1, FHotSpot.Color, zoHotSpotText, 0};
            FOwner.TakeKeyRange(text);
            ++item;
        }
        if (end >= emitFrom)
            AddRecord(item, end, end, FHotSpot.MarkerColor, zoMarker);
        p = end + 1;
    }
    between(INT32_MAX);
}

void TKeyPainter::CollectTabs(TPass& pass, std::int32_t& item, std::int32_t from)
{
    const char* const end = Text(EndPos);
    for (const char* p = Text(std::max(from, FromPos)); p < end; ++p) {
        p = static_cast<const char*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)));
        if (!p)
            break;
        const std::int32_t pos = TextBase + static_cast<std::int32_t>(p - TextBuf.get());
        AddRecord(item, pos, pos, pass.Background, zoTab);
    }
}

bool TKeyPainter::Resolve(std::int32_t lo, std::int32_t hi)
{
    const std::int32_t minPos = std::max(FOwner.MinKeyPos, lo);
    const std::int32_t maxPos = std::min(FOwner.MaxKeyPos, hi);
    const bool any = FOwner.MinKeyPos >= 0 && FOwner.MaxKeyPos >= FOwner.MinKeyPos && maxPos >= minPos;
    const std::int32_t range = any ? maxPos - minPos + 1 : 0;
    if (any && ColorCellsSize < range + 1) {
        ColorCells.reset(new TColorCell[static_cast<std::size_t>(range) + 1]);
        ColorCellsSize = range + 1;
    }
    // Only the cells of this range: the array keeps the size of the
    // largest range ever resolved (a long line's), and clearing all of it
    // would cost every later pass as much.
    if (!any)
        return false;
    std::fill_n(ColorCells.get(), range + 1, TColorCell{});

    // A character belongs to the record of highest ZOrder, among equals to
    // the one latest in the list.
    TColorCell* cells = ColorCells.get();
    for (int i = 0; i < KeyList.Count(); ++i) {
        const TKeyDescr& rec = KeyList[i];
        if (rec.StartPos == KeyPosNone || rec.EndPos == KeyPosNone || rec.EndPos < rec.StartPos)
            continue;
        const std::int32_t from = std::max(rec.StartPos, minPos);
        const std::int32_t to = std::min(rec.EndPos, maxPos);
        for (std::int32_t pos = from; pos <= to; ++pos) {
            TColorCell& cell = cells[pos - minPos];
            if (rec.ZOrder >= cell.ZOrder) {
                cell.Color = rec.Color;
                cell.ZOrder = rec.ZOrder;
                cell.IsKeyword = rec.IsKeyword;
                cell.Covered = 1;
            }
        }
    }

    // Maximal runs of equal colour, ZOrder and IsKeyword; the zero cell at
    // the end closes the last one. A run counts when its last cell is covered.
    std::int32_t out = 0;
    std::int32_t runStart = 0;
    for (std::int32_t k = 1; k <= range; ++k) {
        const TColorCell& first = cells[runStart];
        const TColorCell& cell = cells[k];
        if (cell.Color == first.Color && cell.ZOrder == first.ZOrder && cell.IsKeyword == first.IsKeyword)
            continue;
        if (cells[k - 1].Covered) {
            TKeyDescr& rec = KeyList.ReserveKey(out);
            rec = TKeyDescr{runStart + minPos, k - 1 + minPos, first.Color, first.ZOrder, first.IsKeyword};
            ++out;
        }
        runStart = k;
    }
    if (out < KeyList.Count())
        KeyList[out].StartPos = KeyPosNone;
    return true;
}

void TKeyPainter::DrawRecord(TPass& pass, const TKeyDescr& rec)
{
    // A key that begins on a line above the first is drawn line by line:
    // its walk ends at the first line above the top, where its rest is
    // drawn in one piece, out of sight (its lines below stay plain).
    if (pass.Canvas.ByIndex() && !OnDrawKey && rec.StartPos >= pass.RowStart) {
        DrawByIndex(pass, rec);
        return;
    }
    TPaintControl& control = pass.Control;
    TPaintCanvas& canvas = pass.Canvas;
    if (rec.EndPos != KeyPosNone && rec.EndPos >= rec.StartPos) {
        // A key on one line none of whose characters can show needs no
        // positions: nothing of it would be drawn.
        const std::int32_t line = control.LineFromChar(rec.StartPos);
        std::int32_t from = 0;
        std::int32_t to = 0;
        if (control.LineFromChar(rec.EndPos) == line) {
            control.VisibleColumns(line, from, to);
            if (to <= from || rec.EndPos < from || rec.StartPos >= to)
                return;
        }
    }
    const TPaintPoint p1 = control.PosFromChar(rec.StartPos);
    canvas.SetFontColor(rec.Color);
    if (rec.EndPos != KeyPosNone && rec.ZOrder < zoSelection) {
        const TPaintPoint p2 = control.PosFromChar(rec.EndPos);
        if (p2.Y > p1.Y) {
            DrawLines(pass, rec, p1, p2);
        } else {
            std::int32_t length = rec.EndPos - rec.StartPos + 1;
            const std::int32_t line = control.LineFromChar(rec.StartPos);
            if (rec.IsKeyword != 0 && OnDrawKey) {
                const char* key = Text(rec.StartPos);
                const TPaintRect rect{p1.X, p1.Y, p1.X + canvas.TextWidth(key, length), p1.Y + pass.LineHeight};
                OnDrawKey(canvas, key, length, rect, control.FontColor());
            } else if (rec.ZOrder == zoMarker) {
                // Text and background alike: a solid block.
                canvas.SetBrushColor(rec.Color);
                DrawPiece(pass, line, rec.StartPos, rec.StartPos + length, p1);
                canvas.SetBrushColor(pass.Background);
            } else if (rec.ZOrder == zoHotSpotText) {
                const bool underline = canvas.Underline();
                if (FHotSpot.Underlined)
                    canvas.SetUnderline(true);
                DrawPiece(pass, line, rec.StartPos, rec.StartPos + length, p1);
                canvas.SetUnderline(underline);
            } else {
                const char* s = Text(rec.StartPos);
                if (length > 1 && s[length - 2] == '\r' && s[length - 1] == '\n')
                    length -= 2;
                DrawPiece(pass, line, rec.StartPos, rec.StartPos + length, p1);
            }
        }
    }
    canvas.SetFontColor(pass.Background);
}

// What DrawRecord draws, as one piece of the text held: the canvas keeps the
// characters that show.
void TKeyPainter::DrawByIndex(TPass& pass, const TKeyDescr& rec)
{
    if (rec.EndPos == KeyPosNone || rec.EndPos < rec.StartPos || rec.ZOrder >= zoSelection)
        return;
    const std::int32_t start = std::max(rec.StartPos, FromPos);
    const std::int32_t stop = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(rec.EndPos) + 1, EndPos));
    if (stop <= start)
        return;
    TPaintCanvas& canvas = pass.Canvas;
    canvas.SetFontColor(rec.Color);
    const bool underline = canvas.Underline();
    // As DrawRecord: a marker's block and a hot spot's underline only on
    // one line; over lines they are drawn as any key.
    if ((rec.ZOrder == zoMarker || (rec.ZOrder == zoHotSpotText && FHotSpot.Underlined))
        && pass.Control.LineFromChar(rec.StartPos) == pass.Control.LineFromChar(rec.EndPos)) {
        if (rec.ZOrder == zoMarker)
            canvas.SetBrushColor(rec.Color);
        else
            canvas.SetUnderline(true);
    }
    canvas.TextOutAt(start, 0, 0, Text(start), stop - start);
    canvas.SetBrushColor(pass.Background);
    canvas.SetUnderline(underline);
    canvas.SetFontColor(pass.Background);
}

void TKeyPainter::DrawLines(TPass& pass, const TKeyDescr& rec, const TPaintPoint& p1, const TPaintPoint& p2)
{
    TPaintControl& control = pass.Control;
    std::int32_t line = control.LineFromChar(rec.StartPos);
    std::int32_t index = control.LineIndex(line);
    DrawPiece(pass, line, rec.StartPos, index + control.LineLength(index), p1);
    for (;;) {
        ++line;
        index = control.LineIndex(line);
        if (index < 0)
            return;
        const TPaintPoint p = control.PosFromChar(index);
        if (p.Y >= p2.Y || AboveClient(p, pass.LineHeight)) {
            // The rest of the key, from this line's start, in one piece.
            DrawPiece(pass, line, index, rec.EndPos + 1, p);
            return;
        }
        DrawPiece(pass, line, index, index + control.LineLength(index), p);
    }
}

void TKeyPainter::DrawPiece(TPass& pass, std::int32_t line, std::int32_t from, std::int32_t to, TPaintPoint at)
{
    // Never outside the range held in TextBuf.
    std::int32_t start = std::max(from, FromPos);
    std::int32_t stop = std::min(to, EndPos);
    std::int32_t visibleFrom = 0;
    std::int32_t visibleTo = 0;
    pass.Control.VisibleColumns(line, visibleFrom, visibleTo);
    start = std::max(start, visibleFrom);
    stop = std::min(stop, visibleTo);
    if (stop <= start)
        return;
    if (start != from)
        at = pass.Control.PosFromChar(start);
    pass.Canvas.TextOutAt(start, at.X, at.Y, Text(start), stop - start);
}

void TKeyPainter::TextChanged(std::int32_t index)
{
    // A state depends on the text from its line's beginning to a little
    // past its place.
    for (TLineCheckpoints& line : FCheckpoints) {
        auto& points = line.Points;
        points.erase(std::find_if(points.begin(), points.end(),
                                  [&](const TCheckpoint& c) { return std::int64_t(c.Pos) + FLookahead > index; }),
                     points.end());
    }
    FCheckpoints.erase(std::remove_if(FCheckpoints.begin(), FCheckpoints.end(),
                                      [](const TLineCheckpoints& line) { return line.Points.empty(); }),
                       FCheckpoints.end());
}

std::size_t TKeyPainter::CheckpointCount() const
{
    std::size_t n = 0;
    for (const TLineCheckpoints& line : FCheckpoints)
        n += line.Points.size();
    return n;
}

TKeyPainter::TLineCheckpoints* TKeyPainter::Checkpoints(std::int32_t lineStart, bool create)
{
    // The lines painted last: the top line's and the caret's, a few more
    // while the user moves between long lines.
    constexpr std::size_t kLines = 8;
    for (TLineCheckpoints& line : FCheckpoints) {
        if (line.LineStart == lineStart) {
            line.LastUse = ++FUse;
            return &line;
        }
    }
    if (!create)
        return nullptr;
    if (FCheckpoints.size() >= kLines)
        FCheckpoints.erase(std::min_element(
            FCheckpoints.begin(), FCheckpoints.end(),
            [](const TLineCheckpoints& a, const TLineCheckpoints& b) { return a.LastUse < b.LastUse; }));
    FCheckpoints.push_back(TLineCheckpoints{lineStart, ++FUse, {}});
    return &FCheckpoints.back();
}

// What the remembered states depend on besides the text: the rules' kinds
// and parsed keys and the hot-spot markers (colours and ZOrders are taken
// when a key is written). Hashed, so that a redraw allocates nothing.
std::uint64_t TKeyPainter::RulesKey() const
{
    TFnvHash hash;
    auto add = [&hash](const void* data, std::size_t n) { hash.Add(data, n); };
    auto addValue = [&hash](auto v) { hash.AddValue(v); };
    addValue(FHotSpot.Active);
    addValue(FHotSpot.BeginChar);
    addValue(FHotSpot.EndChar);
    addValue(FRules.Count());
    for (int r = 0; r < FRules.Count(); ++r) {
        const TColorRule* rule = FRules.Items(r);
        addValue(rule->Enabled);
        addValue(static_cast<int>(rule->KeyDrawingType));
        addValue(rule->KeyCase);
        addValue(rule->PartWord);
        const int pairs = rule->KeyPairs ? std::min<int>(rule->KeyPairCount, KeyPairTableSize) : 0;
        addValue(pairs);
        for (int j = 0; j < pairs; ++j) {
            add(rule->KeyPairs[j].BeginKey, std::strlen(rule->KeyPairs[j].BeginKey) + 1);
            add(rule->KeyPairs[j].EndKey, std::strlen(rule->KeyPairs[j].EndKey) + 1);
        }
        addValue(rule->KeywordLookup.size());
        add(rule->KeywordLookup.data(), rule->KeywordLookup.size());
    }
    return hash.Value;
}
