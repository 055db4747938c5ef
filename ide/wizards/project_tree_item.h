// A project in the project tree: its ASN.1 Files and Encodings folders and, for a project with a
// tool chain, its Generated Files and User Files folders, in this order; the project's files
// below them. The item reads its project whenever it is asked and never owns it.
#pragma once

#include "ide/app/tree_item.h"

class Asn1Project;
class Document;
class FolderTreeItem;

class ProjectTreeItem : public GroupTreeItem {
public:
    // Builds the folders and the items of the project's ASN.1, encoding and user files (the
    // generated files come through the model). The caller inserts the item into the tree.
    ProjectTreeItem(const QString& name, Asn1Project* project, TreeItem* parent);

    Asn1Project* project() const { return project_; }
    void setName(const QString& name) { name_ = name; }
    FolderTreeItem* asn1Folder() const { return asn1Folder_; }
    FolderTreeItem* encodingFolder() const { return encodingFolder_; }
    FolderTreeItem* generatedFolder() const { return generatedFolder_; }
    FolderTreeItem* userFolder() const { return userFolder_; }

    // With a tool chain: makes the missing Generated Files and User Files folders without
    // adding them (the caller inserts them). Without one: deletes both, which the caller has
    // taken out of the children already.
    void updateFolders();
    // The folder that holds items of the document's class; null for any other document.
    FolderTreeItem* folderFor(Document* document) const;

    QString text(int column) const override;
    QIcon icon() const override;
    QString toolTip() const override;
    QList<QAction*> contextActions() const override;

private:
    QString name_;
    FolderTreeItem* asn1Folder_ = nullptr;
    FolderTreeItem* encodingFolder_ = nullptr;
    FolderTreeItem* generatedFolder_ = nullptr;
    FolderTreeItem* userFolder_ = nullptr;
    Asn1Project* project_;
};
