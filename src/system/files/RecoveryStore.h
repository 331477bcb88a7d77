#pragma once
// Where the recovery copies of unsaved documents live: one folder per
// running program ("set") under $XDG_STATE_HOME/zentaril/recovery/, held
// under a lock for the program's life, so that a later start can tell the
// copies of a program that ended without cleaning up (a crash, a kill, a
// power cut) from those of one that still runs. Folders are made 0700,
// copies 0600. A copy is written to a new file, flushed to the disk and
// renamed over the last one: a crash in the middle leaves the last copy
// whole, and at worst a temporary file that the next start removes.
//
// Writing and removing touch only the copy's own files and may run on
// another thread than the rest; everything else belongs to one thread.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLockFile;

class TRecoveryStore {
public:
    // $XDG_STATE_HOME/zentaril/recovery, the default state home
    // (~/.local/state) where the variable is unset or not absolute.
    static QString DefaultDirectory();

    explicit TRecoveryStore(const QString& directory = DefaultDirectory());
    // Lets go of the own set; removes it when no copy is left in it.
    ~TRecoveryStore();
    TRecoveryStore(const TRecoveryStore&) = delete;
    TRecoveryStore& operator=(const TRecoveryStore&) = delete;

    // Makes the folders and this program's set under its lock: 0, or the
    // errno of what failed.
    int Open();
    bool IsOpen() const { return !FOwnSet.isEmpty(); }
    QString Directory() const { return FDirectory; }
    QString OwnSet() const { return FOwnSet; }
    // The file of copy `id` in the own set.
    QString CopyPath(int id) const;

    // Makes `header` + `text` copy `id`: 0, or the errno (the last copy is
    // then as it was).
    int Write(int id, const QByteArray& header, const QByteArray& text);
    // 0 also when there was none.
    int Remove(int id);

    // The copies of every set whose program no longer runs, oldest set
    // first. Those sets stay locked by this store until ReleaseFound, so
    // that no other program offers them meanwhile; temporary files left by
    // a write that never ended are removed from them.
    QStringList FindOrphans();
    // A found copy made copy `id` of the own set (a rename).
    int Adopt(const QString& path, int id);
    int Discard(const QString& path);
    // Unlocks the sets FindOrphans took; those without copies go.
    void ReleaseFound();

private:
    struct TSet {
        QString Path;
        std::unique_ptr<QLockFile> Lock;
    };
    // Unlocks a set and removes it, with what is left in it, when it holds
    // no copy.
    static void Release(TSet& set);

    QString FDirectory;
    QString FOwnSet;
    std::unique_ptr<QLockFile> FOwnLock;
    std::vector<TSet> FFound;
};
