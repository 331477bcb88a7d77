#include "RadioGroup.h"

#include <QRadioButton>

#include <algorithm>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {}

void TRadioGroup::SetItems(const QStringList& items)
{
    for (QRadioButton* button : FButtons)
        delete button;
    FButtons.clear();
    FItems = items;
    FItemIndex = -1;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        connect(button, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                FItemIndex = i;
        });
        connect(button, &QRadioButton::clicked, this, [this] {
            if (OnClick)
                OnClick(this);
        });
        FButtons.push_back(button);
        button->show();
    }
    ArrangeButtons();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= int(FButtons.size()))
        index = -1;
    if (index >= 0) {
        FButtons[std::size_t(index)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: let go of it for a moment.
    for (QRadioButton* button : FButtons) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    FItemIndex = -1;
}

QRadioButton* TRadioGroup::Button(int index) const
{
    return index >= 0 && index < int(FButtons.size()) ? FButtons[std::size_t(index)] : nullptr;
}

void TRadioGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    ArrangeButtons();
}

// Below the caption's line the buttons divide the height equally, what is
// left over split above and below; each is as wide as the group less its
// frame.
void TRadioGroup::ArrangeButtons()
{
    const int count = int(FButtons.size());
    if (count == 0)
        return;
    const int captionHeight = fontMetrics().height();
    const int space = height() - captionHeight - 5;
    const int buttonHeight = std::max(1, space / count);
    const int top = captionHeight + 1 + (space % count) / 2;
    for (int i = 0; i < count; ++i)
        FButtons[std::size_t(i)]->setGeometry(8, top + i * buttonHeight, width() - 10, buttonHeight);
}
