// The main window's action states: the flags read from the focus, the project-pane selection
// and the active project, and what the rules make of them; the window title.
#include <memory>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/trace_view.h"
#include "ide/project/asn1_project.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"

namespace {

class ActionStateWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        folder = quilletTest::testFolder();
        settings = std::make_unique<ApplicationSettings>(folder + "/quillet.ini");
        MainWindowStart start;
        start.settings = settings.get();
        window = std::make_unique<MainWindow>(start);
        window->resize(1000, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        settings.reset();
    }
    Asn1Project* open(const QString& name) {
        const QString path = folder + "/" + name + ".qlproj";
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/project/pane.qlproj"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        window->openProject(path, QString(), true);
        return window->activeProject();
    }
    ProjectTreeModel* model() const { return static_cast<ProjectTreeModel*>(window->projectTreeModel()); }
    // Selects the items in the project pane, the focus on the pane.
    void select(const QList<TreeItem*>& items) {
        QItemSelectionModel* selection = window->projectPane()->selectionModel();
        selection->clearSelection();
        for (TreeItem* item : items)
            selection->select(model()->indexOf(item), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->setCurrentIndex(model()->indexOf(items.last()), QItemSelectionModel::NoUpdate);
        window->projectPane()->setFocus();
        QApplication::processEvents();
        window->updateActionsAvailability();
    }
    bool enabled(int id) const { return window->action(id)->isEnabled(); }
    bool visible(int id) const { return window->action(id)->isVisible(); }

    QString folder;
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ActionStateWindowTest, TheActiveProjectNamesTheWindowAndTheSaveActions) {
    EXPECT_EQ(window->windowTitle(), QString("Quillet"));
    Asn1Project* project = open("P");
    ASSERT_NE(project, nullptr);
    ProjectTreeItem* item = model()->findProjectItem(project);
    select({item});
    EXPECT_EQ(window->windowTitle(), QString("P - Quillet"));
    EXPECT_EQ(window->action(Save)->text(), QString("Save P"));
    EXPECT_EQ(window->action(SaveAs)->text(), QString("Save P As..."));
    EXPECT_TRUE(enabled(SaveAs));
    EXPECT_TRUE(item->font().bold());
    // A second project takes the title and the bold face.
    Asn1Project* other = open("Q");
    select({model()->findProjectItem(other)});
    EXPECT_EQ(window->windowTitle(), QString("Q - Quillet"));
    EXPECT_FALSE(item->font().bold());
    EXPECT_TRUE(model()->findProjectItem(other)->font().bold());
}

TEST_F(ActionStateWindowTest, AProjectWithoutToolChainCompilesButHidesTheToolChainCommands) {
    Asn1Project* project = open("P");
    ASSERT_EQ(project->productType(), ProductNone);
    select({model()->findProjectItem(project)});
    EXPECT_TRUE(enabled(Compile));
    EXPECT_TRUE(enabled(ProjectSettings));
    EXPECT_TRUE(enabled(NewEncoding));  // the project has ASN.1 files
    EXPECT_TRUE(enabled(TestAllValueReferences));
    for (int id : {CompileWithoutGenFiles, CompileWithGenSampleCode, ExportProjectSampleCode, GenerateItemSampleCode,
                   ExportItemSampleCode}) {
        EXPECT_FALSE(enabled(id)) << id;
        EXPECT_FALSE(visible(id)) << id;
    }
    // Without a project nothing of a project is on.
    ASSERT_TRUE(window->closeProject(project));
    window->updateActionsAvailability();
    EXPECT_FALSE(enabled(Compile));
    EXPECT_FALSE(enabled(CloseProject));
    EXPECT_FALSE(enabled(CloseAllProjects));
    EXPECT_TRUE(enabled(NewProject));
}

TEST_F(ActionStateWindowTest, SelectedAsn1FilesDecideProperties_SaveAs_AndMoving) {
    Asn1Project* project = open("P");
    TreeItem* asn1Folder = model()->findProjectItem(project)->asn1Folder();
    ASSERT_EQ(asn1Folder->childCount(), 2);
    TreeItem* first = asn1Folder->child(0);
    TreeItem* last = asn1Folder->child(1);
    struct Case {
        QList<TreeItem*> items;
        bool properties, saveAs, moveUp, moveDown;
    };
    const Case cases[] = {
        {{first, last}, false, false, false, false},
        {{first}, true, true, false, true},
        {{last}, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items.size() == 2 ? "both" : c.items.first()->text(0).toStdString());
        select(c.items);
        EXPECT_EQ(enabled(DocumentProperties), c.properties);
        EXPECT_EQ(enabled(SaveAs), c.saveAs);
        EXPECT_EQ(enabled(MoveFileUp), c.moveUp);
        EXPECT_EQ(enabled(MoveFileDown), c.moveDown);
    }
    // The folder itself: Clear is on because the folder holds files.
    select({asn1Folder});
    EXPECT_TRUE(enabled(ClearFiles));
    // An encoding file offers its commands.
    select({model()->findProjectItem(project)->encodingFolder()->child(0)});
    for (int id : {EditFile, ViewFile, EditFileAsHex, EditFileInValueEditor, EditFileAsText, DecodeToTrace,
                   PrintEncodingToTrace})
        EXPECT_TRUE(enabled(id)) << id;
}

TEST_F(ActionStateWindowTest, TheTracePaneFocusedOffersCopyOnlyForASelection) {
    Asn1Project* project = open("P");
    select({model()->findProjectItem(project)});
    auto* trace = qobject_cast<TraceView*>(window->traceStack()->currentWidget());
    ASSERT_NE(trace, nullptr);
    trace->setPlainText("decoded value\nsecond line");
    trace->setFocus();
    QApplication::processEvents();
    window->updateActionsAvailability();
    EXPECT_FALSE(enabled(Copy));
    EXPECT_FALSE(enabled(Paste));
    EXPECT_FALSE(enabled(Cut));
    EXPECT_TRUE(enabled(SelectAll));
    EXPECT_EQ(window->action(SaveAs)->text(), QString("Save Trace - P As..."));
    trace->selectAll();
    window->updateActionsAvailability();
    EXPECT_TRUE(enabled(Copy));
    EXPECT_FALSE(enabled(Paste));
}

TEST_F(ActionStateWindowTest, WarningBoxesCarryTheWindowTitleAndTheirDetails) {
    window->showWarning("Something went wrong.");
    window->showDetailedWarning("It failed.", "line 1\nline 2");
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).kind, PromptRecord::Warning);
    EXPECT_EQ(asked.at(0).title, QString("Quillet"));
    EXPECT_EQ(asked.at(0).text, QString("Something went wrong."));
    EXPECT_EQ(asked.at(0).buttons, QMessageBox::Ok);
    EXPECT_EQ(asked.at(1).kind, PromptRecord::Warning);
    EXPECT_EQ(asked.at(1).text, QString("It failed."));
    EXPECT_EQ(asked.at(1).details, QString("line 1\nline 2"));
}

}  // namespace
