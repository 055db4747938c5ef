// The dock window that holds each docked pane of the main window, with a title bar of its own:
// a "Window Position" button that opens the pane's docking menu and a Close button. A dock can
// be made undockable: it then allows no dock area and ignores a double click on its title, so
// a floating pane cannot be dropped into a dock area.
#pragma once

#include <QDockWidget>
#include <QList>
#include <QToolButton>
#include <QWidget>

class CustomMainWindow;
class QHBoxLayout;
class QLabel;
struct SpecialView;

class DockWidgetTitleButton : public QToolButton {
    Q_OBJECT
public:
    explicit DockWidgetTitleButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

class DockWidget;

class TitleBarWidget : public QWidget {
    Q_OBJECT
public:
    explicit TitleBarWidget(DockWidget* dock);

    QToolButton* positionButton() const { return positionButton_; }
    QToolButton* closeButton() const { return closeButton_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private Q_SLOTS:
    void onWindowPositionButtonClicked();

private:
    QLabel* titleLabel;
    DockWidgetTitleButton* positionButton_;
    DockWidgetTitleButton* closeButton_;
    QHBoxLayout* layout_;
    DockWidget* dock;  // not owned
};

class DockWidget : public QDockWidget {
    Q_OBJECT
public:
    // The main window owns the docking actions that the dock's menu offers.
    DockWidget(const QString& title, CustomMainWindow* mainWindow, Qt::WindowFlags flags = Qt::WindowFlags());

    SpecialView* specialView() const { return specialView_; }
    // Stores the record and makes its widget the dock's content.
    void setSpecialView(SpecialView* view);

    bool isDockable() const { return dockable; }
    void setDockable(bool dockable);

    // The docking menu at `pos` (dock coordinates): the main window's Window Position actions
    // for this dock's pane.
    void showDockingMenu(const QPoint& pos);

public Q_SLOTS:
    void onCustomContextMenuRequested(const QPoint& pos);
    void onCloseButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // A pane closed by its own window (a floating pane's frame, Alt+F4) is hidden as its Close
    // button hides it, so that its View entry and the saved layout say so.
    void closeEvent(QCloseEvent* event) override;

private:
    SpecialView* specialView_ = nullptr;  // not owned
    CustomMainWindow* mainWindow;         // not owned
    bool dockable = true;
    Qt::DockWidgetAreas savedAreas = Qt::NoDockWidgetArea;
};
