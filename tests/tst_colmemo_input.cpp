// The colour memo's input hooks, its change test, hot spots and the hand
// cursor, driven with real key and mouse events.
#include "tst_colmemo_fixture.h"

#include <QBitmap>
#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>

namespace {

// hooks() turns each of these into exactly one key or mouse event, sent through QTest to the memo
// or its viewport.
enum class TAction {
    Left,
    ShiftLeft,
    CtrlHome,
    PageDown,
    ShiftRelease,
    ShiftReleaseWithCtrl,
    LeftClick,
    CtrlLeftClick,
    RightClick,
    DoubleClick,
};

} // namespace

// TAction has to be registered as a metatype so that hooks_data can use it as a column type and
// hooks can QFETCH it.
Q_DECLARE_METATYPE(TAction)

class TestColMemoInput : public QObject {
    Q_OBJECT
private slots:
    void hooks_data();
    void hooks();
    void changeTest_data();
    void changeTest();
    void changeTestCounts();
    void hotSpots_data();
    void hotSpots();
    void appCursorGivesWayToParents();
    void handCursor();
};

// Each row sets a selection of selLength at position 2, sends one action, then checks two things:
// the requests the spy memo recorded, and the selection afterwards. A request holds RedrawKeys'
// CaretLineOnly argument, so the list "all" means one request that covers more than the caret
// line.
void TestColMemoInput::hooks_data()
{
    QTest::addColumn<int>("selLength");
    QTest::addColumn<TAction>("action");
    QTest::addColumn<QList<bool>>("requests");
    QTest::addColumn<int>("selStartAfter");
    QTest::addColumn<int>("selLengthAfter");

    // Text "abcdef ghij"; a selection starts at 2.
    const QList<bool> none;
    const QList<bool> all{false};
    // With start 2 and length 3 the caret stands at the selection's end, 5. Left moves it to 4,
    // clears the selection and asks for one full redraw.
    QTest::newRow("Left cancels the selection at its end") << 3 << TAction::Left << all << 4 << 0;
    // The text is a single line, so PageDown leaves the caret at the selection's end, 5. The
    // selection is gone and one full redraw is requested.
    QTest::newRow("PageDown too") << 3 << TAction::PageDown << all << 5 << 0;
    // The anchor stays at 2 and the caret moves from 5 to 4, so the selection becomes start 2,
    // length 2. Growing or shrinking a selection records no request.
    QTest::newRow("Shift+Left extends, no redraw") << 3 << TAction::ShiftLeft << none << 2 << 2;
    QTest::newRow("Ctrl+Home: the key's own way") << 3 << TAction::CtrlHome << none << 0 << 0;
    // Nothing is selected, so Left just moves the caret from 2 to 1 and no request is recorded.
    QTest::newRow("Left without selection") << 0 << TAction::Left << none << 1 << 0;
    // Releasing Shift with no modifier left asks for one full redraw. The next row shows that a
    // Ctrl still held suppresses it.
    QTest::newRow("Shift released") << 0 << TAction::ShiftRelease << all << 2 << 0;
    QTest::newRow("Shift released, Ctrl still held") << 0 << TAction::ShiftReleaseWithCtrl << none << 2 << 0;
    // The click lands over index 5 ('f'), so the caret ends at 5. Button-down and button-up each
    // record a full redraw.
    QTest::newRow("left click: down and up") << 0 << TAction::LeftClick << QList<bool>{false, false} << 5 << 0;
    QTest::newRow("Ctrl+click: only up") << 0 << TAction::CtrlLeftClick << all << 5 << 0;
    QTest::newRow("right click: nothing") << 0 << TAction::RightClick << none << 2 << 0;
    // The double click's own button-down; the word is selected.
    QTest::newRow("double click") << 0 << TAction::DoubleClick << none << 0 << 6;
}

