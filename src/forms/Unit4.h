#pragma once
// TAboutBox: The about box.
// A long-lived dialog window, created hidden at start-up and shown without
// being made modal: the program icon, name, version and maker on a panel,
// and "OK", the default button, which hides it.
#include <QDialog>

class QLabel;
class QPushButton;
class TPanel;

// The about box's line about the program's maker.
extern const QString kMakerLine;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // --- components ---
    TPanel* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr; // in Panel1, like the labels
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr; // the maker's line
    QPushButton* OKButton = nullptr;

    // --- events ---
    void OKButtonClick(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TAboutBox* AboutBox;
