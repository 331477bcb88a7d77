// The colour memo, the editor's text control on the view and text store of
// our own, against the goals set for them: from a typed key to the end of
// the paint that shows it, in single lines of 1 MB (word wrap on and off),
// 5 MB and 100 MB and in a normal file, the opening of a 100 MB line, and
// the generated 50 MB HTML opened from its file: the memory it adds and the
// time to its first coloured paint. The memo has the HTML colour rules of
// a page, as the program gives them.
// Each row prints the measured value, its goal, PASS or FAIL and, where the
// plain control can take the text at all, a plain QPlainTextEdit measured in
// the same run and the ratio to it. The median of the keys is taken (the
// machine is shared).
//
// A plain driver, no Google Benchmark: each figure is a key to the end of a
// paint, and a row needs both controls measured alternately.
#include "ColMemo.h"
#include "TextView.h"
#include "paint_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <malloc.h>
#include <unistd.h>

using namespace PaintBench;

namespace {

// The colour memo in a window as the document window holds it, with the
// HTML rules; View is the memo as the view it stands on.
struct TViewWindow {
    TMemoWindow Held;
    TColorMemo* Memo;
    TTextView* View;
    QWidget& Window;
    explicit TViewWindow(bool wrap) : Memo(Held.Memo), View(Held.Memo), Window(Held.Window)
    {
        Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        Memo->SetWordWrap(wrap);
    }
    // The bytes as a file of that name, to be opened.
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("seite.htm"))
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Opens the bytes as a file, as the document window does.
    void Open(const QByteArray& bytes, const QString& name) { Memo->LoadFromFile(Write(bytes, name)); }
    QTemporaryDir Dir;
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
    view.Memo->SetText(line.toLatin1());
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

// The 50 KB file as an HTML page (the colour rules on) or as a text file
// (off, as the document window has them for any other name).
TRow NormalFileRow(int keys, bool colours = true)
{
    const QString html = Html(kSmall);
    QByteArray bytes = html.toLatin1();
    bytes.replace("\n", "\r\n");
    TViewWindow view(false);
    for (int i = 0; i < view.Memo->ColorRules()->Count(); ++i)
        view.Memo->ColorRules()->Items(i)->Enabled = colours;
    view.Memo->SetText(bytes);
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
    row.Measure = colours ? QStringLiteral("key → end of paint, 50 KB HTML file, vs plain QPlainTextEdit")
                          : QStringLiteral("key → end of paint, the same as a text file (no colours), vs plain QPlainTextEdit");
    row.Value = Median(v);
    row.Plain = Median(p);
    row.Unit = QStringLiteral("ms");
    row.Goal = 1.0;
    row.GoalIsRatio = true;
    if (FullRepaints && colours) {
        TRow full;
        full.Measure = QStringLiteral("full repaint of the window, 50 KB HTML file");
        full.Unit = row.Unit;
        full.Value = FullRepaint(view.View->viewport(), 20);
        full.Plain = FullRepaint(plain.Edit->viewport(), 20);
        FullRepaints->push_back(full);
    }
    return row;
}

// Keys in a 50 KB text of Greek and CJK words among Latin ones (held two
// bytes a character, its words measured through layouts), word wrap on:
// an omega and its Backspace by turns, in the view and the plain control.
QString ForeignText(qint64 units, bool lines)
{
    const QStringList words{QStringLiteral("Καλημέρα"), QStringLiteral("κόσμε"), QStringLiteral("日本語の"),
                            QStringLiteral("テキスト"), QStringLiteral("und"), QStringLiteral("Text"),
                            QStringLiteral("中文"), QStringLiteral("ελληνικά"), QStringLiteral("e\u0301t\u00e9")};
    QString text;
    for (int i = 0; text.size() < units; ++i) {
        text += words[i % words.size()];
        text += lines && i % 13 == 12 ? QLatin1Char('\n') : QLatin1Char(' ');
    }
    return text;
}

TRow ForeignFileRow(int keys)
{
    const QString text = ForeignText(50 * 1000, true);
    TViewWindow view(true);
    view.Open("\xEF\xBB\xBF" + text.toUtf8(), QStringLiteral("text.txt"));
    Expose(view.Window);
    TPlainWindow plain;
    plain.Edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    plain.Edit->setPlainText(text);
    Expose(plain.Window);
    // In the middle of a word of the tenth line, both.
    view.View->SetCaretPosition(view.View->Core().Lines().LineStart(10) + 3);
    QTextCursor c = plain.Edit->textCursor();
    c.setPosition(plain.Edit->document()->findBlockByNumber(10).position() + 3);
    plain.Edit->setTextCursor(c);
    const QString omega = QStringLiteral("\u03C9");
    std::vector<double> v;
    std::vector<double> p;
    for (int r = 0; r < keys / 2; ++r) {
        Settle(view.View);
        v.push_back(KeyToPaint(view.View, view.View->viewport(), Qt::Key_unknown, omega));
        v.push_back(KeyToPaint(view.View, view.View->viewport(), Qt::Key_Backspace, QString()));
        Settle(plain.Edit);
        p.push_back(KeyToPaint(plain.Edit, plain.Edit->viewport(), Qt::Key_unknown, omega));
        p.push_back(KeyToPaint(plain.Edit, plain.Edit->viewport(), Qt::Key_Backspace, QString()));
    }
    TRow row;
    row.Measure = QStringLiteral("key → end of paint, 50 KB Greek and CJK text, wrap on, vs plain QPlainTextEdit");
    row.Value = Median(v);
    row.Plain = Median(p);
    row.Unit = QStringLiteral("ms");
    row.Goal = 1.0;
    row.GoalIsRatio = true;
    return row;
}

// The same keys in the middle of a single line of such words, `units`
// long, the view alone (the plain control takes seconds a key there).
TRow ForeignLineRow(qint64 units, bool wrap, int keys, double goal)
{
    TViewWindow view(wrap);
    view.Open("\xEF\xBB\xBF" + ForeignText(units, false).toUtf8(), QStringLiteral("text.txt"));
    Expose(view.Window);
    view.View->FinishWrap();
    view.View->SetCaretPosition(std::int32_t(units / 2));
    view.View->SetCaretPosition(view.View->CaretPosition() + 1); // inside a word
    QScrollBar* bar = view.View->verticalScrollBar();
    bar->setValue(bar->value() + view.View->VisibleLineCount() / 2);
    Settle(view.View);
    const QString omega = QStringLiteral("\u03C9");
    std::vector<double> v;
    for (int r = 0; r < keys / 2; ++r) {
        v.push_back(KeyToPaint(view.View, view.View->viewport(), Qt::Key_unknown, omega));
        v.push_back(KeyToPaint(view.View, view.View->viewport(), Qt::Key_Backspace, QString()));
    }
    TRow row;
    row.Measure = QStringLiteral("key → end of paint, %1 M characters of Greek and CJK in a single line, wrap %2")
                      .arg(double(units) / 1e6)
                      .arg(wrap ? "on" : "off");
    row.Value = Median(v);
    row.Unit = QStringLiteral("ms");
    row.Goal = goal;
    return row;
}

// A 100 MB single line: from the bytes to the end of the first paint, then
// keys in its middle.
std::vector<TRow> HugeLineRows(bool wrap, int keys)
{
    const qint64 bytes = 100 * 1000 * 1000;
    QByteArray line = OneLine(bytes / 100).toLatin1().repeated(100);
    TViewWindow view(wrap);
    const QString path = view.Write(line);
    line.clear();
    Expose(view.Window);
    TPaintCounter counter;
    view.View->viewport()->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    view.Memo->LoadFromFile(path);
    QApplication::processEvents();
    while (counter.Paints == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double open = double(timer.nsecsElapsed()) / 1e6;
    view.View->viewport()->removeEventFilter(&counter);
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

// Resident memory in MB, the allocator's freed memory given back first.
double ResidentMb()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

// Processes events until the counted widget has painted once.
void UntilPainted(TPaintCounter& counter)
{
    QApplication::processEvents();
    while (counter.Paints == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Memory added by a control holding the generated 50 MB HTML, as a multiple
// of the text's bytes: once its first screen is painted, then after a
// change of the window's width (every line wrapped anew) and 100 keys.
// `open` takes the text to the first paint and returns the milliseconds;
// `widthAndKeys` changes the width and types.
struct TLargeFigures {
    double Open = 0;
    double Painted = 0;
    double AfterWidthAndKeys = 0;
};

TLargeFigures LargeHtml(const QByteArray& file, QWidget& window, QWidget* viewport,
                        const std::function<void()>& open, const std::function<void()>& widthAndKeys)
{
    TLargeFigures f;
    Expose(window);
    const double fileMb = double(file.size()) / 1e6;
    const double before = ResidentMb();
    TPaintCounter counter;
    viewport->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    open();
    UntilPainted(counter);
    f.Open = double(timer.nsecsElapsed()) / 1e6;
    viewport->removeEventFilter(&counter);
    f.Painted = (ResidentMb() - before) / fileMb;
    widthAndKeys();
    f.AfterWidthAndKeys = (ResidentMb() - before) / fileMb;
    return f;
}

// The generated 50 MB HTML opened from its file in the colour memo (word
// wrap on, as documents open) against a plain QPlainTextEdit handed the same
// text (the memo's former base): memory and the time to the first coloured
// paint. The memo's figures include reading and decoding the file.
std::vector<TRow> LargeHtmlRows(bool withPlain)
{
    QByteArray bytes = Html(kLarge).toLatin1();
    bytes.replace("\n", "\r\n");
    TLargeFigures view;
    {
        TViewWindow window(true);
        const QString path = window.Write(bytes);
        TTextView* v = window.View;
        view = LargeHtml(
            bytes, window.Window, v->viewport(), [&] { window.Memo->LoadFromFile(path); },
            [&] {
                window.Window.resize(700, 600);
                v->setGeometry(0, 0, 700, 600);
                QApplication::processEvents();
                v->FinishWrap();
                v->SetCaretPosition(v->Core().Lines().LineStart(10) + 5);
                Settle(v);
                ViewKeys(v, 100);
            });
    }
    TLargeFigures plain;
    if (withPlain) {
        const QString text = Html(kLarge);
        TPlainWindow window;
        window.Edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        QPlainTextEdit* e = window.Edit;
        plain = LargeHtml(
            bytes, window.Window, e->viewport(), [&] { e->setPlainText(text); },
            [&] {
                window.Window.resize(700, 600);
                e->setGeometry(0, 0, 700, 600);
                QApplication::processEvents();
                QTextCursor c = e->textCursor();
                c.setPosition(e->document()->findBlockByNumber(10).position() + 5);
                e->setTextCursor(c);
                Settle(e);
                PlainKeys(e, 100);
            });
    }
    std::vector<TRow> rows(3);
    rows[0].Measure = QStringLiteral("extra resident memory ÷ file, 50 MB HTML, opened, coloured and painted");
    rows[0].Value = view.Painted;
    rows[0].Unit = QStringLiteral("×");
    rows[0].Goal = 1.3;
    rows[1].Measure = QStringLiteral("the same after a width change and 100 keys");
    rows[1].Value = view.AfterWidthAndKeys;
    rows[1].Unit = QStringLiteral("×");
    rows[1].Goal = 1.5;
    rows[2].Measure = QStringLiteral("open 50 MB HTML file → end of the first coloured paint");
    rows[2].Value = view.Open;
    rows[2].Unit = QStringLiteral("ms");
    rows[2].Goal = 500;
    if (withPlain) {
        rows[0].Plain = plain.Painted;
        rows[1].Plain = plain.AfterWidthAndKeys;
        rows[2].Plain = plain.Open;
    }
    return rows;
}

// Milliseconds from an input method's pre-edit text to the end of the paint
// that shows it.
double PreeditToPaint(QWidget* target, QWidget* viewport, const QString& preedit)
{
    return ToPaint(viewport, [&] {
        QInputMethodEvent event(preedit, {});
        QApplication::sendEvent(target, &event);
    });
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
    view.Memo->SetText(data);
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
    if (app.arguments().contains(QStringLiteral("--normal"))) {
        rows.clear();
        rows.push_back(NormalFileRow(quick ? keys : 400));
        rows.push_back(NormalFileRow(quick ? keys : 400, false));
        Print(rows);
        return 0;
    }
    if (app.arguments().contains(QStringLiteral("--foreign"))) {
        rows.clear();
        rows.push_back(ForeignFileRow(keys));
        for (const bool wrap : {true, false})
            rows.push_back(ForeignLineRow(1000 * 1000, wrap, keys, 5));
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
    rows.push_back(NormalFileRow(keys, false));
    rows.push_back(ForeignFileRow(keys));
    for (const bool wrap : {true, false})
        rows.push_back(ForeignLineRow(1000 * 1000, wrap, keys, 5));
    for (const bool wrap : {false, true})
        for (const TRow& r : HugeLineRows(wrap, keys))
            rows.push_back(r);
    for (const TRow& r : LargeHtmlRows(!quick))
        rows.push_back(r);
    rows.insert(rows.end(), repaints.begin(), repaints.end());
    Print(rows);
    return 0;
}
