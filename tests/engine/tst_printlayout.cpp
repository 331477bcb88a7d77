// The printout's page layout: where each piece of text lands, where lines
// and pages break, and what the printout says.
#include "PrintLayout.h"

#include <QtTest>

#include <random>
#include <string>

namespace {

// One emoji outside the Basic Multilingual Plane, so it takes two UTF-16 units in a
// std::u16string; offsets and Length in the tests count those units, while widths count it once.
constexpr char16_t kSmile[] = u"\U0001F600";

// Most characters 10 wide, 'W' and the emoji 20, 'i' 5, 'l' 4; lines 10
// high, so a line with text takes 12; a tab stop every 80.
class TFakeMetrics : public TPrintMetrics {
public:
    // Widths are looked up per code point, not per UTF-16 unit, which is how the surrogate-pair
    // rows can expect the emoji to measure 20 rather than two halves.
    int CharWidth(char32_t c) const override
    {
        switch (c) {
        case U'W': return 20;
        case U'\U0001F600': return 20;
        case U'i': return 5;
        case U'l': return 4;
        default: return 10;
        }
    }
    int Height() const override { return 10; }
    int AveCharWidth() const override { return 10; }
};

// "{x,y[text] ...}" for each page.
QString Describe(const std::u16string& text, const std::vector<TPrintPage>& pages)
{
    // Each piece's text is cut from the source with Start and Length, so the expected strings
    // check the offsets as well as the positions; an empty page still prints "{}", which makes
    // blank pages visible in the comparison.
    QString out;
    for (const TPrintPage& page : pages) {
        QStringList pieces;
        for (const TPrintPiece& p : page.Pieces)
            pieces << QStringLiteral("%1,%2[%3]")
                          .arg(p.X)
                          .arg(p.Y)
                          .arg(QString::fromStdU16String(text.substr(p.Start, p.Length)));
        out += QLatin1Char('{') + pieces.join(QLatin1Char(' ')) + QLatin1Char('}');
    }
    return out;
}

// Converts to UCS-4 before summing so a surrogate pair adds its width once, e.g. the emoji gives
// 20, matching how the layout measures it.
int Width(const TPrintMetrics& metrics, const std::u16string& text, const TPrintPiece& piece)
{
    const QString s = QString::fromStdU16String(text.substr(piece.Start, piece.Length));
    int width = 0;
    for (const char32_t c : s.toUcs4())
        width += metrics.CharWidth(c);
    return width;
}

} // namespace

// QtTest runs each private slot as a test; layout_data supplies the rows that layout runs once
// each.
class tst_PrintLayout : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void printoutText();
    void emptyDocumentIsOnePageWithTheHeader();
    void pageByPage();
    void randomTextsKeepEveryCharacterOnThePage();
};

