#include "ide/project/project_tree_model.h"

#include <QDir>

#include "ide/project/asn1_project.h"
#include "ide/project/document.h"

namespace {
const int kFolderKinds[] = {0, 1, 2, 3};
}

QString ProjectTreeItem::text(int column) const {
    return column == 0 && project_ != nullptr ? project_->projectName() : QString();
}

QString FolderTreeItem::text(int column) const {
    if (column != 0)
        return QString();
    switch (kind_) {
        case 0:
            return tr("ASN.1 Files");
        case 1:
            return tr("Encodings");
        case 2:
            return tr("Generated Files");
        default:
            return tr("User Files");
    }
}

QString FileTreeItem::text(int column) const {
    return column == 0 && document_ != nullptr ? document_->fileName() : QString();
}

QString FileTreeItem::toolTip() const {
    return document_ != nullptr ? QDir::toNativeSeparators(document_->filePath().filePath()) : QString();
}

ProjectTreeModel::ProjectTreeModel(const ColumnLayout& layout, QObject* parent) : TreeModel(layout, parent) {
    setRootItem(new SolutionTreeItem);
}

ProjectTreeItem* ProjectTreeModel::addProject(Asn1Project* project) {
    auto* item = new ProjectTreeItem(project);
    for (int kind : kFolderKinds) {
        auto* folder = new FolderTreeItem(kind);
        for (Document* doc : project->documentList(kind))
            folder->appendChild(new FileTreeItem(doc));
        item->appendChild(folder);
    }
    insertItem(item, rootItem());
    connect(project, &Asn1Project::projectItemAdded, this, &ProjectTreeModel::onProjectItemAdded);
    connect(project, &Asn1Project::projectItemRemoved, this, &ProjectTreeModel::onProjectItemRemoved);
    return item;
}

ProjectTreeItem* ProjectTreeModel::findProjectItem(Asn1Project* project) const {
    for (TreeItem* child : rootItem()->children()) {
        auto* item = static_cast<ProjectTreeItem*>(child);
        if (item->project() == project)
            return item;
    }
    return nullptr;
}

TreeItem* ProjectTreeModel::findDocumentItem(Document* document) const {
    if (document == nullptr)
        return nullptr;
    ProjectTreeItem* project = findProjectItem(document->project());
    if (project == nullptr)
        return nullptr;
    for (TreeItem* folder : project->children())
        for (TreeItem* file : folder->children())
            if (static_cast<FileTreeItem*>(file)->document() == document)
                return file;
    return nullptr;
}

Asn1Project* ProjectTreeModel::projectOf(const TreeItem* item) {
    // Walk up to the item right under the root: that is the project's item.
    while (item != nullptr && item->parent() != nullptr && item->parent()->parent() != nullptr)
        item = item->parent();
    const auto* project = dynamic_cast<const ProjectTreeItem*>(item);
    return project != nullptr ? project->project() : nullptr;
}

TreeItem* ProjectTreeModel::itemAfterRemoval(const QList<TreeItem*>& items) const {
    if (items.isEmpty())
        return nullptr;
    TreeItem* last = items.last();
    TreeItem* parent = last->parent();
    if (parent == nullptr)
        return nullptr;
    for (int row = last->row() + 1; row < parent->childCount(); ++row)
        if (!items.contains(parent->child(row)))
            return parent->child(row);
    for (int row = last->row() - 1; row >= 0; --row)
        if (!items.contains(parent->child(row)))
            return parent->child(row);
    return parent == rootItem() ? nullptr : parent;
}

void ProjectTreeModel::removeProject(Asn1Project* project) {
    if (ProjectTreeItem* item = findProjectItem(project)) {
        disconnect(project, nullptr, this, nullptr);
        removeItem(item, true);
    }
}

FolderTreeItem* ProjectTreeModel::folderFor(Asn1Project* project, Document* doc) const {
    ProjectTreeItem* item = findProjectItem(project);
    if (item == nullptr)
        return nullptr;
    for (int kind : kFolderKinds)
        if (project->documentList(kind).contains(doc))
            return static_cast<FolderTreeItem*>(item->child(kind));
    return nullptr;
}

void ProjectTreeModel::onProjectItemAdded(Document* doc, bool addSorted, bool selectItem) {
    Q_UNUSED(addSorted);
    Q_UNUSED(selectItem);
    auto* project = qobject_cast<Asn1Project*>(sender());
    if (project == nullptr || findDocumentItem(doc) != nullptr)
        return;
    FolderTreeItem* folder = folderFor(project, doc);
    if (folder == nullptr)
        return;
    // The row follows the document's place in its list.
    insertItem(new FileTreeItem(doc), folder, project->documentList(folder->kind()).indexOf(doc));
}

void ProjectTreeModel::onProjectItemRemoved(Document* doc) {
    if (TreeItem* item = findDocumentItem(doc))
        removeItem(item, true);
}
