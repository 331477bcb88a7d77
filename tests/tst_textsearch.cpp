// Finding and replacing over a text in the document's form (one '\n' per
// line break), without any widget: the selection each search leaves, the
// texts that replace the matches, and the flat copy the memo searches in
// following the document through every kind of change.
#include "TextSearch.h"

#include <QTest>

// Each slot builds a TTextSearch from a pattern and option flags and checks one of the free
// functions: FindNext or FindPrevious, Replacement, or ReplaceAll with Replaced.
class tst_TextSearch : public QObject {
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void invalidExpressionSaysWhyInGerman();
    void replacement_data();
    void replacement();
    void replaceAll_data();
    void replaceAll();
};

namespace {

// Bit flags for the options column, unpacked into the three TTextSearch option booleans in the
// order case, whole word, regular expression.
constexpr int Case = 1;
constexpr int Word = 2;
constexpr int Regex = 4;

} // namespace

// selStart and selEnd are the current selection: a forward search starts at its end and a backward
// search at its start, and Wrapped is true when the match was found only after going around the
// text.
void tst_TextSearch::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selEnd");
    QTest::addColumn<int>("start"); // -1: nothing found
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("wrapped");

    const QString haus = QStringLiteral("Haus haus HAUS");
    QTest::newRow("ignoring case") << haus << "haus" << 0 << true << 0 << 0 << 0 << 4 << false;
    // The selection 0..4 covers the first "Haus", so the search goes on from 4 and finds "haus" at
    // 5.
    QTest::newRow("ignoring case, on from a match") << haus << "haus" << 0 << true << 0 << 4 << 5 << 4 << false;
    QTest::newRow("matching case") << haus << "haus" << Case << true << 0 << 0 << 5 << 4 << false;
    QTest::newRow("matching case, none") << haus << "HAUs" << Case << true << 0 << 0 << -1 << 0 << false;
    QTest::newRow("umlauts ignoring case") << "Straße ÄRGER" << "ärger" << 0 << true << 0 << 0 << 7 << 5 << false;
    QTest::newRow("umlauts matching case") << "Straße ÄRGER" << "ärger" << Case << true << 0 << 0 << -1 << 0
                                           << false;
    QTest::newRow("whole word at the start") << "Tag Tags" << "Tag" << Word << true << 0 << 0 << 0 << 3 << false;
    // From 3 the only "Tag" left is inside "Tags", which is not a whole word, so the search wraps
    // to 0.
    QTest::newRow("whole word, part of a word skipped, wraps")
        << "Tag Tags" << "Tag" << Word << true << 0 << 3 << 0 << 3 << true;
    QTest::newRow("whole word at the end") << "Vortag Tag" << "Tag" << Word << true << 0 << 0 << 7 << 3 << false;
    // Umlauts count as word characters, so "Tagä" is no whole-word match and the hit is at 5.
    QTest::newRow("whole word, umlaut after") << "Tagä Tag" << "Tag" << Word << true << 0 << 0 << 5 << 3 << false;
    QTest::newRow("whole word, umlaut before") << "äTag Tag" << "Tag" << Word << true << 0 << 0 << 5 << 3 << false;
    // The underscore joins the word, so "_Tag" is skipped, while the parenthesis before the second
    // "Tag" is a boundary.
    QTest::newRow("whole word, punctuation") << "_Tag (Tag)." << "Tag" << Word << true << 0 << 0 << 6 << 3 << false;
    QTest::newRow("whole word backwards") << "Tag Tage Tag" << "Tag" << Word << false << 12 << 12 << 9 << 3
                                          << false;
    // ^ and $ match at each line's start and end; from 1 the first line is already passed, so
    // "cd34" at 5 is found.
    QTest::newRow("regex groups and anchors")
        << "ab12\ncd34" << "^([a-z]+)(\\d+)$" << Regex << true << 1 << 1 << 5 << 4 << false;
    QTest::newRow("regex end of a line") << "eins\nzwei" << "s$" << Regex << true << 0 << 0 << 3 << 1 << false;
    // Without the Case flag the expression ignores case too.
    QTest::newRow("regex ignoring case") << "Ein HAUS" << "h.us" << Regex << true << 0 << 0 << 4 << 4 << false;
    QTest::newRow("regex word characters know umlauts")
        << "Größe" << "\\w+" << Regex << true << 0 << 0 << 0 << 5 << false;
    // The whole-word rule holds for expressions too: "Haus" inside "Hausboot" is followed by a
    // word character, so the hit is at 9.
    QTest::newRow("regex whole word") << "Hausboot Haus" << "H\\w+s" << (Regex | Word) << true << 0 << 0 << 9 << 4
                                      << false;
    // Backwards from 5 the match "b2" ending exactly at 5 is taken.
    QTest::newRow("regex backwards") << "a1 b2 c3" << "[a-z]\\d" << Regex << false << 5 << 5 << 3 << 2 << false;
    // The selection 0..2 covers "a1", so nothing lies before it and the search wraps to the last
    // match at 6.
    QTest::newRow("regex backwards wraps") << "a1 b2 c3" << "[a-z]\\d" << Regex << false << 0 << 2 << 6 << 2
                                           << true;
    // The empty match at the caret 0 is passed over and the empty match at 1 is returned with
    // length 0.
    QTest::newRow("regex empty match at the caret is skipped")
        << "ab" << "x*" << Regex << true << 0 << 0 << 1 << 0 << false;
    QTest::newRow("line break in the pattern") << "Ende\nAnfang" << "de\nAn" << 0 << true << 0 << 0 << 2 << 5
                                               << false;
    // CR LF in the pattern is read as the document's single '\n', so "de\r\nAn" matches 5
    // characters.
    QTest::newRow("CR LF in the pattern") << "Ende\nAnfang" << "de\r\nAn" << 0 << true << 0 << 0 << 2 << 5 << false;
    QTest::newRow("regex line break") << "Ende\nAnfang" << "e\\nA" << Regex << true << 0 << 0 << 3 << 3 << false;
    // An empty pattern finds nothing, plain or as an expression.
    QTest::newRow("empty search text") << "abc" << "" << 0 << true << 0 << 0 << -1 << 0 << false;
    QTest::newRow("empty search text, regex") << "abc" << "" << Regex << true << 0 << 0 << -1 << 0 << false;
    QTest::newRow("match at the very end") << "abcabc" << "bc" << 0 << true << 3 << 3 << 4 << 2 << false;
    QTest::newRow("wraps past the end") << "abc abc" << "abc" << 0 << true << 4 << 7 << 0 << 3 << true;
    // The only match is the one already selected; it is found again after wrapping.
    QTest::newRow("wraps to the only match") << "x abc" << "abc" << 0 << true << 2 << 5 << 2 << 3 << true;
    QTest::newRow("backwards") << "x abc abc" << "abc" << 0 << false << 9 << 9 << 6 << 3 << false;
    QTest::newRow("backwards from a match") << "x abc abc" << "abc" << 0 << false << 6 << 9 << 2 << 3 << false;
    // Backwards from 0 there is nothing before, so the search wraps to the last match at 4.
    QTest::newRow("wraps before the start") << "abc abc" << "abc" << 0 << false << 0 << 3 << 4 << 3 << true;
    QTest::newRow("a match over the caret is found after wrapping")
        << "abcdef" << "cde" << 0 << true << 3 << 3 << 2 << 3 << true;
    QTest::newRow("no match at all") << "abc" << "x" << 0 << false << 1 << 1 << -1 << 0 << false;
    // An invalid expression yields no match rather than an exception.
    QTest::newRow("invalid regex finds nothing") << "a(b" << "(b" << Regex << true << 0 << 0 << -1 << 0 << false;
}

