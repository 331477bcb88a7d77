// The program list: its layout and keys, reading the list file whenever the
// dialog becomes the active form, starting rows through the desktop shell,
// picking paths, and saving with its failures.
#include "Application.h"
#include "DataDirectory.h"
#include "ErrorBox.h"
#include "FakeShell.h"
#include "OrdinaryUser.h"
#include "ProgramFixture.h"
#include "StdDialogs.h"
#include "Ui.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include <sys/stat.h>

namespace {

QStringList Fields()
{
    return {Programmliste->Edit1->text(), Programmliste->Edit2->text(), Programmliste->Edit3->text(),
            Programmliste->Edit4->text(), Programmliste->Edit5->text()};
}

void SetFields(const QStringList& texts)
{
    QLineEdit* edits[] = {Programmliste->Edit1, Programmliste->Edit2, Programmliste->Edit3, Programmliste->Edit4,
                          Programmliste->Edit5};
    for (int r = 0; r < 5; ++r)
        edits[r]->setText(texts.value(r));
}

// Shows the dialog as F4 in the frame does and waits until it is the active
// window and has read the list.
bool ShowList()
{
    QTest::keyClick(Form1, Qt::Key_F4);
    if (!QTest::qWaitForWindowActive(Programmliste))
        return false;
    TProgramFixture::ProcessEvents();
    return true;
}

// After a modal window of the dialog closed, the window system gives the
// activation back to the dialog (the offscreen platform leaves that to us).
void ReturnToList()
{
    if (QApplication::activeWindow() != Programmliste)
        Programmliste->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Programmliste));
    QTest::qWait(20);
    TProgramFixture::ProcessEvents();
}

} // namespace

class tst_Programmliste : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout();
    void enterAndEscapeDoNothing();
    void openedFromFrameAndDocument();
    void readAndSave_data();
    void readAndSave();
    void missingFileKeepsFields();
    void unreadableFileKeepsFields();
    void activationReadsAgain();
    void ownFileDialogKeepsFields();
    void starten_data();
    void starten();
    void durchsuchen();
    void saveFailures_data();
    void saveFailures();
    void errorBoxKeepsFields();
    void cancelAndCloseDoNotWrite();

private:
    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TProgramFixture> P;
    QString ListFile() const { return FDir->filePath("Daten/Programmpfade.txt"); }
};

void tst_Programmliste::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(FDir->path()).mkpath("Daten"));
    SetDataDirectory(FDir->filePath("Daten") + '/');
    P = std::make_unique<TProgramFixture>();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void tst_Programmliste::cleanup()
{
    P.reset();
    SetDataDirectory(QString());
    FDir.reset();
}

void tst_Programmliste::layout()
{
    TProgrammliste* d = Programmliste;
    QCOMPARE(d->windowTitle(), QStringLiteral("Programmliste"));
    QCOMPARE(d->size(), QSize(420, 241));
    QCOMPARE(d->minimumSize(), d->maximumSize());
    QVERIFY(!(d->windowFlags() & Qt::WindowStaysOnTopHint));
    // A dialog border: a close box, nothing to minimise or maximise.
    QVERIFY(d->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!d->isVisible());
    QPushButton* starten[] = {d->Button1, d->Button2, d->Button3, d->Button4, d->Button5};
    QLineEdit* edits[] = {d->Edit1, d->Edit2, d->Edit3, d->Edit4, d->Edit5};
    QPushButton* durchsuchen[] = {d->Button6, d->Button7, d->Button8, d->Button9, d->Button10};
    for (int r = 0; r < 5; ++r) {
        const int top = 8 + 40 * r;
        QCOMPARE(starten[r]->geometry(), QRect(8, top, 75, 21));
        QCOMPARE(starten[r]->text(), QStringLiteral("Starten"));
        QCOMPARE(edits[r]->geometry(), QRect(96, top, 225, 21));
        QCOMPARE(edits[r]->text(), QString());
        QCOMPARE(durchsuchen[r]->geometry(), QRect(336, top, 75, 21));
        QCOMPARE(durchsuchen[r]->text(), QStringLiteral("Durchsuchen"));
    }
    QCOMPARE(d->Button11->geometry(), QRect(8, 208, 200, 25));
    QCOMPARE(d->Button11->text(), QStringLiteral("OK"));
    QCOMPARE(d->Button12->geometry(), QRect(212, 208, 200, 25));
    QCOMPARE(d->Button12->text(), QStringLiteral("Abbrechen"));

    // Centred on the desktop when shown.
    QVERIFY(ShowList());
    const QPoint off = d->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
    QVERIFY2(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1, qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));

    // Tab walks the paths, the browse buttons, the start buttons, OK and
    // Abbrechen, and comes round again.
    QCOMPARE(QApplication::focusWidget(), d->Edit1);
    const QList<QWidget*> order{d->Edit1,   d->Edit2,   d->Edit3,   d->Edit4,   d->Edit5,    d->Button6,
                                d->Button7, d->Button8, d->Button9, d->Button10, d->Button1, d->Button2,
                                d->Button3, d->Button4, d->Button5, d->Button11, d->Button12, d->Edit1};
    for (int i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order[i]);
    }
}

