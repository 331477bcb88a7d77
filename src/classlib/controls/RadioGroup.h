#pragma once
// TRadioGroup: a framed group of radio buttons under a caption, one button
// per item, at most one selected, as the class library's radio group: the
// buttons share the space below the caption equally, in one column.
#include <QGroupBox>
#include <QStringList>

#include <functional>
#include <vector>

class QRadioButton;

using TNotifyEvent = std::function<void(QObject* Sender)>;

class TRadioGroup : public QGroupBox {
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return FItems; }
    // Replaces the buttons; nothing is selected afterwards.
    void SetItems(const QStringList& items);
    // The selected item, -1 for none.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    QRadioButton* Button(int index) const;

    // The user selected an item (click, arrow keys).
    TNotifyEvent OnClick;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ArrangeButtons();

    QStringList FItems;
    std::vector<QRadioButton*> FButtons;
    int FItemIndex = -1;
};
