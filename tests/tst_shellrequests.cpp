// The desktop shell as the program uses it: a fake xdg-open first on PATH
// records what reaches the desktop, and program files are really started.
#include "FileNames.h"
#include "ProgramFixture.h"
#include "ShellRequests.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

class tst_ShellRequests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void opensThroughTheDesktop_data();
    void opensThroughTheDesktop();
    void startsPrograms_data();
    void startsPrograms();

private:
    // What the fake xdg-open got, one entry per argument; waits for it.
    QList<QByteArray> OpenerArguments();
    QTemporaryDir Dir;
    QString Record;
};

void tst_ShellRequests::initTestCase()
{
    QVERIFY(Dir.isValid());
    QVERIFY(QDir(Dir.path()).mkpath("bin"));
    QVERIFY(QDir(Dir.path()).mkpath("arbeit"));
    Record = Dir.filePath("xdg-open.args");
    const QString opener = Dir.filePath("bin/xdg-open");
    // The fake opener writes each argument followed by a NUL into a temporary file and then
    // renames it, so the record appears only once it is complete and a poll never reads half of
    // it.
    WriteFileBytes(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done >\"$ZENTARIL_RECORD.tmp\"\n"
                           "mv \"$ZENTARIL_RECORD.tmp\" \"$ZENTARIL_RECORD\"\n");
    QVERIFY(QFile::setPermissions(opener, QFile::permissions(opener) | QFile::ExeOwner));
    qputenv("ZENTARIL_RECORD", QFile::encodeName(Record));
    // Putting the fake first on PATH makes it the xdg-open that any lookup finds.
    qputenv("PATH", QFile::encodeName(Dir.filePath("bin")) + ':' + qgetenv("PATH"));
    // Relative names, the "boese" files that injected commands would create, and the directory a
    // started program reports all resolve against "arbeit".
    QVERIFY(QDir::setCurrent(Dir.filePath("arbeit")));
}

void tst_ShellRequests::cleanup()
{
    // Removing the record makes each row wait for its own call, and lets startsPrograms check that
    // nothing reached the opener.
    QFile::remove(Record);
}

QList<QByteArray> tst_ShellRequests::OpenerArguments()
{
    // QTRY_VERIFY_WITH_TIMEOUT returns from the enclosing function on failure, which can't compile
    // in a function returning a list, so it runs inside a void lambda; it waits up to 10 s for the
    // record to appear.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(Record), 10000); }();
    QList<QByteArray> args = ReadFileBytes(Record).split('\0');
    // Each argument ends in a NUL, so split leaves an empty element after the last one; with no
    // arguments the file is empty and the result is an empty list.
    args.removeLast(); // after the last NUL
    return args;
}

void tst_ShellRequests::opensThroughTheDesktop_data()
{
    QTest::addColumn<QByteArray>("name"); // created in the working directory unless a URL
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QByteArray>("argument"); // what xdg-open must get, %D the directory's URL path
    QTest::newRow("document") << QByteArray("seite.htm") << false << QByteArray("file://%D/seite.htm");
    QTest::newRow("relative name") << QByteArray("seite.htm") << true << QByteArray("file://%D/seite.htm");
    QTest::newRow("blanks and quotes") << QByteArray("a b \"c\" 'd'.txt") << false
                                       << QByteArray("file://%D/a%20b%20%22c%22%20%27d%27.txt");
    QTest::newRow("shell syntax") << QByteArray("x;$(touch boese);`touch boese`|y&.htm") << false
                                  << QByteArray("file://%D/x%3B%24%28touch%20boese%29%3B%60touch%20boese%60%7Cy%26.htm");
    QTest::newRow("leading dash") << QByteArray("-n") << true << QByteArray("file://%D/-n");
    QTest::newRow("percent, hash, question mark") << QByteArray("50%#1?.htm") << false
                                                  << QByteArray("file://%D/50%25%231%3F.htm");
    QTest::newRow("umlaut") << QByteArray("\xC3\xA4.htm") << false << QByteArray("file://%D/%C3%A4.htm");
    QTest::newRow("no UTF-8") << QByteArray("\xE4.htm") << false << QByteArray("file://%D/%E4.htm");
    QTest::newRow("executable document") << QByteArray("ausfuehrbar.htm") << false
                                         << QByteArray("file://%D/ausfuehrbar.htm");
    QTest::newRow("web page") << QByteArray("https://www.example.org/a?b=c d") << false
                              << QByteArray("https://www.example.org/a?b=c%20d");
    QTest::newRow("mail link") << QByteArray("mailto:kontakt@example.org") << false
                               << QByteArray("mailto:kontakt@example.org");
}

