#pragma once
// TFileListBox: the plain files of one directory whose names match a mask,
// names only, sorted by name; hidden files and directories are not listed.
// The list follows the directory on its own: files that appear, vanish or are
// renamed show within a fraction of a second, the selection kept when its
// name still exists.
#include "ListBox.h"

class TDirectoryWatch;

class TFileListBox : public TListBox {
    Q_OBJECT
public:
    // Shows the working directory with the mask "*.*".
    explicit TFileListBox(QWidget* parent = nullptr);

    QString Directory() const { return FDirectory; }
    // Shows another directory (a relative name is taken from the working
    // directory); the directory already shown changes nothing.
    void SetDirectory(const QString& dir);
    QString Mask() const { return FMask; }
    // Masks separated by ";"; the list reads its directory again.
    void SetMask(const QString& mask);
    // The full path of the selected file (directory, "/", name); empty when
    // no entry is selected.
    QString FileName() const;
    // The selected file's name as the file system has it; empty without one.
    QString SelectedName() const;

    // Reads the directory again, keeping the selected name if it still
    // exists. A directory that cannot be read shows no files.
    void Update();

    // Names as read, in the order shown (the file system's names; the shown
    // texts differ where a name holds bytes that are no valid UTF-8).
    QStringList Names() const { return FNames; }

private:
    QString FDirectory;
    QString FMask = QStringLiteral("*.*");
    QStringList FNames;
    TDirectoryWatch* FWatch;
};
