#include <gtest/gtest.h>

#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"

TEST(PromptServiceTest, ScriptedPromptsTakeQueuedAnswersAndAreRecorded) {
    quilletTest::ensureApplication();
    PromptService::setScripted(true);
    PromptService::clear();
    PromptService::queueAnswer("No");
    PromptService::queueAnswer("Retry");  // not offered: the default button answers
    PromptService::queueAnswer("/tmp/a.qlproj");
    EXPECT_EQ(PromptService::question(nullptr, "Save", "Save changes?", QMessageBox::Yes | QMessageBox::No),
              QMessageBox::No);
    EXPECT_EQ(PromptService::message(PromptRecord::Warning, nullptr, "W", "text", QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Cancel),
              QMessageBox::Cancel);
    EXPECT_EQ(PromptService::openFileName(nullptr, "Open Project", "/tmp", "*.qlproj"), QString("/tmp/a.qlproj"));
    EXPECT_TRUE(PromptService::saveFileName(nullptr, "Save As", "/tmp", "*").isEmpty());  // nothing left: cancel
    EXPECT_EQ(PromptService::critical(nullptr, "C", "c"), QMessageBox::Ok);
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked[0].title, QString("Save"));
    EXPECT_EQ(asked[0].text, QString("Save changes?"));
    EXPECT_EQ(asked[2].kind, PromptRecord::OpenFile);
    EXPECT_EQ(asked[4].kind, PromptRecord::Critical);
}

TEST(PromptServiceTest, ScriptedWholeNumbersInRangeOnly) {
    quilletTest::ensureApplication();
    PromptService::setScripted(true);
    PromptService::clear();
    struct Case {
        const char* answer;
        bool ok;
        int result;  // the start value 5 when cancelled
    };
    const Case cases[] = {{"7", true, 7}, {" 1 ", true, 1}, {"12", true, 12}, {"13", false, 5},
                          {"0", false, 5},  {"Cancel", false, 5}, {"", false, 5}};
    for (const Case& c : cases) PromptService::queueAnswer(c.answer);
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(PromptService::integer(nullptr, "Go to Line", "Line number (1-12):", 5, 1, 12, &ok), c.result)
            << c.answer;
        EXPECT_EQ(ok, c.ok) << c.answer;
    }
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 7);
    EXPECT_EQ(asked[0].kind, PromptRecord::Integer);
    EXPECT_EQ(asked[0].title, QString("Go to Line"));
    EXPECT_EQ(asked[0].text, QString("Line number (1-12):"));
}
