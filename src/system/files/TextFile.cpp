/*
 * TTextFile reads by loading the whole regular file at Reset and walking it with FPos. It writes
 * through a raw descriptor opened by Rewrite, and ReadLn and WriteLn raise 104 or 105 unless the
 * matching open came first. System errors become platform codes through InOutErrorCode.
 * SaveTextLines builds the whole text for ReplaceFileContent, and SplitTextLines parses a whole
 * buffer.
 */
#include "TextFile.h"

#include "AnsiText.h"
#include "DocumentFile.h"
#include "Errors.h"
#include "FileNames.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int InOutErrorCode(int errorNumber, const QString& fileName, bool creating)
{
    switch (errorNumber) {
    // Example: ENOENT on "/x/y.txt" gives 2 where /x is a directory and 3 where it is not; "y.txt"
    // checks ".", and a creating call always gives 3.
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
    // Saving counts as creating, so a missing file and a missing directory both give 3.
    throw EInOutError(InOutErrorCode(errorNumber, fileName, true));
}

} // namespace

TTextFile::TTextFile(const QString& fileName) : FName(fileName) {}

TTextFile::~TTextFile()
{
    // The result of close is ignored here, unlike in Close, because a destructor must not throw.
    if (FHandle >= 0)
        ::close(FHandle);
}

void TTextFile::Fail(int errorNumber, bool creating) const
{
    throw EInOutError(InOutErrorCode(errorNumber, FName, creating));
}

void TTextFile::Reset()
{
    // Closing first drops earlier text or a descriptor; a failed read then leaves the file closed.
    Close();
    // Only a regular file is read: a FIFO could block for ever, a device
    // never end.
    QByteArray text;
    if (const int err = ReadRegularFile(FName, INT_MAX, text))
        Fail(err, false);
    // The encoding is detected on the text up to byte 26, and reading starts after the mark, if
    // any.
    const qsizetype eof = text.indexOf('\x1A');
    if (eof >= 0)
        text.truncate(eof);
    FText = text;
    FEncoding = FileFormat::DetectSmallFileEncoding(text.constData(), size_t(text.size()));
    FPos = qsizetype(FileFormat::MarkLength(FEncoding));
    FMode = fmInput;
}

void TTextFile::Rewrite()
{
    Close();
    const QByteArray path = EncodeFileName(FName);
    // Truncates in place, unlike SaveTextLines; mode 0666 less the umask applies only to a new
    // file.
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
    // Example: "a\r\nb" gives "a" with FPos at 3, then "b" with FPos at 4, the end, so Eof holds.
    while (end < size && FText[end] != '\r')
        ++end;
    const QString line = FEncoding == teWindows1252 ? Ansi::Decode(FText.constData() + FPos, end - FPos)
                                                    : DecodeUtf8(FText.constData() + FPos, end - FPos);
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
    // Also true when not open for input, so a read loop on a closed or output file ends at once.
    return FMode != fmInput || FPos >= FText.size();
}

void TTextFile::WriteLn(const QString& line)
{
    if (FMode != fmOutput)
        throw EInOutError(105); // file not open for output
    // Always Windows-1252, whatever encoding Reset found.
    QByteArray bytes = Ansi::Encode(line);
    bytes.append("\r\n", 2);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(FHandle, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Partial writes go on from where they stopped; a write of 0 bytes is reported as 101.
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
        // The handle is cleared before close, so the destructor never closes it again after a
        // throw.
        FHandle = -1;
        if (::close(fd) != 0)
            Fail(errno, false);
    }
}

void SaveTextLines(const QString& fileName, const QStringList& lines, TTextEncoding encoding)
{
    QByteArray text;
    if (encoding == teUtf8Bom)
        text += "\xEF\xBB\xBF";
    for (const QString& line : lines) {
        text += encoding == teWindows1252 ? Ansi::Encode(line) : line.toUtf8();
        text += "\r\n";
    }
    // No write bit at all is the read-only mark, which the superuser must
    // respect too; otherwise the system decides whether we may write.
    struct stat old;
    // stat follows a symbolic link, so the target's mode is checked; a file not yet there skips
    // the check, and mode 0444 gives 5.
    if (::stat(EncodeFileName(fileName).constData(), &old) == 0 && (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        SaveFailed(EACCES, fileName);
    if (const int err = ReplaceFileContent(fileName, text))
        SaveFailed(err, fileName);
}

QStringList SplitTextLines(const QByteArray& bytes)
{
    QStringList lines;
    // Example: "a\r\n\nb" gives "a", "", "b"; a NUL cuts the text before encoding detection.
    qsizetype size = bytes.indexOf('\0');
    if (size < 0)
        size = bytes.size();
    const char* p = bytes.constData();
    const TTextEncoding encoding = FileFormat::DetectSmallFileEncoding(p, size_t(size));
    const auto decode = [encoding](const char* from, qsizetype length) {
        return encoding == teWindows1252 ? Ansi::Decode(from, length) : DecodeUtf8(from, length);
    };
    qsizetype start = qsizetype(FileFormat::MarkLength(encoding));
    for (qsizetype i = start; i < size; ++i) {
        if (p[i] == '\r' || p[i] == '\n') {
            lines.append(decode(p + start, i - start));
            if (p[i] == '\r' && i + 1 < size && p[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < size)
        lines.append(decode(p + start, size - start));
    return lines;
}

QStringList LoadStringsFromFile(const QString& fileName)
{
    QByteArray bytes;
    // Any read failure becomes EFOpenError with the name; the errno is dropped.
    if (ReadRegularFile(fileName, INT_MAX, bytes) != 0)
        throw EFOpenError(fileName.toStdString());
    return SplitTextLines(bytes);
}
