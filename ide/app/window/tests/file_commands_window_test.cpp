// The project file commands of the main window: New ASN.1 File with its proposed names, Add File
// into a folder, Remove with its one question, Move Up and Down, Import ASN.1 with its proposed
// name and an unwritable target, and Open in External Editor in the launch-test mode.
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include "ide/app/quillet_application.h"
#include "ide/app/window/document_dialogs.h"
#include "ide/app/window/file_system_watcher.h"
#include "ide/app/window/tests/editor_window_fixture.h"

namespace {

using FileCommandsTest = EditorWindowTest;

QStringList fileNames(const DocumentList& docs) {
    QStringList names;
    for (Document* doc : docs)
        names << doc->fileName();
    return names;
}

TEST_F(FileCommandsTest, NewAsn1FileProposesTheProjectNameThenNumbers) {
    MainWindow& w = openWindowWithProject();
    selectItems({folderItem(0)});
    PromptService::queueAnswer(folder + "/P.asn");
    w.action(NewAsn1File)->trigger();
    QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, "New ASN.1 File");
    EXPECT_EQ(asked[0].text, folder + "/P.asn");
    EXPECT_TRUE(QFileInfo::exists(folder + "/P.asn"));
    EXPECT_EQ(fileNames(project()->asn1Files()), (QStringList{"a.asn", "b.asn", "P.asn"}));
    Document* created = project()->asn1Files().value(2);
    ASSERT_NE(w.editors().value(created), nullptr);
    EXPECT_EQ(tabText(w.editors().value(created)), "P.asn");
    EXPECT_TRUE(w.fileWatcher()->isWatched(folder + "/P.asn"));

    // The second one: P1.asn; cancelled, it closes and adds nothing.
    PromptService::clear();
    const int tabsBefore = tabs()->count();
    w.action(NewAsn1File)->trigger();
    asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, folder + "/P1.asn");
    EXPECT_EQ(tabs()->count(), tabsBefore);
    EXPECT_EQ(project()->asn1Files().size(), 3);
    EXPECT_FALSE(QFileInfo::exists(folder + "/P1.asn"));
}

TEST_F(FileCommandsTest, AddFileTakesTheKindOfTheSelectedFolder) {
    MainWindow& w = openWindowWithProject();
    writeFile(folder + "/x.asn", "X DEFINITIONS ::= BEGIN END\n");
    writeFile(folder + "/y.txt", "y");
    selectItems({folderItem(3)});
    PromptService::queueAnswer(folder + "/x.asn|" + folder + "/y.txt");
    w.action(AddFile)->trigger();
    // Into User Files, both of them, whatever their names say.
    EXPECT_EQ(fileNames(project()->userFiles()), (QStringList{"notes.txt", "x.asn", "y.txt"}));
    EXPECT_EQ(project()->asn1Files().size(), 2);

    selectItems({folderItem(0), folderItem(1)});
    PromptService::clear();
    w.action(AddFile)->trigger();
    EXPECT_TRUE(PromptService::asked().isEmpty());
    EXPECT_TRUE(posted("WARNING: Multiple (or no) items are selected! Please select only one."));
}

TEST_F(FileCommandsTest, RemoveAsksOnceAndEmptyFoldersGoWithoutAQuestion) {
    MainWindow& w = openWindowWithProject();
    w.openDocument(asn1(1), 0, -1);
    // The ASN.1 folder and one of its files: one question naming the folder's files.
    selectItems({folderItem(0), itemOf(asn1(0))});
    PromptService::queueAnswer("Yes");
    w.action(RemoveFile)->trigger();
    QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, "Removing Files");
    EXPECT_EQ(asked[0].text, "Are you sure you want to remove the following items?<hr>  a.asn<br>  b.asn<br>");
    EXPECT_TRUE(project()->asn1Files().isEmpty());
    EXPECT_EQ(project()->removedDocuments().size(), 2);
    EXPECT_TRUE(w.editors().isEmpty());
    EXPECT_EQ(folderItem(0)->childCount(), 0);

    // Only the (now empty) ASN.1 folder: removed without a question.
    PromptService::clear();
    selectItems({folderItem(0)});
    w.action(RemoveFile)->trigger();
    EXPECT_TRUE(PromptService::asked().isEmpty());

    // No: nothing goes.
    selectItems({folderItem(3)});
    PromptService::queueAnswer("No");
    w.action(RemoveFile)->trigger();
    EXPECT_EQ(project()->userFiles().size(), 1);
}

