// The "?" menu of the frame and of the document windows: the about box and
// the two contact links handed to the desktop shell.
#include "ContactLinks.h"
#include "FakeShell.h"
#include "Menus.h"
#include "Panel.h"
#include "ProgramFixture.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit4.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QUrl>

#include <algorithm>

class tst_AboutBox : public QObject {
    Q_OBJECT

private slots:
    void layout();
    void panelBevels();
    void oneBoxFromBothMenus();
    void enterCloses();
    void contactRequests_data();
    void contactRequests();
};

void tst_AboutBox::layout()
{
    TProgramFixture p;
    TAboutBox* box = AboutBox;
    QCOMPARE(box->windowTitle(), QStringLiteral("Info"));
    QCOMPARE(box->size(), QSize(241, 133));
    QCOMPARE(box->minimumSize(), box->maximumSize());
    QVERIFY(!(box->windowFlags() & Qt::WindowStaysOnTopHint));
    // A dialog border: a close box, nothing to minimise or maximise.
    QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!box->isVisible());
    QCOMPARE(box->Panel1->geometry(), QRect(8, 8, 225, 81));
    QCOMPARE(box->Panel1->BevelOuter(), bvLowered);
    QCOMPARE(box->Panel1->BevelInner(), bvRaised);
    QCOMPARE(box->OKButton->geometry(), QRect(83, 100, 75, 25));
    QCOMPARE(box->OKButton->text(), QStringLiteral("OK"));
    QVERIFY(box->OKButton->isDefault());

    struct {
        QLabel* label;
        QRect geometry;
        QString text;
    } const labels[] = {
        {box->ProductName, QRect(56, 8, 64, 16), "Zentaril"},
        {box->Version, QRect(56, 32, 88, 16), "Version 1.5"},
        {box->Copyright, QRect(8, 56, 208, 16), kMakerLine},
    };
    for (const auto& l : labels) {
        QCOMPARE(l.label->parentWidget(), static_cast<QWidget*>(box->Panel1));
        QCOMPARE(l.label->geometry(), l.geometry);
        QCOMPARE(l.label->text(), l.text);
        const QFontInfo font(l.label->font());
        QCOMPARE(l.label->font().family(), QStringLiteral("Courier New"));
        QVERIFY(font.fixedPitch());
        QCOMPARE(font.pixelSize(), 13);
        QCOMPARE(font.bold() || font.italic(), false);
        // The whole text fits its label.
        QVERIFY2(QFontMetrics(l.label->font()).horizontalAdvance(l.text) <= l.geometry.width(), qPrintable(l.text));
    }
    QVERIFY(!kMakerLine.isEmpty());

    // The program icon, stretched to 32 x 32 over the panel's colour.
    QCOMPARE(box->ProgramIcon->parentWidget(), static_cast<QWidget*>(box->Panel1));
    QCOMPARE(box->ProgramIcon->geometry(), QRect(8, 8, 32, 32));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    const QImage shown = box->Panel1->grab(QRect(8, 8, 32, 32)).toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(32, 32, QImage::Format_RGB32);
    expected.fill(box->Panel1->palette().color(QPalette::Window));
    {
        QPainter painter(&expected);
        painter.drawPixmap(0, 0,
                           QPixmap(":/zentaril.png").scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QCOMPARE(shown, expected);
    // It is the picture every window of the program shows as its icon.
    QApplication::setWindowIcon(QIcon(":/zentaril.png"));
    QCOMPARE(Form1->windowIcon().pixmap(32, 32).toImage(), QIcon(":/zentaril.png").pixmap(32, 32).toImage());
}

// Lowered outside, raised inside: dark then light at the top and left, light
// then dark at the bottom and right; the rest in the dialog's colour.
void tst_AboutBox::panelBevels()
{
    TPanel panel;
    panel.resize(20, 10);
    panel.SetBevelOuter(bvLowered);
    panel.SetBevelInner(bvRaised);
    const QImage img = panel.grab().toImage();
    const QRgb light = panel.palette().color(QPalette::Light).rgb();
    const QRgb dark = panel.palette().color(QPalette::Dark).rgb();
    const QRgb face = panel.palette().color(QPalette::Window).rgb();
    QCOMPARE(img.pixel(5, 0), dark);
    QCOMPARE(img.pixel(0, 5), dark);
    QCOMPARE(img.pixel(0, 9), dark);   // bottom-left corner: left edge
    QCOMPARE(img.pixel(19, 0), light); // top-right corner: right edge
    QCOMPARE(img.pixel(5, 9), light);
    QCOMPARE(img.pixel(19, 5), light);
    QCOMPARE(img.pixel(5, 1), light);
    QCOMPARE(img.pixel(1, 5), light);
    QCOMPARE(img.pixel(5, 8), dark);
    QCOMPARE(img.pixel(18, 5), dark);
    QCOMPARE(img.pixel(5, 4), face);
}

// "Über Zentaril" of the frame and of a document window show the same single
// box; showing it again while it is open leaves it where the user put it.
void tst_AboutBox::oneBoxFromBothMenus()
{
    TProgramFixture p;
    Form1->berZentaril1->Action()->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(AboutBox));
    QVERIFY(!AboutBox->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    const QPoint off = AboutBox->frameGeometry().center() - QGuiApplication::primaryScreen()->geometry().center();
    QVERIFY(qAbs(off.x()) <= 1 && qAbs(off.y()) <= 1);
    AboutBox->move(10, 20);
    const QPoint moved = AboutBox->pos();

    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    QVERIFY(doc);
    QCOMPARE(Form1->MergedMenu(), doc->MainMenu1);
    doc->berZentaril1->Action()->trigger();
    QVERIFY(AboutBox->isVisible());
    QCOMPARE(AboutBox->pos(), moved);
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget* w) { return qobject_cast<TAboutBox*>(w) && w->isVisible(); }),
             1);

    // Hidden and shown again, it is centred as at first.
    AboutBox->OKButton->click();
    QVERIFY(!AboutBox->isVisible());
    doc->berZentaril1->Action()->trigger();
    QVERIFY(AboutBox->isVisible());
    QVERIFY(AboutBox->pos() != moved);
}

