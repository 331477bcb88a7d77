// Real drags with the mouse, in real X windows: the pointer is moved by the X
// server's test extension (xdotool), so the drag runs the platform's own
// drag-and-drop from the file panel and the clipbook to a document's text and
// preview. Run under an X server of its own (tests/scripts/with_xvfb.sh).
#include "ColMemo.h"
#include "DirectoryListBox.h"
#include "FileListBox.h"
#include "FileNames.h"
#include "ListBox.h"
#include "Menus.h"
#include "ProgramFixture.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

namespace {

QString Point(const QPoint& p)
{
    return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
}

// Presses the left button at `from`, moves by `start` pixels (what starts a
// drag, or not), then to `to` and releases there, as a hand on the mouse would.
void MouseDrag(const QPoint& from, const QPoint& to, const QPoint& start = QPoint(0, 6))
{
    const QString script = QStringLiteral(
                               "mousemove %1 sleep 0.2 mousedown 1 sleep 0.2 mousemove %2 sleep 0.2 "
                               "mousemove %3 sleep 0.3 mousemove %4 sleep 0.3 mouseup 1")
                               .arg(Point(from), Point(from + start), Point(to), Point(to + QPoint(1, 1)));
    QProcess::startDetached(QStringLiteral("xdotool"), script.split(QLatin1Char(' ')));
}

QPoint ItemCentre(TListBox* list, int row)
{
    return list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center());
}

QPoint Centre(QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

} // namespace

class x11_Drags : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileFromPanelLoadsIntoText();
    void shortMoveStartsNoDrag();
    void snippetGoesToCaretOfInactiveWindow();
    void htmlFileFromPanelShowsInPreview();

private:
    // Documents live beside the panel's directory, so that the file list
    // does not change under the mouse.
    TForm2* Open(const QString& name, const QByteArray& bytes)
    {
        WriteFileBytes(DocPath(name), bytes);
        TForm2* doc = Form1->OpenDocument(DocPath(name));
        Form1->Tile();
        QTest::qWait(300);
        return doc;
    }
    QString DocPath(const QString& name) const { return Dir->filePath(QStringLiteral("dokumente/") + name); }
    QString PanelPath(const QString& name) const { return Dir->filePath(QStringLiteral("panel/") + name); }
    int Row(const QString& name) const { return int(Form1->FileListBox1->Names().indexOf(name)); }
    std::unique_ptr<TProgramFixture> P;
    std::unique_ptr<QTemporaryDir> Dir;
};

void x11_Drags::init()
{
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    P = std::make_unique<TProgramFixture>();
    Form1->resize(1000, 700);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QVERIFY(QDir(Dir->path()).mkpath("dokumente"));
    QVERIFY(QDir(Dir->path()).mkpath("panel"));
    WriteFileBytes(PanelPath("neu.htm"), "<p>neu</p>");
    WriteFileBytes(PanelPath("notiz.txt"), "Notiz");
    Form1->DirectoryListBox1->SetDirectory(Dir->filePath("panel"));
    Form1->FileListBox1->SetMask(QStringLiteral("*.*"));
    QCOMPARE(Form1->FileListBox1->Names(), (QStringList{"neu.htm", "notiz.txt"}));
}

void x11_Drags::cleanup()
{
    P.reset();
    Dir.reset();
}

void x11_Drags::fileFromPanelLoadsIntoText()
{
    TForm2* doc = Open("alt.txt", "alt");

        const int row = Row("neu.htm");
    QVERIFY(row >= 0);
    MouseDrag(ItemCentre(Form1->FileListBox1, row), Centre(doc->Quelltext->viewport()));
    QTRY_COMPARE_WITH_TIMEOUT(doc->Caption(), PanelPath("neu.htm"), 10000);
    QCOMPARE(doc->Quelltext->Text(), QByteArray("<p>neu</p>"));
    QCOMPARE(doc->AutoUmlaut1->Checked(), true);
    QCOMPARE(Form1->MDIChildren().size(), 1);
}

