// The filter chooser: entries and masks from the filter text, the mask with
// no entry selected, and the change event for the user's pick only.
#include "Errors.h"
#include "FilterComboBox.h"
#include "ProgramFixture.h"

#include <QTest>

// Each slot builds its own TFilterComboBox. Only changeIsTheUsersPick needs a program fixture,
// because the error thrown from OnChange has to end up in the fixture's fake message list.
class tst_FilterComboBox : public QObject {
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void maskWithoutSelection();
    void changeIsTheUsersPick();
};

void tst_FilterComboBox::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("masks");
    // The filter alternates description and mask, separated by '|'. Four pieces give two entries,
    // and each mask is kept apart from the text shown for it.
    QTest::newRow("the panel's")
        << "HTML & TXT (*.htm, *.html, *.txt)|*.htm;*.html;*.txt|Alle Dateien(*.*)|*.*"
        << QStringList{"HTML & TXT (*.htm, *.html, *.txt)", "Alle Dateien(*.*)"}
        << QStringList{"*.htm;*.html;*.txt", "*.*"};
    QTest::newRow("one pair") << "Text|*.txt" << QStringList{"Text"} << QStringList{"*.txt"};
    // An odd number of pieces leaves the last description without a mask. Its entry is still
    // listed, and selecting it yields an empty mask.
    QTest::newRow("description without mask") << "Text|*.txt|Rest" << QStringList{"Text", "Rest"}
                                              << QStringList{"*.txt", ""};
    // An empty filter yields no entries, so filter() expects currentIndex to stay -1 and reads no
    // masks.
    QTest::newRow("empty") << "" << QStringList{} << QStringList{};
}

void tst_FilterComboBox::filter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, masks);
    TFilterComboBox box;
    box.SetFilter(filter);
    // Filter() hands back the text exactly as it was set, not a string rebuilt from the entries.
    QCOMPARE(box.Filter(), filter);
    QStringList shown;
    for (int i = 0; i < box.count(); ++i)
        shown.append(box.itemText(i));
    QCOMPARE(shown, entries);
    // After SetFilter the first entry is selected when there is one; with no entries nothing is.
    QCOMPARE(box.currentIndex(), entries.isEmpty() ? -1 : 0);
    QStringList chosen;
    // Selecting each index in turn and reading Mask() pairs every entry with its mask, in list
    // order.
    for (int i = 0; i < box.count(); ++i) {
        box.setCurrentIndex(i);
        chosen.append(box.Mask());
    }
    QCOMPARE(chosen, masks);
}

// With no entry selected the last one is selected first; without entries
// every file is meant.
void tst_FilterComboBox::maskWithoutSelection()
{
    TFilterComboBox box;
    // Before any SetFilter the box has no entries and Mask() falls back to "*.*".
    QCOMPARE(box.Mask(), QStringLiteral("*.*"));
    box.SetFilter("A|*.a|B|*.b|C|*.c");
    // Reading Mask() with the selection cleared selects the last entry as a side effect, which
    // currentIndex then shows as 2.
    box.setCurrentIndex(-1);
    QCOMPARE(box.Mask(), QStringLiteral("*.c"));
    QCOMPARE(box.currentIndex(), 2);
}

void tst_FilterComboBox::changeIsTheUsersPick()
{
    TProgramFixture p(QStringList{}, false);
    TFilterComboBox box;
    QStringList masks;
    // The handler checks that the box itself is the sender and records the mask current when the
    // event fires. The third event throws, to show the error is reported instead of escaping the
    // key event.
    box.OnChange = [&](QObject* sender) {
        QCOMPARE(sender, &box);
        masks.append(box.Mask());
        if (masks.size() == 3)
            throw EInOutError(3);
    };
    box.SetFilter("A|*.a|B|*.b");
    // Neither SetFilter nor a programmatic setCurrentIndex fires OnChange, so the list is still
    // empty.
    box.setCurrentIndex(1);
    QCOMPARE(masks, QStringList{});
    // Up from index 1 picks "A" and Down picks "B" again: two user picks, two events, each already
    // seeing the new mask.
    QTest::keyClick(&box, Qt::Key_Up);
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(masks, (QStringList{"*.a", "*.b"}));
    // This third pick makes the handler throw EInOutError(3), which surfaces as exactly one
    // message with that error's text.
    QTest::keyClick(&box, Qt::Key_Up);
    QCOMPARE(p.Ui.Messages.size(), 1);
    QCOMPARE(p.Ui.Messages[0].Text, QStringLiteral("Ungültiger Dateiname."));
}

QTEST_MAIN(tst_FilterComboBox)
#include "tst_filtercombobox.moc"
