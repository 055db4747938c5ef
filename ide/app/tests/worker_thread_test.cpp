// Tasks run through the worker thread as the environment runs them: the wait of the GUI
// thread with its time-out, the failures carried back, the progress dialog's values and its
// Cancel. Time-outs are short; a probe on a GUI-thread timer looks at the dialog while the
// wait processes events.
#include <functional>
#include <memory>
#include <stdexcept>

#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ide/app/progress_dialogs.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tests/task_test_support.h"
#include "ide/app/worker_thread.h"

using taskTest::RecordingServices;
using taskTest::ScriptedTask;
using taskTest::TaskRecord;

namespace {

const char kTimedOut[] = "The operation has timed out.\nThe application will be closed.";

// Calls `look` every 20 ms while the GUI thread processes events.
class Probe {
public:
    explicit Probe(std::function<void()> look) {
        QObject::connect(&timer_, &QTimer::timeout, look);
        timer_.start(20);
    }

private:
    QTimer timer_;
};

class WorkerThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
    }
    void TearDown() override { PromptService::clear(); }
};

// The dialog as a user sees it: a title bar with its window title over the dialog itself (the
// offscreen platform draws no window frames).
class FramedWindow : public QWidget {
public:
    explicit FramedWindow(QWidget* window) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        auto* title = new QLabel(window->windowTitle(), this);
        title->setStyleSheet("background: #3c5a82; color: white; padding: 4px; font-weight: bold;");
        layout->addWidget(title);
        auto* content = new QLabel(this);
        content->setPixmap(window->grab());
        layout->addWidget(content);
        setStyleSheet("FramedWindow { background: #3c5a82; }");
        adjustSize();
    }
};

// Ends a thread whose last task timed out: lets the task end, then stops the thread without
// terminating it.
void finishHungTask(WorkerThread& thread, ScriptedTask* task) {
    task->record().release = true;
    QElapsedTimer clock;
    clock.start();
    while (!task->record().finished && clock.elapsed() < 5000) QThread::msleep(10);
    thread.quit();
    thread.wait(5000);
    delete task;
}

}  // namespace

TEST_F(WorkerThreadTest, TimeOutCountsStepsWithoutAChangeOfThePercentage) {
    struct Case {
        const char* name;
        int timeoutMs;
        bool changePercent;
        int runMs;  // 0: until released
        bool timesOut;
    };
    const Case cases[] = {
        {"fixed percentage, changing text", 400, false, 0, true},
        {"percentage changing within the time-out", 400, true, 1100, false},
        {"no limit", -1, false, 900, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PromptService::clear();
        RecordingServices services;
        WorkerThread thread;
        auto record = std::make_shared<TaskRecord>();
        auto* task = new ScriptedTask(
            record,
            [c](ScriptedTask* self) {
                QElapsedTimer clock;
                clock.start();
                // A task that is never released ends after 5 s, so a wait without time-out fails
                // the test instead of hanging it.
                const int runMs = c.runMs == 0 ? 5000 : c.runMs;
                for (int step = 0; !self->record().release && clock.elapsed() < runMs; ++step) {
                    const unsigned char percent = c.changePercent ? static_cast<unsigned char>(step / 3 % 100) : 10;
                    WorkerTask::reportProgress(self, percent, QString("Step %1").arg(step));
                    QThread::msleep(20);
                }
            },
            c.timeoutMs);
        thread.executeTask(task);
        const QList<PromptRecord> asked = PromptService::asked();
        if (c.timesOut) {
            EXPECT_EQ(thread.state(), WorkerThread::Hung);
            EXPECT_FALSE(record->deleted);  // the worker thread is still inside it
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked[0].kind, PromptRecord::Critical);
            EXPECT_EQ(asked[0].title, QString("Fatal Error"));
            EXPECT_EQ(asked[0].text, QString(kTimedOut));
            EXPECT_EQ(services.forceCloseCount, 1);
            EXPECT_FALSE(services.dialog.isVisible());
            finishHungTask(thread, task);
        } else {
            EXPECT_EQ(thread.state(), WorkerThread::Ready);
            EXPECT_TRUE(record->finished);
            EXPECT_TRUE(record->deleted);
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_EQ(services.forceCloseCount, 0);
        }
    }
}

