// The clipbook used with the real mouse in real X windows: the "Clipbook" tab
// and a title are clicked, a snippet is pressed, moved 5 pixels and dropped on
// a document's text through the platform's drag and drop, and the document is
// saved. Run under an X server of its own (tests/scripts/with_xvfb.sh).
#include "ColMemo.h"
#include "ComboBox.h"
#include "DataDirectory.h"
#include "ListBox.h"
#include "ProgramFixture.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Point(const QPoint& p)
{
    return QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
}

void Xdotool(const QString& script)
{
    QProcess::startDetached(QStringLiteral("xdotool"), script.split(QLatin1Char(' ')));
}

void Click(const QPoint& at)
{
    Xdotool(QStringLiteral("mousemove %1 sleep 0.2 click 1").arg(Point(at)));
}

// Presses the left button at `from`, moves by `start` (5 pixels: what starts
// the drag), then to `to` and releases there.
void MouseDrag(const QPoint& from, const QPoint& to, const QPoint& start)
{
    Xdotool(QStringLiteral("mousemove %1 sleep 0.2 mousedown 1 sleep 0.2 mousemove %2 sleep 0.2 "
                           "mousemove %3 sleep 0.3 mousemove %4 sleep 0.3 mouseup 1")
                .arg(Point(from), Point(from + start), Point(to), Point(to + QPoint(1, 1))));
}

// A point on the visible start of an entry (a long entry's row reaches far
// beyond the list's right edge).
QPoint ItemStart(TListBox* list, int row)
{
    return list->viewport()->mapToGlobal(QPoint(20, list->visualItemRect(list->item(row)).center().y()));
}

QPoint Centre(QWidget* w)
{
    return w->mapToGlobal(w->rect().center());
}

} // namespace

class x11_Clipbook : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void snippetGoesToTheCaret();
    void longSnippetReplacesTheSelection();
    void dragFromAnEmptyPage();

private:
    TForm2* Open(const QString& name, const QByteArray& bytes)
    {
        WriteFileBytes(Dir->filePath(name), bytes);
        TForm2* doc = Form1->OpenDocument(Dir->filePath(name));
        Form1->Tile();
        QTest::qWait(300);
        return doc;
    }
    // Clicks the title in the opened page chooser, as the user does.
    void PickTitle(int index)
    {
        TComboBox* combo = Form1->Indexliste;
        Click(Centre(combo));
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), 5000);
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        Click(view->viewport()->mapToGlobal(view->visualRect(view->model()->index(index, 0)).center()));
        QTRY_VERIFY_WITH_TIMEOUT(!view->isVisible(), 5000);
        QTRY_COMPARE(combo->ItemIndex(), index);
    }
    QString LongLine() const { return QStringLiteral("<p title=\"") + QString(5000, QLatin1Char('x')) + "\">"; }

    std::unique_ptr<TProgramFixture> P;
    std::unique_ptr<QTemporaryDir> Dir;
};

void x11_Clipbook::init()
{
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    QVERIFY(QDir(Dir->path()).mkpath("Daten"));
    WriteFileBytes(Dir->filePath("Daten/Index.txt"), "Grundger\xFCst\r\nLange Zeilen\r\nLeer\r\n");
    WriteFileBytes(Dir->filePath("Daten/1.txt"), "<hr>\r\n  <br>\r\n<p>&Uuml;bung</p>\r\n");
    WriteFileBytes(Dir->filePath("Daten/2.txt"), "<br>\r\n" + LongLine().toLatin1() + "\r\n");
    WriteFileBytes(Dir->filePath("Daten/3.txt"), "");
    SetDataDirectory(Dir->filePath("Daten") + '/');
    P = std::make_unique<TProgramFixture>();
    Form1->resize(1000, 700);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QCOMPARE(Form1->Indexliste->currentText(), QString::fromUtf8("Grundgerüst"));

    QTabBar* tabs = Form1->PageControl1->tabBar();
    Click(tabs->mapToGlobal(tabs->tabRect(1).center()));
    QTRY_COMPARE(Form1->PageControl1->currentWidget(), Form1->TabSheet2);
}

void x11_Clipbook::cleanup()
{
    P.reset();
    SetDataDirectory(QString());
    Dir.reset();
}

// Nothing selected in the document: the snippet the press selected goes in at
// the caret, with its leading blanks, wherever it is dropped.
void x11_Clipbook::snippetGoesToTheCaret()
{
    TForm2* doc = Open("seite.htm", "<p>Text</p>\r\n");
    doc->Quelltext->SetSelStart(3);
    const QRect memo = doc->Quelltext->viewport()->rect();
    MouseDrag(ItemStart(Form1->Syntaxliste, 1),
              doc->Quelltext->viewport()->mapToGlobal(memo.bottomRight() - QPoint(20, 10)), QPoint(0, 5));
    QTRY_COMPARE_WITH_TIMEOUT(doc->Quelltext->Text(), QByteArray("<p>  <br>Text</p>\r\n"), 10000);
    QCOMPARE(Form1->Syntaxliste->ItemIndex(), 1);
    QCOMPARE(doc->Quelltext->SelStart(), 9);
    doc->Speichern1Click(nullptr);
    QCOMPARE(ReadFileBytes(Dir->filePath("seite.htm")), QByteArray("<p>  <br>Text</p>\r\n"));
    QCOMPARE(P->Ui.Messages.size(), 0);
}

// Another page picked with the mouse; its line of more than 4,095 characters
// replaces the document's selection whole.
void x11_Clipbook::longSnippetReplacesTheSelection()
{
    TForm2* doc = Open("seite.htm", "<p>Text</p>");
    PickTitle(1);
    QCOMPARE(Form1->Syntaxliste->Items(), (QStringList{"<br>", LongLine()}));
    doc->Quelltext->SetSelStart(3);
    doc->Quelltext->SetSelLength(4);
    MouseDrag(ItemStart(Form1->Syntaxliste, 1), Centre(doc->Quelltext->viewport()), QPoint(5, 0));
    const QByteArray expected = "<p>" + LongLine().toLatin1() + "</p>";
    QTRY_COMPARE_WITH_TIMEOUT(doc->Quelltext->Text(), expected, 10000);
    doc->Speichern1Click(nullptr);
    QCOMPARE(ReadFileBytes(Dir->filePath("seite.htm")), expected);
    QCOMPARE(P->Ui.Messages.size(), 0);
}

// An empty page leaves nothing to drag but the list itself: the drop reports
// the list-index error and inserts nothing.
void x11_Clipbook::dragFromAnEmptyPage()
{
    TForm2* doc = Open("seite.htm", "<p>Text</p>");
    PickTitle(2);
    QCOMPARE(Form1->Syntaxliste->count(), 0);
    MouseDrag(Centre(Form1->Syntaxliste->viewport()), Centre(doc->Quelltext->viewport()), QPoint(0, 5));
    QTRY_COMPARE_WITH_TIMEOUT(P->Ui.Messages.size(), 1, 10000);
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Der Index der Liste überschreitet das Maximum (-1)"));
    QCOMPARE(doc->Quelltext->Text(), QByteArray("<p>Text</p>"));
    QCOMPARE(doc->Quelltext->Modified(), false);
}

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    x11_Clipbook test;
    return QTest::qExec(&test, argc, argv);
}

#include "x11_clipbook.moc"