// Removing the Generated Files folder empties the project's list in one announced update: the
// pane loses the entries, the open generated file's view closes, and the files stay on disk.
TEST_F(FileCommandsTest, RemovingTheGeneratedFilesFolderClearsItInOneUpdate) {
    writeFile(folder + "/a.asn", "A DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n");
    ASSERT_TRUE(QDir().mkpath(folder + "/out"));
    writeFile(folder + "/out/a.c", "int a;\n");
    writeFile(folder + "/out/a.h", "extern int a;\n");
    writeFile(folder + "/G.qlproj",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<VyrGuiProject ProductType=\"1\">\n"
              "    <Asn1Files>\n        <File name=\"a.asn\"/>\n    </Asn1Files>\n"
              "    <GeneratedFiles>\n        <File name=\"out/a.c\"/>\n        <File name=\"out/a.h\"/>\n"
              "    </GeneratedFiles>\n"
              "</VyrGuiProject>\n");
    MainWindowStart start;
    start.settings = settings.get();
    window = std::make_unique<MainWindow>(start);
    DocumentDialogs::install(nullptr);
    window->openProject(folder + "/G.qlproj", QString(), true);
    ASSERT_EQ(window->openProjects().size(), 1);
    ASSERT_EQ(project()->generatedFiles().size(), 2);
    Document* source = project()->generatedFiles().value(0);
    // The pane lists the generated files once the window is shown.
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isFirstShowPending(); }, 3000));
    ASSERT_EQ(folderItem(2)->childCount(), 2);
    ASSERT_NE(window->openDocument(source, 0, -1), nullptr);

    QSignalSpy started(project(), &Asn1Project::generatedFilesUpdateStarted);
    QSignalSpy changed(project(), &Asn1Project::generatedFilesChanged);
    QSignalSpy done(project(), &Asn1Project::generatedFilesUpdateDone);
    selectItems({folderItem(2)});
    PromptService::queueAnswer("Yes");
    window->action(RemoveFile)->trigger();
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked()[0].text,
              "Are you sure you want to remove the following items?<hr>  a.c<br>  a.h<br>");
    EXPECT_TRUE(project()->generatedFiles().isEmpty());
    EXPECT_EQ(folderItem(2)->childCount(), 0);
    EXPECT_TRUE(window->editors().isEmpty());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(done.count(), 1);
    EXPECT_TRUE(project()->removedDocuments().isEmpty());  // generated files are not remembered as removed
    EXPECT_TRUE(QFileInfo::exists(folder + "/out/a.c"));
}