// Four pixels are not yet a drag: the press selects, nothing is dropped.
void x11_Drags::shortMoveStartsNoDrag()
{
    TForm2* doc = Open("alt.txt", "alt");
        const int row = Row("neu.htm");
    const QPoint from = ItemCentre(Form1->FileListBox1, row);
    MouseDrag(from, from + QPoint(4, 4), QPoint(4, 0));
    QTRY_COMPARE_WITH_TIMEOUT(Form1->FileListBox1->ItemIndex(), row, 5000);
    QTest::qWait(1500);
    QCOMPARE(doc->Caption(), DocPath("alt.txt"));
}

// The snippet goes to the caret of the window it is dropped on, which need
// not be the active one and does not become it.
void x11_Drags::snippetGoesToCaretOfInactiveWindow()
{
    TForm2* target = Open("ziel.htm", "<p>Text</p>");
    target->Quelltext->SetSelStart(3);
    TForm2* active = Open("aktiv.htm", "<p>aktiv</p>");
    Form1->ClientArea->setActiveSubWindow(active->SubWindow());
    active->Quelltext->setFocus();
    QTRY_COMPARE(Form1->ActiveMDIChild(), active);
    Form1->PageControl1->setCurrentIndex(1);
    Form1->Syntaxliste->clear();
    Form1->Syntaxliste->addItems({QStringLiteral("<hr>"), QStringLiteral("  <br>")});
        const QRect memo = target->Quelltext->viewport()->rect();
    MouseDrag(ItemCentre(Form1->Syntaxliste, 1),
              target->Quelltext->viewport()->mapToGlobal(memo.bottomRight() - QPoint(20, 10)));
    QTRY_COMPARE_WITH_TIMEOUT(target->Quelltext->Text(), QByteArray("<p>  <br>Text</p>"), 10000);
    QCOMPARE(Form1->Syntaxliste->ItemIndex(), 1);
    QCOMPARE(Form1->ActiveMDIChild(), active);
    // The press gave the snippet list the focus, as a click does; the drop
    // gave it to nobody.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Syntaxliste));
    QCOMPARE(active->Quelltext->Text(), QByteArray("<p>aktiv</p>"));
    target->Speichern1Click(nullptr);
    QCOMPARE(ReadFileBytes(DocPath("ziel.htm")), QByteArray("<p>  <br>Text</p>"));
}

void x11_Drags::htmlFileFromPanelShowsInPreview()
{
    TForm2* doc = Open("seite.htm", "<p>Seite</p>");
    QSignalSpy loaded(doc->Browser(), &QWebEngineView::loadFinished);
    doc->PageControl1->setCurrentIndex(1);
    QVERIFY(loaded.wait(30000));
    loaded.clear();

    // A snippet is refused over the preview, and the engine does not open it.
    Form1->PageControl1->setCurrentIndex(1);
    Form1->Syntaxliste->clear();
    Form1->Syntaxliste->addItems({QStringLiteral("https://www.example.org/")});
    MouseDrag(ItemCentre(Form1->Syntaxliste, 0), Centre(doc->Browser()));
    QVERIFY(!loaded.wait(3000));
    QCOMPARE(doc->Browser()->url(), FileUrl(DocPath("seite.htm")));
    QCOMPARE(doc->Quelltext->Text(), QByteArray("<p>Seite</p>"));

    Form1->PageControl1->setCurrentIndex(0);
    MouseDrag(ItemCentre(Form1->FileListBox1, Row("neu.htm")), Centre(doc->Browser()));
    QVERIFY(loaded.wait(15000));
    QCOMPARE(doc->Browser()->url(), FileUrl(PanelPath("neu.htm")));
    QCOMPARE(doc->Caption(), DocPath("seite.htm"));
    QCOMPARE(doc->Quelltext->Text(), QByteArray("<p>Seite</p>"));
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    x11_Drags test;
    return QTest::qExec(&test, argc, argv);
}

#include "x11_drags.moc"
