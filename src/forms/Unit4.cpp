// The about box, TAboutBox.
#include "Unit4.h"

#include "Application.h"
#include "DialogPlacement.h"
#include "ErrorBox.h"
#include "Panel.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QShowEvent>

// Declared extern in the header, so other files reach this same dialog through it.
TAboutBox* AboutBox = nullptr;

const QString kMakerLine = QStringLiteral("© Die Zentaril-Entwickler");

namespace {

// Every label gets the same 13-pixel Courier New. The TypeWriter hint makes a system without that
// font fall back to another fixed-pitch one. Geometry is in the parent's coordinates.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Courier New"));
    font.setPixelSize(13);
    font.setStyleHint(QFont::TypeWriter);
    label->setFont(font);
    label->setGeometry(left, top, width, height);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Info"));
    // A 225-pixel panel at x 8 leaves an 8-pixel margin on both sides: 8 + 225 + 8 = 241.
    SetFixedClientSize(this, 241, 133);

    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 8, 225, 81);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->SetBevelInner(bvRaised);

    // The icon and the labels are children of Panel1, so their positions count from the panel's
    // corner, not the dialog's.
    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 32, 32);
    // The same picture as every window's icon, stretched to the image's size.
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(QPixmap(QStringLiteral(":/zentaril.png")));

    ProductName = MakeLabel(Panel1, QStringLiteral("Zentaril"), 56, 8, 64, 16);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    Version = MakeLabel(Panel1, QStringLiteral("Version 1.5"), 56, 32, 88, 16);
    Version->setObjectName(QStringLiteral("Version"));
    Copyright = MakeLabel(Panel1, kMakerLine, 8, 56, 208, 16);
    Copyright->setObjectName(QStringLiteral("Copyright"));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // Centred: (241 − 75) / 2 = 83.
    OKButton->setGeometry(83, 100, 75, 25);
    // Enter presses OK from anywhere in the box.
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { Guard([this] { OKButtonClick(OKButton); }); });
}

void TAboutBox::OKButtonClick(QObject*)
{
    // close() on this dialog only hides it, so the same box can be shown again.
    close();
}

void TAboutBox::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, such as on restoring. Only a show the
    // program asks for re-centres, so a box the user moved stays put otherwise.
    if (!event->spontaneous())
        CenterOnDesktop(this);
    QDialog::showEvent(event);
}
