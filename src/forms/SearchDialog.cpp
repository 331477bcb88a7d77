/*
 * Provides one shared, non-modal find-and-replace dialog, created on the first Instance call and
 * tracked by a QPointer so it is recreated after deletion. The Target callback supplies the memo
 * to act on. Each command builds a TTextSearch from the fields through Prepare, which also records
 * the search text in its history. Find and the two replace commands read the selection as ordered
 * positions, act through the search helpers and the memo's Replace and SelectRange, then report
 * through Say or NotFound. KeepClear moves the visible dialog off a match it covers.
 */
#include "SearchDialog.h"

#include "Memo.h"
#include "TextSearch.h"
#include "Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Also the title of every message box the dialog shows, in replace mode too.
const QString kCaption = QStringLiteral("Suchen");
// The room left between a match and the dialog moved out of its way.
constexpr int kClearance = 8;

// A function-local static built on first use. It turns null when the dialog is deleted, which lets
// Instance make a new one.
QPointer<TSearchDialog>& TheDialog()
{
    static QPointer<TSearchDialog> dialog;
    return dialog;
}

QComboBox* HistoryBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // The list is kept by hand: newest first, each text once.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxCount(TSearchDialog::HistorySize);
    // Sized for 30 characters, whatever the history holds.
    box->setMinimumContentsLength(30);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

// The selection's ends in document positions, the earlier first: where a
// search goes on from and what a replacement may take.
struct TSelection {
    qsizetype Start;
    qsizetype End;
    // A selection made backwards has its anchor after the caret. Example: anchor 12 and caret 5
    // give Start 5 and End 12.
    explicit TSelection(const TMemo* memo)
        : Start(qMin(memo->AnchorPosition(), memo->CaretPosition())),
          End(qMax(memo->AnchorPosition(), memo->CaretPosition()))
    {
    }
};

} // namespace

// owner matters only when the dialog is created; later calls return the existing dialog with its
// first parent.
TSearchDialog* TSearchDialog::Instance(QWidget* owner)
{
    QPointer<TSearchDialog>& dialog = TheDialog();
    if (!dialog)
        dialog = new TSearchDialog(owner);
    return dialog;
}

