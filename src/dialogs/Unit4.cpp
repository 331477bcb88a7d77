/*
 * Builds the about box at a fixed 241 by 133 size and centres it on the primary screen whenever
 * shown.
 */
#include "Unit4.h"

#include "DialogPlacement.h"

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Info"));
    SetFixedClientSize(this, 241, 133);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    CenterOnDesktop(this);
    QDialog::showEvent(event);
}
