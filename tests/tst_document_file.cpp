// Saving and loading a document's file on a real file system. A save keeps
// the file's identity (links, owner, mode), writes through symbolic links,
// refuses what the user may not write, and leaves the old bytes whole when
// the disk is full. Loading takes regular files only and never blocks.
//
// Every save runs in a child process, so it can run as another user (the
// tests run as root; "nobody" plays the user) and under a file-size limit
// that stands in for a full disk.
#include "DocumentFile.h"
#include "Errors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <climits>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Who saves: the test's own user, or "nobody".
enum TUser { usSelf, usNobody };

// The ways a save is set up; each row of the table names one.
enum TCase {
    csPlain,
    csNew,
    csHardLink,
    csSymLink,
    csDanglingLink,
    csMode0640,
    csOtherOwner,
    csOtherGroup,
    csStickyOwnFile,
    csStickyOtherFile,
    csReadOnly,
    csFullDisk,
    csFullDiskInPlace,
};

struct TIds {
    uid_t Uid;
    gid_t Gid;
};

TIds Nobody()
{
    const passwd* pw = ::getpwnam("nobody");
    return pw ? TIds{pw->pw_uid, pw->pw_gid} : TIds{65534, 65534};
}

// Saves in a child process; returns 0 on success, 1 for EFCreateError with
// the expected message, anything else for a wrong outcome.
int SaveInChild(const QString& name, const QByteArray& bytes, TUser user, rlim_t sizeLimit = RLIM_INFINITY)
{
    const TIds nobody = Nobody();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (user == usNobody
            && (::setgroups(0, nullptr) != 0 || ::setgid(nobody.Gid) != 0 || ::setuid(nobody.Uid) != 0))
            ::_exit(10);
        if (sizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{sizeLimit, sizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(11);
        }
        try {
            WriteDocumentFile(name, bytes);
            ::_exit(0);
        } catch (const EFCreateError& e) {
            const QString expected = QStringLiteral("Datei %1 kann nicht erstellt werden").arg(name);
            ::_exit(QString::fromUtf8(e.what()) == expected ? 1 : 12);
        } catch (...) {
            ::_exit(13);
        }
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

struct stat Stat(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool Chown(const QString& path, TIds ids)
{
    return ::chown(QFile::encodeName(path).constData(), ids.Uid, ids.Gid) == 0;
}

bool Chmod(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write %1").arg(path)), __FILE__, __LINE__);
}

QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class tst_DocumentFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void save_data();
    void save();
    void loadTakesRegularFilesOnly_data();
    void loadTakesRegularFilesOnly();
    void loadReadsNoMoreThanTheLimit();

private:
    std::unique_ptr<QTemporaryDir> Dir;
    QString Path(const QString& name) const { return Dir->filePath(name); }
};

void tst_DocumentFile::init()
{
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    // "nobody" must reach the files inside.
    QVERIFY(Chmod(Dir->path(), 0755));
}

void tst_DocumentFile::cleanup()
{
    Dir.reset();
}

void tst_DocumentFile::save_data()
{
    QTest::addColumn<int>("setup");
    QTest::newRow("einfache Datei") << int(csPlain);
    QTest::newRow("neue Datei") << int(csNew);
    QTest::newRow("harter Link") << int(csHardLink);
    QTest::newRow("symbolischer Link") << int(csSymLink);
    QTest::newRow("Link auf fehlende Datei") << int(csDanglingLink);
    QTest::newRow("Modus 0640") << int(csMode0640);
    QTest::newRow("schreibgeschützt") << int(csReadOnly);
    QTest::newRow("Platte voll") << int(csFullDisk);
    QTest::newRow("Platte voll, harter Link") << int(csFullDiskInPlace);
    // Files of another owner can only be made by root.
    if (::geteuid() == 0) {
        QTest::newRow("anderer Besitzer") << int(csOtherOwner);
        QTest::newRow("eigene Datei, andere Gruppe") << int(csOtherGroup);
        QTest::newRow("Sticky-Verzeichnis, eigene Datei") << int(csStickyOwnFile);
        QTest::newRow("Sticky-Verzeichnis, fremde beschreibbare Datei") << int(csStickyOtherFile);
    }
}

void tst_DocumentFile::save()
{
    QFETCH(int, setup);
    const QByteArray old = "alter Inhalt\r\n";
    const QByteArray text = "neuer Inhalt\r\nZeile zwei";
    const bool root = ::geteuid() == 0;
    const TIds self{::geteuid(), ::getegid()};
    const TIds nobody = Nobody();
    QString name = Path("datei.htm");
    TUser user = usSelf;

    switch (TCase(setup)) {
    case csPlain:
    case csMode0640:
    case csFullDisk:
        Write(name, old);
        QVERIFY(Chmod(name, setup == csMode0640 ? 0640 : 0644));
        break;
    case csNew:
        break;
    case csHardLink:
    case csFullDiskInPlace:
        Write(name, old);
        QCOMPARE(::link(QFile::encodeName(name).constData(), QFile::encodeName(Path("zweiter Name.htm")).constData()),
                 0);
        QCOMPARE(Stat(name).st_nlink, nlink_t(2));
        break;
    case csSymLink:
        QVERIFY(QDir(Dir->path()).mkdir("ziel"));
        Write(Path("ziel/echt.htm"), old);
        QCOMPARE(::symlink("ziel/echt.htm", QFile::encodeName(Path("link.htm")).constData()), 0);
        name = Path("link.htm");
        break;
    case csDanglingLink:
        QCOMPARE(::symlink("kommt.htm", QFile::encodeName(Path("link.htm")).constData()), 0);
        name = Path("link.htm");
        break;
    case csOtherOwner:
        Write(name, old);
        QVERIFY(Chown(name, nobody));
        QVERIFY(Chmod(name, 0604));
        break;
    case csOtherGroup:
        // A shared folder's file: the group keeps its right to write.
        Write(name, old);
        QVERIFY(Chown(name, TIds{self.Uid, nobody.Gid}));
        QVERIFY(Chmod(name, 0664));
        QVERIFY(nobody.Gid != self.Gid);
        break;
    case csStickyOwnFile:
    case csStickyOtherFile:
        // Like /tmp: everyone may create files, only owners remove them.
        QVERIFY(QDir(Dir->path()).mkdir("tmp"));
        QVERIFY(Chmod(Path("tmp"), 01777));
        name = Path("tmp/datei.htm");
        Write(name, old);
        if (setup == csStickyOwnFile) {
            QVERIFY(Chown(name, nobody));
            QVERIFY(Chmod(name, 0644));
        } else {
            QVERIFY(Chmod(name, 0666));
        }
        user = usNobody;
        break;
    case csReadOnly:
        Write(name, old);
        QVERIFY(Chmod(name, 0444));
        if (root) {
            // Root writes whatever the mode says: the owner, unprivileged, saves.
            QVERIFY(Chown(name, nobody));
            QVERIFY(Chown(Dir->path(), nobody));
            user = usNobody;
        }
        break;
    }
    const struct stat before = Stat(name);

    const bool full = setup == csFullDisk || setup == csFullDiskInPlace;
    const QByteArray bytes = full ? QByteArray(20000, 'x') : text;
    const int result = SaveInChild(name, bytes, user, full ? 4096 : RLIM_INFINITY);
    const bool fails = full || setup == csReadOnly;
    QCOMPARE(result, fails ? 1 : 0);
    // Nothing is left behind beside the file.
    const QStringList hidden = QDir(QFileInfo(name).absolutePath()).entryList(QDir::Hidden | QDir::Files);
    QVERIFY2(hidden.filter(QStringLiteral(".zentaril")).isEmpty(), qPrintable(hidden.join(' ')));

    const struct stat after = Stat(name);
    switch (TCase(setup)) {
    case csPlain:
    case csMode0640:
        QCOMPARE(Read(name), text);
        QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
        QCOMPARE(after.st_uid, self.Uid);
        QCOMPARE(after.st_nlink, nlink_t(1));
        break;
    case csNew: {
        QCOMPARE(Read(name), text);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(after.st_mode & 07777, 0666 & ~mask);
        break;
    }
    case csHardLink:
        // One file under two names: both show the new text.
        QCOMPARE(Read(name), text);
        QCOMPARE(Read(Path("zweiter Name.htm")), text);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_nlink, nlink_t(2));
        break;
    case csSymLink: {
        QVERIFY(S_ISLNK(after.st_mode));
        QCOMPARE(QFileInfo(name).symLinkTarget(), Path("ziel/echt.htm"));
        QCOMPARE(Read(Path("ziel/echt.htm")), text);
        QVERIFY(S_ISREG(Stat(Path("ziel/echt.htm")).st_mode));
        break;
    }
    case csDanglingLink:
        QVERIFY(S_ISLNK(after.st_mode));
        QCOMPARE(Read(Path("kommt.htm")), text);
        break;
    case csOtherOwner:
    case csStickyOtherFile:
        // The file stays its owner's, with its mode; the saver wrote into it.
        QCOMPARE(Read(name), text);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
        break;
    case csOtherGroup:
        // Replaced by a new file, which took the old one's group and mode.
        QCOMPARE(Read(name), text);
        QVERIFY(after.st_ino != before.st_ino);
        QCOMPARE(after.st_uid, self.Uid);
        QCOMPARE(after.st_gid, nobody.Gid);
        QCOMPARE(after.st_mode & 07777, mode_t(0664));
        break;
    case csStickyOwnFile:
        QCOMPARE(Read(name), text);
        QCOMPARE(after.st_uid, nobody.Uid);
        QCOMPARE(after.st_mode & 07777, mode_t(0644));
        break;
    case csReadOnly:
        QCOMPARE(Read(name), old);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode & 07777, mode_t(0444));
        break;
    case csFullDisk:
        QCOMPARE(Read(name), old);
        QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
        break;
    case csFullDiskInPlace:
        // Written in place (two links): the old bytes are put back.
        QCOMPARE(Read(name), old);
        QCOMPARE(Read(Path("zweiter Name.htm")), old);
        QCOMPARE(after.st_ino, before.st_ino);
        break;
    }
}

