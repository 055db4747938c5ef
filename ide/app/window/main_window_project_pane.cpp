// The main window's side of the project pane host: its pane, its remove command, its
// "Compare to" submenu and its list of recent projects.
#include <QObject>

#include "ide/app/window/main_window.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_pane_host.h"

namespace {

class MainWindowProjectPaneHost : public QObject, public ProjectPaneHost {
public:
    explicit MainWindowProjectPaneHost(MainWindow* window) : QObject(window), window_(window) {}
    ~MainWindowProjectPaneHost() override {
        if (ProjectPaneHost::instance() == this)
            ProjectPaneHost::install(nullptr);
    }

    ProjectPane* projectPane() override { return window_->projectPane(); }
    void removeSelectedItems() override { window_->on_Project_RemoveFile(); }
    QMenu* compareToMenu() override { return window_->compareToMenu(); }
    QString comparedEncodingPath() override { return window_->comparedEncodingPath(); }
    QString lastRecentProject() override {
        const auto& recent = window_->recentProjects();
        return recent.isEmpty() ? QString() : recent.last().first;
    }

private:
    MainWindow* window_;
};

}  // namespace

void MainWindow::installProjectPaneHost() { ProjectPaneHost::install(new MainWindowProjectPaneHost(this)); }
