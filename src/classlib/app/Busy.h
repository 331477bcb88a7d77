#pragma once
// Long work the program does in one go (loading, saving, starting a
// printout) shows that it is working: the wait cursor from its start to its
// end, and, for work that reports its steps, a progress bar once it has run
// longer than about half a second. While the bar shows, the program's
// windows are painted; the user's input waits until the work is done.
#include "DocumentFile.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QProgressDialog;

class TBusy {
public:
    // The progress dialog's caption and text.
    TBusy(const QString& caption, const QString& text);
    ~TBusy();
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

    // The work has done `done` of `total` units.
    void Progress(qint64 done, qint64 total);
    // Progress as the event the work reports to.
    TProgressEvent ProgressEvent();

    // Whether work is in progress.
    static bool Working();
    // Runs `request` from the event loop once the work in progress is done
    // (dropped if `context` is gone by then).
    static void AfterWork(QObject* context, std::function<void()> request);

    // The progress dialog of the innermost work in progress, once shown.
    static QProgressDialog* Dialog();
    // How long work runs before its progress shows (500 ms).
    static int Delay();
    static void SetDelay(int milliseconds);

private:
    void Show();

    QString FCaption;
    QString FText;
    QElapsedTimer FClock;
    QElapsedTimer FSinceEvents;
    QPointer<QProgressDialog> FDialog;
    TBusy* FOuter;
};
