#include "DesktopDrops.h"

#include "FileNames.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TDesktopDrops::TDesktopDrops(TOpenFiles open, QObject* parent) : QObject(parent), FOpen(std::move(open)) {}

void TDesktopDrops::Watch(QWidget* widget)
{
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
}

QStringList TDesktopDrops::LocalFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        // The URL's bytes, not Qt's decoding of them: names that are no
        // UTF-8 must open too.
        files.append(DecodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())));
    }
    return files;
}

bool TDesktopDrops::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return TakeDrag(static_cast<QDropEvent*>(event));
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool TDesktopDrops::TakeDrag(QDropEvent* drop)
{
    if (drop->source())
        return false; // a drag between the program's own controls
    const QStringList files = LocalFiles(drop->mimeData());
    if (files.isEmpty())
        return false;
    // A copy, never a move: the file manager must not take the file away.
    if (!(drop->possibleActions() & Qt::CopyAction))
        return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (drop->type() == QEvent::Drop && FOpen)
        FOpen(files);
    return true;
}
