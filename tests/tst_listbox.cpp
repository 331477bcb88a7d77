// The list box: fixed row heights, the selected entry, its events with the
// error box behind them, and dragging the control itself once the mouse has
// moved far enough with the button held.
#include "Errors.h"
#include "ListBox.h"
#include "ProgramFixture.h"

#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QTest>

class tst_ListBox : public QObject {
    Q_OBJECT

private slots:
    void itemHeight_data();
    void itemHeight();
    void veryLongEntryShowsItsStart();
    void itemIndexIsTheSelection();
    void keyPress();
    void mouseDownAndDoubleClick();
    void dragThreshold_data();
    void dragThreshold();
    void immediateDrag();
};

void tst_ListBox::itemHeight_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("16") << 16;
    QTest::newRow("13") << 13;
    QTest::newRow("30") << 30;
}

void tst_ListBox::itemHeight()
{
    QFETCH(int, height);
    TListBox list;
    list.resize(140, 200);
    list.addItems({"eins", "zwei", "drei"});
    list.SetItemHeight(height);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(list.visualItemRect(list.item(i)).height(), height);
        QCOMPARE(list.visualItemRect(list.item(i)).top(), i * height);
    }
}

// An entry of a megabyte shows as an entry that merely runs past the list's
// edge does, selected or not; the entry itself stays whole.
void tst_ListBox::veryLongEntryShowsItsStart()
{
    const auto shown = [](const QString& entry, bool selected) -> QImage {
        TListBox list;
        list.resize(140, 60);
        list.SetItemHeight(13);
        list.addItems({QStringLiteral("<br>"), entry});
        if (selected)
            list.SetItemIndex(1);
        list.show();
        if (!QTest::qWaitForWindowExposed(&list) || list.item(1)->text() != entry)
            return QImage();
        // The rows are laid out after the list is first shown.
        if (!QTest::qWaitFor([&] { return list.visualItemRect(list.item(1)).height() == 13; }))
            return QImage();
        // The long entry's row alone: the first may show the mouse over it.
        const QRect row = list.visualItemRect(list.item(1));
        return list.viewport()->grab(QRect(0, row.top(), list.viewport()->width(), row.height())).toImage();
    };
    // k narrow letters are the fewest that run past the edge.
    TListBox probe;
    probe.resize(140, 60);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    const QString start = QStringLiteral("<p ");
    int k = 1;
    while (probe.fontMetrics().horizontalAdvance(start + QString(k, QLatin1Char('i'))) <= probe.viewport()->width())
        ++k;
    for (bool selected : {false, true}) {
        const QImage pastTheEdge = shown(start + QString(k + 2, QLatin1Char('i')), selected);
        QVERIFY(!pastTheEdge.isNull());
        QVERIFY(pastTheEdge != shown(start + QString(k - 8, QLatin1Char('i')), selected));
        QCOMPARE(shown(start + QString(1 << 20, QLatin1Char('i')), selected), pastTheEdge);
    }
}

// The selected entry, not Qt's current one: a list that only has the focus
// on an entry has none selected.
void tst_ListBox::itemIndexIsTheSelection()
{
    TListBox list;
    list.addItems({"a", "b", "c"});
    QCOMPARE(list.ItemIndex(), -1);
    list.setCurrentRow(1, QItemSelectionModel::NoUpdate);
    QCOMPARE(list.ItemIndex(), -1);
    list.SetItemIndex(2);
    QCOMPARE(list.ItemIndex(), 2);
    QCOMPARE(list.currentRow(), 2);
    list.SetItemIndex(-1);
    QCOMPARE(list.ItemIndex(), -1);
    list.SetItemIndex(7);
    QCOMPARE(list.ItemIndex(), -1);
    QCOMPARE(list.Items(), (QStringList{"a", "b", "c"}));
}

// Typed characters reach OnKeyPress, Enter as character 13; other keys do
// not. A key set to null stays away from the list; an error goes to the box.
void tst_ListBox::keyPress()
{
    TProgramFixture p(QStringList{}, false);
    TListBox list;
    list.addItems({"anton", "berta", "cäsar"});
    list.SetItemIndex(0);
    QList<int> keys;
    list.OnKeyPress = [&](QObject* sender, QChar& key) {
        QCOMPARE(sender, &list);
        keys.append(key.unicode());
        if (key == QLatin1Char('c'))
            key = QChar();
        if (key == QLatin1Char('x'))
            throw EInOutError(5);
    };
    QTest::keyClick(&list, Qt::Key_Return);
    QTest::keyClick(&list, Qt::Key_Enter);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_B);
    QCOMPARE(keys, (QList<int>{13, 13, 'b'}));
    QCOMPARE(list.ItemIndex(), 1);
    // "c" would select "cäsar" by its first letter; the handler keeps it away.
    QTest::keyClick(&list, Qt::Key_C);
    QCOMPARE(list.ItemIndex(), 1);
    QTest::keyClick(&list, Qt::Key_X);
    QCOMPARE(p.Ui.Messages.size(), 1);
    QCOMPARE(p.Ui.Messages[0].Text, QStringLiteral("Dateizugriff verweigert."));
}

