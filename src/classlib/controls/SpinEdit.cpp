/*
 * Implements the spin edit with the line edit's text as its only state. Value parses that text on
 * each call. SetValue and stepBy write the text back through Bounded. Every text change fires
 * OnChange. The validator accepts anything, so the key filter alone limits what can be typed.
 */
#include "SpinEdit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <limits>

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

int TSpinEdit::Value() const
{
    bool ok = false;
    // Base 10 with a success flag: "", "-", "12a" or a number beyond int range all give 0.
    const int value = lineEdit()->text().toInt(&ok, 10);
    return ok ? value : 0;
}

void TSpinEdit::SetValue(int value)
{
    SetText(QString::number(Bounded(value)));
}

QString TSpinEdit::Text() const
{
    return lineEdit()->text();
}

void TSpinEdit::SetText(const QString& text)
{
    lineEdit()->setText(text);
}

int TSpinEdit::Bounded(qint64 value) const
{
    // Equal bounds, such as the default 0 and 0, mean unbounded. For example, Min 1, Max 10 and a
    // value of 12 give 10.
    if (MinValue != MaxValue)
        value = std::clamp<qint64>(value, MinValue, MaxValue);
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void TSpinEdit::stepBy(int steps)
{
    // The 64-bit sum keeps Increment times steps from overflowing before the clamp. For example, 5
    // with Increment 3 and steps -2 gives -1.
    SetValue(Bounded(qint64(Value()) + qint64(steps) * Increment));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State TSpinEdit::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Ignored, so Page keys reach the parent instead of stepping the value.
        event->ignore();
        return;
    default:
        break;
    }
    const QString text = event->text();
    // A printable key that is not a digit or sign is swallowed. Ctrl and Alt chords pass through,
    // so copy and paste still work.
    const bool typed = !text.isEmpty() && text.at(0).isPrint()
                       && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typed && !std::all_of(text.begin(), text.end(), [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-');
        })) {
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::wheelEvent(QWheelEvent* event)
{
    // The wheel never changes the value; the event goes on to the parent.
    event->ignore();
}
