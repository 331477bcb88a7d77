// The text view over the text core: keys, mouse and what it paints, driven
// with real events in a window (offscreen).
#include "AnsiText.h"
#include "FontAdvances.h"
#include "Memo.h"
#include "TextView.h"

#include <QtTest>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <functional>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTextBlock>

namespace {

struct TViewWindow {
    QWidget Window;
    TTextView* View;

    explicit TViewWindow(int width = 400, int height = 200, const QFont& font = QFont("Courier New", 10))
        : View(new TTextView(&Window))
    {
        Window.resize(width, height);
        View->setGeometry(0, 0, width, height);
        View->setFont(font);
        Window.show();
        Window.activateWindow();
        View->setFocus();
    }
    bool Exposed() { return QTest::qWaitForWindowExposed(&Window); }
    // Makes the text area `width` pixels wide (between the margins).
    void SetTextWidth(int width)
    {
        const int extra = View->width() - View->viewport()->width() + 8;
        View->resize(width + extra, View->height());
        QApplication::processEvents();
    }
    QImage Grab()
    {
        QApplication::processEvents();
        return View->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// Keys as the tables write them: "Right", "S+Left" (Shift), "C+Right"
// (Ctrl), "CS+End", "'text'" (typed characters), "BS", "Del", "Enter",
// "PgDn", "PgUp"; separated by blanks.
void Press(QWidget* widget, const QString& keys)
{
    static const QMap<QString, Qt::Key> names{
        {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},    {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
        {"Home", Qt::Key_Home},     {"End", Qt::Key_End},        {"PgUp", Qt::Key_PageUp},   {"PgDn", Qt::Key_PageDown},
        {"BS", Qt::Key_Backspace},  {"Del", Qt::Key_Delete},     {"Enter", Qt::Key_Return},  {"Tab", Qt::Key_Tab},
        {"A", Qt::Key_A}};
    for (const QString& token : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token.startsWith(QLatin1Char('\''))) {
            for (const QChar c : token.mid(1, token.size() - 2)) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(widget, &press);
            }
            continue;
        }
        Qt::KeyboardModifiers modifiers;
        QString name = token;
        const int plus = token.indexOf(QLatin1Char('+'));
        if (plus > 0) {
            if (token.left(plus).contains(QLatin1Char('S')))
                modifiers |= Qt::ShiftModifier;
            if (token.left(plus).contains(QLatin1Char('C')))
                modifiers |= Qt::ControlModifier;
            name = token.mid(plus + 1);
        }
        QVERIFY2(names.contains(name), qPrintable(name));
        QTest::keyClick(widget, names.value(name), modifiers);
    }
}

QByteArray Bytes(const QString& text)
{
    return Ansi::Encode(text);
}

} // namespace

class TestTextView : public QObject {
    Q_OBJECT
private slots:
    void Navigation_data();
    void Navigation();
    void PageKeys();
    void CaretBlinks();
    void Editing_data();
    void Editing();
    void WordMovesAsQtEditControl_data();
    void WordMovesAsQtEditControl();
    void WordDeletionAsQtEditControl_data() { WordMovesAsQtEditControl_data(); }
    void WordDeletionAsQtEditControl();
    void TripleClickSelectsLine_data();
    void TripleClickSelectsLine();
    void PaintsTheCoreDisplayLines_data();
    void PaintsTheCoreDisplayLines();
    void LongLineScrolledToItsEnd_data();
    void LongLineScrolledToItsEnd();
    void ClickHitsCharacter_data();
    void ClickHitsCharacter();
    void MouseSelection();
    void WrapsInIdleSlices();
    void FormatsOfVisibleLinesOnly();
    void UndoStepIsTheLastRun_data();
    void UndoStepIsTheLastRun();
    void ClipboardCommands_data();
    void ClipboardCommands();
    void ContextMenuEntriesAndEnabling();
    void MiddleClickPastesPrimarySelection();
    void DropFromOutside();
    void DragTakenElsewhere();
    void ClickOnSelectionWithoutDrag_data();
    void ClickOnSelectionWithoutDrag();
    void DragMovesOrCopiesSelection_data();
    void DragMovesOrCopiesSelection();
    void InputMethodCommit();
    void InputMethodReplacesAndTakesSelection();
    void PreeditShowsAsTyped_data();
    void PreeditShowsAsTyped();
    void InputMethodQueries_data();
    void InputMethodQueries();
    void AccessibleAnswers();
    void AccessibleEvents();
    void ForeignText_data();
    void CaretStepsAndDeletionAsOldMemo_data() { ForeignText_data(); }
    void CaretStepsAndDeletionAsOldMemo();
    void ForeignTextEntersAndLeavesWhole_data() { ForeignText_data(); }
    void ForeignTextEntersAndLeavesWhole();
    void ForeignTextPaintedWhereMeasured_data() { ForeignText_data(); }
    void ForeignTextPaintedWhereMeasured();
};

void TestTextView::Navigation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("expectedAnchor");
    QTest::addColumn<int>("expectedCaret");

    const QString lines = QStringLiteral("abcdef\r\nab\r\nabcdef");
    QTest::newRow("Rechts über Zeilenumbruch") << "ab\r\ncd" << false << 2 << 2 << "Right" << 4 << 4;
    QTest::newRow("Links über Zeilenumbruch") << "ab\r\ncd" << false << 4 << 4 << "Left" << 2 << 2;
    QTest::newRow("Rechts am Textende") << "ab" << false << 2 << 2 << "Right Right" << 2 << 2;
    QTest::newRow("Umschalt+Rechts wählt aus") << "abcd" << false << 1 << 1 << "S+Right S+Right" << 1 << 3;
    QTest::newRow("Umschalt+Links über Umbruch") << "ab\r\ncd" << false << 5 << 5 << "S+Left S+Left" << 5 << 2;
    QTest::newRow("Links mit Auswahl an ihren Anfang") << "abcdef" << false << 1 << 4 << "Left" << 1 << 1;
    QTest::newRow("Rechts mit Auswahl an ihr Ende") << "abcdef" << false << 4 << 1 << "Right" << 4 << 4;
    QTest::newRow("Strg+Rechts") << "foo.bar  baz" << false << 0 << 0 << "C+Right C+Right C+Right" << 9 << 9;
    QTest::newRow("Strg+Links über Umbruch") << "ab cd\r\n  ef" << false << 11 << 11 << "C+Left C+Left C+Left" << 5 << 5;
    QTest::newRow("Umschalt+Strg+Rechts") << "eins zwei drei" << false << 0 << 0 << "CS+Right CS+Right" << 0 << 10;
    QTest::newRow("Ab hält die Spalte") << lines << false << 5 << 5 << "Down Down" << 17 << 17;
    QTest::newRow("Auf hält die Spalte") << lines << false << 17 << 17 << "Up Up" << 5 << 5;
    QTest::newRow("Auf in der ersten Zeile bleibt") << lines << false << 3 << 3 << "Up" << 3 << 3;
    QTest::newRow("Ab in der letzten Zeile bleibt") << lines << false << 14 << 14 << "Down" << 14 << 14;
    QTest::newRow("Umschalt+Ab") << lines << false << 1 << 1 << "S+Down" << 1 << 9;
    QTest::newRow("Pos1 und Ende") << lines << false << 9 << 9 << "End" << 10 << 10;
    QTest::newRow("Pos1") << lines << false << 16 << 16 << "Home" << 12 << 12;
    QTest::newRow("Strg+Ende") << lines << false << 3 << 3 << "C+End" << 18 << 18;
    QTest::newRow("Strg+Pos1 mit Umschalt") << lines << false << 15 << 15 << "CS+Home" << 15 << 0;
    // Ten characters a display line: "aaaa bbbb " and "cccc dddd".
    const QString words = QStringLiteral("aaaa bbbb cccc dddd");
    QTest::newRow("Ende in umbrochener Zeile vor dem Leerzeichen") << words << true << 2 << 2 << "End" << 9 << 9;
    QTest::newRow("Pos1 in umbrochener Zeile") << words << true << 12 << 12 << "Home" << 10 << 10;
    QTest::newRow("Ab in umbrochener Zeile") << words << true << 2 << 2 << "Down" << 12 << 12;
    QTest::newRow("Ab über das Zeilenende hinaus") << "aaaaaaaaaaaaaa\r\naa" << true << 8 << 8 << "Down" << 14 << 14;
    QTest::newRow("Auf ans Ende einer fortgesetzten Zeile") << words << true << 19 << 19 << "Up End" << 9 << 9;
}

void TestTextView::Navigation()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(int, expectedAnchor);
    QFETCH(int, expectedCaret);
    TViewWindow w;
    QVERIFY(w.Exposed());
    w.View->SetWordWrap(wrap);
    if (wrap)
        w.SetTextWidth(80); // ten characters of 7.8 px
    w.View->SetText(Bytes(text));
    w.View->SetSelection(anchor, caret);
    Press(w.View, keys);
    QCOMPARE(w.View->AnchorPosition(), expectedAnchor);
    QCOMPARE(w.View->CaretPosition(), expectedCaret);
    QCOMPARE(w.View->Text(), Bytes(text));
}

