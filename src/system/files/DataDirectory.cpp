/*
 * Gives the data directory: a name set through SetDataDirectory wins; otherwise "Daten/" is
 * appended to the executable's directory, read as bytes from /proc/self/exe on Linux, else taken
 * from Qt.
 */
#include "DataDirectory.h"

#include "FileNames.h"

#include <QCoreApplication>

#include <climits>
#include <unistd.h>

namespace {

QString gOverride;

QString ExecutableDirectory()
{
#ifdef __linux__
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // A result filling the whole buffer may be cut short, so it is not trusted.
    if (n > 0 && n < static_cast<ssize_t>(sizeof buffer)) {
        const QByteArray path(buffer, n);
        const qsizetype slash = path.lastIndexOf('/');
        if (slash >= 0)
            return DecodeFileName(path.left(slash + 1));
    }
#endif
    // Reached off Linux or when the link cannot be read.
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

QString DataDirectory()
{
    if (!gOverride.isEmpty())
        return gOverride;
    return ExecutableDirectory() + QStringLiteral("Daten/");
}

void SetDataDirectory(const QString& directory)
{
    gOverride = directory;
}
