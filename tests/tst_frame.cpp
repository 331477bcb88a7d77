// The main frame: start-up, opening windows, tiling, menu merging with the
// shortcut dispatch, and quitting.
#include "ColMemo.h"
#include "Menus.h"
#include "ProgramFixture.h"
#include "StdDialogs.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Collects the frame's menu bar captions in order. menuMerging uses them to tell whether the
// frame's or a document's menu is merged in.
QStringList BarTitles()
{
    QStringList titles;
    for (QAction* a : Form1->menuBar()->actions())
        titles.append(a->text());
    return titles;
}

// Counts the frame's resize events: each one tiles too (FormResize), so the
// tiles that other steps make are the ones beyond these.
class TResizeCounter : public QObject {
public:
    // Counting starts at construction, so resizes that happened before the counter exists are not
    // included.
    explicit TResizeCounter(QObject* watched) { watched->installEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++Count;
        // Returning false passes every event on; the filter only counts.
        return false;
    }
};

// One expected menu row: the item, its caption as UTF-8 and its shortcut as the integer code
// ShortCut() returns, 0 meaning none.
struct TMenuRow {
    TMenuItem* Item;
    const char* Caption;
    int ShortCut;
};

} // namespace

// Each test creates its own TProgramFixture in P, with arguments of its choosing, and a fresh
// temporary directory in init. cleanup drops both again, the fixture first.
class tst_Frame : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void longLivedWindows();
    void windowsOnRequestAfterTheFirstFrame_data();
    void windowsOnRequestAfterTheFirstFrame();
    void commandLine_data();
    void commandLine();
    void commandLineFileUnreadable();
    void commandLineSpecialFile_data();
    void commandLineSpecialFile();
    void menusAsTabled();
    void separatorsAreLinesOnly();
    void newAndOpen();
    void openFailureKeepsEmptyWindow();
    void tileStacksWindows();
    void menuMerging();
    void shortcutsReachTheMergedMenu();
    void shortcutRunsParentsAndRespectsEnabled();
    void controlKeysNeverReachTheText();
    void quittingAsksEveryModifiedDocument();
    void saveErrorStopsQuitting();

private:
    std::unique_ptr<TProgramFixture> P;
    std::unique_ptr<QTemporaryDir> Dir;
    // Only valid between init and cleanup, while Dir exists.
    QString Path(const QString& name) const { return Dir->filePath(name); }
};

void tst_Frame::init()
{
    // A new directory per test keeps one test's files out of the next.
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
}

void tst_Frame::cleanup()
{
    // The fixture is destroyed while the directory still exists.
    P.reset();
    Dir.reset();
}

void tst_Frame::longLivedWindows()
{
    P = std::make_unique<TProgramFixture>(QStringList{}, false);
    // With this two-argument fixture the three dialogs exist as soon as it is built.
    // windowsOnRequestAfterTheFirstFrame shows that the three-argument form delays them.
    QVERIFY(Form1 && AboutBox && Form5 && Programmliste);
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Zentaril"));
    QCOMPARE(Form1->size(), QSize(800, 600));
    QCOMPARE(Form1->PageControl1->width(), 148);
    QCOMPARE(Form1->PageControl1->tabPosition(), QTabWidget::South);
    QCOMPARE(Form1->PageControl1->tabText(0), QStringLiteral("Dateisystem"));
    QCOMPARE(Form1->PageControl1->tabText(1), QStringLiteral("Clipbook"));
    QCOMPARE(Form1->OpenDialog1->Filter,
             QStringLiteral("HTML & TXT (*.htm, *.html, *.txt)|*.htm;*.html;*.txt|Alle Dateien (*.*)|*.*"));
    // The options are compared as one unsigned bit set, so an extra or missing flag fails.
    QCOMPARE(Form1->OpenDialog1->Options, unsigned(ofHideReadOnly | ofFileMustExist | ofEnableSizing));

    // Expected class name, caption, size and stay-on-top state for each long-lived dialog. Of the
    // three, only the print settings window stays on top.
    struct TDialogRow {
        QWidget* Window;
        const char* Class;
        const char* Caption;
        QSize Client;
        bool OnTop;
    };
    const TDialogRow rows[] = {
        {AboutBox, "TAboutBox", "Info", {241, 133}, false},
        {Form5, "TForm5", "Druckeinstellungen", {180, 145}, true},
        {Programmliste, "TProgrammliste", "Programmliste", {420, 241}, false},
    };
    for (const TDialogRow& row : rows) {
        QCOMPARE(row.Window->metaObject()->className(), row.Class);
        QCOMPARE(row.Window->windowTitle(), QString::fromUtf8(row.Caption));
        QCOMPARE(row.Window->size(), row.Client);
        QCOMPARE(bool(row.Window->windowFlags() & Qt::WindowStaysOnTopHint), row.OnTop);
        QVERIFY(row.Window->isHidden());
    }

    // No document window before the frame is first shown.
    QCOMPARE(Form1->MDIChildren().size(), 0);
}

