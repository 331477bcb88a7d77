// The edit-control base of the colour memo: whole-text positions that count
// every line break as two characters, at every position of a text with empty
// lines; program insertions; the text read back character for character.
#include "Memo.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

class tst_Memo : public QObject {
    Q_OBJECT

private slots:
    void positionsRoundTrip();
    void selectionInWholeTextIndices();
    void programInsertionIsNotUndoable();
    void textKeepsEveryCharacter();
    void redoKeysDoNotPassTheSingleUndoStep_data();
    void redoKeysDoNotPassTheSingleUndoStep();
    void contextMenuOffersTheSingleUndoStepOnly();
    void undoStepIsTheLastRun_data();
    void undoStepIsTheLastRun();
    void insertedTextIsAdmitted_data();
    void insertedTextIsAdmitted();
    void shiftClickExtendsFromTheAnchor_data();
    void shiftClickExtendsFromTheAnchor();
    void joiningWithALineOutOfView_data();
    void joiningWithALineOutOfView();
    void linesRowsAndPlaces_data();
    void linesRowsAndPlaces();
    void placesGoOnAlongALine_data();
    void placesGoOnAlongALine();
};

// "ab", "", "cd", "": whole-text indices 0..9, cursor positions 0..7.
void tst_Memo::positionsRoundTrip()
{
    TMemo memo;
    memo.SetText("ab\r\n\r\ncd\r\n");
    QCOMPARE(memo.TextLength(), qint64(10));
    const int cursorOf[] = {0, 1, 2, 2, 3, 3, 4, 5, 6, 6, 7};
    const qint64 indexOf[] = {0, 1, 2, 4, 6, 7, 8, 10};
    for (int pos = 0; pos <= 7; ++pos)
        QCOMPARE(memo.IndexFromCursorPos(pos), indexOf[pos]);
    for (int index = 0; index <= 10; ++index)
        QCOMPARE(memo.CursorPosFromIndex(index), cursorOf[index]);
}

void tst_Memo::selectionInWholeTextIndices()
{
    TMemo memo;
    memo.SetText("ab\r\n\r\ncd");
    memo.SetSelStart(1);
    memo.SetSelLength(6); // "b", CR LF, CR LF, "c"
    QCOMPARE(memo.SelStart(), 1);
    QCOMPARE(memo.SelLength(), 6);
    QCOMPARE(memo.SelText(), QStringLiteral("b\r\n\r\nc"));
    memo.SetSelStart(8);
    QCOMPARE(memo.SelStart(), 8);
    QCOMPARE(memo.SelLength(), 0);
}

void tst_Memo::programInsertionIsNotUndoable()
{
    TMemo memo;
    memo.SetText("ab");
    QCOMPARE(memo.Modified(), false);
    memo.SetSelStart(1);
    memo.SetSelText("&auml;");
    QCOMPARE(memo.Text(), QByteArray("a&auml;b"));
    QCOMPARE(memo.Modified(), true);
    QCOMPARE(memo.CanUndo(), false);
    QCOMPARE(memo.SelStart(), 7);
}

// Qt's plain-text export would turn the no-break space into a blank.
void tst_Memo::textKeepsEveryCharacter()
{
    TMemo memo;
    const QByteArray bytes("a\xA0" "b\x81\x8D\x8F\x90\x9D\x80\r\n\t\x0B\x0C" "c");
    memo.SetText(bytes);
    QCOMPARE(memo.Text(), bytes);
    QCOMPARE(memo.TextLength(), qint64(bytes.size()));
}

void tst_Memo::redoKeysDoNotPassTheSingleUndoStep_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::newRow("Ctrl+Y") << QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
    QTest::newRow("Ctrl+Shift+Z") << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

// Two typing steps: "ab", then a caret move and "X". One undo takes back the
// "X"; a redo key must not bring it back, and must not undo further either.
void tst_Memo::redoKeysDoNotPassTheSingleUndoStep()
{
    QFETCH(QKeyCombination, key);
    TMemo memo;
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    QTest::keyClicks(&memo, "ab");
    QTest::keyClick(&memo, Qt::Key_Home);
    QTest::keyClicks(&memo, "X");
    QCOMPARE(memo.Text(), QByteArray("Xab"));
    memo.Undo();
    QCOMPARE(memo.Text(), QByteArray("ab"));
    QTest::keyClick(&memo, key.key(), key.keyboardModifiers());
    QCOMPARE(memo.Text(), QByteArray("ab"));
    memo.Undo(); // the second undo reverses the first
    QCOMPARE(memo.Text(), QByteArray("Xab"));
}

