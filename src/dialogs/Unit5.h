#pragma once
// TForm5: The print settings: orientation and number of copies.
// A long-lived dialog window, created hidden at start-up and shown without
// being made modal.
#include <QDialog>

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

extern TForm5* Form5;
