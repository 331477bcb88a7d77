// The frame's clipbook on "Clipbook": the page chooser and the snippet list as
// placed, the titles and the first page read at start, the page the user
// picks, the reading rules of its files, files that cannot be read, and the
// pages shipped with the program.
#include "ComboBox.h"
#include "DataDirectory.h"
#include "ErrorBox.h"
#include "FileNames.h"
#include "ListBox.h"
#include "OrdinaryUser.h"
#include "ProgramFixture.h"
#include "TextFile.h"
#include "Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QWidget* NextTabStop(QWidget* w)
{
    do
        w = w->nextInFocusChain();
    while (!((w->focusPolicy() & Qt::TabFocus) && w->isVisible()));
    return w;
}

// Opens the drop-down list and clicks the entry, as the user picks a title.
void ClickEntry(TComboBox* combo, int index)
{
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    // The opened list ignores a release that follows its opening too closely
    // (it would be the release of the click that opened it).
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QModelIndex entry = view->model()->index(index, 0);
    view->scrollTo(entry);
    const QPoint at = view->visualRect(entry).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTRY_VERIFY(!view->isVisible());
}

// What a page file holds in these tests: two snippets naming the page.
QByteArray PageBytes(int k)
{
    return QStringLiteral("Seite %1, Baustein 1\r\nSeite %1, Baustein 2\r\n").arg(k).toLatin1();
}

QStringList PageEntries(int k)
{
    return {QStringLiteral("Seite %1, Baustein 1").arg(k), QStringLiteral("Seite %1, Baustein 2").arg(k)};
}

} // namespace

class tst_Clipbook : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void comboBoxReportsTheUsersChoiceOnly();
    void controlsAsPlaced();
    void readingRules_data();
    void readingRules();
    void start_data();
    void start();
    void pageChange();
    void pageNumberInDecimal();
    void cutSnippetShowsWhole();
    void unreadableFile_data();
    void unreadableFile();
    void shippedPages();

private:
    QString Daten(const QString& name = QString()) const { return FDir->filePath(QStringLiteral("Daten/") + name); }
    void Start()
    {
        P = std::make_unique<TProgramFixture>();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    QStringList Titles() const { return Form1->Indexliste->Items(); }
    QStringList Snippets() const { return Form1->Syntaxliste->Items(); }

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<TProgramFixture> P;
    QString FSavedDir;
};

void tst_Clipbook::init()
{
    FSavedDir = QDir::currentPath();
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    QVERIFY(QDir(FDir->path()).mkpath(QStringLiteral("Daten")));
    QVERIFY(QDir(FDir->path()).mkpath(QStringLiteral("start")));
    // No Pfad.txt where the program starts unless a test puts one there.
    QVERIFY(QDir::setCurrent(FDir->filePath(QStringLiteral("start"))));
    SetDataDirectory(Daten());
}

void tst_Clipbook::cleanup()
{
    P.reset();
    SetDataDirectory(QString());
    QDir::setCurrent(FSavedDir);
    FDir.reset();
}

// Entries keep their order; only the user's pick, by mouse or keyboard and
// also of the entry already shown, runs OnChange, never the program's own
// setting of the entries or the index.
void tst_Clipbook::comboBoxReportsTheUsersChoiceOnly()
{
    TComboBox combo;
    int changes = 0;
    int indexSeen = -2;
    combo.OnChange = [&](QObject* sender) {
        QCOMPARE(sender, &combo);
        ++changes;
        indexSeen = combo.ItemIndex();
    };
    combo.setGeometry(10, 10, 140, 21);
    combo.SetItemHeight(13);
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));

    combo.SetItems({"Zwei", "Eins", "Drei"});
    QCOMPARE(combo.Items(), (QStringList{"Zwei", "Eins", "Drei"}));
    QCOMPARE(combo.ItemIndex(), -1);
    combo.SetItemIndex(1);
    QCOMPARE(combo.ItemIndex(), 1);
    QCOMPARE(combo.currentText(), QStringLiteral("Eins"));
    combo.SetItemIndex(3);
    QCOMPARE(combo.ItemIndex(), -1);
    combo.SetItemIndex(0);
    QCOMPARE(changes, 0);
    QCOMPARE(combo.isEditable(), false);

    combo.setFocus();
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(changes, 1);
    QCOMPARE(indexSeen, 1);

    ClickEntry(&combo, 2);
    QCOMPARE(changes, 2);
    QCOMPARE(indexSeen, 2);
    // Every row of the opened list is 13 pixels high.
    QCOMPARE(combo.view()->visualRect(combo.view()->model()->index(0, 0)).height(), 13);
    QCOMPARE(combo.view()->visualRect(combo.view()->model()->index(1, 0)).height(), 13);

    ClickEntry(&combo, 2);
    QCOMPARE(changes, 3);
    QCOMPARE(indexSeen, 2);

    combo.SetItems({"Neu"});
    QCOMPARE(combo.Items(), QStringList{"Neu"});
    QCOMPARE(combo.ItemIndex(), -1);
    QCOMPARE(changes, 3);
}

