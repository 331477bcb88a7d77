#pragma once
// Recovery copies of unsaved documents (the store: RecoveryStore.h, a copy's
// bytes: RecoveryCopy.h). Every document window with unsaved changes keeps a
// copy of its text: taken 2 s after the last key or change, or, while
// changes go on for 30 s without such a pause, at the first gap of 50 ms
// between them; never while a key is being handled. The window thread only
// takes the text (one copy of the text store's buffer); making the file's
// bytes and writing them happens on a thread of its own, one copy after the
// other. Saving, closing the window and quitting remove the copy. At start
// the copies of programs that ended without doing so are offered.
#include "FileFormat.h"
#include "Memo.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class TForm1;
class TForm2;
class TRecoveryStore;

class TRecovery : public QObject {
    Q_OBJECT
public:
    // Opens the program's own set of copies in `directory`; a failure is
    // kept and reported when the first copy would be written.
    explicit TRecovery(const QString& directory);
    // Writes and removes what is still waiting, then lets go of the set.
    ~TRecovery() override;

    int NewId() { return ++FLastId; }
    // Writes the window's text, taken now, as copy `id` later; a write of
    // the same copy still waiting is dropped. The snapshot is taken over
    // (and freed on the writing thread).
    void Write(int id, TMemo::TSnapshot text, const TFileFormat& format, const QByteArray& name);
    void Remove(int id);
    // Waits until every write and removal asked for is done (tests, quitting).
    void Flush();

    // The start-up question about the copies of programs no longer running:
    // restored into new windows of `frame`, discarded or kept for later.
    void Offer(TForm1* frame);

    // Idle time before a copy, the longest time changes go without one, and
    // the gap between keys that one takes after that.
    int IdleMs = 2000;
    int LongestMs = 30000;
    int GapMs = 50;

    TRecoveryStore& Store() { return *FStore; }

private:
    struct TJob {
        int Id = 0;
        bool Remove = false;
        TMemo::TSnapshot Text;
        TFileFormat Format;
        QByteArray Name;
        qint64 Time = 0;
    };
    void Run();
    void Failed(int err);

    std::unique_ptr<TRecoveryStore> FStore;
    int FOpenError = 0;
    bool FReported = false;
    int FLastId = 0;

    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FIdle;
    std::deque<TJob> FJobs;
    bool FBusy = false;
    bool FStop = false;
    std::thread FThread;
};

// The program's recovery, or none (the program makes it in main(); tests
// that want it make their own).
extern TRecovery* Recovery;

// A document window's part: when to take its copy.
class TDocumentRecovery : public QObject {
    Q_OBJECT
public:
    TDocumentRecovery(TForm2* form, TRecovery* recovery);
    ~TDocumentRecovery() override;

    // Something was typed or changed: the copy waits for a pause.
    void Changed();
    // Takes the copy now (no-op without unsaved changes).
    void Snapshot();
    // The window was made from the found copy at `path`, which becomes its
    // own; false (and the copy left where it is) when it cannot be moved.
    bool Adopt(const QString& path);
    int Id() const { return FId; }
    bool Waiting() const { return FIdle.isActive() || FGap.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Discard();

    TForm2* FForm;
    TRecovery* FRecovery;
    int FId;
    QTimer FIdle;
    QTimer FGap;
    // Since the first change the copy does not hold yet.
    QElapsedTimer FPending;
};
