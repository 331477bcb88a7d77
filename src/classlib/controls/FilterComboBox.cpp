/*
 * Holds one entry per description and a parallel FMasks list; SetFilter rebuilds both with signals
 * blocked, so OnChange runs only for entries the user picks.
 */
#include "FilterComboBox.h"

#include "ErrorBox.h"

TFilterComboBox::TFilterComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    connect(this, &QComboBox::activated, this, [this] {
        if (OnChange)
            Guard([this] { OnChange(this); });
    });
}

void TFilterComboBox::SetFilter(const QString& filter)
{
    FFilter = filter;
    FMasks.clear();
    const QSignalBlocker block(this);
    clear();
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Steps through the parts in pairs. A trailing lone description still becomes an entry:
    // "A|*.a|B" gives A with "*.a" and B with an empty mask. A trailing empty part, as in
    // "A|*.a|", is dropped.
    for (qsizetype i = 0; i + 1 < parts.size() || (i < parts.size() && !parts.at(i).isEmpty()); i += 2) {
        addItem(parts.at(i));
        FMasks.append(i + 1 < parts.size() ? parts.at(i + 1) : QString());
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
}

QString TFilterComboBox::Mask()
{
    if (count() == 0)
        return QStringLiteral("*.*");
    if (currentIndex() < 0) {
        const QSignalBlocker block(this);
        setCurrentIndex(count() - 1);
    }
    // An index outside FMasks gives an empty mask.
    return FMasks.value(currentIndex());
}
