// What the editor tests of the main window share: a main window over a fresh settings file, a
// project "P" written into the test's folder with the ASN.1 files a.asn and b.asn, a user file
// and an encoding file, and helpers to reach the project's documents, views and tree items.
#pragma once

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/tree_item.h"
#include "ide/app/window/central_tab_widget.h"
#include "ide/app/window/document_dialogs.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/document_view.h"
#include "ide/editors/text_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        PromptService::setScripted(true);
        PromptService::clear();
        folder = QDir::cleanPath(quilletTest::testFolder());
        settings = std::make_unique<ApplicationSettings>(folder + "/quillet.ini");
    }
    void TearDown() override {
        window.reset();
        settings.reset();
    }

    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray readFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The project P of the C tool chain (so that it has all four folders) with a.asn, b.asn (in
    // that order), msg.ber and notes.txt, opened in a new main window and selected.
    MainWindow& openWindowWithProject(const QString& name = "P") {
        writeFile(folder + "/a.asn", "A DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n");
        writeFile(folder + "/b.asn", "B DEFINITIONS ::= BEGIN\nU ::= BOOLEAN\nEND\n");
        writeFile(folder + "/notes.txt", "notes\n");
        writeFile(folder + "/msg.ber", QByteArray("\x02\x01\x05", 3));
        writeFile(folder + "/" + name + ".qlproj",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<VyrGuiProject ProductType=\"1\">\n"
                  "    <Asn1Files>\n        <File name=\"a.asn\"/>\n        <File name=\"b.asn\"/>\n"
                  "    </Asn1Files>\n"
                  "    <EncodingFiles>\n"
                  "        <File name=\"msg.ber\" rule=\"ber\" pdu=\"A.T\" contentFlags=\"0\"/>\n"
                  "    </EncodingFiles>\n"
                  "    <UserFiles>\n        <File name=\"notes.txt\"/>\n    </UserFiles>\n"
                  "</VyrGuiProject>\n");
        MainWindowStart start;
        start.settings = settings.get();
        window = std::make_unique<MainWindow>(start);
        // These tests drive the saving itself: plain file choices stand in for the add-file
        // dialog that the window installs.
        DocumentDialogs::install(nullptr);
        window->openProject(folder + "/" + name + ".qlproj", QString(), true);
        EXPECT_EQ(window->openProjects().size(), 1);
        return *window;
    }

    Asn1Project* project() const { return window->openProjects().value(0); }
    Document* asn1(int row) const { return project()->asn1Files().value(row); }
    TextEditor* editorOf(Document* doc) const { return qobject_cast<TextEditor*>(window->editors().value(doc)); }
    CentralTabWidget* tabs() const { return window->centralTabWidget(); }
    QString tabText(QWidget* page) const {
        int local = -1;
        TabGroup* group = tabs()->groupOf(page, &local);
        return group != nullptr ? group->tabText(local) : QString();
    }
    // The tree item of the document, or of the project's folder 0-3.
    TreeItem* itemOf(Document* doc) const {
        return static_cast<ProjectTreeModel*>(window->projectTreeModel())->findDocumentItem(doc);
    }
    TreeItem* folderItem(int kind) const {
        auto* model = static_cast<ProjectTreeModel*>(window->projectTreeModel());
        ProjectTreeItem* item = model->findProjectItem(project());
        FolderTreeItem* folders[] = {item->asn1Folder(), item->encodingFolder(), item->generatedFolder(),
                                     item->userFolder()};
        return folders[kind];
    }
    // Selects the items in the project pane (the first one current) and gives the pane focus.
    void selectItems(const QList<TreeItem*>& items) {
        QItemSelectionModel* selection = window->projectPane()->selectionModel();
        selection->clearSelection();
        for (TreeItem* item : items)
            selection->select(window->projectTreeModel()->indexOf(item, 0), QItemSelectionModel::Select);
        if (!items.isEmpty())
            selection->setCurrentIndex(window->projectTreeModel()->indexOf(items.first(), 0),
                                       QItemSelectionModel::Select);
    }
    // Types text at the end of the editor.
    static void typeInto(TextEditor* editor, const QString& text) {
        QPlainTextEdit* edit = editor->textEdit();
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, text);
    }
    // Every line of every diagnostic view of the window (common and per project).
    QStringList diagnosticLines() const {
        QStringList lines;
        for (DiagnosticView* view : window->findChildren<DiagnosticView*>())
            lines << view->lines();
        return lines;
    }
    // A diagnostic line holds the text (after its time stamp and severity).
    bool posted(const QString& text) const {
        for (const QString& line : diagnosticLines().join("\n").split("\n"))
            if (line.contains(text))
                return true;
        return false;
    }
    QStringList askedTexts() const {
        QStringList texts;
        for (const PromptRecord& record : PromptService::asked())
            texts << record.text;
        return texts;
    }

    QString folder;
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<MainWindow> window;
};
