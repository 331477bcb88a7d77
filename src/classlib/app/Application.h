#pragma once
// TApplication: the application object of the class library. It shows the
// default error report, dispatches menu shortcuts to the main form, keeps the
// command-line arguments and owns the long-lived windows the program makes
// through it.
#include <QObject>
#include <QLocale>
#include <QString>
#include <QStringList>

class QTranslator;
class QWidget;

#include <exception>
#include <functional>
#include <vector>

class TApplication : public QObject {
    Q_OBJECT
public:
    explicit TApplication(QObject* parent = nullptr);
    ~TApplication() override;

    // The executable's file name without its extension, first letter kept,
    // every later letter in lower case ("ZENTARIL.EXE" -> "Zentaril").
    static QString TitleFromExecutable(const QString& path);
    // Loads Qt's German translations ("qtbase_de") into translator from the
    // first of directories that holds a usable copy; false when none does.
    static bool LoadQtTranslation(QTranslator* translator, const QStringList& directories);

    QString Title;
    // The command-line arguments as the platform split them, program excluded.
    QStringList Args;

    // Loads Qt's German translations so standard buttons and dialogs speak
    // German whatever the system locale: the copy in "translations" beside the
    // executable first (an installed program folder carries its own), else
    // Qt's. Formats follow ProgramLocale. Sets the program icon and the name
    // of the desktop entry.
    void Initialize();
    // Makes a long-lived window, hidden, and sets `reference` to it; the first
    // one made is the main form. The program's own list is CreateForms
    // (Program.h).
    template <class TForm>
    void CreateForm(TForm*& reference)
    {
        reference = new TForm;
        FForms.push_back({[&reference]() -> QWidget* { return reference; },
                          [&reference] {
                              delete reference;
                              reference = nullptr;
                          }});
        if (!MainForm)
            MainForm = reference;
    }
    // A window that shows only on request (an about box, a settings
    // window): made as CreateForm makes it, in the order given, once the main
    // form has painted its first frame, which making it would hold back; or
    // at once by MakeLaterForms when one is wanted sooner.
    template <class TForm>
    void CreateFormLater(TForm*& reference)
    {
        FLaterForms.push_back([this, &reference] { CreateForm(reference); });
    }
    // Makes the windows CreateFormLater put off that are not made yet.
    void MakeLaterForms();
    // Whether `window` is one of the windows made by CreateForm (message
    // boxes and common dialogs are not).
    bool IsForm(const QWidget* window) const;
    // Whether `widget` shows in the main form, in a window embedded there too.
    bool InMainForm(QWidget* widget) const;
    // Frees the long-lived windows in reverse order of creation; those put
    // off and not made yet are not made.
    void DestroyForms();
    // Shows the main form and runs the message loop until Terminate.
    int Run();

    // The first window made by CreateForm; progress windows belong to it.
    QWidget* MainForm = nullptr;
    // Whether a shortcut is an item's of the main form's menu; such a key
    // goes to the menu ahead of the focused control.
    std::function<bool(int shortCut)> IsMainFormShortCut;

    // The default error report (ErrorBox.h): a stop box with the
    // application's title. The object reports every error raised under Guard
    // while it exists.
    void HandleException(const std::exception& e);
    // The same for something thrown that is no std::exception.
    void HandleUnknownException();
    void ShowErrorBox(const QString& message);

    void Terminate();
    bool Terminated() const { return FTerminated; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FTerminated = false;
    bool FRunning = false;
    struct TFormSlot {
        std::function<QWidget*()> Form;
        std::function<void()> Free;
    };
    std::vector<TFormSlot> FForms;
    std::vector<std::function<void()>> FLaterForms;
    bool FLaterQueued = false;
};

extern TApplication* Application;

// The locale the program formats dates, times, numbers and sizes with: the
// system's, except where the system has none (C or POSIX), where the German
// program uses German formats.
QLocale ProgramLocale(const QLocale& system);
