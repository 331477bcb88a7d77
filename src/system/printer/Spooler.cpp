#include "Spooler.h"

#include "Errors.h"
#include "FileNames.h"

#include <cups/cups.h>

#include <QByteArray>
#include <QLibrary>

#include <string>
#include <vector>

namespace {

// The client library is loaded at the first printout, not at start: with
// the libraries it brings (Kerberos, TLS, service discovery) it would add
// several milliseconds to every start of a program that mostly never prints.
struct TCupsLibrary {
    using TPrintFile = int (*)(const char*, const char*, const char*, int, cups_option_t*);
    using TLastErrorString = const char* (*)();

    TPrintFile PrintFile = nullptr;
    TLastErrorString LastErrorString = nullptr;
    QString Error;

    TCupsLibrary()
    {
        QLibrary library(QStringLiteral("cups"), 2);
        if (!library.load()) {
            Error = library.errorString();
            return;
        }
        PrintFile = reinterpret_cast<TPrintFile>(library.resolve("cupsPrintFile"));
        LastErrorString = reinterpret_cast<TLastErrorString>(library.resolve("cupsLastErrorString"));
        if (!PrintFile || !LastErrorString)
            Error = library.errorString();
    }
};

const TCupsLibrary& Cups()
{
    static const TCupsLibrary library;
    return library;
}

} // namespace

int SpoolFile(const QString& printerName, const QString& fileName, const TSpoolOptions& options)
{
    // A printer instance ("name/instance") only picks the options a dialog
    // would start from; the queue is the part before the slash.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray media = options.Media.toUtf8();
    const QByteArray copies = QByteArray::number(options.Copies);

    std::vector<cups_option_t> list;
    auto add = [&list](const char* name, const char* value) {
        list.push_back(cups_option_t{const_cast<char*>(name), const_cast<char*>(value)});
    };
    if (!media.isEmpty())
        add("media", media.constData());
    if (options.Copies > 1) {
        add("copies", copies.constData());
        add("Collate", "True");
    }
    const TCupsLibrary& cups = Cups();
    if (!cups.Error.isEmpty())
        throw EPrinter("Der Druckauftrag wurde abgelehnt: " + cups.Error.toStdString());
    const QByteArray file = EncodeFileName(fileName);
    const int job = cups.PrintFile(queue.constData(), file.constData(), "", int(list.size()),
                                  list.empty() ? nullptr : list.data());
    if (job <= 0)
        throw EPrinter("Der Druckauftrag wurde abgelehnt: " + std::string(cups.LastErrorString()));
    return job;
}
