#pragma once
// TListBox: the class library's list box on QListWidget. Rows of one fixed
// height, one selected entry at most, the events forms attach to (mouse down,
// double-click, typed characters), and dragging the control itself to a drop
// target, which recognises the drag by its source (QDropEvent::source()).
#include <QListWidget>
#include <QPoint>

#include <functional>

class QMimeData;

using TNotifyEvent = std::function<void(QObject* Sender)>;
using TKeyPressEvent = std::function<void(QObject* Sender, QChar& Key)>;
using TMouseEvent =
    std::function<void(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;

// How far the mouse must move with the button held before a pending drag
// begins, in pixels, horizontally or vertically (the class library's
// Mouse.DragThreshold; Qt's own start distance differs).
constexpr int DragThreshold = 5;

// The format a dragged control carries; its data is the control's object name.
extern const QString kControlDragFormat;

class TListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TListBox(QWidget* parent = nullptr);

    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int height);
    // The selected entry's index, -1 when none is selected.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The entries' texts.
    QStringList Items() const;

    // Starts dragging this control. Immediate: at once; otherwise the drag is
    // pending from where the mouse button went down and begins once the mouse
    // has moved `threshold` pixels (DragThreshold when negative) with the
    // button held; releasing the button first cancels it.
    void BeginDrag(bool immediate, int threshold = -1);
    bool DragPending() const { return FDragPending; }

    // Events; an unassigned event is skipped, an error it raises goes to the
    // application's error box.
    TMouseEvent OnMouseDown;
    TNotifyEvent OnDblClick;
    // A typed character (Enter is character 13); setting Key to a null
    // character keeps it from the list.
    TKeyPressEvent OnKeyPress;

    // Indentation level of an entry, in the item's data under this role.
    static constexpr int IndentRole = Qt::UserRole + 100;
    static constexpr int IndentWidth = 8;

signals:
    // A drag of this control begins (before the drag runs its own loop).
    void DragStarted();

protected:
    // Dynamic methods behind the events; subclasses add their own behaviour.
    virtual void DblClick();
    virtual void KeyPress(QChar& key);
    // What a drag of this control carries.
    virtual QMimeData* DragData() const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MouseDown(QMouseEvent* event);
    void StartDrag();

    int FItemHeight = 16;
    QPoint FPressPos;
    bool FDragPending = false;
    int FDragThreshold = DragThreshold;
};
