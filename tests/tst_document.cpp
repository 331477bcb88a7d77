// The document window: loading, the title convention, saving, the save
// dialog's types and memory, and the save question on closing.
#include "ColMemo.h"
#include "ListBox.h"
#include "Menus.h"
#include "ProgramFixture.h"
#include "EditCommands.h"
#include "StdDialogs.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <csignal>
#include <sys/resource.h>

namespace {

// Builds 253 bytes, 1 to 255 without CR and LF, then puts "\r\n" at offset 100, for 255 bytes in
// all. Byte 0 is left out.
QByteArray AllBytesWithCrLf()
{
    QByteArray bytes;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    bytes.insert(100, "\r\n");
    return bytes;
}

// Returns true only if all three rules match on; the first mismatch returns false.
bool RulesEnabled(TForm2* doc, bool on)
{
    for (int i = 0; i < 3; ++i)
        if (doc->Quelltext->ColorRules()->Items(i)->Enabled != on)
            return false;
    return true;
}

// The working directory, restored when the test ends.
struct TCurrentDir {
    // The directory is taken at construction and set back in the destructor, so the test can
    // change it freely.
    QString Saved = QDir::currentPath();
    ~TCurrentDir() { QDir::setCurrent(Saved); }
};

} // namespace

class tst_Document : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before each test function. Every test therefore gets a new program fixture
    // and an empty temporary directory.
    void init();
    void cleanup();

    void newWindow();
    void lineBreaksKept_data();
    void lineBreaksKept();
    void insertedLinesTakeTheFilesStyle();
    void styleChosenInTheMenu();
    void everySavePathKeepsTheStyle();
    void everyByteSurvivesLoadAndSave();
    void extensionSwitchesModes_data();
    void extensionSwitchesModes();
    void laterLoadSwitchesModesAgain();
    void loadFailureChangesNothing_data();
    void loadFailureChangesNothing();
    void textTooLongIsRefused();
    void relativeTitleResolvedAtSaveTime();
    void unwritableTargetKeepsState_data();
    void unwritableTargetKeepsState();
    void failedWriteKeepsOldFile();
    void saveUnderKeepsModes();
    void titleComparedExactly_data();
    void titleComparedExactly();
    void saveDialogTypeSetsDefaultExt_data();
    void saveDialogTypeSetsDefaultExt();
    void saveDialogRemembersLastConfirmedUse();
    void saveQuestion_data();
    void saveQuestion();
    void saveErrorInCloseQueryKeepsWindow();

private:
    // P->Ui stands in for the user: it collects message boxes, returns the queued Answers and runs
    // OnSaveDialog for each save dialog.
    std::unique_ptr<TProgramFixture> P;
    std::unique_ptr<QTemporaryDir> Dir;
    QString Path(const QString& name) const { return Dir->filePath(name); }
    // Runs the "Neu" menu handler and takes the active MDI child, so the new window must become
    // the active one.
    TForm2* NewDoc()
    {
        Form1->Neu1Click(nullptr);
        return Form1->ActiveMDIChild();
    }
};

void tst_Document::init()
{
    P = std::make_unique<TProgramFixture>();
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
}

void tst_Document::cleanup()
{
    // The program fixture, with its windows, is torn down before the temporary directory is
    // deleted.
    P.reset();
    Dir.reset();
}

void tst_Document::newWindow()
{
    TForm2* doc = NewDoc();
    QVERIFY(doc);
    QCOMPARE(doc->Caption(), QStringLiteral("Unbenannt"));
    QCOMPARE(doc->windowTitle(), QStringLiteral("Unbenannt"));
    QCOMPARE(doc->Quelltext->Text(), QByteArray());
    QCOMPARE(doc->Quelltext->Modified(), false);
    QCOMPARE(doc->PageControl1->currentIndex(), 0);
    QCOMPARE(doc->PageControl1->tabText(0), QStringLiteral("Quelltext"));
    QCOMPARE(doc->PageControl1->tabText(1), QStringLiteral("Browservorschau"));
    QCOMPARE(doc->AutoUmlaut1->Checked(), false);
    QCOMPARE(doc->Zeilenumbruch1->Checked(), true);
    QCOMPARE(doc->Quelltext->WordWrap(), true);
    QCOMPARE(doc->Quelltext->ScrollBars(), ssVertical);
    QCOMPARE(doc->Quelltext->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(doc->Quelltext->font().pointSize(), 10);
    QVERIFY(!doc->HasBrowser());

    // The three HTML rules, all off until an HTML file is loaded.
    TDrawRules* rules = doc->Quelltext->ColorRules();
    QCOMPARE(rules->Count(), 3);
    // Each rule's begin and end keys, joined by ';': tags, double quotes and comments.
    const TStrings pairs[] = {{"<;>"}, {"\";\""}, {"<!--;-->"}};
    const int zorders[] = {0, 2, 1};
    const TColor colors[] = {clBlue, clRed, clBlack};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rules->Items(i)->KeyBegEndLst, pairs[i]);
        QCOMPARE(int(rules->Items(i)->ZOrder), zorders[i]);
        QCOMPARE(rules->Items(i)->DefKeyColor, colors[i]);
        QCOMPARE(rules->Items(i)->KeyDrawingType, dtBeginEnd);
        QCOMPARE(rules->Items(i)->Enabled, false);
    }
}

