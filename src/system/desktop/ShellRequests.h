#pragma once
// Everything the program hands to the desktop goes through Shell(): a saved
// document to the program associated with its type, a listed program or file
// to be started, the home page and the mail link. Nothing waits for the
// desktop and nothing looks at its result. Production asks the real desktop;
// tests install a recorder.
#include <QString>

class QWidget;

// Window states a request may ask for, with the platform's values.
enum : int { SW_SHOWNORMAL = 1, SW_SHOWMAXIMIZED = 3 };

struct TShellRequest {
    QWidget* Owner = nullptr;
    QString Verb;       // "open", or empty for the default action
    QString File;       // a path (absolute or relative to the working directory) or a URL
    QString Parameters; // always empty in this program
    QString Directory;  // empty: a started program inherits our working directory
    int ShowCmd = SW_SHOWNORMAL;
};

class TShell {
public:
    virtual ~TShell();
    virtual void Execute(const TShellRequest& request) = 0;
};

// The shell in force: the installed one, else the desktop.
TShell& Shell();
// Installs `shell` (not owned); nullptr returns to the desktop.
void SetShell(TShell* shell);

// The shell request with the platform's argument order.
void ShellExecute(QWidget* owner, const QString& verb, const QString& file, const QString& parameters,
                  const QString& directory, int showCmd);

// The real desktop: an executable program file is started detached in the
// current working directory; anything else (a document, a URL, a mailto:
// link) goes to the desktop's opener. No shell command line is ever built.
class TDesktopShell : public TShell {
public:
    void Execute(const TShellRequest& request) override;
};
