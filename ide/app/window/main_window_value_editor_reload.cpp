// The main window's side of reading value editors' files again: after their decode options
// changed (the Properties dialog marks the editor, which asks once it has the focus), and after
// the automatic encoding and decoding of contained values was switched.
#include "ide/app/window/main_window.h"


#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/project/asn1_project.h"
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

void MainWindow::onContainingAutoEncDecChanged(const QVariant& data, Asn1Project* project) {
    const bool on = data.toBool();
    QList<Document*> failed;
    int handled = 0;
    const QList<Document*> documents = editors_.keys();
    for (Document* document : documents) {
        auto* editor = qobject_cast<ValueEditor*>(editors_.value(document));
        if (editor == nullptr || document == nullptr || document->project() != project ||
            !editor->hasAutoEncodedContents())
            continue;
        ++handled;
        try {
            saveDocument(document);
            editor->reload();
        } catch (const Exception& failure) {
            const QString text = tr("The Value Editor for the '%1' file must be closed.\nFailed to decode the message "
                                    "with%2 automatic encoding/decoding of types with contents constraints.")
                                     .arg(document->filePath().filePath(), on ? QString() : QStringLiteral("out"));
            postError(QStringLiteral("%1\n%2").arg(text, failure.message()), project);
            showDetailedWarning(text, failure.message());
            failed.append(document);
        }
    }
    if (handled > 0 && project != nullptr)
        showStatusMessage(tr("%1: Value Editor(s) for this project updated to reflect changed flags.")
                              .arg(project->projectName()),
                          5000);
    for (Document* document : qAsConst(failed))
        closeEditor(editors_.value(document));
}
