// Opening, listing, restoring and closing projects in the main window: the File menu with a
// scripted file choice, the Recent Projects menu and its queue, the pane's tree and selection.
#include <memory>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/trace_view.h"
#include "ide/project/asn1_project.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_tree_model.h"
#include "ide/app/window/tests/diagnostic_lines.h"

namespace {

class ProjectWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        folder = quilletTest::testFolder();
        settingsPath = folder + "/quillet.ini";
        settings = std::make_unique<ApplicationSettings>(settingsPath);
    }
    void TearDown() override {
        window.reset();
        settings.reset();
    }

    MainWindow& open() {
        window.reset();
        MainWindowStart start;
        start.settings = settings.get();
        window = std::make_unique<MainWindow>(start);
        return *window;
    }

    // A copy of the fixture project under the test folder, named name.qlproj.
    QString project(const QString& name, const QString& fixture = "pane.qlproj") {
        const QString path = folder + "/" + name + ".qlproj";
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/project/") + fixture, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    // The texts of the item's children.
    static QStringList childTexts(const TreeItem* item) {
        QStringList texts;
        for (TreeItem* child : item->children())
            texts << child->text(0);
        return texts;
    }
    QStringList recentEntries() const {
        QStringList texts;
        for (QAction* action : window->recentProjectsMenu()->actions())
            texts << action->text();
        return texts;
    }
    QStringList warnings() const {
        QStringList found = messageLines(window->commonDiagnosticView()).filter(QStringLiteral("WARNING: "));
        for (Asn1Project* project : window->openProjects())
            found << messageLines(window->diagnosticView(project)).filter(QStringLiteral("WARNING: "));
        return found;
    }
    TreeItem* currentItem() const {
        return window->projectTreeModel()->itemFromIndex(window->projectPane()->selectionModel()->currentIndex());
    }

    QString folder;
    QString settingsPath;
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ProjectWindowTest, FileMenuOpensTheChosenProjectsInOrderAndSelectsTheLast) {
    const QString first = project("first");
    const QString second = project("second");
    MainWindow& w = open();
    EXPECT_FALSE(w.recentProjectsMenu()->isEnabled());
    PromptService::queueAnswer(first + "|" + second);
    w.action(OpenProject)->trigger();
    ASSERT_EQ(w.openProjects().size(), 2);
    TreeItem* root = w.projectTreeModel()->rootItem();
    EXPECT_EQ(childTexts(root), (QStringList{"first", "second"}));
    TreeItem* item = root->child(1);
    // A project without a tool chain shows neither generated nor user files.
    EXPECT_EQ(childTexts(item), (QStringList{"ASN.1 Files", "Encodings"}));
    EXPECT_EQ(childTexts(item->child(0)), (QStringList{"outline_a.asn", "outline_b.asn"}));
    EXPECT_EQ(childTexts(item->child(1)), QStringList{"msg.ber"});
    EXPECT_EQ(w.activeProject(), w.openProjects().at(1));
    EXPECT_EQ(currentItem(), item);
    EXPECT_TRUE(w.recentProjectsMenu()->isEnabled());
    EXPECT_EQ(recentEntries(), (QStringList{second, first}));
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().title, "Open project...");

    // The same file again: a warning, and that project becomes the selected one.
    PromptService::queueAnswer(first);
    w.action(OpenProject)->trigger();
    EXPECT_EQ(w.openProjects().size(), 2);
    // The warning goes to the project that is active once it is selected again.
    EXPECT_EQ(warnings(), QStringList{"WARNING: first: The project '" + first + "' is already open."});
    EXPECT_EQ(w.activeProject(), w.openProjects().at(0));
#ifdef Q_OS_WIN
    // Where the backslash separates folders, the same path written with it is the same file.
    w.openProject(QDir::toNativeSeparators(second), QString(), true);
    EXPECT_EQ(w.openProjects().size(), 2);
    EXPECT_EQ(warnings().size(), 2);
#endif
}

