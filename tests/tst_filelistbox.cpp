// The file list: which names a directory lists for a mask and in which
// order, the selected file's path, and how the list follows the directory.
#include "DirectoryEntries.h"
#include "FileListBox.h"
#include "FileNames.h"
#include "ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void MakeFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY2(fd >= 0, path.constData());
    ::close(fd);
}

} // namespace

class tst_FileListBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void masks_data();
    void masks();
    void matchesMask_data();
    void matchesMask();
    void fileName();
    void unreadableDirectoryListsNothing();
    void followsTheDirectory();
    void followsADirectoryQtCannotName();

private:
    QTemporaryDir FDir;
    QByteArray FRaw; // the directory's bytes
};

// One directory with every kind of entry the list must tell apart.
void tst_FileListBox::initTestCase()
{
    QVERIFY(FDir.isValid());
    FRaw = EncodeFileName(QDir(FDir.path()).canonicalPath());
    for (const char* name : {"a.htm", "B.HTML", "c.txt", "d.htm.bak", "e", "f.tar.gz", "Zebra.txt", "Apfel.txt",
                             "apfel.txt", "\xC3\xA4pfel.txt", "mit blank.htm", "#1.htm", "%20.txt", ".versteckt.htm",
                             "caf\xE9.txt"})
        MakeFile(FRaw + "/" + name);
    QVERIFY(::mkdir(FRaw + "/ordner.htm", 0755) == 0);
    QVERIFY(::symlink("a.htm", FRaw + "/link.htm") == 0);
    QVERIFY(::symlink("fehlt.htm", FRaw + "/tot.htm") == 0);
    QVERIFY(::symlink("ordner.htm", FRaw + "/ordnerlink.htm") == 0);
    QVERIFY(::mkfifo(FRaw + "/pipe.txt", 0644) == 0);
}

void tst_FileListBox::cleanupTestCase()
{
    // Qt cannot name this one to remove it.
    ::unlink(FRaw + "/caf\xE9.txt");
}

void tst_FileListBox::masks_data()
{
    const QString latin1 = QStringLiteral("café.txt");
    const QString ae = QString::fromUtf8("äpfel.txt");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("HTML and text")
        << "*.htm;*.html;*.txt"
        << QStringList{"#1.htm", "%20.txt", "a.htm", "Apfel.txt", "apfel.txt", ae, "B.HTML", "c.txt", latin1,
                       "link.htm", "mit blank.htm", "Zebra.txt"};
    QTest::newRow("all files")
        << "*.*"
        << QStringList{"#1.htm", "%20.txt", "a.htm", "Apfel.txt", "apfel.txt", ae, "B.HTML", "c.txt", latin1,
                       "d.htm.bak", "e", "f.tar.gz", "link.htm", "mit blank.htm", "Zebra.txt"};
    QTest::newRow("star") << "*" << QStringList{"#1.htm", "%20.txt", "a.htm", "Apfel.txt", "apfel.txt", ae, "B.HTML",
                                                "c.txt", latin1, "d.htm.bak", "e", "f.tar.gz", "link.htm",
                                                "mit blank.htm", "Zebra.txt"};
    QTest::newRow("one extension, either case") << "*.HTM" << QStringList{"#1.htm", "a.htm", "link.htm", "mit blank.htm"};
    QTest::newRow("question mark") << "?.txt" << QStringList{"c.txt"};
    QTest::newRow("prefix") << "a*" << QStringList{"a.htm", "Apfel.txt", "apfel.txt"};
    QTest::newRow("blanks around masks") << " *.gz ; e.* " << QStringList{"e", "f.tar.gz"};
    QTest::newRow("inner dot") << "*.htm.*" << QStringList{"d.htm.bak"};
    QTest::newRow("matches nothing") << "*.css" << QStringList{};
}

// Plain files only: no directories (also not through a link), no hidden
// files, no dangling links, no pipes; sorted by the German alphabet.
void tst_FileListBox::masks()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, shown);
    TFileListBox list;
    list.SetDirectory(QDir(FDir.path()).canonicalPath());
    list.SetMask(mask);
    QCOMPARE(list.Items(), shown);
    QCOMPARE(list.Names().size(), shown.size());
}

void tst_FileListBox::matchesMask_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("masks");
    QTest::addColumn<bool>("matches");
    QTest::newRow("star dot star, no dot") << "README" << "*.*" << true;
    QTest::newRow("trailing dot star, no dot") << "abc" << "abc.*" << true;
    QTest::newRow("trailing dot star, other name") << "abcd" << "abc.*" << false;
    QTest::newRow("star matches empty") << ".htm" << "*.htm" << true;
    QTest::newRow("extension is whole") << "a.html" << "*.htm" << false;
    QTest::newRow("umlaut in either case") << QString::fromUtf8("ÄRGER.TXT") << QString::fromUtf8("ä*.txt") << true;
    QTest::newRow("several stars") << "a-b-c.txt" << "*-*-*.txt" << true;
    QTest::newRow("backtracking") << "aXbXc" << "*X*c" << true;
    QTest::newRow("question mark needs one") << "a" << "a?" << false;
    QTest::newRow("empty list") << "x" << "" << true;
    QTest::newRow("only separators") << "x" << " ; " << true;
    QTest::newRow("second mask") << "x.txt" << "*.htm;*.txt" << true;
}

