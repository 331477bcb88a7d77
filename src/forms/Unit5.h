#pragma once
// TForm5: The print settings: orientation and number of copies for every
// later printout of the running program. A long-lived dialog window, created
// hidden at start-up and shown without being made modal; "OK" hides it and
// then applies, "Abbrechen" and the close box only hide it. It keeps what was
// entered while hidden and never reads the printer's settings.
#include <QDialog>

class QLabel;
class QPushButton;
class TRadioGroup;
class TSpinEdit;

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    // --- components, in tab order ---
    TRadioGroup* RadioGroup1 = nullptr; // "Ausrichtung": "Hochformat", "Querformat"
    QLabel* Label1 = nullptr;           // "Kopien:"
    TSpinEdit* SpinEdit1 = nullptr;
    QPushButton* Button1 = nullptr; // "Abbrechen"
    QPushButton* Button2 = nullptr; // "OK"

    // --- handlers ---
    void Button1Click(QObject* Sender);
    // Hides the dialog, then sets the printer's orientation and copies.
    void Button2Click(QObject* Sender);
    // Keeps the copies between 1 and the printer's limit.
    void SpinEdit1Change(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
    // Neither button is the default or the cancel button: Enter clicks only
    // a focused button, Escape does nothing.
    void keyPressEvent(QKeyEvent* event) override;
};

extern TForm5* Form5;
