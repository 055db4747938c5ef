// Two encoding files of one compiled project open in value editors of the main window, both
// with constraint violations: each shows its notification bar, Next walks to the violation,
// and "Disable constraint checking for the current project" clears bar and marks in both and
// switches the run-time's constraint checking off. The window with a bar and a violating value
// in red is kept as a screenshot.
#include <memory>
#include <vector>

#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/tests/window_test_application.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_view.h"
#include "runtime/core/world_options.h"

namespace {

QModelIndex at(ValueEditor* editor, const QVector<int>& rows, int column = 0) {
    QVector<int> path{0};
    path += rows;
    const QModelIndex index = editor->model()->indexFromPath(LevelPath(path));
    return index.sibling(index.row(), column);
}

QColor foreground(ValueEditor* editor, const QModelIndex& index) {
    return editor->model()->data(index, Qt::ForegroundRole).value<QBrush>().color();
}

TEST(ValueEditorViolationsWindowTest, BarsOfAProjectsEditorsAndDisabledChecking) {
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "another application object exists in this process";
    windowTest::TestApplication start(QStringLiteral("valueeditor_violations"), QStringLiteral("v"));
    const QString folder = quilletTest::testFolder();
    std::unique_ptr<QuilletApplication>& application = start.application;
    auto window = std::make_unique<MainWindow>();
    window->openProject(folder + "/v/V.qlproj", QString(), true);
    Asn1Project* project = window->activeProject();
    ASSERT_NE(project, nullptr);
    window->action(Compile)->trigger();
    ASSERT_TRUE(project->isCompiled());
    ASSERT_EQ(project->encodingFiles().size(), 2);

    window->resize(1400, 860);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QList<ValueEditor*> editors;
    // deep.ber first, so that four.ber's editor is the one shown.
    for (Document* file : {project->encodingFiles().at(1), project->encodingFiles().at(0)}) {
        auto* editor = qobject_cast<ValueEditor*>(window->openDocument(file, 0, -1));
        ASSERT_NE(editor, nullptr) << file->fileName().toStdString();
        editors.append(editor);
    }
    QTest::qWait(700);
    ValueEditor* four = nullptr;
    ValueEditor* deep = nullptr;
    for (ValueEditor* editor : editors) {
        EXPECT_FALSE(editor->notificationBar()->isHidden()) << editor->document()->fileName().toStdString();
        (editor->document()->fileName() == QStringLiteral("four.ber") ? four : deep) = editor;
    }
    ASSERT_NE(four, nullptr);
    ASSERT_NE(deep, nullptr);
    deep->selectNextInvalidNode();
    EXPECT_EQ(deep->currentIndex(), at(deep, {1, 1, 0}));
    four->selectNextInvalidNode();
    ASSERT_EQ(four->currentIndex(), at(four, {1, 0}));
    EXPECT_EQ(foreground(four, at(four, {1, 0}, 1)), QColor(Qt::red));
    // The violating value shows in red below its selected PDU row.
    four->setCurrentIndex(at(four, {1}));
    for (int column = 0; column < ValueTreeModel::EncodingColumn; ++column)
        four->treeView()->resizeColumnToContents(column);
    QTest::qWait(50);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "value-editor-violations", &error)) << error.toStdString();

    VyrGlobal* world = project->runtimeSession().context();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(vyrGetFlags(world) & 0x800u, 0u);
    // The settings dialog's refresh requests reach the editors through this slot, by name.
    EXPECT_GE(window->metaObject()->indexOfSlot("updateOpenedValueEditors(int,QVariant)"), 0);
    QAction* disable = nullptr;
    for (QAction* action : four->notificationBar()->findChildren<QAction*>())
        if (action->text() == QStringLiteral("Disable constraint checking for the current project"))
            disable = action;
    ASSERT_NE(disable, nullptr);
    disable->trigger();
    EXPECT_NE(vyrGetFlags(world) & 0x800u, 0u);
    for (ValueEditor* editor : editors) {
        EXPECT_TRUE(editor->notificationBar()->isHidden());
        EXPECT_TRUE(editor->invalidPaths().isEmpty());
    }
    EXPECT_EQ(foreground(four, at(four, {1, 0}, 1)), QColor(Qt::blue));
    EXPECT_EQ(foreground(deep, at(deep, {1, 1, 0}, 1)), QColor(Qt::blue));
    ASSERT_NE(window->diagnosticView(project), nullptr);
    EXPECT_TRUE(window->diagnosticView(project)->toPlainText().contains(
        QStringLiteral("V: Value Editor(s) for this project updated to reflect changed flags.")))
        << window->diagnosticView(project)->toPlainText().toStdString();
    QTest::qWait(700);
    for (ValueEditor* editor : editors)
        EXPECT_TRUE(editor->notificationBar()->isHidden());

    // Checking switched on again in the project settings: the editors check their rows again
    // and show their bars half a second later.
    window->action(ProjectSettings)->trigger();
    ProjectSettingsDialog* dialog = window->projectSettingsDialog();
    ASSERT_TRUE(dialog->isVisible());
    auto* noConstraints = dialog->w<QCheckBox>("noconstrRuntimeCheckBox");
    ASSERT_NE(noConstraints, nullptr);
    EXPECT_TRUE(noConstraints->isChecked());
    noConstraints->click();
    PromptService::queueAnswer(QStringLiteral("No"));  // no compile now
    dialog->okButton->click();
    EXPECT_EQ(project->settingFlags(10) & 0x800, 0);
    for (ValueEditor* editor : editors) {
        EXPECT_FALSE(editor->isConstraintCheckingDisabled());
        EXPECT_FALSE(editor->invalidPaths().isEmpty());
    }
    EXPECT_EQ(foreground(four, at(four, {1, 0}, 1)), QColor(Qt::red));
    QTest::qWait(700);
    for (ValueEditor* editor : editors)
        EXPECT_FALSE(editor->notificationBar()->isHidden());

    // A reload request (the settings of contained types changed, its data that setting) reads
    // the files again and leaves constraint checking as it is.
    window->updateOpenedValueEditors(ValueEditor::Reload, true);
    for (ValueEditor* editor : editors) {
        EXPECT_FALSE(editor->isConstraintCheckingDisabled());
        EXPECT_FALSE(editor->invalidPaths().isEmpty());
    }
    EXPECT_EQ(four->model()->rowCount(four->model()->index(0, 0)), 4);
    window.reset();
    application.reset();
    PromptService::clear();
}

}  // namespace