// Inside the editor every line break is CR LF; the file gets the style it
// was read with. A file with no line break takes the style of new documents,
// a file of mixed line breaks is written with CR LF.
void tst_Document::lineBreaksKept_data()
{
    // text holds the file as the editor sees it, with every break as CR LF. saved is what
    // "Speichern" writes without an edit. In the mixed row, "\na\r\nb\rc\n\rd" becomes
    // "\r\na\r\nb\r\nc\r\n\r\nd" in the editor and is saved exactly like that.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("text");  // as the editor holds it
    QTest::addColumn<QByteArray>("saved"); // saved unchanged
    QTest::addColumn<int>("style");
    QTest::newRow("LF") << QByteArray("a\nb\n\nc") << QByteArray("a\r\nb\r\n\r\nc") << QByteArray("a\nb\n\nc")
                        << int(lbLf);
    QTest::newRow("LF, last line ends") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\n")
                                        << int(lbLf);
    QTest::newRow("LF, empty lines only") << QByteArray("\n\n\n") << QByteArray("\r\n\r\n\r\n")
                                          << QByteArray("\n\n\n") << int(lbLf);
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n")
                           << int(lbCrLf);
    QTest::newRow("CR") << QByteArray("a\rb\r\rc\r") << QByteArray("a\r\nb\r\n\r\nc\r\n") << QByteArray("a\rb\r\rc\r")
                        << int(lbCr);
    QTest::newRow("mixed") << QByteArray("\na\r\nb\rc\n\rd") << QByteArray("\r\na\r\nb\r\nc\r\n\r\nd")
                           << QByteArray("\r\na\r\nb\r\nc\r\n\r\nd") << int(lbMixed);
    // LF followed by CR is read as two breaks, not one, so the text has two CR LF pairs.
    QTest::newRow("LF CR is two breaks") << QByteArray("x\n\ry") << QByteArray("x\r\n\r\ny")
                                         << QByteArray("x\r\n\r\ny") << int(lbMixed);
    QTest::newRow("CR LF, then a lone LF") << QByteArray("a\r\n\nb") << QByteArray("a\r\n\r\nb")
                                           << QByteArray("a\r\n\r\nb") << int(lbMixed);
    QTest::newRow("no line break") << QByteArray("abc") << QByteArray("abc") << QByteArray("abc") << int(lbCrLf);
    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray() << int(lbCrLf);
    // Two million LF bytes become four million bytes in the editor and must be saved back as two
    // million LF bytes.
    const QByteArray manyLf(2000000, '\n');
    QByteArray manyCrLf;
    for (int i = 0; i < 2000000; ++i)
        manyCrLf.append("\r\n", 2);
    QTest::newRow("2 million empty lines, LF") << manyLf << manyCrLf << manyLf << int(lbLf);
}

void tst_Document::lineBreaksKept()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, saved);
    QFETCH(int, style);
    WriteFileBytes(Path("t.txt"), file);
    TForm2* doc = NewDoc();
    doc->DateiLaden(Path("t.txt"));
    QCOMPARE(doc->Quelltext->Text(), text);
    QCOMPARE(int(doc->Quelltext->FileFormat().LineBreaks), style);
    // The menu entries are ordered as the style values 0, 1 and 2. A mixed file therefore has none
    // of the three checked.
    const bool shown[] = {doc->ZeilenendeCrLf1->Checked(), doc->ZeilenendeLf1->Checked(),
                          doc->ZeilenendeCr1->Checked()};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(shown[i], style == i);
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path("t.txt")), saved);

    // Edited at the start and at the end, the lines in between keep their
    // breaks.
    doc->DateiLaden(Path("t.txt"));
    // Ctrl+Home puts the caret at the very start, so "X" is prefixed to the file's first line.
    QTest::keyClick(doc->Quelltext, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(doc->Quelltext, "X");
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path("t.txt")), "X" + saved);
    // Ctrl+End puts the caret at the very end, so "Y" follows the last line or the last break.
    QTest::keyClick(doc->Quelltext, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(doc->Quelltext, "Y");
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path("t.txt")), "X" + saved + "Y");
}

