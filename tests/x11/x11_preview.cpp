// The first preview in a real X window: the program starts without the web
// engine and OpenGL, loads them when "Browservorschau" is first clicked, and
// keeps the frame's native window while doing so (a window manager would show
// a replaced window as the frame flickering or placed again). What the page
// shows is read back from the X server's screen. Run under an X server of its
// own (tests/scripts/with_xvfb.sh); this program does not link the web engine,
// as the editor does not.
#include "ColMemo.h"
#include "FileNames.h"
#include "ProgramFixture.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WebPreview.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The libraries mapped into this process, as the loader placed them.
QByteArray Maps()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

// What the engine and OpenGL bring: the engine's library, and Mesa's driver
// (the software one under Xvfb, with its shader compiler).
const char* const kEngineLibraries[] = {"libQt6WebEngineCore.so", "_dri.so"};

void Xdotool(const QStringList& arguments)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

void Click(const QPoint& at)
{
    Xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
             QStringLiteral("1")});
}

// The colour the X server shows at a point of the screen.
QRgb ScreenPixel(const QPoint& at)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
    return shot.isNull() ? 0 : shot.pixel(0, 0) & 0xFFFFFF;
}

// The visible windows the X server knows by the frame's title.
QStringList FramesOnScreen()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                  QStringLiteral("^Zentaril$")});
    search.waitForFinished(10000);
    return QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class x11_Preview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstPreviewKeepsTheFrameWindow();

private:
    std::unique_ptr<TProgramFixture> P;
    std::unique_ptr<QTemporaryDir> Dir;
};

void x11_Preview::init()
{
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    P = std::make_unique<TProgramFixture>();
    Form1->resize(1000, 700);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void x11_Preview::cleanup()
{
    P.reset();
    Dir.reset();
}

// Blue page, green once a key reaches it: the click on the tab, the page on
// the screen, a key typed into it; the frame's window stays the one the
// program made, in this process and on the X server.
void x11_Preview::firstPreviewKeepsTheFrameWindow()
{
    for (const char* library : kEngineLibraries)
        QVERIFY2(!Maps().contains(library), library);

    const QString path = Dir->filePath(QStringLiteral("seite.htm"));
    WriteFileBytes(path, "<html><body style=\"background:#0000ff\" "
                         "onkeydown=\"document.body.style.background='#00ff00'\"><p>K\xE4se</p></body></html>");
    TForm2* doc = Form1->OpenDocument(path);
    Form1->Tile();
    QTest::qWait(300);
    const WId frame = Form1->winId();
    const QStringList framesBefore = FramesOnScreen();
    QCOMPARE(framesBefore, QStringList{QString::number(frame)});
    QVERIFY(!doc->HasBrowser());

    QTabBar* tabs = doc->PageControl1->tabBar();
    Click(tabs->mapToGlobal(tabs->tabRect(1).center()));
    QTRY_COMPARE_WITH_TIMEOUT(doc->PageControl1->currentIndex(), 1, 5000);
    const QPoint page = doc->TabSheet2->mapToGlobal(doc->TabSheet2->rect().center());
    QTRY_COMPARE_WITH_TIMEOUT(ScreenPixel(page), QRgb(0x0000FF), 30000);
    QVERIFY(P->Ui.Messages.isEmpty());

    QCOMPARE(Form1->winId(), frame);
    QCOMPARE(FramesOnScreen(), framesBefore);
    // Loaded now, from the module beside the program.
    QVERIFY(WebPreviewLoaded());
    QVERIFY(Maps().contains(QFile::encodeName(WebPreviewModuleFile())));
    QVERIFY(Maps().contains(kEngineLibraries[0]));
    // The sanitizer build runs without OpenGL (see tests/CMakeLists.txt).
    if (qgetenv("QT_XCB_GL_INTEGRATION") != "none")
        QVERIFY(Maps().contains(kEngineLibraries[1]));

    // The keyboard reaches the page after a click into it.
    Click(page);
    Xdotool({QStringLiteral("key"), QStringLiteral("x")});
    QTRY_COMPARE_WITH_TIMEOUT(ScreenPixel(page), QRgb(0x00FF00), 10000);
    QCOMPARE(doc->Quelltext->Text(), QByteArray("<html><body style=\"background:#0000ff\" "
                                                "onkeydown=\"document.body.style.background='#00ff00'\">"
                                                "<p>K\xE4se</p></body></html>"));

    // Back to the text and to the page again: still the same window.
    doc->PageControl1->setCurrentIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(ScreenPixel(page) != QRgb(0x00FF00), 5000);
    Click(tabs->mapToGlobal(tabs->tabRect(1).center()));
    QTRY_COMPARE_WITH_TIMEOUT(ScreenPixel(page), QRgb(0x0000FF), 30000);
    QCOMPARE(Form1->winId(), frame);
    QCOMPARE(FramesOnScreen(), framesBefore);
}

int main(int argc, char** argv)
{
    // As the program starts: no shared OpenGL contexts asked for.
    QApplication app(argc, argv);
    x11_Preview test;
    return QTest::qExec(&test, argc, argv);
}

#include "x11_preview.moc"
