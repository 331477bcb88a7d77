// The redraw of the colour memo, step by step, against a character-grid edit
// control and a canvas that writes down what is drawn.
#include "ColorRules.h"
#include "KeyPainter.h"

#include <QtTest>

#include <map>
#include <vector>

namespace {

constexpr int kCellW = 10;
constexpr int kCellH = 20;
constexpr TColor kBackground = clWindow;
constexpr TColor kFontColor = clWindowText;

// An edit control on a grid of kCellW x kCellH cells: one display line per
// row, logical lines (CR LF) wrapped every WrapWidth characters when set.
class TGridControl : public TPaintControl {
public:
    QByteArray Text;
    int WrapWidth = 0;
    int FirstLine = 0;
    int Top = 0; // y of the first line; above 0 when it is cut off at the top
    int Bottom = 10 * kCellH + 5; // ten whole lines and a cut-off one
    int FirstColumn = 0;          // columns scrolled off to the left
    int Columns = 0;              // visible columns; 0: every column shows
    std::int32_t ReadUpTo = 0;    // the furthest text read
    int Sel = 0;
    int SelLen = 0;
    bool Tabs = false;
    bool Paintable = true;
    QStringList CaretLog;
    std::vector<int> PosQueries;

    void SetText(const QByteArray& text)
    {
        Text = text;
        Lines.clear();
        int start = 0;
        for (;;) {
            int brk = Text.indexOf("\r\n", start);
            const int end = brk < 0 ? int(Text.size()) : brk;
            int s = start;
            do {
                const int len = WrapWidth > 0 ? qMin(WrapWidth, end - s) : end - s;
                Lines.push_back({s, len, s + len == end});
                s += len;
            } while (s < end);
            if (brk < 0)
                break;
            start = brk + 2;
        }
    }

    bool CanPaint() override { return Paintable; }
    std::int32_t FirstVisibleLine() override { return FirstLine; }
    std::int32_t LineIndex(std::int32_t line) override
    {
        return line >= 0 && line < int(Lines.size()) ? Lines[size_t(line)].Start : -1;
    }
    std::int32_t LineLength(std::int32_t index) override { return Lines[size_t(LineFromChar(index))].Length; }
    std::int32_t LineFromChar(std::int32_t index) override
    {
        for (int l = int(Lines.size()) - 1; l > 0; --l)
            if (Lines[size_t(l)].Start <= index)
                return l;
        return 0;
    }
    std::int32_t LineCount() override
    {
        const int n = int(Lines.size());
        return Lines.back().Length == 0 ? n - 1 : n;
    }
    TPaintPoint PosFromChar(std::int32_t index) override
    {
        PosQueries.push_back(index);
        if (index < 0 || index >= Text.size())
            return {-1, -1};
        const int l = LineFromChar(index);
        const int col = qMin(index - Lines[size_t(l)].Start, Lines[size_t(l)].Length);
        return {(col - FirstColumn) * kCellW, Top + (l - FirstLine) * kCellH};
    }
    std::int32_t ClientBottom() override { return Bottom; }
    std::int32_t LineHeight() override { return kCellH; }
    std::int32_t SelStart() override { return Sel; }
    std::int32_t SelLength() override { return SelLen; }
    bool WantTabs() override { return Tabs; }
    TColor Color() override { return kBackground; }
    TColor FontColor() override { return kFontColor; }
    void GetTextRange(std::int32_t from, std::int32_t to, char* dest) override
    {
        QVERIFY(from >= 0 && to <= Text.size() && from <= to);
        memcpy(dest, Text.constData() + from, size_t(to - from));
        ReadUpTo = std::max(ReadUpTo, to);
    }
    void HideCaret() override { CaretLog << "hide"; }
    void ShowCaret() override { CaretLog << "show"; }
    void VisibleColumns(std::int32_t line, std::int32_t& from, std::int32_t& to) override
    {
        TPaintControl::VisibleColumns(line, from, to);
        if (Columns > 0) {
            const int start = Lines[size_t(line)].Start;
            from = qMax(from, start + FirstColumn);
            to = qMin(to, start + FirstColumn + Columns);
        }
    }

private:
    struct TLine {
        int Start;
        int Length;
        bool Last; // of its logical line
    };
    std::vector<TLine> Lines;
};

QString Hex(TColor c)
{
    return QString::number(c, 16).toUpper();
}

// Writes down every TextOut as "x,y text colour", with "/brush" when the
// brush is not the background and " u" when underlined.
class TRecordingCanvas : public TPaintCanvas {
public:
    QStringList Log;
    TColor Font = 0;
    TColor Brush = 0;
    bool Under = false;

    void SetFontColor(TColor color) override { Font = color; }
    void SetBrushColor(TColor color) override { Brush = color; }
    bool Underline() const override { return Under; }
    void SetUnderline(bool on) override { Under = on; }
    void TextOut(std::int32_t x, std::int32_t y, const char* text, std::int32_t length) override
    {
        QString entry = QStringLiteral("%1,%2 %3 %4").arg(x).arg(y).arg(Visible(text, length), Hex(Font));
        if (Brush != kBackground)
            entry += "/" + Hex(Brush);
        if (Under)
            entry += " u";
        Log << entry;
    }
    std::int32_t TextWidth(const char*, std::int32_t length) override { return length * kCellW; }

    // Control characters as \t, \r, \n, \x1E...
    static QString Visible(const char* text, int length)
    {
        QString s;
        for (int i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\t')
                s += "\\t";
            else if (c == '\r')
                s += "\\r";
            else if (c == '\n')
                s += "\\n";
            else if (c < 32)
                s += "\\x" + QString::number(c, 16).toUpper().rightJustified(2, '0');
            else
                s += QChar(c);
        }
        return s;
    }
};

// The memo the scanner reports to.
class TOwner : public TKeyOwner {
};

struct TFixture {
    TOwner Owner;
    TDrawRules Rules{&Owner};
    THotSpot HotSpot;
    TKeyPainter Painter{Owner, Rules, HotSpot};
    TGridControl Control;
    TRecordingCanvas Canvas;

