/*
 * Packs ShellExecute's arguments into a TShellRequest and hands it to the shell installed by
 * SetShell. When none is installed, a built-in TDesktopShell handles it, and passing nullptr to
 * SetShell brings that default back.
 */
#include "ShellRequests.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>

namespace {

TShell* gInstalled = nullptr;

} // namespace

TShell::~TShell() = default;

TShell& Shell()
{
    // Created on the first call and kept for the rest of the program.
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

void TDesktopShell::Execute(const TShellRequest& request)
{
    // Filled in with the preview and shell requests.
    Q_UNUSED(request);
}
