// What the colour memo shows: the real widget offscreen, the window grabbed
// as painted, the ink of chosen characters checked.
#include "Errors.h"
#include "tst_colmemo_fixture.h"

#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextLayout>

namespace {

QByteArray Crlf(const char* text)
{
    return QByteArray(text).replace('|', "\r\n");
}

const char* const kPage = "<p class=\"x\">Hallo <b>Welt</b></p>|"
                          "<!-- Kommentar <i>kursiv</i> \"zitat\" -->|"
                          "Text ohne Tags";

// Index of the character `offset` places into the first occurrence of needle.
int IndexOf(const QByteArray& text, const char* needle, int offset = 0)
{
    const int at = int(text.indexOf(needle));
    Q_ASSERT(at >= 0);
    return at + offset;
}

// The largest difference of one channel: the same for every ink colour at
// the same coverage.
int Distance(const QColor& a, const QColor& b)
{
    return qMax(qAbs(a.red() - b.red()), qMax(qAbs(a.green() - b.green()), qAbs(a.blue() - b.blue())));
}

} // namespace

class TestColMemo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void newMemo();
    void propertiesCopyIntoOwnedObjects();
    void htmlColours_data();
    void htmlColours();
    void plainMemoShowsNoColour();
    void keysCoverThePlainGlyphsExactly();
    void cutOffLastLineStaysPlain();
    void selectionStaysPlainUntilCancelled();
    void typingRedrawsTheCaretLine();
    void caretIsDrawnOverKeys();
    void newTextWhileScrolled();
    void keyFromLineAboveTop_data();
    void keyFromLineAboveTop();
    void wrappedRowAtTopKeepsItsColours_data();
    void wrappedRowAtTopKeepsItsColours();
    void pageDownColoursTheNewTopRow();
    void editsRepaintWhereColoursChange_data();
    void editsRepaintWhereColoursChange();
    void rulesChangedInPlaceShowAtTheNextPaint();
    void scrollBarsKeepColours();
    void wordWrapAndResizeKeepColours();
    void onDrawKeyDrawsKeywords();
    void ownFontDrawsTheDocumentsCharacters();
    void longLinesColouredWhereverScrolled();
};

void TestColMemo::initTestCase()
{
    // A caret that does not blink is always drawn while the memo has focus.
    QApplication::setCursorFlashTime(0);
}

void TestColMemo::newMemo()
{
    TColorMemo memo;
    QCOMPARE(memo.ColorRules()->Count(), 0);
    QCOMPARE(memo.HotSpot()->Active, false);
    QCOMPARE(memo.ColorLimMax(), 0);
    QVERIFY(memo.DrawEventKeys() == nullptr);
    QCOMPARE(memo.RedrawAlways, false);
    QCOMPARE(memo.LastLineCount(), 0);
    QCOMPARE(memo.LastTextEnd(), 0);
    QCOMPARE(memo.Cursor(), crDefault);
    QVERIFY(memo.DrawCanvas() != nullptr);
    QCOMPARE(memo.Painter().TextBufSize, 2048);
    QCOMPARE(memo.Painter().ColorCellsSize, 0);
    QCOMPARE(memo.Painter().KeyList.Count(), 0);
    // Program start registered the hand as cursor number 1.
    QVERIFY(Screen::HasCursor(crHotSpot));
}