// Page Down and Up move the caret and the view by the lines the window
// shows, keeping the column; at the ends they go to the first or last line.
void TestTextView::PageKeys()
{
    TViewWindow w(400, 200);
    QVERIFY(w.Exposed());
    QByteArray text;
    for (int i = 0; i < 100; ++i)
        text += "Zeile " + QByteArray::number(i).rightJustified(2, '0') + "\r\n"; // ten bytes a line
    w.View->SetText(text);
    TTextView* v = w.View;
    const int page = v->VisibleLineCount();
    QVERIFY(page >= 5 && page < 30);
    v->SetCaretPosition(3);
    Press(v, "PgDn");
    QCOMPARE(v->CaretPosition(), page * 10 + 3);
    QCOMPARE(v->TopDisplayLine(), page);
    Press(v, "PgDn PgUp");
    QCOMPARE(v->CaretPosition(), page * 10 + 3);
    QCOMPARE(v->TopDisplayLine(), page);
    Press(v, "S+PgUp");
    QCOMPARE(v->AnchorPosition(), page * 10 + 3);
    QCOMPARE(v->CaretPosition(), 3);
    QCOMPARE(v->TopDisplayLine(), 0);
    Press(v, "PgUp");
    QCOMPARE(v->CaretPosition(), 3); // on the first line already: nothing moves
    for (int i = 0; i < 100 / page + 1; ++i)
        Press(v, "PgDn");
    QCOMPARE(v->CaretPosition(), 1000); // the last line, empty: its only place
    QCOMPARE(v->TopDisplayLine(), 101 - page);
}

// The caret shows where its line's layout puts it, and blinks.
void TestTextView::CaretBlinks()
{
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(300);
    TViewWindow w(400, 120);
    QVERIFY(w.Exposed());
    w.View->SetText("abc def");
    w.View->SetCaretPosition(4);
    QTRY_VERIFY(w.View->hasFocus());
    const QRect caret = w.View->CaretRect();
    QCOMPARE(caret.x(), int(std::floor(w.View->TextOrigin() + const_cast<TTextCore&>(w.View->Core()).Wrap().XOf(4))));
    const QColor ink = w.View->palette().color(QPalette::Text);
    const auto shown = [&] { return w.Grab().pixelColor(caret.x(), caret.y() + caret.height() / 2) == ink; };
    QTRY_VERIFY(shown());
    QTRY_VERIFY(!shown());
    QTRY_VERIFY(shown());
    QApplication::setCursorFlashTime(flash);
}

void TestTextView::Editing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("expectedCaret");

    QTest::newRow("Tippen") << "ab" << 1 << 1 << "'xy'" << QByteArray("axyb") << 3;
    QTest::newRow("Tippen am Anfang") << "ab" << 0 << 0 << "'<'" << QByteArray("<ab") << 1;
    QTest::newRow("Tippen ersetzt die Auswahl") << "abcd" << 1 << 3 << "'X'" << QByteArray("aXd") << 2;
    QTest::newRow("Umlaut als ein Byte") << "ab" << 2 << 2 << "'äß'" << QByteArray("ab\xe4\xdf") << 4;
    QTest::newRow("Zeichen außerhalb der Codepage") << "ab" << 2 << 2 << "'ω'" << QByteArray("ab?") << 3;
    QTest::newRow("Tab") << "ab" << 1 << 1 << "Tab" << QByteArray("a\tb") << 2;
    QTest::newRow("Enter fügt CR LF ein") << "ab" << 1 << 1 << "Enter" << QByteArray("a\r\nb") << 3;
    QTest::newRow("Enter ersetzt die Auswahl") << "abc" << 0 << 2 << "Enter" << QByteArray("\r\nc") << 2;
    QTest::newRow("Rücktaste") << "abc" << 2 << 2 << "BS" << QByteArray("ac") << 1;
    QTest::newRow("Rücktaste am Zeilenanfang nimmt den Umbruch") << "ab\r\ncd" << 4 << 4 << "BS" << QByteArray("abcd") << 2;
    QTest::newRow("Rücktaste am Textanfang") << "ab" << 0 << 0 << "BS" << QByteArray("ab") << 0;
    QTest::newRow("Rücktaste löscht die Auswahl") << "ab\r\ncd" << 1 << 5 << "BS" << QByteArray("ad") << 1;
    QTest::newRow("Entf") << "abc" << 1 << 1 << "Del" << QByteArray("ac") << 1;
    QTest::newRow("Entf am Zeilenende nimmt den Umbruch") << "ab\r\ncd" << 2 << 2 << "Del" << QByteArray("abcd") << 2;
    QTest::newRow("Entf am Textende") << "ab" << 2 << 2 << "Del" << QByteArray("ab") << 2;
    QTest::newRow("Entf löscht die Auswahl") << "abcd" << 3 << 1 << "Del" << QByteArray("ad") << 1;
    QTest::newRow("Zeile trennen und wieder zusammenfügen") << "abcd" << 2 << 2 << "Enter Enter BS Left Del"
                                                            << QByteArray("abcd") << 2;
    QTest::newRow("Tippen nach Strg+Ende") << "ab\r\ncd" << 0 << 0 << "C+End 'e'" << QByteArray("ab\r\ncde") << 7;
    QTest::newRow("Auswahl mit Umschalt und Ersetzen") << "eins zwei" << 0 << 0 << "CS+Right 'X'"
                                                       << QByteArray("Xzwei") << 1;
}

void TestTextView::Editing()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QByteArray, expected);
    QFETCH(int, expectedCaret);
    TViewWindow w;
    QVERIFY(w.Exposed());
    w.View->SetText(Bytes(text));
    w.View->SetSelection(anchor, caret);
    Press(w.View, keys);
    QCOMPARE(w.View->Text(), expected);
    QCOMPARE(w.View->CaretPosition(), expectedCaret);
    QCOMPARE(w.View->AnchorPosition(), expectedCaret);
    // The indexes followed: the lines are those of the text.
    const TLineIndex& lines = w.View->Core().Lines();
    QCOMPARE(lines.LineCount(), int(expected.count("\r\n")) + 1);
    QCOMPARE(lines.LineEnd(lines.LineCount() - 1), int(expected.size()));
}

// Ctrl+Left and Ctrl+Right go where Qt's edit control goes, through a line
// of every kind of character.
void TestTextView::WordMovesAsQtEditControl_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Satzzeichen") << QStringLiteral("foo.bar  baz,,qux\n  next line");
    QTest::newRow("Tags") << QStringLiteral("<a href=\"x.htm\">Link</a> (mehr)\n\n\tTab\tund\u00a0festes");
    QTest::newRow("Umlaute und Zeichen") << QStringLiteral("Größe: 12 € — 'ja' ~x|y\\z ^_^");
    QTest::newRow("Griechisch, Emoji, Akzent") << QStringLiteral("Καλημέρα, κόσμε! \U0001F600x \U0001F600 cafe\u0301 ω.λ");
    QTest::newRow("CJK") << QStringLiteral("日本語のテキスト, 中文 abc漢字");
}

void TestTextView::WordMovesAsQtEditControl()
{
    QFETCH(QString, text);
    TViewWindow w(2000);
    QVERIFY(w.Exposed());
    w.View->SetCharacters(text);
    QPlainTextEdit edit;
    edit.setPlainText(text);
    // A position of the edit control (a line break one character) as one of
    // the view (two).
    const auto toView = [&](int pos) { return pos + int(text.left(pos).count(QLatin1Char('\n'))); };
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
        for (int start = 0; start <= text.size(); ++start) {
            QTextCursor c = edit.textCursor();
            c.setPosition(start);
            edit.setTextCursor(c);
            QTest::keyClick(&edit, key, Qt::ControlModifier);
            w.View->SetCaretPosition(toView(start));
            QTest::keyClick(w.View, key, Qt::ControlModifier);
            QVERIFY2(w.View->CaretPosition() == toView(edit.textCursor().position()),
                     qPrintable(QStringLiteral("%1 from %2: %3, the edit control %4")
                                    .arg(key == Qt::Key_Right ? "right" : "left")
                                    .arg(start)
                                    .arg(w.View->CaretPosition())
                                    .arg(toView(edit.textCursor().position()))));
        }
    }
}

// Ctrl+Backspace and Ctrl+Delete take what Qt's edit control takes, from
// every place of a line of every kind of character.
void TestTextView::WordDeletionAsQtEditControl()
{
    QFETCH(QString, text);
    TViewWindow w(2000);
    QVERIFY(w.Exposed());
    QPlainTextEdit edit;
    const auto toView = [](const QString& t, int pos) { return pos + int(t.left(pos).count(QLatin1Char('\n'))); };
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        for (int start = 0; start <= text.size(); ++start) {
            edit.setPlainText(text);
            QTextCursor c = edit.textCursor();
            c.setPosition(start);
            edit.setTextCursor(c);
            QTest::keyClick(&edit, key, Qt::ControlModifier);
            QString after = edit.document()->toRawText(); // the no-break space kept
            after.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
            QString expected = after;
            expected.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
            w.View->SetCharacters(text);
            w.View->SetCaretPosition(toView(text, start));
            QTest::keyClick(w.View, key, Qt::ControlModifier);
            const QString where = QStringLiteral("%1 at %2").arg(key == Qt::Key_Backspace ? "Ctrl+Backspace" : "Ctrl+Delete").arg(start);
            const QString shown = w.View->CharactersOf(0, w.View->Core().Size());
            QVERIFY2(shown == expected, qPrintable(where + ": " + shown));
            QVERIFY2(w.View->CaretPosition() == toView(after, edit.textCursor().position()), qPrintable(where));
        }
    }
    // A selection goes whole.
    w.View->SetText("eins zwei drei");
    w.View->SetSelection(2, 7);
    QTest::keyClick(w.View, Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(w.View->Text(), QByteArray("eiei drei"));
    w.View->SetSelection(5, 1);
    QTest::keyClick(w.View, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(w.View->Text(), QByteArray("edrei"));
}

// A third click selects the line under the point, its line break with it,
// as Qt's edit controls do, in a line that word wrap breaks too.
void TestTextView::TripleClickSelectsLine_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("pos"); // where the clicks go
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    // "aaaa bbbb cccc dddd" shows as two display lines with word wrap.
    QTest::newRow("erste Zeile") << false << 7 << 0 << 21;
    QTest::newRow("umbrochen, zweite Bildschirmzeile") << true << 12 << 0 << 21;
    QTest::newRow("mittlere Zeile") << false << 23 << 21 << 29;
    QTest::newRow("letzte Zeile") << false << 31 << 29 << 34;
}

