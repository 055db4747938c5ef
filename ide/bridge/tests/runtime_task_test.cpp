// The run-time wrapper of the worker thread's tasks: it hands out the wrapped task's title,
// time-out and status, so that the progress dialog and its Cancel reach the wrapped task, and
// it gives the wrapped task a freshly copied run-time context.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdlib.h>

#include <functional>
#include <memory>

#include "ide/app/progress_dialogs.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/runtime_task.h"
#include "ide/bridge/tests/bridge_fixture.h"
#include "ide/project/asn1_project.h"
#include "runtime/core/api_frame.h"

using namespace bridgeTest;

namespace {

// A task that records what it saw while running and that it was deleted.
class ProbeTask : public WorkerTask {
public:
    struct Seen {
        bool ran = false;
        bool deleted = false;
        VyrGlobal* world = nullptr;
        uint32_t flags = 0;
    };
    ProbeTask(RuntimeSession* session, Seen* seen, const QString& title, int timeout, bool cancelable = true)
        : session_(session), seen_(seen), cancelable_(cancelable) {
        setTitle(title);
        setTimeout(timeout);
    }
    ~ProbeTask() override { seen_->deleted = true; }
    void execute() override {
        seen_->ran = true;
        // Without reinitialising: the context the wrapper prepared.
        seen_->world = session_ != nullptr ? session_->context(false) : nullptr;
        if (seen_->world != nullptr) seen_->flags = vyrIaGetFlags(seen_->world);
        if (!failure_.isEmpty()) throw Exception(failure_, 7, 0);
    }
    bool isCancelable() const override { return cancelable_; }
    void retitle(const QString& title, int timeout) {
        setTitle(title);
        setTimeout(timeout);
    }
    void failWith(const QString& text) { failure_ = text; }

private:
    RuntimeSession* session_;
    Seen* seen_;
    bool cancelable_;
    QString failure_;
};

class RuntimeTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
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

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    QString errorFile;
};

TEST_F(RuntimeTaskTest, TitleTimeOutAndStatusAreTheInnerTasks) {
    ProbeTask::Seen seen;
    auto* inner = new ProbeTask(nullptr, &seen, "P: Compiling...", 180000);
    {
        VyrRuntimeTask wrapper(nullptr, inner);
        EXPECT_EQ(wrapper.title(), QString("P: Compiling..."));
        EXPECT_EQ(wrapper.timeout(), 180000);
        EXPECT_EQ(wrapper.status(), inner->status());
        EXPECT_TRUE(wrapper.isCancelable());
        // Taken when wrapped: a later change of the inner task does not reach the wait.
        inner->retitle("other", 5);
        EXPECT_EQ(wrapper.title(), QString("P: Compiling..."));
        EXPECT_EQ(wrapper.timeout(), 180000);
        // Progress reported by the inner task is what the dialog reads through the wrapper.
        EXPECT_FALSE(WorkerTask::reportProgress(inner, 40, QString("half")));
        EXPECT_EQ(wrapper.status()->progress(), 40);
        EXPECT_EQ(wrapper.status()->text(), QString("half"));
        // A cancel request set through the wrapper stops the inner task's next report.
        wrapper.status()->setCancelRequested(true);
        EXPECT_TRUE(WorkerTask::reportProgress(inner, 50, QString("more")));
        EXPECT_FALSE(seen.deleted);
    }
    EXPECT_TRUE(seen.deleted);

    ProbeTask::Seen other;
    VyrRuntimeTask notCancelable(nullptr, new ProbeTask(nullptr, &other, "t", -1, false));
    EXPECT_FALSE(notCancelable.isCancelable());
    EXPECT_EQ(notCancelable.timeout(), -1);
}

TEST_F(RuntimeTaskTest, CancelFromTheDialogReachesTheCompileInside) {
    Asn1Project project(nullptr, "p.qlproj", 0);
    CompileOutcome outcome;
    auto* inner = new CompileTask(project.compilerSession(), fixtureOptions(), errorFile,
                                  "Syntax checking file 'a.asn'", &outcome);
    auto* wrapper = new VyrRuntimeTask(&project.runtimeSession(), inner);
    bool pressed = false, resumed = false;
    QString title;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (resumed) return;
        WorkProgressDialog* shown = application->workerThread().progressDialog();
        if (!pressed && shown->isVisible()) {
            auto* cancel = shown->findChild<QPushButton*>();
            if (cancel != nullptr && cancel->isVisible()) {
                title = shown->windowTitle();
                QTest::mouseClick(cancel, Qt::LeftButton);
                pressed = true;
            }
        }
        if ((pressed && inner->WorkerTask::status()->cancelRequested()) || clock.elapsed() > 15000) {
            resumed = true;
            inner->resume();
        }
    });
    timer.start(20);
    application->executeTask(wrapper);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(title, QString("Compiling the test project"));
    EXPECT_EQ(outcome.result, 116);
    EXPECT_EQ(project.compilerSession().result(), nullptr);
}

TEST_F(RuntimeTaskTest, EachTaskStartsWithAFreshCopyOfTheGuiContext) {
    Asn1Project project(nullptr, "p.qlproj", 0);
    CompileOutcome outcome;
    application->executeTask(
        new CompileTask(project.compilerSession(), fixtureOptions(), errorFile, QString(), &outcome));
    ASSERT_EQ(outcome.result, 0);
    RuntimeSession& session = project.runtimeSession();

    // Nothing loaded: no context, and the inner task runs all the same.
    ProbeTask::Seen empty;
    application->executeTask(new VyrRuntimeTask(&session, new ProbeTask(&session, &empty, "t", 20000)));
    EXPECT_TRUE(empty.ran);
    EXPECT_EQ(empty.world, nullptr);
    EXPECT_TRUE(empty.deleted);

    ASSERT_EQ(session.load(project.compilerSession().result(), 0x2), 0);
    VyrGlobal* gui = session.context();
    session.configure(0, 0, 0, 0x10, 0);
    ProbeTask::Seen first;
    application->executeTask(new VyrRuntimeTask(&session, new ProbeTask(&session, &first, "t", 20000)));
    ASSERT_NE(first.world, nullptr);
    EXPECT_NE(first.world, gui);
    EXPECT_EQ(first.flags, 0x10u);
    // The GUI context changes between two tasks: the second sees the change.
    session.configure(0, 0, 0, 0x20, 0);
    ProbeTask::Seen second;
    application->executeTask(new VyrRuntimeTask(&session, new ProbeTask(&session, &second, "t", 20000)));
    EXPECT_EQ(second.flags, 0x20u);
}

TEST_F(RuntimeTaskTest, AFailureOfTheInnerTaskComesBackToTheCaller) {
    ProbeTask::Seen seen;
    auto* inner = new ProbeTask(nullptr, &seen, "t", 20000);
    inner->failWith("it failed");
    QString caught;
    int code = 0;
    try {
        application->executeTask(new VyrRuntimeTask(nullptr, inner));
    } catch (const Exception& failure) {
        caught = failure.message();
        code = failure.code();
    }
    EXPECT_EQ(caught, QString("it failed"));
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(seen.deleted);
}

} // namespace
