// Files users really have, large and odd: a long HTML file, a minified page
// on a single line, two million empty lines, and a line too long to take.
// Each opens in a document window as the program opens it, shows its
// colours where they are visible, scrolls to its end, takes typing and is
// saved byte for byte. Long loading and saving show that they are working,
// and nothing of that stays behind, also when they fail.
#include "Application.h"
#include "Busy.h"
#include "ColMemo.h"
#include "ErrorBox.h"
#include "Menus.h"
#include "ProgramFixture.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>


namespace {

// Generated HTML of at least `bytes` bytes, CR LF line breaks: tags with
// quoted values, comments, text, tab-indented rows; the last line is
// "</body></html>" without a line break after it.
QByteArray Html(qint64 bytes)
{
    QByteArray text;
    text.reserve(bytes + 256);
    text += "<html>\r\n<head><title>Gro\xDF</title></head>\r\n<body>\r\n";
    for (int n = 0; text.size() < bytes; ++n) {
        const QByteArray k = QByteArray::number(n);
        switch (n % 5) {
        case 0: text += "<h2 id=\"a" + k + "\">Abschnitt " + k + "</h2>\r\n"; break;
        case 1: text += "<p>Ein Absatz mit <b>fettem</b> Text, Nummer " + k + ".</p>\r\n"; break;
        case 2: text += "<!-- Kommentar " + k + " -->\r\n"; break;
        case 3: text += "\t<tr class=\"zeile\"><td>Zelle " + k + "</td></tr>\r\n"; break;
        default: text += "Nur Text in Zeile " + k + "\r\n"; break;
        }
    }
    text += "</body></html>";
    return text;
}

// Minified HTML: the same, without line breaks.
QByteArray Minified(qint64 bytes)
{
    QByteArray text = Html(bytes);
    text.replace("\r\n", "");
    return text;
}

bool IsBlue(const QColor& c)
{
    return c.blue() > 160 && c.red() < 90 && c.green() < 90;
}

// Pixels in clBlue, or near it, inside a band of the memo's viewport.
int BluePixels(TColorMemo* memo, const QRect& band)
{
    const QImage image = memo->viewport()->grab().toImage();
    int n = 0;
    const QRect r = band & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += IsBlue(image.pixelColor(x, y));
    return n;
}

// The viewport band of the caret's line.
QRect CaretBand(TColorMemo* memo)
{
    const QRect caret = memo->PositionRect(memo->CaretPosition());
    return QRect(0, caret.top(), memo->viewport()->width(), caret.height());
}

// What long work showed while it ran: the cursor and the progress dialog,
// looked at by a timer whenever the work lets the program handle events.
struct TWatch {
    QTimer Timer;
    QList<Qt::CursorShape> Cursors;
    QList<int> Values;

    TWatch()
    {
        Timer.setInterval(0);
        QObject::connect(&Timer, &QTimer::timeout, [this] {
            const QCursor* cursor = QApplication::overrideCursor();
            Cursors << (cursor ? cursor->shape() : Qt::ArrowCursor);
            if (QProgressDialog* dialog = TBusy::Dialog(); dialog && dialog->isVisible())
                Values << dialog->value();
        });
        Timer.start();
    }
};

// Nothing of the work's indication is left.
bool NothingLeft()
{
    if (QApplication::overrideCursor() || TBusy::Dialog())
        return false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(w) && w->isVisible())
            return false;
    return true;
}

} // namespace

class tst_LargeFiles : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void largeHtmlFile();
    void minifiedPageOnOneLine();
    void twoMillionEmptyLines();
    void lineOfAnyLengthOpens();
    void openedTextKeepsItsWidth();
    void longWorkShowsThatItWorks();
    void nothingStaysAfterAFailure_data();
    void nothingStaysAfterAFailure();
    void closeRequestWaitsForTheWork_data();
    void closeRequestWaitsForTheWork();

private:
    std::unique_ptr<TProgramFixture> P;
    std::unique_ptr<QTemporaryDir> Dir;
    QString Path(const QString& name) const { return Dir->filePath(name); }
    // A new document window with the file loaded as the program loads it;
    // null (and a failure recorded) when the load failed.
    TForm2* Open(const QString& path)
    {
        Form1->Neu1Click(nullptr);
        TForm2* doc = Form1->ActiveMDIChild();
        const bool ok = Guard([&] { doc->DateiLaden(path); });
        if (!ok)
            qWarning("loading %s failed", qPrintable(path));
        TProgramFixture::ProcessEvents();
        return ok ? doc : nullptr;
    }
    // "Speichern" as the menu runs it.
    void Save(TForm2* doc) { doc->Speichern1->Action()->trigger(); }
};

