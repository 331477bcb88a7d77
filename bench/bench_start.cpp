// Start-up of the program against a plain Qt window, on a real X server:
// the time from starting the process to its first painted frame (and the
// processor time the process used up to then), and the resident memory once
// it idles; then the cost of the first preview.
//
// Not a timing benchmark of one function: every figure comes from a process
// of its own (this program started again with a mode), and the modes take
// turns within each round, so that ratios are taken within one run.
//   plain     a QWidget of 800 x 600, shown, by bench_start_plain: a
//             program of its own that links Qt's widgets and nothing else,
//             so that it loads no more libraries than any Qt program must
//   program   the program as main() starts it, without a file
//   engine    the same with the web engine loaded before the application
//             object, as when the program linked it: the engine's library
//             and its shared OpenGL context at start
//   preview   the program with two HTML documents: the first preview (the
//             module, the engine and the page) and the second (the page)
//
// Run from the repository root, under an X server (as root, the web engine
// needs QTWEBENGINE_DISABLE_SANDBOX=1):
//   tests/scripts/with_xvfb.sh build/bin/bench_start [ROUNDS]
#include "Application.h"
#include "FirstPaint.h"
#include "Program.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WebPreview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <vector>

namespace {

// As main() does, with the first paint of the frame reported.
int Program(int argc, char** argv)
{
    QApplication app(argc, argv);
    TApplication application;
    application.Args = {};
    application.Initialize();
    CreateForms(application);
    TFirstPaint first(Form1);
    const int result = application.Run();
    application.DestroyForms();
    return result;
}

// The program as it started while it linked the web engine.
int Engine(int argc, char** argv)
{
    // Before the application object, which knows the program's folder.
    QLibrary module(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/libzentaril_preview.so"));
    if (!module.load()) {
        std::fprintf(stderr, "%s\n", qPrintable(module.errorString()));
        return 1;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return Program(argc, argv);
}

// Shows the preview of a new document window and returns the milliseconds
// until its page has loaded.
double PreviewMs(const QString& path)
{
    TForm2* doc = Form1->OpenDocument(path);
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    doc->PageControl1->setCurrentIndex(1);
    // The browser just made; its signal is reached by name, as this program
    // does not link the web engine.
    QWidget* browser = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        QWidget* view = top->findChild<QWidget*>(QStringLiteral("Browser"));
        if (view && !view->property("measured").toBool())
            browser = view;
    }
    if (!browser)
        return -1;
    browser->setProperty("measured", true);
    QSignalSpy loaded(browser, SIGNAL(loadFinished(bool)));
    return loaded.wait(60000) ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

int Preview(int argc, char** argv)
{
    QApplication app(argc, argv);
    TApplication application;
    application.Initialize();
    CreateForms(application);
    Form1->show();
    QTemporaryDir dir;
    for (const char* name : {"eins.htm", "zwei.htm"}) {
        QFile page(dir.filePath(QString::fromLatin1(name)));
        if (!page.open(QIODevice::WriteOnly) || page.write("<html><body><h1>Seite</h1><p>Text</p></body></html>") < 0)
            return 1;
    }
    QTest::qWait(500);
    const double first = PreviewMs(dir.filePath(QStringLiteral("eins.htm")));
    const double second = PreviewMs(dir.filePath(QStringLiteral("zwei.htm")));
    std::printf("first %.1f\nsecond %.1f\nrss %.1f\n", first, second, RssMb());
    application.DestroyForms();
    return 0;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs this program in a mode and returns its "name value" lines.
std::map<std::string, double> Child(const char* mode)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("BENCH_START_MS"), QString::number(NowMs(), 'f', 3));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (qstrcmp(mode, "plain") == 0)
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_start_plain"), {});
    else
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::fromLatin1(mode)});
    child.waitForFinished(120000);
    std::map<std::string, double> values;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            values[parts[0].toStdString()] = parts[1].toDouble();
    }
    return values;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0) {
        int qtArgc = 1;
        const QByteArray mode = argv[2];
        if (mode == "program")
            return Program(qtArgc, argv);
        if (mode == "engine")
            return Engine(qtArgc, argv);
        if (mode == "preview")
            return Preview(qtArgc, argv);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const char* const modes[] = {"plain", "program", "engine"};
    std::map<std::string, std::vector<double>> paint, rss, paintRatio, rssExtra, cpu, cpuRatio;
    for (int round = 0; round < rounds; ++round) {
        std::map<std::string, std::map<std::string, double>> got;
        for (const char* mode : modes)
            got[mode] = Child(mode);
        for (const char* mode : modes) {
            paint[mode].push_back(got[mode]["paint"]);
            rss[mode].push_back(got[mode]["rss"]);
            paintRatio[mode].push_back(got[mode]["paint"] / got["plain"]["paint"]);
            cpu[mode].push_back(got[mode]["cpu"]);
            cpuRatio[mode].push_back(got[mode]["cpu"] / got["plain"]["cpu"]);
            rssExtra[mode].push_back(got[mode]["rss"] - got["plain"]["rss"]);
        }
    }
    std::printf("%d rounds, medians\n", rounds);
    std::printf("%-8s %12s %8s %12s %8s %10s %16s\n", "", "first paint", "/ plain", "its CPU", "/ plain", "idle RSS",
                "- plain");
    for (const char* mode : modes)
        std::printf("%-8s %9.0f ms %8.2f %9.1f ms %8.2f %7.1f MB %13.1f MB\n", mode, Median(paint[mode]),
                    Median(paintRatio[mode]), Median(cpu[mode]), Median(cpuRatio[mode]), Median(rss[mode]),
                    Median(rssExtra[mode]));
    std::vector<double> first, second, after;
    for (int round = 0; round < std::max(1, rounds / 2); ++round) {
        auto got = Child("preview");
        first.push_back(got["first"]);
        second.push_back(got["second"]);
        after.push_back(got["rss"]);
    }
    std::printf("first preview %.0f ms, second %.0f ms, extra once %.0f ms; RSS with two previews %.1f MB\n",
                Median(first), Median(second), Median(first) - Median(second), Median(after));
    return 0;
}
