// The main window's Diagnostic, Trace and References panes: a view per project, where messages
// go, the error and trace files a view follows, links, and the References pane.
#include <memory>

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTextBlock>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/environment_tables.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/window/dock_widget.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/references_view.h"
#include "ide/editors/trace_view.h"
#include "ide/project/asn1_project.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"
#include "ide/app/window/tests/diagnostic_lines.h"

namespace {

int anchorCount(const DiagnosticView* view) {
    int count = 0;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            count += it.fragment().charFormat().isAnchor() ? 1 : 0;
    return count;
}

class PanesWindowTest : public ::testing::Test {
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

    QString folder;
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<MainWindow> window;
};

TEST_F(PanesWindowTest, EachProjectHasItsViewsWhichTheActiveProjectBringsUp) {
    Asn1Project* first = open("first");
    Asn1Project* second = open("second");
    ASSERT_NE(first, second);
    DiagnosticView* firstView = window->diagnosticView(first);
    ASSERT_NE(firstView, nullptr);
    EXPECT_EQ(firstView->windowTitle(), QString("Diagnostic - first"));
    EXPECT_EQ(window->traceView(first)->windowTitle(), QString("Trace - first"));
    EXPECT_EQ(window->diagnosticStack()->currentWidget(), window->diagnosticView(second));
    EXPECT_EQ(window->traceStack()->currentWidget(), window->traceView(second));
    window->selectProjectItem(static_cast<ProjectTreeModel*>(window->projectTreeModel())->findProjectItem(first), false);
    EXPECT_EQ(window->diagnosticStack()->currentWidget(), firstView);
    EXPECT_EQ(window->traceStack()->currentWidget(), window->traceView(first));
    // Closing a project takes its views away.
    const int pages = window->diagnosticStack()->count();
    EXPECT_TRUE(window->closeProject(first));
    EXPECT_EQ(window->diagnosticView(first), nullptr);
    EXPECT_EQ(window->traceView(first), nullptr);
    EXPECT_EQ(window->diagnosticStack()->count(), pages - 1);
}

TEST_F(PanesWindowTest, AProjectsMessageLandsInItsPageEvenWhenAnotherIsOnTop) {
    Asn1Project* first = open("first");
    Asn1Project* second = open("second");
    ASSERT_EQ(window->currentDiagnosticView(), window->diagnosticView(second));
    const int secondLines = messageLines(window->diagnosticView(second)).size();
    postWarning("careful", first);
    EXPECT_EQ(lastMessageLine(window->diagnosticView(first)), QString("WARNING: first: careful"));
    EXPECT_EQ(messageLines(window->diagnosticView(second)).size(), secondLines);
    // Without a project the bare text goes to the page on top.
    postWarning("bare");
    EXPECT_EQ(lastMessageLine(window->diagnosticView(second)), QString("WARNING: bare"));
    postInfo("fine", second);
    EXPECT_EQ(lastMessageLine(window->diagnosticView(second)), QString("second: fine"));
    // A warning brings the pane up.
    SpecialView* pane = window->specialViewOf(window->diagnosticStack());
    window->showSpecialViewOf(window->diagnosticStack(), false);
    ASSERT_FALSE(pane->toggleAction->isChecked());
    postInfo("quiet", first);
    EXPECT_FALSE(pane->toggleAction->isChecked());
    postError("loud", first);
    EXPECT_TRUE(pane->toggleAction->isChecked());
}

TEST_F(PanesWindowTest, AFileNameHoldingMarkupShowsAsText) {
    const QString missing = folder + "/<a href=\"view: /etc/passwd\">x</a>.qlproj";
    window->on_File_OpenProject(QString());  // nothing chosen: nothing happens
    window->openProject(missing, QString(), true);
    window->flushCommonDiagnosticText();
    const QStringList lines = messageLines(window->commonDiagnosticView());
    EXPECT_TRUE(lines.contains("ERROR: Failed to open the project file '" + missing + "'.")) << lines.join('\n').toStdString();
    EXPECT_EQ(anchorCount(window->commonDiagnosticView()), 0);
}

TEST_F(PanesWindowTest, TheErrorFileIsAttachedOnceAtATime) {
    Asn1Project* project = open("first");
    DiagnosticView* view = window->diagnosticView(project);
    postInfo("before", project);
    EXPECT_TRUE(window->openDiagnosticFile(project));
    EXPECT_TRUE(view->isInUse());
    EXPECT_EQ(view->errorFile(), project->compilerErrorFile());
    EXPECT_TRUE(messageLines(view).isEmpty());  // the view starts afresh for the compile
    EXPECT_FALSE(window->openDiagnosticFile(project));
    EXPECT_EQ(lastMessageLine(view),
              QString("WARNING: first: Diagnostic Window is currently in use.  Please try later."));
    window->closeDiagnosticFile(project);
    EXPECT_FALSE(view->isInUse());
    EXPECT_TRUE(window->openDiagnosticFile(project));
    window->closeDiagnosticFile(project);
    // Without a view of its own a project's file cannot be attached.
    Asn1Project stray(nullptr, folder + "/stray.qlproj", 0);
    EXPECT_FALSE(window->openDiagnosticFile(&stray));
}

TEST_F(PanesWindowTest, AnErrorFileThatCannotBeWrittenIsReported) {
    Asn1Project* project = open("first");
    const QString path = project->compilerErrorFile();
    QDir().mkpath(path);  // a folder where the file should be
    EXPECT_FALSE(window->openDiagnosticFile(project));
    EXPECT_EQ(lastMessageLine(window->diagnosticView(project)),
              "ERROR: first: Failed to open the error file '" + path + "' for modification.");
    EXPECT_FALSE(window->diagnosticView(project)->isInUse());
    QDir().rmdir(path);
}

TEST_F(PanesWindowTest, TheTraceFileIsOpenedOnceAtATime) {
    Asn1Project* project = open("first");
    TraceView* view = window->traceView(project);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isLargeFileLimited());
    ASSERT_TRUE(window->openTraceFile(project));
    EXPECT_TRUE(view->isInUse());
    EXPECT_EQ(view->traceFile(), project->traceFilePath());
    EXPECT_FALSE(window->openTraceFile(project));
    EXPECT_EQ(lastMessageLine(window->diagnosticView(project)),
              QString("WARNING: first: Trace Window is currently in use.  Please try later."));
    window->closeTraceFile(project);
    EXPECT_FALSE(view->isInUse());
    EXPECT_TRUE(view->traceFile().isEmpty());
    EXPECT_TRUE(window->openTraceFile(project));
    window->closeTraceFile(project);
}

