/*
 * Window-free helpers for the editing commands: a lookup from seven German letters to HTML
 * entities, a date-and-time formatter that strips the zone field from the locale's long time
 * format, and a clipboard text test. They share no state and need no call order.
 */
#include "EditCommands.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QString UmlautEntity(QChar c)
{
    struct TEntity {
        char16_t Char;
        const char* Text;
    };
    // Compared in this order; the first match wins.
    static const TEntity kEntities[] = {
        {u'Ä', "&Auml;"}, {u'Ö', "&Ouml;"}, {u'Ü', "&Uuml;"}, {u'ä', "&auml;"},
        {u'ö', "&ouml;"}, {u'ü', "&uuml;"}, {u'ß', "&szlig;"},
    };
    for (const TEntity& e : kEntities)
        if (c.unicode() == e.Char)
            return QString::fromLatin1(e.Text);
    return QString();
}

QString TimeFormatWithoutZone(const QString& format)
{
    QString out;
    bool quoted = false;
    // Quote marks are copied and toggle literal mode, so a t inside quotes stays. Only an unquoted
    // t is dropped. Example: "H:mm:ss (t)" becomes "H:mm:ss ()", then "H:mm:ss " once the
    // parentheses go, then "H:mm:ss" after the blank is chopped.
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('t'))
            continue;
        out.append(c);
    }
    // Qt's long formats put the zone at one end, sometimes in parentheses or
    // after a comma ("H:mm:ss (t)", "h:mm:ss AP, t", "t HH:mm:ss").
    out.replace(QLatin1String("()"), QString());
    out.replace(QLatin1String("[]"), QString());
    const QString strip = QStringLiteral(" ,\u00A0");
    while (!out.isEmpty() && strip.contains(out.back()))
        out.chop(1);
    while (!out.isEmpty() && strip.contains(out.front()))
        out.remove(0, 1);
    return out;
}

QString DateTimeToStr(const QDateTime& value, const QLocale& locale)
{
    const QString date = locale.toString(value.date(), QLocale::ShortFormat);
    // Only exactly 00:00:00.000 drops the time; one second past midnight keeps it.
    if (value.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ')
           + locale.toString(value.time(), TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

bool ClipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}
