// The environment's one worker thread and the object inside it that runs tasks.
//
// The GUI thread hands a task over with `executeTask`: the thread is started on first use,
// the task is queued to the `Worker` living in the thread, and the GUI thread waits in a
// polling loop that keeps processing its events (so windows repaint and the progress dialog
// takes a click on Cancel). The wait ends when the task's completion signal arrives, or when
// the task's percentage has not changed for its time-out; a failure the task threw comes back
// as a copy of its `Exception` and is thrown again in the GUI thread.
#pragma once

#include <QMutex>
#include <QObject>
#include <QThread>

#include "ide/app/worker_task.h"

class WorkProgressDialog;

// Lives in the worker thread (made there by `WorkerThread::run`), so its slot runs there.
class Worker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public Q_SLOTS:
    // Runs the task; a failure is stored in the task, then completion is signalled. Does
    // nothing for a null task.
    void execTask(WorkerTask* task);

Q_SIGNALS:
    void taskCompleted(WorkerTask* task);
};

class WorkerThread : public QThread {
    Q_OBJECT
public:
    // 0 constructed, 1 ready, 2 busy (a task was queued and has not completed), 3 hung (the
    // last wait timed out; its task may still be running).
    enum State { Constructed = 0, Ready = 1, Busy = 2, Hung = 3 };

    // The step of the GUI thread's wait: it sleeps this long between two rounds of event
    // processing, and a task's time-out counts these steps.
    static constexpr int kPollStepMs = 50;

    explicit WorkerThread(QObject* parent = nullptr);
    // Stops a running thread (`stop`), then deletes the worker. A hung thread that does not
    // end even so ends the process with exit code 1.
    ~WorkerThread() override;

    // Starts the thread and returns once its worker is made and connected; false when the
    // thread could not be made.
    bool start(QThread::Priority priority = QThread::InheritPriority);

    // Runs the task to its end on this thread and returns when it has ended; takes ownership
    // of the task. GUI thread only. Starts the thread when it is not running and shows the
    // work-progress dialog around the wait. A failure the task threw is thrown again here as a
    // copy, after the dialog is hidden and the task deleted; a thread that cannot be started
    // is reported the same way. On a time-out the "Fatal Error"
    // box is shown, the main window is force-closed and the task is left alive (the thread may
    // still be inside it).
    void executeTask(WorkerTask* task);

    // Queues the task and waits for it: true when it completed without a failure, false on a
    // time-out (the thread is then hung); throws a copy of the task's stored `Exception`.
    bool waitForTask(WorkerTask* task);

    int state() const;
    void setState(int state);

    // The way the application ends the thread: a hung thread is terminated, any other is
    // asked to leave its event loop; then waits at most `waitMs`.
    void stop(unsigned long waitMs = 200);

    // The dialog that `executeTask` shows: the main window's, when it offers one, else one of
    // this object's own without a parent.
    WorkProgressDialog* progressDialog();

Q_SIGNALS:
    void queueTask(WorkerTask* task);
    // The main window listens to it; the time-out of a task is handled inside the wait, and
    // nothing emits it.
    void timeoutExpired();

public Q_SLOTS:
    // In the GUI thread: marks the task completed.
    void on_worker_taskCompleted(WorkerTask* task);

protected:
    void run() override;

private:
    mutable QMutex mutex_;  // guards worker_ and state_
    Worker* worker_ = nullptr;
    int state_ = Constructed;
    WorkProgressDialog* ownDialog_ = nullptr;  // owned; made when no main window offers one
};
