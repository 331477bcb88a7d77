#include "DocumentFile.h"

#include "Errors.h"
#include "FileNames.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <vector>

namespace {

std::string Utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

// A file descriptor closed when it goes out of scope, unless released.
class TFd {
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }
    void Reset(int fd)
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }
    // Closes now and reports whether the close succeeded (a delayed write
    // error can show only here).
    bool Close()
    {
        const int fd = FFd;
        FFd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int FFd;
};

// Reads and writes go in blocks of this size, each reported to the
// progress event.
constexpr qsizetype kBlock = 1 << 20;

bool WriteAll(int fd, const QByteArray& bytes, off_t offset, const TProgressEvent& progress = nullptr)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, size_t(qMin(left, kBlock)), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        p += n;
        left -= n;
        offset += n;
        if (progress)
            progress(bytes.size() - left, bytes.size());
    }
    return true;
}

enum TRead { rdDone, rdTooLong, rdFailed };

// Reads from the start up to the end of the file, straight into `out`;
// rdTooLong as soon as the file turns out to hold more than `limit` bytes.
TRead ReadAll(int fd, qint64 expected, qint64 limit, QByteArray& out, const TProgressEvent& progress = nullptr)
{
    out.clear();
    // One byte more than expected, so the end of the file is seen without
    // growing the buffer.
    out.resize(qsizetype(qMin(expected, limit) + 1));
    qsizetype size = 0;
    for (;;) {
        if (size == out.size()) {
            if (qint64(size) > limit)
                return rdTooLong;
            out.resize(qsizetype(qMin(qint64(size) * 2, limit + 1)));
        }
        const ssize_t n = ::pread(fd, out.data() + size, size_t(qMin(out.size() - size, kBlock)), off_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return rdFailed;
        }
        if (n == 0)
            break;
        size += n;
        if (progress)
            progress(size, qMax(expected, qint64(size)));
    }
    if (qint64(size) > limit)
        return rdTooLong;
    out.truncate(size);
    return rdDone;
}

QByteArray DirectoryOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// The name of the file a path finally names: symbolic links are followed one
// by one, so a link to a file not yet there names that file. False for a
// loop or an unreadable link.
bool ResolveLinks(QByteArray& path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = ::readlink(path.constData(), target.data(), target.size());
        if (n <= 0 || size_t(n) >= target.size())
            return false;
        QByteArray next(target.data(), n);
        if (!next.startsWith('/'))
            next = DirectoryOf(path) + '/' + next;
        path = next;
    }
    return false;
}

void SyncDirectory(const QByteArray& dir)
{
    TFd fd(::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.Get() >= 0)
        ::fsync(fd.Get());
}

// The extended attributes of `from` (access control lists among them) set on
// `to`; false when one cannot be read or set.
bool CopyAttributes(int from, int to)
{
    const ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP;
    if (size == 0)
        return true;
    std::vector<char> names(static_cast<size_t>(size));
    if (::flistxattr(from, names.data(), names.size()) != size)
        return false;
    for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0)
            return false;
        std::vector<char> value(size_t(length) + 1);
        if (::fgetxattr(from, name, value.data(), size_t(length)) != length
            || ::fsetxattr(to, name, value.data(), size_t(length), 0) != 0)
            return false;
    }
    return true;
}

enum TReplace { rpDone, rpInPlace, rpFailed };

// Writes the bytes to a new file beside `target` and renames it over the old
// one. Returns rpInPlace, having changed nothing, where the new file cannot
// be made or cannot take the old one's identity; rpFailed with errno set
// when the bytes cannot be written, the old file untouched.
TReplace ReplaceByRename(const QByteArray& target, int old, const struct stat& st, const QByteArray& bytes,
                         const TProgressEvent& progress)
{
    QByteArray temporary = DirectoryOf(target) + "/.zentaril-XXXXXX";
    TFd fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return rpInPlace;
    struct TRemove {
        const QByteArray& Name;
        bool Keep = false;
        ~TRemove()
        {
            if (!Keep) {
                const int err = errno;
                ::unlink(Name.constData());
                errno = err;
            }
        }
    } remove{temporary};

    struct stat made;
    if (::fstat(fd.Get(), &made) != 0)
        return rpInPlace;
    if (made.st_gid != st.st_gid && ::fchown(fd.Get(), uid_t(-1), st.st_gid) != 0)
        return rpInPlace;
    if (!CopyAttributes(old, fd.Get()))
        return rpInPlace;
    // Last: a change of owner or group may clear the set-id bits.
    if (::fchmod(fd.Get(), st.st_mode & 07777) != 0)
        return rpInPlace;

    if (!WriteAll(fd.Get(), bytes, 0, progress) || ::fsync(fd.Get()) != 0 || !fd.Close())
        return rpFailed;
    if (::rename(temporary.constData(), target.constData()) != 0)
        return rpInPlace;
    remove.Keep = true;
    SyncDirectory(DirectoryOf(target));
    return rpDone;
}

