// Editor tabs of the main window: opening a project's files from the Projects pane, the modified
// mark, the cursor position in the info panel, closing with the save-changes question, finding
// views by path, and the reload question for files changed by another program.
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QPointer>
#include <QSaveFile>

#include "ide/app/window/file_system_watcher.h"
#include "ide/app/window/tests/editor_window_fixture.h"

namespace {

using EditorTabsTest = EditorWindowTest;

TEST_F(EditorTabsTest, EditOpensOneTabAndTypingMarksIt) {
    MainWindow& w = openWindowWithProject();
    selectItems({itemOf(asn1(0))});
    w.action(EditFile)->trigger();
    ASSERT_EQ(w.editors().size(), 1);
    TextEditor* editor = editorOf(asn1(0));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(tabText(editor), "a.asn");
    EXPECT_EQ(tabs()->currentWidget(), editor);
    EXPECT_TRUE(w.fileWatcher()->isWatched(folder + "/a.asn"));

    // Again: the same tab becomes current, no second view.
    selectItems({itemOf(asn1(1))});
    w.action(EditFile)->trigger();
    ASSERT_EQ(w.editors().size(), 2);
    selectItems({itemOf(asn1(0))});
    w.action(EditFile)->trigger();
    EXPECT_EQ(w.editors().size(), 2);
    EXPECT_EQ(tabs()->count(), 3);  // the welcome page, a.asn, b.asn
    EXPECT_EQ(tabs()->currentWidget(), editor);

    w.updateActionsAvailability();
    EXPECT_FALSE(w.action(Undo)->isEnabled());
    EXPECT_FALSE(w.action(Copy)->isEnabled());
    editor->textEdit()->setFocus();
    typeInto(editor, "-- x");
    EXPECT_TRUE(editor->isModified());
    EXPECT_EQ(tabText(editor), "a.asn*");
    EXPECT_EQ(w.editorInfoPanel()->positionLabel()->text(), "Line: 4");
    EXPECT_EQ(w.editorInfoPanel()->extentLabel()->text(), "Col: 5");
    EXPECT_TRUE(w.hasModifiedAsn1Editor(project()));
    // The actions follow the editor: Undo after the typing, Save of the modified file, Copy
    // with a selection; Redo after an Undo.
    EXPECT_TRUE(w.action(Undo)->isEnabled());
    EXPECT_FALSE(w.action(Redo)->isEnabled());
    EXPECT_TRUE(w.action(Save)->isEnabled());
    EXPECT_EQ(w.action(Save)->text(), "Save a.asn");
    editor->selectRange(0, 1);
    EXPECT_TRUE(w.action(Copy)->isEnabled());
    w.action(Undo)->trigger();
    EXPECT_TRUE(w.action(Redo)->isEnabled());
}

// Close of a modified editor: the question lists the file; each answer does its own thing.
TEST_F(EditorTabsTest, CloseOfModifiedEditorAsksOnce) {
    struct Row {
        const char* answer;
        bool tabStays;
        QByteArray fileAfter;
        const char* posted;
    };
    const QByteArray original("A DEFINITIONS ::= BEGIN\nT ::= INTEGER\nEND\n");
    const Row rows[] = {
        {"No", false, original, nullptr},
        {"Cancel", true, original, nullptr},
        {"Yes", false, original + "-- x", "The 'a.asn' file has been saved successfully."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        MainWindow& w = openWindowWithProject();
        DocumentView* view = w.openDocument(asn1(0), 0, -1);
        ASSERT_NE(view, nullptr);
        typeInto(editorOf(asn1(0)), "-- x");
        PromptService::clear();
        PromptService::queueAnswer(row.answer);
        w.action(Close)->trigger();
        const QList<PromptRecord> asked = PromptService::asked();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].text, "Save changes to the following items?<hr>  a.asn<br>");
        EXPECT_EQ(asked[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(w.editors().contains(asn1(0)), row.tabStays);
        EXPECT_EQ(readFile(folder + "/a.asn"), row.fileAfter);
        if (row.posted != nullptr) {
            EXPECT_TRUE(posted(row.posted)) << diagnosticLines().join("\n").toStdString();
        }
        window.reset();
    }
}

TEST_F(EditorTabsTest, ForcedCloseOffersNoCancel) {
    MainWindow& w = openWindowWithProject();
    w.show();
    w.openDocument(asn1(0), 0, -1);
    typeInto(editorOf(asn1(0)), "-- x");
    PromptService::queueAnswer("Cancel");  // not offered: the default answers
    w.forceClose();
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.editors().isEmpty());
    // The default (Yes) saved the file.
    EXPECT_TRUE(readFile(folder + "/a.asn").endsWith("-- x"));
}

TEST_F(EditorTabsTest, FindEditorComparesCleanAbsolutePathsExactly) {
    MainWindow& w = openWindowWithProject();
    DocumentView* view = w.openDocument(asn1(0), 0, -1);
    struct Row {
        QString path;
        bool found;
    };
    const Row rows[] = {
        {folder + "/a.asn", true},
        {folder + "/./sub/../a.asn", true},
        {folder + "//a.asn", true},
        {folder + "/A.asn", false},
        {folder + "/a.asn1", false},
        {QString(), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(w.findEditor(row.path) == view, row.found) << row.path.toStdString();
}

TEST_F(EditorTabsTest, ClosingTemporaryDocumentDeletesItAndFileDocumentStays) {
    MainWindow& w = openWindowWithProject();
    auto* temporary = new Asn1File(project(), "P.asn", 0);
    project()->addProjectItem(temporary, false, false);
    QPointer<Document> watch(temporary);
    DocumentView* view = w.openDocument(temporary, 0, -1);
    ASSERT_NE(view, nullptr);
    w.closeEditor(view);
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(project()->openedDocuments().contains(temporary));

    w.closeEditor(w.openDocument(asn1(0), 0, -1));
    EXPECT_TRUE(project()->asn1Files().contains(asn1(0)));
    EXPECT_TRUE(w.editors().isEmpty());
    EXPECT_FALSE(w.fileWatcher()->isWatched(folder + "/a.asn"));
}

TEST_F(EditorTabsTest, WindowCommandsCycleAndCloseAll) {
    MainWindow& w = openWindowWithProject();
    w.on_Window_CloseAll();  // no editors: nothing happens
    EXPECT_TRUE(PromptService::asked().isEmpty());
    DocumentView* a = w.openDocument(asn1(0), 0, -1);
    DocumentView* b = w.openDocument(asn1(1), 0, -1);
    ASSERT_EQ(tabs()->currentWidget(), b);
    // b is the last tab: Next wraps to the first (the welcome page), Previous comes back.
    w.action(WindowNext)->trigger();
    EXPECT_EQ(tabs()->currentWidget(), tabs()->widget(0));
    w.action(WindowPrevious)->trigger();
    EXPECT_EQ(tabs()->currentWidget(), b);
    w.action(WindowPrevious)->trigger();
    EXPECT_EQ(tabs()->currentWidget(), a);

    typeInto(editorOf(asn1(1)), "x");
    PromptService::queueAnswer("No");
    w.action(WindowCloseAll)->trigger();
    EXPECT_TRUE(w.editors().isEmpty());
    ASSERT_EQ(PromptService::asked().size(), 1);  // only b was modified
    EXPECT_EQ(PromptService::asked()[0].text, "Save changes to the following items?<hr>  b.asn<br>");
    EXPECT_EQ(tabs()->count(), 1);  // the welcome page stays
}

// ---------------------------------------------------------------------------------------------
// Outside changes

class ReloadTest : public EditorWindowTest {
protected:
    MainWindow& openAndActivate() {
        MainWindow& w = openWindowWithProject();
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
    // Changes the file as another program would: new contents and a later modification time.
    void changeOutside(const QString& name, const QByteArray& bytes, int secondsLater) {
        const QString path = folder + "/" + name;
        writeFile(path, bytes);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(secondsLater),
                                     QFileDevice::FileModificationTime));
    }
    // Waits until the window has asked `count` questions (or a while has passed).
    void waitForQuestions(int count, int ms = 4000) {
        (void)QTest::qWaitFor([count] { return PromptService::asked().size() >= count; }, ms);
    }
};

TEST_F(ReloadTest, OneQuestionPerBurstAndYesReloads) {
    MainWindow& w = openAndActivate();
    w.openDocument(asn1(0), 0, -1);
    changeOutside("a.asn", "A DEFINITIONS ::= BEGIN\nEND\n", 10);
    changeOutside("a.asn", "A DEFINITIONS ::= BEGIN\nV ::= NULL\nEND\n", 20);
    PromptService::queueAnswer("Yes");
    waitForQuestions(1);
    QTest::qWait(1500);  // a second question would come with the next tick
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, "Quillet");
    EXPECT_EQ(asked[0].text,
              "a.asn\n\nThis file has been modified outside of the source editor. Do you want to reload it?");
    EXPECT_EQ(asked[0].buttons, QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll);
    EXPECT_EQ(editorOf(asn1(0))->textEdit()->toPlainText(), "A DEFINITIONS ::= BEGIN\nV ::= NULL\nEND\n");
    EXPECT_EQ(w.pendingReloadCount(), 0);
}

TEST_F(ReloadTest, OwnSaveAsksNothing) {
    MainWindow& w = openAndActivate();
    w.openDocument(asn1(0), 0, -1);
    typeInto(editorOf(asn1(0)), "-- mine");
    EXPECT_EQ(w.saveDocument(asn1(0)), QMessageBox::Ok);
    QTest::qWait(2500);
    EXPECT_TRUE(PromptService::asked().isEmpty());
    EXPECT_TRUE(readFile(folder + "/a.asn").endsWith("-- mine"));
    // The watch goes on after the save: a later outside change is asked.
    changeOutside("a.asn", "changed\n", 30);
    PromptService::queueAnswer("No");
    waitForQuestions(1);
    EXPECT_EQ(PromptService::asked().size(), 1);
    EXPECT_TRUE(editorOf(asn1(0))->textEdit()->toPlainText().endsWith("-- mine"));
}

TEST_F(ReloadTest, QuestionWaitsForTheActiveWindow) {
    MainWindow& w = openAndActivate();
    w.openDocument(asn1(0), 0, -1);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    changeOutside("a.asn", "A DEFINITIONS ::= BEGIN\nEND\n", 10);
    QTest::qWait(2500);
    EXPECT_TRUE(PromptService::asked().isEmpty());
    EXPECT_EQ(w.pendingReloadCount(), 1);
    PromptService::queueAnswer("No");
    QApplication::setActiveWindow(&w);
    waitForQuestions(1);
    EXPECT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(w.pendingReloadCount(), 0);
}

TEST_F(ReloadTest, AllAnswersEndTheSeries) {
    struct Row {
        const char* answer;
        bool reloaded;
    };
    for (const Row& row : {Row{"YesToAll", true}, Row{"NoToAll", false}}) {
        SCOPED_TRACE(row.answer);
        PromptService::clear();
        MainWindow& w = openAndActivate();
        w.openDocument(asn1(0), 0, -1);
        w.openDocument(asn1(1), 0, -1);
        w.openDocument(project()->userFiles().value(0), 0, -1);
        changeOutside("a.asn", "new a\n", 10);
        changeOutside("b.asn", "new b\n", 10);
        changeOutside("notes.txt", "new notes\n", 10);
        EXPECT_TRUE(QTest::qWaitFor([&w] { return w.pendingReloadCount() == 3; }, 3000));
        PromptService::queueAnswer(row.answer);
        waitForQuestions(1);
        QTest::qWait(1500);
        EXPECT_EQ(PromptService::asked().size(), 1);
        EXPECT_EQ(w.pendingReloadCount(), 0);
        EXPECT_EQ(editorOf(asn1(1))->textEdit()->toPlainText() == "new b\n", row.reloaded);
        EXPECT_EQ(editorOf(project()->userFiles().value(0))->textEdit()->toPlainText() == "new notes\n",
                  row.reloaded);
        window.reset();
    }
}

TEST_F(ReloadTest, DeletedFileAsksAndFailedReloadClosesTheView) {
    MainWindow& w = openAndActivate();
    w.openDocument(asn1(0), 0, -1);
    ASSERT_TRUE(QFile::remove(folder + "/a.asn"));
    PromptService::queueAnswer("Yes");
    waitForQuestions(1);
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_FALSE(w.editors().contains(asn1(0)));
    EXPECT_TRUE(posted("ERROR: Failed to reload the file '" + folder + "/a.asn'."))
        << diagnosticLines().join("\n").toStdString();
}

// The watcher alone: real changes only, none while suspended, none for the same time.
TEST(FileSystemWatcherTest, ReportsRealChangesOnly) {
    quilletTest::ensureApplication();
    const QString path = quilletTest::testFolder() + "/w.txt";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1");
    }
    QObject owner;
    FileSystemWatcher watcher(&owner);
    QSignalSpy changed(&watcher, &FileSystemWatcher::fileChanged);
    watcher.watch(path);
    watcher.watch(path + ".missing");
    EXPECT_EQ(watcher.files(), QStringList{path});

