// Saving in the main window: Save of the current editor, Save As onto the file itself and over
// another file, the save-changes question for projects, the refusal to overwrite a file of the
// ASN.1 standards folder, and Save As of a project onto another open project's file.
#include <QFileInfo>
#include <QPointer>

#include "ide/app/quillet_application.h"
#include "ide/app/window/document_dialogs.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/toolchains/product_table.h"
#include "ide/app/window/tests/editor_window_fixture.h"

namespace {

using SavingTest = EditorWindowTest;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(SavingTest, SaveWritesOnlyModifiedEditors) {
    MainWindow& w = openWindowWithProject();
    w.action(Save)->trigger();  // no editor, focus outside the pane: nothing
    EXPECT_TRUE(PromptService::asked().isEmpty());
    w.openDocument(asn1(0), 0, -1);
    const int before = diagnosticLines().size();
    EXPECT_EQ(w.saveDocument(asn1(0)), QMessageBox::Ok);  // not modified: nothing written or posted
    EXPECT_EQ(diagnosticLines().size(), before);
    typeInto(editorOf(asn1(0)), "-- y");
    EXPECT_TRUE(project()->isInputModifiedInEditor());
    w.on_File_Save();
    EXPECT_FALSE(project()->isInputModifiedInEditor());
    EXPECT_TRUE(readFile(folder + "/a.asn").endsWith("END\n-- y"));
    EXPECT_FALSE(editorOf(asn1(0))->isModified());
    EXPECT_EQ(tabText(editorOf(asn1(0))), "a.asn");
    EXPECT_TRUE(posted("The 'a.asn' file has been saved successfully."));
}

TEST_F(SavingTest, SaveAsOntoTheFileItselfKeepsItsContent) {
    MainWindow& w = openWindowWithProject();
    w.openDocument(asn1(0), 0, -1);
    typeInto(editorOf(asn1(0)), "-- z");
    // The same file under another spelling of its path.
    PromptService::queueAnswer(folder + "/./a.asn");
    Document* saved = w.saveDocumentAs(asn1(0));
    EXPECT_EQ(saved, asn1(0));
    EXPECT_EQ(readFile(folder + "/a.asn"), "A DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n-- z");
    EXPECT_FALSE(editorOf(asn1(0))->isModified());

    // Unmodified, with the view closed: the file stays whole.
    w.closeEditor(editorOf(asn1(0)));
    PromptService::queueAnswer(folder + "/a.asn");
    EXPECT_EQ(w.saveDocumentAs(asn1(0)), asn1(0));
    EXPECT_EQ(readFile(folder + "/a.asn"), "A DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n-- z");
}

TEST_F(SavingTest, SaveAsOverAnotherFileReplacesItWhole) {
    struct Row {
        const char* name;
        bool withView;
        bool modified;
        QByteArray expected;
    };
    const QByteArray a("A DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n");
    const Row rows[] = {
        {"editor, edited", true, true, a + "-- new"},
        {"editor, unchanged", true, false, a},
        {"no editor (file copy)", false, false, a},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MainWindow& w = openWindowWithProject();
        // The target is longer than the source: nothing of it may remain.
        writeFile(folder + "/target.asn", QByteArray(500, 'x'));
        if (row.withView)
            w.openDocument(asn1(0), 0, -1);
        if (row.modified)
            typeInto(editorOf(asn1(0)), "-- new");
        PromptService::queueAnswer(folder + "/target.asn");
        Document* saved = w.saveDocumentAs(asn1(0));
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->filePath().filePath(), folder + "/target.asn");
        EXPECT_EQ(readFile(folder + "/target.asn"), row.expected);
        EXPECT_EQ(readFile(folder + "/a.asn"), a);
        if (row.withView) {
            EXPECT_EQ(w.editors().value(saved), w.findEditor(folder + "/target.asn"));
            EXPECT_FALSE(w.editors().contains(asn1(0)));
            EXPECT_FALSE(w.findEditor(folder + "/target.asn")->isModified());
        }
        EXPECT_TRUE(posted("The 'target.asn' file has been saved successfully."));
        // No temporary file is left beside the target.
        EXPECT_EQ(QDir(folder).entryList({"target.asn*"}, QDir::Files), QStringList{"target.asn"});
        // The project keeps the new document that is none of its members, and deletes it.
        QPointer<Document> kept(saved);
        window.reset();
        EXPECT_TRUE(kept.isNull());
    }
}

