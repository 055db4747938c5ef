// Compiles on the worker thread as the project does, with the progress dialog of the task.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdlib.h>

#include <functional>
#include <memory>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/progress_dialogs.h"
#include "ide/app/worker_thread.h"
#include "ide/bridge/compiler_session.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/tests/bridge_fixture.h"
#include "ide/project/asn1_project.h"
#include "runtime/core/api_frame.h"

using namespace bridgeTest;

namespace {

// Calls `look` every 20 ms while the GUI thread processes events (it does inside the wait).
class Probe {
public:
    explicit Probe(std::function<void()> look) {
        QObject::connect(&timer_, &QTimer::timeout, look);
        timer_.start(20);
    }

private:
    QTimer timer_;
};

// The dialog under a title bar with its window title (the offscreen platform draws no frames).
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

class CompileProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test makes its own application object; a process that already has another
        // one (the whole program run at once, outside CTest) cannot.
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        prepareFixtures();
        errorFile = quilletTest::testFolder() + "/vyrGuiError";
    }
    void TearDown() override {
        application.reset();
        PromptService::clear();
    }

    // Runs the task on the worker thread while the GUI thread waits, as every task runs.
    void run(WorkerTask* task) { application->executeTask(task); }

    WorkProgressDialog* dialog() { return application->workerThread().progressDialog(); }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    QString errorFile;
};

TEST_F(CompileProgressTest, CompileOnTheWorkerThreadShowsItsProgress) {
    CompilerSession session;
    CompileOutcome outcome;
    auto* task = new CompileTask(session, fixtureOptions(), errorFile, "Syntax checking file 'a.asn'", &outcome);
    QString title, label, cancelText;
    int value = -1;
    bool taken = false;
    QString shotError;
    QElapsedTimer clock;
    clock.start();
    bool resumed = false;
    Probe probe([&] {
        if (resumed)
            return;
        WorkProgressDialog* shown = dialog();
        if (shown->isVisible() && shown->labelText().startsWith("Syntax checking file 'a.asn'")) {
            title = shown->windowTitle();
            label = shown->labelText();
            value = shown->value();
            auto* cancel = shown->findChild<QPushButton*>();
            cancelText = cancel != nullptr && cancel->isVisible() ? cancel->text() : QString();
            FramedWindow framed(shown);
            taken = quilletTest::saveScreenshot(&framed, "compile-progress", &shotError);
        } else if (clock.elapsed() < 15000) {
            return;  // not shown yet; never hold the compiler for ever
        }
        resumed = true;
        task->resume();
    });
    run(task);
    ASSERT_TRUE(resumed);
    EXPECT_TRUE(taken) << shotError.toStdString();
    EXPECT_EQ(title, QString("Compiling the test project"));
    EXPECT_EQ(label, QString("Syntax checking file 'a.asn'..."));
    EXPECT_GT(value, 0);
    EXPECT_EQ(cancelText, QString("Cancel"));

    EXPECT_EQ(outcome.result, 0) << readFile(errorFile).toStdString();
    EXPECT_TRUE(outcome.texts.contains("Syntax checking file 'a.asn'...")) << outcome.texts.join(" | ").toStdString();
    EXPECT_TRUE(outcome.texts.contains("Syntax checking file 'b.asn'...")) << outcome.texts.join(" | ").toStdString();
    ASSERT_NE(session.result(), nullptr);
    int line = 0;
    EXPECT_NE(session.pduLocation(5, &line, nullptr), nullptr);
    EXPECT_FALSE(readFile(errorFile).contains("C0330I"));
    EXPECT_TRUE(PromptService::asked().isEmpty());
}

TEST_F(CompileProgressTest, CancelFromTheDialogStopsTheCompile) {
    CompilerSession session;
    CompileOutcome outcome;
    auto* task = new CompileTask(session, fixtureOptions(), errorFile, "Syntax checking file 'a.asn'", &outcome);
    bool pressed = false;
    bool resumed = false;
    QElapsedTimer clock;
    clock.start();
    Probe probe([&] {
        if (resumed)
            return;
        WorkProgressDialog* shown = dialog();
        if (!pressed && shown->isVisible()) {
            auto* cancel = shown->findChild<QPushButton*>();
            if (cancel != nullptr && cancel->isVisible()) {
                QTest::mouseClick(cancel, Qt::LeftButton);
                pressed = true;
            }
        }
        // The dialog passes the request on at its next look; the held compile then goes on.
        if ((pressed && task->WorkerTask::status()->cancelRequested()) || clock.elapsed() > 15000) {
            resumed = true;
            task->resume();
        }
    });
    run(task);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(outcome.result, 116);
    EXPECT_EQ(session.result(), nullptr);
    EXPECT_TRUE(session.modules().isEmpty());
    // The compile that follows is not cancelled.
    CompileOutcome again;
    run(new CompileTask(session, fixtureOptions(), errorFile, QString(), &again));
    EXPECT_EQ(again.result, 0);
    EXPECT_NE(session.result(), nullptr);
}

// A task of the worker thread that reads the run-time context it is given, as a task that the
// run-time wrapper starts does: afresh (`reinitialise`) or the one kept from the last task.
class ContextTask : public WorkerTask {
public:
    ContextTask(RuntimeSession& session, bool reinitialise, VyrGlobal** world, uint32_t* flags)
        : session_(session), reinitialise_(reinitialise), world_(world), flags_(flags) {}
    void execute() override {
        *world_ = session_.context(reinitialise_);
        *flags_ = vyrIaGetFlags(*world_);
    }
    bool isCancelable() const override { return false; }

private:
    RuntimeSession& session_;
    bool reinitialise_;
    VyrGlobal** world_;
    uint32_t* flags_;
};

TEST_F(CompileProgressTest, TasksInARowEachStartWithAFreshCopy) {
    Asn1Project project(nullptr, "p.qlproj", 0);
    CompileOutcome outcome;
    run(new CompileTask(project.compilerSession(), fixtureOptions(), errorFile, QString(), &outcome));
    ASSERT_EQ(outcome.result, 0);
    RuntimeSession& session = project.runtimeSession();
    ASSERT_EQ(session.load(project.compilerSession().result(), 0x2), 0);
    VyrGlobal* gui = session.context();
    session.configure(0, 0, 0, 0x10, 0);
    VyrGlobal* first = nullptr;
    uint32_t firstFlags = 0;
    run(new ContextTask(session, true, &first, &firstFlags));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, gui);
    EXPECT_EQ(firstFlags, 0x10u);
    session.configure(0, 0, 0, 0x20, 0);
    VyrGlobal* kept = nullptr;
    uint32_t keptFlags = 0;
    run(new ContextTask(session, false, &kept, &keptFlags));
    EXPECT_EQ(kept, first);
    EXPECT_EQ(keptFlags, 0x10u);
    VyrGlobal* fresh = nullptr;
    uint32_t freshFlags = 0;
    run(new ContextTask(session, true, &fresh, &freshFlags));
    EXPECT_EQ(freshFlags, 0x20u);
}

}  // namespace
