// What enters a document's text is what is saved: every key that makes a
// line makes CR LF, and characters outside the code page enter, in whatever
// way they come (typed, committed by an input method, pasted, dropped, the
// date command), as character references in an HTML document and as "?"
// elsewhere. Each case compares the text on the screen with the bytes saved.
#include "AnsiText.h"
#include "ColMemo.h"
#include "Menus.h"
#include "ProgramFixture.h"
#include "StdDialogs.h"
#include "Unit1.h"
#include "Unit2.h"
#include "tst_edit_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

using namespace EditDriver;

namespace {

// How a text enters the memo.
enum TWay { wyKey, wyInputMethod, wyPaste, wyDrop };

const char* WayName(TWay way)
{
    switch (way) {
    case wyKey: return "getippt";
    case wyInputMethod: return "Eingabemethode";
    case wyPaste: return "Strg+V";
    case wyDrop: return "abgelegt";
    }
    return "";
}

} // namespace

class tst_TextEntry : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyLineKeyMakesCrLf_data();
    void everyLineKeyMakesCrLf();
    void foreignCharactersAsSaved_data();
    void foreignCharactersAsSaved();
    void autoUmlautItemSwitchesReferences();
    void dateInAnotherScript_data();
    void dateInAnotherScript();

private:
    std::unique_ptr<TProgramFixture> P;
    std::unique_ptr<QTemporaryDir> Dir;
    TForm2* Doc = nullptr;

    // Loads "eins" from a file with the extension, the caret at its end.
    void Open(const QString& ext);
    // The text as the screen shows it: its lines, joined with '\n'.
    QString ScreenText() const;
    // Saves with Ctrl+S and returns the file's bytes.
    QByteArray SaveAndRead();
    void Enter(TWay way, const QString& text);
};

void tst_TextEntry::init()
{
    P = std::make_unique<TProgramFixture>();
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    Form1->Neu1Click(nullptr);
    Doc = Form1->ActiveMDIChild();
    QVERIFY(Doc);
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    Doc->Quelltext->setFocus();
    QCOMPARE(QApplication::focusWidget(), Doc->Quelltext);
}

void tst_TextEntry::cleanup()
{
    Doc = nullptr;
    P.reset();
    Dir.reset();
}

void tst_TextEntry::Open(const QString& ext)
{
    const QString path = Dir->filePath(QStringLiteral("datei") + ext);
    WriteFileBytes(path, "eins");
    Doc->DateiLaden(path);
    Press(Qt::Key_End);
}

QString tst_TextEntry::ScreenText() const
{
    QStringList lines;
    for (int line = 0; line < Doc->Quelltext->LineCount(); ++line)
        lines.append(Doc->Quelltext->LineText(line));
    return lines.join(QLatin1Char('\n'));
}

QByteArray tst_TextEntry::SaveAndRead()
{
    Press(Qt::Key_S);
    if (!P->Ui.Messages.isEmpty())
        QTest::qFail(qPrintable(P->Ui.Messages.first().Text), __FILE__, __LINE__);
    return ReadFileBytes(Doc->Caption());
}

void tst_TextEntry::Enter(TWay way, const QString& text)
{
    switch (way) {
    case wyKey:
        QTest::sendKeyEvent(QTest::Click, Focused(), Qt::Key_unknown, text, Qt::NoModifier);
        break;
    case wyInputMethod: {
        QInputMethodEvent compose(QStringLiteral("~"), {});
        QApplication::sendEvent(Focused(), &compose);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(Focused(), &commit);
        break;
    }
    case wyPaste:
        QGuiApplication::clipboard()->setText(text);
        Press(Qt::Key_V);
        break;
    case wyDrop: {
        // From another program: the drop has no source in this one. It lands
        // at the end of the first line.
        QMimeData data;
        data.setText(text);
        QWidget* viewport = Doc->Quelltext->viewport();
        const QRect caret = Doc->Quelltext->PositionRect(Doc->Quelltext->CaretPosition());
        const QPoint at(viewport->width() - 20, caret.center().y());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
        break;
    }
    }
}

void tst_TextEntry::everyLineKeyMakesCrLf_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const struct {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } keys[] = {
        {"Eingabe", Qt::Key_Return, Qt::NoModifier},
        {"Ziffernblock-Eingabe", Qt::Key_Enter, Qt::KeypadModifier},
        {"Umschalt+Eingabe", Qt::Key_Return, Qt::ShiftModifier},
        {"Umschalt+Ziffernblock-Eingabe", Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier},
        {"Strg+Eingabe", Qt::Key_Return, Qt::ControlModifier},
        {"Strg+Umschalt+Eingabe", Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const char* ext : {".txt", ".htm"})
        for (const auto& k : keys)
            QTest::addRow("%s %s", k.Name, ext) << ext << int(k.Key) << int(k.Modifiers);
}

