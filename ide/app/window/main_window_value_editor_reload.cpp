// The main window's side of reading a value editor's file again after its decode options
// changed: the Properties dialog marks the editor, and the editor asks once it has the focus.
#include "ide/app/window/main_window.h"


#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"

bool MainWindow::setValueEditorReloadPending(const QString& path, Asn1Project* project) {
    auto* editor = qobject_cast<ValueEditor*>(findEditor(path));
    if (editor == nullptr || editor->document() == nullptr || editor->document()->project() != project)
        return false;
    editor->reloadPending = true;
    return true;
}

void MainWindow::offerValueEditorReload(QWidget* view) {
    auto* editor = qobject_cast<ValueEditor*>(view);
    if (editor == nullptr || !editor->reloadPending)
        return;
    // Cleared first: the question itself moves the focus away and back.
    editor->reloadPending = false;
    if (PromptService::question(this, displayName(),
                                tr("Decoding options have been changed. Would you like to reload the file?"),
                                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        editor->reload();
    } catch (const Exception& failure) {
        postError(failure.message(), editor->document() != nullptr ? editor->document()->project() : nullptr);
    }
}
