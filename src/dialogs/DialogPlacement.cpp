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