// Lines that enter an LF file from the keyboard, the clipboard, a snippet
// or the date command are saved with LF like the rest.
void tst_Document::insertedLinesTakeTheFilesStyle()
{
    WriteFileBytes(Path("lf.htm"), "<p>\n</p>\n");
    TForm2* doc = NewDoc();
    doc->DateiLaden(Path("lf.htm"));
    // A fixed clock makes the inserted date text predictable for the expected bytes.
    const QDateTime now(QDate(2024, 3, 5), QTime(7, 8, 9));
    doc->Clock = [now] { return now; };
    QTest::keyClick(doc->Quelltext, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(doc->Quelltext, "a");
    QTest::keyClick(doc->Quelltext, Qt::Key_Return);
    // Shift+Return also inserts a line break, and that break must be written as LF too.
    QTest::keyClick(doc->Quelltext, Qt::Key_Return, Qt::ShiftModifier);
    // The clipboard text mixes CR LF, CR and LF. Each of them is saved as LF.
    QGuiApplication::clipboard()->setText(QStringLiteral("eins\r\nzwei\rdrei\nvier"));
    doc->Einfgen1Click(doc->Einfgen1);
    QTest::keyClick(doc->Quelltext, Qt::Key_Return);
    // The snippet holds CR LF. The drop inserts the list's current row, so the new last row is
    // selected.
    Form1->Syntaxliste->addItem(QStringLiteral("<ul>\r\n<li>"));
    Form1->Syntaxliste->setCurrentRow(Form1->Syntaxliste->count() - 1);
    doc->QuelltextDragDrop(doc->Quelltext, Form1->Syntaxliste, 0, 0);
    doc->Quelltext->SetSelText(QStringLiteral("\r\n"));
    doc->UhrzeitDatum1Click(doc->UhrzeitDatum1);
    doc->Speichern1Click(doc->Speichern1);
    // Traced in order: "a", two breaks, the four clipboard lines, a break, "<ul>", "<li>", the
    // inserted break, then the date. Every break in the file comes out as LF.
    QCOMPARE(ReadFileBytes(Path("lf.htm")),
             "<p>\n</p>\na\n\neins\nzwei\ndrei\nvier\n<ul>\n<li>\n" + DateTimeToStr(now).toLatin1());
}

void tst_Document::styleChosenInTheMenu()
{
    // The file mixes LF and CR LF, so no entry is checked when the file is loaded.
    WriteFileBytes(Path("m.txt"), "a\nb\r\nc");
    TForm2* doc = NewDoc();
    doc->DateiLaden(Path("m.txt"));
    TMenuItem* entries[] = {doc->ZeilenendeCrLf1, doc->ZeilenendeLf1, doc->ZeilenendeCr1};
    QCOMPARE(doc->Zeilenende1->Parent(), doc->Datei1);
    QCOMPARE(doc->Zeilenende1->Caption(), QStringLiteral("Zeilenende"));
    QCOMPARE(doc->Zeilenende1->Count(), 3);
    // The submenu's popup is attached to the "Zeilenende" entry's own action.
    QCOMPARE(doc->Zeilenende1->Action()->menu(), doc->Zeilenende1->Popup());
    const QString captions[] = {"CR LF (Windows)", "LF (Linux, macOS)", "CR (klassisches Mac OS)"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(entries[i]->Caption(), captions[i]);
        QCOMPARE(doc->Zeilenende1->Popup()->actions().at(i), entries[i]->Action());
        QCOMPARE(entries[i]->Checked(), false); // a mixed file
    }

    const QByteArray expected[] = {"a\r\nb\r\nc", "a\nb\nc", "a\rb\rc"};
    // Each pick differs from the one before, so each trigger changes the style and sets Modified.
    for (int pick : {1, 2, 0, 1}) {
        entries[pick]->Action()->trigger();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(entries[i]->Checked(), i == pick);
        QCOMPARE(doc->Quelltext->Modified(), true);
        doc->Speichern1Click(doc->Speichern1);
        QCOMPARE(ReadFileBytes(Path("m.txt")), expected[pick]);
        // The style already chosen changes nothing.
        entries[pick]->Action()->trigger();
        // After the save, choosing the same style again must not set Modified.
        QCOMPARE(doc->Quelltext->Modified(), false);
    }

    // A new document: CR LF.
    TForm2* fresh = NewDoc();
    QCOMPARE(fresh->ZeilenendeCrLf1->Checked(), true);
    QCOMPARE(fresh->ZeilenendeLf1->Checked(), false);
    QTest::keyClicks(fresh->Quelltext, "a");
    QTest::keyClick(fresh->Quelltext, Qt::Key_Return);
    // The dialog is given the name and confirmed, so the new document is written as "a\r\n".
    P->Ui.OnSaveDialog = [&](TSaveDialog& d) {
        d.FileName = Path("neu.txt");
        return true;
    };
    fresh->Speichern1Click(fresh->Speichern1);
    QCOMPARE(ReadFileBytes(Path("neu.txt")), QByteArray("a\r\n"));
}

// "Speichern unter" and the close question's "Ja" write the style too.
void tst_Document::everySavePathKeepsTheStyle()
{
    WriteFileBytes(Path("cr.txt"), "a\rb");
    TForm2* doc = NewDoc();
    doc->DateiLaden(Path("cr.txt"));
    QTest::keyClick(doc->Quelltext, Qt::Key_End, Qt::ControlModifier);
    // Return at the end of a CR file adds a CR, which shows in the file written through "Speichern
    // unter".
    QTest::keyClick(doc->Quelltext, Qt::Key_Return);
    P->Ui.OnSaveDialog = [&](TSaveDialog& d) {
        d.FileName = Path("unter.txt");
        return true;
    };
    doc->Speichernunter1Click(doc->Speichernunter1);
    QCOMPARE(ReadFileBytes(Path("unter.txt")), QByteArray("a\rb\r"));
    QCOMPARE(doc->ZeilenendeCr1->Checked(), true);

    QTest::keyClicks(doc->Quelltext, "c");
    QTest::keyClick(doc->Quelltext, Qt::Key_Return);
    // The close question is answered "Ja", so the window saves under its title and then closes.
    P->Ui.Answers = {IDYES};
    doc->Schlieen1->Action()->trigger();
    // The close finishes only once pending events have run.
    TProgramFixture::ProcessEvents();
    QCOMPARE(Form1->MDIChildren().size(), 0);
    QCOMPARE(ReadFileBytes(Path("unter.txt")), QByteArray("a\rb\rc\r"));
}

// Bytes 1..255 with one CR LF: the no-break space (0xA0) and the five bytes
// the code page leaves undefined must come back unchanged.
void tst_Document::everyByteSurvivesLoadAndSave()
{
    const QByteArray bytes = AllBytesWithCrLf();
    WriteFileBytes(Path("all.txt"), bytes);
    TForm2* doc = NewDoc();
    doc->DateiLaden(Path("all.txt"));
    // One position per byte: 255 bytes give a text length of 255.
    QCOMPARE(doc->Quelltext->TextLength(), qint64(bytes.size()));
    QCOMPARE(doc->Quelltext->Text(), bytes);
    QTest::keyClick(doc->Quelltext, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(doc->Quelltext, "x");
    QCOMPARE(doc->Quelltext->Modified(), true);
    // Backspace removes the "x" again. The text equals the file, but Modified stays set, so the
    // save really writes.
    QTest::keyClick(doc->Quelltext, Qt::Key_Backspace);
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path("all.txt")), bytes);
    QCOMPARE(doc->Quelltext->Modified(), false);
}

