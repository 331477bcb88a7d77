// The "Bearbeiten" menu of a document window, driven the way a user drives
// it: keys typed into the focused memo, shortcuts through the frame's
// dispatch, and the menu opened from the menu bar and clicked.
#include "ColMemo.h"
#include "Menus.h"
#include "ProgramFixture.h"
#include "Unit1.h"
#include "Unit2.h"
#include "tst_edit_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the clipboard holds before a command runs.
enum TClip { clNothing, clText, clImage };

// Puts the clipboard into one of three states: empty, the plain text "Ablage" (the value the data
// rows expect to find there afterwards), or a 4×4 red image. The image holds no text, so
// clipboard()->text() reads empty for it, as the "Bild" rows expect.
void SetClipboard(TClip clip)
{
    QClipboard* board = QGuiApplication::clipboard();
    switch (clip) {
    case clNothing: board->clear(); break;
    case clText: board->setText(QStringLiteral("Ablage")); break;
    case clImage: {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        board->setImage(image);
        break;
    }
    }
}

} // namespace

using namespace EditDriver;

// Runs each slot on a new program fixture with one new document window whose memo has the focus.
// The tests act only through typed keys, Ctrl shortcuts and menu clicks from EditDriver, then
// check the memo's text, selection, modified flag and undo state.
class tst_Edit : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void umlautTyped_data();
    void umlautTyped();
    void umlautCommittedByInputMethod_data();
    void umlautCommittedByInputMethod();
    void otherCharactersPass();
    void autoUmlautItemToggles();
    void untypedTextNotTranslated_data();
    void untypedTextNotTranslated();

    void undoTwiceRestores_data();
    void undoTwiceRestores();
    void undoLeavesEntity();
    void loadAndSaveEmptyUndo_data();
    void loadAndSaveEmptyUndo();

    void enablingRuleInMenu_data();
    void enablingRuleInMenu();
    void enablingRuleBeforeShortcut_data();
    void enablingRuleBeforeShortcut();
    void menuCommands_data();
    void menuCommands();
    void clipboardKeepsEveryByte();

private:
    // Owns the whole program for one test function and is reset in cleanup, so no document window
    // or menu state carries over into the next test.
    std::unique_ptr<TProgramFixture> P;
    // Points into the program that P owns, so cleanup clears it before P is reset.
    TForm2* Doc = nullptr;

    // Sends a Latin-1 byte through EditDriver::Type, so codes above 0x7F arrive as a key event
    // that carries that character as its text, just as an ordinary letter does.
    void Type(char latin1) { EditDriver::Type(QChar::fromLatin1(latin1)); }
    // The memo holds Latin-1 bytes, and decoding them as Latin-1 maps each byte to exactly one
    // QChar, so QString comparisons check the text byte for byte.
    QString Text() const { return QString::fromLatin1(Doc->Quelltext->Text()); }
    // Sets the text (nothing to undo, modified flag clear) and the selection.
    void Prepare(const QString& text, int selStart, int selLength);
    // Looks up an edit-menu item by its exact caption, for example "Einfügen", and returns null
    // when no caption matches; callers check the result with QVERIFY or pass it to Choose.
    TMenuItem* Bearbeiten(const QString& caption) const;
};

void tst_Edit::init()
{
    P = std::make_unique<TProgramFixture>();
    // A null sender opens a new document just as the frame's "new" command does; that document is
    // then the active MDI child.
    Form1->Neu1Click(nullptr);
    Doc = Form1->ActiveMDIChild();
    QVERIFY(Doc);
    // Ctrl shortcuts reach the frame's dispatch only while the frame is the active window, so the
    // test waits for activation and fails if it never comes.
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // Type and Press send their events to whichever widget has the focus, so the memo must hold it
    // before any test step runs.
    Doc->Quelltext->setFocus();
    QCOMPARE(QApplication::focusWidget(), Doc->Quelltext);
    // The system clipboard outlives each fixture; clearing it here keeps text left by an earlier
    // test from enabling paste in a row that expects an empty clipboard.
    SetClipboard(clNothing);
}

void tst_Edit::cleanup()
{
    // Cleared before the reset, since the window it points to is destroyed together with the
    // program.
    Doc = nullptr;
    P.reset();
}

void tst_Edit::Prepare(const QString& text, int selStart, int selLength)
{
    Doc->Quelltext->SetText(text.toLatin1());
    // The start is set before the length, since the selection runs from SelStart: for example (1,
    // 2) on "xyyz" selects "yy", and (1, 0) leaves the caret between "x" and "y".
    Doc->Quelltext->SetSelStart(selStart);
    Doc->Quelltext->SetSelLength(selLength);
}