// Neither OK nor Abbrechen is the default or the cancel button: Enter and
// Escape in a path field or on a button leave the dialog open and write
// nothing. A focused button still takes Enter.
void tst_Programmliste::enterAndEscapeDoNothing()
{
    TFakeShell shell;
    QVERIFY(ShowList());
    TProgrammliste* d = Programmliste;
    for (QWidget* w : QList<QWidget*>{d->Edit1, d->Edit5, d->Button6, d->Button12})
        QVERIFY(!qobject_cast<QPushButton*>(w) || !static_cast<QPushButton*>(w)->isDefault());
    for (QWidget* w : QList<QWidget*>{d->Edit1, d->Edit3}) {
        w->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(w, key);
            TProgramFixture::ProcessEvents();
            QVERIFY2(d->isVisible(), qPrintable(QString::number(key, 16)));
        }
    }
    QVERIFY(!QFile::exists(ListFile()));

    WriteFileBytes(FDir->filePath("prog"), "x");
    d->Edit2->setText(FDir->filePath("prog"));
    d->Button2->setFocus();
    QTest::keyClick(d->Button2, Qt::Key_Escape);
    QTest::keyClick(d->Button2, Qt::Key_Return);
    QVERIFY(d->isVisible());
    QCOMPARE(shell.Requests.size(), 1);
    QCOMPARE(shell.Requests[0].File, FDir->filePath("prog"));
    d->Button11->setFocus();
    QTest::keyClick(d->Button11, Qt::Key_Return);
    QVERIFY(!d->isVisible());
    QVERIFY(QFile::exists(ListFile()));
}

// F4 from the frame and from a document window shows the one dialog without
// making it modal; the program goes on taking input.
void tst_Programmliste::openedFromFrameAndDocument()
{
    QVERIFY(ShowList());
    QVERIFY(!Programmliste->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    Programmliste->Button12->click();
    QVERIFY(!Programmliste->isVisible());

    Form1->Neu1Click(nullptr);
    QVERIFY(Form1->ActiveMDIChild());
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QVERIFY(QTest::qWaitForWindowActive(Programmliste));
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget* w) { return qobject_cast<TProgrammliste*>(w) != nullptr; }),
             1);
}