// Object properties copy into the objects the memo made and keeps; a value
// of the wrong class is refused and changes nothing.
void TestColMemo::propertiesCopyIntoOwnedObjects()
{
    TColorMemo memo;
    THotSpot* owned = memo.HotSpot();
    THotSpot given;
    given.BeginChar = '[';
    given.EndChar = ']';
    given.Color = clRed;
    given.MarkerColor = clBlack;
    given.Active = true;
    given.Underlined = false;
    memo.SetHotSpot(given);
    QCOMPARE(memo.HotSpot(), owned);
    QCOMPARE(owned->BeginChar, '[');
    QCOMPARE(owned->EndChar, ']');
    QCOMPARE(owned->Color, clRed);
    QCOMPARE(owned->MarkerColor, clBlack);
    QCOMPARE(owned->Active, true);
    QCOMPARE(owned->Underlined, false);

    TDrawRules rules(nullptr);
    rules.Add()->KeyBegEndLst = {"<;>"};
    rules.Add()->ZOrder = 7;
    TDrawRules* ownedRules = memo.ColorRules();
    memo.SetColorRules(rules);
    QCOMPARE(memo.ColorRules(), ownedRules);
    QCOMPARE(ownedRules->Count(), 2);
    QCOMPARE(ownedRules->Items(1)->ZOrder, 7);
    QCOMPARE(ownedRules->Items(0)->OwnerMemo, static_cast<TKeyOwner*>(&memo));

    try {
        memo.SetHotSpot(rules);
        QFAIL("no error raised");
    } catch (const EConvertError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QString("TDrawRules kann nicht zu THotSpot zugewiesen werden"));
    }
    QCOMPARE(owned->BeginChar, '[');

    // The OnDraw buffer follows ColorLimMax: kept for the same size, gone at 0.
    memo.SetColorLimMax(8);
    TKeyDescr* buffer = memo.DrawEventKeys();
    QVERIFY(buffer);
    memo.SetColorLimMax(8);
    QCOMPARE(memo.DrawEventKeys(), buffer);
    memo.SetColorLimMax(0);
    QVERIFY(memo.DrawEventKeys() == nullptr);
}

void TestColMemo::htmlColours_data()
{
    QTest::addColumn<QByteArray>("needle");
    QTest::addColumn<int>("offset");
    QTest::addColumn<TInk>("ink");

    QTest::newRow("tag opening") << QByteArray("<p") << 0 << TInk::Blue;
    QTest::newRow("attribute") << QByteArray("class") << 2 << TInk::Blue;
    QTest::newRow("value's quote") << QByteArray("\"x\"") << 0 << TInk::Red;
    QTest::newRow("value") << QByteArray("\"x\"") << 1 << TInk::Red;
    QTest::newRow("tag closing after value") << QByteArray("\">") << 1 << TInk::Blue;
    QTest::newRow("text between tags") << QByteArray("Hallo") << 1 << TInk::Black;
    QTest::newRow("second tag") << QByteArray("<b>") << 1 << TInk::Blue;
    QTest::newRow("comment opening") << QByteArray("<!--") << 0 << TInk::Black;
    QTest::newRow("comment text") << QByteArray("Kommentar") << 0 << TInk::Black;
    QTest::newRow("tag inside comment") << QByteArray("<i>") << 1 << TInk::Black;
    QTest::newRow("value inside comment") << QByteArray("\"zitat\"") << 2 << TInk::Red;
    QTest::newRow("comment closing") << QByteArray("-->") << 2 << TInk::Black;
    QTest::newRow("plain line") << QByteArray("Text") << 0 << TInk::Black;
}

void TestColMemo::htmlColours()
{
    QFETCH(QByteArray, needle);
    QFETCH(int, offset);
    QFETCH(TInk, ink);
    TMemoWindow w;
    w.HtmlRules();
    const QByteArray text = Crlf(kPage);
    w.Memo->SetText(text);
    QVERIFY(w.Show());
    QCOMPARE(w.Ink(w.Screen(), IndexOf(text, needle, offset)), ink);
}

void TestColMemo::plainMemoShowsNoColour()
{
    // A ".txt" document: the rules switched off, no hot spots.
    TMemoWindow w;
    w.HtmlRules(false);
    const QByteArray text = Crlf(kPage);
    w.Memo->SetText(text);
    QVERIFY(w.Show());
    const QImage image = w.Screen();
    for (const char* needle : {"<p", "\"x\"", "<b>", "<i>", "\"zitat\""})
        QCOMPARE(w.Ink(image, IndexOf(text, needle, 1)), TInk::Black);
}

void TestColMemo::keysCoverThePlainGlyphsExactly()
{
    // A proportional font puts characters at fractional places; the coloured
    // keys must take exactly the glyph pixels of the plain text under them:
    // the same pixels inked, none left over from the plain text. Only the
    // faintest antialiasing may differ, as coverage is rounded by colour.
    const QByteArray text = "Wert <p class=\"x\">Til\tde</p> \"Anf\xfchrung\" ok";
    auto inked = [&](bool rules) {
        TMemoWindow w;
        w.Memo->setFont(QFont("Liberation Sans", 10));
        w.HtmlRules(rules);
        w.Memo->SetText(text);
        if (!w.Show())
            return QImage();
        const QImage image = w.Screen();
        const QColor background = w.Memo->palette().color(QPalette::Base);
        QImage mask(image.size(), QImage::Format_Mono);
        mask.fill(0);
        for (int i = 0; i < text.size(); ++i) {
            const QRect cell = w.Cell(i);
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (Distance(image.pixelColor(x, y), background) > 24)
                        mask.setPixel(x, y, 1);
        }
        return mask;
    };
    const QImage plain = inked(false);
    const QImage coloured = inked(true);
    QVERIFY(!plain.isNull() && !coloured.isNull());
    int ink = 0;
    int differing = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            ink += plain.pixelIndex(x, y);
            differing += plain.pixelIndex(x, y) != coloured.pixelIndex(x, y);
        }
    }
    // Text drawn at whole-pixel places instead differs in about one of ten.
    QVERIFY(ink > 300);
    QVERIFY2(differing * 100 <= ink, qPrintable(QStringLiteral("%1 of %2").arg(differing).arg(ink)));
}