TMenuItem* tst_Edit::Bearbeiten(const QString& caption) const
{
    // Scans the edit menu's items in order and returns the first one whose caption matches.
    for (int i = 0; i < Doc->Bearbeiten1->Count(); ++i)
        if (Doc->Bearbeiten1->Items(i)->Caption() == caption)
            return Doc->Bearbeiten1->Items(i);
    return nullptr;
}

// --- AutoUmlaut ---

void tst_Edit::umlautTyped_data()
{
    // Builds 28 rows: seven Latin-1 codes, each with AutoUmlaut on and off, and each typed with
    // either a caret or a selection. Trace for 0xFC, on, with a selection: inserted is "&uuml;" (6
    // characters), expected is "x&uuml;z", and caret is 1 + 6 = 7.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");
    const struct {
        int Code;
        const char* Entity;
    } rows[] = {{0xC4, "&Auml;"}, {0xD6, "&Ouml;"}, {0xDC, "&Uuml;"}, {0xE4, "&auml;"},
                {0xF6, "&ouml;"}, {0xFC, "&uuml;"}, {0xDF, "&szlig;"}};
    for (const auto& row : rows)
        for (const bool on : {true, false})
            for (const bool selected : {false, true}) {
                // With AutoUmlaut on, the row's entity is what lands in the text; with it off, the
                // character itself is inserted.
                const QString inserted = on ? QString::fromLatin1(row.Entity) : QString(QChar(row.Code));
                // "x[yy]z": the selection "yy" is replaced, else the caret sits after "x".
                const QString expected = QStringLiteral("x") + inserted + (selected ? "z" : "yyz");
                QTest::addRow("%s %s %s", qPrintable(QString(QChar(row.Code))), on ? "an" : "aus",
                              selected ? "Auswahl" : "Einfügemarke")
                    << row.Code << on << selected << expected << int(1 + inserted.size());
            }
}

void tst_Edit::umlautTyped()
{
    QFETCH(int, code);
    QFETCH(bool, on);
    QFETCH(bool, selected);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    Doc->AutoUmlaut1->SetChecked(on);
    // "xyyz" with SelStart 1: a length of 2 selects "yy" so the typed character replaces it, while
    // a length of 0 inserts before "yy".
    Prepare(QStringLiteral("xyyz"), 1, selected ? 2 : 0);

    Type(char(code));
    QCOMPARE(Text(), expected);
    // Modified must be set even when the program replaced the typed key with an entity.
    QCOMPARE(Doc->Quelltext->Modified(), true);
    // The caret follows what was inserted.
    QCOMPARE(Doc->Quelltext->SelLength(), 0);
    // The caret ends after the insertion: 1 for "x" plus the inserted length, so an entity moves
    // it further than a plain character does.
    QCOMPARE(Doc->Quelltext->SelStart(), caret);
}

// A dead key or a compose sequence ends in a commit of the finished
// character; it is typed all the same.
void tst_Edit::umlautCommittedByInputMethod_data()
{
    // Only the committed string decides the outcome: a dead key's preedit text inserts nothing of
    // its own, and "é" has no entity in the umlaut table, so it passes through even with
    // AutoUmlaut on.
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("preedit");
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("an") << true << QString() << QStringLiteral("ü") << QStringLiteral("a&uuml;b");
    QTest::newRow("an, nach toter Taste") << true << QStringLiteral("¨") << QStringLiteral("ß")
                                          << QStringLiteral("a&szlig;b");
    QTest::newRow("aus") << false << QString() << QStringLiteral("ü") << QStringLiteral("aüb");
    QTest::newRow("an, anderes Zeichen") << true << QStringLiteral("´") << QStringLiteral("é")
                                         << QStringLiteral("aéb");
}

void tst_Edit::umlautCommittedByInputMethod()
{
    QFETCH(bool, on);
    QFETCH(QString, preedit);
    QFETCH(QString, commit);
    QFETCH(QString, expected);
    Doc->AutoUmlaut1->SetChecked(on);
    // "ab" with the caret after "a", so each expected text wraps the insertion between "a" and
    // "b".
    Prepare(QStringLiteral("ab"), 1, 0);
    if (!preedit.isEmpty()) {
        // The preedit event stands for a dead key that is still pending, with an empty list of
        // attributes; it is sent only for the rows that have one.
        QInputMethodEvent compose(preedit, {});
        QApplication::sendEvent(Focused(), &compose);
    }
    // An event that carries only a commit string finishes the composition; the memo must translate
    // it in the same way as a typed key.
    QInputMethodEvent done;
    done.setCommitString(commit);
    QApplication::sendEvent(Focused(), &done);
    QCOMPARE(Text(), expected);
    QCOMPARE(Doc->Quelltext->Modified(), true);
}

