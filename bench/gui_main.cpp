// The entry of every benchmark that needs widgets: an application on the
// offscreen platform unless another is asked for, and a caret that does not
// blink (with the focus it is always drawn, so every paint costs the same).
#include <QApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The benchmarks keep their windows in function statics, destroyed
    // after main returns: the application outlives them (it is never
    // destroyed, as the process ends there) and takes its own copy of argc.
    static int argumentCount = argc;
    new QApplication(argumentCount, argv);
    QApplication::setCursorFlashTime(0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
