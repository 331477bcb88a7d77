// The application object: its title, the default error report, the guard
// around event handlers, the German standard dialogs, and the Qt side of the
// modal UI (message boxes, file dialogs built from the program's filters).
#include "Application.h"
#include "ColMemo.h"
#include "ErrorBox.h"
#include "Errors.h"
#include "Menus.h"
#include "ProgramFixture.h"
#include "StdDialogs.h"
#include "Ui.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <new>
#include <stdexcept>
#include <string>

// Tests for the application layer: the title taken from the executable name, the full stop added
// to error texts, and the handler guard that reports an error and goes on. They also cover German
// texts for unexpected C++ exceptions, short-cut codes, the real Qt message box and its
// translations, and the locale the program picks. The rest checks how the program's filter strings
// become Qt file dialogs and how those dialogs hand back the chosen type and name. Most tests
// build a TProgramFixture and read the boxes recorded by its fake UI. germanMessageBox and
// yesNoHasNoEscape instead answer a real modal box from a zero-delay timer, which fires once the
// box's event loop is running.
class tst_Application : public QObject {
    Q_OBJECT

private slots:
    void titleFromExecutable_data();
    void titleFromExecutable();
    void errorBoxText_data();
    void errorBoxText();
    void guardReportsAndGoesOn();
    void unexpectedErrorsInGerman_data();
    void unexpectedErrorsInGerman();
    void shortCutCodes_data();
    void shortCutCodes();
    void germanMessageBox();
    void ownTranslationsFirst_data();
    void ownTranslationsFirst();
    void yesNoHasNoEscape();
    void nameFilters();
    void programLocale_data();
    void programLocale();
    void cLocaleGivesGermanFormats();
    void saveDialogFollowsType();
};

void tst_Application::titleFromExecutable_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    // The title is the base name without its last extension, with the first letter kept as written
    // and the rest lowered: "ZENTARIL.EXE" gives "Zentaril" and "Mein.Editor.bin" gives
    // "Mein.editor".
    QTest::newRow("as built") << "/opt/bin/Zentaril" << "Zentaril";
    QTest::newRow("upper case with extension") << "/x/ZENTARIL.EXE" << "Zentaril";
    QTest::newRow("first letter kept small") << "/x/zENTARIL" << "zentaril";
    QTest::newRow("last extension only") << "/x/Mein.Editor.bin" << "Mein.editor";
    QTest::newRow("umlaut lowered") << "/x/ÄÖÜ" << "Äöü";
}

void tst_Application::titleFromExecutable()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TApplication::TitleFromExecutable(path), title);
}

void tst_Application::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rows expect a full stop after a final letter, digit or '/', and none after '.', '!',
    // ',', '-', a blank or ')'; an empty message stays empty.
    QTest::newRow("letter") << "Datei a kann nicht erstellt werden" << "Datei a kann nicht erstellt werden.";
    QTest::newRow("full stop") << "Fertig." << "Fertig.";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("exclamation mark sorts before") << "Achtung!" << "Achtung!";
    QTest::newRow("comma sorts before") << "eins," << "eins,";
    QTest::newRow("hyphen sorts before") << "E/A-" << "E/A-";
    QTest::newRow("blank sorts before") << "Ende " << "Ende ";
    QTest::newRow("slash sorts after") << "a/" << "a/.";
    QTest::newRow("digit") << "E/A-Fehler 32" << "E/A-Fehler 32.";
    QTest::newRow("closing parenthesis sorts before") << "Maximum (-1)" << "Maximum (-1)";
    QTest::newRow("umlaut") << "Kapazität" << "Kapazität.";
}

void tst_Application::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message), shown);
}

// An error raised by a menu command is shown in the stop box with the
// application's title; the program goes on with the next command.
void tst_Application::guardReportsAndGoesOn()
{
    TProgramFixture p;
    TMainMenu menu;
    TMenuItem* top = menu.Add("Datei");
    TMenuItem* failing = top->Add("Fehler");
    TMenuItem* working = top->Add("Gut");
    int steps = 0;
    failing->OnClick = [&](QObject*) {
        ++steps;
        // EInOutError(5) must come out as "Dateizugriff verweigert." and must not stop the next
        // menu command.
        throw EInOutError(5);
    };
    working->OnClick = [&](QObject*) { ++steps; };
    failing->Action()->trigger();
    working->Action()->trigger();
    QCOMPARE(steps, 2);
    QCOMPARE(p.Ui.Messages.size(), 1);
    QCOMPARE(p.Ui.Messages[0].Text, QStringLiteral("Dateizugriff verweigert."));
    // The caption is the title taken from this test's executable name, as in titleFromExecutable.
    QCOMPARE(p.Ui.Messages[0].Caption, QStringLiteral("tst_application"));
    QCOMPARE(p.Ui.Messages[0].Flags, MB_OK + MB_ICONSTOP);
    // Guard returns false after reporting, and the text gets no full stop because it ends in ')'.
    QCOMPARE(Guard([] { throw EStringListError(-1); }), false);
    QCOMPARE(p.Ui.Messages[1].Text, QStringLiteral("Der Index der Liste überschreitet das Maximum (-1)"));
    QCOMPARE(Guard([] {}), true);
}