void tst_Edit::otherCharactersPass()
{
    Doc->AutoUmlaut1->SetChecked(true);
    // These codes are é, à and § in Latin-1, as the expected text shows. None of them is in the
    // umlaut table, and "&" itself is not turned into an entity.
    for (const char c : {'a', 'U', char(0xE9), char(0xE0), char(0xA7), '&'})
        Type(c);
    QCOMPARE(Text(), QStringLiteral("aUéà§&"));
    // Typed text stays undoable; only the program's insertions are not.
    QCOMPARE(Doc->Quelltext->CanUndo(), true);
}

void tst_Edit::autoUmlautItemToggles()
{
    // A new document starts with AutoUmlaut off.
    QCOMPARE(Doc->AutoUmlaut1->Checked(), false);
    Choose(Doc->AutoUmlaut1);
    QCOMPARE(Doc->AutoUmlaut1->Checked(), true);
    // Both the item's own Checked state and the QAction's check mark must follow the click, so the
    // menu shows the state the memo uses.
    QCOMPARE(Doc->AutoUmlaut1->Action()->isChecked(), true);
    Type(char(0xF6));
    Choose(Doc->AutoUmlaut1);
    QCOMPARE(Doc->AutoUmlaut1->Checked(), false);
    QCOMPARE(Doc->AutoUmlaut1->Action()->isChecked(), false);
    Type(char(0xF6));
    // The "ö" typed while the item was on became "&ouml;", and the one typed after it was switched
    // off stayed a plain character.
    QCOMPARE(Text(), QStringLiteral("&ouml;ö"));
}

void tst_Edit::untypedTextNotTranslated_data()
{
    // For the "Laden" rows, "on" picks the file extension (.htm or .txt) and is also the
    // AutoUmlaut state expected after loading; for the paste rows it is the state set before
    // pasting.
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("on");
    QTest::newRow("Strg+V, an") << "Strg+V" << true;
    QTest::newRow("Strg+V, aus") << "Strg+V" << false;
    QTest::newRow("Menü Einfügen, an") << "Menü" << true;
    QTest::newRow("Laden .htm") << "Laden" << true;
    QTest::newRow("Laden .txt") << "Laden" << false;
}

void tst_Edit::untypedTextNotTranslated()
{
    QFETCH(QString, way);
    QFETCH(bool, on);
    const QString text = QStringLiteral("Grüße aus Köln");
    if (way == QLatin1String("Laden")) {
        // QTemporaryDir deletes the file when it goes out of scope, which is only after DateiLaden
        // has read it.
        QTemporaryDir dir;
        const QString path = dir.filePath(on ? "seite.htm" : "seite.txt");
        WriteFileBytes(path, text.toLatin1());
        Doc->DateiLaden(path);
        // Loading sets AutoUmlaut from the extension: on for .htm and off for .txt, yet the loaded
        // umlauts stay characters in both cases.
        QCOMPARE(Doc->AutoUmlaut1->Checked(), on);
    } else {
        Doc->AutoUmlaut1->SetChecked(on);
        // Press adds Ctrl by default, so Key_V here is Ctrl+V through the frame's dispatch.
        QGuiApplication::clipboard()->setText(text);
        if (way == QLatin1String("Strg+V"))
            Press(Qt::Key_V);
        else
            Choose(Doc->Einfgen1);
    }
    // Whichever way the text arrives, it is not translated: only keys typed into the memo become
    // entities.
    QCOMPARE(Text(), text);
}

// --- undo ---

void tst_Edit::undoTwiceRestores_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("Strg+Z") << false;
    QTest::newRow("Menü") << true;
}

