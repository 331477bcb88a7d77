// Accessibility: the view as an editable text to screen readers, and the
// events that tell them of edits and caret moves.
//
// Answers are bounded: no answer holds more than MaxAccessibleChars
// characters (text(), the text of an event), so a screen reader asking for a
// 100 MB line gets its first part instead of making the program copy it.
// Events are made only while a reader listens (Qt drops them otherwise).
#include "TextView.h"

#include "AnsiText.h"

#include <QAccessibleWidget>

namespace {

// Presents a TTextView to Qt's accessibility layer as one editable, multi-line text with at most
// one selection. Each query and edit is passed on to the view's caret, selection and character
// methods.
class TTextViewAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit TTextViewAccessible(TTextView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}
    TTextView* View() const { return static_cast<TTextView*>(widget()); }

    // The text and editable-text interfaces are this same object seen through other bases. Any
    // other interface type falls back to the widget's own answer.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        // The whole text is asked for, but text(start, end) cuts it to the first
        // MaxAccessibleChars characters.
        if (t == QAccessible::Value)
            return text(0, characterCount());
        return QAccessibleWidget::text(t);
    }

    // --- text ---
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // Only index 0 exists. Any other index, or no selection, reports the empty range 0..0.
        if (index == 0 && View()->HasSelection()) {
            *start = View()->SelStart();
            *end = View()->SelEnd();
        }
    }
    int selectionCount() const override { return View()->HasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        // Setting the caret at its own position is how selection 0 is dropped here.
        if (index == 0)
            View()->SetCaretPosition(View()->CaretPosition());
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            View()->SetSelection(start, end);
    }
    int cursorPosition() const override { return View()->CaretPosition(); }
    void setCursorPosition(int position) override { View()->SetCaretPosition(position); }
    QString text(int start, int end) const override
    {
        const int size = characterCount();
        // Both ends are clamped to the text, and end is kept no smaller than start. With size 10,
        // (-3, 50) becomes (0, 10), and a reversed (7, 2) becomes (7, 7), giving an empty string.
        start = std::clamp(start, 0, size);
        end = std::clamp(end, start, size);
        // Caps the answer's length. A request for (0, size) on a huge text returns only its first
        // MaxAccessibleChars characters.
        end = std::min(end, start + TTextView::MaxAccessibleChars);
        return View()->CharactersOf(start, end);
    }
    int characterCount() const override { return View()->Core().Size(); }
    QRect characterRect(int offset) const override
    {
        TTextView* view = View();
        // Caret and anchor are saved before the temporary move so that both can be put back
        // exactly as they were.
        const std::int32_t caret = view->CaretPosition();
        const std::int32_t anchor = view->AnchorPosition();
        // Measured where the caret would stand, without moving it for good.
        QRect r;
        {
            // While the blocker lives, the view's signals stay quiet, so the caret's passing visit
            // to offset notifies no one.
            QSignalBlocker block(view);
            view->PlaceCaretQuietly(offset);
            r = view->CaretRect();
            // pos -1 takes the restoring branch of PlaceCaretQuietly, which writes anchor and
            // caret back unchanged.
            view->PlaceCaretQuietly(-1, anchor, caret);
        }
        // CaretRect is in viewport coordinates, and screen readers expect screen coordinates.
        return QRect(view->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        TTextView* view = View();
        return view->PositionAt(view->viewport()->mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int) override { View()->SetCaretPosition(startIndex); }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        // No text attributes are reported: the run is empty and sits at offset.
        return QString();
    }

    // --- editable text ---
    void deleteText(int start, int end) override { View()->ReplaceCharacters(start, end - start, QString()); }
    // An insertion is a replacement of the empty range at offset, so it is admitted the same way
    // as replaceText.
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override
    {
        View()->ReplaceAdmitted(start, end - start, text);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    // For any other object, nullptr lets Qt use its other factories or its default interfaces.
    if (className == QLatin1String("TTextView") && object && object->isWidgetType())
        return new TTextViewAccessible(static_cast<TTextView*>(object));
    return nullptr;
}

} // namespace

void TTextView::InstallAccessible()
{
    // A static local is initialised once, so the factory is installed a single time however many
    // views call this.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString TTextView::CharactersOf(std::int32_t from, std::int32_t to) const
{
    return Characters(from, to);
}

void TTextView::PlaceCaretQuietly(std::int32_t pos, std::int32_t anchor, std::int32_t caret)
{
    // With pos >= 0, only the caret moves, held by Held, and the anchor stays. Otherwise anchor
    // and caret are set as given. Neither branch repaints or notifies.
    if (pos >= 0) {
        FCaret = Held(pos);
    } else {
        FAnchor = anchor;
        FCaret = caret;
    }
}

void TTextView::NotifyEdit(std::int32_t pos, const QString& removed, std::int32_t inserted)
{
    // Returning here, before Characters is called, avoids copying text that no reader would
    // receive.
    if (!QAccessible::isActive())
        return;
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, pos, removed);
        QAccessible::updateAccessibility(&event);
    }
    if (inserted > 0) {
        // The inserted text is read back from the view, so the edit must already be in the core.
        // Inserting 5 characters sends Characters(pos, pos + 5).
        const std::int32_t n = std::min(inserted, MaxAccessibleChars);
        QAccessibleTextInsertEvent event(this, pos, Characters(pos, pos + n));
        QAccessible::updateAccessibility(&event);
    }
}

void TTextView::NotifyCaret()
{
    if (!QAccessible::isActive())
        return;
    // A selection is sent with both ends and the caret; otherwise only the caret's position is
    // sent.
    if (HasSelection()) {
        QAccessibleTextSelectionEvent event(this, SelStart(), SelEnd());
        event.setCursorPosition(FCaret);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextCursorEvent event(this, FCaret);
        QAccessible::updateAccessibility(&event);
    }
}
