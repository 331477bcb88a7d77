// Colour rules: the colour parser, the three list parsers, the preparation
// pass and the copying of rules and collections.
#include "ColorRules.h"
#include "HotSpot.h"

#include <QtTest>

#include <cstring>

namespace {

// Lines separated by '\n'; the empty text is the empty list.
TStrings Lines(const QByteArray& text)
{
    // QByteArray::split on an empty array gives one empty piece; the early return keeps the empty
    // text an empty list, so a test can tell no lines apart from one blank line ("\n" gives two
    // empty lines).
    TStrings lines;
    if (text.isEmpty())
        return lines;
    for (const QByteArray& line : text.split('\n'))
        lines.push_back(line.toStdString());
    return lines;
}

QString Hex(TColor c)
{
    // Six zero-padded lower-case hex digits, so expected and actual colours print alike; a value
    // above 0xFFFFFF prints in full.
    return QString::asprintf("%06x", c);
}

// The entries of a pair table that hold a key, each as index[begin][end]colour,
// colours as TColor (0xBBGGRR) in hex.
QString PairTable(const TColorRule& rule)
{
    QStringList out;
    // Walks all KeyPairCount entries but prints only those holding a key, each under its own
    // index, so a gap left by a skipped line shows as a missing index ("0[a][b]0000ff
    // 2[c][d]0000ff").
    for (int j = 0; j < rule.KeyPairCount; ++j) {
        const TKeyPair& p = rule.KeyPairs[j];
        if (p.BeginKey[0] == '\0' && p.EndKey[0] == '\0')
            continue;
        out << QString("%1[%2][%3]%4").arg(j).arg(QString::fromLatin1(p.BeginKey)).arg(QString::fromLatin1(p.EndKey)).arg(Hex(p.Color));
    }
    return out.join(' ');
}

// The keyword lookup with each slot character written as <n>.
QString ReadableLookup(const std::string& lookup)
{
    QString out;
    // A '+' right after '*' is followed by one raw slot byte; that byte is printed as its number
    // and `k` moves past it, so "*TD*+\x01*" reads "*TD*+<1>*". The k > 0 test keeps a leading '+'
    // from looking one byte before the string.
    for (std::size_t k = 0; k < lookup.size(); ++k) {
        out += QLatin1Char(lookup[k]);
        if (lookup[k] == '+' && k + 1 < lookup.size() && k > 0 && lookup[k - 1] == '*')
            out += QString("<%1>").arg(int(static_cast<unsigned char>(lookup[++k])));
    }
    return out;
}

QString SlotColors(const TColorRule& rule, int count)
{
    QStringList out;
    // Slots count from 1; a count of zero gives the empty string.
    for (int k = 1; k <= count; ++k)
        out << QString("%1=%2").arg(k).arg(Hex(rule.KeywordColors[k]));
    return out.join(' ');
}

} // namespace

class TestColorRules : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void setKeyPairCount();
    void parseKeyColor_data();
    void parseKeyColor();

    void keyBegEndLst_data();
    void keyBegEndLst();
    void keyBegEndLstTakesFirst40Lines();
    void keyLineEndLst_data();
    void keyLineEndLst();
    void setterCopiesListUnlessOwn();

    void keywords_data();
    void keywords();
    void defKeyColorTakesEffectAtNextParse();
    void keywordBeyond41ColoursTakesNearestSlot();

    void prepare_data();
    void prepare();
    void prepareRulesAlternates();
    void prepareRulesEveryCallWithoutKeyLines();

    void assignCopiesSettingsAndReparses();
    void assignRefusesHotSpot();
    void drawRulesAssign();
    void drawRulesAssignRefusesHotSpot();
};

