// The preview tab, the default viewer and the drop targets of a document
// window, with the real web engine.
#include "ColMemo.h"
#include "FileListBox.h"
#include "ListBox.h"
#include "Menus.h"
#include "FakeShell.h"
#include "FileNames.h"
#include "ProgramFixture.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace {

const QString kNoPreview = QStringLiteral("Um die Datei anzuzeigen, muß sie erst gespeichert werden!");
const QString kNoViewer =
    QStringLiteral("Um die Datei im Standardprogramm zu öffnen, muß sie erst gespeichert werden.");

// Runs a script in the page and returns its result as text.
QString RunScript(QWebEngineView* view, const QString& script)
{
    // The answer may come after a timeout, when this frame is gone.
    auto answer = std::make_shared<std::optional<QString>>();
    view->page()->runJavaScript(script, [answer](const QVariant& v) { *answer = v.toString(); });
    if (!QTest::qWaitFor([&] { return answer->has_value(); }, 20000))
        return QStringLiteral("<timeout>");
    return **answer;
}

// Sends a drag from outside the program over `target` at its centre and drops it there when `drop`;
// returns whether the target accepted.
bool Drag(QWidget* target, QMimeData* data, bool drop)
{
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted())
        return false;
    if (!drop)
        return true;
    QDropEvent dropEvent(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropEvent);
    return dropEvent.isAccepted();
}

} // namespace

class tst_Preview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsFileAsLastSaved();
    void keepsScrollPositionOnReturn();
    void remoteNavigationKeepsTheLocalPage_data();
    void remoteNavigationKeepsTheLocalPage();
    void readInTheDocumentsEncoding_data();
    void readInTheDocumentsEncoding();
    void noPreview_data();
    void noPreview();
    void defaultViewer_data();
    void defaultViewer();
    void desktopFilesOpenInNewWindows();
    void otherDragsOverPreviewAreRefused();
    void textTakesPanelAndClipbookDrags_data();
    void textTakesPanelAndClipbookDrags();
    void fileDroppedOnText_data();
    void fileDroppedOnText();
    void snippetDroppedOnText_data();
    void snippetDroppedOnText();
    void snippetFromEmptyList();
    void fileDroppedOnPreview_data();
    void fileDroppedOnPreview();

private:
    // Selects `name` in the file panel's list, showing `dir`.
    void SelectInFileList(const QString& dir, const QString& name);
    std::unique_ptr<TProgramFixture> P;
    std::unique_ptr<QTemporaryDir> Dir;
    // Switches to the preview tab and waits for the page it loads.
    bool ShowPreview(TForm2* doc);
    TForm2* Open(const QString& path)
    {
        TForm2* doc = Form1->OpenDocument(path);
        doc->Quelltext->setFocus();
        return doc;
    }
};

void tst_Preview::init()
{
    P = std::make_unique<TProgramFixture>();
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
}

void tst_Preview::cleanup()
{
    P.reset();
    Dir.reset();
}

bool tst_Preview::ShowPreview(TForm2* doc)
{
    QSignalSpy loaded(doc->Browser(), &QWebEngineView::loadFinished);
    doc->PageControl1->setCurrentIndex(1);
    return loaded.wait(30000) && loaded.last().at(0).toBool();
}

// The page is the file on disk, not the text in the editor: a byte 0xE4
// without a charset is "ä" in both, a path with a blank and "#" is the
// right file, and a save with the preview in front shows the new state.
void tst_Preview::showsFileAsLastSaved()
{
    QVERIFY(QDir(Dir->path()).mkpath("mein #1 ordner"));
    const QString path = Dir->filePath("mein #1 ordner/seite?%.htm");
    WriteFileBytes(path, "<html><body><p>K\xE4se</p></body></html>");
    TForm2* doc = Open(path);
    QTest::keyClicks(doc->Quelltext, "ungespeichert");
    QVERIFY(ShowPreview(doc));
    QCOMPARE(RunScript(doc->Browser(), "document.body.innerText"), QStringLiteral("Käse"));
    QCOMPARE(doc->PageControl1->currentIndex(), 1);

    // Back to the text, change it, save with Ctrl+S while the preview is in front.
    doc->PageControl1->setCurrentIndex(0);
    doc->Quelltext->SelectAll();
    doc->Quelltext->SetSelText(QStringLiteral("<p>Neu</p>"));
    QSignalSpy loaded(doc->Browser(), &QWebEngineView::loadFinished);
    doc->PageControl1->setCurrentIndex(1);
    QVERIFY(loaded.wait(30000));
    QCOMPARE(RunScript(doc->Browser(), "document.body.innerText"), QStringLiteral("Käse"));
    loaded.clear();
    doc->Speichern1Click(nullptr);
    QVERIFY(loaded.wait(30000));
    QCOMPARE(RunScript(doc->Browser(), "document.body.innerText"), QStringLiteral("Neu"));
    QCOMPARE(ReadFileBytes(path), QByteArray("<p>Neu</p>"));
    QVERIFY(P->Ui.Messages.isEmpty());
}

