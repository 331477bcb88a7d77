/*
 * Defines the dialog objects' constructors, how Filter is split into entries, and how the
 * type-change event is dispatched.
 */
#include "StdDialogs.h"

#include "ErrorBox.h"

TOpenDialog::TOpenDialog(QObject* owner) : QObject(owner) {}

QList<TOpenDialog::TFilterEntry> TOpenDialog::FilterEntries() const
{
    QList<TFilterEntry> entries;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    // Parts are taken in pairs. For example, "Text|*.txt;*.log|All" gives one entry with masks
    // *.txt and *.log; the unpaired last part is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        TFilterEntry e;
        e.Description = parts[i];
        for (const QString& mask : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
            e.Masks.append(mask.trimmed());
        entries.append(e);
    }
    return entries;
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
