// The drive chooser: which mounted volumes it offers, which entry a
// directory lies on, and choosing an entry moving the directory list.
#include "DirectoryListBox.h"
#include "DriveComboBox.h"
#include "ProgramFixture.h"

#include <QAbstractItemView>
#include <QDir>
#include <QIcon>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

using TVolume = TDriveComboBox::TVolume;
using TDrive = TDriveComboBox::TDrive;

namespace {

QStringList Texts(const QList<TDrive>& drives)
{
    QStringList texts;
    for (const TDrive& d : drives)
        texts.append(d.Text);
    return texts;
}

QStringList Paths(const QList<TDrive>& drives)
{
    QStringList paths;
    for (const TDrive& d : drives)
        paths.append(d.Path);
    return paths;
}

} // namespace

class tst_DriveComboBox : public QObject {
    Q_OBJECT

private slots:
    void driveList_data();
    void driveList();
    void driveOf_data();
    void driveOf();
    void choosingMovesTheDirectoryList();
    void entriesShowTheirIcons();
};

void tst_DriveComboBox::driveList_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QList<TVolume>>("volumes");
    QTest::addColumn<QStringList>("texts");
    const QList<TVolume> desktop{
        {"/", "ext4", ""},
        {"/proc", "proc", ""},
        {"/sys", "sysfs", ""},
        {"/sys/fs/cgroup", "cgroup2", ""},
        {"/dev", "devtmpfs", ""},
        {"/dev/shm", "tmpfs", ""},
        {"/run", "tmpfs", ""},
        {"/run/user/1000", "tmpfs", ""},
        {"/tmp", "tmpfs", ""},
        {"/boot/efi", "vfat", "EFI"},
        {"/snap/core/123", "squashfs", ""},
        {"/home", "ext4", ""},
        {"/media/anna/USB-STICK", "vfat", "USB-STICK"},
        {"/run/media/anna/Fotos", "exfat", "Fotos"},
        {"/mnt/daten", "ntfs3", "Daten"},
        {"/mnt/server", "cifs", ""},
        {"/var/lib/docker/overlay2/x/merged", "overlay", ""},
        {"/home/anna/.cache/doc", "fuse.portal", ""},
        {"/home/anna/.local/mnt", "ext4", ""},
    };
    QTest::newRow("desktop") << "/home/anna" << desktop
                             << QStringList{"/", "/home/anna", "/home", "/media/anna/USB-STICK [USB-STICK]",
                                            "/mnt/daten [Daten]", "/mnt/server", "/run/media/anna/Fotos [Fotos]"};
    QTest::newRow("container") << "/root" << QList<TVolume>{{"/", "overlay", ""}, {"/work", "ext4", ""}}
                               << QStringList{"/", "/root", "/work"};
    QTest::newRow("home is the root") << "/" << QList<TVolume>{{"/", "ext4", ""}} << QStringList{"/"};
    QTest::newRow("home is a volume") << "/home/anna" << QList<TVolume>{{"/home/anna", "ext4", "Anna"}}
                                      << QStringList{"/", "/home/anna"};
}

// "/" first, then the home directory, then the volumes a user keeps files
// on, by path; kernel, memory and image file systems and the system's own
// places are left out.
void tst_DriveComboBox::driveList()
{
    QFETCH(QString, home);
    QFETCH(QList<TVolume>, volumes);
    QFETCH(QStringList, texts);
    const QList<TDrive> drives = TDriveComboBox::DriveList(home, volumes);
    QCOMPARE(Texts(drives), texts);
    QCOMPARE(Paths(drives).removeDuplicates(), 0);
}

void tst_DriveComboBox::driveOf_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<int>("index");
    QTest::newRow("root") << "/" << 0;
    QTest::newRow("home itself") << "/home/anna" << 1;
    QTest::newRow("below home") << "/home/anna/web/bilder" << 1;
    QTest::newRow("a sibling with the same start") << "/home/annabell" << 0;
    QTest::newRow("volume inside a volume") << "/media/usb/innen/x" << 3;
    QTest::newRow("the outer volume") << "/media/usb/aussen" << 2;
}

