// Two value editors compared through the main window's "Compare to" command over messages whose
// lists differ in length (testdata/ide/valueeditor_compare_lists: one.ber holds Msg { n 1,
// entries { { id 1, detail { p 1, q TRUE } } } }, two.ber the same with a second entry
// { id 2, detail { p 2, q FALSE } }). The second entry of the editor opened second and every row
// below it have no counterpart, so each of them is marked and shown pink (a collapsed row, a
// leaf, or an expanded row whose first child has no counterpart either), also after an edit in
// that editor has rebuilt and reopened its rows.
#include <memory>

#include <QApplication>
#include <QBrush>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/tests/window_test_application.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_tree_model.h"

namespace {

class ValueCompareListsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        start = std::make_unique<windowTest::TestApplication>(QStringLiteral("valueeditor_compare_lists"),
                                                              QStringLiteral("l"));
        window = std::make_unique<MainWindow>();
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->openProject(start->folder + "/L.qlproj", QString(), true);
        project = window->activeProject();
        ASSERT_NE(project, nullptr);
        window->action(Compile)->trigger();
        ASSERT_TRUE(project->isCompiled());
    }
    void TearDown() override {
        window.reset();
        start.reset();
    }

    Document* file(const QString& name) const { return project->findDocument(start->folder + "/" + name, false, false); }
    // The project pane's selection, then its "Compare to" entry for the other file.
    void compare(const QString& first, const QString& second) {
        auto* model = static_cast<ProjectTreeModel*>(window->projectTreeModel());
        TreeItem* item = model->findDocumentItem(file(first));
        ASSERT_NE(item, nullptr);
        window->projectPane()->selectionModel()->setCurrentIndex(model->indexOf(item, 0),
                                                                 QItemSelectionModel::ClearAndSelect);
        QMenu* menu = window->compareToMenu(nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        ASSERT_EQ(menu->actions().first()->text(), second);
        menu->actions().first()->trigger();
        QApplication::processEvents();
    }
    // The row below the first PDU's row.
    static QModelIndex at(ValueEditor* editor, const QVector<int>& rows, int column = 0) {
        QModelIndex index = editor->model()->index(0, 0, editor->model()->index(0, 0));
        for (int row : rows)
            index = editor->model()->index(row, 0, index);
        return index.sibling(index.row(), column);
    }
    // The user opens a row with the Right key.
    static void open(ValueEditor* editor, const QVector<int>& rows) {
        ValueTreeView* view = editor->treeView();
        view->setFocus(Qt::OtherFocusReason);
        view->setCurrentIndex(at(editor, rows));
        QTest::keyClick(view, Qt::Key_Right);
        ASSERT_TRUE(view->isExpanded(at(editor, rows)));
    }
    // Every row of the second entry: marked as missing in the other editor and shown pink.
    static void expectSecondEntryMarked(ValueEditor* editor, const char* when) {
        const QBrush pink(QColor(Qt::red).lighter(185));
        // entries 2; its id; its detail (collapsed).
        for (const QVector<int>& rows : {QVector<int>{1, 1}, QVector<int>{1, 1, 0}, QVector<int>{1, 1, 1}}) {
            const QModelIndex index = at(editor, rows);
            Node* node = editor->model()->nodeFromIndex(index);
            ASSERT_NE(node, nullptr) << when;
            EXPECT_TRUE(node->differsFromBuddy && node->missingInBuddy) << when << ": " << node->text(0).toStdString();
            EXPECT_EQ(index.data(Qt::BackgroundRole).value<QBrush>(), pink) << when << ": " << node->text(0).toStdString();
        }
        EXPECT_FALSE(editor->treeView()->isExpanded(at(editor, {1, 1, 1}))) << when;
    }

    std::unique_ptr<windowTest::TestApplication> start;
    std::unique_ptr<MainWindow> window;
    Asn1Project* project = nullptr;
};

TEST_F(ValueCompareListsWindowTest, RowsWithoutCounterpartStayMarkedInTheEditorOpenedSecond) {
    compare(QStringLiteral("one.ber"), QStringLiteral("two.ber"));
    auto* first = qobject_cast<ValueEditor*>(window->findEditor(file("one.ber")->filePath().filePath()));
    ASSERT_NE(first, nullptr);
    ValueEditor* second = first->buddy();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->document(), file("two.ber"));

    // In the second editor: entries, then its second entry.
    open(second, {1});
    open(second, {1, 1});
    ASSERT_EQ(at(second, {1, 1}).data().toString(), QStringLiteral("Entry 2"));
    expectSecondEntryMarked(second, "opened");
    // The first editor followed the expansion of entries and has one entry, unmarked.
    EXPECT_TRUE(first->treeView()->isExpanded(at(first, {1})));
    EXPECT_FALSE(first->model()->nodeFromIndex(at(first, {1, 0}))->differsFromBuddy);

    // n 1 -> 5 in the second editor: its rows are rebuilt and reopened, the first editor follows
    // the current row.
    ValueTreeView* view = second->treeView();
    const QModelIndex n = at(second, {0}, ValueTreeModel::ValueColumn);
    view->setCurrentIndex(n.sibling(n.row(), 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(n).center());
    QTRY_VERIFY_WITH_TIMEOUT(view->isEditing(), 3000);
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, QStringLiteral("5"));
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(at(second, {0}, ValueTreeModel::ValueColumn).data().toString(), QStringLiteral("5"));
    ASSERT_TRUE(view->isExpanded(at(second, {1, 1})));
    EXPECT_TRUE(second->model()->nodeFromIndex(at(second, {0}))->differsFromBuddy);
    expectSecondEntryMarked(second, "after the edit");

    // The name columns fit their rows after the view's fitting timers.
    QTest::qWait(300);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "value-editor-compare-lists", &error)) << error.toStdString();
}

}  // namespace
