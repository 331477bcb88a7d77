// The key scanner and the key list: which keys one rule finds in a range of
// text, where its records go, and what it reports to the memo.
#include "ColorRules.h"
#include "KeyList.h"

#include <QtTest>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

namespace {

// Checks how one colour rule's ScanKeys finds keys in a range of text, fills a TKeyDescrList and
// reports the span of its keys to the owning TKeyOwner (memo). Each case prepares a rule through
// SetUpRule and copies the text into a TWindow sized to the range. Scan then runs the rule and
// checks the invariants every scan must keep, reporting breaches as warnings that TWarningCounter
// counts. Data-driven rows cover begin/end pairs, begin/line-end keys and keywords. Further cases
// cover chained rules sharing one list, event-drawn rules, resuming from a saved TKeyScanState,
// and random rules. kRuleZOrder is the ZOrder SetUpRule gives each rule, so Scan can check that
// every record carries it.
constexpr std::uint8_t kRuleZOrder = 7;

// Lines separated by '\n'; the empty text is the empty list.
TStrings Lines(const QByteArray& text)
{
    TStrings lines;
    // QByteArray::split on an empty array yields one empty element, so without this check an empty
    // text would become one blank line, and a blank line hides later entries.
    if (text.isEmpty())
        return lines;
    for (const QByteArray& line : text.split('\n'))
        lines.push_back(line.toStdString());
    return lines;
}

// Puts the lines where the rule's kind reads them, as a form loader does,
// and prepares the rule.
void SetUpRule(TColorRule& rule, TKeyDrawingType kind, const QByteArray& lines, bool keyCase = false,
               bool partWord = false)
{
    rule.KeyDrawingType = kind;
    rule.KeyCase = keyCase;
    rule.PartWord = partWord;
    rule.ZOrder = kRuleZOrder;
    // Only the list that the rule's kind reads is filled; dtEventDraw rules take their keys from
    // the owner's handler and get no list.
    switch (kind) {
    case dtBeginEnd: rule.KeyBegEndLst = Lines(lines); break;
    case dtBeginLineEnd: rule.KeyLineEndLst = Lines(lines); break;
    case dtKeyShow: rule.Keywords = Lines(lines); break;
    case dtEventDraw: break;
    }
    // Prepare must come after the lists and flags are set; neverPreparedRuleFindsNothing shows
    // that a rule whose lists were never prepared finds no keys.
    rule.Prepare();
}

// A copy of text[base, endPos) with the NUL after it, sized exactly, so the
// address sanitizer catches any read outside the window.
struct TWindow {
    // Holds text[Base, endPos) followed by one NUL, so the scanner's end-of-text test falls
    // exactly at endPos. For example, "<a> <b>" with endPos 5 holds "<a> <" and a NUL.
    std::vector<char> Bytes;
    // Text position of Bytes[0]; ScanKeys receives it alongside Data(), so record positions come
    // back in whole-text coordinates even when the window starts later.
    std::int32_t Base;
    TWindow(const QByteArray& text, std::int32_t base, std::int32_t endPos)
        : Bytes(text.constData() + base, text.constData() + endPos), Base(base)
    {
        Bytes.push_back('\0');
    }
    const char* Data() const { return Bytes.data(); }
};

// Records [from, to) as "start..end/colour", colours as TColor (0xBBGGRR) hex.
QString Keys(const TKeyDescrList& list, int from, int to)
{
    QStringList out;
    for (int k = from; k < to; ++k)
        out << QString::asprintf("%d..%d/%06x", list[k].StartPos, list[k].EndPos, list[k].Color);
    return out.join(' ');
}

// The outcome of one Scan, compared by the data-driven and random cases.
struct TScan {
    // Records [0, Result) formatted by Keys().
    QString Keys;
    // What ScanKeys returned: the index just past the last record it wrote, or the incoming index
    // when nothing was found.
    std::int32_t Result = 0;
    bool OpenRecord = false; // a record left at Result that holds no key
};

// Scans with a fresh key list holding `freeRecords` unused records, then
// checks what must hold for every scan: records lie in the range, carry the
// rule's ZOrder and the right IsKeyword, the memo's key range covers exactly
// them, and every record after them holds no key.
TScan Scan(TColorRule& rule, TKeyOwner& memo, const TWindow& window, std::int32_t fromPos, std::int32_t endPos,
           int freeRecords)
{
    TKeyDescrList list;
    // Prefills records with KeyPosNone starts and junk in the other fields, so each found key must
    // overwrite every field and the scanner must treat these records as free.
    for (int k = 0; k < freeRecords; ++k) {
        int index = k;
        list.ReserveKey(index) = TKeyDescr{KeyPosNone, -5, 0x123456, 99, 1};
    }
    // Resets the memo's range so the comparison below sees only what this scan reported.
    memo.MinKeyPos = memo.MaxKeyPos = -1;
    TScan scan;
    scan.Result = rule.ScanKeys(0, window.Data(), window.Base, fromPos, endPos, list);
    scan.Keys = Keys(list, 0, scan.Result);
    // The list is longer than the result either because of prefilled records or because the
    // scanner reserved a record for a key that never closed.
    scan.OpenRecord = scan.Result < list.Count();

    std::int32_t minPos = -1;
    std::int32_t maxPos = -1;
    for (int k = 0; k < scan.Result; ++k) {
        const TKeyDescr& key = list[k];
        // EndPos must be below endPos, since EndPos is inclusive and the character at endPos is
        // the window's NUL.
        if (key.StartPos < fromPos || key.EndPos >= endPos || key.EndPos < key.StartPos)
            qWarning("record %d out of range: %s", k, qPrintable(scan.Keys));
        // IsKeyword must be 1 exactly for dtKeyShow rules and 0 for the pair kinds.
        if (key.ZOrder != kRuleZOrder || key.IsKeyword != (rule.KeyDrawingType == dtKeyShow ? 1 : 0))
            qWarning("record %d has ZOrder %d, IsKeyword %d", k, key.ZOrder, key.IsKeyword);
        // -1 marks "no record yet"; key positions are never negative, so the first record seeds
        // both bounds.
        minPos = minPos < 0 ? key.StartPos : std::min(minPos, key.StartPos);
        maxPos = maxPos < 0 ? key.EndPos : std::max(maxPos, key.EndPos);
    }
    // Records past the result may exist but must stay free; a reserved record left for an open key
    // must still read KeyPosNone.
    for (int k = scan.Result; k < list.Count(); ++k)
        if (list[k].StartPos != KeyPosNone)
            qWarning("record %d after the result holds a key", k);
    // The memo's range must equal the span of this scan's records, or stay -1..-1 when there are
    // none.
    if (memo.MinKeyPos != minPos || memo.MaxKeyPos != maxPos)
        qWarning("key range %d..%d, records span %d..%d", memo.MinKeyPos, memo.MaxKeyPos, minPos, maxPos);
    return scan;
}

// True when Scan reported no broken invariant (it warns instead of failing so
// that every case shows all its problems).
class TWarningCounter {
public:
    // The count lives in a function-local static because a QtMessageHandler is a plain function
    // pointer with no object to hold state; constructing a counter resets it to 0.
    TWarningCounter() { FPrevious = qInstallMessageHandler(&TWarningCounter::Handler); Count() = 0; }
    // Restores whatever handler was active, so nested or later tests are unaffected.
    ~TWarningCounter() { qInstallMessageHandler(FPrevious); }
    static int& Count()
    {
        static int count = 0;
        return count;
    }

private:
    static void Handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
    {
        // Only warnings count, but every message is still printed so a failing case shows its
        // details.
        if (type == QtWarningMsg)
            ++Count();
        fprintf(stderr, "%s\n", qPrintable(msg));
        (void)ctx;
    }
    QtMessageHandler FPrevious;
};

} // namespace