TEST_F(FileCommandsTest, MoveUpAndDownStayInsideTheFolder) {
    MainWindow& w = openWindowWithProject();
    struct Row {
        int row;
        int delta;
        QStringList order;
    };
    const Row rows[] = {
        {0, -1, {"a.asn", "b.asn"}},  // the first up: nothing
        {1, 1, {"a.asn", "b.asn"}},   // the last down: nothing
        {0, 1, {"b.asn", "a.asn"}},
        {1, -1, {"a.asn", "b.asn"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row * 10 + row.delta);
        selectItems({folderItem(0)->child(row.row)});
        if (row.delta < 0)
            w.action(MoveFileUp)->trigger();
        else
            w.action(MoveFileDown)->trigger();
        EXPECT_EQ(fileNames(project()->asn1Files()), row.order);
        QStringList tree;
        for (TreeItem* item : folderItem(0)->children())
            tree << item->text(0);
        EXPECT_EQ(tree, row.order);
    }
    selectItems({itemOf(project()->userFiles().value(0))});
    w.action(MoveFileUp)->trigger();
    EXPECT_TRUE(posted("WARNING: The operation \"Move ASN.1 File\" cannot be applied to the selected item."));
}

// The import dialog's answer of a test.
class ScriptedImport : public DocumentDialogs {
public:
    bool importAsn1(QWidget*, Asn1Project*, ImportChoice* choice) override {
        choice->sourcePath = source;
        choice->notation = "Imported DEFINITIONS ::= BEGIN\nEND\n";
        return true;
    }
    QString source;
};

TEST_F(FileCommandsTest, ImportProposesANameAndReportsAnUnwritableTarget) {
    MainWindow& w = openWindowWithProject();
    ScriptedImport dialogs;
    DocumentDialogs::install(&dialogs);
    struct Row {
        const char* source;
        const char* proposed;
    };
    for (const Row& row : {Row{"/docs/1rrc.doc", "a1rrc.asn"}, Row{"/docs/_rrc.doc", "_rrc.asn"},
                           Row{"/docs/rrc.v2.doc", "rrc.v2.asn"}}) {
        PromptService::clear();
        dialogs.source = row.source;
        w.on_Project_ImportAsn1();  // cancelled at the file choice
        ASSERT_EQ(PromptService::asked().size(), 1);
        EXPECT_EQ(PromptService::asked()[0].title, "Save Extracted ASN.1 Notation As...");
        EXPECT_EQ(PromptService::asked()[0].text, folder + "/" + row.proposed);
    }

    // A folder cannot be written as a file: reported, nothing added or opened.
    QDir(folder).mkpath("dir.asn");
    PromptService::queueAnswer(folder + "/dir.asn");
    PromptService::queueAnswer("Yes");  // it exists: replace it
    w.on_Project_ImportAsn1();
    EXPECT_TRUE(posted("ERROR: Failed to write the file '" + folder + "/dir.asn'."));
    EXPECT_EQ(project()->asn1Files().size(), 2);
    EXPECT_TRUE(w.editors().isEmpty());

    PromptService::queueAnswer(folder + "/imported.asn");
    w.on_Project_ImportAsn1();
    EXPECT_EQ(readFile(folder + "/imported.asn"), "Imported DEFINITIONS ::= BEGIN\nEND\n");
    ASSERT_EQ(project()->asn1Files().size(), 3);
    EXPECT_NE(w.editors().value(project()->asn1Files().value(2)), nullptr);
    DocumentDialogs::install(nullptr);
}

TEST(FileCommandsLaunchTest, OpenInExternalEditorShowsTheUrlInTestMode) {
    const QString root = quilletTest::testFolder();
    const QString settingsFile = root + "/quillet.ini";
    std::vector<QByteArray> storage{"quillet", "--init-file", settingsFile.toLocal8Bit(), "--hook-processes"};
    std::vector<char*> argv;
    for (QByteArray& bytes : storage)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);
    int argc = int(storage.size());
    QuilletApplication application(argc, argv.data());
    PromptService::setScripted(true);
    PromptService::clear();
    {
        QFile file(root + "/notes.txt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QFile project(root + "/E.qlproj");
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"1\">\n"
                      "<UserFiles><File name=\"notes.txt\"/></UserFiles>\n</VyrGuiProject>\n");
        QFile generated(root + "/style.xsl");
        ASSERT_TRUE(generated.open(QIODevice::WriteOnly));
    }
    MainWindow w;
    w.openProject(root + "/E.qlproj", QString(), true);
    ASSERT_EQ(w.openProjects().size(), 1);
    Document* notes = w.openProjects()[0]->userFiles().value(0);
    ASSERT_NE(notes, nullptr);
    auto* model = static_cast<ProjectTreeModel*>(w.projectTreeModel());
    const QModelIndex index = model->indexOf(model->findDocumentItem(notes), 0);
    w.projectPane()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    w.action(OpenInExternalEditor)->trigger();
    QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, "Test: URL");
    EXPECT_EQ(asked[0].text, "URL<br/>" + QUrl::fromLocalFile(root + "/notes.txt").toString());

    // A generated XSL file: the warning with the copy hint first; its check box turns it off.
    auto* style = new GeneratedFile(w.openProjects()[0], root + "/style.xsl");
    w.openProjects()[0]->addProjectItem(style, true, false);
    model->commitGeneratedFiles(w.openProjects()[0], nullptr, nullptr);
    ASSERT_NE(model->findDocumentItem(style), nullptr);
    const QModelIndex styleIndex = model->indexOf(model->findDocumentItem(style), 0);
    for (int round = 0; round < 2; ++round) {
        PromptService::clear();
        w.projectPane()->selectionModel()->select(styleIndex, QItemSelectionModel::ClearAndSelect);
        PromptService::queueAnswer(round == 0 ? "Ok+checked" : "Ok");
        PromptService::queueAnswer("Ok");
        w.action(OpenInExternalEditor)->trigger();
        asked = PromptService::asked();
        ASSERT_EQ(asked.size(), round == 0 ? 2 : 1);
        if (round == 0) {
            EXPECT_EQ(asked[0].title, "Quillet");
            EXPECT_EQ(asked[0].text,
                      "<p>Do not change generated files in an external editor. All changes will be lost after the "
                      "next recompilation.</p><p>To customize generated XSL or sample code files, select <i>'Copy "
                      "to User Files...'</i> from the context menu and edit the file copy instead of a newly "
                      "generated file.</p>");
        }
        EXPECT_EQ(asked.last().title, "Test: URL");
    }
    EXPECT_FALSE(QuilletApplication::settings()->warnForExtEditOfGenFiles());
}

}  // namespace