    // The document window's three rules: tags, quoted values over tags,
    // comments over tags.
    void HtmlRules()
    {
        AddPair("<;>", 0, clBlue);
        TColorRule* value = Rules.Add();
        value->KeyBegEndLst = {"\";\""};
        value->ZOrder = 2;
        AddPair("<!--;-->", 1, clBlack);
    }
    TColorRule* AddPair(const std::string& line, std::uint8_t zOrder, TColor color)
    {
        TColorRule* rule = Rules.Add();
        rule->KeyBegEndLst = {line};
        rule->ZOrder = zOrder;
        rule->DefKeyColor = color;
        return rule;
    }
    // A rule that reports exactly the given records ("start..end/colour/z",
    // positions counted from the scan's FromPos).
    TColorRule* AddRecords(const QStringList& records)
    {
        Owner.SetColorLimMax(32);
        TColorRule* rule = Rules.Add();
        rule->KeyDrawingType = dtEventDraw;
        Owner.OnDraw = [records](TColorRule*, const char*, TKeyDescr* a, std::int32_t n, std::int32_t& count) {
            for (const QString& r : records) {
                if (count >= n)
                    break;
                const QStringList f = r.split('/');
                const QStringList se = f[0].split("..");
                a[count++] = TKeyDescr{se[0].toInt(), se[1].toInt(), f[1].toUInt(nullptr, 16),
                                       std::uint8_t(f[2].toUInt()), 0};
            }
        };
        return rule;
    }
    QStringList Draw(bool caretLineOnly = false)
    {
        Canvas.Log.clear();
        Painter.RedrawKeys(Control, Canvas, caretLineOnly);
        return Canvas.Log;
    }
};

// Lines joined with CR LF, as the memo holds them.
QByteArray Crlf(const QString& text)
{
    return text.toLatin1().replace("|", "\r\n");
}

} // namespace

class TestKeyPainter : public QObject {
    Q_OBJECT
private slots:
    void htmlRules_data();
    void htmlRules();
    void resolution_data();
    void resolution();
    void linesAndRange_data();
    void linesAndRange();
    void caretLineOnly_data();
    void caretLineOnly();
    void scanStartsAboveFirstLine();
    void firstLineCutOffAtTheTop_data();
    void firstLineCutOffAtTheTop();
    void longLineGoesOnFromRememberedStates_data();
    void longLineGoesOnFromRememberedStates();
    void keySpanningRememberedPlace_data();
    void keySpanningRememberedPlace();
    void loneLineFeedBreaksNoLine();
    void tabs_data();
    void tabs();
    void hotSpots_data();
    void hotSpots();
    void redrawAlways();
    void onDrawKey();
    void guard_data();
    void guard();
    void stateGrowsAndIsReused();
    void recordsOutsideRangeAreIgnored();
    void onlyVisibleColumnsAreMeasured();
    void scanPastTheRightEdgeIsBounded_data();
    void scanPastTheRightEdgeIsBounded();
    void byIndexColoursWhatShows_data();
    void byIndexColoursWhatShows();
};

// --- the document window's rules -------------------------------------------

void TestKeyPainter::htmlRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sel");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QStringList>("drawn");

    const QString blue = Hex(clBlue), red = Hex(clRed), black = Hex(clBlack);
    QTest::newRow("tag with value") << "x <a href=\"y\"> z" << 0 << 0
                                    << QStringList{"20,0 <a href= " + blue, "100,0 \"y\" " + red, "130,0 > " + blue};
    QTest::newRow("comment over tags") << "<!-- <b> -->" << 0 << 0 << QStringList{"0,0 <!-- <b> --> " + black};
    QTest::newRow("value inside comment stays red")
        << "<!-- \"v\" -->" << 0 << 0
        << QStringList{"0,0 <!--  " + black, "50,0 \"v\" " + red, "80,0  --> " + black};
    QTest::newRow("adjacent tags, one run") << "<a><b>" << 0 << 0 << QStringList{"0,0 <a><b> " + blue};
    QTest::newRow("selection stays plain") << "<abc>" << 1 << 2
                                           << QStringList{"0,0 < " + blue, "30,0 c> " + blue};
    QTest::newRow("open tag ends the scan") << "<a> <b" << 0 << 0 << QStringList{"0,0 <a> " + blue};
    QTest::newRow("tag over two lines") << "<a|b|c>" << 0 << 0
                                        << QStringList{"0,0 <a " + blue, "0,20 b " + blue, "0,40 c> " + blue};
    QTest::newRow("tag ending with the line break")
        << "a<|>" << 0 << 0 << QStringList{"10,0 < " + blue, "0,20 > " + blue};
}

void TestKeyPainter::htmlRules()
{
    QFETCH(QString, text);
    QFETCH(int, sel);
    QFETCH(int, selLength);
    QFETCH(QStringList, drawn);
    TFixture f;
    f.HtmlRules();
    f.Control.SetText(Crlf(text));
    f.Control.Sel = sel;
    f.Control.SelLen = selLength;
    QCOMPARE(f.Draw(), drawn);
    // The caret is hidden around the drawing, once.
    QCOMPARE(f.Control.CaretLog, (QStringList{"hide", "show"}));
}

// --- resolution by ZOrder and the drawing cases -------------------------------