void TestTextView::TripleClickSelectsLine()
{
    QFETCH(bool, wrap);
    QFETCH(int, pos);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* v = w.View;
    v->SetWordWrap(wrap);
    if (wrap)
        w.SetTextWidth(80);
    v->SetText("aaaa bbbb cccc dddd\r\nzweite\r\nletzt");
    TTextCore& core = const_cast<TTextCore&>(v->Core());
    const int d = core.Wrap().DisplayLineOf(pos) - v->TopDisplayLine();
    const QPoint at(int(v->TextOrigin() + core.Wrap().XOf(pos)) + 2, 4 + d * v->LineHeight() + v->LineHeight() / 2);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(v->HasSelection());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(v->AnchorPosition(), anchor);
    QCOMPARE(v->CaretPosition(), caret);
    // A fourth click is a click again.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(v->HasSelection(), false);
}

// What shows is the core's display lines, each at its place: the view's
// pixels equal the display lines' texts drawn one by one where the core puts
// them (the painter's own text drawing, not the view's layouts).
void TestTextView::PaintsTheCoreDisplayLines_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<bool>("toggled"); // wrap switched after the text came
    QTest::newRow("Umbruch, fester Zeichenabstand") << true << QFont("Courier New", 10) << false;
    QTest::newRow("Umbruch, Proportionalschrift") << true << QFont("Liberation Sans", 11) << false;
    QTest::newRow("ohne Umbruch") << false << QFont("Liberation Sans", 11) << false;
    QTest::newRow("Umbruch eingeschaltet") << true << QFont("Liberation Sans", 11) << true;
    QTest::newRow("Umbruch ausgeschaltet") << false << QFont("Courier New", 10) << true;
}

void TestTextView::PaintsTheCoreDisplayLines()
{
    QFETCH(bool, wrap);
    QFETCH(QFont, font);
    QFETCH(bool, toggled);
    TViewWindow w(330, 260, font);
    QVERIFY(w.Exposed());
    w.View->clearFocus(); // no caret in the picture
    w.View->SetWordWrap(toggled ? !wrap : wrap);
    QByteArray text;
    for (int i = 0; i < 12; ++i)
        text += "Absatz " + QByteArray::number(i) + ": ein Text mit W\xf6rtern, die umbrechen, "
                + QByteArray(i % 3 == 0 ? "und ein Langeswortohneendeundohneleerzeichen" : "kurz") + "\r\n";
    w.View->SetText(text);
    if (toggled) {
        w.Grab();
        w.View->SetWordWrap(wrap);
    }
    const QImage shown = w.Grab();

    const TTextCore& core = w.View->Core();
    QVERIFY(core.Wrap().DisplayLineCount() > (wrap ? 12 : 0));
    QImage expected(shown.size(), QImage::Format_RGB32);
    expected.fill(w.View->palette().color(QPalette::Base));
    {
        QPainter p(&expected);
        p.setFont(FontAdvances::LayoutFont(font));
        p.setPen(w.View->palette().color(QPalette::Text));
        const int top = w.View->TopDisplayLine();
        for (int d = top; d < core.Wrap().DisplayLineCount() && d < top + w.View->VisibleLineCount() + 1; ++d) {
            const int start = core.Wrap().DisplayLineStart(d);
            const QString line = Ansi::Decode(QByteArray::fromStdString(core.Read(start, core.Wrap().DisplayLineEnd(d) - start)));
            const int y = 4 + (d - top) * w.View->LineHeight();
            p.drawText(QPointF(w.View->TextOrigin(), y + QFontMetricsF(FontAdvances::LayoutFont(font)).ascent()), line);
        }
    }
    if (shown != expected) {
        shown.save(QDir::temp().filePath("textview_shown.png"));
        expected.save(QDir::temp().filePath("textview_expected.png"));
    }
    QVERIFY2(shown == expected, "see textview_shown.png and textview_expected.png in the temporary folder");
}

// A line of a megabyte without word wrap, scrolled to its end: its last
// characters show at the right of the window, and the caret stands where
// the core puts it, tabs in the line or not.
void TestTextView::LongLineScrolledToItsEnd_data()
{
    QTest::addColumn<bool>("tabs");
    QTest::newRow("ohne Tabs") << false;
    QTest::newRow("mit Tabs") << true;
}

void TestTextView::LongLineScrolledToItsEnd()
{
    QFETCH(bool, tabs);
    const QFont font("Liberation Sans", 11);
    TViewWindow w(500, 120, font);
    QVERIFY(w.Exposed());
    QByteArray line;
    line.reserve(1 << 20);
    for (int i = 0; line.size() < (1 << 20) - 40; ++i)
        line += tabs && i % 37 == 0 ? "Wort\t" : "Wort ";
    line += "Zeilenende-ENDE";
    w.View->SetText(line);
    QTest::keyClick(w.View, Qt::Key_End);
    QCOMPARE(w.View->CaretPosition(), int(line.size()));
    QScrollBar* h = w.View->horizontalScrollBar();
    QVERIFY(h->value() > 1000000);
    QCOMPARE(h->value(), h->maximum());

    TTextView* v = w.View;
    const TTextCore& core = v->Core();
    const auto coreX = [&](int pos) { return const_cast<TTextCore&>(core).Wrap().XOf(pos); };
    QCOMPARE(v->CaretRect().x(), int(std::floor(v->TextOrigin() + coreX(line.size()))));
    // The tail, drawn by the painter alone where the core puts it, is what
    // the view shows there; the paint laid out no more than the window's
    // width of the line.
    v->clearFocus();
    int longest = 0;
    v->SetFormatHook([&](std::int32_t, std::int32_t start, std::int32_t end, QVector<QTextLayout::FormatRange>&) {
        longest = std::max(longest, end - start);
    });
    const QImage shown = w.Grab();
    QVERIFY(longest > 20);
    QVERIFY2(longest < 150, qPrintable(QString::number(longest)));
    const int tail = int(line.size()) - 15;
    const QFont layoutFont = FontAdvances::LayoutFont(font);
    QImage expected(shown.size(), QImage::Format_RGB32);
    expected.fill(v->palette().color(QPalette::Base));
    {
        QPainter p(&expected);
        p.setFont(layoutFont);
        p.setPen(v->palette().color(QPalette::Text));
        p.drawText(QPointF(v->TextOrigin() + coreX(tail), 4 + QFontMetricsF(layoutFont).ascent()), "Zeilenende-ENDE");
    }
    const QRect band(int(v->TextOrigin() + coreX(tail)), 0, int(coreX(line.size()) - coreX(tail)), v->LineHeight() + 4);
    QVERIFY(band.left() > 0 && band.right() < shown.width());
    QCOMPARE(shown.copy(band), expected.copy(band));
    // A click on the last character's left half puts the caret before it.
    const int last = int(line.size()) - 1;
    const int x = int(v->TextOrigin() + coreX(last) + 1);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, 10));
    QCOMPARE(v->CaretPosition(), last);
}

// In a proportional font a click lands before the character whose left
// half it hits and behind the one whose right half it hits, narrow or wide.
void TestTextView::ClickHitsCharacter_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<bool>("rightHalf");
    for (const int c : {0, 3, 4, 9, 12, 17, 21})
        for (const bool right : {false, true})
            QTest::addRow("%d %s", c, right ? "rechts" : "links") << c << right;
}

void TestTextView::ClickHitsCharacter()
{
    QFETCH(int, character);
    QFETCH(bool, rightHalf);
    TViewWindow w(500, 120, QFont("Liberation Sans", 14));
    QVERIFY(w.Exposed());
    const QByteArray text("iiiWWWil.lmmm\tWi,iWW ijk");
    w.View->SetText("erste Zeile\r\n" + text);
    TTextCore& core = const_cast<TTextCore&>(w.View->Core());
    const int pos = 13 + character;
    const double x0 = core.Wrap().XOf(pos);
    const double x1 = core.Wrap().XOf(pos + 1);
    QVERIFY(x1 - x0 >= 3);
    const double x = rightHalf ? x0 + (x1 - x0) * 0.8 : x0 + (x1 - x0) * 0.2;
    const int y = 4 + w.View->LineHeight() + w.View->LineHeight() / 2;
    QTest::mouseClick(w.View->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(std::floor(w.View->TextOrigin() + x)), y));
    QCOMPARE(w.View->CaretPosition(), rightHalf ? pos + 1 : pos);
}

