#include "Printing.h"

#include "Application.h"
#include "ErrorBox.h"
#include "Errors.h"
#include "FileNames.h"
#include "Spooler.h"
#include "TextFile.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>
#include <QtMath>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

const char* const kNoDefaultPrinter = "Zur Zeit ist kein Standard-Drucker gewählt";
const char* const kPrinting = "Das Drucken ist im Gang";

namespace {

const char* const kInvalidPrinter = "Der gewählte Drucker ist ungültig";

// Pages are drawn in slices of about this many milliseconds, the program
// handling its events between them; a job that runs longer than
// kProgressDelay shows its progress.
constexpr qint64 kSlice = 30;
constexpr qint64 kProgressDelay = 500;

TPrinter* GPrinter = nullptr;

} // namespace

// The file a printout is drawn into. Qt's PDF writer checks none of its
// writes, and a print file cut short by a full disk is no printout at all, so
// every write is checked here: the first failure is kept, and nothing is
// written after it.
class TPrintFile : public QIODevice {
public:
    ~TPrintFile() override { Remove(); }

    // Makes a new file in the temporary folder and opens it for writing.
    // Returns 0 or the error number.
    int Create()
    {
        QByteArray name = EncodeFileName(QDir::tempPath()) + "/zentaril-print-XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            return errno;
        FFd = fd;
        FName = name;
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        return 0;
    }
    QString FileName() const { return DecodeFileName(FName); }
    // The first write error, 0 while all went well.
    int Error() const { return FError; }
    bool isSequential() const override { return true; }

    // Flushes and closes the file and checks that it holds every byte
    // written. Returns 0 or the error number.
    int Finish()
    {
        if (FError == 0 && FFd >= 0) {
            struct stat st;
            if (::fsync(FFd) != 0 || ::fstat(FFd, &st) != 0)
                FError = errno ? errno : EIO;
            else if (st.st_size != FWritten)
                FError = EIO;
        }
        close();
        if (FFd >= 0 && ::close(FFd) != 0 && FError == 0)
            FError = errno;
        FFd = -1;
        return FError;
    }
    void Remove()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
        if (!FName.isEmpty())
            ::unlink(FName.constData());
        FName.clear();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (FError != 0)
            return -1;
        for (qint64 done = 0; done < size;) {
            const ssize_t n = ::write(FFd, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                FError = n < 0 ? errno : EIO;
                return -1;
            }
            done += n;
            FWritten += n;
        }
        return size;
    }

private:
    QByteArray FName;
    int FFd = -1;
    qint64 FWritten = 0;
    int FError = 0;
};

// One printout: drawn page by page into a file of its own, which goes to the
// spooler when the last page is done. It holds copies of everything it
// prints, so the document window may close meanwhile.
class TPrintJob : public QObject {
public:
    TPrintJob(const QString& printerName, TPrinterOrientation orientation, int copies,
              const TPrintDocument& document);
    ~TPrintJob() override;

    // Opens the printer and queues the first slice. Raises EPrinter.
    void Start();
    bool Active() const { return FActive; }
    void Cancel();
    QProgressDialog* Progress() const { return FProgress; }

private:
    void QueueStep();
    void Step();
    void FinishNow();
    bool PrintPage();
    void Complete();
    void Close();
    [[noreturn]] void FileFailed(int error) const;
    void ShowProgress();
    void UpdateProgress();

    // The printer gives the page's size and margins and the resolution; the
    // pages are drawn with the same engine into a file of our own.
    QPrinter FPrinter;
    TPrintFile FFile;
    std::unique_ptr<QPdfWriter> FWriter;
    QPainter FPainter;
    QString FCaption;
    std::u16string FText;
    QFont FFont;
    QColor FColor;
    int FCopies;
    std::unique_ptr<TQtPrintMetrics> FMetrics;
    std::unique_ptr<TPrintLayout> FLayout;
    std::unique_ptr<TPageRenderer> FRenderer;
    TPrintPage FPage;
    int FPages = 0;
    QElapsedTimer FClock;
    QPointer<QProgressDialog> FProgress;
    bool FActive = false;
};

