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
        // The dialog's defaults buttons act through the window's settings commands; the lists
        // travel by reference, so the connections are direct.
        connect(projectSettingsDialog_, &ProjectSettingsDialog::importProjectSettingsFromFile, this,
                static_cast<void (MainWindow::*)(SettingsList&, SettingsList&, ProductType, QString, bool)>(
                    &MainWindow::on_ImportProjectSettingsFromFile),
                Qt::DirectConnection);
        connect(projectSettingsDialog_, &ProjectSettingsDialog::saveProjectSettingsAsDefault, this,
                &MainWindow::on_SaveProjectSettingsAsDefault, Qt::DirectConnection);
        connect(projectSettingsDialog_, &ProjectSettingsDialog::showMessageInStatusBar, this,
                &MainWindow::showWarningMessageInStatusBar, Qt::UniqueConnection);
        connect(projectSettingsDialog_, &ProjectSettingsDialog::needToRefreshValueEditorSignal, this,
                &MainWindow::updateOpenedValueEditors, Qt::UniqueConnection);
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