// The about box, the print settings and the program list are made once the
// frame has painted its first frame (making them before held it back); a
// command that wants one sooner makes them at once.
void tst_Frame::windowsOnRequestAfterTheFirstFrame_data()
{
    QTest::addColumn<bool>("commandFirst");
    QTest::newRow("frame painted") << false;
    QTest::newRow("Info before the first frame") << true;
}

void tst_Frame::windowsOnRequestAfterTheFirstFrame()
{
    QFETCH(bool, commandFirst);
    // With the third argument false the dialogs are not made yet. Processing events while the
    // frame is unshown still makes none of them.
    P = std::make_unique<TProgramFixture>(QStringList{}, false, false);
    QVERIFY(Form1);
    TProgramFixture::ProcessEvents();
    QVERIFY(!AboutBox && !Form5 && !Programmliste);
    if (commandFirst) {
        // Triggering the about command before the frame is shown makes all three dialogs at once,
        // but shows only the about box.
        Form1->berZentaril1->Action()->trigger();
        QVERIFY(AboutBox && Form5 && Programmliste);
        QVERIFY(AboutBox->isVisible());
        QVERIFY(Form5->isHidden() && Programmliste->isHidden());
        // Made once: the frame's first paint makes no second set.
        const QPointer<QWidget> about = AboutBox;
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        TProgramFixture::ProcessEvents();
        QCOMPARE(AboutBox, about.data());
        return;
    }
    // What the frame's first paint finds, and what comes right after it.
    struct TFirstPaint : QObject {
        bool Painted = false;
        bool MadeBefore = false;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && !Painted) {
                Painted = true;
                MadeBefore = AboutBox || Form5 || Programmliste;
            }
            return false;
        }
    } first;
    Form1->installEventFilter(&first);
    Form1->show();
    // QTRY_VERIFY keeps running the event loop until the first paint arrives. The dialogs must be
    // absent at that moment and appear afterwards.
    QTRY_VERIFY(first.Painted);
    QVERIFY(!first.MadeBefore);
    QTRY_VERIFY(AboutBox && Form5 && Programmliste);
    // Removed while the local filter object is still alive, since it goes out of scope at the end
    // of the function.
    Form1->removeEventFilter(&first);
    for (QWidget* window : {static_cast<QWidget*>(AboutBox), static_cast<QWidget*>(Form5),
                            static_cast<QWidget*>(Programmliste)})
        QVERIFY(window->isHidden());
}

void tst_Frame::commandLine_data()
{
    QTest::addColumn<QStringList>("files");   // created in the temporary directory
    QTest::addColumn<QStringList>("args");    // "%1" stands for the directory
    QTest::addColumn<QString>("title");       // empty: no window
    QTest::addColumn<bool>("tiled");
    // Without arguments nothing is opened, and the only tiles are the ones the resizes cause.
    QTest::newRow("no arguments") << QStringList{"a.txt"} << QStringList{} << QString() << false;
    QTest::newRow("one name") << QStringList{"a.txt"} << QStringList{"%1/a.txt"} << "%1/a.txt" << true;
    // Arguments are joined with a single blank into one name, so "mein" and "test.htm" open the
    // file "mein test.htm".
    QTest::newRow("blank split into two") << QStringList{"mein test.htm"} << QStringList{"%1/mein", "test.htm"}
                                          << "%1/mein test.htm" << true;
    // Joining with a single blank gives "a b.txt", which matches no file. No window remains, but
    // the frame still tiles once.
    QTest::newRow("two blanks joined as one") << QStringList{"a  b.txt"} << QStringList{"%1/a", "b.txt"} << QString()
                                              << true;
    // Two names are also joined into one nonexistent name: no window, one tile.
    QTest::newRow("two names") << QStringList{"a.txt", "b.txt"} << QStringList{"%1/a.txt", "%1/b.txt"} << QString()
                               << true;
    // A directory opens no document window but still causes the one tile.
    QTest::newRow("a directory") << QStringList{} << QStringList{"%1"} << QString() << true;
    // The relative name is looked up in the current directory, which commandLine sets to the
    // temporary one, and the caption keeps it relative.
    QTest::newRow("relative name stays relative") << QStringList{"rel.txt"} << QStringList{"rel.txt"} << "rel.txt"
                                                  << true;
}

