// The document window's commands beyond the clipboard: date and time, word
// wrap, the font dialog (the program's own, sizes 8 to 20), the "Fenster"
// menu, the items that forward to the frame, and every command reaching the
// text while the preview tab is in front.
#include "ColMemo.h"
#include "EditCommands.h"
#include "FontDialogForm.h"
#include "Menus.h"
#include "ProgramFixture.h"
#include "StdDialogs.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "tst_edit_driver.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleHints>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

using namespace EditDriver;

namespace {

// Returns a list widget's entries in display order, for comparison with an expected QStringList.
QStringList Texts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Returns an empty string when no item is current; the out-of-range size check relies on this.
QString Current(const QListWidget* list)
{
    return list->currentItem() ? list->currentItem()->text() : QString();
}

void SelectText(QListWidget* list, const QString& text)
{
    // Exact match only. A missing entry fails the test; otherwise the first match becomes current,
    // as a user's click would make it.
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("no entry %1").arg(text)), __FILE__, __LINE__);
    else
        list->setCurrentItem(found.first());
}

// The text's first line as laid out: how many screen lines it takes.
int ScreenLinesOfFirstLine(TMemo* memo)
{
    return memo->RowOf(memo->LineText(0).size()) + 1;
}

} // namespace

// Each slot gets a new program fixture with one document window whose memo has the focus. The
// default locale is saved in init and restored in cleanup, because the date and time rows change
// it for the whole process.
class tst_EditWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void timeFormatWithoutZone_data();
    void timeFormatWithoutZone();
    void dateAndTime_data();
    void dateAndTime();

    void wordWrap_data();
    void wordWrap();

    void fontFromLastChoice();
    void fontBelongsToItsWindow();
    void fontDialogOffersEightToTwenty();
    void fontDialogThroughTheMenu();

    void tileAndCascade();
    void nextAndPrevious();
    void closingActivatesTheWindowBehind_data();
    void closingActivatesTheWindowBehind();
    void onlyTheFocusedMemoShowsACaret_data();
    void onlyTheFocusedMemoShowsACaret();
    void forwardedToFrame_data();
    void forwardedToFrame();

    void commandsWithPreviewInFront_data();
    void commandsWithPreviewInFront();

private:
    std::unique_ptr<TProgramFixture> P;
    TForm2* Doc = nullptr;
    // QLocale::setDefault affects the whole process, so without this restore one row's locale
    // would carry into the following tests.
    QLocale SavedLocale;

    QString Text() const { return QString::fromLatin1(Doc->Quelltext->Text()); }
    TForm2* NewDocument();
};

void tst_EditWindow::init()
{
    SavedLocale = QLocale();
    P = std::make_unique<TProgramFixture>();
    Doc = NewDocument();
    QVERIFY(Doc);
    // Clears the clipboard so that text left by an earlier test cannot change what paste does.
    QGuiApplication::clipboard()->clear();
}

void tst_EditWindow::cleanup()
{
    Doc = nullptr;
    P.reset();
    // Restored after the program is gone, so no window sees the change.
    QLocale::setDefault(SavedLocale);
}

TForm2* tst_EditWindow::NewDocument()
{
    // A null sender opens a new document as the frame's "new" command does; that document is then
    // the active child.
    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    // Ctrl and function-key shortcuts are dispatched only while the frame is active, and the memo
    // needs the focus for keys to reach it.
    Form1->activateWindow();
    if (!QTest::qWaitForWindowActive(Form1))
        QTest::qFail("the frame is not active", __FILE__, __LINE__);
    doc->Quelltext->setFocus();
    return doc;
}

// --- Uhrzeit/Datum ---

