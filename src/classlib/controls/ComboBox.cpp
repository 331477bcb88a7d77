#include "ComboBox.h"

#include "ErrorBox.h"
#include "ItemHeightDelegate.h"

#include <QAbstractItemView>
#include <QSignalBlocker>

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    // The class library's drop-down shows eight rows before it scrolls.
    setMaxVisibleItems(8);
    setItemDelegate(new TItemHeightDelegate<TComboBox>(this));
    // `activated` comes from the user alone (mouse, keys, wheel), also for the
    // entry already shown; setCurrentIndex never sends it.
    connect(this, &QComboBox::activated, this, [this] {
        if (OnChange)
            Guard([this] { OnChange(this); });
    });
}

void TComboBox::SetItemHeight(int height)
{
    if (height == FItemHeight)
        return;
    FItemHeight = height;
    view()->doItemsLayout();
}

QStringList TComboBox::Items() const
{
    QStringList texts;
    texts.reserve(count());
    for (int i = 0; i < count(); ++i)
        texts.append(itemText(i));
    return texts;
}

void TComboBox::SetItems(const QStringList& items)
{
    const QSignalBlocker block(this);
    clear();
    addItems(items);
    setCurrentIndex(-1);
}

void TComboBox::SetItemIndex(int index)
{
    const QSignalBlocker block(this);
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}