void tst_Clipbook::controlsAsPlaced()
{
    WriteFileBytes(Daten("Index.txt"), "Eins\r\nZwei\r\n");
    WriteFileBytes(Daten("1.txt"), PageBytes(1));
    Start();
    TForm1* f = Form1;
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    TProgramFixture::ProcessEvents();

    QCOMPARE(f->Indexliste->parentWidget(), f->TabSheet2);
    QCOMPARE(f->Indexliste->geometry(), QRect(0, 0, 140, 21));
    QCOMPARE(f->Indexliste->isEditable(), false);
    QCOMPARE(f->Indexliste->ItemHeight(), 13);
    QCOMPARE(f->Indexliste->font(), f->font());
    QCOMPARE(f->Syntaxliste->parentWidget(), f->TabSheet2);
    QCOMPARE(f->Syntaxliste->geometry().topLeft(), QPoint(0, 24));
    QCOMPARE(f->Syntaxliste->width(), 140);
    QCOMPARE(f->Syntaxliste->geometry().bottom() + 1, f->TabSheet2->height() - 2);
    QCOMPARE(f->Syntaxliste->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(f->Syntaxliste->isSortingEnabled(), false);
    QCOMPARE(f->Syntaxliste->visualItemRect(f->Syntaxliste->item(1)).height(), 13);
    QCOMPARE(f->Syntaxliste->font(), f->font());
    QCOMPARE(NextTabStop(f->Indexliste), static_cast<QWidget*>(f->Syntaxliste));

    // What the page shows: the first title in the chooser, page 1 below it.
    QCOMPARE(f->Indexliste->currentText(), QStringLiteral("Eins"));
    QCOMPARE(f->Syntaxliste->ItemIndex(), -1);
}

void tst_Clipbook::readingRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    const QString longLine(5000, QLatin1Char('x'));
    QTest::newRow("CR LF") << QByteArray("<p>\r\n<br>\r\n") << QStringList{"<p>", "<br>"};
    QTest::newRow("CR alone") << QByteArray("<p>\r<br>\r") << QStringList{"<p>", "<br>"};
    QTest::newRow("LF alone") << QByteArray("<p>\n<br>\n") << QStringList{"<p>", "<br>"};
    QTest::newRow("mixed line ends") << QByteArray("a\r\nb\rc\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("last line without line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("LF CR is two line ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("empty lines give empty entries") << QByteArray("a\r\n\r\n\nb\r\n") << QStringList{"a", "", "", "b"};
    QTest::newRow("empty line at the end") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("empty file") << QByteArray("") << QStringList{};
    QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd", 9) << QStringList{"a", "b"};
    QTest::newRow("NUL first") << QByteArray("\0a\r\nb", 5) << QStringList{};
    QTest::newRow("NUL after a line end") << QByteArray("a\r\0\nb", 5) << QStringList{"a"};
    QTest::newRow("blanks kept") << QByteArray("  <br> \t\r\n") << QStringList{"  <br> \t"};
    QTest::newRow("byte 26 is a character") << QByteArray("a\x1A" "b") << QStringList{QStringLiteral("a\x1A" "b")};
    QTest::newRow("Windows-1252") << QByteArray("\xC4\x80\xA0\xDF\x81\xFF")
                                  << QStringList{QString::fromUtf16(u"\u00C4\u20AC\u00A0\u00DF\u0081\u00FF")};
    QTest::newRow("line over 4,095 characters whole")
        << QByteArray(5000, 'x') + "\r\nkurz\r\n" << QStringList{longLine, "kurz"};
}

// The index file and page 1, read at start, both follow the reading rules.
void tst_Clipbook::readingRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    WriteFileBytes(Daten("Index.txt"), bytes);
    WriteFileBytes(Daten("1.txt"), bytes);
    Start();
    QCOMPARE(Titles(), entries);
    QCOMPARE(Snippets(), entries);
    QCOMPARE(Form1->Indexliste->ItemIndex(), entries.isEmpty() ? -1 : 0);
    QCOMPARE(P->Ui.Messages.size(), 0);
}

void tst_Clipbook::start_data()
{
    QTest::addColumn<QByteArray>("index");    // null: no index file
    QTest::addColumn<QList<int>>("pages");    // the page files there are
    QTest::addColumn<QByteArray>("pfad");     // Pfad.txt where the program starts; null: none
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("shownPage");       // 0: no snippets
    QTest::addColumn<QString>("message");

    const QByteArray three("Eins\r\nZwei\r\nDrei\r\n");
    const QStringList threeTitles{"Eins", "Zwei", "Drei"};
    QTest::newRow("three titles, pages 1 and 3") << three << QList<int>{1, 3} << QByteArray() << threeTitles << 1 << "";
    QTest::newRow("no index, page 1") << QByteArray() << QList<int>{1} << QByteArray() << QStringList{} << 1 << "";
    QTest::newRow("index, no page 1") << three << QList<int>{2, 3} << QByteArray() << threeTitles << 0 << "";
    QTest::newRow("empty index") << QByteArray("") << QList<int>{1} << QByteArray() << QStringList{} << 1 << "";
    QTest::newRow("nothing") << QByteArray() << QList<int>{} << QByteArray() << QStringList{} << 0 << "";
    QTest::newRow("start directory fails") << three << QList<int>{1, 3} << QByteArray("fehlt\r\n") << QStringList{}
                                           << 0 << "Datei nicht gefunden.";
    QTest::newRow("start directory found") << three << QList<int>{1} << QByteArray("..\r\n") << threeTitles << 1 << "";
}

// At start the titles and page 1 are read, each when its file is there, and
// the first title is shown as picked; a failed start directory before them
// leaves both lists empty.
void tst_Clipbook::start()
{
    QFETCH(QByteArray, index);
    QFETCH(QList<int>, pages);
    QFETCH(QByteArray, pfad);
    QFETCH(QStringList, titles);
    QFETCH(int, shownPage);
    QFETCH(QString, message);
    if (!index.isNull())
        WriteFileBytes(Daten("Index.txt"), index);
    for (int k : pages)
        WriteFileBytes(Daten(QString::number(k) + ".txt"), PageBytes(k));
    if (!pfad.isNull())
        WriteFileBytes(QStringLiteral("Pfad.txt"), pfad);
    Start();
    QCOMPARE(Titles(), titles);
    QCOMPARE(Form1->Indexliste->ItemIndex(), titles.isEmpty() ? -1 : 0);
    QCOMPARE(Form1->Indexliste->currentText(), titles.value(0));
    QCOMPARE(Snippets(), shownPage ? PageEntries(shownPage) : QStringList{});
    QCOMPARE(Form1->Syntaxliste->ItemIndex(), -1);
    QCOMPARE(P->Ui.Messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(P->Ui.Messages[0].Text, message);
}

// Three titles, page files 1 and 3 only: the second title leaves page 1's
// snippets and their selection, the third shows page 3, the first page 1
// again, nothing selected.
void tst_Clipbook::pageChange()
{
    WriteFileBytes(Daten("Index.txt"), "Eins\r\nZwei\r\nDrei\r\n");
    WriteFileBytes(Daten("1.txt"), PageBytes(1));
    WriteFileBytes(Daten("3.txt"), PageBytes(3));
    Start();
    TForm1* f = Form1;
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    TProgramFixture::ProcessEvents();
    QTest::mouseClick(f->Syntaxliste->viewport(), Qt::LeftButton, {},
                      f->Syntaxliste->visualItemRect(f->Syntaxliste->item(1)).center());
    QCOMPARE(f->Syntaxliste->ItemIndex(), 1);

    ClickEntry(f->Indexliste, 1);
    QCOMPARE(f->Indexliste->currentText(), QStringLiteral("Zwei"));
    QCOMPARE(Snippets(), PageEntries(1));
    QCOMPARE(f->Syntaxliste->ItemIndex(), 1);

    ClickEntry(f->Indexliste, 2);
    QCOMPARE(f->Indexliste->currentText(), QStringLiteral("Drei"));
    QCOMPARE(Snippets(), PageEntries(3));
    QCOMPARE(f->Syntaxliste->ItemIndex(), -1);

    // The page file changed since: picking the title again reads it again.
    WriteFileBytes(Daten("3.txt"), "neu\r\n");
    ClickEntry(f->Indexliste, 2);
    QCOMPARE(Snippets(), QStringList{"neu"});

    f->Indexliste->setFocus();
    QTest::keyClick(f->Indexliste, Qt::Key_Home);
    QCOMPARE(f->Indexliste->currentText(), QStringLiteral("Eins"));
    QCOMPARE(Snippets(), PageEntries(1));
    QCOMPARE(P->Ui.Messages.size(), 0);
}

// Title 12 is "12.txt", not "012.txt" nor anything else.
void tst_Clipbook::pageNumberInDecimal()
{
    QByteArray index;
    for (int k = 1; k <= 12; ++k)
        index += "Titel " + QByteArray::number(k) + "\r\n";
    WriteFileBytes(Daten("Index.txt"), index);
    WriteFileBytes(Daten("1.txt"), PageBytes(1));
    WriteFileBytes(Daten("012.txt"), "falsch\r\n");
    WriteFileBytes(Daten("c.txt"), "falsch\r\n");
    WriteFileBytes(Daten("12.txt"), PageBytes(12));
    Start();
    Form1->PageControl1->setCurrentWidget(Form1->TabSheet2);
    Form1->Indexliste->setFocus();
    QTest::keyClick(Form1->Indexliste, Qt::Key_End);
    QCOMPARE(Form1->Indexliste->ItemIndex(), 11);
    QCOMPARE(Snippets(), PageEntries(12));
}

// Resting the mouse on a snippet cut at the list's edge shows it whole in a
// tip, a very long one up to 200 characters; one that fits shows none.
void tst_Clipbook::cutSnippetShowsWhole()
{
    const QByteArray cut = "<img src=\"bild.jpg\" alt=\"Beschreibung des Bildes\" width=\"400\" height=\"300\">";
    const QByteArray huge(5000, 'x');
    WriteFileBytes(Daten("1.txt"), "<br>\r\n" + cut + "\r\n" + huge + "\r\n");
    Start();
    TListBox* list = Form1->Syntaxliste;
    Form1->PageControl1->setCurrentWidget(Form1->TabSheet2);
    TProgramFixture::ProcessEvents();
    const auto rest = [list](int row) {
        const QPoint at(10, list->visualItemRect(list->item(row)).center().y());
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &help);
    };
    // The tip is shown as text, not taken for the markup it looks like.
    const auto tip = [] {
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        return shown.toPlainText();
    };
    rest(0);
    QCOMPARE(QToolTip::isVisible(), false);
    rest(1);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(tip(), QString::fromLatin1(cut));
    rest(2);
    QCOMPARE(tip(), QString(200, QLatin1Char('x')) + QChar(0x2026));
    rest(0);
    QTRY_COMPARE(QToolTip::isVisible(), false);
    // What is dragged is the snippet whole, not the tip.
    QCOMPARE(list->item(2)->text().size(), 5000);
}

void tst_Clipbook::unreadableFile_data()
{
    QTest::addColumn<QString>("file");   // the file that cannot be read
    QTest::addColumn<bool>("fifo");      // a FIFO in its place, else no read permission
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("shownPage");
    QTest::addColumn<int>("itemIndex");
    const QStringList three{"Eins", "Zwei", "Drei"};
    for (bool fifo : {false, true}) {
        const char* kind = fifo ? "FIFO" : "no permission";
        // At start the error skips the steps after it: no page 1 after a
        // failed index, no title shown after a failed page 1.
        QTest::addRow("index at start, %s", kind) << "Index.txt" << fifo << QStringList{} << 0 << -1;
        QTest::addRow("page 1 at start, %s", kind) << "1.txt" << fifo << three << 0 << -1;
        // A picked page: the shown snippets stay.
        QTest::addRow("page 3 when picked, %s", kind) << "3.txt" << fifo << three << 1 << 2;
    }
}

// A file that is there but cannot be read: its path in the error box, the
// list keeps what it showed. The file is made unreadable for the superuser
// too, by reading it as an ordinary user (the test's files belong to root,
// mode 0600), or by a FIFO in its place, which is no file to read.
void tst_Clipbook::unreadableFile()
{
    QFETCH(QString, file);
    QFETCH(bool, fifo);
    QFETCH(QStringList, titles);
    QFETCH(int, shownPage);
    QFETCH(int, itemIndex);
    const bool atStart = file != QLatin1String("3.txt");
    if (!atStart) {
        WriteFileBytes(Daten("Index.txt"), "Eins\r\nZwei\r\nDrei\r\n");
        WriteFileBytes(Daten("1.txt"), PageBytes(1));
    }
    // A start needs the frame to exist: it starts with an empty data
    // directory, and its creation handler runs again once the files are there.
    Start();
    WriteFileBytes(Daten("Index.txt"), "Eins\r\nZwei\r\nDrei\r\n");
    WriteFileBytes(Daten("1.txt"), PageBytes(1));
    WriteFileBytes(Daten("3.txt"), PageBytes(3));
    const QByteArray path = EncodeFileName(Daten(file));
    if (fifo) {
        QCOMPARE(::unlink(path.constData()), 0);
        QCOMPARE(::mkfifo(path.constData(), 0644), 0);
    } else {
        QCOMPARE(::chmod(path.constData(), 0600), 0);
        QCOMPARE(::chmod(QFile::encodeName(FDir->path()).constData(), 0755), 0);
    }
    {
        std::unique_ptr<TOrdinaryUser> user(fifo ? nullptr : new TOrdinaryUser);
        QVERIFY(!user || user->Ok());
        if (atStart) {
            QCOMPARE(Guard([] { Form1->FormCreate(); }), false);
        } else {
            Form1->Indexliste->setFocus();
            QTest::keyClick(Form1->Indexliste, Qt::Key_End);
        }
    }
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(Daten(file)));
    QCOMPARE(P->Ui.Messages[0].Flags, MB_OK + MB_ICONSTOP);
    QCOMPARE(Titles(), titles);
    QCOMPARE(Form1->Indexliste->ItemIndex(), itemIndex);
    QCOMPARE(Snippets(), shownPage ? PageEntries(shownPage) : QStringList{});
}