class TestKeyScanner : public QObject {
    Q_OBJECT
private slots:
    void reserveKeyClosesGaps();

    void scan_data();
    void scan();
    void neverPreparedRuleFindsNothing();
    void ruleWithoutOwnerStillScans();
    void twoRulesContinueTheList();
    void itemIndexBeyondTheListClosesTheGap();
    void upperTextOnlyGrows();

    void eventDraw_data();
    void eventDraw();
    void eventDrawWithoutBufferOrHandler();

    void longKeywordSearchedInFull();
    void keywordBeyond41ColoursIsColoured();
    void lineEndKeyStaysInsideRangeAfterAssign();
    void goesOnFromEveryPlace_data();
    void goesOnFromEveryPlace();

    void randomRulesAndTexts();
};

// ReserveKey clamps an index beyond Count() down to Count() and appends a record there; an index
// inside the list returns the existing record. Index 5 on an empty list becomes 0, and index 9
// with two records becomes 2.
void TestKeyScanner::reserveKeyClosesGaps()
{
    TKeyDescrList list;
    QCOMPARE(list.Count(), 0);
    int index = 5;
    TKeyDescr& first = list.ReserveKey(index);
    QCOMPARE(index, 0);
    QCOMPARE(list.Count(), 1);
    first.StartPos = 11;

    index = 0;
    QCOMPARE(&list.ReserveKey(index), &first); // an existing record is reused
    QCOMPARE(index, 0);
    QCOMPARE(list[0].StartPos, 11);

    index = 1;
    list.ReserveKey(index).StartPos = 12;
    index = 9;
    list.ReserveKey(index).StartPos = 13;
    QCOMPARE(index, 2);
    QCOMPARE(list.Count(), 3);

    // MarkAllFree only sets each StartPos to KeyPosNone; the records themselves stay, at the same
    // addresses.
    list.MarkAllFree();
    for (int k = 0; k < list.Count(); ++k)
        QCOMPARE(list[k].StartPos, KeyPosNone);
    QCOMPARE(&list[0], &first); // records outlive a reset
}