void tst_DocumentFile::loadTakesRegularFilesOnly_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("Gerät") << "device";
    QTest::newRow("Socket") << "socket";
    QTest::newRow("Verzeichnis") << "directory";
}

// No such file is read, and none blocks: a FIFO without a writer would wait
// for ever in a plain open. A helper opens the FIFO for writing after a while
// so that a blocked open cannot hang the test.
void tst_DocumentFile::loadTakesRegularFilesOnly()
{
    QFETCH(QString, kind);
    QString name = Path("spezial.htm");
    int server = -1;
    std::atomic<bool> done{false};
    std::thread unblock;
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0644), 0);
        unblock = std::thread([&done, path = QFile::encodeName(name)] {
            QElapsedTimer waited;
            waited.start();
            while (!done && waited.elapsed() < 3000)
                QThread::msleep(50);
            while (!done) {
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                QThread::msleep(20);
            }
        });
    } else if (kind == QLatin1String("device")) {
        name = QStringLiteral("/dev/zero");
    } else if (kind == QLatin1String("socket")) {
        server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    } else {
        QVERIFY(QDir(Dir->path()).mkdir("spezial.htm"));
    }

    QElapsedTimer timer;
    timer.start();
    QString message;
    try {
        ReadDocumentFile(name, INT_MAX);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    const qint64 elapsed = timer.elapsed();
    done = true;
    if (unblock.joinable())
        unblock.join();
    if (server >= 0)
        ::close(server);
    QCOMPARE(message, QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(name));
    QVERIFY2(elapsed < 2000, qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
}

// A file longer than the limit is refused before it is read; one within it
// is read whole.
void tst_DocumentFile::loadReadsNoMoreThanTheLimit()
{
    Write(Path("a.txt"), QByteArray(100, 'a'));
    QCOMPARE(ReadDocumentFile(Path("a.txt"), 100), QByteArray(100, 'a'));
    QString message;
    try {
        ReadDocumentFile(Path("a.txt"), 99);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    QCOMPARE(message, QStringLiteral("Text überschreitet Memo-Kapazität"));
}

QTEST_GUILESS_MAIN(tst_DocumentFile)
#include "tst_document_file.moc"
