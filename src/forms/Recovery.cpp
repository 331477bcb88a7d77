/*
 * Keeps recovery copies of unsaved document text. TDocumentRecovery watches one editor with two
 * single-shot timers and hands a snapshot to the shared TRecovery when a copy is due. TRecovery
 * queues write and removal jobs under a mutex. Its own thread takes them one at a time, encodes
 * and writes them through the store, and posts any error back as a queued call. Flush waits on a
 * second condition variable until the queue is empty and no job is running. At start, Offer reads
 * copies left by earlier runs and restores, discards or keeps them.
 */
#include "Recovery.h"

#include "Busy.h"
#include "DocumentFile.h"
#include "ErrorBox.h"
#include "FileNames.h"
#include "Memo.h"
#include "RecoveryCopy.h"
#include "RecoveryStore.h"
#include "Ui.h"
#include "Unit1.h"
#include "Unit2.h"
#include "ColMemo.h"

#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>

#include <cerrno>
#include <climits>

TRecovery* Recovery = nullptr;

namespace {

// Maps an errno value to the phrase shown in the warning. Any value not listed appears as its
// number, so 5 gives "Fehler 5".
QString Reason(int err)
{
    switch (err) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("der Datenträger ist voll");
    case EACCES:
    case EPERM:
    case EROFS: return QStringLiteral("Zugriff verweigert");
    case ENOTDIR:
    case EEXIST: return QStringLiteral("der Ordner kann nicht angelegt werden");
    default: return QStringLiteral("Fehler %1").arg(err);
    }
}

// One readable orphaned copy: its path, its parsed header, and only the text bytes found through
// the header's offset and length.
struct TFound {
    QString Path;
    TRecoveryHeader Header;
    QByteArray Text;
};

} // namespace

// FOpenError is stored before the writing thread starts. It is not reported here; Write passes it
// to Failed when the first copy would be written.
TRecovery::TRecovery(const QString& directory) : FStore(std::make_unique<TRecoveryStore>(directory))
{
    FOpenError = FStore->Open();
    // The thread captures this, so the destructor must join it before any member it uses is
    // destroyed.
    FThread = std::thread([this] { Run(); });
}

TRecovery::~TRecovery()
{
    {
        // FStop is set under the mutex, so Run cannot miss it between checking its predicate and
        // waiting.
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    // Run returns only once the queue is empty, so every queued write and removal finishes before
    // join returns.
    FThread.join();
    // The global is cleared only when it points at this object, so a test's own instance leaves
    // the program's pointer alone.
    if (Recovery == this)
        Recovery = nullptr;
}

void TRecovery::Write(int id, TMemo::TSnapshot text, const TFileFormat& format, const QByteArray& name)
{
    // With no open store nothing is queued. Each call goes to Failed, which shows its box only
    // once.
    if (!FStore->IsOpen()) {
        Failed(FOpenError);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // Queued writes of this id are dropped, so only the newest text is encoded. A queued
        // removal is kept to preserve order. Example: the queue [remove 3, write 3] plus a new
        // Write(3) becomes [remove 3, new write 3].
        for (auto it = FJobs.begin(); it != FJobs.end();)
            it = it->Id == id && !it->Remove ? FJobs.erase(it) : it + 1;
        // The time stamp is taken at hand-over, not when the thread writes the file.
        FJobs.push_back({id, false, std::move(text), format, name, QDateTime::currentSecsSinceEpoch()});
    }
    FWake.notify_all();
}

void TRecovery::Remove(int id)
{
    // Unlike Write, a missing store is silently ignored here.
    if (!FStore->IsOpen())
        return;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        // Every job of this id is dropped, writes and removals alike, since the removal makes them
        // pointless. Then a single removal is queued.
        for (auto it = FJobs.begin(); it != FJobs.end();)
            it = it->Id == id ? FJobs.erase(it) : it + 1;
        TJob job;
        job.Id = id;
        job.Remove = true;
        FJobs.push_back(std::move(job));
    }
    FWake.notify_all();
}

void TRecovery::Flush()
{
    std::unique_lock<std::mutex> lock(FMutex);
    // Run clears FBusy and notifies FIdle after each job. So this returns only when the last job
    // has finished, not merely when it has been dequeued.
    FIdle.wait(lock, [this] { return FJobs.empty() && !FBusy; });
}

