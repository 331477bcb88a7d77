// The frame's file panel on "Dateisystem": its controls as placed and wired,
// the start directory from Pfad.txt, opening from the file list, dragging
// from it, the filter chooser, and the layout on resize.
#include "ColMemo.h"
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "FileListBox.h"
#include "FileNames.h"
#include "FilterComboBox.h"
#include "ListBox.h"
#include "Menus.h"
#include "ProgramFixture.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A file named by the file system's bytes.
void WriteRawFile(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

int RowOf(TListBox* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? -1 : list->row(found.first());
}

// The next control that Tab reaches.
QWidget* NextTabStop(QWidget* w)
{
    do
        w = w->nextInFocusChain();
    while (!((w->focusPolicy() & Qt::TabFocus) && w->isVisible()));
    return w;
}

QPoint RowCenter(TListBox* list, int row)
{
    return list->visualItemRect(list->item(row)).center();
}

} // namespace

class tst_FilePanel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlsAsPlaced();
    void layoutFollowsTheFrame_data();
    void layoutFollowsTheFrame();
    void startDirectory_data();
    void startDirectory();
    void relativeCommandLineNameInThePanelsDirectory();
    void openFromTheList_data();
    void openFromTheList();
    void nameThatIsNoUtf8Opens();
    void filterChooserSetsTheMask();
    void workingDirectoryFollowsThePanel();
    void directoryThatCannotBeEnteredKeepsThePanel();
    void dragFromTheFileList_data();
    void dragFromTheFileList();
    void switchingPagesKeepsTheActiveWindow_data();
    void switchingPagesKeepsTheActiveWindow();

private:
    // The program started in the temporary directory.
    void Start(const QStringList& args = {});
    QString Path(const QString& name) const { return Dir->filePath(name); }

    std::unique_ptr<TProgramFixture> P;
    std::unique_ptr<QTemporaryDir> Dir;
    QString FSaved;
};

void tst_FilePanel::init()
{
    FSaved = QDir::currentPath();
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
}

void tst_FilePanel::cleanup()
{
    P.reset();
    QDir::setCurrent(FSaved);
    Dir.reset();
}

void tst_FilePanel::Start(const QStringList& args)
{
    QVERIFY(QDir::setCurrent(Dir->path()));
    P = std::make_unique<TProgramFixture>(args);
}

void tst_FilePanel::controlsAsPlaced()
{
    Start();
    TForm1* f = Form1;
    QCOMPARE(f->DriveComboBox1->parentWidget(), f->TabSheet1);
    QCOMPARE(f->DirectoryListBox1->parentWidget(), f->TabSheet1);
    QCOMPARE(f->FileListBox1->parentWidget(), f->TabSheet1);
    QCOMPARE(f->FilterComboBox1->parentWidget(), f->TabSheet1);
    QCOMPARE(f->Syntaxliste->parentWidget(), f->TabSheet2);
    QCOMPARE(f->PageControl1->currentWidget(), f->TabSheet1);

    QCOMPARE(f->DriveComboBox1->geometry(), QRect(0, 0, 140, 19));
    QCOMPARE(f->DirectoryListBox1->geometry(), QRect(0, 21, 140, 200));
    QCOMPARE(f->FileListBox1->geometry().topLeft(), QPoint(0, 223));
    QCOMPARE(f->FileListBox1->width(), 140);
    // Shown, the frame has laid the panel out for its page height.
    QCOMPARE(f->FileListBox1->geometry().bottom() + 1, f->TabSheet1->height() - 25);
    QCOMPARE(f->FilterComboBox1->geometry().bottom() + 1, f->TabSheet1->height() - 2);
    QCOMPARE(f->FilterComboBox1->x(), 0);
    QCOMPARE(f->FilterComboBox1->size(), QSize(140, 21));
    QCOMPARE(f->Syntaxliste->geometry().topLeft(), QPoint(0, 24));
    QCOMPARE(f->Syntaxliste->width(), 140);
    QCOMPARE(f->DirectoryListBox1->ItemHeight(), 16);
    QCOMPARE(f->FileListBox1->ItemHeight(), 16);
    QCOMPARE(f->Syntaxliste->ItemHeight(), 13);
    QCOMPARE(f->FileListBox1->font(), f->font());

    // Tab order: drive, directories, files, filter.
    QCOMPARE(NextTabStop(f->DriveComboBox1), static_cast<QWidget*>(f->DirectoryListBox1));
    QCOMPARE(NextTabStop(f->DirectoryListBox1), static_cast<QWidget*>(f->FileListBox1));
    QCOMPARE(NextTabStop(f->FileListBox1), static_cast<QWidget*>(f->FilterComboBox1));

    QCOMPARE(f->FilterComboBox1->count(), 2);
    QCOMPARE(f->FilterComboBox1->itemText(0), QStringLiteral("HTML & TXT (*.htm, *.html, *.txt)"));
    QCOMPARE(f->FilterComboBox1->itemText(1), QStringLiteral("Alle Dateien(*.*)"));
    QCOMPARE(f->FilterComboBox1->currentIndex(), 0);
    QCOMPARE(f->FileListBox1->Mask(), QStringLiteral("*.htm;*.html;*.txt"));

    // Without Pfad.txt the panel shows the working directory it started in.
    QCOMPARE(f->DirectoryListBox1->Directory(), QDir(Dir->path()).canonicalPath());
    QCOMPARE(f->FileListBox1->Directory(), f->DirectoryListBox1->Directory());
    QCOMPARE(f->DriveComboBox1->Drive().isEmpty(), false);
}

