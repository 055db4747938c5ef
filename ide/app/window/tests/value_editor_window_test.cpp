// An encoding file of a compiled project opened through the main window in the value editor:
// the first PDU expanded, the columns filled, s's second element selected and its bytes lit
// in the encoding viewer; the window is kept as a screenshot.
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/tests/window_test_application.h"
#include "ide/editors/hex_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_view.h"

namespace {

TEST(ValueEditorWindowTest, OpensAnEncodingFileAsItsValueTree) {
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "another application object exists in this process";
    windowTest::TestApplication start(QStringLiteral("valueeditor"), QStringLiteral("v"));
    const QString folder = quilletTest::testFolder();
    std::unique_ptr<QuilletApplication>& application = start.application;
    auto window = std::make_unique<MainWindow>();
    window->openProject(folder + "/v/W.qlproj", QString(), true);
    Asn1Project* project = window->activeProject();
    ASSERT_NE(project, nullptr);
    window->action(Compile)->trigger();
    ASSERT_TRUE(project->isCompiled());
    ASSERT_EQ(project->encodingFiles().size(), 1);

    window->resize(1400, 860);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* editor = qobject_cast<ValueEditor*>(window->openDocument(project->encodingFiles().first(), 0, -1));
    ASSERT_NE(editor, nullptr);
    ValueTreeModel* model = editor->model();
    const QModelIndex top = model->index(0, 0);
    ASSERT_EQ(model->rowCount(top), 3);
    const QModelIndex first = model->index(0, 0, top);
    EXPECT_EQ(first.data().toString(), QStringLiteral("Msg 1"));
    EXPECT_TRUE(editor->treeView()->isExpanded(first));
    const QModelIndex s = model->index(2, 0, first);
    editor->treeView()->expand(s);
    const QModelIndex second = model->index(1, 0, s);
    editor->setCurrentIndex(second);
    EXPECT_EQ(second.sibling(second.row(), ValueTreeModel::EncodingColumn).data().toString(),
              QStringLiteral("02 01 02"));
    EXPECT_EQ(second.sibling(second.row(), ValueTreeModel::OffsetColumn).data().toString(), QStringLiteral("13"));
    // The viewer lights the element's three bytes.
    HexEditor* viewer = editor->encodingViewer();
    ASSERT_NE(viewer->encoding(), nullptr);
    ASSERT_FALSE(viewer->highlights().isEmpty());
    for (int column = 0; column < ValueTreeModel::EncodingColumn; ++column)
        editor->treeView()->resizeColumnToContents(column);
    QTest::qWait(50);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "value-editor", &error)) << error.toStdString();
    window.reset();
    application.reset();
    PromptService::clear();
}

}  // namespace
