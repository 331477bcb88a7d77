#pragma once
// Directories as the file panel reads them: on the file system's bytes, so a
// name that is no valid UTF-8 lists and opens like any other (FileNames.h).
// Plain functions without a widget, and one small watcher.
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

enum class TEntryKind { Files, Directories };

// The names of a directory's plain files (no directories, devices, pipes or
// sockets) or of its subdirectories; hidden entries (a leading ".") are left
// out; a symbolic link counts as what it points to. Unsorted. Returns false
// with the system's error number when the directory cannot be read.
bool ReadDirectoryNames(const QString& dir, TEntryKind kind, QStringList& names, int& errorNumber);

// True when `name` matches one of the masks in `masks`, separated by ";"
// ("*.htm;*.html;*.txt"). "*" stands for any run of characters, "?" for one;
// letters match in either case, as on the file systems the masks come from;
// a trailing ".*" also matches a name without a dot, so "*.*" matches every
// name. An empty mask list matches every name.
bool MatchesMask(const QString& name, const QString& masks);

// Sorts names by the German alphabet, letter case and accents deciding only
// between names equal otherwise; names still equal keep the order of their
// bytes.
void SortFileNames(QStringList& names);

// A name or path as the user sees it: a part of it (between slashes)
// holding bytes that are no valid UTF-8 (kept by DecodeFileName as escapes)
// is shown as the Windows-1252 reading of all its bytes.
QString DisplayFileName(const QString& name);

// Directory and name joined with one "/".
QString JoinPath(const QString& dir, const QString& name);

// An absolute directory's ancestors from the root down, the directory itself
// last: "/a/b" gives "/", "/a", "/a/b".
QStringList PathAncestors(const QString& dir);

// The process's working directory as the system names it; empty when it is
// gone.
QString CurrentDirectory();

// Makes `dir` (absolute, or relative to the working directory) the process's
// working directory and returns it as the system names it then (absolute,
// without "." or ".."). A directory that cannot be entered or read raises
// EInOutError with the platform's code (TTextFile's); the working directory
// is then unchanged.
QString ChangeDirectory(const QString& dir);

// Reports, within half a second, that entries of one directory appeared,
// vanished or were renamed. Bursts of changes make one report.
class TDirectoryWatch : public QObject {
    Q_OBJECT
public:
    explicit TDirectoryWatch(QObject* parent = nullptr);
    // The directory to watch; empty stops watching.
    void SetDirectory(const QString& dir);

signals:
    void Changed();

private:
    void Touched();
    void Poll();
    bool Stamp(QByteArray& stamp) const;

    QString FDir;
    QFileSystemWatcher FWatcher;
    QTimer FDelay;
    // Qt's watcher cannot name a directory whose path is no valid UTF-8, and
    // the system may refuse more watches: then the directory's time stamps
    // are compared every few hundred milliseconds.
    QTimer FPoll;
    QByteArray FStamp;
};