TEST_F(ProjectWindowTest, AFailedLoadAddsNoProjectAndIsReported) {
    MainWindow& w = open();
    const QString missing = folder + "/missing.qlproj";
    w.openProject(missing, QString(), true);
    // The load's messages wait in the gathered common text until the opening command ends.
    w.flushCommonDiagnosticText();
    EXPECT_TRUE(w.openProjects().isEmpty());
    EXPECT_TRUE(recentEntries().isEmpty());
    EXPECT_TRUE(messageLines(w.commonDiagnosticView()).contains("ERROR: Failed to open the project file '" + missing + "'."));
}

TEST_F(ProjectWindowTest, RecentProjectsQueue) {
    MainWindow& w = open();
    QStringList paths;
    for (int i = 1; i <= 7; ++i)
        paths << project(QString("p%1").arg(i));
    for (const QString& path : paths)
        w.openProject(path, QString(), true);
    // The seventh drops the oldest; newest first.
    EXPECT_EQ(recentEntries(), (QStringList{paths[6], paths[5], paths[4], paths[3], paths[2], paths[1]}));
    // Reopening a listed project through its entry moves it to the top without growing the queue.
    w.selectProjectItem(w.projectTreeModel()->rootItem()->child(2), false);
    w.action(CloseProject)->trigger();
    EXPECT_EQ(w.openProjects().size(), 6);
    QAction* entry = w.recentProjectsMenu()->actions().at(4);  // p3
    ASSERT_EQ(entry->text(), paths[2]);
    entry->trigger();
    EXPECT_EQ(w.openProjects().size(), 7);
    EXPECT_EQ(w.activeProject()->projectFilePath(), paths[2]);
    EXPECT_EQ(recentEntries(), (QStringList{paths[2], paths[6], paths[5], paths[4], paths[3], paths[1]}));
}

TEST_F(ProjectWindowTest, OnePathUnderTwoProductNamesIsTwoEntries) {
    const QString path = project("cmd");
    settings->setRecentProjects({path, path, path});
    settings->setRecentProjectsTypes({"", "Pelorin", ""});
    MainWindow& w = open();
    EXPECT_EQ(recentEntries(), (QStringList{path, path}));
    EXPECT_TRUE(w.recentProjectsMenu()->isEnabled());
}

TEST_F(ProjectWindowTest, OpenProjectsAndTheSelectedItemComeBackAtTheNextStart) {
    const QString first = project("first");
    const QString second = project("second");
    {
        MainWindow& w = open();
        w.openProject(first, QString(), true);
        w.openProject(second, QString(), true);
        // The second project's second ASN.1 file.
        TreeItem* file = w.projectTreeModel()->rootItem()->child(1)->child(0)->child(1);
        w.selectProjectItem(file, false);
        EXPECT_EQ(w.projectPane()->selectedDocuments().size(), 1);
    }
    {
        MainWindow& w = open();
        ASSERT_EQ(w.openProjects().size(), 2);
        EXPECT_EQ(w.openProjects().at(0)->projectFilePath(), first);
        EXPECT_EQ(w.openProjects().at(1)->projectFilePath(), second);
        EXPECT_EQ(currentItem()->text(0), "outline_b.asn");
        EXPECT_EQ(w.activeProject(), w.openProjects().at(1));
    }
    // The second project loses a file: its folder is selected instead.
    window.reset();
    QFile file(second);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray xml = file.readAll();
    file.close();
    xml.replace("<File name=\"outline_b.asn\"/>", "");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(xml);
    file.close();
    MainWindow& w = open();
    ASSERT_EQ(w.openProjects().size(), 2);
    EXPECT_EQ(currentItem()->text(0), "ASN.1 Files");
    EXPECT_EQ(w.activeProject(), w.openProjects().at(1));
}