void TestKeyPainter::resolution_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("drawn");

    QTest::newRow("higher ZOrder wins") << "abcdef" << QStringList{"0..5/FF0000/1", "2..3/FF/2"}
                                        << QStringList{"0,0 ab FF0000", "20,0 cd FF", "40,0 ef FF0000"};
    QTest::newRow("equal ZOrder: the later record")
        << "abcdef" << QStringList{"0..3/FF0000/1", "2..5/FF/1"} << QStringList{"0,0 ab FF0000", "20,0 cdef FF"};
    QTest::newRow("lower ZOrder later stays under")
        << "abcdef" << QStringList{"0..3/FF0000/3", "2..5/FF/1"} << QStringList{"0,0 abcd FF0000", "40,0 ef FF"};
    QTest::newRow("adjacent keys of one colour: one TextOut")
        << "abcdef" << QStringList{"0..1/FF/1", "2..4/FF/1"} << QStringList{"0,0 abcde FF"};
    QTest::newRow("adjacent keys of two ZOrders: two")
        << "abcdef" << QStringList{"0..1/FF/1", "2..4/FF/2"} << QStringList{"0,0 ab FF", "20,0 cde FF"};
    QTest::newRow("CR LF dropped from a one-line key")
        << "abc|def" << QStringList{"1..4/FF/1"} << QStringList{"10,0 bc FF"};
    QTest::newRow("key ending on the CR keeps it") << "abc|def" << QStringList{"1..3/FF/1"}
                                                   << QStringList{"10,0 bc\\r FF"};
    QTest::newRow("multi-line key, one piece per line")
        << "abc|defg|hi" << QStringList{"1..11/FF/1"} << QStringList{"10,0 bc FF", "0,20 defg FF", "0,40 h FF"};
    QTest::newRow("254 and 255 block and are not drawn")
        << "abcdef" << QStringList{"0..5/FF/1", "1..1/FF00/254", "4..4/FF00/255"}
        << QStringList{"0,0 a FF", "20,0 cd FF", "50,0 f FF"};
    QTest::newRow("253 is a solid block") << "abcdef" << QStringList{"2..3/FF00/253"}
                                          << QStringList{"20,0 cd FF00/FF00"};
    QTest::newRow("252 is hot-spot text, underlined") << "abcdef" << QStringList{"2..3/FF00/252"}
                                                      << QStringList{"20,0 cd FF00 u"};
    QTest::newRow("inverted record ignored") << "abcdef" << QStringList{"4..2/FF/1", "5..5/FF00/1"}
                                             << QStringList{"50,0 f FF00"};
}

void TestKeyPainter::resolution()
{
    QFETCH(QString, text);
    QFETCH(QStringList, records);
    QFETCH(QStringList, drawn);
    TFixture f;
    f.AddRecords(records);
    f.Control.SetText(Crlf(text));
    QCOMPARE(f.Draw(), drawn);
}

// --- which lines are coloured ------------------------------------------------

void TestKeyPainter::linesAndRange_data()
{
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("wrapWidth");
    QTest::addColumn<QStringList>("drawn");

    // Five lines "<0>" .. "<4>", or wrapped as "<0" ">" ... at width 2.
    const QString blue = Hex(clBlue);
    QTest::newRow("all fit") << 0 << 5 * kCellH + 1 << 0
                             << QStringList{"0,0 <0> " + blue, "0,20 <1> " + blue, "0,40 <2> " + blue,
                                            "0,60 <3> " + blue, "0,80 <4> " + blue};
    QTest::newRow("last line touching the bottom is cut off")
        << 0 << 5 * kCellH << 0
        << QStringList{"0,0 <0> " + blue, "0,20 <1> " + blue, "0,40 <2> " + blue, "0,60 <3> " + blue};
    QTest::newRow("partly visible line stays plain")
        << 0 << 2 * kCellH + 7 << 0 << QStringList{"0,0 <0> " + blue, "0,20 <1> " + blue};
    QTest::newRow("scrolled") << 3 << 5 * kCellH << 0 << QStringList{"0,0 <3> " + blue, "0,20 <4> " + blue};
    // The top row is the wrapped end of "<0>": the tag began on the row
    // above, and its end is still blue.
    QTest::newRow("display lines when wrapping")
        << 1 << 3 * kCellH + 1 << 2 << QStringList{"0,0 > " + blue, "0,20 <1 " + blue, "0,40 > " + blue};
    QTest::newRow("no line fits") << 0 << kCellH - 1 << 0 << QStringList{};
}

void TestKeyPainter::linesAndRange()
{
    QFETCH(int, firstLine);
    QFETCH(int, bottom);
    QFETCH(int, wrapWidth);
    QFETCH(QStringList, drawn);
    TFixture f;
    f.AddPair("<;>", 0, clBlue);
    f.Control.WrapWidth = wrapWidth;
    f.Control.SetText("<0>\r\n<1>\r\n<2>\r\n<3>\r\n<4>");
    f.Control.FirstLine = firstLine;
    f.Control.Bottom = bottom;
    QCOMPARE(f.Draw(), drawn);
}

void TestKeyPainter::caretLineOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QStringList>("drawn");

    const QString blue = Hex(clBlue);
    QTest::newRow("only the caret's line") << "<a>|<b>|<c>" << 6 << 10 * kCellH << QStringList{"0,20 <b> " + blue};
    QTest::newRow("a key going on past the line is not found")
        << "<a>|<b|c>" << 6 << 10 * kCellH << QStringList{};
    QTest::newRow("a key from the line above is not found")
        << "<a|b> <c>|" << 6 << 10 * kCellH << QStringList{"30,20 <c> " + blue};
    QTest::newRow("caret line cut off at the bottom") << "<a>|<b>" << 6 << 2 * kCellH - 1 << QStringList{};
    QTest::newRow("caret on the last, empty line") << "<a>|" << 5 << 10 * kCellH << QStringList{};
}