void tst_FilePanel::layoutFollowsTheFrame_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("tall") << 900;
    QTest::newRow("short") << 420;
}

// The file list ends 25 pixels above the page's bottom, the filter chooser
// and the snippet list 2 pixels above it; the document windows are tiled.
void tst_FilePanel::layoutFollowsTheFrame()
{
    QFETCH(int, height);
    Start();
    Form1->Neu1Click(nullptr);
    Form1->Neu1Click(nullptr);
    QSignalSpy tiles(Form1, &TForm1::Tiled);
    Form1->resize(800, height);
    TProgramFixture::ProcessEvents();
    QVERIFY(tiles.count() >= 1);

    const int h = Form1->TabSheet1->height();
    QVERIFY(h > height - 100);
    QCOMPARE(Form1->FileListBox1->height(), h - 248);
    QCOMPARE(Form1->FileListBox1->geometry().bottom() + 1, h - 25);
    QCOMPARE(Form1->FilterComboBox1->y(), h - 23);
    QCOMPARE(Form1->FilterComboBox1->geometry().bottom() + 1, h - 2);
    QCOMPARE(Form1->Syntaxliste->geometry().bottom() + 1, h - 2);
    QCOMPARE(Form1->DirectoryListBox1->geometry(), QRect(0, 21, 140, 200));

    // The other page has the same height: the snippet list fits it as well.
    Form1->PageControl1->setCurrentWidget(Form1->TabSheet2);
    TProgramFixture::ProcessEvents();
    QCOMPARE(Form1->TabSheet2->height(), h);
    QCOMPARE(Form1->Syntaxliste->geometry().bottom() + 1, Form1->TabSheet2->height() - 2);

    const QRect area = Form1->ClientArea->viewport()->rect();
    int bottom = 0;
    for (QMdiSubWindow* sw : Form1->ClientArea->subWindowList(QMdiArea::CreationOrder)) {
        QCOMPARE(sw->geometry().top(), bottom);
        QCOMPARE(sw->width(), area.width());
        bottom = sw->geometry().bottom() + 1;
    }
    QCOMPARE(bottom, area.height());
}

