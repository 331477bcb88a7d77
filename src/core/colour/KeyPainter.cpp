#include "KeyPainter.h"

#include <algorithm>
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

// What one redraw works on, fixed by its first steps.
struct TKeyPainter::TPass {
    TPaintControl& Control;
    TPaintCanvas& Canvas;
    TColor Background;
    std::int32_t LineHeight;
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
    std::int32_t scanLine = firstLine;
    if (FRules.Count() > 0)
        scanLine = firstLine > 0 ? firstLine - (FRules.Items(0)->KeyMaxHeight - 1) : 0;
    scanLine = std::max(scanLine, 0);
    const std::int32_t fromPos = control.LineIndex(scanLine);
    if (fromPos < 0)
        return;

    // End of the range: the first line that is not wholly inside the client
    // area ends it, so a line cut off at the bottom stays plain.
    const std::int32_t bottom = control.ClientBottom();
    std::int32_t endPos = -1;
    std::int32_t lastWalked = -1;
    for (std::int32_t k = 0; k < lineCount; ++k) {
        const std::int32_t index = control.LineIndex(firstLine + k);
        if (index < 0)
            break;
        const TPaintPoint p = control.PosFromChar(index);
        if (p.Y < 0 || p.Y + pass.LineHeight >= bottom) {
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

    // Text: only the range, with the character before it for the scanners'
    // whole-word test.
    const std::int32_t textBase = fromPos > 0 ? fromPos - 1 : 0;
    const std::int32_t length = endPos - textBase;
    if (length >= TextBufSize - 2) {
        TextBufSize = length + 1024;
        TextBuf.reset(new char[static_cast<std::size_t>(TextBufSize)]);
    }
    control.GetTextRange(textBase, endPos, TextBuf.get());
    TextBuf[static_cast<std::size_t>(length)] = '\0';
    TextBase = textBase;
    FromPos = fromPos;
    EndPos = endPos;

    // Reset.
    KeyList.MarkAllFree();
    std::int32_t item = 0;
    FOwner.MinKeyPos = -1;
    FOwner.MaxKeyPos = -1;

    // Collect.
    CollectHotSpots(pass, item);
    if (control.WantTabs())
        CollectTabs(pass, item);
    if (RedrawAlways) {
        // Under every key: the caret's line up to and including the character
        // at the caret, in the plain text colour. Only the part inside the
        // range can show.
        const std::int32_t lineStart = control.LineIndex(control.LineFromChar(selStart));
        AddRecord(item, std::max(lineStart, fromPos), std::min(selStart, endPos - 1), control.FontColor(), 0);
    }
    for (int r = 0; r < FRules.Count(); ++r) {
        TColorRule* rule = FRules.Items(r);
        if (rule->Enabled)
            item = rule->ScanKeys(item, TextBuf.get(), textBase, fromPos, endPos, KeyList);
    }
    if (selLength > 0) {
        // Keeps every key out of the selection; only its part inside the
        // range matters, and a selection of the whole text must not make the
        // cells as large as the text.
        AddRecord(item, std::max(selStart, fromPos), std::min(selStart + selLength - 1, endPos - 1), clRed,
                  zoSelection);
    }

    // Resolve and cut into runs, over the part of the range that can show:
    // lines above the first one stay in it (a key that begins there is drawn
    // from its start), columns left and right of the client area do not.
    std::int32_t lo = fromPos;
    std::int32_t hi = endPos - 1;
    if (scanLine >= firstLine && endPos > fromPos) {
        std::int32_t from = 0;
        std::int32_t to = 0;
        control.VisibleColumns(firstLine, from, to);
        lo = std::max(lo, from);
    }
    if (endPos > fromPos) {
        std::int32_t from = 0;
        std::int32_t to = 0;
        control.VisibleColumns(control.LineFromChar(endPos - 1), from, to);
        if (to != KeyPosNone)
            hi = std::min(hi, to - 1);
    }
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

void TKeyPainter::CollectHotSpots(TPass&, std::int32_t& item)
{
    if (!FHotSpot.Active || FHotSpot.BeginChar == '\0')
        return;
    // A marker search never matches the NUL that ends the range, so an
    // EndChar of 0 completes no hot spot.
    auto find = [this](char c, std::int32_t from) -> std::int32_t {
        if (c == '\0' || from >= EndPos)
            return -1;
        const void* at = std::memchr(Text(from), c, static_cast<std::size_t>(EndPos - from));
        return at ? TextBase + static_cast<std::int32_t>(static_cast<const char*>(at) - TextBuf.get()) : -1;
    };
    std::int32_t p = FromPos;
    while (p <= EndPos) {
        const std::int32_t begin = find(FHotSpot.BeginChar, p);
        if (begin < 0)
            return;
        TKeyDescr& marker = KeyList.ReserveKey(item);
        marker.StartPos = begin;
        marker.EndPos = begin;
        marker.Color = FHotSpot.MarkerColor;
        marker.ZOrder = zoMarker;
        marker.IsKeyword = 0;
        const std::int32_t end = find(FHotSpot.EndChar, begin + 1);
        if (end < 0) {
            // The open marker is withdrawn; its record is the next free one.
            marker.StartPos = KeyPosNone;
            return;
        }
        FOwner.TakeKeyRange(marker);
        ++item;
        // Adjacent markers give an empty text record, which no cell takes.
        TKeyDescr& text = KeyList.ReserveKey(item);
        text = TKeyDescr{begin + 1, end - 1, FHotSpot.Color, zoHotSpotText, 0};
        FOwner.TakeKeyRange(text);
        ++item;
        AddRecord(item, end, end, FHotSpot.MarkerColor, zoMarker);
        p = end + 1;
    }
}

void TKeyPainter::CollectTabs(TPass& pass, std::int32_t& item)
{
    for (std::int32_t pos = FromPos; pos < EndPos; ++pos) {
        if (*Text(pos) == '\t')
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
    std::fill_n(ColorCells.get(), ColorCellsSize, TColorCell{});
    if (!any)
        return false;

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
        if (p.Y >= p2.Y || p.Y < 0) {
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