void tst_Document::extensionSwitchesModes_data()
{
    // Only the last suffix counts, compared case-sensitively: only "htm" and "html" turn on the
    // HTML modes.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("html");
    QTest::newRow(".htm") << "seite.htm" << true;
    QTest::newRow(".html") << "seite.html" << true;
    QTest::newRow(".HTML is another extension") << "index.HTML" << false;
    QTest::newRow(".HTM is another extension") << "SEITE.HTM" << false;
    QTest::newRow(".txt") << "notiz.txt" << false;
    QTest::newRow("last dot counts") << "seite.htm.txt" << false;
    QTest::newRow("no extension") << "liesmich" << false;
    QTest::newRow("dot in directory only") << "ordner.htm/datei" << false;
}

void tst_Document::extensionSwitchesModes()
{
    QFETCH(QString, name);
    QFETCH(bool, html);
    // Creates the parent directory for names such as "ordner.htm/datei".
    QVERIFY(QDir(Dir->path()).mkpath(QFileInfo(Path(name)).path()));
    WriteFileBytes(Path(name), "<p>\"x\"</p>");
    TForm2* doc = NewDoc();
    doc->DateiLaden(Path(name));
    QCOMPARE(doc->Caption(), Path(name));
    QCOMPARE(doc->AutoUmlaut1->Checked(), html);
    QVERIFY(RulesEnabled(doc, html));
    QCOMPARE(doc->Quelltext->Modified(), false);
    // A load leaves nothing to undo and the text unmodified.
    QCOMPARE(doc->Quelltext->CanUndo(), false);
}

