#include "ViewColours.h"

#include "Canvas.h"
#include "AnsiText.h"
#include "TextView.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

// The engine's questions, answered from the view and its core. Lines are
// the view's display lines; y is the row's top in the viewport.
class TViewColours::TControl : public TPaintControl {
public:
    explicit TControl(TTextView& view) : FView(view) {}

    bool CanPaint() override { return FView.isEnabled() && FView.isVisible() && FView.parentWidget() != nullptr; }
    std::int32_t FirstVisibleLine() override { return FPass.Top; }
    std::int32_t LineIndex(std::int32_t line) override
    {
        if (const TRow* row = Row(line))
            return row->Start;
        if (line < 0 || line >= Wrap().DisplayLineCount())
            return -1;
        return Wrap().DisplayLineStart(line);
    }
    std::int32_t LineLength(std::int32_t index) override
    {
        const std::int32_t d = LineOf(Held(index));
        if (const TRow* row = Row(d))
            return row->End - row->Start;
        return Wrap().DisplayLineEnd(d) - Wrap().DisplayLineStart(d);
    }
    std::int32_t LineFromChar(std::int32_t index) override { return LineOf(Held(index)); }
    std::int32_t LineCount() override
    {
        const std::int32_t count = Wrap().DisplayLineCount();
        const TLineIndex& lines = FView.Core().Lines();
        const std::int32_t last = lines.LineCount() - 1;
        return lines.LineEnd(last) == lines.LineStart(last) ? count - 1 : count;
    }
    // The x is the row's left edge: the recorder takes the runs by their
    // positions, so no one measures where in the row a character stands.
    // Where a handler draws keys itself, it is told where they stand.
    TPaintPoint PosFromChar(std::int32_t index) override
    {
        if (index < 0 || index >= FView.Core().Size())
            return {};
        const std::int32_t d = LineOf(index);
        const double x = Measured ? FView.XOfPosition(index) : 0.0;
        return {FPass.Origin + std::int32_t(x), RowTop(d)};
    }
    bool Measured = false;

