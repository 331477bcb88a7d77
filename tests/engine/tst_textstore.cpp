// The memo's text store without a widget: edits against a plain string,
// the line index against a count of the text's CR LFs, word wrap against
// display lines written out by hand and against a wrap made anew, x across
// long lines, and the single undo step against what the text control did;
// the same for a text of two bytes a character against a UTF-16 string,
// its words the table cannot measure measured by a stand-in measurer.
#include "TextCore.h"
#include "TextUnits.h"
#include "UndoRecord.h"

#include <QtTest>

#include <string>
#include <vector>

namespace {

// "pos:removed:text" with "\r" and "\n" written as "<" and ">", a blank as
// "_" (the text may hold ':').
struct TEditStep {
    int Pos;
    int Removed;
    std::string Text;
};

std::vector<TEditStep> ParseScript(const QString& script)
{
    std::vector<TEditStep> steps;
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = step.split(QLatin1Char(':'));
        std::string text = parts.mid(2).join(QLatin1Char(':')).toStdString();
        for (char& c : text)
            c = c == '<' ? '\r' : c == '>' ? '\n' : c == '_' ? ' ' : c;
        steps.push_back({parts[0].toInt(), parts[1].toInt(), text});
    }
    return steps;
}

std::string Bytes(const QString& s)
{
    std::string out = s.toStdString();
    for (char& c : out)
        c = c == '<' ? '\r' : c == '>' ? '\n' : c;
    return out;
}

std::vector<std::int32_t> CountLineStarts(const std::string& text)
{
    std::vector<std::int32_t> starts{0};
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '\r' && text[i + 1] == '\n')
            starts.push_back(std::int32_t(i + 2));
    return starts;
}

std::vector<std::int32_t> LineStarts(const TTextCore& core)
{
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < core.Lines().LineCount(); ++i)
        out.push_back(core.Lines().LineStart(i));
    return out;
}

std::vector<std::int32_t> DisplayStarts(const TTextCore& core)
{
    std::vector<std::int32_t> out;
    for (std::int32_t d = 0; d < core.Wrap().DisplayLineCount(); ++d)
        out.push_back(core.Wrap().DisplayLineStart(d));
    return out;
}

// The display lines of a wrap made anew line by line.
std::vector<std::int32_t> FreshDisplayStarts(const TTextCore& core)
{
    std::vector<std::int32_t> out;
    for (std::int32_t line = 0; line < core.Lines().LineCount(); ++line)
        for (std::int32_t s : core.Wrap().WrapLine(line))
            out.push_back(s);
    return out;
}

QStringList DisplayLines(const TTextCore& core)
{
    QStringList out;
    for (std::int32_t d = 0; d < core.Wrap().DisplayLineCount(); ++d) {
        const std::int32_t from = core.Wrap().DisplayLineStart(d);
        out << QString::fromLatin1(core.Read(from, core.Wrap().DisplayLineEnd(d) - from).c_str());
    }
    return out;
}

// Every byte 8 px wide, the soft hyphen and the controls but tab 0 wide, a
// tab stop every 32 px: widths in whole 64ths, as the text layout gives them.
TAdvanceTable Table()
{
    TAdvanceTable t;
    for (int i = 0; i < 256; ++i)
        t.Width[i] = (i < 32 || i == 0x7F || i == 0xAD) ? 0 : 8;
    t.Width[int('W')] = 12.5;
    t.TabDistance = 32;
    return t;
}

void SetWrapped(TTextCore& core, double chars)
{
    core.Wrap().SetAdvances(Table());
    core.Wrap().SetWrap(true, chars * 8);
    core.Wrap().Compute(0, core.Lines().LineCount());
}

// Two bytes a character: "<" CR, ">" LF, "_" a blank, "^" and "$" the two
// halves of a surrogate pair (U+1F600).
std::u16string Units(const QString& s)
{
    std::u16string out = s.toStdU16String();
    for (char16_t& c : out)
        c = c == u'<' ? u'\r' : c == u'>' ? u'\n' : c == u'_' ? u' ' : c == u'^' ? char16_t(0xD83D) : c == u'$' ? char16_t(0xDE00) : c;
    return out;
}

struct TWideStep {
    int Pos;
    int Removed;
    std::u16string Text;
};

std::vector<TWideStep> ParseWideScript(const QString& script)
{
    std::vector<TWideStep> steps;
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = step.split(QLatin1Char(':'));
        steps.push_back({parts[0].toInt(), parts[1].toInt(), Units(parts.mid(2).join(QLatin1Char(':')))});
    }
    return steps;
}

// The stand-in for the view's text layout: every character the code page
// lacks twice as wide as a letter (16 px), a surrogate pair three letters
// (12 px on each half), the rest as the table has them.
double StandInWidth(char16_t u)
{
    if (TextUnits::IsHighSurrogate(u) || TextUnits::IsLowSurrogate(u))
        return 12;
    const int b = TextUnits::ByteOf(u);
    return b >= 0 ? Table().Width[b] : 16;
}

void StandInMeasurer(const char16_t* units, std::int32_t count, double* advances)
{
    for (std::int32_t k = 0; k < count; ++k)
        advances[k] = StandInWidth(units[k]);
}

void SetWrappedWide(TTextCore& core, double chars)
{
    core.Wrap().SetMeasurer(StandInMeasurer);
    SetWrapped(core, chars);
}

// The x at each position of a line by the stand-in's widths, as the core
// should sum them: a pair's width at its first half, a tab to its stop.
std::vector<double> StandInX(const std::u16string& line)
{
    std::vector<double> x{0};
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t u = line[i];
        double next = x.back();
        if (u == u'\t')
            next = (std::floor(next / Table().TabDistance) + 1) * Table().TabDistance;
        else if (TextUnits::IsLowSurrogate(u) && i > 0 && TextUnits::IsHighSurrogate(line[i - 1]))
            next += 0;
        else if (TextUnits::IsHighSurrogate(u) && i + 1 < line.size() && TextUnits::IsLowSurrogate(line[i + 1]))
            next += StandInWidth(u) + StandInWidth(line[i + 1]);
        else
            next += StandInWidth(u);
        x.push_back(next);
    }
    return x;
}

