// Recovery copies of unsaved documents: the store on disk (folders, modes,
// writing through a temporary file, the sets of running and ended
// programs), when a document window takes its copy, and the question at
// start with what each answer does to the windows and the copies.
#include "ColMemo.h"
#include "FileNames.h"
#include "Menus.h"
#include "ProgramFixture.h"
#include "Recovery.h"
#include "RecoveryCopy.h"
#include "RecoveryStore.h"
#include "StdDialogs.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Builds the bytes of a copy file as the store lays them out: the header from
// RecoveryCopy::Header, given the text's length, and then the text itself. Tests use it to plant
// copies in a set by hand.
QByteArray CopyBytes(const QByteArray& name, const TFileFormat& format, const QByteArray& text)
{
    TRecoveryHeader header;
    header.Name = name.toStdString();
    header.Format = format;
    // A fixed time keeps the planted header the same on every run; no test compares it.
    header.Time = 1797000000;
    return QByteArray::fromStdString(RecoveryCopy::Header(header, size_t(text.size()))) + text;
}

// The text of a copy on disk, or a null array when it is none.
QByteArray CopyText(const QString& path, TRecoveryHeader* header = nullptr)
{
    const QByteArray bytes = ReadFileBytes(path);
    TRecoveryHeader h;
    size_t offset = 0, length = 0;
    // Read checks the header against the byte count and returns, through offset and length, where
    // the text lies inside the file after the header.
    if (!RecoveryCopy::Read(bytes.constData(), size_t(bytes.size()), h, offset, length))
        return QByteArray();
    if (header)
        *header = h;
    return bytes.mid(qsizetype(offset), qsizetype(length)).append("", 0);
}

