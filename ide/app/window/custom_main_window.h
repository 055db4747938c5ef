// The main window's frame: the editor tab area as central widget and the special views, the
// panes that the user docks, floats, shows as a tab among the editors or hides. It keeps one
// record per pane, the dock made for it and the action that shows and hides it, and saves and
// restores the window layout in the settings store.
#pragma once

#include <QActionGroup>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMap>

#include "ide/app/window/central_tab_widget.h"
#include "ide/app/window/dock_widget.h"
#include "ide/app/window/special_view.h"

class ApplicationSettings;
class QAction;
class QMenu;

// Installed on every special view's widget: tells which pane took the keyboard focus.
class FocusInSignaller : public QObject {
    Q_OBJECT
public:
    explicit FocusInSignaller(QObject* parent = nullptr) : QObject(parent) {}

Q_SIGNALS:
    void focused(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class CustomMainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The settings store the layout is kept in (not owned; it outlives the window).
    explicit CustomMainWindow(ApplicationSettings* settings);
    ~CustomMainWindow() override;

    CentralTabWidget* centralTabWidget() const { return centralTabWidget_; }
    ApplicationSettings* settings() const { return settings_; }

    // Registers a view (the window takes the record) and places it by its mode.
    void addSpecialView(SpecialView* view);
    void setSpecialViewMode(SpecialView* view, int mode);
    void showSpecialView(SpecialView* view, bool show);
    SpecialView* specialViewOf(QWidget* widget) const;
    QDockWidget* dockOf(SpecialView* view) const;
    const QList<SpecialView*>& specialViews() const { return views_; }

    // The actions of a view's Window Position menu.
    QList<QAction*> windowPositionActions(SpecialView* view);
    QList<QAction*> windowPositionActions(QDockWidget* dock);
    QList<QAction*> windowPositionActions(QWidget* widget);

    // A new menu of the views' toggle actions; the caller deletes it.
    QMenu* createPopupMenu() override;

public Q_SLOTS:
    void makeFloating(bool checked);
    void makeDockable(bool checked);
    void makeTabbedDocument(bool checked);
    void makeHidden();
    void onToggleSpecialViewActionToggled();
    void onTopLevelChanged(bool topLevel);
    void onWindowMenuActionTriggered(QAction* action);
    void updateSpecialViewTitle();

    virtual void saveLayout();
    virtual bool restoreLayout();
    virtual void resetLayout();

protected:
    FocusInSignaller* focusSignaller() const { return focusSignaller_; }
    // The views that have a View-menu entry, in registration order.
    QList<QAction*> toggleActions() const;
    bool hasPersistentViews() const { return hasPersistentViews_; }

private:
    // Puts a view's widget in as the first tab of the editor area and hides its dock.
    void insertAsTab(SpecialView* view);
    // Takes a tabbed view's widget out of the editor area and gives it back to its dock.
    void takeOutOfTabs(SpecialView* view);
    // Makes current, in every tab bar of the window, the first tab titled `title`.
    void raiseTabsTitled(const QString& title);
    void setModeActionsConnected(bool connected);

    ApplicationSettings* settings_;  // not owned
    SpecialView* currentView_ = nullptr;
    QMap<QDockWidget*, SpecialView*> dockMap_;
    QList<SpecialView*> views_;  // owned
    CentralTabWidget* centralTabWidget_;
    QHash<SpecialView*, QAction*> toggleTable_;
    bool hasPersistentViews_ = false;
    FocusInSignaller* focusSignaller_;
    QActionGroup* modeGroup_;
    QAction* floatingAction_;
    QAction* dockableAction_;
    QAction* tabbedDocumentAction_;
    QAction* hideAction_;
};