std::vector<std::int32_t> CountLineStarts(const std::u16string& text)
{
    std::vector<std::int32_t> starts{0};
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'\r' && text[i + 1] == u'\n')
            starts.push_back(std::int32_t(i + 2));
    return starts;
}

QStringList DisplayLinesUtf16(const TTextCore& core)
{
    QStringList out;
    for (std::int32_t d = 0; d < core.Wrap().DisplayLineCount(); ++d) {
        const std::int32_t from = core.Wrap().DisplayLineStart(d);
        out << QString::fromStdU16String(core.ReadUtf16(from, core.Wrap().DisplayLineEnd(d) - from));
    }
    return out;
}

} // namespace

class tst_TextStore : public QObject {
    Q_OBJECT
private slots:
    void editsFollowTheModel_data();
    void editsFollowTheModel();
    void lineColumnMapping();
    void typingInOnePlaceRewritesNoLineStart();
    void readingLeavesTheGapWhereItIs();
    void wrapTable_data();
    void wrapTable();
    void editRewrapsAsAFreshWrap_data();
    void editRewrapsAsAFreshWrap();
    void crBeforeTheEditBecomesALineEnd();
    void visibleLinesFirstTheRestInSlices();
    void xAcrossALongUnwrappedLine_data();
    void xAcrossALongUnwrappedLine();
    void undoStepAsTheTextControlDid_data();
    void undoStepAsTheTextControlDid();
    void undoAfterTheStepEndsIt();
    void twoByteEditsFollowTheModel_data();
    void twoByteEditsFollowTheModel();
    void setTextChoosesTheForm();
    void codePageBothWays();
    void twoByteWrapTable_data();
    void twoByteWrapTable();
    void measurerGetsWholeWords();
    void xAcrossALongTwoByteLine_data();
    void xAcrossALongTwoByteLine();
    void undoAcrossTheSwitchToTwoBytes();
};

void tst_TextStore::editsFollowTheModel_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("script");
    // "<" CR, ">" LF.
    QTest::newRow("leerer Text") << "" << "0:0:a 0:1: 0:0: 0:0:<> 2:0:x 0:3:";
    QTest::newRow("Umbruch durch Einfügen getrennt") << "ab<>cd" << "3:0:x 3:1:";
    QTest::newRow("Umbruch durch Einfügen gebildet") << "ab<cd" << "3:0:> 2:0:<";
    QTest::newRow("Umbruch durch Löschen gebildet") << "a<X>b" << "2:1:";
    QTest::newRow("Umbruch halb gelöscht") << "a<>b<>c" << "2:1: 1:1: 0:0:<> 3:1:";
    QTest::newRow("Umbruch ersetzt, Umbrüche eingefügt") << "a<>b<>c<>d" << "1:5:<>x<><> 0:0:<> 12:0:<>";
    QTest::newRow("einzelne CR und LF") << "<>>><<" << "1:0:< 0:0:> 3:2:<>";
    QTest::newRow("an beiden Enden") << "mitte" << "0:0:<>a 8:0:b<> 0:2: 7:2: 0:6:";
    QTest::newRow("Lücke wandert") << "0123456789<>0123456789<>0123456789"
                                   << "30:0:x 0:0:y 15:1: 2:0:<> 33:2: 5:0:abc 33:0:> 32:0:<";
    QTest::newRow("alles ersetzt") << "a<>b" << "0:4:x<>y<>z 0:7:";
}

void tst_TextStore::editsFollowTheModel()
{
    QFETCH(QString, start);
    QFETCH(QString, script);
    std::string model = Bytes(start);
    TTextCore core;
    core.SetText(model.data(), std::int32_t(model.size()));
    SetWrapped(core, 3);
    for (const TEditStep& e : ParseScript(script)) {
        QVERIFY(e.Pos + e.Removed <= int(model.size()));
        model.replace(std::size_t(e.Pos), std::size_t(e.Removed), e.Text);
        core.Replace(e.Pos, e.Removed, e.Text.data(), std::int32_t(e.Text.size()));
        QCOMPARE(core.Read(0, core.Size()), model);
        QCOMPARE(LineStarts(core), CountLineStarts(model));
        QCOMPARE(DisplayStarts(core), FreshDisplayStarts(core));
        for (std::int32_t pos = 0; pos <= core.Size(); ++pos) {
            const TLineColumn lc = core.Lines().LineColumnOf(pos);
            QVERIFY(lc.Column >= 0 && lc.Line < core.Lines().LineCount());
            QCOMPARE(core.Lines().LineStart(lc.Line) + lc.Column, pos);
        }
    }
}

void tst_TextStore::lineColumnMapping()
{
    TTextCore core;
    const std::string text = "ab\r\n\r\ncde";
    core.SetText(text.data(), std::int32_t(text.size()));
    QCOMPARE(core.Lines().LineCount(), 3);
    QCOMPARE(core.Lines().LineEnd(0), 2);
    QCOMPARE(core.Lines().LineEnd(1), 4);
    QCOMPARE(core.Lines().LineEnd(2), 9);
    // Inside a line break: the line it ends.
    QCOMPARE(core.Lines().LineColumnOf(3).Line, 0);
    QCOMPARE(core.Lines().LineColumnOf(3).Column, 3);
    QCOMPARE(core.Lines().LineColumnOf(6).Line, 2);
    // Columns are held to the line's text.
    QCOMPARE(core.Lines().PositionOf(0, 7), 2);
    QCOMPARE(core.Lines().PositionOf(1, 1), 4);
    QCOMPARE(core.Lines().PositionOf(2, 2), 8);
    QCOMPARE(core.Lines().PositionOf(5, 0), 9);
    QCOMPARE(core.Lines().PositionOf(-1, 3), 0);
}

