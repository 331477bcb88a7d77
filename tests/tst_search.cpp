// "Suchen", "Weitersuchen", "Rückwärts suchen", "Ersetzen" and "Gehe zu
// Zeile" in the real frame: the menu and its keys, the dialog driven by its
// fields and buttons, replacing as one undo step and saved byte for byte,
// the messages, and the dialog following the active document window.
#include "ColMemo.h"
#include "Menus.h"
#include "ProgramFixture.h"
#include "SearchDialog.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Each test runs against a fresh program fixture and an empty temporary directory for the
// documents it opens.
class tst_Search : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuHasTheCommandsAndKeys();
    void ctrlFTypeEnterSelectsTheMatch();
    void nextAndPreviousWrapQuietly();
    void messages();
    void replace_data();
    void replace();
    void historyKeepsTheLastEntries();
    void dialogMovesOutOfTheMatchsWay();
    void actsOnTheActiveWindow();
    void goToLine_data();
    void goToLine();

private:
    // The fixture records the messages and input queries shown and holds the answers queued for
    // them.
    std::unique_ptr<TProgramFixture> P;
    std::unique_ptr<QTemporaryDir> Dir;
    QString Path(const QString& name) const { return Dir->filePath(name); }
    // Writes the file, opens a new window and loads the file into it, so the window has that path
    // and its extension (.txt or .htm) decides how text is saved.
    TForm2* Open(const QString& name, const QByteArray& bytes)
    {
        WriteFileBytes(Path(name), bytes);
        Form1->Neu1Click(nullptr);
        TForm2* doc = Form1->ActiveMDIChild();
        doc->DateiLaden(Path(name));
        return doc;
    }
    // Sets the dialog's fields as a user would, by typing and clicking.
    static void Fill(TSearchDialog* d, const QString& search, const QString& replace, int options)
    {
        d->SearchText->lineEdit()->selectAll();
        QTest::keyClick(d->SearchText->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(d->SearchText->lineEdit(), search);
        if (d->ReplaceText->isVisible()) {
            d->ReplaceText->lineEdit()->selectAll();
            QTest::keyClick(d->ReplaceText->lineEdit(), Qt::Key_Delete);
            // insert is used rather than typed keys, so the replacement goes in exactly as given.
            d->ReplaceText->lineEdit()->insert(replace); // line breaks too
        }
        const QList<QCheckBox*> boxes{d->MatchCase, d->WholeWords, d->RegularExpression, d->InSelection};
        // Bit i of options checks box i in the list above; with Word | Case, that is 3, the first
        // two boxes are checked.
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setChecked(options & (1 << i));
    }
    static QString Selected(TForm2* doc) { return doc->Quelltext->SelText(); }
    // The selection's start and whether there is one, in document positions.
    static qsizetype SelectionStart(TForm2* doc)
    {
        // The smaller of anchor and caret, so the result is the same whichever way the match was
        // selected.
        return qMin(doc->Quelltext->AnchorPosition(), doc->Quelltext->CaretPosition());
    }
    static bool HasSelection(TForm2* doc)
    {
        return doc->Quelltext->AnchorPosition() != doc->Quelltext->CaretPosition();
    }
};

namespace {

// Bits in the order of the boxes that Fill sets.
constexpr int Case = 1, Word = 2, Regex = 4, Selection = 8;

TSearchDialog* Dialog()
{
    // The first TSearchDialog below the frame, or null before the dialog has been opened.
    return Form1->findChild<TSearchDialog*>();
}

} // namespace

void tst_Search::init()
{
    P = std::make_unique<TProgramFixture>();
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
}

void tst_Search::cleanup()
{
    // The fixture goes first, so its windows are closed before the folder of their files is
    // removed.
    P.reset();
    Dir.reset();
}

