#include "ColMemo.h"

#include "AnsiText.h"
#include "MemoAdapter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr Qt::KeyboardModifiers kShiftCtrlAlt = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace

TColorMemo::TColorMemo(QWidget* owner)
    : TMemo(owner),
      FColorRules(std::make_unique<TDrawRules>(this)),
      FHotSpot(std::make_unique<THotSpot>()),
      FDrawCanvas(std::make_unique<TCanvas>(this)),
      FPainter(std::make_unique<TKeyPainter>(*this, *FColorRules, *FHotSpot)),
      FAdapter(std::make_unique<TMemoAdapter>(*this))
{
    // Normally done at program start; a memo made before that (a test, a
    // tool) still gets its cursor.
    RegisterHotSpotCursor();
    // Mouse moves without a button decide the hot-spot cursor.
    viewport()->setMouseTracking(true);
    // The painter remembers how the scan stands inside long lines; an edit
    // invalidates what lies after it.
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int) { FPainter->TextChanged(std::int32_t(IndexFromCursorPos(position))); });
    connect(this, &QPlainTextEdit::textChanged, this, &TColorMemo::ChangeTest);
    // Page Up and Page Down move the view without scrollContentsBy, moving
    // the painted pixels as it does; a row that was cut off at the bottom,
    // and so drawn plain, would stay plain at the top.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
        if (dy != 0 && WantsColour())
            viewport()->update();
    });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { ScrollBarHandled(Qt::Vertical); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { ScrollBarHandled(Qt::Horizontal); });
}

TColorMemo::~TColorMemo() = default;

void TColorMemo::SetColorRules(const TPersistent& rules)
{
    FColorRules->Assign(rules);
}

void TColorMemo::SetHotSpot(const TPersistent& hotSpot)
{
    FHotSpot->Assign(hotSpot);
}

bool TColorMemo::WantsColour() const
{
    return ColoringSupported() && isEnabled() && isVisible() && parentWidget()
           && (FColorRules->Count() > 0 || FHotSpot->Active);
}

// --- redraw requests and the paint cycle ---------------------------------------

void TColorMemo::RedrawKeys(bool CaretLineOnly)
{
    if (!WantsColour())
        return;
    FAdapter->Begin();
    if (CaretLineOnly) {
        // A pending repaint of all lines covers the caret's line already.
        if (FFullPending)
            return;
        const int line = FAdapter->CaretLine();
        if (FCaretLinePending && FCaretOnlyLine != line) {
            // Two lines asked for before one paint: colour them all.
            RedrawKeys(false);
            return;
        }
        FCaretOnlyLine = line;
        FCaretLinePending = true;
        viewport()->update(FAdapter->LineRect(line) & viewport()->rect());
    } else {
        FCaretOnlyLine = -1;
        FCaretLinePending = false;
        FFullPending = true;
        viewport()->update(FAdapter->FullyVisibleLinesRect() & viewport()->rect());
    }
}

// The keys are collected and measured before the base control paints, and
// drawn after it: measuring a block's text after the base control's paint
// makes the text engine break the whole block into pieces again, which for
// a block of a megabyte costs more than the paint itself; before it, the
// paint uses what the measuring prepared.
void TColorMemo::paintEvent(QPaintEvent* event)
{
    const bool colour = WantsColour();
    if (colour) {
        const int linesAbove =
            FColorRules->Count() > 0 ? std::max(0, FColorRules->Items(0)->KeyMaxHeight - 1) : 0;
        FAdapter->Begin(linesAbove);
        std::vector<int> longBlocks;
        FAdapter->LayOutVisible(&longBlocks);
        KeepLongLayouts(longBlocks);
        FAdapter->Begin(linesAbove);
        FDrawCanvas->BeginRecording();
        PaintKeys(event->region());
    }
    TMemo::paintEvent(event);
    if (colour) {
        QPainter painter(viewport());
        FDrawCanvas->Replay(painter);
    }
    FFullPending = false;
    FCaretLinePending = false;
}