void tst_Programmliste::readAndSave_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("two lines") << QByteArray("/bin/a\r\n/bin/b\r\n") << QStringList{"/bin/a", "/bin/b", "", "", ""}
                               << QByteArray("/bin/a\r\n/bin/b\r\n\r\n\r\n\r\n");
    QTest::newRow("seven lines") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n")
                                 << QStringList{"1", "2", "3", "4", "5"} << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n");
    QTest::newRow("empty file") << QByteArray() << QStringList{"", "", "", "", ""}
                                << QByteArray("\r\n\r\n\r\n\r\n\r\n");
    QTest::newRow("LF only: all in row 1") << QByteArray("/a\n/b\n/c\n")
                                           << QStringList{"/a\n/b\n/c\n", "", "", "", ""}
                                           << QByteArray("/a\n/b\n/c\n\r\n\r\n\r\n\r\n\r\n");
    QTest::newRow("five empty lines: ten bytes") << QByteArray("\r\n\r\n\r\n\r\n\r\n")
                                                 << QStringList{"", "", "", "", ""}
                                                 << QByteArray("\r\n\r\n\r\n\r\n\r\n");
    QTest::newRow("lone CR, no end") << QByteArray("a\rb\r\nc") << QStringList{"a", "b", "c", "", ""}
                                     << QByteArray("a\r\nb\r\nc\r\n\r\n\r\n");
    QTest::newRow("byte 26 ends the file") << QByteArray("a\r\nb\x1A\r\nc\r\n") << QStringList{"a", "b", "", "", ""}
                                           << QByteArray("a\r\nb\r\n\r\n\r\n\r\n");
    QTest::newRow("long path kept whole") << QByteArray(40000, 'a') << QStringList{QString(40000, 'a'), "", "", "", ""}
                                          << QByteArray(40000, 'a') + "\r\n\r\n\r\n\r\n\r\n";
    QTest::newRow("Windows-1252, blanks kept")
        << QByteArray(" C:\\Gr\xF6\xDF" "e \x80\r\n") << QStringList{" C:\\Größe €", "", "", "", ""}
        << QByteArray(" C:\\Gr\xF6\xDF" "e \x80\r\n\r\n\r\n\r\n\r\n");
    // A list in UTF-8 is written back in UTF-8, with its mark if it had one.
    QTest::newRow("UTF-8") << QByteArray("/home/\xC3\x9C" "bungen/prog\r\n")
                           << QStringList{"/home/Übungen/prog", "", "", "", ""}
                           << QByteArray("/home/\xC3\x9C" "bungen/prog\r\n\r\n\r\n\r\n\r\n");
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF/bin/x\r\n") << QStringList{"/bin/x", "", "", "", ""}
                                << QByteArray("\xEF\xBB\xBF/bin/x\r\n\r\n\r\n\r\n\r\n");
}

// The list as read is what the fields show, and OK writes exactly five CR LF
// lines back, then hides the dialog.
void tst_Programmliste::readAndSave()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, saved);
    SetFields({"alt1", "alt2", "alt3", "alt4", "alt5"});
    WriteFileBytes(ListFile(), file);
    QVERIFY(ShowList());
    QCOMPARE(Fields(), fields);
    Programmliste->Button11->click();
    QVERIFY(!Programmliste->isVisible());
    QCOMPARE(ReadFileBytes(ListFile()), saved);
    QCOMPARE(P->Ui.Messages.size(), 0);

    // Read back, the fields are the same.
    SetFields({});
    QVERIFY(ShowList());
    QCOMPARE(Fields(), fields);
}

// Without a list file the fields keep their text across hiding and showing,
// until OK creates the file.
void tst_Programmliste::missingFileKeepsFields()
{
    QVERIFY(ShowList());
    QCOMPARE(Fields(), QStringList(5, QString()));
    Programmliste->Edit3->setText("/usr/bin/env");
    Programmliste->Button12->click();
    QVERIFY(ShowList());
    QCOMPARE(Programmliste->Edit3->text(), QStringLiteral("/usr/bin/env"));
    Programmliste->Button11->click();
    QCOMPARE(ReadFileBytes(ListFile()), QByteArray("\r\n\r\n/usr/bin/env\r\n\r\n\r\n"));
}

// A list file that exists but cannot be read reports the error; the fields
// keep their text.
void tst_Programmliste::unreadableFileKeepsFields()
{
    WriteFileBytes(ListFile(), "/bin/alt\r\n");
    QCOMPARE(::chmod(QFile::encodeName(ListFile()).constData(), 0600), 0);
    QCOMPARE(::chmod(QFile::encodeName(FDir->path()).constData(), 0755), 0);
    SetFields({"eins", "zwei"});
    {
        TOrdinaryUser user;
        QVERIFY(user.Ok());
        QCOMPARE(Guard([] { Programmliste->FormActivate(Programmliste); }), false);
    }
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Dateizugriff verweigert."));
    QCOMPARE(Fields(), (QStringList{"eins", "zwei", "", "", ""}));
}