void TestColMemo::cutOffLastLineStaysPlain()
{
    TMemoWindow w;
    w.HtmlRules();
    QByteArray text;
    for (int i = 0; i < 30; ++i)
        text += "<t>\r\n";
    w.Memo->SetText(text);
    QVERIFY(w.Show());
    // Room for six whole lines and ten pixels of the seventh.
    const int lineHeight = QFontMetrics(w.Memo->font()).height();
    const int frame = w.Memo->height() - w.Memo->viewport()->height();
    const int margin = w.Memo->PositionRect(0).top();
    w.Memo->resize(w.Memo->width(), frame + margin + 6 * lineHeight + 10);
    w.Settle();
    const QImage image = w.Screen();
    QCOMPARE(w.Ink(image, 5 * 5), TInk::Blue);
    QCOMPARE(w.Ink(image, 6 * 5), TInk::Black);

    // One pixel more and the line before fits; a line touching the bottom
    // does not.
    w.Memo->resize(w.Memo->width(), frame + margin + 7 * lineHeight + 1);
    w.Settle();
    QCOMPARE(w.Ink(w.Screen(), 6 * 5), TInk::Blue);
    w.Memo->resize(w.Memo->width(), frame + margin + 7 * lineHeight);
    w.Settle();
    QCOMPARE(w.Ink(w.Screen(), 6 * 5), TInk::Black);
}