// A key typed again and again at the top of a long text must not touch the
// line starts behind it; the next edit far below pays for the distance once.
void tst_TextStore::typingInOnePlaceRewritesNoLineStart()
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "line\r\n";
    TTextCore core;
    core.SetText(text.data(), std::int32_t(text.size()));
    const TPositionIndex& starts = core.Lines().Starts();
    for (int i = 0; i < 50; ++i) {
        core.Replace(7, 0, "x", 1);
        QCOMPARE(starts.StepWrites(), std::int64_t(0));
    }
    core.Replace(6 * 50000, 0, "y", 1);
    QVERIFY(starts.StepWrites() > 40000);
    core.Replace(6 * 50000 + 60, 0, "y", 1);
    QVERIFY(starts.StepWrites() <= 12);
    QCOMPARE(core.Lines().LineStart(99999), 6 * 99999 + 52);
    QCOMPARE(core.Lines().LineOf(6 * 99999 + 52), 99999);
}

void tst_TextStore::readingLeavesTheGapWhereItIs()
{
    TGapBuffer<char> buffer;
    const std::string text = "0123456789";
    buffer.Assign(text.data(), 10);
    buffer.Insert(3, "ab", 2);
    QCOMPARE(buffer.GapPosition(), std::ptrdiff_t(5));
    std::string read(12, '\0');
    buffer.Read(0, 12, read.data());
    QCOMPARE(read, std::string("012ab3456789"));
    QCOMPARE(buffer.GapPosition(), std::ptrdiff_t(5));
    // Pieces end at the gap.
    QCOMPARE(buffer.PieceAt(1).Size, std::ptrdiff_t(4));
    QCOMPARE(buffer.PieceAt(5).Size, std::ptrdiff_t(7));
    buffer.Erase(10, 2);
    QCOMPARE(buffer.GapPosition(), std::ptrdiff_t(10));
    buffer.Read(0, 10, read.data());
    QCOMPARE(read.substr(0, 10), std::string("012ab34567"));
    // The two-byte form of the same buffer.
    TGapBuffer<char16_t> wide;
    wide.Assign(u"\u03C9\u20AC", 2);
    wide.Insert(1, u"x", 1);
    QCOMPARE(wide.At(1), u'x');
    QCOMPARE(wide.At(2), u'\u20AC');
}

void tst_TextStore::wrapTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("chars"); // the window's width in 8 px characters
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("Wörter") << "aaa bbb ccc" << 7.0 << QStringList{"aaa bbb ", "ccc"};
    QTest::newRow("genau voll") << "aaa bbb" << 7.0 << QStringList{"aaa bbb"};
    QTest::newRow("Leerzeichen hängen über") << "aaa      bbb" << 4.0 << QStringList{"aaa      ", "bbb"};
    QTest::newRow("Wort breiter als das Fenster") << "abcdefghij" << 3.0 << QStringList{"abc", "def", "ghi", "j"};
    QTest::newRow("langes Wort nach kurzem") << "ab cdefgh" << 4.0 << QStringList{"ab ", "cdef", "gh"};
    QTest::newRow("schmaler als ein Zeichen") << "ab c" << 0.5 << QStringList{"a", "b ", "c"};
    QTest::newRow("weiches Trennzeichen ohne Breite") << "ab\u00ADcd ef" << 4.0 << QStringList{"ab\u00ADcd ", "ef"};
    QTest::newRow("Steuerzeichen ohne Breite") << "ab\x01\x02\x03" "cd e" << 4.0
                                               << QStringList{"ab\x01\x02\x03" "cd ", "e"};
    // Tab stops every 4 characters, from the start of each display line.
    QTest::newRow("Tab zum nächsten Halt") << "a\tbc\tde" << 6.0 << QStringList{"a\tbc\t", "de"};
    QTest::newRow("Tab nach Umbruch") << "abcdef\tx" << 4.0 << QStringList{"abcd", "ef\t", "x"};
    QTest::newRow("Tab am Zeilenanfang") << "\tab cd" << 6.0 << QStringList{"\tab ", "cd"};
    QTest::newRow("breites Zeichen") << "WWW ab" << 4.0 << QStringList{"WW", "W ", "ab"};
    QTest::newRow("Zeilen") << "aaa bbb<>cc<><>dddd" << 3.0 << QStringList{"aaa ", "bbb", "cc", "", "ddd", "d"};
    QTest::newRow("leerer Text") << "" << 3.0 << QStringList{""};
}

void tst_TextStore::wrapTable()
{
    QFETCH(QString, text);
    QFETCH(double, chars);
    QFETCH(QStringList, lines);
    QByteArray bytes = text.toLatin1();
    bytes.replace('<', '\r').replace('>', '\n');
    for (QString& l : lines)
        l.replace(QLatin1Char('<'), QLatin1Char('\r')).replace(QLatin1Char('>'), QLatin1Char('\n'));
    TTextCore core;
    core.SetText(bytes.constData(), std::int32_t(bytes.size()));
    SetWrapped(core, chars);
    QCOMPARE(DisplayLines(core), lines);
    // The same text typed key by key wraps alike.
    TTextCore typed;
    SetWrapped(typed, chars);
    for (int i = 0; i < bytes.size(); ++i)
        typed.Replace(i, 0, bytes.constData() + i, 1);
    QCOMPARE(DisplayLines(typed), lines);
}

void tst_TextStore::editRewrapsAsAFreshWrap_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("chars");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("lines");
    // A shorter word goes back up onto the line above the edit.
    QTest::newRow("Umbruch darüber wandert") << "aaaa bbbb cccc dd" << 12.0 << "12:2:"
                                             << QStringList{"aaaa bbbb cc ", "dd"};
    QTest::newRow("Umbruch darüber, Wort verlängert") << "aaaa bbbb cc dd" << 12.0 << "11:0:xx"
                                                      << QStringList{"aaaa bbbb ", "cxxc dd"};
    // The break before a word broken at a character depends on that
    // character, which starts the display line the edit is at.
    QTest::newRow("Umbruch vor einem Zeichenumbruch") << " aaW" << 3.0 << "3:1:" << QStringList{" aa"};
    // A longer word pushes every break below it on.
    QTest::newRow("Umbrüche darunter wandern") << "aa bb cc dd ee ff" << 5.0 << "1:0:x"
                                               << QStringList{"axa ", "bb cc ", "dd ee ", "ff"};
    QTest::newRow("Umbrüche darunter, Wort gelöscht") << "aa bb cc dd ee ff" << 5.0 << "0:3:"
                                                      << QStringList{"bb cc ", "dd ee ", "ff"};
    QTest::newRow("Zeile geteilt") << "aa bb cc dd" << 5.0 << "4:0:<>" << QStringList{"aa b", "b cc ", "dd"};
    QTest::newRow("Zeilen verbunden") << "aa b<>b cc dd" << 5.0 << "4:2:" << QStringList{"aa bb ", "cc dd"};
    QTest::newRow("Wort über das Fenster") << "ab cd ef" << 5.0 << "4:0:xxxxxxx"
                                           << QStringList{"ab ", "cxxxx", "xxxd ", "ef"};
    QTest::newRow("Tab rückt") << "a\tb c\td" << 8.0 << "0:0:xxx" << QStringList{"xxxa\t", "b c\td"};
    QTest::newRow("am Ende") << "aa bb" << 5.0 << "5:0:_cc" << QStringList{"aa bb ", "cc"};
    QTest::newRow("alles gelöscht") << "aa bb<>cc" << 2.0 << "0:9:" << QStringList{""};
}

