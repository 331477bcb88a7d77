/*
 * Name helpers: the extension cut from the end, and a stat-based check for an existing
 * non-directory.
 */
#include "SysUtils.h"

#include "FileNames.h"

#include <sys/stat.h>

QString ExtractFileExt(const QString& fileName)
{
    // Example: "a/b.tar.gz" gives ".gz"; "x.d/file" gives empty, as "/" comes before any dot.
    for (qsizetype i = fileName.size() - 1; i >= 0; --i) {
        const QChar c = fileName.at(i);
        if (c == QLatin1Char('.'))
            return fileName.mid(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            break;
    }
    return QString();
}

bool FileExists(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    struct stat st;
    return ::stat(EncodeFileName(fileName).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}
