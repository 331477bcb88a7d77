#pragma once
// TApplication: the application object of the class library. It owns the
// default error report, the dispatch of menu shortcuts to the main frame, the
// command-line arguments and the start-up sequence of the long-lived windows.
#include <QObject>
#include <QLocale>
#include <QString>
#include <QStringList>

class QTranslator;

#include <exception>
#include <functional>

class TApplication : public QObject {
    Q_OBJECT
public:
    explicit TApplication(QObject* parent = nullptr);
    ~TApplication() override;

    // The executable's file name without its extension, first letter kept,
    // every later letter in lower case ("ZENTARIL.EXE" -> "Zentaril").
    static QString TitleFromExecutable(const QString& path);
    // The text of the error box: a full stop is appended unless the text is
    // empty or its last character is "." or sorts before it.
    static QString ErrorBoxText(const QString& message);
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
    // Creates Form1 (the main form), then AboutBox, Form5 and Programmliste,
    // all hidden.
    void CreateForms();
    // Frees the long-lived windows in reverse order of creation.
    void DestroyForms();
    // Shows the main form and runs the message loop until Terminate.
    int Run();

    // The default error report: a stop box with the application's title.
    void HandleException(const std::exception& e);
    // The same for something thrown that is no std::exception.
    void HandleUnknownException();
    // What the error box says for an error: the class library's errors carry
    // their German message; anything else is reported in German without the
    // C++ library's English text.
    static QString ErrorMessage(const std::exception& e);

    void Terminate();
    bool Terminated() const { return FTerminated; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool FTerminated = false;
    bool FRunning = false;
};

extern TApplication* Application;

// The locale the program formats dates, times, numbers and sizes with: the
// system's, except where the system has none (C or POSIX), where the German
// program uses German formats.
QLocale ProgramLocale(const QLocale& system);

// Runs program code called from an event: an error it raises is shown by
// Application->HandleException and the program goes on in the state reached.
// Returns false when the code raised an error.
bool Guard(const std::function<void()>& code);