void tst_Application::unexpectedErrorsInGerman_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    const QString memory = QStringLiteral("Zu wenig Arbeitsspeicher.");
    const QString unexpected = QStringLiteral("Unerwarteter Fehler, der Vorgang wurde abgebrochen.");
    QTest::newRow("std::bad_alloc") << 0 << memory;
    QTest::newRow("std::length_error") << 1 << memory;
    QTest::newRow("std::runtime_error") << 2 << unexpected;
    QTest::newRow("std::out_of_range") << 3 << unexpected;
    QTest::newRow("keine std::exception") << 4 << unexpected;
}

// No C++ library text in English ("std::bad_alloc.") reaches the user: an
// unexpected error in a menu command is reported in German and the program
// goes on.
void tst_Application::unexpectedErrorsInGerman()
{
    QFETCH(int, kind);
    QFETCH(QString, shown);
    TProgramFixture p;
    TMainMenu menu;
    TMenuItem* failing = menu.Add("Datei")->Add("Fehler");
    failing->OnClick = [kind](QObject*) {
        switch (kind) {
        case 0: throw std::bad_alloc();
        case 1: throw std::length_error("vector::_M_realloc_insert");
        case 2: throw std::runtime_error("boom");
        // std::string::at past the end throws std::out_of_range, which is the case this row is
        // named for.
        case 3: (void)std::string().at(1); break;
        default: throw 42;
        }
    };
    failing->Action()->trigger();
    QCOMPARE(p.Ui.Messages.size(), 1);
    QCOMPARE(p.Ui.Messages[0].Text, shown);
    QCOMPARE(p.Ui.Messages[0].Caption, QStringLiteral("tst_application"));
    QCOMPARE(p.Ui.Messages[0].Flags, MB_OK + MB_ICONSTOP);
}

void tst_Application::shortCutCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Ctrl+N gives 16462 and Ctrl+A gives 16449; they differ by 13, as N and A do. A modifier
    // pressed alone gives code 0 and no text.
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << 16462 << "Strg+N";
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << 16449 << "Strg+A";
    QTest::newRow("F3") << int(Qt::Key_F3) << 0 << 114 << "F3";
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << 116 << "F5";
    QTest::newRow("Shift+Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier) << 24666
                                  << "Umschalt+Strg+Z";
    QTest::newRow("Shift+Del") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << 8238 << "Umschalt+Entf";
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << 0 << "";
}

void tst_Application::shortCutCodes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(ShortCutFromKey(key, Qt::KeyboardModifiers(modifiers)), code);
    QCOMPARE(ShortCutToText(code), text);
}

// The real box: Qt's German translations, the warning icon, Ja/Nein.
void tst_Application::germanMessageBox()
{
    TApplication app;
    app.Initialize();
    QString title;
    QStringList buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Fires once the modal box's event loop is running. It records the box and then clicks No, so
    // MessageBox returns IDNO.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        icon = box->icon();
        for (QAbstractButton* b : box->buttons())
            buttons.append(b->text());
        box->button(QMessageBox::No)->click();
    });
    TQtUi ui;
    QCOMPARE(ui.MessageBox("Unbenannt speichern?", "Zentaril", MB_YESNO + MB_ICONWARNING), int(IDNO));
    QCOMPARE(title, QStringLiteral("Zentaril"));
    QCOMPARE(icon, QMessageBox::Warning);
    // Sorted because the button order depends on the platform style.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"&Ja", "&Nein"}));
}

// An installed program folder carries its own copy of Qt's German texts in
// "translations" beside the executable; it is preferred, and Qt's own serve
// when the copy is missing or unusable.
void tst_Application::ownTranslationsFirst_data()
{
    // "qt" copies Qt's real catalogue; any other non-empty bytes make a damaged file that must be
    // passed over.
    QTest::addColumn<QByteArray>("ownCopy");  // "" = none, "qt" = Qt's file
    QTest::addColumn<bool>("fromOwn");
    QTest::newRow("own copy") << QByteArray("qt") << true;
    QTest::newRow("no own copy") << QByteArray() << false;
    QTest::newRow("damaged own copy") << QByteArray("kein Katalog") << false;
}