// The Save As dialog's answer of a test: another encoding rule for an encoding file.
class ConvertingSaveAs : public DocumentDialogs {
public:
    bool saveAs(QWidget* parent, Document* doc, const QStringList& pduTypes, DocumentChoice* choice) override {
        if (!DocumentDialogs::saveAs(parent, doc, pduTypes, choice))
            return false;
        choice->rule = rule;
        return true;
    }
    int rule = 0;
};

TEST_F(SavingTest, EncodingFileCopiesUnderItsRuleAndAConversionNeedsItsRules) {
    MainWindow& w = openWindowWithProject();
    Document* message = project()->encodingFiles().value(0);
    ASSERT_NE(message, nullptr);
    ConvertingSaveAs dialogs;
    DocumentDialogs::install(&dialogs);
    struct Row {
        int rule;
        bool saved;
    };
    for (const Row& row : {Row{RuleBer, true}, Row{RuleDer, false}}) {
        SCOPED_TRACE(row.rule);
        dialogs.rule = row.rule;
        QFile::remove(folder + "/copy.ber");
        PromptService::clear();
        PromptService::queueAnswer(folder + "/copy.ber");
        Document* saved = w.saveDocumentAs(message);
        EXPECT_EQ(saved != nullptr, row.saved);
        EXPECT_TRUE(saved == nullptr || saved->parent() == project());
        EXPECT_EQ(readFile(folder + "/copy.ber"), row.saved ? QByteArray("\x02\x01\x05", 3) : QByteArray("<missing>"));
        if (!row.saved) {
            // The conversion decodes the file, which needs the compiled syntax: this project's
            // compile (with its tool chain missing here) does not give it.
            const QString reason = "The project is not compiled.";
            ASSERT_EQ(PromptService::asked().size(), 2);
            EXPECT_EQ(PromptService::asked()[1].details, reason);
        }
    }
    DocumentDialogs::install(nullptr);
}

TEST_F(SavingTest, FailedCopyLeavesTheTargetAndReportsIt) {
    MainWindow& w = openWindowWithProject();
    writeFile(folder + "/target.asn", "old target");
    // The source is gone: nothing can be copied.
    ASSERT_TRUE(QFile::remove(folder + "/b.asn"));
    PromptService::queueAnswer(folder + "/target.asn");
    EXPECT_EQ(w.saveDocumentAs(asn1(1)), nullptr);
    EXPECT_EQ(readFile(folder + "/target.asn"), "old target");
    EXPECT_TRUE(posted("The '" + folder + "/target.asn' file has not been saved."));
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 2);  // the file choice, then the warning with the reason
    EXPECT_EQ(asked[1].text, "The '" + folder + "/target.asn' file has not been saved.");
    EXPECT_EQ(asked[1].details, "Failed to copy to the file '" + folder + "/target.asn'.");
}

TEST_F(SavingTest, SaveChangesQuestionForProjects) {
    MainWindow& w = openWindowWithProject();
    // Nothing modified and the file exists: no question, Yes.
    EXPECT_EQ(w.showSaveChangesMessageBox({}, {project()}, false, false), QMessageBox::Yes);
    EXPECT_TRUE(PromptService::asked().isEmpty());

    // A project whose file is missing is listed and written by Yes.
    ASSERT_TRUE(QFile::remove(folder + "/P.qlproj"));
    PromptService::queueAnswer("Yes");
    EXPECT_EQ(w.showSaveChangesMessageBox({}, {project()}, false, false), QMessageBox::Yes);
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked()[0].text, "Save changes to the following items?<hr>  P<br>");
    EXPECT_TRUE(QFileInfo::exists(folder + "/P.qlproj"));
    EXPECT_TRUE(posted("The '" + folder + "/P.qlproj' project file has been saved successfully."));
}

