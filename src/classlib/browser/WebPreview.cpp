#include "WebPreview.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QPluginLoader>

namespace {

TWebPreviewModule* GModule = nullptr;

// Two warnings the web engine gives when it is loaded after the application
// object is made, which is what we want: it asks for the shared OpenGL
// context that the module makes itself as it is loaded.
const char* const kLateLoadWarnings[] = {
    "Qt WebEngine seems to be initialized from a plugin.",
    "Attribute Qt::AA_ShareOpenGLContexts must be set before QCoreApplication is created.",
};

QtMessageHandler GPreviousHandler = nullptr;

void DropLateLoadWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg) {
        for (const char* known : kLateLoadWarnings) {
            if (message.startsWith(QLatin1String(known)))
                return;
        }
    }
    if (GPreviousHandler)
        GPreviousHandler(type, context, message);
}

} // namespace

QString WebPreviewModuleFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" ZENTARIL_PREVIEW_MODULE);
}

TWebPreviewModule* WebPreviewModule()
{
    if (GModule)
        return GModule;
    QPluginLoader loader(WebPreviewModuleFile());
    // Qt unloads plugins when the program ends; the web engine would go with
    // this one while its memory is still in use, and a leak check would see
    // its allocations without their library. It stays until the process ends.
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    GPreviousHandler = qInstallMessageHandler(DropLateLoadWarnings);
    TWebPreviewModule* module = qobject_cast<TWebPreviewModule*>(loader.instance());
    qInstallMessageHandler(GPreviousHandler);
    if (!module) {
        const QString reason = loader.errorString();
        loader.unload();
        throw Exception(QStringLiteral("Die Browservorschau kann nicht geladen werden (%1)").arg(reason).toStdString());
    }
    GModule = module;
    return GModule;
}

bool WebPreviewLoaded()
{
    return GModule != nullptr;
}