void TestKeyScanner::scan_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("keyCase");
    QTest::addColumn<bool>("partWord");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("fromPos");
    QTest::addColumn<int>("endPos"); // -1: the whole text
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("openRecord");

    // The kind column is an int, so the enum values are converted once here.
    const int be = dtBeginEnd;
    const int le = dtBeginLineEnd;
    const int ks = dtKeyShow;

    // --- begin/end ---
    QTest::newRow("open key ends the scan") << be << QByteArray("<;>") << false << false
        << QByteArray("a <b> c <d") << 0 << -1 << "2..4/0000ff" << true;
    // Both begin keys match at 0; the first line's pair is used, so the key runs to that pair's
    // '>' at 9 and takes its colour, blue (ff0000).
    QTest::newRow("tie: lower entry wins") << be << QByteArray("<;>;blue\n<!--;-->;black") << false << false
        << QByteArray("<!-- x -->") << 0 << -1 << "0..9/ff0000" << false;
    // '<' at 2 begins before '"' at 4, so the tag key wins and the quotes inside it open no key of
    // their own.
    QTest::newRow("earliest begin key wins") << be << QByteArray("\";\"\n<;>;blue") << false << false
        << QByteArray("a <b \"c\">") << 0 << -1 << "2..8/ff0000" << false;
    // The end key "-->" at 2..4 overlaps the begin key "<!--" at 0..3 and still closes it, so the
    // end search starts one past the begin key's start, not after the whole begin key.
    QTest::newRow("end key overlaps begin key") << be << QByteArray("<!--;-->") << false << false
        << QByteArray("<!-->") << 0 << -1 << "0..4/0000ff" << false;
    QTest::newRow("quoted word, unclosed quote") << be << QByteArray("\";\"") << false << false
        << QByteArray("a \"b\" c \"d") << 0 << -1 << "2..4/0000ff" << true;
    // With the same character as begin and end key, the end search starting at 1 finds the second
    // quote: 0..1.
    QTest::newRow("two quotes") << be << QByteArray("\";\"") << false << false
        << QByteArray("\"\"") << 0 << -1 << "0..1/0000ff" << false;
    // Worked trace: "ab" at 0, end "ba" at 1..2 gives 0..2; the next search starts at 2, after the
    // end key's first character, so "ab" at 2 and "ba" at 3..4 give 2..4.
    QTest::newRow("next search from after end key's first char") << be << QByteArray("ab;ba") << false << false
        << QByteArray("ababa") << 0 << -1 << "0..2/0000ff 2..4/0000ff" << false;
    // The blank line ends the pair list, so "c;d" is never used and only "a ... b" at 4..6 is
    // found.
    QTest::newRow("blank entry hides later ones") << be << QByteArray("a;b\n\nc;d") << false << false
        << QByteArray("c d a b") << 0 << -1 << "4..6/0000ff" << false;
    // An entry with no end key can open a key but never close it, so nothing is reported and a
    // record is left open.
    QTest::newRow("empty end key is never found") << be << QByteArray("<;") << false << false
        << QByteArray("<a>") << 0 << -1 << "" << true;
    // A begin/end key may span a CRLF; the colour black gives 000000.
    QTest::newRow("key spans lines") << be << QByteArray("<!--;-->;black") << false << false
        << QByteArray("<!-- a\r\nb -->") << 0 << -1 << "0..12/000000" << false;
    // The '>' at 2 closes no key that began before FromPos, so the scan from 2 finds only 4..6.
    QTest::newRow("from inside the text") << be << QByteArray("<;>") << false << false
        << QByteArray("<a> <b>") << 2 << -1 << "4..6/0000ff" << false;
    // With endPos 5 the window ends in "<" followed by NUL, so the second key stays open.
    QTest::newRow("NUL at EndPos cuts the range") << be << QByteArray("<;>") << false << false
        << QByteArray("<a> <b>") << 0 << 5 << "0..2/0000ff" << true;
    // An empty range finds nothing and reserves no record.
    QTest::newRow("empty range") << be << QByteArray("<;>") << false << false
        << QByteArray("<a>") << 3 << 3 << "" << false;

    // --- begin/line end ---
    QTest::newRow("line ends") << le << QByteArray("//") << false << false
        << QByteArray("a // b\r\nc // d") << 0 << -1 << "2..5/0000ff 10..13/0000ff" << false;
    QTest::newRow("key right before the line break") << le << QByteArray("//;green") << false << false
        << QByteArray("//\r\n//") << 0 << -1 << "0..1/008000 4..5/008000" << false;
    // '#' at 2 opens first, and "//" inside that key opens nothing until the line ends, giving
    // 2..9 in blue and 12..15 in the default colour.
    QTest::newRow("earliest of two line-end keys") << le << QByteArray("//\n#;blue") << false << false
        << QByteArray("a # b // c\r\n// d") << 0 << -1 << "2..9/ff0000 12..15/0000ff" << false;
    // Only CR followed by LF ends the line; the lone CR at 4 is part of the key.
    QTest::newRow("lone CR is no line break") << le << QByteArray("//") << false << false
        << QByteArray("// a\rb\r\nc") << 0 << -1 << "0..5/0000ff" << false;
    // The key ends at endPos - 1 = 5 and counts as closed, so no record is left open.
    QTest::newRow("line end at EndPos") << le << QByteArray("//") << false << false
        << QByteArray("x // y z") << 0 << 6 << "2..5/0000ff" << false;
    // The line ";;gray" yields the key ";" coloured gray (808080); the ';' at 1 lies before
    // FromPos 2, so only the one at 4 opens a key, which runs to 6.
    QTest::newRow("line-end key at range start") << le << QByteArray(";;gray") << false << false
        << QByteArray("a;\r\n; b") << 2 << -1 << "4..6/808080" << false;

    // --- keywords ---
    QTest::newRow("whole words only") << ks << QByteArray("td") << false << false
        << QByteArray("<td>td2 atd TD_x") << 0 << -1 << "1..2/0000ff 4..5/0000ff 12..13/0000ff" << false;
    // '@' counts as a letter, so "mail" in "x@mail" is not a whole word.
    QTest::newRow("at sign is a letter") << ks << QByteArray("mail") << false << false
        << QByteArray("x@mail y") << 0 << -1 << "" << false;
    QTest::newRow("at sign with PartWord") << ks << QByteArray("mail") << false << true
        << QByteArray("x@mail y") << 0 << -1 << "2..5/0000ff" << false;
    QTest::newRow("KeyCase: td is not TD") << ks << QByteArray("td") << true << false
        << QByteArray("TD") << 0 << -1 << "" << false;
    QTest::newRow("KeyCase: exact case found") << ks << QByteArray("td") << true << false
        << QByteArray("TD td") << 0 << -1 << "3..4/0000ff" << false;
    // The match at 1 fails because 'X' precedes it, and the search resumes past that match, so the
    // candidate at 3 is never tried.
    QTest::newRow("occurrences never overlap") << ks << QByteArray("A-A") << false << false
        << QByteArray("XA-A-A") << 0 << -1 << "" << false;
    // With PartWord, after "aa" at 0..1 the search resumes at 2, so no second, overlapping match
    // is reported.
    QTest::newRow("overlap with PartWord") << ks << QByteArray("aa") << false << true
        << QByteArray("aaa") << 0 << -1 << "0..1/0000ff" << false;
    QTest::newRow("at the very start") << ks << QByteArray("td") << false << false
        << QByteArray("td x") << 0 << -1 << "0..1/0000ff" << false;
    // The 'x' before FromPos 4 joins "td" into one word with KeyCase; without KeyCase, as in the
    // next row, the match at 4..5 counts.
    QTest::newRow("broken word, KeyCase") << ks << QByteArray("td") << true << false
        << QByteArray("ab xtd td") << 4 << -1 << "7..8/0000ff" << false;
    QTest::newRow("broken word, no KeyCase") << ks << QByteArray("td") << false << false
        << QByteArray("ab xtd td") << 4 << -1 << "4..5/0000ff 7..8/0000ff" << false;
    // Records come keyword by keyword, not in text order: every "table" match (case-insensitive),
    // then every "tab" match. The "tab" inside "table" is skipped because a letter follows it.
    QTest::newRow("keyword by keyword") << ks << QByteArray("table;blue\ntab;green") << false << false
        << QByteArray("<table> tab TABLE") << 0 << -1 << "1..5/ff0000 12..16/ff0000 8..10/008000" << false;
    // Each keyword is searched on its own, so two matches sharing the 'b' at 2 are both reported.
    QTest::newRow("overlapping keywords both reported") << ks << QByteArray("a-b\nb-c") << false << false
        << QByteArray("a-b-c") << 0 << -1 << "0..2/0000ff 2..4/0000ff" << false;
    // Digits and bytes 0xE4 and 0xC4 count as word boundaries here, so both "td" are found.
    QTest::newRow("digits, bytes above 127 are no letters") << ks << QByteArray("td") << false << false
        << QByteArray("2td\xe4 \xc4td") << 0 << -1 << "1..2/0000ff 6..7/0000ff" << false;
    // With endPos 5 the window's NUL follows "td" at 3..4, which ends the word.
    QTest::newRow("NUL after the keyword is no letter") << ks << QByteArray("td") << false << false
        << QByteArray("td tdx") << 0 << 5 << "0..1/0000ff 3..4/0000ff" << false;
    // Spaces in a keyword line are kept as part of the keyword: " td " matches at 1..4.
    QTest::newRow("keyword with spaces") << ks << QByteArray(" td ") << false << false
        << QByteArray(". td .") << 0 << -1 << "1..4/0000ff" << false;
    // A line with only a colour and a line with only a space give no keyword to find.
    QTest::newRow("no keywords") << ks << QByteArray(";red\n ") << false << false
        << QByteArray("td") << 0 << -1 << "" << false;
}

