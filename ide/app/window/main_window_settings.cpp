// The main window's project settings: its one Project Settings dialog, the Project menu's
// "Settings..." command that shows it for the active project, and the Help buttons of dialogs.
#include <QAbstractButton>

#include "ide/app/window/main_window.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/project_settings_dialog.h"

ProjectSettingsDialog* MainWindow::projectSettingsDialog() {
    if (projectSettingsDialog_ == nullptr) {
        projectSettingsDialog_ = new ProjectSettingsDialog(this);
        connect(projectSettingsDialog_, &ProjectSettingsDialog::compile, this, &MainWindow::on_Project_DispatchCompile);
    }
    return projectSettingsDialog_;
}

void MainWindow::registerHelpButton(QAbstractButton* button) {
    if (button == nullptr) {
        return;
    }
    connect(button, SIGNAL(clicked()), this, SLOT(showWidgetHelpTopic()));
    if (QWidget* window = button->window()) {
        window->setProperty("HelpButton", QVariant::fromValue<QObject*>(button));
    }
}

void MainWindow::on_Project_OpenSettings() {
    ProjectSettingsDialog* dialog = projectSettingsDialog();
    Asn1Project* project = activeProject();
    const ProductType product = project != nullptr ? project->productType() : ProductNone;
    dialog->setProject(project, product);
    if (project != nullptr) {
        dialog->loadSettings(project->settings(), project->compilerSettings(), product);
    }
    // Modal without blocking; the dialog lets the project go when it closes.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