void TRecovery::Run()
{
    for (;;) {
        TJob job;
        {
            std::unique_lock<std::mutex> lock(FMutex);
            FWake.wait(lock, [this] { return FStop || !FJobs.empty(); });
            // The wait ends on a job or on stop. An empty queue here means stop was asked and
            // nothing is left, so pending jobs are drained before exiting.
            if (FJobs.empty())
                return;
            job = std::move(FJobs.front());
            FJobs.pop_front();
            // FBusy is set in the same locked section as the pop, so Flush never sees an empty
            // queue while a job is still in progress.
            FBusy = true;
        }
        int err = 0;
        if (job.Remove) {
            err = FStore->Remove(job.Id);
        } else {
            // Encoding and writing run without the lock, so the window thread can queue jobs
            // meanwhile.
            const QByteArray text = TMemo::EncodeSnapshot(job.Text, job.Format);
            // The snapshot is released on this thread right after encoding, before the file write.
            job.Text = TMemo::TSnapshot();
            TRecoveryHeader header;
            header.Name = job.Name.toStdString();
            header.Format = job.Format;
            header.Time = job.Time;
            // The header is built with the encoded text's length, and both parts are passed to the
            // store in one Write call.
            const std::string head = RecoveryCopy::Header(header, size_t(text.size()));
            err = FStore->Write(job.Id, QByteArray(head.data(), qsizetype(head.size())), text);
        }
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FBusy = false;
        }
        FIdle.notify_all();
        if (err)
            QMetaObject::invokeMethod(this, [this, err] { Failed(err); }, Qt::QueuedConnection);
    }
}

// Once a run: the user knows, and every key would bring the box back.
void TRecovery::Failed(int err)
{
    if (FReported)
        return;
    FReported = true;
    // The store's directory and the errno phrase fill the two placeholders; the answer is ignored.
    Ui().MessageBox(QStringLiteral("Wiederherstellungskopien können nicht in %1 gespeichert werden (%2). Die "
                                   "Bearbeitung geht weiter, doch nach einem Absturz lassen sich ungespeicherte "
                                   "Änderungen nicht wiederherstellen.")
                        .arg(FStore->Directory(), Reason(err)),
                    QStringLiteral("Zentaril"), MB_OK + MB_ICONWARNING);
}

void TRecovery::Offer(TForm1* frame)
{
    TRecoveryStore& store = *FStore;
    QList<TFound> found;
    QStringList unreadable;
    // Each orphan is read whole. A file that fails to read or whose header does not parse is
    // listed as unreadable and left on disk.
    for (const QString& path : store.FindOrphans()) {
        TFound copy;
        copy.Path = path;
        QByteArray bytes;
        size_t offset = 0, length = 0;
        if (ReadRegularFile(path, INT_MAX, bytes) != 0
            || !RecoveryCopy::Read(bytes.constData(), size_t(bytes.size()), copy.Header, offset, length)) {
            unreadable.append(path);
            continue;
        }
        // Only the text part is kept, cut out with the offset and length from the header parse.
        copy.Text = bytes.mid(qsizetype(offset), qsizetype(length));
        found.append(std::move(copy));
    }
    // All unreadable paths go into a single warning, joined by commas.
    if (!unreadable.isEmpty())
        Ui().MessageBox(QStringLiteral("Die Wiederherstellungskopie %1 kann nicht gelesen werden. Sie bleibt erhalten.")
                            .arg(unreadable.join(QStringLiteral(", "))),
                        QStringLiteral("Zentaril"), MB_OK + MB_ICONWARNING);
    // With nothing readable, no question is asked. ReleaseFound is still called, as on the other
    // return path.
    if (found.isEmpty()) {
        store.ReleaseFound();
        return;
    }

    const qsizetype n = found.size();
    const QString text = n == 1 ? QStringLiteral("Zentaril wurde nicht ordnungsgemäß beendet. 1 ungespeichertes "
                                                 "Dokument kann wiederhergestellt werden.")
                                : QStringLiteral("Zentaril wurde nicht ordnungsgemäß beendet. %1 ungespeicherte "
                                                 "Dokumente können wiederhergestellt werden.")
                                      .arg(n);
    // The answer is compared with these values in button order; Restore is also the default.
    enum { Restore, Discard, Later };
    const int answer = Ui().Question(text, QStringLiteral("Zentaril"),
                                     {QStringLiteral("Wiederherstellen"), QStringLiteral("Verwerfen"),
                                      QStringLiteral("Später")},
                                     Restore);
    // Restoring needs a frame. With none, a Restore answer does nothing and the copies stay.
    if (answer == Restore && frame) {
        for (TFound& copy : found) {
            const QString caption = DecodeFileName(QByteArray::fromStdString(copy.Header.Name));
            // One that cannot be made a text again (a line too long for the
            // memo) is reported and stays for a later start.
            Guard([&] {
                TForm2* doc = frame->OpenDocument(QString());
                try {
                    doc->Wiederherstellen(caption, copy.Header.Format, std::move(copy.Text), copy.Path);
                } catch (...) {
                    doc->Close();
                    throw;
                }
            });
        }
        // Tile runs once, after every copy has been tried.
        frame->Tile();
    } else if (answer == Discard) {
        const QString question = n == 1 ? QStringLiteral("Soll das Dokument wirklich verworfen werden?")
                                        : QStringLiteral("Sollen die %1 Dokumente wirklich verworfen werden?").arg(n);
        if (Ui().MessageBox(question, QStringLiteral("Zentaril"), MB_YESNO + MB_ICONWARNING) == IDYES)
            for (const TFound& copy : found)
                store.Discard(copy.Path);
    }
    store.ReleaseFound();
}