// A page without a charset of its own is read in its document's encoding;
// Windows-1252 stays the default for the rest.
void tst_Preview::readInTheDocumentsEncoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("UTF-8") << QByteArray("<html><body><p>Gr\xC3\xB6\xC3\x9F" "e</p></body></html>");
    QTest::newRow("UTF-8, pure ASCII, then saved with an umlaut")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><html><body><p>Gr</p></body></html>");
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE<\0p\0>\0G\0r\0\xF6\0\xDF\0e\0", 18);
    QTest::newRow("Windows-1252") << QByteArray("<html><body><p>Gr\xF6\xDF" "e</p></body></html>");
}

void tst_Preview::readInTheDocumentsEncoding()
{
    QFETCH(QByteArray, file);
    const QString path = Dir->filePath("seite.htm");
    WriteFileBytes(path, file);
    TForm2* doc = Open(path);
    if (!doc->Quelltext->UnicodeText().contains(QStringLiteral("Größe"))) {
        // Typed into the declared page: saved as UTF-8, which the page
        // declares only in its XML declaration, which HTML ignores.
        doc->AutoUmlaut1->Action()->trigger();
        doc->Quelltext->SetSelStart(int(doc->Quelltext->UnicodeText().indexOf(QStringLiteral("Gr")) + 2));
        for (const QChar c : QStringLiteral("öße")) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(doc->Quelltext, &press);
        }
        doc->Speichern1Click(nullptr);
    }
    QVERIFY(ShowPreview(doc));
    QCOMPARE(RunScript(doc->Browser(), "document.body.innerText"), QStringLiteral("Größe"));
}

void tst_Preview::keepsScrollPositionOnReturn()
{
    QByteArray page = "<html><body>";
    for (int i = 0; i < 400; ++i)
        page += "<p>Zeile " + QByteArray::number(i) + "</p>";
    page += "</body></html>";
    const QString path = Dir->filePath("lang.html");
    WriteFileBytes(path, page);
    TForm2* doc = Open(path);
    doc->resize(600, 400);
    QVERIFY(ShowPreview(doc));
    RunScript(doc->Browser(), "window.scrollTo(0, 1500); 'ok'");
    QTRY_COMPARE(RunScript(doc->Browser(), "String(window.scrollY)"), QStringLiteral("1500"));
    doc->PageControl1->setCurrentIndex(0);
    QVERIFY(ShowPreview(doc));
    QTRY_COMPARE_WITH_TIMEOUT(RunScript(doc->Browser(), "String(window.scrollY)"), QStringLiteral("1500"), 10000);
}

void tst_Preview::remoteNavigationKeepsTheLocalPage_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("meta refresh at once")
        << QByteArray("<meta http-equiv=\"refresh\" content=\"0; url=http://zentaril.invalid/\">") << QByteArray();
    QTest::newRow("meta refresh after a second")
        << QByteArray("<meta http-equiv=\"refresh\" content=\"1;URL='https://zentaril.invalid/seite'\">")
        << QByteArray();
    QTest::newRow("script") << QByteArray()
                            << QByteArray("<script>location.href = 'http://zentaril.invalid/';</script>");
}

// A page that sends the browser to a remote address stays in the preview as
// it is, and the window's own file URL stays the browser's.
void tst_Preview::remoteNavigationKeepsTheLocalPage()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, script);
    const QString path = Dir->filePath("weiter.htm");
    WriteFileBytes(path, "<html><head>" + head + "</head><body><p>Lokal</p>" + script + "</body></html>");
    TForm2* doc = Open(path);
    QSignalSpy urls(doc->Browser(), &QWebEngineView::urlChanged);
    QSignalSpy loaded(doc->Browser(), &QWebEngineView::loadFinished);
    doc->PageControl1->setCurrentIndex(1);
    QVERIFY(loaded.wait(30000));
    QTest::qWait(2500);
    QCOMPARE(doc->Browser()->url(), FileUrl(path));
    for (const QList<QVariant>& change : urls)
        QVERIFY2(change.at(0).toUrl().isLocalFile(), qPrintable(change.at(0).toUrl().toString()));
    QCOMPARE(RunScript(doc->Browser(), "document.body.innerText"), QStringLiteral("Lokal"));
    QVERIFY(P->Ui.Messages.isEmpty());
}