void tst_TextSearch::find()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, options);
    QFETCH(bool, forward);
    QFETCH(int, selStart);
    QFETCH(int, selEnd);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(bool, wrapped);
    const TTextSearch search(pattern, {bool(options & Case), bool(options & Word), bool(options & Regex)});
    const TFindResult r =
        forward ? FindNext(search, text, selStart, selEnd) : FindPrevious(search, text, selStart, selEnd);
    // Length and Wrapped are compared only when something was found; rows with -1 check Start
    // alone.
    QCOMPARE(r.Match.Start, qsizetype(start));
    if (start >= 0) {
        QCOMPARE(r.Match.Length, qsizetype(length));
        QCOMPARE(r.Wrapped, wrapped);
    }
}

// The error text is German, quotes the pattern in typographic marks and ends with the position of
// the error; the same pattern without the Regex flag is plain text and valid.
void tst_TextSearch::invalidExpressionSaysWhyInGerman()
{
    const TTextSearch search(QStringLiteral("Haus(\\d"), {false, false, true});
    QVERIFY(!search.IsValid());
    QVERIFY2(search.ErrorText().startsWith(QStringLiteral("Der reguläre Ausdruck „Haus(\\d“ ist ungültig: ")),
             qPrintable(search.ErrorText()));
    QVERIFY(search.ErrorText().endsWith(QStringLiteral("(an Stelle 8).")));
    QVERIFY(TTextSearch(QStringLiteral("Haus(\\d"), {}).IsValid()); // plain text: no expression
}

