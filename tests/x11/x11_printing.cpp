// Printing in real X windows, with the program's real message boxes: a box
// that refuses a second printout while one runs is never covered by the
// running job's progress window. The X server's own stacking order decides
// what the user sees. Run under an X server of its own
// (tests/scripts/with_xvfb.sh) with a CUPS scheduler of the test's own.
#include "Application.h"
#include "ColMemo.h"
#include "ErrorBox.h"
#include "Menus.h"
#include "PrivateCups.h"
#include "Printing.h"
#include "ProgramFixture.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit5.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

const QString kQueue = QStringLiteral("Zentaril");

// A document that keeps the printer busy for several seconds.
QByteArray LongText()
{
    const QByteArray line = "<p class=\"absatz\">Ein l\xE4ngerer Absatz, der die Zeile f\xFCllt und weiter geht.</p>\r\n";
    QByteArray text;
    text.reserve(6 << 20);
    while (text.size() < (6 << 20))
        text += line;
    return text;
}

// The windows directly below the root window, bottom to top, as the X server
// stacks them (no window manager runs here).
QList<WId> StackingOrder()
{
    QGuiApplication::sync();
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return {};
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    QList<WId> order;
    if (!tree)
        return order;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        order.append(children[i]);
    std::free(tree);
    return order;
}

// The program's shown top-level windows that the X server stacks above `box`.
QStringList WindowsAbove(QWidget* box)
{
    const QList<WId> order = StackingOrder();
    const qsizetype at = order.indexOf(box->winId());
    if (at < 0)
        return {QStringLiteral("<box not stacked>")};
    QStringList above;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != box && w->isVisible() && w->testAttribute(Qt::WA_WState_Created) && order.indexOf(w->winId()) > at)
            above << (w->windowTitle().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->windowTitle());
    return above;
}

} // namespace

class x11_Printing : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void refusalStaysAboveTheProgress_data();
    void refusalStaysAboveTheProgress();

private:
    std::unique_ptr<TPrivateCups> Cups;
    std::unique_ptr<TProgramFixture> P;
};

void x11_Printing::initTestCase()
{
    Cups = std::make_unique<TPrivateCups>();
    QVERIFY2(Cups->Start(), qPrintable(Cups->Error()));
    QVERIFY2(Cups->AddQueue(kQueue, true), qPrintable(Cups->Error()));
    QCOMPARE(QPrinterInfo::defaultPrinter().printerName(), kQueue);
}

void x11_Printing::init()
{
    P = std::make_unique<TProgramFixture>();
    // The real boxes, modal as the user meets them.
    SetUi(nullptr);
    Form1->resize(900, 650);
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void x11_Printing::cleanup()
{
    FreePrinter();
    P.reset();
    TProgramFixture::ProcessEvents();
}

void x11_Printing::cleanupTestCase()
{
    Cups.reset();
}

void x11_Printing::refusalStaysAboveTheProgress_data()
{
    QTest::addColumn<bool>("settings"); // "OK" of the print settings, else a second Ctrl+P
    QTest::addColumn<bool>("progressFirst");
    QTest::newRow("Drucken, Kasten vor dem Fortschritt") << false << false;
    QTest::newRow("Drucken, Fortschritt schon offen") << false << true;
    QTest::newRow("Einstellungen OK, Kasten vor dem Fortschritt") << true << false;
}

// The box comes up while the job runs and is left open for longer than the
// job waits before it shows its progress; nothing of the program is stacked
// above it the whole time. Once it is answered, the progress shows.
void x11_Printing::refusalStaysAboveTheProgress()
{
    QFETCH(bool, settings);
    QFETCH(bool, progressFirst);
    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    doc->Quelltext->SetText(LongText());
    QTest::keyClick(doc->Quelltext, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(Printer()->Printing());
    if (progressFirst) {
        QTRY_VERIFY_WITH_TIMEOUT(Printer()->ProgressDialog() && Printer()->ProgressDialog()->isVisible(), 10000);
        QVERIFY(QTest::qWaitForWindowExposed(Printer()->ProgressDialog()));
    }

    if (settings) {
        doc->Druckeinstellungen1->Click();
        QVERIFY(QTest::qWaitForWindowExposed(Form5));
    }

    QString text;
    QStringList aboveAtOnce, aboveLater;
    bool progressWhileOpen = false;
    QTimer::singleShot(0, [&] {
        QPointer<QMessageBox> box;
        const bool opened = QTest::qWaitFor(
            [&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); }, 5000);
        if (!opened || !QTest::qWaitForWindowExposed(box))
            return;
        text = box->text();
        aboveAtOnce = WindowsAbove(box);
        QTest::qWait(1500);
        if (!box)
            return;
        aboveLater = WindowsAbove(box);
        progressWhileOpen = Printer()->ProgressDialog() && Printer()->ProgressDialog()->isVisible();
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    // A box left open would hold the test for ever.
    QTimer rescue;
    rescue.setSingleShot(true);
    connect(&rescue, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    rescue.start(30000);
    if (settings) {
        QTest::mouseClick(Form5->Button2, Qt::LeftButton);
    } else {
        QTest::keyClick(doc->Quelltext, Qt::Key_P, Qt::ControlModifier);
    }

    QCOMPARE(text, ErrorBoxText(QString::fromUtf8(kPrinting)));
    QCOMPARE(aboveAtOnce, QStringList());
    QCOMPARE(aboveLater, QStringList());
    QCOMPARE(progressWhileOpen, progressFirst);
    QVERIFY2(Printer()->Printing(), "the job ended too soon to show its progress afterwards");
    QTRY_VERIFY_WITH_TIMEOUT(Printer()->ProgressDialog() && Printer()->ProgressDialog()->isVisible(), 5000);
    Printer()->Abort();
}

QTEST_MAIN(x11_Printing)
#include "x11_printing.moc"
