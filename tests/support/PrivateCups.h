#pragma once
// A CUPS scheduler of the test's own, apart from any on the machine: its
// configuration, spool, state, logs and listening socket live in a temporary
// directory, and this process (with its children) talks only to it:
// CUPS_SERVER names the socket, the client's configuration root and HOME are
// empty directories, PRINTER and LPDEST are unset. Its only backend,
// "zentaril:", keeps each job's file and the arguments the scheduler gave it
// (job id, user, title, copies, options) and its queue. Its printers take
// PDF as it is, print in colour on A4 (their default) or Letter, and cannot
// reach 18 points at the sides and 36 at top and bottom. The scheduler stops when the object
// goes, and with the test process if that dies first.
//
// libcups reads CUPS_SERVER once per process: make one before anything asks
// for a printer, and keep it for the whole test program.
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TPrivateCups {
public:
    TPrivateCups();
    ~TPrivateCups();

    // Starts the scheduler; false with Error() set when it cannot.
    bool Start();
    QString Error() const { return FError; }

    // A queue of such a printer; made the default when asked.
    bool AddQueue(const QString& name, bool makeDefault);
    bool RemoveQueue(const QString& name);

    struct TJob {
        int Id = 0;
        QString Title;
        int Copies = 0;
        QString Options;
        QString Queue;
        QString DataFile;
    };
    // The jobs the backend has finished, in the order they came.
    QList<TJob> Jobs() const;
    // The scheduler's own log, for messages of failed tests.
    QString Log() const;

private:
    bool Run(const QString& program, const QStringList& arguments);

    QTemporaryDir FDir;
    QString FSocket;
    QProcess FDaemon;
    QString FError;
};

// poppler-utils on a PDF file: the page count, each page's size in points,
// the text.
int PdfPageCount(const QString& file);
QList<QSizeF> PdfPageSizes(const QString& file);
QString PdfText(const QString& file);
