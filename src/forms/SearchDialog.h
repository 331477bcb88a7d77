#pragma once
// "Suchen" and "Ersetzen": one window for the whole program, not modal. It
// acts on the memo of the active document window (Target), so the user can
// type into the text while it is open and switch windows under it; closing a
// document window leaves it alone. The search text and the replacement keep
// the last entries while the program runs.
#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TMemo;
class TTextSearch;

class TSearchDialog : public QDialog {
    Q_OBJECT
public:
    // The program's one dialog, made on first use as a child of `owner`
    // (gone with it; the next use makes a new one).
    static TSearchDialog* Instance(QWidget* owner);

    // The memo the commands act on; null when there is none.
    std::function<TMemo*()> Target;

    // "Suchen..." (replace false) and "Ersetzen...": shows the dialog in
    // front with the focus in the search text, which becomes the target's
    // selection when that is one line.
    void ShowFor(bool replace);

    // "Weitersuchen" and "Rückwärts suchen": select the next or previous
    // match; true when there was one. With no search text yet they show
    // the dialog instead.
    bool FindNext();
    bool FindPrevious();
    // "Ersetzen": the selection, when it is a match, is replaced; then the
    // next match is selected.
    void ReplaceOne();
    // "Alle ersetzen": every match in the text, or in the selection with
    // "Auswahl", as one undo step; returns how many.
    int ReplaceEverything();

    QComboBox* SearchText = nullptr;
    QComboBox* ReplaceText = nullptr;
    QCheckBox* MatchCase = nullptr;         // "Groß-/Kleinschreibung beachten"
    QCheckBox* WholeWords = nullptr;        // "Nur ganze Wörter"
    QCheckBox* RegularExpression = nullptr; // "Reguläre Ausdrücke"
    QCheckBox* InSelection = nullptr;       // "Auswahl"
    QPushButton* FindNextButton = nullptr;
    QPushButton* FindPreviousButton = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
    QPushButton* CloseButton = nullptr;
    // Quiet notices: a search that went on from the other end, the count of
    // replacements.
    QLabel* Notice = nullptr;

    // How many entries the search text and the replacement remember.
    static constexpr int HistorySize = 20;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit TSearchDialog(QWidget* parent);
    void SetReplaceMode(bool replace);
    // The search as the fields and options say; shows why when it is
    // unusable (empty: the dialog; invalid: a message) and returns false.
    std::unique_ptr<TTextSearch> Prepare();
    bool Find(bool forward);
    void Remember(QComboBox* box);
    void Say(const QString& notice, TMemo* memo);
    void NotFound();
    // Moves the dialog out of the way of the selected match.
    void KeepClear(TMemo* memo);

    bool FReplaceMode = false;
};