void tst_PrintLayout::layout_data()
{
    // The order of these columns must match the order in which each newRow below streams its
    // values.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("pages");

    const QString smile = QString::fromStdU16String(kSmile);
    // 60 high: a line with text takes 12, and after the fourth line
    // 48 > 60 - 2 * 12 begins a new page.
    QTest::newRow("one line") << "abc" << 100 << 60 << "{0,0[abc]}";
    QTest::newRow("CR LF is one line end") << "ab\r\ncd" << 100 << 60 << "{0,0[ab] 0,12[cd]}";
    QTest::newRow("LF alone ends the line") << "ab\ncd" << 100 << 60 << "{0,0[ab] 0,12[cd]}";
    QTest::newRow("CR alone does nothing") << "ab\rcd" << 100 << 60 << "{0,0[ab] 20,0[cd]}";
    QTest::newRow("line that fits exactly") << "abcdefghjk" << 100 << 60 << "{0,0[abcdefghjk]}";
    // "abc defghi" is nine characters of 10 plus 'i' at 5, 95 in all; 'j' would reach 105, so the
    // cut falls mid-word, not at the space.
    QTest::newRow("long line cut between characters")
        << "abc defghijk" << 100 << 60 << "{0,0[abc defghi] 0,12[jk]}";
    // Four W make 80 and two i make 90; the last W would reach 110 past 100.
    QTest::newRow("cut by the widths of the characters")
        << "WWWWiiW" << 100 << 60 << "{0,0[WWWWii] 0,12[W]}";
    QTest::newRow("a long line over three lines")
        << "aaaaaaaaaabbbbbbbbbbcc" << 100 << 60 << "{0,0[aaaaaaaaaa] 0,12[bbbbbbbbbb] 0,24[cc]}";
    // W is 20, wider than 15, yet it is placed alone on its line instead of being dropped or
    // looping.
    QTest::newRow("one character per line when none fits") << "WW" << 15 << 60 << "{0,0[W] 0,12[W]}";
    QTest::newRow("tab at the left edge") << "\tx" << 100 << 60 << "{80,0[x]}";
    QTest::newRow("tab from inside the first stop") << "a\tb" << 100 << 60 << "{0,0[a] 80,0[b]}";
    // Seven a, 'i' and 'l' sum to 70 + 5 + 4 = 79, one short of the stop at 80, and the tab still
    // lands on 160.
    QTest::newRow("tab one short of a stop jumps past it")
        << "aaaaaaail\tb" << 200 << 60 << "{0,0[aaaaaaail] 160,0[b]}";
    QTest::newRow("tab from a stop") << "aaaaaaaa\tb" << 200 << 60 << "{0,0[aaaaaaaa] 160,0[b]}";
    // "abcdefghi" ends at 85; the tab would go to 160, past 100, so x goes under the line.
    QTest::newRow("tab past the right edge ends the line")
        << "abcdefghi\tx" << 100 << 60 << "{0,0[abcdefghi] 0,12[x]}";
    // The tab moves to 80, "ab" reaches 100 and fits exactly; 'c' would reach 110.
    QTest::newRow("run after a tab cut at the edge") << "\tabc" << 100 << 60 << "{80,0[ab] 0,12[c]}";
    // After the tab at 80, W would reach 100 past 95, so the whole run moves down; the line held
    // only a tab, so it advanced by the font's 10, not 12.
    QTest::newRow("nothing fits after a tab: the run starts the next line")
        << "\tWx" << 95 << 60 << "{0,10[Wx]}";
    // The line with "a" takes 12 and the empty one 10, so "b" starts at 22.
    QTest::newRow("empty line advances by the font's height") << "a\n\nb" << 100 << 60 << "{0,0[a] 0,22[b]}";
    QTest::newRow("new page when the top passes the height minus twice the line")
        << "1\n2\n3\n4\n5" << 100 << 60 << "{0,0[1] 0,12[2] 0,24[3] 0,36[4]}{0,0[5]}";
    QTest::newRow("a cut line breaks the page too")
        << "1\n2\n3\naaaaaaaaaab" << 100 << 60 << "{0,0[1] 0,12[2] 0,24[3] 0,36[aaaaaaaaaa]}{0,0[b]}";
    // After "a" the tops run 12, 22, 32, 42, 52, 62; "b" at 62 cannot fit in 60.
    QTest::newRow("empty lines run to the page's height")
        << "a\n\n\n\n\n\nb" << 100 << 60 << "{0,0[a]}{0,0[b]}";
    // "b" starts at 42 and ends at 52, within 60, even though 42 is past the 36 that breaks after
    // a line of text.
    QTest::newRow("text that fits above the bottom edge stays")
        << "a\n\n\n\nb" << 100 << 60 << "{0,0[a] 0,42[b]}";
    // Here "b" would start at 52 and end at 62, so it moves to the next page.
    QTest::newRow("text below the bottom edge goes to the next page")
        << "a\n\n\n\n\nb" << 100 << 60 << "{0,0[a]}{0,0[b]}";
    // The tab is applied again on the new page, so "b" still starts at 80.
    QTest::newRow("and keeps its tab") << "a\n\n\n\n\n\tb" << 100 << 60 << "{0,0[a]}{80,0[b]}";
    QTest::newRow("form feed begins a page") << "ab\fc" << 100 << 60 << "{0,0[ab]}{0,0[c]}";
    QTest::newRow("two form feeds leave a blank page") << "a\f\fb" << 100 << 60 << "{0,0[a]}{}{0,0[b]}";
    QTest::newRow("form feed first leaves the first page blank") << "\fa" << 100 << 60 << "{}{0,0[a]}";
    QTest::newRow("no blank page after a final form feed") << "a\f\r\n" << 100 << 60 << "{0,0[a]}";
    QTest::newRow("no blank page after the last line breaks the page")
        << "1\n2\n3\n4\n\r\n" << 100 << 60 << "{0,0[1] 0,12[2] 0,24[3] 0,36[4]}";
    QTest::newRow("empty text is one blank page") << "" << 100 << 60 << "{}";
    QTest::newRow("line ends alone are one blank page") << "\r\n\f\r\n" << 100 << 60 << "{}";
    // At width 25, "a" plus the emoji would reach 30, and the emoji plus "b" would too, so each
    // lands on its own line.
    QTest::newRow("a surrogate pair is one character")
        << QStringLiteral("a") + smile + QStringLiteral("b") << 25 << 60
        << QStringLiteral("{0,0[a] 0,12[%1] 0,24[b]}").arg(smile);
    // Each emoji is wider than 15 but is never split between its two units.
    QTest::newRow("a surrogate pair wider than the page stays whole")
        << smile + smile << 15 << 60 << QStringLiteral("{0,0[%1] 0,12[%1]}").arg(smile);
}