    std::int32_t ClientBottom() override { return FPass.Height; }
    std::int32_t LineHeight() override { return FPass.LineHeight; }
    std::int32_t SelStart() override { return FView.SelStart(); }
    std::int32_t SelLength() override { return FView.SelEnd() - FView.SelStart(); }
    bool WantTabs() override { return true; }
    TColor Color() override { return clWindow; }
    TColor FontColor() override { return clWindowText; }
    void GetTextRange(std::int32_t from, std::int32_t to, char* dest) override
    {
        from = std::max(from, 0);
        to = std::min(to, FView.Core().Size());
        if (to > from)
            FView.Core().Read(from, to - from, dest);
    }
    void HideCaret() override {}
    void ShowCaret() override {}
    // Without word wrap a line can be far wider than the viewport: only the
    // part between its edges (a character's overlap either side) is scanned
    // and coloured, as in the colour memo.
    // The engine asks for every key it draws: each line's answer is measured
    // once a pass (Begin starts the next).
    void VisibleColumns(std::int32_t line, std::int32_t& from, std::int32_t& to) override
    {
        from = std::max(LineIndex(line), 0);
        const std::int32_t next = LineIndex(line + 1);
        to = next >= 0 ? next : KeyPosNone;
        if (FPass.Wrap || line < 0 || line >= Wrap().DisplayLineCount())
            return;
        TRow* row = Row(line);
        if (!row) {
            Columns(line, from, to);
            return;
        }
        if (!row->Measured) {
            Columns(line, from, to);
            *row = {row->Start, row->End, true, from, to};
        }
        from = row->From;
        to = row->To;
    }
    // A pass begins: where the view stands and where the display lines
    // that show (and a few above them) begin and end are read once; the
    // engine asks about them for every key.
    void Begin()
    {
        FPass.Top = FView.TopDisplayLine();
        FPass.Origin = FView.TextOrigin();
        FPass.Height = FView.viewport()->height();
        FPass.Width = FView.viewport()->width();
        FPass.LineHeight = FView.LineHeight();
        FPass.Wrap = FView.WordWrap();
        FPass.ScrollX = FView.horizontalScrollBar()->value();
        const TWrapIndex& wrap = Wrap();
        const std::int32_t count = wrap.DisplayLineCount();
        FFirstRow = std::max(0, FPass.Top - kRowsAbove);
        const std::int32_t last = std::min(count - 1, FPass.Top + FView.VisibleLineCount() + 2);
        FRows.clear();
        for (std::int32_t d = FFirstRow; d <= last; ++d) {
            TRow row;
            row.Start = FRows.empty() ? wrap.DisplayLineStart(d) : FRowsEnd;
            row.End = wrap.DisplayLineEnd(d);
            FRowsEnd = d + 1 < count ? wrap.DisplayLineStart(d + 1) : INT32_MAX;
            FRows.push_back(row);
        }
        FLastLine = -1;
    }

private:
    // A display line of the pass: where it begins and ends, and the part
    // of it that shows once measured.
    struct TRow {
        std::int32_t Start = 0;
        std::int32_t End = 0;
        bool Measured = false;
        std::int32_t From = 0;
        std::int32_t To = 0;
    };
    TRow* Row(std::int32_t line)
    {
        const std::int64_t slot = std::int64_t(line) - FFirstRow;
        return slot >= 0 && slot < std::int64_t(FRows.size()) ? &FRows[std::size_t(slot)] : nullptr;
    }
    // The display line holding `index`: the last that begins at or before
    // it. The engine asks about its keys in the order of the text, so the
    // line asked for last usually holds the next one too.
    std::int32_t LineOf(std::int32_t index)
    {
        if (FRows.empty() || index < FRows.front().Start || index >= FRowsEnd)
            return Wrap().DisplayLineOf(index);
        const auto begins = [](std::int32_t pos, const TRow& row) { return pos < row.Start; };
        if (const TRow* last = Row(FLastLine)) {
            const std::size_t slot = std::size_t(last - FRows.data());
            const std::int32_t next = slot + 1 < FRows.size() ? FRows[slot + 1].Start : FRowsEnd;
            if (index >= last->Start && index < next)
                return FLastLine;
        }
        const auto after = std::upper_bound(FRows.begin(), FRows.end(), index, begins);
        FLastLine = FFirstRow + std::int32_t(after - FRows.begin()) - 1;
        return FLastLine;
    }
    void Columns(std::int32_t line, std::int32_t& from, std::int32_t& to)
    {
        const std::int32_t end = Wrap().DisplayLineEnd(line);
        // A line that fits the viewport shows whole; only a wider one is
        // measured where its edges fall.
        const bool scrolled = FPass.ScrollX > 0;
        if (!scrolled && FPass.Origin + FView.XOfPosition(end) <= FPass.Width)
            return;
        const int y = RowTop(line) + FPass.LineHeight / 2;
        if (scrolled)
            from = std::max(from, FView.PositionAt(QPoint(0, y)) - 1);
        const std::int32_t right = FView.PositionAt(QPoint(FPass.Width, y)) + 2;
        if (right < end)
            to = right;
    }

public:
    std::int32_t TextLineStart(std::int32_t line, std::int32_t linesAbove) override
    {
        const TLineIndex& lines = FView.Core().Lines();
        const std::int32_t count = Wrap().DisplayLineCount();
        if (count <= 0)
            return 0;
        const std::int64_t text = lines.LineOf(Wrap().DisplayLineStart(std::clamp(line, 0, count - 1)));
        const std::int64_t target = text - linesAbove;
        if (target < 0)
            return 0;
        if (target >= lines.LineCount())
            return -1;
        return lines.LineStart(std::int32_t(target));
    }

private:
    const TWrapIndex& Wrap() const { return FView.Core().Wrap(); }
    std::int32_t Held(std::int32_t index) const { return std::clamp(index, 0, FView.Core().Size()); }
    // The view keeps the same margin above the text as left of it.
    int RowTop(std::int32_t d) const
    {
        const int margin = FPass.Origin + (FPass.Wrap ? 0 : FPass.ScrollX);
        return margin + (d - FPass.Top) * FPass.LineHeight;
    }

