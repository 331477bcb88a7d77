#pragma once
// The class library's errors. Every error the program raises is one of these;
// a single place (TApplication::HandleException) shows it to the user.
// Messages are UTF-8 and stand exactly as the user sees them.
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// "Datei %s kann nicht geöffnet werden"
class EFOpenError : public Exception {
public:
    explicit EFOpenError(const std::string& fileName);
};

// "Datei %s kann nicht erstellt werden"
class EFCreateError : public Exception {
public:
    explicit EFCreateError(const std::string& fileName);
};

// Input/output errors of line-by-line text files, by their error code.
class EInOutError : public Exception {
public:
    explicit EInOutError(int errorCode);
    int ErrorCode;
    static std::string MessageFor(int errorCode);
};

// "Der Index der Liste überschreitet das Maximum (%d)"
class EStringListError : public Exception {
public:
    explicit EStringListError(int index);
};

// "%s kann nicht zu %s zugewiesen werden"
class EConvertError : public Exception {
public:
    EConvertError(const std::string& sourceClass, const std::string& targetClass);
};

// "Text überschreitet Memo-Kapazität"
class EOutOfResources : public Exception {
public:
    EOutOfResources();
};

// Printer errors: "Zur Zeit ist kein Standard-Drucker gewählt", "Das Drucken ist im Gang".
class EPrinter : public Exception {
public:
    using Exception::Exception;
};
