// The GUI thread's own progress dialog and the busy indicator.
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/operation_notifier.h"
#include "ide/app/progress_dialogs.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tests/task_test_support.h"

using taskTest::RecordingServices;

TEST(UiProgressDialogTest, TheBarNeverMovesBack) {
    quilletTest::ensureApplication();
    struct Case {
        const char* name;
        std::vector<int> values;
        int shown;  // value() after the sequence; -1 is a bar that shows nothing
    };
    const Case cases[] = {
        {"zero on a fresh dialog", {0}, -1},
        {"negative on a fresh dialog", {-5}, -1},
        {"rising", {10, 20, 55}, 55},
        {"falling back", {60, 30}, 60},
        {"equal again", {25, 25}, 25},
        {"back after a rise", {10, 70, 5, 69}, 70},
        // The maximum ends the dialog (it resets itself), and a lower value does not bring it back.
        {"full, then lower", {40, 100, 99}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiProgressDialog dialog(nullptr);
        for (int value : c.values) dialog.setValue(value);
        EXPECT_EQ(dialog.value(), c.shown);
        EXPECT_EQ(dialog.findChild<QPushButton*>(), nullptr);  // no Cancel
        EXPECT_EQ(dialog.maximum(), 100);
    }
}

TEST(OperationNotifierTest, ShowsBusyAndReadyOnlyWhenTheOperationWasNoticed) {
    quilletTest::ensureApplication();
    struct Case {
        const char* name;
        bool immediate;
        int eventLoopMs;  // how long events are processed while the notifier lives
        QStringList messages;
        QList<int> timeouts;
        bool waitCursorWhileBusy;
    };
    const Case cases[] = {
        {"not immediate, destroyed before the event loop", false, 0, {}, {}, false},
        {"not immediate, short event loop", false, 300, {}, {}, false},
        {"not immediate, longer than 800 ms", false, 1100, {"Opening, please wait...", "Ready"}, {0, 5000}, false},
        {"immediate", true, 0, {"Opening, please wait...", "Ready"}, {0, 5000}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingServices services;
        bool waitCursor = false;
        {
            OperationNotifier notifier("Opening", c.immediate);
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < c.eventLoopMs) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(10);
            }
            waitCursor = QApplication::overrideCursor() != nullptr &&
                         QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        }
        EXPECT_EQ(services.statusMessages, c.messages);
        EXPECT_EQ(services.statusTimeouts, c.timeouts);
        EXPECT_EQ(waitCursor, c.waitCursorWhileBusy);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // nothing left behind
    }
}

TEST(OperationNotifierTest, StatusFunctionsWithoutAMainWindowOnlyTouchTheCursor) {
    quilletTest::ensureApplication();
    ASSERT_EQ(MainWindowServices::instance(), nullptr);
    showBusyStatus("Saving", true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    showReadyStatus(true);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