    TTextView& FView;
    // Where the view stood when the pass began.
    struct {
        std::int32_t Top = 0;
        int Origin = 0;
        int Height = 0;
        int Width = 0;
        int LineHeight = 1;
        bool Wrap = false;
        int ScrollX = 0;
    } FPass;
    // The rows of the pass, from kRowsAbove display lines above the top
    // one; FRowsEnd: where the line after the last of them begins.
    static constexpr std::int32_t kRowsAbove = 4;
    std::vector<TRow> FRows;
    std::int32_t FFirstRow = 0;
    std::int32_t FRowsEnd = 0;
    std::int32_t FLastLine = -1;
};

// Takes what the engine draws as runs of positions: the view draws them.
class TViewColours::TRecorder : public TPaintCanvas {
public:
    explicit TRecorder(std::vector<TRun>& runs) : FRuns(runs) {}

    void SetFontColor(TColor color) override { FFont = color; }
    void SetBrushColor(TColor color) override { FBrush = color; }
    bool Underline() const override { return FUnderline; }
    void SetUnderline(bool on) override { FUnderline = on; }
    // Only the key-drawing handler draws at points, and the view offers
    // none; everything the engine colours comes through TextOutAt.
    void TextOut(std::int32_t, std::int32_t, const char*, std::int32_t) override {}
    void TextOutAt(std::int32_t index, std::int32_t, std::int32_t, const char*, std::int32_t length) override
    {
        if (length > 0)
            FRuns.push_back({index, index + length, FFont, FBrush, FUnderline});
    }
    std::int32_t TextWidth(const char*, std::int32_t) override { return 0; }
    // The view lays out and clips what it draws.
    bool ByIndex() const override { return true; }

private:
    std::vector<TRun>& FRuns;
    TColor FFont = clWindowText;
    TColor FBrush = clWindow;
    bool FUnderline = false;
};

// While a key-drawing handler is set: the canvas the handler draws on,
// keeping its drawing until the view has painted the text. What the engine
// colours in the view's own font becomes runs, as with the recorder; in a
// style the handler left (bold, say) the canvas draws the document's
// characters itself, over the text.
class TViewColours::TKeyCanvas : public TCanvas, private TGlyphSource {
public:
    TKeyCanvas(TTextView& view, std::vector<TRun>& runs) : TCanvas(&view), FView(view), FRuns(runs)
    {
        SetGlyphSource(this);
    }

    void Begin()
    {
        SetFont(FView.font());
        SetFontStyle(0);
        SetFontColor(clWindowText);
        SetBrushColor(clWindow);
        BeginRecording();
    }

    void TextOutAt(std::int32_t index, std::int32_t x, std::int32_t y, const char* text,
                   std::int32_t length) override
    {
        if (length <= 0)
            return;
        if (Font() == FView.font() && (FontStyle() & ~fsUnderline) == 0) {
            FRuns.push_back({index, index + length, FontColor(), BrushColor(), Underline()});
            return;
        }
        TCanvas::TextOutAt(index, x, y, text, length);
    }

private:
    bool LaidOut(std::int32_t, std::int32_t, const QRect&, TLaidOutText&) override { return false; }
    QString Characters(std::int32_t index, std::int32_t length) override
    {
        return FView.CharactersOf(index, index + length);
    }

    TTextView& FView;
    std::vector<TRun>& FRuns;
};

TViewColours::TViewColours(TTextView& view, TKeyOwner* owner)
    : FView(view),
      FAlive(&view),
      FRules(std::make_unique<TDrawRules>(owner ? owner : this)),
      FHotSpot(std::make_unique<THotSpot>()),
      FPainter(std::make_unique<TKeyPainter>(owner ? *owner : *this, *FRules, *FHotSpot)),
      FControl(std::make_unique<TControl>(view)),
      FRecorder(std::make_unique<TRecorder>(FRuns)),
      FKeyCanvas(std::make_unique<TKeyCanvas>(view, FRuns))
{
    // Before the view paints, not while it lays the lines out: the engine
    // runs once per paint, over all the lines that show.
    view.viewport()->installEventFilter(this);
    view.SetFormatHook([this](std::int32_t, std::int32_t start, std::int32_t end,
                              QVector<QTextLayout::FormatRange>& formats) { Formats(start, end, formats); });
    view.SetOverpaintHook([this](QPainter& painter) {
        if (FControl->Measured && FKeyCanvas->Recording())
            FKeyCanvas->Replay(painter);
    });
    connect(&view, &TTextView::TextChangedAt, this,
            [this](std::int32_t pos) { FPainter->TextChanged(pos); });
    connect(&view, &TTextView::TextEdited, this, &TViewColours::Edited);
}

