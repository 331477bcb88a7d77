// A document's encoding: recognised on opening, shown as its characters,
// kept on saving, typed into.
#include "ColMemo.h"
#include "Menus.h"
#include "Ui.h"
#include "ProgramFixture.h"
#include "Recovery.h"
#include "RecoveryCopy.h"
#include "RecoveryStore.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

// Tests that the editor recognises a file's encoding when it opens it, shows the right characters,
// writes the same bytes back on saving, stores typed characters in that encoding, and converts
// between encodings from the menu. Table rows are built from `Encoded`, which turns plain test
// text into file bytes for each encoding and line break. Each test opens a file through `Open`,
// which drives the real window through `Form1`, and reads the result back from disk. `init` and
// `cleanup` give each test function a fresh program fixture and temporary directory. The recovery
// test also installs a `TRecovery` as the global `Recovery`, and `cleanup` clears it again.
Q_DECLARE_METATYPE(TTextEncoding)

namespace {

// The line breaks and encodings a document's file can have, for the tables.
const struct {
    const char* Name;
    QByteArray Bytes;
} kBreaks[] = {{"CR LF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
const struct {
    const char* Name;
    TTextEncoding Encoding;
} kEncodings[] = {{"Windows-1252", teWindows1252}, {"UTF-8", teUtf8}, {"UTF-8 BOM", teUtf8Bom},
                  {"UTF-16 LE", teUtf16Le}, {"UTF-16 BE", teUtf16Be}};

// `text` ('\n' between lines) in the encoding, with `lineBreak` between
// lines.
QByteArray Encoded(const QString& text, TTextEncoding encoding, const QByteArray& lineBreak)
{
    // The line break goes in front of every line except the first, so a text that ends in '\n'
    // also ends in the break, and an empty text gives no bytes before the mark.
    QByteArray out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            if (encoding == teUtf16Le || encoding == teUtf16Be) {
                // Each break byte is widened to a 16-bit unit. For example, "\r\n" in UTF-16 LE
                // becomes 0D 00 0A 00, and in BE it becomes 00 0D 00 0A.
                for (const char c : lineBreak)
                    out += encoding == teUtf16Le ? QByteArray(1, c) + '\0' : QByteArray(1, '\0') + c;
            } else {
                out += lineBreak;
            }
        }
        switch (encoding) {
        case teWindows1252: out += lines[i].toLatin1(); break;
        case teUtf8:
        case teUtf8Bom: out += lines[i].toUtf8(); break;
        case teUtf16Le:
        case teUtf16Be:
            // Each UTF-16 code unit is written separately, so a character outside the BMP comes
            // out as its surrogate pair in the chosen byte order. For example, 'a' gives 61 00 in
            // LE and 00 61 in BE.
            for (const QChar c : lines[i]) {
                const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
                out += encoding == teUtf16Le ? QByteArray(1, lo) + hi : QByteArray(1, hi) + lo;
            }
            break;
        }
    }
    // The mark goes in front of the whole text only after all the lines are encoded. An empty text
    // therefore comes out as just the mark, or as no bytes at all for Windows-1252 and plain
    // UTF-8.
    switch (encoding) {
    case teUtf8Bom: return "\xEF\xBB\xBF" + out;
    case teUtf16Le: return "\xFF\xFE" + out;
    case teUtf16Be: return "\xFE\xFF" + out;
    default: return out;
    }
}

// The characters the document window shows, a '\n' between lines.
QString Shown(const TForm2* doc)
{
    // Only CR LF is folded into '\n'. The CR and LF rows still expect '\n' between lines, so the
    // test requires the memo to report every line break as CR LF.
    return doc->Quelltext->UnicodeText().replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

class tst_DocumentEncoding : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openedAndSaved_data();
    void openedAndSaved();
    void typedCharactersAreSavedInTheEncoding_data();
    void typedCharactersAreSavedInTheEncoding();
    void outsideTheBmpIsOneCaretStep();
    void encodingChosenInTheMenu_data();
    void encodingChosenInTheMenu();
    void utf16ShownAndConverted();
    void recoveryCopyIsWhatSavingWrites_data();
    void recoveryCopyIsWhatSavingWrites();

private:
    // Rebuilt for every test function by `init`, and released first in `cleanup`, so the windows
    // close before the recovery object and the directory go away.
    std::unique_ptr<TProgramFixture> P;
    // Outlives the windows, whose copies it keeps.
    std::unique_ptr<TRecovery> R;
    std::unique_ptr<QTemporaryDir> Dir;
    QString Path(const QString& name) const { return Dir->filePath(name); }
    // The file is written before the empty window is created and loaded, so `DateiLaden` reads the
    // row's exact bytes. The new window must be the active MDI child for the right document to be
    // returned.
    TForm2* Open(const QString& name, const QByteArray& bytes)
    {
        WriteFileBytes(Path(name), bytes);
        Form1->Neu1Click(nullptr);
        TForm2* doc = Form1->ActiveMDIChild();
        doc->DateiLaden(Path(name));
        return doc;
    }
};

void tst_DocumentEncoding::init()
{
    P = std::make_unique<TProgramFixture>();
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
}

void tst_DocumentEncoding::cleanup()
{
    P.reset();
    // The global pointer is cleared before `R` is destroyed, so it never points at a freed object.
    // Only the recovery test sets it.
    Recovery = nullptr;
    R.reset();
    // Goes last, so the files are removed only after the windows that used them are closed.
    Dir.reset();
}

// Every file, opened and saved unchanged, is written back byte for byte,
// and the editor shows its characters.
void tst_DocumentEncoding::openedAndSaved_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<QString>("shown");