void tst_FileListBox::matchesMask()
{
    QFETCH(QString, name);
    QFETCH(QString, masks);
    QFETCH(bool, matches);
    QCOMPARE(MatchesMask(name, masks), matches);
}

// The selected entry's full path, empty without a selection; a name that is
// no valid UTF-8 gives the file system's bytes back.
void tst_FileListBox::fileName()
{
    const QString dir = QDir(FDir.path()).canonicalPath();
    const QString saved = QDir::currentPath();
    QDir::setCurrent(QFileInfo(dir).path());
    TFileListBox list;
    list.SetDirectory(QFileInfo(dir).fileName()); // relative to the working directory
    QDir::setCurrent(saved);
    QCOMPARE(list.Directory(), dir);
    QCOMPARE(list.FileName(), QString());
    list.SetItemIndex(list.Items().indexOf("c.txt"));
    QCOMPARE(list.FileName(), dir + "/c.txt");
    list.SetItemIndex(list.Items().indexOf(QStringLiteral("café.txt")));
    QCOMPARE(EncodeFileName(list.FileName()), FRaw + "/caf\xE9.txt");

    // Another directory: read again, nothing selected.
    list.SetDirectory(QFileInfo(dir).path());
    QCOMPARE(list.FileName(), QString());
    QVERIFY(!list.Items().contains("c.txt"));
}

void tst_FileListBox::unreadableDirectoryListsNothing()
{
    TFileListBox list;
    list.SetDirectory(QDir(FDir.path()).canonicalPath());
    QVERIFY(list.count() > 0);
    list.SetDirectory(FDir.filePath("fehlt"));
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.FileName(), QString());
    list.SetDirectory(FDir.filePath("c.txt"));
    QCOMPARE(list.count(), 0);
}

// Files that appear, vanish or are renamed show within a second; the
// selection stays on its name while it exists.
void tst_FileListBox::followsTheDirectory()
{
    QTemporaryDir dir;
    for (const char* name : {"a.htm", "c.htm"})
        WriteFileBytes(dir.filePath(name), "x");
    TFileListBox list;
    list.SetDirectory(dir.path());
    list.SetMask("*.htm");
    list.SetItemIndex(1);
    QCOMPARE(list.SelectedName(), QStringLiteral("c.htm"));

    WriteFileBytes(dir.filePath("b.htm"), "x");
    QVERIFY(QFile::remove(dir.filePath("a.htm")));
    WriteFileBytes(dir.filePath("b.txt"), "x"); // not for this mask
    QTRY_COMPARE_WITH_TIMEOUT(list.Items(), (QStringList{"b.htm", "c.htm"}), 1000);
    QCOMPARE(list.SelectedName(), QStringLiteral("c.htm"));
    QCOMPARE(list.ItemIndex(), 1);

    QVERIFY(QFile::rename(dir.filePath("b.htm"), dir.filePath("d.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(list.Items(), (QStringList{"c.htm", "d.htm"}), 1000);
    QCOMPARE(list.SelectedName(), QStringLiteral("c.htm"));

    // The selected file renamed away: nothing is selected any more.
    QVERIFY(QFile::rename(dir.filePath("c.htm"), dir.filePath("e.htm")));
    QTRY_COMPARE_WITH_TIMEOUT(list.Items(), (QStringList{"d.htm", "e.htm"}), 1000);
    QCOMPARE(list.ItemIndex(), -1);
    QCOMPARE(list.FileName(), QString());
}

// A directory whose name is no valid UTF-8 is watched all the same.
void tst_FileListBox::followsADirectoryQtCannotName()
{
    const QByteArray raw = FRaw + "/ordner-\xFF";
    QVERIFY(::mkdir(raw, 0755) == 0);
    TFileListBox list;
    list.SetDirectory(DecodeFileName(raw));
    QCOMPARE(list.count(), 0);
    MakeFile(raw + "/neu.txt");
    QTRY_COMPARE_WITH_TIMEOUT(list.Items(), QStringList{"neu.txt"}, 1000);
    list.SetItemIndex(0);
    QCOMPARE(EncodeFileName(list.FileName()), raw + "/neu.txt");
    ::unlink(raw + "/neu.txt");
    ::rmdir(raw);
}

QTEST_MAIN(tst_FileListBox)
#include "tst_filelistbox.moc"
