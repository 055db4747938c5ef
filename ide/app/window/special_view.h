// One movable pane of the main window (the project pane, the PDU pane, the Diagnostic and Trace
// stacks, the welcome page, the References pane): where it is placed, whether it is hidden, the
// action that shows and hides it and the dock that holds it. The main window owns the records;
// a QAction's data carries a pointer to one, hence the meta-type.
#pragma once

#include <QMetaType>
#include <Qt>

class DockWidget;
class QAction;
class QWidget;

enum SpecialViewMode { Dockable = 0, Floating = 1, TabbedDocument = 2 };

struct SpecialView {
    QWidget* widget = nullptr;  // the pane's content; not owned
    int mode = Dockable;        // a SpecialViewMode
    bool temporary = false;     // made on demand: no View-menu entry, not saved with the layout
    bool hidden = false;        // the user has hidden the view
    QAction* toggleAction = nullptr;  // checked while the view is shown
    DockWidget* dock = nullptr;       // the dock made for the view
    Qt::DockWidgetAreas allowedAreas = Qt::AllDockWidgetAreas;
    Qt::DockWidgetArea initialArea = Qt::LeftDockWidgetArea;
};

Q_DECLARE_METATYPE(SpecialView*)
