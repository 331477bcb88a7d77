// The program list, TProgrammliste.
#include "Unit3.h"

#include "Application.h"
#include "DataDirectory.h"
#include "DialogPlacement.h"
#include "ErrorBox.h"
#include "ShellRequests.h"
#include "StdDialogs.h"
#include "SysUtils.h"
#include "TextFile.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

TProgrammliste* Programmliste = nullptr;

namespace {

// The program's own forms. Everything else that can become active (message
// boxes, file and font dialogs) is a common dialog and does not change the
// active form, as the platform's common dialogs did not.
bool IsProgramForm(const QWidget* window)
{
    return Application && Application->IsForm(window);
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption, int left, int top, int width,
                        int height)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(left, top, width, height);
    // No button becomes the default, not even the focused one: Qt would
    // otherwise make one the target of Enter in the path fields.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TProgrammliste::TProgrammliste(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Programmliste"));
    SetFixedClientSize(this, 420, 241);

    QPushButton** starten[] = {&Button1, &Button2, &Button3, &Button4, &Button5};
    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
    QPushButton** durchsuchen[] = {&Button6, &Button7, &Button8, &Button9, &Button10};
    for (int r = 0; r < 5; ++r) {
        const int top = 8 + 40 * r;
        *starten[r] = MakeButton(this, QStringLiteral("Button%1").arg(r + 1), QStringLiteral("Starten"), 8, top, 75, 21);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(r + 1));
        edit->setGeometry(96, top, 225, 21);
        // A path is never cut short: the field holds whatever the file held.
        edit->setMaxLength(std::numeric_limits<int>::max());
        *edits[r] = edit;
        *durchsuchen[r] =
            MakeButton(this, QStringLiteral("Button%1").arg(r + 6), QStringLiteral("Durchsuchen"), 336, top, 75, 21);
    }
    Button11 = MakeButton(this, QStringLiteral("Button11"), QStringLiteral("OK"), 8, 208, 200, 25);
    Button12 = MakeButton(this, QStringLiteral("Button12"), QStringLiteral("Abbrechen"), 212, 208, 200, 25);

    // The paths, then "Durchsuchen", then "Starten", then OK and Abbrechen.
    QList<QWidget*> order;
    for (QLineEdit* e : Edits())
        order.append(e);
    order << Button6 << Button7 << Button8 << Button9 << Button10;
    order << Button1 << Button2 << Button3 << Button4 << Button5 << Button11 << Button12;
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->Title = QStringLiteral("Pfad festlegen");
    OpenDialog1->Filter = QStringLiteral("Alle Dateien (*.*)|*.*");
    OpenDialog1->InitialDir = QStringLiteral("/");
    OpenDialog1->Options = ofHideReadOnly | ofFileMustExist | ofEnableSizing;

    const auto on = [this](QPushButton* button, void (TProgrammliste::*handler)(QObject*)) {
        connect(button, &QPushButton::clicked, this, [this, button, handler] { Guard([&] { (this->*handler)(button); }); });
    };
    on(Button1, &TProgrammliste::Button1Click);
    on(Button2, &TProgrammliste::Button2Click);
    on(Button3, &TProgrammliste::Button3Click);
    on(Button4, &TProgrammliste::Button4Click);
    on(Button5, &TProgrammliste::Button5Click);
    on(Button6, &TProgrammliste::Button6Click);
    on(Button7, &TProgrammliste::Button7Click);
    on(Button8, &TProgrammliste::Button8Click);
    on(Button9, &TProgrammliste::Button9Click);
    on(Button10, &TProgrammliste::Button10Click);
    on(Button11, &TProgrammliste::Button11Click);
    on(Button12, &TProgrammliste::Button12Click);

    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { ActiveWindowChanged(); });
}

QList<QLineEdit*> TProgrammliste::Edits() const
{
    return {Edit1, Edit2, Edit3, Edit4, Edit5};
}

QString TProgrammliste::ListFileName()
{
    return DataDirectory() + QStringLiteral("Programmpfade.txt");
}

// Qt tells which window has the focus, and that changes for message boxes and
// file dialogs too; the activation of the form is what the list follows.
// Reading runs after the activation is complete, since it may show the
// error box.
void TProgrammliste::ActiveWindowChanged()
{
    QWidget* window = QApplication::activeWindow();
    if (window != this && !IsProgramForm(window))
        return;
    const bool activated = window == this && FActiveForm != this;
    FActiveForm = window;
    if (activated)
        QMetaObject::invokeMethod(
            this, [this] { Guard([this] { FormActivate(this); }); }, Qt::QueuedConnection);
}

void TProgrammliste::FormActivate(QObject*)
{
    const QString path = ListFileName();
    FListEncoding = teWindows1252;
    if (!FileExists(path))
        return;
    TTextFile file(path);
    file.Reset();
    FListEncoding = file.Encoding();
    for (QLineEdit* edit : Edits())
        edit->setText(file.ReadLn());
    file.Close();
}

void TProgrammliste::Starten(QLineEdit* edit)
{
    const QString path = edit->text();
    if (FileExists(path))
        ShellExecute(this, QStringLiteral("open"), path, QString(), QString(), SW_SHOWNORMAL);
}

void TProgrammliste::Button1Click(QObject*) { Starten(Edit1); }
void TProgrammliste::Button2Click(QObject*) { Starten(Edit2); }
void TProgrammliste::Button3Click(QObject*) { Starten(Edit3); }
void TProgrammliste::Button4Click(QObject*) { Starten(Edit4); }
void TProgrammliste::Button5Click(QObject*) { Starten(Edit5); }

void TProgrammliste::Durchsuchen(QLineEdit* edit)
{
    if (OpenDialog1->Execute())
        edit->setText(OpenDialog1->FileName);
}

void TProgrammliste::Button6Click(QObject*) { Durchsuchen(Edit1); }
void TProgrammliste::Button7Click(QObject*) { Durchsuchen(Edit2); }
void TProgrammliste::Button8Click(QObject*) { Durchsuchen(Edit3); }
void TProgrammliste::Button9Click(QObject*) { Durchsuchen(Edit4); }
void TProgrammliste::Button10Click(QObject*) { Durchsuchen(Edit5); }

void TProgrammliste::Button11Click(QObject*)
{
    QStringList lines;
    for (QLineEdit* edit : Edits())
        lines.append(edit->text());
    SaveTextLines(ListFileName(), lines, FListEncoding);
    close();
}

void TProgrammliste::Button12Click(QObject*)
{
    close();
}

void TProgrammliste::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        CenterOnDesktop(this);
    QDialog::showEvent(event);
}

// Shown again, the dialog reads the list again, even when nothing else of the
// program was active in between.
void TProgrammliste::hideEvent(QHideEvent* event)
{
    if (FActiveForm == this)
        FActiveForm = nullptr;
    QDialog::hideEvent(event);
}

// No default and no cancel button: Escape does nothing, and Enter presses
// only a button that has the focus.
void TProgrammliste::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button && (event->modifiers() & ~Qt::KeypadModifier) == 0)
            button->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
