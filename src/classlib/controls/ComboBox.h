#pragma once
// TComboBox: the class library's combo box in its drop-down list style. The
// user can only pick one of the entries, never type; the entries keep the
// order they were given in; every row of the opened list has the same height.
// OnChange reports the user's choice only: setting ItemIndex from the program
// stays silent.
#include <QComboBox>
#include <QStringList>

#include <functional>

using TNotifyEvent = std::function<void(QObject* Sender)>;

class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);

    // The height of a row in the opened list.
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);

    // The entries' texts. Setting them replaces the old ones and leaves no
    // entry selected.
    QStringList Items() const;
    void SetItems(const QStringList& items);

    // The selected entry's index, -1 when none is selected. An index outside
    // the entries selects none; no error.
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);

    // The user picked an entry with the mouse or the keyboard, also the one
    // already selected. An error it raises goes to the application's error box.
    TNotifyEvent OnChange;

private:
    int FItemHeight = 16;
};