    struct TContent {
        const char* Name;
        QString Text;
    };
    const TContent contents[] = {
        {"ASCII", QStringLiteral("Zeile\nzwei\n")},
        {"umlauts", QStringLiteral("Für Größe\n€ und ä")},
        {"outside the BMP", QStringLiteral("ω \U0001F600\nx")},
    };
    for (const auto& e : kEncodings)
        for (const auto& b : kBreaks)
            for (const TContent& c : contents) {
                // `Encoded` uses `toLatin1` for Windows-1252, which cannot produce € or the
                // characters outside Latin-1. That is why the Windows-1252 cases are written out
                // as raw bytes further down.
                if (e.Encoding == teWindows1252)
                    continue; // its own rows below
                // Pure ASCII without a mark is Windows-1252, as it always was.
                const bool ascii = e.Encoding == teUtf8 && QLatin1String(c.Name) == QLatin1String("ASCII");
                // Each row checks that the detected encoding matches, that the screen shows the
                // source text, and that saving returns the same bytes for every line-break style.
                QTest::addRow("%s, %s, %s", e.Name, b.Name, c.Name)
                    << Encoded(c.Text, e.Encoding, b.Bytes) << (ascii ? teWindows1252 : e.Encoding) << c.Text;
            }
    // The empty file in UTF-8 has no bytes and no mark, so it is expected as Windows-1252. The
    // files with a mark are empty apart from the mark, and they keep their encoding.
    for (const auto& e : kEncodings)
        if (e.Encoding != teWindows1252)
            QTest::addRow("%s, empty", e.Name) << Encoded(QString(), e.Encoding, "\n")
                                               << (e.Encoding == teUtf8 ? teWindows1252 : e.Encoding) << QString();
    QTest::newRow("Windows-1252 umlauts") << QByteArray("F\xFCr Gr\xF6\xDF" "e\n\x80") << teWindows1252
                                          << QStringLiteral("Für Größe\n€");
    // A single byte that is invalid as UTF-8, anywhere in the file, makes the whole file
    // Windows-1252. The valid UTF-8 sequences are then shown as their separate Windows-1252
    // characters.
    QTest::newRow("invalid UTF-8 at the start") << QByteArray("\xE4 \xC3\xA4") << teWindows1252
                                                << QStringLiteral("ä Ã¤");
    QTest::newRow("invalid UTF-8 in the middle") << QByteArray("\xC3\xA4 \xE4 \xC3\xA4") << teWindows1252
                                                 << QStringLiteral("Ã¤ ä Ã¤");
    QTest::newRow("invalid UTF-8 at the last byte") << QByteArray("\xC3\xA4\r\n\xC3") << teWindows1252
                                                    << QStringLiteral("Ã¤\nÃ");
    // The mark is not enough to choose UTF-8 when invalid bytes follow it. It is shown as three
    // characters and written back unchanged.
    QTest::newRow("UTF-8 mark, then invalid") << QByteArray("\xEF\xBB\xBF\xE4") << teWindows1252
                                              << QStringLiteral("ï»¿ä");
    // Only the first mark is taken as the encoding. A second mark, whether right after it or
    // later, stays in the text as U+FEFF.
    QTest::newRow("a mark inside the text") << QByteArray("\xEF\xBB\xBF" "a\xEF\xBB\xBF") << teUtf8Bom
                                            << QStringLiteral("a\uFEFF");
    QTest::newRow("a second mark after the mark") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "a") << teUtf8Bom
                                                  << QStringLiteral("\uFEFF" "a");
    // The text goes into the editor in pieces of a mebibyte.
    const QByteArray line = QByteArray(62, 'x') + "\r\n";
    // 2 bytes for "ä" plus 16383 lines of 64 bytes plus 62 bytes comes to exactly 1048576, so the
    // three mark bytes begin the second mebibyte piece. They must be read as U+FEFF in the text,
    // not as a fresh mark.
    const QByteArray head = "\xC3\xA4" + line.repeated(16383) + QByteArray(62, 'x');
    QTest::newRow("U+FEFF where a piece begins") << head + "\xEF\xBB\xBF" "b" << teUtf8
                                                 << QString::fromUtf8(head).replace("\r\n", "\n")
                                                        + QStringLiteral("\uFEFF" "b");
    // The file is seven bytes: the mark, 'a', 'ä' and a single 0x42 byte. The lone byte is not
    // shown, but saving must still write it back.
    QTest::newRow("UTF-16 of odd length") << QByteArray("\xFF\xFE" "a\0\xE4\0\x42", 7) << teUtf16Le
                                          << QStringLiteral("aä");
    // A high surrogate with no partner is shown as it is. The file keeps its UTF-16 BE encoding
    // and saves back unchanged.
    QTest::newRow("UTF-16 with half a pair") << QByteArray("\xFE\xFF\xD8\x3D\0a", 6) << teUtf16Be
                                             << QString(QChar(0xD83D)) + QLatin1Char('a');
    // An ASCII file whose markup declares utf-8 is taken as UTF-8, unlike the plain ASCII rows,
    // which are taken as Windows-1252.
    QTest::newRow("pure ASCII declaring UTF-8") << QByteArray("<meta charset=\"utf-8\">\n<p>") << teUtf8
                                                << QStringLiteral("<meta charset=\"utf-8\">\n<p>");
}