void TestKeyPainter::caretLineOnly()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, bottom);
    QFETCH(QStringList, drawn);
    TFixture f;
    f.AddPair("<;>", 0, clBlue);
    f.Control.SetText(Crlf(text));
    f.Control.Sel = caret;
    f.Control.Bottom = bottom;
    QCOMPARE(f.Draw(true), drawn);
}

void TestKeyPainter::scanStartsAboveFirstLine()
{
    TFixture f;
    TColorRule* rule = f.AddPair("<;>", 0, clBlue);
    f.Control.SetText(Crlf("x|<a|b>|<c|d|e>|z"));
    const QString blue = Hex(clBlue);

    // A key that begins one line above the top is found and drawn down from
    // there, its first piece out of sight.
    rule->KeyMaxHeight = 2;
    f.Control.FirstLine = 2;
    QCOMPARE(f.Draw(), (QStringList{"0,-20 <a " + blue, "0,0 b> " + blue, "0,20 <c " + blue, "0,40 d " + blue,
                                    "0,60 e> " + blue}));

    // One that begins two lines above ends its walk on the first line above
    // the top and is drawn there, out of sight: its visible end stays plain.
    rule->KeyMaxHeight = 3;
    f.Control.FirstLine = 5;
    QCOMPARE(f.Draw(), (QStringList{"0,-40 <c " + blue, "0,-20 d\\r\\n " + blue}));

    // Without the extra lines the scan starts on the first line.
    rule->KeyMaxHeight = 1;
    QCOMPARE(f.Draw(), QStringList{});
}

void TestKeyPainter::firstLineCutOffAtTheTop_data()
{
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("keyMaxHeight");
    QTest::addColumn<QStringList>("drawn");
    const QString blue = Hex(clBlue);
    // Lines: x, <a, b, c>, <d>, <e>, <f>.
    QTest::newRow("cut off by a few pixels")
        << 4 << -7 << 1 << QStringList{"0,-7 <d> " + blue, "0,13 <e> " + blue, "0,33 <f> " + blue};
    QTest::newRow("a key from the line above goes on through it")
        << 2 << -7 << 2 << QStringList{"0,-27 <a " + blue, "0,-7 b " + blue, "0,13 c> " + blue, "0,33 <d> " + blue};
    QTest::newRow("wholly above: nothing shows") << 4 << -kCellH << 1 << QStringList{};
}

// The base control may leave the top line partly above the client area; it
// is coloured like the lines below it.
void TestKeyPainter::firstLineCutOffAtTheTop()
{
    QFETCH(int, firstLine);
    QFETCH(int, top);
    QFETCH(int, keyMaxHeight);
    QFETCH(QStringList, drawn);
    TFixture f;
    f.AddPair("<;>", 0, clBlue)->KeyMaxHeight = keyMaxHeight;
    f.Control.SetText(Crlf("x|<a|b|c>|<d>|<e>|<f>"));
    f.Control.FirstLine = firstLine;
    f.Control.Top = top;
    f.Control.Bottom = 3 * kCellH;
    QCOMPARE(f.Draw(), drawn);
}

void TestKeyPainter::longLineGoesOnFromRememberedStates_data()
{
    QTest::addColumn<int>("rules");
    QTest::newRow("tags, values, comments") << 0;
    QTest::newRow("keywords matching into each other") << 1;
    QTest::newRow("keys to the line end") << 2;
    QTest::newRow("hot spots with one marker for both ends") << 3;
}

// A wrapped line of several scan steps: every redraw, wherever its top row
// falls and whatever was painted and edited before, draws what a painter
// that scans from the line's beginning draws.
void TestKeyPainter::longLineGoesOnFromRememberedStates()
{
    QFETCH(int, rules);
    TFixture f;
    switch (rules) {
    case 0:
        f.HtmlRules();
        break;
    case 1: {
        TColorRule* rule = f.Rules.Add();
        rule->KeyDrawingType = dtKeyShow;
        rule->Keywords = {"aba;red", "td;blue", "lorem ipsum;green"};
        f.AddPair("<;>", 1, clBlue);
        break;
    }
    case 2: {
        TColorRule* rule = f.Rules.Add();
        rule->KeyDrawingType = dtBeginLineEnd;
        rule->KeyLineEndLst = {"//;green"};
        f.AddPair("\";\"", 2, clRed);
        break;
    }
    default:
        f.HotSpot.Active = true;
        f.HotSpot.BeginChar = '#';
        f.HotSpot.EndChar = '#';
        f.AddPair("<;>", 0, clBlue);
        break;
    }
    const char* pieces[] = {"<td class=\"lorem ipsum\">", "veniam\" magna", "</td></tr>", " <!-- <b> --> ",
                            "ababa tda td ", "// x ", "#hot spot#", "\"", "lorem ipsum dolor ", "<", ">"};
    QByteArray line;
    quint32 seed = 7;
    while (line.size() < 3 * TKeyPainter::kCheckpointStep + 5000) {
        seed = seed * 1103515245u + 12345u;
        line += pieces[(seed >> 16) % (sizeof pieces / sizeof *pieces)];
    }
    QByteArray text = "<p class=\"x\">\r\n" + line + "\r\n<a>\r\n";
    f.Control.WrapWidth = 50;
    f.Control.SetText(text);

    auto compare = [&](int firstLine, bool caretLineOnly) {
        f.Control.FirstLine = firstLine;
        f.Control.Sel = f.Control.LineIndex(firstLine) + 3;
        TKeyPainter fresh(f.Owner, f.Rules, f.HotSpot);
        TRecordingCanvas canvas;
        fresh.RedrawKeys(f.Control, canvas, caretLineOnly);
        const QStringList drawn = f.Draw(caretLineOnly);
        QVERIFY(!drawn.isEmpty() || rules == 3);
        QCOMPARE(drawn, canvas.Log);
    };
    const int rows = int(line.size()) / 50;
    const int step = TKeyPainter::kCheckpointStep / 50;
    for (const int row : {2 * step + 7, step + 1, 3 * step - 4, 1 + step / 2, rows - 3, 2 * step, 2 * step + 1}) {
        compare(row, false);
        compare(row + 2, true);
    }
    QVERIFY(f.Painter.CheckpointCount() >= 3);

    // An edit drops what lies after it; the states before it still hold.
    const std::size_t before = f.Painter.CheckpointCount();
    const int at = 16 + TKeyPainter::kCheckpointStep + 100;
    text.insert(at, "\"<#");
    f.Control.SetText(text);
    f.Painter.TextChanged(at);
    QCOMPARE(f.Painter.CheckpointCount(), std::size_t(1));
    QVERIFY(f.Painter.CheckpointCount() < before);
    for (const int row : {2 * step + 7, step + 1, 3 * step - 4, 1 + step / 2})
        compare(row, false);
}

