/*
 * Builds the program-list dialog at a fixed 420 by 241 size and centres it on the primary screen
 * whenever it is shown.
 */
#include "Unit3.h"

#include "DialogPlacement.h"

TProgrammliste* Programmliste = nullptr;

TProgrammliste::TProgrammliste(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Programmliste"));
    SetFixedClientSize(this, 420, 241);
}

void TProgrammliste::showEvent(QShowEvent* event)
{
    CenterOnDesktop(this);
    QDialog::showEvent(event);
}