void tst_DocumentEncoding::openedAndSaved()
{
    QFETCH(QByteArray, file);
    QFETCH(TTextEncoding, encoding);
    QFETCH(QString, shown);
    TForm2* doc = Open(QStringLiteral("datei.htm"), file);
    QCOMPARE(doc->Quelltext->FileFormat().Encoding, encoding);
    QCOMPARE(Shown(doc), shown);
    // The load itself must not count as an edit. Saving is triggered directly through the menu
    // handler, with no dirty check.
    QCOMPARE(doc->Quelltext->Modified(), false);
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path("datei.htm")), file);
}

void tst_DocumentEncoding::typedCharactersAreSavedInTheEncoding_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("autoUmlaut");
    QTest::addColumn<QByteArray>("saved");
    // "ä", "€", "ω" and an emoji typed after the text.
    const QByteArray typed("\xC3\xA4\xE2\x82\xAC\xCF\x89\xF0\x9F\x98\x80");
    QTest::newRow("UTF-8 text") << "t.txt" << QByteArray("\xC3\xBC\n") << false << "\xC3\xBC\n" + typed;
    QTest::newRow("UTF-8 text, AutoUmlaut on") << "t.txt" << QByteArray("\xC3\xBC\n") << true
                                               << "\xC3\xBC\n&auml;" + typed.mid(2);
    QTest::newRow("UTF-8 page") << "s.htm" << QByteArray("\xC3\xBC\n") << true << "\xC3\xBC\n&auml;" + typed.mid(2);
    QTest::newRow("UTF-8 page, AutoUmlaut off") << "s.htm" << QByteArray("\xC3\xBC\n") << false
                                                << "\xC3\xBC\n" + typed;
    QTest::newRow("UTF-8 with mark") << "t.txt" << QByteArray("\xEF\xBB\xBFx") << false
                                     << "\xEF\xBB\xBFx" + typed;
    QTest::newRow("declared UTF-8 page") << "s.htm" << QByteArray("<meta charset=utf-8>") << false
                                         << "<meta charset=utf-8>" + typed;
    // The typed characters come out as little-endian 16-bit units after the existing 'x'. The
    // emoji takes two units.
    QTest::newRow("UTF-16 LE") << "t.txt" << QByteArray("\xFF\xFEx\0", 4) << false
                               << QByteArray("\xFF\xFEx\0\xE4\0\xAC\x20\xC9\x03\x3D\xD8\x00\xDE", 14);
    // Windows-1252 as before: what the code page lacks is "?" or a reference.
    QTest::newRow("Windows-1252 text") << "t.txt" << QByteArray("\xFC\n") << false
                                       << QByteArray("\xFC\n\xE4\x80??");
    QTest::newRow("Windows-1252 page") << "s.htm" << QByteArray("\xFC\n") << true
                                       << QByteArray("\xFC\n&auml;\x80&#969;&#128512;");
}