void TestColMemo::selectionStaysPlainUntilCancelled()
{
    TMemoWindow w;
    w.HtmlRules();
    w.Memo->SetText("<abcdef>");
    QVERIFY(w.Show());
    w.Memo->SetSelStart(1);
    for (int i = 0; i < 3; ++i)
        QTest::keyPress(w.Memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyRelease(w.Memo, Qt::Key_Shift, Qt::NoModifier);
    w.Settle();
    QCOMPARE(w.Memo->SelLength(), 3);

    QImage image = w.Screen();
    const QColor highlight = w.Memo->palette().color(QPalette::Highlight);
    for (int i = 1; i <= 3; ++i)
        QVERIFY2(w.Share(image, i, highlight) > 0.5, qPrintable(QString::number(i)));
    QCOMPARE(w.Ink(image, 0), TInk::Blue);
    QCOMPARE(w.Ink(image, 4), TInk::Blue);

    // Left cancels the selection at its end, then moves from there.
    QTest::keyClick(w.Memo, Qt::Key_Left);
    w.Settle();
    QCOMPARE(w.Memo->SelLength(), 0);
    QCOMPARE(w.Memo->SelStart(), 3);
    image = w.Screen();
        for (int i = 1; i <= 3; ++i)
        QCOMPARE(w.Ink(image, i), TInk::Blue);
}

void TestColMemo::typingRedrawsTheCaretLine()
{
    TMemoWindow w;
    w.HtmlRules();
    w.Memo->SetText(Crlf("<a> z|<b|c>|<d>"));
    QVERIFY(w.Show());
    QImage image = w.Screen();
    QCOMPARE(w.Ink(image, 7), TInk::Blue); // "<b" of the tag over two lines
    QCOMPARE(w.Ink(image, 11), TInk::Blue);

    // A character typed on the first line: its tags stay coloured.
    w.Memo->SetSelStart(5);
    QTest::keyClick(w.Memo, Qt::Key_Y);
    w.Settle();
    QCOMPARE(w.Memo->Requests, QList<bool>{true});
    image = w.Screen();
    QCOMPARE(w.Ink(image, 0), TInk::Blue);
    QCOMPARE(w.Ink(image, 2), TInk::Blue);
    QCOMPARE(w.Ink(image, 5), TInk::Black);

    // Typed at the end of "<b": the engine colours every visible line in one
    // pass before each paint, so the tag that goes on to the next line is
    // still found, on both lines.
    w.Memo->SetSelStart(10);
    QTest::keyClick(w.Memo, Qt::Key_X);
    w.Settle();
    image = w.Screen();
    QCOMPARE(w.Ink(image, 8), TInk::Blue);
    QCOMPARE(w.Ink(image, 13), TInk::Blue);

    // A click redraws every line, with the scan from the top again.
    QTest::mouseClick(w.Memo->viewport(), Qt::LeftButton, {}, w.PointAt(16));
    w.Settle();
    QCOMPARE(w.Ink(w.Screen(), 8), TInk::Blue);
}

void TestColMemo::caretIsDrawnOverKeys()
{
    TMemoWindow w;
    w.HtmlRules();
    w.Memo->SetText("<bold>");
    QVERIFY(w.Show());
    QVERIFY(QTest::qWaitForWindowActive(&w.Parent));
    w.Memo->SetSelStart(3);
    w.Settle();
    // The caret stands between "o" and "l", over the coloured text, from
    // the top of the line down: somewhere in its rectangle, one row below
    // the line's top, is the text colour, where the key's opaque background
    // would otherwise be.
    const QRect caret =
        w.Memo->PositionRect(w.Memo->CaretPosition()).translated(w.Memo->viewport()->mapTo(&w.Parent, QPoint()));
    const QImage image = w.Screen();
    const QColor text = w.Memo->palette().color(QPalette::Text);
    int caretPixels = 0;
    for (int x = caret.left(); x <= caret.right(); ++x)
        caretPixels += image.pixelColor(x, caret.top() + 1) == text;
    QVERIFY(caretPixels > 0);
    QCOMPARE(w.Ink(image, 2), TInk::Blue);
    QCOMPARE(w.Ink(image, 3), TInk::Blue);
}

void TestColMemo::newTextWhileScrolled()
{
    // A shorter text replaces a long one scrolled to its end, as loading
    // another file does: the redraw must not ask about lines that went.
    TMemoWindow w;
    w.HtmlRules();
    QByteArray text;
    for (int i = 0; i < 500; ++i)
        text += "<zeile> " + QByteArray::number(i) + "\r\n";
    w.Memo->SetText(text);
    QVERIFY(w.Show());
    w.Memo->SetTopRow(w.Memo->LastTopRow());
    w.Memo->SetSelStart(int(w.Memo->TextLength()));
    w.Settle();
    w.Memo->SetText("<a> b");
    w.Settle();
    QCOMPARE(w.Ink(w.Screen(), 1), TInk::Blue);
    QCOMPARE(w.Ink(w.Screen(), 4), TInk::Black);
}

void TestColMemo::keyFromLineAboveTop_data()
{
    QTest::addColumn<int>("keyMaxHeight");
    QTest::addColumn<TInk>("ink");
    QTest::newRow("scan starts a line above") << 2 << TInk::Blue;
    QTest::newRow("scan starts on the top line") << 1 << TInk::Black;
}

void TestColMemo::keyFromLineAboveTop()
{
    QFETCH(int, keyMaxHeight);
    QFETCH(TInk, ink);
    TMemoWindow w;
    w.HtmlRules();
    w.Memo->ColorRules()->Items(0)->KeyMaxHeight = keyMaxHeight;
    QByteArray text;
    for (int i = 0; i < 30; ++i)
        text += "lauter Text, der umbricht, weil er viel zu lang ist, um in eine Zeile zu passen\r\n";
    const int tag = int(text.size());
    text += "<tag\r\nend>\r\n";
    for (int i = 0; i < 60; ++i)
        text += "y\r\n";
    w.Memo->SetText(text);
    QVERIFY(w.Show());
    // Scrolled so that "<tag" is the line just above the top: every line
    // above has wrapped, and the blocks there must be measured as the
    // control laid them out.
    const int endLine = w.Memo->RowOf(w.Memo->CursorPosFromIndex(tag + 6));
    w.Memo->SetTopRow(endLine);
    w.Settle();
    // The view keeps its margin above the top row.
    QCOMPARE(w.Cell(tag + 6).top(), w.Memo->viewport()->mapTo(&w.Parent, QPoint()).y() + TTextView::TextMargin);
    QCOMPARE(w.Ink(w.Screen(), tag + 6), ink);
    QCOMPARE(w.Ink(w.Screen(), tag + 9), ink);
}

void TestColMemo::wrappedRowAtTopKeepsItsColours_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<TInk>("split");
    QTest::newRow("values with spaces") << QByteArray("<td class=\"lorem ipsum dolor sit amet\">veniam magna</td>").repeated(6)
                                        << TInk::Red;
    QTest::newRow("a value broken inside a word")
        << "<a href=\"" + QByteArray("abcdefghij").repeated(14) + "\">x</a> \"y\"" << TInk::Red;
    QTest::newRow("a line beginning inside a value")
        << QByteArray("lorem\">veniam magna</td></tr><tr><td title=\"lorem ipsum dolor sit amet consectetur").repeated(4)
        << TInk::Red;
    QTest::newRow("tags with spaces")
        << QByteArray("<img alt=bild src=bild.png width=100 height=50 border=0> Text ").repeated(5) << TInk::Blue;
    QTest::newRow("comments with tags and values")
        << QByteArray("<!-- <b class=\"eins zwei drei\"> lorem ipsum --> <i title=\"vier fuenf\">x</i> ").repeated(5)
        << TInk::Red;
}

