#include "TextFile.h"

#include "AnsiText.h"
#include "Errors.h"
#include "FileNames.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int InOutErrorCode(int errorNumber, const QString& fileName, bool creating)
{
    switch (errorNumber) {
    case ENOENT: {
        // A missing file is "not found"; a missing directory on the way to it
        // is an invalid path, as it is for a file being created.
        QByteArray parent = EncodeFileName(fileName);
        const qsizetype slash = parent.lastIndexOf('/');
        parent = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : parent.left(slash);
        struct stat st;
        if (creating || ::stat(parent.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return 3;
        return 2;
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
        return 5;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return 101;
    default:
        return errorNumber;
    }
}

namespace {

[[noreturn]] void SaveFailed(int errorNumber, const QString& fileName)
{
    throw EInOutError(InOutErrorCode(errorNumber, fileName, true));
}

// Writes all of `bytes`; false with errno set when the system refuses.
bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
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
        left -= n;
    }
    return true;
}

// Overwrites the file where it stands: for a file we may write in a directory
// we may not (no new file can be made beside it).
void OverwriteInPlace(const QByteArray& path, const QByteArray& text, const QString& fileName)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        SaveFailed(errno, fileName);
    if (!WriteAll(fd, text) || ::ftruncate(fd, text.size()) != 0 || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        SaveFailed(err, fileName);
    }
    if (::close(fd) != 0)
        SaveFailed(errno, fileName);
}

} // namespace

TTextFile::TTextFile(const QString& fileName) : FName(fileName) {}

TTextFile::~TTextFile()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

void TTextFile::Fail(int errorNumber, bool creating) const
{
    throw EInOutError(InOutErrorCode(errorNumber, FName, creating));
}

void TTextFile::Reset()
{
    Close();
    const QByteArray path = EncodeFileName(FName);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        Fail(errno, false);
    QByteArray text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            Fail(err, false);
        }
        if (n == 0)
            break;
        text.append(buffer, n);
    }
    ::close(fd);
    const qsizetype eof = text.indexOf('\x1A');
    if (eof >= 0)
        text.truncate(eof);
    FText = text;
    FPos = 0;
    FMode = fmInput;
}

void TTextFile::Rewrite()
{
    Close();
    const QByteArray path = EncodeFileName(FName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        Fail(errno, true);
    FHandle = fd;
    FMode = fmOutput;
}

QString TTextFile::ReadLn()
{
    if (FMode != fmInput)
        throw EInOutError(104); // file not open for input
    const qsizetype size = FText.size();
    qsizetype end = FPos;
    while (end < size && FText[end] != '\r')
        ++end;
    const QString line = Ansi::Decode(FText.constData() + FPos, end - FPos);
    FPos = end;
    if (FPos < size) {
        ++FPos; // the CR
        if (FPos < size && FText[FPos] == '\n')
            ++FPos;
    }
    return line;
}

bool TTextFile::Eof() const
{
    return FMode != fmInput || FPos >= FText.size();
}

void TTextFile::WriteLn(const QString& line)
{
    if (FMode != fmOutput)
        throw EInOutError(105); // file not open for output
    QByteArray bytes = Ansi::Encode(line);
    bytes.append("\r\n", 2);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(FHandle, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno, false);
        }
        if (n == 0)
            throw EInOutError(101);
        p += n;
        left -= n;
    }
}

void TTextFile::Close()
{
    FText.clear();
    FPos = 0;
    FMode = fmClosed;
    if (FHandle >= 0) {
        const int fd = FHandle;
        FHandle = -1;
        if (::close(fd) != 0)
            Fail(errno, false);
    }
}

void SaveTextLines(const QString& fileName, const QStringList& lines)
{
    QByteArray text;
    for (const QString& line : lines) {
        text += Ansi::Encode(line);
        text += "\r\n";
    }

    QByteArray path = EncodeFileName(fileName);
    struct stat old;
    const bool exists = ::stat(path.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        SaveFailed(errno, fileName);
    if (exists) {
        if (S_ISDIR(old.st_mode))
            SaveFailed(EISDIR, fileName);
        if (char* target = ::realpath(path.constData(), nullptr)) {
            path = target;
            std::free(target);
        }
        // No write bit at all is the read-only mark, which the superuser must
        // respect too; otherwise the system decides whether we may write.
        if ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            SaveFailed(EACCES, fileName);
        const int probe = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (probe < 0)
            SaveFailed(errno, fileName);
        ::close(probe);
    }

    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray directory = slash < 0 ? QByteArray() : path.left(slash + 1);
    // Hidden, and short enough to be a valid name however long the file's is.
    const QByteArray stem = '.' + path.mid(slash + 1).left(200) + '.';
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = directory + stem + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int err = errno;
        if (exists && (err == EACCES || err == EPERM)) {
            OverwriteInPlace(path, text, fileName);
            return;
        }
        SaveFailed(err, fileName);
    }
    const auto discard = [&](int err) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        SaveFailed(err, fileName);
    };
    if (!WriteAll(fd, text) || ::fsync(fd) != 0)
        discard(errno);
    if (exists) {
        // The new file takes the old one's owner (where we may) and mode.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not ours to give away: the file becomes ours.
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0)
            discard(errno);
    }
    const int closing = fd;
    fd = -1;
    if (::close(closing) != 0)
        discard(errno);
    if (::rename(temp.constData(), path.constData()) != 0)
        discard(errno);
    // The rename itself reaches the disk with the directory.
    const int dirFd = ::open(directory.isEmpty() ? "." : directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

QStringList SplitTextLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype size = bytes.indexOf('\0');
    if (size < 0)
        size = bytes.size();
    const char* p = bytes.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (p[i] == '\r' || p[i] == '\n') {
            lines.append(Ansi::Decode(p + start, i - start));
            if (p[i] == '\r' && i + 1 < size && p[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < size)
        lines.append(Ansi::Decode(p + start, size - start));
    return lines;
}

QStringList LoadStringsFromFile(const QString& fileName)
{
    // Without O_NONBLOCK, opening a FIFO would wait for a writer that may
    // never come; only a regular file is read (a device could go on for ever).
    const int fd = ::open(EncodeFileName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        throw EFOpenError(fileName.toStdString());
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            throw EFOpenError(fileName.toStdString());
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return SplitTextLines(bytes);
}