void tst_DocumentEncoding::typedCharactersAreSavedInTheEncoding()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, file);
    QFETCH(bool, autoUmlaut);
    QFETCH(QByteArray, saved);
    TForm2* doc = Open(name, file);
    // The option is switched only when it differs from the row, because triggering the action
    // toggles it.
    if (doc->AutoUmlaut1->Checked() != autoUmlaut)
        doc->AutoUmlaut1->Action()->trigger();
    // Ctrl+End puts the caret after the last character, so the typed text is appended to the end.
    QTest::keyClick(doc->Quelltext, Qt::Key_End, Qt::ControlModifier);
    for (const QString& key : {QStringLiteral("ä"), QStringLiteral("€"), QStringLiteral("ω"),
                               QStringLiteral("\U0001F600")}) {
        // Characters that are not on a keyboard are sent as key presses that carry only the text.
        // The emoji arrives as one event holding both surrogates.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(doc->Quelltext, &press);
    }
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path(name)), saved);
}

void tst_DocumentEncoding::outsideTheBmpIsOneCaretStep()
{
    TForm2* doc = Open(QStringLiteral("t.txt"), "a\xF0\x9F\x98\x80" "b");
    QCOMPARE(Shown(doc), QStringLiteral("a\U0001F600b"));
    // The first Right steps past 'a', and the second steps past the whole emoji. If it took two
    // steps, "x" would land inside the pair.
    QTest::keyClick(doc->Quelltext, Qt::Key_Right);
    QTest::keyClick(doc->Quelltext, Qt::Key_Right);
    QTest::keyClicks(doc->Quelltext, "x");
    // After typing, the text is "a😀xb" with the caret after 'x'. Left puts it between the emoji
    // and 'x', so Backspace must delete both halves of the pair together, leaving "axb".
    QTest::keyClick(doc->Quelltext, Qt::Key_Left);
    QTest::keyClick(doc->Quelltext, Qt::Key_Backspace);
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path("t.txt")), QByteArray("axb"));
}

// The exact question the program asks before converting to Windows-1252 would replace characters.
const QString kQuestion = QStringLiteral(
    "Der Text enthält Zeichen, die in Windows-1252 fehlen. Sie werden als &#…; (HTML) bzw. ? gespeichert. "
    "Fortfahren?");

void tst_DocumentEncoding::encodingChosenInTheMenu_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("converted"); // the text after the change to Windows-1252
    QTest::newRow("page") << "s.htm" << QStringLiteral("Größe &#969; &#128512;\n");
    QTest::newRow("text") << "t.txt" << QStringLiteral("Größe ? ?\n");
}