void tst_PrintLayout::layout()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, pages);
    const TFakeMetrics metrics;
    // LayoutPages takes UTF-16, so the row's QString is converted once and that same buffer is
    // given to Describe.
    const std::u16string s = text.toStdU16String();
    QCOMPARE(Describe(s, LayoutPages(s, metrics, width, height)), pages);
}

void tst_PrintLayout::printoutText()
{
    // Windows-1252: E4 is "ä", 80 the euro sign, 81 one of the five bytes the
    // code page leaves free, kept as the C1 control.
    const std::u16string text = PrintoutText(u"C:\\Seite ä.htm", std::string_view("a\xE4\r\n\x80\x81\tz", 8));
    // The header and a blank line come first, the tab is kept as it stands, and the body ends with
    // an added CR LF.
    QCOMPARE(QString::fromStdU16String(text),
             QStringLiteral("Ausdruck von: C:\\Seite ä.htm\r\n\r\naä\r\n€\u0081\tz\r\n"));
    // A document's characters as they stand, one outside the Basic
    // Multilingual Plane too.
    const std::u16string chars = PrintoutText(u"/home/anna/ω.txt", u"Größe ω\r\n\U0001F600");
    QCOMPARE(QString::fromStdU16String(chars),
             QStringLiteral("Ausdruck von: /home/anna/ω.txt\r\n\r\nGröße ω\r\n\U0001F600\r\n"));
}

void tst_PrintLayout::emptyDocumentIsOnePageWithTheHeader()
{
    const TFakeMetrics metrics;
    const std::u16string text = PrintoutText(u"Unbenannt", "");
    // The header alone fits on one 1000-wide line; the line ends that follow add no piece and no
    // second page.
    QCOMPARE(Describe(text, LayoutPages(text, metrics, 1000, 60)), QStringLiteral("{0,0[Ausdruck von: Unbenannt]}"));
}