void TestKeyPainter::keySpanningRememberedPlace_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<int>("at");

    // head opens a key well before the remembered place; key's character
    // `at` falls on the place.
    QTest::newRow("end key, second character") << QByteArray("<!-- ") << QByteArray("-->") << 1;
    QTest::newRow("end key, last character") << QByteArray("<!-- ") << QByteArray("-->") << 2;
    QTest::newRow("end key of one character") << QByteArray("<i title=\"") << QByteArray("\">") << 0;
    QTest::newRow("end key right after the begin key") << QByteArray() << QByteArray("<!---->") << 5;
    QTest::newRow("begin key") << QByteArray() << QByteArray("<!-- <b> -->") << 2;
    QTest::newRow("keyword") << QByteArray() << QByteArray(" lorem ipsum ") << 6;
    QTest::newRow("line-end key's begin key") << QByteArray() << QByteArray("// <b>") << 1;
    QTest::newRow("hot spot's end marker") << QByteArray("#") << QByteArray("#") << 0;
}

// A remembered place can fall inside a key's begin or end key: the scan that
// goes on from there, with the text held from there on, still finds the key
// and everything after it.
void TestKeyPainter::keySpanningRememberedPlace()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, key);
    QFETCH(int, at);
    TFixture f;
    f.HtmlRules();
    TColorRule* keywords = f.Rules.Add();
    keywords->KeyDrawingType = dtKeyShow;
    keywords->Keywords = {"lorem ipsum;green"};
    keywords->ZOrder = 3;
    TColorRule* lineEnd = f.Rules.Add();
    lineEnd->KeyDrawingType = dtBeginLineEnd;
    lineEnd->KeyLineEndLst = {"//;green"};
    f.HotSpot.Active = true;
    f.HotSpot.BeginChar = '#';
    f.HotSpot.EndChar = '#';

    const int step = TKeyPainter::kCheckpointStep;
    QByteArray line = QByteArray(step - 300, 'a') + head;
    line += QByteArray(step - at - int(line.size()), 'b') + key;
    line += QByteArray(" <b>fett</b> \"wert\" <!-- c --> lorem ipsum #h# x").repeated(100);
    const QByteArray top = "<p>\r\n";
    f.Control.WrapWidth = 64;
    f.Control.SetText(top + line + "\r\n<a>\r\n");
    const int lineStart = int(top.size());

    // The top row begins at the remembered place, so the key's end shows:
    // the first redraw scans from the line's beginning and writes the state
    // down, the second goes on from it; both draw what a fresh painter draws.
    QCOMPARE(step % f.Control.WrapWidth, 0);
    f.Control.FirstLine = 1 + step / f.Control.WrapWidth;
    TKeyPainter fresh(f.Owner, f.Rules, f.HotSpot);
    TRecordingCanvas canvas;
    fresh.RedrawKeys(f.Control, canvas, false);
    QVERIFY(!canvas.Log.isEmpty());
    QCOMPARE(f.Draw(), canvas.Log);
    QVERIFY(f.Painter.CheckpointCount() > 0);
    QCOMPARE(f.Draw(), canvas.Log);
    QVERIFY(f.Painter.FromPos > lineStart + step - 8);
}

// A display line after a lone LF (a character, not a line break) goes on
// with the text line before it: a value begun there is still open.
void TestKeyPainter::loneLineFeedBreaksNoLine()
{
    TFixture f;
    f.HtmlRules();
    f.Control.WrapWidth = 7;
    f.Control.SetText("<p>\r\nab=\"cd\nef\" gh=\"ij\"");
    f.Control.FirstLine = 2;
    const QString red = Hex(clRed);
    QCOMPARE(f.Draw(), (QStringList{"0,0 ef\" " + red, "0,20 \"ij\" " + red}));
}

// --- tabs, hot spots, RedrawAlways, OnDrawKey --------------------------------

void TestKeyPainter::tabs_data()
{
    QTest::addColumn<bool>("wantTabs");
    QTest::addColumn<QStringList>("drawn");
    const QString blue = Hex(clBlue);
    QTest::newRow("split around the tab") << true << QStringList{"0,0 <a " + blue, "30,0 b> " + blue};
    QTest::newRow("no tab records") << false << QStringList{"0,0 <a\\tb> " + blue};
}

void TestKeyPainter::tabs()
{
    QFETCH(bool, wantTabs);
    QFETCH(QStringList, drawn);
    TFixture f;
    f.AddPair("<;>", 0, clBlue);
    f.Control.SetText("<a\tb>");
    f.Control.Tabs = wantTabs;
    QCOMPARE(f.Draw(), drawn);
}