void tst_Application::ownTranslationsFirst()
{
    QFETCH(QByteArray, ownCopy);
    QFETCH(bool, fromOwn);
    const QString qtDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    QTemporaryDir dir;
    const QString own = dir.filePath("translations");
    QVERIFY(QDir().mkpath(own));
    if (ownCopy == "qt")
        QVERIFY(QFile::copy(qtDir + "/qtbase_de.qm", own + "/qtbase_de.qm"));
    else if (!ownCopy.isEmpty())
        WriteFileBytes(own + "/qtbase_de.qm", ownCopy);

    QTranslator translator;
    QVERIFY(TApplication::LoadQtTranslation(&translator, {own, qtDir}));
    // The directory of the loaded file shows which place supplied the catalogue.
    QCOMPARE(QFileInfo(translator.filePath()).absolutePath(), QDir(fromOwn ? own : qtDir).absolutePath());
    QCOMPARE(translator.translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));

    // Neither place holds one: the program goes on in Qt's English.
    QTranslator none;
    QCOMPARE(TApplication::LoadQtTranslation(&none, {dir.filePath("fehlt")}), false);
    QVERIFY(none.isEmpty());
}

// Escape and the close button leave a Yes/No question open; only the
// buttons answer it.
void tst_Application::yesNoHasNoEscape()
{
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        // Escape and a close request are tried first. qWait gives them time to act before the
        // box's visibility is checked, and Yes is then clicked so the blocking call returns.
        QTest::keyClick(box, Qt::Key_Escape);
        box->close();
        QTest::qWait(50);
        stillOpen = box->isVisible() && QApplication::activeModalWidget() == box;
        box->button(QMessageBox::Yes)->click();
    });
    TQtUi ui;
    QCOMPARE(ui.MessageBox("Unbenannt speichern?", "Zentaril", MB_YESNO + MB_ICONWARNING), int(IDYES));
    QVERIFY(stillOpen);
}

void tst_Application::nameFilters()
{
    TOpenDialog open;
    open.Options = ofHideReadOnly | ofFileMustExist;
    // The filter string alternates description and patterns, separated by '|'. The patterns' ';'
    // becomes a blank and they are appended in parentheses, with "*.*" turned into "*".
    open.Filter = "HTML & TXT (*.htm, *.html, *.txt)|*.htm;*.html;*.txt|Alle Dateien (*.*)|*.*";
    QCOMPARE(TQtUi::NameFilters(open), (QStringList{"HTML & TXT (*.htm, *.html, *.txt) (*.htm *.html *.txt)",
                                                     "Alle Dateien (*.*) (*)"}));
    // The user sees the exact descriptions.
    std::unique_ptr<QFileDialog> fd = TQtUi::CreateFileDialog(open, nullptr);
    auto* combo = fd->findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(combo);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("HTML & TXT (*.htm, *.html, *.txt)"));
    QCOMPARE(combo->itemText(1), QStringLiteral("Alle Dateien (*.*)"));
    QCOMPARE(fd->fileMode(), QFileDialog::ExistingFile);
}

void tst_Application::programLocale_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("used");
    // Only the C locale is replaced, by de_DE; every real locale is kept as it is.
    QTest::newRow("C") << QLocale::c() << "de_DE";
    QTest::newRow("en_US") << QLocale("en_US") << "en_US";
    QTest::newRow("fr_FR") << QLocale("fr_FR") << "fr_FR";
    QTest::newRow("de_AT") << QLocale("de_AT") << "de_AT";
}

// A real locale the user chose is kept; no locale at all (C, POSIX) gives the
// German program German formats.
void tst_Application::programLocale()
{
    QFETCH(QLocale, system);
    QFETCH(QString, used);
    QCOMPARE(ProgramLocale(system).name(), used);
}

