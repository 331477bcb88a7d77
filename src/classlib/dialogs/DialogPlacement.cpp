#include "DialogPlacement.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void SetFixedClientSize(QWidget* dialog, int width, int height)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    dialog->setFont(font);
    dialog->setFixedSize(width, height);
    // A dialog border: a title and a close box, nothing to minimise or
    // maximise.
    Qt::WindowFlags flags = dialog->windowFlags();
    flags &= ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint);
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
             Qt::MSWindowsFixedSizeDialogHint;
    dialog->setWindowFlags(flags);
}

void CenterOnDesktop(QWidget* dialog)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The whole window is centred, frame included, once the window
        // system has told its size; before that the client area is.
        const QSize size = dialog->frameGeometry().size();
        const QRect desktop = screen->geometry();
        dialog->move(desktop.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}
