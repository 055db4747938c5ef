// The wrapper in which every task that uses the run-time goes to the worker thread: it binds
// the wrapped task to a project's run-time session, so that the task starts with the worker
// thread's run-time context copied afresh from the GUI thread's one (with the flags and options
// in force at that moment). Title, time-out and status are the wrapped task's: the progress
// dialog reads the wrapped task's progress and its Cancel reaches the wrapped task.
#pragma once

#include "ide/app/worker_task.h"

class RuntimeSession;

class VyrRuntimeTask : public WorkerTask {
public:
    // Takes the inner task over (deleted with the wrapper); the session is not owned. Title and
    // time-out are copied from the inner task now: later changes of them do not reach the wait.
    VyrRuntimeTask(RuntimeSession* session, WorkerTask* innerTask);
    ~VyrRuntimeTask() override;

    // Ends the calling thread's context of the session and copies it afresh, then runs the
    // inner task. A failed copy is thrown as an `Exception`, as is whatever the inner task throws.
    void execute() override;
    bool isCancelable() const override;
    // The inner task's record: progress, cancel request and completion state are the inner task's.
    TaskStatus* status() override;

    RuntimeSession* session() const { return session_; }
    WorkerTask* innerTask() const { return innerTask_; }

private:
    RuntimeSession* session_;
    WorkerTask* innerTask_;
};
