// The print settings dialog and its two controls: the radio group and the
// spin edit behave as the class library's, the dialog has its size, places
// and captions, keeps what was entered when hidden, and applies nothing
// unless "OK" is clicked. Applying itself is tested against a real spooler
// in tst_printing.
#include "ColMemo.h"
#include "ProgramFixture.h"
#include "RadioGroup.h"
#include "SpinEdit.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit5.h"
#include "tst_edit_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

namespace {

// The centre of the spin edit's up or down button, as the style draws it.
QPoint ButtonCentre(TSpinEdit* spin, QStyle::SubControl which)
{
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.rect = spin->rect();
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    option.frame = true;
    return spin->style()->subControlRect(QStyle::CC_SpinBox, &option, which, spin).center();
}

// Replaces the field's text the way a user pastes over a selection.
void PasteOver(TSpinEdit* spin, const QString& text)
{
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(spin, Qt::Key_Delete);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class tst_PrintSettings : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void radioGroup();
    void spinEditValueAndSteps();
    void spinEditTypingTakesDigitsAndSigns();
    void dialogMakeUp();
    void shownWithoutBlocking();
    void copiesKeptAtOneOrMore_data();
    void copiesKeptAtOneOrMore();
    void upAndDownFromOne();
    void hidingKeepsWhatWasEntered_data();
    void hidingKeepsWhatWasEntered();
    void enterAndEscapeDoNothing();

private:
    std::unique_ptr<TProgramFixture> P;
};

void tst_PrintSettings::init()
{
    P = std::make_unique<TProgramFixture>();
}

void tst_PrintSettings::cleanup()
{
    P.reset();
}

void tst_PrintSettings::radioGroup()
{
    TRadioGroup group;
    group.setTitle(QStringLiteral("Wahl"));
    group.setGeometry(0, 0, 97, 89);
    group.SetItems({QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")});
    QCOMPARE(group.ItemIndex(), -1);
    int clicks = 0;
    group.OnClick = [&](QObject* sender) {
        QCOMPARE(sender, &group);
        ++clicks;
    };
    group.show();
    QVERIFY(QTest::qWaitForWindowExposed(&group));

    // One column, equal heights, below the caption, inside the frame.
    const int rowHeight = group.Button(0)->height();
    for (int i = 0; i < 3; ++i) {
        QRadioButton* button = group.Button(i);
        QCOMPARE(button->text(), group.Items().at(i));
        QCOMPARE(button->x(), 8);
        QCOMPARE(button->width(), 97 - 10);
        QCOMPARE(button->height(), rowHeight);
        if (i > 0)
            QCOMPARE(button->y(), group.Button(i - 1)->y() + rowHeight);
    }
    QVERIFY(group.Button(0)->y() >= group.fontMetrics().height());
    QVERIFY(group.Button(2)->geometry().bottom() < 89);

    group.SetItemIndex(2);
    QCOMPARE(group.ItemIndex(), 2);
    QVERIFY(group.Button(2)->isChecked());
    QCOMPARE(clicks, 0);

    QTest::mouseClick(group.Button(1), Qt::LeftButton);
    QCOMPARE(group.ItemIndex(), 1);
    QVERIFY(!group.Button(2)->isChecked());
    QCOMPARE(clicks, 1);

    group.Button(1)->setFocus();
    QTest::keyClick(group.Button(1), Qt::Key_Down);
    QCOMPARE(group.ItemIndex(), 2);

    group.SetItemIndex(-1);
    QCOMPARE(group.ItemIndex(), -1);
    for (int i = 0; i < 3; ++i)
        QVERIFY(!group.Button(i)->isChecked());
    group.SetItemIndex(7);
    QCOMPARE(group.ItemIndex(), -1);
}

void tst_PrintSettings::spinEditValueAndSteps()
{
    TSpinEdit spin;
    spin.setGeometry(0, 0, 49, 22);
    QStringList changes;
    spin.OnChange = [&](QObject*) { changes << spin.Text(); };
    spin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spin));

    struct TCase {
        const char* Text;
        int Value;
    };
    const TCase cases[] = {{"12", 12},      {"+12", 12}, {"-12", -12}, {"", 0},          {"-", 0},
                           {"1a", 0},       {"0x10", 0}, {"2147483647", 2147483647}, {"2147483648", 0},
                           {"-2147483648", -2147483647 - 1}};
    for (const TCase& c : cases) {
        spin.SetText(QString::fromLatin1(c.Text));
        QCOMPARE(spin.Value(), c.Value);
    }

    spin.SetValue(5);
    changes.clear();
    QTest::mouseClick(&spin, Qt::LeftButton, {}, ButtonCentre(&spin, QStyle::SC_SpinBoxUp));
    QCOMPARE(spin.Text(), QStringLiteral("6"));
    QTest::mouseClick(&spin, Qt::LeftButton, {}, ButtonCentre(&spin, QStyle::SC_SpinBoxDown));
    QTest::mouseClick(&spin, Qt::LeftButton, {}, ButtonCentre(&spin, QStyle::SC_SpinBoxDown));
    QCOMPARE(spin.Text(), QStringLiteral("4"));
    QCOMPARE(changes, (QStringList{"6", "5", "4"}));

    // A step from text that is no number starts from 0.
    spin.SetText(QStringLiteral("x"));
    spin.setFocus();
    QTest::keyClick(&spin, Qt::Key_Up);
    QCOMPARE(spin.Text(), QStringLiteral("1"));
    spin.Increment = 10;
    QTest::keyClick(&spin, Qt::Key_Down);
    QCOMPARE(spin.Text(), QStringLiteral("-9"));
    // Page keys and the wheel step nothing.
    QTest::keyClick(&spin, Qt::Key_PageUp);
    QCOMPARE(spin.Text(), QStringLiteral("-9"));

    // Bounds hold only when they differ.
    spin.MinValue = 0;
    spin.MaxValue = 20;
    spin.SetValue(25);
    QCOMPARE(spin.Text(), QStringLiteral("20"));
    spin.SetValue(-3);
    QCOMPARE(spin.Text(), QStringLiteral("0"));
    spin.MaxValue = 0;
    spin.SetValue(2147483647);
    QTest::keyClick(&spin, Qt::Key_Up);
    QCOMPARE(spin.Text(), QStringLiteral("2147483647"));
}

void tst_PrintSettings::spinEditTypingTakesDigitsAndSigns()
{
    TSpinEdit spin;
    spin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spin));
    spin.setFocus();
    QTest::keyClicks(&spin, "a1 b-2+.3x");
    QCOMPARE(spin.Text(), QStringLiteral("1-2+3"));
    // Pasted text is not filtered.
    QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
    QTest::keyClick(&spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&spin, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(spin.Text(), QStringLiteral("abc"));
}