void tst_TextStore::editRewrapsAsAFreshWrap()
{
    QFETCH(QString, text);
    QFETCH(double, chars);
    QFETCH(QString, script);
    QFETCH(QStringList, lines);
    const std::string bytes = Bytes(text);
    TTextCore core;
    core.SetText(bytes.data(), std::int32_t(bytes.size()));
    SetWrapped(core, chars);
    for (const TEditStep& e : ParseScript(script))
        core.Replace(e.Pos, e.Removed, e.Text.data(), std::int32_t(e.Text.size()));
    QCOMPARE(DisplayLines(core), lines);
    QCOMPARE(DisplayStarts(core), FreshDisplayStarts(core));
}

// A lone CR is a character and may not fit; the edit behind it that gives
// it its LF makes it the line's end, and the break before it goes.
void tst_TextStore::crBeforeTheEditBecomesALineEnd()
{
    TAdvanceTable table = Table();
    table.Width[int('\r')] = 12.5;
    table.Width[int('\n')] = 8;
    TTextCore core;
    const std::string text = " a\rX\nb";
    core.SetText(text.data(), std::int32_t(text.size()));
    core.Wrap().SetAdvances(table);
    core.Wrap().SetWrap(true, 16);
    core.Wrap().Compute(0, 1);
    QCOMPARE(DisplayStarts(core), (std::vector<std::int32_t>{0, 1, 2, 3, 5}));
    core.Replace(3, 1, nullptr, 0);
    QCOMPARE(DisplayLines(core), (QStringList{" a", "b"}));
}

void tst_TextStore::visibleLinesFirstTheRestInSlices()
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "aaa bbb ccc ddd\r\n"; // two display lines each at 8 characters
    TTextCore core;
    core.SetText(text.data(), std::int32_t(text.size()));
    core.Wrap().SetAdvances(Table());
    core.Wrap().SetWrap(true, 8 * 8);
    using TRanges = std::vector<std::pair<std::int32_t, std::int32_t>>;
    QCOMPARE(core.Wrap().Unknown(), (TRanges{{0, 1001}}));
    QCOMPARE(core.Wrap().DisplayLineCount(), 1001);
    // The visible lines first.
    core.Wrap().Compute(500, 520);
    QCOMPARE(core.Wrap().Unknown(), (TRanges{{0, 500}, {520, 1001}}));
    QCOMPARE(core.Wrap().DisplayLineCount(), 1021);
    QCOMPARE(core.Wrap().DisplayLineOf(std::int32_t(text.size())), 1020);
    const std::int32_t line510 = core.Lines().LineStart(510);
    QCOMPARE(core.Wrap().DisplayLineOf(line510 + 8), 510 + 10 + 1);
    // An edit in an unknown line leaves it unknown; one in a known line
    // is re-wrapped; lines made by an edit in unknown ones stay unknown.
    core.Replace(core.Lines().LineStart(100), 0, "x\r\ny", 3);
    core.Replace(line510 + 3 + 1, 0, "zzzzzz ", 7);
    QCOMPARE(core.Wrap().Unknown(), (TRanges{{0, 501}, {521, 1002}}));
    QVERIFY(core.Wrap().Known(511));
    QVERIFY(!core.Wrap().Known(100));
    // The rest in slices of about 4 KB, lines in order.
    int slices = 0;
    while (core.Wrap().ComputeSome(4096))
        ++slices;
    QVERIFY(core.Wrap().AllKnown());
    QCOMPARE(slices, int(text.size()) / 4096);
    QCOMPARE(DisplayStarts(core), FreshDisplayStarts(core));
    QCOMPARE(core.Wrap().DisplayLineCount(), 2 * 1000 + 1 + 1 + 1);
}

void tst_TextStore::xAcrossALongUnwrappedLine_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("ohne Änderung") << "";
    QTest::newRow("Zeichen in der Mitte") << "10000:0:W";
    QTest::newRow("Tab am Anfang") << "5:0:TAB";
    QTest::newRow("Block gelöscht") << "3000:9000:";
    QTest::newRow("Block eingefügt") << "8200:0:MANY";
    QTest::newRow("auf einen Prüfpunkt") << "4096:4096:W 8192:1:";
    QTest::newRow("Zeile kurz und wieder lang") << "100:19000: 50:0:MANY";
    QTest::newRow("Zeile geteilt") << "9000:0:<>";
}

