#pragma once
// For the targets that read files: a file of the fuzzer's own, written with
// each input.
#include "FuzzInput.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The path of `name` in a private directory, on a memory file system where
// there is one (every input is written), the file holding `bytes`.
inline QString WriteFuzzFile(const QString& name, const QByteArray& bytes)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zentaril-fuzz-XXXXXX")
                                                                       : QDir::tempPath() + "/zentaril-fuzz-XXXXXX");
    FUZZ_CHECK(dir.isValid(), "no temporary directory");
    const QString path = dir.filePath(name);
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
               "cannot write %s", qPrintable(path));
    file.close();
    return path;
}