// A printout is drawn one page at a time while the program goes on; the
// layout reports how far it got.
void tst_PrintLayout::pageByPage()
{
    const TFakeMetrics metrics;
    const std::u16string text = u"1\n2\n3\n4\n5\f6";
    TPrintLayout layout(text, metrics, 100, 60);
    // The same page object is reused across calls, so each NextPage has to replace its pieces, not
    // append to them.
    TPrintPage page;
    QVERIFY(layout.NextPage(page));
    QCOMPARE(page.Pieces.size(), std::size_t(4));
    QCOMPARE(layout.PageCount(), 1);
    // "1\n2\n3\n4\n" is 8 units, and the page breaks after the fourth line.
    QCOMPARE(layout.Position(), std::size_t(8)); // after the fourth line's LF
    QVERIFY(layout.NextPage(page));
    QCOMPARE(page.Pieces.size(), std::size_t(1));
    // "5" and the form feed bring the position to 10.
    QCOMPARE(layout.Position(), std::size_t(10)); // after the form feed
    QVERIFY(layout.NextPage(page));
    QCOMPARE(layout.Position(), text.size());
    // At the end NextPage returns false and leaves the page empty; repeating the call changes
    // nothing.
    QVERIFY(!layout.NextPage(page));
    QVERIFY(page.Pieces.empty());
    QVERIFY(!layout.NextPage(page));
    // Calls that returned false add no page to the count.
    QCOMPARE(layout.PageCount(), 3);
}

// Whatever the text and the page: every character that draws is drawn once,
// in order; nothing passes the right edge except a lone character at the left
// edge, nothing passes the bottom except on a page's first line; the last
// page has something on it unless it is the only one.
void tst_PrintLayout::randomTextsKeepEveryCharacterOnThePage()
{
    const TFakeMetrics metrics;
    // Repeated letters, spaces and LFs make those characters more likely to be drawn, and the
    // emoji is mixed in separately about once in 31 characters.
    const std::u16string alphabet = u"aaaaaWil  \t\r\n\n\f";
    // A fixed seed makes a failing round reproducible; the context string names the round and the
    // page size.
    std::mt19937 random(20240611);
    for (int round = 0; round < 2000; ++round) {
        std::u16string text;
        const int length = std::uniform_int_distribution<int>(0, 120)(random);
        for (int i = 0; i < length; ++i) {
            if (std::uniform_int_distribution<int>(0, 30)(random) == 0)
                text += kSmile;
            else
                text += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        }
        // Widths below 20 force the lone-character case for W and the emoji, and heights below 10
        // force the first-line exception.
        const int width = std::uniform_int_distribution<int>(5, 200)(random);
        const int height = std::uniform_int_distribution<int>(5, 120)(random);
        const std::vector<TPrintPage> pages = LayoutPages(text, metrics, width, height);
        const QString context = QStringLiteral("round %1, %2 x %3").arg(round).arg(width).arg(height);

        std::u16string drawn;
        for (const TPrintPage& page : pages) {
            for (const TPrintPiece& piece : page.Pieces) {
                drawn += text.substr(piece.Start, piece.Length);
                const int w = Width(metrics, text, piece);
                // The emoji counts as lone because UCS-4 gives one code point for its two units.
                const bool lone = piece.X == 0
                                  && QString::fromStdU16String(text.substr(piece.Start, piece.Length)).toUcs4().size() == 1;
                QVERIFY2(piece.X + w <= width || lone, qPrintable(context));
                QVERIFY2(piece.Y == 0 || piece.Y + metrics.Height() <= height, qPrintable(context));
            }
        }
        // Tab, CR, LF and form feed are never drawn, so the expected text is the source with those
        // removed, in order.
        std::u16string expected;
        for (const char16_t c : text)
            if (c != u'\t' && c != u'\r' && c != u'\n' && c != u'\f')
                expected += c;
        QVERIFY2(drawn == expected, qPrintable(context));
        QVERIFY2(!pages.empty(), qPrintable(context));
        QVERIFY2(pages.size() == 1 || !pages.back().Pieces.empty(), qPrintable(context));
    }
}

// No application object is created; the fake metrics need no fonts or display.
QTEST_APPLESS_MAIN(tst_PrintLayout)
#include "tst_printlayout.moc"