void tst_TextStore::xAcrossALongUnwrappedLine()
{
    QFETCH(QString, script);
    // 20 000 bytes, a tab every 700 and a wide character every 300.
    std::string model;
    for (int i = 0; i < 20000; ++i)
        model += i % 700 == 699 ? '\t' : i % 300 == 0 ? 'W' : 'a';
    TTextCore core;
    core.SetText(model.data(), std::int32_t(model.size()));
    core.Wrap().SetAdvances(Table());
    core.Wrap().SetWrap(false, 0);
    const auto checkX = [&](const std::string& text) {
        const TAdvanceTable table = Table();
        double x = 0;
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text[i] == '\r' || i % 997 == 0 || i + 1 == text.size())
                if (core.Wrap().XOf(std::int32_t(i)) != x)
                    return QStringLiteral("x at %1: %2, expected %3").arg(i).arg(core.Wrap().XOf(std::int32_t(i))).arg(x);
            if (i == text.size())
                break;
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\r' || c == '\n')
                x = 0;
            else if (c == '\t')
                x = (std::floor(x / table.TabDistance) + 1) * table.TabDistance;
            else
                x += table.Width[c];
        }
        return QString();
    };
    QCOMPARE(checkX(model), QString());
    for (TEditStep e : ParseScript(script)) {
        if (e.Text == "TAB")
            e.Text = "\t";
        else if (e.Text == "MANY")
            e.Text = std::string(9000, 'b') + "\t" + std::string(5, 'W');
        model.replace(std::size_t(e.Pos), std::size_t(e.Removed), e.Text);
        core.Replace(e.Pos, e.Removed, e.Text.data(), std::int32_t(e.Text.size()));
        QCOMPARE(core.Read(0, core.Size()), model);
        QCOMPARE(checkX(model), QString());
        // The checkpoints stand every 4 KB at most, each at its true x.
        const auto points = core.Wrap().Checkpoints(0);
        for (std::size_t k = 1; k < points.size(); ++k)
            QVERIFY(points[k].first - points[k - 1].first <= TWrapIndex::kCheckpointBytes);
    }
}

void tst_TextStore::undoStepAsTheTextControlDid_data()
{
    // The step's caret at its start, its edits "pos:removed:text"; the text
    // and caret after Undo and after a second Undo, as the text control the
    // memo was built on gave them ("<" CR, ">" LF).
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("undone");
    QTest::addColumn<int>("undoCaret");
    QTest::addColumn<int>("redoCaret");
    QTest::newRow("Tippen") << "hello world" << 5 << "5:0:a 6:0:b" << "hello world" << 5 << 7;
    QTest::newRow("Rücktaste") << "hello world" << 5 << "4:1: 3:1:" << "hello world" << 5 << 3;
    QTest::newRow("Entf") << "hello world" << 2 << "2:1: 2:1:" << "hello world" << 4 << 2;
    QTest::newRow("über Auswahl getippt, Caret hinten") << "hello world" << 4 << "1:3:X 2:0:Y" << "hello world" << 4 << 3;
    QTest::newRow("über Auswahl getippt, Caret vorn") << "hello world" << 2 << "2:4:Z" << "hello world" << 6 << 3;
    QTest::newRow("zwei Stellen, hinten zuerst") << "hello world" << 9 << "7:2:RS 1:1:Q" << "hello world" << 9 << 2;
    QTest::newRow("zwei Stellen, vorn zuerst") << "hello world" << 2 << "1:1:Q 7:2:RS" << "hello world" << 2 << 9;
    QTest::newRow("Ausschneiden") << "hello world" << 6 << "2:4:" << "hello world" << 6 << 2;
    QTest::newRow("Einfügen, dann Caret fort") << "hello world" << 3 << "3:0:abc" << "hello world" << 3 << 6;
    QTest::newRow("Zeilenumbruch") << "hello world" << 5 << "5:0:<>" << "hello world" << 5 << 7;
    QTest::newRow("Zeilen verbunden") << "ab<>cd" << 4 << "2:2:" << "ab<>cd" << 4 << 2;
    // Replacing all from the last find to the first, begun at the start.
    QTest::newRow("alles ersetzen") << "a.b.c" << 0 << "3:1:xy 1:1:xy" << "a.b.c" << 0 << 3;
}

void tst_TextStore::undoStepAsTheTextControlDid()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, script);
    QFETCH(QString, undone);
    QFETCH(int, undoCaret);
    QFETCH(int, redoCaret);
    const std::string start = Bytes(text);
    TTextCore core;
    core.SetText(start.data(), std::int32_t(start.size()));
    SetWrapped(core, 4);
    std::string model = start;
    TUndoRecord undo;
    QCOMPARE(undo.CanUndo(), false);
    QCOMPARE(undo.Undo(core), -1);
    undo.Begin(caret);
    for (const TEditStep& e : ParseScript(script)) {
        model.replace(std::size_t(e.Pos), std::size_t(e.Removed), e.Text);
        undo.Replace(core, e.Pos, e.Removed, e.Text.data(), std::int32_t(e.Text.size()));
    }
    const std::string done = model;
    QCOMPARE(core.Read(0, core.Size()), done);
    QCOMPARE(undo.CanUndo(), true);
    QCOMPARE(undo.Undo(core), undoCaret);
    QCOMPARE(core.Read(0, core.Size()), Bytes(undone));
    QCOMPARE(undo.Undone(), true);
    QCOMPARE(undo.Undo(core), redoCaret);
    QCOMPARE(core.Read(0, core.Size()), done);
    QCOMPARE(undo.Undo(core), undoCaret);
    QCOMPARE(core.Read(0, core.Size()), Bytes(undone));
    QCOMPARE(LineStarts(core), CountLineStarts(core.Read(0, core.Size())));
    QCOMPARE(DisplayStarts(core), FreshDisplayStarts(core));
}

// An edit after an Undo is a step of its own: the old one is gone.
void tst_TextStore::undoAfterTheStepEndsIt()
{
    TTextCore core;
    TUndoRecord undo;
    undo.Begin(0);
    undo.Replace(core, 0, 0, "abc", 3);
    QCOMPARE(undo.Undo(core), 0);
    undo.Replace(core, 0, 0, "X", 1);
    QCOMPARE(core.Read(0, core.Size()), std::string("X"));
    QCOMPARE(undo.Undo(core), 0);
    QCOMPARE(core.Read(0, core.Size()), std::string(""));
    QCOMPARE(undo.Undo(core), 1);
    QCOMPARE(core.Read(0, core.Size()), std::string("X"));
    undo.Clear();
    QCOMPARE(undo.CanUndo(), false);
}