TPrintJob::TPrintJob(const QString& printerName, TPrinterOrientation orientation, int copies,
                     const TPrintDocument& document)
    : FPrinter(QPrinterInfo::printerInfo(printerName), QPrinter::HighResolution),
      FCaption(document.Caption),
      FText(PrintoutText(document.Caption.toStdU16String(),
                         std::u16string_view(reinterpret_cast<const char16_t*>(document.Text.utf16()),
                                             std::size_t(document.Text.size())))),
      FFont(PrinterFont(document.Font)),
      FColor(document.Color),
      FCopies(copies)
{
    FPrinter.setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The page is the printable area: no margins beyond what the printer
    // cannot reach.
    FPrinter.setFullPage(false);
    const QPageLayout layout = FPrinter.pageLayout();
    FPrinter.setPageMargins(layout.minimumMargins(), layout.units());
}

TPrintJob::~TPrintJob()
{
    if (FPainter.isActive())
        FPainter.end();
    delete FProgress;
}

void TPrintJob::Start()
{
    // The copies go to the spooler with the file.
    if (const int error = FFile.Create())
        FileFailed(error);
    FWriter = std::make_unique<QPdfWriter>(&FFile);
    FWriter->setResolution(FPrinter.resolution());
    FWriter->setPageLayout(FPrinter.pageLayout());
    if (!FPrinter.isValid() || !FPainter.begin(FWriter.get()))
        throw EPrinter(kInvalidPrinter);
    FMetrics = std::make_unique<TQtPrintMetrics>(FFont, FWriter.get());
    FLayout = std::make_unique<TPrintLayout>(FText, *FMetrics, FWriter->width(), FWriter->height());
    FRenderer = std::make_unique<TPageRenderer>(FPainter, FText, FFont, FColor, FMetrics->Ascent());
    FActive = true;
    FClock.start();
    // A program that quits while a job runs finishes it first.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { FinishNow(); });
    QueueStep();
}

void TPrintJob::QueueStep()
{
    QTimer::singleShot(0, this, [this] { Step(); });
}

void TPrintJob::Step()
{
    if (!FActive)
        return;
    Guard([this] {
        try {
            QElapsedTimer slice;
            slice.start();
            do {
                if (!PrintPage()) {
                    Complete();
                    return;
                }
            } while (slice.elapsed() < kSlice);
            // A box the user has to answer stays in front: the progress
            // waits until it is closed.
            if (!FProgress && FClock.elapsed() >= kProgressDelay && !QApplication::activeModalWidget())
                ShowProgress();
            UpdateProgress();
            QueueStep();
        } catch (...) {
            Close();
            throw;
        }
    });
}

void TPrintJob::FinishNow()
{
    if (!FActive)
        return;
    Guard([this] {
        try {
            while (PrintPage()) {
            }
            Complete();
        } catch (...) {
            Close();
            throw;
        }
    });
}

bool TPrintJob::PrintPage()
{
    if (!FLayout->NextPage(FPage))
        return false;
    if (FPages > 0)
        FWriter->newPage();
    FRenderer->Draw(FPage);
    ++FPages;
    // The writer puts out each page when the next begins: a full disk ends
    // the job there, not after drawing the rest for nothing.
    if (const int error = FFile.Error())
        FileFailed(error);
    return true;
}

// Only a whole file goes to the spooler.
void TPrintJob::Complete()
{
    const bool ended = FPainter.end();
    const int error = FFile.Finish();
    if (error != 0 || !ended)
        FileFailed(error != 0 ? error : EIO);
    TSpoolOptions options;
    options.Media = FPrinter.pageLayout().pageSize().key();
    options.Copies = FCopies;
    SpoolFile(FPrinter.printerName(), FFile.FileName(), options);
    Close();
}

void TPrintJob::FileFailed(int error) const
{
    throw EInOutError(InOutErrorCode(error, FFile.FileName(), true));
}

void TPrintJob::Cancel()
{
    if (FActive)
        Close();
}

void TPrintJob::Close()
{
    if (FPainter.isActive())
        FPainter.end();
    FActive = false;
    FFile.Remove();
    if (FProgress) {
        FProgress->hide();
        FProgress->deleteLater();
    }
    deleteLater();
}

void TPrintJob::ShowProgress()
{
    auto* dialog = new QProgressDialog(Application ? Application->MainForm : nullptr);
    dialog->setWindowTitle(QStringLiteral("Drucken"));
    dialog->setCancelButtonText(QStringLiteral("Abbrechen"));
    dialog->setRange(0, 1000);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setWindowModality(Qt::NonModal);
    // The user may be typing: the dialog appears beside the work, not in it.
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    connect(dialog, &QProgressDialog::canceled, this, [this] { Cancel(); });
    FProgress = dialog;
    UpdateProgress();
    dialog->show();
}

