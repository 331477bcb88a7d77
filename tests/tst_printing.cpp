// Printing through a real spooler: a CUPS scheduler of the test's own with
// one queue whose backend keeps every job. "Drucken" (Ctrl+P) in a document
// window, the print settings dialog, the job's pages, settings and text as
// the spooler got them, a running job's progress, refusals and cancelling,
// and the error box when there is no default printer.
#include "ColMemo.h"
#include "ErrorBox.h"
#include "Menus.h"
#include "PrivateCups.h"
#include "Printing.h"
#include "ProgramFixture.h"
#include "RadioGroup.h"
#include "SpinEdit.h"
#include "StdDialogs.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit5.h"
#include "tst_edit_driver.h"

#include <QImage>
#include <QLineEdit>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

const QString kQueue = QStringLiteral("Zentaril");
const QString kOtherQueue = QStringLiteral("Zweiter");

// The pages the layout gives a document's printout on the default printer,
// set up as a job sets it up.
int LayoutPageCount(const TForm2* doc, TPrinterOrientation orientation = poPortrait)
{
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setFullPage(false);
    const QPageLayout layout = printer.pageLayout();
    printer.setPageMargins(layout.minimumMargins(), layout.units());
    const TQtPrintMetrics metrics(PrinterFont(doc->Quelltext->font()), &printer);
    const QByteArray text = doc->Quelltext->Text();
    const std::u16string printout = PrintoutText(doc->Caption().toStdU16String(),
                                                 std::string_view(text.constData(), std::size_t(text.size())));
    return int(LayoutPages(printout, metrics, printer.width(), printer.height()).size());
}

// Numbered lines, CR LF.
QByteArray Lines(int count, const char* prefix = "Zeile")
{
    QByteArray text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1)
            text += "\r\n";
        text += prefix + QByteArray(" ") + QByteArray::number(i).rightJustified(6, '0');
    }
    return text;
}

// A document that keeps the printer busy for a few seconds.
QByteArray LongText()
{
    QByteArray line = "<p class=\"absatz\">Ein l\xE4ngerer Absatz, der die Zeile f\xFCllt und weiter geht.</p>";
    QByteArray text;
    text.reserve(3 << 20);
    while (text.size() < (3 << 20))
        text += line + "\r\n";
    return text;
}

QString ErrorText(const char* message)
{
    return ErrorBoxText(QString::fromUtf8(message));
}

// Types text into a widget, umlauts included, key by key.
void Type(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Where poppler finds the first word `word` on page 1, in points from the
// paper's top-left corner.
QRectF WordBox(const QString& pdf, const QString& word)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(30000))
        return QRectF();
    const QRegularExpression box(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                                "yMax=\"([\\d.]+)\">%1<")
                                     .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = box.match(QString::fromUtf8(tool.readAllStandardOutput()));
    if (!m.hasMatch())
        return QRectF();
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

// A temporary folder with 8 KB left: TMPDIR names a folder of its own, and
// either the process may write no file past 8 KB (as a full disk refuses the
// next block) or the folder is a tmpfs of 64 KB that is nearly full. Undone
// when it goes.
class TFullTempFolder {
public:
    TFullTempFolder(const QString& dir, bool tmpfs) : FDir(dir), FOldTmp(qgetenv("TMPDIR"))
    {
        if (tmpfs) {
            if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=64k") != 0)
                return;
            FMounted = true;
            WriteFileBytes(dir + QStringLiteral("/fuellung"), QByteArray(56 * 1024, 'x'));
        } else {
            FOldHandler = std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &FOldLimit);
            rlimit limit{8192, FOldLimit.rlim_max};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return;
            FLimited = true;
        }
        qputenv("TMPDIR", QFile::encodeName(dir));
    }
    ~TFullTempFolder()
    {
        qputenv("TMPDIR", FOldTmp);
        if (FLimited) {
            ::setrlimit(RLIMIT_FSIZE, &FOldLimit);
            std::signal(SIGXFSZ, FOldHandler);
        }
        if (FMounted)
            ::umount2(QFile::encodeName(FDir).constData(), MNT_DETACH);
    }
    bool Ready() const { return FMounted || FLimited; }
    // The print files left in the folder.
    QStringList PrintFiles() const
    {
        return QDir(FDir).entryList({QStringLiteral("zentaril-print-*")}, QDir::Files | QDir::Hidden);
    }