// Wherever the top row falls inside a wrapped line, the line shows the
// colours it shows when scrolled wholly into view.
void TestColMemo::wrappedRowAtTopKeepsItsColours()
{
    QFETCH(QByteArray, line);
    QFETCH(TInk, split);
    TMemoWindow w(420, 500);
    w.HtmlRules();
    QByteArray text = "<p>\r\n\"\r\n";
    const int start = int(text.size());
    text += line + "\r\n";
    for (int i = 0; i < 30; ++i)
        text += "<zeile> " + QByteArray::number(i) + "\r\n";
    w.Memo->SetText(text);
    QVERIFY(w.Show());
    const int rows = w.Rows(2);
    const qsizetype lineStart = w.Memo->LineStart(2);
    const int lineRow = w.Memo->RowOf(lineStart);
    QVERIFY(rows >= 3);
    QVERIFY((rows + 1) * QFontMetrics(w.Memo->font()).height() < w.Memo->viewport()->height());
    // Where a row of the line starts in it.
    auto rowStart = [&](int row) { return int(w.Memo->RowStart(lineRow + row) - lineStart); };

    // The line's own first row at the top: the reference.
    auto inks = [&](int firstRow) {
        w.Memo->SetTopRow(lineRow + firstRow);
        w.Settle();
        const QImage screen = w.Screen();
        QList<TInk> result;
        for (int k = rowStart(firstRow); k < line.size(); ++k)
            result << w.Ink(screen, start + k);
        return result;
    };
    const QList<TInk> whole = inks(0);
    int splits = 0;
    for (int row = 1; row < rows; ++row) {
        // A key of the colour asked for goes on across this row's start.
        const int at = rowStart(row);
        int before = at - 1;
        while (before > 0 && line[before] == ' ')
            --before;
        if (whole[at] == split && whole[before] == split)
            ++splits;
        QCOMPARE(inks(row), whole.mid(at));
    }
    QVERIFY(splits > 0);
}

// Page Down makes the row cut off at the bottom the new top row, and the
// base control moves its pixels up instead of painting it anew: painted
// plain, as a cut-off row is, it must not stay plain at the top.
void TestColMemo::editsRepaintWhereColoursChange_data()
{
    QTest::addColumn<QByteArray>("text"); // '|' a line break
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("key"); // "\b": Backspace
    QTest::addColumn<bool>("coloursBelow"); // the lines below change colour
    // A quote pairs with the first one on the third line: what lies
    // between them is a quoted value.
    QTest::newRow("a quote opened over the lines below") << QByteArray("ab|<b>|wort \"z\"") << 1 << QByteArray("\"")
                                                          << true;
    QTest::newRow("the quote taken back") << QByteArray("a\"b|<b>|wort \"z\"") << 2 << QByteArray("\b") << true;
    QTest::newRow("a letter") << QByteArray("<p a=xy>|<b>|wort|<u>") << 5 << QByteArray("y") << false;
    QTest::newRow("Backspace in a tag") << QByteArray("<p a=xy>|<b>|wort|<u>") << 5 << QByteArray("\b") << false;
    QTest::newRow("a quote in a tag") << QByteArray("<p a=xy>|<b>|wort|<u>") << 5 << QByteArray("\"") << false;
}