// Plain replacements are taken literally except that CR LF and a lone CR become '\n'; expression
// replacements expand \n and $n groups, $0 as the whole match, the escapes \n, \t and \\, and $$
// as one dollar.
void tst_TextSearch::replacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain keeps backslashes") << "a1" << "a1" << 0 << "\\1$1" << "\\1$1";
    QTest::newRow("plain CR LF") << "a1" << "a1" << 0 << "x\r\ny\rz" << "x\ny\nz";
    QTest::newRow("groups with backslash") << "Kurt Meier" << "(\\w+) (\\w+)" << Regex << "\\2, \\1"
                                           << "Meier, Kurt";
    QTest::newRow("groups with dollar") << "Kurt Meier" << "(\\w+) (\\w+)" << Regex << "$2 $1 ($0)"
                                        << "Meier Kurt (Kurt Meier)";
    // Traced: \1 gives "a", then newline, tab, one backslash, one dollar from $$, and \2 gives
    // "b".
    QTest::newRow("escapes") << "ab" << "(a)(b)" << Regex << "\\1\\n\\t\\\\$$\\2" << "a\n\t\\$b";
    // The optional group took no part in matching "b", so \1 expands to nothing and the result is
    // "[]".
    QTest::newRow("a group that took no part") << "b" << "(a)?b" << Regex << "[\\1]" << "[]";
}

void tst_TextSearch::replacement()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, options);
    QFETCH(QString, replace);
    QFETCH(QString, expected);
    const TTextSearch search(pattern, {bool(options & Case), bool(options & Word), bool(options & Regex)});
    // Replacement needs a found match, here the first one searched forward over the whole text
    // 0..size.
    const TSearchMatch m = search.FindForward(text, 0, text.size());
    QVERIFY(m.Found());
    QCOMPARE(search.Replacement(text, m, replace), expected);
}

// from and to bound the stretch that is replaced, count is the number of replacements returned,
// and expected is the text after Replaced applies them.
void tst_TextSearch::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // -1: the end
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    QTest::newRow("plain, every one") << "Zelle, zelle, Zellen" << "zelle" << 0 << "Feld" << 0 << -1
                                      << "Feld, Feld, Feldn" << 3;
    QTest::newRow("whole words only") << "Zelle, zelle, Zellen" << "zelle" << Word << "Feld" << 0 << -1
                                      << "Feld, Feld, Zellen" << 2;
    QTest::newRow("inside a stretch") << "ab ab ab ab" << "ab" << 0 << "X" << 2 << 8 << "ab X X ab" << 2;
    // In the stretch 0..4 the second "ab" runs from 3 to 5, past the end, so only the first is
    // replaced.
    QTest::newRow("a match over the stretch's end stays") << "ab ab" << "ab" << 0 << "X" << 0 << 4 << "X ab" << 1;
    QTest::newRow("groups") << "a1 b2 c3" << "([a-z])(\\d)" << Regex << "\\2$1" << 0 << -1 << "1a 2b 3c" << 3;
    // The empty matches at 0, 1 and 2 each get one "-".
    QTest::newRow("empty matches") << "ab" << "x*" << Regex << "-" << 0 << -1 << "-a-b-" << 3;
    QTest::newRow("lines joined") << "a\nb\nc" << "\\n" << Regex << ", " << 0 << -1 << "a, b, c" << 2;
    QTest::newRow("lines made") << "a;b" << ";" << 0 << "\r\n" << 0 << -1 << "a\nb" << 1;
    // ^ matches at the start of each line, giving two replacements.
    QTest::newRow("line starts") << "a\nb" << "^" << Regex << "> " << 0 << -1 << "> a\n> b" << 2;
    QTest::newRow("nothing") << "abc" << "x" << 0 << "y" << 0 << -1 << "abc" << 0;
}

void tst_TextSearch::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, options);
    QFETCH(QString, replace);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    QFETCH(int, count);
    const TTextSearch search(pattern, {bool(options & Case), bool(options & Word), bool(options & Regex)});
    // The returned list is applied to the original text with Replaced, so the positions in each
    // TReplacement refer to that unchanged text.
    const std::vector<TReplacement> all = ReplaceAll(search, text, from, to < 0 ? text.size() : to, replace);
    QCOMPARE(int(all.size()), count);
    QCOMPARE(Replaced(text, all), expected);
}

QTEST_MAIN(tst_TextSearch)
#include "tst_textsearch.moc"
