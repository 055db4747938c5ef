#include "ide/app/progress_dialogs.h"

#include <QGuiApplication>

#include "ide/app/main_window_services.h"
#include "ide/app/worker_task.h"

namespace {

constexpr Qt::WindowFlags kDialogFlags = Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

void setUpLikeTheWorkDialog(QProgressDialog* dialog) {
    dialog->setMinimumDuration(800);
    dialog->setFixedWidth(400);
    dialog->setWindowModality(Qt::WindowModal);
}

void clearStatusMessage() {
    if (MainWindowServices* services = MainWindowServices::instance()) services->clearStatusMessage();
}

}  // namespace

WorkProgressDialog::WorkProgressDialog(QWidget* parent) : QProgressDialog(parent, kDialogFlags) {
    setUpLikeTheWorkDialog(this);
    setObjectName(QStringLiteral("WorkProgressDialog"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &WorkProgressDialog::checkStatus);
    // A task at 100 % is still running until it completes: the dialog stays until `stop`
    // instead of closing itself at the maximum and coming back at the next look.
    setAutoReset(false);
    // A progress dialog shows itself a while after it is made; this one shows only for a task.
    reset();
}

void WorkProgressDialog::start(WorkerTask* task) {
    task_ = nullptr;
    if (wasCanceled()) clearStatusMessage();
    reset();
    setRange(0, 100);
    task_ = task;
    setCancelButtonText(task != nullptr && task->isCancelable() ? tr("Cancel") : QString());
    if (task != nullptr) setWindowTitle(task->title());
    // The bar starts empty (the reset above). It gets no value before the dialog is due: a
    // value would start the progress dialog's own clock, which shows it early whenever the
    // percentage promises a long task, and a task that ends within 800 ms is to show nothing.
    sinceStart_.start();
    timer_.start(500);
}

void WorkProgressDialog::stop() {
    task_ = nullptr;
    timer_.stop();
    if (statusShown_) {
        statusShown_ = false;
        MainWindowServices* services = MainWindowServices::instance();
        if (services != nullptr && !wasCanceled() && !statusBefore_.isNull())
            services->showStatusMessage(statusBefore_, 0);
        else
            clearStatusMessage();
    }
    if (wasCanceled()) clearStatusMessage();
    reset();
}

void WorkProgressDialog::checkStatus() {
    if (task_ == nullptr) return;
    if (wasCanceled()) {
        // The task sees the request at its next progress report; the dialog is stopped
        // when the task ends.
        task_->status()->setCancelRequested(true);
        if (MainWindowServices* services = MainWindowServices::instance())
            services->showStatusMessage(tr("Canceling, please wait..."), 0);
        return;
    }
    TaskStatus* status = task_->status();
    switch (status->state()) {
    case TaskStatus::Running: {
        setWindowTitle(task_->title());
        const int progress = status->progress();
        const QString text = status->text();
        setLabelText(text);
        const qint64 untilDue = minimumDuration() - sinceStart_.elapsed();
        if (!isVisible() && untilDue > 0) {
            // Not due yet: look again when it is, with the value then current.
            timer_.start(int(qMin<qint64>(200, untilDue)));
            break;
        }
        // A task that has not reported yet still shows that something happens. The first
        // value after the due time shows the dialog.
        QProgressDialog::setValue(progress == 0 ? 30 : progress);
        // The status bar says the same while the dialog is up; its own message comes back when
        // the task ends.
        if (MainWindowServices* services = MainWindowServices::instance()) {
            if (!statusShown_) {
                statusBefore_ = services->currentStatusMessage();
                statusShown_ = true;
            }
            if (!text.isEmpty())
                services->showStatusMessage(tr("%1 (%2%)").arg(text).arg(progress), 0);
        }
        // Showing the value may process events that end the task.
        if (task_ == nullptr) return;
        timer_.start(200);
        break;
    }
    case TaskStatus::Canceling:
    case TaskStatus::Completed:
        stop();
        break;
    default:
        break;
    }
}

UiProgressDialog::UiProgressDialog(QWidget* parent) : QProgressDialog(parent, kDialogFlags) {
    setUpLikeTheWorkDialog(this);
    setRange(0, 100);
    setCancelButton(nullptr);
}

void UiProgressDialog::setValue(int _pct) {
    if (_pct <= highest_) return;
    highest_ = _pct;
    QProgressDialog::setValue(_pct);
}
