// The edit-control base of the colour memo: whole-text positions that count
// every line break as two characters, at every position of a text with empty
// lines; program insertions; the text read back character for character.
#include "Memo.h"

#include <QTest>
#include <QTextCursor>

class tst_Memo : public QObject {
    Q_OBJECT

private slots:
    void positionsRoundTrip();
    void selectionInWholeTextIndices();
    void programInsertionIsNotUndoable();
    void textKeepsEveryCharacter();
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

QTEST_MAIN(tst_Memo)
#include "tst_memo.moc"