// What a memo's new rule and its hot-spot settings hold before anyone sets
// them: the document window relies on these for everything it leaves unset.
void TestColorRules::defaults()
{
    TKeyOwner memo;
    TDrawRules rules(&memo);
    // A rule made through the collection's Add gets the collection's memo as its OwnerMemo.
    const TColorRule& rule = *rules.Add();
    QCOMPARE(rule.OwnerMemo, &memo);
    QCOMPARE(int(rule.ZOrder), 0);
    QVERIFY(rule.IntChar.empty());
    QVERIFY(rule.Keywords.empty() && rule.KeyBegEndLst.empty() && rule.KeyLineEndLst.empty());
    QCOMPARE(rule.KeyMaxHeight, 1);
    QCOMPARE(rule.KeyDrawingType, dtBeginEnd);
    QCOMPARE(rule.KeyCase, false);
    QCOMPARE(rule.Enabled, true);
    QCOMPARE(rule.PartWord, false);
    QCOMPARE(Hex(rule.DefKeyColor), Hex(255));
    QCOMPARE(Hex(rule.KeySelColor), Hex(65535));
    QCOMPARE(Hex(rule.KeyBrushColor), Hex(0x80000005));
    QCOMPARE(rule.KeyPairCount, 0);
    QVERIFY(!rule.KeyPairs);
    QVERIFY(rule.KeywordLookup.empty());

    const THotSpot hotSpot;
    QCOMPARE(int(hotSpot.BeginChar), 30);
    QCOMPARE(int(hotSpot.EndChar), 31);
    QCOMPARE(Hex(hotSpot.Color), Hex(0xFF0000));
    QCOMPARE(Hex(hotSpot.MarkerColor), Hex(0x80000005));
    QCOMPARE(hotSpot.Active, false);
    QCOMPARE(hotSpot.Underlined, true);
}

// The same size keeps the table and what it holds; zero or less frees it.
void TestColorRules::setKeyPairCount()
{
    TKeyOwner memo;
    TDrawRules rules(&memo);
    TColorRule& rule = *rules.Add();
    // One line is enough to make the full 40-entry table.
    rule.SetKeyBegEndLst({"<;>"});
    QCOMPARE(rule.KeyPairCount, 40);
    const TKeyPair* table = rule.KeyPairs.get();
    // The unchanged pointer shows that setting the current size neither reallocates nor clears the
    // entries.
    rule.SetKeyPairCount(40);
    QCOMPARE(rule.KeyPairs.get(), table);
    QCOMPARE(QByteArray(rule.KeyPairs[0].BeginKey), QByteArray("<"));
    rule.SetKeyPairCount(0);
    QCOMPARE(rule.KeyPairCount, 0);
    QVERIFY(!rule.KeyPairs);
    rule.SetKeyPairCount(3);
    QCOMPARE(rule.KeyPairCount, 3);
    QVERIFY(rule.KeyPairs);
    // A negative count is treated like zero: the count reads 0 and the table is freed.
    rule.SetKeyPairCount(-1);
    QCOMPARE(rule.KeyPairCount, 0);
    QVERIFY(!rule.KeyPairs);
}