void TestKeyPainter::hotSpots_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("underlined");
    QTest::addColumn<QStringList>("drawn");
    QTest::addColumn<char>("begin");
    QTest::addColumn<char>("end");

    const QString blue = Hex(0xFF0000);
    QTest::newRow("markers vanish, text underlined")
        << QByteArray("a\x1Ehi\x1F") << true
        << QStringList{"10,0 \\x1E " + Hex(clWindow), "20,0 hi " + blue + " u", "40,0 \\x1F " + Hex(clWindow)} << '\x1E' << '\x1F';
    QTest::newRow("not underlined") << QByteArray("\x1Ehi\x1F") << false
                                    << QStringList{"0,0 \\x1E " + Hex(clWindow), "10,0 hi " + blue,
                                                   "30,0 \\x1F " + Hex(clWindow)} << '\x1E' << '\x1F';
    QTest::newRow("adjacent markers") << QByteArray("\x1E\x1F") << true
                                      << QStringList{"0,0 \\x1E\\x1F " + Hex(clWindow)} << '\x1E' << '\x1F';
    QTest::newRow("begin marker without end keeps earlier hot spots")
        << QByteArray("\x1E" "a\x1F \x1E" "b") << true
        << QStringList{"0,0 \\x1E " + Hex(clWindow), "10,0 a " + blue + " u", "20,0 \\x1F " + Hex(clWindow)} << '\x1E' << '\x1F';
    QTest::newRow("spanning lines") << QByteArray("\x1E" "a\r\nb\x1F") << true
                                    << QStringList{"0,0 \\x1E " + Hex(clWindow), "10,0 a " + blue,
                                                   "0,20 b " + blue, "10,20 \\x1F " + Hex(clWindow)}
                                    << '\x1E' << '\x1F';
    QTest::newRow("same marker both ends pairs off in order")
        << QByteArray("|a|b|c|") << true
        << QStringList{"0,0 | " + Hex(clWindow), "10,0 a " + blue + " u", "20,0 | " + Hex(clWindow),
                       "40,0 | " + Hex(clWindow), "50,0 c " + blue + " u", "60,0 | " + Hex(clWindow)}
        << '|' << '|';
    QTest::newRow("end marker NUL completes nothing") << QByteArray("\x1E" "a\x1F") << true << QStringList{} << '\x1E'
                                                      << '\0';
    QTest::newRow("begin marker NUL collects nothing") << QByteArray("\x1E" "a\x1F") << true << QStringList{} << '\0'
                                                       << '\x1F';
}

void TestKeyPainter::hotSpots()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, underlined);
    QFETCH(QStringList, drawn);
    QFETCH(char, begin);
    QFETCH(char, end);
    TFixture f;
    f.HotSpot.Active = true;
    f.HotSpot.BeginChar = begin;
    f.HotSpot.EndChar = end;
    f.HotSpot.Underlined = underlined;
    f.Control.SetText(text);
    // Markers in the default MarkerColor, the window colour, are drawn on the
    // window colour (the log leaves out a brush equal to the background).
    QCOMPARE(f.Draw(), drawn);
}

void TestKeyPainter::redrawAlways()
{
    TFixture f;
    f.AddPair("<;>", 0, clBlue)->ZOrder = 1;
    f.Control.SetText("x\r\nab<c>de\r\ny");
    f.Control.Sel = 8; // on "d"
    f.Painter.RedrawAlways = true;
    QCOMPARE(f.Draw(), (QStringList{"0,20 ab " + Hex(kFontColor), "20,20 <c> " + Hex(clBlue),
                                    "50,20 d " + Hex(kFontColor)}));
}

void TestKeyPainter::onDrawKey()
{
    TFixture f;
    TColorRule* rule = f.Rules.Add();
    rule->KeyDrawingType = dtKeyShow;
    rule->Keywords = {"TD;#00FF00"};
    f.AddPair("<;>", 0, clBlue);
    f.Control.SetText("td <b>");
    QStringList calls;
    f.Painter.OnDrawKey = [&](TPaintCanvas& canvas, const char* key, std::int32_t length, const TPaintRect& r,
                              TColor kColor) {
        auto& rec = static_cast<TRecordingCanvas&>(canvas);
        calls << QStringLiteral("%1 %2,%3,%4,%5 font=%6 brush=%7 k=%8")
                     .arg(QString::fromLatin1(key, length))
                     .arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom)
                     .arg(Hex(rec.Font), Hex(rec.Brush), Hex(kColor));
    };
    // The keyword goes to the handler; the tag is drawn by the painter.
    QCOMPARE(f.Draw(), (QStringList{"30,0 <b> " + Hex(clBlue)}));
    QCOMPARE(calls, (QStringList{"td 0,0,20,20 font=FF00 brush=" + Hex(kBackground) + " k=" + Hex(kFontColor)}));
}

// --- guard and state ---------------------------------------------------------

void TestKeyPainter::guard_data()
{
    QTest::addColumn<int>("rules");
    QTest::addColumn<bool>("hotSpots");
    QTest::addColumn<bool>("paintable");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("draws");
    QTest::newRow("plain memo") << 0 << false << true << true << false;
    QTest::newRow("hot spots only") << 0 << true << true << true << true;
    QTest::newRow("disabled rule still counts") << 1 << false << true << true << true;
    QTest::newRow("hidden or disabled control") << 1 << false << false << true << false;
    QTest::newRow("colouring not supported") << 1 << false << true << false << false;
}

