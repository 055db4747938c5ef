// The trace view: the trace file it follows, truncation, the large-file limit and saving.
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/editors/trace_view.h"

namespace {

class TraceViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        folder = quilletTest::testFolder();
    }
    void write(const QString& path, const QByteArray& bytes, bool append) {
        QFile file(path);
        ASSERT_TRUE(file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QString folder;
};

TEST_F(TraceViewTest, FollowsItsFileAndShowsTheRestWhenDetached) {
    TraceView view("Trace - P");
    EXPECT_EQ(view.windowTitle(), QString("Trace - P"));
    EXPECT_FALSE(view.isInUse());
    const QString path = folder + "/trace.log";
    write(path, "old\n", false);
    view.setTraceFile(path, false);
    EXPECT_EQ(view.toPlainText(), QString("old\n"));
    write(path, "decoded <v> & more", true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.toPlainText().endsWith("more"); }, 2000));
    write(path, "\nlast", true);
    view.setTraceFile(QString(), false);
    EXPECT_EQ(view.toPlainText(), QString("old\ndecoded <v> & more\nlast"));
    EXPECT_TRUE(view.traceFile().isEmpty());
}

TEST_F(TraceViewTest, TruncationEmptiesTheFileFirst) {
    TraceView view("Trace");
    const QString path = folder + "/trace.log";
    write(path, "from an earlier run\n", false);
    view.setTraceFile(path, true);
    EXPECT_TRUE(view.toPlainText().isEmpty());
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST_F(TraceViewTest, TheLargeFileLimitShowsOnlyTheEnd) {
    const QString path = folder + "/large.log";
    QByteArray bytes(TraceView::kLargeFileLimit + 1000, 'a');
    bytes.append("END");
    write(path, bytes, false);

    TraceView limited("Trace");
    limited.setLargeFileLimited(true);
    limited.setTraceFile(path, false);
    const QString shown = limited.toPlainText();
    EXPECT_TRUE(shown.startsWith("[1003 bytes of the trace are not shown here; the file '" + path +
                                 "' holds them all.]\n"));
    EXPECT_EQ(shown.size() - shown.indexOf('\n') - 1, TraceView::kLargeFileLimit);
    EXPECT_TRUE(shown.endsWith("END"));

    TraceView whole("Trace");
    whole.setTraceFile(path, false);
    EXPECT_EQ(whole.toPlainText().size(), bytes.size());
}

TEST_F(TraceViewTest, SaveTextWritesWhatIsShown) {
    TraceView view("Trace");
    const QString path = folder + "/trace.log";
    write(path, "line 1\nline 2\n", false);
    view.setTraceFile(path, false);
    const QString saved = folder + "/saved.txt";
    PromptService::queueAnswer(saved);
    view.saveText();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("line 1\nline 2\n"));
}

}  // namespace