void TestKeyScanner::scan()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, lines);
    QFETCH(bool, keyCase);
    QFETCH(bool, partWord);
    QFETCH(QByteArray, text);
    QFETCH(int, fromPos);
    QFETCH(int, endPos);
    QFETCH(QString, keys);
    QFETCH(bool, openRecord);
    if (endPos < 0)
        endPos = text.size();
    // Each record formats as one space-free token, so the number of spaces plus one is the number
    // of records.
    const int expectedResult = keys.isEmpty() ? 0 : int(keys.count(' ')) + 1;

    TKeyOwner memo;
    TDrawRules rules(&memo);
    TColorRule& rule = *rules.Add();
    SetUpRule(rule, TKeyDrawingType(kind), lines, keyCase, partWord);

    // The same keys whether the window is the whole text or starts just
    // before FromPos, and whatever records the list held before.
    std::vector<std::int32_t> bases{0};
    // A window starting one character before FromPos is the narrowest window the scanner is given,
    // and it must find the same keys as the full text.
    if (fromPos > 0)
        bases.push_back(fromPos - 1);
    TWarningCounter warnings;
    for (std::int32_t base : bases)
        for (int freeRecords : {0, 6}) {
            const TWindow window(text, base, endPos);
            const TScan scan = Scan(rule, memo, window, fromPos, endPos, freeRecords);
            const QByteArray where = QByteArray("window base ") + QByteArray::number(base) + ", free records "
                                     + QByteArray::number(freeRecords);
            QVERIFY2(scan.Keys == keys, (where + ": " + scan.Keys.toUtf8()).constData());
            QCOMPARE(scan.Result, expectedResult);
            // OpenRecord also holds whenever more records were prefilled than the scan filled.
            QCOMPARE(scan.OpenRecord, openRecord || freeRecords > expectedResult);
        }
    QCOMPARE(TWarningCounter::Count(), 0);
}

void TestKeyScanner::neverPreparedRuleFindsNothing()
{
    TKeyOwner memo;
    TDrawRules rules(&memo);
    TColorRule& pairs = *rules.Add();
    pairs.KeyBegEndLst = {"<;>"};
    TColorRule& words = *rules.Add();
    words.KeyDrawingType = dtKeyShow;
    words.Keywords = {"td"};
    const TWindow window("<td>", 0, 4);
    TKeyDescrList list;
    // The unprepared rule returns the item index 3 unchanged, adds no record and leaves the memo's
    // range at -1.
    QCOMPARE(pairs.ScanKeys(3, window.Data(), 0, 0, 4, list), 3);
    QCOMPARE(words.ScanKeys(3, window.Data(), 0, 0, 4, list), 3);
    QCOMPARE(list.Count(), 0);
    QCOMPARE(memo.MinKeyPos, -1);
}

void TestKeyScanner::ruleWithoutOwnerStillScans()
{
    // This rule is not added to any TDrawRules, so it has no memo to report to, yet it still
    // records its keys.
    TColorRule rule;
    SetUpRule(rule, dtBeginEnd, "<;>");
    const TWindow window("<a> <b>", 0, 7);
    TKeyDescrList list;
    QCOMPARE(rule.ScanKeys(0, window.Data(), 0, 0, 7, list), 2);
    QCOMPARE(Keys(list, 0, 2), QString("0..2/0000ff 4..6/0000ff"));
}

