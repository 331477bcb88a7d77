#pragma once
// The class library's common dialogs as plain objects: what a form sets up
// (filter, type, name, default extension, options) and what the user chose.
// Execute hands the object to the modal UI (Ui.h), which shows a real dialog
// or, in tests, a fake; it is defined beside the UI in force (Ui.cpp), which
// needs these objects whole, so that the two do not include each other.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

using TNotifyEvent = std::function<void(QObject* Sender)>;

enum TOpenOption : unsigned {
    ofReadOnly = 1u << 0,
    ofOverwritePrompt = 1u << 1,
    ofHideReadOnly = 1u << 2,
    ofFileMustExist = 1u << 12,
    ofEnableSizing = 1u << 20,
};

class TOpenDialog : public QObject {
public:
    explicit TOpenDialog(QObject* owner = nullptr);

    // "description|mask|description|mask...", masks separated by ";".
    QString Filter;
    // 1-based number of the chosen file type.
    int FilterIndex = 1;
    // The full name of the chosen file after a confirmed Execute. When it
    // holds a directory the dialog starts there, with the name selected.
    QString FileName;
    // The dialog's caption; empty for the standard one.
    QString Title;
    // Where the dialog starts when FileName names no directory; empty for the
    // current one.
    QString InitialDir;
    // Added to a typed name that has no extension; empty for none.
    QString DefaultExt;
    unsigned Options = ofHideReadOnly | ofEnableSizing;
    // Run when the user picks another file type while the dialog is open.
    TNotifyEvent OnTypeChange;

    struct TFilterEntry {
        QString Description;
        QStringList Masks;
    };
    QList<TFilterEntry> FilterEntries() const;

    // Shows the dialog; true when the user confirmed. A cancelled dialog
    // leaves FileName, FilterIndex and DefaultExt as they were before, so the
    // next Execute starts with the last confirmed choice.
    bool Execute();
    // Called by the dialog while it is open; FilterIndex is already the new type.
    void DoTypeChange();

    bool IsSave() const { return FSave; }

protected:
    bool FSave = false;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(QObject* owner = nullptr);
};

enum TFontDialogOption : unsigned {
    fdEffects = 1u << 0, // strike-out, underline and colour offered
    fdScreenFonts = 1u << 1,
    fdPrinterFonts = 1u << 2,
    fdBoth = fdScreenFonts | fdPrinterFonts,
    fdLimitSize = 1u << 11,
};

class TFontDialog : public QObject {
public:
    explicit TFontDialog(QObject* owner = nullptr);

    QFont Font;
    // The font's colour, which QFont does not hold.
    QColor FontColor = Qt::black;
    int MinFontSize = 0;
    int MaxFontSize = 0;
    unsigned Options = fdEffects | fdScreenFonts;

    // Shows the dialog, starting from Font and FontColor; true when the user
    // confirmed, and they are then the chosen ones. A cancelled dialog leaves
    // them as they were.
    bool Execute();
};
