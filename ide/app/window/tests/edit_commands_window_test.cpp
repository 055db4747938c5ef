// The Edit commands of the main window routed to the focused view (text editor, Diagnostic
// pane, References pane), Undo with nothing to undo, Find/Replace with its find box and the
// report of a search that found nothing, and Go to Line.
#include <QClipboard>
#include <QComboBox>
#include <QStatusBar>

#include "ide/app/find_request_data.h"
#include "ide/app/window/tests/editor_window_fixture.h"
#include "ide/editors/find_dialog.h"
#include "ide/editors/references_view.h"

namespace {

using EditCommandsTest = EditorWindowTest;

// Each command with the focused view it goes to and what it leaves.
TEST_F(EditCommandsTest, ClipboardCommandsFollowTheFocusedView) {
    MainWindow& w = openWindowWithProject();
    w.openDocument(asn1(0), 0, -1);
    TextEditor* editor = editorOf(asn1(0));
    QPlainTextEdit* edit = editor->textEdit();
    DiagnosticView* diagnostic = w.commonDiagnosticView();
    diagnostic->appendMessage("first line", 1, false);

    QList<ReferenceRow> rows;
    ReferenceRow row;
    row.filePath = folder + "/a.asn";
    row.moduleName = "A";
    row.topLevelName = "T";
    row.line = 2;
    row.column = 1;
    row.lineText = "T ::= INTEGER";
    rows << row;
    w.referencesModel()->setReferences(rows, 1, project());
    w.showReferencesPane("T", 1);
    ReferencesView* references = w.referencesPane();
    references->expandAll();
    // File, module, top-level item, reference.
    QModelIndex reference = w.referencesModel()->index(0, 0);
    for (int level = 0; level < 3; ++level)
        reference = w.referencesModel()->index(0, 0, reference);
    ASSERT_TRUE(reference.isValid());
    references->selectionModel()->select(reference, QItemSelectionModel::ClearAndSelect);

    QClipboard* clipboard = QApplication::clipboard();

    // References pane: Copy copies its selected row; Cut, Paste and Select All do nothing.
    clipboard->setText("before");
    w.onFocused(references);
    w.on_Edit_Cut();
    EXPECT_EQ(clipboard->text(), "before");
    w.on_Edit_Paste();
    EXPECT_EQ(w.referencesModel()->rows().size(), 1);
    w.on_Edit_Copy();
    EXPECT_EQ(clipboard->text().trimmed(), "(2,1): T ::= INTEGER");

    // Diagnostic pane: Select All and Copy act on its text; Cut leaves the read-only text.
    w.onFocused(diagnostic);
    w.on_Edit_SelectAll();
    EXPECT_TRUE(diagnostic->textCursor().hasSelection());
    w.on_Edit_Copy();
    EXPECT_TRUE(clipboard->text().contains("first line"));
    w.on_Edit_Cut();
    EXPECT_TRUE(diagnostic->toPlainText().contains("first line"));

    // Text editor: Select All, Cut, Paste.
    const QString text = edit->toPlainText();
    w.onFocused(editor);
    w.on_Edit_SelectAll();
    EXPECT_EQ(edit->textCursor().selectedText().size(), text.size());
    w.on_Edit_Cut();
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    w.on_Edit_Paste();
    w.on_Edit_Paste();
    EXPECT_EQ(edit->toPlainText(), text + text);

    // No focused view: nothing.
    w.onFocused(nullptr);
}

TEST_F(EditCommandsTest, UndoWithNothingToUndoChangesNothing) {
    MainWindow& w = openWindowWithProject();
    w.on_Edit_Undo();  // no editor
    w.openDocument(asn1(0), 0, -1);
    TextEditor* editor = editorOf(asn1(0));
    const QString text = editor->textEdit()->toPlainText();
    w.action(Undo)->setEnabled(false);
    w.on_Edit_Undo();
    w.on_Edit_Redo();
    EXPECT_EQ(editor->textEdit()->toPlainText(), text);
    EXPECT_FALSE(editor->isModified());
    EXPECT_FALSE(w.action(Undo)->isEnabled());

    typeInto(editor, "x");
    w.on_Edit_Undo();
    EXPECT_EQ(editor->textEdit()->toPlainText(), text);
    w.on_Edit_Redo();
    EXPECT_EQ(editor->textEdit()->toPlainText(), text + "x");
}

TEST_F(EditCommandsTest, FindReplaceTakesTheSelectionAndReportsNothingFound) {
    MainWindow& w = openWindowWithProject();
    w.openDocument(asn1(0), 0, -1);
    TextEditor* editor = editorOf(asn1(0));
    FindDialog* dialog = w.findDialog();
    dialog->findTextBox()->setEditText("old");

    // From the Diagnostic pane with nothing selected: the find box is emptied.
    w.onFocused(w.commonDiagnosticView());
    w.on_Edit_FindReplace();
    EXPECT_EQ(dialog->findTextBox()->currentText(), "");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->windowTitle().startsWith("Find and Replace in "));

    // From the editor with a selection: the selection; the dialog names the editor and
    // offers replacing.
    editor->selectRange(0, 1);
    w.onFocused(editor);
    w.on_Edit_FindReplace();
    EXPECT_EQ(dialog->findTextBox()->currentText(), "A");
    EXPECT_EQ(dialog->windowTitle(), "Find and Replace in a.asn");
    EXPECT_TRUE(dialog->isReplaceEnabled());

    // A read-only document (a generated file): no replacing.
    writeFile(folder + "/gen.c", "int x;\n");
    auto* generated = new GeneratedFile(project(), folder + "/gen.c");
    generated->setParent(project());
    DocumentView* generatedView = w.openDocument(generated, 0, -1);
    ASSERT_NE(generatedView, nullptr);
    w.onFocused(generatedView);
    EXPECT_EQ(dialog->windowTitle(), "Find and Replace in gen.c");
    EXPECT_FALSE(dialog->isReplaceEnabled());
    w.onFocused(editor);
    EXPECT_TRUE(dialog->isReplaceEnabled());

    // A search that finds nothing: the warning in the status bar, in the warning colours.
    const QColor normal = w.statusBar()->palette().color(QPalette::Window);
    auto* request = new FindRequestData;
    request->findText = "no such text";
    w.onFind(request);
    EXPECT_EQ(w.statusBar()->currentMessage(), "The following specified text was not found: no such text");
    EXPECT_NE(w.statusBar()->palette().color(QPalette::Window), normal);

    // A search that finds something leaves the message alone.
    w.statusBar()->clearMessage();
    request = new FindRequestData;
    request->findText = "INTEGER";
    w.onFind(request);
    EXPECT_EQ(w.statusBar()->currentMessage(), "");
    EXPECT_EQ(editor->textEdit()->textCursor().selectedText(), "INTEGER");
    dialog->hide();
}

TEST_F(EditCommandsTest, GoToLineAsksTheCurrentEditor) {
    MainWindow& w = openWindowWithProject();
    w.on_Edit_GoToLine();  // no editor: nothing asked
    EXPECT_TRUE(PromptService::asked().isEmpty());
    w.openDocument(asn1(0), 0, -1);
    PromptService::queueAnswer("3");
    w.action(GoToLine)->trigger();
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, "Go to Line");
    EXPECT_EQ(asked[0].text, "Line number (1-4):");
    EXPECT_EQ(editorOf(asn1(0))->cursorLine(), 3);
}

}  // namespace
