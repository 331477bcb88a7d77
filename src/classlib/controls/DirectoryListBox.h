#pragma once
// TDirectoryListBox: the path from the root down to the current directory,
// each ancestor one indented entry, then the current directory's
// subdirectories (hidden ones left out), sorted by name. A double-click or
// Enter on an entry moves there. Its directory is the process's working
// directory, and a linked file list always shows it.
#include "ListBox.h"

class TDirectoryWatch;
class TFileListBox;

class TDirectoryListBox : public TListBox {
    Q_OBJECT
public:
    // Shows the working directory.
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    QString Directory() const { return FDirectory; }
    // Moves to a directory (absolute, or relative to the working directory):
    // it becomes the working directory, the list and a linked file list show
    // it, and Changed is emitted. An empty name or the directory already
    // shown changes nothing. A directory that cannot be entered raises
    // EInOutError and everything stays as it was.
    void SetDirectory(const QString& dir);

    TFileListBox* FileList() const { return FFileList; }
    // Links a file list, which shows this list's directory from now on.
    void SetFileList(TFileListBox* fileList);

    // The directory an entry stands for.
    QString GetItemPath(int index) const;
    // Moves to the selected entry's directory.
    void OpenCurrent();

    // Reads the subdirectories again, keeping the selected entry.
    void Update();

    TNotifyEvent OnChange;

signals:
    void Changed();

protected:
    void DblClick() override;
    void KeyPress(QChar& key) override;

private:
    void BuildList(const QString& select);

    QString FDirectory;
    QStringList FPaths; // per entry
    int FCurrentRow = 0;
    TFileListBox* FFileList = nullptr;
    TDirectoryWatch* FWatch;
};
