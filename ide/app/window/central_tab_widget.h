// The editor tab area, the main window's central widget: a splitter of tab groups, each a tab
// widget of editor pages. The user splits the area into groups side by side or one above the
// other, drags tabs between groups, moves the current tab to the next or previous group, cycles
// through every tab with Ctrl+Tab and Ctrl+Shift+Tab and picks a page from a group's "Active
// Files" menu. The area never closes a page itself: it asks, through `tabAboutToClose` and
// `tabsAboutToClose`, and the main window saves and deletes as needed. Each page has a checkable
// window action, all of them in one exclusive group, so the checked one marks the current page.
#pragma once

#include <QActionGroup>
#include <QList>
#include <QPointer>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

class QAction;
class QDrag;
class QDropEvent;
class QContextMenuEvent;
class QHBoxLayout;
class QMenu;

// What the tab area shows of a document view's document.
struct DocumentTabState {
    QString filePath;
    QString fileName;
    bool readOnly = false;
    bool modified = false;
};

// What the tab area needs to know of the pages that the main window puts in it (document views,
// special views, value editors) and the main-window actions that a tab's context menu offers.
// The main window installs it; without one every page is a plain page.
class EditorAreaHost {
public:
    virtual ~EditorAreaHost() = default;
    // True for a document view (an editor of a project document).
    virtual bool isDocumentView(QWidget* page) const = 0;
    // The file path, file name, read-only and modified state of a document view that has a
    // document; false for any other page.
    virtual bool documentTabState(QWidget* page, DocumentTabState* state) const = 0;
    // The main window's Save and Save As actions for a document view; empty otherwise.
    virtual QList<QAction*> saveActions(QWidget* page) = 0;
    // The docking actions of a page that is one of the main window's special views; empty otherwise.
    virtual QList<QAction*> windowPositionActions(QWidget* page) = 0;
    // For a value editor: the Track ASN.1 Definition action and the menu action of the
    // "Compare to" submenu for that page; empty otherwise.
    virtual QList<QAction*> valueEditorActions(QWidget* page) = 0;
};

// The close button on an editor tab.
class TabCloseButton : public QToolButton {
    Q_OBJECT
public:
    explicit TabCloseButton(QTabBar* tabBar);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

class TabGroup : public QTabWidget {
    Q_OBJECT
public:
    // The "Active Files" and Close buttons in the group's top-right corner.
    class CornerWidget : public QWidget {
    public:
        explicit CornerWidget(TabGroup* group);

        QToolButton* activeFilesButton() const { return activeFilesButton_; }
        QToolButton* closeButton() const { return closeButton_; }

        QSize sizeHint() const override;
        QSize minimumSizeHint() const override;

    private:
        QHBoxLayout* layout_;
        QToolButton* activeFilesButton_;
        QToolButton* closeButton_;
    };

    explicit TabGroup(QWidget* parent = nullptr);
    ~TabGroup() override;

    CornerWidget* corner() const { return corner_; }

    // Inserts the tab with a close button, makes it current; -1 when the tab widget refused it.
    int insertTab(int index, QWidget* page, const QString& label);
    // Tab text, tool tip and icon of a document view from its document.
    void updateTab(QWidget* page);

Q_SIGNALS:
    void tabAboutToClose(QWidget* page);
    void tabsAboutToClose(const QList<QWidget*>& pages);

public Q_SLOTS:
    void focusCurrentWidget();

private Q_SLOTS:
    void showActiveFilesMenu();
    void onCloseButtonClicked();
    void onCurrentIndexChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    EditorAreaHost* host() const;
    void showOnlyCloseButtons(int first, int second);

    CornerWidget* corner_;  // owned (child)
};

class CentralTabWidget : public QSplitter {
    Q_OBJECT
public:
    // The format of a dragged editor tab; its data is empty.
    static const char* const kTabMimeType;

    explicit CentralTabWidget(QWidget* parent = nullptr);
    ~CentralTabWidget() override;

    void setHost(EditorAreaHost* host) { host_ = host; }
    EditorAreaHost* host() const { return host_; }

    // The pages of all groups.
    int count() const;
    int groupCount() const;
    TabGroup* group(int index) const;
    TabGroup* currentGroup() const;
    QWidget* currentWidget() const;
    QString currentTabText() const;
    // The global index of a page (counted over the groups in order), -1 when absent.
    int indexOf(QWidget* page) const;
    QWidget* widget(int globalIndex) const;
    TabGroup* groupOf(QWidget* page, int* localIndex = nullptr) const;
    int indexOfGroupContaining(QWidget* page) const;

    // Inserts the page at a global index, or (index < 0) at the end of the current group, or
    // first in group `groupIndex` (a new group when there is no such group). Returns the page's
    // global index, -1 when nothing was inserted.
    int insertTab(int index, QWidget* page, const QString& label, int groupIndex = -1);
    // Moves or inserts the editor as a tab at `index` (-1: at the end) of group `groupIndex`; a
    // group index past the last creates a group. The editor's global index, -1 when refused.
    int insertEditor(int index, QWidget* editor, const QString& tabText, int groupIndex);
    // Makes the editor the current tab of its group (which may take the focus).
    void activateEditor(QWidget* editor);
    // The editor of the current tab of the current group.
    QWidget* currentEditor() const { return currentWidget(); }
    // Takes the page out of its group and hands it back to the main window.
    void removeTab(QWidget* page);
    void updateTab(QWidget* page);

    // The tab-group actions that apply to a group (the current one when null).
    QList<QAction*> tabGroupActions(TabGroup* group = nullptr);
    QActionGroup* windowActions() { return &windowActions_; }
    QActionGroup* groupActions() { return &groupActions_; }

public Q_SLOTS:
    void setCurrentWidget(QWidget* _widget);
    void goToNextTab();
    void goToPrevTab();

Q_SIGNALS:
    void tabAboutToClose(QWidget* page);
    void tabsAboutToClose(const QList<QWidget*>& pages);
    void currentChanged(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a tab drag; tests replace it, since a real drag waits for the mouse.
    virtual Qt::DropAction execDrag(QDrag* drag);

private Q_SLOTS:
    void onCurrentIndexChanged(int index);
    void onTabMoveAction(QAction* action);

private:
    TabGroup* addGroup(int index, QWidget* page);
    bool isOwnGroup(const QObject* object) const;
    void moveCurrentTab(TabGroup* from, TabGroup* to);
    void goToTab(int step);
    void markCurrent(QWidget* page);
    bool handleDrop(QWidget* target, QDropEvent* event);
    bool handleTabContextMenu(QTabBar* tabBar, QContextMenuEvent* event);

    QActionGroup windowActions_;
    QActionGroup groupActions_;
    QPointer<QTabBar> dragTabBar;   // not owned; the tab bar of the last left press
    QPointer<TabGroup> contextGroup;  // not owned; the group the tab-group actions act on
    EditorAreaHost* host_ = nullptr;  // not owned
};
