// Progress reports of a running task, called directly as a task's work would call them.
#include <memory>

#include <gtest/gtest.h>

#include "ide/app/tests/task_test_support.h"
#include "ide/app/worker_task.h"

using taskTest::ScriptedTask;
using taskTest::TaskRecord;

namespace {

std::unique_ptr<ScriptedTask> idleTask() {
    return std::make_unique<ScriptedTask>(std::make_shared<TaskRecord>(), [](ScriptedTask*) {});
}

}  // namespace

TEST(WorkerTaskTest, ReportsStorePercentAndTextHalvedWhenAskedAndAnswerCancel) {
    struct Case {
        const char* name;
        bool halve;
        bool cancel;
        unsigned char percent;
        bool answer;
        int state;     // the status state after the report (the task was queued: 1)
        int progress;  // stored percentage (the report before it left 7)
        const char* text;
    };
    const Case cases[] = {
        {"plain", false, false, 80, false, 1, 80, "Compiling..."},
        {"halved 80", true, false, 80, false, 1, 40, "Compiling..."},
        {"halved 100", true, false, 100, false, 1, 50, "Compiling..."},
        {"halved odd", true, false, 45, false, 1, 22, "Compiling..."},
        {"cancel requested", false, true, 90, true, 2, 7, "Canceling..."},
        {"cancel while halving", true, true, 90, true, 2, 7, "Canceling..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = idleTask();
        TaskStatus* status = task->status();
        status->setState(TaskStatus::Running);
        status->setProgress(7);
        status->setText("before");
        status->setHalveProgress(c.halve);
        status->setCancelRequested(c.cancel);
        EXPECT_EQ(WorkerTask::reportProgress(task.get(), c.percent, QString("Compiling...")), c.answer);
        EXPECT_EQ(status->state(), c.state);
        EXPECT_EQ(status->progress(), c.progress);
        EXPECT_EQ(status->text(), QString(c.text));
    }
    EXPECT_FALSE(WorkerTask::reportProgress(nullptr, 10, QString("no task")));
}

TEST(WorkerTaskTest, CompilerTextsAreRewrittenBeforeTheyAreStored) {
    struct Case {
        const char* name;
        bool halve;
        const char* compilerText;
        const char* shown;
    };
    const Case cases[] = {
        {"exiting, halving", true, "Exiting...", "Performing cleanup before generating output files..."},
        {"exiting, not halving", false, "Exiting...", "Exiting..."},
        {"syntax checking", false, "Syntax checking file 'a.asn'...", "Syntax checking file 'a.asn'..."},
        // The three final dots of the pattern stand for any character: the text is rebuilt.
        {"syntax checking, other tail", false, "Syntax checking file 'b c.asn'!?x",
         "Syntax checking file 'b c.asn'..."},
        // Only a match of the whole text is rewritten.
        {"syntax checking with a prefix", false, "Now Syntax checking file 'a.asn'...",
         "Now Syntax checking file 'a.asn'..."},
        {"syntax checking, longer", false, "Syntax checking file 'a.asn'....", "Syntax checking file 'a.asn'...."},
        {"other text", false, "Global checking abstract syntax.", "Global checking abstract syntax."},
        {"null text", false, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto task = idleTask();
        task->status()->setHalveProgress(c.halve);
        EXPECT_EQ(WorkerTask::reportProgress(task.get(), 20, c.compilerText), 0);
        EXPECT_EQ(task->status()->text(), QString(c.shown));
        EXPECT_EQ(task->status()->progress(), c.halve ? 10 : 20);
    }
    auto task = idleTask();
    task->status()->setCancelRequested(true);
    EXPECT_EQ(WorkerTask::reportProgress(task.get(), 20, "Exiting..."), 1);
    EXPECT_EQ(task->status()->text(), QString("Canceling..."));
}

TEST(WorkerTaskTest, StoredExceptionKeepsMessageCodesAndNullness) {
    auto task = idleTask();
    EXPECT_TRUE(task->exception().message().isNull());
    task->setException(Exception("Decoding failed.", 12, 34));
    const Exception stored = task->exception();
    EXPECT_EQ(stored.message(), QString("Decoding failed."));
    EXPECT_EQ(stored.code(), 12);
    EXPECT_EQ(stored.detail(), 34);
    // A null message means no failure; an empty one is a failure without text.
    task->setException(Exception(QString()));
    EXPECT_TRUE(task->exception().message().isNull());
    task->setException(Exception(QString("")));
    EXPECT_FALSE(task->exception().message().isNull());
    EXPECT_EQ(task->timeout(), -1);
    EXPECT_EQ(task->title(), QString("Test Task"));
}