void tst_Memo::contextMenuOffersTheSingleUndoStepOnly()
{
    TMemo memo;
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    QTest::keyClicks(&memo, "ab");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), memo.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(memo.viewport(), &event);
    QMenu* menu = memo.findChild<QMenu*>();
    QVERIFY(menu);
    QAction* undo = nullptr;
    for (QAction* action : menu->actions()) {
        QVERIFY(action->objectName() != QLatin1String("edit-redo"));
        if (action->objectName() == QLatin1String("edit-undo"))
            undo = action;
    }
    QVERIFY(undo);
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(memo.Text(), QByteArray(""));
    menu->close();
    QApplication::sendEvent(memo.viewport(), &event);
    menu = memo.findChildren<QMenu*>().last();
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-undo"))
            action->trigger(); // undoes the undo
    QCOMPARE(memo.Text(), QByteArray("ab"));
}

void tst_Memo::undoStepIsTheLastRun_data()
{
    // Keys, one per character: letters type themselves, "<" Left, ">" Right,
    // "^" Home, "$" End, "#" Backspace, "~" Delete, "!" the memo's Undo, "_"
    // a soft hyphen, "*" an omega (outside the code page: "?"), "@" the
    // memo's SelectAll, "|" a click right of the end of the (first) line, "/"
    // Enter, "%" a double-click below the text.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("undone");
    // The history before the run (an insertion elsewhere, undone and undone
    // again) must not change what the step takes back.
    QTest::newRow("Rücktaste, neues Dokument") << "abXc##" << "ab" << "abXc";
    QTest::newRow("Rücktaste nach Rückgängig") << "abc<X!!##" << "ac" << "abXc";
    QTest::newRow("Rücktaste am Ende nach Rückgängig") << "abc<X!!$##" << "ab" << "abXc";
    QTest::newRow("Entf nach Rückgängig") << "abc^X!!^~~" << "bc" << "Xabc";
    QTest::newRow("Tippen nach Rückgängig") << "abc<X!!$yz" << "abXcyz" << "abXc";
    QTest::newRow("Tippen, Rücktaste: zwei Läufe") << "abcd##" << "ab" << "abcd";
    QTest::newRow("Caret bewegt: neuer Lauf") << "ab<>cd" << "abcd" << "ab";
    QTest::newRow("weiches Trennzeichen im Lauf") << "ab_cd" << "ab\u00ADcd" << "";
    QTest::newRow("fremdes Zeichen im Lauf") << "ab*cd" << "ab?cd" << "";
    // "Alles markieren" keeps the caret at the end; a click there drops the
    // selection without moving the caret: the typing after it is a new run.
    QTest::newRow("Alles markieren, Klick ans Ende") << "abc@|xy" << "abcxy" << "abc";
    QTest::newRow("Klick, wo das Caret steht") << "abc|xy" << "abcxy" << "";
    // Typing over a selection begins a run that the keys after it go on.
    QTest::newRow("Markierung übertippt") << "abc@xy" << "xy" << "abc";
    // Delete at the end takes nothing; the run still ends.
    QTest::newRow("Entf am Ende") << "ab~cd" << "abcd" << "ab";
    QTest::newRow("Markierung durch Zeilenumbruch ersetzt") << "abc@/xy" << "\r\nxy" << "abc";
    // A double-click selects a word, also on an empty line, where it finds
    // none.
    QTest::newRow("Doppelklick auf eine leere Zeile") << "ab/%xy" << "ab\r\nxy" << "ab\r\n";
}