void tst_Frame::commandLine()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, args);
    QFETCH(QString, title);
    QFETCH(bool, tiled);
    for (const QString& f : files)
        WriteFileBytes(Path(f), "x");
    QStringList real;
    for (const QString& a : args)
        real.append(QString(a).replace("%1", Dir->path()));
    // The current directory is switched only while the fixture starts and the first events run,
    // then restored. That is the window in which relative arguments are resolved.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(Dir->path());
    P = std::make_unique<TProgramFixture>(real, false);
    // The spy and the counter are set up before show(), so both the resize tiles and the
    // command-line tile are counted.
    QSignalSpy tiles(Form1, &TForm1::Tiled);
    TResizeCounter resizes(Form1);
    // Command-line files are not opened until the frame is shown.
    QCOMPARE(Form1->MDIChildren().size(), 0);
    Form1->show();
    TProgramFixture::ProcessEvents();
    QDir::setCurrent(saved);
    const QList<TForm2*> docs = Form1->MDIChildren();
    QCOMPARE(docs.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty())
        QCOMPARE(docs[0]->Caption(), QString(title).replace("%1", Dir->path()));
    // Every resize also tiles, so the tiles beyond the resize count are those the command line
    // caused: one if tiled, none otherwise.
    QVERIFY(resizes.Count >= 1); // shown at its size
    QCOMPARE(tiles.count() - resizes.Count, tiled ? 1 : 0);
    QCOMPARE(P->Ui.Messages.size(), 0);
}

// The window is made before loading: it stays, empty and "Unbenannt", and
// the frame does not tile after it; the frame is shown all the same.
void tst_Frame::commandLineFileUnreadable()
{
    // The embedded NUL byte makes the file unloadable as a document. One message is expected, and
    // the blank window made for it is kept.
    WriteFileBytes(Path("nul.txt"), QByteArray("a\0b", 3));
    P = std::make_unique<TProgramFixture>(QStringList{Path("nul.txt")}, false);
    QSignalSpy tiles(Form1, &TForm1::Tiled);
    TResizeCounter resizes(Form1);
    Form1->show();
    TProgramFixture::ProcessEvents();
    QVERIFY(Form1->isVisible());
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(Form1->MDIChildren().size(), 1);
    QCOMPARE(Form1->MDIChildren()[0]->Caption(), QStringLiteral("Unbenannt"));
    QCOMPARE(tiles.count() - resizes.Count, 0);
}

void tst_Frame::commandLineSpecialFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("Gerät") << "device";
}

// A name that is no regular file opens nothing and blocks nothing: the frame
// appears at once with the error. A FIFO would block a plain open until a
// writer comes; a helper comes late, so that a blocked start ends the test.
void tst_Frame::commandLineSpecialFile()
{
    QFETCH(QString, kind);
    // The device case uses /dev/null directly. The FIFO case replaces it with a named pipe in the
    // temporary directory.
    QString name = QStringLiteral("/dev/null");
    std::atomic<bool> done{false};
    std::thread unblock;
    if (kind == QLatin1String("fifo")) {
        name = Path("pipe.htm");
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0644), 0);
        // The helper first waits up to 3000 ms, polling done every 50 ms. It then opens the pipe
        // for writing, non-blocking, every 20 ms until done. A start blocked on the pipe is thus
        // freed only late and fails the time bound instead of hanging the run.
        unblock = std::thread([&done, path = QFile::encodeName(name)] {
            for (int waited = 0; !done && waited < 3000; waited += 50)
                QThread::msleep(50);
            while (!done) {
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                QThread::msleep(20);
            }
        });
    }
    QElapsedTimer timer;
    timer.start();
    P = std::make_unique<TProgramFixture>(QStringList{name}, false);
    Form1->show();
    TProgramFixture::ProcessEvents();
    const qint64 elapsed = timer.elapsed();
    // Set before joining so the helper leaves both of its loops.
    done = true;
    if (unblock.joinable())
        unblock.join();
    QVERIFY(Form1->isVisible());
    // The whole start, first events included, must take under 2000 ms, well below the helper's
    // 3000 ms head start.
    QVERIFY2(elapsed < 2000, qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
    QCOMPARE(P->Ui.Messages.size(), 1);
    // The message names the file exactly as it was passed, and the empty "Unbenannt" window stays.
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(name));
    QCOMPARE(Form1->MDIChildren().size(), 1);
    QCOMPARE(Form1->MDIChildren()[0]->Caption(), QStringLiteral("Unbenannt"));
}

