/*
 * Builds the stay-on-top print-settings dialog at a fixed 180 by 145 size, centred on the primary
 * screen whenever shown.
 */
#include "Unit5.h"

#include "DialogPlacement.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Druckeinstellungen"));
    SetFixedClientSize(this, 180, 145);
}

void TForm5::showEvent(QShowEvent* event)
{
    CenterOnDesktop(this);
    QDialog::showEvent(event);
}
