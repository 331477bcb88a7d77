// The view's commands: the single undo step, the clipboard, the X11 primary
// selection, drag and drop and the context menu.
#include "TextView.h"

#include "AnsiText.h"

#include <QClipboard>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>
#include <QStyleHints>

// The primary selection is offered, not copied: another program's request
// reads the view's selection as it then stands, so that selecting by keys or
// by dragging costs nothing per step. Only when the selection goes (or the
// text changes under it) is its text kept, once.
class TPrimaryData : public QMimeData {
public:
    explicit TPrimaryData(TTextView* view) : View(view) {}
    ~TPrimaryData() override
    {
        if (View && View->FPrimary == this)
            View->FPrimary = nullptr;
    }
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }
    bool hasFormat(const QString& mime) const override { return mime == QLatin1String("text/plain"); }
    void Keep()
    {
        if (View && !Kept) {
            Text = View->SelectedCharacters();
            Kept = true;
        }
    }
    QPointer<TTextView> View;
    QString Text;
    bool Kept = false;

protected:
    QVariant retrieveData(const QString& mime, QMetaType) const override
    {
        if (mime != QLatin1String("text/plain"))
            return {};
        return Kept || !View ? Text : View->SelectedCharacters();
    }
};

TTextView::~TTextView()
{
    KeepPrimary();
    if (FPrimary)
        FPrimary->View = nullptr;
}

// --- the single undo step ---

void TTextView::Undo()
{
    KeepPrimary();
    const std::int32_t first = FUndo.FirstChanged(FCore.Size());
    const QString removed = QAccessible::isActive() && FUndo.CanUndo()
                                ? Characters(FStepFrom, std::min(FStepEnd, FStepFrom + MaxAccessibleChars))
                                : QString();
    const std::int32_t caret = FUndo.Undo(FCore);
    if (caret < 0)
        return;
    FRun = rnNone;
    // The step's stretch as it was is the text now; the second Undo makes
    // the other again.
    std::swap(FStepEnd, FStepOtherEnd);
    NotifyEdit(FStepFrom, removed, FStepEnd - FStepFrom);
    // The colours remembered behind this place are stale now.
    emit TextChangedAt(first);
    Refresh(caret);
}

void TTextView::ClearUndo()
{
    FUndo.Clear();
    FRun = rnNone;
}

void TTextView::Refresh(std::int32_t caret)
{
    const TWrapIndex& wrap = FCore.Wrap();
    FTopPos = wrap.DisplayLineStart(wrap.DisplayLineOf(std::min(FTopPos, FCore.Size())));
    FCaret = FAnchor = Held(caret);
    FGoalX = -1;
    RestartBlink();
    WrapVisible();
    WrapAround(FCaret, VisibleLineCount() + 1);
    ScheduleSlices();
    UpdateScrollBars();
    EnsureCaretVisible();
    viewport()->update();
    NotifyCaret();
    emit TextEdited();
    emit CaretMoved();
}

// --- clipboard ---

QString TTextView::SelectedCharacters() const
{
    QString text = Characters(SelStart(), SelEnd());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

void TTextView::Copy()
{
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectedCharacters());
}

void TTextView::Cut()
{
    if (!HasSelection())
        return;
    Copy();
    Edit(SelStart(), SelEnd() - SelStart(), QString());
}

void TTextView::Paste()
{
    EnterText(SelStart(), SelEnd() - SelStart(), QGuiApplication::clipboard()->text());
}

bool TTextView::CanPaste() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !AdmittedText(data->text()).isEmpty();
}

void TTextView::SelectAll()
{
    FAnchor = 0;
    MoveCaret(FCore.Size(), true);
}

void TTextView::EnterText(std::int32_t pos, std::int32_t removed, const QString& text)
{
    // What the code page cannot hold enters as the view's setting says; text
    // of which nothing is left enters not at all, and removes nothing.
    const QString admitted = AdmittedText(text);
    if (admitted.isEmpty())
        return;
    ReplaceCharacters(pos, removed, admitted);
}

// --- the primary selection ---

void TTextView::OfferPrimary()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return;
    if (FPrimary && !FPrimary->Kept && clipboard->mimeData(QClipboard::Selection) == static_cast<const QMimeData*>(FPrimary))
        return; // offered already: it reads the selection as it stands
    auto* data = new TPrimaryData(this);
    FPrimary = data;
    clipboard->setMimeData(data, QClipboard::Selection);
}

void TTextView::KeepPrimary()
{
    if (FPrimary && !FPrimary->Kept && HasSelection())
        FPrimary->Keep();
}

// --- drag and drop ---

bool TTextView::OnSelection(const QPoint& point)
{
    if (!HasSelection())
        return false;
    // The character under the point, as a double click finds it; a point
    // right of a line's end is on no character.
    const int row = point.y() - TextMargin;
    const double x = point.x() - TextOrigin();
    if (row < 0 || x < 0)
        return false;
    const std::int32_t d = TopDisplayLine() + row / FLineHeight;
    if (d >= DisplayLineCount())
        return false;
    // The end of a display line that word wrap broke is the next one's
    // start, so its x is that of the stretch laid out here.
    const TStretch s = LayOut(d, x, x, false);
    const std::int32_t end = FCore.Wrap().DisplayLineEnd(d);
    if (s.End == end && x >= s.XOf(end))
        return false;
    const std::int32_t hit = s.PositionAt(x);
    const std::int32_t at = hit > s.Start && s.XOf(hit) > x ? hit - 1 : hit;
    return at >= SelStart() && at < SelEnd();
}