// Converting between the three encodings and back; Windows-1252 asks when
// characters would be lost, and the screen then shows what is saved.
void tst_DocumentEncoding::encodingChosenInTheMenu()
{
    QFETCH(QString, name);
    QFETCH(QString, converted);
    // The text holds 'ö' and 'ß', which Windows-1252 has, and ω and the emoji, which it lacks, so
    // the change to Windows-1252 has to ask first.
    const QString text = QStringLiteral("Größe ω \U0001F600\n");
    TForm2* doc = Open(name, text.toUtf8());
    // Only the first three entries are compared with captions and popup order. The UTF-16 entry
    // must stay hidden for a file that is not UTF-16.
    TMenuItem* entries[] = {doc->KodierungAnsi1, doc->KodierungUtf81, doc->KodierungUtf8Bom1, doc->KodierungUtf161};
    QCOMPARE(doc->Kodierung1->Parent(), doc->Datei1);
    QCOMPARE(doc->Kodierung1->Caption(), QStringLiteral("Kodierung"));
    const QString captions[] = {"Windows-1252 (ANSI)", "UTF-8", "UTF-8 mit BOM"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(entries[i]->Caption(), captions[i]);
        QCOMPARE(doc->Kodierung1->Popup()->actions().at(i), entries[i]->Action());
    }
    QCOMPARE(doc->KodierungUtf161->Action()->isVisible(), false);
    // Returns the index of the single checked entry, -1 if none is checked, or -2 if more than one
    // is, so one comparison also proves the entries exclude each other.
    auto checked = [&] {
        int which = -1;
        for (int i = 0; i < 4; ++i)
            if (entries[i]->Checked()) {
                if (which >= 0)
                    return -2;
                which = i;
            }
        return which;
    };
    // The file has non-ASCII UTF-8 and no mark, so it opens as UTF-8, index 1.
    QCOMPARE(checked(), 1);

    doc->KodierungUtf8Bom1->Action()->trigger();
    QCOMPARE(checked(), 2);
    // Changing the encoding marks the document modified even though the characters stay the same.
    // Saving then puts the mark in front of the same UTF-8 bytes.
    QCOMPARE(doc->Quelltext->Modified(), true);
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path(name)), "\xEF\xBB\xBF" + text.toUtf8());

    // Refused: nothing changes.
    P->Ui.Answers = {IDNO};
    doc->KodierungAnsi1->Action()->trigger();
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages[0].Text, kQuestion);
    QCOMPARE(P->Ui.Messages[0].Caption, QStringLiteral("Zentaril"));
    QCOMPARE(P->Ui.Messages[0].Flags, int(MB_YESNO + MB_ICONQUESTION));
    QCOMPARE(checked(), 2);
    // The refused change leaves the flag as the earlier save left it, and the screen still shows ω
    // and the emoji.
    QCOMPARE(doc->Quelltext->Modified(), false);
    QCOMPARE(Shown(doc), text);

    P->Ui.Answers = {IDYES};
    doc->KodierungAnsi1->Action()->trigger();
    QCOMPARE(P->Ui.Messages.size(), 2);
    QCOMPARE(checked(), 0);
    // After converting, the screen shows the replacements that saving will write. The single "?"
    // for the emoji in the text row shows that a surrogate pair is replaced once.
    QCOMPARE(Shown(doc), converted);
    QCOMPARE(doc->Quelltext->Modified(), true);
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path(name)), converted.toLatin1());

    // Back to UTF-8: nothing to ask, the same characters in UTF-8.
    doc->KodierungUtf81->Action()->trigger();
    // Converting to UTF-8 loses nothing, so the message count stays at 2.
    QCOMPARE(P->Ui.Messages.size(), 2);
    QCOMPARE(checked(), 1);
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path(name)), converted.toUtf8());
    // A text the code page holds goes to Windows-1252 without a question.
    doc->KodierungAnsi1->Action()->trigger();
    // The converted text now fits the code page, so no third question is asked.
    QCOMPARE(P->Ui.Messages.size(), 2);
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path(name)), converted.toLatin1());

    // New documents are Windows-1252.
    Form1->Neu1Click(nullptr);
    TForm2* fresh = Form1->ActiveMDIChild();
    QCOMPARE(fresh->KodierungAnsi1->Checked(), true);
    QCOMPARE(fresh->KodierungUtf81->Checked(), false);
}