void TestColorRules::parseKeyColor_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<uint>("color");

    // Expected values are TColor, 0xBBGGRR, so the name red gives 0x0000FF; every text that does
    // not parse gives 0xFFFFFF, as the rows from "BLUEISH" on show.
    QTest::newRow("red") << QByteArray("red") << 0x0000FFu;
    QTest::newRow("RED with spaces") << QByteArray("  RED ") << 0x0000FFu;
    QTest::newRow("control characters trimmed") << QByteArray("\tred\x01") << 0x0000FFu;
    QTest::newRow("blue") << QByteArray("blue") << 0xFF0000u;
    QTest::newRow("Fuchsia mixed case") << QByteArray("Fuchsia") << 0xFF00FFu;
    QTest::newRow("teal") << QByteArray("teal") << 0x808000u;
    QTest::newRow("name needs exact match") << QByteArray("BLUEISH") << 0xFFFFFFu;
    QTest::newRow("GREY is no name") << QByteArray("grey") << 0xFFFFFFu;
    // Hex digits are read as 0xRRGGBB and stored with the byte order reversed: "#FF8000" gives
    // R=FF, G=80, B=00, and so 0x0080FF.
    QTest::newRow("#FF8000") << QByteArray("#FF8000") << 0x0080FFu;
    QTest::newRow("FF8000") << QByteArray("FF8000") << 0x0080FFu;
    QTest::newRow("$FF8000") << QByteArray("$FF8000") << 0x0080FFu;
    QTest::newRow("lower-case digits") << QByteArray("#ff8000") << 0x0080FFu;
    QTest::newRow("# anywhere") << QByteArray("FF#8000") << 0x0080FFu;
    QTest::newRow("#0000FF") << QByteArray("#0000FF") << 0xFF0000u;
    // Eight digits give 0x12345678; only the low three bytes 34 56 78 are kept as R, G and B,
    // which gives 0x785634.
    QTest::newRow("top byte dropped") << QByteArray("#12345678") << 0x785634u;
    QTest::newRow("#FFFFFFFF") << QByteArray("#FFFFFFFF") << 0xFFFFFFu;
    // Short numbers count from the right: "80" is 0x000080 with B=80, which gives 0x800000; "ABC"
    // is 0x000ABC, which gives 0xBC0A00.
    QTest::newRow("80") << QByteArray("80") << 0x800000u;
    QTest::newRow("three digits") << QByteArray("ABC") << 0xBC0A00u;
    QTest::newRow("spaces before $") << QByteArray("# $FF") << 0xFF0000u;
    QTest::newRow("space before digits") << QByteArray("# FF") << 0xFFFFFFu;
    QTest::newRow("space inside") << QByteArray("#12 34") << 0xFFFFFFu;
    QTest::newRow("$ alone") << QByteArray("$") << 0xFFFFFFu;
    QTest::newRow("$$") << QByteArray("$$FF") << 0xFFFFFFu;
    QTest::newRow("empty") << QByteArray("") << 0xFFFFFFu;
    QTest::newRow("clRed") << QByteArray("clRed") << 0xFFFFFFu;
    QTest::newRow("#GG0000") << QByteArray("#GG0000") << 0xFFFFFFu;
    QTest::newRow("nine digits") << QByteArray("#123456789") << 0xFFFFFFu;
    QTest::newRow("ten digits") << QByteArray("#12345678AB") << 0xFFFFFFu;
    // The text is first cut to "# $1234567", which gives 0x1234567; its low three bytes 23 45 67
    // reverse to 0x674523.
    QTest::newRow("cut to ten characters first") << QByteArray("# $12345678") << 0x674523u;
}

void TestColorRules::parseKeyColor()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, color);
    // Comparing hex strings makes a failing row print both colours readably.
    QCOMPARE(Hex(ParseKeyColor(text.toStdString())), Hex(color));
}

void TestColorRules::keyBegEndLst_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<uint>("defKeyColor");
    QTest::addColumn<QString>("table");

    // Each expected table lists index[begin][end]colour for the filled entries only.
    QTest::newRow("one pair") << QByteArray("<;>") << 0xFF0000u << "0[<][>]ff0000";
    QTest::newRow("keys cut to 6") << QByteArray("ABCDEFGH;IJKLMNOP;blue") << 255u << "0[ABCDEF][IJKLMN]ff0000";
    QTest::newRow("blank line leaves its entry empty") << QByteArray("a;b\n\nc;d") << 255u << "0[a][b]0000ff 2[c][d]0000ff";
    // "none" has no ';' and ";x;red" has an empty begin key; both are skipped but keep their
    // indices, so "<;>" lands at index 2.
    QTest::newRow("no ; or leading ;") << QByteArray("none\n;x;red\n<;>") << 255u << "2[<][>]0000ff";
    QTest::newRow("comment pair with colour") << QByteArray("<!--;-->;black") << 255u << "0[<!--][-->]000000";
    // DefKeyColor 0 is not used because " red " parses after trimming, while the keys keep their
    // spaces.
    QTest::newRow("keys not trimmed") << QByteArray(" < ; > ; red ") << 0u << "0[ < ][ > ]0000ff";
    QTest::newRow("blank colour is the default") << QByteArray("<;>;\n<;>;  \t") << 0x008000u << "0[<][>]008000 1[<][>]008000";
    QTest::newRow("no end key") << QByteArray("<;") << 255u << "0[<][]0000ff";
    QTest::newRow("unknown colour is white") << QByteArray("<;>;nonsense") << 255u << "0[<][>]ffffff";
    // Everything after the second ';' is the colour text, so "red;x" does not parse and gives
    // white.
    QTest::newRow("colour text runs to the line end") << QByteArray("<;>;red;x") << 255u << "0[<][>]ffffff";
    QTest::newRow("quote pair") << QByteArray("\";\"") << 255u << "0[\"][\"]0000ff";
}