void TestTextView::MouseSelection()
{
    TViewWindow w(400, 200);
    QVERIFY(w.Exposed());
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "Zeile " + QByteArray::number(i).rightJustified(3, '0') + " foo bar.baz\r\n";
    w.View->SetText(text);
    TTextView* v = w.View;
    QWidget* port = v->viewport();
    const int lh = v->LineHeight();
    TTextCore& core = const_cast<TTextCore&>(v->Core());
    const auto pointAt = [&](int pos) {
        const int d = core.Wrap().DisplayLineOf(pos) - v->TopDisplayLine();
        return QPoint(int(v->TextOrigin() + core.Wrap().XOf(pos)), 4 + d * lh + lh / 2);
    };
    // Click, Shift+click.
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, pointAt(3));
    QCOMPARE(v->CaretPosition(), 3);
    QTest::mouseClick(port, Qt::LeftButton, Qt::ShiftModifier, pointAt(50));
    QCOMPARE(v->AnchorPosition(), 3);
    QCOMPARE(v->CaretPosition(), 50);
    // Double-click: the word under the point ("bar" of the second line).
    const int bar = 23 + 14;
    QCOMPARE(v->Core().Read(bar, 3), std::string("bar"));
    QTest::mouseDClick(port, Qt::LeftButton, Qt::NoModifier, pointAt(bar + 1) + QPoint(2, 0));
    QCOMPARE(v->SelStart(), bar);
    QCOMPARE(v->SelEnd(), bar + 3);
    // A drag down past the bottom edge scrolls and selects on.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, pointAt(2));
    QMouseEvent move(QEvent::MouseMove, QPointF(30, port->height() + 3 * lh), port->mapToGlobal(QPointF(30, port->height() + 3 * lh)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QTRY_VERIFY(v->TopDisplayLine() >= 10);
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(30, port->height() + 3 * lh));
    const int top = v->TopDisplayLine();
    QTest::qWait(200);
    QCOMPARE(v->TopDisplayLine(), top); // released: no more scrolling
    QCOMPARE(v->AnchorPosition(), 2);
    const int caretLine = core.Lines().LineOf(v->CaretPosition());
    QCOMPARE(caretLine, top + v->VisibleLineCount() - 1); // the bottom line, followed by the view
    // The selection shows: the highlight colour in the first visible line.
    const QImage shown = w.Grab();
    const QColor highlight = v->palette().color(QPalette::Active, QPalette::Highlight);
    bool found = false;
    for (int x = 0; x < shown.width() && !found; ++x)
        found = shown.pixelColor(x, 4 + lh / 2) == highlight;
    QVERIFY(found);
}

// A large wrapped text shows at once; the rest is wrapped while idle, the
// scroll bar following, and the top line stays on its text.
void TestTextView::WrapsInIdleSlices()
{
    TViewWindow w(400, 200);
    QVERIFY(w.Exposed());
    w.View->SetWordWrap(true);
    QByteArray text;
    for (int i = 0; i < 40000; ++i)
        text += "Absatz " + QByteArray::number(i) + " mit so vielen Wörtern, dass er zwei- oder dreimal umbricht, wenn das Fenster schmal ist.\r\n";
    w.View->SetText(text);
    TTextView* v = w.View;
    QVERIFY(v->WrapPending());
    // Down to a line in the middle: the lines around it are wrapped first.
    const int line = 20000;
    v->SetCaretPosition(v->Core().Lines().LineStart(line));
    QVERIFY(v->WrapPending());
    QVERIFY(v->Core().Wrap().Known(line));
    const int topLine = v->Core().Lines().LineOf(v->Core().Wrap().DisplayLineStart(v->TopDisplayLine()));
    QTRY_VERIFY_WITH_TIMEOUT(!v->WrapPending(), 20000);
    QVERIFY(v->Core().Wrap().DisplayLineCount() > 2 * 40000);
    QCOMPARE(v->verticalScrollBar()->maximum(), v->Core().Wrap().DisplayLineCount() - v->VisibleLineCount());
    QCOMPARE(v->verticalScrollBar()->value(), v->TopDisplayLine());
    QCOMPARE(v->Core().Lines().LineOf(v->Core().Wrap().DisplayLineStart(v->TopDisplayLine())), topLine);
    QCOMPARE(v->CaretPosition(), v->Core().Lines().LineStart(line));
    // Each line as a fresh wrap gives it.
    for (const int l : {0, 1, 19999, 20000, 39999}) {
        const std::vector<std::int32_t> fresh = v->Core().Wrap().WrapLine(l);
        for (std::size_t k = 0; k < fresh.size(); ++k)
            QCOMPARE(v->Core().Wrap().DisplayLineStart(v->Core().Wrap().DisplayLineOf(fresh[k])), fresh[k]);
    }
}

// A paint asks the colour hook for the visible display lines alone, and the
// colours it gives are drawn.
void TestTextView::FormatsOfVisibleLinesOnly()
{
    TViewWindow w(400, 200);
    QVERIFY(w.Exposed());
    QByteArray text;
    for (int i = 0; i < 100000; ++i)
        text += "<b>fett</b> und normal\r\n";
    w.View->SetText(text);
    w.View->clearFocus();
    QSet<int> asked; // over the paints of the grab
    w.View->SetFormatHook([&](std::int32_t d, std::int32_t start, std::int32_t end, QVector<QTextLayout::FormatRange>& f) {
        asked << d;
        QCOMPARE(end - start, 22);
        QTextLayout::FormatRange r;
        r.start = 0;
        r.length = 3; // "<b>"
        r.format.setForeground(QColor(Qt::red));
        f << r;
    });
    w.View->verticalScrollBar()->setValue(50000);
    asked.clear();
    const QImage shown = w.Grab();
    QVERIFY(!asked.isEmpty());
    QVERIFY(asked.size() <= w.View->VisibleLineCount() + 1);
    for (const int d : asked)
        QVERIFY(d >= 50000 && d <= 50000 + w.View->VisibleLineCount());
    // Red ink in the tag, none in the words behind it.
    const int lh = w.View->LineHeight();
    int red = 0;
    int redBehind = 0;
    for (int y = 4; y < 4 + lh; ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                ++(x < w.View->TextOrigin() + 3 * 8 ? red : redBehind);
        }
    QVERIFY(red > 5);
    QCOMPARE(redBehind, 0);
}

void TestTextView::UndoStepIsTheLastRun_data()
{
    // Keys, one per character: letters type themselves, "<" Left, ">"
    // Right, "^" Home, "$" End, "#" Backspace, "~" Delete, "!" Undo, "1"
    // Ctrl+Z, "/" Enter, "@" Ctrl+A, "|" a click right of the end of the
    // first line, "%" a double-click below the text, "*" an omega (outside
    // the code page: "?"), "2" Ctrl+V of "PQ", "{" Ctrl+Backspace, "}"
    // Ctrl+Delete.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("undone");
    QTest::newRow("Rücktaste, neues Dokument") << "abXc##" << "ab" << "abXc";
    QTest::newRow("Rücktaste nach Rückgängig") << "abc<X!!##" << "ac" << "abXc";
    QTest::newRow("Rücktaste am Ende nach Rückgängig") << "abc<X!!$##" << "ab" << "abXc";
    QTest::newRow("Entf nach Rückgängig") << "abc^X!!^~~" << "bc" << "Xabc";
    QTest::newRow("Tippen nach Rückgängig") << "abc<X!!$yz" << "abXcyz" << "abXc";
    QTest::newRow("Tippen, Rücktaste: zwei Läufe") << "abcd##" << "ab" << "abcd";
    QTest::newRow("Caret bewegt: neuer Lauf") << "ab<>cd" << "abcd" << "ab";
    QTest::newRow("fremdes Zeichen im Lauf") << "ab*cd" << "ab?cd" << "";
    QTest::newRow("Enter im Lauf") << "ab/cd" << "ab\r\ncd" << "";
    QTest::newRow("Strg+Z") << "abc<X1" << "abc" << "abXc";
    QTest::newRow("Alles markieren, Klick ans Ende") << "abc@|xy" << "abcxy" << "abc";
    QTest::newRow("Klick, wo das Caret steht") << "abc|xy" << "abcxy" << "";
    QTest::newRow("Doppelklick auf eine leere Zeile") << "ab/%xy" << "ab\r\nxy" << "ab\r\n";
    QTest::newRow("Strg+Rücktaste nach Tippen") << "ab cd{" << "ab " << "ab cd";
    QTest::newRow("Strg+Rücktaste: jedes ein Schritt") << "eins zwei{{" << "" << "eins ";
    QTest::newRow("Tippen nach Strg+Rücktaste") << "ab cd{xy" << "ab xy" << "ab ";
    QTest::newRow("Strg+Entf") << "ab cd^}" << "cd" << "ab cd";
    QTest::newRow("Einfügen: ein Schritt für sich") << "ab<2" << "aPQb" << "ab";
    QTest::newRow("Tippen nach Einfügen: neuer Schritt") << "ab2c" << "abPQc" << "abPQ";
    QTest::newRow("Tippen über Auswahl") << "abc@x" << "x" << "abc";
}

void TestTextView::UndoStepIsTheLastRun()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, undone);
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    QGuiApplication::clipboard()->setText(QStringLiteral("PQ"));
    for (const QChar k : keys) {
        switch (k.unicode()) {
        case '<': QTest::keyClick(view, Qt::Key_Left); break;
        case '>': QTest::keyClick(view, Qt::Key_Right); break;
        case '^': QTest::keyClick(view, Qt::Key_Home); break;
        case '$': QTest::keyClick(view, Qt::Key_End); break;
        case '#': QTest::keyClick(view, Qt::Key_Backspace); break;
        case '~': QTest::keyClick(view, Qt::Key_Delete); break;
        case '!': view->Undo(); break;
        case '1': QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier); break;
        case '2': QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier); break;
        case '@': QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier); break;
        case '/': QTest::keyClick(view, Qt::Key_Return); break;
        case '%': QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->viewport()->height() - 5)); break;
        case '|': QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(view->viewport()->width() - 5, 5)); break;
        case '{': QTest::keyClick(view, Qt::Key_Backspace, Qt::ControlModifier); break;
        case '}': QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier); break;
        case '*': QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QStringLiteral("\u03C9"), {}); break;
        default: QTest::keyClick(view, k.toLatin1()); break;
        }
    }
    QCOMPARE(QString::fromLatin1(view->Text()), text);
    view->Undo();
    QCOMPARE(QString::fromLatin1(view->Text()), undone);
    QVERIFY(view->CanUndo());
    view->Undo(); // the second undo makes the step again
    QCOMPARE(QString::fromLatin1(view->Text()), text);
}

