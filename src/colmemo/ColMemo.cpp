// TColorMemo on the text view: the colour engine runs through TViewColours before every paint and the
// view draws the text once in its colours, so a redraw request only says
// which lines to paint again.
#include "ColMemo.h"

#include "AnsiText.h"
#include "ViewColours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr Qt::KeyboardModifiers kShiftCtrlAlt = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

} // namespace

TColorMemo::TColorMemo(QWidget* owner)
    : TMemo(owner), FColours(std::make_unique<TViewColours>(*this, this)), FDrawCanvas(std::make_unique<TCanvas>(this))
{
    RegisterHotSpotCursor();
    FColours->DrawKeysWith(&OnDrawKey);
    viewport()->setMouseTracking(true);
    connect(this, &TMemo::TextChanged, this, &TColorMemo::ChangeTest);
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { ScrollBarHandled(Qt::Vertical); });
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this] { ScrollBarHandled(Qt::Horizontal); });
}

TColorMemo::~TColorMemo() = default;

TDrawRules* TColorMemo::ColorRules() const
{
    return FColours->ColorRules();
}

THotSpot* TColorMemo::HotSpot() const
{
    return FColours->HotSpot();
}

TCanvas* TColorMemo::DrawCanvas() const
{
    return FDrawCanvas.get();
}

const TKeyPainter& TColorMemo::Painter() const
{
    return FColours->Painter();
}

void TColorMemo::SetColorRules(const TPersistent& rules)
{
    FColours->SetColorRules(rules);
}

void TColorMemo::SetHotSpot(const TPersistent& hotSpot)
{
    FColours->SetHotSpot(hotSpot);
}

bool TColorMemo::WantsColour() const
{
    return ColoringSupported() && isEnabled() && isVisible() && parentWidget()
           && (ColorRules()->Count() > 0 || HotSpot()->Active);
}

// --- redraw requests -------------------------------------------------------------

void TColorMemo::RedrawKeys(bool CaretLineOnly)
{
    if (!WantsColour())
        return;
    FColours->RedrawAlways = RedrawAlways;
    // For an edit the view repaints the edit's lines and the colours the
    // lines below whose colours it changed: nothing is left to ask for.
    if (FChanging && !RedrawAlways)
        return;
    FColours->Forget();
    if (!CaretLineOnly) {
        viewport()->update();
        return;
    }
    const QRect caret = PositionRect(CaretPosition());
    viewport()->update(QRect(0, caret.top(), viewport()->width(), caret.height()));
}

// The change test: one character more on as many lines
// (counted as the line list counts them, a final empty line not) asks for
// the caret's line alone.
void TColorMemo::ChangeTest()
{
    FColours->RedrawAlways = RedrawAlways;
    if (RedrawAlways) {
        RedrawKeys(false);
        return;
    }
    const TLineIndex& lines = Core().Lines();
    const std::int32_t last = lines.LineCount() - 1;
    const bool lastLineEmpty = lines.LineEnd(last) == lines.LineStart(last);
    const int lineCount = Core().Wrap().DisplayLineCount() - (lastLineEmpty ? 1 : 0);
    const int textEnd = lineCount == 0 ? 0 : int(TextLength()) - (lastLineEmpty ? 2 : 0);
    const bool caretLineOnly = lineCount == FLastLineCount && textEnd == FLastTextEnd + 1;
    FChanging = true;
    RedrawKeys(caretLineOnly);
    FChanging = false;
    FLastLineCount = lineCount;
    FLastTextEnd = textEnd;
}

// --- input hooks ---------------------------------------------------------------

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
    if (HotSpot()->Active) {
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
    if (dy != 0 && WantsColour())
        viewport()->update();
}

// --- hot spots and the cursor --------------------------------------------------

void TColorMemo::SetCursor(TCursor cursor)
{
    FCursor = cursor;
    viewport()->setCursor(cursor != crDefault ? Screen::Cursor(cursor) : QCursor(Qt::IBeamCursor));
}

void TColorMemo::FollowParentCursor()
{
    QWidget* parent = parentWidget();
    SetCursor(crDefault);
    if (parent && parent->testAttribute(Qt::WA_SetCursor))
        viewport()->setCursor(parent->cursor());
}

// The display line under the point, as the engine's bytes, and the place of
// the character under it (whole-text positions, a line break counting two).
TColorMemo::THit TColorMemo::HitTest(const QPoint& point)
{
    THit hit;
    const std::int32_t index = TTextView::PositionAt(point);
    const TWrapIndex& wrap = Core().Wrap();
    const std::int32_t d = wrap.DisplayLineOf(index);
    const std::int32_t lineStart = wrap.DisplayLineStart(d);
    const std::int32_t length = wrap.DisplayLineEnd(d) - lineStart;
    hit.Start = lineStart;
    hit.Line.resize(length);
    if (length > 0)
        Core().Read(lineStart, length, hit.Line.data());
    hit.Place = qBound(0, index - lineStart, length);
    const QByteArray tail = hit.Line.mid(hit.Place);
    hit.E = int(tail.indexOf(HotSpot()->EndChar)) + 1;
    hit.B = int(tail.indexOf(HotSpot()->BeginChar)) + 1;
    hit.Over = hit.E > 0 && (hit.B == 0 || hit.B > hit.E || HotSpot()->BeginChar == HotSpot()->EndChar);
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
    const qsizetype begin = hit.Line.left(hit.Place).lastIndexOf(HotSpot()->BeginChar);
    const int from = hit.Start + (begin >= 0 ? int(begin) + 1 : 0);
    const int to = hit.Start + hit.Place + hit.E - 1;
    if (OnHotSpotClick)
        OnHotSpotClick(this, CharactersOf(from, to));
}
