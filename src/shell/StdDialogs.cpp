/*
 * Open, save and font dialog objects whose Execute passes the object to Ui(), which shows the real
 * dialog. When the user cancels, the fields that dialog may have changed are put back. TSaveDialog
 * is a TOpenDialog with FSave set, which sends Execute down the save path.
 */
#include "StdDialogs.h"

#include "Application.h"
#include "Ui.h"

TOpenDialog::TOpenDialog(QObject* owner) : QObject(owner) {}

// Filter alternates description and masks, separated by "|", with masks separated by ";". Example:
// "Text|*.txt;*.log" gives one entry with two masks; a final description without masks is dropped.
QList<TOpenDialog::TFilterEntry> TOpenDialog::FilterEntries() const
{
    QList<TFilterEntry> entries;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        TFilterEntry e;
        e.Description = parts[i];
        for (const QString& mask : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            e.Masks.append(mask.trimmed());
        entries.append(e);
    }
    return entries;
}

bool TOpenDialog::Execute()
{
    const QString fileName = FileName;
    const int filterIndex = FilterIndex;
    const QString defaultExt = DefaultExt;
    // The cast holds because only TSaveDialog's constructor sets FSave.
    const bool ok = FSave ? Ui().ExecuteSaveDialog(static_cast<TSaveDialog&>(*this))
                          : Ui().ExecuteOpenDialog(*this);
    if (!ok) {
        FileName = fileName;
        FilterIndex = filterIndex;
        DefaultExt = defaultExt;
    }
    return ok;
}

void TOpenDialog::DoTypeChange()
{
    if (OnTypeChange)
        Guard([this] { OnTypeChange(this); });
}

TSaveDialog::TSaveDialog(QObject* owner) : TOpenDialog(owner)
{
    FSave = true;
}

TFontDialog::TFontDialog(QObject* owner) : QObject(owner) {}

bool TFontDialog::Execute()
{
    const QFont font = Font;
    const QColor color = FontColor;
    const bool ok = Ui().ExecuteFontDialog(*this);
    if (!ok) {
        Font = font;
        FontColor = color;
    }
    return ok;
}