void tst_Preview::noPreview_data()
{
    QTest::addColumn<QString>("name"); // empty: an untitled document
    QTest::addColumn<bool>("message");
    QTest::newRow("untitled") << QString() << true;
    QTest::newRow("text file") << "notiz.txt" << false;
    QTest::newRow("upper-case extension") << "SEITE.HTM" << false;
    QTest::newRow("no extension") << "seite" << false;
}

// Only ".htm" and ".html" titles navigate; the others leave the preview as it
// was, and an untitled document says why nothing is shown.
void tst_Preview::noPreview()
{
    QFETCH(QString, name);
    QFETCH(bool, message);
    TForm2* doc = nullptr;
    if (name.isEmpty()) {
        Form1->Neu1Click(nullptr);
        doc = Form1->ActiveMDIChild();
    } else {
        WriteFileBytes(Dir->filePath(name), "<p>x</p>");
        doc = Open(Dir->filePath(name));
    }
    doc->PageControl1->setCurrentIndex(1);
    QTest::qWait(300);
    QCOMPARE(doc->PageControl1->currentIndex(), 1);
    QVERIFY(!doc->HasBrowser() || doc->Browser()->url().isEmpty());
    if (message) {
        QCOMPARE(P->Ui.Messages.size(), 1);
        QCOMPARE(P->Ui.Messages[0].Text, kNoPreview);
        QCOMPARE(P->Ui.Messages[0].Caption, QStringLiteral("Info"));
        QCOMPARE(P->Ui.Messages[0].Flags, 64);
    } else {
        QVERIFY(P->Ui.Messages.isEmpty());
    }
}

void tst_Preview::defaultViewer_data()
{
    QTest::addColumn<QString>("name"); // empty: an untitled document
    QTest::newRow("html") << "seite.htm";
    QTest::newRow("any extension") << "Bild.PNG";
    QTest::newRow("untitled") << QString();
}

// F3 hands the title to the desktop as it stands and saves nothing.
void tst_Preview::defaultViewer()
{
    QFETCH(QString, name);
    TFakeShell shell;
    TForm2* doc = nullptr;
    if (name.isEmpty()) {
        Form1->Neu1Click(nullptr);
        doc = Form1->ActiveMDIChild();
    } else {
        WriteFileBytes(Dir->filePath(name), "alt");
        doc = Open(Dir->filePath(name));
    }
    QTest::keyClicks(doc->Quelltext, "neu");
    QTest::keyClick(doc->Quelltext, Qt::Key_F3);
    if (name.isEmpty()) {
        QCOMPARE(shell.Requests.size(), 0);
        QCOMPARE(P->Ui.Messages.size(), 1);
        QCOMPARE(P->Ui.Messages[0].Text, kNoViewer);
        QCOMPARE(P->Ui.Messages[0].Caption, QStringLiteral("Info"));
        QCOMPARE(P->Ui.Messages[0].Flags, 64);
        return;
    }
    QCOMPARE(shell.Requests.size(), 1);
    const TShellRequest& r = shell.Requests[0];
    QCOMPARE(r.Owner, static_cast<QWidget*>(doc));
    QCOMPARE(r.Verb, QStringLiteral("open"));
    QCOMPARE(r.File, Dir->filePath(name));
    QCOMPARE(r.Parameters, QString());
    QCOMPARE(r.Directory, QString());
    QCOMPARE(r.ShowCmd, SW_SHOWNORMAL);
    QCOMPARE(ReadFileBytes(Dir->filePath(name)), QByteArray("alt"));
    QVERIFY(doc->Quelltext->Modified());
}