// As when files are dropped on the text one after the other.
void tst_Document::laterLoadSwitchesModesAgain()
{
    WriteFileBytes(Path("a.txt"), "text");
    WriteFileBytes(Path("b.htm"), "<b>html</b>");
    TForm2* doc = NewDoc();
    doc->DateiLaden(Path("a.txt"));
    QVERIFY(RulesEnabled(doc, false));
    QTest::keyClicks(doc->Quelltext, "geaendert");
    doc->DateiLaden(Path("b.htm"));
    // Loading over edited text asks nothing; the edit is dropped.
    QCOMPARE(P->Ui.Messages.size(), 0); // no save question for the replaced text
    QCOMPARE(doc->Quelltext->Text(), QByteArray("<b>html</b>"));
    QCOMPARE(doc->AutoUmlaut1->Checked(), true);
    QVERIFY(RulesEnabled(doc, true));
    QCOMPARE(doc->Quelltext->Modified(), false);
    doc->DateiLaden(Path("a.txt"));
    QCOMPARE(doc->AutoUmlaut1->Checked(), false);
    QVERIFY(RulesEnabled(doc, false));
}

void tst_Document::loadFailureChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    // An empty content means no file is written at all, so opening it fails.
    QTest::addColumn<QByteArray>("content"); // empty: no such file
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "fehlt.txt" << QByteArray() << "Datei %1 kann nicht geöffnet werden.";
    QTest::newRow("NUL byte") << "nul.htm" << QByteArray("a\0b", 3)
                              << "Datei %1 enthält Nullzeichen und kann nicht geladen werden.";
}

void tst_Document::loadFailureChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    if (!content.isEmpty())
        WriteFileBytes(Path(name), content);
    WriteFileBytes(Path("alt.htm"), "alt");
    TForm2* doc = NewDoc();
    doc->DateiLaden(Path("alt.htm"));
    QTest::keyClicks(doc->Quelltext, "x");
    // Through the menu, as the file panel's drop would reach it: the error
    // goes to the error box and the window stays as it was.
    doc->Speichern1->OnClick = [&](QObject*) { doc->DateiLaden(Path(name)); };
    doc->Speichern1->Action()->trigger();
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, message.arg(Path(name)));
    QCOMPARE(P->Ui.Messages[0].Flags, 16);
    QCOMPARE(doc->Caption(), Path("alt.htm"));
    // The typed "x" went in at position 0, in front of "alt". The failed load leaves the text as
    // it was.
    QCOMPARE(doc->Quelltext->Text(), QByteArray("xalt"));
    QCOMPARE(doc->Quelltext->Modified(), true);
    QCOMPARE(doc->AutoUmlaut1->Checked(), true);
    QVERIFY(RulesEnabled(doc, true));
}

// Positions are 32-bit: a longer text is refused and the window keeps its
// state. A sparse file makes the size without the disk space.
void tst_Document::textTooLongIsRefused()
{
    QFile big(Path("gross.htm"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // INT_MAX + 1 bytes is one more than a 32-bit position can reach.
    QVERIFY(big.resize(qint64(INT_MAX) + 1));
    big.close();
    TForm2* doc = NewDoc();
    QTest::keyClicks(doc->Quelltext, "bleibt");
    doc->Speichern1->OnClick = [&](QObject*) { doc->DateiLaden(Path("gross.htm")); };
    doc->Speichern1->Action()->trigger();
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Text überschreitet Memo-Kapazität."));
    QCOMPARE(doc->Caption(), QStringLiteral("Unbenannt"));
    QCOMPARE(doc->Quelltext->Text(), QByteArray("bleibt"));
    QVERIFY(RulesEnabled(doc, false));
}

void tst_Document::relativeTitleResolvedAtSaveTime()
{
    TCurrentDir keep;
    QVERIFY(QDir(Dir->path()).mkpath("eins"));
    QVERIFY(QDir(Dir->path()).mkpath("zwei"));
    WriteFileBytes(Path("eins/rel.txt"), "alt");
    QVERIFY(QDir::setCurrent(Path("eins")));
    TForm2* doc = NewDoc();
    doc->DateiLaden("rel.txt");
    // The title keeps the relative name as it was given.
    QCOMPARE(doc->Caption(), QStringLiteral("rel.txt"));
    QTest::keyClicks(doc->Quelltext, "neu ");
    // The relative title is resolved against the working directory at save time, so the save goes
    // to "zwei". The file in "eins" stays "alt".
    QVERIFY(QDir::setCurrent(Path("zwei")));
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path("zwei/rel.txt")), QByteArray("neu alt"));
    QCOMPARE(ReadFileBytes(Path("eins/rel.txt")), QByteArray("alt"));
}