void tst_FilePanel::startDirectory_data()
{
    QTest::addColumn<QByteArray>("pfad");    // Pfad.txt's bytes; "%1" stands for the directory
    QTest::addColumn<QString>("directory");  // relative to the directory; "." for no change
    QTest::addColumn<QString>("message");    // the error box, empty for none
    QTest::newRow("no Pfad.txt") << QByteArray() << "." << "";
    QTest::newRow("absolute, several CR LF lines") << QByteArray("%1/web\r\n%1/anders\r\n") << "web" << "";
    QTest::newRow("relative") << QByteArray("web/unter") << "web/unter" << "";
    QTest::newRow("with dots") << QByteArray("web/../anders/.\r\n") << "anders" << "";
    QTest::newRow("CR alone ends the line") << QByteArray("web\rfehlt") << "web" << "";
    QTest::newRow("byte 26 ends the file") << QByteArray("web\x1A/unter") << "web" << "";
    QTest::newRow("Windows-1252") << QByteArray("\xDC" "bung") << QString::fromUtf8("Übung") << "";
    QTest::newRow("UTF-8, absolute") << QByteArray("%1/\xC3\x9C" "bung\r\n") << QString::fromUtf8("Übung") << "";
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF" "web\r\n") << "web" << "";
    QTest::newRow("empty file") << QByteArray("") << "." << "";
    QTest::newRow("empty first line") << QByteArray("\r\nweb") << "." << "";
    QTest::newRow("the directory already shown") << QByteArray("%1") << "." << "";
    QTest::newRow("LF alone belongs to the line") << QByteArray("web\nanders\n") << "." << "Datei nicht gefunden.";
    QTest::newRow("missing directory") << QByteArray("fehlt") << "." << "Datei nicht gefunden.";
    QTest::newRow("missing parent") << QByteArray("%1/fehlt/auch") << "." << "Ungültiger Dateiname.";
    QTest::newRow("names a file") << QByteArray("seite.htm") << "." << "Ungültiger Dateiname.";
    QTest::newRow("path through a file") << QByteArray("seite.htm/web") << "." << "Ungültiger Dateiname.";
    QTest::newRow("binary") << QByteArray("web\0\xFF\x01", 6) << "." << "Ungültiger Dateiname.";
    QTest::newRow("one huge line") << QByteArray(100000, 'x') << "." << "Ungültiger Dateiname.";
}

// Pfad.txt in the working directory names the panel's start directory; the
// working directory follows. A line that names no directory to enter gives
// the input/output error in the error box, and the frame opens all the same.
void tst_FilePanel::startDirectory()
{
    QFETCH(QByteArray, pfad);
    QFETCH(QString, directory);
    QFETCH(QString, message);
    const QDir base(Dir->path());
    for (const char* sub : {"web/unter", "anders"})
        QVERIFY(base.mkpath(sub));
    QVERIFY(base.mkpath(QString::fromUtf8("Übung")));
    WriteFileBytes(Path("seite.htm"), "<p>");
    if (!pfad.isNull())
        WriteFileBytes(Path("Pfad.txt"), QByteArray(pfad).replace("%1", EncodeFileName(Dir->path())));

    Start();
    const QString expected = QDir::cleanPath(base.canonicalPath() + QLatin1Char('/') + directory);
    QCOMPARE(Form1->DirectoryListBox1->Directory(), expected);
    QCOMPARE(Form1->FileListBox1->Directory(), expected);
    QCOMPARE(QDir::currentPath(), expected);
    QCOMPARE(P->Ui.Messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QCOMPARE(P->Ui.Messages[0].Text, message);
        QCOMPARE(P->Ui.Messages[0].Caption, QStringLiteral("tst_filepanel"));
        QCOMPARE(P->Ui.Messages[0].Flags, MB_OK + MB_ICONSTOP);
    }
    QVERIFY(Form1->isVisible());
    // The frame works: a new document window opens.
    Form1->Neu1Click(nullptr);
    QCOMPARE(Form1->MDIChildren().size(), 1);
}

void tst_FilePanel::relativeCommandLineNameInThePanelsDirectory()
{
    QVERIFY(QDir(Dir->path()).mkpath("web"));
    WriteFileBytes(Path("web/seite.htm"), "<b>web</b>");
    WriteFileBytes(Path("seite.htm"), "<b>start</b>");
    WriteFileBytes(Path("Pfad.txt"), "web\r\n");
    Start({"seite.htm"});
    const QList<TForm2*> docs = Form1->MDIChildren();
    QCOMPARE(docs.size(), 1);
    QCOMPARE(docs[0]->Caption(), QStringLiteral("seite.htm"));
    QCOMPARE(docs[0]->Quelltext->Text(), QByteArray("<b>web</b>"));
}

void tst_FilePanel::openFromTheList_data()
{
    QTest::addColumn<QString>("select");  // entry selected first, empty for none
    QTest::addColumn<QString>("action");  // "double-click", "Enter", "key a"
    QTest::addColumn<bool>("removed");    // the selected file is deleted before the action
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("tiled");
    QTest::newRow("double-click") << "b.htm" << "double-click" << false << true << true;
    QTest::newRow("Enter") << "c.txt" << "Enter" << false << true << true;
    QTest::newRow("another key") << "b.htm" << "key a" << false << false << false;
    QTest::newRow("Enter without selection") << "" << "Enter" << false << false << true;
    QTest::newRow("double-click on a vanished file") << "b.htm" << "double-click" << true << false << true;
}