void tst_Memo::undoStepIsTheLastRun()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, undone);
    TMemo memo;
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    for (const QChar k : keys) {
        switch (k.unicode()) {
        case '<': QTest::keyClick(&memo, Qt::Key_Left); break;
        case '>': QTest::keyClick(&memo, Qt::Key_Right); break;
        case '^': QTest::keyClick(&memo, Qt::Key_Home); break;
        case '$': QTest::keyClick(&memo, Qt::Key_End); break;
        case '#': QTest::keyClick(&memo, Qt::Key_Backspace); break;
        case '~': QTest::keyClick(&memo, Qt::Key_Delete); break;
        case '!': memo.Undo(); break;
        case '@': memo.SelectAll(); break;
        case '/': QTest::keyClick(&memo, Qt::Key_Return); break;
        case '%': QTest::mouseDClick(memo.viewport(), Qt::LeftButton, {}, QPoint(5, memo.viewport()->height() - 5)); break;
        case '|': QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, QPoint(memo.viewport()->width() - 5, 5)); break;
        case '_': QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_unknown, QStringLiteral("\u00AD"), {}); break;
        case '*': QTest::sendKeyEvent(QTest::Click, &memo, Qt::Key_unknown, QStringLiteral("\u03C9"), {}); break;
        default: QTest::keyClick(&memo, k.toLatin1()); break;
        }
    }
    QCOMPARE(QString::fromLatin1(memo.Text()), text);
    memo.Undo();
    QCOMPARE(QString::fromLatin1(memo.Text()), undone);
    memo.Undo(); // the second undo reverses the first
    QCOMPARE(QString::fromLatin1(memo.Text()), text);
}

// A program insertion holds only what the code page holds and real line
// breaks; the memo's text then reads back exactly as it is shown.
void tst_Memo::insertedTextIsAdmitted_data()
{
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<bool>("refs");
    QTest::addColumn<QByteArray>("text");
    const QString separators = QStringLiteral("a\u2028b\u2029c\u0085d\r\ne\rf\ng");
    QTest::newRow("Trenner") << separators << false << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng");
    QTest::newRow("Trenner, Verweise") << separators << true << QByteArray("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng");
    QTest::newRow("Qt-Rahmenmarken") << QStringLiteral("a\uFDD0b\uFDD1c") << true << QByteArray("a\r\nb\r\nc");
    const QString foreign = QStringLiteral("ä€ω") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("\u2013x");
    QTest::newRow("fremde Zeichen") << foreign << false << QByteArray("\xe4\x80??\x96x");
    QTest::newRow("fremde Zeichen, Verweise") << foreign << true << QByteArray("\xe4\x80&#969;&#128512;\x96x");
    QTest::newRow("einzelnes Surrogat") << QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") << true
                                        << QByteArray("a?b");
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << false << QByteArray("ab");
}

void tst_Memo::insertedTextIsAdmitted()
{
    QFETCH(QString, inserted);
    QFETCH(bool, refs);
    QFETCH(QByteArray, text);
    TMemo memo;
    memo.SetForeignCharRefs(refs);
    memo.SetSelText(inserted);
    QCOMPARE(memo.Text(), text);
    QCOMPARE(memo.LineCount(), int(text.count("\r\n")) + 1);
    QCOMPARE(memo.SelStart(), int(text.size()));
}

void tst_Memo::shiftClickExtendsFromTheAnchor_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    // What happens after a double-click on "alpha": "$" End, "^" Home, "<"
    // Shift+Left, ">" Shift+Right,
    // "c" a click into "alpha", "s" a Shift+click into "gamma", letters are
    // typed.
    QTest::newRow("Ende") << "$" << 16 << 8;
    QTest::newRow("Umschalt+Links") << "$<<" << 16 << 8;
    QTest::newRow("Tippen") << "$x" << 17 << 8;
    QTest::newRow("Klick in die Auswahl, Ende") << "c$" << 16 << 8;
    QTest::newRow("Ende, zwei Umschalt-Klicks") << "$s" << 16 << 8;
    // Typed over and selected again with the keys: the same place, another text.
    QTest::newRow("überschrieben, wieder markiert") << "alpha^>>>>>" << 0 << 8;
    // Right after the double-click the selection grows by whole words.
    QTest::newRow("gleich nach dem Doppelklick") << "" << 0 << 10;
}