    auto touch = [&path](const QByteArray& bytes, int seconds) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
    };
    watcher.setSuspended(path, true);
    touch("2", 5);
    QTest::qWait(300);
    watcher.setSuspended(path, false);
    QTest::qWait(300);
    EXPECT_EQ(changed.count(), 0);

    touch("3", 10);
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_EQ(changed.takeFirst().at(0).toString(), path);

    // Replaced through a temporary file while suspended: still quiet, and watched again.
    watcher.setSuspended(path, true);
    {
        QSaveFile save(path);
        ASSERT_TRUE(save.open(QIODevice::WriteOnly));
        save.write("4");
        ASSERT_TRUE(save.commit());
    }
    watcher.setSuspended(path, false);
    QTest::qWait(300);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(watcher.isWatched(path));

    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(changed.wait(2000));
    watcher.unwatch(path);
    EXPECT_TRUE(watcher.files().isEmpty());
}

}  // namespace

// A compile first saves the project's edited ASN.1 files, so the compiler reads what the user
// sees, and lets the editors' line numbers count from the compiled text again.
TEST_F(EditorTabsTest, CompileSavesTheEditedAsn1FilesFirst) {
    MainWindow& w = openWindowWithProject();
    selectItems({itemOf(asn1(0))});
    w.action(EditFile)->trigger();
    TextEditor* editor = editorOf(asn1(0));
    ASSERT_NE(editor, nullptr);
    editor->textEdit()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(editor->textEdit(), "-- edited");
    QTest::keyClick(editor->textEdit(), Qt::Key_Return);
    ASSERT_TRUE(editor->isModified());
    ASSERT_FALSE(editor->lineDeltas().isEmpty());
    w.compileProject(project(), false, false);
    EXPECT_TRUE(readFile(folder + "/a.asn").startsWith("-- edited\nA DEFINITIONS"));
    EXPECT_FALSE(editor->isModified());
    EXPECT_TRUE(editor->lineDeltas().isEmpty());
}