// Returns the permission bits of a path, masked with 07777 so the file-type bits drop out, or -1
// when stat fails. A folder made with 0700 compares equal to 0700.
int Mode(const QString& path)
{
    struct stat st;
    return ::stat(EncodeFileName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The set of a program that ended without cleaning up: a lock that names a
// process no longer there, or none at all.
QString DeadSet(const QString& root, const QString& name, bool withLock)
{
    // The set is a folder directly under the root, named by the caller, for example "1-crashed".
    const QString set = root + QLatin1Char('/') + name;
    QDir().mkpath(set);
    if (withLock) {
        // A short-lived process is started and waited on to its end, so its pid names no running
        // process when it is written into the lock.
        QProcess gone;
        gone.start(QStringLiteral("true"), {});
        gone.waitForStarted();
        const qint64 pid = gone.processId();
        gone.waitForFinished();
        // The lock holds the pid, the program name and this machine's host name, one per line, so
        // the store sees a lock taken on this host by a process that is gone.
        WriteFileBytes(set + QStringLiteral("/lock"),
                       QByteArray::number(pid) + "\nZentaril\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    return set;
}

// Names only, not paths, of the *.copy files in a folder, sorted by name; a folder that does not
// exist gives an empty list, which lets tests check that a set was removed.
QStringList Copies(const QString& dir)
{
    return QDir(dir).entryList({QStringLiteral("*.copy")}, QDir::Files, QDir::Name);
}

} // namespace

// Each test gets a fresh temporary directory, and all recovery folders live under it. The global
// Recovery pointer is set to a local TRecovery in the window tests and set back to nullptr before
// that object goes out of scope.
class tst_Recovery : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // --- the store ---
    void stateDirectory();
    void writeKeepsLastCopyWhole();
    void runningAndEndedSets();
    void unwritableDirectory();

    // --- the document window ---
    void copyAfterPauseGoneAfterSave();
    void copyWhileTypingGoesOn();
    void noCopyAfterNoOrQuit();
    void errorReportedOnce();

    // --- the question at start ---
    void restore();
    void discardOrLater_data();
    void discardOrLater();

private:
    // Matches what TRecoveryStore::DefaultDirectory gives when XDG_STATE_HOME points at the
    // "state" folder of the temporary directory.
    QString Root() const { return FTemp->path() + QStringLiteral("/state/zentaril/recovery"); }
    // Made again in init and dropped in cleanup, so no set or copy left by one test is seen by the
    // next.
    std::unique_ptr<QTemporaryDir> FTemp;
};

void tst_Recovery::init()
{
    FTemp = std::make_unique<QTemporaryDir>();
    QVERIFY(FTemp->isValid());
}

void tst_Recovery::cleanup()
{
    FTemp.reset();
}

void tst_Recovery::stateDirectory()
{
    // The variable is saved first and put back at the end, so later tests see the environment as
    // it was.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", (FTemp->path() + QStringLiteral("/state")).toUtf8());
    QCOMPARE(TRecoveryStore::DefaultDirectory(), Root());
    // A relative XDG_STATE_HOME is not used; the default falls back to .local/state under the home
    // folder.
    qputenv("XDG_STATE_HOME", "relative/state");
    QCOMPARE(TRecoveryStore::DefaultDirectory(), QDir::homePath() + QStringLiteral("/.local/state/zentaril/recovery"));
    qputenv("XDG_STATE_HOME", saved);

    QString set;
    {
        // The store lives in its own scope so that its destructor has run before the check after
        // the block.
        TRecoveryStore store(Root());
        // Open returns 0 on success and an errno value on failure, as unwritableDirectory shows
        // with ENOTDIR.
        QCOMPARE(store.Open(), 0);
        set = store.OwnSet();
        QCOMPARE(QFileInfo(set).path(), Root());
        // The recovery folder, its parent and the own set are all made owner-only (0700); the copy
        // and the lock below are 0600.
        QCOMPARE(Mode(Root()), 0700);
        QCOMPARE(Mode(QFileInfo(Root()).path()), 0700);
        QCOMPARE(Mode(set), 0700);
        // Write takes an id, a header and a text and stores them one after the other, so "head\n"
        // and "text" read back as "head\ntext".
        QCOMPARE(store.Write(3, "head\n", "text"), 0);
        QCOMPARE(ReadFileBytes(store.CopyPath(3)), QByteArray("head\ntext"));
        QCOMPARE(Mode(store.CopyPath(3)), 0600);
        QCOMPARE(Mode(set + QStringLiteral("/lock")), 0600);
        QCOMPARE(store.Remove(3), 0);
        // A second Remove of a copy that is already gone still returns 0.
        QCOMPARE(store.Remove(3), 0);
        QVERIFY(!QFileInfo::exists(store.CopyPath(3)));
    }
    // Ended with no copy left: nothing of it stays.
    QVERIFY(!QFileInfo::exists(set));
}

// A crash in the middle of a write leaves a temporary file beside the last
// copy; the next start finds the last copy whole and removes the rest.
void tst_Recovery::writeKeepsLastCopyWhole()
{
    // The crashed set has a lock naming an ended process, a whole copy, and a .tmp holding only
    // its first 30 bytes, as a write cut off partway would leave it.
    const QString set = DeadSet(Root(), QStringLiteral("1-crashed"), true);
    const QByteArray last = CopyBytes("/t/a.txt", TFileFormat(), "first version");
    WriteFileBytes(set + QStringLiteral("/1.copy"), last);
    WriteFileBytes(set + QStringLiteral("/1.copy.tmp"), last.left(30));

    TRecoveryStore store(Root());
    QCOMPARE(store.Open(), 0);
    // Only the whole .copy is offered; the .tmp is deleted while the set is searched.
    const QStringList found = store.FindOrphans();
    QCOMPARE(found, QStringList{set + QStringLiteral("/1.copy")});
    QCOMPARE(CopyText(found[0]), QByteArray("first version"));
    QVERIFY(!QFileInfo::exists(set + QStringLiteral("/1.copy.tmp")));
    // Kept for later: the set stays, unlocked for the next start.
    store.ReleaseFound();
    QCOMPARE(Copies(set), QStringList{QStringLiteral("1.copy")});
    QCOMPARE(store.FindOrphans(), found);
}

// The copies of a program that runs are never offered; an ended program's
// are, with or without its lock, and go with their set once taken.
void tst_Recovery::runningAndEndedSets()
{
    // This store stays open for the whole test and keeps copy 1 in its own set; the three sets
    // below belong to programs that have ended.
    TRecoveryStore running(Root());
    QCOMPARE(running.Open(), 0);
    QCOMPARE(running.Write(1, "h", "running"), 0);
    const QString locked = DeadSet(Root(), QStringLiteral("2-locked"), true);
    const QString unlocked = DeadSet(Root(), QStringLiteral("3-unlocked"), false);
    // A set with a lock but no copy at all, which is offered nothing from and is removed by
    // ReleaseFound.
    const QString empty = DeadSet(Root(), QStringLiteral("4-empty"), true);
    WriteFileBytes(locked + QStringLiteral("/5.copy"), "a");
    WriteFileBytes(unlocked + QStringLiteral("/6.copy"), "b");

    TRecoveryStore store(Root());
    QCOMPARE(store.Open(), 0);
    QStringList found = store.FindOrphans();
    // Sorted before the comparison, so the test does not depend on the order FindOrphans returns.
    found.sort();
    QCOMPARE(found, (QStringList{locked + QStringLiteral("/5.copy"), unlocked + QStringLiteral("/6.copy")}));
    // While one program has them, a third starting now finds none of them.
    {
        // Opened while the first store still holds the found sets; it gets an empty list.
        TRecoveryStore third(Root());
        QCOMPARE(third.Open(), 0);
        QCOMPARE(third.FindOrphans(), QStringList());
    }
    // Adopt moves a found copy into the store's own set under the given id, 9 here, keeping its
    // bytes.
    QCOMPARE(store.Adopt(found[0], 9), 0);
    QCOMPARE(ReadFileBytes(store.CopyPath(9)), QByteArray("a"));
    QCOMPARE(store.Discard(found[1]), 0);
    // After one copy was adopted and the other discarded, ReleaseFound removes every ended set
    // that is left empty, including the one that never had a copy.
    store.ReleaseFound();
    QVERIFY(!QFileInfo::exists(locked));
    QVERIFY(!QFileInfo::exists(unlocked));
    QVERIFY(!QFileInfo::exists(empty));
    // The running program's copy is untouched by all of this.
    QCOMPARE(ReadFileBytes(running.CopyPath(1)), QByteArray("hrunning"));
}

void tst_Recovery::unwritableDirectory()
{
    // A plain file takes the place of the "state" folder, so no folder can be made under it.
    const QString file = FTemp->path() + QStringLiteral("/state");
    WriteFileBytes(file, "not a folder");
    TRecoveryStore store(file + QStringLiteral("/zentaril/recovery"));
    QCOMPARE(store.Open(), ENOTDIR);
    QVERIFY(!store.IsOpen());
    // Once Open has failed, writes fail too and report a nonzero result.
    QVERIFY(store.Write(1, "h", "t") != 0);
}

void tst_Recovery::copyAfterPauseGoneAfterSave()
{
    TRecovery recovery(Root());
    // The copy is taken after 300 ms without a key; the test polls for it with QTRY_VERIFY.
    recovery.IdleMs = 300;
    Recovery = &recovery;
    const QString file = FTemp->path() + QStringLiteral("/seite.htm");
    WriteFileBytes(file, "<p>\n");
    {
        TProgramFixture p({file});
        TForm2* doc = Form1->ActiveMDIChild();
        QVERIFY(doc);
        doc->Quelltext->SetSelStart(int(doc->Quelltext->TextLength()));
        // Each character is sent as a text event with Key_unknown, so letters that have no key
        // code of their own, such as ü and ß, still reach the editor.
        for (const QChar c : QStringLiteral("Grüße"))
            QTest::sendKeyEvent(QTest::Click, doc->Quelltext, Qt::Key_unknown, QString(c), Qt::NoModifier);
        const QString copy = recovery.Store().CopyPath(doc->DocumentRecovery()->Id());
        QTRY_VERIFY(!doc->DocumentRecovery()->Waiting());
        // Flush is called before each look at the copy files in these tests.
        recovery.Flush();
        TRecoveryHeader header;
        // The copy holds the document as it would be saved: for this .htm file in Windows-1252 the
        // typed letters appear as the entities &uuml; and &szlig;.
        QCOMPARE(CopyText(copy, &header), QByteArray("<p>\nGr&uuml;&szlig;e"));
        QCOMPARE(QByteArray::fromStdString(header.Name), EncodeFileName(file));
        QCOMPARE(header.Format.Encoding, teWindows1252);
        QCOMPARE(header.Format.LineBreaks, lbLf);
        // The user's own file is untouched until saved.
        QCOMPARE(ReadFileBytes(file), QByteArray("<p>\n"));

        // Saving writes the same bytes to the user's file and removes the copy.
        doc->Speichern1Click(doc);
        recovery.Flush();
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(ReadFileBytes(file), QByteArray("<p>\nGr&uuml;&szlig;e"));
        // Not modified: no copy is due.
        QVERIFY(!doc->DocumentRecovery()->Waiting());
    }
    Recovery = nullptr;
}

// Keys that keep coming hold the copy back until the longest wait is over;
// then it is taken in the next gap between them.
void tst_Recovery::copyWhileTypingGoesOn()
{
    TRecovery recovery(Root());
    // With keys every 100 ms the 1000 ms pause never comes; only the 3000 ms limit lets the copy
    // be taken while typing goes on.
    recovery.IdleMs = 1000;
    recovery.LongestMs = 3000;
    Recovery = &recovery;
    {
        TProgramFixture p;
        Form1->Neu1Click(nullptr);
        TForm2* doc = Form1->ActiveMDIChild();
        const QString copy = recovery.Store().CopyPath(doc->DocumentRecovery()->Id());
        QElapsedTimer clock;
        clock.start();
        QString typed;
        // For 2.5 s, still under the 3000 ms limit, no copy may appear.
        while (clock.elapsed() < 2500) {
            QTest::keyClick(doc->Quelltext, Qt::Key_A);
            typed += QLatin1Char('a');
            QTest::qWait(100);
        }
        recovery.Flush();
        QVERIFY(!QFileInfo::exists(copy));
        // After the limit the copy must come within the next gaps between keys; the loop ends at
        // 4.5 s or as soon as the copy exists.
        while (clock.elapsed() < 4500 && !QFileInfo::exists(copy)) {
            QTest::keyClick(doc->Quelltext, Qt::Key_B);
            typed += QLatin1Char('b');
            QTest::qWait(100);
            recovery.Flush();
        }
        QVERIFY2(QFileInfo::exists(copy), "no copy while typing went on");
        // The copy is a prefix of what was typed and contains a 'b', so it was taken during the
        // second loop.
        QVERIFY(typed.startsWith(QString::fromLatin1(CopyText(copy))));
        QVERIFY(CopyText(copy).contains('b'));
        // Marked unmodified so that closing the window at the end of the scope asks no save
        // question.
        doc->Quelltext->SetModified(false);
    }
    Recovery = nullptr;
}

// "Nein" to the save question and quitting take the copy away.
void tst_Recovery::noCopyAfterNoOrQuit()
{
    TRecovery recovery(Root());
    recovery.IdleMs = 100;
    Recovery = &recovery;
    QString set;
    {
        TProgramFixture p;
        set = recovery.Store().OwnSet();
        Form1->Neu1Click(nullptr);
        TForm2* first = Form1->ActiveMDIChild();
        QTest::keyClicks(first->Quelltext, QStringLiteral("eins"));
        Form1->Neu1Click(nullptr);
        TForm2* second = Form1->ActiveMDIChild();
        QTest::keyClicks(second->Quelltext, QStringLiteral("zwei"));
        QTRY_VERIFY(!first->DocumentRecovery()->Waiting() && !second->DocumentRecovery()->Waiting());
        recovery.Flush();
        // Each modified document has its own copy named after its id, two in all.
        QCOMPARE(Copies(set).size(), 2);
        // The queued IDNO answers the save question that closing the first window brings up.
        p.Ui.Answers = {IDNO};
        first->Close();
        TProgramFixture::ProcessEvents();
        recovery.Flush();
        // Only the second window's copy remains after the first one was closed.
        QCOMPARE(Copies(set), QStringList{QStringLiteral("%1.copy").arg(second->DocumentRecovery()->Id())});
        p.Ui.Answers = {IDNO};
        Form1->close();
        // Closing the frame asked once more, for the second window, so two questions were answered
        // in all.
        QCOMPARE(p.Ui.Messages.size(), 2);
    }
    Recovery = nullptr;
    // With the fixture gone and Recovery reset, nothing is left in the set.
    recovery.Flush();
    QCOMPARE(Copies(set), QStringList());
}

void tst_Recovery::errorReportedOnce()
{
    const QString file = FTemp->path() + QStringLiteral("/state");
    WriteFileBytes(file, "not a folder");
    // The recovery folder cannot be made, because the "state" folder in its path is a plain file.
    TRecovery recovery(file + QStringLiteral("/zentaril/recovery"));
    recovery.IdleMs = 100;
    Recovery = &recovery;
    const QString saved = FTemp->path() + QStringLiteral("/neu.txt");
    {
        TProgramFixture p;
        // Two documents, each typed into twice and each time waited on, give four failed attempts
        // at a copy.
        for (int i = 0; i < 2; ++i) {
            Form1->Neu1Click(nullptr);
            TForm2* doc = Form1->ActiveMDIChild();
            QTest::keyClicks(doc->Quelltext, QStringLiteral("abc"));
            QTRY_VERIFY(!doc->DocumentRecovery()->Waiting());
            QTest::keyClicks(doc->Quelltext, QStringLiteral("def"));
            QTRY_VERIFY(!doc->DocumentRecovery()->Waiting());
        }
        TProgramFixture::ProcessEvents();
        // Four failures, one message.
        QCOMPARE(p.Ui.Messages.size(), 1);
        QVERIFY2(p.Ui.Messages[0].Text.startsWith(QStringLiteral("Wiederherstellungskopien können nicht in ")),
                 qPrintable(p.Ui.Messages[0].Text));
        TForm2* doc = Form1->ActiveMDIChild();
        // Editing is not hindered by the failures: all six letters are in the text.
        QCOMPARE(doc->Quelltext->Text(), QByteArray("abcdef"));
        // The save dialog is answered with a path in the temporary directory, so saving the
        // untitled document succeeds.
        p.Ui.OnSaveDialog = [&](TSaveDialog& d) {
            d.FileName = saved;
            return true;
        };
        doc->Speichern1Click(doc);
        QCOMPARE(ReadFileBytes(saved), QByteArray("abcdef"));
        // Saving adds no further message about the copies.
        QCOMPARE(p.Ui.Messages.size(), 1);
        // All windows are marked unmodified so that closing them asks nothing.
        for (TForm2* d : Form1->MDIChildren())
            d->Quelltext->SetModified(false);
    }
    Recovery = nullptr;
}

// Each copy in a window of its own, as the document was: its name, its
// format, its rules, modified; saving writes the named file and ends the
// copy. A copy that cannot be read is named and kept.
void tst_Recovery::restore()
{
    // Three copies in a crashed set: a UTF-8 page with a byte order mark and the name of a real
    // .htm file, an untitled Windows-1252 text with CRLF breaks, and a copy with its last two
    // bytes cut off, which cannot be read.
    const QString set = DeadSet(Root(), QStringLiteral("1-crashed"), true);
    const QString page = FTemp->path() + QStringLiteral("/seite.htm");
    WriteFileBytes(page, "old");
    const QByteArray pageText("\xEF\xBB\xBF<p>Gr\xC3\xBC\xC3\x9F" "e</p>\n<b>\xE2\x82\xAC</b>");
    WriteFileBytes(set + QStringLiteral("/1.copy"), CopyBytes(EncodeFileName(page), {teUtf8Bom, lbLf, -1}, pageText));
    WriteFileBytes(set + QStringLiteral("/2.copy"), CopyBytes("Unbenannt", {teWindows1252, lbCrLf, -1}, "a\xE4\r\nb"));
    WriteFileBytes(set + QStringLiteral("/3.copy"), CopyBytes("x", TFileFormat(), "cut short").chopped(2));

    TRecovery recovery(Root());
    Recovery = &recovery;
    {
        TProgramFixture p;
        // Events are processed so that the start question and its messages run.
        TProgramFixture::ProcessEvents();
        // The unreadable copy is reported first, with its path; the question that follows counts
        // only the two readable copies.
        QCOMPARE(p.Ui.Messages.size(), 2);
        QCOMPARE(p.Ui.Messages[0].Text, QStringLiteral("Die Wiederherstellungskopie %1 kann nicht gelesen werden. "
                                                       "Sie bleibt erhalten.")
                                            .arg(set + QStringLiteral("/3.copy")));
        QCOMPARE(p.Ui.Messages[1].Text, QStringLiteral("Zentaril wurde nicht ordnungsgemäß beendet. 2 ungespeicherte "
                                                       "Dokumente können wiederhergestellt werden."));
        QCOMPARE(p.Ui.QuestionButtons,
                 QList<QStringList>{(QStringList{QStringLiteral("Wiederherstellen"), QStringLiteral("Verwerfen"),
                                                 QStringLiteral("Später")})});

        // The windows open in the order of the copies' numbers, 1 then 2.
        const QList<TForm2*> docs = Form1->MDIChildren();
        QCOMPARE(docs.size(), 2);
        TForm2* html = docs[0];
        TForm2* untitled = docs[1];
        QCOMPARE(html->Caption(), page);
        QCOMPARE(untitled->Caption(), QStringLiteral("Unbenannt"));
        for (TForm2* doc : docs)
            QVERIFY(doc->Quelltext->Modified());
        // The copy's LF breaks show as CRLF inside the editor while the format keeps lbLf, and the
        // byte order mark is kept in the format rather than in the text.
        QCOMPARE(html->Quelltext->UnicodeText(), QStringLiteral("<p>Grüße</p>\r\n<b>€</b>"));
        QCOMPARE(html->Quelltext->FileFormat(), (TFileFormat{teUtf8Bom, lbLf, -1}));
        // The .htm name turns on the automatic umlauts and the first colour rule; the untitled
        // window has neither.
        QVERIFY(html->AutoUmlaut1->Checked());
        QVERIFY(html->Quelltext->ColorRules()->Items(0)->Enabled);
        QCOMPARE(untitled->Quelltext->Text(), QByteArray("a\xE4\r\nb"));
        QCOMPARE(untitled->Quelltext->FileFormat(), TFileFormat());
        QVERIFY(!untitled->AutoUmlaut1->Checked());
        QVERIFY(!untitled->Quelltext->ColorRules()->Items(0)->Enabled);

        // The copies are this program's now; the unreadable one stays.
        const QString own = recovery.Store().OwnSet();
        // Both readable copies were adopted into this program's own set; only the unreadable one
        // stays behind in the old set.
        QCOMPARE(Copies(own).size(), 2);
        QCOMPARE(Copies(set), QStringList{QStringLiteral("3.copy")});

        // Typed into, it takes its copy again, and saving ends it.
        recovery.IdleMs = 100;
        html->Quelltext->SetSelStart(int(html->Quelltext->TextLength()));
        QTest::keyClick(html->Quelltext, Qt::Key_X);
        QTRY_VERIFY(!html->DocumentRecovery()->Waiting());
        recovery.Flush();
        // The new copy again holds the saved form of the page, with the byte order mark and LF
        // breaks, plus the typed "x".
        QCOMPARE(CopyText(recovery.Store().CopyPath(html->DocumentRecovery()->Id())), pageText + "x");
        html->Speichern1Click(html);
        recovery.Flush();
        // The file on disk gets exactly the bytes the copy held.
        QCOMPARE(ReadFileBytes(page), pageText + "x");
        // Saving removed only the page's copy; the untitled one is still there until its window
        // closes.
        QCOMPARE(Copies(own), QStringList{QStringLiteral("%1.copy").arg(untitled->DocumentRecovery()->Id())});
        untitled->Close();
        TProgramFixture::ProcessEvents();
        recovery.Flush();
        QCOMPARE(Copies(own), QStringList());
    }
    Recovery = nullptr;
}

void tst_Recovery::discardOrLater_data()
{
    // answer is the index of the button pressed at the question (1 Verwerfen, 2 Später), confirm
    // is the reply to the question whether to discard, and kept says whether the three copies
    // survive.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("confirm");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Verwerfen, Ja") << 1 << int(IDYES) << false;
    QTest::newRow("Verwerfen, Nein") << 1 << int(IDNO) << true;
    QTest::newRow("Später") << 2 << 0 << true;
}

void tst_Recovery::discardOrLater()
{
    QFETCH(int, answer);
    QFETCH(int, confirm);
    QFETCH(bool, kept);
    const QString set = DeadSet(Root(), QStringLiteral("1-crashed"), true);
    for (int i = 1; i <= 3; ++i)
        WriteFileBytes(set + QStringLiteral("/%1.copy").arg(i), CopyBytes("Unbenannt", TFileFormat(), "x"));
    // The program starts twice over the same root, each time with a new TRecovery, to see what the
    // second start finds after the first one's answer.
    for (int start = 0; start < 2; ++start) {
        TRecovery recovery(Root());
        Recovery = &recovery;
        {
            TProgramFixture p({}, false);
            p.Ui.QuestionAnswers = {answer};
            p.Ui.Answers = {confirm};
            Form1->show();
            TProgramFixture::ProcessEvents();
            // No row opens a window, since none of them restores.
            QCOMPARE(Form1->MDIChildren().size(), 0);
            // After a confirmed discard the second start finds no copy, so it asks nothing and
            // shows no message.
            if (start == 1 && !kept) {
                QCOMPARE(p.Ui.Messages.size(), 0);
                continue;
            }
            // Verwerfen brings the question and the confirmation, two messages; Später only the
            // question.
            QCOMPARE(p.Ui.Messages.size(), answer == 1 ? 2 : 1);
            if (answer == 1)
                QCOMPARE(p.Ui.Messages[1].Text, QStringLiteral("Sollen die 3 Dokumente wirklich verworfen werden?"));
        }
        Recovery = nullptr;
        // Checked after the fixture is gone: the three copies are still in the crashed set, or are
        // all gone.
        QCOMPARE(Copies(set).size(), kept ? 3 : 0);
    }
}

QTEST_MAIN(tst_Recovery)
#include "tst_recovery.moc"