void tst_DocumentEncoding::utf16ShownAndConverted()
{
    // The file is UTF-16 BE, nine bytes long, ending in an odd trailing byte after 'ä', '\n' and
    // 'ω'. The screen shows only the three characters.
    TForm2* doc = Open(QStringLiteral("t.txt"), QByteArray("\xFE\xFF\0\xE4\0\n\x03\xC9\x41", 9));
    QCOMPARE(Shown(doc), QStringLiteral("ä\nω"));
    QCOMPARE(doc->KodierungUtf161->Action()->isVisible(), true);
    QCOMPARE(doc->KodierungUtf161->Checked(), true);
    QCOMPARE(doc->KodierungUtf161->Caption(), QStringLiteral("UTF-16 BE"));
    QCOMPARE(doc->KodierungUtf81->Checked(), false);
    // Choosing the encoding the document already has must not mark it modified.
    doc->KodierungUtf161->Action()->trigger();
    QCOMPARE(doc->Quelltext->Modified(), false);

    doc->KodierungUtf81->Action()->trigger();
    // Once the document is no longer UTF-16, the UTF-16 entry is hidden again. The saved UTF-8 has
    // no mark and no trace of the odd trailing byte.
    QCOMPARE(doc->KodierungUtf161->Action()->isVisible(), false);
    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path("t.txt")), QByteArray("\xC3\xA4\n\xCF\x89"));
}

// The recovery copy of a document holds what saving it writes, byte for
// byte: in every encoding and line-break style, for a text held one byte a
// character and one held two, after an edit in its middle or with all of it
// deleted.
void tst_DocumentEncoding::recoveryCopyIsWhatSavingWrites_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("chosen");    // an encoding picked in the menu after opening, or -1
    QTest::addColumn<int>("at");        // where "x" is typed; -1: all of the text deleted
    QTest::addColumn<bool>("twoBytes"); // how the text is held when the copy is taken
    QTest::addColumn<QByteArray>("saved");

    struct TContent {
        const char* Name;
        QString Text;
        int At;
        bool TwoBytes;
    };
    // `At` is a QString index into `Text`. For example, 12 in "Für Größe\nzwei\ndrei" falls after
    // "zw", and 7 in the emoji text also falls after "zw" because the emoji counts as two units.
    // The same index is used for every break style, so a line break must count as one position in
    // the memo.
    const TContent contents[] = {
        {"one byte", QStringLiteral("Für Größe\nzwei\ndrei"), 12, false},
        {"two bytes", QStringLiteral("ω \U0001F600\nzwei\ndrei"), 7, true},
    };
    for (const auto& e : kEncodings)
        for (const auto& b : kBreaks)
            for (const TContent& c : contents) {
                // The two-byte text has characters Windows-1252 lacks, so it cannot be encoded
                // that way.
                if (c.TwoBytes && e.Encoding == teWindows1252)
                    continue;
                QTest::addRow("%s, %s, %s", e.Name, b.Name, c.Name)
                    << Encoded(c.Text, e.Encoding, b.Bytes) << -1 << c.At << c.TwoBytes
                    << Encoded(QString(c.Text).insert(c.At, QLatin1Char('x')), e.Encoding, b.Bytes);
            }
    for (const auto& e : kEncodings) {
        // Deleting everything must leave a copy that matches the save: just the mark, or no bytes
        // at all.
        QTest::addRow("%s, emptied", e.Name) << Encoded(QStringLiteral("ä"), e.Encoding, "\r\n") << -1 << -1 << false
                                             << Encoded(QString(), e.Encoding, "\r\n");
        if (e.Encoding != teWindows1252)
            QTest::addRow("%s, emptied, two bytes", e.Name)
                << Encoded(QStringLiteral("ω"), e.Encoding, "\r\n") << -1 << -1 << true
                << Encoded(QString(), e.Encoding, "\r\n");
    }
    QTest::newRow("Windows-1252, every byte of 0x80..0x9F") << QByteArray("\x80\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF\r\nb")
                                                             << -1 << 1 << false
                                                             << QByteArray("\x80x\x81\x8D\x8F\x90\x9D\x9F\xA0\xFF\r\nb");
    // The expected bytes write every line break as CR LF, whatever mix the file had.
    QTest::newRow("mixed line breaks") << QByteArray("a\r\nb\nc\rd") << -1 << 1 << false
                                       << QByteArray("ax\r\nb\r\nc\r\nd");
    // The lone trailing byte stays after the inserted "x" in both the copy and the saved file.
    QTest::newRow("UTF-16 of odd length") << QByteArray("\xFF\xFE" "a\0\xE4\0\x42", 7) << -1 << 1 << false
                                          << QByteArray("\xFF\xFE" "a\0x\0\xE4\0\x42", 9);
    // Made Windows-1252 in the menu, the text stays two bytes a character.
    QTest::newRow("Windows-1252, two bytes") << QStringLiteral("Größe € ω\nzwei").toUtf8() << int(teWindows1252)
                                             << 12 << true << QByteArray("Gr\xF6\xDF" "e \x80 ?\nzwxei");
    // After the conversion, the unpaired surrogate is saved as '?', and "x" is typed at index 2,
    // after 'a'.
    QTest::newRow("half a pair made UTF-8") << QByteArray("\xFE\xFF\xD8\x3D\0a", 6) << int(teUtf8) << 2 << true
                                            << QByteArray("?ax");
}