// Two damaged project files opened one after the other: each error is a line of its own in the
// Diagnostic pane, and so it is in the file that File > Save As writes from the pane.
TEST_F(ProjectWindowTest, ErrorsOfProjectsThatFailToOpenKeepTheirOwnLines) {
    MainWindow& w = open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString first = folder + "/first.qlproj";
    const QString second = folder + "/second.qlproj";
    for (const QString& path : {first, second}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<VyrGuiProject>\n<Asn1Files>\n");  // ends inside its elements
    }
    for (const QString& path : {first, second}) {
        PromptService::queueAnswer(path);
        w.action(OpenProject)->trigger();
    }
    EXPECT_TRUE(w.openProjects().isEmpty());
    DiagnosticView* view = w.commonDiagnosticView();
    const QStringList lines = messageLines(view);
    const QStringList errors = lines.filter(QStringLiteral("ERROR: "));
    ASSERT_EQ(errors.size(), 2) << lines.join('\n').toStdString();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(errors[i].startsWith("ERROR: Error reading the project file '" + (i == 0 ? first : second)))
            << errors[i].toStdString();
        EXPECT_EQ(errors[i].count(QStringLiteral("ERROR: ")), 1) << errors[i].toStdString();
    }

    // File > Save As from the pane writes the same lines.
    view->setFocus();
    const QString saved = folder + "/diagnostic.txt";
    PromptService::queueAnswer(saved);
    w.action(SaveAs)->trigger();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList written = QString::fromLocal8Bit(file.readAll()).split('\n');
    static const QRegularExpression stamp(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}: "));
    for (QString& line : written) line.remove(stamp);
    EXPECT_EQ(written, lines);
}

// A project file with a document type declaration whose internal entity its content uses a
// thousand times (a small file that expands a thousandfold; made large enough it exhausts
// memory): File > Open Project refuses it with the reader's error before anything is
// expanded, and the window goes on. An XML project of the C tool chain is read the same way.
TEST_F(ProjectWindowTest, AProjectFileWithADocumentTypeDeclarationIsRefused) {
    MainWindow& w = open();
    const QByteArray text(1000, 'x');
    QByteArray uses;
    for (int i = 0; i < 1000; ++i) uses += "&e;";
    const struct {
        const char* name;
        QByteArray content;
        int line;  // where the declaration stands
    } cases[] = {
        {"bomb.qlproj",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE VyrGuiProject [<!ENTITY e \"" + text +
             "\">]>\n<VyrGuiProject ProductType=\"0\">\n<UserFiles><File name=\"" + uses +
             "\"/></UserFiles>\n</VyrGuiProject>\n",
         2},
        {"tool.vyrguiprj",
         "<!DOCTYPE Project [<!ENTITY e \"" + text + "\">]>\n<Project><Asn1Files>" + uses +
             "</Asn1Files></Project>\n",
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + c.name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        PromptService::queueAnswer(path);
        w.action(OpenProject)->trigger();
        EXPECT_TRUE(w.openProjects().isEmpty());
        const QString last = lastMessageLine(w.commonDiagnosticView());
        EXPECT_TRUE(last.startsWith("ERROR: Error reading the project file '" + path)) << last.toStdString();
        if (QString(c.name).endsWith(".qlproj")) {
            EXPECT_TRUE(last.contains(QStringLiteral("(line %1, column 1: ").arg(c.line))) << last.toStdString();
            EXPECT_TRUE(last.endsWith(": a document type declaration, which a project file does not hold)."))
                << last.toStdString();
        }
    }
    // A project file without one still opens.
    PromptService::queueAnswer(project("plain"));
    w.action(OpenProject)->trigger();
    EXPECT_EQ(w.openProjects().size(), 1);
}

// A command file with comment lines, opened as Open Project opens it through the command-file
// filter of the product without tool chain: a project of its options and ASN.1 files, as the
// compiler reads the same file.
TEST_F(ProjectWindowTest, ACommandFileWithCommentsOpensAsAProject) {
    MainWindow& w = open();
    for (const char* name : {"comments.cmd", "a.asn"}) {
        QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/import/") + name, folder + "/" + name);
        QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::WriteOwner);
    }
    // A failed import would ask for the project type in a dialog of its own: closed, it fails.
    QTimer::singleShot(3000, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    w.openProject(folder + "/comments.cmd", QStringLiteral("Pelorin"), true);
    ASSERT_EQ(w.openProjects().size(), 1) << messageLines(w.commonDiagnosticView()).join('\n').toStdString();
    Asn1Project* project = w.openProjects().first();
    ASSERT_EQ(project->asn1Files().size(), 1);
    EXPECT_EQ(project->asn1Files().first()->filePath().absoluteFilePath(), folder + "/a.asn");
    EXPECT_TRUE(project->embeddedCompilerOptions(false, false, QString()).contains("-ber"));
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
}

TEST_F(ProjectWindowTest, ClosingProjects) {
    MainWindow& w = open();
    w.openProject(project("only"), QString(), true);
    ASSERT_NE(w.activeProject(), nullptr);
    w.action(CloseProject)->trigger();
    EXPECT_TRUE(w.openProjects().isEmpty());
    EXPECT_EQ(w.activeProject(), nullptr);
    EXPECT_TRUE(w.projectPane()->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(w.projectTreeModel()->rootItem()->childCount(), 0);

    // Closing the middle one of three selects the one above it; Close All closes the rest.
    for (const char* name : {"a", "b", "c"})
        w.openProject(project(name), QString(), true);
    w.selectProjectItem(w.projectTreeModel()->rootItem()->child(1), false);
    w.action(CloseProject)->trigger();
    EXPECT_EQ(childTexts(w.projectTreeModel()->rootItem()), (QStringList{"a", "c"}));
    // The project above the closed one is selected.
    EXPECT_EQ(currentItem()->text(0), "a");
    w.action(CloseAllProjects)->trigger();
    EXPECT_TRUE(w.openProjects().isEmpty());
    EXPECT_EQ(w.projectTreeModel()->rootItem()->childCount(), 0);
}

TEST_F(ProjectWindowTest, TheWindowClosesWithUnchangedProjectsOpen) {
    MainWindow& w = open();
    w.openProject(project("open"), QString(), true);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.close());
    EXPECT_EQ(w.openProjects().size(), 1);  // they are saved as open for the next start
}

TEST_F(ProjectWindowTest, AMissingGeneratedFileIsReportedOnceTheWindowIsShown) {
    MainWindow& w = open();
    w.resize(900, 620);
    w.openProject(project("gen", "none.qlproj"), QString(), true);
    EXPECT_TRUE(warnings().isEmpty());  // before the first show the check waits
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isFirstShowPending(); }, 3000));
    EXPECT_TRUE(warnings().contains("WARNING: Failed to find the '" + folder + "/out/a.c' file."));
}

