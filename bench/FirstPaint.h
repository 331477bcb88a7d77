#pragma once
// What the start-up measurement's child processes report: the time from
// the parent's start of the process to the first painted frame, the
// processor time up to then, and the resident memory once the program idles.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

double NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Processor time of the whole process so far, all its threads: on a shared
// machine the wall clock also counts the time other programs had the
// processors, this does not.
double CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double RssMb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * 4096 / 1e6 : 0;
}

// Reports the first paint of a window: the time since the parent started this
// process (its clock, passed in the environment), then the resident memory
// after a second and a half of idling, and quits.
class TFirstPaint : public QObject {
public:
    explicit TFirstPaint(QWidget* window) : FWindow(window) { QApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!FDone && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == FWindow) {
            FDone = true;
            // After this event, the frame is drawn and handed to the server.
            QTimer::singleShot(0, this, [] {
                const double started = qEnvironmentVariable("BENCH_START_MS").toDouble();
                std::printf("paint %.1f\ncpu %.1f\n", NowMs() - started, CpuMs());
                QTimer::singleShot(1500, [] {
                    std::printf("rss %.1f\n", RssMb());
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                });
            });
        }
        return false;
    }

private:
    QWidget* FWindow;
    bool FDone = false;
};

} // namespace