void TestKeyScanner::twoRulesContinueTheList()
{
    // The document window's HTML rules, as a repaint runs them.
    TKeyOwner memo;
    TDrawRules rules(&memo);
    SetUpRule(*rules.Add(), dtBeginEnd, "<;>;blue");
    SetUpRule(*rules.Add(), dtBeginEnd, "\";\"");
    SetUpRule(*rules.Add(), dtBeginEnd, "<!--;-->;black");
    const QByteArray text = "<a href=\"x\">\r\n<b>\"q\"</b> <!-- c -->";
    const TWindow window(text, 0, text.size());

    TKeyDescrList list;
    std::int32_t index = 0;
    std::vector<std::int32_t> results;
    // Each rule continues the list at the index the previous rule returned, as a repaint would run
    // them.
    for (int k = 0; k < rules.Count(); ++k) {
        index = rules.Items(k)->ScanKeys(index, window.Data(), 0, 0, text.size(), list);
        results.push_back(index);
    }
    // The tag rule finds 4 keys, the quote rule 2 more, the comment rule 1. Each rule scans on its
    // own, so the quotes inside the tag and the comment matched by "<;>" are reported too.
    QCOMPARE(results, (std::vector<std::int32_t>{4, 6, 7}));
    QCOMPARE(Keys(list, 0, 7), QString("0..11/ff0000 14..16/ff0000 20..23/ff0000 25..34/ff0000 "
                                       "8..10/0000ff 17..19/0000ff 25..34/000000"));
    // The memo's range is not reset between rules, so it spans the keys of all three: 0..34.
    QCOMPARE(memo.MinKeyPos, 0);
    QCOMPARE(memo.MaxKeyPos, 34);

    // A rule whose key stays open leaves its record for the next rule.
    const QByteArray open = "<a \"x";
    const TWindow openWindow(open, 0, open.size());
    list.MarkAllFree();
    index = rules.Items(0)->ScanKeys(0, openWindow.Data(), 0, 0, open.size(), list);
    // The tag rule's key stays open: it returns 0 and leaves record 0 free, so the quote rule
    // reuses the same index and also leaves it free.
    QCOMPARE(index, 0);
    QCOMPARE(list[0].StartPos, KeyPosNone);
    index = rules.Items(1)->ScanKeys(index, openWindow.Data(), 0, 0, open.size(), list);
    QCOMPARE(index, 0);
    QCOMPARE(list[0].StartPos, KeyPosNone);
}

void TestKeyScanner::itemIndexBeyondTheListClosesTheGap()
{
    TColorRule rule;
    SetUpRule(rule, dtBeginEnd, "<;>");
    const TWindow window("<a> <b>", 0, 7);
    TKeyDescrList list;
    // Index 5 on an empty list is clamped by ReserveKey to 0, so the two records land at 0 and 1
    // and the result is 2.
    QCOMPARE(rule.ScanKeys(5, window.Data(), 0, 0, 7, list), 2);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(Keys(list, 0, 2), QString("0..2/0000ff 4..6/0000ff"));
    // Nothing found: the index comes back untouched.
    const TWindow plain("abc", 0, 3);
    // Nothing opens in "abc", so no record is reserved and the index 5 comes back unchanged.
    QCOMPARE(rule.ScanKeys(5, plain.Data(), 0, 0, 3, list), 5);
}

void TestKeyScanner::upperTextOnlyGrows()
{
    TColorRule rule;
    SetUpRule(rule, dtKeyShow, "td");
    TKeyDescrList list;
    const QByteArray longText = "td td td td";
    const TWindow longWindow(longText, 0, longText.size());
    QCOMPARE(rule.ScanKeys(0, longWindow.Data(), 0, 0, longText.size(), list), 4);
    // Without KeyCase the rule keeps an upper-cased copy of the text sized to the longest text
    // scanned.
    QCOMPARE(rule.UpperTextSize, int(longText.size()));
    const char* buffer = rule.UpperText.get();

    const QByteArray shortText = "x td";
    const TWindow shortWindow(shortText, 0, shortText.size());
    QCOMPARE(rule.ScanKeys(0, shortWindow.Data(), 0, 0, shortText.size(), list), 1);
    QCOMPARE(Keys(list, 0, 1), QString("2..3/0000ff"));
    // A shorter text reuses the same buffer; neither the pointer nor UpperTextSize shrinks.
    QCOMPARE(rule.UpperText.get(), buffer);
    QCOMPARE(rule.UpperTextSize, int(longText.size()));
}

void TestKeyScanner::eventDraw_data()
{
    // ColorLimMax sets the size of the memo's event buffer; the handler receives this size as its
    // length.
    QTest::addColumn<int>("colorLimMax");
    QTest::addColumn<int>("itemsCount"); // what the handler reports
    QTest::addColumn<QString>("keys");

    QTest::newRow("two records") << 10 << 2 << "100..103/0000ff 105..105/00ff00";
    // The handler's records are offsets from FromPos 100: a[0] 0..3 becomes 100..103. Count 20 is
    // capped at 10, and the cleared records beyond the two written show as 100..100 with colour 0.
    QTest::newRow("count capped at ColorLimMax") << 10 << 20
        << "100..103/0000ff 105..105/00ff00 100..100/000000 100..100/000000 100..100/000000 "
           "100..100/000000 100..100/000000 100..100/000000 100..100/000000 100..100/000000";
    QTest::newRow("negative count") << 10 << -3 << "";
    // With a buffer of one the handler writes only a[0].
    QTest::newRow("buffer of one") << 1 << 2 << "100..103/0000ff";
}