void tst_Search::menuHasTheCommandsAndKeys()
{
    TForm2* doc = Open("a.txt", "abc");
    QStringList captions;
    QStringList keys;
    // Finds the position of UhrzeitDatum1 in the edit menu; the search commands are checked
    // relative to it.
    const int at = [&] {
        for (int i = 0; i < doc->Bearbeiten1->Count(); ++i)
            if (doc->Bearbeiten1->Items(i) == doc->UhrzeitDatum1)
                return i;
        return -1;
    }();
    QVERIFY(at > 0);
    QCOMPARE(doc->Bearbeiten1->Items(at - 1)->Caption(), QStringLiteral("Alles markieren"));
    QCOMPARE(doc->Bearbeiten1->Items(at + 1)->Caption(), QStringLiteral("-"));
    // The five entries after the separator that follows UhrzeitDatum1, each of which must be
    // enabled.
    for (int i = at + 2; i < at + 7; ++i) {
        captions << doc->Bearbeiten1->Items(i)->Caption();
        keys << ShortCutToText(doc->Bearbeiten1->Items(i)->ShortCut());
        QVERIFY(doc->Bearbeiten1->Items(i)->Enabled());
    }
    QCOMPARE(captions, QStringList({"Suchen...", "Weitersuchen", "Rückwärts suchen", "Ersetzen...",
                                    "Gehe zu Zeile..."}));
    QCOMPARE(keys, QStringList({"Strg+F", "Strg+G", "Umschalt+Strg+G", "Strg+H", "Strg+L"}));
    QCOMPARE(doc->Bearbeiten1->Items(at + 7)->Caption(), QStringLiteral("-"));
    // F3 stays the default viewer's key.
    QCOMPARE(ShortCutToText(doc->ImStandardprogrammanzeigen1->ShortCut()), QStringLiteral("F3"));
}