// OK is the default button: Enter closes the box, wherever the focus is in it.
void tst_AboutBox::enterCloses()
{
    TProgramFixture p;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        Form1->berZentaril1Click(nullptr);
        QVERIFY(QTest::qWaitForWindowActive(AboutBox));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : AboutBox, key);
        QVERIFY(!AboutBox->isVisible());
    }
    QVERIFY(Form1->isVisible());
}

void tst_AboutBox::contactRequests_data()
{
    QTest::addColumn<bool>("fromDocument");
    QTest::addColumn<bool>("mail");
    QTest::newRow("frame: Zur Homepage") << false << false;
    QTest::newRow("frame: E-Mail schicken") << false << true;
    QTest::newRow("document: Zur Homepage") << true << false;
    QTest::newRow("document: E-Mail schicken") << true << true;
}

// The home page goes out with "open" for a maximised window, the mail link
// with the default action for a normal one; the owner is the window whose
// menu was used.
void tst_AboutBox::contactRequests()
{
    QFETCH(bool, fromDocument);
    QFETCH(bool, mail);
    TProgramFixture p;
    TFakeShell shell;
    QWidget* owner = Form1;
    TMenuItem* item = mail ? Form1->EMailschicken1 : Form1->ZurHomepage1;
    if (fromDocument) {
        Form1->Neu1Click(nullptr);
        TForm2* doc = Form1->ActiveMDIChild();
        owner = doc;
        item = mail ? doc->EMailschicken1 : doc->ZurHomepage1;
    }
    item->Action()->trigger();
    QCOMPARE(shell.Requests.size(), 1);
    const TShellRequest& q = shell.Requests[0];
    QCOMPARE(q.Owner, owner);
    QCOMPARE(q.Verb, mail ? QString() : QStringLiteral("open"));
    QCOMPARE(q.File, mail ? MailLink() : HomepageUrl());
    QCOMPARE(q.Parameters, QString());
    QCOMPARE(q.Directory, QString());
    QCOMPARE(q.ShowCmd, mail ? int(SW_SHOWNORMAL) : int(SW_SHOWMAXIMIZED));
    QCOMPARE(p.Ui.Messages.size(), 0);

    // A well-formed link: a web address, or a mail link without subject or body.
    const QUrl url(q.File, QUrl::StrictMode);
    QVERIFY(url.isValid());
    if (mail) {
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QVERIFY(url.path().contains('@'));
        QVERIFY(!url.hasQuery());
    } else {
        QVERIFY(url.scheme() == "https" || url.scheme() == "http");
        QVERIFY(!url.host().isEmpty());
    }
}

QTEST_MAIN(tst_AboutBox)
#include "tst_aboutbox.moc"
