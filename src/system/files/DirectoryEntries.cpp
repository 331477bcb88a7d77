#include "DirectoryEntries.h"

#include "AnsiText.h"
#include "Errors.h"
#include "FileNames.h"
#include "TextFile.h"

#include <QCollator>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool ReadDirectoryNames(const QString& dir, TEntryKind kind, QStringList& names, int& errorNumber)
{
    names.clear();
    const QByteArray path = EncodeFileName(dir);
    if (path.isEmpty() || path.contains('\0')) {
        errorNumber = ENOENT;
        return false;
    }
    DIR* d = ::opendir(path.constData());
    if (!d) {
        errorNumber = errno;
        return false;
    }
    const int fd = ::dirfd(d);
    const bool wantDirs = kind == TEntryKind::Directories;
    while (const dirent* e = ::readdir(d)) {
        const char* name = e->d_name;
        if (name[0] == '.')
            continue;
        bool isDir = false;
        bool isFile = false;
        if (e->d_type == DT_DIR) {
            isDir = true;
        } else if (e->d_type == DT_REG) {
            isFile = true;
        } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(fd, name, &st, 0) != 0)
                continue; // a dangling link names nothing to open
            isDir = S_ISDIR(st.st_mode);
            isFile = S_ISREG(st.st_mode);
        }
        if (wantDirs ? isDir : isFile)
            names.append(DecodeFileName(QByteArray::fromRawData(name, qsizetype(std::strlen(name)))));
    }
    ::closedir(d);
    return true;
}

namespace {

// Wildcard match of one mask over the whole name, letters in either case.
bool MatchOne(const QChar* name, qsizetype nameLength, const QChar* mask, qsizetype maskLength)
{
    qsizetype n = 0;
    qsizetype m = 0;
    qsizetype starMask = -1; // the mask position after the last "*"
    qsizetype starName = 0;  // where that "*" is matched up to
    while (n < nameLength) {
        if (m < maskLength && mask[m] == QLatin1Char('*')) {
            starMask = ++m;
            starName = n;
        } else if (m < maskLength
                   && (mask[m] == QLatin1Char('?') || mask[m] == name[n]
                       || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (starMask >= 0) {
            m = starMask;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < maskLength && mask[m] == QLatin1Char('*'))
        ++m;
    return m == maskLength;
}

} // namespace

bool MatchesMask(const QString& name, const QString& masks)
{
    bool any = false;
    for (const QStringView part : QStringView(masks).split(QLatin1Char(';'))) {
        const QStringView mask = part.trimmed();
        if (mask.isEmpty())
            continue;
        any = true;
        if (MatchOne(name.constData(), name.size(), mask.data(), mask.size()))
            return true;
        if (mask.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.'))
            && MatchOne(name.constData(), name.size(), mask.data(), mask.size() - 2))
            return true;
    }
    return !any;
}

void SortFileNames(QStringList& names)
{
    // Sort keys make the comparisons cheap; the collator is the same whatever
    // the system's locale, so the order does not change with it.
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    struct TKeyed {
        QCollatorSortKey Key;
        QByteArray Bytes;
        QString Name;
    };
    std::vector<TKeyed> keyed;
    keyed.reserve(std::size_t(names.size()));
    for (const QString& n : names)
        keyed.push_back({collator.sortKey(DisplayFileName(n)), EncodeFileName(n), n}); // sorted as shown
    std::sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
        const int c = a.Key.compare(b.Key);
        return c != 0 ? c < 0 : a.Bytes < b.Bytes;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[std::size_t(i)].Name);
}

namespace {

// True when the text holds a byte that DecodeFileName kept as an escape.
bool HoldsEscapedBytes(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0xDC80 && c <= 0xDCFF && !(i > 0 && QChar::isHighSurrogate(text.at(i - 1).unicode())))
            return true;
    }
    return false;
}

} // namespace

