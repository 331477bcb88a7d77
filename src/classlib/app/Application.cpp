#include "Application.h"

#include "ErrorBox.h"
#include "Menus.h"
#include "Ui.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

TApplication* Application = nullptr;

TApplication::TApplication(QObject* parent) : QObject(parent)
{
    Title = TitleFromExecutable(QCoreApplication::applicationFilePath());
    Args = QCoreApplication::arguments().mid(1);
    if (!Application) {
        Application = this;
        SetErrorReport([this](const QString& message) { ShowErrorBox(message); });
    }
    QCoreApplication::instance()->installEventFilter(this);
}

TApplication::~TApplication()
{
    if (Application == this) {
        Application = nullptr;
        SetErrorReport(nullptr);
    }
}

QString TApplication::TitleFromExecutable(const QString& path)
{
    const QString name = QFileInfo(path).completeBaseName();
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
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
    // A desktop that names no icon theme leaves Qt with hicolor, which holds
    // applications' own icons and none of the drive and folder icons the file
    // panel asks for; Qt would read its 55 KB index at the first icon of every
    // start (some 5 ms) only to fall back to the style's own images. Without
    // the folders to search, the style's images come at once.
    if (QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeSearchPaths({QStringLiteral(":/icons")});
    // Lets the desktop match our windows to the installed menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("zentaril"));
    // Quitting is the frame's decision (its close runs the save questions);
    // a closing tool window must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TApplication::MakeLaterForms()
{
    // Each is made once, also when making one asks for the rest.
    std::vector<std::function<void()>> later;
    later.swap(FLaterForms);
    for (const auto& make : later)
        make();
}

void TApplication::DestroyForms()
{
    FLaterForms.clear();
    while (!FForms.empty()) {
        const TFormSlot slot = std::move(FForms.back());
        FForms.pop_back();
        slot.Free();
    }
    MainForm = nullptr;
    IsMainFormShortCut = nullptr;
}

bool TApplication::IsForm(const QWidget* window) const
{
    for (const TFormSlot& slot : FForms) {
        if (window && slot.Form() == window)
            return true;
    }
    return false;
}

// The preview's browser is a window of its own embedded in a document window:
// its keys are the main form's too.
bool TApplication::InMainForm(QWidget* widget) const
{
    QWidget* window = widget->window();
    if (window == MainForm)
        return true;
    QWindow* handle = window->windowHandle();
    while (handle && handle->parent())
        handle = handle->parent();
    return handle && handle == MainForm->windowHandle();
}

int TApplication::Run()
{
    MainForm->show();
    if (FTerminated)
        return 0;
    FRunning = true;
    const int result = QCoreApplication::exec();
    FRunning = false;
    return result;
}

void TApplication::HandleException(const std::exception& e)
{
    ShowErrorBox(ErrorMessage(e));
}

void TApplication::HandleUnknownException()
{
    ShowErrorBox(UnexpectedErrorMessage());
}

void TApplication::ShowErrorBox(const QString& message)
{
    Ui().MessageBox(ErrorBoxText(message), Title, MB_OK + MB_ICONSTOP);
}

void TApplication::Terminate()
{
    FTerminated = true;
    // Outside the message loop (before it runs, or in tests) there is nothing
    // to leave; exit() would make every later local event loop return at once.
    if (FRunning)
        QCoreApplication::exit(0);
}

// Menu shortcuts belong to the menu merged into the frame, ahead of the
// focused control: a key that is some item's shortcut is used up, whether the
// item is enabled or not. Popups and modal dialogs keep their keys.
bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    // The main form's first frame is painted: the windows put off come next,
    // once this paint is on the screen.
    if (event->type() == QEvent::Paint && !FLaterForms.empty() && !FLaterQueued && MainForm
        && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == MainForm) {
        FLaterQueued = true;
        QTimer::singleShot(0, this, [this] { MakeLaterForms(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress || !MainForm || !IsMainFormShortCut || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!InMainForm(widget) || QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const int shortCut = ShortCutFromKey(key->key(), key->modifiers());
    return shortCut != 0 && IsMainFormShortCut(shortCut);
}

QLocale ProgramLocale(const QLocale& system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::German, QLocale::Germany);
    return system;
}