private:
    QString FDir;
    QByteArray FOldTmp;
    bool FMounted = false;
    bool FLimited = false;
    rlimit FOldLimit{};
    void (*FOldHandler)(int) = SIG_DFL;
};

QPushButton* CancelButton(QProgressDialog* dialog)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Abbrechen"))
            return button;
    return nullptr;
}

} // namespace

class tst_Printing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void printsHeaderAndText_data();
    void printsHeaderAndText();
    void pageCountFollowsTheLayout();
    void settingsReachTheJob();
    void editorFontCarriesOver();
    void runningJobKeepsTheProgramGoing();
    void cancelSendsNothing();
    void closingTheWindowDuringItsJob();
    void copiesAboveTheSpoolersLimit();
    void fullTempFolder_data();
    void fullTempFolder();
    void noDefaultPrinter_data();
    void noDefaultPrinter();
    void removedPrinterGivesWayToTheDefault();

private:
    TForm2* NewDoc()
    {
        Form1->Neu1Click(nullptr);
        return Form1->ActiveMDIChild();
    }
    static void PressCtrlP(TForm2* doc) { QTest::keyClick(doc->Quelltext, Qt::Key_P, Qt::ControlModifier); }
    QString Failure() const { return Cups->Error() + QStringLiteral("\n") + Cups->Log(); }

    std::unique_ptr<TPrivateCups> Cups;
    std::unique_ptr<TProgramFixture> P;
    std::unique_ptr<QTemporaryDir> Dir;
};

void tst_Printing::initTestCase()
{
    Cups = std::make_unique<TPrivateCups>();
    QVERIFY2(Cups->Start(), qPrintable(Failure()));
}

void tst_Printing::init()
{
    Cups->RemoveQueue(kOtherQueue);
    QVERIFY2(Cups->AddQueue(kQueue, true), qPrintable(Failure()));
    QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), kQueue);
    P = std::make_unique<TProgramFixture>();
    Dir = std::make_unique<QTemporaryDir>();
}

void tst_Printing::cleanup()
{
    // Each test starts with the printer object of a program just started.
    FreePrinter();
    P.reset();
    Dir.reset();
    TProgramFixture::ProcessEvents();
}

void tst_Printing::cleanupTestCase()
{
    Cups.reset();
}

void tst_Printing::printsHeaderAndText_data()
{
    // The file's bytes (none: a new document) and its first line as printed.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("firstLine");
    const QString foreign = QStringLiteral("Größe ω €");
    QByteArray utf16("\xFF\xFE");
    const QString utf16Text = foreign + QStringLiteral("\r\n");
    utf16 += QByteArray(reinterpret_cast<const char*>(utf16Text.utf16()), utf16Text.size() * 2);
    QTest::newRow("new document") << QByteArray() << QString();
    QTest::newRow("loaded file") << QByteArray("Erste Zeile\r\n") << QStringLiteral("Erste Zeile");
    QTest::newRow("Windows-1252 umlauts") << QByteArray("Gr\xF6\xDF""e \x80\r\n") << QStringLiteral("Größe €");
    QTest::newRow("UTF-8") << (foreign + QStringLiteral("\r\n")).toUtf8() << foreign;
    QTest::newRow("UTF-16") << utf16 << foreign;
}

