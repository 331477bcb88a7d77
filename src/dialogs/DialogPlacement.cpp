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
        const QRect desktop = screen->geometry();
        dialog->move(desktop.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
}