// Ctrl+F with a one-line selection, Enter in the search text: the next match
// is selected in the text, and the dialog is not modal.
void tst_Search::ctrlFTypeEnterSelectsTheMatch()
{
    TForm2* doc = Open("a.txt", "eins zwei\r\neins zwei drei zwei");
    // Positions count a line break as one, so the second line starts at 10 and its "zwei" at 15,
    // the match expected below.
    doc->Quelltext->SelectRange(5, 4); // "zwei"
    QTest::keyClick(doc->Quelltext, Qt::Key_F, Qt::ControlModifier);
    TSearchDialog* d = Dialog();
    QVERIFY(d && d->isVisible());
    QVERIFY(!d->ReplaceText->isVisible());
    QCOMPARE(d->SearchText->currentText(), QStringLiteral("zwei"));
    // No modal widget is active, so the dialog does not block the main window.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QTest::keyClick(d->SearchText->lineEdit(), Qt::Key_Return);
    QCOMPARE(SelectionStart(doc), 15);
    QCOMPARE(Selected(doc), QStringLiteral("zwei"));

    // A selection over a line break does not become the search text.
    doc->Quelltext->SelectRange(5, 8);
    QTest::keyClick(doc->Quelltext, Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(d->SearchText->currentText(), QStringLiteral("zwei"));
    // Typing replaces the whole field, so the search is for "drei", found at 20 on the second line
    // (10 + "eins zwei ").
    QTest::keyClicks(d->SearchText->lineEdit(), "drei");
    QTest::keyClick(d->SearchText->lineEdit(), Qt::Key_Enter);
    QCOMPARE(SelectionStart(doc), 20);
    // The text takes keys while the dialog is open.
    QTest::keyClicks(doc->Quelltext, "X");
    // The typed X replaced the selected "drei".
    QCOMPARE(doc->Quelltext->Text(), QByteArray("eins zwei\r\neins zwei X zwei"));
}

void tst_Search::nextAndPreviousWrapQuietly()
{
    // Matches start at 0, 3 and 6, the line breaks counting as one position.
    TForm2* doc = Open("a.txt", "ab\r\nab\r\nab");
    QTest::keyClick(doc->Quelltext, Qt::Key_F, Qt::ControlModifier);
    TSearchDialog* d = Dialog();
    Fill(d, "ab", QString(), 0);
    // The dialog is closed; Ctrl+G goes on with the search text left in it.
    d->close();
    doc->Quelltext->SelectRange(0, 0);
    QList<int> starts;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(doc->Quelltext, Qt::Key_G, Qt::ControlModifier);
        starts << SelectionStart(doc);
        QCOMPARE(Selected(doc), QStringLiteral("ab"));
    }
    // From an empty selection at 0 the first match is 0 itself; after 6 the search wraps to 0, and
    // this is noted in the dialog's Notice label, not in a message box.
    QCOMPARE(starts, QList<int>({0, 3, 6, 0}));
    QCOMPARE(d->Notice->text(), QStringLiteral("Suche am Textanfang fortgesetzt."));
    QCOMPARE(P->Ui.Messages.size(), 0);
    QTest::keyClick(doc->Quelltext, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(SelectionStart(doc), 6);
    QCOMPARE(d->Notice->text(), QStringLiteral("Suche am Textende fortgesetzt."));
    QTest::keyClick(doc->Quelltext, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    // A step back that does not wrap clears the notice.
    QCOMPARE(SelectionStart(doc), 3);
    QCOMPARE(d->Notice->text(), QString());
    d->show();
    QTest::mouseClick(d->FindNextButton, Qt::LeftButton);
    QCOMPARE(SelectionStart(doc), 6);
    QTest::mouseClick(d->FindNextButton, Qt::LeftButton);
    QCOMPARE(SelectionStart(doc), 0);
    QCOMPARE(d->Notice->text(), QStringLiteral("Suche am Textanfang fortgesetzt."));
    QCOMPARE(P->Ui.Messages.size(), 0);
}

void tst_Search::messages()
{
    TForm2* doc = Open("a.txt", "abc");
    // Weitersuchen with nothing to search for opens the dialog.
    QTest::keyClick(doc->Quelltext, Qt::Key_G, Qt::ControlModifier);
    TSearchDialog* d = Dialog();
    QVERIFY(d && d->isVisible());
    QCOMPARE(P->Ui.Messages.size(), 0);

    Fill(d, "xyz", QString(), 0);
    QTest::mouseClick(d->FindNextButton, Qt::LeftButton);
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Der Text „xyz“ wurde nicht gefunden."));
    // A failed search leaves no selection.
    QCOMPARE(HasSelection(doc), false);

    Fill(d, "b(", QString(), Regex);
    QTest::mouseClick(d->FindNextButton, Qt::LeftButton);
    QCOMPARE(P->Ui.Messages.size(), 2);
    // The message starts with the pattern in quotes; the rest is the error text.
    QVERIFY2(P->Ui.Messages[1].Text.startsWith(QStringLiteral("Der reguläre Ausdruck „b(“ ist ungültig: ")),
             qPrintable(P->Ui.Messages[1].Text));
    QCOMPARE(HasSelection(doc), false);
}

void tst_Search::replace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    // selStart and selLength select a range before Ctrl+H; selLength 0 means no selection.
    QTest::addColumn<int>("selStart"); // a selection to begin with (document positions)
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("notice");

    const QByteArray zellen = "<td>Zelle 1</td>\r\n<td>zelle 2</td>\r\n<td>Zellen</td>";
    // Without Case the search ignores letter case, so "Zelle", "zelle" and the start of "Zellen"
    // all match, giving "Feldn".
    QTest::newRow("all, in the document")
        << "t.htm" << zellen << 0 << 0 << "zelle" << "Feld" << 0 << true
        << QByteArray("<td>Feld 1</td>\r\n<td>Feld 2</td>\r\n<td>Feldn</td>") << "3 Stellen ersetzt.";
    // Only "Zelle 1" matches: "zelle" has the wrong case and "Zellen" is not a whole word.
    QTest::newRow("all, whole words, matching case")
        << "t.htm" << zellen << 0 << 0 << "Zelle" << "Feld" << (Word | Case) << true
        << QByteArray("<td>Feld 1</td>\r\n<td>zelle 2</td>\r\n<td>Zellen</td>") << "1 Stellen ersetzt.";
    // The range 10 to 29 covers only the "zelle" of the second line, which starts at 21.
    QTest::newRow("all, in the selection")
        << "t.htm" << zellen << 10 << 20 << "zelle" << "Feld" << Selection << true
        << QByteArray("<td>Zelle 1</td>\r\n<td>Feld 2</td>\r\n<td>Zellen</td>") << "1 Stellen ersetzt.";
    // The replacement refers to groups both as \2 and as $1, and ^ and $ match at each line.
    QTest::newRow("all, groups") << "t.txt" << QByteArray("Meier, Kurt\r\nSchulz, Eva") << 0 << 0
                                 << "^(\\w+), (\\w+)$" << "\\2 $1" << Regex << true
                                 << QByteArray("Kurt Meier\r\nEva Schulz") << "2 Stellen ersetzt.";
    // \n in the pattern matches the CRLF break and \n in the replacement makes a new one, saved as
    // CRLF: the break and the ';' each become a break followed by "-".
    QTest::newRow("all, lines joined and made")
        << "t.txt" << QByteArray("a\r\nb;c") << 0 << 0 << "\\n|;" << "\\n-" << Regex << true
        << QByteArray("a\r\n-b\r\n-c") << "2 Stellen ersetzt.";
    // The first and last replacement characters exist in the file's code page and are stored as
    // one byte each; the middle one does not and becomes a numeric character reference in .htm, a
    // '?' in .txt.
    QTest::newRow("all, outside the code page, HTML")
        << "t.htm" << QByteArray("x1 x2") << 0 << 0 << "x" << "\xe2\x82\xac\xcf\x89\xc3\xa4" << 0 << true
        << QByteArray("\x80&#969;\xe4" "1 \x80&#969;\xe4" "2") << "2 Stellen ersetzt.";
    QTest::newRow("all, outside the code page, text")
        << "t.txt" << QByteArray("x1 x2") << 0 << 0 << "x" << "\xe2\x82\xac\xcf\x89\xc3\xa4" << 0 << true
        << QByteArray("\x80?\xe4" "1 \x80?\xe4" "2") << "2 Stellen ersetzt.";
    QTest::newRow("one, outside the code page, HTML")
        << "t.htm" << QByteArray("x1 x2") << 0 << 0 << "x" << "\xcf\x89" << 0 << false
        << QByteArray("&#969;1 x2") << "";
    QTest::newRow("one, outside the code page, text")
        << "t.txt" << QByteArray("x1 x2") << 0 << 0 << "x" << "\xcf\x89" << 0 << false
        << QByteArray("?1 x2") << "";
    // "(b)\n(c)" matches across the first line break, and "\2\1" puts c before b, joining the two
    // lines; only the first match is replaced.
    QTest::newRow("one, group, over a line break")
        << "t.txt" << QByteArray("ab\r\ncd ab\r\ncd") << 0 << 0 << "(b)\\n(c)" << "\\2\\1" << Regex << false
        << QByteArray("acbd ab\r\ncd") << "";
}

// Each replacement, then its single undo step giving back the exact text,
// the step again, and the file saved as the text shows.
void tst_Search::replace()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, search);
    QFETCH(QString, replace);
    QFETCH(int, options);
    QFETCH(bool, all);
    QFETCH(QByteArray, expected);
    QFETCH(QString, notice);

    TForm2* doc = Open(name, file);
    TMemo* memo = doc->Quelltext;
    memo->SelectRange(selStart, selLength);
    QTest::keyClick(memo, Qt::Key_H, Qt::ControlModifier);
    TSearchDialog* d = Dialog();
    QVERIFY(d && d->isVisible() && d->ReplaceAllButton->isVisible());
    Fill(d, search, replace, options);
    if (all) {
        QTest::mouseClick(d->ReplaceAllButton, Qt::LeftButton);
    } else {
        // The first click finds the match, the second replaces it and goes on.
        QTest::mouseClick(d->ReplaceButton, Qt::LeftButton);
        QCOMPARE(memo->Text(), file);
        QTest::mouseClick(d->ReplaceButton, Qt::LeftButton);
    }
    QCOMPARE(memo->Text(), expected);
    QCOMPARE(d->Notice->text(), notice);
    QCOMPARE(P->Ui.Messages.size(), 0);
    QVERIFY(memo->Modified());
    // Focus goes back to the editor, since the dialog had it, so that Ctrl+Z reaches the text.
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    // One undo gives the original bytes back, even for Alle ersetzen, so the whole replacement is
    // a single step.
    QCOMPARE(memo->Text(), file);
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    // A second Ctrl+Z brings the replacement back; here Ctrl+Z switches between the two texts.
    QCOMPARE(memo->Text(), expected);
    doc->Speichern1Click(doc->Speichern1);
    // The file on disk matches the editor's text byte for byte.
    QCOMPARE(ReadFileBytes(Path(name)), expected);
}

