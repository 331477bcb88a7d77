#pragma once
// The preview's page: it shows files on this machine and nothing else. A
// page that sends the browser on to a remote address (a meta refresh, a
// script, a link) stays where it is: the preview shows the file as the user
// wrote it, not somebody else's site, and no request leaves the machine.
#include <QUrl>
#include <QWebEnginePage>

// Whether `url` names content that the preview shows: a local file, or what
// a page makes of itself (about:, data:, blob:).
bool IsPreviewContent(const QUrl& url);

class TPreviewPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};
