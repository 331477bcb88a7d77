#pragma once
// TFilterComboBox: a choice of file masks, given as one filter text of
// description and mask pairs separated by bars ("Text (*.txt)|*.txt|Alle
// Dateien (*.*)|*.*"). The descriptions are the entries; Mask is the chosen
// entry's mask.
#include <QComboBox>
#include <QString>
#include <QStringList>

#include <functional>

using TNotifyEvent = std::function<void(QObject* Sender)>;

class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget* parent = nullptr);

    QString Filter() const { return FFilter; }
    // Makes the entries from the pairs; the first is selected.
    void SetFilter(const QString& filter);
    // The selected entry's mask. With no entry selected the last entry is
    // selected first; "*.*" when there are no entries.
    QString Mask();

    // The user picked an entry.
    TNotifyEvent OnChange;

private:
    QString FFilter;
    QStringList FMasks;
};