void tst_Search::historyKeepsTheLastEntries()
{
    TForm2* doc = Open("a.txt", "a b c");
    QTest::keyClick(doc->Quelltext, Qt::Key_F, Qt::ControlModifier);
    TSearchDialog* d = Dialog();
    for (const char* text : {"a", "b", "a", "c"}) {
        Fill(d, text, QString(), 0);
        QTest::keyClick(d->SearchText->lineEdit(), Qt::Key_Return);
    }
    QStringList items;
    for (int i = 0; i < d->SearchText->count(); ++i)
        items << d->SearchText->itemText(i);
    // The newest entry comes first, and a repeated "a" moves to the top instead of being listed
    // twice.
    QCOMPARE(items, QStringList({"c", "a", "b"}));
    // Five more entries than HistorySize are entered, from 0 up.
    for (int i = 0; i < TSearchDialog::HistorySize + 5; ++i) {
        Fill(d, QString::number(i), QString(), 0);
        QTest::keyClick(d->SearchText->lineEdit(), Qt::Key_Return);
    }
    QCOMPARE(d->SearchText->count(), TSearchDialog::HistorySize);
    // The list is capped at HistorySize, and the newest number, HistorySize + 4, is at the top.
    QCOMPARE(d->SearchText->itemText(0), QString::number(TSearchDialog::HistorySize + 4));
}

