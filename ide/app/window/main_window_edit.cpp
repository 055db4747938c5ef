// The Edit and Window commands of the main window: Undo and Redo of the current editor, the
// clipboard commands and Select All of the focused view (an editor, an output pane or the
// References pane), Find and Replace with its dialog and the report of a search that found
// nothing, Go to Line, and Close All, Next and Previous Window of the tab area.
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>

#include "ide/app/find_request_data.h"
#include "ide/app/tree_view.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/document_view.h"
#include "ide/editors/find_dialog.h"
#include "ide/editors/references_view.h"
#include "ide/editors/text_find.h"
#include "ide/editors/trace_view.h"
#include "ide/project/document.h"
#include "ide/editors/hex_editor.h"
#include "ide/editors/text_editor.h"
#include "ide/valueeditor/value_editor.h"

// ---------------------------------------------------------------------------------------------
// Undo, Redo and the clipboard

void MainWindow::on_Edit_Undo() {
    DocumentView* view = currentEditor();
    if (view == nullptr || !view->isUndoAvailable())
        return;
    view->undo();
    updateActionsAvailability();
}

void MainWindow::on_Edit_Redo() {
    DocumentView* view = currentEditor();
    if (view == nullptr || !view->isRedoAvailable())
        return;
    view->redo();
    updateActionsAvailability();
}

void MainWindow::routeEditCommand(EditCommand command) {
    QWidget* focused = focusedView_.data();
    if (auto* diagnostic = qobject_cast<DiagnosticView*>(focused)) {
        switch (command) {
        case EditCut: diagnostic->cut(); break;
        case EditCopy: diagnostic->copy(); break;
        case EditPaste: diagnostic->paste(); break;
        case EditSelectAll: diagnostic->selectAll(); break;
        }
    } else if (auto* trace = qobject_cast<TraceView*>(focused)) {
        switch (command) {
        case EditCut: trace->cut(); break;
        case EditCopy: trace->copy(); break;
        case EditPaste: trace->paste(); break;
        case EditSelectAll: trace->selectAll(); break;
        }
    } else if (command == EditCopy && qobject_cast<ReferencesView*>(focused) != nullptr) {
        qobject_cast<ReferencesView*>(focused)->copy();
    } else if (auto* view = qobject_cast<DocumentView*>(focused)) {
        switch (command) {
        case EditCut: view->cut(); break;
        case EditCopy: view->copy(); break;
        case EditPaste: view->paste(); break;
        case EditSelectAll: view->selectAll(); break;
        }
    }
    updateActionsAvailability();
}

void MainWindow::on_Edit_Cut() { routeEditCommand(EditCut); }
void MainWindow::on_Edit_Copy() { routeEditCommand(EditCopy); }
void MainWindow::on_Edit_Paste() { routeEditCommand(EditPaste); }
void MainWindow::on_Edit_SelectAll() { routeEditCommand(EditSelectAll); }

// ---------------------------------------------------------------------------------------------
// Find and Replace

FindDialog* MainWindow::findDialog() {
    if (findDialog_ == nullptr) {
        qRegisterMetaType<FindRequestData*>("FindRequestData");
        findDialog_ = new FindDialog(this);
        connect(findDialog_, &FindDialog::find, this, &MainWindow::onFind);
        fitFindDialogToFocusedView();
    }
    return findDialog_;
}

void MainWindow::fitFindDialogToFocusedView() {
    QWidget* focused = focusedView_.data();
    if (findDialog_ == nullptr || focused == nullptr)
        return;
    findDialog_->setWindowTitle(tr("Find and Replace in ") + focused->windowTitle());
    // Replacing is for text editors of documents that may be written.
    if (auto* text = qobject_cast<TextEditor*>(focused))
        findDialog_->setReplaceEnabled(text->document() == nullptr || !text->document()->isReadOnly());
    else if (qobject_cast<ValueEditor*>(focused) != nullptr)
        findDialog_->setReplaceEnabled(false);
}

void MainWindow::on_Edit_FindReplace() {
    QWidget* focused = focusedView_.data();
    FindDialog* dialog = findDialog();
    bool takesSelection = false;
    QString selection;
    if (auto* text = qobject_cast<TextEditor*>(focused)) {
        selection = text->textEdit()->textCursor().selectedText();
        takesSelection = true;
    } else if (auto* diagnostic = qobject_cast<DiagnosticView*>(focused)) {
        selection = diagnostic->textCursor().selectedText();
        takesSelection = true;
    } else if (auto* trace = qobject_cast<TraceView*>(focused)) {
        selection = trace->textCursor().selectedText();
        takesSelection = true;
    }
    if (takesSelection)
        dialog->findTextBox()->setEditText(selection);
    dialog->show();
    updateActionsAvailability();
}

void MainWindow::onFind(FindRequestData* data) {
    QWidget* focused = focusedView_.data();
    if (focused == nullptr) {
        delete data;
        return;
    }
    bool searched = true;
    bool found = false;
    if (auto* view = qobject_cast<DocumentView*>(focused))
        found = view->find(data);
    else if (auto* diagnostic = qobject_cast<DiagnosticView*>(focused))
        found = findAndReplaceInTextEdit(diagnostic, data);
    else if (auto* trace = qobject_cast<TraceView*>(focused))
        found = findAndReplaceInPlainTextEdit(trace, data);
    else if (auto* tree = qobject_cast<TreeView*>(focused))
        found = tree->find(data);
    else
        searched = false;
    if (searched && !found)
        showWarningMessageInStatusBar(tr("The following specified text was not found: %1").arg(data->findText), 5000, true);
    if (findDialog_ != nullptr && findDialog_->isVisible()) {
        findDialog_->activateWindow();
        findDialog_->moveAwayFrom(data->foundRect);
        if (QLineEdit* edit = findDialog_->findTextBox()->lineEdit())
            edit->selectAll();
        findDialog_->findTextBox()->setFocus(Qt::OtherFocusReason);
    }
    delete data;
}

// ---------------------------------------------------------------------------------------------
// Go to Line and the Window commands

void MainWindow::on_Edit_GoToLine() {
    if (auto* text = qobject_cast<TextEditor*>(currentEditor()))
        text->showGoToLineDialog();
    else if (auto* hex = qobject_cast<HexEditor*>(currentEditor()))
        hex->showGoToOffsetDialog();
}

void MainWindow::on_Window_CloseAll() {
    QList<QWidget*> pages;
    for (DocumentView* view : editors_)
        pages << view;
    if (!pages.isEmpty())
        onTabsAboutToClose(pages);
}

void MainWindow::on_Window_NextWindow() { centralTabWidget()->goToNextTab(); }

void MainWindow::on_Window_PreviousWindow() { centralTabWidget()->goToPrevTab(); }