void tst_LargeFiles::init()
{
    P = std::make_unique<TProgramFixture>();
    Dir = std::make_unique<QTemporaryDir>();
    QVERIFY(Dir->isValid());
    Form1->resize(900, 700);
    TProgramFixture::ProcessEvents();
}

void tst_LargeFiles::cleanup()
{
    TBusy::SetDelay(500);
    P.reset();
    Dir.reset();
}

// Large enough that loading it takes longer than the progress delay (a
// 100 MB file is measured by bench/large_files.sh; it takes the same path).
void tst_LargeFiles::largeHtmlFile()
{
    const QByteArray bytes = Html(20 * 1000 * 1000);
    WriteFileBytes(Path("gross.htm"), bytes);
    TForm2* doc = Open(Path("gross.htm"));
    QVERIFY(doc);
    TColorMemo* memo = doc->Quelltext;
    QCOMPARE(memo->TextLength(), qint64(bytes.size()));
    QCOMPARE(memo->Modified(), false);

    // Coloured where visible: the first line holds "<html>".
    QVERIFY(BluePixels(memo, CaretBand(memo)) > 0);

    // To the end, coloured there too, and typing goes in there.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    TProgramFixture::ProcessEvents();
    QCOMPARE(memo->TopRow(), memo->LastTopRow());
    QVERIFY(BluePixels(memo, CaretBand(memo)) > 0);
    QTest::keyClicks(memo, "<p>");
    TProgramFixture::ProcessEvents();
    Save(doc);
    QCOMPARE(P->Ui.Messages.size(), 0);
    QCOMPARE(ReadFileBytes(Path("gross.htm")), bytes + "<p>");
    QCOMPARE(memo->Modified(), false);
}

// A 5 MB page on a single line: shown wrapped and coloured, the end reached,
// typing in the middle of the line, saved as it stands.
void tst_LargeFiles::minifiedPageOnOneLine()
{
    const QByteArray bytes = Minified(5 * 1000 * 1000);
    QVERIFY(!bytes.contains('\n'));
    WriteFileBytes(Path("seite.min.htm"), bytes);
    TForm2* doc = Open(Path("seite.min.htm"));
    QVERIFY(doc);
    TColorMemo* memo = doc->Quelltext;
    QCOMPARE(memo->LineCount(), 1);
    QVERIFY(BluePixels(memo, CaretBand(memo)) > 0);

    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    TProgramFixture::ProcessEvents();
    QCOMPARE(memo->SelStart(), bytes.size());
    QVERIFY(BluePixels(memo, CaretBand(memo)) > 0);

    // In the middle, just before a tag, and then at the end.
    const int middle = int(bytes.indexOf('<', bytes.size() / 2));
    memo->SetSelStart(middle);
    QTest::keyClicks(memo, "<i>");
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClicks(memo, ">");
    TProgramFixture::ProcessEvents();
    QByteArray expected = bytes;
    expected.insert(middle, "<i>");
    Save(doc);
    QCOMPARE(P->Ui.Messages.size(), 0);
    QCOMPARE(ReadFileBytes(Path("seite.min.htm")), expected);
}

void tst_LargeFiles::twoMillionEmptyLines()
{
    const QByteArray bytes = QByteArray("\r\n").repeated(2 * 1000 * 1000);
    WriteFileBytes(Path("leer.txt"), bytes);
    TForm2* doc = Open(Path("leer.txt"));
    QVERIFY(doc);
    TColorMemo* memo = doc->Quelltext;
    QCOMPARE(memo->LineCount(), 2 * 1000 * 1000 + 1);

    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    TProgramFixture::ProcessEvents();
    QCOMPARE(memo->TopRow(), memo->LastTopRow());
    QTest::keyClicks(memo, "Ende");
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(memo, "Anfang");
    TProgramFixture::ProcessEvents();
    Save(doc);
    QCOMPARE(P->Ui.Messages.size(), 0);
    QCOMPARE(ReadFileBytes(Path("leer.txt")), "Anfang" + bytes + "Ende");
}

