// The directory list: its entries (the path down to the directory, then the
// subdirectories), moving by double-click and Enter, the working directory
// and a linked file list following it, and directories that cannot be
// entered.
#include "DirectoryEntries.h"
#include "DirectoryListBox.h"
#include "Errors.h"
#include "FileListBox.h"
#include "FileNames.h"
#include "ProgramFixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList Texts(const TDirectoryListBox& list)
{
    return list.Items();
}

QList<int> Levels(const TDirectoryListBox& list)
{
    QList<int> levels;
    for (int i = 0; i < list.count(); ++i)
        levels.append(list.item(i)->data(TListBox::IndentRole).toInt());
    return levels;
}

QByteArray WorkingDirectoryBytes()
{
    char* cwd = ::getcwd(nullptr, 0);
    const QByteArray bytes(cwd ? cwd : "");
    std::free(cwd);
    return bytes;
}

} // namespace

class tst_DirectoryListBox : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pathAncestors_data();
    void pathAncestors();
    void entries();
    void moves();
    void sameDirectoryChangesNothing();
    void cannotBeEntered_data();
    void cannotBeEntered();
    void removedEntryGoesToTheErrorBox();
    void nameThatIsNoUtf8();
    void followsNewSubdirectories();

private:
    std::unique_ptr<QTemporaryDir> FTemp;
    QString FDir; // canonical
    QString FSaved;
};

void tst_DirectoryListBox::init()
{
    FSaved = QDir::currentPath();
    FTemp = std::make_unique<QTemporaryDir>();
    QVERIFY(FTemp->isValid());
    FDir = QDir(FTemp->path()).canonicalPath();
    for (const char* sub : {"web/bilder", "Archiv", "zeug", ".git", "Übung"})
        QVERIFY(QDir(FDir).mkpath(QString::fromUtf8(sub)));
    WriteFileBytes(FDir + "/datei.htm", "x");
    QVERIFY(::symlink("web", EncodeFileName(FDir + "/verweis")) == 0);
    QVERIFY(QDir::setCurrent(FDir));
}

void tst_DirectoryListBox::cleanup()
{
    QDir::setCurrent(FSaved);
    FTemp.reset();
}

void tst_DirectoryListBox::pathAncestors_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QStringList>("ancestors");
    QTest::newRow("root") << "/" << QStringList{"/"};
    QTest::newRow("one") << "/tmp" << QStringList{"/", "/tmp"};
    QTest::newRow("three") << "/a/b c/d" << QStringList{"/", "/a", "/a/b c", "/a/b c/d"};
}

void tst_DirectoryListBox::pathAncestors()
{
    QFETCH(QString, dir);
    QFETCH(QStringList, ancestors);
    QCOMPARE(PathAncestors(dir), ancestors);
}

// From the root down to the working directory, each level one step further
// in, the directory itself selected; then its subdirectories by name, links
// to directories among them, hidden ones and files left out.
void tst_DirectoryListBox::entries()
{
    TDirectoryListBox list;
    QCOMPARE(list.Directory(), FDir);
    const QStringList path = PathAncestors(FDir);
    QStringList expected{"/"};
    for (qsizetype i = 1; i < path.size(); ++i)
        expected.append(QFileInfo(path[i]).fileName());
    const int depth = int(expected.size());
    expected += QStringList{"Archiv", QString::fromUtf8("Übung"), "verweis", "web", "zeug"};
    QCOMPARE(Texts(list), expected);
    QList<int> levels;
    for (int i = 0; i < depth; ++i)
        levels.append(i);
    for (int i = 0; i < 5; ++i)
        levels.append(depth);
    QCOMPARE(Levels(list), levels);
    QCOMPARE(list.ItemIndex(), depth - 1);
    QCOMPARE(list.GetItemPath(0), QStringLiteral("/"));
    QCOMPARE(list.GetItemPath(depth - 1), FDir);
    QCOMPARE(list.GetItemPath(depth), FDir + "/Archiv");
}

// Double-click and Enter move to the entry; a single click only selects it.
// The working directory, a linked file list and Changed follow each move.
void tst_DirectoryListBox::moves()
{
    TDirectoryListBox list;
    TFileListBox files;
    list.SetFileList(&files);
    list.resize(300, 400);
    list.SetItemHeight(16);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QSignalSpy changed(&list, &TDirectoryListBox::Changed);
    const auto center = [&](const QString& text) {
        return list.visualItemRect(list.findItems(text, Qt::MatchExactly).first()).center();
    };

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, center("web"));
    QCOMPARE(list.Directory(), FDir);
    QCOMPARE(changed.count(), 0);

    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, center("web"));
    QCOMPARE(list.Directory(), FDir + "/web");
    QCOMPARE(QDir::currentPath(), FDir + "/web");
    QCOMPARE(files.Directory(), FDir + "/web");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(list.item(list.ItemIndex())->text(), QStringLiteral("web"));

    list.SetItemIndex(list.Items().indexOf("bilder"));
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(QDir::currentPath(), FDir + "/web/bilder");

    // Enter on the root entry.
    list.SetItemIndex(0);
    QTest::keyClick(&list, Qt::Key_Enter);
    QCOMPARE(list.Directory(), QStringLiteral("/"));
    QCOMPARE(QDir::currentPath(), QStringLiteral("/"));
    QCOMPARE(list.count(), 1 + int(QDir("/").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()));
    QCOMPARE(changed.count(), 3);

    // A relative name is taken from the working directory; a link is
    // entered and shown as the system names the directory.
    QDir::setCurrent(FDir);
    list.SetDirectory("verweis/bilder/..");
    QCOMPARE(list.Directory(), FDir + "/web");
    QCOMPARE(files.Directory(), FDir + "/web");
}