// Coming back from another form of the program reads the list again: typed
// but unsaved text is gone. Coming back from the frame, a document window and
// the about box all count.
void tst_Programmliste::activationReadsAgain()
{
    WriteFileBytes(ListFile(), "/bin/gespeichert\r\n");
    QVERIFY(ShowList());
    Form1->Neu1Click(nullptr);
    QVERIFY(ShowList());
    QCOMPARE(Programmliste->Edit1->text(), QStringLiteral("/bin/gespeichert"));

    for (QWidget* other : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(AboutBox)}) {
        Programmliste->Edit1->setText("/bin/getippt");
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        TProgramFixture::ProcessEvents();
        QCOMPARE(Programmliste->Edit1->text(), QStringLiteral("/bin/getippt"));
        Programmliste->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Programmliste));
        QTRY_COMPARE(Programmliste->Edit1->text(), QStringLiteral("/bin/gespeichert"));
    }

    // Being active already, nothing is read again.
    Programmliste->Edit1->setText("/bin/getippt");
    Programmliste->activateWindow();
    Programmliste->raise();
    TProgramFixture::ProcessEvents();
    QCOMPARE(Programmliste->Edit1->text(), QStringLiteral("/bin/getippt"));
}

// The real file dialog of "Durchsuchen" becomes the active window while it
// is open; returning from it is no return from another form, so the chosen
// path stays in the row although the list file holds another.
void tst_Programmliste::ownFileDialogKeepsFields()
{
    WriteFileBytes(ListFile(), "/bin/gespeichert\r\n/bin/zwei\r\n");
    WriteFileBytes(FDir->filePath("gewaehlt.sh"), "#!/bin/sh\n");
    QVERIFY(ShowList());
    Programmliste->Edit2->setText("/bin/getippt");
    SetUi(nullptr); // Qt's own dialogs
    QString title;
    QString directory;
    bool wasActive = false;
    QTimer::singleShot(0, [&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(fd);
        wasActive = QTest::qWaitForWindowActive(fd);
        title = fd->windowTitle();
        directory = fd->directory().absolutePath();
        fd->selectFile(FDir->filePath("gewaehlt.sh"));
        QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);
    });
    Programmliste->Button6->click();
    SetUi(&P->Ui);
    QVERIFY(wasActive);
    QCOMPARE(title, QStringLiteral("Pfad festlegen"));
    QCOMPARE(directory, QStringLiteral("/"));
    ReturnToList();
    QCOMPARE(Programmliste->Edit1->text(), FDir->filePath("gewaehlt.sh"));
    QCOMPARE(Programmliste->Edit2->text(), QStringLiteral("/bin/getippt"));
    QCOMPARE(ReadFileBytes(ListFile()), QByteArray("/bin/gespeichert\r\n/bin/zwei\r\n"));
}

void tst_Programmliste::starten_data()
{
    QTest::addColumn<QString>("field"); // "%1" stands for the test directory
    QTest::addColumn<bool>("started");
    QTest::newRow("existing program") << "%1/prog.sh" << true;
    QTest::newRow("existing document") << "%1/brief.txt" << true;
    QTest::newRow("relative to the working directory") << "brief.txt" << true;
    QTest::newRow("directory") << "%1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("missing file") << "%1/fehlt.exe" << false;
    QTest::newRow("blank before the name: not trimmed") << " %1/prog.sh" << false;
}