// A line of more than ten million characters (once refused, when the base
// control laid every line out whole) opens whole and saves byte for byte.
void tst_LargeFiles::lineOfAnyLengthOpens()
{
    QByteArray bytes("<p>kurz</p>\r\n");
    bytes += QByteArray(10 * 1000 * 1000 + 1 - 4, 'x') + "</p>";
    bytes += "\r\n<p>kurz</p>";
    WriteFileBytes(Path("lang.htm"), bytes);
    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    QVERIFY(Guard([&] { doc->DateiLaden(Path("lang.htm")); }));
    QCOMPARE(P->Ui.Messages.size(), 0);
    QCOMPARE(doc->Quelltext->Text(), bytes);
    QCOMPARE(doc->Quelltext->Modified(), false);
    QCOMPARE(doc->Quelltext->LineText(1).size(), 10 * 1000 * 1000 + 1);
    QVERIFY(NothingLeft());
}

// A text edit whose width changes makes a layout object for every line it
// holds (some 340 bytes each, more than the line itself): a window opened
// with a file has its width before the text comes, and the tiling after it
// changes no width. Two files opened one after the other.
void tst_LargeFiles::openedTextKeepsItsWidth()
{
    struct TWidthSpy : QObject {
        int WithText = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* memo = qobject_cast<TColorMemo*>(watched);
            if (memo && event->type() == QEvent::Resize) {
                auto* resize = static_cast<QResizeEvent*>(event);
                if (resize->oldSize().width() != resize->size().width() && memo->LineCount() > 1)
                    ++WithText;
            }
            return false;
        }
    } spy;
    const QByteArray bytes = Html(200 * 1000);
    WriteFileBytes(Path("eins.htm"), bytes);
    WriteFileBytes(Path("zwei.htm"), bytes);
    qApp->installEventFilter(&spy);
    Form1->OpenFiles({Path("eins.htm")});
    TProgramFixture::ProcessEvents();
    Form1->OpenFiles({Path("zwei.htm")});
    TProgramFixture::ProcessEvents();
    qApp->removeEventFilter(&spy);
    QCOMPARE(Form1->MDIChildren().size(), 2);
    for (TForm2* doc : Form1->MDIChildren())
        QCOMPARE(doc->Quelltext->TextLength(), qint64(bytes.size()));
    QCOMPARE(spy.WithText, 0);
}

// Loading and saving a large file: the wait cursor throughout, the progress
// bar climbing once the delay is over, and neither left afterwards. The
// memo loads even this file within the delay, so the delay is taken away.
void tst_LargeFiles::longWorkShowsThatItWorks()
{
    const QByteArray bytes = Html(30 * 1000 * 1000);
    WriteFileBytes(Path("lang.htm"), bytes);
    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    TBusy::SetDelay(0);
    {
        TWatch watch;
        QVERIFY(Guard([&] { doc->DateiLaden(Path("lang.htm")); }));
        QVERIFY(!watch.Values.isEmpty());
        QVERIFY(watch.Values.last() > watch.Values.first());
        QCOMPARE(watch.Cursors.count(Qt::WaitCursor), watch.Cursors.size());
    }
    QVERIFY(NothingLeft());
    QCOMPARE(doc->Quelltext->TextLength(), qint64(bytes.size()));

    QTest::keyClicks(doc->Quelltext, "x");
    {
        TWatch watch;
        Save(doc);
        QVERIFY(!watch.Values.isEmpty());
        QVERIFY(std::is_sorted(watch.Values.begin(), watch.Values.end()));
        QCOMPARE(watch.Cursors.count(Qt::WaitCursor), watch.Cursors.size());
    }
    QVERIFY(NothingLeft());
    QCOMPARE(P->Ui.Messages.size(), 0);
    QCOMPARE(ReadFileBytes(Path("lang.htm")), "x" + bytes);
}

void tst_LargeFiles::nothingStaysAfterAFailure_data()
{
    QTest::addColumn<QString>("work");
    QTest::newRow("NUL at the end") << "nul";
    QTest::newRow("a directory by the file's name") << "directory";
    QTest::newRow("save where a directory stands") << "save";
}