void TestColorRules::keyBegEndLst()
{
    QFETCH(QByteArray, lines);
    QFETCH(uint, defKeyColor);
    QFETCH(QString, table);

    TColorRule rule;
    rule.DefKeyColor = defKeyColor;
    // An earlier parse must not leave anything behind.
    rule.SetKeyBegEndLst({"x;y", "x;y", "x;y"});
    rule.SetKeyBegEndLst(Lines(lines));
    QCOMPARE(rule.KeyPairCount, 40);
    QCOMPARE(PairTable(rule), table);
}

void TestColorRules::keyBegEndLstTakesFirst40Lines()
{
    // 45 lines, of which only the first 40 can reach the 40-entry table.
    TStrings lines;
    for (int k = 0; k < 45; ++k)
        lines.push_back("b" + std::to_string(k) + ";e");
    TColorRule rule;
    rule.SetKeyBegEndLst(lines);
    QCOMPARE(rule.KeyPairCount, 40);
    QCOMPARE(QString(rule.KeyPairs[39].BeginKey), QString("b39"));
    QCOMPARE(int(rule.KeyBegEndLst.size()), 45); // the list itself is kept whole
}

void TestColorRules::keyLineEndLst_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<QString>("table");

    // As the rows show, "//;green" is a key with a colour, ";;gray" a key ";" with a colour,
    // ";rem" a key without a colour, and "x" a bare key taking the default 0000ff; the end key is
    // always empty.
    QTest::newRow("the four forms") << QByteArray("//;green\n;;gray\n;rem\nx") << "0[//][]008000 1[;][]808080 2[;rem][]0000ff 3[x][]0000ff";
    QTest::newRow("; alone") << QByteArray(";") << "0[;][]0000ff";
    // The blank first line keeps index 0 empty, so "#" lands at index 1.
    QTest::newRow("blank line") << QByteArray("\n#") << "1[#][]0000ff";
    QTest::newRow("long key cut") << QByteArray("verylongkey;red") << "0[verylo][]0000ff";
    QTest::newRow("blank colour") << QByteArray("rem;  ") << "0[rem][]0000ff";
}

void TestColorRules::keyLineEndLst()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, table);

    TColorRule rule;
    // Both lists fill the same KeyPairs table; no "<" entry may remain after the line-end parse.
    rule.SetKeyBegEndLst({"<;>;blue"}); // the same table: this parse replaces it
    rule.SetKeyLineEndLst(Lines(lines));
    QCOMPARE(PairTable(rule), table);
    QCOMPARE(rule.KeyLineEndLst, Lines(lines));
}

void TestColorRules::setterCopiesListUnlessOwn()
{
    TColorRule rule;
    rule.KeyBegEndLst = {"<;>"};
    // The argument is the member itself: the setter must not empty its own list before reading it,
    // and the list is still parsed.
    rule.SetKeyBegEndLst(rule.KeyBegEndLst);
    QCOMPARE(rule.KeyBegEndLst, TStrings({"<;>"}));
    QCOMPARE(PairTable(rule), QString("0[<][>]0000ff"));

    rule.Keywords = {"td"};
    rule.SetKeywords(rule.Keywords);
    QCOMPARE(rule.Keywords, TStrings({"td"}));

    const TStrings other = {"tr"};
    // A list from elsewhere is copied into the member.
    rule.SetKeywords(other);
    QCOMPARE(rule.Keywords, other);
}