// An edit repaints its own lines and, below them, the lines whose colours it
// changed, and only those: what shows is what a full repaint shows.
void TestColMemo::editsRepaintWhereColoursChange()
{
    QFETCH(QByteArray, text);
    QFETCH(int, at);
    QFETCH(QByteArray, key);
    QFETCH(bool, coloursBelow);
    struct TPaints : QObject {
        QRegion Painted;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                Painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } paints;
    TMemoWindow w;
    w.HtmlRules();
    text = Crlf(text);
    w.Memo->SetText(text);
    QVERIFY(w.Show());
    const int below = int(text.indexOf("wort")) + 1;
    const TInk before = w.Ink(w.Screen(), below);
    w.Memo->SetSelStart(at);
    w.Settle();
    w.Memo->viewport()->installEventFilter(&paints);
    if (key == "\b")
        QTest::keyClick(w.Memo, Qt::Key_Backspace);
    else
        QTest::keyClick(w.Memo, key[0]);
    w.Settle();
    w.Memo->viewport()->removeEventFilter(&paints);
    const QImage shown = w.Screen();
    const QRect belowRow = w.Cell(below).translated(-w.Memo->viewport()->mapTo(&w.Parent, QPoint()));
    QCOMPARE(paints.Painted.intersects(belowRow), coloursBelow);
    QCOMPARE(w.Ink(shown, below) != before, coloursBelow);
    w.Memo->viewport()->update();
    w.Settle();
    QCOMPARE(shown, w.Screen());
}

// The runs of a paint are kept for the next one while nothing they depend
// on changes; rules switched in place (as the document window does for a
// file's name) count, and show at the next paint without a request.
void TestColMemo::rulesChangedInPlaceShowAtTheNextPaint()
{
    TMemoWindow w;
    w.HtmlRules();
    w.Memo->SetText(Crlf("<p a=\"x\">Text</p>"));
    QVERIFY(w.Show());
    QCOMPARE(w.Ink(w.Screen(), 1), TInk::Blue);
    QCOMPARE(w.Ink(w.Screen(), 6), TInk::Red);
    w.Memo->ColorRules()->Items(0)->Enabled = false;
    w.Memo->viewport()->update();
    w.Settle();
    QCOMPARE(w.Ink(w.Screen(), 1), TInk::Black);
    QCOMPARE(w.Ink(w.Screen(), 6), TInk::Red);
    w.Memo->HotSpot()->Active = true;
    w.Memo->ColorRules()->Items(0)->Enabled = true;
    w.Memo->viewport()->update();
    w.Settle();
    QCOMPARE(w.Ink(w.Screen(), 1), TInk::Blue);
}

void TestColMemo::pageDownColoursTheNewTopRow()
{
    TMemoWindow w;
    w.HtmlRules();
    QByteArray text;
    for (int i = 0; i < 20; ++i)
        text += QByteArray("<td class=\"lorem ipsum\">veniam ").repeated(4) + "\r\n";
    w.Memo->SetText(text);
    QVERIFY(w.Show());
    const int rowHeight = QFontMetrics(w.Memo->font()).height();
    const QPoint origin = w.Memo->viewport()->mapTo(&w.Parent, QPoint());
    const int viewportBottom = origin.y() + w.Memo->viewport()->height();
    // The character at the start of the row at a viewport height.
    auto rowStart = [&](int y) {
        return int(w.Memo->IndexFromCursorPos(int(w.Memo->PositionAt(QPoint(2, y)))));
    };
    const int cutOff = rowStart(w.Memo->viewport()->height() - 2);
    QVERIFY(w.Cell(cutOff).bottom() + 1 < w.Cell(cutOff).top() + rowHeight);
    QCOMPARE(w.Cell(cutOff).bottom() + 1, viewportBottom);

    QTest::keyClick(w.Memo, Qt::Key_PageDown);
    w.Settle();
    QCOMPARE(rowStart(rowHeight / 2), cutOff);
    QCOMPARE(w.Cell(cutOff).top(), origin.y() + TTextView::TextMargin);
    const QImage moved = w.Screen();
    w.Memo->viewport()->update();
    w.Settle();
    const QImage painted = w.Screen();
    const int rowEnd = rowStart(rowHeight + rowHeight / 2);
    QList<TInk> shown;
    QList<TInk> expected;
    for (int k = cutOff; k < rowEnd; ++k) {
        if (text[k] == ' ' || text[k] == '\r' || text[k] == '\n')
            continue;
        shown << w.Ink(moved, k);
        expected << w.Ink(painted, k);
    }
    QVERIFY(expected.contains(TInk::Blue));
    QVERIFY(expected.contains(TInk::Red));
    QCOMPARE(shown, expected);
}

