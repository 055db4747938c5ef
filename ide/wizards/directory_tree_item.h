// A folder below the output directory of a Java or C# project, standing between the Generated
// Files folder and the generated files it holds.
#pragma once

#include <QDir>

#include "ide/app/tree_item.h"

class DirectoryTreeItem : public GroupTreeItem {
public:
    DirectoryTreeItem(const QDir& dir, TreeItem* parent);

    const QDir& dir() const { return dir_; }
    QString text(int column) const override;
    QIcon icon() const override;
    QString toolTip() const override;
    QList<QAction*> contextActions() const override;

private:
    QDir dir_;
    QString name_;
};
