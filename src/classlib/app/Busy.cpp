#include "Busy.h"

#include "Application.h"

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <utility>

namespace {

int GDelay = 500;
// While the bar shows, the windows are painted at most this often.
constexpr qint64 kPaintInterval = 50;
TBusy* GInnermost = nullptr;
// Requests that came while work was in progress.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> GAfterWork;

} // namespace

TBusy::TBusy(const QString& caption, const QString& text) : FCaption(caption), FText(text), FOuter(GInnermost)
{
    GInnermost = this;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FClock.start();
}

TBusy::~TBusy()
{
    delete FDialog;
    QApplication::restoreOverrideCursor();
    GInnermost = FOuter;
    if (GInnermost)
        return;
    for (auto& [context, request] : std::exchange(GAfterWork, {}))
        if (context)
            QTimer::singleShot(0, context, std::move(request));
}

bool TBusy::Working()
{
    return GInnermost != nullptr;
}

void TBusy::AfterWork(QObject* context, std::function<void()> request)
{
    GAfterWork.emplace_back(context, std::move(request));
}

QProgressDialog* TBusy::Dialog()
{
    return GInnermost ? GInnermost->FDialog.data() : nullptr;
}

int TBusy::Delay()
{
    return GDelay;
}

void TBusy::SetDelay(int milliseconds)
{
    GDelay = milliseconds;
}

TProgressEvent TBusy::ProgressEvent()
{
    return [this](qint64 done, qint64 total) { Progress(done, total); };
}

void TBusy::Progress(qint64 done, qint64 total)
{
    if (!FDialog) {
        // Never over a box the user has to answer.
        if (FClock.elapsed() < GDelay || QApplication::activeModalWidget())
            return;
        Show();
    }
    const qint64 value = total > 0 ? qBound(qint64(0), done * 1000 / total, qint64(1000)) : 0;
    FDialog->setValue(int(value));
    if (FSinceEvents.elapsed() >= kPaintInterval) {
        // Paints (the bar among them) and timers, but no input: the work
        // goes on from here and must not meet a changed program.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        FSinceEvents.start();
    }
}

void TBusy::Show()
{
    QWidget* owner = Application && Application->MainForm ? Application->MainForm : QApplication::activeWindow();
    auto* dialog = new QProgressDialog(owner);
    dialog->setWindowTitle(FCaption);
    dialog->setLabelText(FText);
    // The work cannot be called off halfway: no button.
    dialog->setCancelButton(nullptr);
    dialog->setRange(0, 1000);
    dialog->setMinimumDuration(0);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    // Not modal: a modal progress dialog handles all events, the user's
    // input among them, whenever its value changes.
    dialog->setWindowModality(Qt::NonModal);
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    FDialog = dialog;
    dialog->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FSinceEvents.start();
}