void TestColorRules::keywords_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("keyCase");
    QTest::addColumn<QByteArray>("lookup");
    QTest::addColumn<QString>("colorSlots");

    // td has no colour and takes DefKeyColor, which is the same 0000ff as red, so it shares slot
    // 1; "#0000FF" is ff0000 as TColor and opens slot 2.
    QTest::newRow("shared and new slots") << QByteArray("table;red\ntd\ntr;#0000FF") << false
                                          << QByteArray("*TABLE*+<1>*TD*+<1>*TR*+<2>*") << "1=0000ff 2=ff0000";
    QTest::newRow("KeyCase keeps case") << QByteArray("table;red\ntd\ntr;#0000FF") << true
                                        << QByteArray("*table*+<1>*td*+<1>*tr*+<2>*") << "1=0000ff 2=ff0000";
    QTest::newRow("spaces around keyword kept") << QByteArray(" td ;blue") << false << QByteArray("* TD *+<1>*") << "1=ff0000";
    // Lines with an empty or blank keyword are skipped; the lookup is then the bare "*" and no
    // slot is used.
    QTest::newRow("no keyword") << QByteArray(";red\n   \n\n\t;") << false << QByteArray("*") << "";
    // Only a to z are upper-cased; the byte 0xE4 stays as it is.
    QTest::newRow("only a to z upper-cased") << QByteArray("\xe4td") << false << QByteArray("*\xe4TD*+<1>*") << "1=0000ff";
    // "a*b" is refused because '*' separates the lookup's entries; tr still gets slot 2, so slot
    // numbers leave no gap.
    QTest::newRow("* in keyword refused") << QByteArray("td;green\na*b;blue\ntr;blue") << false
                                          << QByteArray("*TD*+<1>*TR*+<2>*") << "1=008000 2=ff0000";
    // A '*' in the colour text only makes that colour unparseable, which gives white.
    QTest::newRow("* in colour text only") << QByteArray("td;*red") << false << QByteArray("*TD*+<1>*") << "1=ffffff";
}

void TestColorRules::keywords()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, keyCase);
    QFETCH(QByteArray, lookup);
    QFETCH(QString, colorSlots);

    TColorRule rule;
    rule.SetKeyCase(keyCase);
    rule.SetKeywords(Lines(lines));
    QCOMPARE(ReadableLookup(rule.KeywordLookup), QString::fromLatin1(lookup));
    // The number of slots to print is taken from the number of space-separated entries expected.
    QCOMPARE(SlotColors(rule, int(colorSlots.isEmpty() ? 0 : colorSlots.count(' ') + 1)), colorSlots);
}

void TestColorRules::defKeyColorTakesEffectAtNextParse()
{
    TColorRule rule;
    // dtKeyShow makes Prepare parse the keywords as well as the begin/end list.
    rule.KeyDrawingType = dtKeyShow;
    rule.Keywords = {"td"};
    rule.KeyBegEndLst = {"<;>"};
    rule.Prepare();
    // The colours already parsed keep the old default until the next Prepare parses them again.
    rule.DefKeyColor = clGreen;
    QCOMPARE(Hex(rule.KeywordColors[1]), Hex(clRed));
    QCOMPARE(Hex(rule.KeyPairs[0].Color), Hex(clRed));
    rule.Prepare();
    QCOMPARE(Hex(rule.KeywordColors[1]), Hex(clGreen));
    QCOMPARE(Hex(rule.KeyPairs[0].Color), Hex(clGreen));
}