void tst_Search::dialogMovesOutOfTheMatchsWay()
{
    QByteArray file;
    // Twelve lines come before the match, so it lies well below the top of the text.
    for (int i = 0; i < 12; ++i)
        file += "Zeile\r\n";
    TForm2* doc = Open("a.txt", file + "Treffer");
    TMemo* memo = doc->Quelltext;
    QTest::keyClick(memo, Qt::Key_F, Qt::ControlModifier);
    TSearchDialog* d = Dialog();
    Fill(d, "Treffer", QString(), 0);
    auto matchOnScreen = [&] {
        // The match runs from the selection's start to the caret; its rectangle is mapped from
        // viewport coordinates to screen coordinates to compare it with the dialog's frame.
        QRect r = memo->PositionRect(SelectionStart(doc)).united(memo->PositionRect(memo->CaretPosition()));
        r.moveTopLeft(memo->viewport()->mapToGlobal(r.topLeft()));
        return r;
    };
    memo->SelectRange(0, 0);
    QTest::mouseClick(d->FindNextButton, Qt::LeftButton);
    QCOMPARE(Selected(doc), QStringLiteral("Treffer"));
    // Put over the match, the dialog goes out of its way at the next find.
    d->move(d->frameGeometry().topLeft() + matchOnScreen().center() - d->frameGeometry().center());
    QVERIFY(d->frameGeometry().intersects(matchOnScreen()));
    memo->SelectRange(0, 0);
    QTest::mouseClick(d->FindNextButton, Qt::LeftButton);
    QCOMPARE(Selected(doc), QStringLiteral("Treffer"));
    QVERIFY(!d->frameGeometry().intersects(matchOnScreen()));
}

