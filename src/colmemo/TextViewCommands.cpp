// The view's commands: the single undo step, the clipboard, the X11 primary
// selection and the context menu.
#include "TextView.h"

#include "AnsiText.h"

#include <QClipboard>
#include <QContextMenuEvent>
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
    const std::int32_t caret = FUndo.Undo(FCore);
    if (caret < 0)
        return;
    FRun = rnNone;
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
    Edit(SelStart(), SelEnd() - SelStart(), QByteArray());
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
    QByteArray bytes = Ansi::Encode(admitted);
    Replace(pos, removed, bytes);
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
