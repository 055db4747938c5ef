// The main window's side of the PDU pane: the host the pane asks for the active project, and
// the pane's commands (Copy and Edit, Test, the two Print to Trace commands, Create Value, Go to
// Definition and Save As of a selected value reference). Each takes its project and selection
// from the pane and reports through the diagnostic views.
#include <QFileInfo>
#include <QObject>

#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/window/main_window.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/editors/document_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/pdu_tree_pane.h"

namespace {

class MainWindowPduPaneHost : public QObject, public PduTreePaneHost {
public:
    explicit MainWindowPduPaneHost(MainWindow* window) : QObject(window), window_(window) {}
    ~MainWindowPduPaneHost() override {
        if (PduTreePaneHost::instance() == this)
            PduTreePaneHost::install(nullptr);
    }

    Asn1Project* activeProject() override { return window_->activeProject(); }
    void checkProjectCompilerVersion(Asn1Project* project) override {
        if (window_->hasCompilerVersionBox())
            window_->checkCompilerVersionChange(project);
    }

private:
    MainWindow* window_;
};

}  // namespace

void MainWindow::installPduPaneHost() { PduTreePaneHost::install(new MainWindowPduPaneHost(this)); }

void MainWindow::openPduPaneDocument(EncodingFile* doc, Asn1Project* project) {
    project->addProjectItem(doc, false, false);
    DocumentView* view = nullptr;
    try {
        view = openDocument(doc, DocumentView::ValueKind);
    } catch (const Exception& failure) {
            postError(failure.message(), project);
    }
    if (view == nullptr) {
        project->removeProjectItem(doc, false);
        delete doc;
    }
    updateActionsAvailability();
}

void MainWindow::on_PduTree_CopyAndEditValue() {
    Asn1Project* project = pduPane_->project();
    TypeNode* type = pduPane_->selectedType();
    if (project == nullptr || type == nullptr) {
        postWarning(tr("The PDU information is not available."), project);
        return;
    }
    QString name;
    pduPane_->selectedItemName(name);
    if (name.isEmpty()) {
        postWarning(tr("The value information is not available."), project);
        return;
    }
    EncodingFile* doc = nullptr;
    try {
        doc = new EncodingFile(project, type, name);
    } catch (const Exception& failure) {
        postError(tr("Failed to create a copy of the '%1' value.\n%2").arg(name, failure.message()), project);
        return;
    }
    openPduPaneDocument(doc, project);
}

void MainWindow::on_PduTree_CreateAsn1Value() {
    Asn1Project* project = pduPane_->project();
    TypeNode* type = pduPane_->selectedType();
    if (project == nullptr || type == nullptr) {
        postError(tr("PDU information is unavailable for value creation."), project);
        return;
    }
    // The run-time refuses some values it is asked to make (an open type with no object to
    // start it from, for one); the refusal is reported and nothing is opened.
    EncodingFile* doc = nullptr;
    try {
        doc = new EncodingFile(project, type, QString());
    } catch (const Exception& failure) {
        postError(tr("Failed to create a value of the '%1' type.\n%2").arg(type->name(), failure.message()), project);
        return;
    }
    openPduPaneDocument(doc, project);
}

void MainWindow::on_PduTree_TestEncodeDecodeValue() {
    Asn1Project* project = pduPane_->project();
    QString name;
    pduPane_->selectedItemName(name);
    if (project != nullptr && !name.isEmpty()) {
        QString error;
        if (!project->testValue(name, error) && !error.isEmpty())
            postError(error, project);
    } else {
        postWarning(tr("Failed to determine the PDU value!"), project);
    }
    showTraceOf(project);
}

void MainWindow::on_PduTree_ViewAsn1Type() {
    Asn1Project* project = pduPane_->project();
    TypeNode* type = pduPane_->selectedType();
    if (type == nullptr) {
        postWarning(tr("Failed to determine the PDU name!"), project);
        return;
    }
    if (project == nullptr || !openTraceFile(project))
        return;
    try {
        type->printNotation();
    } catch (const Exception& failure) {
        postError(tr("Failed to print the ASN.1 type notation.\n%1").arg(failure.message()), project);
    }
    closeTraceFile(project);
    showTraceOf(project);
}

void MainWindow::on_PduTree_ViewAsn1Value() {
    Asn1Project* project = pduPane_->project();
    QString name;
    ValueNode* value = pduPane_->selectedValueReference(name);
    if (project == nullptr || value == nullptr || name.isEmpty() || !openTraceFile(project))
        return;
    try {
        value->printValueNotation(name);
    } catch (const Exception& failure) {
        postError(tr("Failed to print the ASN.1 value notation.\n%1").arg(failure.message()), project);
    }
    closeTraceFile(project);
    showTraceOf(project);
}

void MainWindow::on_PduTree_GoToDefinition() {
    QString file;
    const int line = pduPane_ != nullptr ? pduPane_->selectedDefinition(file) : -1;
    Asn1Project* project = pduPane_ != nullptr ? pduPane_->project() : nullptr;
    // The compiler names the file as the project gave it, which may be relative to the
    // project's folder.
    if (!file.isEmpty() && QFileInfo(file).isRelative() && project != nullptr)
        file = project->absoluteFilePath(file);
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        showStatusMessage(tr("The definition is not found"), 5000);
        return;
    }
    goToFilePosition(file, activeProject(), line, 0);
}

void MainWindow::savePduPaneSelectionAs() {
    Asn1Project* project = pduPane_->project();
    TypeNode* type = pduPane_->selectedType();
    QString name;
    pduPane_->selectedItemName(name);
    if (project == nullptr || type == nullptr || name.isEmpty())
        return;
    EncodingFile temporary(project, type, name);
    saveDocumentAs(&temporary);
    updateActionsAvailability();
}