// The rows that expect an empty list also show that setting the selection in code after Show
// records no request.
void TestColMemoInput::hooks()
{
    QFETCH(int, selLength);
    QFETCH(TAction, action);
    QFETCH(QList<bool>, requests);
    QFETCH(int, selStartAfter);
    QFETCH(int, selLengthAfter);

    TMemoWindow w;
    w.HtmlRules();
    w.Memo->SetText("abcdef ghij");
    QVERIFY(w.Show());
    w.Memo->SetSelStart(2);
    w.Memo->SetSelLength(selLength);
    QWidget* vp = w.Memo->viewport();
    // The point is taken from the layout before the action: 2 pixels into the cell of 'f' at index
    // 5, vertically centred.
    const QPoint at = w.PointAt(5);
    switch (action) {
    case TAction::Left: QTest::keyClick(w.Memo, Qt::Key_Left); break;
    case TAction::ShiftLeft: QTest::keyPress(w.Memo, Qt::Key_Left, Qt::ShiftModifier); break;
    case TAction::CtrlHome: QTest::keyClick(w.Memo, Qt::Key_Home, Qt::ControlModifier); break;
    case TAction::PageDown: QTest::keyClick(w.Memo, Qt::Key_PageDown); break;
    case TAction::ShiftRelease: QTest::keyRelease(w.Memo, Qt::Key_Shift, Qt::NoModifier); break;
    case TAction::ShiftReleaseWithCtrl: QTest::keyRelease(w.Memo, Qt::Key_Shift, Qt::ControlModifier); break;
    case TAction::LeftClick: QTest::mouseClick(vp, Qt::LeftButton, {}, at); break;
    case TAction::CtrlLeftClick: QTest::mouseClick(vp, Qt::LeftButton, Qt::ControlModifier, at); break;
    case TAction::RightClick: QTest::mouseClick(vp, Qt::RightButton, {}, at); break;
    case TAction::DoubleClick: QTest::mouseDClick(vp, Qt::LeftButton, {}, w.PointAt(1)); break;
    }
    // Queued hooks must run before Requests is read. Without this, deferred requests would be
    // missing from the comparison.
    w.Settle();
    QCOMPARE(w.Memo->Requests, requests);
    QCOMPARE(w.Memo->SelStart(), selStartAfter);
    QCOMPARE(w.Memo->SelLength(), selLengthAfter);
}

// Each row is one edit at position 4 of "<a> b\r\n<c>", that is, just before 'b'. A single typed
// character asks only for its caret line (true). Enter, Backspace, a paste and the character that
// wraps the line each ask for one full redraw. With RedrawAlways set, even a single character asks
// for a full redraw.
void TestColMemoInput::changeTest_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("redrawAlways");
    QTest::addColumn<QList<bool>>("requests");

    QTest::newRow("one character") << "x" << false << QList<bool>{true};
    QTest::newRow("Enter") << "\n" << false << QList<bool>{false};
    QTest::newRow("Backspace") << "\b" << false << QList<bool>{false};
    QTest::newRow("paste") << "paste" << false << QList<bool>{false};
    QTest::newRow("the character that wraps") << "wrap" << false << QList<bool>{false};
    QTest::newRow("RedrawAlways") << "x" << true << QList<bool>{false};
}

void TestColMemoInput::changeTest()
{
    QFETCH(QString, edit);
    QFETCH(bool, redrawAlways);
    QFETCH(QList<bool>, requests);

    TMemoWindow w;
    w.HtmlRules();
    w.Memo->RedrawAlways = redrawAlways;
    w.Memo->SetText("<a> b\r\n<c>");
    QVERIFY(w.Show());
    w.Memo->SetSelStart(4);
    // Cleared again so that only the edit itself is compared, not anything the caret placement
    // recorded.
    w.Memo->Requests.clear();
    if (edit == "paste") {
        // The paste goes through the real clipboard and Ctrl+V, so "yz" arrives through the memo's
        // key handling.
        QGuiApplication::clipboard()->setText("yz");
        QTest::keyClick(w.Memo, Qt::Key_V, Qt::ControlModifier);
    } else if (edit == "wrap") {
        // Fill the first line up to the last column, then type one more.
        while (w.Rows(0) == 1) {
            w.Memo->SetSelText("y");
            w.Settle();
        }
        // The loop overshot by one character. Backspace takes that character back, so the next key
        // is the one that wraps, and the QCOMPARE below confirms that the line fits one row again.
        QTest::keyClick(w.Memo, Qt::Key_Backspace);
        w.Settle();
        QCOMPARE(w.Rows(0), 1);
        // The requests from filling the line and from the Backspace do not count.
        w.Memo->Requests.clear();
        QTest::keyClick(w.Memo, Qt::Key_Y);
        // This is checked before Settle, so the wrap is already in the layout when the key press
        // returns.
        QCOMPARE(w.Rows(0), 2);
    } else if (edit == "\n") {
        QTest::keyClick(w.Memo, Qt::Key_Return);
    } else if (edit == "\b") {
        QTest::keyClick(w.Memo, Qt::Key_Backspace);
    } else {
        // keyClicks types each character of edit in turn; in the remaining row that is only "x".
        QTest::keyClicks(w.Memo, edit);
    }
    w.Settle();
    QCOMPARE(w.Memo->Requests, requests);
}

