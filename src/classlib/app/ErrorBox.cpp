/*
 * Keeps one error report in a function-local static, which SetErrorReport replaces and Guard uses.
 * Guard runs the code and catches anything it throws. It turns what it caught into a German
 * message through ErrorMessage or UnexpectedErrorMessage. It then passes that message to the
 * report, or writes it to standard error while no report is set.
 */
#include "ErrorBox.h"

#include "Errors.h"

#include <cstdio>
#include <new>
#include <stdexcept>

namespace {

const char* const kOutOfMemory = "Zu wenig Arbeitsspeicher";
const char* const kUnexpected = "Unerwarteter Fehler, der Vorgang wurde abgebrochen";

TErrorReport& Report()
{
    // Made on the first call and shared by every later one, so SetErrorReport and Show always
    // reach the same report.
    static TErrorReport report;
    return report;
}

void Show(const QString& message)
{
    if (Report())
        Report()(message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

QString ErrorMessage(const std::exception& e)
{
    if (dynamic_cast<const Exception*>(&e))
        return QString::fromUtf8(e.what());
    // A length error is a request for more than any container can hold.
    if (dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e))
        return QString::fromUtf8(kOutOfMemory);
    return QString::fromUtf8(kUnexpected);
}

QString ErrorBoxText(const QString& message)
{
    // Example: "Datei fehlt" ends in 't', which sorts after '.', so it gets a full stop; "Fertig!"
    // ends in '!', which sorts before '.', so it stays as it is.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString UnexpectedErrorMessage()
{
    return QString::fromUtf8(kUnexpected);
}

void SetErrorReport(TErrorReport report)
{
    Report() = std::move(report);
}

bool Guard(const std::function<void()>& code)
{
    try {
        code();
        return true;
    } catch (const std::exception& e) {
        Show(ErrorMessage(e));
        return false;
    } catch (...) {
        Show(UnexpectedErrorMessage());
        return false;
    }
}