void tst_TextStore::twoByteEditsFollowTheModel_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("twoBytes"); // after the script
    // "<" CR, ">" LF, "^$" a surrogate pair.
    QTest::newRow("Wechsel mitten im Skript") << "ab<>cd ef<>gh" << "3:0:x 6:0:\u03B1 0:0:y 7:2: 3:0:<> 9:1:"
                                              << true;
    QTest::newRow("nur Zeichen der Codepage") << "a\u20ACb" << "1:1:\u201C 0:0:\u00E9<> 5:0:\u0178" << false;
    QTest::newRow("leerer Text") << "" << "0:0:\u03B1 0:1: 0:0:<>^$ 2:2: 0:2:" << true;
    QTest::newRow("Paar eingefügt und halb gelöscht") << "a\u03B1<>b" << "1:0:^$ 2:1: 2:0:x 1:1: 0:0:$ 1:0:^" << true;
    QTest::newRow("Paar geteilt und wieder vereint") << "^$^$" << "1:0:<> 4:0:< 5:0:> 3:1: 3:1: 1:2:" << true;
    QTest::newRow("Umbruch getrennt und gebildet") << "\u03B1<>\u03B2<\u03B3" << "2:0:x 2:1: 5:0:> 1:1: 0:0:<"
                                                   << true;
    QTest::newRow("an beiden Enden") << "\u4E2D\u6587" << "0:0:<>^$ 6:0:^$<> 0:3: 5:2: 0:2:" << true;
    QTest::newRow("Lücke wandert") << "0123456789<>0123456789<>0123456789"
                                   << "30:0:\u03B1 0:0:y 15:1: 2:0:<> 33:2: 5:0:abc 33:0:> 32:0:<" << true;
    // An edit never converts back: the text stays two bytes a character.
    QTest::newRow("alles ersetzt") << "\u03B1<>b" << "0:4:x<>y<>z" << true;
}

void tst_TextStore::twoByteEditsFollowTheModel()
{
    QFETCH(QString, start);
    QFETCH(QString, script);
    QFETCH(bool, twoBytes);
    std::u16string model = Units(start);
    TTextCore core;
    core.SetText(model.data(), std::int32_t(model.size()));
    QCOMPARE(core.TwoBytes(), !TextUnits::FitOneByte(model.data(), std::ptrdiff_t(model.size())));
    SetWrappedWide(core, 3);
    for (const TWideStep& e : ParseWideScript(script)) {
        QVERIFY(e.Pos + e.Removed <= int(model.size()));
        model.replace(std::size_t(e.Pos), std::size_t(e.Removed), e.Text);
        core.Replace(e.Pos, e.Removed, e.Text.data(), std::int32_t(e.Text.size()));
        QCOMPARE(core.ReadUtf16(0, core.Size()), model);
        std::string bytes(model.size(), '\0');
        TextUnits::Narrow(model.data(), std::ptrdiff_t(model.size()), bytes.data());
        QCOMPARE(core.Read(0, core.Size()), bytes);
        QCOMPARE(LineStarts(core), CountLineStarts(model));
        QCOMPARE(DisplayStarts(core), FreshDisplayStarts(core));
        for (std::int32_t d = 1; d < core.Wrap().DisplayLineCount(); ++d) {
            const std::int32_t b = core.Wrap().DisplayLineStart(d);
            QVERIFY2(!(TextUnits::IsLowSurrogate(model[std::size_t(b)])
                       && TextUnits::IsHighSurrogate(model[std::size_t(b - 1)])),
                     "a display line starts inside a pair");
        }
        for (std::int32_t pos = 0; pos <= core.Size(); ++pos) {
            const TLineColumn lc = core.Lines().LineColumnOf(pos);
            QCOMPARE(core.Lines().LineStart(lc.Line) + lc.Column, pos);
            if (pos < core.Size())
                QCOMPARE(core.Utf16At(pos), model[std::size_t(pos)]);
        }
    }
    QCOMPARE(core.TwoBytes(), twoBytes);
}

// Set anew, a text is held one byte a character whenever all of it fits
// the code page, also after it was two.
void tst_TextStore::setTextChoosesTheForm()
{
    TTextCore core;
    const std::u16string fits = u"a\u20AC\u201Cb\u00FF\u0081";
    core.SetText(fits.data(), std::int32_t(fits.size()));
    QVERIFY(!core.TwoBytes());
    QCOMPARE(core.Read(0, core.Size()), std::string("a\x80\x93" "b\xFF\x81"));
    QCOMPARE(core.ReadUtf16(0, core.Size()), fits);
    QCOMPARE(core.Text().Size(), std::ptrdiff_t(6));

    const std::u16string greek = u"a\u03B1\r\n\u0080";
    core.SetText(greek.data(), std::int32_t(greek.size()));
    QVERIFY(core.TwoBytes());
    QCOMPARE(core.Units().Size(), std::ptrdiff_t(5));
    QCOMPARE(core.Text().Size(), std::ptrdiff_t(0));
    QCOMPARE(core.Read(0, core.Size()), std::string("a?\r\n?"));
    QCOMPARE(core.At(1), '?');
    QCOMPARE(core.Lines().LineCount(), 2);

    const std::string bytes = "x\x80y";
    core.SetText(bytes.data(), 3);
    QVERIFY(!core.TwoBytes());
    QCOMPARE(core.ReadUtf16(0, 3), std::u16string(u"x\u20ACy"));
    // Bytes typed into a text of two bytes a character go in as their
    // characters.
    core.MakeTwoBytes();
    QVERIFY(core.TwoBytes());
    core.Replace(1, 0, "\x80", 1);
    QCOMPARE(core.ReadUtf16(0, core.Size()), std::u16string(u"x\u20AC\u20ACy"));
}

// Every unit has the byte the code page gives it, or none.
void tst_TextStore::codePageBothWays()
{
    for (int u = 0; u < 0x10000; ++u) {
        const char16_t unit = char16_t(u);
        const int expected = Ansi::IsEncodable(unit) ? int(Ansi::FromUnicode(unit)) : -1;
        if (TextUnits::ByteOf(unit) != expected)
            QFAIL(qPrintable(QStringLiteral("U+%1: byte %2, expected %3").arg(u, 4, 16, QLatin1Char('0')).arg(TextUnits::ByteOf(unit)).arg(expected)));
    }
    for (int b = 0; b < 256; ++b)
        QCOMPARE(TextUnits::UnitOf(static_cast<unsigned char>(b)), Ansi::ToUnicode(static_cast<unsigned char>(b)));
}