void TestColorRules::keywordBeyond41ColoursTakesNearestSlot()
{
    TStrings lines;
    // k * 6 for k = 1 to 41 gives 41 distinct greys from 6 to 246, so every slot from 1 to 41 is
    // taken in order.
    for (int k = 1; k <= 41; ++k) // grey levels 6, 12, ... 246
        lines.push_back("k" + std::to_string(k) + ";" + QString::asprintf("%02X%02X%02X", k * 6, k * 6, k * 6).toStdString());
    lines.push_back("near17;#676869"); // 0x66 = 102 = 17 * 6
    lines.push_back("again5;#1E1E1E"); // exactly slot 5's colour
    lines.push_back("red;red");        // far from every grey: nearest is still a slot
    TColorRule rule;
    rule.SetKeyCase(true);
    rule.SetKeywords(lines);

    const QString lookup = ReadableLookup(rule.KeywordLookup);
    QVERIFY2(lookup.contains("*k41*+<41>*"), qPrintable(lookup));
    QVERIFY2(lookup.contains("*near17*+<17>*"), qPrintable(lookup));
    QVERIFY2(lookup.contains("*again5*+<5>*"), qPrintable(lookup));
    // Pure red (0,0,255 as bytes R,G,B) is nearest to the grey with the
    // smallest distance: (x)^2 + x^2 + (255-x)^2 is least at x = 85 -> slot 14 (84).
    QVERIFY2(lookup.contains("*red*+<14>*"), qPrintable(lookup));
    // A keyword that borrows slot 17 does not alter that slot's colour.
    QCOMPARE(Hex(rule.KeywordColors[17]), QString("666666"));
    // The format holds: every entry ends in "*+", a slot 1..41 and "*".
    for (std::size_t k = 0; k + 2 < rule.KeywordLookup.size(); ++k)
        if (rule.KeywordLookup[k] == '*' && rule.KeywordLookup[k + 1] == '+') {
            // Read as unsigned, so a slot byte above 127 cannot compare as negative.
            const int slot = static_cast<unsigned char>(rule.KeywordLookup[k + 2]);
            QVERIFY(slot >= 1 && slot <= 41);
        }
}

void TestColorRules::prepare_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("begEnd");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QByteArray>("keywords");
    QTest::addColumn<bool>("hasKeys");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("lookup");

    // hasKeys is what Prepare returns; an empty lookup means the keywords were not parsed at all,
    // while "*" means they were parsed and none was kept.
    QTest::newRow("BeginEnd with pairs") << int(dtBeginEnd) << QByteArray("<;>") << QByteArray("//") << QByteArray("td")
                                         << true << "0[<][>]0000ff" << "";
    // A single blank begin/end line still counts as keys, although it leaves the table empty.
    QTest::newRow("BeginEnd blank line counts") << int(dtBeginEnd) << QByteArray("\n") << QByteArray() << QByteArray()
                                                << true << "" << "";
    // dtBeginEnd parses neither the line-end list nor the keywords, so nothing counts and Prepare
    // returns false.
    QTest::newRow("BeginEnd only other lists") << int(dtBeginEnd) << QByteArray() << QByteArray("//") << QByteArray("td")
                                               << false << "" << "";
    // For dtBeginLineEnd the line-end list takes over the table and the begin/end entries are
    // gone.
    QTest::newRow("LineEnd replaces pairs") << int(dtBeginLineEnd) << QByteArray("<;>") << QByteArray("//") << QByteArray()
                                            << true << "0[//][]0000ff" << "";
    QTest::newRow("LineEnd own list only") << int(dtBeginLineEnd) << QByteArray() << QByteArray("//") << QByteArray()
                                           << true << "0[//][]0000ff" << "";
    QTest::newRow("KeyShow keywords") << int(dtKeyShow) << QByteArray() << QByteArray() << QByteArray("td")
                                      << true << "" << "*TD*+<1>*";
    // dtKeyShow with no keywords still returns true when it has pairs, and its keyword lookup is
    // the bare "*".
    QTest::newRow("KeyShow pairs also parsed") << int(dtKeyShow) << QByteArray("<;>") << QByteArray() << QByteArray()
                                               << true << "0[<][>]0000ff" << "*";
    // dtEventDraw uses neither the line-end list nor the keywords.
    QTest::newRow("EventDraw empty") << int(dtEventDraw) << QByteArray() << QByteArray("//") << QByteArray("td")
                                     << false << "" << "";
    QTest::newRow("EventDraw with pairs") << int(dtEventDraw) << QByteArray("<;>") << QByteArray() << QByteArray()
                                          << true << "0[<][>]0000ff" << "";
}

