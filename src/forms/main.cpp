#include "Application.h"
#include "Cursors.h"
#include "FileNames.h"
#include "Program.h"
#include "Recovery.h"
#include "RecoveryStore.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    // No Qt::AA_ShareOpenGLContexts here, though the preview's web engine
    // wants it: the attribute alone makes the application load OpenGL at
    // start. The preview's module makes the shared context when it is loaded.
    // The arguments name a file and nothing else: Qt would take its own
    // options (-style, -reverse, ...) out of them and act on them. They are
    // decoded as file names, so a name that is no valid UTF-8 still opens.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodeFileName(QByteArray(argv[i])));
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    Q_INIT_RESOURCE(resources);

    TApplication application;
    application.Args = arguments;
    application.Initialize();
    RegisterHotSpotCursor();
    // Outlives the windows: each removes its copy as it goes.
    TRecovery recovery(TRecoveryStore::DefaultDirectory());
    Recovery = &recovery;
    CreateForms(application);
    const int result = application.Run();
    application.DestroyForms();
    return result;
}
