// What the main window gives the lower tiers over the environment's application object: the
// worker thread's own time-out signal closes it after its message, the tasks' progress dialog is
// its own, and its actions are reached by id.
#include <cstdlib>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include "ide/app/progress_dialogs.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/app/worker_thread.h"

namespace {

// The environment's application object over a settings file in the test's folder, prompts
// answered by script.
struct Environment {
    Environment() {
        const QString root = quilletTest::testFolder();
        QDir(root).mkpath("tmp");
        setenv("TMPDIR", QString(root + "/tmp").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        PromptService::clear();
        words = {"quillet", "--init-file", (root + "/quillet.ini").toLocal8Bit()};
        for (QByteArray& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        argc = int(words.size());
        application = std::make_unique<QuilletApplication>(argc, argv.data());
    }
    std::vector<QByteArray> words;
    std::vector<char*> argv;
    int argc = 0;
    std::unique_ptr<QuilletApplication> application;
};

}  // namespace

TEST(MainWindowServicesTest, TheProgressDialogIsTheWindowsOwnAndActionsAreFoundById) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists in this process";
    Environment environment;
    ASSERT_FALSE(environment.application->exitRequested());
    MainWindow window;
    MainWindowServices& services = window;
    WorkProgressDialog* dialog = services.workProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(services.workProgressDialog(), dialog);  // made once and kept
    EXPECT_EQ(services.action(ActionId::Save), window.action(ActionId::Save));
    EXPECT_NE(services.action(ActionId::Save), nullptr);
    EXPECT_EQ(services.action(38), nullptr);
}

TEST(MainWindowServicesTest, TheWorkerThreadsTimeOutSignalClosesTheWindowAfterItsMessage) {
    if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists in this process";
    const QString root = quilletTest::testFolder();
    QDir(root).mkpath("tmp");
    setenv("TMPDIR", QString(root + "/tmp").toLocal8Bit().constData(), 1);
    PromptService::setScripted(true);
    PromptService::clear();

    std::vector<QByteArray> words = {"quillet", "--init-file", (root + "/quillet.ini").toLocal8Bit()};
    std::vector<char*> argv;
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = int(words.size());
    QuilletApplication application(argc, argv.data());
    ASSERT_FALSE(application.exitRequested());
    {
        MainWindow window;
        window.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window.isVisible());
        PromptService::clear();
        Q_EMIT application.workerThread().timeoutExpired();
        QCoreApplication::processEvents();
        const QList<PromptRecord> asked = PromptService::asked();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].kind, PromptRecord::Critical);
        EXPECT_EQ(asked[0].title, window.windowTitle());
        EXPECT_EQ(asked[0].text,
                  QString("The operation has exceeded the maximum timeout. The application needs to close!"));
        EXPECT_FALSE(window.isVisible());
    }
}
