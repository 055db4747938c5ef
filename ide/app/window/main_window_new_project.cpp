// File > New Project...: the new-project wizard over the main window's settings store, settings
// dialog and settings commands; the project it created joins the open projects and is selected.
#include "ide/app/window/main_window.h"
#include "ide/project/asn1_project.h"
#include "ide/wizards/new_project_host.h"
#include "ide/wizards/new_project_wizard.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"

namespace {

// What the wizard asks of the window, for the length of one run.
class WindowNewProjectHost : public NewProjectHost {
public:
    explicit WindowNewProjectHost(MainWindow* window) : window_(window), previous_(NewProjectHost::instance()) {
        NewProjectHost::install(this);
    }
    ~WindowNewProjectHost() override { NewProjectHost::install(previous_ == this ? nullptr : previous_); }

    ApplicationSettings* settings() override { return window_->settings(); }
    ProjectSettingsDialog* projectSettingsDialog() override { return window_->projectSettingsDialog(); }
    void importProjectSettingsFromFile(SettingsList& settings, SettingsList& compilerSettings, ProductType type,
                                       const QString& fileName, bool silent) override {
        window_->on_ImportProjectSettingsFromFile(settings, compilerSettings, type, fileName, silent);
    }
    void saveProjectSettingsAsDefault(const SettingsList& settings, const SettingsList& compilerSettings,
                                      ProductType type) override {
        window_->on_SaveProjectSettingsAsDefault(settings, compilerSettings, type);
    }
    QObject* projectParent() override { return window_; }
    void showWidgetHelpTopic(QWidget* widget) override { window_->showWidgetHelpTopic(widget); }
    QString windowTitle() override { return window_->windowTitle(); }

private:
    MainWindow* window_;
    NewProjectHost* previous_;
};

}  // namespace

void MainWindow::on_File_NewProject() {
    WindowNewProjectHost host(this);
    NewProjectWizard wizard(this);
    if (wizard.exec() != QDialog::Accepted) return;
    Asn1Project* project = wizard.takeProject();
    if (project == nullptr) return;
    project->setParent(this);
    openProjects_.append(project);
    createDiagnosticView(project);
    createTraceView(project);
    ProjectTreeItem* item = projectTreeModel_->addProject(project);
    selectProjectItem(item, true);
    enqueueRecentProject(project->projectFilePath(), QString());
    refreshRecentProjectsMenu();
}