void tst_Frame::menusAsTabled()
{
    P = std::make_unique<TProgramFixture>();
    TForm1* f = Form1;
    // Rows follow menu order. "-" marks a separator, while N1 carries the caption "?" and is the
    // submenu whose four items follow.
    const TMenuRow frame[] = {
        {f->Datei1, "Datei", 0}, {f->Neu1, "Neu", 16462}, {f->ffnen1, "Öffnen...", 16463}, {f->N2, "-", 0},
        {f->Programmlisteaufrufen1, "Programmliste aufrufen", 115}, {f->N3, "-", 0},
        {f->Beenden1, "Beenden", 16465}, {f->N1, "?", 0}, {f->ZurHomepage1, "Zur Homepage", 0},
        {f->EMailschicken1, "E-Mail schicken", 0}, {f->N4, "-", 0}, {f->berZentaril1, "Über Zentaril", 0},
    };
    for (const TMenuRow& row : frame) {
        QCOMPARE(row.Item->Caption(), QString::fromUtf8(row.Caption));
        QCOMPARE(row.Item->ShortCut(), row.ShortCut);
    }
    // Item counts include separators: Datei has four commands and two separators.
    QCOMPARE(f->Datei1->Count(), 6);
    QCOMPARE(f->N1->Count(), 4);

    // A null sender is enough for the handler. It opens a document, and that document's own items
    // are checked next.
    f->Neu1Click(nullptr);
    TForm2* d = f->ActiveMDIChild();
    const TMenuRow doc[] = {
        {d->Datei1, "Datei", 0}, {d->Neu1, "Neu", 16462}, {d->ffnen1, "Öffnen...", 16463},
        {d->Speichern1, "Speichern", 16467}, {d->Speichernunter1, "Speichern unter...", 0},
        {d->Zeilenende1, "Zeilenende", 0}, {d->Kodierung1, "Kodierung", 0}, {d->N9, "-", 0},
        {d->ImStandardprogrammanzeigen1, "Im Standardprogramm anzeigen", 114},
        {d->Programmlisteaufrufen1, "Programmliste aufrufen", 115}, {d->N1, "-", 0},
        {d->Drucken1, "Drucken", 16464}, {d->Druckeinstellungen1, "Druckeinstellungen...", 0}, {d->N2, "-", 0},
        {d->Schlieen1, "Schließen", 16465}, {d->Bearbeiten1, "Bearbeiten", 0}, {d->Rckgngig1, "Rückgängig", 16474},
        {d->N3, "-", 0}, {d->Ausschneiden1, "Ausschneiden", 16472}, {d->Kopieren1, "Kopieren", 16451},
        {d->Einfgen1, "Einfügen", 16470}, {d->Lschen1, "Löschen", 0}, {d->N4, "-", 0},
        {d->Allesmarkieren1, "Alles markieren", 16449}, {d->UhrzeitDatum1, "Uhrzeit/Datum", 116},
        {d->N20, "-", 0}, {d->Suchen1, "Suchen...", 16454}, {d->Weitersuchen1, "Weitersuchen", 16455},
        {d->Rckwrtssuchen1, "Rückwärts suchen", 24647}, {d->Ersetzen1, "Ersetzen...", 16456},
        {d->GehezuZeile1, "Gehe zu Zeile...", 16460}, {d->N10, "-", 0}, {d->AutoUmlaut1, "AutoUmlaut", 0}, {d->Zeilenumbruch1, "Zeilenumbruch", 0},
        {d->Schriftart1, "Schriftart", 0}, {d->Fenster1, "Fenster", 0}, {d->Gekachelt1, "Gekachelt", 0},
        {d->berlappend1, "Überlappend", 0}, {d->Vorheriges1, "Vorheriges", 0}, {d->Nchstes1, "Nächstes", 0},
        {d->N6, "?", 0}, {d->ZurHomepage1, "Zur Homepage", 0}, {d->EMailschicken1, "E-Mail schicken", 0},
        {d->N7, "-", 0}, {d->berZentaril1, "Über Zentaril", 0},
    };
    for (const TMenuRow& row : doc) {
        QCOMPARE(row.Item->Caption(), QString::fromUtf8(row.Caption));
        QCOMPARE(row.Item->ShortCut(), row.ShortCut);
    }
    // Again counting separators: Datei 14, Bearbeiten 19, Fenster 4 and the "?" submenu 4.
    QCOMPARE(d->Datei1->Count(), 14);
    QCOMPARE(d->Bearbeiten1->Count(), 19);
    QCOMPARE(d->Fenster1->Count(), 4);
    QCOMPARE(d->N6->Count(), 4);
    // What the user sees: the shortcut after a tab, separators as lines.
    QCOMPARE(d->Rckgngig1->Action()->text(), QStringLiteral("Rückgängig\tStrg+Z"));
    QCOMPARE(d->ImStandardprogrammanzeigen1->Action()->text(), QStringLiteral("Im Standardprogramm anzeigen\tF3"));
    // An item without a shortcut shows its caption alone, with no tab part.
    QCOMPARE(d->Lschen1->Action()->text(), QStringLiteral("Löschen"));
    QVERIFY(d->N3->Action()->isSeparator());
    QVERIFY(d->Zeilenumbruch1->Action()->isChecked());
    QVERIFY(!d->AutoUmlaut1->Action()->isCheckable());
    // Shortcuts are dispatched by the menu, never registered with Qt.
    QVERIFY(d->Kopieren1->Action()->shortcut().isEmpty());
}