// Files from the desktop's file manager open in new windows wherever they
// are dropped; text from another program goes into the text as before.
void tst_Preview::desktopFilesOpenInNewWindows()
{
    WriteFileBytes(Dir->filePath("a.htm"), "<b>a</b>");
    WriteFileBytes(Dir->filePath("b b.txt"), "b");
    Form1->Neu1Click(nullptr);
    TForm2* first = Form1->ActiveMDIChild();
    QSignalSpy tiles(Form1, &TForm1::Tiled);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(Dir->filePath("a.htm")), QUrl::fromLocalFile(Dir->filePath("b b.txt"))});
    QVERIFY(Drag(first->Quelltext->viewport(), &files, true));
    QCOMPARE(Form1->MDIChildren().size(), 3);
    QCOMPARE(Form1->MDIChildren()[1]->Caption(), Dir->filePath("a.htm"));
    QCOMPARE(Form1->MDIChildren()[2]->Caption(), Dir->filePath("b b.txt"));
    QCOMPARE(tiles.size(), 1);
    QCOMPARE(first->Quelltext->Text(), QByteArray()); // the target's text is untouched

    QVERIFY(Drag(Form1->ClientArea->viewport(), &files, true));
    QCOMPARE(Form1->MDIChildren().size(), 5);

    // A web link or plain text is no file: the frame refuses it, the text takes the text.
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://www.example.org/"))});
    QVERIFY(!Drag(Form1->ClientArea->viewport(), &link, false));
    QMimeData text;
    text.setText(QStringLiteral("Hallo"));
    QVERIFY(Drag(first->Quelltext->viewport(), &text, true));
    QCOMPARE(first->Quelltext->Text(), QByteArray("Hallo"));
    QCOMPARE(Form1->MDIChildren().size(), 5);
}

// Over the preview only the file panel's drag is taken: text and links from
// elsewhere show the no-drop cursor and the engine never opens them.
void tst_Preview::otherDragsOverPreviewAreRefused()
{
    const QString path = Dir->filePath("seite.htm");
    WriteFileBytes(path, "<p>Seite</p>");
    TForm2* doc = Open(path);
    QVERIFY(ShowPreview(doc));
    QWidget* inner = doc->Browser()->focusProxy();
    QVERIFY(inner);
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://www.example.org/"))});
    link.setText(QStringLiteral("https://www.example.org/"));
    QVERIFY(!Drag(inner, &link, true));
    QVERIFY(!Drag(doc->Browser(), &link, true));
    QTest::qWait(500);
    QCOMPARE(doc->Browser()->url(), FileUrl(path));
}

void tst_Preview::SelectInFileList(const QString& dir, const QString& name)
{
    Form1->FileListBox1->SetMask(QStringLiteral("*.*"));
    Form1->FileListBox1->SetDirectory(dir);
    const int index = int(Form1->FileListBox1->Names().indexOf(name));
    QVERIFY(index >= 0);
    Form1->FileListBox1->SetItemIndex(index);
    QCOMPARE(Form1->FileListBox1->FileName(), dir + QLatin1Char('/') + name);
}

void tst_Preview::textTakesPanelAndClipbookDrags_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("preview");
    QTest::newRow("file list") << "FileListBox1" << true << true;
    QTest::newRow("snippet list") << "Syntaxliste" << false << false;
    QTest::newRow("directory list") << "DirectoryListBox1" << false << false;
    QTest::newRow("another program") << QString() << false << false;
}

// The text and the preview ask the drag's source, by object, whether they
// take it.
void tst_Preview::textTakesPanelAndClipbookDrags()
{
    QFETCH(QString, source);
    QFETCH(bool, text);
    QFETCH(bool, preview);
    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    QObject* from = source.isEmpty() ? nullptr : Form1->findChild<QObject*>(source);
    QVERIFY(source.isEmpty() || from);
    bool accept = !text;
    doc->Quelltext->OnDragOver(doc->Quelltext, from, 5, 5, dsDragMove, accept);
    QCOMPARE(accept, text || source == QLatin1String("Syntaxliste"));
    accept = !preview;
    doc->BrowserDragOver(doc->Browser(), from, 5, 5, dsDragMove, accept);
    QCOMPARE(accept, preview);
}

void tst_Preview::fileDroppedOnText_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<bool>("html");
    QTest::newRow("html over text") << "notiz.txt" << "seite.htm" << true;
    QTest::newRow("text over html") << "seite.htm" << "notiz.txt" << false;
}