// For "ab\r\ncd" the result is 2 lines and an end of 6: 2 characters, the 2-character break, then
// 2 more. For "ab\r\n" the trailing empty line does not count, so the end is that of "ab", which
// is 2.
void TestColMemoInput::changeTestCounts()
{
    // Lines counted as the line list counts them (a final empty line not),
    // the text end as that last line's end.
    TMemoWindow w;
    w.Memo->SetText("ab\r\ncd");
    QCOMPARE(w.Memo->LastLineCount(), 2);
    QCOMPARE(w.Memo->LastTextEnd(), 6);
    w.Memo->SetText("ab\r\n");
    QCOMPARE(w.Memo->LastLineCount(), 1);
    QCOMPARE(w.Memo->LastTextEnd(), 2);
    w.Memo->SetText("");
    QCOMPARE(w.Memo->LastLineCount(), 0);
    QCOMPARE(w.Memo->LastTextEnd(), 0);
    // With RedrawAlways the counts stand still.
    w.Memo->RedrawAlways = true;
    // The counts keep the 0 and 0 left by the empty text before.
    w.Memo->SetText("abc");
    QCOMPARE(w.Memo->LastLineCount(), 0);
    QCOMPARE(w.Memo->LastTextEnd(), 0);
}

// Each row gives the text, the two mark characters, the index to point at, the button to click,
// whether the hand must show, and the sources OnHotSpotClick must receive.
void TestColMemoInput::hotSpots_data()
{
    // utf8: the text is a UTF-8 file's bytes, loaded as a UTF-8 document.
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<char>("beginChar");
    QTest::addColumn<char>("endChar");
    QTest::addColumn<int>("at");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("hand");
    QTest::addColumn<QStringList>("clicks");

    // These are the same byte values as the \x1E and \x1F written into the texts below.
    const char b = 30, e = 31;
    // Indices: 'a' is 0, the begin mark 1, 'h' 2, 'i' 3, the end mark 4, 'z' 5. The source
    // reported for a click is the text between the marks, "hi".
    const QByteArray spot("a\x1E" "hi\x1F" "z");
    QTest::newRow("first letter") << false << spot << b << e << 2 << Qt::LeftButton << true << QStringList{"hi"};
    QTest::newRow("second letter") << false << spot << b << e << 3 << Qt::LeftButton << true << QStringList{"hi"};
    // The marks are control characters, laid out at no width as Qt lays
    // them out with the font settings the view measures with: the point
    // meant for a mark lies over the character behind it.
    QTest::newRow("end marker") << false << spot << b << e << 4 << Qt::LeftButton << false << QStringList{};
    // The point meant for the begin mark at 1 lies over 'h', so the hand shows.
    QTest::newRow("begin marker") << false << spot << b << e << 1 << Qt::LeftButton << true << QStringList{"hi"};
    QTest::newRow("past the end marker") << false << spot << b << e << 5 << Qt::LeftButton << false << QStringList{};
    QTest::newRow("before the hot spot") << false << spot << b << e << 0 << Qt::LeftButton << false << QStringList{};
    // A right click also reports the hot spot, not only the left button.
    QTest::newRow("right button") << false << spot << b << e << 2 << Qt::RightButton << true << QStringList{"hi"};
    // The marks enclose no character, so the point at 2 lies over 'z' and no hand shows.
    QTest::newRow("adjacent markers") << false << QByteArray("a\x1E\x1F" "z") << b << e << 2 << Qt::LeftButton << false
                                      << QStringList{};
    // With one character as both marks in "a|bc|d", index 0 ('a') gives the source "a". Index 3
    // ('c') gives "bc". Index 5 ('d') gives nothing.
    QTest::newRow("same marker, before the opening one") << false
        << QByteArray("a|bc|d") << '|' << '|' << 0 << Qt::LeftButton << true << QStringList{"a"};
    QTest::newRow("same marker, inside") << false << QByteArray("a|bc|d") << '|' << '|' << 3 << Qt::LeftButton << true
                                         << QStringList{"bc"};
    QTest::newRow("same marker, none after") << false << QByteArray("a|bc|d") << '|' << '|' << 5 << Qt::LeftButton << false
                                             << QStringList{};
    // Indices: 'x' 0, begin mark 1, 'a' 2, 'b' 3, CR 4, LF 5, 'c' 6, 'd' 7. The first row's 'b' is
    // not hot. The second row's 'd' at 7 is, with the source "cd", only the part on the end mark's
    // line.
    QTest::newRow("end marker on the next line: begin's line") << false
        << QByteArray("x\x1E" "ab\r\ncd\x1F" "y") << b << e << 3 << Qt::LeftButton << false << QStringList{};
    QTest::newRow("end marker on the next line: end's line") << false
        << QByteArray("x\x1E" "ab\r\ncd\x1F" "y") << b << e << 7 << Qt::LeftButton << true << QStringList{"cd"};
    // The text between the marks as it stands, though the engine sees "?"
    // for what the code page lacks; a character outside the Basic
    // Multilingual Plane takes two positions.
    QTest::newRow("UTF-8: characters outside the code page")
        << true << QByteArray("a\x1E" "Gr\xC3\xB6\xC3\x9F" "e \xCF\x89 \xE2\x82\xAC\x1F" "z") << b << e << 3
        << Qt::LeftButton << true << QStringList{QStringLiteral("Größe ω €")};
    // Index 4 is 'x': ω takes one position, the emoji two, and the begin mark one.
    QTest::newRow("UTF-8: outside the code page before and inside")
        << true << QByteArray("\xCF\x89\xF0\x9F\x98\x80\x1E" "x\xF0\x9F\x98\x80y\x1F" "z") << b << e << 4
        << Qt::LeftButton << true << QStringList{QStringLiteral("x\U0001F600y")};
}

