// Input methods: what the view tells them and what they enter.
#include "TextView.h"

#include "AnsiText.h"
#include "FontAdvances.h"
#include "TextUnits.h"

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTextCharFormat>

#include <algorithm>
#include <limits>

namespace {
// Room kept right of the pre-edit's caret when the view scrolls to it.
constexpr int kPreeditMargin = 8;
} // namespace

// A committed text is typed text: it joins the run of typing and enters as
// the code page allows, in place of the selection or of the stretch around
// the caret the input method names. The pre-edit text only shows: it takes
// the selection's place (as in Qt's edit controls, the selection goes when
// it comes) and is drawn at the caret until the commit.
void TTextView::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    const bool starting = FPreedit.isEmpty() && !event->preeditString().isEmpty();
    if (!commit.isEmpty() || event->replacementLength() > 0) {
        QString characters = AdmittedText(TypedText(commit));
        characters.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        std::int32_t from = SelStart();
        std::int32_t to = SelEnd();
        if (!HasSelection() && (event->replacementStart() != 0 || event->replacementLength() > 0)) {
            // Within the caret's line, as the surrounding text it was told.
            const TLineIndex& lines = FCore.Lines();
            const std::int32_t line = lines.LineOf(FCaret);
            from = std::clamp(FCaret + event->replacementStart(), lines.LineStart(line), lines.LineEnd(line));
            to = std::clamp(FCaret + event->replacementStart() + event->replacementLength(), from, lines.LineEnd(line));
        }
        if (!characters.isEmpty() || to > from)
            Edit(from, to - from, characters, to > from && !HasSelection() ? rnNone : rnTyping);
    } else if (starting && HasSelection()) {
        DeleteSelection();
    }
    FPreeditFormats.clear();
    FPreeditCursor = int(event->preeditString().size());
    FPreeditCursorShown = true;
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            FPreeditCursor = std::clamp(a.start, 0, int(event->preeditString().size()));
            FPreeditCursorShown = a.length != 0;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (format.isValid() && a.length > 0)
                FPreeditFormats.append({a.start, a.length, format});
        }
    }
    if (FPreedit != event->preeditString() || !FPreedit.isEmpty()) {
        FPreedit = event->preeditString();
        if (!FPreedit.isEmpty()) {
            // The pre-edit's caret shows, as the caret does when typing.
            const TPreeditLines lines = PreeditLines();
            const std::int32_t row = PreeditCaretRow(lines);
            const std::int32_t top = TopDisplayLine();
            if (row >= top + VisibleLineCount())
                SetTop(top + row - (top + VisibleLineCount() - 1));
            if (!WordWrap()) {
                const QRect r = PreeditCaretRect();
                if (!r.isNull() && r.right() > viewport()->width() - kPreeditMargin)
                    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + r.right() - viewport()->width() + kPreeditMargin);
            }
        }
        RestartBlink();
        // The pre-edit's lines begin at the caret's display line or the one
        // before it; those below may move.
        const std::int32_t from = std::max(0, FCore.Wrap().DisplayLineOf(FCaret) - 1 - TopDisplayLine());
        const int y = TextMargin + from * FLineHeight;
        viewport()->update(QRect(0, y, viewport()->width(), std::max(0, viewport()->height() - y)));
    }
    event->accept();
}

// The text from the start of the caret's display line (the one before it,
// where a shorter word could go back up) to as far as the view shows is
// wrapped again with the pre-edit text in it, as the core wraps it: from
// a display line's start on, a line's breaks depend on its text alone.
TTextView::TPreeditLines TTextView::PreeditLines()
{
    TPreeditLines out;
    TWrapIndex& wrap = FCore.Wrap();
    const TLineIndex& lines = FCore.Lines();
    const std::int32_t line = lines.LineOf(FCaret);
    const std::int32_t caretLine = wrap.DisplayLineOf(FCaret);
    const int n = int(FPreedit.size());
    if (!wrap.Wrap()) {
        out.First = caretLine;
        out.Next = caretLine + 1;
        out.Base = lines.LineStart(line);
        out.Starts = {0, lines.LineEnd(line) - out.Base + n};
        return out;
    }
    const std::int32_t lineFirst = wrap.DisplayLineOf(lines.LineStart(line));
    out.First = std::max(lineFirst, caretLine - 1);
    out.Base = wrap.DisplayLineStart(out.First);
    // Enough of the line to fill the view below the caret: the pre-edit
    // only adds to each display line's text behind it.
    const std::int32_t lastOfLine = LastDisplayLineOfLine(caretLine);
    const std::int32_t reach = caretLine + VisibleLineCount() + 2;
    const std::int32_t end = reach <= lastOfLine ? wrap.DisplayLineStart(reach) : lines.LineEnd(line);
    const std::int32_t c = FCaret - out.Base;
    std::u16string units(std::size_t(end - out.Base + n), u'\0');
    FCore.ReadUtf16(out.Base, c, units.data());
    std::copy(FPreedit.utf16(), FPreedit.utf16() + n, units.begin() + c);
    FCore.ReadUtf16(FCaret, end - FCaret, units.data() + c + n);
    TTextCore scratch;
    scratch.Wrap().SetAdvances(FTable);
    scratch.Wrap().SetMeasurer([this](const char16_t* run, std::int32_t count, double* advances) {
        MeasureRun(run, count, advances);
    });
    scratch.Wrap().SetWrap(true, FWrapWidth);
    scratch.SetText(units.data(), std::int32_t(units.size()));
    scratch.Wrap().Compute(0, 1);
    const TWrapIndex& fresh = scratch.Wrap();
    out.Starts.push_back(0);
    out.Next = end == lines.LineEnd(line) ? lastOfLine + 1 : reach;
    for (std::int32_t k = 1; k < fresh.DisplayLineCount(); ++k) {
        const std::int32_t q = fresh.DisplayLineStart(k);
        if (q >= c + n) {
            // Behind the pre-edit the breaks are the core's again: from here
            // on its display lines show as they are.
            const std::int32_t pos = out.Base + q - n;
            const std::int32_t d = wrap.DisplayLineOf(pos);
            if (pos > FCaret && wrap.DisplayLineStart(d) == pos) {
                out.Next = d;
                out.Starts.push_back(q);
                return out;
            }
        }
        out.Starts.push_back(q);
    }
    out.Starts.push_back(std::int32_t(units.size()));
    return out;
}