TViewColours::~TViewColours()
{
    if (!FAlive)
        return;
    FView.viewport()->removeEventFilter(this);
    FView.SetFormatHook(nullptr);
    FView.SetOverpaintHook(nullptr);
}

void TViewColours::SetColorRules(const TPersistent& rules)
{
    FRunsKnown = false;
    FRules->Assign(rules);
    FView.viewport()->update();
}

void TViewColours::SetHotSpot(const TPersistent& hotSpot)
{
    FRunsKnown = false;
    FHotSpot->Assign(hotSpot);
    FView.viewport()->update();
}

bool TViewColours::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched == FView.viewport()) {
        if (!FRunsKnown || !FReusable || FFoundFor != Situation())
            Refresh();
    }
    return QObject::eventFilter(watched, event);
}

// Everything besides the text that the runs depend on: where the view
// stands, how it is laid out, the selection, and every setting of the rules
// and of the hot spot (they can be changed in place).
std::vector<std::uint64_t> TViewColours::Situation() const
{
    TFnvHash h;
    auto addValue = [&h](auto v) { h.AddValue(v); };
    auto addStrings = [&h](const TStrings& list) {
        h.AddValue(list.size());
        for (const std::string& item : list)
            h.AddString(item);
    };
    for (int r = 0; r < FRules->Count(); ++r) {
        const TColorRule* rule = FRules->Items(r);
        addValue(rule->Enabled);
        addValue(int(rule->KeyDrawingType));
        addStrings(rule->Keywords);
        addStrings(rule->KeyBegEndLst);
        addStrings(rule->KeyLineEndLst);
        addValue(rule->KeyCase);
        addValue(rule->PartWord);
        addValue(rule->DefKeyColor);
        addValue(rule->KeySelColor);
        addValue(rule->KeyBrushColor);
        addValue(rule->KeyMaxHeight);
        addValue(rule->ZOrder);
        h.AddString(rule->IntChar);
    }
    addValue(FHotSpot->BeginChar);
    addValue(FHotSpot->EndChar);
    addValue(FHotSpot->Color);
    addValue(FHotSpot->MarkerColor);
    addValue(FHotSpot->Active);
    addValue(FHotSpot->Underlined);
    const std::int32_t values[] = {FView.TopDisplayLine(),
                                   FView.Core().Wrap().DisplayLineCount(),
                                   FView.Core().Size(),
                                   FView.horizontalScrollBar()->value(),
                                   FView.viewport()->width(),
                                   FView.viewport()->height(),
                                   FView.WordWrap(),
                                   FView.SelStart(),
                                   FView.SelEnd(),
                                   FView.LineHeight(),
                                   FControl->CanPaint()};
    std::vector<std::uint64_t> situation(std::begin(values), std::end(values));
    situation.push_back(h.Value);
    return situation;
}

void TViewColours::Refresh()
{
    FRunsKnown = true;
    FRunsTop = FView.TopDisplayLine();
    FRunsCount = FView.Core().Wrap().DisplayLineCount();
    FRunsSize = FView.Core().Size();
    FRuns.clear();
    FControl->Begin();
    FPainter->RedrawAlways = RedrawAlways;
    const bool drawer = FKeyDrawer && *FKeyDrawer;
    FControl->Measured = drawer;
    // A handler draws on every paint; the caret's line under every key
    // follows the caret; a rule drawn through the owner's event is told of
    // its keys on every paint.
    FReusable = !drawer && !RedrawAlways;
    for (int r = 0; r < FRules->Count(); ++r)
        FReusable = FReusable && !(FRules->Items(r)->Enabled && FRules->Items(r)->KeyDrawingType == dtEventDraw);
    if (FReusable)
        FFoundFor = Situation();
    if (!drawer) {
        FPainter->OnDrawKey = nullptr;
        FPainter->RedrawKeys(*FControl, *FRecorder, false);
    } else {
        FPainter->OnDrawKey = [this](TPaintCanvas& canvas, const char* key, std::int32_t length,
                                     const TPaintRect& r, TColor kColor) {
            (*FKeyDrawer)(static_cast<TCanvas&>(canvas), Ansi::Decode(key, length),
                          QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), kColor);
        };
        FKeyCanvas->Begin();
        FPainter->RedrawKeys(*FControl, *FKeyCanvas, false);
    }
    std::sort(FRuns.begin(), FRuns.end(), [](const TRun& a, const TRun& b) { return a.From < b.From; });
}

