#pragma once
// The class library's list controls draw every row at the control's item
// height, whatever the font would ask for.

#include <QStyledItemDelegate>

template <class TOwner>
class TItemHeightDelegate : public QStyledItemDelegate {
public:
    explicit TItemHeightDelegate(TOwner* owner) : QStyledItemDelegate(owner), FOwner(owner) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(FOwner->ItemHeight());
        return size;
    }

protected:
    TOwner* FOwner;
};