// The marks are set before the text arrives, and the handler is set before the window is shown.
void TestColMemoInput::hotSpots()
{
    QFETCH(bool, utf8);
    QFETCH(QByteArray, text);
    QFETCH(char, beginChar);
    QFETCH(char, endChar);
    QFETCH(int, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, hand);
    QFETCH(QStringList, clicks);

    TMemoWindow w;
    w.Memo->HotSpot()->Active = true;
    w.Memo->HotSpot()->BeginChar = beginChar;
    w.Memo->HotSpot()->EndChar = endChar;
    // The temporary directory, and the file in it, are removed when the test function returns.
    QTemporaryDir dir;
    if (utf8) {
        const QString file = dir.filePath(QStringLiteral("seite.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(text) == text.size());
        out.close();
        w.Memo->LoadFromFile(file);
        // The file's bytes must have been read as UTF-8; the rows' positions assume it.
        QCOMPARE(w.Memo->FileFormat().Encoding, teUtf8);
    } else {
        w.Memo->SetText(text);
    }
    QStringList sources;
    // Each click that hits a hot spot must arrive with the memo as sender and adds its source to
    // sources.
    w.Memo->OnHotSpotClick = [&](QObject* sender, const QString& src) {
        QCOMPARE(sender, static_cast<QObject*>(w.Memo));
        sources << src;
    };
    QVERIFY(w.Show());
    const QPoint point = w.PointAt(at);
    // HotSpotAt takes viewport coordinates, the same kind that PointAt returns.
    QCOMPARE(w.Memo->HotSpotAt(point.x(), point.y()), hand);
    w.MoveMouse(point);
    QCOMPARE(w.Memo->Cursor(), hand ? crHotSpot : crDefault);
    // The hand registered for crHotSpot is a bitmap cursor; over plain text the viewport shows an
    // I-beam.
    QCOMPARE(w.Memo->viewport()->cursor().shape(), hand ? Qt::BitmapCursor : Qt::IBeamCursor);
    QTest::mouseClick(w.Memo->viewport(), button, {}, point);
    QCOMPARE(sources, clicks);
}

// Index 8 is the 'p' inside "spot", after the 6 characters of "plain " and the begin mark at 6.
// Index 1 is plain text.
void TestColMemoInput::appCursorGivesWayToParents()
{
    TMemoWindow w;
    w.Memo->HotSpot()->Active = true;
    w.Memo->SetText("plain \x1E" "spot\x1F");
    QVERIFY(w.Show());
    // A cursor set on the memo is passed on to the viewport as the matching Qt shape.
    w.Memo->SetCursor(crArrow);
    QCOMPARE(w.Memo->viewport()->cursor().shape(), Qt::ArrowCursor);
    w.MoveMouse(w.PointAt(8));
    QCOMPARE(w.Memo->Cursor(), crHotSpot);
    // Leaving the hot spot sets Cursor back to crDefault, not to the crArrow set before. The
    // viewport then shows the I-beam.
    w.MoveMouse(w.PointAt(1));
    QCOMPARE(w.Memo->Cursor(), crDefault);
    QCOMPARE(w.Memo->viewport()->cursor().shape(), Qt::IBeamCursor);

    // A parent with a cursor of its own lends it.
    w.Parent.setCursor(Qt::CrossCursor);
    // Once the parent has a cursor of its own, the viewport takes that cursor instead of the
    // I-beam.
    w.MoveMouse(w.PointAt(2));
    QCOMPARE(w.Memo->viewport()->cursor().shape(), Qt::CrossCursor);

    // Inactive hot spots leave the cursor alone.
    w.Memo->HotSpot()->Active = false;
    // With hot spots off, the mouse move over "spot" must not touch the cursor just set.
    w.Memo->SetCursor(crArrow);
    w.MoveMouse(w.PointAt(8));
    QCOMPARE(w.Memo->Cursor(), crArrow);
}

// This checks the registered hand's hot spot, its size, and three kinds of pixel (outline, inside,
// outside), then checks that a second registration does not replace it.
void TestColMemoInput::handCursor()
{
    RegisterHotSpotCursor();
    const QCursor cursor = Screen::Cursor(crHotSpot);
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), QPoint(13, 9));
    // Both images are converted to one bit per pixel so that a pixel is either black (set) or
    // white.
    const QImage bitmap = cursor.bitmap().toImage().convertToFormat(QImage::Format_Mono);
    const QImage mask = cursor.mask().toImage().convertToFormat(QImage::Format_Mono);
    QCOMPARE(bitmap.size(), QSize(32, 32));
    QCOMPARE(mask.size(), QSize(32, 32));
    // Black outline at the fingertip, white inside the finger, transparent
    // around the hand: bitmap and mask both set, mask only, neither.
    auto set = [](const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); };
    QVERIFY(set(bitmap, 13, 9) && set(mask, 13, 9));
    QVERIFY(!set(bitmap, 13, 11) && set(mask, 13, 11));
    QVERIFY(!set(bitmap, 0, 0) && !set(mask, 0, 0));
    // The pixel directly above the hot spot lies outside the hand: neither bitmap nor mask is set
    // there.
    QVERIFY(!set(bitmap, 13, 8) && !set(mask, 13, 8));
    // Registering again keeps the one cursor.
    RegisterHotSpotCursor();
    QCOMPARE(Screen::Cursor(crHotSpot).hotSpot(), QPoint(13, 9));
}

// Creates the application and runs every private slot of the class in turn.
QTEST_MAIN(TestColMemoInput)
#include "tst_colmemo_input.moc"
