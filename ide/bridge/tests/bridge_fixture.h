// What the bridge tests share: the fixture specification copied into the test's own folder
// (compiled there under relative file names, as a project compiles its files), a compile
// task that records the progress texts it was given, and a catcher of posted messages.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <ostream>

#include <gtest/gtest.h>

#include "ide/app/main_window_services.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/worker_task.h"
#include "ide/bridge/compiler_session.h"

// Texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{' << texts.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace bridgeTest {

// Copies the files of testdata/ide/bridge into the test folder and makes it the current
// folder; returns the folder.
inline QString prepareFixtures() {
    const QString folder = quilletTest::testFolder();
    const QDir source(QStringLiteral(TESTDATA_DIR "/ide/bridge"));
    for (const QString& name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), folder + "/" + name);
    QDir::setCurrent(folder);
    return folder;
}

// Modules A (a.asn), B and C (b.asn): PDUs 1 A.T, 2 Abd, 3 ABE, 4 B.T, 5 Other.
inline QString fixtureOptions() { return QStringLiteral("-root a.asn b.asn"); }

inline QString readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// What a compile task saw, kept beyond the task (the worker thread deletes tasks it ran).
struct CompileOutcome {
    int result = -1;
    QStringList texts;
};

// A compile through the session as the project's compile task runs it. It keeps every
// progress text that reached its status, and with `holdAt` set it stops the compiler (inside
// the progress report that follows the first text starting with `holdAt`) until `resume`.
class CompileTask : public WorkerTask {
public:
    CompileTask(CompilerSession& session, const QString& options, const QString& errorFile,
                const QString& holdAt = QString(), CompileOutcome* outcome = nullptr)
        : session_(session), options_(options), errorFile_(errorFile), holdAt_(holdAt), outcome_(outcome) {
        setTitle(QStringLiteral("Compiling the test project"));
        setTimeout(180000);
    }

    void execute() override {
        result_ = session_.compile(this, options_, errorFile_);
        if (outcome_ != nullptr) {
            outcome_->result = result_;
            outcome_->texts = texts();
        }
    }
    bool isCancelable() const override { return true; }

    // The library's progress report reads the status first: the text that the previous report
    // stored is seen here, on the thread that runs the compile.
    TaskStatus* status() override {
        TaskStatus* status = WorkerTask::status();
        if (runsTheCompile()) {
            const QString text = status->text();
            bool hold = false;
            {
                QMutexLocker lock(&mutex_);
                if (!text.isEmpty() && (texts_.isEmpty() || texts_.last() != text))
                    texts_.append(text);
                hold = !holdAt_.isEmpty() && !held_ && text.startsWith(holdAt_);
                held_ = held_ || hold;
            }
            if (hold) {
                holding_.release();
                resume_.acquire();
            }
        }
        return status;
    }

    // The task is executed directly on this thread rather than on the worker thread.
    void executeHere() {
        runner_ = QThread::currentThread();
        execute();
    }
    // Blocks until the compiler is held (true), or `timeoutMs` passed.
    bool waitUntilHeld(int timeoutMs) { return holding_.tryAcquire(1, timeoutMs); }
    void resume() { resume_.release(); }

    int result() const { return result_; }
    QStringList texts() const {
        QMutexLocker lock(&mutex_);
        return texts_;
    }

private:
    // The worker thread (any thread but the application's), or the thread of `executeHere`.
    bool runsTheCompile() const {
        QThread* current = QThread::currentThread();
        return runner_ != nullptr ? current == runner_ : current != QCoreApplication::instance()->thread();
    }

    CompilerSession& session_;
    QString options_;
    QString errorFile_;
    QString holdAt_;
    CompileOutcome* outcome_;
    int result_ = -1;
    QThread* runner_ = nullptr;
    mutable QMutex mutex_;
    QStringList texts_;
    bool held_ = false;
    QSemaphore holding_;
    QSemaphore resume_;
};

// Keeps the messages posted to the diagnostic view while it is installed.
class PostedMessages : public MainWindowServices {
public:
    PostedMessages() { install(this); }
    ~PostedMessages() override { install(nullptr); }

    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int severity) override { messages.append({text, severity}); }

    struct Message {
        QString text;
        int severity;
    };
    QList<Message> messages;
};

}  // namespace bridgeTest