void tst_Document::unwritableTargetKeepsState_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing directory") << "fehlt/datei.txt";
    QTest::newRow("a directory") << "ordner";
}

// Tests run as root, which ignores read-only bits: a missing directory and a
// directory in place of the file are what cannot be written.
void tst_Document::unwritableTargetKeepsState()
{
    QFETCH(QString, target);
    QVERIFY(QDir(Dir->path()).mkpath("ordner"));
    TForm2* doc = NewDoc();
    QTest::keyClicks(doc->Quelltext, "Text");
    P->Ui.OnSaveDialog = [&](TSaveDialog& d) {
        d.FileName = Path(target);
        return true;
    };
    doc->Speichern1->Action()->trigger();
    // An untitled document asks for a name exactly once.
    QCOMPARE(P->Ui.SaveDialogCount, 1);
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Datei %1 kann nicht erstellt werden.").arg(Path(target)));
    QCOMPARE(P->Ui.Messages[0].Caption, Application->Title);
    QCOMPARE(doc->Quelltext->Modified(), true);
    QCOMPARE(doc->Caption(), QStringLiteral("Unbenannt"));
    // The failed save must not remove or replace the directory.
    QVERIFY(QFileInfo(Path("ordner")).isDir());
}

// A write that fails part-way (here: the file size limit) must leave the old
// file as it was.
void tst_Document::failedWriteKeepsOldFile()
{
    const QByteArray old = "alter Inhalt\r\n";
    WriteFileBytes(Path("gross.txt"), old);
    TForm2* doc = NewDoc();
    doc->DateiLaden(Path("gross.txt"));
    // 20000 bytes plus the typed "y" is well over the 4096-byte limit set below.
    doc->Quelltext->SetText(QByteArray(20000, 'x'));
    QTest::keyClicks(doc->Quelltext, "y");

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes an oversized write fail with an error instead of ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    doc->Speichern1->Action()->trigger();
    // The limit and the handler are restored right after the save, before any QCOMPARE can return
    // early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Datei %1 kann nicht erstellt werden.").arg(Path("gross.txt")));
    QCOMPARE(ReadFileBytes(Path("gross.txt")), old);
    // No temporary or partial file is left next to the original.
    QCOMPARE(QDir(Dir->path()).entryList(QDir::Files), QStringList{"gross.txt"});
    QCOMPARE(doc->Quelltext->Modified(), true);
}

// Saving an untitled document as .htm writes the file and clears Modified and undo. The HTML modes
// are not switched on by this.
void tst_Document::saveUnderKeepsModes()
{
    TForm2* doc = NewDoc();
    QTest::keyClicks(doc->Quelltext, "<p>");
    QCOMPARE(doc->Quelltext->CanUndo(), true);
    P->Ui.OnSaveDialog = [&](TSaveDialog& d) {
        d.FileName = Path("seite.htm");
        return true;
    };
    doc->Speichernunter1->Action()->trigger();
    QCOMPARE(P->Ui.Messages.size(), 0);
    QCOMPARE(ReadFileBytes(Path("seite.htm")), QByteArray("<p>"));
    QCOMPARE(doc->Caption(), Path("seite.htm"));
    QCOMPARE(doc->Quelltext->Modified(), false);
    QCOMPARE(doc->Quelltext->CanUndo(), false);
    QCOMPARE(doc->AutoUmlaut1->Checked(), false);
    QVERIFY(RulesEnabled(doc, false));

    // "Speichern" now writes under that name without a dialog.
    QTest::keyClicks(doc->Quelltext, "x");
    doc->Speichern1->Action()->trigger();
    // The count is still 1: the second save used the title and showed no dialog.
    QCOMPARE(P->Ui.SaveDialogCount, 1);
    QCOMPARE(ReadFileBytes(Path("seite.htm")), QByteArray("<p>x"));
}

void tst_Document::titleComparedExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dialog");
    // Only the exact title "Unbenannt" leads to the dialog. Lower case, a suffix or a trailing
    // blank all count as a real name.
    QTest::newRow("Unbenannt") << "Unbenannt" << true;
    QTest::newRow("unbenannt") << "unbenannt" << false;
    QTest::newRow("Unbenannt.txt") << "Unbenannt.txt" << false;
    QTest::newRow("Unbenannt with blank") << "Unbenannt " << false;
}

