// The main window's export commands: "Export Project To..." and "Export Project Sample Code
// To..." export the active project (main_window_sample_code.cpp decides whether it is compiled
// first); the export wizard runs as a modal dialog destroyed afterwards.
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/project/asn1_project.h"
#include "ide/toolchains/export/project_export_wizard.h"

void MainWindow::runExportWizard(bool sampleMode) {
    Asn1Project* project = activeProject();
    if (project == nullptr)
        return;
    ExportWizardHost host;
    host.showHelpTopic = [](QWidget* widget) {
        if (MainWindow* window = MainWindow::instance())
            window->showWidgetHelpTopic(widget);
    };
    host.javaSampleClassNames = &MainWindow::javaSampleClasses;
    host.csharpStartupObjects = &MainWindow::csharpSampleClasses;
    // An exported file is registered with the diagnostic view that shows the export's message,
    // so that the file's link there opens it in the exported project.
    host.addFileProject = [](const QString& path, Asn1Project* exported) {
        if (MainWindow* window = MainWindow::instance())
            if (DiagnosticView* view = window->currentDiagnosticView())
                view->addFileProject(path, exported);
    };
    ExportWizardHost::install(host);
    ProjectExportWizard wizard(this, project, sampleMode);
    wizard.exec();
}

void MainWindow::on_File_ExportProject() { exportProject(false, false); }

void MainWindow::on_File_ExportProjectSampleCodeTo() { exportProject(true, false); }