// The progress shows at once (no delay), the work fails after it: the error
// box appears with neither the wait cursor nor the progress dialog left. A
// failed load leaves the text as it was, with its undo step, although the
// failure is found only at the file's end.
void tst_LargeFiles::nothingStaysAfterAFailure()
{
    QFETCH(QString, work);
    TBusy::SetDelay(0);
    QByteArray bytes = Html(4 * 1000 * 1000);
    if (work == "nul")
        bytes += '\0';
    if (work == "directory")
        QVERIFY(QDir(Dir->path()).mkdir("seite.htm"));
    else
        WriteFileBytes(Path("seite.htm"), bytes);
    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    TWatch watch;
    if (work == "save") {
        QVERIFY(Guard([&] { doc->DateiLaden(Path("seite.htm")); }));
        QVERIFY(NothingLeft());
        // A directory now stands where the file was: the text is made,
        // then the file cannot be.
        QVERIFY(QFile::remove(Path("seite.htm")));
        QVERIFY(QDir(Dir->path()).mkdir("seite.htm"));
        QTest::keyClicks(doc->Quelltext, "x");
        watch.Values.clear();
        Save(doc);
        QCOMPARE(P->Ui.Messages.size(), 1);
        QCOMPARE(P->Ui.Messages[0].Text,
                 QStringLiteral("Datei %1 kann nicht erstellt werden.").arg(Path("seite.htm")));
        QCOMPARE(doc->Quelltext->Modified(), true);
    } else {
        const QByteArray before = Html(2 * 1000 * 1000);
        doc->Quelltext->SetText(before);
        doc->Quelltext->ClearUndo();
        doc->Quelltext->SetModified(false);
        QTest::keyClicks(doc->Quelltext, "bleibt");
        QVERIFY(!Guard([&] { doc->DateiLaden(Path("seite.htm")); }));
        QCOMPARE(P->Ui.Messages.size(), 1);
        QCOMPARE(doc->Caption(), QStringLiteral("Unbenannt"));
        QCOMPARE(doc->Quelltext->Text(), "bleibt" + before);
        QCOMPARE(doc->Quelltext->Modified(), true);
        QVERIFY(doc->Quelltext->CanUndo());
        doc->Quelltext->Undo();
        QCOMPARE(doc->Quelltext->Text(), before);
    }
    // A directory is refused before any work worth a progress bar.
    if (work != "directory")
        QVERIFY(!watch.Values.isEmpty());
    QCOMPARE(watch.Cursors.count(Qt::WaitCursor), watch.Cursors.size());
    QVERIFY(NothingLeft());
}

// While long work lets the windows paint, the window manager may ask the
// frame to close (its close button). The request waits until the work is
// done, as it would wait in the queue of a program busy in one go: asked
// halfway, the save question would be about half a text, and "Ja" would
// write it.
void tst_LargeFiles::closeRequestWaitsForTheWork_data()
{
    QTest::addColumn<bool>("saving");
    QTest::newRow("while loading") << false;
    QTest::newRow("while saving") << true;
}

void tst_LargeFiles::closeRequestWaitsForTheWork()
{
    QFETCH(bool, saving);
    const QByteArray bytes = Html(5 * 1000 * 1000);
    WriteFileBytes(Path("seite.htm"), bytes);
    TForm2* doc = nullptr;
    if (saving) {
        doc = Open(Path("seite.htm"));
        QVERIFY(doc);
        QTest::keyClicks(doc->Quelltext, "x");
    } else {
        Form1->Neu1Click(nullptr);
        doc = Form1->ActiveMDIChild();
    }
    TBusy::SetDelay(0);
    // "Ja" to any question: a question asked halfway would save.
    P->Ui.Answers = {IDYES, IDYES};
    bool requested = false;
    bool terminatedDuringWork = false;
    QTimer::singleShot(0, [&] {
        requested = true;
        Form1->close();
        terminatedDuringWork = Application->Terminated();
    });
    QVERIFY(Guard([&] {
        if (saving)
            Save(doc);
        else
            doc->DateiLaden(Path("seite.htm"));
    }));
    QVERIFY(requested);
    QVERIFY(!terminatedDuringWork);
    QCOMPARE(P->Ui.Messages.size(), 0);
    QCOMPARE(doc->Quelltext->Text(), saving ? "x" + bytes : bytes);
    QVERIFY(!doc->Quelltext->Modified());
    QCOMPARE(ReadFileBytes(Path("seite.htm")), saving ? "x" + bytes : bytes);

    // Then the frame closes: nothing is left to ask about.
    TProgramFixture::ProcessEvents();
    QVERIFY(Application->Terminated());
    QCOMPARE(P->Ui.Messages.size(), 0);
}

QTEST_MAIN(tst_LargeFiles)
#include "tst_large_files.moc"
