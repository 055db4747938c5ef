// The main window's export commands: "Export Project To..." and "Export Project Sample Code
// To..." run the export wizard for the active project, as a modal dialog destroyed afterwards.
#include "ide/app/window/main_window.h"
#include "ide/project/asn1_project.h"
#include "ide/toolchains/export/project_export_wizard.h"

void MainWindow::runExportWizard(bool sampleMode) {
    Asn1Project* project = activeProject();
    if (project == nullptr) {
        postWarning(tr("Select a project to export first."));
        return;
    }
    ExportWizardHost host;
    host.showHelpTopic = [](QWidget* widget) {
        if (MainWindow* window = MainWindow::instance())
            window->showWidgetHelpTopic(widget);
    };
    // PENDING: the generated Java sample classes, the C# startup objects and the diagnostic
    // view's file links come with the issues that build them; the wizard does without them
    // until then.
    ExportWizardHost::install(host);
    // PENDING: whether the project is compiled again before the export (the sample-code export
    // needs up-to-date generated files) is settled by a later issue.
    ProjectExportWizard wizard(this, project, sampleMode);
    wizard.exec();
}

void MainWindow::on_File_ExportProject() { runExportWizard(false); }

void MainWindow::on_File_ExportProjectSampleCodeTo() { runExportWizard(true); }