void tst_Edit::undoTwiceRestores()
{
    QFETCH(bool, byMenu);
    // The caret is placed after "Alt". Prepare leaves nothing to undo, so the first undo can go
    // back no further than "Alt".
    Prepare(QStringLiteral("Alt"), 3, 0);
    QTest::keyClicks(Focused(), " und neu");
    QCOMPARE(Text(), QStringLiteral("Alt und neu"));
    // Runs one undo either through the menu item or through Ctrl+Z, picked by the row.
    const auto undo = [&] {
        if (byMenu)
            Choose(Doc->Rckgngig1);
        else
            Press(Qt::Key_Z);
    };
    undo();
    QCOMPARE(Text(), QStringLiteral("Alt"));
    // Undo does not clear the modified flag.
    QCOMPARE(Doc->Quelltext->Modified(), true);
    // Undo keeps a single level and toggles: a second undo restores " und neu", and a third
    // removes it again.
    undo();
    QCOMPARE(Text(), QStringLiteral("Alt und neu"));
    undo();
    QCOMPARE(Text(), QStringLiteral("Alt"));
}

void tst_Edit::undoLeavesEntity()
{
    Doc->AutoUmlaut1->SetChecked(true);
    Prepare(QString(), 0, 0);
    // "Gr" is typed normally, so it would be undoable on its own.
    QTest::keyClicks(Focused(), "Gr");
    Type(char(0xFC));
    QCOMPARE(Text(), QStringLiteral("Gr&uuml;"));
    Press(Qt::Key_Z);
    // After the entity insertion nothing is left to undo: Ctrl+Z removes neither "&uuml;" nor the
    // "Gr" typed before it.
    QCOMPARE(Text(), QStringLiteral("Gr&uuml;"));
    QCOMPARE(Doc->Rckgngig1->Enabled(), false);
    // Clicking the disabled item does nothing; Choose then closes the menu that stays open.
    Choose(Doc->Rckgngig1);
    QCOMPARE(Text(), QStringLiteral("Gr&uuml;"));
}

void tst_Edit::loadAndSaveEmptyUndo_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Laden") << false;
    QTest::newRow("Speichern") << true;
}

void tst_Edit::loadAndSaveEmptyUndo()
{
    QFETCH(bool, save);
    QTemporaryDir dir;
    const QString path = dir.filePath("text.txt");
    // "Inhalt" has 6 bytes, so SelStart 6 puts the caret at the end for the typed "!".
    WriteFileBytes(path, "Inhalt");
    Doc->DateiLaden(path);
    Doc->Quelltext->SetSelStart(6);
    Type('!');
    QCOMPARE(Doc->Quelltext->CanUndo(), true);
    if (save)
        Press(Qt::Key_S);
    else
        Doc->DateiLaden(path);
    // Opening the menu runs the enabling rule, which updates the QAction; the menu is closed again
    // at once.
    OpenMenu(Doc->Bearbeiten1)->close();
    QCOMPARE(Doc->Rckgngig1->Action()->isEnabled(), false);
    // Ctrl+Z changes nothing after either path: the saved text keeps its "!", and the reloaded
    // text is plain "Inhalt".
    Press(Qt::Key_Z);
    QCOMPARE(Text(), save ? QStringLiteral("Inhalt!") : QStringLiteral("Inhalt"));
}

// --- the enabling rule ---

void tst_Edit::enablingRuleInMenu_data()
{
    // Columns: item caption, whether "Hallo" is selected, clipboard state, whether a typed "!" is
    // undoable, and the expected enabled state. The columns that do not count for an item lean the
    // other way; for example "Kopieren ohne Auswahl" has text on the clipboard and an undo
    // available, yet stays disabled.
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("clip");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<bool>("enabled");

    // Cut, copy and delete depend on the selection alone.
    for (const char* item : {"Ausschneiden", "Kopieren", "Löschen"}) {
        QTest::addRow("%s ohne Auswahl", item) << item << false << int(clText) << true << false;
        QTest::addRow("%s mit Auswahl", item) << item << true << int(clNothing) << false << true;
    }
    // Paste needs text on the clipboard: an empty clipboard or one holding an image disables it,
    // even with a selection.
    QTest::newRow("Einfügen, leer") << "Einfügen" << true << int(clNothing) << true << false;
    QTest::newRow("Einfügen, Bild") << "Einfügen" << true << int(clImage) << true << false;
    QTest::newRow("Einfügen, Text") << "Einfügen" << false << int(clText) << false << true;
    QTest::newRow("Rückgängig, nichts") << "Rückgängig" << true << int(clText) << false << false;
    QTest::newRow("Rückgängig, getippt") << "Rückgängig" << false << int(clNothing) << true << true;
    // These items are enabled in every state.
    for (const char* item : {"Alles markieren", "Uhrzeit/Datum", "AutoUmlaut", "Zeilenumbruch", "Schriftart"})
        QTest::addRow("%s", item) << item << false << int(clNothing) << false << true;
}

