#include <QApplication>

#include <gtest/gtest.h>

#include "ide/app/main_window_services.h"
#include "ide/app/override_cursor.h"
#include "ide/app/testing/test_support.h"

namespace {

// The status bar of a main window, as the override cursor sees it.
class StatusBar : public MainWindowServices {
public:
    QString message;
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString& text, int timeoutMs) override {
        message = text;
        lastTimeout = timeoutMs;
    }
    void clearStatusMessage() override { message = QString(); }
    QString currentStatusMessage() override { return message; }
    void forceClose() override {}
    void postMessage(const QString&, int) override {}
    int lastTimeout = -1;
};

TEST(OverrideCursorTest, SetsTheCursorAndShowsTheTextForTheScope) {
    quilletTest::ensureApplication();
    struct Row {
        const char* what;
        QString before;
        QString text;
        QString during;
        QString after;
    };
    const Row rows[] = {
        {"message given back", "Compiling...", "Enter missing PDU type", "Enter missing PDU type", "Compiling..."},
        {"nothing to give back: cleared", QString(), "Enter missing PDU type", "Enter missing PDU type", QString()},
        {"no text: the status bar is left alone", "Ready", QString(), "Ready", "Ready"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        StatusBar bar;
        bar.message = row.before;
        MainWindowServices::install(&bar);
        {
            OverrideCursor busy(Qt::WaitCursor, row.text);
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            EXPECT_EQ(bar.message, row.during);
            if (!row.text.isNull()) {
                EXPECT_EQ(bar.lastTimeout, 0);
            }
            {
                OverrideCursor arrow(Qt::ArrowCursor);
                EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            }
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        MainWindowServices::install(nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(bar.message, row.after);
        EXPECT_EQ(bar.message.isNull(), row.after.isNull());
    }
}

}  // namespace
