// The two progress dialogs of the environment: the one that shows a task running on the
// worker thread (its percentage, text and Cancel, polled from the task's status) and the one
// that the GUI thread fills itself during its own long operations.
#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

class WorkerTask;

class WorkProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    // Window-modal, 400 pixels wide, shown only when the task lasts longer than 800 ms.
    explicit WorkProgressDialog(QWidget* parent);

    // Shows the task: its title, a Cancel button when the task can be cancelled, and from
    // 500 ms on its text and percentage every 200 ms; the dialog itself appears at the first
    // look after 800 ms.
    void start(WorkerTask* task);
    // Forgets the task and hides the dialog.
    void stop();
    WorkerTask* currentTask() const { return task_; }

public Q_SLOTS:
    // One look at the task's status: passes a Cancel on to the task, shows the progress, or
    // stops when the task is cancelling or has completed.
    void checkStatus();

private:
    WorkerTask* task_ = nullptr;  // not owned
    QTimer timer_;
    QElapsedTimer sinceStart_;
    // The status bar shows the task's text and percentage while the dialog does; the message it
    // showed before comes back at the end.
    bool statusShown_ = false;
    QString statusBefore_;
};

class UiProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    // Like the work-progress dialog, with the range 0 to 100 and no Cancel button.
    explicit UiProgressDialog(QWidget* parent);

public Q_SLOTS:
    // Shows the value only when it is above every value shown so far: the bar never moves
    // back, and 0 on a fresh dialog changes nothing.
    void setValue(int _pct);

private:
    int highest_ = 0;
};