QString DisplayFileName(const QString& name)
{
    if (!HoldsEscapedBytes(name))
        return name;
    // Such a name was most likely written in Windows-1252; read whole that
    // way, two names that differ in such a byte look different.
    QString shown;
    shown.reserve(name.size());
    qsizetype from = 0;
    while (from <= name.size()) {
        qsizetype slash = name.indexOf(QLatin1Char('/'), from);
        if (slash < 0)
            slash = name.size();
        const QString part = name.mid(from, slash - from);
        shown += HoldsEscapedBytes(part) ? Ansi::Decode(EncodeFileName(part)) : part;
        if (slash < name.size())
            shown += QLatin1Char('/');
        from = slash + 1;
    }
    return shown;
}

QString JoinPath(const QString& dir, const QString& name)
{
    if (dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

QStringList PathAncestors(const QString& dir)
{
    QStringList paths{QStringLiteral("/")};
    qsizetype from = 1;
    while (from < dir.size()) {
        qsizetype slash = dir.indexOf(QLatin1Char('/'), from);
        if (slash < 0)
            slash = dir.size();
        if (slash > from)
            paths.append(dir.left(slash));
        from = slash + 1;
    }
    return paths;
}

QString CurrentDirectory()
{
    char* cwd = ::getcwd(nullptr, 0);
    if (!cwd)
        return QString();
    const QString dir = DecodeFileName(QByteArray(cwd));
    std::free(cwd);
    return dir;
}

QString ChangeDirectory(const QString& dir)
{
    const QByteArray path = EncodeFileName(dir);
    if (path.contains('\0'))
        throw EInOutError(3); // no system call can name it
    // For the error code, the name without trailing separators: its parent
    // decides between "not found" and "invalid path".
    QString named = dir;
    while (named.size() > 1 && named.endsWith(QLatin1Char('/')))
        named.chop(1);
    const int previous = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (::chdir(path.constData()) != 0) {
        const int err = errno;
        if (previous >= 0)
            ::close(previous);
        throw EInOutError(InOutErrorCode(err, named));
    }
    // A directory that can be entered but not read would show as empty;
    // it is refused like one that cannot be entered.
    if (DIR* d = ::opendir(".")) {
        ::closedir(d);
    } else {
        const int err = errno;
        if (previous >= 0) {
            if (::fchdir(previous) != 0) {
                // The old directory went away meanwhile; stay where we are.
            }
            ::close(previous);
        }
        throw EInOutError(InOutErrorCode(err, named));
    }
    if (previous >= 0)
        ::close(previous);
    return CurrentDirectory();
}

TDirectoryWatch::TDirectoryWatch(QObject* parent) : QObject(parent)
{
    // Long enough that a directory changing all the time (a download, a
    // build) is not read again and again, short enough to follow at once.
    FDelay.setSingleShot(true);
    FDelay.setInterval(200);
    connect(&FDelay, &QTimer::timeout, this, &TDirectoryWatch::Changed);
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, &TDirectoryWatch::Touched);
    FPoll.setInterval(300);
    connect(&FPoll, &QTimer::timeout, this, &TDirectoryWatch::Poll);
}

void TDirectoryWatch::SetDirectory(const QString& dir)
{
    if (dir == FDir)
        return;
    if (!FWatcher.directories().isEmpty())
        FWatcher.removePaths(FWatcher.directories());
    FPoll.stop();
    FDelay.stop();
    FDir = dir;
    if (dir.isEmpty())
        return;
    const bool nameable = QFile::encodeName(dir) == EncodeFileName(dir);
    if (!nameable || !FWatcher.addPath(dir)) {
        Stamp(FStamp);
        FPoll.start();
    }
}

void TDirectoryWatch::Touched()
{
    if (!FDelay.isActive())
        FDelay.start();
}

void TDirectoryWatch::Poll()
{
    QByteArray stamp;
    Stamp(stamp);
    if (stamp != FStamp) {
        FStamp = stamp;
        Touched();
    }
}

bool TDirectoryWatch::Stamp(QByteArray& stamp) const
{
    struct stat st;
    if (::stat(EncodeFileName(FDir).constData(), &st) != 0) {
        stamp.clear();
        return false;
    }
    const long long fields[] = {static_cast<long long>(st.st_ino), static_cast<long long>(st.st_mtim.tv_sec),
                                static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ctim.tv_sec),
                                static_cast<long long>(st.st_ctim.tv_nsec)};
    stamp = QByteArray(reinterpret_cast<const char*>(fields), sizeof fields);
    return true;
}