// "Starten" hands the field's unchanged text to the shell with the dialog as
// owner, or does nothing and shows nothing; the dialog stays open and nothing
// is saved.
void tst_Programmliste::starten()
{
    QFETCH(QString, field);
    QFETCH(bool, started);
    TFakeShell shell;
    WriteFileBytes(FDir->filePath("prog.sh"), "#!/bin/sh\n");
    WriteFileBytes(FDir->filePath("brief.txt"), "Hallo");
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(FDir->path()));
    QVERIFY(ShowList());
    const QString text = field.contains("%1") ? field.arg(FDir->path()) : field;
    QPushButton* buttons[] = {Programmliste->Button1, Programmliste->Button2, Programmliste->Button3,
                              Programmliste->Button4, Programmliste->Button5};
    for (int r = 0; r < 5; ++r) {
        shell.Requests.clear();
        QStringList fields(5, QString());
        fields[r] = text;
        SetFields(fields);
        buttons[r]->click();
        if (started) {
            QCOMPARE(shell.Requests.size(), 1);
            const TShellRequest& q = shell.Requests[0];
            QCOMPARE(q.Owner, static_cast<QWidget*>(Programmliste));
            QCOMPARE(q.Verb, QStringLiteral("open"));
            QCOMPARE(q.File, text);
            QCOMPARE(q.Parameters, QString());
            QCOMPARE(q.Directory, QString());
            QCOMPARE(q.ShowCmd, int(SW_SHOWNORMAL));
        } else {
            QCOMPARE(shell.Requests.size(), 0);
        }
    }
    QDir::setCurrent(cwd);
    QVERIFY(Programmliste->isVisible());
    QCOMPARE(P->Ui.Messages.size(), 0);
    QVERIFY(!QFile::exists(ListFile()));
}

