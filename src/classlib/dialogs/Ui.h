#pragma once
// The seam for modal UI: every message box and common dialog of the program
// goes through Ui(). Production shows real Qt dialogs; tests install a fake
// that answers and records.
#include <QString>
#include <QStringList>

#include <memory>

class QFileDialog;
class QWidget;
class TOpenDialog;
class TSaveDialog;
class TFontDialog;

// Message box flags and results, with the platform's values.
enum : int {
    MB_OK = 0,
    MB_YESNO = 4,
    MB_ICONSTOP = 16,
    MB_ICONQUESTION = 32,
    MB_ICONWARNING = 48,
    MB_ICONINFORMATION = 64,
};
enum : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

class TUi {
public:
    virtual ~TUi();
    virtual int MessageBox(const QString& text, const QString& caption, int flags) = 0;
    // A question with buttons of its own, left to right: the index of the
    // one chosen. `defaultButton` is the one Enter presses; Escape and the
    // window's close button choose the last.
    virtual int Question(const QString& text, const QString& caption, const QStringList& buttons,
                         int defaultButton) = 0;
    // Each returns true when the user confirmed; the dialog object then holds
    // the choice (FileName, FilterIndex; Font).
    virtual bool ExecuteOpenDialog(TOpenDialog& dialog) = 0;
    virtual bool ExecuteSaveDialog(TSaveDialog& dialog) = 0;
    virtual bool ExecuteFontDialog(TFontDialog& dialog) = 0;
    // Asks for one line of text, `value` shown first; true when confirmed,
    // `value` then holding the answer.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
};

// The UI in force: the installed one, else the Qt one.
TUi& Ui();
// Installs `ui` (not owned); nullptr returns to the Qt dialogs.
void SetUi(TUi* ui);

class TQtUi : public TUi {
public:
    int MessageBox(const QString& text, const QString& caption, int flags) override;
    int Question(const QString& text, const QString& caption, const QStringList& buttons,
                 int defaultButton) override;
    bool ExecuteOpenDialog(TOpenDialog& dialog) override;
    bool ExecuteSaveDialog(TSaveDialog& dialog) override;
    bool ExecuteFontDialog(TFontDialog& dialog) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;

    // Qt takes a filter's patterns from the last parentheses of its text and
    // splits them at blanks, so each entry becomes its exact description
    // followed by "(" + masks + ")"; the dialog hides that added part. The
    // platform's "*.*" matches every name, so it becomes "*".
    static QStringList NameFilters(const TOpenDialog& dialog);
    // A Qt file dialog set up from `dialog` and wired to it: picking another
    // type updates FilterIndex, runs OnTypeChange and applies the new
    // DefaultExt at once.
    static std::unique_ptr<QFileDialog> CreateFileDialog(TOpenDialog& dialog, QWidget* parent);
    // Copies the accepted dialog's choice into `dialog`.
    static void TakeResult(const QFileDialog& fileDialog, TOpenDialog& dialog);

private:
    bool ExecuteFileDialog(TOpenDialog& dialog);
};
