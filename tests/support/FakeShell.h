#pragma once
// A shell for tests: records every request instead of asking the desktop.
// Installed with SetShell for its lifetime.
#include "ShellRequests.h"

#include <QList>

class TFakeShell : public TShell {
public:
    TFakeShell() { SetShell(this); }
    ~TFakeShell() override { SetShell(nullptr); }
    QList<TShellRequest> Requests;
    void Execute(const TShellRequest& request) override { Requests.append(request); }
};