// The tests run under LC_ALL=C.UTF-8, a system without a locale: the date
// command and the file dialog's sizes and dates come out German.
void tst_Application::cLocaleGivesGermanFormats()
{
    // A precondition of the test: with any other system locale, the German formats below would not
    // prove the C-to-German rule.
    QCOMPARE(QLocale::system().language(), QLocale::C);
    // The default locale as it was before Initialize; it is restored at the end so later tests
    // start from the same default.
    const QLocale saved;
    TProgramFixture p;
    p.App->Initialize();
    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    // A fixed clock makes the inserted date predictable: 16 Dec 2026 13:05:09 gives "16.12.26
    // 13:05:09".
    doc->Clock = [] { return QDateTime(QDate(2026, 12, 16), QTime(13, 5, 9)); };
    doc->UhrzeitDatum1->Action()->trigger();
    QCOMPARE(QString::fromLatin1(doc->Quelltext->Text()), QStringLiteral("16.12.26 13:05:09"));

    QTemporaryDir dir;
    const QString path = dir.filePath("seite.htm");
    // 1536 bytes are 1.5 KiB, shown with a German decimal comma as "1,50 KiB".
    WriteFileBytes(path, QByteArray(1536, 'x'));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 16), QTime(13, 5)), QFileDevice::FileModificationTime));
    file.close();
    TOpenDialog open;
    open.FileName = path;
    std::unique_ptr<QFileDialog> fd = TQtUi::CreateFileDialog(open, nullptr);
    fd->setViewMode(QFileDialog::Detail);
    fd->show();
    auto* view = fd->findChild<QTreeView*>("treeView");
    QVERIFY(view);
    QAbstractItemModel* model = view->model();
    QModelIndex row;
    // The file model fills in asynchronously, so the row is looked up repeatedly until it appears.
    QVERIFY(QTest::qWaitFor([&] {
        row = model->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole, "seite.htm", 1,
                           Qt::MatchExactly).value(0);
        return row.isValid();
    }));
    // Column 1 of the file model is the size and column 3 the modification date.
    QCOMPARE(model->index(row.row(), 1, row.parent()).data().toString(), QStringLiteral("1,50 KiB"));
    QCOMPARE(model->index(row.row(), 3, row.parent()).data().toString(), QStringLiteral("16.12.26 13:05"));
    fd->close();
    QLocale::setDefault(saved);
}

// The save dialog of a document window, shown by Qt: the listed files follow
// the type, the default extension follows the type while the dialog is open,
// and the typed name comes back as a full path with that extension.
void tst_Application::saveDialogFollowsType()
{
    TProgramFixture p;
    QTemporaryDir dir;
    for (const char* name : {"a.htm", "b.html", "c.txt", "ohne"})
        WriteFileBytes(dir.filePath(name), "x");
    Form1->Neu1Click(nullptr);
    TSaveDialog* sd = Form1->ActiveMDIChild()->SaveDialog1;
    sd->FileName = dir.filePath("start.htm");
    std::unique_ptr<QFileDialog> fd = TQtUi::CreateFileDialog(*sd, nullptr);
    fd->show();
    auto* combo = fd->findChild<QComboBox*>("fileTypeCombo");
    auto* view = fd->findChild<QListView*>("listView");
    QVERIFY(combo && view);
    QCOMPARE(combo->itemText(2), QStringLiteral("Textdatei (*.txt)"));
    // Comes from the initial file name "start.htm", whose type is the first filter.
    QCOMPARE(fd->defaultSuffix(), QStringLiteral("htm"));
    const auto listed = [&] {
        QStringList names;
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r)
            names.append(view->model()->index(r, 0, root).data().toString());
        names.sort();
        return names;
    };
    QTRY_COMPARE(listed(), QStringList{"a.htm"});

    // Two presses move the combo from index 0 to 2. FilterIndex counts from 1, so combo index 2 is
    // FilterIndex 3 and takes the "txt" extension.
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), 2);
    QCOMPARE(sd->FilterIndex, 3);
    QCOMPARE(sd->DefaultExt, QStringLiteral("txt"));
    QCOMPARE(fd->defaultSuffix(), QStringLiteral("txt"));
    QTRY_COMPARE(listed(), QStringList{"c.txt"});
    // The last entry has no extension: DefaultExt becomes empty and every file is listed. Up then
    // returns to the text type, so the typed name gets ".txt".
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(sd->DefaultExt, QString());
    QTRY_COMPARE(listed(), (QStringList{"a.htm", "b.html", "c.txt", "ohne"}));
    QTest::keyClick(combo, Qt::Key_Up);

    auto* edit = fd->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    edit->setText("notiz");
    // accept is a slot of QFileDialog, so it is called through the meta-object; the dialog closes
    // without running a modal loop.
    QMetaObject::invokeMethod(fd.get(), "accept");
    // Copies the dialog's accepted path and the selected type back into the program's save dialog.
    TQtUi::TakeResult(*fd, *sd);
    QCOMPARE(sd->FileName, dir.filePath("notiz.txt"));
    QCOMPARE(sd->FilterIndex, 3);
}

QTEST_MAIN(tst_Application)
#include "tst_application.moc"
