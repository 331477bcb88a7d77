// The plain Qt window the start-up measurement compares the program with,
// as a program of its own: it links Qt's widgets and nothing else.
#include "FirstPaint.h"

int main(int argc, char** argv)
{
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    (void)argc;
    QWidget window;
    window.resize(800, 600);
    TFirstPaint first(&window);
    window.show();
    return app.exec();
}