void TestColorRules::prepare()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, begEnd);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QByteArray, keywords);
    QFETCH(bool, hasKeys);
    QFETCH(QString, table);
    QFETCH(QString, lookup);

    TColorRule rule;
    QVERIFY(!rule.KeyPairs);
    // Lists filled directly, as a form loader does: nothing is parsed yet.
    rule.KeyDrawingType = TKeyDrawingType(kind);
    rule.KeyBegEndLst = Lines(begEnd);
    rule.KeyLineEndLst = Lines(lineEnd);
    rule.Keywords = Lines(keywords);
    QCOMPARE(rule.Prepare(), hasKeys);
    // The table is allocated even when every list is empty.
    QCOMPARE(rule.KeyPairCount, 40); // every prepared rule has a table
    QCOMPARE(PairTable(rule), table);
    QCOMPARE(ReadableLookup(rule.KeywordLookup), lookup);
}

void TestColorRules::prepareRulesAlternates()
{
    TKeyOwner memo;
    TDrawRules rules(&memo);
    // Filling the lists directly parses nothing; the collection is left needing preparation.
    for (const char* line : {"<;>", "\";\"", "<!--;-->"})
        rules.Add()->KeyBegEndLst = {line};
    QVERIFY(rules.NeedPrepare);

    // A parse restores the table; tamper with it between calls to see which
    // calls parse.
    QString parsedOn;
    for (int call = 1; call <= 6; ++call) {
        // Entry 0 of each table is overwritten with "X" before every call, so only a call that
        // parses brings back the real keys.
        for (int k = 0; k < rules.Count(); ++k)
            if (rules.Items(k)->KeyPairs)
                std::strcpy(rules.Items(k)->KeyPairs[0].BeginKey, "X");
        rules.PrepareRules();
        const bool parsed = QString(rules.Items(2)->KeyPairs[0].BeginKey) == "<!--"
                            && QString(rules.Items(0)->KeyPairs[0].BeginKey) == "<";
        if (parsed)
            parsedOn += QString::number(call);
        // NeedPrepare reads false after a call that parsed and true after one that did not; "135"
        // shows parsing on the first call and then every other call.
        QCOMPARE(rules.NeedPrepare, !parsed);
    }
    QCOMPARE(parsedOn, QString("135"));
}

void TestColorRules::prepareRulesEveryCallWithoutKeyLines()
{
    TKeyOwner memo;
    TDrawRules rules(&memo);
    // Neither rule has begin/end or line-end lines to parse.
    rules.Add()->KeyDrawingType = dtKeyShow;
    rules.Add()->KeyDrawingType = dtEventDraw;
    rules.Items(1)->Keywords = {"td"}; // irrelevant for its kind
    for (int call = 1; call <= 3; ++call) {
        if (rules.Items(0)->KeyPairs)
            std::strcpy(rules.Items(0)->KeyPairs[0].BeginKey, "X");
        rules.PrepareRules();
        // An empty begin key on every call shows that the table is rebuilt each time, and
        // NeedPrepare stays set.
        QCOMPARE(QString(rules.Items(0)->KeyPairs[0].BeginKey), QString());
        QCOMPARE(rules.NeedPrepare, true);
    }
}

void TestColorRules::assignCopiesSettingsAndReparses()
{
    TKeyOwner memoA;
    TKeyOwner memoB;
    TDrawRules sourceRules(&memoA);
    TDrawRules targetRules(&memoB);
    TColorRule& source = *sourceRules.Add();
    source.KeyDrawingType = dtBeginLineEnd;
    source.ZOrder = 9;
    source.KeyMaxHeight = 4;
    source.KeyCase = true;
    source.Enabled = false;
    source.PartWord = true;
    source.DefKeyColor = clGreen;
    source.KeyBrushColor = clAqua;
    source.KeySelColor = clFuchsia;
    source.IntChar = "source";
    source.Keywords = {"td"};
    source.KeyLineEndLst = {"//"};
    source.KeyBegEndLst = {"<;>"};

    // The target's own KeySelColor and IntChar come before Assign, which keeps them, as do its
    // OwnerMemo checks below.
    TColorRule& target = *targetRules.Add();
    target.KeySelColor = clNavy;
    target.IntChar = "target";
    target.Assign(source);

    QCOMPARE(int(target.KeyDrawingType), int(dtBeginLineEnd));
    QCOMPARE(int(target.ZOrder), 9);
    QCOMPARE(target.KeyMaxHeight, 4);
    QCOMPARE(target.KeyCase, true);
    QCOMPARE(target.Enabled, false);
    QCOMPARE(target.PartWord, true);
    QCOMPARE(Hex(target.DefKeyColor), Hex(clGreen));
    QCOMPARE(Hex(target.KeyBrushColor), Hex(clAqua));
    QCOMPARE(Hex(target.KeySelColor), Hex(clNavy));
    QCOMPARE(target.IntChar, std::string("target"));
    QCOMPARE(target.OwnerMemo, static_cast<TKeyOwner*>(&memoB));
    QCOMPARE(target.Keywords, source.Keywords);
    QCOMPARE(target.KeyLineEndLst, source.KeyLineEndLst);
    QCOMPARE(target.KeyBegEndLst, source.KeyBegEndLst);
    // Keywords parsed with the copied KeyCase and DefKeyColor.
    QCOMPARE(ReadableLookup(target.KeywordLookup), QString("*td*+<1>*"));
    QCOMPARE(Hex(target.KeywordColors[1]), Hex(clGreen));
    // The begin/end list is parsed last, whatever the kind ...
    QCOMPARE(PairTable(target), QString("0[<][>]008000"));
    // ... until a preparation restores the line-end entries.
    target.Prepare();
    QCOMPARE(PairTable(target), QString("0[//][]008000"));
}

