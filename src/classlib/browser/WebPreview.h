#pragma once
// The browser of the preview tabs lives in a module of its own beside the
// executable, loaded when the first preview is shown: the web engine and the
// OpenGL it draws with cost start-up time and tens of megabytes that a
// session without a preview never needs.
#include <QString>
#include <QtPlugin>

class QUrl;
class QWebEngineView;
class QWidget;

// One preview's browser, made by the module. It is a widget: its parent owns
// and deletes it.
class TWebPreview {
public:
    virtual ~TWebPreview() = default;
    virtual QWidget* Widget() = 0;
    virtual QWebEngineView* View() = 0;
    // Shows the page at url, read in `encoding` (a name the web engine knows)
    // where it declares no charset of its own; the same address again is
    // reloaded from disk, keeping the page's scroll position.
    virtual void Show(const QUrl& url, const QString& encoding) = 0;
};

class TWebPreviewModule {
public:
    virtual ~TWebPreviewModule() = default;
    // A new browser, a child of parent, set up for the documents: local
    // pages may not reach remote addresses.
    virtual TWebPreview* CreatePreview(QWidget* parent) = 0;
};

#define TWebPreviewModule_iid "org.zentaril.WebPreviewModule/1.0"
Q_DECLARE_INTERFACE(TWebPreviewModule, TWebPreviewModule_iid)

// The module's file beside the executable.
QString WebPreviewModuleFile();
// Loads the module on the first call; an error that says so in German when
// it cannot be loaded (it is tried again next time).
TWebPreviewModule* WebPreviewModule();
// Whether the module, and the web engine with it, has been loaded.
bool WebPreviewLoaded();