void tst_PrintSettings::dialogMakeUp()
{
    QVERIFY(Form5);
    QVERIFY(!Form5->isVisible());
    QCOMPARE(Form5->windowTitle(), QStringLiteral("Druckeinstellungen"));
    QCOMPARE(Form5->size(), QSize(180, 145));
    QCOMPARE(Form5->minimumSize(), Form5->maximumSize());
    QVERIFY(Form5->windowFlags() & Qt::WindowStaysOnTopHint);

    QCOMPARE(Form5->RadioGroup1->geometry(), QRect(8, 8, 97, 89));
    QCOMPARE(Form5->RadioGroup1->title(), QStringLiteral("Ausrichtung"));
    QCOMPARE(Form5->RadioGroup1->Items(), (QStringList{"Hochformat", "Querformat"}));
    QCOMPARE(Form5->RadioGroup1->ItemIndex(), 0);
    QCOMPARE(Form5->Label1->pos(), QPoint(120, 8));
    QCOMPARE(Form5->Label1->text(), QStringLiteral("Kopien:"));
    // At least its own size, and as wide as its text in the font at hand.
    QVERIFY(Form5->Label1->width() >= 36 && Form5->Label1->height() >= 13);
    QVERIFY(Form5->Label1->width() >= Form5->Label1->fontMetrics().horizontalAdvance(Form5->Label1->text()));
    QCOMPARE(Form5->SpinEdit1->geometry(), QRect(120, 28, 49, 22));
    QCOMPARE(Form5->SpinEdit1->Text(), QStringLiteral("1"));
    QCOMPARE(Form5->Button1->geometry(), QRect(96, 112, 75, 25));
    QCOMPARE(Form5->Button1->text(), QStringLiteral("Abbrechen"));
    QCOMPARE(Form5->Button2->geometry(), QRect(8, 112, 75, 25));
    QCOMPARE(Form5->Button2->text(), QStringLiteral("OK"));
    for (QPushButton* button : {Form5->Button1, Form5->Button2})
        QVERIFY(!button->isDefault() && !button->autoDefault());

    // Tab order: the group's selected button, the field, "Abbrechen", "OK".
    QCOMPARE(Form5->RadioGroup1->Button(1)->nextInFocusChain()->nextInFocusChain(), Form5->SpinEdit1);
    QWidget* afterField = Form5->SpinEdit1->nextInFocusChain();
    while (afterField->parentWidget() == Form5->SpinEdit1)
        afterField = afterField->nextInFocusChain();
    QCOMPARE(afterField, Form5->Button1);
    QCOMPARE(Form5->Button1->nextInFocusChain(), Form5->Button2);
}

