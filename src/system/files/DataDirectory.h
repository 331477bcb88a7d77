#pragma once
// The data directory: "Daten/" beside the running executable. The clipbook
// pages and the program list live there, so a copied or installed program
// carries its own data, whatever the working directory.
#include <QString>

// The data directory's full name, ending in "/". The executable's directory is
// taken from the running program's full path as the system knows it (bytes,
// so a name that is no valid UTF-8 still works).
QString DataDirectory();

// Tests point the program at a directory of their own (ending in "/");
// an empty name returns to the one beside the executable.
void SetDataDirectory(const QString& directory);
