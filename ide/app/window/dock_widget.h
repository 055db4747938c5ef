// The dock window that holds each docked pane of the main window, with a title bar of its own:
// a "Window Position" button that opens the pane's docking menu and a Close button. A dock can
// be made undockable: it then allows no dock area and ignores a double click on its title, so
// a floating pane cannot be dropped into a dock area.
#pragma once

#include <QDockWidget>
#include <QList>
#include <QToolButton>
#include <QWidget>

class QAction;
class QHBoxLayout;
class QLabel;
class QMainWindow;
struct SpecialView;

// What a dock asks of the main window for its docking menu; the main window implements it.
class DockingActionsSource {
public:
    virtual ~DockingActionsSource() = default;
    // The Window Position actions for the pane in `dock`.
    virtual QList<QAction*> windowPositionActions(QDockWidget* dock) = 0;
};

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
    DockWidget(const QString& title, QMainWindow* mainWindow, Qt::WindowFlags flags = Qt::WindowFlags());

    SpecialView* specialView() const { return specialView_; }
    // Stores the record and makes its widget the dock's content.
    void setSpecialView(SpecialView* view);

    bool isDockable() const { return dockable; }
    void setDockable(bool dockable);

    // The docking menu at `pos` (dock coordinates).
    void showDockingMenu(const QPoint& pos);

public Q_SLOTS:
    void onCustomContextMenuRequested(const QPoint& pos);
    void onCloseButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SpecialView* specialView_ = nullptr;  // not owned
    QMainWindow* mainWindow;              // not owned
    bool dockable = true;
    Qt::DockWidgetAreas savedAreas = Qt::NoDockWidgetArea;
};