void TestColMemo::scrollBarsKeepColours()
{
    TMemoWindow w;
    w.HtmlRules();
    QByteArray text;
    for (int i = 0; i < 100; ++i)
        text += "<t>" + QByteArray(200, 'x') + "<u>\r\n";
    w.Memo->SetText(text);
    w.Memo->SetWordWrap(false);
    w.Memo->SetScrollBars(ssBoth);
    int vertical = 0;
    int horizontal = 0;
    w.Memo->OnVScroll = [&](QObject* sender) {
        QCOMPARE(sender, static_cast<QObject*>(w.Memo));
        ++vertical;
    };
    w.Memo->OnHScroll = [&](QObject*) { ++horizontal; };
    QVERIFY(w.Show());

    w.Memo->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    w.Settle();
    QCOMPARE(vertical, 1);
    QCOMPARE(horizontal, 0);
    QCOMPARE(w.Memo->Requests, QList<bool>{false});
    const int top = w.Memo->TopRow();
    QVERIFY(top > 0);
    const int lineLength = 3 + 200 + 3 + 2;
    QImage image = w.Screen();
    QCOMPARE(w.Ink(image, top * lineLength + 1), TInk::Blue);
    QCOMPARE(w.Ink(image, (top + 3) * lineLength + 1), TInk::Blue);

    // Sideways to the end of the lines: the far tags show, in colour.
    w.Memo->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    w.Settle();
    QCOMPARE(horizontal, 1);
    image = w.Screen();
    QCOMPARE(w.Ink(image, top * lineLength + 204), TInk::Blue);
    QCOMPARE(w.Ink(image, (top + 1) * lineLength + 204), TInk::Blue);
}

void TestColMemo::wordWrapAndResizeKeepColours()
{
    TMemoWindow w;
    w.HtmlRules();
    const QByteArray text = QByteArray(70, 'x') + "\r\n<b> <i>";
    w.Memo->SetText(text);
    QVERIFY(w.Show());
    const int b = 72;
    const int i = 76;
    QCOMPARE(w.Ink(w.Screen(), b + 1), TInk::Blue);

    // The tags move up a line when the long line no longer wraps.
    const int wrappedTop = w.Cell(b).top();
    w.Memo->SetWordWrap(false);
    w.Settle();
    QVERIFY(w.Cell(b).top() < wrappedTop);
    QCOMPARE(w.Ink(w.Screen(), b + 1), TInk::Blue);
    QCOMPARE(w.Ink(w.Screen(), i + 1), TInk::Blue);

    // Narrower, wrapping again: the tags move down and stay blue.
    w.Memo->SetWordWrap(true);
    w.Memo->resize(200, w.Memo->height());
    w.Settle();
    QVERIFY(w.Cell(b).top() > wrappedTop);
    QCOMPARE(w.Ink(w.Screen(), b + 1), TInk::Blue);
    QCOMPARE(w.Ink(w.Screen(), i + 1), TInk::Blue);
}

void TestColMemo::onDrawKeyDrawsKeywords()
{
    TMemoWindow w;
    TColorRule* keywords = w.Memo->ColorRules()->Add();
    keywords->KeyDrawingType = dtKeyShow;
    keywords->Keywords = {"TD;#00FF00"};
    w.Memo->SetText("<td> td");
    QStringList keys;
    QList<QRect> rects;
    w.Memo->OnDrawKey = [&](TCanvas& canvas, const QString& key, const QRect& rect, TColor kColor) {
        keys << key;
        rects << rect;
        QCOMPARE(kColor, clWindowText);
        QCOMPARE(canvas.FontColor(), TColor(0x00FF00));
        canvas.SetBrushColor(clFuchsia);
        canvas.TextOut(rect.left(), rect.top(), key);
    };
    QVERIFY(w.Show());
    const QImage image = w.Screen();
    QCOMPARE(keys, (QStringList{"td", "td"}));
    // The rectangle spans the key on its line and the handler drew there.
    const QRect cell = w.Cell(5).translated(-w.Memo->viewport()->mapTo(&w.Parent, QPoint()));
    QCOMPARE(rects.last().topLeft(), cell.topLeft());
    QCOMPARE(rects.last().width(), 2 * cell.width());
    QCOMPARE(rects.last().height(), QFontMetrics(w.Memo->font()).height());
    QVERIFY(w.Share(image, 5, QColor(255, 0, 255)) > 0.5);
    QVERIFY(w.Share(image, 6, QColor(255, 0, 255)) > 0.5);
    // Nothing before the key; cells measured in whole pixels from
    // fractional advances may share their border column.
    QVERIFY(w.Share(image, 4, QColor(255, 0, 255)) <= 1.0 / w.Cell(4).width());
}

