#pragma once
// Printing: the program's single printer object with the settings every
// printout uses, the print job that draws a document page by page on the
// system's default printer, and the pieces both share with the benchmarks:
// the printer font's metrics for the page layout and the page renderer.
#include "PrintLayout.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointer>
#include <QString>

#include <string>
#include <unordered_map>
#include <vector>

class QPainter;
class QPaintDevice;
class QProgressDialog;
class TPrintJob;

enum TPrinterOrientation { poPortrait, poLandscape };

// What a printout is made of, taken from the document window when the job
// starts; the job needs nothing of the window after that.
struct TPrintDocument {
    QString Caption;
    QString Text; // CR LF line breaks
    QFont Font;
    QColor Color;
};

// The messages of the class library's printer errors.
extern const char* const kNoDefaultPrinter; // "Zur Zeit ist kein Standard-Drucker gewählt"
extern const char* const kPrinting;         // "Das Drucken ist im Gang"

// The program-wide printer settings and the one job that may run. The
// settings belong to the printer that is the system's default printer when
// the object is first used (a printer removed since is replaced by the
// default of the moment); they start with what the printer reports and hold
// until the program ends.
class TPrinter {
public:
    // The spooler holds the copy count in 16 bits.
    static constexpr int MaxCopies = 32767;

    TPrinter();
    ~TPrinter();

    // Each raises EPrinter: kNoDefaultPrinter when there is no default
    // printer; the setters kPrinting while a job runs.
    TPrinterOrientation Orientation();
    void SetOrientation(TPrinterOrientation value);
    int Copies();
    // Values below 1 become 1, above MaxCopies MaxCopies.
    void SetCopies(int value);
    QString PrinterName();

    // True from the start of a job until it is handed to the spooler,
    // cancelled or failed.
    bool Printing() const;
    // Starts a job with the settings in force now and returns at once; the
    // pages are drawn while the program goes on, with a progress dialog once
    // the job takes longer than about half a second (and no box the user has
    // to answer is open). Raises EPrinter (kPrinting, kNoDefaultPrinter, or
    // when the printer cannot be opened). A print file that cannot be written
    // whole goes to no spooler: the job ends with EInOutError.
    void Print(const TPrintDocument& document);
    // Calls off the running job: nothing of it reaches the spooler.
    void Abort();
    // The running job's progress dialog, once it is shown.
    QProgressDialog* ProgressDialog() const;

private:
    void CheckNotPrinting() const;
    void Bind();

    QString FName;
    bool FBound = false;
    TPrinterOrientation FOrientation = poPortrait;
    int FCopies = 1;
    QPointer<TPrintJob> FJob;
};

// The printer object, made on first use.
TPrinter* Printer();
// Frees the printer object, calling off a running job; the next Printer()
// starts afresh, as at program start.
void FreePrinter();

// The editor's font as the printer draws it: the same face, style and size in
// points (a size in pixels is taken at the screen's resolution); kerning off,
// so a run is as wide as its characters together.
QFont PrinterFont(const QFont& editorFont);

// The printer font's measures on a paint device, in its device units. A
// character's width is rounded up, so a laid-out line is never narrower than
// the drawn one.
class TQtPrintMetrics : public TPrintMetrics {
public:
    TQtPrintMetrics(const QFont& font, QPaintDevice* device);
    int CharWidth(char32_t c) const override;
    int Height() const override { return FHeight; }
    int AveCharWidth() const override { return FAveCharWidth; }
    qreal Ascent() const { return FMetrics.ascent(); }

private:
    QFontMetricsF FMetrics;
    int FHeight;
    int FAveCharWidth;
    mutable std::vector<int> FBasic; // the first plane, -1 where not measured yet
    mutable std::unordered_map<char32_t, int> FOther;
};

// Draws laid-out pages of a text with a painter that is already active.
class TPageRenderer {
public:
    TPageRenderer(QPainter& painter, const std::u16string& text, const QFont& font, const QColor& color,
                  qreal ascent);
    void Draw(const TPrintPage& page);

private:
    QPainter& FPainter;
    const std::u16string& FText;
    qreal FAscent;
};