void tst_DriveComboBox::driveOf()
{
    QFETCH(QString, dir);
    QFETCH(int, index);
    const QList<TDrive> drives{{"/", "/"}, {"/home/anna", "/home/anna"}, {"/media/usb", "/media/usb"},
                               {"/media/usb/innen", "/media/usb/innen"}};
    QCOMPARE(TDriveComboBox::DriveOf(drives, dir), index);
}

// Choosing an entry in the open list moves the linked directory list (and
// so the working directory) there, also when it is the entry shown; the
// entry shown follows the list.
void tst_DriveComboBox::choosingMovesTheDirectoryList()
{
    const QString saved = QDir::currentPath();
    QTemporaryDir temp;
    const QString dir = QDir(temp.path()).canonicalPath();
    QDir::setCurrent(dir);
    TDirectoryListBox list;
    TDriveComboBox drives;
    drives.SetDirList(&list);
    drives.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drives));
    const QList<TDrive> entries = drives.Drives();
    QCOMPARE(entries.first().Path, QStringLiteral("/"));
    QCOMPARE(drives.count(), int(entries.size()));
    QCOMPARE(drives.currentIndex(), TDriveComboBox::DriveOf(entries, dir));

    const auto choose = [&](int index) {
        drives.showPopup();
        QAbstractItemView* view = drives.view();
        QTRY_VERIFY(view->isVisible());
        const QRect r = view->visualRect(view->model()->index(index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_VERIFY(!view->isVisible());
    };
    choose(0);
    QCOMPARE(drives.currentIndex(), 0);
    QCOMPARE(list.Directory(), QStringLiteral("/"));
    QCOMPARE(QDir::currentPath(), QStringLiteral("/"));

    const QString home = QDir(QDir::homePath()).canonicalPath();
    QVERIFY2(home != QLatin1String("/"), "needs a home directory apart from the root");
    QCOMPARE(entries.at(1).Path, home);
    choose(1);
    QCOMPARE(list.Directory(), home);
    QCOMPARE(drives.Drive(), home);

    // The list moved by itself: the chooser follows.
    list.SetDirectory(dir);
    QCOMPARE(drives.currentIndex(), TDriveComboBox::DriveOf(entries, dir));
    QDir::setCurrent(saved);
}

// The icons are looked up when an entry shows: whatever entry the box shows,
// by the directory list, a key or the open list, has the style's icon for a
// disk or the home directory, and so has every entry of the open list. Each
// way starts from a new box, showing the root.
void tst_DriveComboBox::entriesShowTheirIcons()
{
    const QString saved = QDir::currentPath();
    QDir::setCurrent(QStringLiteral("/"));
    const QString home = QDir(QDir::homePath()).canonicalPath();
    const auto image = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const auto iconRight = [&](TDriveComboBox& drives, int index) {
        const QStyle::StandardPixmap kind =
            drives.Drives().at(index).Path == home ? QStyle::SP_DirHomeIcon : QStyle::SP_DriveHDIcon;
        return image(drives.itemIcon(index)) == image(drives.style()->standardIcon(kind));
    };
    QVERIFY2(home != QLatin1String("/"), "needs a home directory apart from the root");

    {
        TDriveComboBox drives;
        QVERIFY(drives.count() >= 2);
        QCOMPARE(drives.currentIndex(), 0);
        QVERIFY(iconRight(drives, 0));
        QVERIFY(image(drives.style()->standardIcon(QStyle::SP_DirHomeIcon))
                != image(drives.style()->standardIcon(QStyle::SP_DriveHDIcon)));
        TDirectoryListBox list;
        drives.SetDirList(&list);
        list.SetDirectory(home);
        QCOMPARE(drives.Drive(), home);
        QVERIFY(iconRight(drives, drives.currentIndex()));
    }
    {
        TDriveComboBox drives;
        drives.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drives));
        drives.setFocus();
        QTest::keyClick(&drives, Qt::Key_Down);
        QCOMPARE(drives.currentIndex(), 1);
        QVERIFY(iconRight(drives, 1));
    }
    {
        TDriveComboBox drives;
        drives.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drives));
        drives.showPopup();
        QTRY_VERIFY(drives.view()->isVisible());
        for (int i = 0; i < drives.count(); ++i)
            QVERIFY2(iconRight(drives, i), qPrintable(drives.itemText(i)));
        drives.hidePopup();
    }
    QDir::setCurrent(saved);
}

QTEST_MAIN(tst_DriveComboBox)
#include "tst_drivecombobox.moc"
