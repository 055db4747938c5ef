// The item model of the project pane: an invisible root, one project item per open project in
// the order they were opened, their folders, the directories of the generated Java and C#
// files, and one item per document. It follows the projects through their signals, keeps the
// Encodings folder sorted, batches the generated files' changes until the project commits them,
// gives the drag data of files and reorders a project's ASN.1 files on a drop, and picks the
// item that the pane selects after a removal.
#pragma once

#include <QList>
#include <QPointer>
#include <QSet>

#include "ide/app/level_path.h"
#include "ide/app/tree_model.h"

class Asn1Project;
class Document;
class GeneratedFile;
class GroupTreeItem;
class ProjectTreeItem;
class QMimeData;
class TreeItem;

class ProjectTreeModel : public TreeModel {
    Q_OBJECT
public:
    // The layout of one column; the model installs its root item.
    ProjectTreeModel(const ColumnLayout& layout, QObject* parent = nullptr);

    // Appends the project's item with its folders and files and follows the project from then on.
    ProjectTreeItem* addProject(Asn1Project* project);
    ProjectTreeItem* findProjectItem(Asn1Project* project) const;
    // The item of a document directly in its folder; null for none (generated files inside
    // directory items are not found this way).
    TreeItem* findDocumentItem(Document* doc) const;
    // After the project was saved under another file or project type: its name, and the
    // Generated Files and User Files folders that the type asks for.
    void updateProject(Asn1Project* project);
    // Tells the views that the Generated Files folder's overlay and tool tip may have changed.
    void updateGeneratedFolder(Asn1Project* project);
    // Turns the project's queued generated-file changes into rows; removed items leave the
    // selection set, and *current becomes null when it is removed.
    void commitGeneratedFiles(Asn1Project* project, QSet<TreeItem*>* selection, TreeItem** current);
    // The item of the list that comes first in tree order; null for an empty list.
    TreeItem* topmostItem(const QList<TreeItem*>& items) const;
    // The item that the pane selects when the listed items (a non-empty list) go away.
    TreeItem* itemToSelectAfterRemoval(const QList<TreeItem*>& items);
    // The deepest item that is an ancestor of, or equal to, every listed item; null for an
    // empty list or items outside the tree.
    TreeItem* commonAncestor(const QList<TreeItem*>& items);

    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Reorders the ASN.1 files of one project: only data that this model made in this process,
    // dropped on a project's ASN.1 Files folder or one of its files, naming files of that
    // folder, is taken.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // Detaches the rows (the items are not deleted); a range outside the parent's children is
    // refused without any notification.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public Q_SLOTS:
    void removeProject(Asn1Project* project);

private Q_SLOTS:
    void addProjectItem(Document* doc, bool addSorted, bool selectItem);
    void removeProjectItem(Document* doc);

private:
    void sortGroup(GroupTreeItem* group);
    GroupTreeItem* generatedFileParent(GeneratedFile* doc);
    void commitGroupChanges(GroupTreeItem* group, QSet<TreeItem*>* selection, TreeItem** current);
    TreeItem* itemAbove(const LevelPath& path);
    // Moves a child of the ASN.1 Files folder and the project's file with it.
    void moveAsn1Row(ProjectTreeItem* project, int from, int to);

    mutable QList<QPointer<QMimeData>> madeData_;
};
