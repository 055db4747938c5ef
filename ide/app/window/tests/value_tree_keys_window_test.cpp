// The value tree driven through the main window as the user works it, over a copy of the
// bundled sample (testdata/samples): F7 compiles, the encoding opens in the value editor, a
// string is edited in its cell and the file saved with Ctrl+S. The file on disk is decoded
// again with the run-time to check the value it now holds.
#include <memory>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/exception.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/tests/window_test_application.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_delegate.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_view.h"

namespace {

class ValueTreeKeysWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        start = std::make_unique<windowTest::TestApplication>(QStringLiteral("../samples"), QStringLiteral("s"));
        window = std::make_unique<MainWindow>();
        window->openProject(start->folder + "/sample.qlproj", QString(), true);
        project = window->activeProject();
        ASSERT_NE(project, nullptr);
        window->resize(1280, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_F7);
        ASSERT_TRUE(project->isCompiled());
        ASSERT_EQ(project->encodingFiles().size(), 1);
        editor = qobject_cast<ValueEditor*>(window->openDocument(project->encodingFiles().first(), 0, -1));
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        window.reset();
        start.reset();
        PromptService::clear();
    }

    QModelIndex at(const QVector<int>& rows, int column = 0) const {
        const QModelIndex index = editor->model()->indexFromPath(LevelPath(QVector<int>{0} + rows));
        return index.sibling(index.row(), column);
    }
    // The user's clicks: on a row's expander, on a cell.
    void clickExpander(const QVector<int>& rows) {
        ValueTreeView* view = editor->treeView();
        const QRect name = view->visualRect(at(rows));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(name.left() - view->indentation() / 2, name.center().y()));
    }
    void clickCell(const QModelIndex& index) {
        ValueTreeView* view = editor->treeView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    }
    // The sensor of the file as it is on disk, decoded by the run-time in an editor of its own.
    QString sensorOnDisk() {
        EncodingFile reread(project, project->encodingFiles().first()->filePath().absoluteFilePath(), 0,
                            static_cast<EncodingFile*>(project->encodingFiles().first())->rule(),
                            QStringLiteral("Sample-Protocol.Message"), QByteArray(),
                            EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
        ValueEditor check;
        try {
            check.load(&reread);
        } catch (const Exception& e) {
            return QStringLiteral("<") + e.message() + QStringLiteral(">");
        }
        // PDU, body, reading: each row's children are built when it is first opened.
        QModelIndex reading = check.model()->index(0, 0);
        for (int row : {0, 1, 0}) {
            if (check.model()->canFetchMore(reading))
                check.model()->fetchMore(reading);
            reading = check.model()->index(row, 0, reading);
        }
        if (check.model()->canFetchMore(reading))
            check.model()->fetchMore(reading);
        return check.model()->index(0, 1, reading).data().toString();
    }

    std::unique_ptr<windowTest::TestApplication> start;
    std::unique_ptr<MainWindow> window;
    Asn1Project* project = nullptr;
    ValueEditor* editor = nullptr;
};

TEST_F(ValueTreeKeysWindowTest, ReturnInAStringCellCommitsAndCtrlSWritesIt) {
    ValueTreeView* view = editor->treeView();
    clickExpander({0, 1});
    clickExpander({0, 1, 0});
    ASSERT_TRUE(view->isExpanded(at({0, 1, 0})));
    const QModelIndex sensor = at({0, 1, 0, 0}, 1);
    ASSERT_EQ(sensor.data().toString(), QStringLiteral("\"T-01\""));
    clickCell(sensor);
    ASSERT_TRUE(view->isEditing());
    QWidget* line = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(line), nullptr);
    // The editor is closed once, while it still exists (a later close of the deleted editor
    // ended the program).
    bool cellGone = false;
    int closedGone = 0;
    QObject::connect(line->parentWidget(), &QObject::destroyed, editor, [&] { cellGone = true; });
    QObject::connect(editor->delegate(), &QAbstractItemDelegate::closeEditor, editor,
                     [&] { closedGone += cellGone ? 1 : 0; });
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, QStringLiteral("T-02"));
    QTest::keyClick(line, Qt::Key_Return);
    // The program's event loop deletes a closed editor before it runs later queued calls.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(50);
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(closedGone, 0);
    EXPECT_EQ(at({0, 1, 0, 0}, 1).data().toString(), QStringLiteral("\"T-02\""));
    EXPECT_TRUE(editor->isModified());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(sensorOnDisk(), QStringLiteral("\"T-02\""));
}

}  // namespace
