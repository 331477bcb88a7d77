#pragma once
// File-name helpers in the class library's manner.
#include <QString>

// The extension of a file name: from its last "." to the end, provided no
// path separator ("/" or "\") or drive colon follows that dot; empty otherwise.
QString ExtractFileExt(const QString& fileName);

// True when a plain file (not a directory) of that name exists; a relative
// name is looked up in the current directory.
bool FileExists(const QString& fileName);
