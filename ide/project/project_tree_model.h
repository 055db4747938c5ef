// The tree of the Projects pane: one item per open project, under it the folders "ASN.1 Files",
// "Encodings", "Generated Files" and "User Files", and under each folder one item per document
// of that list, in list order. Items know their project and document by pointer; neither is
// owned by the tree.
#pragma once

#include <QList>

#include "ide/app/tree_item.h"
#include "ide/app/tree_model.h"

class Asn1Project;
class Document;

class ProjectTreeItem : public GroupTreeItem {
    Q_DECLARE_TR_FUNCTIONS(ProjectTreeItem)
public:
    explicit ProjectTreeItem(Asn1Project* project) : project_(project) {}
    Asn1Project* project() const { return project_; }
    QString text(int column) const override;
    QIcon icon() const override { return QIcon(); }
    QList<QAction*> contextActions() const override { return {}; }

private:
    Asn1Project* project_;
};

class FolderTreeItem : public GroupTreeItem {
    Q_DECLARE_TR_FUNCTIONS(FolderTreeItem)
public:
    // kind: 0 ASN.1 files, 1 encoding files, 2 generated files, 3 user files.
    explicit FolderTreeItem(int kind) : kind_(kind) {}
    int kind() const { return kind_; }
    QString text(int column) const override;
    QIcon icon() const override { return QIcon(); }
    QList<QAction*> contextActions() const override { return {}; }

private:
    int kind_;
};

class FileTreeItem : public TreeItem {
public:
    explicit FileTreeItem(Document* document) : document_(document) {}
    Document* document() const { return document_; }
    QString text(int column) const override;
    QString toolTip() const override;
    QIcon icon() const override { return QIcon(); }
    QList<QAction*> contextActions() const override { return {}; }

private:
    Document* document_;
};

class ProjectTreeModel : public TreeModel {
    Q_OBJECT
public:
    ProjectTreeModel(const ColumnLayout& layout, QObject* parent = nullptr);

    // Appends the project's item with its four folders and their files; follows the project's
    // added and removed documents from then on.
    ProjectTreeItem* addProject(Asn1Project* project);
    ProjectTreeItem* findProjectItem(Asn1Project* project) const;
    TreeItem* findDocumentItem(Document* document) const;
    // The project an item belongs to (the item of a project, folder or file); null for none.
    static Asn1Project* projectOf(const TreeItem* item);
    // The item to make current once these items are gone: the next sibling of the last item
    // not removed, else the previous one, else the parent (null when that is the root).
    TreeItem* itemAfterRemoval(const QList<TreeItem*>& items) const;

public slots:
    void removeProject(Asn1Project* project);

private slots:
    void onProjectItemAdded(Document* doc, bool addSorted, bool selectItem);
    void onProjectItemRemoved(Document* doc);

private:
    FolderTreeItem* folderFor(Asn1Project* project, Document* doc) const;
};