void TestTextView::ClipboardCommands_data()
{
    // The text with the selection between "[" and "]" (or the caret at "|"),
    // the keys, what the clipboard held before and holds after, the text
    // after (caret "|").
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("charRefs");
    QTest::addColumn<QString>("clipBefore");
    QTest::addColumn<QString>("clipAfter");
    QTest::addColumn<QString>("after");
    QTest::newRow("Strg+C") << "a[b\r\nc]d" << "C+C" << false << "x" << "b\nc" << "a[b\r\nc]d";
    QTest::newRow("Strg+Einfg") << "a[bc]d" << "C+Ins" << false << "x" << "bc" << "a[bc]d";
    QTest::newRow("Strg+C ohne Auswahl") << "ab|c" << "C+C" << false << "x" << "x" << "ab|c";
    QTest::newRow("Strg+X") << "a[b\r\nc]d" << "C+X" << false << "x" << "b\nc" << "a|d";
    QTest::newRow("Umschalt+Entf") << "a[bc]d" << "S+Del" << false << "x" << "bc" << "a|d";
    QTest::newRow("Strg+V, Zeilenumbrüche") << "a|d" << "C+V" << false << "1\n2\r3\r\n4" << "1\n2\r3\r\n4"
                                            << "a1\r\n2\r\n3\r\n4|d";
    QTest::newRow("Umschalt+Einfg über Auswahl") << "a[bc]d" << "S+Ins" << false << "ü" << "ü" << "aü|d";
    QTest::newRow("Strg+V, fremd als ?") << "a|" << "C+V" << false << "x\u03C9y" << "x\u03C9y" << "ax?y|";
    QTest::newRow("Strg+V, fremd als Verweis") << "a|" << "C+V" << true << "x\u03C9y" << "x\u03C9y" << "ax&#969;y|";
    QTest::newRow("Strg+V, leer lässt Auswahl") << "a[bc]d" << "C+V" << false << "" << "" << "a[bc]d";
}

void TestTextView::ClipboardCommands()
{
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(bool, charRefs);
    QFETCH(QString, clipBefore);
    QFETCH(QString, clipAfter);
    QFETCH(QString, after);
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    view->ForeignCharRefs = charRefs;
    const auto parse = [](QString text, int& anchor, int& caret) {
        anchor = text.indexOf(QLatin1Char('['));
        if (anchor >= 0) {
            text.remove(anchor, 1);
            caret = text.indexOf(QLatin1Char(']'));
            text.remove(caret, 1);
        } else {
            anchor = caret = text.indexOf(QLatin1Char('|'));
            text.remove(caret, 1);
        }
        return text;
    };
    int anchor = 0;
    int caret = 0;
    view->SetText(Bytes(parse(before, anchor, caret)));
    view->SetSelection(anchor, caret);
    QGuiApplication::clipboard()->setText(clipBefore);
    static const QMap<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> names{
        {"C+C", {Qt::Key_C, Qt::ControlModifier}},       {"C+Ins", {Qt::Key_Insert, Qt::ControlModifier}},
        {"C+X", {Qt::Key_X, Qt::ControlModifier}},       {"S+Del", {Qt::Key_Delete, Qt::ShiftModifier}},
        {"C+V", {Qt::Key_V, Qt::ControlModifier}},       {"S+Ins", {Qt::Key_Insert, Qt::ShiftModifier}}};
    QTest::keyClick(view, names.value(keys).first, names.value(keys).second);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipAfter);
    int expectedAnchor = 0;
    int expectedCaret = 0;
    QCOMPARE(view->Text(), Bytes(parse(after, expectedAnchor, expectedCaret)));
    QCOMPARE(view->AnchorPosition(), expectedAnchor);
    QCOMPARE(view->CaretPosition(), expectedCaret);
}

void TestTextView::ContextMenuEntriesAndEnabling()
{
    // The entries of Qt's own edit controls, in the program's language,
    // with the single undo step and no redo.
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    QString names;
    QString undoText;
    const auto open = [&]() -> QMap<QString, QAction*> {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view->viewport(), &event);
        QMenu* menu = view->findChildren<QMenu*>().last();
        QMap<QString, QAction*> actions;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                actions.insert(action->objectName(), action);
        QStringList list;
        for (QAction* action : menu->actions())
            list << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
        names = list.join(QLatin1Char(' '));
        undoText = actions.value("edit-undo")->text();
        return actions;
    };
    QGuiApplication::clipboard()->clear();
    auto actions = open();
    QCOMPARE(names, QStringLiteral("edit-undo - edit-cut edit-copy edit-paste edit-delete - select-all"));
    QVERIFY(undoText.startsWith(QCoreApplication::translate("QWidgetTextControl", "&Undo")));
    for (const char* name : {"edit-undo", "edit-cut", "edit-copy", "edit-paste", "edit-delete", "select-all"})
        QVERIFY2(!actions.value(name)->isEnabled(), name);
    QTest::keyClicks(view, "abc");
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QGuiApplication::clipboard()->setText(QStringLiteral("x"));
    actions = open();
    for (const char* name : {"edit-undo", "edit-cut", "edit-copy", "edit-paste", "edit-delete", "select-all"})
        QVERIFY2(actions.value(name)->isEnabled(), name);
    actions.value("edit-delete")->trigger();
    QCOMPARE(view->Text(), QByteArray("ab"));
    actions = open();
    actions.value("edit-undo")->trigger();
    QCOMPARE(view->Text(), QByteArray("abc"));
    actions = open();
    actions.value("edit-undo")->trigger(); // undoes the undo
    QCOMPARE(view->Text(), QByteArray("ab"));
    actions = open();
    actions.value("edit-paste")->trigger();
    QCOMPARE(view->Text(), QByteArray("abx"));
}

void TestTextView::MiddleClickPastesPrimarySelection()
{
    // Needs a platform with a primary selection (X11); offscreen has none.
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("no primary selection on this platform");
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    view->SetText("Hallo Welt");
    view->SetSelection(0, 5);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("Hallo"));
    // Offered, not copied: the selection as it stands, kept when it goes.
    view->SetSelection(0, 4);
    QTRY_COMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("Hall"));
    QTest::keyClick(view, Qt::Key_End);
    QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QStringLiteral("Hall"));
    view->SetCaretPosition(5);
    const QPoint at = view->CaretRect().center();
    view->SetCaretPosition(0);
    // The X server's own middle click, where there is one.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        const QPoint global = view->viewport()->mapToGlobal(at);
        QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                                           QString::number(global.y()), QStringLiteral("click"),
                                                           QStringLiteral("2")});
        QTRY_COMPARE(view->Text(), QByteArray("HalloHall Welt"));
    } else {
        QTest::mouseClick(view->viewport(), Qt::MiddleButton, {}, at);
    }
    QCOMPARE(view->Text(), QByteArray("HalloHall Welt"));
    QCOMPARE(view->CaretPosition(), 9);
    view->Undo();
    QCOMPARE(view->Text(), QByteArray("Hallo Welt"));
}

namespace {
// A control on the view that takes drags while Take is set.
class TTakingView : public TTextView {
public:
    using TTextView::TTextView;
    bool Take = false;
    QStringList Seen;

protected:
    bool DragTaken(QDropEvent* event, bool entering) override
    {
        Seen << QStringLiteral("%1 %2").arg(entering ? "enter" : "move").arg(event->position().toPoint().x());
        return Take;
    }
    void DropTaken(QDropEvent* event) override { Seen << QStringLiteral("drop %1").arg(event->mimeData()->text()); }
};

// The point on the middle of the caret's place at `pos`.
QPoint PointOf(TTextView* v, int pos)
{
    TTextCore& core = const_cast<TTextCore&>(v->Core());
    const int d = core.Wrap().DisplayLineOf(pos) - v->TopDisplayLine();
    return QPoint(int(std::floor(v->TextOrigin() + core.Wrap().XOf(pos))), 4 + d * v->LineHeight() + v->LineHeight() / 2);
}

// Whether the text's ink colours the column x over the row's middle.
bool InkAt(const QImage& image, int x, int y, const QColor& ink)
{
    return image.pixelColor(x, y) == ink;
}
} // namespace