void TPrintJob::UpdateProgress()
{
    if (!FProgress)
        return;
    FProgress->setLabelText(QStringLiteral("Ausdruck von: %1\nGedruckte Seiten: %2").arg(FCaption).arg(FPages));
    const std::size_t size = std::max<std::size_t>(1, FLayout->Size());
    FProgress->setValue(int(FLayout->Position() * 1000 / size));
}

// --- the printer object ---

TPrinter::TPrinter() = default;

TPrinter::~TPrinter()
{
    Abort();
}

TPrinter* Printer()
{
    if (!GPrinter)
        GPrinter = new TPrinter;
    return GPrinter;
}

void FreePrinter()
{
    delete GPrinter;
    GPrinter = nullptr;
}

bool TPrinter::Printing() const
{
    return FJob && FJob->Active();
}

void TPrinter::CheckNotPrinting() const
{
    if (Printing())
        throw EPrinter(kPrinting);
}

void TPrinter::Bind()
{
    if (FBound && !QPrinterInfo::printerInfo(FName).isNull())
        return;
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        throw EPrinter(kNoDefaultPrinter);
    FName = info.printerName();
    if (!FBound) {
        const QPrinter probe(info, QPrinter::HighResolution);
        FOrientation = probe.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
        FCopies = std::clamp(probe.copyCount(), 1, MaxCopies);
        FBound = true;
    }
}

TPrinterOrientation TPrinter::Orientation()
{
    Bind();
    return FOrientation;
}

void TPrinter::SetOrientation(TPrinterOrientation value)
{
    CheckNotPrinting();
    Bind();
    FOrientation = value;
}

int TPrinter::Copies()
{
    Bind();
    return FCopies;
}

void TPrinter::SetCopies(int value)
{
    CheckNotPrinting();
    Bind();
    FCopies = std::clamp(value, 1, MaxCopies);
}

QString TPrinter::PrinterName()
{
    Bind();
    return FName;
}

void TPrinter::Print(const TPrintDocument& document)
{
    CheckNotPrinting();
    Bind();
    auto job = std::make_unique<TPrintJob>(FName, FOrientation, FCopies, document);
    job->Start();
    FJob = job.release();
}

void TPrinter::Abort()
{
    if (FJob)
        FJob->Cancel();
}

QProgressDialog* TPrinter::ProgressDialog() const
{
    return FJob ? FJob->Progress() : nullptr;
}

// --- font, metrics, renderer ---

QFont PrinterFont(const QFont& editorFont)
{
    QFont font(editorFont);
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0) {
        qreal dpi = 96;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            dpi = screen->logicalDotsPerInchY();
        font.setPointSizeF(font.pixelSize() * 72.0 / dpi);
    }
    font.setKerning(false);
    return font;
}

TQtPrintMetrics::TQtPrintMetrics(const QFont& font, QPaintDevice* device)
    : FMetrics(font, device),
      FHeight(qCeil(FMetrics.height())),
      FAveCharWidth(qRound(FMetrics.averageCharWidth())),
      FBasic(0x10000, -1)
{
}

int TQtPrintMetrics::CharWidth(char32_t c) const
{
    auto measure = [this, c] {
        const QString s = QString::fromUcs4(&c, 1);
        // Rounding noise must not add a unit to an exact width.
        return std::max(0, qCeil(FMetrics.horizontalAdvance(s) - 1e-3));
    };
    if (c < 0x10000) {
        int& width = FBasic[c];
        if (width < 0)
            width = measure();
        return width;
    }
    auto it = FOther.find(c);
    if (it == FOther.end())
        it = FOther.emplace(c, measure()).first;
    return it->second;
}

TPageRenderer::TPageRenderer(QPainter& painter, const std::u16string& text, const QFont& font,
                             const QColor& color, qreal ascent)
    : FPainter(painter), FText(text), FAscent(ascent)
{
    FPainter.setFont(font);
    FPainter.setPen(color);
}

void TPageRenderer::Draw(const TPrintPage& page)
{
    for (const TPrintPiece& piece : page.Pieces) {
        const QString run(reinterpret_cast<const QChar*>(FText.data() + piece.Start), qsizetype(piece.Length));
        FPainter.drawText(QPointF(piece.X, piece.Y + FAscent), run);
    }
}
