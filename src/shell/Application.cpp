#include "Application.h"

#include "Cursors.h"
#include "Errors.h"
#include "Menus.h"
#include "Ui.h"
#include "Unit1.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <new>
#include <stdexcept>

TApplication* Application = nullptr;

TApplication::TApplication(QObject* parent) : QObject(parent)
{
    Title = TitleFromExecutable(QCoreApplication::applicationFilePath());
    Args = QCoreApplication::arguments().mid(1);
    if (!Application)
        Application = this;
    QCoreApplication::instance()->installEventFilter(this);
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

QString TApplication::TitleFromExecutable(const QString& path)
{
    const QString name = QFileInfo(path).completeBaseName();
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString TApplication::ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

bool TApplication::LoadQtTranslation(QTranslator* translator, const QStringList& directories)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const QString& directory : directories) {
        if (translator->load(german, QStringLiteral("qtbase"), QStringLiteral("_"), directory))
            return true;
    }
    return false;
}

void TApplication::Initialize()
{
    QLocale::setDefault(ProgramLocale(QLocale::system()));
    auto* translator = new QTranslator(this);
    if (LoadQtTranslation(translator, {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)}))
        QCoreApplication::installTranslator(translator);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/zentaril.png")));
    // Lets the desktop match our windows to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("zentaril"));
    RegisterHotSpotCursor();
    // Quitting is the frame's decision (its close runs the save questions);
    // a closing tool window must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::CreateForms()
{
    Form1 = new TForm1;
    AboutBox = new TAboutBox;
    Form5 = new TForm5;
    Programmliste = new TProgrammliste;
}

void TApplication::DestroyForms()
{
    delete Programmliste;
    Programmliste = nullptr;
    delete Form5;
    Form5 = nullptr;
    delete AboutBox;
    AboutBox = nullptr;
    delete Form1;
    Form1 = nullptr;
}

int TApplication::Run()
{
    Form1->show();
    if (FTerminated)
        return 0;
    FRunning = true;
    const int result = QCoreApplication::exec();
    FRunning = false;
    return result;
}

namespace {

const char* const kOutOfMemory = "Zu wenig Arbeitsspeicher";
const char* const kUnexpected = "Unerwarteter Fehler, der Vorgang wurde abgebrochen";

} // namespace

QString TApplication::ErrorMessage(const std::exception& e)
{
    if (dynamic_cast<const Exception*>(&e))
        return QString::fromUtf8(e.what());
    // A length error is a request for more than any container can hold.
    if (dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e))
        return QString::fromUtf8(kOutOfMemory);
    return QString::fromUtf8(kUnexpected);
}

void TApplication::HandleException(const std::exception& e)
{
    Ui().MessageBox(ErrorBoxText(ErrorMessage(e)), Title, MB_OK + MB_ICONSTOP);
}

void TApplication::HandleUnknownException()
{
    Ui().MessageBox(ErrorBoxText(QString::fromUtf8(kUnexpected)), Title, MB_OK + MB_ICONSTOP);
}

void TApplication::Terminate()
{
    FTerminated = true;
    // Outside the message loop (before it runs, or in tests) there is nothing
    // to leave; exit() would make every later local event loop return at once.
    if (FRunning)
        QCoreApplication::exit(0);
}

namespace {

// Whether the widget shows in the frame: the preview's browser is a window of
// its own embedded in a document window, and its keys are the frame's too.
bool InFrame(QWidget* widget)
{
    QWidget* window = widget->window();
    if (window == Form1)
        return true;
    QWindow* handle = window->windowHandle();
    while (handle && handle->parent())
        handle = handle->parent();
    return handle && handle == Form1->windowHandle();
}

} // namespace

// Menu shortcuts belong to the menu merged into the frame, ahead of the
// focused control: a key that is some item's shortcut is used up, whether the
// item is enabled or not. Popups and modal dialogs keep their keys.
bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !Form1 || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!InFrame(widget) || QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int shortCut = ShortCutFromKey(key->key(), key->modifiers());
    return shortCut != 0 && Form1->IsShortCut(shortCut);
}

bool Guard(const std::function<void()>& code)
{
    try {
        code();
        return true;
    } catch (const std::exception& e) {
        if (Application)
            Application->HandleException(e);
        else
            std::fprintf(stderr, "%s\n", e.what());
        return false;
    } catch (...) {
        if (Application)
            Application->HandleUnknownException();
        else
            std::fprintf(stderr, "%s\n", kUnexpected);
        return false;
    }
}

QLocale ProgramLocale(const QLocale& system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::German, QLocale::Germany);
    return system;
}