// Text dragged in from another program shows a drop caret where it will go
// and enters there as pasted text does, a step of its own; the selection
// stays text.
void TestTextView::DropFromOutside()
{
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* v = w.View;
    v->clearFocus(); // the caret would blink in the pictures
    v->SetText("eins zwei\r\ndrei");
    v->SetSelection(0, 4);
    QMimeData data;
    data.setText(QStringLiteral("A\nB\u03C9"));
    const QPoint at = PointOf(v, 7) + QPoint(1, 0);
    const QColor ink = v->palette().color(QPalette::Text);
    const QPoint caretPixel(PointOf(v, 7).x(), PointOf(v, 7).y());
    const QImage before = w.Grab();
    QVERIFY(!InkAt(before, caretPixel.x(), caretPixel.y() - v->LineHeight() / 2 + 1, ink));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &move);
    QVERIFY(move.isAccepted());
    // The drop caret: a line of ink the line's height, before "ei".
    const QImage dragging = w.Grab();
    for (int y = caretPixel.y() - v->LineHeight() / 2; y < caretPixel.y() + v->LineHeight() / 2; ++y)
        QVERIFY2(InkAt(dragging, caretPixel.x(), y, ink), qPrintable(QString::number(y)));
    QDragLeaveEvent leave;
    QApplication::sendEvent(v->viewport(), &leave);
    QCOMPARE(w.Grab(), before);
    QApplication::sendEvent(v->viewport(), &enter);
    QApplication::sendEvent(v->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(v->Text(), QByteArray("eins zwA\r\nB?ei\r\ndrei"));
    QCOMPARE(v->CaretPosition(), 12);
    QVERIFY(!v->HasSelection());
    v->Undo();
    QCOMPARE(v->Text(), QByteArray("eins zwei\r\ndrei"));
    // Held near the bottom edge, the drag scrolls the view down, the drop
    // caret with it; gone, it scrolls no more.
    QByteArray lines;
    for (int i = 0; i < 100; ++i)
        lines += "Zeile " + QByteArray::number(i) + "\r\n";
    v->SetText(lines);
    const QPoint low(30, v->viewport()->height() - 5);
    QDragMoveEvent nearEdge(low, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &enter);
    QApplication::sendEvent(v->viewport(), &nearEdge);
    QTRY_VERIFY(v->TopDisplayLine() >= 3);
    QApplication::sendEvent(v->viewport(), &leave);
    const int top = v->TopDisplayLine();
    QTest::qWait(300);
    QCOMPARE(v->TopDisplayLine(), top);
    // Nothing of it the code page holds: not taken.
    QMimeData nothing;
    nothing.setText(QString());
    QDragEnterEvent refused(at, Qt::CopyAction, &nothing, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &refused);
    QVERIFY(!refused.isAccepted());
}

// A drag that a control on the view takes shows no drop caret, and its drop
// goes to that control, changing nothing.
void TestTextView::DragTakenElsewhere()
{
    QWidget window;
    window.resize(400, 200);
    auto* v = new TTakingView(&window);
    v->setGeometry(0, 0, 400, 200);
    v->setFont(QFont("Courier New", 10));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    v->SetText("eins zwei");
    v->clearFocus();
    QApplication::processEvents();
    const QImage before = v->viewport()->grab().toImage();
    QMimeData data;
    data.setText(QStringLiteral("Datei.htm"));
    const QPoint at = PointOf(v, 3);
    for (const bool take : {true, false}) {
        v->Take = take;
        v->Seen.clear();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &move);
        QVERIFY(move.isAccepted());
        QApplication::processEvents();
        QCOMPARE(v->viewport()->grab().toImage() == before, take); // the drop caret shows only when not taken
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &drop);
        const QString x = QString::number(at.x());
        if (take) {
            QCOMPARE(v->Seen, QStringList({"enter " + x, "move " + x, "drop Datei.htm"}));
            QCOMPARE(v->Text(), QByteArray("eins zwei"));
        } else {
            QCOMPARE(v->Seen, QStringList({"enter " + x, "move " + x}));
            QCOMPARE(v->Text(), QByteArray("einDatei.htms zwei"));
        }
    }
}

// A press on the selection may start a drag; let go without one, it is a
// click there.
void TestTextView::ClickOnSelectionWithoutDrag_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("ohne Umbruch") << false;
    QTest::newRow("umbrochene Zeile") << true;
}

void TestTextView::ClickOnSelectionWithoutDrag()
{
    QFETCH(bool, wrap);
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* v = w.View;
    v->SetWordWrap(wrap);
    if (wrap)
        w.SetTextWidth(120); // "eins zwei " and "drei..." on display lines of their own
    v->SetText(wrap ? "eins zwei drei vier f\xfcnf" : "eins zwei drei");
    v->SetSelection(5, 9);
    const QPoint at = PointOf(v, 7) + QPoint(1, 0);
    QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(v->AnchorPosition(), 5);
    QCOMPARE(v->CaretPosition(), 9);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(v->AnchorPosition(), 7);
    QCOMPARE(v->CaretPosition(), 7);
    // Beside the selection a press selects anew at once.
    v->SetSelection(5, 9);
    QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(v, 12));
    QCOMPARE(v->HasSelection(), false);
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(v, 12));
}

// A real drag with the mouse (the X server's test extension moves it, so
// the platform's own drag and drop runs): the selection moves, with Ctrl it
// is copied; one Undo takes it back.
void TestTextView::DragMovesOrCopiesSelection_data()
{
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<int>("target");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("verschieben nach hinten") << false << 14 << QByteArray("zwei dreieins ");
    QTest::newRow("verschieben nach vorn") << false << 0 << QByteArray("dreieins zwei ");
    QTest::newRow("kopieren mit Strg") << true << 14 << QByteArray("eins zwei dreieins ");
}

void TestTextView::DragMovesOrCopiesSelection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs real X windows (runs under Xvfb)");
    QFETCH(bool, ctrl);
    QFETCH(int, target);
    QFETCH(QByteArray, expected);
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* v = w.View;
    v->SetText("eins zwei drei");
    if (target == 0)
        v->SetSelection(10, 14); // "drei" to the front
    else
        v->SetSelection(0, 5); // "eins " to the end
    const QPoint from = v->viewport()->mapToGlobal(PointOf(v, v->SelStart() + 2));
    const QPoint to = v->viewport()->mapToGlobal(PointOf(v, target) + QPoint(target == 0 ? 1 : 4, 0));
    const auto point = [](const QPoint& p) { return QStringLiteral("%1 %2").arg(p.x()).arg(p.y()); };
    QString script = QStringLiteral("mousemove %1 sleep 0.2 ").arg(point(from));
    if (ctrl)
        script += QStringLiteral("keydown ctrl ");
    script += QStringLiteral("mousedown 1 sleep 0.2 mousemove %1 sleep 0.2 mousemove %2 sleep 0.3 mousemove %3 sleep 0.3 mouseup 1 ")
                  .arg(point(from + QPoint(0, 8)), point(to), point(to + QPoint(1, 0)));
    if (ctrl)
        script += QStringLiteral("keyup ctrl");
    QProcess::startDetached(QStringLiteral("xdotool"), script.split(QLatin1Char(' '), Qt::SkipEmptyParts));
    QTRY_COMPARE_WITH_TIMEOUT(v->Text(), expected, 10000);
    v->Undo();
    QCOMPARE(v->Text(), QByteArray("eins zwei drei"));
}

void TestTextView::InputMethodCommit()
{
    // A commit is typed text: it replaces the selection, joins the run of
    // typing and enters as the code page allows.
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    QTest::keyClicks(view, "ab");
    QInputMethodEvent preedit(QStringLiteral("\u00E4"), {});
    QApplication::sendEvent(view, &preedit);
    QCOMPARE(view->Text(), QByteArray("ab")); // the pre-edit is not text
    QCOMPARE(view->PreeditText(), QStringLiteral("\u00E4"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00E4\u03C9"));
    QApplication::sendEvent(view, &commit);
    QCOMPARE(view->Text(), QByteArray("ab\xE4?"));
    QCOMPARE(view->PreeditText(), QString());
    QCOMPARE(view->CaretPosition(), 4);
    view->Undo();
    QCOMPARE(view->Text(), QByteArray());
}

// A commit may replace text around the caret the input method names (within
// the caret's line, as the surrounding text it was told); a pre-edit that
// begins takes the selection's place, as in Qt's edit controls.
void TestTextView::InputMethodReplacesAndTakesSelection()
{
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    view->SetText("eins\r\nzwei");
    view->SetCaretPosition(10);
    QInputMethodEvent replace;
    replace.setCommitString(QStringLiteral("\u00df"), -3, 2);
    QApplication::sendEvent(view, &replace);
    QCOMPARE(view->Text(), QByteArray("eins\r\nz\xdfi"));
    QCOMPARE(view->CaretPosition(), 8);
    QInputMethodEvent beyond; // nothing across the line break
    beyond.setCommitString(QStringLiteral("X"), -5, 3);
    QApplication::sendEvent(view, &beyond);
    QCOMPARE(view->Text(), QByteArray("eins\r\nXz\xdfi"));
    view->SetSelection(0, 4);
    QInputMethodEvent composing(QStringLiteral("dr"), {});
    QApplication::sendEvent(view, &composing);
    QCOMPARE(view->Text(), QByteArray("\r\nXz\xdfi"));
    QCOMPARE(view->PreeditText(), QStringLiteral("dr"));
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("drei"));
    QApplication::sendEvent(view, &commit);
    QCOMPARE(view->Text(), QByteArray("drei\r\nXz\xdfi"));
    QCOMPARE(view->PreeditText(), QString());
}

// The pre-edit text shows at the caret as if typed (wrapped with the words
// around it, the lines below moved down), underlined, with the input
// method's caret in it, and is no text until its commit.
void TestTextView::PreeditShowsAsTyped_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<int>("cursor"); // the input method's caret in the pre-edit; -1: at its end
    // Ten characters a display line with word wrap.
    const QString words = QStringLiteral("aaaa bbbb cccc dddd eeee\r\nn\u00e4chste Zeile\r\nund noch eine");
    QTest::newRow("Umbruch, Wort rutscht nach unten") << true << words << 7 << "xyz" << -1;
    QTest::newRow("Umbruch, über zwei Zeilen") << true << words << 2 << "12345 6789 ab" << -1;
    QTest::newRow("Umbruch, Caret im Vor-Edit") << true << words << 12 << "w\u00f6rter lang" << 3;
    QTest::newRow("Umbruch, am Ende der Zeile") << true << words << 24 << " ffff gggg" << -1;
    QTest::newRow("ohne Umbruch") << false << QStringLiteral("eins\tzwei drei\r\nzweite") << 5 << "\u00c4\u00d6\u00dc\tx" << -1;
    QTest::newRow("ohne Umbruch, Caret im Vor-Edit") << false << QStringLiteral("erste\r\nzweite Zeile") << 9 << "mitte" << 2;
}