// As Qt's edit controls: the selection is offered as text to copy or move;
// a move to another program takes it out here, one within the view is the
// drop's (a step of its own, as is what a drop brings in).
void TTextView::DragSelection()
{
    auto* data = new QMimeData;
    data->setText(SelectedCharacters());
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data);
    const std::int32_t from = SelStart();
    const std::int32_t to = SelEnd();
    const std::int32_t size = FCore.Size();
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    QObject* target = drag ? drag->target() : nullptr;
    if (action == Qt::MoveAction && target != this && target != viewport() && FCore.Size() == size
        && SelStart() == from && SelEnd() == to)
        DeleteSelection();
}

void TTextView::SetDropCaret(std::int32_t pos)
{
    if (pos < 0)
        FDragScroll.stop();
    else if (!FDragScroll.isActive())
        FDragScroll.start();
    if (pos == FDropCaret)
        return;
    FDropCaret = pos;
    viewport()->update();
}

// As Qt's edit controls: within 20 pixels of an edge, a line (or a step
// sideways) every tenth of a second, the drop caret following.
void TTextView::DragScroll()
{
    if (FDropCaret < 0) {
        FDragScroll.stop();
        return;
    }
    const int mx = std::min(viewport()->width() / 3, 20);
    const int my = std::min(viewport()->height() / 3, 20);
    const QRect inner = viewport()->rect().adjusted(mx, my, -mx, -my);
    const std::int32_t top = TopDisplayLine();
    if (FDragPoint.y() < inner.top())
        SetTop(top - 1);
    else if (FDragPoint.y() > inner.bottom())
        SetTop(top + 1);
    if (!WordWrap()) {
        QScrollBar* h = horizontalScrollBar();
        if (FDragPoint.x() < inner.left())
            h->setValue(h->value() - h->singleStep());
        else if (FDragPoint.x() > inner.right())
            h->setValue(h->value() + h->singleStep());
    }
    SetDropCaret(PositionAt(FDragPoint));
}

void TTextView::dragEnterEvent(QDragEnterEvent* event)
{
    FDragTaken = DragTaken(event, true);
    if (FDragTaken) {
        SetDropCaret(-1);
        event->acceptProposedAction();
        return;
    }
    if (!event->mimeData()->hasText() || AdmittedText(event->mimeData()->text()).isEmpty()) {
        event->ignore();
        return;
    }
    FDragPoint = event->position().toPoint();
    SetDropCaret(PositionAt(FDragPoint));
    event->acceptProposedAction();
}

void TTextView::dragMoveEvent(QDragMoveEvent* event)
{
    FDragTaken = DragTaken(event, false);
    if (FDragTaken) {
        SetDropCaret(-1);
        event->acceptProposedAction();
        return;
    }
    if (!event->mimeData()->hasText() || AdmittedText(event->mimeData()->text()).isEmpty()) {
        SetDropCaret(-1);
        event->ignore();
        return;
    }
    FDragPoint = event->position().toPoint();
    SetDropCaret(PositionAt(FDragPoint));
    event->acceptProposedAction();
}

void TTextView::dragLeaveEvent(QDragLeaveEvent* event)
{
    FDragTaken = false;
    SetDropCaret(-1);
    event->accept();
}

void TTextView::dropEvent(QDropEvent* event)
{
    SetDropCaret(-1);
    if (FDragTaken) {
        FDragTaken = false;
        event->acceptProposedAction();
        DropTaken(event);
        return;
    }
    const QString text = event->mimeData()->hasText() ? event->mimeData()->text() : QString();
    if (AdmittedText(text).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    std::int32_t at = PositionAt(event->position().toPoint());
    const bool own = event->source() == this;
    if (own && event->dropAction() == Qt::MoveAction) {
        // The selection moves: taken out and put in as one step. Dropped on
        // itself, it stays where it is.
        if (at >= SelStart() && at <= SelEnd()) {
            MoveCaret(at, false);
            return;
        }
        const std::int32_t from = SelStart();
        const QString characters = Characters(from, SelEnd());
        const std::int32_t length = std::int32_t(characters.size());
        Edit(from, length, QString());
        if (at > from)
            at -= length;
        Edit(at, 0, characters, rnNone, true);
    } else {
        EnterText(at, 0, text);
    }
    setFocus(Qt::MouseFocusReason);
}

// --- the context menu ---

// The entries, their order, shortcuts and enabling are those of Qt's own
// edit controls (their texts come from Qt's translation, German in this
// program), with the single undo step in place of Qt's undo and no redo.
void TTextView::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    const bool showKeys = !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)
                          && QGuiApplication::styleHints()->showShortcutsInContextMenus();
    const auto add = [&](const char* text, QKeySequence::StandardKey key, const char* name, bool enabled,
                         void (TTextView::*slot)()) {
        QString caption = QCoreApplication::translate("QWidgetTextControl", text);
        if (showKeys && key != QKeySequence::UnknownKey)
            caption += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
        QAction* action = menu->addAction(caption, this, slot);
        action->setObjectName(QLatin1String(name));
        action->setEnabled(enabled);
        if (QIcon::hasThemeIcon(QLatin1String(name)))
            action->setIcon(QIcon::fromTheme(QLatin1String(name)));
    };
    add("&Undo", QKeySequence::Undo, "edit-undo", CanUndo(), &TTextView::Undo);
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, "edit-cut", HasSelection(), &TTextView::Cut);
    add("&Copy", QKeySequence::Copy, "edit-copy", HasSelection(), &TTextView::Copy);
    add("&Paste", QKeySequence::Paste, "edit-paste", CanPaste(), &TTextView::Paste);
    add("Delete", QKeySequence::UnknownKey, "edit-delete", HasSelection(), &TTextView::DeleteSelection);
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, "select-all", FCore.Size() > 0, &TTextView::SelectAll);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
