/*
 * Refuses every navigation whose scheme is not file, about, data or blob before the base class
 * sees it; allowed requests still go through the base class's decision.
 */
#include "PreviewPage.h"

bool IsPreviewContent(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("file") || scheme == QLatin1String("about") || scheme == QLatin1String("data")
           || scheme == QLatin1String("blob");
}

bool TPreviewPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    return IsPreviewContent(url) && QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