void tst_TextStore::twoByteWrapTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("chars"); // the window's width in 8 px characters
    QTest::addColumn<QStringList>("lines");
    // Greek and CJK 16 px, a pair "^$" 24 px, the rest as the table has it.
    QTest::newRow("griechische Wörter") << "\u03B1\u03B1 \u03B2\u03B2 \u03B3\u03B3" << 5.0
                                         << QStringList{"\u03B1\u03B1 ", "\u03B2\u03B2 ", "\u03B3\u03B3"};
    QTest::newRow("Wort breiter als das Fenster") << "\u4E00\u4E01\u4E02\u4E03\u4E04" << 5.0
                                                  << QStringList{"\u4E00\u4E01", "\u4E02\u4E03", "\u4E04"};
    QTest::newRow("gemischtes Wort") << "ab\u03B1cd e" << 5.0 << QStringList{"ab\u03B1c", "d e"};
    // The pair would end 8 px past the edge: the break comes before it,
    // not between its halves.
    QTest::newRow("Paar über den Rand") << "ab^$c" << 4.0 << QStringList{"ab", "^$c"};
    QTest::newRow("Paar genau bis zum Rand") << "a^$ b" << 4.0 << QStringList{"a^$ ", "b"};
    QTest::newRow("Paar breiter als das Fenster") << "^$^$" << 2.0 << QStringList{"^$", "^$"};
    QTest::newRow("einzelne Hälften") << "a^b$c" << 3.0 << QStringList{"a^", "b$", "c"};
    // U+0080 is a control, not the code page's euro sign at byte 0x80.
    QTest::newRow("C1-Steuerzeichen") << "a\u0080b" << 3.0 << QStringList{"a\u0080", "b"};
    QTest::newRow("Euro aus der Tabelle") << "a\u20ACb \u03B1" << 3.0 << QStringList{"a\u20ACb ", "\u03B1"};
    QTest::newRow("Tab nach Griechisch") << "\u03B1\t\u03B2" << 5.0 << QStringList{"\u03B1\t", "\u03B2"};
    QTest::newRow("Tab passt") << "\u03B1\t\u03B2" << 6.0 << QStringList{"\u03B1\t\u03B2"};
    QTest::newRow("Zeilen") << "\u03B1\u03B1\u03B1<>^$<><>ab" << 3.0
                            << QStringList{"\u03B1", "\u03B1", "\u03B1", "^$", "", "ab"};
}

void tst_TextStore::twoByteWrapTable()
{
    QFETCH(QString, text);
    QFETCH(double, chars);
    QFETCH(QStringList, lines);
    const std::u16string units = Units(text);
    for (QString& l : lines)
        l = QString::fromStdU16String(Units(l));
    TTextCore core;
    core.SetText(units.data(), std::int32_t(units.size()));
    SetWrappedWide(core, chars);
    QCOMPARE(DisplayLinesUtf16(core), lines);
    // Typed unit by unit into a text of one byte a character (a pair half
    // by half): the same lines.
    TTextCore typed;
    SetWrappedWide(typed, chars);
    for (std::size_t i = 0; i < units.size(); ++i)
        typed.Replace(std::int32_t(i), 0, units.data() + i, 1);
    QCOMPARE(DisplayLinesUtf16(typed), lines);
    QCOMPARE(DisplayStarts(typed), FreshDisplayStarts(typed));
    // And x inside each display line is the stand-in's sum.
    for (std::int32_t d = 0; d < core.Wrap().DisplayLineCount(); ++d) {
        const std::int32_t from = core.Wrap().DisplayLineStart(d);
        const std::vector<double> x = StandInX(core.ReadUtf16(from, core.Wrap().DisplayLineEnd(d) - from));
        for (std::size_t k = 0; k + 1 < x.size(); ++k)
            QCOMPARE(core.Wrap().XOf(from + std::int32_t(k)), x[k]);
    }
}

// The measurer is asked for words that hold a character the table lacks,
// whole, a long one in pieces growing from kFirstRunUnits to kRunUnits;
// never for blanks, line breaks or words the table measures, and never
// with a pair cut in two.
void tst_TextStore::measurerGetsWholeWords()
{
    std::u16string text = Units("abc \u03B1\u03B2\u03B3 \u03B4\u20AC\u00E9\tx<>W^$");
    const std::size_t longStart = text.size() + 1;
    text += u' ';
    // A word of 600 units, a pair where its fourth piece would end.
    std::u16string word(600, u'\u03C9');
    const std::size_t pair = 32 + 64 + 128 + 256 - 1;
    word[pair] = char16_t(0xD83D);
    word[pair + 1] = char16_t(0xDE00);
    text += word;
    std::vector<std::u16string> runs;
    TTextCore core;
    core.SetText(text.data(), std::int32_t(text.size()));
    core.Wrap().SetMeasurer([&runs](const char16_t* units, std::int32_t count, double* advances) {
        runs.emplace_back(units, std::size_t(count));
        StandInMeasurer(units, count, advances);
    });
    core.Wrap().SetAdvances(Table());
    core.Wrap().SetWrap(true, 100000);
    core.Wrap().Compute(0, core.Lines().LineCount());
    QCOMPARE(core.Wrap().DisplayLineCount(), 2);
    QCOMPARE(int(runs.size()), 8);
    QCOMPARE(runs[0], std::u16string(u"\u03B1\u03B2\u03B3"));
    QCOMPARE(runs[1], std::u16string(u"\u03B4\u20AC\u00E9"));
    QCOMPARE(runs[2], Units("W^$"));
    QCOMPARE(runs[3], word.substr(0, 32));
    QCOMPARE(runs[4], word.substr(32, 64));
    QCOMPARE(runs[5], word.substr(96, 128));
    QCOMPARE(runs[6], word.substr(224, 255));
    QCOMPARE(runs[7], word.substr(pair));
    // x across the long word is the sum of its pieces.
    const std::vector<double> x = StandInX(core.ReadUtf16(core.Lines().LineStart(1), core.Size() - core.Lines().LineStart(1)));
    QCOMPARE(core.Wrap().XOf(core.Size()), x.back());
    const std::size_t low = longStart + pair + 1;
    QCOMPARE(core.Wrap().XOf(std::int32_t(low)), x[low - std::size_t(core.Lines().LineStart(1))]);
}