// Qt's long time formats as the locales give them.
void tst_EditWindow::timeFormatWithoutZone_data()
{
    // The zone letter "t" is removed together with the separator next to it (a space, a comma or
    // parentheses), whether it comes before or after the time; a "t" inside single quotes is
    // literal text and stays.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("de") << "HH:mm:ss t" << "HH:mm:ss";
    QTest::newRow("en_US") << "h:mm:ss AP t" << "h:mm:ss AP";
    QTest::newRow("zh_CN, Zone vorn") << "t HH:mm:ss" << "HH:mm:ss";
    QTest::newRow("fa_IR, in Klammern") << "H:mm:ss (t)" << "H:mm:ss";
    QTest::newRow("sq_AL, nach Komma") << "h:mm:ss AP, t" << "h:mm:ss AP";
    QTest::newRow("bg_BG, Text in Anführung") << "H:mm:ss 'ч'. t" << "H:mm:ss 'ч'.";
    QTest::newRow("t in Anführung bleibt") << "HH 'at' mm:ss t" << "HH 'at' mm:ss";
    QTest::newRow("ohne Zone") << "HH:mm:ss" << "HH:mm:ss";
}

void tst_EditWindow::timeFormatWithoutZone()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // Calls the free function directly; no window is involved.
    QCOMPARE(TimeFormatWithoutZone(format), expected);
}

void tst_EditWindow::dateAndTime_data()
{
    // The time is left out only at exactly 0:00:00.000: one second or even one millisecond later
    // it is written with its seconds. en_US and fi_FI show that both the date and the time follow
    // the default locale's own formats.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<QString>("inserted");
    const QDate day(2026, 12, 16);
    QTest::newRow("Mitternacht") << "de_DE" << QDateTime(day, QTime(0, 0)) << false << "16.12.26";
    QTest::newRow("Mitternacht, Menü") << "de_DE" << QDateTime(day, QTime(0, 0)) << true << "16.12.26";
    QTest::newRow("eine Sekunde danach") << "de_DE" << QDateTime(day, QTime(0, 0, 1)) << false
                                         << "16.12.26 00:00:01";
    QTest::newRow("eine Millisekunde danach") << "de_DE" << QDateTime(day, QTime(0, 0, 0, 1)) << false
                                              << "16.12.26 00:00:00";
    QTest::newRow("Nachmittag") << "de_DE" << QDateTime(day, QTime(13, 5, 9)) << true << "16.12.26 13:05:09";
    QTest::newRow("en_US") << "en_US" << QDateTime(day, QTime(13, 5, 9)) << false << "12/16/26 1:05:09 PM";
    QTest::newRow("fi_FI") << "fi_FI" << QDateTime(day, QTime(13, 5, 9)) << false << "16.12.2026 13.05.09";
}

// The text replaces the selection "X", cannot be undone and marks the text
// as modified.
void tst_EditWindow::dateAndTime()
{
    QFETCH(QString, locale);
    QFETCH(QDateTime, now);
    QFETCH(bool, byMenu);
    QFETCH(QString, inserted);
    // Sets the locale that the inserted date and time follow; cleanup restores it.
    QLocale::setDefault(QLocale(locale));
    // The window reads the time through this Clock, so a fixed value makes the inserted text
    // predictable.
    Doc->Clock = [now] { return now; };
    // "<X>" with SelStart 1 and SelLength 1 selects the "X" that the date replaces.
    Doc->Quelltext->SetText("<X>");
    Doc->Quelltext->SetSelStart(1);
    Doc->Quelltext->SetSelLength(1);
    if (byMenu)
        Choose(Doc->UhrzeitDatum1);
    else
        Press(Qt::Key_F5, Qt::NoModifier);
    QCOMPARE(Text(), QStringLiteral("<") + inserted + QStringLiteral(">"));
    // The caret follows the insertion: for "16.12.26" it lands at 1 + 8 = 9.
    QCOMPARE(Doc->Quelltext->SelStart(), 1 + int(inserted.size()));
    QCOMPARE(Doc->Quelltext->Modified(), true);
    QCOMPARE(Doc->Quelltext->CanUndo(), false);
}

// --- Zeilenumbruch ---

void tst_EditWindow::wordWrap_data()
{
    QTest::addColumn<bool>("modified");
    QTest::newRow("unverändert") << false;
    QTest::newRow("geändert") << true;
}

