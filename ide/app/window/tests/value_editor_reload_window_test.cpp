// A value editor whose file's decode options change in the Properties dialog while it is open:
// the editor is marked, and once it has the focus the main window asks whether to read the
// file again. two.ber (testdata/ide/valueeditor_contents) holds two Outer messages,
// 30 05 04 03 02 01 07 and 30 05 04 03 02 01 05; decoding at most one shows one row.
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/tests/window_test_application.h"
#include "ide/editors/find_dialog.h"
#include "ide/editors/hex_editor.h"
#include "ide/editors/text_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/wizards/add_file_dialog.h"
#include "ide/wizards/project_pane.h"

namespace {

QStringList pduNames(ValueEditor* editor) {
    QStringList names;
    ValueTreeModel* model = editor->model();
    const QModelIndex top = model->index(0, 0);
    for (int r = 0; r < model->rowCount(top); ++r)
        names << model->index(r, 0, top).data().toString();
    return names;
}

class ValueEditorReloadWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        start = std::make_unique<windowTest::TestApplication>(QStringLiteral("valueeditor_contents"),
                                                              QStringLiteral("contents"));
        folder = start->folder;
        window = std::make_unique<MainWindow>();
        window->show();
        window->openProject(folder + "/W.qlproj", QString(), true);
        project = window->activeProject();
        ASSERT_NE(project, nullptr);
        ASSERT_TRUE(project->compile(false, false));
        file = qobject_cast<EncodingFile*>(project->encodingFiles().value(0));
        ASSERT_NE(file, nullptr);
        editor = qobject_cast<ValueEditor*>(window->openDocument(file, 0, -1));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(pduNames(editor), (QStringList{"Outer 1", "Outer 2"}));
    }
    void TearDown() override {
        window.reset();
        start.reset();
        PromptService::setScripted(false);
        PromptService::clear();
    }
    void rewrite(const QByteArray& bytes) {
        QFile out(folder + "/two.ber");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    std::unique_ptr<windowTest::TestApplication> start;
    std::unique_ptr<MainWindow> window;
    QString folder;
    Asn1Project* project = nullptr;
    EncodingFile* file = nullptr;
    ValueEditor* editor = nullptr;
};

TEST_F(ValueEditorReloadWindowTest, ChangedDecodeOptionsOfferAReload) {
    EXPECT_FALSE(editor->reloadPending);

    // Properties of the file: at most one message.
    TreeModel* tree = window->projectTreeModel();
    TreeItem* encodings = tree->rootItem()->child(0)->child(1);
    ASSERT_NE(encodings, nullptr);
    ASSERT_EQ(encodings->childCount(), 1);
    window->projectPane()->selectionModel()->select(tree->indexOf(encodings->child(0)),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<AddFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->widget<QSpinBox>("maxNumberOfMessagesToDecodeSpinBox")->setValue(1);
        dialog->accept();
    });
    window->projectPane()->setFocus(Qt::OtherFocusReason);
    window->action(DocumentProperties)->trigger();
    ASSERT_EQ(file->encodingFileOptions().numberOfRecordToDecode, 1u);
    EXPECT_TRUE(editor->reloadPending);
    EXPECT_EQ(pduNames(editor), (QStringList{"Outer 1", "Outer 2"}));

    // Declined: the file stays as shown, and the question is not asked again.
    PromptService::clear();
    PromptService::queueAnswer("No");
    window->onFocused(editor);
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().first().title, "Quillet");
    EXPECT_EQ(PromptService::asked().first().text,
              "Decoding options have been changed. Would you like to reload the file?");
    EXPECT_FALSE(editor->reloadPending);
    EXPECT_EQ(pduNames(editor), (QStringList{"Outer 1", "Outer 2"}));
    window->onFocused(editor);
    EXPECT_EQ(PromptService::asked().size(), 1);

    // Marked again and accepted: the file is read with the new options.
    EXPECT_TRUE(window->setValueEditorReloadPending(file->filePath().absoluteFilePath(), project));
    EXPECT_FALSE(window->setValueEditorReloadPending(folder + "/outer.ber", project));
    EXPECT_FALSE(window->setValueEditorReloadPending(file->filePath().absoluteFilePath(), nullptr));
    PromptService::queueAnswer("Yes");
    window->onFocused(editor);
    EXPECT_EQ(PromptService::asked().size(), 2);
    EXPECT_FALSE(editor->reloadPending);
    EXPECT_EQ(pduNames(editor), QStringList{"Outer"});

}

