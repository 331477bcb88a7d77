#pragma once
// Files dragged from the desktop's file manager onto the frame or a document
// window open in new document windows. Watches the widgets it is given and
// takes only drags that come from outside the program and name local files;
// every other drag passes on to the widget.
#include <QObject>
#include <QStringList>

#include <functional>

class QDropEvent;
class QMimeData;
class QWidget;

class TDesktopDrops : public QObject {
public:
    using TOpenFiles = std::function<void(const QStringList& fileNames)>;
    TDesktopDrops(TOpenFiles open, QObject* parent);

    // Takes desktop drags over `widget` (which then accepts drops).
    void Watch(QWidget* widget);

    // Takes the drag event when it comes from another program with local
    // files: accepts it, and opens the files on the drop. False otherwise.
    bool TakeDrag(QDropEvent* event);

    // The local files a drag from another program carries, in its order;
    // empty when it carries anything else (text, a web link, no file).
    static QStringList LocalFiles(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TOpenFiles FOpen;
};
