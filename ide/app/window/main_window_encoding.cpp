// The main window's commands over the encoding files and value references of a project:
// Decode to Trace, Print to Trace and Test All Value References. Each reports through the
// diagnostic views and leaves what the run-time printed in the Trace pane.
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStackedWidget>

#include "ide/app/main_window_services.h"
#include "ide/app/operation_notifier.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/pending_parts.h"
#include "ide/editors/trace_view.h"
#include "ide/bridge/encoded_message.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/project_pane.h"

namespace {

// The selected documents of the project that are encoding files, in selection order.
QList<EncodingFile*> selectedEncodingFiles(ProjectPane* pane, Asn1Project* project) {
    QList<EncodingFile*> files;
    if (pane == nullptr)
        return files;
    for (Document* document : pane->selectedDocuments()) {
        auto* file = qobject_cast<EncodingFile*>(document);
        if (file != nullptr && file->project() == project)
            files.append(file);
    }
    return files;
}

}  // namespace

void MainWindow::showTraceOutput(Asn1Project* project, qint64 from) {
    // The Trace pane shows what the run-time wrote to the project's trace file since `from`.
    if (commonTraceView_ != nullptr && project != nullptr) {
        QFile trace(project->traceFilePath());
        if (trace.open(QIODevice::ReadOnly) && trace.size() > from && trace.seek(from)) {
            QString text = QString::fromLocal8Bit(trace.readAll());
            if (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            commonTraceView_->appendPlainText(text);
        }
    }
    if (traceStack_ != nullptr)
        showSpecialViewOf(traceStack_, true);
}

qint64 MainWindow::traceFileSize(Asn1Project* project) const {
    return project != nullptr ? QFileInfo(project->traceFilePath()).size() : 0;
}

void MainWindow::on_Project_Decode() {
    Asn1Project* project = activeProject();
    if (project == nullptr || (!project->isCompiled() && !project->compile(false, false))) {
        postWarning(tr("PDU information is unavailable for decoding."), project);
        return;
    }
    OperationNotifier busy(tr("Decoding the data"), true);
    const qint64 start = traceFileSize(project);
    const bool traceOpen = !project->openTraceFile().isEmpty();
    project->setReportFlags(true);
    for (EncodingFile* file : selectedEncodingFiles(projectPane_, project)) {
        QList<Asn1Encoding*> values;
        QByteArray rest;
        if (!file->checkValues(values, rest)) {
            postError(tr("Failed to decode ASN.1 messages from the file '%1'.\n%2").arg(file->fileName(), file->lastError()),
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
    if (traceOpen)
        project->closeTraceFile();
    showTraceOutput(project, start);
}

void MainWindow::on_Project_ViewEncoding() {
    Asn1Project* project = activeProject();
    if (project == nullptr) {
        postWarning(tr("Failed to find the active project!"), nullptr);
        return;
    }
    const qint64 start = traceFileSize(project);
    if (project->openTraceFile().isEmpty()) {
        postError(tr("Failed to open the trace file '%1'.").arg(project->traceFilePath()), project);
        return;
    }
    {
        OperationNotifier busy(tr("Dumping the data"), true);
        for (EncodingFile* file : selectedEncodingFiles(projectPane_, project))
            file->print();
        project->closeTraceFile();
    }
    showTraceOutput(project, start);
}

void MainWindow::on_Project_TestEncodeDecode() {
    Asn1Project* project = activeProject();
    if (project == nullptr)
        return;
    const bool modified = project->isInputModifiedInEditor();
    if ((!project->isCompiled() || modified) && !project->compile(false, false)) {
        postWarning(tr("PDU information is unavailable for testing."), project);
        return;
    }
    const qint64 start = traceFileSize(project);
    QString error;
    if (!project->testAllValues(error) && !error.isEmpty())
        postError(error, project);
    showTraceOutput(project, start);
}