void TestKeyScanner::eventDraw()
{
    QFETCH(int, colorLimMax);
    QFETCH(int, itemsCount);
    QFETCH(QString, keys);

    TKeyOwner memo;
    memo.SetColorLimMax(colorLimMax);
    // Whatever an earlier repaint left in the buffer must not reach the handler.
    std::fill_n(memo.DrawEventKeys(), colorLimMax, TKeyDescr{1, 2, 3, 4, 1});
    TDrawRules rules(&memo);
    TColorRule& rule = *rules.Add();
    rule.KeyDrawingType = dtEventDraw;
    rule.ZOrder = 3;

    QByteArray text(100, 'x');
    text += "abcd ef";
    // The window starts at 99, one character before FromPos 100, so the handler's fromPos must be
    // Data() + 1.
    const TWindow window(text, 99, text.size());
    int calls = 0;
    memo.OnDraw = [&](TColorRule* sender, const char* fromPos, TKeyDescr* a, std::int32_t length,
                      std::int32_t& count) {
        ++calls;
        QCOMPARE(sender, &rule);
        QCOMPARE(static_cast<const void*>(fromPos), static_cast<const void*>(window.Data() + 1));
        QCOMPARE(QByteArray(fromPos), QByteArray("abcd ef"));
        QCOMPARE(length, colorLimMax);
        QCOMPARE(count, 0);
        for (int k = 0; k < length; ++k) {
            QCOMPARE(a[k].StartPos, 0);
            QCOMPARE(a[k].EndPos, 0);
            QCOMPARE(a[k].Color, TColor(0));
            QCOMPARE(int(a[k].ZOrder), 0);
            QCOMPARE(int(a[k].IsKeyword), 0);
        }
        // a[0] carries ZOrder 0 and IsKeyword 1; the checks below expect the rule's ZOrder 3 in
        // its place and IsKeyword forced to 0. a[1]'s nonzero ZOrder 9 is kept.
        a[0] = TKeyDescr{0, 3, clRed, 0, 1};
        if (length > 1)
            a[1] = TKeyDescr{5, 5, clLime, 9, 0};
        count = itemsCount;
    };

    TKeyDescrList list;
    // Item index 2 on an empty list: the first record ReserveKey makes is clamped to 0.
    const std::int32_t result = rule.ScanKeys(2, window.Data(), 99, 100, text.size(), list);
    QCOMPARE(calls, 1);
    const int expected = keys.isEmpty() ? 0 : int(keys.count(' ')) + 1;
    // The list was empty, so the first record closes the gap to index 0.
    QCOMPARE(result, expected == 0 ? 2 : expected);
    QCOMPARE(Keys(list, 0, expected), keys);
    for (int k = 0; k < expected; ++k) {
        QCOMPARE(int(list[k].ZOrder), k == 1 ? 9 : 3);
        QCOMPARE(int(list[k].IsKeyword), 0);
    }
    QCOMPARE(memo.MinKeyPos, expected ? 100 : -1);
    // The range is 100..105 with both records and 100..103 with only a[0], matching the offsets
    // shifted by FromPos.
    QCOMPARE(memo.MaxKeyPos, expected ? (expected > 1 ? 105 : 103) : -1);
}

void TestKeyScanner::eventDrawWithoutBufferOrHandler()
{
    TKeyOwner memo;
    TDrawRules rules(&memo);
    TColorRule& rule = *rules.Add();
    rule.KeyDrawingType = dtEventDraw;
    int calls = 0;
    memo.OnDraw = [&](TColorRule*, const char*, TKeyDescr*, std::int32_t, std::int32_t& count) {
        ++calls;
        count = 1;
    };
    const TWindow window("abc", 0, 3);
    TKeyDescrList list;

    // ColorLimMax is still 0 here, so the handler is never called and the index comes back
    // unchanged.
    QCOMPARE(rule.ScanKeys(4, window.Data(), 0, 0, 3, list), 4); // ColorLimMax 0
    QCOMPARE(calls, 0);

    memo.SetColorLimMax(5);
    memo.DrawEventKeys()[0] = TKeyDescr{1, 2, 3, 4, 1};
    memo.OnDraw = nullptr;
    QCOMPARE(rule.ScanKeys(4, window.Data(), 0, 0, 3, list), 4);
    // The buffer is cleared before the handler check, so a missing handler still zeroes it and
    // adds no record.
    QCOMPARE(memo.DrawEventKeys()[0].StartPos, 0); // cleared even without a handler
    QCOMPARE(list.Count(), 0);

    TColorRule loose; // no memo: no handler to ask
    loose.KeyDrawingType = dtEventDraw;
    QCOMPARE(loose.ScanKeys(4, window.Data(), 0, 0, 3, list), 4);
}

void TestKeyScanner::longKeywordSearchedInFull()
{
    const std::string keyword = "abcdefghijklmnopqrstuvwxyz0123456789ABCD"; // 40 characters
    TColorRule rule;
    SetUpRule(rule, dtKeyShow, QByteArray::fromStdString(keyword), true);
    // The first 31 characters alone, and the whole keyword.
    const QByteArray text = QByteArray::fromStdString(keyword.substr(0, 31) + "xxxxxxxxx " + keyword + " ");
    const TWindow window(text, 0, text.size());
    TKeyDescrList list;
    QCOMPARE(rule.ScanKeys(0, window.Data(), 0, 0, text.size(), list), 1);
    QCOMPARE(list[0].StartPos, 41);
    QCOMPARE(list[0].EndPos, 80);
    // CurKeyword holds only the first 31 characters, yet the scan compared all 40: the
    // 40-character word at 0 that shares the 31-character prefix is not reported.
    QCOMPARE(std::string(rule.CurKeyword), keyword.substr(0, 31));
}

