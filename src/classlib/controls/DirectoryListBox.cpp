/*
 * Lists a directory as its chain of ancestors, each indented one step deeper, followed by its
 * sorted subdirectories; FPaths holds every row's full path. SetDirectory enters a directory,
 * rebuilds the list, moves the watch and any linked file list there, and reports the change. A
 * double click or Enter opens the selected row the same way. A change the watch reports rebuilds
 * the list with the same path selected again.
 */
#include "DirectoryListBox.h"

#include "DirectoryEntries.h"
#include "FileListBox.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : TListBox(parent), FWatch(new TDirectoryWatch(this))
{
    connect(FWatch, &TDirectoryWatch::Changed, this, &TDirectoryListBox::Update);
    FDirectory = CurrentDirectory();
    if (FDirectory.isEmpty()) {
        // The working directory is gone: the list needs one that exists.
        try {
            FDirectory = ChangeDirectory(QDir::homePath());
        } catch (const std::exception&) {
            FDirectory = ChangeDirectory(QStringLiteral("/"));
        }
    }
    FWatch->SetDirectory(FDirectory);
    BuildList(FDirectory);
}

void TDirectoryListBox::SetDirectory(const QString& dir)
{
    if (dir.isEmpty() || dir == FDirectory)
        return;
    const QString entered = ChangeDirectory(dir);
    // The path ChangeDirectory returns is checked again: when it is the directory already shown,
    // nothing is rebuilt or reported.
    if (entered == FDirectory)
        return;
    FDirectory = entered;
    FWatch->SetDirectory(FDirectory);
    BuildList(FDirectory);
    if (FFileList)
        FFileList->SetDirectory(FDirectory);
    emit Changed();
    if (OnChange)
        OnChange(this);
}

void TDirectoryListBox::SetFileList(TFileListBox* fileList)
{
    FFileList = fileList;
    if (FFileList)
        FFileList->SetDirectory(FDirectory);
}

QString TDirectoryListBox::GetItemPath(int index) const
{
    return index >= 0 && index < FPaths.size() ? FPaths.at(index) : QString();
}

void TDirectoryListBox::OpenCurrent()
{
    const int index = ItemIndex();
    if (index < 0)
        return;
    try {
        SetDirectory(GetItemPath(index));
    } catch (...) {
        // The list stays where it was, its own entry selected again.
        SetItemIndex(FCurrentRow);
        throw;
    }
}

void TDirectoryListBox::Update()
{
    // The row's path is kept, not its index, because rows shift when subdirectories come or go; a
    // path that is gone falls back to the current directory's row.
    BuildList(GetItemPath(ItemIndex()));
}

void TDirectoryListBox::DblClick()
{
    OpenCurrent();
    TListBox::DblClick();
}

void TDirectoryListBox::KeyPress(QChar& key)
{
    TListBox::KeyPress(key);
    if (key == QChar(13))
        OpenCurrent();
}

void TDirectoryListBox::BuildList(const QString& select)
{
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    FPaths = PathAncestors(FDirectory);
    const int depth = int(FPaths.size());
    QStringList subdirs;
    int errorNumber = 0;
    // A directory that cannot be read lists no subdirectories; its ancestors still show.
    if (ReadDirectoryNames(FDirectory, TEntryKind::Directories, subdirs, errorNumber))
        SortFileNames(subdirs);

    setUpdatesEnabled(false);
    clear();
    for (int i = 0; i < depth; ++i) {
        const QString& path = FPaths.at(i);
        const QString text = i == 0 ? path : path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        auto* entry = new QListWidgetItem(open, DisplayFileName(text), this);
        entry->setData(IndentRole, i);
    }
    for (const QString& name : subdirs) {
        auto* entry = new QListWidgetItem(closed, DisplayFileName(name), this);
        entry->setData(IndentRole, depth);
        FPaths.append(JoinPath(FDirectory, name));
    }
    // Example: FPaths holding /, /home and /home/user gives a depth of 3, so row 2 is the current
    // directory and its subdirectories are indented 3.
    FCurrentRow = depth - 1;
    const qsizetype selected = FPaths.indexOf(select);
    SetItemIndex(selected >= 0 ? int(selected) : FCurrentRow);
    setUpdatesEnabled(true);
}