// The rule runs each time the menu opens: the menu is first opened in the
// opposite state, so that every row needs the rule to change the item.
void tst_Edit::enablingRuleInMenu()
{
    QFETCH(QString, item);
    QFETCH(bool, selected);
    QFETCH(int, clip);
    QFETCH(bool, undo);
    QFETCH(bool, enabled);
    TMenuItem* menuItem = Bearbeiten(item);
    QVERIFY(menuItem);

    // Resets the text to "Hallo Welt" with the caret at its end (10), optionally types "!" there
    // to make undo possible, then selects "Hallo" or leaves the caret at 0.
    const auto setUp = [&](bool sel, TClip board, bool typed) {
        Prepare(QStringLiteral("Hallo Welt"), 10, 0);
        if (typed)
            Type('!');
        Doc->Quelltext->SetSelStart(0);
        Doc->Quelltext->SetSelLength(sel ? 5 : 0);
        SetClipboard(board);
    };
    // For example, for "Einfügen, Text" the first opening has a selection, an empty clipboard and
    // a typed "!", which disables paste; the second setUp then has no selection, text on the
    // clipboard and nothing typed.
    setUp(!selected, clip == clText ? clNothing : clText, !undo);
    OpenMenu(Doc->Bearbeiten1)->close();
    setUp(selected, TClip(clip), undo);
    QMenu* menu = OpenMenu(Doc->Bearbeiten1);
    // Both the item's Enabled state and its QAction must show the rule's result.
    QCOMPARE(menuItem->Enabled(), enabled);
    QCOMPARE(menuItem->Action()->isEnabled(), enabled);
    menu->close();
}

void tst_Edit::enablingRuleBeforeShortcut_data()
{
    // Rows that expect a disabled item also expect the text, clipboard and selection to be left as
    // they were. Trace "Strg+X mit Auswahl": cutting "Hallo" leaves " Welt", puts "Hallo" on the
    // clipboard and leaves no selection.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("clip");
    QTest::addColumn<bool>("undo");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<bool>("enabled");

    // "Hallo Welt", the selection "Hallo" or the caret after "Hallo"; with
    // "undo" a "!" typed at the end first.
    QTest::newRow("Strg+C ohne Auswahl") << int(Qt::Key_C) << false << int(clText) << false << "Hallo Welt"
                                         << "Ablage" << 0 << false;
    QTest::newRow("Strg+C mit Auswahl") << int(Qt::Key_C) << true << int(clText) << false << "Hallo Welt"
                                        << "Hallo" << 5 << true;
    QTest::newRow("Strg+X ohne Auswahl") << int(Qt::Key_X) << false << int(clText) << false << "Hallo Welt"
                                         << "Ablage" << 0 << false;
    QTest::newRow("Strg+X mit Auswahl") << int(Qt::Key_X) << true << int(clText) << false << " Welt" << "Hallo"
                                        << 0 << true;
    // With an empty clipboard or an image on it, text() reads empty, and the selection of 5 stays
    // in place because paste does nothing.
    QTest::newRow("Strg+V, leer") << int(Qt::Key_V) << true << int(clNothing) << false << "Hallo Welt" << ""
                                  << 5 << false;
    QTest::newRow("Strg+V, Bild") << int(Qt::Key_V) << false << int(clImage) << false << "Hallo Welt" << "" << 0
                                  << false;
    // The caret sits at 5, after "Hallo", so "Ablage" goes in there, giving "HalloAblage Welt".
    QTest::newRow("Strg+V an der Einfügemarke") << int(Qt::Key_V) << false << int(clText) << false
                                                << "HalloAblage Welt" << "Ablage" << 0 << true;
    QTest::newRow("Strg+V ersetzt die Auswahl") << int(Qt::Key_V) << true << int(clText) << false
                                                << "Ablage Welt" << "Ablage" << 0 << true;
    // The text from Prepare has nothing to undo; only the row that types "!" first can undo it
    // back to "Hallo Welt".
    QTest::newRow("Strg+Z, nichts") << int(Qt::Key_Z) << false << int(clText) << false << "Hallo Welt"
                                    << "Ablage" << 0 << false;
    QTest::newRow("Strg+Z, getippt") << int(Qt::Key_Z) << false << int(clText) << true << "Hallo Welt"
                                     << "Ablage" << 0 << true;
    // Ctrl+A selects all 10 characters of "Hallo Welt".
    QTest::newRow("Strg+A") << int(Qt::Key_A) << false << int(clNothing) << false << "Hallo Welt" << "" << 10
                            << true;
}