void TestKeyScanner::keywordBeyond41ColoursIsColoured()
{
    // name(k) is 'w' plus two letters from k: name(1) is "wab", name(41) is "wbp".
    const auto name = [](int k) { return std::string{'w', char('a' + k / 26), char('a' + k % 26)}; };
    TStrings lines;
    for (int k = 1; k <= 41; ++k)
        lines.push_back(name(k) + ";" + QString::asprintf("%02X0000", k * 6).toStdString());
    lines.push_back("extra;#670000"); // nearest to slot 17 (0x66)
    TColorRule rule;
    rule.KeyDrawingType = dtKeyShow;
    rule.Keywords = lines;
    rule.Prepare();
    const QByteArray text = QByteArray::fromStdString(name(1) + " extra " + name(41));
    const TWindow window(text, 0, text.size());
    TKeyDescrList list;
    QCOMPARE(rule.ScanKeys(0, window.Data(), 0, 0, text.size(), list), 3);
    // name(1) gets 1 * 6 = 0x06 (000006) and name(41) 41 * 6 = 0xF6 (0000f6). "extra" is coloured
    // 000066, slot 17's colour, not its own 0x67. Records follow line order, so "extra" comes
    // last.
    QCOMPARE(Keys(list, 0, 3), QString("0..2/000006 10..12/0000f6 4..8/000066"));
}

void TestKeyScanner::lineEndKeyStaysInsideRangeAfterAssign()
{
    // Right after Assign a line-end rule's table holds the begin/end pairs,
    // whose end keys would reach past the line end.
    TColorRule source;
    source.KeyDrawingType = dtBeginLineEnd;
    source.KeyBegEndLst = {"<;-->"};
    source.KeyLineEndLst = {"<"};
    TColorRule rule;
    rule.Assign(source);
    const QByteArray text = "a <b\r\nc <d";
    const TWindow window(text, 0, text.size());
    TKeyDescrList list;
    // The first key ends before the CR at 3, plus the end key "-->"'s length, giving 6. The second
    // key would reach 12 by the same rule but stops at the last character, 9.
    QCOMPARE(rule.ScanKeys(0, window.Data(), 0, 0, text.size(), list), 2);
    QCOMPARE(Keys(list, 0, 2), QString("2..6/0000ff 8..9/0000ff"));
}

void TestKeyScanner::goesOnFromEveryPlace_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("assigned");
    QTest::addColumn<QByteArray>("text");

    // Mixes tags, quotes, complete, empty and unclosed comments, and CRLFs, so saved states fall
    // inside every kind of key.
    const QByteArray html = "<p class=\"a\"> <!-- <b> \"c\" --> <!----> x\r\n<i>\"d\" <!-- e\r\n--> \"f";
    QTest::newRow("begin and end keys") << int(dtBeginEnd) << QByteArray("<!--;-->\n<;>\n\";\"") << false << html;
    QTest::newRow("end key overlapping the begin key")
        << int(dtBeginEnd) << QByteArray("aba;aba") << false << QByteArray("ababababa xabab aba");
    QTest::newRow("line-end keys") << int(dtBeginLineEnd) << QByteArray("//\n<!--") << false
                                   << QByteArray("a // b <!-- c\r\n// d\r\n\r\nx <!--\r\n//");
    // Right after Assign the table holds begin/end pairs: the key runs past
    // the CR by the end key's length.
    QTest::newRow("line-end rule right after Assign")
        << int(dtBeginLineEnd) << QByteArray("<!--;-->") << true
        << QByteArray("a <!-- b\r\nc <!-- d\r\n\r\n<!--\r\nx <!-- <!--\r\ne");
    QTest::newRow("keywords") << int(dtKeyShow) << QByteArray("lorem ipsum\naba\ntd") << false
                              << QByteArray("ababa lorem ipsum td xtd lorem lorem ipsum\r\naba td");
}

// A scan writes its state down at every place it passes; a scan that goes on
// from any of them, with the text from the character before the earliest
// place the state names, finds what the whole scan finds from there on. The
// place may lie inside a begin key, an end key or a keyword.
void TestKeyScanner::goesOnFromEveryPlace()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, lines);
    QFETCH(bool, assigned);
    QFETCH(QByteArray, text);
    TKeyOwner memo;
    TDrawRules rules(&memo);
    TColorRule& rule = *rules.Add();
    if (assigned) {
        TColorRule source;
        source.KeyDrawingType = TKeyDrawingType(kind);
        source.KeyBegEndLst = Lines(lines);
        source.KeyLineEndLst = {"<!--"};
        rule.Assign(source);
    } else {
        SetUpRule(rule, TKeyDrawingType(kind), lines);
    }
    const std::int32_t n = text.size();
    const TWindow whole(text, 0, n);
    TKeyScanState start;
    TKeyDescrList all;
    // A full scan from a fresh state. INT32_MIN takes the place where the resumed scans below pass
    // their mark m, and no marks are recorded.
    const std::int32_t count = rule.ScanKeysFrom(0, whole.Data(), 0, start, n, INT32_MIN, nullptr, 0, nullptr, all);
    // At least three keys are needed for the comparisons to exercise anything.
    QVERIFY(count >= 3);

    std::vector<std::int32_t> marks;
    // Marks begin at 1 and stop where the rule's lookahead would run past the text's end.
    for (std::int32_t m = 1; m + rule.ScanLookahead() <= n; ++m)
        marks.push_back(m);
    std::vector<TKeyScanState> marked(marks.size());
    TKeyDescrList list;
    // Rescans the whole text, this time storing the scanner's state at each mark into marked.
    rule.ScanKeysFrom(0, whole.Data(), 0, start, n, INT32_MIN, marks.data(), marks.size(), marked.data(), list);
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const std::int32_t m = marks[k];
        // The window begins one character before the earliest position the saved state still
        // reads, clamped at 0, mirroring the narrow window in scan().
        const std::int32_t base = std::max(marked[k].ReadFrom() - 1, 0);
        QVERIFY(base <= m);
        const TWindow window(text, base, n);
        TKeyDescrList resumed;
        const std::int32_t got =
            rule.ScanKeysFrom(0, window.Data(), base, marked[k], n, m, nullptr, 0, nullptr, resumed);
        QStringList expected;
        // Expected keys are the full scan's records whose EndPos is at or past the mark, in the
        // full scan's order.
        for (int i = 0; i < count; ++i)
            if (all[i].EndPos >= m)
                expected << Keys(all, i, i + 1);
        QVERIFY2(Keys(resumed, 0, got) == expected.join(' '),
                 qPrintable(QString("from %1: %2, expected %3").arg(m).arg(Keys(resumed, 0, got), expected.join(' '))));
    }
}