// A file from the panel replaces this window's text without a question, in
// this window; colours and AutoUmlaut follow the new name.
void tst_Preview::fileDroppedOnText()
{
    QFETCH(QString, first);
    QFETCH(QString, dropped);
    QFETCH(bool, html);
    WriteFileBytes(Dir->filePath("notiz.txt"), "Notiz\r\n");
    WriteFileBytes(Dir->filePath("seite.htm"), "<p>Seite</p>");
    TForm2* doc = Open(Dir->filePath(first));
    QTest::keyClicks(doc->Quelltext, "ungespeichert");
    QSignalSpy tiles(Form1, &TForm1::Tiled);
    SelectInFileList(Dir->path(), dropped);
    doc->Quelltext->OnDragDrop(doc->Quelltext, Form1->FileListBox1, 10, 10);
    QCOMPARE(Form1->MDIChildren().size(), 1);
    QCOMPARE(tiles.size(), 0);
    QVERIFY(P->Ui.Messages.isEmpty());
    QCOMPARE(doc->Caption(), Dir->filePath(dropped));
    QCOMPARE(doc->Quelltext->Text(), ReadFileBytes(Dir->filePath(dropped)));
    QCOMPARE(doc->Quelltext->Modified(), false);
    QCOMPARE(doc->AutoUmlaut1->Checked(), html);
    QCOMPARE(doc->Quelltext->ColorRules()->Items(0)->Enabled, html);
    // The old file was not saved.
    QVERIFY(!ReadFileBytes(Dir->filePath(first)).contains("ungespeichert"));
}

void tst_Preview::snippetDroppedOnText_data()
{
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("at the caret") << 3 << 0 << QByteArray("<p>  <br>Text</p>");
    QTest::newRow("over the selection") << 3 << 4 << QByteArray("<p>  <br></p>");
}

// The selected snippet replaces the selection or goes in at the caret,
// whatever the drop point; it cannot be undone and marks the text modified.
void tst_Preview::snippetDroppedOnText()
{
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QByteArray, result);
    WriteFileBytes(Dir->filePath("s.htm"), "<p>Text</p>");
    TForm2* doc = Open(Dir->filePath("s.htm"));
    doc->Quelltext->SetSelStart(selStart);
    doc->Quelltext->SetSelLength(selLength);
    Form1->Syntaxliste->clear();
    Form1->Syntaxliste->addItems({QStringLiteral("<hr>"), QStringLiteral("  <br>")});
    Form1->Syntaxliste->SetItemIndex(1);
    doc->Quelltext->OnDragDrop(doc->Quelltext, Form1->Syntaxliste, 200, 200);
    QCOMPARE(doc->Quelltext->Text(), result);
    QCOMPARE(doc->Quelltext->SelStart(), 9);
    QCOMPARE(doc->Quelltext->Modified(), true);
    QCOMPARE(doc->Quelltext->CanUndo(), false);
    doc->Speichern1Click(nullptr);
    QCOMPARE(ReadFileBytes(Dir->filePath("s.htm")), result);
}

void tst_Preview::snippetFromEmptyList()
{
    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    Form1->Syntaxliste->clear();
    doc->Quelltext->OnDragDrop(doc->Quelltext, Form1->Syntaxliste, 1, 1);
    QCOMPARE(doc->Quelltext->Text(), QByteArray());
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Der Index der Liste überschreitet das Maximum (-1)"));
    QCOMPARE(P->Ui.Messages[0].Flags, MB_OK + MB_ICONSTOP);
}

void tst_Preview::fileDroppedOnPreview_data()
{
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<bool>("shown");
    QTest::newRow("html") << "andere.html" << true;
    QTest::newRow("text") << "notiz.txt" << false;
    QTest::newRow("upper-case extension") << "GROSS.HTM" << false;
}

// Only HTML files from the panel show in the preview; the document stays as
// it is.
void tst_Preview::fileDroppedOnPreview()
{
    QFETCH(QString, dropped);
    QFETCH(bool, shown);
    WriteFileBytes(Dir->filePath("seite.htm"), "<p>Seite</p>");
    WriteFileBytes(Dir->filePath(dropped), "<p>Andere</p>");
    TForm2* doc = Open(Dir->filePath("seite.htm"));
    QVERIFY(ShowPreview(doc));
    SelectInFileList(Dir->path(), dropped);
    QSignalSpy loaded(doc->Browser(), &QWebEngineView::loadFinished);
    doc->BrowserDragDrop(doc->Browser(), Form1->FileListBox1, 5, 5);
    if (shown) {
        QVERIFY(loaded.wait(30000));
        QCOMPARE(RunScript(doc->Browser(), "document.body.innerText"), QStringLiteral("Andere"));
    } else {
        QVERIFY(!loaded.wait(500));
        QCOMPARE(doc->Browser()->url(), FileUrl(Dir->filePath("seite.htm")));
    }
    QCOMPARE(doc->Caption(), Dir->filePath("seite.htm"));
    QCOMPARE(doc->Quelltext->Text(), QByteArray("<p>Seite</p>"));
}

int main(int argc, char** argv)
{
    // As the program does: the web engine shares OpenGL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_Preview test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preview.moc"
