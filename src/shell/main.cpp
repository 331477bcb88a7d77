#include "Application.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The web engine of the preview tabs shares OpenGL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(resources);

    TApplication application;
    application.Initialize();
    application.CreateForms();
    const int result = application.Run();
    application.DestroyForms();
    return result;
}
