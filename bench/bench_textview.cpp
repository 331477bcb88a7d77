// The text view against the goals set for the text store and view of our
// own, as far as the view alone reaches them: from a typed key to the end of
// the paint that shows it, in single lines of 1 MB (word wrap on and off),
// 5 MB and 100 MB and in a normal file, and the opening of a 100 MB line.
// Each row prints the measured value, its goal, PASS or FAIL and, where the
// plain control can take the text at all, a plain QPlainTextEdit measured in
// the same run and the ratio to it. The median of the keys is taken (the
// machine is shared).
//
// A plain driver, no Google Benchmark: each figure is a key to the end of a
// paint, and a row needs both controls measured alternately.
#include "TextView.h"
#include "paint_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace PaintBench;

namespace {

void SendKey(QWidget* widget, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Milliseconds from the key to the end of the paint that follows it.
double KeyToPaint(QWidget* target, QWidget* viewport, int key, const QString& text)
{
    TPaintCounter counter;
    viewport->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    SendKey(target, key, text);
    QApplication::processEvents();
    while (counter.Paints == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    viewport->removeEventFilter(&counter);
    return ms;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The view in a window as the document window would hold it.
struct TViewWindow {
    QWidget Window;
    TTextView* View;
    explicit TViewWindow(bool wrap) : View(new TTextView(&Window))
    {
        Window.resize(800, 600);
        View->setGeometry(0, 0, 800, 600);
        View->setFont(QFont("Courier New", 10));
        View->SetWordWrap(wrap);
    }
};

void Settle(QWidget* widget)
{
    widget->window()->activateWindow();
    widget->setFocus();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Keys typed in the view, a letter and its Backspace by turns.
std::vector<double> ViewKeys(TTextView* view, int keys)
{
    std::vector<double> ms;
    for (int i = 0; i < keys; ++i)
        ms.push_back(i % 2 ? KeyToPaint(view, view->viewport(), Qt::Key_Backspace, QString())
                           : KeyToPaint(view, view->viewport(), Qt::Key_X, QStringLiteral("x")));
    return ms;
}

std::vector<double> PlainKeys(QPlainTextEdit* edit, int keys)
{
    std::vector<double> ms;
    for (int i = 0; i < keys; ++i)
        ms.push_back(i % 2 ? KeyToPaint(edit, edit->viewport(), Qt::Key_Backspace, QString())
                           : KeyToPaint(edit, edit->viewport(), Qt::Key_X, QStringLiteral("x")));
    return ms;
}

// Milliseconds of a repaint of the whole viewport, the median of `n`.
double FullRepaint(QWidget* viewport, int n)
{
    std::vector<double> ms;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer timer;
        timer.start();
        viewport->repaint();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return Median(ms);
}

struct TRow {
    QString Measure;
    double Value = 0;
    QString Unit;
    double Goal = 0;
    bool GoalIsRatio = false;
    double Plain = -1; // -1: the plain control cannot take the text
};

void Print(const std::vector<TRow>& rows)
{
    std::printf("| measure | value | goal | | plain QPlainTextEdit | ratio |\n|---|---|---|---|---|---|\n");
    for (const TRow& r : rows) {
        const double ratio = r.Plain > 0 ? r.Value / r.Plain : -1;
        const double judged = r.GoalIsRatio ? ratio : r.Value;
        const bool pass = judged >= 0 && judged <= r.Goal;
        QString goal = r.GoalIsRatio ? QStringLiteral("≤ %1 ×").arg(r.Goal, 0, 'f', 1)
                                     : QStringLiteral("≤ %1 %2").arg(r.Goal).arg(r.Unit);
        if (r.Goal <= 0)
            goal = QStringLiteral("—");
        std::printf("| %s | %.2f %s | %s | %s | %s | %s |\n", qPrintable(r.Measure), r.Value, qPrintable(r.Unit),
                    qPrintable(goal), r.Goal <= 0 ? "" : pass ? "PASS" : "FAIL",
                    r.Plain > 0 ? qPrintable(QStringLiteral("%1 %2").arg(r.Plain, 0, 'f', 2).arg(r.Unit)) : "—",
                    ratio > 0 ? qPrintable(QStringLiteral("%1").arg(ratio, 0, 'g', 3)) : "—");
        std::fflush(stdout);
    }
}

// Where LongLineRow puts the full repaints it measures beside the keys.
std::vector<struct TRow>* FullRepaints = nullptr;

// A key in the middle of a single line of `bytes`: the view (word wrap on
// or off) and, unless too large for it, the plain control, keys by turns.
TRow LongLineRow(qint64 bytes, bool wrap, int viewKeys, int plainKeys, double goal)
{
    const QString line = OneLine(bytes);
    TViewWindow view(wrap);
    view.View->SetText(line.toLatin1());
    Expose(view.Window);
    view.View->FinishWrap();
    view.View->SetCaretPosition(std::int32_t(bytes / 2));
    // The caret's line in the middle of the window, so that a key repaints
    // the lines below it as well.
    QScrollBar* bar = view.View->verticalScrollBar();
    bar->setValue(bar->value() + view.View->VisibleLineCount() / 2);
    Settle(view.View);
    TRow row;
    row.Measure = QStringLiteral("key → end of paint, %1 MB single line, wrap %2")
                      .arg(double(bytes) / 1e6)
                      .arg(wrap ? "on" : "off");
    row.Unit = QStringLiteral("ms");
    row.Goal = goal;
    if (plainKeys > 0) {
        TPlainWindow plain;
        plain.Edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        plain.Edit->setPlainText(line);
        Expose(plain.Window);
        QTextCursor c = plain.Edit->textCursor();
        c.setPosition(int(bytes / 2));
        plain.Edit->setTextCursor(c);
        plain.Edit->centerCursor();
        std::vector<double> v;
        std::vector<double> p;
        // By turns, so that both see the same machine.
        const int rounds = std::max(1, plainKeys / 2);
        for (int r = 0; r < rounds; ++r) {
            Settle(view.View);
            for (double ms : ViewKeys(view.View, std::max(2, viewKeys / rounds)))
                v.push_back(ms);
            Settle(plain.Edit);
            for (double ms : PlainKeys(plain.Edit, 2))
                p.push_back(ms);
        }
        row.Value = Median(v);
        row.Plain = Median(p);
        if (FullRepaints) {
            TRow full;
            full.Measure = QStringLiteral("full repaint of the window, %1 MB single line, wrap %2")
                               .arg(double(bytes) / 1e6)
                               .arg(wrap ? "on" : "off");
            full.Unit = row.Unit;
            full.Value = FullRepaint(view.View->viewport(), 20);
            full.Plain = FullRepaint(plain.Edit->viewport(), 3);
            FullRepaints->push_back(full);
        }
    } else {
        row.Value = Median(ViewKeys(view.View, viewKeys));
    }
    return row;
}

TRow NormalFileRow(int keys)
{
    const QString html = Html(kSmall);
    QByteArray bytes = html.toLatin1();
    bytes.replace("\n", "\r\n");
    TViewWindow view(false);
    view.View->SetText(bytes);
    Expose(view.Window);
    TPlainWindow plain;
    plain.Edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    plain.Edit->setPlainText(html);
    Expose(plain.Window);
    // In the tenth line, both.
    view.View->SetCaretPosition(view.View->Core().Lines().LineStart(10) + 5);
    QTextCursor c = plain.Edit->textCursor();
    c.setPosition(plain.Edit->document()->findBlockByNumber(10).position() + 5);
    plain.Edit->setTextCursor(c);
    std::vector<double> v;
    std::vector<double> p;
    for (int r = 0; r < keys / 2; ++r) {
        Settle(view.View);
        for (double ms : ViewKeys(view.View, 2))
            v.push_back(ms);
        Settle(plain.Edit);
        for (double ms : PlainKeys(plain.Edit, 2))
            p.push_back(ms);
    }
    TRow row;
    row.Measure = QStringLiteral("key → end of paint, 50 KB HTML file, vs plain QPlainTextEdit");
    row.Value = Median(v);
    row.Plain = Median(p);
    row.Unit = QStringLiteral("ms");
    row.Goal = 1.0;
    row.GoalIsRatio = true;
    if (FullRepaints) {
        TRow full;
        full.Measure = QStringLiteral("full repaint of the window, 50 KB HTML file");
        full.Unit = row.Unit;
        full.Value = FullRepaint(view.View->viewport(), 20);
        full.Plain = FullRepaint(plain.Edit->viewport(), 20);
        FullRepaints->push_back(full);
    }
    return row;
}

// A 100 MB single line: from the bytes to the end of the first paint, then
// keys in its middle.
std::vector<TRow> HugeLineRows(bool wrap, int keys)
{
    const qint64 bytes = 100 * 1000 * 1000;
    QByteArray line = OneLine(bytes / 100).toLatin1().repeated(100);
    TViewWindow view(wrap);
    Expose(view.Window);
    TPaintCounter counter;
    view.View->viewport()->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    view.View->SetText(line);
    QApplication::processEvents();
    while (counter.Paints == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double open = double(timer.nsecsElapsed()) / 1e6;
    view.View->viewport()->removeEventFilter(&counter);
    line.clear();
    view.View->SetCaretPosition(std::int32_t(bytes / 2));
    QScrollBar* bar = view.View->verticalScrollBar();
    bar->setValue(bar->value() + view.View->VisibleLineCount() / 2);
    Settle(view.View);
    std::vector<TRow> rows(2);
    rows[0].Measure = QStringLiteral("100 MB single line, wrap %1: opened to the end of the first paint").arg(wrap ? "on" : "off");
    rows[0].Value = open;
    rows[0].Unit = QStringLiteral("ms");
    rows[1].Measure = QStringLiteral("key → end of paint, 100 MB single line, wrap %1").arg(wrap ? "on" : "off");
    rows[1].Value = Median(ViewKeys(view.View, keys));
    rows[1].Unit = QStringLiteral("ms");
    rows[1].Goal = 20;
    return rows;
}

// Milliseconds from an input method's pre-edit text to the end of the paint
// that shows it.
double PreeditToPaint(QWidget* target, QWidget* viewport, const QString& preedit)
{
    TPaintCounter counter;
    viewport->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    QInputMethodEvent event(preedit, {});
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
    while (counter.Paints == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    viewport->removeEventFilter(&counter);
    return ms;
}

// Pre-edit texts of two and three characters by turns, then none again.
std::vector<double> PreeditChanges(QWidget* target, QWidget* viewport, int n)
{
    std::vector<double> ms;
    for (int i = 0; i < n; ++i)
        ms.push_back(PreeditToPaint(target, viewport, i % 2 ? QStringLiteral("ab") : QStringLiteral("abc")));
    QInputMethodEvent end(QString(), {});
    QApplication::sendEvent(target, &end);
    QApplication::processEvents();
    return ms;
}

// A pre-edit change at the caret, as LongLineRow's keys (bytes > 0: a
// single line of that length; 0: the 50 KB file in its tenth line), the
// view and the plain control by turns.
TRow PreeditRow(qint64 bytes, bool wrap, int changes, int plainChanges, double goal)
{
    const QString text = bytes > 0 ? OneLine(bytes) : Html(kSmall);
    QByteArray data = text.toLatin1();
    data.replace("\n", "\r\n");
    TViewWindow view(wrap);
    view.View->SetText(data);
    Expose(view.Window);
    view.View->FinishWrap();
    TPlainWindow plain;
    plain.Edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    plain.Edit->setPlainText(text);
    Expose(plain.Window);
    QTextCursor c = plain.Edit->textCursor();
    if (bytes > 0) {
        view.View->SetCaretPosition(std::int32_t(bytes / 2));
        QScrollBar* bar = view.View->verticalScrollBar();
        bar->setValue(bar->value() + view.View->VisibleLineCount() / 2);
        c.setPosition(int(bytes / 2));
    } else {
        view.View->SetCaretPosition(view.View->Core().Lines().LineStart(10) + 5);
        c.setPosition(plain.Edit->document()->findBlockByNumber(10).position() + 5);
    }
    plain.Edit->setTextCursor(c);
    if (bytes > 0)
        plain.Edit->centerCursor();
    std::vector<double> v;
    std::vector<double> p;
    const int rounds = std::max(1, plainChanges / 2);
    for (int r = 0; r < rounds; ++r) {
        Settle(view.View);
        for (double ms : PreeditChanges(view.View, view.View->viewport(), std::max(2, changes / rounds)))
            v.push_back(ms);
        Settle(plain.Edit);
        for (double ms : PreeditChanges(plain.Edit, plain.Edit->viewport(), 2))
            p.push_back(ms);
    }
    TRow row;
    row.Measure = bytes > 0 ? QStringLiteral("pre-edit → end of paint, %1 MB single line, wrap %2")
                                  .arg(double(bytes) / 1e6)
                                  .arg(wrap ? "on" : "off")
                            : QStringLiteral("pre-edit → end of paint, 50 KB HTML file, wrap %1, vs plain QPlainTextEdit")
                                  .arg(wrap ? "on" : "off");
    row.Value = Median(v);
    row.Plain = Median(p);
    row.Unit = QStringLiteral("ms");
    row.Goal = goal;
    row.GoalIsRatio = bytes == 0;
    return row;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As in the other typing benchmark: no wait for the platform's next frame.
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QApplication app(argc, argv);
    QApplication::setCursorFlashTime(0);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const int keys = quick ? 10 : 60;
    std::vector<TRow> rows;
    // The input method's pre-edit text, shown as typed text would be.
    for (const bool wrap : {true, false}) {
        rows.push_back(PreeditRow(1000 * 1000, wrap, keys, 2, 5));
        rows.push_back(PreeditRow(0, wrap, keys, keys, 1.0));
    }
    if (app.arguments().contains(QStringLiteral("--preedit"))) {
        Print(rows);
        return 0;
    }
    std::vector<TRow> repaints;
    FullRepaints = &repaints;
    rows.push_back(LongLineRow(1000 * 1000, true, keys, quick ? 2 : 6, 5));
    rows.push_back(LongLineRow(1000 * 1000, false, keys, quick ? 2 : 6, 5));
    rows.push_back(LongLineRow(5 * 1000 * 1000, true, keys, quick ? 2 : 4, 8));
    rows.push_back(LongLineRow(5 * 1000 * 1000, false, keys, quick ? 2 : 4, 8));
    rows.push_back(NormalFileRow(keys));
    for (const bool wrap : {false, true})
        for (const TRow& r : HugeLineRows(wrap, keys))
            rows.push_back(r);
    rows.insert(rows.end(), repaints.begin(), repaints.end());
    Print(rows);
    return 0;
}
