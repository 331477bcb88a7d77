#pragma once
// TProgrammliste: The program list: up to five programs or files to start.
// A long-lived dialog window, created hidden at start-up and shown without
// being made modal.
#include <QDialog>

class TProgrammliste : public QDialog {
    Q_OBJECT
public:
    explicit TProgrammliste(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TProgrammliste* Programmliste;