// Parented to the form, so it is deleted with the window, and its destructor then queues the
// copy's removal.
TDocumentRecovery::TDocumentRecovery(TForm2* form, TRecovery* recovery)
    : QObject(form), FForm(form), FRecovery(recovery), FId(recovery->NewId())
{
    // Both timers are single-shot and both end in Snapshot. FIdle fires after a pause; FGap is
    // used only once changes have run past LongestMs.
    FIdle.setSingleShot(true);
    FGap.setSingleShot(true);
    connect(&FIdle, &QTimer::timeout, this, [this] { Snapshot(); });
    connect(&FGap, &QTimer::timeout, this, [this] { Snapshot(); });
    TMemo* memo = form->Quelltext;
    connect(memo, &TMemo::TextChanged, this, [this] { Changed(); });
    // Turning unmodified, for example after saving, cancels the wait and removes the copy. Turning
    // modified starts the wait.
    connect(memo, &TMemo::ModifiedChanged, this, [this](bool modified) {
        if (modified)
            Changed();
        else
            Discard();
    });
    // Key presses reach eventFilter, so even keys that change no text delay a due copy.
    form->Quelltext->installEventFilter(this);
}

TDocumentRecovery::~TDocumentRecovery()
{
    // FRecovery must outlive every document. A removal is queued even if no copy was ever written.
    FRecovery->Remove(FId);
}

// Example with 2000, 30000 and 50: typing every 100 ms from t=0 keeps restarting FIdle, so it
// never fires. From t=30000 each key also restarts FGap, which fires at 30050, before the next
// key.
void TDocumentRecovery::Changed()
{
    if (!FPending.isValid())
        FPending.start();
    FIdle.start(FRecovery->IdleMs);
    if (FPending.elapsed() >= FRecovery->LongestMs)
        FGap.start(FRecovery->GapMs);
}

// Every key restarts the wait while a copy is due, also one that changes
// nothing (moving the caret): the copy is taken in pauses only.
bool TDocumentRecovery::eventFilter(QObject* watched, QEvent* event)
{
    // Keys restart the timers only while a copy is due. With FPending invalid, a caret move starts
    // nothing. The key always passes on to the memo.
    if (event->type() == QEvent::KeyPress && FPending.isValid())
        Changed();
    return QObject::eventFilter(watched, event);
}

void TDocumentRecovery::Snapshot()
{
    // A text being loaded or saved lets the timers run between its pieces.
    if (TBusy::Working()) {
        // While TBusy reports work, the copy is pushed back by a fresh IdleMs; FGap keeps running.
        FIdle.start(FRecovery->IdleMs);
        return;
    }
    // The timers and FPending are reset before the modified test, so an unmodified text also ends
    // the wait.
    FIdle.stop();
    FGap.stop();
    FPending.invalidate();
    TMemo* memo = FForm->Quelltext;
    if (!memo->Modified())
        return;
    const QString caption = FForm->Caption();
    // An untitled window stores its caption as UTF-8; any other caption becomes an absolute file
    // name.
    const QByteArray name = caption == kUnbenannt ? caption.toUtf8() : AbsoluteFileName(caption);
    // The snapshot is taken here on the window thread and handed over to Write.
    FRecovery->Write(FId, memo->Snapshot(), memo->FileFormat(), name);
}

bool TDocumentRecovery::Adopt(const QString& path)
{
    // Nothing of this copy may be under way on the writing thread.
    FRecovery->Flush();
    // If the move fails the copy stays at path, and Changed starts the wait so a new copy under
    // this id follows.
    if (FRecovery->Store().Adopt(path, FId) != 0) {
        Changed();
        return false;
    }
    // On success the adopted copy already holds the text, so any pending wait is cancelled.
    FIdle.stop();
    FGap.stop();
    FPending.invalidate();
    return true;
}

void TDocumentRecovery::Discard()
{
    // The timers are stopped so no later Snapshot writes the copy back after its removal.
    FIdle.stop();
    FGap.stop();
    FPending.invalidate();
    FRecovery->Remove(FId);
}