TEST_F(WorkerThreadTest, ATaskUnder800MsShowsNoDialog) {
    RecordingServices services;
    WorkerThread thread;
    EXPECT_EQ(thread.state(), WorkerThread::Constructed);
    bool everShown = false;
    int looks = 0;
    Probe probe([&] {
        everShown = everShown || services.dialog.isVisible();
        ++looks;
    });
    auto record = std::make_shared<TaskRecord>();
    // 600 ms at 0 %: past the dialog's first look at the task (500 ms), which must not show it.
    thread.executeTask(new ScriptedTask(record, [](ScriptedTask* self) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 600) {
            WorkerTask::reportProgress(self, 0, QString("Working..."));
            QThread::msleep(20);
        }
    }));
    EXPECT_TRUE(record->finished);
    EXPECT_TRUE(record->deleted);
    EXPECT_GE(looks, 8);  // the probe looked at every polling step
    EXPECT_EQ(thread.state(), WorkerThread::Ready);
    EXPECT_FALSE(everShown);
    EXPECT_FALSE(services.dialog.isVisible());
    EXPECT_EQ(services.dialog.currentTask(), nullptr);
}

TEST_F(WorkerThreadTest, FailuresOfTheTaskReachTheCallerAfterTheDialogStopsAndTheTaskIsDeleted) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        bool throws;
        const char* message;
        int code;
        int detail;
    };
    const Case cases[] = {
        {"Exception", [] { throw Exception("Decoding message #3 failed.", 12, 34); }, true,
         "Decoding message #3 failed.", 12, 34},
        {"std::runtime_error", [] { throw std::runtime_error("vector index out of range"); }, true,
         "Internal error: vector index out of range", 0, 0},
        {"Exception x", [] { throw Exception("x", 5, 7); }, true, "x", 5, 7},
        // Empty is not null: still a failure, carried across.
        {"Exception with an empty message", [] { throw Exception(QString(""), 5, 7); }, true, "", 5, 7},
        {"Exception without message", [] { throw Exception(QString(), 5, 6); }, false, "", 0, 0},
        {"no failure", [] {}, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no main window the thread's own dialog is used.
        WorkerThread thread;
        auto record = std::make_shared<TaskRecord>();
        bool thrown = false;
        try {
            thread.executeTask(new ScriptedTask(record, [&c](ScriptedTask*) { c.fail(); }));
        } catch (const Exception& e) {
            thrown = true;
            EXPECT_EQ(e.message(), QString(c.message));
            EXPECT_FALSE(e.message().isNull());
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.detail(), c.detail);
            EXPECT_TRUE(record->deleted);
            EXPECT_EQ(thread.progressDialog()->currentTask(), nullptr);
            EXPECT_FALSE(thread.progressDialog()->isVisible());
        }
        EXPECT_EQ(thrown, c.throws);
        EXPECT_TRUE(record->deleted);
        EXPECT_TRUE(PromptService::asked().isEmpty());
        // The next task runs on the same thread.
        auto next = std::make_shared<TaskRecord>();
        thread.executeTask(new ScriptedTask(next, [](ScriptedTask*) {}));
        EXPECT_TRUE(next->finished);
    }
}