TEST_F(SavingTest, ProjectSaveAsOntoAnotherOpenProjectIsRefused) {
    MainWindow& w = openWindowWithProject("P");
    // A second project Q in a sub-folder.
    QDir(folder).mkpath("q");
    writeFile(folder + "/q/Q.qlproj",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"0\">\n</VyrGuiProject>\n");
    w.openProject(folder + "/q/Q.qlproj", QString(), false);
    ASSERT_EQ(w.openProjects().size(), 2);
    auto* model = static_cast<ProjectTreeModel*>(w.projectTreeModel());
    selectItems({model->findProjectItem(project())});
    w.projectPane()->setFocus();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(QApplication::focusWidget(), w.projectPane());
    const QByteArray qBefore = readFile(folder + "/q/Q.qlproj");
    PromptService::queueAnswer(folder + "/q/Q.qlproj");
    PromptService::queueAnswer("Yes");  // replace the existing file: yes
    PromptService::queueAnswer("Ok");
    PromptService::queueAnswer(folder + "/P2.qlproj");
    w.on_File_SaveAs();
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[0].title, "Save Project...");
    // The project's own type first, then the others in order.
    const QString entry = QStringLiteral("%1 projects (*.qlproj)");
    EXPECT_EQ(asked[0].filter, QStringList({entry.arg(projectKindName(ProductC)), entry.arg("ASN.1"),
                                            entry.arg(projectKindName(ProductCpp)),
                                            entry.arg(projectKindName(ProductJava)),
                                            entry.arg(projectKindName(ProductCsharp))})
                                   .join(";;"));
    EXPECT_EQ(asked[2].title, "Project Save as");
    EXPECT_EQ(asked[2].text, "The project \"" + folder +
                                 "/q/Q.qlproj\" is currently open. Close it before saving another project to "
                                 "the same file.");
    EXPECT_EQ(asked[3].title, "Save Project...");
    EXPECT_EQ(readFile(folder + "/q/Q.qlproj"), qBefore);
    EXPECT_TRUE(QFileInfo::exists(folder + "/P2.qlproj"));
}

// A file of the ASN.1 standards folder is never written in place.
TEST(SavingStandardsTest, StandardsFileOffersOnlySaveAsAndCancel) {
    const QString settingsFile = quilletTest::testFolder() + "/quillet.ini";
    std::vector<QByteArray> storage{"quillet", "--init-file", settingsFile.toLocal8Bit()};
    std::vector<char*> argv;
    for (QByteArray& bytes : storage)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);
    int argc = int(storage.size());
    {
        QuilletApplication application(argc, argv.data());
        // The standards folder beside the program's folder, made before it is first looked for.
        const QString standards = QDir::cleanPath(QuilletApplication::installDir() + "/Asn1Standards");
        ASSERT_TRUE(standards.startsWith(QDir::cleanPath(QStringLiteral(QUILLET_BIN_DIR "/.."))));
        const bool made = !QFileInfo::exists(standards);
        ASSERT_TRUE(QDir().mkpath(standards + "/saving-test"));
        // Whatever the checks below do, what the test made goes again.
        struct Cleanup {
            QString standards;
            bool made;
            ~Cleanup() {
                QDir(standards + "/saving-test").removeRecursively();
                if (made)
                    QDir(standards).removeRecursively();
            }
        } cleanup{standards, made};
        PromptService::setScripted(true);
        PromptService::clear();
        const QString path = standards + "/saving-test/std.asn";
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("S DEFINITIONS ::= BEGIN\nEND\n");
        }
        {
            MainWindow w;
            Asn1Project project(nullptr, quilletTest::testFolder() + "/S.qlproj", 0);
            auto* file = new Asn1File(&project, path, 0);
            project.addProjectItem(file, true, false);
            ASSERT_TRUE(file->isAsn1Std()) << application.asn1StandardsDir().toStdString();
            w.openDocument(file, 0, -1);
            auto* editor = qobject_cast<TextEditor*>(w.editors().value(file));
            ASSERT_NE(editor, nullptr);
            // The editor of a standards file is read-only for the user; a change made through
            // the program still leaves it modified.
            editor->textEdit()->moveCursor(QTextCursor::End);
            editor->textEdit()->insertPlainText("-- local");
            ASSERT_TRUE(editor->isModified());
            PromptService::queueAnswer("Cancel");
            EXPECT_EQ(w.saveDocument(file), QMessageBox::Cancel);
            // Save As... leads to the file choice; its cancel ends the save.
            PromptService::queueAnswer("Save As...");
            PromptService::queueAnswer("");
            EXPECT_EQ(w.saveDocument(file), QMessageBox::Cancel);
            const QList<PromptRecord> asked = PromptService::asked();
            ASSERT_EQ(asked.size(), 3);
            EXPECT_EQ(asked[0].title, "Cannot Overwrite a File in the ASN.1 Repository");
            EXPECT_EQ(asked[0].text,
                      "The std.asn file belongs to the ASN.1 Standards Repository and cannot be overwritten. Press "
                      "the 'Save As...' button to save the modified file in another location.");
            EXPECT_EQ(asked[0].buttons, QMessageBox::Cancel);
            EXPECT_EQ(asked[0].customButtons, QStringList{"Save As..."});
            EXPECT_EQ(asked[2].kind, PromptRecord::SaveFile);
            EXPECT_EQ(fileBytes(path), "S DEFINITIONS ::= BEGIN\nEND\n");
            w.closeEditor(editor);
        }
    }
}

}  // namespace