void tst_Printing::printsHeaderAndText()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, firstLine);
    const bool loaded = !file.isEmpty();
    TForm2* doc = NewDoc();
    QString caption = QStringLiteral("Unbenannt");
    if (loaded) {
        caption = Dir->filePath(QStringLiteral("Grüße.txt"));
        WriteFileBytes(caption, file);
        doc->DateiLaden(caption);
        QTest::keyClick(doc->Quelltext, Qt::Key_End, Qt::ControlModifier);
    }
    Type(doc->Quelltext, QStringLiteral("Grüße aus Köln"));
    const int before = int(Cups->Jobs().size());

    PressCtrlP(doc);
    QVERIFY(Printer()->Printing());
    QTRY_VERIFY_WITH_TIMEOUT(!Printer()->Printing(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(int(Cups->Jobs().size()), before + 1, 30000);
    QCOMPARE(P->Ui.Messages.size(), 0);

    const TPrivateCups::TJob job = Cups->Jobs().last();
    QCOMPARE(job.Queue, kQueue);
    QCOMPARE(job.Title, QString());
    QCOMPARE(job.Copies, 1);
    QCOMPARE(PdfPageCount(job.DataFile), 1);
    // No margins of its own: the header begins at the corner of what the
    // printer can reach, 18 points from the left and 36 from the top.
    const QRectF header = WordBox(job.DataFile, QStringLiteral("Ausdruck"));
    QVERIFY2(qAbs(header.left() - 18) < 0.5 && qAbs(header.top() - 36) < 0.5,
             qPrintable(QStringLiteral("%1,%2").arg(header.left()).arg(header.top())));
    // The header, the empty line, the text; nothing else.
    QStringList lines = PdfText(job.DataFile).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    while (!lines.isEmpty() && (lines.last().isEmpty() || lines.last() == QStringLiteral("\f")))
        lines.removeLast();
    QStringList expected = {QStringLiteral("Ausdruck von: ") + caption, QString()};
    if (loaded)
        expected << firstLine;
    expected << QStringLiteral("Grüße aus Köln");
    QCOMPARE(lines, expected);
}

// A document that needs three pages gives a job of three pages, and each
// page begins with the line the layout put first on it.
void tst_Printing::pageCountFollowsTheLayout()
{
    TForm2* doc = NewDoc();
    int count = 1;
    do {
        doc->Quelltext->SetText(Lines(++count));
    } while (LayoutPageCount(doc) < 3);
    const int firstOnPage3 = count; // the line that made the third page
    count += 5;
    doc->Quelltext->SetText(Lines(count));
    QCOMPARE(LayoutPageCount(doc), 3);
    const int before = int(Cups->Jobs().size());

    PressCtrlP(doc);
    QTRY_VERIFY_WITH_TIMEOUT(!Printer()->Printing(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(int(Cups->Jobs().size()), before + 1, 30000);
    const QString pdf = Cups->Jobs().last().DataFile;
    QCOMPARE(PdfPageCount(pdf), 3);

    QProcess tool;
    tool.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"), QStringLiteral("3"), pdf,
                QStringLiteral("-")});
    QVERIFY(tool.waitForFinished(30000));
    const QString page3 = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    QVERIFY2(page3.startsWith(QString::fromLatin1(Lines(firstOnPage3).split('\n').last().trimmed())),
             qPrintable(page3.left(40)));
    QVERIFY(page3.endsWith(QString::fromLatin1(Lines(count).split('\n').last().trimmed())));
}

// "Querformat" and 3 copies applied with "OK" reach the job; a change left
// with "Abbrechen" does not, but the dialog keeps showing it.
void tst_Printing::settingsReachTheJob()
{
    TForm2* doc = NewDoc();
    Type(doc->Quelltext, QStringLiteral("Quer"));

    EditDriver::Choose(doc->Druckeinstellungen1);
    QVERIFY(Form5->isVisible());
    QVERIFY(!Form5->isModal());
    QCOMPARE(Form5->RadioGroup1->ItemIndex(), 0);
    QCOMPARE(Form5->SpinEdit1->Text(), QStringLiteral("1"));
    QTest::mouseClick(Form5->RadioGroup1->Button(1), Qt::LeftButton);
    QCOMPARE(Form5->RadioGroup1->ItemIndex(), 1);
    Form5->SpinEdit1->setFocus();
    QTest::keyClick(Form5->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    Type(Form5->SpinEdit1, QStringLiteral("3"));
    QCOMPARE(Form5->SpinEdit1->Text(), QStringLiteral("3"));
    QTest::mouseClick(Form5->Button2, Qt::LeftButton);
    QVERIFY(!Form5->isVisible());
    QCOMPARE(P->Ui.Messages.size(), 0);
    QCOMPARE(Printer()->Orientation(), poLandscape);
    QCOMPARE(Printer()->Copies(), 3);

    EditDriver::Choose(doc->Druckeinstellungen1);
    QTest::mouseClick(Form5->RadioGroup1->Button(0), Qt::LeftButton);
    QTest::keyClick(Form5->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    Type(Form5->SpinEdit1, QStringLiteral("5"));
    QTest::mouseClick(Form5->Button1, Qt::LeftButton);
    QVERIFY(!Form5->isVisible());

    const int before = int(Cups->Jobs().size());
    PressCtrlP(doc);
    QTRY_VERIFY_WITH_TIMEOUT(!Printer()->Printing(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(int(Cups->Jobs().size()), before + 1, 30000);
    const TPrivateCups::TJob job = Cups->Jobs().last();
    QCOMPARE(job.Copies, 3);
    const QList<QSizeF> sizes = PdfPageSizes(job.DataFile);
    QCOMPARE(sizes.size(), 1);
    QVERIFY2(sizes.first().width() > sizes.first().height(), "the page is not landscape");

    EditDriver::Choose(doc->Druckeinstellungen1);
    QCOMPARE(Form5->RadioGroup1->ItemIndex(), 0);
    QCOMPARE(Form5->SpinEdit1->Text(), QStringLiteral("5"));
}

// The face, style, size and colour chosen with "Schriftart" are the printout's.
void tst_Printing::editorFontCarriesOver()
{
    TForm2* doc = NewDoc();
    Type(doc->Quelltext, QStringLiteral("Farbig"));
    P->Ui.OnFontDialog = [](TFontDialog& dialog) {
        QFont font(QStringLiteral("Courier New"), 20);
        font.setBold(true);
        dialog.Font = font;
        dialog.FontColor = QColor(255, 0, 0);
        return true;
    };
    EditDriver::Choose(doc->Schriftart1);
    const int before = int(Cups->Jobs().size());
    PressCtrlP(doc);
    QTRY_VERIFY_WITH_TIMEOUT(!Printer()->Printing(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(int(Cups->Jobs().size()), before + 1, 30000);
    const QString pdf = Cups->Jobs().last().DataFile;

    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    QVERIFY(fonts.waitForFinished(30000));
    const QString fontList = QString::fromUtf8(fonts.readAllStandardOutput());
    QVERIFY2(fontList.contains(QStringLiteral("Mono-Bold")), qPrintable(fontList));

    // 20 points: the header's words are about 20 points high.
    const QRectF box = WordBox(pdf, QStringLiteral("Ausdruck"));
    QVERIFY2(box.height() > 18 && box.height() < 26, qPrintable(QString::number(box.height())));

    // Red text, and nothing dark.
    const QString png = Dir->filePath(QStringLiteral("seite"));
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"), pdf, png}),
             0);
    const QImage image(png + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    int red = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 100 && c.blue() < 100)
                ++red;
            if (c.red() < 100)
                ++dark;
        }
    }
    QVERIFY2(red > 20, qPrintable(QString::number(red)));
    QCOMPARE(dark, 0);
}

// While a long job runs the program handles its events, shows the job's
// progress after about half a second, and refuses a second "Drucken" and an
// "OK" of the settings without disturbing the job.
void tst_Printing::runningJobKeepsTheProgramGoing()
{
    TForm2* doc = NewDoc();
    doc->Quelltext->SetText(LongText());
    const int pages = LayoutPageCount(doc);
    const int before = int(Cups->Jobs().size());

    PressCtrlP(doc);
    QVERIFY(Printer()->Printing());
    PressCtrlP(doc);
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages.first().Text, ErrorText(kPrinting));
    QCOMPARE(P->Ui.Messages.first().Flags, MB_OK + MB_ICONSTOP);

    EditDriver::Choose(doc->Druckeinstellungen1);
    QTest::mouseClick(Form5->RadioGroup1->Button(1), Qt::LeftButton);
    QTest::mouseClick(Form5->Button2, Qt::LeftButton);
    QVERIFY(!Form5->isVisible());
    QCOMPARE(P->Ui.Messages.size(), 2);
    QCOMPARE(P->Ui.Messages.last().Text, ErrorText(kPrinting));

    bool ranWhilePrinting = false;
    QTimer::singleShot(50, [&] { ranWhilePrinting = Printer()->Printing(); });
    QTRY_VERIFY_WITH_TIMEOUT(Printer()->ProgressDialog() && Printer()->ProgressDialog()->isVisible(), 10000);
    QVERIFY(ranWhilePrinting);
    QVERIFY(Printer()->Printing());
    QVERIFY(!Printer()->ProgressDialog()->isModal());
    QVERIFY(Printer()->ProgressDialog()->labelText().contains(QStringLiteral("Gedruckte Seiten: ")));
    Type(doc->Quelltext, QStringLiteral("weiter"));

    QTRY_VERIFY_WITH_TIMEOUT(!Printer()->Printing(), 120000);
    QTRY_COMPARE_WITH_TIMEOUT(int(Cups->Jobs().size()), before + 1, 30000);
    const TPrivateCups::TJob job = Cups->Jobs().last();
    QCOMPARE(PdfPageCount(job.DataFile), pages);
    const QList<QSizeF> sizes = PdfPageSizes(job.DataFile);
    QVERIFY(sizes.first().width() < sizes.first().height());
    QCOMPARE(P->Ui.Messages.size(), 2);
}

// "Abbrechen" in the progress dialog ends the job at once; the spooler gets
// nothing, and the next printout goes out as usual.
void tst_Printing::cancelSendsNothing()
{
    TForm2* doc = NewDoc();
    doc->Quelltext->SetText(LongText());
    const int before = int(Cups->Jobs().size());
    PressCtrlP(doc);
    QTRY_VERIFY_WITH_TIMEOUT(Printer()->ProgressDialog() && Printer()->ProgressDialog()->isVisible(), 10000);
    QPointer<QProgressDialog> dialog = Printer()->ProgressDialog();
    QPushButton* cancel = CancelButton(dialog);
    QVERIFY(cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!Printer()->Printing());
    QTRY_VERIFY(!dialog);
    QTest::qWait(1500);
    QCOMPARE(int(Cups->Jobs().size()), before);
    QCOMPARE(P->Ui.Messages.size(), 0);

    doc->Quelltext->SetText("Danach");
    PressCtrlP(doc);
    QTRY_VERIFY_WITH_TIMEOUT(!Printer()->Printing(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(int(Cups->Jobs().size()), before + 1, 30000);
    QVERIFY(PdfText(Cups->Jobs().last().DataFile).contains(QStringLiteral("Danach")));
}

// The job keeps what it prints: the window may close while it runs.
void tst_Printing::closingTheWindowDuringItsJob()
{
    QPointer<TForm2> doc = NewDoc();
    doc->Quelltext->SetText(LongText() + "Letzte Zeile");
    doc->Quelltext->SetModified(false);
    const int pages = LayoutPageCount(doc);
    const int before = int(Cups->Jobs().size());
    PressCtrlP(doc);
    QTest::qWait(100);
    QVERIFY(Printer()->Printing());
    doc->Schlieen1->Click();
    QTRY_VERIFY(!doc);
    QTRY_VERIFY_WITH_TIMEOUT(!Printer()->Printing(), 120000);
    QTRY_COMPARE_WITH_TIMEOUT(int(Cups->Jobs().size()), before + 1, 30000);
    const QString pdf = Cups->Jobs().last().DataFile;
    QCOMPARE(PdfPageCount(pdf), pages);
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(pages), pdf, QStringLiteral("-")});
    QVERIFY(tool.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(tool.readAllStandardOutput()).contains(QStringLiteral("Letzte Zeile")));
    QCOMPARE(P->Ui.Messages.size(), 0);
}

// The dialog stops at the printer's 16-bit limit; a spooler that allows fewer
// copies (CUPS: 9999 unless configured) refuses the job, and says so.
void tst_Printing::copiesAboveTheSpoolersLimit()
{
    TForm2* doc = NewDoc();
    Type(doc->Quelltext, QStringLiteral("Viele"));
    EditDriver::Choose(doc->Druckeinstellungen1);
    Form5->SpinEdit1->setFocus();
    QTest::keyClick(Form5->SpinEdit1, Qt::Key_A, Qt::ControlModifier);
    Type(Form5->SpinEdit1, QStringLiteral("40000"));
    QCOMPARE(Form5->SpinEdit1->Text(), QStringLiteral("32767"));
    QTest::mouseClick(Form5->Button2, Qt::LeftButton);
    QCOMPARE(Printer()->Copies(), TPrinter::MaxCopies);

    const int before = int(Cups->Jobs().size());
    PressCtrlP(doc);
    QTRY_VERIFY_WITH_TIMEOUT(!Printer()->Printing(), 30000);
    QCOMPARE(P->Ui.Messages.size(), 1);
    QVERIFY2(P->Ui.Messages.first().Text.startsWith(QStringLiteral("Der Druckauftrag wurde abgelehnt: ")),
             qPrintable(P->Ui.Messages.first().Text));
    QTest::qWait(500);
    QCOMPARE(int(Cups->Jobs().size()), before);
}

void tst_Printing::fullTempFolder_data()
{
    QTest::addColumn<bool>("tmpfs");
    QTest::newRow("Dateigröße begrenzt") << false;
    QTest::newRow("tmpfs voll") << true;
}

// A print file that cannot be written whole goes nowhere: the spooler gets no
// job, the user learns why, and the piece written is removed.
void tst_Printing::fullTempFolder()
{
    QFETCH(bool, tmpfs);
    TForm2* doc = NewDoc();
    doc->Quelltext->SetText(Lines(3000));
    const int before = int(Cups->Jobs().size());
    const QString folder = Dir->filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(folder));
    {
        TFullTempFolder full(folder, tmpfs);
        if (!full.Ready())
            QSKIP("cannot make the temporary folder full here");
        PressCtrlP(doc);
        QTRY_VERIFY_WITH_TIMEOUT(!Printer()->Printing(), 30000);
        QCOMPARE(full.PrintFiles(), QStringList());
    }
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages.first().Text, ErrorText("Zu wenig Speicherplatz"));
    QCOMPARE(P->Ui.Messages.first().Flags, MB_OK + MB_ICONSTOP);
    QTest::qWait(1000);
    QCOMPARE(int(Cups->Jobs().size()), before);
}

void tst_Printing::noDefaultPrinter_data()
{
    QTest::addColumn<bool>("otherInstalled");
    QTest::newRow("no printer installed") << false;
    QTest::newRow("installed, none the default") << true;
}

// Nothing is printed; "Drucken" and "OK" of the settings report it, the
// dialog already hidden.
void tst_Printing::noDefaultPrinter()
{
    QFETCH(bool, otherInstalled);
    QVERIFY2(Cups->RemoveQueue(kQueue), qPrintable(Failure()));
    if (otherInstalled)
        QVERIFY2(Cups->AddQueue(kOtherQueue, false), qPrintable(Failure()));
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    const int before = int(Cups->Jobs().size());

    TForm2* doc = NewDoc();
    Type(doc->Quelltext, QStringLiteral("Nichts"));
    PressCtrlP(doc);
    QVERIFY(!Printer()->Printing());
    QCOMPARE(P->Ui.Messages.size(), 1);
    QCOMPARE(P->Ui.Messages.first().Text, ErrorText(kNoDefaultPrinter));
    QCOMPARE(P->Ui.Messages.first().Caption, P->App->Title);
    QCOMPARE(P->Ui.Messages.first().Flags, MB_OK + MB_ICONSTOP);

    EditDriver::Choose(doc->Druckeinstellungen1);
    QTest::mouseClick(Form5->Button2, Qt::LeftButton);
    QVERIFY(!Form5->isVisible());
    QCOMPARE(P->Ui.Messages.size(), 2);
    QCOMPARE(P->Ui.Messages.last().Text, ErrorText(kNoDefaultPrinter));
    QTest::qWait(300);
    QCOMPARE(int(Cups->Jobs().size()), before);
}

// The settings belong to the printer first used; when that one is removed,
// the default of the moment takes the job, with the settings applied.
void tst_Printing::removedPrinterGivesWayToTheDefault()
{
    TForm2* doc = NewDoc();
    Type(doc->Quelltext, QStringLiteral("Umgezogen"));
    EditDriver::Choose(doc->Druckeinstellungen1);
    Form5->SpinEdit1->setFocus();
    QTest::keyClick(Form5->SpinEdit1, Qt::Key_Up);
    QCOMPARE(Form5->SpinEdit1->Text(), QStringLiteral("2"));
    QTest::mouseClick(Form5->Button2, Qt::LeftButton);
    QCOMPARE(Printer()->PrinterName(), kQueue);

    QVERIFY2(Cups->RemoveQueue(kQueue), qPrintable(Failure()));
    QVERIFY2(Cups->AddQueue(kOtherQueue, true), qPrintable(Failure()));
    const int before = int(Cups->Jobs().size());
    PressCtrlP(doc);
    QTRY_VERIFY_WITH_TIMEOUT(!Printer()->Printing(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(int(Cups->Jobs().size()), before + 1, 30000);
    QCOMPARE(Cups->Jobs().last().Queue, kOtherQueue);
    QCOMPARE(Cups->Jobs().last().Copies, 2);
    QCOMPARE(P->Ui.Messages.size(), 0);
}

QTEST_MAIN(tst_Printing)
#include "tst_printing.moc"