void tst_EditWindow::wordWrap()
{
    QFETCH(bool, modified);
    TColorMemo* memo = Doc->Quelltext;
    QByteArray text;
    // Sixty times "Wort " gives a 300-character first line, followed by CRLF and a short second
    // line.
    for (int i = 0; i < 60; ++i)
        text += "Wort ";
    text += "\r\nzweite Zeile";
    memo->SetText(text);
    // The modified flag is set to the row's value so the test can check that switching word wrap
    // leaves it alone.
    memo->SetModified(modified);
    // New documents start with word wrap on. QTRY waits because the memo lays out its text in the
    // event loop.
    QTRY_VERIFY(ScreenLinesOfFirstLine(memo) > 1);
    QCOMPARE(memo->horizontalScrollBar()->isVisible(), false);
    QCOMPARE(memo->verticalScrollBar()->isVisible(), true);

    // The first click switches wrap off: the line fits on one screen row, and both scroll bars
    // show.
    Choose(Doc->Zeilenumbruch1);
    QCOMPARE(Doc->Zeilenumbruch1->Checked(), false);
    QCOMPARE(memo->WordWrap(), false);
    QCOMPARE(memo->ScrollBars(), ssBoth);
    QTRY_COMPARE(ScreenLinesOfFirstLine(memo), 1);
    QCOMPARE(memo->horizontalScrollBar()->isVisible(), true);
    QCOMPARE(memo->verticalScrollBar()->isVisible(), true);
    // Wrapping only changes the layout: the stored bytes stay the same in both states.
    QCOMPARE(memo->Text(), text);
    QCOMPARE(memo->Modified(), modified);

    Choose(Doc->Zeilenumbruch1);
    QCOMPARE(Doc->Zeilenumbruch1->Checked(), true);
    QCOMPARE(memo->WordWrap(), true);
    QCOMPARE(memo->ScrollBars(), ssVertical);
    QTRY_VERIFY(ScreenLinesOfFirstLine(memo) > 1);
    QCOMPARE(memo->horizontalScrollBar()->isVisible(), false);
    QCOMPARE(memo->verticalScrollBar()->isVisible(), true);
    QCOMPARE(memo->Text(), text);
    QCOMPARE(memo->Modified(), modified);
}

// --- Schriftart ---