// "Durchsuchen": the one open dialog as set up, the confirmed choice in the
// row, a cancelled one changing nothing, and nothing saved.
void tst_Programmliste::durchsuchen()
{
    QVERIFY(ShowList());
    TOpenDialog* od = Programmliste->OpenDialog1;
    QCOMPARE(od->Title, QStringLiteral("Pfad festlegen"));
    QCOMPARE(od->Filter, QStringLiteral("Alle Dateien (*.*)|*.*"));
    QCOMPARE(od->InitialDir, QStringLiteral("/"));
    QVERIFY(od->Options & ofFileMustExist);
    QVERIFY(od->Options & ofHideReadOnly);
    QVERIFY(od->Options & ofEnableSizing);
    // Qt's dialog built from it takes only existing files and starts at the
    // root of the file system.
    std::unique_ptr<QFileDialog> fd = TQtUi::CreateFileDialog(*od, nullptr);
    QCOMPARE(fd->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(fd->directory().absolutePath(), QStringLiteral("/"));
    QCOMPARE(fd->windowTitle(), QStringLiteral("Pfad festlegen"));
    fd.reset();

    QPushButton* buttons[] = {Programmliste->Button6, Programmliste->Button7, Programmliste->Button8,
                              Programmliste->Button9, Programmliste->Button10};
    QStringList seen;
    for (int r = 0; r < 5; ++r) {
        const QString chosen = QStringLiteral("/opt/prog%1").arg(r + 1);
        P->Ui.OnOpenDialog = [&](TOpenDialog& d) {
            seen.append(d.FileName);
            d.FileName = chosen;
            return true;
        };
        buttons[r]->click();
        QCOMPARE(Fields()[r], chosen);
    }
    // The dialog object is shared and keeps the last choice.
    QCOMPARE(seen, (QStringList{"", "/opt/prog1", "/opt/prog2", "/opt/prog3", "/opt/prog4"}));
    P->Ui.OnOpenDialog = [](TOpenDialog& d) {
        d.FileName = "/verworfen";
        return false;
    };
    Programmliste->Button8->click();
    QCOMPARE(Fields()[2], QStringLiteral("/opt/prog3"));
    QCOMPARE(od->FileName, QStringLiteral("/opt/prog5"));
    QCOMPARE(P->Ui.OpenDialogCount, 6);
    QVERIFY(!QFile::exists(ListFile()));
}

void tst_Programmliste::saveFailures_data()
{
    QTest::addColumn<bool>("withDaten");
    QTest::addColumn<QString>("message");
    QTest::newRow("no Daten directory") << false << "Ungültiger Dateiname.";
    QTest::newRow("read-only list file") << true << "Dateizugriff verweigert.";
}

// A failed save shows the input/output error in the error box; the dialog
// stays open with the fields as typed, and the old file is intact.
void tst_Programmliste::saveFailures()
{
    QFETCH(bool, withDaten);
    QFETCH(QString, message);
    const QByteArray old("/bin/alt\r\n\r\n\r\n\r\n\r\n");
    if (withDaten) {
        WriteFileBytes(ListFile(), old);
        QVERIFY(QFile::setPermissions(ListFile(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    } else {
        QVERIFY(QDir(FDir->filePath("Daten")).removeRecursively());
    }
    QVERIFY(ShowList());
    const QStringList typed{"/neu/1", "", "/neu/3", "", "/neu/5"};
    SetFields(typed);
    Programmliste->Button11->click();
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, message);
    QCOMPARE(P->Ui.Messages[0].Caption, QStringLiteral("tst_programmliste"));
    QCOMPARE(P->Ui.Messages[0].Flags, MB_OK + MB_ICONSTOP);
    QVERIFY(Programmliste->isVisible());
    QCOMPARE(Fields(), typed);
    if (withDaten) {
        QCOMPARE(ReadFileBytes(ListFile()), old);
        QCOMPARE(QDir(FDir->filePath("Daten")).entryList(QDir::Files | QDir::Hidden), QStringList{"Programmpfade.txt"});
    } else {
        QVERIFY(!QFileInfo::exists(FDir->filePath("Daten")));
    }

    // Corrected, the same fields save.
    if (withDaten)
        QVERIFY(QFile::setPermissions(ListFile(), QFile::ReadOwner | QFile::WriteOwner));
    else
        QVERIFY(QDir(FDir->path()).mkpath("Daten"));
    Programmliste->Button11->click();
    QCOMPARE(P->Ui.Messages.size(), 1);
    QVERIFY(!Programmliste->isVisible());
    QCOMPARE(ReadFileBytes(ListFile()), QByteArray("/neu/1\r\n\r\n/neu/3\r\n\r\n/neu/5\r\n"));
}

// With Qt's real error box: it takes the activation while it is open, and
// returning from it does not read the list again over the typed fields.
void tst_Programmliste::errorBoxKeepsFields()
{
    WriteFileBytes(ListFile(), "/bin/alt\r\n");
    ::chmod(QFile::encodeName(ListFile()).constData(), 0444);
    QVERIFY(ShowList());
    Programmliste->Edit1->setText("/bin/neu");
    SetUi(nullptr);
    QString text;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowActive(box));
        text = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    Programmliste->Button11->click();
    SetUi(&P->Ui);
    QCOMPARE(text, QStringLiteral("Dateizugriff verweigert."));
    ReturnToList();
    QCOMPARE(Programmliste->Edit1->text(), QStringLiteral("/bin/neu"));
    QVERIFY(Programmliste->isVisible());
}

// Abbrechen and the close box hide the dialog and write nothing.
void tst_Programmliste::cancelAndCloseDoNotWrite()
{
    WriteFileBytes(ListFile(), "/bin/alt\r\n");
    QVERIFY(ShowList());
    Programmliste->Edit1->setText("/bin/neu");
    Programmliste->Button12->click();
    QVERIFY(!Programmliste->isVisible());
    QCOMPARE(ReadFileBytes(ListFile()), QByteArray("/bin/alt\r\n"));

    QVERIFY(ShowList());
    Programmliste->Edit1->setText("/bin/neu");
    QVERIFY(Programmliste->close());
    QVERIFY(!Programmliste->isVisible());
    QCOMPARE(ReadFileBytes(ListFile()), QByteArray("/bin/alt\r\n"));
    QCOMPARE(Programmliste->Edit1->text(), QStringLiteral("/bin/neu"));
}

QTEST_MAIN(tst_Programmliste)
#include "tst_programmliste.moc"
