/*
 * Builds the user-facing German messages of the class library's errors, each constructor passing
 * its finished text to Exception, and EInOutError also keeps its code.
 */
#include "Errors.h"

EFOpenError::EFOpenError(const std::string& fileName)
    : Exception("Datei " + fileName + " kann nicht geöffnet werden") {}

EFCreateError::EFCreateError(const std::string& fileName)
    : Exception("Datei " + fileName + " kann nicht erstellt werden") {}

std::string EInOutError::MessageFor(int errorCode)
{
    // Only the listed codes have their own text; any other falls to the generic message with the
    // number, so MessageFor(7) gives "E/A-Fehler 7".
    switch (errorCode) {
    case 2: return "Datei nicht gefunden";
    case 3: return "Ungültiger Dateiname";
    case 4: return "Zu viele geöffnete Dateien";
    case 5: return "Dateizugriff verweigert";
    case 100: return "Versuch hinter dem Dateiende zu lesen";
    case 101: return "Zu wenig Speicherplatz";
    case 106: return "Ungültige numerische Eingabe";
    default: return "E/A-Fehler " + std::to_string(errorCode);
    }
}

EInOutError::EInOutError(int errorCode) : Exception(MessageFor(errorCode)), ErrorCode(errorCode) {}

EStringListError::EStringListError(int index)
    : Exception("Der Index der Liste überschreitet das Maximum (" + std::to_string(index) + ")") {}

EConvertError::EConvertError(const std::string& sourceClass, const std::string& targetClass)
    : Exception(sourceClass + " kann nicht zu " + targetClass + " zugewiesen werden") {}

EOutOfResources::EOutOfResources() : Exception("Text überschreitet Memo-Kapazität") {}