// Open a file holding "eins", Ctrl+End, the key, "zwei", Ctrl+S.
void tst_TextEntry::everyLineKeyMakesCrLf()
{
    QFETCH(QString, ext);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Open(ext);
    QTest::keyClick(Focused(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTest::keyClicks(Focused(), "zwei");
    QCOMPARE(ScreenText(), QStringLiteral("eins\nzwei"));
    // A typed line break is typed text: the undo step takes it back with the
    // rest of the run, a second undo brings all back.
    Press(Qt::Key_Z);
    QCOMPARE(ScreenText(), QStringLiteral("eins"));
    Press(Qt::Key_Z);
    QCOMPARE(ScreenText(), QStringLiteral("eins\nzwei"));
    QCOMPARE(SaveAndRead(), QByteArray("eins\r\nzwei"));
}

void tst_TextEntry::foreignCharactersAsSaved_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("saved");
    const QString omega = QStringLiteral("ω");
    const QString smiley = QString::fromUcs4(U"\U0001F600");
    // Umlauts the code page holds stay as they are when pasted or dropped;
    // a separator is a line break.
    const QString mixed = QStringLiteral("ä ω\u2028x");
    for (const TWay way : {wyKey, wyInputMethod, wyPaste, wyDrop}) {
        const char* name = WayName(way);
        QTest::addRow("ω %s .htm", name) << int(way) << ".htm" << omega << QByteArray("eins&#969;");
        QTest::addRow("ω %s .txt", name) << int(way) << ".txt" << omega << QByteArray("eins?");
        QTest::addRow("Smiley %s .htm", name) << int(way) << ".htm" << smiley << QByteArray("eins&#128512;");
        QTest::addRow("Smiley %s .txt", name) << int(way) << ".txt" << smiley << QByteArray("eins?");
        if (way == wyPaste || way == wyDrop) {
            QTest::addRow("gemischt %s .htm", name) << int(way) << ".htm" << mixed
                                                    << QByteArray("eins\xe4 &#969;\r\nx");
            QTest::addRow("gemischt %s .txt", name) << int(way) << ".txt" << mixed
                                                    << QByteArray("eins\xe4 ?\r\nx");
        }
    }
}

void tst_TextEntry::foreignCharactersAsSaved()
{
    QFETCH(int, way);
    QFETCH(QString, ext);
    QFETCH(QString, text);
    QFETCH(QByteArray, saved);
    Open(ext);
    Enter(TWay(way), text);
    // The screen shows the saved text, character for character.
    QString shown = Ansi::Decode(saved);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(ScreenText(), shown);
    QCOMPARE(Doc->Quelltext->Modified(), true);
    QCOMPARE(SaveAndRead(), saved);
}

// A new document has AutoUmlaut off; its menu item switches the references
// on and off with it.
void tst_TextEntry::autoUmlautItemSwitchesReferences()
{
    const QString omega = QStringLiteral("ω");
    Enter(wyKey, omega);
    Choose(Doc->AutoUmlaut1);
    Enter(wyKey, omega);
    Enter(wyPaste, omega);
    Choose(Doc->AutoUmlaut1);
    Enter(wyKey, omega);
    QCOMPARE(ScreenText(), QStringLiteral("?&#969;&#969;?"));
    P->Ui.OnSaveDialog = [&](TSaveDialog& d) {
        d.FileName = Dir->filePath("neu.htm");
        return true;
    };
    Press(Qt::Key_S);
    QCOMPARE(ReadFileBytes(Dir->filePath("neu.htm")), QByteArray("?&#969;&#969;?"));
}

void tst_TextEntry::dateInAnotherScript_data()
{
    QTest::addColumn<QString>("ext");
    QTest::newRow(".htm") << ".htm";
    QTest::newRow(".txt") << ".txt";
}

// A locale that writes its digits in another script: the date command's text
// enters as every other text does.
void tst_TextEntry::dateInAnotherScript()
{
    QFETCH(QString, ext);
    const QLocale saved;
    QLocale::setDefault(QLocale(QStringLiteral("fa_IR")));
    Doc->Clock = [] { return QDateTime(QDate(2026, 12, 16), QTime(13, 5, 9)); };
    Open(ext);
    Press(Qt::Key_F5, Qt::NoModifier);
    QLocale::setDefault(saved);
    const QByteArray bytes = SaveAndRead();
    QString shown = Ansi::Decode(bytes);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(ScreenText(), shown);
    QVERIFY(bytes.startsWith("eins"));
    if (ext == QLatin1String(".htm")) {
        // U+06F1, the extended Arabic-Indic digit one.
        QVERIFY2(bytes.contains("&#1777;"), bytes.constData());
        QVERIFY2(!bytes.contains('?'), bytes.constData());
    } else {
        QVERIFY2(bytes.contains('?'), bytes.constData());
        QVERIFY2(!bytes.contains("&#"), bytes.constData());
    }
}

QTEST_MAIN(tst_TextEntry)
#include "tst_text_entry.moc"