void tst_FilePanel::openFromTheList()
{
    QFETCH(QString, select);
    QFETCH(QString, action);
    QFETCH(bool, removed);
    QFETCH(bool, opened);
    QFETCH(bool, tiled);
    WriteFileBytes(Path("b.htm"), "<b>fett</b>");
    WriteFileBytes(Path("c.txt"), "Text");
    Start();
    TFileListBox* list = Form1->FileListBox1;
    QCOMPARE(list->Items(), (QStringList{"b.htm", "c.txt"}));
    const int row = select.isEmpty() ? -1 : RowOf(list, select);
    list->SetItemIndex(row);
    QCOMPARE(list->ItemIndex(), row);
    list->setFocus();
    if (removed) {
        // Gone before the list could follow it.
        QVERIFY(QFile::remove(Path(select)));
    }
    QSignalSpy tiles(Form1, &TForm1::Tiled);
    if (action == "double-click")
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, row));
    else if (action == "Enter")
        QTest::keyClick(list, Qt::Key_Return);
    else
        QTest::keyClick(list, Qt::Key_A);
    TProgramFixture::ProcessEvents();

    const QList<TForm2*> docs = Form1->MDIChildren();
    QCOMPARE(docs.size(), opened ? 1 : 0);
    if (opened) {
        const QString path = QDir(Dir->path()).canonicalPath() + QLatin1Char('/') + select;
        QCOMPARE(docs[0]->Caption(), path);
        QCOMPARE(docs[0]->Quelltext->Text(), ReadFileBytes(path));
        // Loaded through DateiLaden: HTML switches colouring on.
        QCOMPARE(docs[0]->AutoUmlaut1->Checked(), select.endsWith(".htm"));
        QCOMPARE(docs[0]->parent() != nullptr, true);
    }
    QCOMPARE(tiles.count(), tiled ? 1 : 0);
    QCOMPARE(P->Ui.Messages.size(), 0);
}

// A name with bytes that are no valid UTF-8 lists (shown as its
// Windows-1252 reading) and opens by the file system's bytes; two names
// that differ only in such a byte look different, in the list and in the
// window's title.
void tst_FilePanel::nameThatIsNoUtf8Opens()
{
    const QByteArray dir = EncodeFileName(QDir(Dir->path()).canonicalPath());
    // Qt cannot name the file to remove it with the directory.
    struct TUnlink {
        QByteArray Path;
        ~TUnlink() { ::unlink(Path.constData()); }
    } unlinkAtEnd{dir + "/caf\xE9 #1 %20.txt"};
    WriteRawFile(dir + "/caf\xE9 #1 %20.txt", "Latin-1-Name");
    WriteRawFile(dir + "/caf\xC3\xA9.txt", "UTF-8-Name");
    struct TUnlinkMore {
        QByteArray Dir;
        ~TUnlinkMore()
        {
            ::unlink((Dir + "/\xE4rger.txt").constData());
            ::unlink((Dir + "/\xF6rger.txt").constData());
        }
    } unlinkMore{dir};
    WriteRawFile(dir + "/\xE4rger.txt", "a");
    WriteRawFile(dir + "/\xF6rger.txt", "o");
    Start();
    TFileListBox* list = Form1->FileListBox1;
    const QString shown = QStringLiteral("café #1 %20.txt");
    // Sorted as shown: "ärger" with the a's.
    QCOMPARE(list->Items().size(), 4);
    QCOMPARE(list->Items().first(), QStringLiteral("ärger.txt"));
    QCOMPARE(list->Items().last(), QStringLiteral("örger.txt"));
    QVERIFY(list->Items().contains(shown));
    QVERIFY(list->Items().contains(QStringLiteral("café.txt")));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, RowOf(list, shown)));
    TProgramFixture::ProcessEvents();
    QCOMPARE(Form1->MDIChildren().size(), 1);
    TForm2* doc = Form1->MDIChildren()[0];
    QCOMPARE(EncodeFileName(doc->Caption()), dir + "/caf\xE9 #1 %20.txt");
    QCOMPARE(doc->windowTitle(), DecodeFileName(dir) + "/" + shown);
    QCOMPARE(doc->Quelltext->Text(), QByteArray("Latin-1-Name"));

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       RowCenter(list, RowOf(list, QStringLiteral("örger.txt"))));
    TProgramFixture::ProcessEvents();
    QCOMPARE(Form1->MDIChildren().size(), 2);
    TForm2* o = Form1->ActiveMDIChild();
    QCOMPARE(o->windowTitle(), DecodeFileName(dir) + QStringLiteral("/örger.txt"));
    QCOMPARE(o->Quelltext->Text(), QByteArray("o"));
}