void tst_ListBox::mouseDownAndDoubleClick()
{
    TProgramFixture p(QStringList{}, false);
    TListBox list;
    list.resize(140, 100);
    list.addItems({"a", "b"});
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QStringList events;
    list.OnMouseDown = [&](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        QCOMPARE(sender, &list);
        // The press has selected the entry under the mouse already.
        events.append(QStringLiteral("down %1 %2 %3,%4 sel %5")
                          .arg(int(button)).arg(int(shift)).arg(x).arg(y).arg(list.ItemIndex()));
    };
    list.OnDblClick = [&](QObject*) { events.append("dblclick"); throw EFOpenError("x.htm"); };
    const QPoint b = list.visualItemRect(list.item(1)).center();
    QTest::mousePress(list.viewport(), Qt::RightButton, Qt::ShiftModifier, b);
    QTest::mouseRelease(list.viewport(), Qt::RightButton, Qt::ShiftModifier, b);
    // A double-click as the window system delivers it: a click, then the
    // second press as a double-click.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, b);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, b);
    const QString down = QStringLiteral("down %1 0 %2,%3 sel 1").arg(int(Qt::LeftButton)).arg(b.x()).arg(b.y());
    QCOMPARE(events, (QStringList{QStringLiteral("down %1 %2 %3,%4 sel 1")
                                      .arg(int(Qt::RightButton)).arg(int(Qt::ShiftModifier)).arg(b.x()).arg(b.y()),
                                  down, "dblclick", down}));
    QCOMPARE(p.Ui.Messages.size(), 1);
    QCOMPARE(p.Ui.Messages[0].Text, QStringLiteral("Datei x.htm kann nicht geöffnet werden."));
}

void tst_ListBox::dragThreshold_data()
{
    QTest::addColumn<int>("threshold"); // passed to BeginDrag
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("dragged");
    QTest::newRow("default, 5 right") << -1 << QPoint(5, 0) << true;
    QTest::newRow("default, 5 up") << -1 << QPoint(0, -5) << true;
    QTest::newRow("default, 4 and 4") << -1 << QPoint(-4, 4) << false;
    QTest::newRow("10, 9 down") << 10 << QPoint(0, 9) << false;
    QTest::newRow("10, 10 down") << 10 << QPoint(0, 10) << true;
}

// BeginDrag in the mouse-down event makes the drag pending; it begins when the
// mouse has moved the threshold from where the button went down, and the
// entries' selection stays while it is pending.
void tst_ListBox::dragThreshold()
{
    QFETCH(int, threshold);
    QFETCH(QPoint, move);
    QFETCH(bool, dragged);
    TListBox list;
    list.setObjectName("Liste");
    list.resize(140, 200);
    list.addItems({"a", "b", "c", "d", "e", "f"});
    list.SetItemHeight(16);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.OnMouseDown = [&](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        list.BeginDrag(false, threshold);
    };
    QList<QByteArray> carried;
    connect(&list, &TListBox::DragStarted, this, [&] {
        const QDrag* drag = list.findChild<QDrag*>();
        QVERIFY(drag);
        QCOMPARE(drag->source(), &list);
        carried.append(drag->mimeData()->data(kControlDragFormat));
    });
    const QPoint from = list.visualItemRect(list.item(2)).center();
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, from);
    QVERIFY(list.DragPending());
    // Moving over other entries with the button held keeps the selection.
    QTest::mouseMove(list.viewport(), from + move);
    QCOMPARE(list.ItemIndex(), 2);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, from + move);
    QVERIFY(!list.DragPending());
    QCOMPARE(carried, dragged ? QList<QByteArray>{"Liste"} : QList<QByteArray>{});
}

void tst_ListBox::immediateDrag()
{
    TListBox list;
    int drags = 0;
    connect(&list, &TListBox::DragStarted, this, [&] { ++drags; });
    list.BeginDrag(true);
    QCOMPARE(drags, 1);
    QVERIFY(!list.DragPending());
}

QTEST_MAIN(tst_ListBox)
#include "tst_listbox.moc"