void TestKeyPainter::guard()
{
    QFETCH(int, rules);
    QFETCH(bool, hotSpots);
    QFETCH(bool, paintable);
    QFETCH(bool, supported);
    QFETCH(bool, draws);
    TFixture f;
    for (int i = 0; i < rules; ++i)
        f.AddPair("<;>", 0, clBlue)->Enabled = false;
    f.HotSpot.Active = hotSpots;
    f.Control.Paintable = paintable;
    f.Painter.ColoringSupported = supported;
    f.Control.SetText("\x1Ex\x1F");
    f.Control.PosQueries.clear();
    f.Draw();
    // Without colouring the control is a plain one: the caret is left alone
    // and nothing is asked or drawn.
    QCOMPARE(f.Control.CaretLog.isEmpty(), !draws);
    QCOMPARE(f.Control.PosQueries.empty(), !draws);
    QCOMPARE(f.Canvas.Log.isEmpty(), !(draws && hotSpots));
}

void TestKeyPainter::stateGrowsAndIsReused()
{
    TFixture f;
    f.AddPair("<;>", 0, clBlue);
    QCOMPARE(f.Painter.TextBufSize, 2048);
    QCOMPARE(f.Painter.ColorCellsSize, 0);
    QCOMPARE(f.Painter.KeyList.Count(), 0);

    // Window of 3000 characters: the buffer grows to its length + 1024.
    QByteArray text = "<" + QByteArray(2998, 'x') + ">";
    f.Control.SetText(text);
    f.Draw();
    QCOMPARE(f.Painter.TextBufSize, 3000 + 1024);
    QCOMPARE(f.Painter.ColorCellsSize, 3000 + 1);
    QCOMPARE(f.Painter.KeyList.Count(), 1);
    QCOMPARE(f.Painter.EndPos, 3000);

    // Smaller ranges keep the larger buffers; records are reused.
    f.Control.SetText("<a> <b> <c>");
    f.Draw();
    QCOMPARE(f.Painter.TextBufSize, 3000 + 1024);
    QCOMPARE(f.Painter.ColorCellsSize, 3001);
    QCOMPARE(f.Painter.KeyList.Count(), 3);
    QCOMPARE(f.Owner.MinKeyPos, 0);
    QCOMPARE(f.Owner.MaxKeyPos, 10);
    f.Control.SetText("<a>");
    f.Draw();
    QCOMPARE(f.Painter.KeyList.Count(), 3);
    QCOMPARE(f.Painter.KeyList[1].StartPos, KeyPosNone); // ends the run list
    QCOMPARE(f.Painter.ColorCellsSize, 3001);
    // The cell after the range closes its last run: cleared, though the
    // first window covered it.
    QCOMPARE(f.Painter.KeyList[0].StartPos, 0);
    QCOMPARE(f.Painter.KeyList[0].EndPos, 2);
    QCOMPARE(f.Painter.ColorCells[3].Covered, std::uint8_t(0));
    QCOMPARE(f.Painter.ColorCells[3].Color, TColor(0));

    // A window one short of the buffer's capacity - 2 still fits.
    f.Control.SetText(QByteArray(4021, 'y'));
    f.Draw();
    QCOMPARE(f.Painter.TextBufSize, 4024);
    f.Control.SetText(QByteArray(4022, 'y'));
    f.Draw();
    QCOMPARE(f.Painter.TextBufSize, 4022 + 1024);
}

void TestKeyPainter::recordsOutsideRangeAreIgnored()
{
    // An OnDraw handler that breaks its contract (keys before FromPos and
    // past EndPos) must not make the painter read outside its text.
    TFixture f;
    f.AddRecords({"0..1/FF/1", "3..40/FF00/1", "20..30/FF/1"});
    f.Control.SetText("abcdef\r\nghij");
    f.Control.Bottom = kCellH + 1; // only the first line
    QCOMPARE(f.Draw(), (QStringList{"0,0 ab FF", "30,0 def FF00"}));
}

void TestKeyPainter::onlyVisibleColumnsAreMeasured()
{
    // A long line scrolled sideways: only runs inside the client area are
    // drawn, cut at its edges, and only their positions are asked.
    TFixture f;
    f.AddPair("<;>", 0, clBlue);
    QByteArray line;
    for (int i = 0; i < 1000; ++i)
        line += "<ab>x";
    f.Control.SetText(line);
    f.Control.FirstColumn = 2002; // inside "<ab>" number 400
    f.Control.Columns = 6;
    f.Control.PosQueries.clear();
    QCOMPARE(f.Draw(), (QStringList{"0,0 b> " + Hex(clBlue), "30,0 <ab " + Hex(clBlue)}));
    for (int index : f.Control.PosQueries)
        QVERIFY2(index == 0 || (index >= 2000 && index <= 2010), qPrintable(QString::number(index)));
}

void TestKeyPainter::scanPastTheRightEdgeIsBounded_data()
{
    QTest::addColumn<int>("inside"); // characters of the tag past the edge
    QTest::addColumn<bool>("coloured");
    const int reach = TKeyPainter::kScanPastEdge;
    QTest::newRow("the tag ends just past the edge") << 100 << true;
    QTest::newRow("the tag ends at the reach") << reach - 10 << true;
    QTest::newRow("the tag ends beyond the reach") << reach + 100 << false;
}

// A line without word wrap, megabytes long, shows a few columns: the scan
// reads past the right edge only a bounded stretch. A tag that shows there
// and ends within it is coloured; one that ends further on stays plain, as
// one that ends below the last visible line.
void TestKeyPainter::scanPastTheRightEdgeIsBounded()
{
    QFETCH(int, inside);
    QFETCH(bool, coloured);
    TFixture f;
    f.AddPair("<;>", 0, clBlue);
    const QByteArray line = "<a" + QByteArray(inside + 4, 'x') + ">" + QByteArray(4 * 1000 * 1000, 'y');
    f.Control.SetText(line);
    f.Control.Columns = 6;
    QCOMPARE(f.Draw(), coloured ? QStringList{"0,0 <axxxx " + Hex(clBlue)} : QStringList{});
    QVERIFY2(f.Control.ReadUpTo <= 6 + TKeyPainter::kScanPastEdge + 64, qPrintable(QString::number(f.Control.ReadUpTo)));
}