std::int32_t TTextView::PreeditCaretRow(const TPreeditLines& lines) const
{
    // The pre-edit's caret at a break stands at the start of the later line.
    const std::int32_t q = FCaret - lines.Base + FPreeditCursor;
    std::int32_t k = 0;
    while (k + 2 < std::int32_t(lines.Starts.size()) && lines.Starts[k + 1] <= q)
        ++k;
    return lines.First + k;
}

TTextView::TStretch TTextView::LayOutRow(std::int32_t row, double left, double right, const TPreeditLines* lines,
                                         bool formats)
{
    if (!lines || row < lines->First)
        return LayOut(row, left, right, formats);
    const std::int32_t shown = std::int32_t(lines->Starts.size()) - 1;
    if (row >= lines->First + shown)
        return LayOut(row - lines->Extra(), left, right, formats);
    if (!WordWrap()) {
        // The caret's line, from the caret on if it lies left of the view:
        // the pre-edit text pushes what stands behind it to the right.
        return LayOut(row, std::min(left, XOfPosition(FCaret)), right, formats, true);
    }
    // One of the pre-edit's lines: the part of the core's text before the
    // caret, the part of the pre-edit and the core's text behind it.
    const std::int32_t k = row - lines->First;
    const std::int32_t n = std::int32_t(FPreedit.size());
    const std::int32_t c = FCaret - lines->Base;
    const std::int32_t qs = lines->Starts[k];
    const std::int32_t qe = lines->Starts[k + 1];
    const auto core = [&](std::int32_t q) { return lines->Base + (q <= c ? q : std::max(c, q - n)); };
    const std::int32_t a = core(qs);
    const std::int32_t b = core(qe);
    const int from = int(std::clamp(qs - c, 0, n));
    const int to = int(std::clamp(qe - c, 0, n));
    TUnits xb = 0;
    FCore.Wrap().Walk(a, b, xb, std::numeric_limits<TUnits>::max());
    TStretch s = Build(FCore.Wrap().DisplayLineOf(a), a, b, 0, xb, formats, from, to);
    return s;
}

QRect TTextView::PreeditCaretRect()
{
    if (FPreedit.isEmpty())
        return QRect();
    const TPreeditLines lines = PreeditLines();
    const std::int32_t row = PreeditCaretRow(lines);
    const double x = XOfPosition(FCaret);
    const TStretch s = LayOutRow(row, x, x, &lines, false);
    if (s.Insert < 0)
        return QRect();
    const double at = s.X + s.Layout->lineAt(0).cursorToX(s.Insert + FPreeditCursor - s.PreeditFrom);
    return QRect(int(std::floor(TextOrigin() + at)), TextMargin + (row - TopDisplayLine()) * FLineHeight, 1,
                 FLineHeight);
}

// The surrounding text is the caret's line, but at most SurroundingChars on
// either side of the caret; positions in it are counted from its start.
QVariant TTextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto* self = const_cast<TTextView*>(this);
    const TLineIndex& lines = FCore.Lines();
    const std::int32_t line = lines.LineOf(FCaret);
    std::int32_t from = std::max(lines.LineStart(line), FCaret - SurroundingChars);
    std::int32_t to = std::min(lines.LineEnd(line), FCaret + SurroundingChars);
    // Never half a surrogate pair at either end.
    if (from > lines.LineStart(line) && TextUnits::IsLowSurrogate(FCore.Utf16At(from)))
        --from;
    if (to < lines.LineEnd(line) && to > from && TextUnits::IsHighSurrogate(FCore.Utf16At(to - 1)))
        ++to;
    const auto inWindow = [&](std::int32_t pos) { return int(std::clamp(pos, from, to) - from); };
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        // Inside the pre-edit text, where the input method put its caret.
        const QRect preedit = self->PreeditCaretRect();
        return QRectF((preedit.isNull() ? self->CaretRect() : preedit).translated(viewport()->pos()));
    }
    case Qt::ImFont:
        return font();
    case Qt::ImSurroundingText:
        return Characters(from, to);
    case Qt::ImCursorPosition:
        return inWindow(FCaret);
    case Qt::ImAnchorPosition:
        return inWindow(FAnchor);
    case Qt::ImCurrentSelection:
        return Characters(inWindow(SelStart()) + from, inWindow(SelEnd()) + from);
    case Qt::ImAbsolutePosition:
        return int(FCaret);
    case Qt::ImTextBeforeCursor:
        return Characters(from, FCaret);
    case Qt::ImTextAfterCursor:
        return Characters(FCaret, to);
    case Qt::ImHints:
        return int(inputMethodHints());
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