void TestTextView::PreeditShowsAsTyped()
{
    QFETCH(bool, wrap);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, preedit);
    QFETCH(int, cursor);
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // the caret shows steadily in both pictures
    TViewWindow w(400, 200);
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    view->SetWordWrap(wrap);
    if (wrap)
        w.SetTextWidth(80);
    view->SetText(Bytes(text));
    view->SetCaretPosition(caret);
    QTRY_VERIFY(view->hasFocus());
    QList<QInputMethodEvent::Attribute> attributes;
    if (cursor >= 0)
        attributes << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1, QVariant());
    QInputMethodEvent composing(preedit, attributes);
    QApplication::sendEvent(view, &composing);
    QCOMPARE(view->Text(), Bytes(text));
    QCOMPARE(view->CaretPosition(), caret);
    const QRect imCaret = view->inputMethodQuery(Qt::ImCursorRectangle).toRectF().toRect();
    const QImage shown = w.Grab();

    // The same typed, underlined by the colour hook.
    QInputMethodEvent commit;
    commit.setCommitString(preedit);
    QApplication::sendEvent(view, &commit);
    QCOMPARE(view->Text(), Bytes(QString(text).insert(caret, preedit)));
    QCOMPARE(view->PreeditText(), QString());
    const int n = int(preedit.size());
    for (int i = cursor >= 0 ? n - cursor : 0; i > 0; --i)
        QTest::keyClick(view, Qt::Key_Left);
    view->SetFormatHook([&](std::int32_t, std::int32_t start, std::int32_t end, QVector<QTextLayout::FormatRange>& f) {
        const int from = std::max(caret, int(start));
        const int to = std::min(caret + n, int(end));
        if (from < to) {
            QTextLayout::FormatRange r;
            r.start = from - start;
            r.length = to - from;
            r.format.setFontUnderline(true);
            f << r;
        }
    });
    const QImage typed = w.Grab();
    view->SetFormatHook(nullptr);
    QApplication::setCursorFlashTime(flash);
    if (shown != typed) {
        shown.save(QDir::temp().filePath("preedit_shown.png"));
        typed.save(QDir::temp().filePath("preedit_typed.png"));
    }
    QVERIFY2(shown == typed, "see preedit_shown.png and preedit_typed.png in the temporary folder");
    QCOMPARE(imCaret, view->CaretRect().translated(view->viewport()->pos()));
}

void TestTextView::InputMethodQueries_data()
{
    // The text, the selection (anchor, caret); the surrounding text's
    // first and last byte positions expected, cursor and anchor in it.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("cursorPos");
    QTest::addColumn<int>("anchorPos");
    const QByteArray longLine = QByteArray(100000, 'a') + "\r\nzweite";
    const int n = TTextView::SurroundingChars;
    QTest::newRow("kurze Zeile") << QByteArray("eins\r\nzwei drei") << 7 << 9 << 6 << 15 << 3 << 1;
    QTest::newRow("lange Zeile, Mitte") << longLine << 50000 << 50000 << 50000 - n << 50000 + n << n << n;
    QTest::newRow("lange Zeile, Anfang") << longLine << 0 << 3 << 0 << 3 + n << 3 << 0;
    QTest::newRow("Auswahl weit über das Fenster") << longLine << 100009 << 60000 << 60000 - n << 60000 + n << n << 2 * n;
    QTest::newRow("nächste Zeile") << longLine << 100002 << 100004 << 100002 << 100008 << 2 << 0;
}

void TestTextView::InputMethodQueries()
{
    QFETCH(QByteArray, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, cursorPos);
    QFETCH(int, anchorPos);
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    view->SetText(text);
    view->SetSelection(anchor, caret);
    QCOMPARE(view->inputMethodQuery(Qt::ImSurroundingText).toString(), QString::fromLatin1(text.mid(from, to - from)));
    QCOMPARE(view->inputMethodQuery(Qt::ImCursorPosition).toInt(), cursorPos);
    QCOMPARE(view->inputMethodQuery(Qt::ImAnchorPosition).toInt(), anchorPos);
    QCOMPARE(view->inputMethodQuery(Qt::ImCursorRectangle).toRectF().toRect(),
             view->CaretRect().translated(view->viewport()->pos()));
    QVERIFY(view->testAttribute(Qt::WA_InputMethodEnabled));
}

void TestTextView::AccessibleAnswers()
{
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    view->SetText(QByteArray("Hallo\r\nWelt"));
    view->SetSelection(1, 3);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    QVERIFY(iface);
    QAccessibleTextInterface* text = iface->textInterface();
    QAccessibleEditableTextInterface* editable = iface->editableTextInterface();
    QVERIFY(text);
    QVERIFY(editable);
    QCOMPARE(text->characterCount(), 11);
    QCOMPARE(text->text(4, 8), QStringLiteral("o\r\nW"));
    QCOMPARE(text->cursorPosition(), 3);
    QCOMPARE(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 1);
    QCOMPARE(end, 3);
    text->setCursorPosition(7);
    QCOMPARE(view->CaretPosition(), 7);
    QCOMPARE(text->selectionCount(), 0);
    QCOMPARE(text->offsetAtPoint(text->characterRect(8).center()), 8);
    QCOMPARE(view->CaretPosition(), 7); // measuring moved nothing
    editable->replaceText(0, 5, QStringLiteral("Gr\u00FC\u00DF \u03C9"));
    QCOMPARE(view->Text(), QByteArray("Gr\xFC\xDF ?\r\nWelt"));
    // A line of megabytes is answered in part.
    view->SetText(QByteArray(200000, 'x'));
    QCOMPARE(text->characterCount(), 200000);
    QCOMPARE(text->text(0, 200000).size(), int(TTextView::MaxAccessibleChars));
}

namespace {
QStringList* SeenText = nullptr;
void RecordEvent(QAccessibleEvent* event)
{
    if (!SeenText)
        return;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
        *SeenText << QStringLiteral("insert %1 %2").arg(e->changePosition()).arg(e->textInserted());
        break;
    }
    case QAccessible::TextRemoved: {
        auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
        *SeenText << QStringLiteral("remove %1 %2").arg(e->changePosition()).arg(e->textRemoved());
        break;
    }
    case QAccessible::TextCaretMoved:
        *SeenText << QStringLiteral("caret %1").arg(static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition());
        break;
    case QAccessible::TextSelectionChanged: {
        auto* e = static_cast<QAccessibleTextSelectionEvent*>(event);
        *SeenText << QStringLiteral("select %1 %2").arg(e->selectionStart()).arg(e->selectionEnd());
        break;
    }
    default:
        break;
    }
}
} // namespace

void TestTextView::AccessibleEvents()
{
    // Qt hands update events to a handler only while accessibility is
    // active, which the platform decides (on X11, the AT-SPI bus says a
    // reader listens, or QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set with such
    // a bus there): this case runs under an X server and a session bus of
    // its own. Qt's QAccessible::setActive only tells its observers.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("accessibility is active only on X11 with an accessibility bus");
    QTRY_VERIFY(QAccessible::isActive());
    QStringList seen;
    TViewWindow w;
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    SeenText = &seen;
    QAccessible::installUpdateHandler(RecordEvent);
    const auto events = [&](const std::function<void()>& act) {
        seen.clear();
        act();
        return seen;
    };
    QCOMPARE(events([&] { QTest::keyClicks(view, "ab"); }), QStringList({"insert 0 a", "caret 1", "insert 1 b", "caret 2"}));
    QCOMPARE(events([&] { QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier); }), QStringList({"select 1 2"}));
    QCOMPARE(events([&] { QTest::keyClick(view, Qt::Key_Backspace); }), QStringList({"remove 1 b", "caret 1"}));
    QCOMPARE(events([&] { QTest::keyClick(view, Qt::Key_Home); }), QStringList({"caret 0"}));
    // Undo, and the second Undo that makes the step again, tell what they
    // changed and where the caret went.
    QCOMPARE(events([&] { view->Undo(); }), QStringList({"insert 1 b", "caret 2"}));
    QCOMPARE(events([&] { view->Undo(); }), QStringList({"remove 1 b", "caret 1"}));
    QCOMPARE(events([&] {
                 QTest::keyClicks(view, "xyz");
                 QTest::keyClick(view, Qt::Key_Backspace);
             }),
             QStringList({"insert 1 x", "caret 2", "insert 2 y", "caret 3", "insert 3 z", "caret 4", "remove 3 z",
                          "caret 3"}));
    QCOMPARE(events([&] { view->Undo(); }), QStringList({"insert 3 z", "caret 4"}));
    // A run of typing is taken back whole; a replacement is a removal and
    // an insertion.
    view->SetText("eins zwei drei");
    view->SetCaretPosition(9);
    QCOMPARE(events([&] { QTest::keyClicks(view, "!?"); }), QStringList({"insert 9 !", "caret 10", "insert 10 ?", "caret 11"}));
    QCOMPARE(events([&] { view->Undo(); }), QStringList({"remove 9 !?", "caret 9"}));
    view->SetSelection(5, 9);
    QCOMPARE(events([&] { QTest::keyClicks(view, "2"); }), QStringList({"remove 5 zwei", "insert 5 2", "caret 6"}));
    QCOMPARE(events([&] { view->Undo(); }), QStringList({"remove 5 2", "insert 5 zwei", "caret 9"}));
    // Pasted text in a line of megabytes: the event holds its first part.
    view->SetText(QByteArray());
    QGuiApplication::clipboard()->setText(QString(200000, QLatin1Char('x')));
    seen.clear();
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.first().size(), int(QStringLiteral("insert 0 ").size() + TTextView::MaxAccessibleChars));
    QCOMPARE(events([&] { view->Undo(); }).first().size(), int(QStringLiteral("remove 0 ").size() + TTextView::MaxAccessibleChars));
    QAccessible::installUpdateHandler(nullptr);
    SeenText = nullptr;
}

