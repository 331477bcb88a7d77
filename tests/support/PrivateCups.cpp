/*
 * Builds a private CUPS scheduler inside a temporary directory, runs it, and reads back what it
 * printed. Start finds cupsd and the system's helper and data directories, then writes the
 * configuration, a printer description and a shell backend into the directory. It points this
 * process's CUPS environment at the private socket, launches a copy of cupsd, and polls until that
 * socket accepts a connection. AddQueue and RemoveQueue then drive lpadmin through Run, which
 * stores any failure in FError. The backend drops each job's data and arguments into "out", where
 * Jobs collects them, and the free Pdf functions inspect finished files with poppler's tools.
 */
#include "PrivateCups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <sys/prctl.h>

namespace {

// Searched only after PATH, because the sbin directories that hold cupsd and lpadmin are often
// missing from an ordinary user's PATH.
const QStringList kSbin = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/sbin")};

QString FindProgram(const QString& name)
{
    // PATH wins over kSbin; an empty result means neither place has the program, which Start and
    // Run both report as "not installed".
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, kSbin);
    return path;
}

// Where the system keeps the scheduler's helper programs (cups-exec among
// them) and its data (MIME types, banners).
QString SystemDir(const QStringList& candidates, const QString& probe)
{
    // Candidates are tried in the order given, and the first that holds the probe file wins; an
    // empty string tells Start that CUPS is missing.
    for (const QString& dir : candidates)
        if (QFileInfo::exists(dir + QLatin1Char('/') + probe))
            return dir;
    return QString();
}

// A socket path must fit sockaddr_un, and the backend's directory goes into
// a device URI: short and plain.
QString BaseDir()
{
    // The 60-character cap leaves room for the rest of the socket path: 60 +
    // "/zentaril-cups-XXXXXX" (21) + "/cups.sock" (10) is at most 91 characters. A temporary path
    // with a blank or any other character outside the set falls back to "/tmp".
    const QString temp = QDir::tempPath();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._-]{1,60}$"));
    return plain.match(temp).hasMatch() ? temp : QStringLiteral("/tmp");
}

// Truncates and writes the text as UTF-8; false if opening, writing or changing permissions fails.
// An empty permission set leaves the mode the file was created with.
bool WriteText(const QString& path, const QString& text, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        return false;
    file.close();
    return permissions ? file.setPermissions(permissions) : true;
}

// Captures standard output only; gives an empty string if the tool cannot start or runs past 30
// seconds, so the callers' patterns then find nothing.
QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Called with no arguments, the script answers the scheduler's device listing. Otherwise the
// output directory is the device URI with its scheme prefix removed. The job is read from the file
// named by argument 6 when there is one, else from standard input. Data and arguments are each
// written under a temporary name and then renamed, so a finished ".args" file always follows a
// complete ".data" file.
const char* const kBackend = R"(#!/bin/sh
# Keeps each job's file and the arguments the scheduler passed:
# the queue, then job id, user, title, copies, options.
if [ $# -eq 0 ]; then
    echo 'direct zentaril "Unknown" "Zentaril test backend"'
    exit 0
fi
dir=${DEVICE_URI#zentaril:}
if [ $# -ge 6 ]; then cat "$6"; else cat; fi >"$dir/job-$1.part" || exit 1
mv "$dir/job-$1.part" "$dir/job-$1.data"
printf '%s\n' "$PRINTER" "$@" >"$dir/job-$1.tmp" && mv "$dir/job-$1.tmp" "$dir/job-$1.args"
)";

// The queues' printer: colour, A4 (the default) and Letter, a printable area
// 18 points in from the sides and 36 from top and bottom; PDF goes to the
// backend as it is.
const char* const kPrinterDescription = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ZENTEST.PPD"
*Manufacturer: "Zentaril"
*Product: "(Zentaril Test)"
*ModelName: "Zentaril Test"
*ShortNickName: "Zentaril Test"
*NickName: "Zentaril Test"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*ImageableArea Letter/US Letter: "18 36 594 756"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/US Letter: "612 792"
*OpenUI *ColorModel/Color Mode: PickOne
*OrderDependency: 10 AnySetup *ColorModel
*DefaultColorModel: RGB
*ColorModel RGB/Color: ""
*ColorModel Gray/Grayscale: ""
*CloseUI: *ColorModel
)PPD";

} // namespace

// The XXXXXX template makes the directory name unique; QTemporaryDir removes the directory when
// the object is destroyed.
TPrivateCups::TPrivateCups() : FDir(BaseDir() + QStringLiteral("/zentaril-cups-XXXXXX")) {}

TPrivateCups::~TPrivateCups()
{
    // SIGTERM first, SIGKILL only after 10 seconds. This runs in the destructor body, before the
    // members are destroyed, so the scheduler is gone before FDir deletes its directory.
    if (FDaemon.state() != QProcess::NotRunning) {
        FDaemon.terminate();
        if (!FDaemon.waitForFinished(10000)) {
            FDaemon.kill();
            FDaemon.waitForFinished(5000);
        }
    }
}