// The first show refreshes the entries of the open projects of every tool-chain type; a project
// without a tool chain is left alone.
TEST_F(ProjectWindowTest, TheFirstShowRefreshesTheProjectsOfEveryType) {
    MainWindow& w = open();
    w.resize(900, 620);
    w.openProject(project("plain", "pane.qlproj"), QString(), true);
    w.openProject(project("c", "basic.qlproj"), QString(), true);
    ASSERT_EQ(w.openProjects().size(), 2);
    QSignalSpy changed(w.projectTreeModel(), &QAbstractItemModel::dataChanged);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isFirstShowPending(); }, 3000));
    QStringList refreshed;
    for (const QList<QVariant>& arguments : changed)
        refreshed << arguments.at(0).toModelIndex().data().toString();
    // Both entries are repainted as their folders are checked; the tool-chain project once more.
    EXPECT_EQ(refreshed.count("c"), refreshed.count("plain") + 1) << refreshed.join(",").toStdString();
}

TEST_F(ProjectWindowTest, ProjectsPaneScreenshot) {
    MainWindow& w = open();
    w.resize(1000, 900);
    w.openProject(project("pane"), QString(), true);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isFirstShowPending(); }, 3000));
    TreeItem* item = w.projectTreeModel()->rootItem()->child(0);
    w.selectProjectItem(item->child(0), true);
    w.selectProjectItem(item->child(1), true);
    w.selectProjectItem(item, true);
    w.projectPane()->scrollToTop();
    QTest::qWait(50);
    QString error;
    ASSERT_TRUE(quilletTest::saveScreenshot(w.projectPane(), "projects-pane", &error)) << error.toStdString();
}

}  // namespace
