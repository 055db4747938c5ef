// The main window's export commands: "Export Project To..." and "Export Project Sample Code
// To..." export the active project (main_window_sample_code.cpp decides whether it is compiled
// first); the export wizard runs as a modal dialog destroyed afterwards.
#include "ide/app/window/main_window.h"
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
    // PENDING: the diagnostic view's file links come with the issue that builds them; the
    // wizard does without them until then.
    ExportWizardHost::install(host);
    ProjectExportWizard wizard(this, project, sampleMode);
    wizard.exec();
}

void MainWindow::on_File_ExportProject() { exportProject(false, false); }

void MainWindow::on_File_ExportProjectSampleCodeTo() { exportProject(true, false); }