// A handler that leaves the canvas bold makes the keys after it be drawn by
// the canvas itself, in the bold font: in a UTF-8 document with the
// characters the document holds, not with the "?" the engine sees for those
// outside the code page.
void TestColMemo::ownFontDrawsTheDocumentsCharacters()
{
    QTemporaryDir dir;
    auto paint = [&](const QString& value, QImage& image, int& at) {
        TMemoWindow w;
        w.HtmlRules();
        TColorRule* keywords = w.Memo->ColorRules()->Add();
        keywords->KeyDrawingType = dtKeyShow;
        keywords->Keywords = {"TD;#00FF00"};
        bool bold = false;
        w.Memo->OnDrawKey = [&](TCanvas& canvas, const QString& key, const QRect& rect, TColor) {
            canvas.TextOut(rect.left(), rect.top(), key);
            canvas.SetFontStyle(fsBold);
            bold = true;
        };
        const QString text = QStringLiteral("td\n<p class=\"") + value
                             + QStringLiteral("\">");
        const QString file = dir.filePath(QStringLiteral("seite.htm"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QByteArray("\xEF\xBB\xBF") + text.toUtf8());
        out.close();
        w.Memo->LoadFromFile(file);
        QCOMPARE(w.Memo->FileFormat().Encoding, teUtf8Bom);
        QVERIFY(w.Show());
        QVERIFY(bold);
        image = w.Screen();
        at = int(text.lastIndexOf(value)) + 1; // the line break counts two
        QCOMPARE(w.Ink(image, at), TInk::Red);
        // Cut the character's cell out, to compare it with the other's.
        image = image.copy(w.Cell(at));
    };
    QImage omega, question;
    int at = 0;
    paint(QStringLiteral("\u03C9"), omega, at);
    paint(QStringLiteral("?"), question, at);
    QVERIFY(!omega.isNull() && omega.size() == question.size());
    int differing = 0;
    for (int y = 0; y < omega.height(); ++y)
        for (int x = 0; x < omega.width(); ++x)
            differing += Distance(omega.pixelColor(x, y), question.pixelColor(x, y)) > 96;
    QVERIFY2(differing >= 8, qPrintable(QString::number(differing)));
}

// Long wrapped lines are laid out only where they show: scrolled away and
// back, each is coloured where it shows again.
void TestColMemo::longLinesColouredWhereverScrolled()
{
    TMemoWindow w;
    w.HtmlRules();
    QByteArray longLine;
    while (longLine.size() < 6000)
        longLine += "<td>Zelle</td> ";
    QByteArray text = longLine + "\r\n";
    for (int i = 0; i < 300; ++i)
        text += "<p>kurz</p>\r\n";
    const int lastLine = int(text.size());
    text += longLine;
    w.Memo->SetText(text);
    QVERIFY(w.Show());
    QCOMPARE(w.Ink(w.Screen(), 1), TInk::Blue);

    w.Memo->SetTopRow(w.Memo->RowOf(w.Memo->CursorPosFromIndex(lastLine)));
    w.Settle();
    QCOMPARE(w.Ink(w.Screen(), lastLine + 1), TInk::Blue);
    QCOMPARE(w.Ink(w.Screen(), lastLine + 5), TInk::Black);

    w.Memo->SetTopRow(0);
    w.Settle();
    QCOMPARE(w.Ink(w.Screen(), 1), TInk::Blue);
    QCOMPARE(w.Ink(w.Screen(), 5), TInk::Black);
}

QTEST_MAIN(TestColMemo)
#include "tst_colmemo.moc"