// The dialog starts from the font last chosen in it, whatever the memo's
// font is by then; a cancelled dialog changes nothing.
void tst_EditWindow::fontFromLastChoice()
{
    // Records the font the dialog starts with each time it is shown.
    QList<QFont> starts;
    QFont choice;
    bool confirm = true;
    // The fake UI's hook stands in for the modal dialog: it records the starting font, writes in
    // the choice and returns confirm, which counts as OK or Cancel.
    P->Ui.OnFontDialog = [&](TFontDialog& dialog) {
        starts.append(dialog.Font);
        dialog.Font = choice;
        return confirm;
    };
    choice = QFont(QStringLiteral("DejaVu Sans"), 14);
    choice.setBold(true);
    Choose(Doc->Schriftart1);
    QCOMPARE(starts.size(), 1);
    // The first start is Courier New 10, the memo's initial font.
    QCOMPARE(starts[0].family(), QStringLiteral("Courier New"));
    QCOMPARE(starts[0].pointSize(), 10);
    QCOMPARE(Doc->Quelltext->font().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(Doc->Quelltext->font().pointSize(), 14);
    QCOMPARE(Doc->Quelltext->font().bold(), true);

    // The memo's font is changed without the dialog, to show that the next start does not read it.
    Doc->Quelltext->setFont(QFont(QStringLiteral("DejaVu Serif"), 9));
    confirm = false;
    choice = QFont(QStringLiteral("DejaVu Sans Mono"), 20);
    Choose(Doc->Schriftart1);
    QCOMPARE(starts.size(), 2);
    // The second start is the last confirmed choice, DejaVu Sans 14, not the memo's current DejaVu
    // Serif 9; the cancel leaves the memo as it is.
    QCOMPARE(starts[1].family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(starts[1].pointSize(), 14);
    QCOMPARE(Doc->Quelltext->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(Doc->Quelltext->font().pointSize(), 9);

    Choose(Doc->Schriftart1);
    QCOMPARE(starts.size(), 3);
    // The cancelled DejaVu Sans Mono 20 was not remembered, so the third start is still DejaVu
    // Sans 14.
    QCOMPARE(starts[2].family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(starts[2].pointSize(), 14);
}

void tst_EditWindow::fontBelongsToItsWindow()
{
    TForm2* other = NewDocument();
    QVERIFY(other != Doc);
    QList<int> limits;
    P->Ui.OnFontDialog = [&](TFontDialog& dialog) {
        // Captures the minimum, the maximum and the fdLimitSize bit (as the integer value of the
        // masked flag).
        limits = {dialog.MinFontSize, dialog.MaxFontSize, int(dialog.Options & fdLimitSize)};
        dialog.Font = QFont(QStringLiteral("DejaVu Sans"), 18);
        return true;
    };
    Choose(other->Schriftart1);
    QCOMPARE(limits, (QList<int>{8, 20, int(fdLimitSize)}));
    QCOMPARE(other->Quelltext->font().pointSize(), 18);
    // The first window's memo and its own FontDialog1 setup still hold Courier New 10: a choice
    // made in one window changes only that window.
    QCOMPARE(Doc->Quelltext->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(Doc->Quelltext->font().pointSize(), 10);
    QCOMPARE(Doc->FontDialog1->Font.family(), QStringLiteral("Courier New"));
    QCOMPARE(Doc->FontDialog1->Font.pointSize(), 10);
}

// The production dialog: every size from 8 to 20 and no other, the starting
// font selected, a size outside the range brought into it.
void tst_EditWindow::fontDialogOffersEightToTwenty()
{
    // The form is built straight from the setup and never shown; each block destroys it at its
    // end.
    TFontDialog* setup = Doc->FontDialog1;
    QStringList sizes;
    // 13 entries, 8 to 20.
    for (int size = 8; size <= 20; ++size)
        sizes.append(QString::number(size));
    {
        TFontDialogForm form(*setup);
        QCOMPARE(Texts(form.SizeList), sizes);
        QCOMPARE(Current(form.SizeList), QStringLiteral("10"));
        QCOMPARE(Current(form.StyleList), QStringLiteral("Standard"));
        QCOMPARE(Texts(form.StyleList), (QStringList{"Standard", "Kursiv", "Fett", "Fett Kursiv"}));
        // The family is compared with the one QFontInfo resolves for the setup font,
        // case-insensitively, since the requested family may not be installed.
        QCOMPARE(Current(form.FamilyList).toLower(), QFontInfo(setup->Font).family().toLower());
        QCOMPARE(form.SelectedFont(), setup->Font);
        QCOMPARE(form.Preview->font().pointSize(), 10);
        QVERIFY(form.StrikeOutBox && !form.StrikeOutBox->isChecked());
        QVERIFY(form.UnderlineBox && !form.UnderlineBox->isChecked());
        // 16 colours, with "Schwarz" as the start.
        QCOMPARE(form.ColorBox->count(), 16);
        QCOMPARE(form.ColorBox->currentText(), QStringLiteral("Schwarz"));
    }
    // At 30 no size entry is current, and SelectedFont brings the size down to 20; at 6 it is
    // raised to 8.
    setup->Font.setPointSize(30);
    {
        TFontDialogForm form(*setup);
        QCOMPARE(Current(form.SizeList), QString());
        QCOMPARE(form.SelectedFont().pointSize(), 20);
    }
    setup->Font.setPointSize(6);
    {
        TFontDialogForm form(*setup);
        QCOMPARE(form.SelectedFont().pointSize(), 8);
    }
}

// The real dialog behind the menu item: chosen, confirmed, shown again from
// that choice, then cancelled.
void tst_EditWindow::fontDialogThroughTheMenu()
{
    // Switching the fake UI off lets the real modal dialog run; TRestore puts the fake back when
    // the function leaves, including after a failed QCOMPARE returns early.
    SetUi(nullptr);
    struct TRestore {
        TFakeUi* Fake;
        ~TRestore() { SetUi(Fake); }
    } restore{&P->Ui};

    // A temporary form is built only to read the family list; the last family listed is the one
    // chosen.
    const QStringList families = Texts(TFontDialogForm(*Doc->FontDialog1).FamilyList);
    QVERIFY(!families.isEmpty());
    const QString family = families.last();
    QStringList seen;
    bool accept = true;
    // Runs from the event loop while the dialog's modal loop is active and finds the dialog as the
    // active modal widget. It records the current family, style, size, underline flag and colour,
    // then picks new values and clicks OK or Cancel depending on accept.
    const auto user = [&] {
        auto* form = qobject_cast<TFontDialogForm*>(QApplication::activeModalWidget());
        if (!form) {
            seen.append("kein Dialog");
            return;
        }
        seen.append(Current(form->FamilyList) + "/" + Current(form->StyleList) + "/" + Current(form->SizeList));
        SelectText(form->FamilyList, family);
        SelectText(form->StyleList, "Fett Kursiv");
        SelectText(form->SizeList, accept ? "16" : "8");
        // The bool goes into arg as an integer, so the underline flag shows as 0 or 1, as in
        // "/0/Schwarz".
        seen.last() += QStringLiteral("/%1/%2").arg(form->UnderlineBox->isChecked()).arg(form->ColorBox->currentText());
        form->UnderlineBox->setChecked(accept);
        form->ColorBox->setCurrentIndex(form->ColorBox->findText(accept ? "Rot" : "Blau"));
        form->Buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    };

    Doc->Quelltext->SetText("Hallo Welt");
    // A zero-delay timer that is queued before Choose fires inside the dialog's modal loop, which
    // Choose's click starts.
    QTimer::singleShot(0, this, user);
    Choose(Doc->Schriftart1);
    QCOMPARE(Doc->Quelltext->font().family(), family);
    QCOMPARE(Doc->Quelltext->font().pointSize(), 16);
    QCOMPARE(Doc->Quelltext->font().bold(), true);
    QCOMPARE(Doc->Quelltext->font().italic(), true);
    QCOMPARE(Doc->Quelltext->font().underline(), true);
    QCOMPARE(Doc->Quelltext->FontColor(), QColor(Qt::red));
    // The plain text shows in the chosen colour.
    const QImage shot = Doc->Quelltext->viewport()->grab().toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            red += shot.pixelColor(x, y) == QColor(Qt::red);
    QVERIFY(red > 20);

    // The second round picks 8 and Blau, then cancels.
    accept = false;
    QTimer::singleShot(0, this, user);
    Choose(Doc->Schriftart1);
    QCOMPARE(seen.size(), 2);
    // Only the end of the first record is checked, because its family part is whatever the form
    // resolved for Courier New.
    QVERIFY2(seen[0].endsWith("/Standard/10/0/Schwarz"), qPrintable(seen[0]));
    QCOMPARE(seen[1], family + "/Fett Kursiv/16/1/Rot");
    // The cancel leaves both the memo and the window's dialog setup at 16 and red.
    QCOMPARE(Doc->Quelltext->font().pointSize(), 16);
    QCOMPARE(Doc->Quelltext->FontColor(), QColor(Qt::red));
    QCOMPARE(Doc->FontDialog1->Font.pointSize(), 16);
    QCOMPARE(Doc->FontDialog1->FontColor, QColor(Qt::red));
}

// --- Fenster ---

void tst_EditWindow::tileAndCascade()
{
    // With Doc from init, this makes three windows.
    NewDocument();
    TForm2* last = NewDocument();
    QCOMPARE(Form1->MDIChildren().size(), 3);
    // Lists the windows in creation order, so two snapshots compare window by window.
    const auto geometries = [] {
        QList<QRect> rects;
        for (QMdiSubWindow* sw : Form1->ClientArea->subWindowList(QMdiArea::CreationOrder))
            rects.append(sw->geometry());
        return rects;
    };
    // The frame's own Tile gives the reference that the menu item's result is compared against.
    Form1->Tile();
    const QList<QRect> tiled = geometries();

    Choose(last->berlappend1);
    QList<QRect> cascaded = geometries();
    QVERIFY(cascaded != tiled);
    // Sorted by x, cascaded windows must be offset by the same positive step each time.
    std::sort(cascaded.begin(), cascaded.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    const QPoint step = cascaded[1].topLeft() - cascaded[0].topLeft();
    QVERIFY(step.x() > 0 && step.y() > 0);
    QCOMPARE(cascaded[2].topLeft() - cascaded[1].topLeft(), step);

    Choose(last->Gekachelt1);
    QCOMPARE(geometries(), tiled);
    const int width = Form1->ClientArea->viewport()->width();
    for (const QRect& r : tiled) {
        // Tiled windows each start at x 0 and fill the full viewport width, so they are stacked
        // one above another.
        QCOMPARE(r.x(), 0);
        QCOMPARE(r.width(), width);
    }
}

// Each item does what the frame's operation does from the same window; the
// two go different ways among three windows.
// "Nächstes" brings the window behind the active one to the front and sends
// the active one to the back; "Vorheriges" brings the back-most to the front.
// So from the newest of three, Nächstes visits them newest to oldest and
// Vorheriges oldest to newest, each coming back round.
void tst_EditWindow::nextAndPrevious()
{
    TForm2* a = Doc;
    TForm2* b = NewDocument();
    TForm2* c = NewDocument();
    QCOMPARE(Form1->ActiveMDIChild(), c);
    // Trace from the stack c, b, a: Nächstes gives b (stack b, a, c), then a (a, c, b), then c (c,
    // b, a), then b again.
    for (TForm2* expected : {b, a, c, b}) {
        Choose(Form1->ActiveMDIChild()->Nchstes1);
        QCOMPARE(Form1->ActiveMDIChild(), expected);
    }
    // The stack is now b, a, c from the front.
    for (TForm2* expected : {c, a, b, c}) {
        // From b, a, c, each Vorheriges brings the back-most window forward: c, then a, then b,
        // then c.
        Choose(Form1->ActiveMDIChild()->Vorheriges1);
        QCOMPARE(Form1->ActiveMDIChild(), expected);
    }
}

void tst_EditWindow::closingActivatesTheWindowBehind_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Klick") << "Klick";
    QTest::newRow("Nächstes") << "Nächstes";
    QTest::newRow("Vorheriges") << "Vorheriges";
}

// Closing the active window brings the one right behind it to the front,
// the one the user worked in before, whatever order the windows were made in.
void tst_EditWindow::closingActivatesTheWindowBehind()
{
    // The windows are made in the order a, b, c, so the stack starts as c, b, a from the front.
    QFETCH(QString, how);
    TForm2* a = Doc;
    TForm2* b = NewDocument();
    TForm2* c = NewDocument();
    TForm2* closed = nullptr;
    TForm2* behind = nullptr;
    if (how == "Klick") {
        // From the front: a, c, b.
        QTest::mouseClick(a->Quelltext->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        closed = a;
        behind = c;
    } else if (how == "Nächstes") {
        // From the front: b, a, c.
        Choose(c->Nchstes1);
        closed = b;
        behind = a;
    } else {
        // From the front: a, c, b.
        Choose(c->Vorheriges1);
        closed = a;
        behind = c;
    }
    QCOMPARE(Form1->ActiveMDIChild(), closed);
    // The QPointer becomes null once the window is deleted.
    QPointer<TForm2> gone = closed;
    // Ctrl+Q is sent straight to the closed window's memo; processing events then lets its
    // deferred deletion run.
    QTest::keyClick(closed->Quelltext, Qt::Key_Q, Qt::ControlModifier);
    TProgramFixture::ProcessEvents();
    QVERIFY(gone.isNull());
    QCOMPARE(Form1->ActiveMDIChild(), behind);
    QCOMPARE(Form1->MDIChildren().size(), 2);
    Q_UNUSED(b);
}

void tst_EditWindow::onlyTheFocusedMemoShowsACaret_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Klick") << "Klick";
    QTest::newRow("Nächstes") << "Nächstes";
    QTest::newRow("Strg+N") << "Strg+N";
}

// The screen as it stands (the window's backing store, not a fresh paint),
// for over a blink period: the caret's place in the window the focus left
// shows background only, while the focused memo blinks its caret.
void tst_EditWindow::onlyTheFocusedMemoShowsACaret()
{
    QFETCH(QString, how);
    TForm2* b = Doc;
    TForm2* a = NewDocument();
    // HTML text with the first three colour rules enabled, so the memo paints through its
    // colouring rules.
    a->Quelltext->SetText("<p>eins</p>\r\nzwei");
    for (int i = 0; i < 3; ++i)
        a->Quelltext->ColorRules()->Items(i)->Enabled = true;
    // A click at the top right, past the end of the first line, focuses a's memo and places the
    // caret there before "<b>" is typed.
    QTest::mouseClick(a->Quelltext->viewport(), Qt::LeftButton, {}, QPoint(a->Quelltext->viewport()->width() - 5, 5));
    QTest::keyClicks(Focused(), "<b>");
    QCOMPARE(QApplication::focusWidget(), a->Quelltext);
    // A full paint while the caret is on.
    a->Quelltext->RedrawKeys(false);
    // Waits one flash period so that a paint with the caret on has happened.
    QTest::qWait(QGuiApplication::styleHints()->cursorFlashTime());
    // The caret rectangle is widened by one pixel to the left and two to the right so it covers
    // the drawn caret.
    const QRect caretA = a->Quelltext->PositionRect(a->Quelltext->CaretPosition()).adjusted(-1, 0, 2, 0);

    if (how == QLatin1String("Klick"))
        QTest::mouseClick(b->Quelltext->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    else if (how == QLatin1String("Nächstes"))
        Choose(a->Nchstes1);
    else
        Press(Qt::Key_N);
    TForm2* focused = Form1->ActiveMDIChild();
    QVERIFY(focused != a);
    QCOMPARE(QApplication::focusWidget(), focused->Quelltext);
    const TMemo* focusedMemo = focused->Quelltext;
    const QRect caretFocused = focusedMemo->PositionRect(focusedMemo->CaretPosition()).adjusted(-1, 0, 2, 0);

    // Grabs the frame window as it stands on screen, moves the memo-local rectangle into frame
    // coordinates, and counts the pixels whose grey value is below 128.
    const auto darkIn = [](TForm2* doc, const QRect& place) {
        QWidget* viewport = doc->Quelltext->viewport();
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(Form1->winId()).toImage();
        const QRect onScreen = place.translated(viewport->mapTo(Form1, QPoint(0, 0)));
        int dark = 0;
        for (int y = onScreen.top(); y <= onScreen.bottom(); ++y)
            for (int x = onScreen.left(); x <= onScreen.right(); ++x)
                if (qGray(screen.pixel(x, y)) < 128)
                    ++dark;
        return dark;
    };
    bool focusedBlinked = false;
    QElapsedTimer timer;
    timer.start();
    // Samples every 50 ms for two flash periods: the old caret place must never turn dark, while
    // the focused caret must be dark at least once.
    while (timer.elapsed() < 2 * QGuiApplication::styleHints()->cursorFlashTime()) {
        QTest::qWait(50);
        QCOMPARE(darkIn(a, caretA), 0);
        focusedBlinked = focusedBlinked || darkIn(focused, caretFocused) > 0;
    }
    QVERIFY(focusedBlinked);
}

void tst_EditWindow::forwardedToFrame_data()
{
    // fromDocument false closes every document first, so the key or the menu click reaches the
    // frame alone.
    QTest::addColumn<bool>("fromDocument");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("about");
    QTest::newRow("Programmliste, F4 im Dokument") << true << true << false;
    QTest::newRow("Programmliste, Menü des Dokuments") << true << false << false;
    QTest::newRow("Programmliste, F4 im Rahmen") << false << true << false;
    QTest::newRow("Über Zentaril, Menü des Dokuments") << true << false << true;
    QTest::newRow("Über Zentaril, Menü des Rahmens") << false << false << true;
}

// The long-lived dialogs are shown without being made modal.
void tst_EditWindow::forwardedToFrame()
{
    QFETCH(bool, fromDocument);
    QFETCH(bool, byKey);
    QFETCH(bool, about);
    // About-box rows show AboutBox, the others show Programmliste.
    QWidget* dialog = about ? static_cast<QWidget*>(AboutBox) : Programmliste;
    QVERIFY(!dialog->isVisible());
    if (!fromDocument) {
        Doc->Close();
        TProgramFixture::ProcessEvents();
        QCOMPARE(Form1->MDIChildren().size(), 0);
    }
    if (byKey)
        QTest::keyClick(fromDocument ? Focused() : static_cast<QWidget*>(Form1), Qt::Key_F4);
    else if (fromDocument)
        Choose(about ? Doc->berZentaril1 : Doc->Programmlisteaufrufen1);
    else
        Choose(about ? Form1->berZentaril1 : Form1->Programmlisteaufrufen1);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    // Visible but not modal: no modal widget is active.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    dialog->hide();
}

// --- the preview tab in front ---

void tst_EditWindow::commandsWithPreviewInFront_data()
{
    // Keys are parsed by QKeySequence::fromString, with chords separated by commas. Trace:
    // "Einfügen" inserts "Ablage" at the caret after "Hallo!", "Rückgängig" removes the typed "!",
    // and F5 at the fixed midnight inserts only the date "16.12.26".
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("selLength");
    // "Hallo Welt" with the caret after "Hallo" and "!" typed there before
    // the preview came to the front; "Ablage" on the clipboard.
    QTest::newRow("Alles markieren") << "Ctrl+A" << "Hallo! Welt" << "Ablage" << 11;
    QTest::newRow("Alles markieren, Ausschneiden") << "Ctrl+A, Ctrl+X" << "" << "Hallo! Welt" << 0;
    QTest::newRow("Alles markieren, Kopieren") << "Ctrl+A, Ctrl+C" << "Hallo! Welt" << "Hallo! Welt" << 11;
    QTest::newRow("Einfügen") << "Ctrl+V" << "Hallo!Ablage Welt" << "Ablage" << 0;
    QTest::newRow("Rückgängig") << "Ctrl+Z" << "Hallo Welt" << "Ablage" << 0;
    QTest::newRow("Uhrzeit/Datum") << "F5" << "Hallo!16.12.26 Welt" << "Ablage" << 0;
}

void tst_EditWindow::commandsWithPreviewInFront()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(int, selLength);
    // German locale and a fixed midnight clock, for the F5 row.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Doc->Clock = [] { return QDateTime(QDate(2026, 12, 16), QTime(0, 0)); };
    Doc->Quelltext->SetText("Hallo Welt");
    // The caret is placed at 5 and "!" is typed there, leaving the caret at 6 and the "!"
    // undoable.
    Doc->Quelltext->SetSelStart(5);
    Type(QLatin1Char('!'));
    QGuiApplication::clipboard()->setText(QStringLiteral("Ablage"));

    // Tab 1 is brought to the front and the tab bar takes the focus, so the memo does not have it
    // while the keys are sent.
    Doc->PageControl1->setCurrentIndex(1);
    Doc->PageControl1->tabBar()->setFocus();
    QCOMPARE(Focused(), Doc->PageControl1->tabBar());
    const QKeySequence sequence = QKeySequence::fromString(keys);
    // Each chord is sent on its own to the focused tab bar.
    for (int i = 0; i < sequence.count(); ++i)
        QTest::keyClick(Focused(), sequence[i].key(), sequence[i].keyboardModifiers());
    // The commands must reach the memo while tab 1 stays in front.
    QCOMPARE(Doc->PageControl1->currentIndex(), 1);
    QCOMPARE(Text(), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(Doc->Quelltext->SelLength(), selLength);
}

// Creates the QApplication and runs each slot with init and cleanup around it.
QTEST_MAIN(tst_EditWindow)
#include "tst_edit_window.moc"