// "Druckeinstellungen..." shows the dialog in the middle of the desktop and
// the program goes on: the document still takes keys.
void tst_PrintSettings::shownWithoutBlocking()
{
    Form1->Neu1Click(nullptr);
    TForm2* doc = Form1->ActiveMDIChild();
    EditDriver::Choose(doc->Druckeinstellungen1);
    QVERIFY(Form5->isVisible());
    QVERIFY(!Form5->isModal());
    QVERIFY(!QApplication::activeModalWidget());
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    QVERIFY(qAbs(Form5->frameGeometry().center().x() - desktop.center().x()) <= 2);
    QVERIFY(qAbs(Form5->frameGeometry().center().y() - desktop.center().y()) <= 2);
    QTest::keyClicks(doc->Quelltext, "weiter");
    QCOMPARE(doc->Quelltext->Text(), QByteArray("weiter"));
    QCOMPARE(P->Ui.Messages.size(), 0);
}

void tst_PrintSettings::copiesKeptAtOneOrMore_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << "1";
    QTest::newRow("zero") << "0" << "1";
    QTest::newRow("lone minus") << "-" << "1";
    QTest::newRow("lone plus") << "+" << "1";
    QTest::newRow("negative") << "-5" << "1";
    QTest::newRow("no number") << "drei" << "1";
    QTest::newRow("too large for 32 bits") << "99999999999" << "1";
    QTest::newRow("seven") << "7" << "7";
    QTest::newRow("with a plus sign") << "+7" << "+7";
    QTest::newRow("the printer's limit") << "32767" << "32767";
    QTest::newRow("above the printer's limit") << "40000" << "32767";
}

void tst_PrintSettings::copiesKeptAtOneOrMore()
{
    QFETCH(QString, entered);
    QFETCH(QString, shown);
    Form5->show();
    PasteOver(Form5->SpinEdit1, entered);
    QCOMPARE(Form5->SpinEdit1->Text(), shown);
    QCOMPARE(P->Ui.Messages.size(), 0);
}

// Up from 1 gives 2; down from 1 gives 0, and at once 1 again.
void tst_PrintSettings::upAndDownFromOne()
{
    Form5->show();
    TSpinEdit* spin = Form5->SpinEdit1;
    // Every text the field takes, as the form's handler sees it.
    QStringList seen;
    const TNotifyEvent handler = spin->OnChange;
    spin->OnChange = [&](QObject* sender) {
        seen << spin->Text();
        handler(sender);
    };
    QTest::mouseClick(spin, Qt::LeftButton, {}, ButtonCentre(spin, QStyle::SC_SpinBoxUp));
    QCOMPARE(spin->Text(), QStringLiteral("2"));
    spin->setFocus();
    QTest::keyClick(spin, Qt::Key_Down);
    QCOMPARE(spin->Text(), QStringLiteral("1"));
    QTest::mouseClick(spin, Qt::LeftButton, {}, ButtonCentre(spin, QStyle::SC_SpinBoxDown));
    QCOMPARE(spin->Text(), QStringLiteral("1"));
    QCOMPARE(seen, (QStringList{"2", "1", "0", "1"}));
}

void tst_PrintSettings::hidingKeepsWhatWasEntered_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Abbrechen") << false;
    QTest::newRow("close box") << true;
}

// Hidden without applying anything: no printer is asked (there is none
// here, so asking would report it), and the next showing has the entries.
void tst_PrintSettings::hidingKeepsWhatWasEntered()
{
    QFETCH(bool, closeBox);
    Form5->show();
    QTest::mouseClick(Form5->RadioGroup1->Button(1), Qt::LeftButton);
    PasteOver(Form5->SpinEdit1, QStringLiteral("4"));
    if (closeBox)
        Form5->close();
    else
        QTest::mouseClick(Form5->Button1, Qt::LeftButton);
    QVERIFY(!Form5->isVisible());
    QCOMPARE(P->Ui.Messages.size(), 0);
    Form5->show();
    QCOMPARE(Form5->RadioGroup1->ItemIndex(), 1);
    QCOMPARE(Form5->SpinEdit1->Text(), QStringLiteral("4"));
}

// Neither button is the default or the cancel button.
void tst_PrintSettings::enterAndEscapeDoNothing()
{
    Form5->show();
    for (QWidget* focus : {static_cast<QWidget*>(Form5->SpinEdit1), static_cast<QWidget*>(Form5->RadioGroup1->Button(0))}) {
        focus->setFocus();
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(focus, key);
            QVERIFY(Form5->isVisible());
        }
    }
    QCOMPARE(P->Ui.Messages.size(), 0);
    // A focused button takes Enter as a click; Escape on it does nothing.
    Form5->Button1->setFocus();
    QTest::keyClick(Form5->Button1, Qt::Key_Escape);
    QVERIFY(Form5->isVisible());
    QTest::keyClick(Form5->Button1, Qt::Key_Return);
    QVERIFY(!Form5->isVisible());
}

QTEST_MAIN(tst_PrintSettings)
#include "tst_printsettings.moc"
