// The "Projects" pane: every open project as a top-level row with its folders, directories and
// files. It tracks the selected items, documents and projects, tells which project is active,
// turns the selection into a context menu of the main window's actions, opens a file when its
// row is activated and starts the removal of the selection on Delete. Every command it offers
// is one of the main window's actions, which act on the pane's selection.
#pragma once

#include <QList>

#include "ide/wizards/single_column_tree_view.h"

class Asn1Project;
class Document;
class QMenu;

class ProjectPane : public SingleColumnTreeView {
    Q_OBJECT
public:
    explicit ProjectPane(QWidget* parent = nullptr);

    // The project the selection belongs to; null when the selection spans several projects.
    // With nothing current, the first project is made current (not selected) first.
    Asn1Project* activeProject();
    QList<Asn1Project*> selectedProjects() const { return selectedProjects_; }
    QList<Document*> selectedDocuments() const { return selectedDocuments_; }
    bool isContextMenuOpen() const { return contextMenuDepth_ > 0; }
    // Clears the view's selection and the three lists.
    void clearSelection();
    // The project of an item: that of the top-level row above it; null for none.
    static Asn1Project* projectOf(const TreeItem* item);

    // The actions that the context menu for the current selection offers, and the help page it
    // names (empty for a selection of several items); what contextMenuEvent shows.
    QList<QAction*> contextMenuActions(QString* helpUrl, QAction** defaultAction);

Q_SIGNALS:
    void selectionChanged();
    // A context menu is about to run (tests read it here and close it).
    void contextMenuAboutToShow(QMenu* menu);

protected Q_SLOTS:
    void rowsRemoved(const QModelIndex& _parent, int _start, int _end);
    void onSelectionChanged(QItemSelection selected, QItemSelection deselected) override;

private Q_SLOTS:
    void onItemActivated(const QModelIndex& index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TreeItem* itemOf(const QModelIndex& index) const;

    QList<Document*> selectedDocuments_;
    QList<Asn1Project*> selectedProjects_;
    int contextMenuDepth_ = 0;
};
