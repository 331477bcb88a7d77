#pragma once
// The small pieces of the editing commands that need no window: the
// AutoUmlaut table, the date-and-time text and the clipboard test.
#include <QDateTime>
#include <QLocale>
#include <QString>

// The HTML entity that AutoUmlaut types for `c` ("&auml;" for "ä"), empty for
// every character outside its table of seven.
QString UmlautEntity(QChar c);

// The default conversion of a date and time to text: the locale's short date
// format, one blank, its long time format without the time zone (the time to
// the second); at exactly midnight the date alone.
QString DateTimeToStr(const QDateTime& value, const QLocale& locale = QLocale());

// `format` (a Qt time format) with its time-zone fields and the separators
// left around them removed.
QString TimeFormatWithoutZone(const QString& format);

// True when the clipboard holds text: exactly when "Einfügen" has something
// to insert.
bool ClipboardHasText();