// A Shift+click extends the selection from its anchor: a word that a
// double-click selected earlier plays no part once the caret has moved away.
void tst_Memo::shiftClickExtendsFromTheAnchor()
{
    QFETCH(QString, before);
    QFETCH(int, anchor);
    QFETCH(int, position);
    TMemo memo;
    memo.SetText("alpha beta gamma");
    memo.resize(400, 200);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    auto pointAt = [&](int index) { return memo.PositionRect(index).center(); };
    QTest::mouseDClick(memo.viewport(), Qt::LeftButton, {}, pointAt(2));
    QCOMPARE(memo.SelText(), QStringLiteral("alpha"));
    for (const QChar k : before) {
        if (k == QLatin1Char('$'))
            QTest::keyClick(&memo, Qt::Key_End);
        else if (k == QLatin1Char('^'))
            QTest::keyClick(&memo, Qt::Key_Home);
        else if (k == QLatin1Char('<'))
            QTest::keyClick(&memo, Qt::Key_Left, Qt::ShiftModifier);
        else if (k == QLatin1Char('>'))
            QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
        else if (k == QLatin1Char('c'))
            QTest::mouseClick(memo.viewport(), Qt::LeftButton, {}, pointAt(3));
        else if (k == QLatin1Char('s'))
            QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(13));
        else
            QTest::keyClick(&memo, k.toLatin1());
    }
    QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(8));
    QCOMPARE(memo.AnchorPosition(), anchor);
    QCOMPARE(memo.CaretPosition(), position);
}

void tst_Memo::joiningWithALineOutOfView_data()
{
    QTest::addColumn<bool>("wrapped");
    QTest::addColumn<int>("key");
    QTest::newRow("Rücktaste an der obersten Zeile") << false << int(Qt::Key_Backspace);
    QTest::newRow("Rücktaste, umbrochene Zeilen") << true << int(Qt::Key_Backspace);
    QTest::newRow("Entf an der untersten Zeile") << false << int(Qt::Key_Delete);
}

// Backspace at the start of the first line in view joins it to the line
// above, which is scrolled out of view (Delete at the end of the last line,
// to the one below): the text joins, the view follows the caret, and the
// join is the undo step.
void tst_Memo::joiningWithALineOutOfView()
{
    QFETCH(bool, wrapped);
    QFETCH(int, key);
    TMemo memo;
    memo.resize(400, 300);
    QByteArray text;
    const QByteArray filler = wrapped ? QByteArray("Zeile ").repeated(30) : QByteArray("Zeile ");
    for (int i = 0; i < 100; ++i)
        text += filler + QByteArray::number(i) + "\r\n";
    memo.SetText(text);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    // The caret at the start of line 50, scrolled to the top of the view, or
    // at the end of line 50, scrolled to the bottom.
    const int block = 50;
    memo.SelectRange(memo.LineStart(block) + (key == Qt::Key_Delete ? memo.LineText(block).size() : 0), 0);
    const QRect view = memo.viewport()->rect();
    const int line = memo.fontMetrics().height();
    auto atEdge = [&] {
        const QRect r = memo.PositionRect(memo.CaretPosition());
        return key == Qt::Key_Backspace ? r.top() >= 0 && r.top() < line
                                        : r.bottom() <= view.bottom() && r.bottom() > view.bottom() - line;
    };
    for (int v = 0; v <= memo.LastTopRow() && !atEdge(); ++v) {
        memo.SetTopRow(v);
        QApplication::processEvents();
    }
    QVERIFY(atEdge());

    QTest::keyClick(&memo, Qt::Key(key));
    QApplication::processEvents();
    const int joined = key == Qt::Key_Backspace ? block - 1 : block;
    QCOMPARE(memo.LineCount(), 100);
    QCOMPARE(memo.LineText(joined),
             QString::fromLatin1(filler + QByteArray::number(joined) + filler + QByteArray::number(joined + 1)));
    QCOMPARE(memo.LineOf(memo.CaretPosition()), joined);
    QVERIFY(view.contains(memo.PositionRect(memo.CaretPosition())));
    memo.Undo();
    QCOMPARE(memo.Text(), text);
}

