#pragma once
// TProgrammliste: The program list: up to five programs or files to start.
// A long-lived dialog window, created hidden at start-up and shown without
// being made modal. The five path fields are the list's only state in memory;
// the file "Programmpfade.txt" in the data directory keeps it between runs.
#include "FileFormat.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class TOpenDialog;

class TProgrammliste : public QDialog {
    Q_OBJECT
public:
    explicit TProgrammliste(QWidget* parent = nullptr);

    // --- components ---
    QPushButton* Button1 = nullptr; // "Starten", rows 1 to 5
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QLineEdit* Edit1 = nullptr; // the paths, rows 1 to 5
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QPushButton* Button6 = nullptr; // "Durchsuchen", rows 1 to 5
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    QPushButton* Button11 = nullptr; // "OK"
    QPushButton* Button12 = nullptr; // "Abbrechen"
    // One dialog for all rows; it keeps the last chosen file.
    TOpenDialog* OpenDialog1 = nullptr;

    // The list file: "Programmpfade.txt" in the data directory.
    static QString ListFileName();

    // --- events ---
    // Runs whenever the dialog becomes the program's active form: when it is
    // shown and when the user comes back from the frame or another dialog,
    // but not on returning from a file dialog or message box it opened.
    // Reads the list file into the fields when the file exists.
    void FormActivate(QObject* Sender);
    // "Starten": an existing file (not a directory) named by the row's text,
    // unchanged, goes to the desktop shell; anything else does nothing.
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    // "Durchsuchen": a confirmed file dialog puts its file into the row.
    void Button6Click(QObject* Sender);
    void Button7Click(QObject* Sender);
    void Button8Click(QObject* Sender);
    void Button9Click(QObject* Sender);
    void Button10Click(QObject* Sender);
    // "OK": saves the five rows, then hides. When saving fails the dialog
    // stays as it is.
    void Button11Click(QObject* Sender);
    // "Abbrechen": hides without saving.
    void Button12Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Starten(QLineEdit* edit);
    void Durchsuchen(QLineEdit* edit);
    QList<QLineEdit*> Edits() const;
    void ActiveWindowChanged();

    // The program's form that was active last; message boxes, file dialogs
    // and other applications leave it as it is.
    QPointer<QWidget> FActiveForm;
    // The list is written back in the encoding it was read in.
    TTextEncoding FListEncoding = teWindows1252;
};

extern TProgrammliste* Programmliste;