void tst_FilePanel::filterChooserSetsTheMask()
{
    for (const char* name : {"a.htm", "b.html", "c.txt", "d.HTM", "e.css", "ohne", "x.htm.bak"})
        WriteFileBytes(Path(name), "x");
    QVERIFY(QDir(Dir->path()).mkpath("ordner.htm"));
    WriteFileBytes(Path(".versteckt.htm"), "x");
    Start();
    TFileListBox* list = Form1->FileListBox1;
    const QStringList html{"a.htm", "b.html", "c.txt", "d.HTM"};
    const QStringList all{"a.htm", "b.html", "c.txt", "d.HTM", "e.css", "ohne", "x.htm.bak"};
    QCOMPARE(list->Items(), html);
    QTest::keyClick(Form1->FilterComboBox1, Qt::Key_Down);
    QCOMPARE(Form1->FilterComboBox1->currentIndex(), 1);
    QCOMPARE(list->Mask(), QStringLiteral("*.*"));
    QCOMPARE(list->Items(), all);
    QTest::keyClick(Form1->FilterComboBox1, Qt::Key_Up);
    QCOMPARE(list->Mask(), QStringLiteral("*.htm;*.html;*.txt"));
    QCOMPARE(list->Items(), html);
}

// Every move of the directory list sets the working directory, and the file
// list shows the new directory.
void tst_FilePanel::workingDirectoryFollowsThePanel()
{
    QVERIFY(QDir(Dir->path()).mkpath("web/bilder"));
    WriteFileBytes(Path("web/index.htm"), "x");
    Start();
    TDirectoryListBox* dirs = Form1->DirectoryListBox1;
    const QString top = QDir(Dir->path()).canonicalPath();
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, RowCenter(dirs, RowOf(dirs, "web")));
    QCOMPARE(dirs->Directory(), top + "/web");
    QCOMPARE(QDir::currentPath(), top + "/web");
    QCOMPARE(Form1->FileListBox1->Items(), QStringList{"index.htm"});
    QCOMPARE(Form1->FileListBox1->Directory(), top + "/web");

    dirs->SetItemIndex(RowOf(dirs, "bilder"));
    QTest::keyClick(dirs, Qt::Key_Return);
    QCOMPARE(QDir::currentPath(), top + "/web/bilder");
    QCOMPARE(Form1->FileListBox1->Items(), QStringList{});

    // Up again through the ancestor's entry.
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, RowCenter(dirs, RowOf(dirs, QFileInfo(top).fileName())));
    QCOMPARE(QDir::currentPath(), top);
    QCOMPARE(P->Ui.Messages.size(), 0);
}

// A directory removed while it is shown in the list cannot be entered: the
// error box says so and the panel stays where it was.
void tst_FilePanel::directoryThatCannotBeEnteredKeepsThePanel()
{
    QVERIFY(QDir(Dir->path()).mkpath("weg"));
    WriteFileBytes(Path("a.htm"), "x");
    Start();
    TDirectoryListBox* dirs = Form1->DirectoryListBox1;
    const QString top = QDir(Dir->path()).canonicalPath();
    const int row = RowOf(dirs, "weg");
    QVERIFY(row >= 0);
    QVERIFY(QDir(Path("weg")).removeRecursively());
    QTest::mouseDClick(dirs->viewport(), Qt::LeftButton, {}, RowCenter(dirs, row));
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Datei nicht gefunden."));
    QCOMPARE(dirs->Directory(), top);
    QCOMPARE(QDir::currentPath(), top);
    QCOMPARE(dirs->item(dirs->ItemIndex())->text(), QFileInfo(top).fileName());
    QCOMPARE(Form1->FileListBox1->Items(), QStringList{"a.htm"});
}

