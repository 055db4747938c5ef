// File > Close Project with editors of the project open: the modified ones are offered for
// saving with the project; one that is still modified afterwards keeps the project open.
#include "ide/app/window/tests/editor_window_fixture.h"

namespace {

using CloseProjectWindowTest = EditorWindowTest;

// b.asn is edited while the save-changes question stands (after the window split the editors
// into modified and unmodified ones): a.asn is saved and closed, b.asn keeps its edit, and the
// project stays open with a warning instead of closing b.asn's editor unsaved.
TEST_F(CloseProjectWindowTest, AnEditorStillModifiedAfterTheQuestionKeepsTheProjectOpen) {
    MainWindow& w = openWindowWithProject();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.openDocument(asn1(0), 0, -1);
    w.openDocument(asn1(1), 0, -1);
    TextEditor* first = editorOf(asn1(0));
    TextEditor* second = editorOf(asn1(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    typeInto(first, " -- saved");
    ASSERT_TRUE(first->isModified());
    ASSERT_FALSE(second->isModified());

    PromptService::onAsked([&](const PromptRecord& record) {
        if (record.text.startsWith("Save changes to the following items?")) typeInto(second, " -- kept");
    });
    PromptService::queueAnswer("Yes");
    w.action(CloseProject)->trigger();

    ASSERT_EQ(w.openProjects().size(), 1);
    EXPECT_TRUE(readFile(folder + "/a.asn").endsWith(" -- saved"));
    EXPECT_EQ(editorOf(asn1(0)), nullptr);
    ASSERT_EQ(editorOf(asn1(1)), second);
    EXPECT_TRUE(second->isModified());
    EXPECT_TRUE(second->textEdit()->toPlainText().endsWith(" -- kept"));
    EXPECT_TRUE(posted("WARNING: P: Cannot close the project 'P'.")) << diagnosticLines().join('\n').toStdString();

    // Once b.asn is saved the project closes.
    PromptService::onAsked(nullptr);
    PromptService::queueAnswer("Yes");
    w.action(CloseProject)->trigger();
    EXPECT_TRUE(w.openProjects().isEmpty());
    EXPECT_TRUE(readFile(folder + "/b.asn").endsWith(" -- kept"));
}

}  // namespace
