// What the task tests share: a main window stand-in that records what the tasks write to its
// status bar and whether it was force-closed, and a task whose work a test writes as a
// function, with a record of its life that outlives it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include <QMainWindow>
#include <QStringList>
#include <QThread>

#include "ide/app/main_window_services.h"
#include "ide/app/progress_dialogs.h"
#include "ide/app/worker_task.h"

namespace taskTest {

class RecordingServices : public MainWindowServices {
public:
    RecordingServices() : dialog(&mainWindow) {
        mainWindow.setWindowTitle("Quillet");
        mainWindow.resize(640, 480);
        mainWindow.show();
        install(this);
    }
    ~RecordingServices() override { install(nullptr); }

    QWidget* window() override { return &mainWindow; }
    void showStatusMessage(const QString& text, int timeoutMs) override {
        statusMessages << text;
        statusTimeouts << timeoutMs;
    }
    void clearStatusMessage() override { ++clearCount; }
    void forceClose() override { ++forceCloseCount; }
    void postMessage(const QString& text, int) override { posted << text; }
    WorkProgressDialog* workProgressDialog() override { return &dialog; }

    QMainWindow mainWindow;
    WorkProgressDialog dialog;
    QStringList statusMessages;
    QList<int> statusTimeouts;
    QStringList posted;
    int clearCount = 0;
    int forceCloseCount = 0;
};

// What a test learns of a task after the task is gone.
struct TaskRecord {
    std::atomic<bool> release{false};   // set by the test: the task may end now
    std::atomic<bool> finished{false};  // execute() returned or threw
    std::atomic<bool> deleted{false};
};

class ScriptedTask : public WorkerTask {
public:
    using Body = std::function<void(ScriptedTask*)>;
    ScriptedTask(std::shared_ptr<TaskRecord> record, Body body, int timeoutMs = -1, bool cancelable = false,
                 const QString& title = "Test Task")
        : record_(std::move(record)), body_(std::move(body)), cancelable_(cancelable) {
        setTimeout(timeoutMs);
        setTitle(title);
    }
    ~ScriptedTask() override { record_->deleted = true; }

    void execute() override {
        struct Finish {
            TaskRecord* record;
            ~Finish() { record->finished = true; }
        } finish{record_.get()};
        body_(this);
    }
    bool isCancelable() const override { return cancelable_; }

    TaskRecord& record() { return *record_; }
    // Waits (on the worker thread) until the test releases the task.
    void waitForRelease() {
        while (!record_->release) QThread::msleep(10);
    }

private:
    std::shared_ptr<TaskRecord> record_;
    Body body_;
    bool cancelable_;
};

}  // namespace taskTest
