#include "ShellRequests.h"

#include "FileNames.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TShell* gInstalled = nullptr;

// "http://...", "mailto:...": a scheme of at least two letters, so that a
// drive letter ("C:") is not taken for one.
bool IsUrl(const QString& file)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(file).hasMatch();
}

// A program file: a regular file we may execute that the system can start
// (a binary or a script with "#!"). Files on disks that mark everything
// executable are documents all the same.
bool IsProgram(const QByteArray& path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.constData(), X_OK) != 0)
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    char magic[4] = {};
    const ssize_t n = ::read(fd, magic, sizeof magic);
    ::close(fd);
    return (n == 4 && magic[0] == '\x7f' && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F')
           || (n >= 2 && magic[0] == '#' && magic[1] == '!');
}

// Hands a URL to the desktop's opener. On the free desktops that is
// xdg-open, started with the URL as its one argument; the URL is fully
// percent-encoded, so no byte of a file name can look like an option or
// reach a shell.
void OpenUrl(const QUrl& url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromLatin1(url.toEncoded())});
#else
    QDesktopServices::openUrl(url);
#endif
}

} // namespace

TShell::~TShell() = default;

TShell& Shell()
{
    static TDesktopShell desktop;
    return gInstalled ? *gInstalled : desktop;
}

void SetShell(TShell* shell)
{
    gInstalled = shell;
}

void ShellExecute(QWidget* owner, const QString& verb, const QString& file, const QString& parameters,
                  const QString& directory, int showCmd)
{
    TShellRequest request;
    request.Owner = owner;
    request.Verb = verb;
    request.File = file;
    request.Parameters = parameters;
    request.Directory = directory;
    request.ShowCmd = showCmd;
    Shell().Execute(request);
}

// The verb and the window state have no counterpart on the free desktops:
// "open" and the default action are the same there, and the opener decides
// how its window appears.
void TDesktopShell::Execute(const TShellRequest& request)
{
    const QString& file = request.File;
    if (file.isEmpty())
        return;
    const QByteArray path = AbsoluteFileName(file);
    struct stat st;
    const bool local = ::stat(path.constData(), &st) == 0;
    if (!local && IsUrl(file)) {
        OpenUrl(QUrl(file, QUrl::TolerantMode));
        return;
    }
    if (local && IsProgram(path)) {
        // The program inherits our working directory, which follows the
        // file panel.
        const QString program = DecodeFileName(path);
        QProcess::startDetached(program, {}, QString());
        return;
    }
    OpenUrl(FileUrl(file));
}