// Switching the automatic encoding and decoding of contained values reads again the files of
// the editors that hold decoded contained values (Outer's bodies do); an editor whose file then
// fails to decode is reported and closed.
TEST_F(ValueEditorReloadWindowTest, SwitchingContainedValueDecodingReadsTheFilesAgain) {
    ASSERT_TRUE(editor->hasAutoEncodedContents());
    rewrite(QByteArray::fromHex("30050403020109"));  // { body CONTAINING 9 } alone
    window->updateOpenedValueEditors(ValueEditor::Reload, true);
    EXPECT_EQ(pduNames(editor), QStringList{"Outer"});
    EXPECT_EQ(window->editors().value(file), editor);
    EXPECT_TRUE(PromptService::asked().isEmpty());

    rewrite(QByteArray());  // nothing left to decode
    window->updateOpenedValueEditors(ValueEditor::Reload, false);
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().first().kind, PromptRecord::Warning);
    EXPECT_TRUE(PromptService::asked().first().text.startsWith(
        QStringLiteral("The Value Editor for the '%1' file must be closed.\nFailed to decode the message without "
                       "automatic encoding/decoding of types with contents constraints.")
            .arg(file->filePath().filePath())))
        << PromptService::asked().first().text.toStdString();
    EXPECT_EQ(window->editors().value(file), nullptr);
}

// The encoding viewer stands for its value editor: focusing it asks the pending reload
// question, also when the focus really moves into the viewer.
TEST_F(ValueEditorReloadWindowTest, FocusedEncodingViewerActsForItsValueEditor) {
    HexEditor* viewer = editor->encodingViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(window->setValueEditorReloadPending(file->filePath().absoluteFilePath(), project));
    PromptService::queueAnswer("No");
    window->onFocused(viewer);
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().first().text,
              "Decoding options have been changed. Would you like to reload the file?");
    EXPECT_FALSE(editor->reloadPending);

    // Away and back by a real focus change into the viewer's byte area.
    ASSERT_TRUE(window->setValueEditorReloadPending(file->filePath().absoluteFilePath(), project));
    window->onFocused(window->projectPane());
    EXPECT_EQ(PromptService::asked().size(), 1);
    QWidget* area = nullptr;
    for (QWidget* child : viewer->findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus && child->isVisible()) {
            area = child;
            break;
        }
    ASSERT_NE(area, nullptr);
    QApplication::setActiveWindow(window.get());
    PromptService::queueAnswer("Yes");
    area->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(PromptService::asked().size(), 2);
    EXPECT_FALSE(editor->reloadPending);

    // The Find dialog offers no replacing in the value editor, whichever of its parts has the focus.
    FindDialog* dialog = window->findDialog();
    dialog->setReplaceEnabled(true);
    window->onFocused(viewer);
    EXPECT_FALSE(dialog->isReplaceEnabled());
    EXPECT_EQ(dialog->windowTitle(), "Find and Replace in Encoding Viewer");
}

// Replacing is offered for a writable text editor and withdrawn for a value editor.
TEST_F(ValueEditorReloadWindowTest, FindDialogReplaceFollowsTheFocusedView) {
    auto* text = qobject_cast<TextEditor*>(window->openDocument(project->asn1Files().value(0), 0, -1));
    ASSERT_NE(text, nullptr);
    FindDialog* dialog = window->findDialog();
    window->onFocused(editor);
    EXPECT_FALSE(dialog->isReplaceEnabled());
    EXPECT_EQ(dialog->windowTitle(), "Find and Replace in " + editor->windowTitle());
    window->onFocused(text);
    EXPECT_TRUE(dialog->isReplaceEnabled());
    window->onFocused(editor);
    EXPECT_FALSE(dialog->isReplaceEnabled());
    // A view that is neither leaves the controls as they were.
    window->onFocused(window->projectPane());
    EXPECT_FALSE(dialog->isReplaceEnabled());
}

}  // namespace
