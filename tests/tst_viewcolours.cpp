// The colour engine on the text view: the same texts in the colour memo and
// in the view, both grabbed as painted, every character's ink compared.
#include "TextView.h"
#include "ViewColours.h"
#include "tst_colmemo_fixture.h"

#include <QScrollBar>

#include <cmath>

namespace {

struct TViewWindow {
    QWidget Parent;
    TTextView* View;
    std::unique_ptr<TViewColours> Colours;

    TViewWindow(int width, int height, const TColorMemo& memo)
        : View(new TTextView(&Parent)), Colours(std::make_unique<TViewColours>(*View))
    {
        Parent.resize(width, height);
        View->setGeometry(0, 0, width, height);
        View->setFont(memo.font());
        Colours->SetColorRules(*memo.ColorRules());
        Colours->SetHotSpot(*memo.HotSpot());
    }
    // The viewport rectangle of the character at `pos`, on a row that shows
    // whole and inside the viewport's width; null when it is not.
    QRect Cell(std::int32_t pos, char ch)
    {
        // The wrap index measures x as the view lays the row out.
        TWrapIndex& rows = const_cast<TWrapIndex&>(View->Core().Wrap());
        const int row = rows.DisplayLineOf(pos) - View->TopDisplayLine();
        if (row < 0 || row >= View->VisibleLineCount())
            return {};
        const int x = int(std::floor(View->TextOrigin() + rows.XOf(pos)));
        const int margin = View->TextOrigin() + View->horizontalScrollBar()->value();
        const QRect cell(x, margin + row * View->LineHeight(),
                         QFontMetrics(View->font()).horizontalAdvance(QLatin1Char(ch)), View->LineHeight());
        return cell.right() < View->viewport()->width() ? cell : QRect();
    }
};

} // namespace

class TestViewColours : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setCursorFlashTime(0); }
    void sameColoursAsTheMemo_data();
    void sameColoursAsTheMemo();
    void undoKeepsTheColoursOfALongLine();
};

void TestViewColours::sameColoursAsTheMemo_data()
{
    QTest::addColumn<QByteArray>("text"); // '|' a line break
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QByteArray>("top"); // the row holding its first occurrence goes to the top
    QTest::addColumn<QList<TInk>>("inks"); // inks that must show

    const QByteArray lines = QByteArray("<zeile nr=\"1\"> Text|").repeated(30);
    QTest::newRow("tags and quoted values")
        << "<p class=\"x\">Hallo <b>Welt</b></p>|<a href=\"b.html\" title='t'>Link</a>|" + lines << true
        << QByteArray() << QList<TInk>{TInk::Blue, TInk::Red, TInk::Black};
    QTest::newRow("comments") << "<p>|<!-- Kommentar <i>kursiv</i> \"zitat\" -->|nach <b>dem</b>|<!-- zwei|Zeilen -->"
                                     "<i x=\"1\">|"
                                     + lines
                              << true << QByteArray() << QList<TInk>{TInk::Blue, TInk::Red, TInk::Black};
    // The top row begins inside a quoted value that opened on the row above.
    QTest::newRow("quote across the top row")
        << "<p>|\"|<a href=\"" + QByteArray("abcdefghij").repeated(14) + "\">x</a> \"y\" <b>z</b>|" + lines << true
        << QByteArray("fghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghij\">") << QList<TInk>{TInk::Red, TInk::Blue};
    QTest::newRow("values with spaces at the top")
        << "<p>|" + QByteArray("<td class=\"lorem ipsum dolor sit amet\">veniam magna</td>").repeated(8) + "|" + lines
        << true << QByteArray("amet\">veniam magna</td><td class=\"lorem ipsum dolor sit amet\">veniam magna</td><td")
        << QList<TInk>{TInk::Red, TInk::Blue, TInk::Black};
    // Far into a line of 40 KB: the scan resumes from its remembered states.
    QByteArray longLine;
    for (int i = 0; longLine.size() < 40000; ++i)
        longLine += "<td class=\"c" + QByteArray::number(i) + "\">Zelle " + QByteArray::number(i) + "</td> ";
    QTest::newRow("long line") << "<table>|" + longLine + "|</table>|" + lines << true
                               << QByteArray("Zelle 1200<") << QList<TInk>{TInk::Red, TInk::Blue, TInk::Black};
    QTest::newRow("without word wrap")
        << "<p class=\"x\">Hallo <b>Welt</b></p>|" + longLine.left(3000) + "|<!-- Kommentar <i>\"z\"</i> -->|" + lines
        << false << QByteArray() << QList<TInk>{TInk::Blue, TInk::Red, TInk::Black};
}

