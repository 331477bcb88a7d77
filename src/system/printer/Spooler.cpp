#include "Spooler.h"

#include "Errors.h"
#include "FileNames.h"

#include <cups/cups.h>

#include <QByteArray>

#include <string>
#include <vector>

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
    const QByteArray file = EncodeFileName(fileName);
    const int job = cupsPrintFile(queue.constData(), file.constData(), "", int(list.size()),
                                  list.empty() ? nullptr : list.data());
    if (job <= 0)
        throw EPrinter("Der Druckauftrag wurde abgelehnt: " + std::string(cupsLastErrorString()));
    return job;
}
