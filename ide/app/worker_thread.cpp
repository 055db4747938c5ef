#include "ide/app/worker_thread.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPointer>

#include "ide/app/fatal_error.h"
#include "ide/app/main_window_services.h"
#include "ide/app/progress_dialogs.h"
#include "ide/app/prompt_service.h"

void Worker::execTask(WorkerTask* task) {
    if (task == nullptr) return;
    try {
        task->execute();
    } catch (const Exception& e) {
        task->setException(e);
    } catch (const std::exception& e) {
        // A fault of the task's own code: it is reported to the caller like a failure, so
        // that the GUI thread does not wait for a completion that would never come. (A thrown
        // object of any other type still ends the process through the terminate handler.)
        task->setException(Exception(QCoreApplication::translate("WorkerTask", "Internal error: %1")
                                         .arg(QString::fromLocal8Bit(e.what()))));
    }
    Q_EMIT taskCompleted(task);
}

WorkerThread::WorkerThread(QObject* parent) : QThread(parent) { qRegisterMetaType<WorkerTask*>("WorkerTask*"); }

WorkerThread::~WorkerThread() {
    if (isRunning()) stop();
    if (isRunning()) {
        // Only a hung task keeps the thread alive this long, and a task that never reaches a
        // point where the thread can be ended would make the thread object's destruction
        // abort the process. The program is ending after the time-out message: end it here.
        std::fflush(nullptr);
        std::_Exit(1);
    }
    delete ownDialog_;
    QMutexLocker lock(&mutex_);
    delete worker_;
    worker_ = nullptr;
}

void WorkerThread::run() {
    installThreadFatalHandlers();
    auto* worker = new Worker;
    connect(this, &WorkerThread::queueTask, worker, &Worker::execTask);
    connect(worker, &Worker::taskCompleted, this, &WorkerThread::on_worker_taskCompleted);
    {
        QMutexLocker lock(&mutex_);
        delete worker_;
        worker_ = worker;
        state_ = Ready;
    }
    exec();
}

bool WorkerThread::start(QThread::Priority priority) {
    QThread::start(priority);
    // The set-up inside the thread is two connections; wait for it without sleeping.
    while (state() != Ready) {
        if (!isRunning()) return false;  // the thread could not be made
        QThread::yieldCurrentThread();
    }
    return true;
}

int WorkerThread::state() const {
    QMutexLocker lock(&mutex_);
    return state_;
}

void WorkerThread::setState(int state) {
    QMutexLocker lock(&mutex_);
    state_ = state;
}

void WorkerThread::stop(unsigned long waitMs) {
    if (state() == Hung)
        terminate();
    else
        quit();
    wait(waitMs);
}

void WorkerThread::on_worker_taskCompleted(WorkerTask* task) {
    if (task != nullptr) task->status()->setState(TaskStatus::Completed);
}

WorkProgressDialog* WorkerThread::progressDialog() {
    if (MainWindowServices* services = MainWindowServices::instance())
        if (WorkProgressDialog* dialog = services->workProgressDialog()) return dialog;
    if (ownDialog_ == nullptr) ownDialog_ = new WorkProgressDialog(nullptr);
    return ownDialog_;
}

bool WorkerThread::waitForTask(WorkerTask* task) {
    TaskStatus* status = task->status();
    status->setState(TaskStatus::Running);
    setState(Busy);
    Q_EMIT queueTask(task);

    const int limit = task->timeout();
    int lastProgress = status->progress();
    int elapsed = 0;
    // The elapsed count counts polling steps since the percentage last changed, not clock
    // time: a change of the text alone does not restart it.
    while (status->state() != TaskStatus::Completed) {
        if (limit != -1 && elapsed >= limit) break;
        QThread::msleep(kPollStepMs);
        try {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        } catch (const Exception&) {
            // A failing event handler does not end the wait.
        }
        if (status->progress() != lastProgress) {
            elapsed = 0;
            lastProgress = status->progress();
        }
        elapsed += kPollStepMs;
    }
    if (status->state() != TaskStatus::Completed) {
        setState(Hung);
        return false;
    }
    const Exception failure = task->exception();
    if (!failure.message().isNull()) throw failure;
    task->pause();
    setState(Ready);
    return true;
}

void WorkerThread::executeTask(WorkerTask* task) {
    if (task == nullptr) return;
    std::unique_ptr<WorkerTask> owned(task);
    if (!isRunning() && !start(QThread::InheritPriority))
        throw Exception(QCoreApplication::translate("WorkerThread", "The worker thread could not be started."));
    QPointer<WorkProgressDialog> dialog = progressDialog();
    bool completed = false;
    {
        // Hides the dialog however the wait ends, before the task is deleted. (The main
        // window, and its dialog with it, may go while events are processed.)
        struct StopDialog {
            QPointer<WorkProgressDialog>& dialog;
            ~StopDialog() {
                if (dialog) dialog->stop();
            }
        } stopDialog{dialog};
        dialog->start(task);
        completed = waitForTask(task);
    }
    if (completed) return;
    // The worker thread may still be inside the task: it is left alive.
    owned.release();
    MainWindowServices* services = MainWindowServices::instance();
    PromptService::critical(services != nullptr ? services->window() : nullptr,
                            QCoreApplication::translate("WorkerThread", "Fatal Error"),
                            QCoreApplication::translate("WorkerThread",
                                                        "The operation has timed out.\nThe application will be closed."));
    if (services != nullptr) services->forceClose();
}