TEST_F(PanesWindowTest, OnlyTheProgramsOwnLinksAct) {
    DiagnosticView* view = window->commonDiagnosticView();
    view->appendLinkMessage("", environmentTables::viewLinkPrefix() + folder + "/a.txt", "a.txt", "", 1, false);
    view->appendLinkMessage("", "View: " + folder + "/b.txt", "b.txt", "", 1, false);
    QStringList keys;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                keys << it.fragment().charFormat().anchorHref();
    ASSERT_EQ(keys.size(), 2);
    const int before = messageLines(view).size();
    // "view: " opens the document of a project (a file of none is reported).
    window->on_diagnosticPane_anchorClicked(QUrl(keys.at(0)));
    ASSERT_EQ(messageLines(view).size(), before + 1);
    EXPECT_EQ(lastMessageLine(view), "ERROR: Failed to open the file '" + folder + "/a.txt'.");
    // "View: " is no link prefix: nothing happens, nor for a link nobody wrote.
    window->on_diagnosticPane_anchorClicked(QUrl(keys.at(1)));
    window->on_diagnosticPane_anchorClicked(QUrl("view: " + folder + "/a.txt"));
    EXPECT_EQ(messageLines(view).size(), before + 1);
}

TEST_F(PanesWindowTest, TheReferencesPaneIsMadeOnceAndTitledForItsSearch) {
    Asn1Project* project = open("first");
    EXPECT_EQ(window->referencesPane(), nullptr);
    const int views = window->specialViews().size();
    ReferenceRow row;
    row.filePath = folder + "/outline_a.asn";
    row.moduleName = "A";
    row.topLevelName = "Message";
    row.line = 3;
    row.column = 5;
    row.lineText = "x T";
    window->referencesModel()->setReferences({row, row, row}, 1, project);
    window->showReferencesPane("T", 3);
    ReferencesView* pane = window->referencesPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->windowTitle(), QString("References to T - 3 matches found"));
    SpecialView* special = window->specialViewOf(pane);
    ASSERT_NE(special, nullptr);
    EXPECT_TRUE(special->temporary);
    EXPECT_TRUE(special->toggleAction->isChecked());
    EXPECT_EQ(window->specialViews().size(), views + 1);
    window->showReferencesPane("U", 1);
    EXPECT_EQ(window->referencesPane(), pane);
    EXPECT_EQ(window->specialViews().size(), views + 1);
    EXPECT_EQ(pane->windowTitle(), QString("References to U - 1 match found"));
    // Closing the project whose references are shown clears and hides the pane.
    EXPECT_TRUE(window->closeProject(project));
    EXPECT_EQ(pane->windowTitle(), QString("References"));
    EXPECT_FALSE(special->toggleAction->isChecked());
}

TEST_F(PanesWindowTest, TimedStatusWarningsUseTheWarningColours) {
    const QPalette normal = window->statusBar()->palette();
    window->showWarningMessageInStatusBar("Not found", 100, true);
    EXPECT_EQ(window->currentStatusMessage(), QString("Not found"));
    EXPECT_NE(window->statusBar()->palette().color(QPalette::Window), normal.color(QPalette::Window));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return window->statusBar()->palette().color(QPalette::Window) == normal.color(QPalette::Window);
    }, 2000));
}

}  // namespace
