// The base of every long operation of the environment (compile, output generation, tests,
// decoding and encoding of message files) and the status record it shares with the GUI thread.
// A task runs on the worker thread (worker_thread.h) while the GUI thread polls its status:
// the task writes its percentage and text through `reportProgress`, the progress dialog reads
// them and sets the cancel request. Every field that both threads touch is read and written
// under a lock, one value at a time, and texts cross the threads as deep copies.
#pragma once

#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include "ide/app/exception.h"

// Progress of one task: written by the worker thread, read (and asked to cancel) by the GUI
// thread.
class TaskStatus {
public:
    // 0 not queued yet, 1 running (set when queued), 2 canceling, 3 completed.
    enum State { NotQueued = 0, Running = 1, Canceling = 2, Completed = 3 };

    int state() const;
    void setState(const int& state);
    int progress() const;
    void setProgress(const int& percent);
    QString text() const;  // a deep copy
    void setText(const QString& text);
    bool cancelRequested() const;
    void setCancelRequested(bool requested);
    // When set, reported percentages are stored halved (a task whose first half is a compile).
    bool halveProgress() const;
    void setHalveProgress(bool halve);

private:
    int state_ = NotQueued;
    int progress_ = 0;
    QString text_;
    bool cancelRequested_ = false;
    bool halveProgress_ = false;
    mutable QMutex lock_;
};

class WorkerTask {
public:
    WorkerTask() = default;
    WorkerTask(const WorkerTask&) = delete;
    WorkerTask& operator=(const WorkerTask&) = delete;
    virtual ~WorkerTask();

    // The work, on the worker thread. Progress goes through `reportProgress`; a failure is
    // thrown as an `Exception`.
    virtual void execute() = 0;
    // Called on the GUI thread after a task that completed without failure: waits 300 ms.
    virtual void pause();
    // Whether the progress dialog offers Cancel.
    virtual bool isCancelable() const = 0;
    virtual TaskStatus* status();

    // Time without a change of the percentage after which the task counts as hung, in
    // milliseconds; -1 means no limit.
    int timeout() const;
    // The progress dialog's window title while the task runs (a deep copy).
    QString title() const;
    // The failure the task raised; a null message means none.
    Exception exception() const;
    void setException(const Exception& exception);

    // Called by a running task on the worker thread. True when cancelling was asked for: the
    // status then shows state 2 and "Canceling..." and the task is to stop as soon as it can.
    // Otherwise stores the percentage (halved when the status says so) and the text.
    static bool reportProgress(WorkerTask* task, unsigned char percent, const QString& text);
    // The same for a text of the compiler library; the compiler's progress callback. Its
    // "Exiting..." becomes the clean-up text when the task halves its progress, and its
    // syntax-checking text is translated around the file name. Non-zero means cancel.
    static int reportProgress(WorkerTask* task, unsigned char percent, const char* text);

protected:
    void setTimeout(int timeoutMs);
    void setTitle(const QString& title);

private:
    int timeout_ = -1;
    QString title_;
    Exception exception_{QString()};
    mutable QMutex lock_;
    TaskStatus status_;
    // Nothing wakes it: `pause` is a timed wait on it.
    QMutex pauseLock_;
    QWaitCondition pauseCondition_;
};

Q_DECLARE_METATYPE(WorkerTask*)