void tst_DocumentEncoding::recoveryCopyIsWhatSavingWrites()
{
    QFETCH(QByteArray, file);
    QFETCH(int, chosen);
    QFETCH(int, at);
    QFETCH(bool, twoBytes);
    QFETCH(QByteArray, saved);
    // The recovery object is created and published in the global before the document opens, so the
    // new window can attach its recovery copy to it.
    R = std::make_unique<TRecovery>(Path(QStringLiteral("state/zentaril/recovery")));
    Recovery = R.get();
    TForm2* doc = Open(QStringLiteral("t.txt"), file);
    TMemo* memo = doc->Quelltext;
    if (chosen == teWindows1252) {
        P->Ui.Answers = {IDYES};
        doc->KodierungAnsi1->Action()->trigger();
    } else if (chosen == teUtf8) {
        doc->KodierungUtf81->Action()->trigger();
    }
    if (at >= 0) {
        memo->SelectRange(at, 0);
        QTest::keyClick(memo, Qt::Key_X);
    } else {
        memo->SelectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
        // Confirms that Delete cleared the whole selection before the copy is taken.
        QCOMPARE(memo->TextLength(), 0);
    }
    // Checks that the row really reaches the storage mode it is meant to test, because the copy
    // has to be right for both modes.
    QCOMPARE(memo->Core().TwoBytes(), twoBytes);
    doc->DocumentRecovery()->Snapshot();
    // `Snapshot` alone is not read back. `Flush` has to write the copy to disk before the file
    // below exists.
    R->Flush();
    const QByteArray bytes = ReadFileBytes(R->Store().CopyPath(doc->DocumentRecovery()->Id()));
    TRecoveryHeader header;
    size_t offset = 0, length = 0;
    // `Read` parses the copy and reports where its payload lies, as an offset and a length, and
    // its header must record the document's current format.
    QVERIFY(RecoveryCopy::Read(bytes.constData(), size_t(bytes.size()), header, offset, length));
    QCOMPARE(header.Format, memo->FileFormat());

    doc->Speichern1Click(doc->Speichern1);
    QCOMPARE(ReadFileBytes(Path("t.txt")), saved);
    // The copy is compared with the expected bytes after the save, so both the copy and the saved
    // file have to equal `saved`.
    QCOMPARE(bytes.mid(qsizetype(offset), qsizetype(length)), saved);
}

QTEST_MAIN(tst_DocumentEncoding)
#include "tst_document_encoding.moc"
