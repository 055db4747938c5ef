// What the project pane, the project tree and the file dialogs ask of the main window, which
// sits in a higher tier: the one project pane, the remove command, the "Compare to" submenu, the
// refresh of the editor area's focus, the last recent project and the samples folder. The main
// window installs its host at start-up; tests install their own. Without a host the pane and
// the dialogs act as if no project were open and nothing were recent.
#pragma once

#include <QString>

class QMenu;
class ProjectPane;

class ProjectPaneHost {
public:
    virtual ~ProjectPaneHost() = default;

    // The main window's project pane; null when it has none.
    virtual ProjectPane* projectPane() = 0;
    // The main window's remove command (Remove and Clear), run whether or not its action is
    // enabled.
    virtual void removeSelectedItems() = 0;
    // The "Compare to" submenu refilled for the encoding file selected in the pane; null when
    // the window has none.
    virtual QMenu* compareToMenu() { return nullptr; }
    // The path of the encoding file that the selected encoding file is compared with now; empty
    // when it is compared with none.
    virtual QString comparedEncodingPath() { return QString(); }
    // Gives the current editor page the focus for a moment when the editor area is split.
    virtual void refreshTabGroupFocus() {}
    // The path of the last entry of the recent projects; empty when the list is empty.
    virtual QString lastRecentProject() { return QString(); }
    // The folder of the environment's own sample projects, ending with a separator.
    virtual QString samplesDir();

    static void install(ProjectPaneHost* host);
    static ProjectPaneHost* instance();
};
