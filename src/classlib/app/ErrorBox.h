#pragma once
// The default error report: an error raised by program code called from an
// event ends that code and is shown to the user, and the program goes on.
// The controls and dialogs run their events through Guard; the application
// object decides how an error is shown (SetErrorReport), so that the
// controls need not know it.
#include <QString>

#include <exception>
#include <functional>

// What the error box says for an error: the class library's errors carry
// their German message; anything else is reported in German without the C++
// library's English text.
QString ErrorMessage(const std::exception& e);
// The text of the error box: a full stop is appended unless the text is
// empty or its last character is "." or sorts before it.
QString ErrorBoxText(const QString& message);
// The German message of an error that is no std::exception.
QString UnexpectedErrorMessage();

// Shows an error's message (as ErrorMessage gives it); until one is set,
// errors are written to standard error.
using TErrorReport = std::function<void(const QString& message)>;
void SetErrorReport(TErrorReport report);

// Runs program code called from an event: an error it raises is reported and
// the program goes on in the state reached. Returns false when the code
// raised an error.
bool Guard(const std::function<void()>& code);