// A file literally named "Unbenannt", opened by that relative name, counts as
// never saved: "Speichern" asks for a name.
void tst_Document::titleComparedExactly()
{
    QFETCH(QString, name);
    QFETCH(bool, dialog);
    TCurrentDir keep;
    QVERIFY(QDir::setCurrent(Dir->path()));
    WriteFileBytes(Path(name), "alt");
    TForm2* doc = NewDoc();
    doc->DateiLaden(name);
    QTest::keyClicks(doc->Quelltext, "neu");
    doc->Speichern1->Action()->trigger();
    QCOMPARE(P->Ui.SaveDialogCount, dialog ? 1 : 0);
    // "neu" was typed at the start, so a save without a dialog gives "neualt". With the dialog
    // shown, the hook is not set, so nothing is written and "alt" remains.
    QCOMPARE(ReadFileBytes(Path(name)), dialog ? QByteArray("alt") : QByteArray("neualt"));
}

void tst_Document::saveDialogTypeSetsDefaultExt_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("defaultExt");
    QTest::newRow("HTML-Datei (*.htm)") << 1 << "htm";
    QTest::newRow("HTML-Datei (*.html)") << 2 << "html";
    QTest::newRow("Textdatei (*.txt)") << 3 << "txt";
    QTest::newRow("Alle Dateien (*.*)") << 4 << "";
}

void tst_Document::saveDialogTypeSetsDefaultExt()
{
    QFETCH(int, type);
    QFETCH(QString, defaultExt);
    TForm2* doc = NewDoc();
    TSaveDialog* sd = doc->SaveDialog1;
    // Pairs of caption and pattern; FilterIndex counts them from 1.
    QCOMPARE(sd->Filter, QStringLiteral("HTML-Datei (*.htm)|*.htm|HTML-Datei (*.html)|*.html|"
                                        "Textdatei (*.txt)|*.txt|Alle Dateien (*.*)|*.*"));
    QCOMPARE(sd->Options, unsigned(ofOverwritePrompt | ofHideReadOnly | ofEnableSizing));
    // Start on another type, so that every row is a change.
    sd->FilterIndex = type == 1 ? 2 : 1;
    sd->DefaultExt = type == 1 ? "html" : "htm";
    QString seen;
    P->Ui.OnSaveDialog = [&](TSaveDialog& d) {
        d.FilterIndex = type;
        d.DoTypeChange();
        seen = d.DefaultExt;
        // Returning false cancels the dialog, so nothing is saved.
        return false;
    };
    doc->Speichernunter1->Action()->trigger();
    QCOMPARE(seen, defaultExt);
}

void tst_Document::saveDialogRemembersLastConfirmedUse()
{
    WriteFileBytes(Path("geladen.txt"), "text");
    TForm2* doc = NewDoc();
    doc->DateiLaden(Path("geladen.txt"));
    // Records the name, type and default extension the dialog holds when each use begins.
    struct TStart {
        QString FileName;
        int FilterIndex;
        QString DefaultExt;
    };
    QList<TStart> starts;
    QList<std::function<bool(TSaveDialog&)>> users = {
        [&](TSaveDialog& d) { // confirms a text file
            d.FilterIndex = 3;
            d.DoTypeChange();
            d.FileName = Path("eins.txt");
            return true;
        },
        [&](TSaveDialog& d) { // picks another type and name, then cancels
            d.FilterIndex = 2;
            d.DoTypeChange();
            d.FileName = Path("zwei.html");
            return false;
        },
        [&](TSaveDialog&) { return false; },
    };
    P->Ui.OnSaveDialog = [&](TSaveDialog& d) {
        starts.append({d.FileName, d.FilterIndex, d.DefaultExt});
        // takeFirst means each call of the dialog uses the next user in the list.
        return users.takeFirst()(d);
    };
    for (int i = 0; i < 3; ++i)
        doc->Speichernunter1Click(doc->Speichernunter1);
    QCOMPARE(starts.size(), 3);
    // The first use starts empty: the dialog is never given the title.
    QCOMPARE(starts[0].FileName, QString());
    QCOMPARE(starts[0].FilterIndex, 1);
    QCOMPARE(starts[0].DefaultExt, QStringLiteral("htm"));
    // The second and third uses start from the first use's confirmed values. The second use's type
    // and name were cancelled and are not kept.
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(starts[i].FileName, Path("eins.txt"));
        QCOMPARE(starts[i].FilterIndex, 3);
        QCOMPARE(starts[i].DefaultExt, QStringLiteral("txt"));
    }
    QCOMPARE(doc->Caption(), Path("eins.txt"));
}

