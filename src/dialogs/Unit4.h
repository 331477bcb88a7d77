#pragma once
// TAboutBox: The about box.
// A long-lived dialog window, created hidden at start-up and shown without
// being made modal.
#include <QDialog>

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TAboutBox* AboutBox;
