// The preview's browser: the one part of the program that links the web
// engine, built as a module of its own and loaded on the first preview.
#include "WebPreview.h"

#include "PreviewPage.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace QtWebEngineCore {
// The engine's own start: makes the OpenGL context its views share with the
// widgets, which it makes by itself only when it is linked into the program
// (before the application object exists). Exported, though not in a public
// header.
void initialize();
} // namespace QtWebEngineCore

namespace {

class TPreviewView final : public QWebEngineView, public TWebPreview {
public:
    explicit TPreviewView(QWidget* parent) : QWebEngineView(parent)
    {
        setPage(new TPreviewPage(this));
        // A page without a charset of its own is read as the documents are
        // by default, Windows-1252, so it shows its umlauts as the editor does
        // (Show names a document's own encoding). Local pages keep the
        // engine's safe defaults and may not reach remote addresses.
        QWebEngineSettings* settings = this->settings();
        settings->setDefaultTextEncoding(QStringLiteral("windows-1252"));
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // The engine makes the widget it draws into when the page is first
        // used, and that widget needs a window with an OpenGL surface; Qt
        // would make the browser's window anew for it. Asking the empty
        // page for its text makes it now, before that window is made.
        page()->toPlainText([](const QString&) {});
    }

    QWidget* Widget() override { return this; }
    QWebEngineView* View() override { return this; }

    void Show(const QUrl& address, const QString& encoding) override
    {
        settings()->setDefaultTextEncoding(encoding);
        if (url() == address)
            page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
        else
            setUrl(address);
    }
};

class TPreviewModule final : public QObject, public TWebPreviewModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TWebPreviewModule_iid)
    Q_INTERFACES(TWebPreviewModule)
public:
    TPreviewModule() { QtWebEngineCore::initialize(); }

    TWebPreview* CreatePreview(QWidget* parent) override { return new TPreviewView(parent); }
};

} // namespace

#include "WebPreviewModule.moc"