// Real keys into the focused memo, through the frame's dispatch: the rule
// runs first, and the key of a disabled item is used up without effect.
void tst_Edit::enablingRuleBeforeShortcut()
{
    QFETCH(int, key);
    QFETCH(bool, selected);
    QFETCH(int, clip);
    QFETCH(bool, undo);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(int, selLength);
    QFETCH(bool, enabled);
    Prepare(QStringLiteral("Hallo Welt"), 10, 0);
    // "!" is typed at the end (caret at 10) before the selection is moved, so undo removes it from
    // there.
    if (undo)
        Type('!');
    // Either "Hallo" is selected (0 to 5) or the caret sits at 5, right after "Hallo".
    Doc->Quelltext->SetSelStart(selected ? 0 : 5);
    Doc->Quelltext->SetSelLength(selected ? 5 : 0);
    SetClipboard(TClip(clip));

    Press(Qt::Key(key));
    QCOMPARE(Text(), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(Doc->Quelltext->SelLength(), selLength);
    // The menu item bound to Ctrl plus the key is looked up; its Enabled state shows that the rule
    // ran before dispatch, even though the menu was never opened.
    TMenuItem* item = Doc->MainMenu1->FindShortCut(ShortCutFromKey(key, Qt::ControlModifier));
    QVERIFY(item);
    QCOMPARE(item->Enabled(), enabled);
}

void tst_Edit::menuCommands_data()
{
    // Trace: "Löschen" removes "Hallo" without using the clipboard, which still holds "Ablage";
    // "Kopieren" leaves both the text and the 5-character selection as they were.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("selLength");
    // "Hallo Welt" with "Hallo" selected; "Ablage" on the clipboard.
    QTest::newRow("Ausschneiden") << "Ausschneiden" << " Welt" << "Hallo" << 0;
    QTest::newRow("Kopieren") << "Kopieren" << "Hallo Welt" << "Hallo" << 5;
    QTest::newRow("Einfügen") << "Einfügen" << "Ablage Welt" << "Ablage" << 0;
    QTest::newRow("Löschen") << "Löschen" << " Welt" << "Ablage" << 0;
    QTest::newRow("Alles markieren") << "Alles markieren" << "Hallo Welt" << "Ablage" << 10;
}

void tst_Edit::menuCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(int, selLength);
    // "Hallo" is selected, and Prepare has cleared the modified flag.
    Prepare(QStringLiteral("Hallo Welt"), 0, 5);
    SetClipboard(clText);
    Choose(Bearbeiten(item));
    QCOMPARE(Text(), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(Doc->Quelltext->SelLength(), selLength);
    // The flag must be set exactly when the command changed the text; copy and select all leave it
    // clear.
    QCOMPARE(Doc->Quelltext->Modified(), text != QLatin1String("Hallo Welt"));
}

// Cut and paste back through the clipboard leave the text byte for byte as
// it was, the no-break space (0xA0) and line breaks included.
void tst_Edit::clipboardKeepsEveryByte()
{
    QByteArray bytes;
    // Every byte value from 1 to 255 once, then a CRLF line break and a line containing 0xA0.
    for (int b = 1; b < 256; ++b)
        bytes.append(char(b));
    bytes.append("\r\nZeile\xa0zwei");
    Doc->Quelltext->SetText(bytes);
    const QByteArray before = Doc->Quelltext->Text();
    // Ctrl+A selects everything, and Ctrl+X cuts it onto the clipboard.
    Press(Qt::Key_A);
    Press(Qt::Key_X);
    QCOMPARE(Doc->Quelltext->Text(), QByteArray());
    // Byte 0xA0 must reach the clipboard as the character U+00A0, which is what Latin-1 decoding
    // gives.
    QVERIFY(QGuiApplication::clipboard()->text().contains(QChar(0xA0)));
    Press(Qt::Key_V);
    // Compared with what the memo held right after SetText, not with the bytes that were passed
    // in.
    QCOMPARE(Doc->Quelltext->Text(), before);
}

// QTEST_MAIN creates the QApplication that the fixture and the clipboard need, and runs each slot
// with init and cleanup around it.
QTEST_MAIN(tst_Edit)
#include "tst_edit.moc"
