#pragma once
// Shared by the painting benchmarks: generated HTML documents and a colour
// memo (or a plain QPlainTextEdit) in a window, offscreen.
#include "ColMemo.h"
#include "Unit2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace PaintBench {

constexpr qint64 kSmall = 50 * 1000;
constexpr qint64 kLarge = 50 * 1000 * 1000;

// Generated HTML of at least `bytes` characters, '\n' line breaks: tags with
// quoted attribute values, comments (some with tags inside), text, tabs, and
// lines of varied length, some longer than the window is wide.
inline QString Html(qint64 bytes)
{
    static std::map<qint64, QString> cache;
    QString& text = cache[bytes];
    if (!text.isEmpty())
        return text;
    text.reserve(bytes + 256);
    text += QStringLiteral("<html>\n<head><title>Zentaril</title></head>\n<body class=\"seite\">\n");
    for (int n = 0; text.size() < bytes; ++n) {
        const QString k = QString::number(n);
        switch (n % 8) {
        case 0: text += "<h2 id=\"a" + k + "\">Abschnitt " + k + "</h2>\n"; break;
        case 1: text += "<p>Ein Absatz mit etwas Text, der auch <b>fett</b> und <i>kursiv</i> sein kann, Nummer " + k + ".</p>\n"; break;
        case 2: text += "<!-- Kommentar " + k + " mit <b>Tag</b> darin -->\n"; break;
        case 3: text += "\t<tr class=\"zeile\"><td>Zelle " + k + "</td><td><a href=\"seite" + k + ".htm\">Link</a></td></tr>\n"; break;
        case 4: text += "<img src=\"bild" + k + ".png\" alt=\"Bild\" width=\"100\" height=\"80\">\n"; break;
        case 5: text += "Nur Text ohne Tags in Zeile " + k + "\n"; break;
        case 6: text += "<ul><li>Eins</li><li>Zwei</li><li>Drei</li><li>Vier</li><li>F&uuml;nf</li><li>Sechs " + k + "</li></ul>\n"; break;
        default: text += "\n"; break;
        }
    }
    return text;
}

// One line of `bytes` characters: the same HTML, its line breaks blanks.
inline QString OneLine(qint64 bytes)
{
    QString line = Html(bytes).left(bytes);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// The generated HTML of kLarge characters as a ".htm" file, CR LF line
// breaks, written to `name`.
inline void WriteLargeHtmlFile(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    QString text = Html(kLarge);
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    file.write(text.toLatin1());
}

// Counts the paint events of the widgets it filters.
class TPaintCounter : public QObject {
public:
    int Paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// A key with its text, pressed and released.
inline void SendKey(QWidget* widget, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Milliseconds from `send` (an input event) to the end of the paint of the
// viewport that follows it.
template <typename Send>
double ToPaint(QWidget* viewport, Send send)
{
    TPaintCounter counter;
    viewport->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    send();
    QApplication::processEvents();
    while (counter.Paints == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    viewport->removeEventFilter(&counter);
    return ms;
}

// Milliseconds from a key to the end of the paint that follows it.
inline double KeyToPaint(QWidget* target, QWidget* viewport, int key, const QString& text)
{
    return ToPaint(viewport, [&] { SendKey(target, key, text); });
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Processes events until the window is exposed and nothing waits.
inline void Expose(QWidget& window)
{
    window.show();
    for (int i = 0; i < 1000 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QApplication::processEvents();
    QApplication::processEvents();
}

// The document window's make-up: a memo filling its tab, "Courier New"
// 10 pt, vertical scroll bar, the three HTML rules.
struct TMemoWindow {
    QWidget Window;
    TColorMemo* Memo;

    explicit TMemoWindow(bool rules = true) : Memo(new TColorMemo(&Window))
    {
        Window.resize(800, 600);
        Memo->setGeometry(0, 0, 800, 600);
        Memo->setFont(QFont("Courier New", 10));
        if (!rules)
            return;
        HtmlRegelnAnlegen(Memo);
        for (int i = 0; i < 3; ++i)
            Memo->ColorRules()->Items(i)->Enabled = true;
    }
};

// The base control alone, set up alike.
struct TPlainWindow {
    QWidget Window;
    QPlainTextEdit* Edit;

    TPlainWindow() : Edit(new QPlainTextEdit(&Window))
    {
        Window.resize(800, 600);
        Edit->setGeometry(0, 0, 800, 600);
        Edit->setFont(QFont("Courier New", 10));
        Edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
};

// The steps the benchmarks take on either control under measure, so that
// both take the same ones: the colour memo through its own surface, a plain
// QPlainTextEdit (Qt measured alone) through Qt's. Positions are document
// positions (a line break counts one).
inline TMemo* AsMemo(QAbstractScrollArea* edit)
{
    return qobject_cast<TMemo*>(edit);
}

inline QPlainTextEdit* AsPlain(QAbstractScrollArea* edit)
{
    return qobject_cast<QPlainTextEdit*>(edit);
}

// A text with '\n' line breaks, every character in Windows-1252.
inline void SetText(QAbstractScrollArea* edit, const QString& text)
{
    if (TMemo* memo = AsMemo(edit))
        memo->SetText(text.toLatin1());
    else
        AsPlain(edit)->setPlainText(text);
}

inline void SetWordWrap(QAbstractScrollArea* edit, bool on)
{
    if (TMemo* memo = AsMemo(edit))
        memo->SetWordWrap(on);
    else
        AsPlain(edit)->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

// Scrolls the view `part` of `whole` of the way down.
inline void ScrollToPart(QAbstractScrollArea* edit, qint64 part, qint64 whole)
{
    if (TMemo* memo = AsMemo(edit)) {
        memo->SetTopRow(int(qint64(memo->LastTopRow()) * part / whole));
    } else {
        QScrollBar* bar = edit->verticalScrollBar();
        bar->setValue(int(qint64(bar->maximum()) * part / whole));
    }
}

// The caret at a position, the view following it.
inline void PutCaret(QAbstractScrollArea* edit, qsizetype position)
{
    if (TMemo* memo = AsMemo(edit)) {
        memo->SelectRange(position, 0);
    } else {
        QTextCursor cursor = AsPlain(edit)->textCursor();
        cursor.setPosition(int(position));
        AsPlain(edit)->setTextCursor(cursor);
        AsPlain(edit)->ensureCursorVisible();
    }
}

// The position under a viewport point.
inline qsizetype PositionAt(QAbstractScrollArea* edit, const QPoint& point)
{
    if (TMemo* memo = AsMemo(edit))
        return memo->PositionAt(point);
    return AsPlain(edit)->cursorForPosition(point).position();
}

// The line a position lies in, a line's start and its text.
inline int LineOf(QAbstractScrollArea* edit, qsizetype position)
{
    if (TMemo* memo = AsMemo(edit))
        return memo->LineOf(position);
    return AsPlain(edit)->document()->findBlock(int(position)).blockNumber();
}

inline qsizetype LineStart(QAbstractScrollArea* edit, int line)
{
    if (TMemo* memo = AsMemo(edit))
        return memo->LineStart(line);
    return AsPlain(edit)->document()->findBlockByNumber(line).position();
}

inline QString LineText(QAbstractScrollArea* edit, int line)
{
    if (TMemo* memo = AsMemo(edit))
        return memo->LineText(line);
    return AsPlain(edit)->document()->findBlockByNumber(line).text();
}

} // namespace PaintBench