void tst_DirectoryListBox::sameDirectoryChangesNothing()
{
    TDirectoryListBox list;
    QSignalSpy changed(&list, &TDirectoryListBox::Changed);
    list.SetItemIndex(list.Items().indexOf("web")); // the user's selection
    list.SetDirectory(QString());
    list.SetDirectory(FDir);
    list.SetDirectory("web/..");
    list.SetDirectory(FDir + "/");
    QCOMPARE(changed.count(), 0);
    QCOMPARE(list.Directory(), FDir);
    QCOMPARE(list.item(list.ItemIndex())->text(), QStringLiteral("web"));
}

void tst_DirectoryListBox::cannotBeEntered_data()
{
    QTest::addColumn<QByteArray>("dir"); // relative to the temporary directory
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << QByteArray("fehlt") << 2 << "Datei nicht gefunden";
    QTest::newRow("missing, trailing slash") << QByteArray("fehlt/") << 2 << "Datei nicht gefunden";
    QTest::newRow("missing parent") << QByteArray("fehlt/auch") << 3 << "Ungültiger Dateiname";
    QTest::newRow("a file") << QByteArray("datei.htm") << 3 << "Ungültiger Dateiname";
    QTest::newRow("through a file") << QByteArray("datei.htm/web") << 3 << "Ungültiger Dateiname";
    QTest::newRow("NUL byte") << QByteArray("web\0bilder", 10) << 3 << "Ungültiger Dateiname";
    QTest::newRow("too long") << QByteArray(5000, 'x') << 3 << "Ungültiger Dateiname";
    QTest::newRow("dangling link") << QByteArray("tot") << 2 << "Datei nicht gefunden";
}

// The input/output error with the platform's code; the list, the linked
// file list and the working directory stay as they were.
void tst_DirectoryListBox::cannotBeEntered()
{
    QFETCH(QByteArray, dir);
    QFETCH(int, code);
    QFETCH(QString, message);
    QVERIFY(::symlink("weg", EncodeFileName(FDir + "/tot")) == 0);
    TDirectoryListBox list;
    TFileListBox files;
    list.SetFileList(&files);
    const QStringList before = Texts(list);
    QSignalSpy changed(&list, &TDirectoryListBox::Changed);
    try {
        list.SetDirectory(DecodeFileName(dir));
        QFAIL("no error raised");
    } catch (const EInOutError& e) {
        QCOMPARE(e.ErrorCode, code);
        QCOMPARE(QString::fromUtf8(e.what()), message);
    }
    QCOMPARE(list.Directory(), FDir);
    QCOMPARE(Texts(list), before);
    QCOMPARE(files.Directory(), FDir);
    QCOMPARE(files.Items(), QStringList{"datei.htm"});
    QCOMPARE(QDir::currentPath(), FDir);
    QCOMPARE(changed.count(), 0);
}

// A subdirectory removed after it was listed: the double-click's error goes
// to the error box, and the list selects its own directory again.
void tst_DirectoryListBox::removedEntryGoesToTheErrorBox()
{
    TProgramFixture p(QStringList{}, false);
    QDir::setCurrent(FDir);
    TDirectoryListBox list;
    list.resize(300, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const int row = int(list.Items().indexOf("zeug"));
    QVERIFY(QDir(FDir + "/zeug").removeRecursively());
    list.SetItemIndex(row);
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(p.Ui.Messages.size(), 1);
    QCOMPARE(p.Ui.Messages[0].Text, QStringLiteral("Datei nicht gefunden."));
    QCOMPARE(list.Directory(), FDir);
    QCOMPARE(list.GetItemPath(list.ItemIndex()), FDir);
}

// A subdirectory whose name is no valid UTF-8 is listed (as its
// Windows-1252 reading) and entered by its bytes.
void tst_DirectoryListBox::nameThatIsNoUtf8()
{
    const QByteArray raw = EncodeFileName(FDir) + "/alt-\xE4";
    QVERIFY(::mkdir(raw, 0755) == 0);
    TDirectoryListBox list;
    const int row = int(list.Items().indexOf(QStringLiteral("alt-ä")));
    QVERIFY(row >= 0);
    list.SetItemIndex(row);
    QTest::keyClick(&list, Qt::Key_Return);
    QCOMPARE(WorkingDirectoryBytes(), raw);
    QCOMPARE(EncodeFileName(list.Directory()), raw);
    QCOMPARE(list.item(list.ItemIndex())->text(), QStringLiteral("alt-ä"));
    QDir::setCurrent(FDir);
    ::rmdir(raw);
}

void tst_DirectoryListBox::followsNewSubdirectories()
{
    TDirectoryListBox list;
    list.SetItemIndex(list.Items().indexOf("web"));
    QVERIFY(QDir(FDir).mkdir("neu"));
    QVERIFY(QDir(FDir + "/Archiv").removeRecursively());
    QTRY_VERIFY_WITH_TIMEOUT(list.Items().contains("neu") && !list.Items().contains("Archiv"), 1000);
    QCOMPARE(list.item(list.ItemIndex())->text(), QStringLiteral("web"));
}

QTEST_MAIN(tst_DirectoryListBox)
#include "tst_directorylistbox.moc"