void tst_Document::saveQuestion_data()
{
    QTest::addColumn<bool>("modify");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("dialogConfirms");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QByteArray>("onDisk"); // the loaded file, or the dialog's target
    // questions and dialogs count the save questions and save dialogs shown. onDisk is the
    // expected file content; empty means the file must not exist.
    QTest::newRow("unmodified asks nothing") << false << true << int(IDYES) << true << 0 << 0 << QByteArray("alt");
    QTest::newRow("No discards") << true << true << int(IDNO) << true << 1 << 0 << QByteArray("alt");
    QTest::newRow("Yes saves under the title") << true << true << int(IDYES) << true << 1 << 0 << QByteArray("neualt");
    QTest::newRow("new: Yes, dialog cancelled") << true << false << int(IDYES) << false << 1 << 1 << QByteArray();
    QTest::newRow("new: Yes, dialog confirmed") << true << false << int(IDYES) << true << 1 << 1 << QByteArray("neu");
}

// The window closes whatever the answer, also when the save dialog that a
// Yes led to is cancelled.
void tst_Document::saveQuestion()
{
    QFETCH(bool, modify);
    QFETCH(bool, loaded);
    QFETCH(int, answer);
    QFETCH(bool, dialogConfirms);
    QFETCH(int, questions);
    QFETCH(int, dialogs);
    QFETCH(QByteArray, onDisk);
    // The cancelled new-document row must leave "neu.txt" missing.
    const QString file = loaded ? Path("doc.txt") : Path("neu.txt");
    if (loaded)
        WriteFileBytes(file, "alt");
    TForm2* doc = NewDoc();
    if (loaded)
        doc->DateiLaden(file);
    if (modify)
        QTest::keyClicks(doc->Quelltext, "neu");
    P->Ui.Answers = {answer};
    P->Ui.OnSaveDialog = [&](TSaveDialog& d) {
        d.FileName = file;
        return dialogConfirms;
    };
    // A QPointer becomes null once the sub-window is deleted, which shows that the close went
    // through.
    QPointer<QMdiSubWindow> window = doc->SubWindow();
    doc->Schlieen1->Action()->trigger();
    TProgramFixture::ProcessEvents();
    QVERIFY(window.isNull());
    QCOMPARE(Form1->MDIChildren().size(), 0);
    QCOMPARE(P->Ui.Messages.size(), questions);
    if (questions) {
        // The question names the title: the loaded path, or "Unbenannt" for a new document.
        QCOMPARE(P->Ui.Messages[0].Text, (loaded ? file : QStringLiteral("Unbenannt")) + " speichern?");
        QCOMPARE(P->Ui.Messages[0].Caption, QStringLiteral("Zentaril"));
        QCOMPARE(P->Ui.Messages[0].Flags, 52);
    }
    QCOMPARE(P->Ui.SaveDialogCount, dialogs);
    // The file exists exactly when onDisk is not empty.
    QCOMPARE(QFileInfo::exists(file), !onDisk.isEmpty());
    if (!onDisk.isEmpty())
        QCOMPARE(ReadFileBytes(file), onDisk);
}

void tst_Document::saveErrorInCloseQueryKeepsWindow()
{
    // The directory is removed after the load, so saving under the title cannot create the file.
    QVERIFY(QDir(Dir->path()).mkpath("weg"));
    WriteFileBytes(Path("weg/doc.txt"), "alt");
    TForm2* doc = NewDoc();
    doc->DateiLaden(Path("weg/doc.txt"));
    QTest::keyClicks(doc->Quelltext, "neu");
    QVERIFY(QDir(Path("weg")).removeRecursively());
    P->Ui.Answers = {IDYES};
    QPointer<TForm2> alive = doc;
    doc->Schlieen1->Action()->trigger();
    TProgramFixture::ProcessEvents();
    QVERIFY(!alive.isNull());
    QCOMPARE(Form1->MDIChildren().size(), 1);
    // The first message is the save question; the second is the write error, after which the
    // window stays open and its text stays modified.
    QCOMPARE(P->Ui.Messages.size(), 2);
    QCOMPARE(P->Ui.Messages[1].Text,
             QStringLiteral("Datei %1 kann nicht erstellt werden.").arg(Path("weg/doc.txt")));
    QCOMPARE(doc->Quelltext->Modified(), true);
}

QTEST_MAIN(tst_Document)
#include "tst_document.moc"
