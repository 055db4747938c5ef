// A folder of a project in the project tree: "ASN.1 Files", "Encodings", "Generated Files" or
// "User Files". Its icon shows whether it is open and, for the generated files, whether they
// are out of date; its actions are those of the folder's kind.
#pragma once

#include "ide/app/tree_item.h"
#include "ide/wizards/file_kind.h"

class FolderTreeItem : public GroupTreeItem {
public:
    FolderTreeItem(const FileKind& kind, TreeItem* parent, bool dropEnabled);

    FileKind kind() const { return kind_; }
    QString text(int column) const override;
    QIcon icon() const override;
    QString toolTip() const override;
    QList<QAction*> contextActions() const override;
    bool isDropEnabled() const override { return dropEnabled_; }

private:
    // The project of the parent item when this is its Generated Files folder and the project's
    // generated files are out of date; null otherwise.
    class Asn1Project* outOfDateProject() const;

    QString name_;
    bool dropEnabled_;
    FileKind kind_;
};