void TestKeyScanner::randomRulesAndTexts()
{
    // Random rules over random texts, each scanned through the whole text and
    // through a window of exactly the scanned range plus one character: both
    // must agree, stay inside the range, and be real occurrences of the keys.
    std::mt19937 random(20240611);
    // Draws a value in [0, n); n must be positive.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Keys may contain ';' and '*', so some rule lines are malformed on purpose.
    const std::string keyAlphabet = "<>\"-/;a*@ A";
    const std::string textAlphabet = "<>\"-/a@ A\xe4";
    const auto randomString = [&](const std::string& alphabet, int maxLen) {
        std::string s;
        const int len = 1 + pick(maxLen);
        for (int k = 0; k < len; ++k)
            s += alphabet[std::size_t(pick(int(alphabet.size())))];
        return s;
    };

    TWarningCounter warnings;
    int keysSeen = 0;
    for (int round = 0; round < 1500; ++round) {
        const TKeyDrawingType kinds[] = {dtBeginEnd, dtBeginLineEnd, dtKeyShow};
        TKeyOwner memo;
        TDrawRules rules(&memo);
        TColorRule& rule = *rules.Add();
        const TKeyDrawingType kind = kinds[pick(3)];
        QByteArray lines;
        // One to four rule lines per round.
        for (int k = 1 + pick(4); k > 0; --k) {
            // Mostly well-formed lines of the rule's kind, now and then anything.
            std::string line = randomString(keyAlphabet, 1 + pick(3));
            // One line in six is an arbitrary string of up to 8 characters, whatever the kind.
            if (pick(6) == 0)
                line = randomString(keyAlphabet, 8);
            else if (kind == dtBeginEnd)
                line += ";" + randomString(keyAlphabet, 1 + pick(3));
            if (pick(3) == 0)
                line += pick(2) ? ";blue" : ";#00ff00";
            lines += QByteArray::fromStdString(line) + (k > 1 ? "\n" : "");
        }
        SetUpRule(rule, kind, lines, pick(2) == 1, pick(2) == 1);

        // Three texts per rule, without re-preparing, so buffers such as UpperText carry over from
        // a longer text to a shorter one.
        for (int scan = 0; scan < 3; ++scan) { // the rule's scratch carries over
            QByteArray text;
            for (int k = pick(40); k > 0; --k)
                text += pick(6) == 0 ? QByteArray("\r\n") : QByteArray::fromStdString(randomString(textAlphabet, 5));
            // fromPos lies in [0, size] and endPos in [fromPos, size], so empty ranges and ranges
            // at the very end occur.
            const std::int32_t fromPos = pick(int(text.size()) + 1);
            const std::int32_t endPos = fromPos + pick(int(text.size()) - fromPos + 1);
            const TWindow whole(text, 0, endPos);
            const TWindow narrow(text, std::max(0, fromPos - 1), endPos);
            // The whole-text scan gets a random number of prefilled records, the narrow one none;
            // their results must still agree.
            const TScan a = Scan(rule, memo, whole, fromPos, endPos, pick(4));
            const TScan b = Scan(rule, memo, narrow, fromPos, endPos, 0);
            QCOMPARE(a.Keys, b.Keys);
            QCOMPARE(a.Result, b.Result);
            keysSeen += a.Result;

            TKeyDescrList list;
            // Scan keeps its list local, so the records are fetched again to check each key's
            // text.
            rule.ScanKeys(0, whole.Data(), 0, fromPos, endPos, list);
            for (int k = 0; k < a.Result; ++k) {
                const std::string key = text.mid(list[k].StartPos, list[k].EndPos - list[k].StartPos + 1).toStdString();
                bool genuine = false;
                if (rule.KeyDrawingType == dtKeyShow) {
                    std::string word = key;
                    // Without KeyCase only ASCII a-z are upper-cased, matching the bytes above 127
                    // that are no letters.
                    if (!rule.KeyCase)
                        for (char& c : word)
                            c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
                    genuine = rule.KeywordLookup.find("*" + word + "*+") != std::string::npos;
                } else {
                    // Pairs are checked until the first one with an empty begin key, the entry
                    // that hides later ones.
                    for (int j = 0; j < rule.KeyPairCount && rule.KeyPairs[j].BeginKey[0]; ++j) {
                        const TKeyPair& p = rule.KeyPairs[j];
                        const std::string end = p.EndKey;
                        // A pair key is genuine when it starts with some pair's begin key in that
                        // pair's colour, and either holds no CRLF (line-end kind) or ends with the
                        // pair's end key (begin/end kind).
                        genuine = genuine
                                  || (key.rfind(p.BeginKey, 0) == 0 && p.Color == list[k].Color
                                      && (rule.KeyDrawingType == dtBeginLineEnd
                                              ? key.find("\r\n") == std::string::npos
                                              : key.size() >= end.size()
                                                    && key.compare(key.size() - end.size(), end.size(), end) == 0));
                    }
                }
                QVERIFY2(genuine, ("not a key: [" + key + "] in [" + text.toStdString() + "]").c_str());
            }
        }
    }
    QCOMPARE(TWarningCounter::Count(), 0);
    qDebug("%d keys in random scans", keysSeen);
    // Requires that over 2000 keys were found overall, so the random rounds are not mostly empty
    // scans.
    QVERIFY(keysSeen > 2000); // the generator does reach the interesting cases
}

// Generates a main that runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestKeyScanner)
#include "tst_keyscanner.moc"