void tst_Memo::linesRowsAndPlaces_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    // Three words of 30 characters, each with its space; the window is
    // made so narrow that one word fits a row and two do not.
    const QByteArray words = QByteArray(QByteArray(30, 'x') + ' ').repeated(3);
    QTest::newRow("Zeilenende vor dem Umbruch") << QByteArray("ab\r\ncd") << true << 2 << 0 << 2 << 0;
    QTest::newRow("Zeilenanfang hinter dem Umbruch") << QByteArray("ab\r\ncd") << true << 3 << 1 << 0 << 1;
    QTest::newRow("letzte Zeile ohne Umbruch") << QByteArray("ab\r\ncd") << true << 5 << 1 << 2 << 1;
    QTest::newRow("hinter dem Textende") << QByteArray("ab\r\ncd") << true << 9 << 1 << 2 << 1;
    QTest::newRow("leere letzte Zeile") << QByteArray("ab\r\n") << true << 3 << 1 << 0 << 1;
    QTest::newRow("leere Zeilen") << QByteArray("a\r\n\r\n\r\nb") << true << 3 << 2 << 0 << 2;
    QTest::newRow("leerer Text") << QByteArray() << true << 0 << 0 << 0 << 0;
    QTest::newRow("umbrochen, Leerzeichen vor dem Umbruch") << words << true << 30 << 0 << 30 << 0;
    QTest::newRow("umbrochen, am Umbruch") << words << true << 31 << 0 << 31 << 1;
    QTest::newRow("umbrochen, Zeilenende") << words << true << 93 << 0 << 93 << 2;
    QTest::newRow("umbrochen, die Zeile darunter") << words + "\r\nende" << true << 94 << 1 << 0 << 3;
    QTest::newRow("ohne Umbruch, dieselbe Stelle") << words << false << 31 << 0 << 31 << 0;
    QTest::newRow("ohne Umbruch, die Zeile darunter") << words + "\r\nende" << false << 94 << 1 << 0 << 1;
}

// A position's line and column, its row and where it shows, the row's start
// and the position under the caret's place, for every kind of place a
// position can have: before and after a line break, the last line with and
// without a break, past the end, where word wrap breaks a line.
void tst_Memo::linesRowsAndPlaces()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, wrap);
    QFETCH(int, position);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, row);
    TMemo memo;
    memo.SetText(text);
    memo.SetWordWrap(wrap);
    memo.resize(memo.fontMetrics().horizontalAdvance(QString(45, QLatin1Char('x'))) + 40, 300);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));

    const QList<QByteArray> lines = text.split('\n');
    QCOMPARE(memo.LineCount(), int(lines.size()));
    for (int i = 0; i < memo.LineCount(); ++i)
        QCOMPARE(memo.LineText(i), QString::fromLatin1(lines[i]).remove(QLatin1Char('\r')));
    const qsizetype end = text.size() - text.count("\r\n");
    const qsizetype at = qMin<qsizetype>(position, end);
    QCOMPARE(memo.LineOf(position), line);
    QCOMPARE(memo.LineStart(line) + column, at);
    QCOMPARE(memo.RowOf(position), row);

    // The row starts where the row before it ends.
    const qsizetype rowStart = memo.RowStart(row);
    QVERIFY(rowStart <= at);
    QCOMPARE(memo.RowOf(rowStart), row);
    if (row > 0)
        QCOMPARE(memo.RowOf(rowStart - 1), row - 1);

    // Rows lie one below the other from the text's first, each beginning
    // at the left; the caret's place of a position gives it back.
    const QRect first = memo.PositionRect(0);
    const QRect place = memo.PositionRect(position);
    QCOMPARE(place, memo.PositionRect(at));
    QCOMPARE(place.top(), first.top() + row * first.height());
    QCOMPARE(memo.PositionRect(rowStart).left(), first.left());
    QCOMPARE(memo.PositionAt(place.center()), at);
    QCOMPARE(memo.TopRow(), 0);
}

void tst_Memo::placesGoOnAlongALine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("Steuerzeichen") << QByteArray("a\x1E" "hi\x1F" "z");
    QTest::newRow("Steuerzeichen hintereinander") << QByteArray("a\x1E\x1F" "z");
    QTest::newRow("Tabulator, dann Steuerzeichen") << QByteArray("ab\tc\x1F" "d\te");
    QTest::newRow("weiches Trennzeichen") << QByteArray("ab\xAD" "cd");
}

// Along a line the caret's place never goes back, whatever width a
// character has (control characters may have none), and the point of a
// place gives back a position at that place.
void tst_Memo::placesGoOnAlongALine()
{
    QFETCH(QByteArray, text);
    TMemo memo;
    memo.SetText(text);
    memo.resize(400, 200);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    for (int pos = 1; pos <= text.size(); ++pos) {
        const QRect before = memo.PositionRect(pos - 1);
        const QRect place = memo.PositionRect(pos);
        QVERIFY2(place.left() >= before.left(), qPrintable(QString::number(pos)));
        QCOMPARE(place.top(), before.top());
        QCOMPARE(memo.PositionRect(memo.PositionAt(place.center())).left(), place.left());
    }
}

QTEST_MAIN(tst_Memo)
#include "tst_memo.moc"