void TViewColours::Formats(std::int32_t start, std::int32_t end, QVector<QTextLayout::FormatRange>& formats) const
{
    const QPalette& palette = FView.palette();
    auto it = std::partition_point(FRuns.begin(), FRuns.end(), [start](const TRun& r) { return r.To <= start; });
    for (; it != FRuns.end() && it->From < end; ++it) {
        const std::int32_t from = std::max(it->From, start);
        const std::int32_t to = std::min(it->To, end);
        if (to <= from)
            continue;
        QTextLayout::FormatRange range;
        range.start = int(from - start);
        range.length = int(to - from);
        range.format.setForeground(ColorToQColor(it->Font, palette));
        if (it->Brush != clWindow)
            range.format.setBackground(ColorToQColor(it->Brush, palette));
        if (it->Underline)
            range.format.setFontUnderline(true);
        formats.append(range);
    }
}

// An edit can change the colours of every line below it. The runs are found
// anew at once (a pass over the visible lines) and compared, line by line,
// with those found before the edit, moved by its size: from the first line
// below the edit's own lines that differs, the view is painted again. A
// change of the display-line count makes the view repaint all from the edit
// down itself; a key-drawing handler draws where it likes, so then all of
// the view is painted.
void TViewColours::Edited()
{
    const TWrapIndex& wrap = FView.Core().Wrap();
    const bool comparable = FRunsKnown && !RedrawAlways && !(FKeyDrawer && *FKeyDrawer)
                            && FRunsTop == FView.TopDisplayLine() && FRunsCount == wrap.DisplayLineCount();
    const std::int32_t delta = FView.Core().Size() - FRunsSize;
    // The runs before the edit, in the list kept for them: neither list
    // is allocated anew per key.
    std::vector<TRun>& before = FBefore;
    before.swap(FRuns);
    FRuns.clear();
    if (!comparable || !FControl->CanPaint()) {
        FRunsKnown = false;
        FView.viewport()->update();
        return;
    }
    Refresh();
    // Whether the runs over [from, from + length) of one line, counted from
    // its start, are the same in both lists.
    auto same = [](const std::vector<TRun>& a, std::int32_t aFrom, const std::vector<TRun>& b, std::int32_t bFrom,
                   std::int32_t length) {
        auto first = [](const std::vector<TRun>& runs, std::int32_t from) {
            return std::partition_point(runs.begin(), runs.end(), [from](const TRun& r) { return r.To <= from; });
        };
        auto i = first(a, aFrom);
        auto j = first(b, bFrom);
        for (;; ++i, ++j) {
            const bool aEnds = i == a.end() || i->From >= aFrom + length;
            const bool bEnds = j == b.end() || j->From >= bFrom + length;
            if (aEnds || bEnds)
                return aEnds && bEnds;
            if (std::max(i->From - aFrom, 0) != std::max(j->From - bFrom, 0)
                || std::min(i->To - aFrom, length) != std::min(j->To - bFrom, length) || i->Font != j->Font
                || i->Brush != j->Brush || i->Underline != j->Underline)
                return false;
        }
    };
    const TLineIndex& lines = FView.Core().Lines();
    const std::int32_t caretLine = lines.LineOf(FView.CaretPosition());
    const std::int32_t below = wrap.DisplayLineOf(lines.LineEnd(caretLine)) + 1;
    const std::int32_t top = FView.TopDisplayLine();
    const std::int32_t bottom = std::min(wrap.DisplayLineCount() - 1, top + FView.VisibleLineCount() + 1);
    for (std::int32_t d = std::max(below, top); d <= bottom; ++d) {
        const std::int32_t start = wrap.DisplayLineStart(d);
        const std::int32_t end = wrap.DisplayLineEnd(d);
        if (!same(FRuns, start, before, start - delta, end - start)) {
            const int y = FControl->PosFromChar(start).Y;
            FView.viewport()->update(QRect(0, y, FView.viewport()->width(), FView.viewport()->height() - y));
            return;
        }
    }
}