void tst_ShellRequests::opensThroughTheDesktop()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, relative);
    QFETCH(QByteArray, argument);
    const QByteArray dir = QFile::encodeName(QDir::currentPath());
    // Any colon marks a URL, such as "https:" or "mailto:"; no file is created for those rows.
    const bool url = name.contains(':');
    if (!url) {
        const QByteArray path = dir + '/' + name;
        WriteFileBytes(DecodeFileName(path), "<p>x</p>");
        // Marked executable, as on disks that mark every file so: still a
        // document, opened and not run.
        QCOMPARE(::chmod(path.constData(), 0755), 0);
    }
    const QString file = DecodeFileName(relative || url ? name : dir + '/' + name);
    ShellExecute(nullptr, QStringLiteral("open"), file, QString(), QString(), SW_SHOWNORMAL);
    // %D becomes the directory percent-encoded with '/' kept, e.g. /tmp/a b/arbeit gives
    // /tmp/a%20b/arbeit.
    argument.replace("%D", QUrl::toPercentEncoding(QString::fromUtf8(dir), "/"));
    QCOMPARE(OpenerArguments(), QList<QByteArray>{argument});
    // "boese" would exist only if a shell had run the name's $(...) or backquotes.
    QVERIFY(!QFile::exists(QStringLiteral("boese")));
    if (!url)
        QCOMPARE(::unlink((dir + '/' + name).constData()), 0);
}

void tst_ShellRequests::startsPrograms_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("compiled");
    QTest::newRow("script") << QByteArray("prog.sh") << false;
    // Blanks, quotes and $(...) must reach the program file as one name and never be run.
    QTest::newRow("blanks and shell syntax") << QByteArray("mein prog; $(touch boese) 'x'") << false;
    QTest::newRow("leading dash") << QByteArray("-prog") << false;
    QTest::newRow("compiled program") << QByteArray("prog") << true;
}

// A program file runs, in our working directory, and nothing else runs.
void tst_ShellRequests::startsPrograms()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, compiled);
    const QString bin = Dir.filePath("programme");
    QVERIFY(QDir().mkpath(bin));
    const QString program = bin + QLatin1Char('/') + QString::fromUtf8(name);
    const QString marker = Dir.filePath("gestartet");
    if (compiled) {
        // QFile::copy does not overwrite, so an earlier row's copy must go first.
        QFile::remove(program);
        // The check below expects the marker named in ZENTARIL_MARKER to hold the program's
        // working directory.
        QVERIFY(QFile::copy(QStringLiteral(ZENTARIL_MARKER_PROGRAM), program));
        qputenv("ZENTARIL_MARKER", QFile::encodeName(marker));
    } else {
        // Like the opener, the script writes through a temporary file and renames it, so the
        // marker appears only when complete.
        WriteFileBytes(program, "#!/bin/sh\npwd >\"" + QFile::encodeName(marker) + ".tmp\"\nmv \""
                                    + QFile::encodeName(marker) + ".tmp\" \"" + QFile::encodeName(marker) + "\"\n");
    }
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    ShellExecute(nullptr, QStringLiteral("open"), program, QString(), QString(), SW_SHOWNORMAL);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    // The program must run in the test's working directory, not in the directory it lives in.
    QCOMPARE(ReadFileBytes(marker), QFile::encodeName(QDir::currentPath()) + '\n');
    QVERIFY(QFile::remove(marker));
    // No record means the program file was started directly and not handed to xdg-open.
    QVERIFY(!QFile::exists(Record));
    QVERIFY(!QFile::exists(QStringLiteral("boese")));
}

QTEST_MAIN(tst_ShellRequests)
#include "tst_shellrequests.moc"