TEST_F(WorkerThreadTest, DialogShowsThePercentageTitleTextAndCancelOfTheTask) {
    struct Case {
        const char* name;
        bool halve;
        unsigned char reported;
        bool cancelable;
        int shown;
    };
    const Case cases[] = {
        {"80 % halved", true, 80, true, 40},
        {"0 % shows 30", false, 0, false, 30},
        {"65 %", false, 65, false, 65},
        {"100 % while still running", false, 100, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingServices services;
        WorkerThread thread;
        auto record = std::make_shared<TaskRecord>();
        int seenValue = -2;
        QString seenTitle, seenLabel;
        bool seenCancel = false;
        QElapsedTimer clock;
        clock.start();
        Probe probe([&] {
            WorkProgressDialog& dialog = services.dialog;
            if (dialog.isVisible() && dialog.labelText() == "Decoding message #1...") {
                seenValue = dialog.value();
                seenTitle = dialog.windowTitle();
                auto* cancel = dialog.findChild<QPushButton*>();
                seenCancel = cancel != nullptr && cancel->isVisible() && cancel->text() == "Cancel";
                record->release = true;
            }
            if (clock.elapsed() > 4000) record->release = true;
        });
        thread.executeTask(new ScriptedTask(
            record,
            [&c](ScriptedTask* self) {
                self->status()->setHalveProgress(c.halve);
                WorkerTask::reportProgress(self, c.reported, QString("Decoding message #1..."));
                self->waitForRelease();
            },
            -1, c.cancelable, "Decoding demo.ber"));
        EXPECT_EQ(seenValue, c.shown);
        EXPECT_EQ(seenTitle, QString("Decoding demo.ber"));
        EXPECT_EQ(seenCancel, c.cancelable);
        EXPECT_FALSE(services.dialog.isVisible());
    }
}

TEST_F(WorkerThreadTest, CancelMakesTheNextReportReturnTrue) {
    RecordingServices services;
    WorkerThread thread;
    auto record = std::make_shared<TaskRecord>();
    std::atomic<bool> answer{false};
    QString textAfterCancel;
    int stateAfterCancel = 0;
    bool screenshotSaved = false;
    QString screenshotError;
    bool pressed = false;
    QElapsedTimer clock;
    clock.start();
    Probe probe([&] {
        WorkProgressDialog& dialog = services.dialog;
        if (!pressed && dialog.isVisible() && dialog.value() == 40) {
            auto* cancel = dialog.findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(dialog.windowTitle(), QString("Compiling Project demo"));
            EXPECT_EQ(dialog.labelText(), QString("Generating output files for project demo..."));
            FramedWindow framed(&dialog);
            screenshotSaved = quilletTest::saveScreenshot(&framed, "app-task-progress", &screenshotError);
            QTest::mouseClick(cancel, Qt::LeftButton);
            pressed = true;
        }
        if (clock.elapsed() > 5000) record->release = true;  // never hang the test
    });
    thread.executeTask(new ScriptedTask(
        record,
        [&](ScriptedTask* self) {
            self->status()->setHalveProgress(true);
            while (!self->record().release) {
                if (WorkerTask::reportProgress(self, 80, QString("Generating output files for project demo..."))) {
                    answer = true;
                    textAfterCancel = self->status()->text();
                    stateAfterCancel = self->status()->state();
                    return;
                }
                QThread::msleep(20);
            }
        },
        -1, true, "Compiling Project demo"));
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(screenshotSaved) << screenshotError.toStdString();
    EXPECT_TRUE(answer);
    EXPECT_EQ(textAfterCancel, QString("Canceling..."));
    EXPECT_EQ(stateAfterCancel, TaskStatus::Canceling);
    EXPECT_TRUE(services.statusMessages.contains("Canceling, please wait..."));
    EXPECT_GE(services.clearCount, 1);  // the message goes when the dialog stops
    EXPECT_FALSE(services.dialog.isVisible());
    EXPECT_TRUE(PromptService::asked().isEmpty());
}

TEST_F(WorkerThreadTest, AFailingEventHandlerDoesNotEndTheWait) {
    WorkerThread thread;
    bool thrown = false;
    QTimer::singleShot(100, [&] {
        thrown = true;
        throw Exception("event handler failed");
    });
    auto record = std::make_shared<TaskRecord>();
    thread.executeTask(new ScriptedTask(record, [](ScriptedTask*) { QThread::msleep(400); }));
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(record->finished);
    EXPECT_TRUE(record->deleted);
    EXPECT_EQ(thread.state(), WorkerThread::Ready);
}

namespace {

// Runs a task that never ends into its time-out, destroys the thread and exits with 7.
void destroyHungThread(void (*stuck)()) {
    quilletTest::ensureApplication();
    PromptService::setScripted(true);
    {
        WorkerThread thread;
        thread.executeTask(new ScriptedTask(
            std::make_shared<TaskRecord>(),
            [stuck](ScriptedTask* self) {
                WorkerTask::reportProgress(self, 5, QString("Stuck"));
                stuck();
            },
            200));
        std::fprintf(stderr, "hung: %d\n", thread.state() == WorkerThread::Hung);
    }
    std::fprintf(stderr, "destroyed\n");
    std::exit(7);
}

}  // namespace

TEST(WorkerThreadEndTest, AHungThreadIsEndedWithTheProgram) {
#ifdef SANITIZED_BUILD
    GTEST_SKIP() << "a thread ended by force leaves its objects, which the sanitizers' leak check reports";
#endif
    // A task that sleeps in steps can be terminated: the thread ends and the program goes on.
    EXPECT_EXIT(destroyHungThread([] {
                    for (;;) QThread::msleep(10);
                }),
                ::testing::ExitedWithCode(7), "hung: 1(.|\n)*destroyed");
    // One that never reaches such a point cannot: the program ends with 1 instead of aborting.
    EXPECT_EXIT(destroyHungThread([] {
                    for (volatile unsigned spin = 0;; spin = spin + 1) {
                    }
                }),
                ::testing::ExitedWithCode(1), "hung: 1");
}