bool TPrivateCups::Start()
{
    // Invalid when the temporary directory could not be created from the template.
    if (!FDir.isValid()) {
        FError = QStringLiteral("no temporary directory");
        return false;
    }
    const QString cupsd = FindProgram(QStringLiteral("cupsd"));
    const QString serverBin = SystemDir({QStringLiteral("/usr/lib/cups"), QStringLiteral("/usr/libexec/cups"),
                                         QStringLiteral("/usr/local/lib/cups")},
                                        QStringLiteral("daemon/cups-exec"));
    const QString dataDir = SystemDir({QStringLiteral("/usr/share/cups"), QStringLiteral("/usr/local/share/cups")},
                                      QStringLiteral("mime/mime.types"));
    if (cupsd.isEmpty() || serverBin.isEmpty() || dataDir.isEmpty()) {
        FError = QStringLiteral("CUPS is not installed (cupsd, its helper programs or its data are missing)");
        return false;
    }

    const QDir root(FDir.path());
    // "client" and "home" stay empty, so the client library finds no configuration of the user's
    // or the system's.
    for (const char* sub : {"etc", "bin/backend", "spool/tmp", "cache", "state", "log", "out", "client", "home"})
        root.mkpath(QLatin1String(sub));
    // The system's filters and helpers, beside a backend of our own.
    for (const char* sub : {"filter", "daemon"})
        QFile::link(serverBin + QLatin1Char('/') + QLatin1String(sub),
                    root.filePath(QStringLiteral("bin/") + QLatin1String(sub)));
    // Kept in FSocket for the Listen line, CUPS_SERVER and the readiness probe.
    FSocket = root.filePath(QStringLiteral("cups.sock"));

    // The scheduler's writable places (%1) all lie inside the private directory; only DataDir and
    // DocumentRoot (%2) point at the system's read-only data.
    const QString files = QStringLiteral(
                              "ServerRoot %1/etc\n"
                              "ServerBin %1/bin\n"
                              "DataDir %2\n"
                              "DocumentRoot %2/doc-root\n"
                              "RequestRoot %1/spool\n"
                              "TempDir %1/spool/tmp\n"
                              "CacheDir %1/cache\n"
                              "StateDir %1/state\n"
                              "AccessLog %1/log/access_log\n"
                              "ErrorLog %1/log/error_log\n"
                              "PageLog %1/log/page_log\n"
                              "SystemGroup root\n")
                              .arg(root.path(), dataDir);
    // The scheduler listens only on the private socket, and the access rules let any local client,
    // lpadmin included, work without authentication.
    const QString daemon = QStringLiteral(
                               "LogLevel debug\n"
                               "Listen %1\n"
                               "Browsing No\n"
                               "WebInterface No\n"
                               // The scheduler's own default, spelled out: the tests rely on it.
                               "MaxCopies 9999\n"
                               "DefaultAuthType None\n"
                               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                               "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                               .arg(FSocket);
    // Only the owner may run the backend: the scheduler then runs it as
    // root, which may write to our directory.
    if (!WriteText(root.filePath(QStringLiteral("etc/cups-files.conf")), files)
        || !WriteText(root.filePath(QStringLiteral("etc/cupsd.conf")), daemon)
        || !WriteText(root.filePath(QStringLiteral("zentaril.ppd")), QString::fromLatin1(kPrinterDescription))
        || !WriteText(root.filePath(QStringLiteral("bin/backend/zentaril")), QString::fromLatin1(kBackend),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        // Any one of the four writes failing stops Start here, before the environment is changed.
        FError = QStringLiteral("cannot write the configuration");
        return false;
    }

    // Set before the scheduler runs and before any queue call, so this process and every child it
    // starts (lpadmin, lp, the program under test) reach only the private scheduler.
    qputenv("CUPS_SERVER", FSocket.toLocal8Bit());
    qputenv("CUPS_SERVERROOT", root.filePath(QStringLiteral("client")).toLocal8Bit());
    qputenv("HOME", root.filePath(QStringLiteral("home")).toLocal8Bit());
    // With PRINTER and LPDEST unset, the default printer can come only from the private scheduler.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");

    // Started from a copy: a security profile that confines the system's
    // scheduler to the system's directories attaches to its path.
    const QString daemonCopy = root.filePath(QStringLiteral("cupsd"));
    // The copy is made runnable by its owner only.
    if (!QFile::copy(cupsd, daemonCopy)
        || !QFile::setPermissions(daemonCopy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        FError = QStringLiteral("cannot copy ") + cupsd;
        return false;
    }
    FDaemon.setProgram(daemonCopy);
    // "-f" keeps cupsd in the foreground so QProcess can track and stop it; "-c" and "-s" name the
    // two files written above.
    FDaemon.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), root.filePath(QStringLiteral("etc/cupsd.conf")),
                          QStringLiteral("-s"), root.filePath(QStringLiteral("etc/cups-files.conf"))});
    // Merged, so on an early exit readAll returns the scheduler's error output as well.
    FDaemon.setProcessChannelMode(QProcess::MergedChannels);
    // A test that crashes takes its scheduler along.
    FDaemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // waitForStarted only shows that the process exists; the loop below waits until the socket
    // actually accepts connections.
    FDaemon.start();
    if (!FDaemon.waitForStarted(10000)) {
        FError = QStringLiteral("cupsd does not start: ") + FDaemon.errorString();
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // Each round waits up to 200 ms to connect and then sleeps 50 ms, so the 20-second limit
    // allows about 80 tries. An exit during the wait is reported with the scheduler's output and
    // the tail of its log.
    while (clock.elapsed() < 20000) {
        if (FDaemon.state() == QProcess::NotRunning) {
            FError = QStringLiteral("cupsd ended: ") + QString::fromLocal8Bit(FDaemon.readAll()) + Log();
            return false;
        }
        QLocalSocket probe;
        probe.connectToServer(FSocket);
        // The first connection the socket accepts counts as the scheduler being ready.
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    FError = QStringLiteral("cupsd does not listen: ") + Log();
    return false;
}

// Succeeds only on a normal exit with code 0 within 30 seconds. On failure FError holds the
// command line and the tool's merged output.
bool TPrivateCups::Run(const QString& program, const QStringList& arguments)
{
    const QString path = FindProgram(program);
    if (path.isEmpty()) {
        FError = program + QStringLiteral(" is not installed");
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        FError = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ")
                 + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

bool TPrivateCups::AddQueue(const QString& name, bool makeDefault)
{
    // The backend removes the scheme prefix from this URI to find the "out" directory it writes
    // into.
    const QString uri = QStringLiteral("zentaril:") + QDir(FDir.path()).filePath(QStringLiteral("out"));
    const QString description = QDir(FDir.path()).filePath(QStringLiteral("zentaril.ppd"));
    // "-E" enables the queue and lets it accept jobs; "-P" attaches the printer description
    // written by Start.
    if (!Run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), uri,
                                         QStringLiteral("-P"), description}))
        return false;
    // The default is set by a second lpadmin call, made only when asked for; the result is false
    // if either call fails.
    return !makeDefault || Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool TPrivateCups::RemoveQueue(const QString& name)
{
    return Run(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

QList<TPrivateCups::TJob> TPrivateCups::Jobs() const
{
    const QDir out(QDir(FDir.path()).filePath(QStringLiteral("out")));
    QList<TJob> jobs;
    // Only ".args" files are read; since the backend renames them last, each one found belongs to
    // a job whose data is complete.
    for (const QString& name : out.entryList({QStringLiteral("job-*.args")}, QDir::Files)) {
        QFile file(out.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The lines are the queue, then the backend's arguments: job id, user, title, copies,
        // options. The trailing newline adds an empty last element. For example
        // "Q\n7\nu\nT\n2\nopt\n" gives Id 7, title T and 2 copies.
        const QStringList args = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // Files that are unreadable or too short are skipped rather than reported.
        if (args.size() < 6)
            continue;
        TJob job;
        job.Queue = args.at(0);
        job.Id = args.at(1).toInt();
        job.Title = args.at(3);
        job.Copies = args.at(4).toInt();
        job.Options = args.at(5);
        job.DataFile = out.filePath(QStringLiteral("job-%1.data").arg(job.Id));
        jobs.append(job);
    }
    // The directory listing sorts by name, which would put "job-10" before "job-9"; sorting by the
    // numeric Id restores the order in which the jobs came.
    std::sort(jobs.begin(), jobs.end(), [](const TJob& a, const TJob& b) { return a.Id < b.Id; });
    return jobs;
}

QString TPrivateCups::Log() const
{
    QFile file(QDir(FDir.path()).filePath(QStringLiteral("log/error_log")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Only the last 4000 bytes are returned, enough for a failure message; the result is empty
    // when the log cannot be read.
    return QString::fromUtf8(file.readAll().right(4000));
}

int PdfPageCount(const QString& file)
{
    // The page count comes from the "Pages:" line of pdfinfo; -1 means no such line was found, for
    // example because the tool is missing or timed out.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = pages.match(RunTool(QStringLiteral("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QList<QSizeF> PdfPageSizes(const QString& file)
{
    // Each "Page N size: W x H pts" line adds one size, in page order; "Page    1 size: 595 x 842
    // pts" gives QSizeF(595, 842).
    static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    QList<QSizeF> sizes;
    // "-f 1 -l 100000" asks for every page up to that number, which makes pdfinfo print one size
    // line per page.
    const QString info = RunTool(QStringLiteral("pdfinfo"),
                                 {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                  QStringLiteral("100000"), file});
    for (auto it = size.globalMatch(info); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        sizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return sizes;
}

QString PdfText(const QString& file)
{
    // "-layout" keeps the text in its columns; "-" sends the text to standard output, where
    // RunTool captures it.
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}
