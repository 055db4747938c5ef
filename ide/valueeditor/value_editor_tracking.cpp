// Go to Definition from a row of the value editor and the tracking of the current row's ASN.1
// definition: the ASN.1 file shown at the line of the row's type, preferably in the tab group
// to the right of the editor and without taking the focus from it.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "ide/app/operation_notifier.h"
#include "ide/bridge/compiler_session.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/editors/text_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_host.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"
#include "ide/wizards/file_dialogs.h"

namespace {

ValueEditorHost* g_host = nullptr;

// The module and line that define the type: a component's own anonymous type where it stands,
// a type reference where the referenced type is assigned.
CompilerRecord* definitionOf(TypeNode* type, int* line) {
    if (type == nullptr)
        return nullptr;
    int found = 0;
    CompilerRecord* module = type->sourcePosition(&found);
    if (module == nullptr || found <= 0) {
        RuntimeSession* session = type->session();
        Asn1Project* project = session != nullptr ? session->project() : nullptr;
        found = 0;
        module = project != nullptr ? project->compilerSession().typeLocation(type, &found) : nullptr;
    }
    if (module == nullptr || found <= 0)
        return nullptr;
    *line = found;
    return module;
}

}  // namespace

void ValueEditorHost::install(ValueEditorHost* host) { g_host = host; }

ValueEditorHost* ValueEditorHost::instance() { return g_host; }

bool ValueEditor::selectedDefinition(Document** document, int* line) const {
    const QModelIndexList selected = treeView_->selectionModel()->selectedRows();
    Node* node = !selected.isEmpty() ? model_->nodeFromIndex(selected.first()) : nullptr;
    TypeNode* type = node != nullptr ? node->typeNode() : nullptr;
    int found = 0;
    CompilerRecord* module = definitionOf(type, &found);
    const QString fileName = module != nullptr ? module->fileName() : QString();
    Asn1Project* project = this->document() != nullptr ? this->document()->project() : nullptr;
    if (fileName.isEmpty() || project == nullptr)
        return false;
    Document* file = project->findDocument(QFileInfo(fileName).absoluteFilePath(), false, false);
    if (file == nullptr)
        file = project->findDocument(QFileInfo(fileName).fileName(), true, false);
    if (file == nullptr)
        return false;
    *document = file;
    *line = found;
    return true;
}

void ValueEditor::setTrackAsn1Definition(bool on) {
    trackDefinition_ = on;
    if (on)
        trackAsn1Definition(true);
    else
        trackTimer_.stop();
}

void ValueEditor::trackAsn1Definition() { trackAsn1Definition(false); }

void ValueEditor::onGoToDefinition() {
    ValueEditorHost* host = ValueEditorHost::instance();
    Document* file = nullptr;
    int line = 0;
    if (host == nullptr || !selectedDefinition(&file, &line))
        return;
    auto* text = qobject_cast<TextEditor*>(host->openDocument(file, 0, -1));
    if (text == nullptr)
        return;
    OperationNotifier searching(tr("Searching"), true);
    text->goToLine(line, 0, false, 0);
}

void ValueEditor::trackAsn1Definition(bool _firstTime) {
    ValueEditorHost* host = ValueEditorHost::instance();
    Document* file = nullptr;
    int line = 0;
    if (host == nullptr || !selectedDefinition(&file, &line))
        return;
    auto* text = qobject_cast<TextEditor*>(host->findEditor(file->filePath().filePath()));
    placingViews_ = true;
    QPointer<QWidget> focus = QApplication::focusWidget();
    const int own = host->tabGroupOf(this);
    ValueEditor* other = buddy_.data();
    if (text == nullptr) {
        int group = own + 1;
        if (other != nullptr && host->tabGroupOf(other) == own + 1)
            group = own + 2;
        text = qobject_cast<TextEditor*>(host->openDocument(file, 1, group));
        if (text == nullptr) {
            placingViews_ = false;
            return;
        }
    }
    text->goToLine(line, 0, false, 0);
    const int textGroup = host->tabGroupOf(text);
    const bool sameGroup = textGroup == own;
    const bool buddyCase = other != nullptr && host->currentEditor() == other && textGroup == host->tabGroupOf(other);
    if ((!sameGroup && !buddyCase) || _firstTime) {
        placingViews_ = !sameGroup;
        host->activateEditor(text);
    }
    if (sameGroup && _firstTime) {
        rememberedMessageBox(QStringLiteral("ValueEditor/SuppressTrackAsn1DefinitionTabGroupMessage"),
                             QMessageBox::Information, tr("Track ASN.1 Definition"),
                             tr("When using the 'Track ASN.1 Definition' feature, we recommend that you have a Value "
                                "Editor and the corresponding ASN.1 file in different tab groups. Tab groups can be "
                                "managed via the right-click menu in the document tab."),
                             QMessageBox::Ok, this, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    } else if (placingViews_ && focus != nullptr) {
        focus->setFocus(Qt::OtherFocusReason);
    }
    placingViews_ = false;
}
