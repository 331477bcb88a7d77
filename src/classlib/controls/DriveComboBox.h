#pragma once
// TDriveComboBox: the places a directory list can jump to. Without drive
// letters these are the file system's root, the home directory and the
// mounted volumes a user works on (disks, partitions, USB sticks, network
// shares), not the system's pseudo and memory file systems. Choosing an
// entry moves a linked directory list there; the entry shown follows the
// directory list to the place its directory lies on.
#include <QByteArray>
#include <QComboBox>
#include <QList>
#include <QString>

#include <functional>

class TDirectoryListBox;

using TNotifyEvent = std::function<void(QObject* Sender)>;

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    struct TVolume {
        QString RootPath;
        QByteArray FileSystemType;
        QString Name; // the volume's label, may be empty
    };
    struct TDrive {
        QString Path;
        QString Text;
    };

    // The entries for a home directory and a set of mounted volumes: "/"
    // first, then the home directory, then the volumes by path, each path
    // once; a volume's label follows its path in brackets.
    static QList<TDrive> DriveList(const QString& home, const QList<TVolume>& volumes);
    // The entry that `dir` lies on: the one with the longest path that is
    // `dir` or one of its ancestors; -1 when there is none.
    static int DriveOf(const QList<TDrive>& drives, const QString& dir);
    // The volumes mounted now.
    static QList<TVolume> MountedVolumes();

    explicit TDriveComboBox(QWidget* parent = nullptr);

    // Reads the mounted volumes again (also each time the list opens).
    void UpdateDrives();
    QList<TDrive> Drives() const { return FDrives; }

    // The path of the entry shown.
    QString Drive() const;
    // Shows the entry that `dir` lies on (DriveOf).
    void ShowDriveOf(const QString& dir);

    TDirectoryListBox* DirList() const { return FDirList; }
    void SetDirList(TDirectoryListBox* dirList);

    TNotifyEvent OnChange;

    void showPopup() override;

private:
    void Chosen(int index);
    // Gives the entry at index its icon if it has none yet.
    void ShowIcon(int index);

    QList<TDrive> FDrives;
    QString FHomePath;
    TDirectoryListBox* FDirList = nullptr;
    QString FShownFor;
};
