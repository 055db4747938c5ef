// The main window's side of the value editors: ending a cell edit before a command runs and
// handing application-wide changes to the open editors.
#include "ide/app/window/main_window.h"

#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"

void MainWindow::endValueEditorEdit() {
    if (auto* editor = qobject_cast<ValueEditor*>(focusedView_.data()))
        editor->commitCellEditor(1);
}

void MainWindow::updateOpenedValueEditors(int mode, const QVariant& data) {
    if (mode == ValueEditor::Reload) {
        onContainingAutoEncDecChanged(data, activeProject());
        return;
    }
    Asn1Project* active = activeProject();
    for (DocumentView* view : qAsConst(editors_)) {
        auto* editor = qobject_cast<ValueEditor*>(view);
        if (editor == nullptr)
            continue;
        if (mode == ValueEditor::UpdateConstraintCheckingForProject && editor->document() != nullptr &&
            editor->document()->project() != active)
            continue;
        editor->applyUpdate(ValueEditor::UpdateMode(mode), data);
    }
    if (mode == ValueEditor::UpdateConstraintCheckingForProject && active != nullptr)
        postInfo(tr("Value Editor(s) for this project updated to reflect changed flags."), active);
}

bool MainWindow::updateValueEditors(int mode, const QVariant& data) {
    updateOpenedValueEditors(mode, data);
    return true;
}