TSearchDialog::TSearchDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Suchdialog"));
    setModal(false);
    setWindowTitle(kCaption);

    SearchText = HistoryBox(this, "Suchtext");
    ReplaceText = HistoryBox(this, "Ersatztext");
    auto* searchLabel = new QLabel(QStringLiteral("&Suchen nach:"), this);
    searchLabel->setBuddy(SearchText);
    auto* replaceLabel = new QLabel(QStringLiteral("Ersetzen &durch:"), this);
    // SetReplaceMode finds this label by name with findChild, so the two names must match.
    replaceLabel->setObjectName(QStringLiteral("ErsatztextLabel"));
    replaceLabel->setBuddy(ReplaceText);

    MatchCase = new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung beachten"), this);
    WholeWords = new QCheckBox(QStringLiteral("Nur ganze &Wörter"), this);
    RegularExpression = new QCheckBox(QStringLiteral("Reguläre &Ausdrücke"), this);
    InSelection = new QCheckBox(QStringLiteral("Aus&wahl"), this);

    FindNextButton = new QPushButton(QStringLiteral("&Weitersuchen"), this);
    FindPreviousButton = new QPushButton(QStringLiteral("&Rückwärts suchen"), this);
    ReplaceButton = new QPushButton(QStringLiteral("&Ersetzen"), this);
    ReplaceAllButton = new QPushButton(QStringLiteral("A&lle ersetzen"), this);
    CloseButton = new QPushButton(QStringLiteral("Schließen"), this);
    // Auto-default is off for every button, so a focused button never takes Enter away from
    // FindNext.
    for (QPushButton* b : {FindNextButton, FindPreviousButton, ReplaceButton, ReplaceAllButton, CloseButton})
        b->setAutoDefault(false);
    // Enter in the fields searches on.
    FindNextButton->setDefault(true);

    Notice = new QLabel(this);
    Notice->setObjectName(QStringLiteral("Meldung"));
    Notice->setMinimumWidth(200);

    auto* fields = new QGridLayout;
    fields->addWidget(searchLabel, 0, 0);
    fields->addWidget(SearchText, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(ReplaceText, 1, 1);
    auto* options = new QVBoxLayout;
    for (QCheckBox* c : {MatchCase, WholeWords, RegularExpression, InSelection})
        options->addWidget(c);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    left->addStretch();
    left->addWidget(Notice);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {FindNextButton, FindPreviousButton, ReplaceButton, ReplaceAllButton, CloseButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    // The left column takes the spare width; the buttons keep their own size.
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(FindNextButton, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(FindPreviousButton, &QPushButton::clicked, this, [this] { FindPrevious(); });
    connect(ReplaceButton, &QPushButton::clicked, this, [this] { ReplaceOne(); });
    connect(ReplaceAllButton, &QPushButton::clicked, this, [this] { ReplaceEverything(); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    // Starts in find mode, with the replace widgets hidden and the size fitted.
    SetReplaceMode(false);
}

void TSearchDialog::SetReplaceMode(bool replace)
{
    FReplaceMode = replace;
    setWindowTitle(replace ? QStringLiteral("Ersetzen") : kCaption);
    ReplaceText->setVisible(replace);
    findChild<QLabel*>(QStringLiteral("ErsatztextLabel"))->setVisible(replace);
    InSelection->setVisible(replace);
    ReplaceButton->setVisible(replace);
    ReplaceAllButton->setVisible(replace);
    // Resizes the dialog to fit the widgets that are now visible.
    adjustSize();
}

void TSearchDialog::ShowFor(bool replace)
{
    SetReplaceMode(replace);
    if (TMemo* memo = Target ? Target() : nullptr) {
        const QString selected = memo->SelText();
        // Only a non-empty single-line selection replaces the search text; otherwise the last text
        // stays.
        if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')))
            SearchText->setEditText(selected);
    }
    Notice->clear();
    show();
    raise();
    activateWindow();
    SearchText->setFocus();
    // With the field focused and its text selected, typing overwrites the old search.
    SearchText->lineEdit()->selectAll();
}

// Shift+Enter searches backwards, Ctrl+G forwards and Ctrl+Shift+G backwards. Any other key goes
// to QDialog, so plain Enter presses the default button, FindNext.
void TSearchDialog::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        FindPrevious();
        return;
    }
    if (event->key() == Qt::Key_G && (event->modifiers() & Qt::ControlModifier)) {
        if (event->modifiers() & Qt::ShiftModifier)
            FindPrevious();
        else
            FindNext();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Moves the current text to the top of the history. Example: items [b, a] with "a" typed finds it
// at 1, removes it and inserts it at 0, giving [a, b]. A text already first, or empty, is left
// alone. Matching is exact and case sensitive, so "A" and "a" are separate entries.
void TSearchDialog::Remember(QComboBox* box)
{
    const QString text = box->currentText();
    if (text.isEmpty())
        return;
    const int at = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at == 0)
        return;
    if (at > 0)
        box->removeItem(at);
    box->insertItem(0, text);
    box->setCurrentIndex(0);
}

std::unique_ptr<TTextSearch> TSearchDialog::Prepare()
{
    TSearchOptions options;
    options.MatchCase = MatchCase->isChecked();
    options.WholeWords = WholeWords->isChecked();
    options.RegularExpression = RegularExpression->isChecked();
    auto search = std::make_unique<TTextSearch>(SearchText->currentText(), options);
    // An empty pattern reopens the dialog in the same mode, with focus on the field, and nothing
    // is remembered.
    if (search->IsEmpty()) {
        ShowFor(FReplaceMode);
        return nullptr;
    }
    // Remembered before the validity test, so a malformed regular expression stays in the history
    // for correcting.
    Remember(SearchText);
    if (!search->IsValid()) {
        Ui().MessageBox(search->ErrorText(), kCaption, MB_OK + MB_ICONWARNING);
        return nullptr;
    }
    return search;
}

void TSearchDialog::Say(const QString& notice, TMemo* memo)
{
    Notice->setText(notice);
    // With the dialog closed the notice shows by the caret, for a moment.
    if (!isVisible() && memo && memo->isVisible() && !notice.isEmpty()) {
        // The tip goes at the caret rectangle's bottom-right corner, mapped from viewport to
        // screen coordinates.
        const QRect caret = memo->PositionRect(memo->CaretPosition());
        QToolTip::showText(memo->viewport()->mapToGlobal(caret.bottomRight()), notice, memo);
    }
}

void TSearchDialog::NotFound()
{
    Ui().MessageBox(QStringLiteral("Der Text „%1“ wurde nicht gefunden.").arg(SearchText->currentText()), kCaption,
                    MB_OK + MB_ICONINFORMATION);
}

bool TSearchDialog::Find(bool forward)
{
    TMemo* memo = Target ? Target() : nullptr;
    if (!memo)
        return false;
    const std::unique_ptr<TTextSearch> search = Prepare();
    if (!search)
        return false;
    // TSelection orders the ends, so the helpers get Start no greater than End however the
    // selection was made.
    const TSelection c(memo);
    const QStringView text = memo->FlatText();
    const TFindResult r = forward ? ::FindNext(*search, text, c.Start, c.End)
                                  : ::FindPrevious(*search, text, c.Start, c.End);
    if (!r.Match.Found()) {
        // The old notice is cleared before the box, so no earlier wrap message stays.
        Say(QString(), memo);
        NotFound();
        return false;
    }
    // The match becomes the selection, so the next search starts from it.
    memo->SelectRange(r.Match.Start, r.Match.Length);
    KeepClear(memo);
    // The notice for a forward search that wrapped names the text start; for a backward one, the
    // text end.
    Say(r.Wrapped ? (forward ? QStringLiteral("Suche am Textanfang fortgesetzt.")
                             : QStringLiteral("Suche am Textende fortgesetzt."))
                  : QString(),
        memo);
    return true;
}

void TSearchDialog::KeepClear(TMemo* memo)
{
    if (!isVisible())
        return;
    // Spans from the selection's earlier end to the caret. Only the top-left corner is mapped to
    // the screen; the size carries over.
    QRect match = memo->PositionRect(TSelection(memo).Start).united(memo->PositionRect(memo->CaretPosition()));
    match.moveTopLeft(memo->viewport()->mapToGlobal(match.topLeft()));
    const QRect frame = frameGeometry();
    // Only a dialog that overlaps the match is moved.
    if (!frame.intersects(match))
        return;
    // Below the match where the screen has room, else above it.
    const QRect screen = this->screen()->availableGeometry();
    // Only the height changes; x stays. Example: match bottom 400, dialog height 300, screen
    // bottom 1000 gives y 409, and 709 fits. With match bottom 800, 1109 does not fit, so y
    // becomes match top minus 308, clamped to the screen top.
    int y = match.bottom() + 1 + kClearance;
    if (y + frame.height() > screen.bottom())
        y = match.top() - kClearance - frame.height();
    move(frame.x(), qMax(screen.top(), y));
}

bool TSearchDialog::FindNext()
{
    return Find(true);
}

bool TSearchDialog::FindPrevious()
{
    return Find(false);
}

void TSearchDialog::ReplaceOne()
{
    TMemo* memo = Target ? Target() : nullptr;
    if (!memo)
        return;
    const std::unique_ptr<TTextSearch> search = Prepare();
    if (!search)
        return;
    // The replacement text enters the history only after Prepare succeeds.
    Remember(ReplaceText);
    const TSelection c(memo);
    const QStringView text = memo->FlatText();
    // Searches forward from the selection start to the text end. Text is replaced only when that
    // first match covers the non-empty selection exactly.
    const TSearchMatch m = search->FindForward(text, c.Start, text.size());
    if (c.Start != c.End && m.Found() && m.Start == c.Start && m.End() == c.End) {
        // Admissible is applied to the typed text before Replacement builds the final text from
        // the match.
        const QString replacement = search->Replacement(text, m, memo->Admissible(ReplaceText->currentText()));
        memo->Replace({{m.Start, m.Length, replacement}});
    }
    // Every press moves on to the next match. A press whose selection is not a match only finds,
    // and the next press replaces.
    FindNext();
}

int TSearchDialog::ReplaceEverything()
{
    TMemo* memo = Target ? Target() : nullptr;
    if (!memo)
        return 0;
    const std::unique_ptr<TTextSearch> search = Prepare();
    if (!search)
        return 0;
    Remember(ReplaceText);
    const TSelection c(memo);
    // Ticking the box with nothing selected uses the whole text.
    const bool inSelection = InSelection->isChecked() && c.Start != c.End;
    const QStringView text = memo->FlatText();
    const qsizetype from = inSelection ? c.Start : 0;
    const qsizetype to = inSelection ? c.End : text.size();
    // The replacement is admitted once, before the groups go in: they are
    // the text's own characters already.
    const std::vector<TReplacement> all =
        ::ReplaceAll(*search, text, from, to, memo->Admissible(ReplaceText->currentText()));
    if (all.empty()) {
        Say(QString(), memo);
        NotFound();
        return 0;
    }
    qsizetype grown = 0;
    for (const TReplacement& r : all)
        grown += r.Text.size() - r.Length;
    memo->Replace(all);
    if (inSelection)
        memo->SelectRange(from, to - from + grown);
    Say(QStringLiteral("%1 Stellen ersetzt.").arg(all.size()), memo);
    return int(all.size());
}