// --- characters outside the code page ---

// Texts with characters the code page lacks (Greek, CJK, an emoji, that is
// a surrogate pair, combining accents) among those it has, with word wrap
// in a narrow window and without.
void TestTextView::ForeignText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrap");
    const QList<QPair<QByteArray, QString>> texts{
        {"Griechisch", QStringLiteral("Καλημέρα κόσμε, ω und ä")},
        {"CJK", QStringLiteral("日本語のテキスト 中文abc 漢字")},
        {"Emoji", QStringLiteral("ab\U0001F600cd \U0001F600\U0001F600 e\U0001F44D")},
        {"kombinierender Akzent", QStringLiteral("e\u0301te cafe\u0301 x\u0308\u0323y")},
    };
    for (const auto& t : texts)
        for (const bool wrap : {true, false})
            QTest::newRow((t.first + (wrap ? ", Umbruch" : ", ohne Umbruch")).constData()) << t.second << wrap;
}

namespace {

// The old memo (on Qt's plain text edit) with the text as a UTF-8
// document's.
void LoadOldMemo(TMemo& memo, const QString& text)
{
    TFileFormat format;
    format.Encoding = teUtf8;
    memo.LoadFromBytes(text.toUtf8(), format, QStringLiteral("x.txt"));
}

} // namespace

// The caret steps over a surrogate pair and over a letter with its marks
// as one character, Backspace takes one character back (a pair whole, a
// mark alone) and Delete the character ahead, all as the old memo does.
void TestTextView::CaretStepsAndDeletionAsOldMemo()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    TViewWindow w(wrap ? 110 : 400);
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    view->SetWordWrap(wrap);
    view->SetCharacters(text);
    QVERIFY(view->Core().TwoBytes());
    QCOMPARE(view->CharactersOf(0, view->Core().Size()), text);
    TMemo old;
    old.resize(400, 200);
    old.show();
    LoadOldMemo(old, text);
    QCOMPARE(old.UnicodeText(), text);

    QList<int> viewPlaces{0};
    QList<int> oldPlaces{0};
    view->SetCaretPosition(0);
    old.SetSelStart(0);
    for (int i = 0; i < text.size(); ++i) {
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(&old, Qt::Key_Right);
        viewPlaces << view->CaretPosition();
        oldPlaces << old.SelStart();
    }
    QCOMPARE(viewPlaces, oldPlaces);
    viewPlaces.clear();
    oldPlaces.clear();
    for (int i = 0; i < text.size(); ++i) {
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(&old, Qt::Key_Left);
        viewPlaces << view->CaretPosition();
        oldPlaces << old.SelStart();
    }
    QCOMPARE(viewPlaces, oldPlaces);

    for (const int at : std::as_const(oldPlaces)) {
        for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
            LoadOldMemo(old, text);
            old.SetSelStart(at);
            QTest::keyClick(&old, key);
            view->SetCharacters(text);
            view->SetCaretPosition(at);
            QTest::keyClick(view, key);
            const QByteArray where = QByteArray(key == Qt::Key_Backspace ? "Backspace" : "Delete") + " at "
                                     + QByteArray::number(at);
            QVERIFY2(view->CharactersOf(0, view->Core().Size()) == old.UnicodeText(), where.constData());
            QVERIFY2(view->CaretPosition() == old.SelStart(), where.constData());
        }
        // Shift+Right selects the character the caret steps over.
        LoadOldMemo(old, text);
        old.SetSelStart(at);
        QTest::keyClick(&old, Qt::Key_Right, Qt::ShiftModifier);
        view->SetCharacters(text);
        view->SetCaretPosition(at);
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(view->SelectedCharacters(), old.SelText());
    }
}

// Characters outside the code page enter the view whole in whatever way
// they come (keys, an input method's commit, the clipboard, a drop), are
// one undo step when typed, and leave it whole (selection, clipboard,
// accessibility, the input method's surrounding text); where the view
// takes only the code page, they enter as "?".
void TestTextView::ForeignTextEntersAndLeavesWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    TViewWindow w(wrap ? 110 : 400);
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    view->SetWordWrap(wrap);
    view->Unicode = true;
    const auto all = [view] { return view->CharactersOf(0, view->Core().Size()); };
    // Typed a character a key: a surrogate pair comes in one key event.
    for (const char32_t c : text.toUcs4()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&c, 1));
        QApplication::sendEvent(view, &press);
    }
    QCOMPARE(all(), text);
    QCOMPARE(view->CaretPosition(), int(text.size()));
    view->Undo();
    QCOMPARE(all(), QString());
    view->Undo();
    QCOMPARE(all(), text);

    view->SelectAll();
    QCOMPARE(view->SelectedCharacters(), text);
    view->Copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
    QVERIFY(iface && iface->textInterface());
    QCOMPARE(iface->textInterface()->text(0, int(text.size())), text);
    view->SetCaretPosition(int(text.size()));
    QCOMPARE(view->inputMethodQuery(Qt::ImSurroundingText).toString(), text);
    QCOMPARE(view->inputMethodQuery(Qt::ImTextBeforeCursor).toString(), text);

    view->SetCharacters(QString());
    view->Paste();
    QCOMPARE(all(), text);
    view->SetCharacters(QString());
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(view, &commit);
    QCOMPARE(all(), text);
    view->SetCharacters(QStringLiteral("[]"));
    QMimeData data;
    data.setText(text);
    const QPoint at(view->TextOrigin() + int(const_cast<TTextCore&>(view->Core()).Wrap().XOf(1)), 4 + view->LineHeight() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    QCOMPARE(all(), QLatin1Char('[') + text + QLatin1Char(']'));
    iface->editableTextInterface()->replaceText(1, 1 + int(text.size()), text.left(2));
    QCOMPARE(all(), QLatin1Char('[') + text.left(2) + QLatin1Char(']'));

    view->Unicode = false;
    view->SetCharacters(QString());
    view->Paste();
    QCOMPARE(all(), Ansi::Admissible(text, false));
    QVERIFY(!view->Core().TwoBytes());
}

// A text with such characters is painted as its display lines laid out
// whole, where the core broke them, and the caret stands at every place
// where the layout of its display line puts it: the core measured its words
// as the view lays them out.
void TestTextView::ForeignTextPaintedWhereMeasured()
{
    QFETCH(QString, text);
    QFETCH(bool, wrap);
    const QFont font("Courier New", 10);
    TViewWindow w(wrap ? 150 : 330, 200, font);
    QVERIFY(w.Exposed());
    TTextView* view = w.View;
    view->SetWordWrap(wrap);
    view->SetCharacters(text + QLatin1Char('\n') + text + QLatin1Char(' ') + text + QLatin1String("\n\t") + text);
    view->clearFocus();
    const QImage shown = w.Grab();

    const TTextCore& core = view->Core();
    TWrapIndex& wrapIndex = const_cast<TTextCore&>(core).Wrap();
    QVERIFY(wrapIndex.DisplayLineCount() > (wrap ? 3 : 2));
    const QFont layoutFont = FontAdvances::LayoutFont(font);
    QImage device = FontAdvances::LayoutDevice(view->devicePixelRatioF());
    QImage expected(shown.size(), QImage::Format_RGB32);
    expected.fill(view->palette().color(QPalette::Base));
    const int origin = view->TextOrigin(); // the caret's places below scroll the view sideways
    {
        QPainter p(&expected);
        for (int d = 0; d < wrapIndex.DisplayLineCount() && d < view->VisibleLineCount() + 1; ++d) {
            const int start = wrapIndex.DisplayLineStart(d);
            const int end = wrapIndex.DisplayLineEnd(d);
            QTextLayout layout(view->CharactersOf(start, end), layoutFont, &device);
            QTextLayout::FormatRange ink;
            ink.start = 0;
            ink.length = end - start;
            ink.format.setForeground(view->palette().color(QPalette::Text));
            layout.setFormats({ink});
            FontAdvances::LayOutLine(layout, 2000);
            layout.draw(&p, QPointF(origin, 4 + d * view->LineHeight()));
            if (wrap)
                QVERIFY2(layout.lineAt(0).cursorToX(end - start) <= 150 - 8 + 0.5
                             || !layout.isValidCursorPosition(1)
                             || core.Utf16At(end - 1) == u' ',
                         qPrintable(QString::number(d)));
            for (int pos = start; pos <= end; ++pos) {
                if (!layout.isValidCursorPosition(pos - start) || (pos == end && d + 1 < wrapIndex.DisplayLineCount()
                                                                    && wrapIndex.DisplayLineStart(d + 1) == end))
                    continue;
                view->SetCaretPosition(pos);
                if (view->CaretPosition() != pos)
                    continue; // a place in a line break
                QCOMPARE(view->CaretRect().x(),
                         int(std::floor(view->TextOrigin() + layout.lineAt(0).cursorToX(pos - start))));
            }
        }
    }
    view->SetCaretPosition(0);
    const QImage again = w.Grab();
    if (again != expected) {
        again.save(QDir::temp().filePath("textview_foreign_shown.png"));
        expected.save(QDir::temp().filePath("textview_foreign_expected.png"));
    }
    QVERIFY2(again == expected,
             "see textview_foreign_shown.png and textview_foreign_expected.png in the temporary folder");
    QCOMPARE(shown, again);
}

QTEST_MAIN(TestTextView)
#include "tst_textview.moc"