void tst_FilePanel::dragFromTheFileList_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("dragged");
    QTest::newRow("left, 5 right") << int(Qt::LeftButton) << QPoint(5, 0) << false << true;
    QTest::newRow("left, 5 down") << int(Qt::LeftButton) << QPoint(0, 5) << false << true;
    QTest::newRow("left, 5 left") << int(Qt::LeftButton) << QPoint(-5, 0) << false << true;
    QTest::newRow("left, 4 right and 4 down") << int(Qt::LeftButton) << QPoint(4, 4) << false << false;
    QTest::newRow("left, 4 up") << int(Qt::LeftButton) << QPoint(0, -4) << false << false;
    QTest::newRow("left, click") << int(Qt::LeftButton) << QPoint(0, 0) << false << false;
    QTest::newRow("left, double-click") << int(Qt::LeftButton) << QPoint(0, 0) << true << false;
    QTest::newRow("right, 5 right") << int(Qt::RightButton) << QPoint(5, 0) << false << false;
}

// A left press and a move of 5 pixels with the button held drags the file
// list itself: a drop target sees it as the drag's source (QDropEvent's
// source() is the drag's) and asks it for the file's path. (The offscreen
// platform ends every drag at once, so no drop is made here.)
void tst_FilePanel::dragFromTheFileList()
{
    QFETCH(int, button);
    QFETCH(QPoint, move);
    QFETCH(bool, doubleClick);
    QFETCH(bool, dragged);
    WriteFileBytes(Path("a.htm"), "a");
    WriteFileBytes(Path("b.htm"), "b");
    Start();
    TFileListBox* list = Form1->FileListBox1;
    QWidget* viewport = list->viewport();
    const QPoint from = RowCenter(list, 1);
    QList<QObject*> sources;
    QStringList files;
    connect(list, &TListBox::DragStarted, this, [&] {
        const QDrag* drag = list->findChild<QDrag*>();
        QVERIFY(drag);
        sources.append(drag->source());
        files.append(list->FileName());
    });
    const auto b = Qt::MouseButton(button);
    if (doubleClick)
        QTest::mouseDClick(viewport, b, {}, from);
    else
        QTest::mousePress(viewport, b, {}, from);
    QTest::mouseMove(viewport, from + move);
    QTest::mouseRelease(viewport, b, {}, from + move);
    TProgramFixture::ProcessEvents();

    const QString file = QDir(Dir->path()).canonicalPath() + "/b.htm";
    QCOMPARE(sources, dragged ? QList<QObject*>{Form1->FileListBox1} : QList<QObject*>{});
    QCOMPARE(files, dragged ? QStringList{file} : QStringList{});
    // The press selected the entry, whatever the button.
    QCOMPARE(list->FileName(), file);
}

void tst_FilePanel::switchingPagesKeepsTheActiveWindow_data()
{
    QTest::addColumn<int>("from");
    QTest::newRow("Clipbook -> Dateisystem") << 1;
    QTest::newRow("Dateisystem -> Clipbook") << 0;
}

// A click on the side panel's other tab, while the focus is in a list of the
// page it leaves, brings no document window to the front: the active one
// stays active and the stacking order stays as it was.
void tst_FilePanel::switchingPagesKeepsTheActiveWindow()
{
    QFETCH(int, from);
    WriteFileBytes(Path("a.txt"), "a");
    Start();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Form1->Syntaxliste->addItems({QStringLiteral("<b></b>"), QStringLiteral("<i></i>")});
    QList<TForm2*> docs;
    for (int i = 0; i < 3; ++i) {
        Form1->Neu1Click(nullptr);
        docs << Form1->ActiveMDIChild();
    }
    // The first window, which comes first after the panel in the focus
    // chain, goes behind the others.
    Form1->ClientArea->setActiveSubWindow(docs[0]->SubWindow());
    Form1->Next();
    const QList<QMdiSubWindow*> stacked = Form1->ClientArea->subWindowList(QMdiArea::StackingOrder);
    QCOMPARE(stacked.first(), docs[0]->SubWindow());
    TForm2* active = Form1->ActiveMDIChild();
    QVERIFY(active != docs[0]);

    QTabBar* tabs = Form1->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(from).center());
    QCOMPARE(Form1->PageControl1->currentIndex(), from);
    TListBox* list = from == 0 ? static_cast<TListBox*>(Form1->FileListBox1) : Form1->Syntaxliste;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCenter(list, 0));
    QCOMPARE(QApplication::focusWidget(), list);

    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1 - from).center());
    TProgramFixture::ProcessEvents();
    QCOMPARE(Form1->PageControl1->currentIndex(), 1 - from);
    QCOMPARE(Form1->ActiveMDIChild(), active);
    QCOMPARE(Form1->ClientArea->subWindowList(QMdiArea::StackingOrder), stacked);
}

QTEST_MAIN(tst_FilePanel)
#include "tst_filepanel.moc"
