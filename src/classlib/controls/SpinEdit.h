#pragma once
// TSpinEdit: a whole-number field with up and down buttons, as the class
// library's spin edit. Its text is free: typing takes digits and signs only,
// but pasted text stays as it is. Its value is the text read as a whole
// number, or 0 when the text is none (empty, a lone sign, too large for 32
// bits). The buttons and the Up and Down keys set the value one Increment up
// or down. MinValue and MaxValue bound the value only when they differ.
#include <QAbstractSpinBox>

#include <functional>

using TNotifyEvent = std::function<void(QObject* Sender)>;

class TSpinEdit : public QAbstractSpinBox {
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int Value() const;
    void SetValue(int value);
    QString Text() const;
    void SetText(const QString& text);

    int Increment = 1;
    int MinValue = 0;
    int MaxValue = 0;

    // The text changed: typing, the buttons, the arrow keys, or SetText.
    TNotifyEvent OnChange;

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int Bounded(qint64 value) const;
};