void tst_TextStore::xAcrossALongTwoByteLine_data()
{
    QTest::addColumn<QString>("script");
    // Checkpoints every 64 units; the line has a pair across 64 and 65.
    QTest::newRow("ohne Änderung") << "";
    QTest::newRow("Zeichen zwischen die Hälften") << "64:0:x";
    QTest::newRow("zweite Hälfte gelöscht") << "64:1:";
    QTest::newRow("erste Hälfte gelöscht") << "63:1:";
    // No tab between the checkpoints behind: only the edit's stretch is
    // measured again, and the second half behind it changed its width.
    QTest::newRow("erste Hälfte gelöscht, kein Tab dahinter") << "191:1:";
    QTest::newRow("Zeichen zwischen die Hälften, kein Tab dahinter") << "192:0:x";
    QTest::newRow("Paar gelöscht, Hälften rücken zusammen") << "10:0:^ 65:1: 300:0:$";
    QTest::newRow("Hälfte vor eine Hälfte") << "127:1:^ 128:0:$";
    QTest::newRow("Block über Prüfpunkte") << "60:200:\u03B1^$\t\u03B2";
    QTest::newRow("Zeile geteilt und verbunden") << "64:0:<> 64:2:";
}

void tst_TextStore::xAcrossALongTwoByteLine()
{
    QFETCH(QString, script);
    // 1000 units: Greek letters, a tab every 90, a pair every 64 from 63,
    // a blank every 7.
    std::u16string model;
    for (int i = 0; model.size() < 1000; ++i) {
        const std::size_t at = model.size();
        if (at % 64 == 63)
            model += Units("^$");
        else
            model += at % 90 == 89 ? u'\t' : at % 7 == 6 ? u' ' : at % 5 == 0 ? u'a' : u'\u03B1';
    }
    TTextCore core;
    core.SetText(model.data(), std::int32_t(model.size()));
    core.Wrap().SetMeasurer(StandInMeasurer);
    core.Wrap().SetAdvances(Table());
    core.Wrap().SetCheckpointSpacing(64);
    core.Wrap().SetWrap(false, 0);
    const auto checkX = [&]() {
        for (std::int32_t line = 0; line < core.Lines().LineCount(); ++line) {
            const std::int32_t start = core.Lines().LineStart(line);
            const std::vector<double> x = StandInX(model.substr(std::size_t(start), std::size_t(core.Lines().LineEnd(line) - start)));
            for (std::size_t k = x.size(); k-- > 0;) // from the end: the checkpoints are made first
                if (core.Wrap().XOf(start + std::int32_t(k)) != x[k])
                    return QStringLiteral("x at %1: %2, expected %3").arg(start + int(k)).arg(core.Wrap().XOf(start + std::int32_t(k))).arg(x[k]);
            const auto points = core.Wrap().Checkpoints(line);
            for (const auto& p : points)
                if (p.second != x[std::size_t(p.first)])
                    return QStringLiteral("checkpoint at %1: %2, expected %3").arg(p.first).arg(p.second).arg(x[std::size_t(p.first)]);
        }
        return QString();
    };
    QCOMPARE(checkX(), QString());
    QVERIFY(core.Wrap().Checkpoints(0).size() > 10);
    for (const TWideStep& e : ParseWideScript(script)) {
        model.replace(std::size_t(e.Pos), std::size_t(e.Removed), e.Text);
        core.Replace(e.Pos, e.Removed, e.Text.data(), std::int32_t(e.Text.size()));
        QCOMPARE(core.ReadUtf16(0, core.Size()), model);
        QCOMPARE(checkX(), QString());
    }
}

void tst_TextStore::undoAcrossTheSwitchToTwoBytes()
{
    TTextCore core;
    const std::string start = "hello world";
    core.SetText(start.data(), std::int32_t(start.size()));
    SetWrappedWide(core, 4);
    TUndoRecord undo;
    // Greek typed into a text of one byte a character, then Backspace.
    undo.Begin(5);
    undo.Replace(core, 5, 0, u"\u03B1\u03B2", 2);
    QVERIFY(core.TwoBytes());
    undo.Replace(core, 6, 1, nullptr, 0);
    undo.Replace(core, 4, 2, nullptr, 0);
    QCOMPARE(core.ReadUtf16(0, core.Size()), std::u16string(u"hell world"));
    QCOMPARE(undo.Undo(core), 5);
    QCOMPARE(core.ReadUtf16(0, core.Size()), std::u16string(u"hello world"));
    QCOMPARE(undo.Undo(core), 4);
    QCOMPARE(core.ReadUtf16(0, core.Size()), std::u16string(u"hell world"));
    QCOMPARE(undo.Undo(core), 5);
    QCOMPARE(DisplayStarts(core), FreshDisplayStarts(core));

    // Delete, Delete at one place, the text becoming two bytes a character
    // between them: one removal, given back whole.
    TTextCore other;
    other.SetText(start.data(), std::int32_t(start.size()));
    undo.Begin(1);
    undo.Replace(other, 1, 1, nullptr, 0);
    other.MakeTwoBytes();
    undo.Replace(other, 1, 1, nullptr, 0);
    undo.Replace(other, 1, 0, u"^$\u03C9", 3);
    QCOMPARE(other.ReadUtf16(0, other.Size()), std::u16string(u"h^$\u03C9lo world"));
    QCOMPARE(undo.Undo(other), 3);
    QCOMPARE(other.ReadUtf16(0, other.Size()), std::u16string(u"hello world"));
    QCOMPARE(undo.Undo(other), 4);
    QCOMPARE(other.ReadUtf16(0, other.Size()), std::u16string(u"h^$\u03C9lo world"));
}

QTEST_APPLESS_MAIN(tst_TextStore)
#include "tst_textstore.moc"
