// The worker thread's own time-out signal reaches the main window built over the environment's
// application object: the window says that the application must close, and closes.
#include <cstdlib>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/app/worker_thread.h"

TEST(MainWindowTimeoutTest, TheWorkerThreadsTimeOutSignalClosesTheWindowAfterItsMessage) {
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
