/*
 * Every row is drawn by a delegate that fixes its height to ItemHeight, trims its text to the
 * viewport width and indents it by its IndentRole level. The mouse handlers run a pending drag: a
 * press cancels any old one and records where it began, a move past the threshold starts it, and a
 * release cancels it. The form's handlers run inside Guard. A key handler can set the key to null,
 * and the list then never sees that key.
 */
#include "ListBox.h"

#include "ErrorBox.h"
#include "ItemHeightDelegate.h"

#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

const QString kControlDragFormat = QStringLiteral("application/x-zentaril-control");

namespace {

// Rows of the list's item height, entries indented by their level.
class TListBoxDelegate : public TItemHeightDelegate<TListBox> {
public:
    using TItemHeightDelegate::TItemHeightDelegate;

    // Only what fits the list's width can show, and no character is drawn
    // narrower than a pixel: measuring and laying out more of a very long
    // entry (a clipbook line of a megabyte) would cost time on every paint.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The width in pixels serves as a character count, so a viewport 300 pixels wide keeps at
        // most 300 characters.
        qsizetype room = std::max(1, FOwner->viewport()->width());
        if (option->text.size() <= room)
            return;
        // Cutting after a high surrogate would leave half a pair, so one more character is
        // dropped.
        if (option->text.at(room - 1).isHighSurrogate())
            --room;
        option->text.truncate(room);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int level = index.data(TListBox::IndentRole).toInt();
        if (level <= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem indented(option);
        // A level of 2 moves the left edge 16 pixels right.
        indented.rect.setLeft(option.rect.left() + level * TListBox::IndentWidth);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

} // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setItemDelegate(new TListBoxDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
}

void TListBox::SetItemHeight(int height)
{
    if (height == FItemHeight)
        return;
    FItemHeight = height;
    // Uniform rows are measured once; make the view measure again.
    setUniformItemSizes(false);
    setUniformItemSizes(true);
    doItemsLayout();
}

int TListBox::ItemIndex() const
{
    // Single selection leaves at most one selected row.
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void TListBox::SetItemIndex(int index)
{
    // Any index outside the rows, -1 included, clears the selection.
    if (index < 0 || index >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

QStringList TListBox::Items() const
{
    QStringList texts;
    texts.reserve(count());
    for (int i = 0; i < count(); ++i)
        texts.append(item(i)->text());
    return texts;
}

void TListBox::BeginDrag(bool immediate, int threshold)
{
    if (immediate) {
        StartDrag();
        return;
    }
    // A negative threshold falls back to DragThreshold, 5 pixels.
    FDragThreshold = threshold < 0 ? DragThreshold : threshold;
    FDragPending = true;
}

void TListBox::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TListBox::KeyPress(QChar& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

QMimeData* TListBox::DragData() const
{
    auto* data = new QMimeData;
    // A drop target reads the source control's object name from this data.
    data->setData(kControlDragFormat, objectName().toUtf8());
    return data;
}

void TListBox::MouseDown(QMouseEvent* event)
{
    if (!OnMouseDown)
        return;
    const QPoint at = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers shift = event->modifiers();
    // The values are copied before Guard runs, so the handler gets plain numbers.
    Guard([&] { OnMouseDown(this, button, shift, at.x(), at.y()); });
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    // Cleared and positioned before MouseDown, so a BeginDrag call from OnMouseDown starts its
    // pending drag at this press.
    FDragPending = false;
    FPressPos = event->position().toPoint();
    // The list selects the entry under the mouse first; the event sees it.
    QListWidget::mousePressEvent(event);
    MouseDown(event);
}

void TListBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!FDragPending) {
        QListWidget::mouseMoveEvent(event);
        return;
    }
    // While a drag is pending the mouse belongs to it: the selection stays.
    event->accept();
    // The left button is no longer held, although no release reached the list, so the pending drag
    // ends.
    if (!(event->buttons() & Qt::LeftButton)) {
        FDragPending = false;
        return;
    }
    const QPoint moved = event->position().toPoint() - FPressPos;
    // With threshold 5, a move of (3, -5) starts the drag, because |-5| reaches 5.
    if (qAbs(moved.x()) >= FDragThreshold || qAbs(moved.y()) >= FDragThreshold) {
        FDragPending = false;
        StartDrag();
    }
}

void TListBox::mouseReleaseEvent(QMouseEvent* event)
{
    FDragPending = false;
    QListWidget::mouseReleaseEvent(event);
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    FDragPending = false;
    FPressPos = event->position().toPoint();
    QListWidget::mouseDoubleClickEvent(event);
    // Only a left double-click runs DblClick. MouseDown runs for any button.
    if (event->button() == Qt::LeftButton)
        Guard([this] { DblClick(); });
    // The second press of a double-click is a mouse-down as well.
    MouseDown(event);
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    QChar key;
    // Return and Enter both become character 13. Keys without exactly one character of text, such
    // as the arrow keys, skip the handler.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        key = QChar(13);
    else if (event->text().size() == 1)
        key = event->text().front();
    if (!key.isNull()) {
        Guard([&] { KeyPress(key); });
        // The handler nulled the key, so the list's own navigation and keyboard search do not run.
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    QListWidget::keyPressEvent(event);
}

void TListBox::StartDrag()
{
    auto* drag = new QDrag(this);
    drag->setMimeData(DragData());
    // Emitted before exec, which does not return until the drag ends. The drag offers copy, move
    // and link, with copy as the default.
    emit DragStarted();
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}