// The dialog searches the window in front; closing a document window leaves
// it open, acting on the one in front then.
void tst_Search::actsOnTheActiveWindow()
{
    TForm2* first = Open("a.txt", "eins Wort");
    TForm2* second = Open("b.txt", "zwei zwei Wort");
    QTest::keyClick(second->Quelltext, Qt::Key_F, Qt::ControlModifier);
    TSearchDialog* d = Dialog();
    Fill(d, "Wort", QString(), 0);
    QTest::mouseClick(d->FindNextButton, Qt::LeftButton);
    // "Wort" starts at 10 in "zwei zwei Wort"; the other window keeps no selection.
    QCOMPARE(SelectionStart(second), 10);
    QCOMPARE(HasSelection(first), false);
    second->Close();
    TProgramFixture::ProcessEvents();
    QCOMPARE(Form1->ActiveMDIChild(), first);
    QVERIFY(d->isVisible());
    QTest::mouseClick(d->FindNextButton, Qt::LeftButton);
    // The search now runs in the first window, where "Wort" starts at 5.
    QCOMPARE(SelectionStart(first), 5);
    QCOMPARE(Selected(first), QStringLiteral("Wort"));
    // With no document window left the dialog finds nothing and says nothing.
    first->Close();
    TProgramFixture::ProcessEvents();
    QTest::mouseClick(d->FindNextButton, Qt::LeftButton);
    QCOMPARE(P->Ui.Messages.size(), 0);
}

void tst_Search::goToLine_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("answer");
    // The line expected after the jump; 0 means the answer is refused.
    QTest::addColumn<int>("line"); // 0: refused
    QTest::newRow("first") << false << "1" << 1;
    QTest::newRow("last") << false << "400" << 400;
    QTest::newRow("blanks around") << false << " 7 " << 7;
    QTest::newRow("beyond the end") << false << "401" << 0;
    QTest::newRow("zero") << false << "0" << 0;
    QTest::newRow("no number") << false << "zehn" << 0;
    QTest::newRow("wrapped, a text line, not a screen line") << true << "300" << 300;
    QTest::newRow("wrapped, last") << true << "400" << 400;
}

void tst_Search::goToLine()
{
    QFETCH(bool, wrap);
    QFETCH(QString, answer);
    QFETCH(int, line);
    // 400 lines; with wrap on every tenth is a long one that takes many
    // screen lines.
    QByteArray file;
    for (int i = 1; i <= 400; ++i) {
        file += "Zeile " + QByteArray::number(i);
        // Every tenth line gets 500 more characters, enough to take several screen lines when
        // wrapping is on.
        if (i % 10 == 0)
            file += " " + QByteArray(500, 'w');
        if (i < 400)
            file += "\r\n";
    }
    TForm2* doc = Open("z.txt", file);
    // Wrapping is switched through the menu command only when it differs from what the row needs.
    if (doc->Quelltext->WordWrap() != wrap)
        doc->Zeilenumbruch1Click(doc->Zeilenumbruch1);
    TProgramFixture::ProcessEvents();
    TMemo* memo = doc->Quelltext;
    // The caret starts at 20, where a refused answer must leave it.
    memo->SelectRange(20, 0);
    P->Ui.InputAnswers << answer;
    QTest::keyClick(memo, Qt::Key_L, Qt::ControlModifier);
    // The fixture records caption and prompt joined by '|'; the prompt gives the range from the
    // document's line count.
    QCOMPARE(P->Ui.InputQueries, QStringList({"Gehe zu Zeile|Zeilennummer (1 bis 400):"}));
    if (line == 0) {
        QCOMPARE(P->Ui.Messages.size(), 1);
        QCOMPARE(P->Ui.Messages[0].Text, QStringLiteral("Die Zeilennummer muß zwischen 1 und 400 liegen."));
        QCOMPARE(memo->CaretPosition(), 20);
        return;
    }
    QCOMPARE(P->Ui.Messages.size(), 0);
    QCOMPARE(memo->AnchorPosition(), memo->CaretPosition());
    // LineOf counts from 0, so line N is index N - 1, and the caret sits at that line's start
    // without a selection.
    QCOMPARE(memo->LineOf(memo->CaretPosition()), line - 1);
    QCOMPARE(memo->CaretPosition() - memo->LineStart(line - 1), 0);
    // The caret is scrolled into view, also when wrap is on.
    QVERIFY(memo->viewport()->rect().contains(memo->PositionRect(memo->CaretPosition())));
    QVERIFY(memo->Text().mid(memo->SelStart()).startsWith("Zeile " + QByteArray::number(line)));
}

QTEST_MAIN(tst_Search)
#include "tst_search.moc"