void TestColorRules::assignRefusesHotSpot()
{
    TColorRule rule;
    rule.ZOrder = 3;
    THotSpot hotSpot;
    try {
        rule.Assign(hotSpot);
        QFAIL("no error raised");
    } catch (const EConvertError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QString("THotSpot kann nicht zu TColorRule zugewiesen werden"));
    }
    // The refused Assign leaves the rule's ZOrder as it was.
    QCOMPARE(int(rule.ZOrder), 3);
}

void TestColorRules::drawRulesAssign()
{
    TKeyOwner memoA;
    TKeyOwner memoB;
    TDrawRules source(&memoA);
    for (int k = 0; k < 3; ++k) {
        TColorRule* rule = source.Add();
        rule->ZOrder = std::uint8_t(10 + k);
        rule->KeyBegEndLst = {std::string(1, char('a' + k)) + ";z"};
    }
    TDrawRules target(&memoB);
    // The target's two rules are replaced, not added to: it ends with three.
    target.Add()->ZOrder = 99;
    target.Add()->ZOrder = 98;

    target.Assign(source);
    QCOMPARE(target.Count(), 3);
    QCOMPARE(source.Count(), 3);
    for (int k = 0; k < 3; ++k) {
        TColorRule* copy = target.Items(k);
        // Each copy is a new rule, owned by the target and its memo, and parsed on its own.
        QVERIFY(copy != source.Items(k));
        QCOMPARE(int(copy->ZOrder), 10 + k);
        QCOMPARE(copy->KeyBegEndLst, source.Items(k)->KeyBegEndLst);
        QCOMPARE(copy->OwnerMemo, static_cast<TKeyOwner*>(&memoB));
        QCOMPARE(copy->Collection(), &target);
        QCOMPARE(PairTable(*copy), QString("0[%1][z]0000ff").arg(QChar('a' + k)));
    }
    // The source rules keep their own memo.
    QCOMPARE(source.Items(0)->OwnerMemo, static_cast<TKeyOwner*>(&memoA));

    target.Assign(target); // onto itself: nothing lost
    QCOMPARE(target.Count(), 3);
    QCOMPARE(int(target.Items(2)->ZOrder), 12);
}

void TestColorRules::drawRulesAssignRefusesHotSpot()
{
    // A collection may be built with a null memo.
    TDrawRules rules(nullptr);
    rules.Add();
    rules.Add();
    THotSpot hotSpot;
    try {
        rules.Assign(hotSpot);
        QFAIL("no error raised");
    } catch (const EConvertError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QString("THotSpot kann nicht zu TDrawRules zugewiesen werden"));
    }
    // The refused Assign leaves both rules in place.
    QCOMPARE(rules.Count(), 2);
}

// Runs the tests with a core application only, so no GUI is needed.
QTEST_GUILESS_MAIN(TestColorRules)
#include "tst_colorrules.moc"