// The text engine forgets the measures of a block's text after every paint
// and, when asked again, takes the whole block apart anew: for a block of a
// megabyte that costs more than the paint itself. The visible long blocks
// keep their layouts between paints; a long block that leaves the view
// drops its layout (laid out again when it comes back), so memory follows
// the view, not the document.
void TColorMemo::KeepLongLayouts(const std::vector<int>& visible)
{
    QTextDocument* doc = document();
    for (const int number : FLongBlocks) {
        if (std::find(visible.begin(), visible.end(), number) != visible.end())
            continue;
        QTextBlock block = doc->findBlockByNumber(number);
        if (block.isValid() && block.layout()->cacheEnabled()) {
            block.layout()->setCacheEnabled(false);
            block.clearLayout();
        }
    }
    for (const int number : visible) {
        QTextLayout* layout = doc->findBlockByNumber(number).layout();
        if (layout && !layout->cacheEnabled())
            layout->setCacheEnabled(true);
    }
    FLongBlocks = visible;
}

// The base control has just painted the plain text of the region; the keys
// go over it. A caret-line request (one character typed) colours that line
// from a scan of its text line up to the line's end alone, so a key that
// begins on another text line or ends after the line does not show there.
// Qt repaints that line more often than a typed character needs (the whole
// block, the blinking caret, the caret moving away), so it keeps being
// coloured from its own scan until it is repainted whole without a new
// request (an expose, a resize, a scroll) or all lines are asked for;
// everything else in the region gets the full redraw.
void TColorMemo::PaintKeys(const QRegion& region)
{
    FDrawCanvas->SetFont(font());
    FDrawCanvas->SetFontStyle(0);
    FDrawCanvas->SetGlyphSource(FAdapter.get());
    struct TDetachCanvas {
        TMemoAdapter& Adapter;
        ~TDetachCanvas() { Adapter.SetCanvas(nullptr); }
    } detach{*FAdapter};
    FAdapter->SetCanvas(FDrawCanvas.get());
    FPainter->RedrawAlways = RedrawAlways;
    FPainter->OnDrawKey = nullptr;
    if (OnDrawKey) {
        FPainter->OnDrawKey = [this](TPaintCanvas& canvas, const char* key, std::int32_t length,
                                     const TPaintRect& r, TColor kColor) {
            OnDrawKey(static_cast<TCanvas&>(canvas), Ansi::Decode(key, length),
                      QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), kColor);
        };
    }
    // One redraw of a part of the region, clipped to it.
    auto redraw = [this](const QRegion& part, bool caretLineOnly) {
        FDrawCanvas->SetClipRegion(part);
        FDrawCanvas->SetPaintRect(part.boundingRect());
        FAdapter->SetPaintRect(part.boundingRect());
        FPainter->RedrawKeys(*FAdapter, *FDrawCanvas, caretLineOnly, caretLineOnly ? FCaretOnlyLine : -1);
    };

    if (FCaretOnlyLine >= 0) {
        const QRect lineRect = FAdapter->LineRect(FCaretOnlyLine) & viewport()->rect();
        const bool wholeLine = (QRegion(lineRect) - region).isEmpty();
        if (FCaretLinePending || !wholeLine) {
            const QRegion inLine = region & lineRect;
            if (!inLine.isEmpty())
                redraw(inLine, true);
            const QRegion rest = region - lineRect;
            if (!rest.isEmpty())
                redraw(rest, false);
            return;
        }
        FCaretOnlyLine = -1;
    }
    redraw(region, false);
}

// --- input hooks ---------------------------------------------------------------

void TColorMemo::ChangeTest()
{
    if (RedrawAlways) {
        RedrawKeys(false);
        return;
    }
    // Both counts in O(1): the layout keeps the line count, the document
    // its length.
    const int lineCount = FAdapter->LineCount();
    const bool lastLineEmpty = document()->lastBlock().length() == 1;
    const int textEnd = lineCount == 0 ? 0 : int(TextLength()) - (lastLineEmpty ? 2 : 0);
    // One character more on as many lines: only the caret's line changed.
    const bool caretLineOnly = lineCount == FLastLineCount && textEnd == FLastTextEnd + 1;
    RedrawKeys(caretLineOnly);
    FLastLineCount = lineCount;
    FLastTextEnd = textEnd;
}

void TColorMemo::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (SelLength() > 0 && !(event->modifiers() & kShiftCtrlAlt)) {
            // The key then moves from the selection's end.
            const int start = SelStart();
            const int length = SelLength();
            SetSelLength(0);
            SetSelStart(start + length);
            RedrawKeys(false);
        }
        break;
    default:
        break;
    }
    TMemo::keyPressEvent(event);
}