// The pages that come with the program, read by the reading rules: a title
// per line and a page file for each, none empty, no other page files; every
// snippet a whole line with its tags and quotes closed. The program finds
// them beside the executable, as they are in the source tree; picking each
// title shows its page.
void tst_Clipbook::shippedPages()
{
    const QString source = QStringLiteral(ZENTARIL_SHIPPED_DATEN);
    SetDataDirectory(QString());
    QCOMPARE(DataDirectory(), QCoreApplication::applicationDirPath() + QStringLiteral("/Daten/"));
    const QString beside = DataDirectory();

    const QStringList titles = LoadStringsFromFile(source + "Index.txt");
    QVERIFY(titles.size() >= 6);
    QStringList expectedFiles{"Index.txt"};
    QList<QStringList> pages;
    for (int k = 1; k <= titles.size(); ++k) {
        const QString name = QString::number(k) + ".txt";
        expectedFiles.append(name);
        QVERIFY2(!titles[k - 1].trimmed().isEmpty(), qPrintable(name));
        const QByteArray bytes = ReadFileBytes(source + name);
        // Windows-1252 with CR LF: no LF alone, no CR alone, no NUL, nothing
        // the code page leaves undefined.
        QVERIFY2(!bytes.isEmpty() && bytes.endsWith("\r\n"), qPrintable(name));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        for (char undefined : {'\0', '\x81', '\x8D', '\x8F', '\x90', '\x9D'})
            QVERIFY2(!bytes.contains(undefined), qPrintable(name));
        QStringList snippets = LoadStringsFromFile(source + name);
        QVERIFY2(snippets.size() >= 10 && snippets.size() <= 30, qPrintable(name));
        for (const QString& s : snippets) {
            QVERIFY2(!s.trimmed().isEmpty() && s == s.trimmed(), qPrintable(name));
            QVERIFY2(s.count(QLatin1Char('<')) == s.count(QLatin1Char('>')), qPrintable(s));
            QVERIFY2(s.count(QLatin1Char('"')) % 2 == 0, qPrintable(s));
            // An entity alone is written as one: "&name;".
            if (s.startsWith(QLatin1Char('&')))
                QVERIFY2(QRegularExpression(QStringLiteral("^&[A-Za-z]+;$")).match(s).hasMatch(), qPrintable(s));
        }
        pages.append(snippets);
        QCOMPARE(snippets.removeDuplicates(), 0);
    }
    expectedFiles.sort();
    QStringList files = QDir(source).entryList(QDir::Files);
    files.removeAll(QStringLiteral("Programmpfade.txt"));
    files.sort();
    QCOMPARE(files, expectedFiles);
    for (const QString& name : expectedFiles)
        QCOMPARE(ReadFileBytes(beside + name), ReadFileBytes(source + name));

    Start();
    QCOMPARE(Titles(), titles);
    QCOMPARE(Form1->Indexliste->currentText(), titles.first());
    QCOMPARE(Snippets(), pages.first());
    for (int k = titles.size(); k >= 1; --k) {
        ClickEntry(Form1->Indexliste, k - 1);
        QCOMPARE(Snippets(), pages[k - 1]);
    }
    QCOMPARE(P->Ui.Messages.size(), 0);
}

QTEST_MAIN(tst_Clipbook)
#include "tst_clipbook.moc"