// Writes the bytes over the old ones and cuts the file to their length. On a
// failure the old bytes, read first, go back where they were: their blocks
// are still the file's, so that needs no new space. Returns the error
// number, 0 when written.
int WriteInPlace(TFd& fd, bool readable, const struct stat& st, const QByteArray& bytes,
                 const TProgressEvent& progress)
{
    QByteArray old;
    const bool restorable = readable && ReadAll(fd.Get(), st.st_size, st.st_size, old) == rdDone;
    if (WriteAll(fd.Get(), bytes, 0, progress) && ::ftruncate(fd.Get(), off_t(bytes.size())) == 0
        && ::fsync(fd.Get()) == 0 && fd.Close())
        return 0;
    const int err = errno ? errno : EIO;
    if (restorable && fd.Get() >= 0 && WriteAll(fd.Get(), old, 0))
        if (::ftruncate(fd.Get(), off_t(old.size())) == 0)
            ::fsync(fd.Get());
    return err;
}

int CreateFile(const QByteArray& target, const QByteArray& bytes, const TProgressEvent& progress)
{
    TFd fd(::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd.Get() < 0)
        return errno;
    // A file that did not exist before does not stay half written.
    if (!WriteAll(fd.Get(), bytes, 0, progress) || ::fsync(fd.Get()) != 0 || !fd.Close()) {
        const int err = errno ? errno : EIO;
        ::unlink(target.constData());
        return err;
    }
    return 0;
}

} // namespace

int ReadRegularFile(const QString& fileName, qint64 limit, QByteArray& bytes, const TProgressEvent& progress)
{
    bytes.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
    // come; the type is known only once the file is open.
    TFd fd(::open(EncodeFileName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? EISDIR : EACCES;
    if (st.st_size > limit)
        return EFBIG;
    errno = 0;
    switch (ReadAll(fd.Get(), st.st_size, limit, bytes, progress)) {
    case rdDone:
        return 0;
    case rdTooLong: // the file grew past the limit while it was read
        bytes.clear();
        return EFBIG;
    case rdFailed:
        break;
    }
    const int err = errno ? errno : EIO;
    bytes.clear();
    return err;
}

QByteArray ReadDocumentFile(const QString& fileName, qint64 limit, const TProgressEvent& progress)
{
    QByteArray bytes;
    switch (ReadRegularFile(fileName, limit, bytes, progress)) {
    case 0: return bytes;
    case EFBIG: throw EOutOfResources();
    default: throw EFOpenError(Utf8(fileName));
    }
}

int ReplaceFileContent(const QString& fileName, const QByteArray& bytes, const TProgressEvent& progress)
{
    QByteArray target = EncodeFileName(fileName);
    if (target.isEmpty())
        return ENOENT;
    if (!ResolveLinks(target))
        return ELOOP;

    struct stat st;
    if (::stat(target.constData(), &st) != 0)
        return errno == ENOENT ? CreateFile(target, bytes, progress) : errno;
    // Opening for writing is the true test of the right to write: a
    // read-only file is not replaced.
    bool readable = true;
    TFd fd(::open(target.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0 && errno == EACCES) {
        readable = false;
        fd.Reset(::open(target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    }
    if (fd.Get() < 0 || ::fstat(fd.Get(), &st) != 0)
        return errno;
    if (!S_ISREG(st.st_mode))
        return EISDIR;

    if (st.st_nlink == 1 && st.st_uid == ::geteuid()) {
        errno = 0;
        switch (ReplaceByRename(target, fd.Get(), st, bytes, progress)) {
        case rpDone: return 0;
        case rpFailed: return errno ? errno : EIO;
        case rpInPlace: break;
        }
    }
    errno = 0;
    return WriteInPlace(fd, readable, st, bytes, progress);
}

void WriteDocumentFile(const QString& fileName, const QByteArray& bytes, const TProgressEvent& progress)
{
    if (ReplaceFileContent(fileName, bytes, progress) != 0)
        throw EFCreateError(Utf8(fileName));
}