void TColorMemo::keyReleaseEvent(QKeyEvent* event)
{
    // The Shift bit of the Shift key's own release is not reported alike on
    // every platform; Ctrl and Alt are.
    if (event->key() == Qt::Key_Shift && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        RedrawKeys(false);
    TMemo::keyReleaseEvent(event);
}

void TColorMemo::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton
        && !(event->modifiers() & kShiftCtrlAlt))
        RedrawKeys(false);
    TMemo::mousePressEvent(event);
}

void TColorMemo::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        RedrawKeys(false);
    TMemo::mouseReleaseEvent(event);
    if (FCursor == crHotSpot)
        HotSpotClick(event->position().toPoint());
}

void TColorMemo::mouseMoveEvent(QMouseEvent* event)
{
    if (FHotSpot->Active) {
        if (HotSpotAt(event->position().toPoint().x(), event->position().toPoint().y())) {
            if (FCursor != crHotSpot)
                SetCursor(crHotSpot);
        } else {
            FollowParentCursor();
        }
    }
    TMemo::mouseMoveEvent(event);
}

void TColorMemo::ScrollBarHandled(Qt::Orientation orientation)
{
    // actionTriggered comes before the scroll bar's value moves; the
    // events follow the base handling.
    QMetaObject::invokeMethod(
        this,
        [this, orientation] {
            const TNotifyEvent& handler = orientation == Qt::Vertical ? OnVScroll : OnHScroll;
            if (handler)
                handler(this);
            RedrawKeys(false);
        },
        Qt::QueuedConnection);
}

void TColorMemo::scrollContentsBy(int dx, int dy)
{
    TMemo::scrollContentsBy(dx, dy);
    // Qt moves the painted pixels, colours included; but which keys show
    // depends on the first visible line, and a line moved into the cut-off
    // place at the bottom must lose its colour. Paint anew.
    if (dy != 0 && WantsColour())
        viewport()->update();
}

// --- hot spots and the cursor --------------------------------------------------

void TColorMemo::SetCursor(TCursor cursor)
{
    FCursor = cursor;
    if (cursor != crDefault) {
        viewport()->setCursor(Screen::Cursor(cursor));
        return;
    }
    const bool arrow = isReadOnly() && !(textInteractionFlags() & Qt::TextSelectableByMouse);
    viewport()->setCursor(arrow ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void TColorMemo::FollowParentCursor()
{
    QWidget* parent = parentWidget();
    SetCursor(crDefault);
    if (parent && parent->testAttribute(Qt::WA_SetCursor))
        viewport()->setCursor(parent->cursor());
}

TColorMemo::THit TColorMemo::HitTest(const QPoint& point)
{
    THit hit;
    FAdapter->Begin();
    const int index = FAdapter->CharFromPos(point);
    const int lineStart = FAdapter->LineIndex(FAdapter->LineFromChar(index));
    if (lineStart < 0)
        return hit;
    const int length = FAdapter->LineLength(lineStart);
    hit.Start = lineStart;
    hit.Line.resize(length);
    FAdapter->GetTextRange(lineStart, lineStart + length, hit.Line.data());
    hit.Place = qBound(0, index - lineStart, length);
    const QByteArray tail = hit.Line.mid(hit.Place);
    hit.E = int(tail.indexOf(FHotSpot->EndChar)) + 1;
    hit.B = int(tail.indexOf(FHotSpot->BeginChar)) + 1;
    hit.Over = hit.E > 0 && (hit.B == 0 || hit.B > hit.E || FHotSpot->BeginChar == FHotSpot->EndChar);
    return hit;
}

bool TColorMemo::HotSpotAt(int X, int Y)
{
    return HitTest(QPoint(X, Y)).Over;
}

void TColorMemo::HotSpotClick(const QPoint& point)
{
    const THit hit = HitTest(point);
    if (!hit.Over)
        return;
    // The marks are found in the engine's bytes; the text between them is
    // taken from the memo, where a character the code page lacks is itself.
    const qsizetype begin = hit.Line.left(hit.Place).lastIndexOf(FHotSpot->BeginChar);
    const int from = hit.Start + (begin >= 0 ? int(begin) + 1 : 0);
    const int to = hit.Start + hit.Place + hit.E - 1;
    if (OnHotSpotClick)
        OnHotSpotClick(this, FAdapter->TextRange(from, to));
}
