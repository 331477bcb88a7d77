#pragma once
// Hands a finished print file to the system's print spooler (CUPS). Qt's own
// hand-over happens when painting ends, cannot be called off and drops the
// spooler's answer; rendering into a file of our own and handing it over here
// lets a cancelled job reach nobody and a refused job be reported.
#include <QString>

struct TSpoolOptions {
    // The page size's name as the spooler knows it ("A4", "Letter").
    QString Media;
    int Copies = 1;
};

// Queues `fileName` (a PDF) on the printer and returns the spooler's job id.
// The job has no name of its own. Raises EPrinter with the spooler's reason
// when the job is refused.
int SpoolFile(const QString& printerName, const QString& fileName, const TSpoolOptions& options);
