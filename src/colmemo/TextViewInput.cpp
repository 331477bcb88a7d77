// Input methods: what the view tells them and what they enter.
#include "TextView.h"

#include "AnsiText.h"

#include <QInputMethodEvent>

// A committed text is typed text: it joins the run of typing and enters as
// the code page allows.
void TTextView::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (!commit.isEmpty()) {
        const QByteArray bytes = Ansi::NormalizeLineBreaks(Ansi::Encode(AdmittedText(TypedText(commit))));
        if (!bytes.isEmpty())
            Edit(SelStart(), SelEnd() - SelStart(), bytes, HasSelection() ? rnNone : rnTyping);
    }
    if (FPreedit != event->preeditString()) {
        FPreedit = event->preeditString();
        UpdateCaretArea();
    }
    event->accept();
}

// The surrounding text is the caret's line, but at most SurroundingChars on
// either side of the caret; positions in it are counted from its start.
QVariant TTextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto* self = const_cast<TTextView*>(this);
    const TLineIndex& lines = FCore.Lines();
    const std::int32_t line = lines.LineOf(FCaret);
    const std::int32_t from = std::max(lines.LineStart(line), FCaret - SurroundingChars);
    const std::int32_t to = std::min(lines.LineEnd(line), FCaret + SurroundingChars);
    const auto inWindow = [&](std::int32_t pos) { return int(std::clamp(pos, from, to) - from); };
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRectF(self->CaretRect().translated(viewport()->pos()));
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
