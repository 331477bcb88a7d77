// The print settings, TForm5.
#include "Unit5.h"

#include "Application.h"
#include "DialogPlacement.h"
#include "ErrorBox.h"
#include "Printing.h"
#include "RadioGroup.h"
#include "SpinEdit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TForm5* Form5 = nullptr;

// Stays on top so the settings remain above the document windows while shown without blocking.
TForm5::TForm5(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Druckeinstellungen"));
    SetFixedClientSize(this, 180, 145);

    RadioGroup1 = new TRadioGroup(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setTitle(QStringLiteral("Ausrichtung"));
    RadioGroup1->setGeometry(8, 8, 97, 89);
    // The item order is the index mapping Button2Click relies on: 0 is Hochformat, 1 is
    // Querformat.
    RadioGroup1->SetItems({QStringLiteral("Hochformat"), QStringLiteral("Querformat")});
    RadioGroup1->SetItemIndex(0);

    Label1 = new QLabel(QStringLiteral("Kopien:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // Its size follows its text, as the class library's labels do.
    Label1->setGeometry(120, 8, 36, 13);
    // The label grows to fit its text but never shrinks below 36 × 13.
    Label1->resize(Label1->size().expandedTo(Label1->sizeHint()));

    SpinEdit1 = new TSpinEdit(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setGeometry(120, 28, 49, 22);
    SpinEdit1->SetValue(1);
    // OnChange is assigned after SetValue(1), so setting the starting value runs no handler.
    SpinEdit1->OnChange = [this](QObject* s) { Guard([&] { SpinEdit1Change(s); }); };

    Button1 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(96, 112, 75, 25);
    // With auto-default off no button becomes the default, so Enter is left to keyPressEvent.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Guard([this] { Button1Click(Button1); }); });

    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(8, 112, 75, 25);
    Button2->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, [this] { Guard([this] { Button2Click(Button2); }); });

    // Tab goes to Abbrechen before OK, although OK lies to its left.
    QWidget::setTabOrder(RadioGroup1, SpinEdit1);
    QWidget::setTabOrder(SpinEdit1, Button1);
    QWidget::setTabOrder(Button1, Button2);
}

void TForm5::showEvent(QShowEvent* event)
{
    // Unlike the about box, this dialog re-centres on every show, spontaneous ones too.
    CenterOnDesktop(this);
    QDialog::showEvent(event);
}

void TForm5::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter clicks only a push button that has the focus. On any other widget it is ignored
        // and passed on.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            button->click();
            return;
        }
        event->ignore();
        return;
    // Escape never reaches QDialog, whose default would reject and hide the dialog.
    case Qt::Key_Escape:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TForm5::Button1Click(QObject*)
{
    hide();
}

void TForm5::Button2Click(QObject*)
{
    // Abbrechen only hides, so the printer keeps the settings from the last OK while the fields
    // keep whatever was typed.
    hide();
    // Any index other than 0 or 1 leaves the printer's orientation unchanged.
    if (RadioGroup1->ItemIndex() == 0)
        Printer()->SetOrientation(poPortrait);
    if (RadioGroup1->ItemIndex() == 1)
        Printer()->SetOrientation(poLandscape);
    Printer()->SetCopies(SpinEdit1->Value());
}

// The field's value is 0 for text that is no whole number. Above the limit
// the printer would take a different number than the one shown.
void TForm5::SpinEdit1Change(QObject*)
{
    const int copies = SpinEdit1->Value();
    // Text "abc" gives 0, so the field is reset to "1". A value of MaxCopies + 1 is reset to
    // MaxCopies.
    if (copies < 1)
        SpinEdit1->SetText(QStringLiteral("1"));
    else if (copies > TPrinter::MaxCopies)
        SpinEdit1->SetText(QString::number(TPrinter::MaxCopies));
}