// Every separator on the screen is a light line and nothing else: no caption
// drawn at its left end. The frame's menus, the document window's and the
// document's system menu are opened and grabbed.
void tst_Frame::separatorsAreLinesOnly()
{
    P = std::make_unique<TProgramFixture>();
    Form1->Neu1Click(nullptr);
    TForm2* d = Form1->ActiveMDIChild();
    QVERIFY(d);
    // Gathers the popup of every top-level item in both main menus, plus the document subwindow's
    // system menu.
    QList<QMenu*> menus;
    for (TMainMenu* main : {Form1->MainMenu1, d->MainMenu1})
        for (int i = 0; i < main->Count(); ++i)
            menus.append(main->Items(i)->Popup());
    menus.append(d->SubWindow()->systemMenu());
    int separators = 0;
    for (QMenu* menu : menus) {
        // Each menu is really shown before grabbing, so the image holds what it draws on screen.
        menu->popup(Form1->mapToGlobal(QPoint(20, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QImage image = menu->grab().toImage();
        for (QAction* action : menu->actions()) {
            // Only visible separators are counted and checked.
            if (!action->isSeparator() || !action->isVisible())
                continue;
            ++separators;
            const QRect place = menu->actionGeometry(action);
            int dark = 0;
            for (int y = place.top(); y <= place.bottom(); ++y)
                for (int x = place.left(); x <= place.right(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        ++dark;
            QVERIFY2(dark == 0, qPrintable(QStringLiteral("%1 dark pixels in a separator of %2")
                                               .arg(dark)
                                               .arg(menu->title())));
        }
        menu->close();
    }
    // Datei 2, ? 1; the document's Datei 3, Bearbeiten 4, ? 1; the system menu 1.
    QCOMPARE(separators, 12);
}

void tst_Frame::newAndOpen()
{
    P = std::make_unique<TProgramFixture>();
    QSignalSpy tiles(Form1, &TForm1::Tiled);
    Form1->Neu1->Action()->trigger();
    QCOMPARE(Form1->MDIChildren().size(), 1);
    QCOMPARE(Form1->MDIChildren()[0]->Caption(), QStringLiteral("Unbenannt"));
    // Opening a window through Neu tiles exactly once.
    QCOMPARE(tiles.count(), 1);

    // A cancelled open dialog makes no window and does not tile.
    Form1->ffnen1->Action()->trigger();
    // The fake UI counts the dialog request. Without an OnOpenDialog handler it reports a cancel,
    // so nothing opens.
    QCOMPARE(P->Ui.OpenDialogCount, 1);
    QCOMPARE(Form1->MDIChildren().size(), 1);
    QCOMPARE(tiles.count(), 1);

    WriteFileBytes(Path("b.htm"), "<b>");
    // From here on the fake dialog sets the name and returns true, as if b.htm were chosen.
    P->Ui.OnOpenDialog = [&](TOpenDialog& d) {
        d.FileName = Path("b.htm");
        return true;
    };
    Form1->ffnen1->Action()->trigger();
    QCOMPARE(Form1->MDIChildren().size(), 2);
    QCOMPARE(Form1->ActiveMDIChild()->Caption(), Path("b.htm"));
    // The caption is the full path, and the memo holds the file's bytes unchanged.
    QCOMPARE(Form1->ActiveMDIChild()->Quelltext->Text(), QByteArray("<b>"));
    QCOMPARE(tiles.count(), 2);
}

void tst_Frame::openFailureKeepsEmptyWindow()
{
    P = std::make_unique<TProgramFixture>();
    QSignalSpy tiles(Form1, &TForm1::Tiled);
    P->Ui.OnOpenDialog = [&](TOpenDialog& d) {
        // A name that was never written, so loading fails after the dialog succeeds.
        d.FileName = Path("fehlt.htm");
        return true;
    };
    Form1->ffnen1->Action()->trigger();
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(Path("fehlt.htm")));
    // The window opened for the file survives the failure as "Unbenannt", and unlike a successful
    // open no tile follows.
    QCOMPARE(Form1->MDIChildren().size(), 1);
    QCOMPARE(Form1->MDIChildren()[0]->Caption(), QStringLiteral("Unbenannt"));
    QCOMPARE(tiles.count(), 0);
}

void tst_Frame::tileStacksWindows()
{
    P = std::make_unique<TProgramFixture>();
    for (int i = 0; i < 3; ++i)
        Form1->Neu1Click(nullptr);
    // Tiling stacks the windows over the full viewport width, each a third of the height within
    // one pixel, from top to bottom without gaps. For a 300-pixel area that means heights of 100
    // at tops 0, 100 and 200.
    const QRect area = Form1->ClientArea->viewport()->rect();
    QVERIFY(area.height() > 100);
    const QList<QMdiSubWindow*> windows = Form1->ClientArea->subWindowList(QMdiArea::CreationOrder);
    QCOMPARE(windows.size(), 3);
    int top = 0;
    for (QMdiSubWindow* w : windows) {
        QCOMPARE(w->geometry().left(), 0);
        QCOMPARE(w->geometry().width(), area.width());
        QCOMPARE(w->geometry().top(), top);
        QVERIFY(qAbs(w->geometry().height() - area.height() / 3) <= 1);
        top += w->geometry().height();
    }
    // The heights add up to exactly the area height, so rounding never leaves a strip uncovered.
    QCOMPARE(top, area.height());

    // Closing one leaves the others where they were.
    const QRect first = windows[0]->geometry();
    const QRect last = windows[2]->geometry();
    // ProcessEvents lets the close complete before the geometries are compared.
    qobject_cast<TForm2*>(windows[1]->widget())->Close();
    TProgramFixture::ProcessEvents();
    QCOMPARE(Form1->MDIChildren().size(), 2);
    // Closing does not retile: the remaining windows keep their old geometry.
    QCOMPARE(windows[0]->geometry(), first);
    QCOMPARE(windows[2]->geometry(), last);
}

void tst_Frame::menuMerging()
{
    P = std::make_unique<TProgramFixture>();
    // The frame alone shows two menus. With a document, the document's four menus replace them.
    const QStringList frameMenu{"Datei", "?"};
    const QStringList docMenu{"Datei", "Bearbeiten", "Fenster", "?"};
    QCOMPARE(BarTitles(), frameMenu);
    Form1->Neu1Click(nullptr);
    QCOMPARE(BarTitles(), docMenu);
    // The bar holds the active document's own Datei action, the very same object.
    QCOMPARE(Form1->menuBar()->actions()[0], Form1->ActiveMDIChild()->Datei1->Action());
    Form1->Neu1Click(nullptr);
    TForm2* second = Form1->ActiveMDIChild();
    // Opening a second document moves the bar to the new active document's menu.
    QCOMPARE(Form1->menuBar()->actions()[0], second->Datei1->Action());
    second->Close();
    TProgramFixture::ProcessEvents();
    QCOMPARE(BarTitles(), docMenu);
    // After the active document closes, the remaining one's menu returns. After the last closes,
    // the frame's own menu does, and MergedMenu points back to MainMenu1.
    QCOMPARE(Form1->menuBar()->actions()[0], Form1->ActiveMDIChild()->Datei1->Action());
    Form1->ActiveMDIChild()->Close();
    TProgramFixture::ProcessEvents();
    QCOMPARE(BarTitles(), frameMenu);
    QCOMPARE(Form1->MergedMenu(), Form1->MainMenu1);
}

// Ctrl+N and Ctrl+O reach the frame through the document's menu; Ctrl+Q
// closes the active document while one is open and quits when none is.
void tst_Frame::shortcutsReachTheMergedMenu()
{
    P = std::make_unique<TProgramFixture>();
    // With no document, Ctrl+N goes through the frame's menu. The next Ctrl+N is typed into the
    // memo and goes through the document's merged menu.
    QTest::keyClick(Form1, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(Form1->MDIChildren().size(), 1);
    TForm2* first = Form1->ActiveMDIChild();
    QTest::keyClick(first->Quelltext, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(Form1->MDIChildren().size(), 2);
    TForm2* second = Form1->ActiveMDIChild();
    QVERIFY(second != first);
    QTest::keyClick(second->Quelltext, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(P->Ui.OpenDialogCount, 1);

    // In a document Ctrl+Q is its Schließen item and closes only that document.
    QTest::keyClick(second->Quelltext, Qt::Key_Q, Qt::ControlModifier);
    TProgramFixture::ProcessEvents();
    QCOMPARE(Form1->MDIChildren(), QList<TForm2*>{first});
    QVERIFY(!Application->Terminated());
    // Closing the last document this way leaves the frame visible and the program running.
    QTest::keyClick(first->Quelltext, Qt::Key_Q, Qt::ControlModifier);
    TProgramFixture::ProcessEvents();
    QCOMPARE(Form1->MDIChildren().size(), 0);
    QVERIFY(!Application->Terminated());
    QVERIFY(Form1->isVisible());

    // With no document left, the key reaches the frame's Beenden, which ends the program and hides
    // the frame.
    QTest::keyClick(Form1, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(Application->Terminated());
    QVERIFY(!Form1->isVisible());
}

void tst_Frame::shortcutRunsParentsAndRespectsEnabled()
{
    P = std::make_unique<TProgramFixture>();
    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    QStringList calls;
    // Decides, inside the parent menu's handler, whether Kopieren is enabled when the shortcut is
    // resolved.
    bool copyEnabled = false;
    // A shortcut first runs the parent menu's OnClick with the parent as sender. That lets the
    // parent set the item's enabled state before the item is checked.
    doc->Bearbeiten1->OnClick = [&](QObject* s) {
        QCOMPARE(s, doc->Bearbeiten1);
        calls.append("Bearbeiten");
        doc->Kopieren1->SetEnabled(copyEnabled);
    };
    doc->Kopieren1->OnClick = [&](QObject*) { calls.append("Kopieren"); };
    QTest::keyClicks(doc->Quelltext, "abc");
    doc->Quelltext->SelectAll();
    QGuiApplication::clipboard()->setText("vorher");

    QTest::keyClick(doc->Quelltext, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(calls, (QStringList{"Bearbeiten"}));
    // Kopieren is disabled, so only the parent ran. The clipboard keeps "vorher", which shows the
    // memo's own copy did not act either.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));

    copyEnabled = true;
    QTest::keyClick(doc->Quelltext, Qt::Key_C, Qt::ControlModifier);
    // Now the parent runs and then Kopieren. The clipboard is still unchanged because the
    // replacement handler copies nothing.
    QCOMPARE(calls, (QStringList{"Bearbeiten", "Bearbeiten", "Kopieren"}));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));

    // An error in a handler reached by a shortcut goes to the error box.
    doc->Kopieren1->OnClick = [](QObject*) { throw EFCreateError("x.txt"); };
    // The exception is caught on the shortcut path and becomes one error message with the file
    // name.
    QTest::keyClick(doc->Quelltext, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Datei x.txt kann nicht erstellt werden."));
}

// The menu owns its keys: the edit control's own Ctrl+A, Ctrl+X, Ctrl+V and
// Ctrl+Z never act.
void tst_Frame::controlKeysNeverReachTheText()
{
    P = std::make_unique<TProgramFixture>();
    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    // Counts handler calls; each of the four keys must add exactly one.
    int handled = 0;
    // Every item enabled, whatever the memo's state: the keys must reach them.
    doc->Bearbeiten1->OnClick = nullptr;
    // With the handlers replaced by counters, the keys do nothing to the text when they reach only
    // the menu.
    for (TMenuItem* item : {doc->Allesmarkieren1, doc->Ausschneiden1, doc->Einfgen1, doc->Rckgngig1})
        item->OnClick = [&](QObject*) { ++handled; };
    QTest::keyClicks(doc->Quelltext, "Hallo");
    QGuiApplication::clipboard()->setText("Zwischenablage");
    for (Qt::Key key : {Qt::Key_A, Qt::Key_X, Qt::Key_V, Qt::Key_Z})
        QTest::keyClick(doc->Quelltext, key, Qt::ControlModifier);
    QCOMPARE(handled, 4);
    // Text and selection are unchanged: the edit control's own select-all, cut, paste and undo
    // never ran.
    QCOMPARE(doc->Quelltext->Text(), QByteArray("Hallo"));
    QCOMPARE(doc->Quelltext->SelLength(), 0);
    // Keys that are no shortcut still reach the text.
    QTest::keyClick(doc->Quelltext, Qt::Key_Home);
    QTest::keyClicks(doc->Quelltext, ">");
    QCOMPARE(doc->Quelltext->Text(), QByteArray(">Hallo"));
}

void tst_Frame::quittingAsksEveryModifiedDocument()
{
    P = std::make_unique<TProgramFixture>();
    WriteFileBytes(Path("a.txt"), "a");
    WriteFileBytes(Path("b.txt"), "b");
    // Typing into each opened document marks it modified, so quitting has to ask about it.
    for (const char* name : {"a.txt", "b.txt"}) {
        TForm2* doc = Form1->OpenDocument(Path(name));
        QTest::keyClicks(doc->Quelltext, "neu");
    }
    Form1->Neu1Click(nullptr); // unmodified: asks nothing
    // Two queued answers, both No, one for each modified document; nothing is saved.
    P->Ui.Answers = {IDNO, IDNO};
    Form1->Beenden1->Action()->trigger();
    QVERIFY(Application->Terminated());
    // Exactly two questions, since the unmodified third document is not asked about.
    QCOMPARE(P->Ui.Messages.size(), 2);
    QStringList texts;
    for (const TFakeUi::TMessage& m : P->Ui.Messages) {
        texts.append(m.Text);
        QCOMPARE(m.Caption, QStringLiteral("Zentaril"));
        QCOMPARE(m.Flags, MB_YESNO + MB_ICONWARNING);
    }
    // Sorted, so the order in which the documents are asked does not matter.
    texts.sort();
    QCOMPARE(texts, (QStringList{Path("a.txt") + " speichern?", Path("b.txt") + " speichern?"}));
    // After No the files on disk are untouched.
    QCOMPARE(ReadFileBytes(Path("a.txt")), QByteArray("a"));
    QCOMPARE(ReadFileBytes(Path("b.txt")), QByteArray("b"));
    // The document windows are not closed one by one: they end with the program.
    QCOMPARE(Form1->MDIChildren().size(), 3);
}

void tst_Frame::saveErrorStopsQuitting()
{
    P = std::make_unique<TProgramFixture>();
    // The file sits in a subdirectory that is removed after opening, so every save attempt fails.
    QVERIFY(QDir(Dir->path()).mkpath("weg"));
    WriteFileBytes(Path("weg/a.txt"), "a");
    TForm2* doc = Form1->OpenDocument(Path("weg/a.txt"));
    QTest::keyClicks(doc->Quelltext, "neu");
    QVERIFY(QDir(Path("weg")).removeRecursively());
    // Answering Yes makes the document try to save, which fails, and the document stays open.
    P->Ui.Answers = {IDYES};
    QTest::keyClick(doc->Quelltext, Qt::Key_Q, Qt::ControlModifier); // closes the document: fails
    TProgramFixture::ProcessEvents();
    QCOMPARE(Form1->MDIChildren().size(), 1);
    // Closing the frame asks again and the save fails again. Quitting is refused, and the program
    // keeps running with its window.
    P->Ui.Answers = {IDYES};
    Form1->close();
    TProgramFixture::ProcessEvents();
    QVERIFY(!Application->Terminated());
    QVERIFY(Form1->isVisible());
    QCOMPARE(Form1->MDIChildren().size(), 1);
    // Four messages in all: a question and an error for each of the two attempts. The last is the
    // create error with the stop icon.
    QCOMPARE(P->Ui.Messages.size(), 4);
    QCOMPARE(P->Ui.Messages[3].Text,
             QStringLiteral("Datei %1 kann nicht erstellt werden.").arg(Path("weg/a.txt")));
    QCOMPARE(P->Ui.Messages[3].Flags, MB_ICONSTOP);
}

QTEST_MAIN(tst_Frame)
#include "tst_frame.moc"
