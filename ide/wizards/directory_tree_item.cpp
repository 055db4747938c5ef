#include "ide/wizards/directory_tree_item.h"

#include <QAction>

#include "ide/wizards/context_actions.h"
#include "ide/wizards/file_kind.h"
#include "ide/wizards/project_facts.h"
#include "ide/wizards/project_tree_item.h"

DirectoryTreeItem::DirectoryTreeItem(const QDir& dir, TreeItem* parent)
    : GroupTreeItem(parent), dir_(dir), name_(dir.dirName()) {}

QString DirectoryTreeItem::text(int column) const { return column == 0 ? name_ : QString(); }

QIcon DirectoryTreeItem::icon() const { return fileIconForPath(dir_.path()); }

QString DirectoryTreeItem::toolTip() const {
    return dir_.exists() ? dir_.path() : dir_.path() + QStringLiteral(" (not found)");
}

QList<QAction*> DirectoryTreeItem::contextActions() const {
    enum { CompileId = 32, CompileWithSampleCodeId = 34 };
    QList<QAction*> list;
    appendMainWindowAction(list, CompileId);
    for (const TreeItem* up = parent(); up != nullptr; up = up->parent()) {
        const auto* project = dynamic_cast<const ProjectTreeItem*>(up);
        if (project != nullptr && projectSupportsSampleCode(project->project())) {
            appendMainWindowAction(list, CompileWithSampleCodeId);
            break;
        }
    }
    return list;
}
