// The edit-control base of the colour memo: whole-text positions that count
// every line break as two characters, at every position of a text with empty
// lines; program insertions; the text read back character for character.
#include "Memo.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTextCursor>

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

QTEST_MAIN(tst_Memo)
#include "tst_memo.moc"
