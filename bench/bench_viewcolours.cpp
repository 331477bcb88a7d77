// The colour engine drawn through the text view's line formats, on a bare
// view and in the colour memo (what the memo adds on top of the view): a
// full repaint of the window and a typed key to the end of its paint, in
// the generated HTML of 50 KB and 50 MB, both controls measured by turns in
// the same run. Prints one table; medians (the machine is shared).
#include "TextView.h"
#include "ViewColours.h"
#include "paint_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace PaintBench;

namespace {

void Settle(QWidget* widget)
{
    widget->window()->activateWindow();
    widget->setFocus();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

double Repaint(QWidget* viewport)
{
    QElapsedTimer timer;
    timer.start();
    viewport->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

// A letter and its Backspace: two keys.
void TypeAndTakeBack(QWidget* target, QWidget* viewport, std::vector<double>& ms)
{
    ms.push_back(KeyToPaint(target, viewport, Qt::Key_X, QStringLiteral("x")));
    ms.push_back(KeyToPaint(target, viewport, Qt::Key_Backspace, QString()));
}

struct TResult {
    double ViewRepaint, MemoRepaint, ViewKey, MemoKey, Pass;
};

TResult Measure(qint64 size, int rounds)
{
    QByteArray bytes = Html(size).toLatin1();
    bytes.replace("\n", "\r\n");

    TMemoWindow memo;
    memo.Memo->SetText(bytes);
    Expose(memo.Window);
    memo.Memo->SetSelStart(int(memo.Memo->IndexFromCursorPos(int(memo.Memo->LineStart(10) + 5))));

    QWidget window;
    window.resize(800, 600);
    auto* view = new TTextView(&window);
    view->setGeometry(0, 0, 800, 600);
    view->setFont(QFont("Courier New", 10));
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->SetWordWrap(memo.Memo->WordWrap());
    TViewColours colours(*view);
    colours.SetColorRules(*memo.Memo->ColorRules());
    view->SetText(bytes);
    bytes.clear();
    Expose(window);
    // The display lines of the rest come in idle slices, which would run
    // inside the measured keys of both controls.
    view->FinishWrap();
    view->SetCaretPosition(view->Core().Lines().LineStart(10) + 5);

    std::vector<double> vr, mr, vk, mk, pass;
    for (int r = 0; r < rounds; ++r) {
        Settle(view);
        vr.push_back(Repaint(view->viewport()));
        TypeAndTakeBack(view, view->viewport(), vk);
        QElapsedTimer timer;
        timer.start();
        colours.Refresh();
        pass.push_back(double(timer.nsecsElapsed()) / 1e6);
        Settle(memo.Memo);
        mr.push_back(Repaint(memo.Memo->viewport()));
        TypeAndTakeBack(memo.Memo, memo.Memo->viewport(), mk);
    }
    return {Median(vr), Median(mr), Median(vk), Median(mk), Median(pass)};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QApplication app(argc, argv);
    QApplication::setCursorFlashTime(0);
    const int rounds = app.arguments().contains(QStringLiteral("--quick")) ? 5 : 30;
    const TResult small = Measure(kSmall, rounds);
    const TResult large = Measure(kLarge, rounds);
    std::printf("| measure | view + colours | colour memo | view ÷ memo |\n|---|---|---|---|\n");
    auto row = [](const char* what, double view, double memo) {
        std::printf("| %s | %.3f ms | %.3f ms | %.2f |\n", what, view, memo, view / memo);
    };
    row("full repaint with colours, 50 KB HTML", small.ViewRepaint, small.MemoRepaint);
    row("full repaint with colours, 50 MB HTML", large.ViewRepaint, large.MemoRepaint);
    row("typed key → end of paint, 50 KB HTML", small.ViewKey, small.MemoKey);
    row("typed key → end of paint, 50 MB HTML", large.ViewKey, large.MemoKey);
    std::printf("| the engine's pass alone (runs for the visible lines), 50 KB / 50 MB | %.3f ms | %.3f ms | |\n",
                small.Pass, large.Pass);
    std::printf("\n| 50 MB ÷ 50 KB | view + colours | colour memo |\n|---|---|---|\n");
    std::printf("| full repaint | %.2f | %.2f |\n", large.ViewRepaint / small.ViewRepaint,
                large.MemoRepaint / small.MemoRepaint);
    std::printf("| typed key | %.2f | %.2f |\n", large.ViewKey / small.ViewKey, large.MemoKey / small.MemoKey);
    return 0;
}
