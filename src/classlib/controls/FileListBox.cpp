/*
 * Keeps the listed rows and FNames in step with one directory. The constructor aims the directory
 * watch at the working directory and ties its Changed signal to Update, so each change it reports
 * rereads the list. SetDirectory makes a name absolute and cleans it before comparing, so "a/../b"
 * and "b" count as one directory. Update reads, filters, sorts and then rebuilds the rows, so
 * SelectedName and FileName can index FNames by row.
 */
#include "FileListBox.h"

#include "DirectoryEntries.h"

#include <QDir>
#include <QScrollBar>

TFileListBox::TFileListBox(QWidget* parent) : TListBox(parent), FWatch(new TDirectoryWatch(this))
{
    connect(FWatch, &TDirectoryWatch::Changed, this, &TFileListBox::Update);
    FDirectory = CurrentDirectory();
    FWatch->SetDirectory(FDirectory);
    Update();
}

void TFileListBox::SetDirectory(const QString& dir)
{
    QString absolute = dir;
    if (!absolute.startsWith(QLatin1Char('/')))
        absolute = JoinPath(CurrentDirectory(), dir);
    absolute = QDir::cleanPath(absolute);
    if (absolute == FDirectory)
        return;
    FDirectory = absolute;
    FWatch->SetDirectory(FDirectory);
    // Emptied before Update so that Update finds no selected name and does not select a file of
    // the same name in the new directory.
    clear();
    FNames.clear();
    Update();
}

void TFileListBox::SetMask(const QString& mask)
{
    FMask = mask;
    Update();
}

QString TFileListBox::SelectedName() const
{
    const int index = ItemIndex();
    return index < 0 || index >= FNames.size() ? QString() : FNames.at(index);
}

QString TFileListBox::FileName() const
{
    const QString name = SelectedName();
    return name.isEmpty() ? QString() : JoinPath(FDirectory, name);
}

void TFileListBox::Update()
{
    const QString selected = SelectedName();
    const int scrolled = verticalScrollBar()->value();

    QStringList names;
    int errorNumber = 0;
    // On a read error names stays empty and the list shows nothing.
    if (ReadDirectoryNames(FDirectory, TEntryKind::Files, names, errorNumber)) {
        names.removeIf([this](const QString& name) { return !MatchesMask(name, FMask); });
        SortFileNames(names);
    }
    QStringList shown;
    shown.reserve(names.size());
    for (const QString& name : names)
        shown.append(DisplayFileName(name));

    setUpdatesEnabled(false);
    clear();
    FNames = names;
    addItems(shown);
    const qsizetype keep = selected.isEmpty() ? -1 : FNames.indexOf(selected);
    if (keep >= 0)
        setCurrentRow(int(keep), QItemSelectionModel::ClearAndSelect);
    // Put back after clear() reset the scroll position, so a reread does not jump to the top.
    verticalScrollBar()->setValue(scrolled);
    setUpdatesEnabled(true);
}