void TestViewColours::sameColoursAsTheMemo()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, wrap);
    QFETCH(QByteArray, top);
    QFETCH(QList<TInk>, inks);
    text.replace('|', "\r\n");
    const int topIndex = top.isEmpty() ? 0 : int(text.indexOf(top));
    QVERIFY(topIndex >= 0);

    TMemoWindow w(420, 300);
    w.HtmlRules();
    w.Memo->SetText(text);
    w.Memo->SetWordWrap(wrap);
    QVERIFY(w.Show());
    w.Memo->SetTopRow(w.Memo->RowOf(w.Memo->CursorPosFromIndex(topIndex)));
    w.Settle();
    const qint64 memoTop = w.Memo->IndexFromCursorPos(int(w.Memo->RowStart(w.Memo->TopRow())));
    const QImage memoImage = w.Screen();

    TViewWindow v(420, 300, *w.Memo);
    v.View->SetText(text);
    v.View->SetWordWrap(wrap);
    v.Parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v.Parent));
    v.View->FinishWrap();
    const TWrapIndex& rows = v.View->Core().Wrap();
    v.View->verticalScrollBar()->setValue(rows.DisplayLineOf(std::int32_t(memoTop)));
    w.Settle();
    // Both wrap alike: the same text at the top.
    QCOMPARE(qint64(rows.DisplayLineStart(v.View->TopDisplayLine())), memoTop);

    const int rowHeight = QFontMetrics(w.Memo->font()).height();
    QList<int> indexes;
    QList<QRect> viewCells;
    for (int k = int(memoTop); k < text.size(); ++k) {
        const char c = text[k];
        if (c == ' ' || c == '\r' || c == '\n')
            continue;
        const QRect memoCell = w.Cell(k);
        if (memoCell.isEmpty() && !wrap)
            continue; // beside the viewport
        if (memoCell.isEmpty() || memoCell.top() < w.Memo->viewport()->mapTo(&w.Parent, QPoint()).y())
            break; // past the memo's last row
        if (memoCell.height() < rowHeight)
            break; // the row cut off at the bottom stays plain in both
        const QRect viewCell = v.Cell(k, c);
        if (viewCell.isNull() && !wrap)
            continue;
        if (viewCell.isNull())
            break;
        if (viewCell.right() >= v.View->viewport()->width() - 4 || memoCell.right() >= w.Memo->viewport()->width())
            continue; // past the right edge without word wrap
        indexes << k;
        viewCells << viewCell;
    }
    const QImage viewImage = v.View->viewport()->grab().toImage();
    const QColor background = v.View->palette().color(QPalette::Base);

    if (text.size() > 2 * TKeyPainter::kCheckpointStep)
        QVERIFY(v.Colours->Painter().CheckpointCount() > 0);
    QVERIFY2(indexes.size() > 100, qPrintable(QString::number(indexes.size())));
    QList<TInk> memoInks;
    QList<TInk> viewInks;
    for (int n = 0; n < indexes.size(); ++n) {
        memoInks << w.Ink(memoImage, indexes[n]);
        viewInks << InkOf(InkColorIn(viewImage, viewCells[n], background));
    }
    for (const TInk ink : inks)
        QVERIFY2(memoInks.contains(ink), InkName(ink));
    for (int n = 0; n < indexes.size(); ++n) {
        if (memoInks[n] != viewInks[n])
            QFAIL(qPrintable(QStringLiteral("character %1 ('%2'): memo %3, view %4")
                                 .arg(indexes[n])
                                 .arg(QLatin1Char(text[indexes[n]]))
                                 .arg(InkName(memoInks[n]), InkName(viewInks[n]))));
    }
}

// A quote put in at the start of a long line flips the colours of all of it;
// taking it back with Undo must bring them back far into the line, where
// the scan resumes from states remembered while the quote was there.
void TestViewColours::undoKeepsTheColoursOfALongLine()
{
    QByteArray longLine;
    for (int i = 0; longLine.size() < 40000; ++i)
        longLine += "<td class=\"c" + QByteArray::number(i) + "\">Zelle " + QByteArray::number(i) + "</td> ";
    const QByteArray text = "<table>\r\n" + longLine + "\r\n</table>\r\n";
    const std::int32_t deep = std::int32_t(text.indexOf("Zelle 1200<"));

    TMemoWindow w(420, 300);
    w.HtmlRules();
    TViewWindow v(420, 300, *w.Memo);
    v.View->SetText(text);
    v.View->SetWordWrap(true);
    v.Parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v.Parent));
    v.View->FinishWrap();
    const TWrapIndex& rows = v.View->Core().Wrap();
    auto deepImage = [&] {
        v.View->verticalScrollBar()->setValue(rows.DisplayLineOf(deep));
        return v.View->viewport()->grab().toImage();
    };
    const QImage before = deepImage();

    v.View->Replace(9, 0, "\"");
    const QImage flipped = deepImage();
    QVERIFY(flipped != before); // the quote changes what shows there
    QVERIFY(v.Colours->Painter().CheckpointCount() > 0);
    v.View->Undo();
    QCOMPARE(v.View->Text(), text);
    QCOMPARE(deepImage(), before);
}

QTEST_MAIN(TestViewColours)
#include "tst_viewcolours.moc"
