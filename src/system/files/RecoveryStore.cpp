/*
 * Open makes the base directory and a locked set named by process id and a random number. Write
 * and Remove handle one numbered copy through a flushed temporary file and a rename. FindOrphans
 * locks the sets of programs that are gone and lists their copies, which Adopt moves into the own
 * set or Discard deletes. ReleaseFound and the destructor unlock sets and remove those left
 * without copies; Write and Adopt return ENOENT until Open has succeeded.
 */
#include "RecoveryStore.h"

#include "FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kLockName[] = "lock";
const char kCopySuffix[] = ".copy";
const char kTempSuffix[] = ".tmp";

QByteArray Bytes(const QString& path)
{
    return EncodeFileName(path);
}

// Every folder of `path` that is missing, made 0700 (the base directory
// rules ask that of a state home made for the user, too).
int MakePath(const QByteArray& path)
{
    // Recurses to the parent first: for "/a/b/c" with only /a present it makes /a/b, then /a/b/c;
    // an existing non-directory gives ENOTDIR, and EEXIST from a folder made meanwhile counts as
    // success.
    struct stat st;
    if (::stat(path.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0) {
        if (const int err = MakePath(path.left(slash)))
            return err;
    }
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

bool WriteAll(int fd, const char* p, qsizetype size)
{
    while (size > 0) {
        // Each write asks for at most 1 MiB, retries on EINTR and goes on after partial writes; a
        // write of 0 bytes sets ENOSPC so the caller still gets an errno.
        const ssize_t n = ::write(fd, p, size_t(std::min<qsizetype>(size, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        size -= n;
    }
    return true;
}

void SyncDirectory(const QByteArray& dir)
{
    // Flushes the directory itself so a new or renamed entry survives a power cut; failures are
    // ignored.
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QStringList Entries(const QString& dir, const QString& suffix)
{
    // "*.copy" does not match "3.copy.tmp", so finished copies and temporaries are listed apart,
    // as full paths.
    QStringList names = QDir(dir).entryList({QLatin1Char('*') + suffix}, QDir::Files | QDir::Hidden | QDir::System,
                                            QDir::Name);
    for (QString& name : names)
        name = dir + QLatin1Char('/') + name;
    return names;
}

// A lock that a program holds for its life: never taken for stale because
// of its age, only when its program is gone.
std::unique_ptr<QLockFile> SetLock(const QString& set)
{
    auto lock = std::make_unique<QLockFile>(set + QLatin1Char('/') + QLatin1String(kLockName));
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString TRecoveryStore::DefaultDirectory()
{
    // Reading the variable through DecodeFileName keeps bytes that are no UTF-8; an unset, empty
    // or relative value falls back to ~/.local/state.
    QString state = DecodeFileName(qgetenv("XDG_STATE_HOME"));
    if (!state.startsWith(QLatin1Char('/')))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/zentaril/recovery");
}

TRecoveryStore::TRecoveryStore(const QString& directory) : FDirectory(directory) {}

// The own set is moved into a TSet so that Release removes it only when it holds no copy.
TRecoveryStore::~TRecoveryStore()
{
    ReleaseFound();
    if (IsOpen()) {
        TSet own{FOwnSet, std::move(FOwnLock)};
        Release(own);
    }
}

int TRecoveryStore::Open()
{
    if (IsOpen())
        return 0;
    if (const int err = MakePath(Bytes(FDirectory)))
        return err;
    // Ours alone, also where an older program or the user made them wider.
    ::chmod(Bytes(FDirectory).constData(), 0700);
    ::chmod(Bytes(QFileInfo(FDirectory).path()).constData(), 0700);
    // Each attempt names a set "<pid>-<hex random>", such as "4711-9f3a0c"; a taken name or a lost
    // lock moves to the next, and after 20 attempts EAGAIN is returned.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString set = FDirectory + QLatin1Char('/') + QString::number(::getpid()) + QLatin1Char('-')
                            + QString::number(QRandomGenerator::global()->generate(), 16);
        if (::mkdir(Bytes(set).constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            return errno;
        }
        // Another program that starts now may find the new set before it is
        // locked, take it for a dead one and remove it: then try another.
        std::unique_ptr<QLockFile> lock = SetLock(set);
        if (lock->tryLock(0)) {
            // It names this program and its machine: the user's alone too.
            ::chmod(Bytes(set + QLatin1Char('/') + QLatin1String(kLockName)).constData(), 0600);
            FOwnSet = set;
            FOwnLock = std::move(lock);
            SyncDirectory(Bytes(FDirectory));
            return 0;
        }
    }
    return EAGAIN;
}

QString TRecoveryStore::CopyPath(int id) const
{
    return FOwnSet + QLatin1Char('/') + QString::number(id) + QLatin1String(kCopySuffix);
}

int TRecoveryStore::Write(int id, const QByteArray& header, const QByteArray& text)
{
    if (!IsOpen())
        return ENOENT;
    // Example: copy 3 is written as "<set>/3.copy.tmp" and renamed to "<set>/3.copy"; O_TRUNC
    // empties a temporary left by an earlier failed write.
    const QByteArray target = Bytes(CopyPath(id));
    const QByteArray temporary = target + kTempSuffix;
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    // fsync comes before rename, so the rename never exposes bytes not yet on the disk; errno is
    // taken at once, before close can change it.
    bool ok = WriteAll(fd, header.constData(), header.size()) && WriteAll(fd, text.constData(), text.size())
              && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
        ok = false;
        err = errno;
    }
    // On any failure the temporary goes and the last copy is untouched; a failure that left errno
    // at 0 is reported as EIO.
    if (!ok) {
        ::unlink(temporary.constData());
        return err ? err : EIO;
    }
    SyncDirectory(Bytes(FOwnSet));
    return 0;
}

int TRecoveryStore::Remove(int id)
{
    if (!IsOpen())
        return 0;
    const QByteArray target = Bytes(CopyPath(id));
    ::unlink((target + kTempSuffix).constData());
    // A missing copy counts as removed.
    if (::unlink(target.constData()) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

QStringList TRecoveryStore::FindOrphans()
{
    QStringList copies;
    const QDir root(FDirectory);
    // QDir::Time lists newest first, so Reversed gives the oldest set first.
    const QFileInfoList sets = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Time | QDir::Reversed);
    for (const QFileInfo& info : sets) {
        const QString set = info.absoluteFilePath();
        if (set == FOwnSet || info.isSymLink())
            continue;
        // A set found by an earlier call is already locked by this store and is not listed twice.
        if (std::any_of(FFound.begin(), FFound.end(), [&](const TSet& s) { return s.Path == set; }))
            continue;
        std::unique_ptr<QLockFile> lock = SetLock(set);
        if (!lock->tryLock(0))
            continue; // its program runs
        for (const QString& temporary : Entries(set, QLatin1String(kCopySuffix) + QLatin1String(kTempSuffix)))
            ::unlink(Bytes(temporary).constData());
        copies += Entries(set, QLatin1String(kCopySuffix));
        FFound.push_back({set, std::move(lock)});
    }
    return copies;
}

int TRecoveryStore::Adopt(const QString& path, int id)
{
    if (!IsOpen())
        return ENOENT;
    // The rename replaces any copy `id` at once; both directories are synced because the entry
    // leaves one and enters the other.
    if (::rename(Bytes(path).constData(), Bytes(CopyPath(id)).constData()) != 0)
        return errno;
    SyncDirectory(Bytes(FOwnSet));
    SyncDirectory(Bytes(QFileInfo(path).path()));
    return 0;
}

int TRecoveryStore::Discard(const QString& path)
{
    // Works without Open; a file already gone counts as discarded.
    if (::unlink(Bytes(path).constData()) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

void TRecoveryStore::ReleaseFound()
{
    for (TSet& set : FFound)
        Release(set);
    FFound.clear();
}

void TRecoveryStore::Release(TSet& set)
{
    // Whether a copy is left is decided before unlocking; temporaries are removed only from a set
    // with no copy.
    const bool empty = Entries(set.Path, QLatin1String(kCopySuffix)).isEmpty();
    if (empty)
        for (const QString& temporary : Entries(set.Path, QLatin1String(kCopySuffix) + QLatin1String(kTempSuffix)))
            ::unlink(Bytes(temporary).constData());
    // Unlocking deletes the lock file, which must come before rmdir, as rmdir removes only an
    // empty folder.
    set.Lock->unlock();
    set.Lock.reset();
    // Fails, leaving the set, where anything but our files is in it.
    if (empty)
        ::rmdir(Bytes(set.Path).constData());
}
