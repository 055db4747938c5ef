// The main window's commands over the encoding files and value references of a project:
// Decode to Trace, Print to Trace and Test All Value References. Each reports through the
// diagnostic views; what the run-time prints goes to the project's trace file, which the
// project's view in the Trace pane follows.
#include <QFile>
#include <QStackedWidget>

#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/operation_notifier.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/trace_view.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/editors/trace_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/file_dialogs.h"
#include "ide/wizards/project_pane.h"

namespace {

// The selected documents of the project that are encoding files, in selection order.
QList<EncodingFile*> selectedEncodingFiles(ProjectPane* pane, Asn1Project* project) {
    QList<EncodingFile*> files;
    if (pane == nullptr) return files;
    for (Document* document : pane->selectedDocuments()) {
        auto* file = qobject_cast<EncodingFile*>(document);
        if (file != nullptr && file->project() == project) files.append(file);
    }
    return files;
}

} // namespace

int MainWindow::attachTraceFile(Asn1Project* project) {
    return openTraceFile(project) ? 1 : 0;
}

void MainWindow::detachTraceFile(Asn1Project* project) {
    closeTraceFile(project);
}

void MainWindow::showTraceOf(Asn1Project* project) {
    if (traceStack_ == nullptr) return;
    if (TraceView* view = traceView(project)) traceStack_->setCurrentWidget(view);
    showSpecialViewOf(traceStack_, true);
}

void MainWindow::on_Project_Decode() {
    Asn1Project* project = activeProject();
    if (project == nullptr || (!project->isCompiled() && !project->compile(false, false))) {
        postWarning(tr("PDU information is unavailable for decoding."), project);
        return;
    }
    OperationNotifier busy(tr("Decoding the data"), true);
    // The decoded values go to the project's trace view.
    const bool traceOpen = openTraceFile(project);
    project->setReportFlags(true);
    for (EncodingFile* file : selectedEncodingFiles(projectPane_, project)) {
        QList<Asn1Encoding*> values;
        QByteArray rest;
        if (!file->checkValues(values, rest)) {
            postError(tr("Failed to decode ASN.1 messages from the file '%1'.\n%2")
                          .arg(file->fileName(), file->lastError()),
                      project);
            continue;
        }
        if (values.size() > 1) {
            const EncodingFile::EncodingFileOptions options = file->encodingFileOptions();
            QString text = tr("Decoding from the '%1' file: ").arg(file->fileName()) + file->summary(options);
            if (!rest.isEmpty() && options.numberOfRecordToDecode != uint32_t(values.size()))
                text += tr(" Decoding of the next %1 bytes has failed.").arg(rest.size());
            postInfo(text, project);
        }
        EncodingFile::releaseMessages(values);
    }
    project->setReportFlags(false);
    if (traceOpen) closeTraceFile(project);
    showTraceOf(project);
}

void MainWindow::on_Project_ViewEncoding() {
    Asn1Project* project = activeProject();
    if (project == nullptr) {
        postWarning(tr("Failed to find the active project!"), nullptr);
        return;
    }
    if (!openTraceFile(project)) return;
    {
        OperationNotifier busy(tr("Dumping the data"), true);
        for (EncodingFile* file : selectedEncodingFiles(projectPane_, project))
            file->print();
        closeTraceFile(project);
    }
    showTraceOf(project);
}

void MainWindow::on_Project_TestEncodeDecode() {
    Asn1Project* project = activeProject();
    if (project == nullptr) return;
    const bool modified = project->isInputModifiedInEditor();
    if ((!project->isCompiled() || modified) && !project->compile(false, false)) {
        postWarning(tr("PDU information is unavailable for testing."), project);
        return;
    }
    QString error;
    if (!project->testAllValues(error) && !error.isEmpty()) postError(error, project);
    showTraceOf(project);
}
