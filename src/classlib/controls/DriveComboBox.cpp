#include "DriveComboBox.h"

#include "ErrorBox.h"
#include "DirectoryListBox.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>

namespace {

// File systems of the kernel, of memory, and of packaged or layered system
// images: nothing a user keeps files on to pick here.
bool IsSystemFileSystem(const QByteArray& type)
{
    static const char* const types[] = {
        "autofs",   "binfmt_misc", "bpf",        "cgroup",    "cgroup2",         "configfs", "debugfs",
        "devpts",   "devtmpfs",    "efivarfs",   "fusectl",   "fuse.gvfsd-fuse", "fuse.lxcfs", "fuse.portal",
        "hugetlbfs", "mqueue",     "nfsd",       "nsfs",      "overlay",         "proc",     "pstore",
        "ramfs",    "rpc_pipefs",  "securityfs", "selinuxfs", "squashfs",        "sysfs",    "tmpfs",
        "tracefs",  "aufs",        "shiftfs",
    };
    for (const char* t : types)
        if (type == t)
            return true;
    return false;
}

bool IsUnder(const QString& path, const QString& dir)
{
    if (dir == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == dir || (path.startsWith(dir) && path.at(dir.size()) == QLatin1Char('/'));
}

// Where the system keeps its own mounts; removable media under /run/media
// are the user's.
bool IsSystemPlace(const QString& path)
{
    if (IsUnder(path, QStringLiteral("/run/media")))
        return false;
    for (const char* dir : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot", "/var/lib", "/var/snap"})
        if (IsUnder(path, QLatin1String(dir)))
            return true;
    return path.contains(QLatin1String("/.")); // inside a hidden directory
}

} // namespace

QList<TDriveComboBox::TDrive> TDriveComboBox::DriveList(const QString& home, const QList<TVolume>& volumes)
{
    QList<TDrive> drives{{QStringLiteral("/"), QStringLiteral("/")}};
    const auto known = [&](const QString& path) {
        return std::any_of(drives.cbegin(), drives.cend(), [&](const TDrive& d) { return d.Path == path; });
    };
    if (!home.isEmpty() && !known(home))
        drives.append({home, home});
    QList<TVolume> sorted = volumes;
    std::sort(sorted.begin(), sorted.end(),
              [](const TVolume& a, const TVolume& b) { return a.RootPath < b.RootPath; });
    for (const TVolume& v : sorted) {
        if (v.RootPath.isEmpty() || IsSystemFileSystem(v.FileSystemType) || IsSystemPlace(v.RootPath)
            || known(v.RootPath))
            continue;
        const QString text = v.Name.isEmpty() ? v.RootPath : v.RootPath + QStringLiteral(" [") + v.Name + QLatin1Char(']');
        drives.append({v.RootPath, text});
    }
    return drives;
}

int TDriveComboBox::DriveOf(const QList<TDrive>& drives, const QString& dir)
{
    int best = -1;
    for (int i = 0; i < drives.size(); ++i)
        if (IsUnder(dir, drives.at(i).Path) && (best < 0 || drives.at(i).Path.size() > drives.at(best).Path.size()))
            best = i;
    return best;
}

QList<TDriveComboBox::TVolume> TDriveComboBox::MountedVolumes()
{
    QList<TVolume> volumes;
    for (const QStorageInfo& info : QStorageInfo::mountedVolumes()) {
        // Single files bound into place (as containers do) are no places.
        if (!info.isValid() || !info.isReady() || !QFileInfo(info.rootPath()).isDir())
            continue;
        volumes.append({info.rootPath(), info.fileSystemType(), info.name()});
    }
    return volumes;
}

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    connect(this, &QComboBox::activated, this, &TDriveComboBox::Chosen);
    // Also an entry chosen by a key or the wheel on the closed box.
    connect(this, &QComboBox::currentIndexChanged, this, &TDriveComboBox::ShowIcon);
    FShownFor = QDir::currentPath();
    UpdateDrives();
}

void TDriveComboBox::UpdateDrives()
{
    // The directory list names directories as the system does, links
    // resolved; so does the home entry.
    QString homePath = QDir(QDir::homePath()).canonicalPath();
    if (homePath.isEmpty())
        homePath = QDir::homePath();
    const QList<TDrive> drives = DriveList(homePath, MountedVolumes());
    if (count() == drives.size()
        && std::equal(drives.cbegin(), drives.cend(), FDrives.cbegin(),
                      [](const TDrive& a, const TDrive& b) { return a.Path == b.Path && a.Text == b.Text; }))
        return;
    FDrives = drives;
    FHomePath = homePath;
    // The icons come when an entry shows (ShowIcon): the first look-up in
    // the style's icon theme reads the theme's index, and a second icon is
    // drawn only when the list opens.
    const QSignalBlocker block(this);
    clear();
    for (const TDrive& d : FDrives)
        addItem(d.Text);
    ShowDriveOf(FShownFor);
}

void TDriveComboBox::ShowIcon(int index)
{
    if (index < 0 || index >= FDrives.size() || !itemIcon(index).isNull())
        return;
    setItemIcon(index, style()->standardIcon(FDrives.at(index).Path == FHomePath ? QStyle::SP_DirHomeIcon
                                                                                 : QStyle::SP_DriveHDIcon));
}

QString TDriveComboBox::Drive() const
{
    const int index = currentIndex();
    return index >= 0 && index < FDrives.size() ? FDrives.at(index).Path : QString();
}

void TDriveComboBox::ShowDriveOf(const QString& dir)
{
    FShownFor = dir;
    const QSignalBlocker block(this);
    setCurrentIndex(DriveOf(FDrives, dir));
    ShowIcon(currentIndex());
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList)
{
    if (FDirList)
        disconnect(FDirList, nullptr, this, nullptr);
    FDirList = dirList;
    if (!FDirList)
        return;
    connect(FDirList, &TDirectoryListBox::Changed, this, [this] { ShowDriveOf(FDirList->Directory()); });
    connect(FDirList, &QObject::destroyed, this, [this] { FDirList = nullptr; });
    ShowDriveOf(FDirList->Directory());
}

void TDriveComboBox::showPopup()
{
    UpdateDrives();
    for (int i = 0; i < count(); ++i)
        ShowIcon(i);
    // The panel is narrow; the open list shows whole paths.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 8);
    QComboBox::showPopup();
}

void TDriveComboBox::Chosen(int index)
{
    if (FDirList && index >= 0 && index < FDrives.size()) {
        const QString path = FDrives.at(index).Path;
        Guard([&] { FDirList->SetDirectory(path); });
        // Also when the move failed: the entry of the list's directory again.
        ShowDriveOf(FDirList->Directory());
    }
    if (OnChange)
        Guard([this] { OnChange(this); });
}