// What a canvas is given, character by character: its colours and
// underline. In ByIndex mode it takes runs by index, as a control that lays
// out its lines itself does.
class TCharCanvas : public TPaintCanvas {
public:
    explicit TCharCanvas(bool byIndex) : FByIndex(byIndex) {}
    std::map<std::int32_t, QString> Chars;

    void SetFontColor(TColor color) override { Font = color; }
    void SetBrushColor(TColor color) override { Brush = color; }
    bool Underline() const override { return Under; }
    void SetUnderline(bool on) override { Under = on; }
    void TextOut(std::int32_t, std::int32_t, const char*, std::int32_t) override
    {
        QFAIL("a piece drawn without its index");
    }
    void TextOutAt(std::int32_t index, std::int32_t, std::int32_t, const char*, std::int32_t length) override
    {
        for (std::int32_t k = 0; k < length; ++k) {
            QVERIFY2(!Chars.count(index + k), qPrintable(QString::number(index + k)));
            Chars[index + k] = Hex(Font) + "/" + Hex(Brush) + (Under ? " u" : "");
        }
    }
    std::int32_t TextWidth(const char*, std::int32_t length) override { return length * kCellW; }
    bool ByIndex() const override { return FByIndex; }

private:
    bool FByIndex;
    TColor Font = 0;
    TColor Brush = 0;
    bool Under = false;
};

void TestKeyPainter::byIndexColoursWhatShows_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("wrap");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("sel");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("keyMaxHeight");
    const QByteArray page = Crlf("<html>|<!-- a <b>|\"x\" -->|<a href=\"y\"\tz=1>|\x1Ehot\x1F <p>|"
                                 "<p class=\"long value\" id=\"q\">text</p>|<!-- open|to the end");
    QTest::newRow("lines whole") << page << 0 << 0 << 0 << 0 << 0 << 0 << 1;
    QTest::newRow("wrapped") << page << 7 << 0 << 0 << 0 << 0 << 0 << 1;
    QTest::newRow("wrapped, scrolled down") << page << 7 << 5 << 0 << 0 << 0 << 0 << 1;
    QTest::newRow("scrolled sideways") << page << 0 << 1 << 3 << 9 << 0 << 0 << 1;
    QTest::newRow("a selection over lines") << page << 0 << 0 << 0 << 0 << 12 << 30 << 1;
    QTest::newRow("cut off at the bottom") << Crlf("<a|b>|c|d|e|f|g|h|i|j|<k|l>|m") << 0 << 0 << 0 << 0 << 0 << 0 << 1;
    QTest::newRow("a hot spot over lines") << Crlf("a\x1E" "b|c\x1F d") << 0 << 0 << 0 << 0 << 0 << 0 << 1;
    // A key that begins lines above the top: its lines that show stay plain.
    QTest::newRow("a key from lines above the top")
        << Crlf("<a|b|c|d>|<e>") << 0 << 2 << 0 << 0 << 0 << 0 << 3;
    QTest::newRow("a wrapped key from rows above the top")
        << Crlf("<abcdefghijklmn>") << 3 << 2 << 0 << 0 << 0 << 0 << 2;
}

// A canvas that takes runs by index shows the characters the drawing by
// points shows, in the same colours; it is given more only where nothing
// shows: line breaks and columns out of sight.
void TestKeyPainter::byIndexColoursWhatShows()
{
    QFETCH(QByteArray, text);
    QFETCH(int, wrap);
    QFETCH(int, firstLine);
    QFETCH(int, firstColumn);
    QFETCH(int, columns);
    QFETCH(int, sel);
    QFETCH(int, selLength);
    QFETCH(int, keyMaxHeight);
    std::map<std::int32_t, QString> drawn[2];
    for (const bool byIndex : {false, true}) {
        TFixture f;
        f.HtmlRules();
        f.Rules.Items(0)->KeyMaxHeight = keyMaxHeight;
        f.HotSpot.Active = true;
        f.HotSpot.BeginChar = '\x1E';
        f.HotSpot.EndChar = '\x1F';
        f.HotSpot.MarkerColor = clYellow;
        f.HotSpot.Underlined = true;
        f.Control.WrapWidth = wrap;
        f.Control.SetText(text);
        f.Control.Tabs = true;
        f.Control.FirstLine = firstLine;
        f.Control.FirstColumn = firstColumn;
        f.Control.Columns = columns;
        f.Control.Sel = sel;
        f.Control.SelLen = selLength;
        TCharCanvas canvas(byIndex);
        f.Painter.RedrawKeys(f.Control, canvas, false);
        drawn[byIndex] = canvas.Chars;
        if (byIndex) {
            for (const auto& [index, look] : drawn[0])
                QCOMPARE(drawn[1].count(index) ? drawn[1].at(index) : QString("plain"), look);
            for (const auto& [index, look] : drawn[1]) {
                if (drawn[0].count(index))
                    continue;
                const char c = text[index];
                std::int32_t from = 0;
                std::int32_t to = 0;
                f.Control.VisibleColumns(f.Control.LineFromChar(index), from, to);
                QVERIFY2(c == '\r' || c == '\n' || index < from || index >= to,
                         qPrintable(QString("%1 (%2) only by index").arg(index).arg(c)));
            }
        }
    }
    QVERIFY(!drawn[0].empty());
}

QTEST_APPLESS_MAIN(TestKeyPainter)
#include "tst_keypainter.moc"
